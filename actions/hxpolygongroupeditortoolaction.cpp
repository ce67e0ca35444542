/*
 * Binds the action to the Geometry Editor by handing the tool's class name to the base, and
 * supplies the default shortcut.
 */
#include "actions/hxpolygongroupeditortoolaction.h"

#include "plugin/hxgeometryeditorconstants.h"

HxPolygonGroupEditorToolAction::HxPolygonGroupEditorToolAction()
    : HxViewToolAction(HxGeometryEditor::Class::Tool.name)
{
}

HxPolygonGroupEditorToolAction::~HxPolygonGroupEditorToolAction() = default;

QKeySequence HxPolygonGroupEditorToolAction::getDefaultAccel() const
{
    return QKeySequence(Qt::ALT + Qt::SHIFT + Qt::Key_G);
}
