#include "actions/hxcreateselectiongroupdlg.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxshape.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Sets of the element kind being selected; facet, edge and vertex sets may share names.
QStringList existingNames(const HxPolygonGroupEditorTool* tool)
{
    switch (tool->getSelectionGeometryType()) {
    case HxPolygonSelectionTool::FACET_SELECTION:
        return tool->getFacetSelectionGroupList();
    case HxPolygonSelectionTool::EDGE_SELECTION:
        return tool->getEdgeSelectionGroupList();
    case HxPolygonSelectionTool::VERTEX_SELECTION:
        return tool->getVertexSelectionGroupList();
    default:
        return QStringList();
    }
}

} // namespace

struct HxCreateSelectionGroupDlg::Private
{
    QLabel* label = nullptr;
    QLineEdit* nameEdit = nullptr;
    HxPolygonGroupEditorTool* tool = nullptr;
    QString name;
};

HxCreateSelectionGroupDlg::HxCreateSelectionGroupDlg(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : HxBasicDialog(parent, QStringLiteral("HxCreateSelectionGroupDlg")), d(std::make_unique<Private>())
{
    d->tool = tool;
    setWindowTitle(tr("Create Selection Set"));

    d->label = new QLabel(tr("Name:"));
    d->label->setObjectName(QStringLiteral("HxCreateSelectionGroupDlgNameLbl"));
    addWidget(d->label, 0, Qt::Alignment());

    d->nameEdit = new QLineEdit;
    d->nameEdit->setObjectName(QStringLiteral("HxCreateSelectionGroupDlgNameLE"));
    addWidget(d->nameEdit, 1, Qt::Alignment());

    setFixedHeight(minimumSizeHint().height());
}

HxCreateSelectionGroupDlg::~HxCreateSelectionGroupDlg() = default;

void HxCreateSelectionGroupDlg::accept()
{
    // Blanks are part of a name, so the text is taken as typed.
    const QString name = d->nameEdit->text();
    if (name.isEmpty()) {
        QMessageBox::warning(this, tr("Empty Name"), tr("Please enter a name for the selection set."), QMessageBox::Ok,
                             QMessageBox::NoButton);
        return;
    }
    if (!d->tool) {
        HxBasicDialog::accept();
        return;
    }
    if (existingNames(d->tool).contains(name, Qt::CaseSensitive)) {
        QMessageBox::warning(this, tr("Name Exists"), tr("The name entered already exists. Please enter another name."),
                             QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    // The tool has no slot that creates an empty set, so the shape is asked directly.
    if (auto* shape = qobject_cast<HxFacetShape*>(d->tool->getCurrentShape())) {
        switch (d->tool->getSelectionGeometryType()) {
        case HxPolygonSelectionTool::FACET_SELECTION:
            shape->findFacetSelectionGroup(name, true);
            break;
        case HxPolygonSelectionTool::EDGE_SELECTION:
            shape->findEdgeSelectionGroup(name, true);
            break;
        case HxPolygonSelectionTool::VERTEX_SELECTION:
            shape->findVertexSelectionGroup(name, true);
            break;
        default:
            break;
        }
        d->tool->emitCurrentShapeChanged();
    }
    d->name = name;
    HxBasicDialog::accept();
}

QString HxCreateSelectionGroupDlg::getName() const
{
    return d->name;
}
