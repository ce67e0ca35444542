/*
 * Offers the command that chooses which target facets an attached figure is grafted to.
 */
#pragma once

#include "actions/hxgroupedaction.h"
#include "actions/hxpolygongroupeditoraction.h"

class HxPGESetGraftTargetFacesAction : public HxGroupedAction<HxPolygonGroupEditorAction>
{
    Q_OBJECT
public:
    HxPGESetGraftTargetFacesAction();
    ~HxPGESetGraftTargetFacesAction() override;

    void executeAction() override;
};
