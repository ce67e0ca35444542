#include "actions/hxpgesetrigidfollowreferenceaction.h"

#include "actions/hxpgactionhelpers.h"
#include "actions/hxrigidfollowfilter.h"
#include "plugin/hxgeometryeditorconstants.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxnodedlg.h>
#include <hx/hxrigiditygroup.h>

HxPGESetRigidFollowReferenceAction::HxPGESetRigidFollowReferenceAction()
    : HxGroupedAction(tr("Set Rigid Follow Node Reference from Selected..."), tr("Sets which faces in the target figure are used as a reference in the selected Rigid Follow Node."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryAssignment))
{
}

HxPGESetRigidFollowReferenceAction::~HxPGESetRigidFollowReferenceAction() = default;

void HxPGESetRigidFollowReferenceAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    HxNode* target = hxFindActionNode(tool);
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!target) {
        hxShowSelectionError<HxPGESetRigidFollowReferenceAction>(
            mainWindow, tr("This action requires a node with geometry, as well as some of its faces, to be selected."));
        return;
    }
    QPointer<HxShape> shape = tool->getCurrentShape();
    const auto* mesh = shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
    if (!mesh) {
        hxShowSelectionError<HxPGESetRigidFollowReferenceAction>(mainWindow,
                                                                 tr("This action requires a node with geometry to be selected."));
        return;
    }
    const QVector<int> faces = hxCollectSelectedFacets(*mesh);
    if (faces.isEmpty()) {
        hxShowSelectionError<HxPGESetRigidFollowReferenceAction>(
            mainWindow, tr("This action requires a node with geometry, as well as some of its faces, to be selected."));
        return;
    }
    const int numVertices = mesh->getNumVertices();

    HxNodeDlg picker(mainWindow, nullptr, "HxNode", true, QAbstractItemView::SingleSelection, new HxRigidFollowFilter(target));
    if (picker.exec() != QDialog::Accepted)
        return;
    auto* node = qobject_cast<HxRigidFollowNode*>(picker.getNode());
    if (!node || !shape)
        return;
    node->setVertexCount(numVertices);
    node->getGroup()->setReferenceFacetIndexes(shape, faces.constData(), faces.size());
}
