#pragma once

#include "plugin/hxpluginglobal.h"

#include <QMessageBox>
#include <QString>

class HxNode;
class HxPolygonGroupEditorTool;
class QWidget;

// The active Geometry Editor: main window, its viewport manager, the active
// tool if it is the Geometry Editor. Null when any step is missing.
HX_PLUGIN_EXPORT HxPolygonGroupEditorTool* hxFindActiveGeometryEditor();

// The node an action works on: the tool's current node, or a bone's figure.
HX_PLUGIN_EXPORT HxNode* hxFindActionNode(const HxPolygonGroupEditorTool* tool);

// Shows a selection error titled in the translation context of the calling class.
template <class Caller>
void hxShowSelectionError(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, Caller::tr("Selection Error"), text, QMessageBox::Ok, QMessageBox::NoButton);
}
