/*
 * Opens an editor for the rigidity groups of the selected figure or follow node.
 */
#pragma once

#include "actions/hxgroupedaction.h"

#include <hx/hxaction.h>

class HxPGEditRigidityGroupsAction : public HxGroupedAction<HxAction>
{
    Q_OBJECT
public:
    HxPGEditRigidityGroupsAction();
    ~HxPGEditRigidityGroupsAction() override;

    void executeAction() override;
};
