#include "actions/hxcreateregiongroupdlg.h"

#include "plugin/hxgeometryeditorconstants.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxgeometryregion.h>
#include <hx/hxshape.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace {

bool isNameTaken(HxShape* shape, const QString& name)
{
    if (!shape)
        return false;
    if (HxGeometryRegion* root = shape->getGeometryRegion())
        return root->findRegionByLabel(name, true) != nullptr;
    // Creating the first region also creates the root: a child of the root's
    // label could never be found by its label again.
    return name == QLatin1String(HxGeometryEditor::c_rootRegionName);
}

} // namespace

struct HxCreateRegionGroupDlg::Private
{
    QLabel* label = nullptr;
    QLineEdit* nameEdit = nullptr;
    HxPolygonGroupEditorTool* tool = nullptr;
    QString name;
};

HxCreateRegionGroupDlg::HxCreateRegionGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxBasicDialog(parent, QStringLiteral("HxCreateRegionGroupDlg")), d(std::make_unique<Private>())
{
    d->tool = tool;
    setWindowTitle(tr("Create Region"));

    d->label = new QLabel(tr("Name:"));
    d->label->setObjectName(QStringLiteral("HxCreateRegionGroupDlgNameLbl"));
    addWidget(d->label, 0, Qt::Alignment());

    d->nameEdit = new QLineEdit;
    d->nameEdit->setObjectName(QStringLiteral("HxCreateRegionGroupDlgNameLE"));
    addWidget(d->nameEdit, 1, Qt::Alignment());

    setFixedHeight(minimumSizeHint().height());
}

HxCreateRegionGroupDlg::~HxCreateRegionGroupDlg() = default;

void HxCreateRegionGroupDlg::accept()
{
    // Blanks are part of a name, so the text is taken as typed.
    const QString name = d->nameEdit->text();
    if (name.isEmpty()) {
        QMessageBox::warning(this, tr("Empty Name"), tr("Please enter a name for the Region."), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    if (!d->tool) {
        HxBasicDialog::accept();
        return;
    }
    if (isNameTaken(d->tool->getCurrentShape(), name)) {
        QMessageBox::warning(this, tr("Name Exists"), tr("The name entered already exists. Please enter another name."),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    d->tool->createRegion(name);
    d->name = name;
    HxBasicDialog::accept();
}

QString HxCreateRegionGroupDlg::getName() const
{
    return d->name;
}
