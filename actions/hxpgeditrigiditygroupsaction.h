/*
 * Command that opens the rigidity group editor for the selected figure or follow node.
 */
#pragma once

#include <hx/hxaction.h>

class HxPGEditRigidityGroupsAction : public HxAction
{
    Q_OBJECT
public:
    HxPGEditRigidityGroupsAction();
    ~HxPGEditRigidityGroupsAction() override;

    QString getActionGroup() const override;
    void executeAction() override;
};
