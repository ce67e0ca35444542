/*
 * Runs a name dialog whose kind-specific parts come in as a record of texts and function pointers.
 * accept() tests the typed name, creates the group through the record and stores the name;
 * fillFromSelection() passes that stored name on, so it belongs after an accepted dialog. The tool
 * is held by a guarded pointer and looked up again at each use.
 */
#include "actions/hxcreategroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

struct HxCreateGroupDlg::Private
{
    QLabel* label = nullptr;
    QLineEdit* nameEdit = nullptr;
    // The tool can go while the dialog is open.
    QPointer<HxPolygonGroupEditorTool> tool;
    QString name;
    const char* context = nullptr;
    HxCreateGroupKind kind;

    QString tr(const char* text) const { return QCoreApplication::translate(context, text); }
};

// The meta-object is passed in because the virtual metaObject() doesn't yet answer for the derived
// class while this base constructor runs.
HxCreateGroupDlg::HxCreateGroupDlg(QWidget* parent, Tool* tool, const QMetaObject& dialogClass,
                                   const HxCreateGroupKind& kind)
    : HxBasicDialog(parent, QLatin1String(dialogClass.className())), d(std::make_unique<Private>())
{
    d->tool = tool;
    // Set before the first d->tr() call, which would otherwise translate with a null context.
    d->context = dialogClass.className();
    d->kind = kind;
    setWindowTitle(d->tr(kind.title));

    d->label = new QLabel(d->tr("Name:"));
    d->label->setObjectName(objectName() + QLatin1String("NameLbl"));
    addWidget(d->label, 0, Qt::Alignment());

    d->nameEdit = new QLineEdit;
    d->nameEdit->setObjectName(objectName() + QLatin1String("NameLE"));
    addWidget(d->nameEdit, 1, Qt::Alignment());

    setFixedHeight(minimumSizeHint().height());
}

HxCreateGroupDlg::~HxCreateGroupDlg() = default;

void HxCreateGroupDlg::accept()
{
    // Blanks are part of a name, so the text is taken as typed.
    const QString name = d->nameEdit->text();
    if (name.isEmpty()) {
        QMessageBox::warning(this, d->tr("Empty Name"), d->tr(d->kind.emptyNameText), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    HxPolygonGroupEditorTool* tool = d->tool;
    // With the tool gone there is nothing to create the group on: the dialog closes as accepted,
    // but the stored name stays empty.
    if (!tool) {
        HxBasicDialog::accept();
        return;
    }
    if (d->kind.isNameTaken(*tool, name)) {
        QMessageBox::warning(this, d->tr("Name Exists"),
                             d->tr("The name entered already exists. Please enter another name."), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    d->kind.create(*tool, name);
    d->name = name;
    HxBasicDialog::accept();
}

QString HxCreateGroupDlg::getName() const
{
    return d->name;
}

HxPolygonGroupEditorTool* HxCreateGroupDlg::getTool() const
{
    return d->tool;
}

void HxCreateGroupDlg::fillFromSelection()
{
    if (HxPolygonGroupEditorTool* tool = d->tool)
        d->kind.fill(*tool, d->name);
}
