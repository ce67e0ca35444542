/*
 * Command that merges the followers of the selected figure into its own geometry.
 */
#pragma once

#include <hx/hxaction.h>

class HxPGMergeFollowerFacetsAction : public HxAction
{
    Q_OBJECT
public:
    HxPGMergeFollowerFacetsAction();
    ~HxPGMergeFollowerFacetsAction() override;

    QString getActionGroup() const override;
    void executeAction() override;
};
