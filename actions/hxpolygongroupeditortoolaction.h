#pragma once

#include "plugin/hxpluginglobal.h"

#include <hx/hxaction.h>

// Activates the Geometry Editor; Alt+Shift+G by default.
class HX_PLUGIN_EXPORT HxPolygonGroupEditorToolAction : public HxViewToolAction
{
    Q_OBJECT
public:
    HxPolygonGroupEditorToolAction();
    ~HxPolygonGroupEditorToolAction() override;

    QKeySequence getDefaultAccel() const override;
};
