#include "actions/hxpolygongroupeditortoolaction.h"

#include "plugin/hxgeometryeditorconstants.h"

HxPolygonGroupEditorToolAction::HxPolygonGroupEditorToolAction()
    : HxViewToolAction(HxGeometryEditor::ClassName::Tool)
{
}

HxPolygonGroupEditorToolAction::~HxPolygonGroupEditorToolAction() = default;

QKeySequence HxPolygonGroupEditorToolAction::getDefaultAccel() const
{
    return QKeySequence(Qt::ALT + Qt::SHIFT + Qt::Key_G);
}
