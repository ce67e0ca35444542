#pragma once

#include "actions/hxpolygongroupeditoraction.h"

class HxPGSetSubDWeightAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGSetSubDWeightAction();
    ~HxPGSetSubDWeightAction() override;

    QString getActionGroup() const override;
};
