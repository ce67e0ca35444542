#pragma once

#include "actions/hxgroupedaction.h"
#include "actions/hxpgactionhelpers.h"
#include "actions/hxpolygongroupeditoraction.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <QKeySequence>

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
