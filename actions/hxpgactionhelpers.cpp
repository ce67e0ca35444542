/*
 * Support code shared by the editor's commands: finding what to work on, collecting the selection,
 * and reporting or bracketing a change. The lookups go from main window to viewport manager to
 * tool to node and pass null along at each step, so a caller need test only the final result. The
 * two scope classes pair a call in the constructor with its opposite in the destructor, which also
 * covers early returns and exceptions.
 */
#include "actions/hxpgactionhelpers.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>

#include <QCoreApplication>
#include <hx/hxbox3.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxmainwindow.h>
#include <hx/hxnode.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

QObject* hxFindActiveTool()
{
    HxMainWindow* window = HxApp::getInterface();
    HxViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    return mgr ? mgr->getActiveTool() : nullptr;
}

HxPolygonGroupEditorTool* hxFindActiveGeometryEditor()
{
    return qobject_cast<HxPolygonGroupEditorTool*>(hxFindActiveTool());
}

HxNode* hxFindActionNode(const HxPolygonSelectionTool* tool)
{
    HxNode* node = tool ? tool->getCurrentNode() : nullptr;
    // The cast gives null for a null node as well, so no current node falls through and is
    // returned as null.
    if (qobject_cast<HxBone*>(node))
        return node->getSkeleton();
    return node;
}

QVector<int> hxCollectSelectedFacets(const HxFacetMesh& mesh, HxBox3* corners)
{
    const int n = mesh.getNumFacets();
    // Room for every facet, then shrunk: the pass never reallocates.
    QVector<int> selected;
    selected.reserve(n);
    for (int f = 0; f < n; ++f) {
        if (!mesh.hasElementFlag(HxFacetMesh::FacetElements, f, HxFacetMesh::c_facetSelected, false))
            continue;
        selected.append(f);
        if (corners) {
            const HxFacet& facet = mesh.getFacet(f);
            for (int k = 0; k < 3; ++k)
                corners->include(mesh.getVertex(facet.m_vertIndices[k]));
            // A negative fourth index marks a triangle and must not be used to look up a vertex.
            if (facet.m_vertIndices[3] >= 0)
                corners->include(mesh.getVertex(facet.m_vertIndices[3]));
        }
    }
    selected.squeeze();
    return selected;
}

void hxMarkAssetModified(HxNode* node)
{
    if (!node)
        return;
    node->getSceneAsset()->modifyAsset();
    HxSceneAssetData::clearSource(node);
}

QString hxDescribeFacetsAndVertices(int facets, int vertices)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("HxPGActions", text); };
    // Counts of 1 and 12 give "1 facet and 12 vertices"; 5 and 0 give "5 facets", with no joining
    // word.
    QStringList parts;
    if (facets > 0)
        parts << (facets == 1 ? tr("1 facet") : tr("%1 facets").arg(facets));
    if (vertices > 0)
        parts << (vertices == 1 ? tr("1 vertex") : tr("%1 vertices").arg(vertices));
    return parts.isEmpty() ? QCoreApplication::translate("HxPGActions", "nothing") : parts.join(QCoreApplication::translate("HxPGActions", " and "));
}

// The caller must count the steps before making the change, because the wording rests on comparing
// that number with the present one.
void hxReportLastingChange(const QString& done, int stepsBefore)
{
    if (!hxApp)
        return;
    const HxUndoStack* stack = hxApp->getUndoStack();
    const int after = stack ? stack->count() : 0;
    QString cost;
    // Tested first, since zero would usually also be below the earlier count. From 5 steps, 0 left
    // reads as cleared, 3 left as earlier steps lost, and 5 left as just not undoable.
    if (after == 0)
        cost = QCoreApplication::translate("HxPGActions", "the undo history was cleared");
    else if (after < stepsBefore)
        cost = QCoreApplication::translate("HxPGActions", "Undo cannot take it back, and earlier steps on it went with it");
    else
        cost = QCoreApplication::translate("HxPGActions", "Undo cannot take it back");
    const QString text = done + QStringLiteral("; ") + cost + QLatin1Char('.');
    hxApp->log(text);
    hxApp->statusLine(text);
}

QWidget* hxPromptParent()
{
    return hxApp ? hxApp->getDialogParent() : nullptr;
}

HxBusyCursorScope::HxBusyCursorScope() : m_app(hxApp)
{
    // The application is remembered rather than looked up again, so the destructor clears the
    // cursor on the same object that set it, or does nothing once that object is gone.
    if (m_app)
        m_app->setBusyCursor();
}

HxBusyCursorScope::~HxBusyCursorScope()
{
    if (m_app)
        m_app->clearBusyCursor();
}

HxRedrawLockScope::HxRedrawLockScope()
{
    HxMainWindow* window = HxApp::getInterface();
    // Kept through a guarded pointer, so the unlock goes to the manager that was locked and is
    // skipped if it has been deleted.
    m_viewports = window ? window->getViewportMgr() : nullptr;
    if (m_viewports)
        m_viewports->lockRedraws();
}

HxRedrawLockScope::~HxRedrawLockScope()
{
    if (m_viewports)
        m_viewports->unlockRedraws();
}
