#pragma once

#include <hx/hxaction.h>

// Base of the menu commands that work on the Geometry Editor's groups.
class HxPolygonGroupEditorAction : public HxAction
{
    Q_OBJECT
public:
    ~HxPolygonGroupEditorAction() override;

protected:
    HxPolygonGroupEditorAction(const QString& text, const QString& description);
};
