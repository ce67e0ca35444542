/*
 * Offers the command that chooses which target facets to hide under an attached figure.
 */
#pragma once

#include "actions/hxgroupedaction.h"
#include "actions/hxpolygongroupeditoraction.h"

class HxPGESetAutoHideFacesAction : public HxGroupedAction<HxPolygonGroupEditorAction>
{
    Q_OBJECT
public:
    HxPGESetAutoHideFacesAction();
    ~HxPGESetAutoHideFacesAction() override;

    void executeAction() override;
};
