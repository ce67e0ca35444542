#include "actions/hxcreatematerialgroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

struct HxCreateMaterialGroupDlg::Private
{
    QLabel* label = nullptr;
    QLineEdit* nameEdit = nullptr;
    HxPolygonGroupEditorTool* tool = nullptr;
    QString name;
};

HxCreateMaterialGroupDlg::HxCreateMaterialGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxBasicDialog(parent, QStringLiteral("HxCreateMaterialGroupDlg")), d(std::make_unique<Private>())
{
    d->tool = tool;
    setWindowTitle(tr("Create Surface"));

    d->label = new QLabel(tr("Name:"));
    d->label->setObjectName(QStringLiteral("HxCreateMaterialGroupDlgNameLbl"));
    addWidget(d->label, 0, Qt::Alignment());

    d->nameEdit = new QLineEdit;
    d->nameEdit->setObjectName(QStringLiteral("HxCreateMaterialGroupDlgNameLE"));
    addWidget(d->nameEdit, 1, Qt::Alignment());

    setFixedHeight(minimumSizeHint().height());
}

HxCreateMaterialGroupDlg::~HxCreateMaterialGroupDlg() = default;

void HxCreateMaterialGroupDlg::accept()
{
    // Blanks are part of a name, so the text is taken as typed.
    const QString name = d->nameEdit->text();
    if (name.isEmpty()) {
        QMessageBox::warning(this, tr("Empty Name"), tr("Please enter a name for the Surface."), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    if (!d->tool) {
        HxBasicDialog::accept();
        return;
    }
    if (d->tool->getMaterialGroupList().contains(name, Qt::CaseSensitive)) {
        QMessageBox::warning(this, tr("Name Exists"), tr("The name entered already exists. Please enter another name."),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    d->tool->createMaterialGroup(name);
    d->name = name;
    HxBasicDialog::accept();
}

QString HxCreateMaterialGroupDlg::getName() const
{
    return d->name;
}
