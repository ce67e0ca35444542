// The selection tool's Select menu commands: each runs one HxSelectOps
// command on the current mesh inside one undo gesture.
#include <hx/hxpolygonselectiontool.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxscenehost.h>
#include <hx/hxselectops.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>

#include <QCoreApplication>

#include <cmath>

namespace {
// The bits setLinkedDelimiters lets through. A delimiter added to the enum must be added here too,
// or the setter strips it before delimitersOf can test it.
constexpr int c_allDelimiters = HxPolygonSelectionTool::LinkedFaceGroups | HxPolygonSelectionTool::LinkedSurfaces |
                                HxPolygonSelectionTool::LinkedRegions | HxPolygonSelectionTool::LinkedUvSeams |
                                HxPolygonSelectionTool::LinkedWeightedEdges | HxPolygonSelectionTool::LinkedAngle;

// `type` indexes the arrays unchecked, so it must be 0, 1 or 2. Only a count of exactly 1 gives
// the singular; 0 reads "0 facets".
QString elementNoun(int type, int count)
{
    static const char* const ones[3] = {"facet", "edge", "vertex"};
    static const char* const manies[3] = {"facets", "edges", "vertices"};
    return QCoreApplication::translate("HxPolygonSelectionTool", count == 1 ? ones[type] : manies[type]);
}

// Each facet's innermost region of the shape's tree (by the order the tree
// is walked), -1 for facets no region lists.
QVector<int> facetRegions(const HxShape* shape, int numFacets)
{
    QVector<int> regions(numFacets, -1);
    const HxGeometryRegion* root = shape ? shape->getGeometryRegion() : nullptr;
    if (!root)
        return regions;
    // Ids are handed out as regions leave the stack, so a parent is numbered and written before
    // its children, and a child's id replaces the parent's on the facets both list. With children
    // A and B under the root, the root gets 0, B (pushed last, taken first) 1 and A 2; a facet
    // listed by the root and A ends as 2.
    int next = 0;
    QVector<const HxGeometryRegion*> stack{root};
    while (!stack.isEmpty()) {
        const HxGeometryRegion* region = stack.takeLast();
        const int id = next++;
        for (int f : region->getRegionFacetList())
            if (f >= 0 && f < numFacets)
                regions[f] = id;
        for (int i = 0; i < region->getNumChildRegions(); ++i)
            stack.append(region->getChildRegion(i));
    }
    return regions;
}
} // namespace

// Returns null, leaving `*adjacency` unwritten, when there is no current shape or its geometry is
// not a facet mesh. The adjacency handed out stays owned by the tool and lasts only until a later
// call rebuilds it, so callers must not keep it.
HxFacetMesh* HxPolygonSelectionTool::meshForCommand(const HxMeshAdjacency** adjacency)
{
    HxShape* shape = getCurrentShape();
    auto* mesh = shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
    if (!mesh)
        return nullptr;
    // The cached adjacency is reused between commands until the current mesh is another object or
    // fits() says it no longer matches this one.
    if (!m_adjacency || &m_adjacency->mesh() != mesh || !m_adjacency->fits(*mesh))
        m_adjacency = std::make_unique<HxMeshAdjacency>(*mesh);
    *adjacency = m_adjacency.get();
    return mesh;
}

// Turns a command's result into signals and a status line. A negative count means refused: nothing
// is emitted or redrawn. Zero is a success that left nothing selected, so listeners are still
// told.
int HxPolygonSelectionTool::finishCommand(const QString& name, int count, const QString& extra)
{
    HxSceneHost* host = HxSceneHost::instance();
    if (count < 0) {
        // The 2 only asks elementNoun for the plural.
        if (host)
            host->statusLine(tr("%1 did nothing: it does not take these %2 or that argument.").arg(name, elementNoun(getSelectionGeometryType(), 2)));
        return count;
    }
    // Listeners and the viewport are updated with or without a host; only the status text needs
    // one.
    emit selectionChanged();
    drawnDataChanged();
    if (host) {
        QString text = tr("%1: %2 %3 selected").arg(name).arg(count).arg(elementNoun(getSelectionGeometryType(), count));
        if (!extra.isEmpty())
            text += QStringLiteral("; ") + extra;
        host->statusLine(text);
    }
    return count;
}

// Shared frame of the commands: finds the mesh, runs `op` inside the gesture and reports
// afterwards. `op` returns the number of selected elements, or a negative value to refuse, and may
// fill its last argument with text for the end of the status line. It runs before this returns, so
// the callers' lambdas can capture locals by reference.
int HxPolygonSelectionTool::runCommand(const QString& name,
                                       const std::function<int(HxFacetMesh&, const HxMeshAdjacency&, QString&)>& op)
{
    // Stays -1 when there is no mesh, so that case is reported as a refusal too.
    int count = -1;
    QString extra;
    {
        // The step is recorded as the gesture ends; the status line then says what it did.
        HxUndoGesture gesture(name);
        const HxMeshAdjacency* adjacency = nullptr;
        if (HxFacetMesh* mesh = meshForCommand(&adjacency))
            count = op(*mesh, *adjacency, extra);
    }
    return finishCommand(name, count, extra);
}

int HxPolygonSelectionTool::selectMoreBy(int steps)
{
    return runCommand(tr("Select More"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        // A step count below 1 is refused inside the operation rather than by an early return, so
        // the user still gets the status line.
        return steps < 1 ? -1 : HxSelectOps::grow(mesh, adjacency, getSelectionGeometryType(), m_growMode, steps);
    });
}

int HxPolygonSelectionTool::selectLessBy(int steps)
{
    return runCommand(tr("Select Less"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        return steps < 1 ? -1 : HxSelectOps::shrink(mesh, adjacency, getSelectionGeometryType(), m_growMode, steps);
    });
}

int HxPolygonSelectionTool::selectMore()
{
    return selectMoreBy(1);
}

int HxPolygonSelectionTool::selectLess()
{
    return selectLessBy(1);
}

namespace {
// Translates the tool's option bits into the form HxSelectOps takes. `shape` may be null:
// facetRegions then gives -1 for every facet.
HxSelectOps::LinkedDelimiters delimitersOf(int bits, double angle, const HxShape* shape, int numFacets)
{
    HxSelectOps::LinkedDelimiters d;
    d.faceGroups = bits & HxPolygonSelectionTool::LinkedFaceGroups;
    d.surfaces = bits & HxPolygonSelectionTool::LinkedSurfaces;
    d.uvSeams = bits & HxPolygonSelectionTool::LinkedUvSeams;
    d.weightedEdges = bits & HxPolygonSelectionTool::LinkedWeightedEdges;
    // The stored angle survives while its bit is off; 0.0 is passed instead, a value
    // setLinkedAngleLimit never stores.
    d.maxAngleDegrees = (bits & HxPolygonSelectionTool::LinkedAngle) ? angle : 0.0;
    // Built only on request, since it walks the whole region tree.
    if (bits & HxPolygonSelectionTool::LinkedRegions)
        d.facetRegions = facetRegions(shape, numFacets);
    return d;
}
} // namespace

int HxPolygonSelectionTool::selectLinked()
{
    return runCommand(tr("Select Linked"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        const auto d = delimitersOf(m_linkedDelimiters, m_linkedAngle, getCurrentShape(), mesh.getNumFacets());
        return HxSelectOps::linked(mesh, adjacency, getSelectionGeometryType(), d);
    });
}

int HxPolygonSelectionTool::selectLinkedFrom(int element)
{
    return runCommand(tr("Select Linked"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        const int type = getSelectionGeometryType();
        // The index counts elements of the current selection type: with 12 facets, 0 to 11 pass
        // while facets are selected, and 12 is refused.
        if (element < 0 || element >= mesh.getNumElements(type))
            return -1;
        const auto d = delimitersOf(m_linkedDelimiters, m_linkedAngle, getCurrentShape(), mesh.getNumFacets());
        const QVector<int> seeds{element};
        return HxSelectOps::linked(mesh, adjacency, type, d, &seeds);
    });
}

int HxPolygonSelectionTool::selectLoops()
{
    return runCommand(tr("Select Loops"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        return HxSelectOps::selectLoops(mesh, adjacency, getSelectionGeometryType(), HxSelectOps::EdgeLoop);
    });
}

int HxPolygonSelectionTool::selectRings()
{
    // Differs from selectLoops only in the EdgeRing argument.
    return runCommand(tr("Select Rings"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        return HxSelectOps::selectLoops(mesh, adjacency, getSelectionGeometryType(), HxSelectOps::EdgeRing);
    });
}

int HxPolygonSelectionTool::selectLoopThrough(int edge)
{
    return runCommand(tr("Select Loop"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        return HxSelectOps::selectLoopThrough(mesh, adjacency, getSelectionGeometryType(), HxSelectOps::EdgeLoop, edge);
    });
}

int HxPolygonSelectionTool::selectRingThrough(int edge)
{
    return runCommand(tr("Select Ring"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        return HxSelectOps::selectLoopThrough(mesh, adjacency, getSelectionGeometryType(), HxSelectOps::EdgeRing, edge);
    });
}

int HxPolygonSelectionTool::selectSimilar(int kind, double threshold)
{
    return runCommand(tr("Select Similar"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        return HxSelectOps::selectSimilar(mesh, adjacency, getSelectionGeometryType(), kind, threshold);
    });
}

// The pair map is built anew on each call from the current axis and selection type, so
// setMirrorAxis has no cache to clear.
int HxPolygonSelectionTool::mirrorSelection(bool extend)
{
    return runCommand(tr("Select Mirror"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString& extra) {
        const int type = getSelectionGeometryType();
        const HxSelectOps::SymmetryMap map = HxSelectOps::buildSymmetryMap(mesh, getMirrorAxis(), &adjacency, type);
        int unpaired = 0;
        const int count = HxSelectOps::mirror(mesh, adjacency, type, map, extend, &unpaired);
        // With 5 facets selected and 1 unpaired the line reads "Select Mirror: 5 facets selected;
        // 1 facet without a partner". A refused command drops this text.
        if (unpaired > 0)
            extra = tr("%1 %2 without a partner").arg(unpaired).arg(elementNoun(type, unpaired));
        return count;
    });
}

int HxPolygonSelectionTool::invertSelection()
{
    return runCommand(tr("Invert Selection"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        return HxSelectOps::invert(mesh, adjacency, getSelectionGeometryType());
    });
}

int HxPolygonSelectionTool::selectBoundary()
{
    return runCommand(tr("Select Boundary"), [&](HxFacetMesh& mesh, const HxMeshAdjacency& adjacency, QString&) {
        return HxSelectOps::boundary(mesh, adjacency, getSelectionGeometryType());
    });
}

// Sets how selectMoreBy and selectLessBy spread; an unknown mode leaves the previous one in force.
void HxPolygonSelectionTool::setGrowMode(int mode)
{
    if (mode == HxSelectOps::ThroughVertices || mode == HxSelectOps::ThroughEdges)
        m_growMode = mode;
}

void HxPolygonSelectionTool::setLinkedDelimiters(int delimiters)
{
    // Unknown bits are dropped, not refused; 0 is valid and turns every delimiter off.
    m_linkedDelimiters = delimiters & c_allDelimiters;
}

void HxPolygonSelectionTool::setLinkedAngleLimit(double degrees)
{
    // 180 is accepted; 0, 180.5 and NaN leave the old limit standing.
    if (std::isfinite(degrees) && degrees > 0.0 && degrees <= 180.0)
        m_linkedAngle = degrees;
}

void HxPolygonSelectionTool::setMirrorAxis(int axis)
{
    // The range test relies on the axis constants being consecutive, X first and Z last.
    if (axis >= X_AXIS && axis <= Z_AXIS)
        m_mirrorAxis = axis;
}
