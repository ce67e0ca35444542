/*
 * Geometry editor command that assigns the selected faces as the graft target of an attachment.
 */
#pragma once

#include "actions/hxpolygongroupeditoraction.h"

class HxPGESetGraftTargetFacesAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGESetGraftTargetFacesAction();
    ~HxPGESetGraftTargetFacesAction() override;

    QString getActionGroup() const override;
    void executeAction() override;
};
