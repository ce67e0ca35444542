#include "actions/hxcreatefacegroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

struct HxCreateFaceGroupDlg::Private
{
    QLabel* label = nullptr;
    QLineEdit* nameEdit = nullptr;
    HxPolygonGroupEditorTool* tool = nullptr;
    QString name;
};

HxCreateFaceGroupDlg::HxCreateFaceGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxBasicDialog(parent, QStringLiteral("HxCreateFaceGroupDlg")), d(std::make_unique<Private>())
{
    d->tool = tool;
    setWindowTitle(tr("Create Face Group"));

    d->label = new QLabel(tr("Name:"));
    d->label->setObjectName(QStringLiteral("HxCreateFaceGroupDlgNameLbl"));
    addWidget(d->label, 0, Qt::Alignment());

    d->nameEdit = new QLineEdit;
    d->nameEdit->setObjectName(QStringLiteral("HxCreateFaceGroupDlgNameLE"));
    addWidget(d->nameEdit, 1, Qt::Alignment());

    setFixedHeight(minimumSizeHint().height());
}

HxCreateFaceGroupDlg::~HxCreateFaceGroupDlg() = default;

void HxCreateFaceGroupDlg::accept()
{
    // Blanks are part of a name, so the text is taken as typed.
    const QString name = d->nameEdit->text();
    if (name.isEmpty()) {
        QMessageBox::warning(this, tr("Empty Name"), tr("Please enter a name for the Face Group."), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    if (!d->tool) {
        HxBasicDialog::accept();
        return;
    }
    if (d->tool->getFaceGroupList().contains(name, Qt::CaseSensitive)) {
        QMessageBox::warning(this, tr("Name Exists"), tr("The name entered already exists. Please enter another name."),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    d->tool->createFaceGroup(name);
    d->name = name;
    HxBasicDialog::accept();
}

QString HxCreateFaceGroupDlg::getName() const
{
    return d->name;
}
