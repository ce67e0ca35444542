#pragma once

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxbasicdialog.h>

#include <memory>


// What one kind of name dialog does on its own. The texts are source strings,
// translated in the context of the dialog's class.
struct HxCreateGroupKind
{
    const char* title;
    const char* emptyNameText;
    // Whether the name is in use already on the tool's current geometry.
    bool (*isNameTaken)(const HxPolygonGroupEditorTool& tool, const QString& name);
    // Creates the group of that name.
    void (*create)(HxPolygonGroupEditorTool& tool, const QString& name);
    // Puts the current selection into the group of that name.
    void (*fill)(HxPolygonGroupEditorTool& tool, const QString& name);
};

// Kind steps made of one tool call: the name is taken when the list of
// names the tool gives holds it (letter case counts); a step calls one slot with the name.
template <QStringList (HxPolygonSelectionTool::*List)() const>
bool hxNameListed(const HxPolygonGroupEditorTool& tool, const QString& name)
{
    return (tool.*List)().contains(name, Qt::CaseSensitive);
}
template <void (HxPolygonGroupEditorTool::*Slot)(QString)>
void hxCallWithName(HxPolygonGroupEditorTool& tool, const QString& name)
{
    (tool.*Slot)(name);
}

// Base of the name dialogs: asks for the name of a new group and, when the
// user confirms a name that is neither empty nor in use, creates the group.
// A refused name is reported over the dialog, which stays open.
class HxCreateGroupDlg : public HxBasicDialog
{
    Q_OBJECT
public:
    ~HxCreateGroupDlg() override;

    void accept() override;
    // The name of the group created; empty until one was.
    QString getName() const;
    // The tool the group is made on; null once it is gone.
    HxPolygonGroupEditorTool* getTool() const;
    // Puts the current selection into the group the dialog created; nothing
    // when the tool is gone.
    void fillFromSelection();

protected:
    using Tool = HxPolygonGroupEditorTool;

    // The class name of `dialogClass` names the dialog and its widgets and is
    // the translation context of every text it shows.
    HxCreateGroupDlg(QWidget* parent, Tool* tool, const QMetaObject& dialogClass, const HxCreateGroupKind& kind);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
