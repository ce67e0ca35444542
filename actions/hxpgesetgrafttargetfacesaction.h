#pragma once

#include "plugin/hxpluginglobal.h"

#include "actions/hxpolygongroupeditoraction.h"

class HX_PLUGIN_EXPORT HxPGESetGraftTargetFacesAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGESetGraftTargetFacesAction();
    ~HxPGESetGraftTargetFacesAction() override;

    QString getActionGroup() const override;
};
