#pragma once

#include "plugin/hxpluginglobal.h"

#include "actions/hxpolygongroupeditoraction.h"

class HX_PLUGIN_EXPORT HxPGSetSubDWeightAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGSetSubDWeightAction();
    ~HxPGSetSubDWeightAction() override;

    QString getActionGroup() const override;
};
