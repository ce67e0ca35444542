/*
 * Decides what a script may call on the application's objects and checks each such call before it
 * goes through. guard() walks an object's class chain and puts one function on the script wrapper
 * for each matching table row; that function is callEntry, with the row and the real target
 * attached to it. A call then passes the argument count, the conversion of each argument by its
 * kind and the row's own check, and ends in the row's native function or in the target's own
 * method. A step that refuses throws a script error and stops the call. Rows are passed around by
 * address, so the table has to stay constant, and hxInstallScriptEntries() has to run before
 * HxClassFactory knows of guard().
 */
#include "app/hxscriptentries.h"

#include "app/hxscriptgeometry.h"

#include <hx/hxclassfactory.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxshape.h>

#include <QColor>
#include <QMetaMethod>
#include <QScriptContext>
#include <QScriptEngine>
#include <QScriptValueIterator>
#include <QVector3D>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

using K = HxScriptKind;

// The mesh's own slots for scripts answer as the shape's do: an unknown
// face group and an index out of range are refused, not passed over.
bool meshCheck(QScriptContext* context, QObject* self, const HxScriptEntry& entry, const QScriptValueList& args,
               const QString& label)
{
    // The cast is unchecked. It holds because this check stands only in rows of the class
    // HxFacetMesh, and guard() gives a row only to objects whose class chain contains that class.
    // Putting the check in a row of another class would break it.
    const auto* mesh = static_cast<const HxFacetMesh*>(self);
    // Two rows use this check. This one is told apart by name and whatever else arrives is treated
    // as selectElements, so a third row would need a branch of its own here.
    if (qstrcmp(entry.name, "getFaceGroupFacets") == 0) {
        if (mesh->findFaceGroup(args.value(0).toString()))
            return true;
        // The check throws and returns false; callEntry then hands the pending exception back to
        // the script and the slot is not run.
        context->throwError(QScriptContext::ReferenceError,
                            QStringLiteral("%1: there is no face group \"%2\".").arg(label, args.value(0).toString()));
        return false;
    }
    // selectElements(type, indices, select): the kind has checked the type and that each index is whole.
    const int count = mesh->getNumElements(args.value(0).toInt32());
    // callEntry lets a script leave out trailing arguments. value(1) is then an invalid
    // QScriptValue whose length reads as 0, so the loop below does nothing and the call goes on.
    const QScriptValue indices = args.value(1);
    const quint32 n = indices.property(QStringLiteral("length")).toUInt32();
    // The whole list is looked at before the slot runs, so one bad index leaves the selection as
    // it was. With 12 elements, indices [3, 12] passes k = 0 and stops at k = 1 with "indices[1]
    // 12 is out of range (0 to 11)".
    for (quint32 k = 0; k < n; ++k) {
        const int i = indices.property(k).toInt32();
        if (i < 0 || i >= count) {
            context->throwError(QScriptContext::RangeError, QStringLiteral("%1: indices[%2] %3 is out of range (0 to %4).")
                                                                .arg(label).arg(k).arg(i).arg(count - 1));
            return false;
        }
    }
    return true;
}

// The group editor's slots stop without a word when what they need is
// missing; a script is told instead: no node, a group that is not there, a
// name that is empty or taken.
bool toolGroupCheck(QScriptContext* context, QObject* self, const HxScriptEntry& entry, const QScriptValueList& args,
                    const QString& label)
{
    // Each link may be missing: the object is no such tool, the tool has no current shape, the
    // shape is of another class, or it has no mesh. A null anywhere ends as a null mesh, so the
    // single test below covers them, and past it both shape and mesh can be used.
    auto* tool = qobject_cast<HxPolygonSelectionTool*>(self);
    auto* shape = tool ? qobject_cast<HxFacetShape*>(tool->getCurrentShape()) : nullptr;
    HxFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
    if (!mesh) {
        context->throwError(QScriptContext::UnknownError,
                            QStringLiteral("%1: the tool has no node with a mesh; call Host.selectNode first.").arg(label));
        return false;
    }
    const QByteArray name(entry.name);
    // The rows with this check all take the group's name as their first argument; the lookups
    // below depend on that.
    const QString group = args.value(0).toString();
    // One sort of group: the ending by which a slot's name shows that it deals with this sort, the
    // words for it in error texts, and whether a group of the given name exists now.
    struct Kind
    {
        const char* key;
        const char* text;
        bool found;
    };
    // May be null when the shape has no regions, which is why the region lookup below tests it
    // first and then counts as not found.
    HxGeometryRegion* root = shape->getGeometryRegion();
    // All seven lookups are made on each call, though at most one result is used. No key is the
    // ending of another, so the order of the rows does not matter; a new key has to keep to that
    // or come before the shorter one.
    const Kind kinds[] = {
        {"FacetSelectionGroup", "facet selection set", shape->findSelectionGroup(HxFacetShape::FacetSelection, group) != nullptr},
        {"EdgeSelectionGroup", "edge selection set", shape->findSelectionGroup(HxFacetShape::EdgeSelection, group) != nullptr},
        {"VertexSelectionGroup", "vertex selection set", shape->findSelectionGroup(HxFacetShape::VertexSelection, group) != nullptr},
        {"FaceGroup", "face group", mesh->findFaceGroup(group) != nullptr},
        {"MaterialGroup", "material group (surface)", shape->findMaterial(group) != nullptr},
        {"Region", "region", root && root->findRegionByLabel(group, true)},
        {"RigidityGroup", "rigidity group", shape->findRigidityGroup(group) != nullptr},
    };
    // "selectFaceGroupFacets", "setRegionVisibility", "selectRigidityGroupVertices": the group is the middle.
    QByteArray stem = name;
    // Brings the group's sort to the end of the name, where the keys are compared:
    // "setFacetSelectionGroupVisibility" becomes "setFacetSelectionGroup" and
    // "selectRigidityGroupVertices" becomes "selectRigidityGroup". Names beginning with create,
    // addSelected or removeSelected already end in the sort and are left whole.
    for (const char* tail : {"Visibility", "Facets", "Vertices"}) {
        if (stem.endsWith(tail) && !stem.startsWith("create") && !stem.startsWith("addSelected") && !stem.startsWith("removeSelected"))
            stem.chop(int(qstrlen(tail)));
    }
    for (const Kind& kind : kinds) {
        // For "addSelectedFacetsToRigidityGroup" this skips six rows and stops at "RigidityGroup";
        // the "Facets" in the middle is not looked at.
        if (!stem.endsWith(kind.key))
            continue;
        if (name.startsWith("create")) {
            // Creating turns the test round: the name must be given and must be free. Regions are
            // the exception, as a label that is already in use is let through to the slot.
            if (group.isEmpty() || (kind.found && qstrcmp(kind.key, "Region") != 0)) {
                context->throwError(QScriptContext::UnknownError,
                                    group.isEmpty() ? QStringLiteral("%1: a %2 needs a name.").arg(label, QLatin1String(kind.text))
                                                    : QStringLiteral("%1: there is a %2 \"%3\" already.")
                                                          .arg(label, QLatin1String(kind.text), group));
                return false;
            }
        } else if (!kind.found) {
            // Apart from the create slots, the group has to exist beforehand. That includes the
            // addSelected ones: adding to a selection set that is not there is refused, not taken
            // as a wish to create it.
            context->throwError(QScriptContext::ReferenceError,
                                QStringLiteral("%1: there is no %2 \"%3\".").arg(label, QLatin1String(kind.text), group));
            return false;
        }
        return true;
    }
    // A slot whose name ends in none of the keys gets here with only the mesh tested. A new row
    // using this check therefore needs a name that fits a key, or its group is not looked up.
    return true;
}

// The script surface. A new slot is for scripts once it has its row here.
const QVector<HxScriptEntry> c_entries = {
    // Host (app/hxscripthost.h)
    {"HxScriptHost", "load", {K::Name}},
    {"HxScriptHost", "save", {K::Name}},
    {"HxScriptHost", "importObj", {K::Name}},
    {"HxScriptHost", "exportObj", {K::Name, K::Name, K::Map}},
    {"HxScriptHost", "duplicateNode", {K::Name, K::Name}},
    {"HxScriptHost", "selectNode", {K::Name}},
    {"HxScriptHost", "mesh", {K::Name}},
    {"HxScriptHost", "morphs", {K::Name}},
    {"HxScriptHost", "morph", {K::Name, K::Name}},
    {"HxScriptHost", "fitting", {K::Name, K::Name}},
    {"HxScriptHost", "tool", {}},
    {"HxScriptHost", "print", {K::Name}},
    {"HxScriptHost", "lastError", {}},
    {"HxScriptHost", "answer", {K::Answer}},
    {"HxScriptHost", "answerCancel", {}},
    {"HxScriptHost", "execute", {K::Object}},
    {"HxScriptHost", "getArgs", {}},
    {"HxScriptHost", "arg", {K::Name, K::Any}},
    {"HxScriptHost", "getFolders", {}},
    {"HxScriptHost", "readText", {K::Name}},
    {"HxScriptHost", "writeText", {K::Name, K::Name}},
    {"HxScriptHost", "shape", {K::Name}},
    {"HxScriptHost", "copyGroups", {K::Name, K::Name, K::Map}},
    {"HxScriptHost", "transferGroups", {K::Name, K::Name, K::Map}},
    {"HxScriptHost", "setFitting", {K::Name, K::Map, K::Name}},
    {"HxScriptHost", "findCoveredFacets", {K::Name, K::Map}},

    // Host.shape(name) (app/hxscriptshape.h)
    {"HxScriptShape", "getNodeName", {}},
    {"HxScriptShape", "getMesh", {}},
    {"HxScriptShape", "getFaceGroupNames", {}},
    {"HxScriptShape", "getFaceGroupFacets", {K::Name}},
    {"HxScriptShape", "getSurfaceNames", {}},
    {"HxScriptShape", "getSurfaceFacets", {K::Name}},
    {"HxScriptShape", "getHiddenFacets", {}},
    {"HxScriptShape", "getRegionTree", {}},
    {"HxScriptShape", "getRegionFacets", {K::Name}},
    {"HxScriptShape", "getSelectionSetNames", {K::ElementType}},
    {"HxScriptShape", "getSelectionSetMembers", {K::ElementType, K::Name}},
    {"HxScriptShape", "getRigidityGroupNames", {}},
    {"HxScriptShape", "getRigidityGroup", {K::Name}},
    {"HxScriptShape", "getSelectionMap", {}},
    {"HxScriptShape", "getRecords", {K::Bool}},
    {"HxScriptShape", "getGroupCounts", {}},
    {"HxScriptShape", "setSelectionSetMembers", {K::ElementType, K::Name, K::IndexList}},
    {"HxScriptShape", "setRigidityGroup", {K::Name, K::Map}},
    {"HxScriptShape", "setFacetsHidden", {K::IndexList, K::Bool}},
    {"HxScriptShape", "setPositions", {K::NumberList, K::IndexList}},
    {"HxScriptShape", "createFaceGroup", {K::Name, K::IndexList}},
    {"HxScriptShape", "addToFaceGroup", {K::Name, K::IndexList}},
    {"HxScriptShape", "emptyFaceGroup", {K::Name}},
    {"HxScriptShape", "removeFaceGroup", {K::Name}},
    {"HxScriptShape", "createSurface", {K::Name, K::IndexList}},
    {"HxScriptShape", "addToSurface", {K::Name, K::IndexList}},
    {"HxScriptShape", "removeSurface", {K::Name}},
    {"HxScriptShape", "setRegionFacets", {K::Name, K::IndexList}},
    {"HxScriptShape", "createSelectionSet", {K::ElementType, K::Name, K::IndexList}},
    {"HxScriptShape", "removeSelectionSet", {K::ElementType, K::Name}},
    {"HxScriptShape", "createRigidityGroup", {K::Name}},
    {"HxScriptShape", "removeRigidityGroup", {K::Name}},
    {"HxScriptShape", "renameFaceGroup", {K::Name, K::Name}},
    {"HxScriptShape", "renameSurface", {K::Name, K::Name}},
    {"HxScriptShape", "renameRegion", {K::Name, K::Name}},
    {"HxScriptShape", "renameSelectionSet", {K::ElementType, K::Name, K::Name}},
    {"HxScriptShape", "renameRigidityGroup", {K::Name, K::Name}},

    // Names and labels of nodes, morphs and the other elements
    {"HxBase", "getName", {}},
    {"HxBase", "setName", {K::Name}},
    {"HxElement", "getLabel", {}},
    {"HxElement", "setLabel", {K::Name}},

    // Meshes
    {"HxVertexMesh", "getNumVertices", {}},
    {"HxVertexMesh", "getVertex", {K::Index}},
    {"HxVertexMesh", "getVertexWeight", {K::Index}},
    {"HxFacetMesh", "getNumFacets", {}},
    {"HxFacetMesh", "getNumEdges", {}},
    {"HxFacetMesh", "findEdge", {K::Index, K::Index}},
    {"HxFacetMesh", "getEdgeWeight", {K::Index, K::Index}},
    {"HxFacetMesh", "getFaceGroupNames", {}},
    {"HxFacetMesh", "selectElements", {K::ElementType, K::IndexList, K::Bool}, nullptr, nullptr, &meshCheck},
    {"HxFacetMesh", "clearSelection", {K::ElementType}},
    {"HxFacetMesh", "getSelectedElements", {K::ElementType}},
    {"HxFacetMesh", "getFaceGroupFacets", {K::Name}, nullptr, nullptr, &meshCheck},
    // Geometry as flat arrays of numbers (app/hxscriptgeometry.h), all elements or those listed.
    {"HxVertexMesh", "getPositions", {K::IndexList}, &HxScriptCalls::meshPositions, "vertices"},
    {"HxFacetMesh", "getFacetCorners", {K::IndexList}, &HxScriptCalls::meshFacetCorners, "facets"},
    {"HxFacetMesh", "getEdgeEnds", {K::IndexList}, &HxScriptCalls::meshEdgeEnds, "edges"},
    {"HxFacetMesh", "getFacetCentres", {K::IndexList}, &HxScriptCalls::meshFacetCentres, "facets"},
    {"HxFacetMesh", "getFacetNormals", {K::IndexList}, &HxScriptCalls::meshFacetNormals, "facets"},

    // Morphs
    {"HxMorph", "getValue", {}},
    {"HxMorph", "setValue", {K::Number}},
    {"HxMorph", "isFavorite", {}},
    {"HxMorph", "setFavorite", {K::Bool}},
    {"HxMorph", "getNumDeltas", {}},
    {"HxMorph", "getDeltaVertices", {}},
    {"HxMorph", "getDeltaOfVertex", {K::Index}},
    {"HxMorph", "setDeltaOfVertex", {K::Index, K::Vector}},

    // Nodes and the scene
    {"HxNode", "isSelected", {}},
    {"HxNode", "select", {K::Bool}},
    {"HxNode", "getWSPos", {}},
    {"HxNode", "setWSPos", {K::Point}},
    {"HxNode", "getObjectWSPos", {}},
    {"HxNode", "getLocalPos", {}},
    {"HxNode", "setLocalPos", {K::Point}},
    {"HxNode", "isVisible", {}},
    {"HxNode", "setVisible", {K::Bool}},
    {"HxNode", "findNodeChild", {K::Name, K::Bool}},
    {"HxNode", "getKind", {}, &HxScriptCalls::nodeKind},
    {"HxNode", "getParent", {}, &HxScriptCalls::nodeParent},
    {"HxNode", "getChildren", {}, &HxScriptCalls::nodeChildren},
    {"HxNode", "getPosition", {}, &HxScriptCalls::nodePosition},
    {"HxNode", "getLocalPosition", {}, &HxScriptCalls::nodeLocalPosition},
    {"HxNode", "getSubdivisionLevel", {}, &HxScriptCalls::nodeSubdivisionLevel},
    {"HxNode", "setSubdivisionLevel", {K::Index}, &HxScriptCalls::nodeSetSubdivisionLevel, "level"},
    {"HxNode", "getDisplayMesh", {}, &HxScriptCalls::nodeDisplayMesh},
    {"HxScene", "getNodes", {}, &HxScriptCalls::sceneNodes},
    {"HxScene", "getPrimarySelection", {}},
    {"HxScene", "setPrimarySelection", {K::Object}},
    {"HxScene", "findNode", {K::Name}},
    {"HxScene", "clear", {}},
    {"HxScene", "selectAllNodes", {K::Bool}},

    // The application, its window and viewports
    {"HxApp", "log", {K::Name}},
    {"HxApp", "statusLine", {K::Name, K::Bool}},
    {"HxApp", "requestViewportRedraw", {}},
    {"HxViewportMgr", "requestRedraw", {}},
    {"HxViewportMgr", "activeTool", {}},
    {"HxViewportMgr", "activate", {K::Name}},
    {"HxHostWindow", "openScene", {K::Name}},
    {"HxHostWindow", "saveScene", {K::Name}},
    {"HxHostWindow", "newScene", {}},
    {"HxHostWindow", "chooseUndoLimit", {}},
    {"HxHostWindow", "importObjFile", {K::Name, K::Bool}},
    {"HxHostWindow", "frameNode", {K::Object}},
    {"HxHostWindow", "exportObjFile", {K::Name, K::Bool}},

    // Commands
    {"HxAction", "executeAction", {}},
    {"HxAction", "toggleAction", {K::Bool}},
    {"HxAction", "isAvailable", {}, &HxScriptCalls::actionAvailable},
    {"HxAction", "getUnavailableReason", {}, &HxScriptCalls::actionUnavailableReason},
    {"HxAction", "getStatusTip", {}, &HxScriptCalls::actionStatusTip},

    // Tools
    {"HxPolygonSelectionTool", "getSelectionGeometryType", {}},
    {"HxPolygonSelectionTool", "setSelectionGeometryType", {K::ElementType}},
    {"HxPolygonSelectionTool", "selectAllElements", {K::Bool}},
    {"HxPolygonSelectionTool", "hideSelectedFacets", {}},
    {"HxPolygonSelectionTool", "showAllFacets", {}},
    {"HxPolygonSelectionTool", "selectAll", {}},
    {"HxPolygonSelectionTool", "deselectAll", {}},
    {"HxPolygonSelectionTool", "getFaceGroupList", {}},
    {"HxPolygonSelectionTool", "getMaterialGroupList", {}},
    {"HxPolygonSelectionTool", "getFacetSelectionGroupList", {}},
    {"HxPolygonSelectionTool", "getEdgeSelectionGroupList", {}},
    {"HxPolygonSelectionTool", "getVertexSelectionGroupList", {}},
    {"HxPolygonSelectionTool", "selectFaceGroupFacets", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "deselectFaceGroupFacets", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "selectMaterialGroupFacets", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "deselectMaterialGroupFacets", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "selectRegionFacets", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "deselectRegionFacets", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "selectFacetSelectionGroup", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "selectEdgeSelectionGroup", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "selectVertexSelectionGroup", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "selectRigidityGroupVertices", {K::Name, K::Bool, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "setFaceGroupVisibility", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "setMaterialGroupVisibility", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "setRegionVisibility", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "setFacetSelectionGroupVisibility", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonSelectionTool", "selectMore", {}},
    {"HxPolygonSelectionTool", "selectLess", {}},
    {"HxPolygonSelectionTool", "selectMoreBy", {K::Index}},
    {"HxPolygonSelectionTool", "selectLessBy", {K::Index}},
    {"HxPolygonSelectionTool", "selectLinked", {}},
    {"HxPolygonSelectionTool", "selectLinkedFrom", {K::Index}},
    {"HxPolygonSelectionTool", "selectLoops", {}},
    {"HxPolygonSelectionTool", "selectRings", {}},
    {"HxPolygonSelectionTool", "selectLoopThrough", {K::Index}},
    {"HxPolygonSelectionTool", "selectRingThrough", {K::Index}},
    {"HxPolygonSelectionTool", "selectSimilar", {K::Index, K::Number}},
    {"HxPolygonSelectionTool", "mirrorSelection", {K::Bool}},
    {"HxPolygonSelectionTool", "invertSelection", {}},
    {"HxPolygonSelectionTool", "selectBoundary", {}},
    {"HxPolygonSelectionTool", "getGrowMode", {}},
    {"HxPolygonSelectionTool", "setGrowMode", {K::Index}},
    {"HxPolygonSelectionTool", "getLinkedDelimiters", {}},
    {"HxPolygonSelectionTool", "setLinkedDelimiters", {K::Index}},
    {"HxPolygonSelectionTool", "getLinkedAngleLimit", {}},
    {"HxPolygonSelectionTool", "setLinkedAngleLimit", {K::Number}},
    {"HxPolygonSelectionTool", "getMirrorAxis", {}},
    {"HxPolygonSelectionTool", "setMirrorAxis", {K::Index}},
    {"HxPolygonGroupEditorTool", "createFaceGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "createMaterialGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "createRegion", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "createRigidityGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "addSelectedFacetsToFaceGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "addSelectedFacetsToMaterialGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "addSelectedFacetsToRegion", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "addSelectedFacetsToRigidityGroup", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "addSelectedVerticesToRigidityGroup", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "addSelectedFacetsToFacetSelectionGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "addSelectedEdgesToEdgeSelectionGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "addSelectedVerticesToVertexSelectionGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "removeSelectedFacetsFromFacetSelectionGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "removeSelectedEdgesFromEdgeSelectionGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "removeSelectedVerticesFromVertexSelectionGroup", {K::Name}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "removeSelectedFacetsFromRigidityGroup", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    {"HxPolygonGroupEditorTool", "removeSelectedVerticesFromRigidityGroup", {K::Name, K::Bool}, nullptr, nullptr, &toolGroupCheck},
    // The node by wrapper or by name: the call picks the overload.
    {"HxPolygonGroupEditorTool", "addNodeSelectionMap", {K::Name, K::Object}},
    {"HxPolygonGroupEditorTool", "getSelectionMapNodeNameForFaceGroup", {K::Name}},
    {"HxPolygonGroupEditorTool", "removeFaceGroups", {K::NameList}},
    {"HxPolygonGroupEditorTool", "removeMaterialGroups", {K::NameList}},
    {"HxPolygonGroupEditorTool", "removeFacetSelectionGroups", {K::NameList}},
    {"HxPolygonGroupEditorTool", "removeEdgeSelectionGroups", {K::NameList}},
    {"HxPolygonGroupEditorTool", "removeVertexSelectionGroups", {K::NameList}},
    {"HxPolygonGroupEditorTool", "removeRegions", {K::NameList}},
    {"HxPolygonGroupEditorTool", "removeRigidityGroups", {K::NameList}},
    {"HxPolygonGroupEditorTool", "setPointSize", {K::Float}},
    {"HxPolygonGroupEditorTool", "getPointSize", {}},
    {"HxPolygonGroupEditorTool", "setHighlightColor", {K::Colour}},
    {"HxPolygonGroupEditorTool", "getHighlightColor", {}},
    {"HxPolygonGroupEditorTool", "setHighlightGeometry",
     {K::NameList, K::NameList, K::NameList, K::NameList, K::NameList, K::NameList}},
    {"HxPolygonGroupEditorTool", "setDetailVertices", {K::IndexList}},
    {"HxPolygonGroupEditorTool", "setDetailVertexColor", {K::Colour}},
    {"HxPolygonGroupEditorTool", "getDetailVertexColor", {}},
    {"HxPolygonGroupEditorTool", "setDetailPointSize", {K::Float}},
    {"HxPolygonGroupEditorTool", "getDetailPointSize", {}},
    {"HxPolygonGroupEditorTool", "emitCurrentShapeChanged", {}},
};

// How error texts name objects of a class; the nearest base listed names a subclass.
const QVector<QPair<const char*, const char*>> c_labels = {
    {"HxScriptHost", "Host"},       {"HxScriptShape", "shape"}, {"HxVertexMesh", "mesh"},
    {"HxMorph", "morph"},           {"HxNode", "node"},         {"HxScene", "Scene"},
    {"HxApp", "App"},               {"HxViewportMgr", "Viewports"},
    {"HxHostWindow", "MainWindow"}, {"HxAction", "action"},     {"HxViewTool", "tool"},
};

// The value as the error texts quote it. Texts get quotation marks so that "5" and 5 can be told
// apart in a message, and arrays get brackets because their own text is only the joined elements:
// [1, 2] would read 1,2.
QString describe(const QScriptValue& value)
{
    if (value.isString())
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    if (value.isArray())
        return QLatin1Char('[') + value.toString() + QLatin1Char(']');
    // Wrapped objects and variants also count as objects for isObject(), so they have to be picked
    // out before that test to be shown by their own text.
    if (value.isQObject() || value.isVariant())
        return value.toString();
    if (value.isObject() && !value.isFunction())
        return QStringLiteral("an object");
    return value.toString();
}

// Returns false so that a caller can throw and report failure in one return statement. The error
// itself stays in the engine, where callEntry picks it up with uncaughtException().
bool refuse(QScriptContext* context, QScriptContext::Error error, const QString& text)
{
    context->throwError(error, text);
    return false;
}

// `kind` is a phrase with its article, such as "a number", since it is set straight into "must be
// ..., not ...". The arg() with three texts fills them in at one go, so a "%1" inside a script's
// own text is not taken for a placeholder.
bool wrongType(QScriptContext* context, const QString& what, const char* kind, const QScriptValue& value)
{
    return refuse(context, QScriptContext::TypeError,
                  QStringLiteral("%1 must be %2, not %3.").arg(what, QLatin1String(kind), describe(value)));
}

// Accepts a whole number that fits an int, negative ones included. 2.5 and NaN fail as a wrong
// type, and 3000000000 is whole but fails as out of range.
bool index(QScriptContext* context, const QScriptValue& value, const QString& what)
{
    const double d = value.toNumber();
    // NaN differs from its own floor, but infinity equals it, so isfinite() is what gives infinity
    // the "whole number" message and not the range one.
    if (!value.isNumber() || !std::isfinite(d) || d != std::floor(d))
        return wrongType(context, what, "a whole number", value);
    // The entry checks it against what it indexes; here only that it is exact as an int.
    if (d < INT_MIN || d > INT_MAX)
        return refuse(context, QScriptContext::RangeError,
                      QStringLiteral("%1 %2 is out of range (%3 to %4).").arg(what, value.toString()).arg(INT_MIN).arg(INT_MAX));
    return true;
}

// `single` adds the limit of a float, for values that end up in one. 1e300 passes without it and
// is refused with it; NaN and infinity are refused either way.
bool number(QScriptContext* context, const QScriptValue& value, const QString& what, bool single)
{
    if (!value.isNumber())
        return wrongType(context, what, "a number", value);
    const double d = value.toNumber();
    if (!std::isfinite(d))
        return refuse(context, QScriptContext::RangeError,
                      QStringLiteral("%1 must be a finite number, not %2.").arg(what, value.toString()));
    // Tested as a double, before the value is narrowed: beyond FLT_MAX it has no finite float to
    // become.
    if (single && std::fabs(d) > FLT_MAX)
        return refuse(context, QScriptContext::RangeError,
                      QStringLiteral("%1 %2 is beyond single precision (at most %3).").arg(what, value.toString()).arg(double(FLT_MAX), 0, 'g', 9));
    return true;
}

// Each element of an array by `ok`, a quiet test; the first that fails goes
// through `check`, which throws naming it what[k]. The name is built only
// then: arrays of a million indices are checked in one pass.
template <class Ok, class Check>
bool everyElement(QScriptContext* context, const QScriptValue& value, const QString& what, const char* kind, Ok ok, Check check)
{
    // A value that is no array is reported under the plain name with `kind`; from here on errors
    // name the single element.
    if (!value.isArray())
        return wrongType(context, what, kind, value);
    const quint32 n = value.property(QStringLiteral("length")).toUInt32();
    for (quint32 k = 0; k < n; ++k) {
        const QScriptValue v = value.property(k);
        // An element is refused only if both tests reject it. `ok` must therefore not be looser
        // than `check`, or bad elements slip through without a word; if it is stricter, `check`
        // has the last say. The first refusal ends the loop, so one error is thrown at most. An
        // empty array passes.
        if (!ok(v) && !check(v, QStringLiteral("%1[%2]").arg(what).arg(k)))
            return false;
    }
    return true;
}

// The quiet form of index(), with the same limits, and the two have to be changed together. It
// needs no isfinite(): NaN fails the comparison with its floor and infinity fails the int range.
bool isIndex(const QScriptValue& v)
{
    const double d = v.toNumber();
    return v.isNumber() && d == std::floor(d) && d >= INT_MIN && d <= INT_MAX;
}

// The quiet form of number() with `single` set, used for lists whose elements must fit a float. A
// limit changed in one has to be changed in the other.
bool isFloat(const QScriptValue& v)
{
    const double d = v.toNumber();
    return v.isNumber() && std::isfinite(d) && std::fabs(d) <= FLT_MAX;
}

// Exactly three finite numbers within float range. [1, 2] is refused as a whole, while in [1, "a",
// 3] the error names element [1].
bool vector(QScriptContext* context, const QScriptValue& value, const QString& what)
{
    if (!value.isArray() || value.property(QStringLiteral("length")).toUInt32() != 3)
        return wrongType(context, what, "an array of three numbers [x, y, z]", value);
    // The array test has been made above, so the phrase for a value that is no array is not used
    // and may be empty.
    return everyElement(context, value, what, "", isFloat,
                        [&](const QScriptValue& v, const QString& w) { return number(context, v, w, true); });
}

// Lets through the three forms that HxScriptDialogAnswerer::queueAnswer() takes: a text, a finite
// number, or an object holding just a text under "text".
bool answer(QScriptContext* context, const QScriptValue& value, const QString& what)
{
    if (value.isString())
        return true;
    if (value.isNumber())
        return number(context, value, what, false);
    // Arrays, host objects, functions and variants are objects to isObject() too; they are ruled
    // out so that only a plain object has its keys read.
    if (value.isObject() && !value.isArray() && !value.isQObject() && !value.isFunction() && !value.isVariant()) {
        QStringList keys;
        for (QScriptValueIterator it(value); it.hasNext();) {
            it.next();
            keys << it.name();
        }
        // The list of keys must be exactly this one: {text: "a", row: 1} fails for its second key
        // and {text: 5} for the type of its value.
        if (keys == QStringList{QStringLiteral("text")} && value.property(keys[0]).isString())
            return true;
    }
    return wrongType(context, what, "a button text, a number or {text: \"...\"}", value);
}

// The one function behind all guarded methods. `arg` is the table row, and the object comes from
// the function's own data, not from `this`, so a method that a script has stored in a variable
// still acts on the object it was taken from. The checks run in a fixed order, and nothing of the
// target is called until they have passed.
QScriptValue callEntry(QScriptContext* context, QScriptEngine* engine, void* arg)
{
    const auto* entry = static_cast<const HxScriptEntry*>(arg);
    const QScriptValue target = context->callee().data();
    // Null once the C++ object has been deleted while the script still holds its function. It must
    // be tested before anything reads the object's class; the label for that case is the bare
    // method name.
    const QObject* object = target.toQObject();
    const QString label = object ? hxScriptLabel(object->metaObject()) + QLatin1Char('.') + QLatin1String(entry->name)
                                 : QLatin1String(entry->name);
    if (!object)
        return context->throwError(QScriptContext::ReferenceError, QStringLiteral("%1: the object is gone.").arg(label));
    const int given = context->argumentCount();
    // Only too many arguments are refused: three for a row with two kinds gives "takes at most 2
    // arguments, not 3". Fewer go on as they are, so a row's check and native function must expect
    // a list shorter than the kinds.
    if (given > entry->kinds.size()) {
        return context->throwError(QScriptContext::SyntaxError, QStringLiteral("%1 takes at most %2 argument%3, not %4.")
                                                                     .arg(label).arg(entry->kinds.size())
                                                                     .arg(entry->kinds.size() == 1 ? "" : "s").arg(given));
    }
    // The argument names of the longest overload, or those the row gives.
    QList<QByteArray> names;
    // A row may list its argument names, separated by commas. Rows with a native function need
    // this, since their method need not exist as a slot whose parameter names could be read.
    if (entry->params)
        names = QByteArray(entry->params).split(',');
    const QMetaObject* meta = object->metaObject();
    for (int m = 0; m < meta->methodCount() && !entry->params; ++m) {
        const QMetaMethod method = meta->method(m);
        // Overloads, and the shorter forms that moc adds for default arguments, share one name;
        // the one with the most parameters has a name for each position. Among equally long ones
        // the first found stays.
        if (method.name() == entry->name && method.parameterCount() > names.size())
            names = method.parameterNames();
    }
    // Holds the converted values, at the same positions as the row's kinds. The row's check and
    // the final call read these and not the raw arguments.
    QScriptValueList args;
    for (int i = 0; i < given; ++i) {
        // The start of each error text. With the name "vertices" from the row, a bad fourth
        // element reads: mesh.getPositions: vertices[3] must be a whole number, not "a". A
        // parameter without a name is counted from 1, as "argument 2".
        const QString what = label + QStringLiteral(": ")
                             + (i < names.size() && !names[i].isEmpty() ? QString::fromLatin1(names[i]) : QStringLiteral("argument %1").arg(i + 1));
        QScriptValue value;
        if (!hxScriptConvert(context, entry->kinds[i], context->argument(i), what, &value))
            return engine->uncaughtException();
        args << value;
    }
    // Runs after the conversion because it relies on it: meshCheck reads its arguments as a type
    // and whole indices without testing that again.
    if (entry->check && !entry->check(context, target.toQObject(), *entry, args, label))
        return engine->uncaughtException();
    // A native function replaces the slot altogether; without one, the arguments go to the
    // target's own method.
    if (entry->native)
        return entry->native(context, engine, target.toQObject(), args);
    // Looked up on the target, not on the wrapper that guard() filled. On the wrapper the same
    // name leads back to callEntry, which would call itself without end.
    return target.property(QLatin1String(entry->name)).call(target, args);
}

// Puts a checked function on `wrapper` for each row that fits the object's class or one of its
// bases. `target` is the value the calls are passed on to and has to be another one than
// `wrapper`, as both carry the same method names.
void guard(QScriptEngine* engine, QObject* object, QScriptValue& wrapper, const QScriptValue& target)
{
    QVector<QByteArray> done;
    // Goes from the object's own class up to the bases. The names already done are skipped, so a
    // subclass's row wins over a base's row of the same name, the same choice that hxScriptEntry()
    // makes.
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        for (const HxScriptEntry& entry : c_entries) {
            if (qstrcmp(entry.className, meta->className()) != 0 || done.contains(entry.name))
                continue;
            done << entry.name;
            // The row's address is kept for as long as the function lives. That works because the
            // table is constant and its elements do not move. The const_cast is needed for the
            // void pointer only; callEntry turns it back into a const row.
            QScriptValue function = engine->newFunction(&callEntry, const_cast<HxScriptEntry*>(&entry));
            function.setData(target);
            // Neither assignment nor delete in a script can take the checked function away and so
            // get past its checks.
            wrapper.setProperty(QLatin1String(entry.name), function, QScriptValue::ReadOnly | QScriptValue::Undeletable);
        }
    }
}

} // namespace

// Gives out the table itself, not a copy. The table is filled during static initialisation, so it
// must not be read from another source file's static initialisers, which may run earlier.
const QVector<HxScriptEntry>& hxScriptEntries()
{
    return c_entries;
}

// The row that applies to a method on an object of class `meta`: the nearest class with such a row
// wins. `name` is the bare method name without a signature. Null when no class in the chain has
// the row, or when `meta` is null.
const HxScriptEntry* hxScriptEntry(const QMetaObject* meta, const QByteArray& name)
{
    for (; meta; meta = meta->superClass()) {
        for (const HxScriptEntry& entry : c_entries) {
            if (qstrcmp(entry.className, meta->className()) == 0 && name == entry.name)
                return &entry;
        }
    }
    return nullptr;
}

// The outer loop follows the class chain and the inner one the labels, so nearness of the class
// decides and not the order of the list. A class with no listed base is shown by its own class
// name, and a null `meta` gives an empty text.
QString hxScriptLabel(const QMetaObject* meta)
{
    for (const QMetaObject* m = meta; m; m = m->superClass()) {
        for (const auto& label : c_labels) {
            if (qstrcmp(label.first, m->className()) == 0)
                return QLatin1String(label.second);
        }
    }
    return meta ? QLatin1String(meta->className()) : QString();
}

// Checks one argument against its kind. `out` starts as the value itself and is replaced in two
// cases only: an array given for a point and a text given for a colour. On false a script error
// has been thrown and `out` is not to be used.
bool hxScriptConvert(QScriptContext* context, HxScriptKind kind, const QScriptValue& value, const QString& what,
                     QScriptValue* out)
{
    *out = value;
    switch (kind) {
    case K::Index:
        return index(context, value, what);
    case K::IndexList:
        return everyElement(context, value, what, "an array of whole numbers", isIndex,
                            [&](const QScriptValue& v, const QString& w) { return index(context, v, w); });
    case K::NumberList:
        return everyElement(context, value, what, "an array of numbers", isFloat,
                            [&](const QScriptValue& v, const QString& w) { return number(context, v, w, true); });
    case K::ElementType:
        // Compared as numbers, so the text "1" is refused. meshCheck then reads the type as an int
        // without testing it again.
        if (value.isNumber() && (value.toNumber() == 0 || value.toNumber() == 1 || value.toNumber() == 2))
            return true;
        return refuse(context, QScriptContext::RangeError,
                      QStringLiteral("Element type %1 is not 0 (facets), 1 (edges) or 2 (vertices).").arg(value.toString()));
    case K::Number:
    case K::Float:
        // Both kinds want a finite number; only Float also has to fit single precision.
        return number(context, value, what, kind == K::Float);
    case K::Vector:
        // Checked like a point but left as a script array; it is Point that turns the array into a
        // QVector3D.
        return vector(context, value, what);
    case K::Point: {
        const QVariant variant = value.toVariant();
        // A point may come as a QVector3D, for instance one that an earlier call returned. It is
        // passed on unchanged, but its parts are tested, as such a value can hold NaN or infinity.
        if (value.isVariant() && variant.userType() == QMetaType::QVector3D) {
            const QVector3D v = variant.value<QVector3D>();
            if (std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()))
                return true;
            return refuse(context, QScriptContext::RangeError, QStringLiteral("%1 must be finite, not %2.").arg(what, describe(value)));
        }
        // The other form, [x, y, z]. vector() has limited each part to float range, so the casts
        // below cannot overflow.
        if (!vector(context, value, what))
            return false;
        *out = value.engine()->toScriptValue(QVector3D(float(value.property(0).toNumber()), float(value.property(1).toNumber()),
                                                       float(value.property(2).toNumber())));
        return true;
    }
    case K::Name:
        return value.isString() || wrongType(context, what, "a text", value);
    case K::NameList:
        return everyElement(context, value, what, "an array of texts", [](const QScriptValue& v) { return v.isString(); },
                            [&](const QScriptValue& v, const QString& w) {
            return v.isString() || wrongType(context, w, "a text", v);
        });
    case K::Bool:
        return value.isBool() || wrongType(context, what, "true or false", value);
    case K::Object:
        // Null passes as "no object", and a text passes for the entries that take a node by name.
        // Whether the object is of the right class is not tested here.
        return value.isQObject() || value.isNull() || value.isString() || wrongType(context, what, "an object of the host", value);
    case K::Map:
    case K::Any:
        // Nothing is tested: the value goes on as given, and what it holds is for the called
        // method to judge.
        return true;
    case K::Answer:
        return answer(context, value, what);
    case K::Colour:
        // "red" and "#ff0000" both become a QColor here, so the slot gets a colour and not a text.
        // A text that names no colour falls through to the error below.
        if (value.isString() && QColor::isValidColor(value.toString())) {
            *out = value.engine()->toScriptValue(QColor(value.toString()));
            return true;
        }
        if (value.isVariant() && value.toVariant().userType() == QMetaType::QColor)
            return true;
        return wrongType(context, what, "a colour (\"#rrggbb\" or a colour name)", value);
    }
    // Each case above returns, so only a kind without a case gets here, and its value passes
    // unchecked. A new kind needs its case in this switch.
    return true;
}

// No engine is needed at this point: guard() is given one with each call and keeps nothing between
// calls.
void hxInstallScriptEntries()
{
    HxClassFactory::setEntryGuard(&guard);
}
