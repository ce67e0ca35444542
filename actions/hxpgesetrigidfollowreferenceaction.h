/*
 * Geometry editor command that gives a chosen rigid follow node new reference faces.
 */
#pragma once

#include "actions/hxpolygongroupeditoraction.h"

class HxPGESetRigidFollowReferenceAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGESetRigidFollowReferenceAction();
    ~HxPGESetRigidFollowReferenceAction() override;

    QString getActionGroup() const override;
    void executeAction() override;
};
