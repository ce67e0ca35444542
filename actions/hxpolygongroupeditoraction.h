#pragma once

#include "plugin/hxpluginglobal.h"

#include <hx/hxaction.h>

// Base of the menu commands that work on the Geometry Editor's groups.
class HX_PLUGIN_EXPORT HxPolygonGroupEditorAction : public HxAction
{
    Q_OBJECT
public:
    ~HxPolygonGroupEditorAction() override;

protected:
    HxPolygonGroupEditorAction(const QString& text, const QString& description);
};
