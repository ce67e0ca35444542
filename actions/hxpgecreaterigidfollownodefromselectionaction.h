/*
 * Offers the command that makes a rigid follow node from the facets selected in the Geometry
 * Editor; its default menu path, toolbar and shortcut are empty.
 */
#pragma once

#include "actions/hxgroupedaction.h"
#include "actions/hxpolygongroupeditoraction.h"

class HxPGECreateRigidFollowNodeFromSelectionAction : public HxGroupedAction<HxPolygonGroupEditorAction>
{
    Q_OBJECT
public:
    HxPGECreateRigidFollowNodeFromSelectionAction();
    ~HxPGECreateRigidFollowNodeFromSelectionAction() override;

    void executeAction() override;
    QString getDefaultMenuPath() const override;
    QString getDefaultToolBar() const override;
    QKeySequence getDefaultAccel() const override;
};
