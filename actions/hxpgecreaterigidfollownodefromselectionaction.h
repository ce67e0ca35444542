/*
 * Command that turns the faces selected in the active geometry editor tool into the reference of a
 * newly created rigid follow node.
 */
#pragma once

#include "actions/hxpolygongroupeditoraction.h"

class HxPGECreateRigidFollowNodeFromSelectionAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGECreateRigidFollowNodeFromSelectionAction();
    ~HxPGECreateRigidFollowNodeFromSelectionAction() override;

    QString getActionGroup() const override;
    void executeAction() override;
    QString getDefaultMenuPath() const override;
    QString getDefaultToolBar() const override;
    QKeySequence getDefaultAccel() const override;
};
