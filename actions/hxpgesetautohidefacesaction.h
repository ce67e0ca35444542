#pragma once

#include "plugin/hxpluginglobal.h"

#include "actions/hxpolygongroupeditoraction.h"

class HX_PLUGIN_EXPORT HxPGESetAutoHideFacesAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGESetAutoHideFacesAction();
    ~HxPGESetAutoHideFacesAction() override;

    QString getActionGroup() const override;
};
