/*
 * Offers the command that merges a figure's followers into its own geometry.
 */
#pragma once

#include "actions/hxgroupedaction.h"

#include <hx/hxaction.h>

class HxPGMergeFollowerFacetsAction : public HxGroupedAction<HxAction>
{
    Q_OBJECT
public:
    HxPGMergeFollowerFacetsAction();
    ~HxPGMergeFollowerFacetsAction() override;

    void executeAction() override;
};
