#pragma once

#include <hx/hxaction.h>

// Activates the Geometry Editor; Alt+Shift+G by default.
class HxPolygonGroupEditorToolAction : public HxViewToolAction
{
    Q_OBJECT
public:
    HxPolygonGroupEditorToolAction();
    ~HxPolygonGroupEditorToolAction() override;

    QKeySequence getDefaultAccel() const override;
};
