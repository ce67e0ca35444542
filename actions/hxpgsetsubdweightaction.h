#pragma once

#include "actions/hxgroupedaction.h"
#include "actions/hxpolygongroupeditoraction.h"

// Gives every selected edge, or every selected vertex, of the Geometry
// Editor's mesh one subdivision weight, asked for in a number dialog.
class HxPGSetSubDWeightAction : public HxGroupedAction<HxPolygonGroupEditorAction>
{
    Q_OBJECT
public:
    HxPGSetSubDWeightAction();
    ~HxPGSetSubDWeightAction() override;

public slots:
    void executeAction() override;
};
