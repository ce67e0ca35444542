/*
 * Asks for a subdivision weight and gives it to the selected edges or vertices of the editor's
 * mesh. The first selected element supplies the starting value, and refusals after the tool is
 * found share one message. Once the dialog closes, the selection type and the selected elements
 * are read again, so the weight goes to what is selected then.
 */
#include "actions/hxpgsetsubdweightaction.h"

#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxpolygonselectiontool.h>

#include <QInputDialog>
#include <QPointer>

HxPGSetSubDWeightAction::HxPGSetSubDWeightAction()
    : HxGroupedAction(tr("Set Subdivision Weight..."), tr("Sets the subdivision weight for the selected edges/vertices."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryEditing))
{
}

HxPGSetSubDWeightAction::~HxPGSetSubDWeightAction() = default;

void HxPGSetSubDWeightAction::executeAction()
{
    auto run = hxSelectionRunner<HxPGSetSubDWeightAction>(HxSelectionRunner::OverMainWindow);
    if (!run.findEditor())
        return;
    const QPointer<HxPolygonSelectionTool> tool = run.tool();
    const QString text = tr("This action requires the %1 to have type \"Edge Selection\" or \"Vertex Selection\" and to "
                            "be acting on geometry that has selected edges or vertices.")
                             .arg(tool->getName());
    // Passing false makes require show the text and mark the run as failed.
    auto fail = [&run, &text] { run.require(false, text); };
    // The mesh is held while the dialog is open.
    if (!run.findMesh(text))
        return;
    HxFacetMesh* mesh = run.mesh();

    const int type = tool->getSelectionGeometryType();
    if (type != HxPolygonSelectionTool::EDGE_SELECTION && type != HxPolygonSelectionTool::VERTEX_SELECTION)
        return fail();
    // The first selected element gives the dialog its starting weight.
    const QVector<int> selected = mesh->selectedElements(type, false);
    if (selected.isEmpty())
        return fail();
    // Edge weights are looked up by the edge's two vertex indexes, vertex weights by the index
    // itself.
    const HxEdge* first = type == HxPolygonSelectionTool::EDGE_SELECTION ? &mesh->getEdge(selected.first()) : nullptr;
    const float weight = first ? mesh->getEdgeWeight(first->m_vertIndices[0], first->m_vertIndices[1])
                               : mesh->getVertexWeight(selected.first());
    // A negative weight cannot start the dialog, whose range begins at zero.
    if (weight < 0.0f)
        return fail();

    bool ok = false;
    // Accepts four decimals, from 0 to the mesh's infinitely sharp weight.
    const double value = QInputDialog::getDouble(run.promptParent(), tr("Set Weight"), tr("Weight :"), weight, 0.0,
                                                 HxFacetMesh::getInfiniteSharpValueWeightValue(), 4, &ok);
    // The tool may have gone while the dialog was open.
    if (!ok || !tool)
        return;

    // Opens the edit that finishEdit closes; nothing between them returns early, so the pair stays
    // matched.
    mesh->beginEdit(true);
    // If the type is now neither edge nor vertex, the edit closes with no weight set.
    const int typeNow = tool->getSelectionGeometryType();
    if (typeNow == HxPolygonSelectionTool::EDGE_SELECTION) {
        for (int e : mesh->selectedElements(typeNow, false)) {
            const HxEdge& edge = mesh->getEdge(e);
            mesh->setEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1], float(value));
        }
    } else if (typeNow == HxPolygonSelectionTool::VERTEX_SELECTION) {
        for (int v : mesh->selectedElements(typeNow, false))
            mesh->setVertexWeight(v, float(value));
    }
    mesh->finishEdit();
}
