#include "actions/hxpgecreaterigidfollownodefromselectionaction.h"

#include "actions/hxcreaterigidfollownodedlg.h"
#include "actions/hxpgactionhelpers.h"
#include "plugin/hxgeometryeditorconstants.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxbox3.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>

HxPGECreateRigidFollowNodeFromSelectionAction::HxPGECreateRigidFollowNodeFromSelectionAction()
    : HxGroupedAction(tr("Create Rigid Follow Node from Selected..."), tr("Creates a new Rigid Follow Node from the selected faces."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryAssignment))
{
}

HxPGECreateRigidFollowNodeFromSelectionAction::~HxPGECreateRigidFollowNodeFromSelectionAction() = default;

QString HxPGECreateRigidFollowNodeFromSelectionAction::getDefaultMenuPath() const
{
    return QString();
}

QString HxPGECreateRigidFollowNodeFromSelectionAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxPGECreateRigidFollowNodeFromSelectionAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxPGECreateRigidFollowNodeFromSelectionAction::executeAction()
{
    HxPolygonGroupEditorTool* tool = hxFindActiveGeometryEditor();
    if (!tool)
        return;
    // The tool's node may be a bone; the node followed is then its figure.
    QPointer<HxNode> current = tool->getCurrentNode();
    QPointer<HxNode> target = hxFindActionNode(tool);
    HxMainWindow* mainWindow = HxApp::getInterface();
    if (!target) {
        hxShowSelectionError<HxPGECreateRigidFollowNodeFromSelectionAction>(
            mainWindow, tr("This action requires a node with geometry, as well as some of its faces, to be selected."));
        return;
    }
    QPointer<HxShape> shape = tool->getCurrentShape();
    const HxSharedPtr<HxFacetMesh> mesh(shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr);
    if (!mesh) {
        hxShowSelectionError<HxPGECreateRigidFollowNodeFromSelectionAction>(
            mainWindow, tr("This action requires a node with geometry to be selected."));
        return;
    }
    HxBox3 corners;
    const QVector<int> faces = hxCollectSelectedFacets(*mesh, &corners);
    if (faces.isEmpty()) {
        hxShowSelectionError<HxPGECreateRigidFollowNodeFromSelectionAction>(
            mainWindow, tr("This action requires a node with geometry, as well as some of its faces, to be selected."));
        return;
    }
    const int numVertices = mesh->getNumVertices();

    HxCreateRigidFollowNodeDlg dialog(mainWindow);
    if (dialog.exec() != QDialog::Accepted || !target)
        return;
    HxRigidFollowNode* node = dialog.getCreatedNode();
    if (!node)
        return;
    target->addNodeChild(node, false);
    // On the facets, which show where the target's object stands.
    node->setWSPos(target->getObjectWSPos() + corners.getCenter());
    if (current && current != target)
        current->addNodeChild(node, true);
    node->setVertexCount(numVertices);
    if (shape)
        node->getGroup()->setReferenceFacetIndexes(shape, faces.constData(), faces.size());
    node->getFollowTargetControl()->setValue(target);
}
