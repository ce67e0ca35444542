#pragma once

#include "actions/hxgroupedaction.h"

#include <hx/hxaction.h>

// Removes the vertices no facet uses from the base mesh of the selected
// object, after asking; records no undo step.
class HxPGDeleteUnusedVerticesAction : public HxGroupedAction<HxAction>
{
    Q_OBJECT
public:
    HxPGDeleteUnusedVerticesAction();
    ~HxPGDeleteUnusedVerticesAction() override;

public slots:
    void executeAction() override;
};
