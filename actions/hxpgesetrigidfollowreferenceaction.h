/*
 * Offers the command that sets the reference facets of a chosen rigid follow node.
 */
#pragma once

#include "actions/hxgroupedaction.h"
#include "actions/hxpolygongroupeditoraction.h"

class HxPGESetRigidFollowReferenceAction : public HxGroupedAction<HxPolygonGroupEditorAction>
{
    Q_OBJECT
public:
    HxPGESetRigidFollowReferenceAction();
    ~HxPGESetRigidFollowReferenceAction() override;

    void executeAction() override;
};
