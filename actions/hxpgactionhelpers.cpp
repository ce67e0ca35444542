/*
 * Finds what the geometry commands act on and gives them their shared steps. One route goes from
 * the main window through the viewport manager to the active tool and its node; HxGeometrySubject
 * starts from the scene's primary selection instead. Both swap a bone for its skeleton. find()
 * records the pieces together with the mesh revision, and isIntact() later compares the live state
 * with that record.
 */
#include "actions/hxpgactionhelpers.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxbox3.h>
#include <hx/hxmainwindow.h>
#include <hx/hxnode.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

HxPolygonGroupEditorTool* hxFindActiveGeometryEditor()
{
    HxMainWindow* window = HxApp::getInterface();
    HxViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    return mgr ? qobject_cast<HxPolygonGroupEditorTool*>(mgr->getActiveTool()) : nullptr;
}

HxNode* hxFindActionNode(const HxPolygonGroupEditorTool* tool)
{
    HxNode* node = tool ? tool->getCurrentNode() : nullptr;
    // The cast gives null for a null node, so a missing node falls through to the return below.
    if (qobject_cast<HxBone*>(node))
        return node->getSkeleton();
    return node;
}

bool HxGeometrySubject::find()
{
    *this = HxGeometrySubject();
    HxNode* found = hxScene ? hxScene->getPrimarySelection() : nullptr;
    // A bone without a skeleton stays the node here, whereas hxFindActionNode() returns whatever
    // getSkeleton() gives.
    if (qobject_cast<HxBone*>(found) && found->getSkeleton())
        found = found->getSkeleton();
    node = found;
    object = found ? found->getObject() : nullptr;
    if (!object)
        return false;
    shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(found));
    if (!shape || shape->inherits("HxGeometryShellShape"))
        return false;
    mesh = HxSharedPtr<HxFacetMesh>(shape->getFacetMesh());
    if (!mesh)
        return false;
    m_revision = mesh->getRevision();
    return true;
}

bool HxGeometrySubject::isIntact() const
{
    // The mesh comparison catches a shape that was given another mesh, the revision an edit made
    // to the same mesh. The null tests come first because the later terms dereference these
    // pointers.
    return node && object && shape && mesh && shape->getFacetMesh() == mesh.get() && node->getObject() == object
           && mesh->getRevision() == m_revision;
}

QVector<int> hxCollectSelectedFacets(const HxFacetMesh& mesh, HxBox3* corners)
{
    const int n = mesh.getNumFacets();
    const quint8* flags = mesh.getFacetFlagsPtr();
    QVector<int> selected;
    selected.reserve(n);
    for (int f = 0; f < n; ++f) {
        if (!(flags[f] & HxFacetMesh::c_facetSelected))
            continue;
        selected.append(f);
        if (corners) {
            const HxFacet& facet = mesh.getFacet(f);
            for (int k = 0; k < 3; ++k)
                corners->include(mesh.getVertex(facet.m_vertIndices[k]));
            // A negative fourth index marks a triangle: indices 4, 7, 9, -1 add three corners,
            // while 4, 7, 9, 12 add four.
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

QWidget* hxPromptParent()
{
    return hxApp ? hxApp->getDialogParent() : nullptr;
}

HxBusyCursorScope::HxBusyCursorScope() : m_app(hxApp)
{
    if (m_app)
        m_app->setBusyCursor();
}

HxBusyCursorScope::~HxBusyCursorScope()
{
    // Tested again because the guarded pointer turns null if the application object goes within
    // the scope.
    if (m_app)
        m_app->clearBusyCursor();
}
