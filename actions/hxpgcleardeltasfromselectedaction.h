#pragma once

#include "actions/hxgroupedaction.h"

#include <hx/hxaction.h>

// Removes the selected vertices from every favourite morph of the object the
// active polygon selection tool edits.
class HxPGClearDeltasFromSelectedAction : public HxGroupedAction<HxAction>
{
    Q_OBJECT
public:
    HxPGClearDeltasFromSelectedAction();
    ~HxPGClearDeltasFromSelectedAction() override;

public slots:
    void executeAction() override;
};
