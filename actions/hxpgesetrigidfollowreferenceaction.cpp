/*
 * Gives an existing rigid follow node a new set of reference facets. The runner supplies the node,
 * mesh and facets from the Geometry Editor, a picker asks which follow node is meant, and the
 * group of that node then receives the facets. The selection is read once, before the picker
 * opens, so a later change to it has no effect here.
 */
#include "actions/hxpgesetrigidfollowreferenceaction.h"

#include "actions/hxrigidfollowfilter.h"
#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxnodedlg.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxshape.h>

HxPGESetRigidFollowReferenceAction::HxPGESetRigidFollowReferenceAction()
    : HxGroupedAction(tr("Set Rigid Follow Node Reference from Selected..."), tr("Sets which faces in the target figure are used as a reference in the selected Rigid Follow Node."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryAssignment))
{
}

HxPGESetRigidFollowReferenceAction::~HxPGESetRigidFollowReferenceAction() = default;

void HxPGESetRigidFollowReferenceAction::executeAction()
{
    const QString noFacets =
        tr("This action requires a node with geometry, as well as some of its faces, to be selected.");
    auto run = hxSelectionRunner<HxPGESetRigidFollowReferenceAction>(HxSelectionRunner::OverMainWindow);
    // The mesh is looked up through the tool and the facets through the mesh, so this order must
    // stay.
    if (!run.findEditor() || !run.findNode(noFacets)
        || !run.findMesh(tr("This action requires a node with geometry to be selected."))
        || !run.findSelectedFacets(noFacets))
        return;
    const int numVertices = run.mesh()->getNumVertices();

    HxNodeDlg picker(run.promptParent(), nullptr, "HxNode", true, QAbstractItemView::SingleSelection,
                     new HxRigidFollowFilter(run.node()));
    const int count = run.facets().size();
    const QString label = run.node()->getLabel();
    picker.setPrompt(count == 1 ? tr("The rigid follow node to follow the selected facet of \"%1\":").arg(label)
                                : tr("The rigid follow node to follow the %1 selected facets of \"%2\":").arg(count).arg(label));
    if (picker.exec() != QDialog::Accepted)
        return;
    auto* node = qobject_cast<HxRigidFollowNode*>(picker.getNode());
    // The runner holds the shape weakly, so it is checked again after the picker's event loop; the
    // cast also gives null when no follow node was picked.
    if (!node || !run.shape())
        return;
    node->setVertexCount(numVertices);
    node->getGroup()->setReferenceFacetIndexes(run.shape(), run.facets().constData(), run.facets().size());
}
