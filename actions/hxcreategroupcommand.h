#pragma once

#include "actions/hxgroupedaction.h"
#include "actions/hxpolygongroupeditoraction.h"
#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <QDialog>
#include <QKeySequence>

// Runs a create-group command of the calling action class: does nothing
// unless the Geometry Editor is active, reports a selection error when it has
// no node, else runs the name dialog over the main window; the dialog creates
// the group. A from-selection command then has the dialog fill the new group
// with the selection, once the user confirmed.
template <class Caller, class Dialog>
void hxRunCreateGroupCommand(bool fromSelection)
{
    auto run = hxSelectionRunner<Caller>(HxSelectionRunner::OverMainWindow);
    // Only the node is checked, not its geometry or a selection.
    if (!run.findEditor()
        || !run.findNode(
            fromSelection
                ? Caller::tr("This action requires a node with geometry, as well as some of its faces, to be selected.")
                : Caller::tr("This action requires a node with geometry to be selected.")))
        return;
    Dialog dialog(run.promptParent(), run.editor());
    if (dialog.exec() == QDialog::Accepted && fromSelection)
        dialog.fillFromSelection();
}

// What the ten create-group commands share: the action group, no default
// menu path, tool bar or shortcut, and the command itself, which runs
// `Dialog` for the calling class `Self` and, for a from-selection command,
// fills the new group with the selection.
//
// Not a QObject of its own: each command's meta-object goes straight on to
// HxPolygonGroupEditorAction, and its texts translate in its own context.
template <class Self, class Dialog, bool FromSelection = false>
class HxCreateGroupCommand : public HxGroupedAction<HxPolygonGroupEditorAction>
{
public:
    QString getDefaultMenuPath() const override { return QString(); }
    QString getDefaultToolBar() const override { return QString(); }
    QKeySequence getDefaultAccel() const override { return QKeySequence(); }

    void executeAction() override { hxRunCreateGroupCommand<Self, Dialog>(FromSelection); }

protected:
    HxCreateGroupCommand(const QString& text, const QString& description)
        : HxGroupedAction<HxPolygonGroupEditorAction>(text, description,
                                                      QLatin1String(HxGeometryEditor::c_groupGeometryAssignment))
    {
    }
};
