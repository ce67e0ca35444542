/*
 * Geometry editor command that assigns the selected faces as auto-hide faces of an attachment.
 */
#pragma once

#include "actions/hxpolygongroupeditoraction.h"

class HxPGESetAutoHideFacesAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGESetAutoHideFacesAction();
    ~HxPGESetAutoHideFacesAction() override;

    QString getActionGroup() const override;
    void executeAction() override;
};
