/*
 * Turns the facets selected in the Geometry Editor into a rigid follow node. The runner collects
 * the tool, node, mesh and facets, the dialog creates the new node, and the rest of executeAction
 * places it in the scene, gives its group the reference facets and sets the follow target last.
 * Facets and vertex count are taken before the dialog opens.
 */
#include "actions/hxpgecreaterigidfollownodefromselectionaction.h"

#include "actions/hxcreaterigidfollownodedlg.h"
#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxbox3.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxshape.h>

#include <QPointer>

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
    const QString noFacets =
        tr("This action requires a node with geometry, as well as some of its faces, to be selected.");
    auto run = hxSelectionRunner<HxPGECreateRigidFollowNodeFromSelectionAction>(HxSelectionRunner::OverMainWindow);
    HxBox3 corners;
    // The order matters: the mesh comes from the tool and the facets from the mesh, and the first
    // lookup to fail stops the chain.
    if (!run.findEditor() || !run.findNode(noFacets)
        || !run.findMesh(tr("This action requires a node with geometry to be selected."))
        || !run.findSelectedFacets(noFacets, &corners))
        return;
    // The tool's node may be a bone; the node followed is then its figure.
    const QPointer<HxNode> current = run.tool()->getCurrentNode();
    // Weak, like the pointer above, because either node can be deleted while the dialog is open.
    const QPointer<HxNode> target = run.node();
    const int numVertices = run.mesh()->getNumVertices();

    HxCreateRigidFollowNodeDlg dialog(run.promptParent());
    if (dialog.exec() != QDialog::Accepted || !target)
        return;
    HxRigidFollowNode* node = dialog.getCreatedNode();
    if (!node)
        return;
    target->addNodeChild(node, false);
    // On the facets, which show where the target's object stands.
    node->setWSPos(target->getObjectWSPos() + corners.getCenter());
    // If the tool's node is another one, such as a bone, it becomes the final parent; otherwise
    // the new node stays under the target.
    if (current && current != target)
        current->addNodeChild(node, true);
    node->setVertexCount(numVertices);
    // The shape can vanish during the dialog; the node is then kept without reference facets.
    if (run.shape())
        node->getGroup()->setReferenceFacetIndexes(run.shape(), run.facets().constData(), run.facets().size());
    node->getFollowTargetControl()->setValue(target);
}
