#include "actions/hxcreaterigiditygroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxshape.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

struct HxCreateRigidityGroupDlg::Private
{
    QLabel* label = nullptr;
    QLineEdit* nameEdit = nullptr;
    HxPolygonGroupEditorTool* tool = nullptr;
    QString name;
};

HxCreateRigidityGroupDlg::HxCreateRigidityGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxBasicDialog(parent, QStringLiteral("HxCreateRigidityGroupDlg")), d(std::make_unique<Private>())
{
    d->tool = tool;
    setWindowTitle(tr("Create Rigidity Group"));

    d->label = new QLabel(tr("Name:"));
    d->label->setObjectName(QStringLiteral("HxCreateRigidityGroupDlgNameLbl"));
    addWidget(d->label, 0, Qt::Alignment());

    d->nameEdit = new QLineEdit;
    d->nameEdit->setObjectName(QStringLiteral("HxCreateRigidityGroupDlgNameLE"));
    addWidget(d->nameEdit, 1, Qt::Alignment());

    setFixedHeight(minimumSizeHint().height());
}

HxCreateRigidityGroupDlg::~HxCreateRigidityGroupDlg() = default;

void HxCreateRigidityGroupDlg::accept()
{
    // Blanks are part of a name, so the text is taken as typed.
    const QString name = d->nameEdit->text();
    if (name.isEmpty()) {
        QMessageBox::warning(this, tr("Empty Name"), tr("Please enter a name for the Rigidity Group."), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    if (!d->tool) {
        HxBasicDialog::accept();
        return;
    }
    const HxShape* shape = d->tool->getCurrentShape();
    if (shape && shape->findRigidityGroup(name)) {
        QMessageBox::warning(this, tr("Name Exists"), tr("The name entered already exists. Please enter another name."),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    d->tool->createRigidityGroup(name);
    d->name = name;
    HxBasicDialog::accept();
}

QString HxCreateRigidityGroupDlg::getName() const
{
    return d->name;
}
