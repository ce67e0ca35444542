// The subdivided display mesh and what it records of its base mesh, the
// object's cached display geometry, and the leaf regions of a shape's region
// tree with their facet map.
#include "hxtestfixture.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxobject.h>
#include <hx/hxshape.h>
#include <hx/hxsubdivision.h>

#include <QtTest>

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <cmath>
#include <limits>
#include <memory>

// Selects the mesh baseMesh hands to a test. Cube is closed and has only quads. Figure is flat,
// has open boundaries and mixes 6 quads with 2 triangles. SharpFigure is the figure after
// makeEverythingSharp.
enum class BaseMesh { Cube, Figure, SharpFigure };
// QtTest carries table cells as QVariant, so an enum used with addColumn and QFETCH has to be a
// declared metatype.
Q_DECLARE_METATYPE(BaseMesh)

enum class TreeChange { LeafFacets, ChildUnderLeaf, LeafMoved, LeafDeleted, InnerDeleted, LeafDetached, NewTree, TreeDropped, FacetAdded };
// Each value is one edit in the switch of facetMapFollowsTree. The data function pairs it with the
// leaf names and the map expected after that edit, so a new value needs both a case and a row.
Q_DECLARE_METATYPE(TreeChange)

namespace {
// Tolerance for the position checks here. strictlyInsideFacet also uses it as a margin, so a point
// this close to a side counts as outside.
constexpr float c_eps = 1e-4f;
// Stands for "in no leaf" in the expected maps, which keeps those rows short enough to compare by
// eye. The maps hold quint8 values and are widened to int before they are compared with it.
constexpr int N = HxShape::c_noLeafRegion;

// Corners at (+-size, +-size, +-size): bit 0 of the index sets x, bit 1 y,
// bit 2 z. Facets are wound outward; facet 1 is the top with corners 4 to 7.
HxFacetMesh* buildCube(float size = 1.0f)
{
    auto* mesh = new HxFacetMesh(QStringLiteral("cube"));
    mesh->beginEdit(true);
    // The corner order matters to the tests: v and v - 4 differ only in z, and 0 and 7 are
    // opposite corners. For example i = 5 is binary 101, which gives (+, -, +).
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(size * QVector3D(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    mesh->addFacet(0, 2, 3, 1);
    mesh->addFacet(4, 5, 7, 6);
    mesh->addFacet(0, 1, 5, 4);
    mesh->addFacet(2, 6, 7, 3);
    mesh->addFacet(0, 4, 6, 2);
    mesh->addFacet(1, 3, 7, 5);
    mesh->finishEdit();
    return mesh;
}

// A row of `n` unit quads along x.
HxFacetMesh* buildStrip(int n)
{
    // Column i owns vertices 2i (y = 0) and 2i + 1 (y = 1), and quad i joins columns i and i + 1.
    // Quad 0 is therefore 0, 2, 3, 1, counter-clockwise seen from +z. The facet index equals the
    // quad's place along x, so a region can name facet i directly.
    auto* mesh = new HxFacetMesh(QStringLiteral("strip"));
    mesh->beginEdit(true);
    for (int i = 0; i <= n; ++i) {
        mesh->addVertex(QVector3D(i, 0, 0));
        mesh->addVertex(QVector3D(i, 1, 0));
    }
    for (int i = 0; i < n; ++i)
        mesh->addFacet(2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1);
    mesh->finishEdit();
    return mesh;
}

void makeEverythingSharp(HxFacetMesh* mesh)
{
    // Edges and vertices both need the weight. Sharp edges keep the sides of a facet straight, and
    // sharp vertices keep a corner from being rounded along the curve its edges form.
    const float sharp = HxFacetMesh::getInfiniteSharpValueWeightValue();
    for (int e = 0; e < mesh->getNumEdges(); ++e)
        mesh->setEdgeWeight(mesh->getEdge(e).m_vertIndices[0], mesh->getEdge(e).m_vertIndices[1], sharp);
    for (int v = 0; v < mesh->getNumVertices(); ++v)
        mesh->setVertexWeight(v, sharp);
}

HxSharedPtr<HxFacetMesh> refine(const HxFacetMesh& base, int level)
{
    // The builder returns a mesh with a reference count of 0, so the shared pointer made here is
    // its first owner. When the builder gives no mesh the pointer is null, which is why callers
    // verify the result before using it.
    return HxSharedPtr<HxFacetMesh>(hxBuildSubdividedMesh(base, level));
}

// Mean of the facet's corners. It works for triangles and quads alike, and for a convex facet it
// lies inside the outline, so it can stand for the whole facet in strictlyInsideFacet.
QVector3D centroid(const HxFacetMesh& mesh, int facet)
{
    const HxFacet& f = mesh.getFacet(facet);
    QVector3D sum;
    for (int k = 0; k < f.getNumVertices(); ++k)
        sum += mesh.getVertex(f.m_vertIndices[k]);
    return sum / float(f.getNumVertices());
}

// Signed distance of p from the line a -> b in the xy plane, positive on the left.
float leftOf(const QVector3D& p, const QVector3D& a, const QVector3D& b)
{
    // The z part of the cross product divided by the length of the line gives a true distance, so
    // it can be compared with c_eps whatever the edge length. With a = (0, 0), b = (2, 0) and p =
    // (1, 3) it is (2 * 3 - 0 * 1) / 2 = 3. The two points a and b must differ in x or y.
    const QVector3D d = b - a;
    return (d.x() * (p.y() - a.y()) - d.y() * (p.x() - a.x())) / d.length();
}

// For the flat figure mesh, whose facets run counter-clockwise seen from +z.
bool strictlyInsideFacet(const HxFacetMesh& mesh, int facet, const QVector3D& p)
{
    // The point has to lie left of each side in turn, and the modulo closes the loop from the last
    // corner back to the first. This is a test for convex facets: at a dent, a point inside could
    // lie right of one of the sides.
    const HxFacet& f = mesh.getFacet(facet);
    const int n = f.getNumVertices();
    for (int k = 0; k < n; ++k) {
        if (leftOf(p, mesh.getVertex(f.m_vertIndices[k]), mesh.getVertex(f.m_vertIndices[(k + 1) % n])) <= c_eps)
            return false;
    }
    return true;
}

bool onSegment(const QVector3D& p, const QVector3D& a, const QVector3D& b)
{
    // t is the place of p's projection along the segment, 0 at a and 1 at b. With a = (0, 0, 0), b
    // = (2, 0, 0) and p = (1, 0, 0) it is 2 / 4 = 0.5. The range check alone would accept points
    // beside the segment, so the distance from p to its projection is checked as well. a and b
    // must differ.
    const QVector3D d = b - a;
    const float t = QVector3D::dotProduct(p - a, d) / d.lengthSquared();
    return t >= -c_eps && t <= 1 + c_eps && (a + t * d - p).length() <= c_eps;
}

bool samePoint(const QVector3D& a, const QVector3D& b)
{
    return (a - b).length() <= c_eps;
}

void addLevelRows()
{
    // Shared by the tests whose claims hold at each depth. Where a position is easy to work out by
    // hand, the tests add an exact check for level 1 only.
    QTest::addColumn<int>("level");
    for (int level = 1; level <= 3; ++level)
        QTest::addRow("level %d", level) << level;
}
} // namespace

// QtTest runs the private slots as tests. A slot named like another with _data appended fills that
// test's table, and the test then runs once per row with init and cleanup around each row. Edits a
// row makes to the scene therefore don't reach the next row.
class TestSubdivision : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refinedCounts_data();
    void refinedCounts();
    void badInputGivesNoMesh_data();
    void badInputGivesNoMesh();
    void refinedFacetsAndEdgesNameTheirBase_data();
    void refinedFacetsAndEdgesNameTheirBase();
    void refinedElementsLieOnTheirBase_data();
    void refinedElementsLieOnTheirBase();
    void flatMeshRefinesInPlane_data();
    void flatMeshRefinesInPlane();
    void cubeCornersShrinkAlongDiagonals_data();
    void cubeCornersShrinkAlongDiagonals();
    void edgeCreaseHoldsCornersOut_data();
    void edgeCreaseHoldsCornersOut();
    void cornerWeightPinsVertex_data();
    void cornerWeightPinsVertex();
    void polygonsRefineAsOpenSubdivRefinesThem_data();
    void polygonsRefineAsOpenSubdivRefinesThem();

    void objectLevelIsClamped();
    void objectCachesDisplayMesh();
    void objectDisplayMeshFollowsCurrentShape();

    void leafRegionsDepthFirst();
    void facetMapFollowsTree_data();
    void facetMapFollowsTree();
    void leavesPastTheLimitMapToNone();

private:
    // The reference points into m_cube or m_scene, so it is valid only while they hold the mesh.
    // Asking for a cube again replaces m_cube, so an earlier cube reference must not be used after
    // that.
    const HxFacetMesh& baseMesh(BaseMesh kind);

    // Declared before the scene and the cube so that it is destroyed after them, the same order
    // cleanup follows.
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    HxSharedPtr<HxFacetMesh> m_cube;
};

void TestSubdivision::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    m_scene = HxTestScene::build(m_env->scene());
}

void TestSubdivision::cleanup()
{
    // Torn down in the reverse order of init: the cube and the scene handles are let go before the
    // environment whose scene they were built in.
    m_cube = HxSharedPtr<HxFacetMesh>();
    m_scene = HxTestScene();
    m_env.reset();
}

const HxFacetMesh& TestSubdivision::baseMesh(BaseMesh kind)
{
    if (kind == BaseMesh::Cube) {
        m_cube = HxSharedPtr<HxFacetMesh>(buildCube());
        return *m_cube;
    }
    // Gives the figure its region tree and groups, which refinedFacetsAndEdgesNameTheirBase
    // compares with the refined mesh. It changes the scene, so a test asks for the figure once per
    // row.
    m_scene.addGroups();
    if (kind == BaseMesh::SharpFigure)
        makeEverythingSharp(m_scene.mesh);
    return *m_scene.mesh;
}

void TestSubdivision::refinedCounts_data()
{
    QTest::addColumn<BaseMesh>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("edges");
    QTest::addColumn<int>("facets");
    // Each level adds a vertex per facet and edge; a quad splits into 4, a triangle into 3 quads.
    QTest::newRow("cube 1") << BaseMesh::Cube << 1 << 26 << 48 << 24;
    // Vertices, edges and facets of level 1 give 26 + 48 + 24 = 98 vertices. Each edge splits in
    // two and each quad adds four inner edges, so there are 2 * 48 + 4 * 24 = 192 edges, and 4 *
    // 24 = 96 facets.
    QTest::newRow("cube 2") << BaseMesh::Cube << 2 << 98 << 192 << 96;
    QTest::newRow("cube 3") << BaseMesh::Cube << 3 << 386 << 768 << 384;
    // The counts fix the highest level: 6 * 4^4 = 1536 facets means level 4. Raising
    // c_maxSubdivisionLevel requires new numbers here and in the last figure row.
    QTest::newRow("cube max") << BaseMesh::Cube << c_maxSubdivisionLevel << 1538 << 3072 << 1536;
    // The figure has 14 vertices, 21 edges and 8 facets. That gives 14 + 21 + 8 = 43 vertices, 2 *
    // 21 edge halves plus 30 inner edges = 72 edges, and 6 * 4 + 2 * 3 = 30 facets.
    QTest::newRow("figure 1") << BaseMesh::Figure << 1 << 43 << 72 << 30;
    QTest::newRow("figure 2") << BaseMesh::Figure << 2 << 145 << 264 << 120;
    QTest::newRow("figure 3") << BaseMesh::Figure << 3 << 529 << 1008 << 480;
    QTest::newRow("figure max") << BaseMesh::Figure << c_maxSubdivisionLevel << 2017 << 3936 << 1920;
}

void TestSubdivision::refinedCounts()
{
    QFETCH(BaseMesh, kind);
    QFETCH(int, level);
    QFETCH(int, vertices);
    QFETCH(int, edges);
    QFETCH(int, facets);
    const HxFacetMesh& base = baseMesh(kind);
    HxFacetMesh* raw = hxBuildSubdividedMesh(base, level);
    QVERIFY(raw);
    // The count is read before a shared pointer takes the mesh, since that would raise it. A count
    // of 0 means the builder keeps no reference and the caller becomes the first owner.
    QCOMPARE(raw->getRefCount(), 0);
    const HxSharedPtr<HxFacetMesh> refined(raw);
    QCOMPARE(refined->getNumVertices(), vertices);
    QCOMPARE(refined->getNumEdges(), edges);
    QCOMPARE(refined->getNumFacets(), facets);
    QCOMPARE(refined->getCurrentSubDivisionLevel(), level);
    QCOMPARE(refined->getSubDAlgorithm(), int(HX_SUBD_CATMULL_CLARK));
    // Triangles exist only in the base: the first level turns them into quads, so no refined facet
    // may be a triangle at any level.
    for (int f = 0; f < refined->getNumFacets(); ++f)
        QVERIFY(!refined->getFacet(f).isTriangle());
}

void TestSubdivision::badInputGivesNoMesh_data()
{
    QTest::addColumn<int>("vertices");
    QTest::addColumn<bool>("withFacet");
    QTest::addColumn<int>("level");
    // In the first three rows the mesh is good and only the level is out of range. In the last two
    // the level is good and only the mesh lacks something to refine. Each row thus has a single
    // reason to fail.
    QTest::newRow("level 0") << 4 << true << 0;
    QTest::newRow("negative level") << 4 << true << -1;
    QTest::newRow("past the highest level") << 4 << true << c_maxSubdivisionLevel + 1;
    QTest::newRow("empty mesh") << 0 << false << 1;
    QTest::newRow("vertices without facets") << 4 << false << 1;
}

void TestSubdivision::badInputGivesNoMesh()
{
    QFETCH(int, vertices);
    QFETCH(bool, withFacet);
    QFETCH(int, level);
    HxFacetMesh mesh;
    // The mesh lives on the stack and is not owned by a shared pointer, so it holds a reference of
    // its own. Otherwise a shared pointer that came and went during the call would bring the count
    // back to 0.
    mesh.ref();
    // Four vertices make the unit square (0, 0), (1, 0), (0, 1), (1, 1), so the loop 0, 1, 3, 2
    // runs around its outline.
    for (int i = 0; i < vertices; ++i)
        mesh.addVertex(QVector3D(i & 1, i >> 1, 0));
    if (withFacet)
        QCOMPARE(mesh.addFacet(0, 1, 3, 2), 0);
    QVERIFY(!hxBuildSubdividedMesh(mesh, level));
}

void TestSubdivision::refinedFacetsAndEdgesNameTheirBase_data()
{
    QTest::addColumn<BaseMesh>("kind");
    QTest::addColumn<int>("level");
    for (int level = 1; level <= 3; ++level) {
        QTest::addRow("cube %d", level) << BaseMesh::Cube << level;
        QTest::addRow("figure %d", level) << BaseMesh::Figure << level;
    }
}

void TestSubdivision::refinedFacetsAndEdgesNameTheirBase()
{
    QFETCH(BaseMesh, kind);
    QFETCH(int, level);
    const HxFacetMesh& base = baseMesh(kind);
    const HxSharedPtr<HxFacetMesh> refined = refine(base, level);
    QVERIFY(refined);

    // Groups are copied by index, so that the facet records mean the same groups.
    QCOMPARE(refined->getFaceGroupNames(), base.getFaceGroupNames());
    QCOMPARE(refined->getNumMaterialGroups(), base.getNumMaterialGroups());
    for (int g = 0; g < base.getNumMaterialGroups(); ++g)
        QCOMPARE(refined->getMaterialGroup(g)->getName(), base.getMaterialGroup(g)->getName());

    // Counts the refined facets that name each base facet. Range checks alone would pass if too
    // many facets named one base facet and too few another.
    QVector<int> perBaseFacet(base.getNumFacets());
    for (int f = 0; f < refined->getNumFacets(); ++f) {
        const HxFacet& facet = refined->getFacet(f);
        QVERIFY(facet.m_baseFacetIndex >= 0 && facet.m_baseFacetIndex < base.getNumFacets());
        ++perBaseFacet[facet.m_baseFacetIndex];
        const HxFacet& from = base.getFacet(facet.m_baseFacetIndex);
        QCOMPARE(facet.m_materialIndex, from.m_materialIndex);
        QCOMPARE(facet.m_faceGroupIndex, from.m_faceGroupIndex);
    }
    // A quad yields 4^level facets. A triangle yields 3 quads at level 1, each of which then
    // splits by 4. At level 2 that is 16 for a quad and 3 * 16 / 4 = 12 for a triangle.
    const int split = 1 << (2 * level);
    for (int p = 0; p < base.getNumFacets(); ++p)
        QCOMPARE(perBaseFacet[p], base.getFacet(p).isTriangle() ? 3 * split / 4 : split);

    QVector<int> perBaseEdge(base.getNumEdges());
    for (int e = 0; e < refined->getNumEdges(); ++e) {
        const HxEdge& edge = refined->getEdge(e);
        // Base vertices keep their indices in the refined mesh and new vertices come after them,
        // so comparing an index with the base vertex count tells whether it is the image of a base
        // vertex.
        const bool touchesBaseVertex = edge.m_vertIndices[0] < base.getNumVertices()
                                       || edge.m_vertIndices[1] < base.getNumVertices();
        if (edge.m_slotCode == 0) {
            // Only edges along base edges reach the images of base vertices.
            QVERIFY2(!touchesBaseVertex, qPrintable(QString("edge %1").arg(e)));
            continue;
        }
        // A slot code is 0 for an edge inside a base facet, otherwise the edge's slot plus one.
        // The slot counts within the base facet behind the refined facet in m_facetIndex, so it
        // has to be looked up through that facet: a neighbour sharing the same base edge may have
        // it in another slot.
        const HxFacet& from = base.getFacet(refined->getFacet(edge.m_facetIndex).m_baseFacetIndex);
        const int slot = edge.m_slotCode - 1;
        QVERIFY2(slot < from.getNumVertices(), qPrintable(QString("edge %1").arg(e)));
        const int baseEdge = from.m_edgeIndices[slot];
        ++perBaseEdge[baseEdge];
        // A piece may end at a base vertex only if that vertex ends the base edge it names. Ends
        // with higher indices are new vertices and say nothing about the base edge.
        for (int v : edge.m_vertIndices) {
            if (v < base.getNumVertices())
                QVERIFY(v == base.getEdge(baseEdge).m_vertIndices[0] || v == base.getEdge(baseEdge).m_vertIndices[1]);
        }
    }
    // Each level halves the pieces, so a base edge is named by 2 pieces at level 1 and by 8 at
    // level 3. Interior and boundary edges follow the same rule.
    for (int e = 0; e < base.getNumEdges(); ++e)
        QCOMPARE(perBaseEdge[e], 1 << level);
}

void TestSubdivision::refinedElementsLieOnTheirBase_data()
{
    addLevelRows();
}

void TestSubdivision::refinedElementsLieOnTheirBase()
{
    QFETCH(int, level);
    // With every edge and corner infinitely sharp each base facet refines
    // within its own outline and base edges stay straight, so positions tell
    // which base facet and edge a refined element came from.
    const HxFacetMesh& base = baseMesh(BaseMesh::SharpFigure);
    const HxSharedPtr<HxFacetMesh> refined = refine(base, level);
    QVERIFY(refined);

    // Checked first because the rest depends on it: if the corners moved, the base outlines could
    // not be used to locate refined facets and edges.
    for (int v = 0; v < base.getNumVertices(); ++v)
        QVERIFY2(samePoint(refined->getVertex(v), base.getVertex(v)), qPrintable(QString("vertex %1").arg(v)));
    for (int f = 0; f < refined->getNumFacets(); ++f) {
        const int p = refined->getFacet(f).m_baseFacetIndex;
        QVERIFY2(strictlyInsideFacet(base, p, centroid(*refined, f)),
                 qPrintable(QString("facet %1 in base facet %2").arg(f).arg(p)));
    }

    // Sums the lengths of the pieces that name each base edge. Lying on the segment is not enough,
    // since pieces could overlap or leave a gap. The sum must match the full length, as when eight
    // pieces of 1/8 cover a unit edge at level 3.
    QVector<float> coveredLength(base.getNumEdges());
    for (int e = 0; e < refined->getNumEdges(); ++e) {
        const HxEdge& edge = refined->getEdge(e);
        const QVector3D a = refined->getVertex(edge.m_vertIndices[0]);
        const QVector3D b = refined->getVertex(edge.m_vertIndices[1]);
        const int p = refined->getFacet(edge.m_facetIndex).m_baseFacetIndex;
        const QString what = QString("edge %1 in base facet %2 slot code %3").arg(e).arg(p).arg(edge.m_slotCode);
        if (edge.m_slotCode == 0) {
            // The midpoint is tested and not the ends, because an inner edge may have an end on
            // the outline of its base facet, where the strict test would reject it.
            QVERIFY2(strictlyInsideFacet(base, p, (a + b) / 2), qPrintable(what));
            continue;
        }
        const int baseEdge = base.getFacet(p).m_edgeIndices[edge.m_slotCode - 1];
        QVERIFY2(baseEdge >= 0, qPrintable(what));
        const QVector3D from = base.getVertex(base.getEdge(baseEdge).m_vertIndices[0]);
        const QVector3D to = base.getVertex(base.getEdge(baseEdge).m_vertIndices[1]);
        QVERIFY2(onSegment(a, from, to) && onSegment(b, from, to), qPrintable(what));
        coveredLength[baseEdge] += (b - a).length();
    }
    for (int e = 0; e < base.getNumEdges(); ++e) {
        const HxEdge& edge = base.getEdge(e);
        const float length = (base.getVertex(edge.m_vertIndices[1]) - base.getVertex(edge.m_vertIndices[0])).length();
        QVERIFY2(std::abs(coveredLength[e] - length) <= c_eps, qPrintable(QString("base edge %1").arg(e)));
    }
}

void TestSubdivision::flatMeshRefinesInPlane_data()
{
    addLevelRows();
}

void TestSubdivision::flatMeshRefinesInPlane()
{
    QFETCH(int, level);
    const HxFacetMesh& base = baseMesh(BaseMesh::Figure);
    const HxSharedPtr<HxFacetMesh> refined = refine(base, level);
    QVERIFY(refined);
    // Refined positions are weighted averages of base positions, so a mesh with z = 0 throughout
    // has to stay there.
    for (int v = 0; v < refined->getNumVertices(); ++v)
        QCOMPARE(refined->getVertex(v).z(), 0.0f);
    // Open corners (one facet each) stay sharp; interior vertices amid equal
    // squares (5, 6) and vertices midway along a straight boundary (1, 2) are
    // fixed points of the rules.
    for (int v : {0, 3, 12, 13, 1, 2, 5, 6})
        QVERIFY2(samePoint(refined->getVertex(v), base.getVertex(v)), qPrintable(QString("vertex %1").arg(v)));
    // Where the boundary bends it is a smooth curve: (v10 + 6 v9 + v12) / 8.
    if (level == 1)
        QVERIFY(samePoint(refined->getVertex(9), QVector3D(-0.4375f, 2.125f, 0.0f)));
    else
        QVERIFY(!samePoint(refined->getVertex(9), base.getVertex(9)));
}

void TestSubdivision::cubeCornersShrinkAlongDiagonals_data()
{
    addLevelRows();
}

void TestSubdivision::cubeCornersShrinkAlongDiagonals()
{
    QFETCH(int, level);
    const HxFacetMesh& base = baseMesh(BaseMesh::Cube);
    const HxSharedPtr<HxFacetMesh> refined = refine(base, level);
    QVERIFY(refined);
    // The cube looks the same from each corner, so one length serves for all eight. It must be
    // below sqrt(3), the distance of a base corner from the centre.
    const float length = refined->getVertex(0).length();
    QVERIFY(length < std::sqrt(3.0f) - c_eps);
    for (int v = 0; v < 8; ++v) {
        // At level 1 the corner (1, 1, 1) has three face points averaging 1/3 per axis and three
        // edge midpoints averaging 2/3. That gives (1/3 + 2 * 2/3) / 3 = 5/9.
        const QVector3D image = refined->getVertex(v);
        QVERIFY2(samePoint(image.normalized(), base.getVertex(v).normalized()), qPrintable(QString("vertex %1").arg(v)));
        QVERIFY(std::abs(image.length() - length) <= c_eps);
        // Valence 3: (face points + 2 edge midpoints) / 3 = 5/9 of the corner.
        if (level == 1)
            QVERIFY(samePoint(image, base.getVertex(v) * (5.0f / 9.0f)));
    }
}

void TestSubdivision::edgeCreaseHoldsCornersOut_data()
{
    addLevelRows();
}

void TestSubdivision::edgeCreaseHoldsCornersOut()
{
    QFETCH(int, level);
    // The smooth cube is the yardstick. The creased one is built separately because its weights
    // are changed below.
    const HxSharedPtr<HxFacetMesh> smooth = refine(baseMesh(BaseMesh::Cube), level);
    HxSharedPtr<HxFacetMesh> cube(buildCube());
    const HxFacet& top = cube->getFacet(1);
    // Marks the four edges around the top; the modulo adds the last one, from corner 3 back to
    // corner 0. One edge left out would change the rule at both of its ends.
    for (int k = 0; k < 4; ++k)
        QVERIFY(cube->setEdgeWeight(top.m_vertIndices[k], top.m_vertIndices[(k + 1) % 4],
                                    HxFacetMesh::getInfiniteSharpValueWeightValue()));
    const HxSharedPtr<HxFacetMesh> creased = refine(*cube, level);
    QVERIFY(smooth && creased);
    for (int v = 4; v < 8; ++v) {
        const QVector3D image = creased->getVertex(v);
        QVERIFY2(image.length() > smooth->getVertex(v).length() + c_eps, qPrintable(QString("vertex %1").arg(v)));
        // The crease only blends vertices on the rim of the top face.
        QCOMPARE(image.z(), 1.0f);
        if (level == 1) {
            // The crease rule takes (a + 6v + b) / 8 over the corner and its two neighbours on the
            // rim. For x at (1, 1, 1) that is (-1 + 6 + 1) / 8 = 0.75, and z stays at 1 because
            // all three points have z = 1.
            const QVector3D corner = cube->getVertex(v);
            QVERIFY(samePoint(image, QVector3D(0.75f * corner.x(), 0.75f * corner.y(), 1.0f)));
            // A corner off the crease still follows the smooth rule.
            QVERIFY(samePoint(creased->getVertex(v - 4), cube->getVertex(v - 4) * (5.0f / 9.0f)));
        }
    }
}

void TestSubdivision::cornerWeightPinsVertex_data()
{
    addLevelRows();
}

void TestSubdivision::cornerWeightPinsVertex()
{
    QFETCH(int, level);
    HxSharedPtr<HxFacetMesh> cube(buildCube());
    QVERIFY(cube->setVertexWeight(7, HxFacetMesh::getInfiniteSharpValueWeightValue()));
    const HxSharedPtr<HxFacetMesh> refined = refine(*cube, level);
    QVERIFY(refined);
    // An infinitely sharp vertex is copied from level to level. The check on vertex 0, the
    // opposite corner, shows that the weight acts on its own vertex and doesn't sharpen the whole
    // cube.
    QCOMPARE(refined->getVertex(7), cube->getVertex(7));
    QVERIFY(refined->getVertex(0).length() < std::sqrt(3.0f) - c_eps);
}

void TestSubdivision::objectLevelIsClamped()
{
    HxObject* object = m_scene.object;
    // Three calls give two signals: the repeated highest level changes nothing and stays silent.
    // The signal carries the clamped level, not the one asked for, so -2 is reported as 0.
    QSignalSpy changed(object, &HxObject::subDivisionLevelChanged);
    object->setSubDivisionLevel(c_maxSubdivisionLevel + 3);
    QCOMPARE(object->getSubDivisionLevel(), c_maxSubdivisionLevel);
    object->setSubDivisionLevel(c_maxSubdivisionLevel);
    object->setSubDivisionLevel(-2);
    QCOMPARE(object->getSubDivisionLevel(), 0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toInt(), c_maxSubdivisionLevel);
    QCOMPARE(changed.at(1).at(0).toInt(), 0);
}

void TestSubdivision::objectCachesDisplayMesh()
{
    HxObject* object = m_scene.object;
    HxFacetMesh* base = m_scene.mesh;
    // At level 0 there is no separate display mesh: the object hands out the base mesh itself, and
    // returns to it when the level goes back to 0.
    QCOMPARE(object->getCurrentGeometry(), static_cast<HxGeometry*>(base));

    object->setSubDivisionLevel(2);
    auto* display = qobject_cast<HxFacetMesh*>(object->getCurrentGeometry());
    QVERIFY(display && display != base);
    QCOMPARE(display->getCurrentSubDivisionLevel(), 2);
    QCOMPARE(display->getNumFacets(), 120);
    QCOMPARE(display->getVertex(5), base->getVertex(5));
    // The same pointer alone would not prove that the cache was used, since a mesh could be
    // refilled in place. An unchanged revision shows that the second call left it alone.
    const quint64 revision = display->getRevision();
    QCOMPARE(object->getCurrentGeometry(), static_cast<HxGeometry*>(display));
    QCOMPARE(display->getRevision(), revision);

    // Lifts an interior vertex out of the plane. The display mesh is fetched again after each
    // change, because a rebuild may hand out another mesh and the old pointer must not be relied
    // on.
    base->setVertex(5, QVector3D(-0.5f, 1.0f, 1.0f));
    display = qobject_cast<HxFacetMesh*>(object->getCurrentGeometry());
    QVERIFY(display);
    QVERIFY(display->getVertex(5).z() > c_eps);

    // Weights are part of the base mesh too: a pinned boundary vertex stops moving.
    QVERIFY(!samePoint(display->getVertex(9), base->getVertex(9)));
    base->setVertexWeight(9, HxFacetMesh::getInfiniteSharpValueWeightValue());
    display = qobject_cast<HxFacetMesh*>(object->getCurrentGeometry());
    QVERIFY(display);
    QCOMPARE(display->getVertex(9), base->getVertex(9));

    // A cached mesh belongs to one level as well as to one base mesh, so a change of level has to
    // replace it: 30 facets, not the 120 of level 2.
    object->setSubDivisionLevel(1);
    display = qobject_cast<HxFacetMesh*>(object->getCurrentGeometry());
    QVERIFY(display);
    QCOMPARE(display->getCurrentSubDivisionLevel(), 1);
    QCOMPARE(display->getNumFacets(), 30);
    object->setSubDivisionLevel(0);
    QCOMPARE(object->getCurrentGeometry(), static_cast<HxGeometry*>(base));
}

void TestSubdivision::objectDisplayMeshFollowsCurrentShape()
{
    // Shapes built alike have meshes at the same revision: only the mesh
    // itself tells them apart.
    HxObject object(QStringLiteral("Boxes"));
    object.addShape(new HxFacetShape(QStringLiteral("Small"), buildCube(1.0f)));
    object.addShape(new HxFacetShape(QStringLiteral("Large"), buildCube(2.0f)));
    object.setSubDivisionLevel(1);
    const auto* small = qobject_cast<HxFacetMesh*>(object.getCurrentGeometry());
    QVERIFY(small);
    // The two cubes differ only in scale, so vertex 7 tells them apart: 5/9 per axis for the small
    // one and 10/9 for the large one. A cache that compared revisions alone would show the small
    // cube again after the switch.
    QVERIFY(samePoint(small->getVertex(7), QVector3D(1, 1, 1) * (5.0f / 9.0f)));
    object.setCurrentShape(1);
    const auto* large = qobject_cast<HxFacetMesh*>(object.getCurrentGeometry());
    QVERIFY(large);
    QVERIFY(samePoint(large->getVertex(7), QVector3D(2, 2, 2) * (5.0f / 9.0f)));
}

void TestSubdivision::leafRegionsDepthFirst()
{
    HxFacetShape* shape = m_scene.shape;
    // Before addGroups the shape has no leaves, and the map is then null, not an array filled with
    // N. Callers have to test the pointer.
    QCOMPARE(shape->getNumLeafRegions(), 0);
    QVERIFY(!shape->getFacetToLeafMap());

    // Actor {1, 4, 6} > Left {0, 3}, Right {2, 5} > Tip {7}.
    m_scene.addGroups();
    QCOMPARE(shape->getNumLeafRegions(), 2);
    QCOMPARE(shape->getLeafRegion(0)->getName(), QStringLiteral("Left"));
    QCOMPARE(shape->getLeafRegion(1)->getName(), QStringLiteral("Tip"));
    QVERIFY(!shape->getLeafRegion(2));
    // The map has one byte per facet and carries no length of its own. Its reader takes the size
    // from the mesh, here 8.
    const quint8* map = shape->getFacetToLeafMap();
    QVERIFY(map);
    // Facets of inner regions only (Actor, Right) belong to no leaf.
    QCOMPARE(QVector<int>(map, map + 8), QVector<int>({0, N, N, 0, N, N, N, 1}));

    // Without a facet mesh there is no map, though the leaves remain.
    m_scene.shape->setFacetMesh(nullptr);
    QVERIFY(!shape->getFacetToLeafMap());
    QCOMPARE(shape->getNumLeafRegions(), 2);
}

void TestSubdivision::facetMapFollowsTree_data()
{
    QTest::addColumn<TreeChange>("change");
    QTest::addColumn<QStringList>("leaves");
    QTest::addColumn<QVector<int>>("map");
    QTest::newRow("leaf facets replaced") << TreeChange::LeafFacets << QStringList{"Left", "Tip"}
                                          << QVector<int>{N, 0, N, N, 0, N, N, 1};
    // A region with a child is no longer a leaf. Left keeps facets 0 and 3, but only Toe's facet 3
    // maps to a leaf now, and facet 0 falls to N.
    QTest::newRow("child under a leaf") << TreeChange::ChildUnderLeaf << QStringList{"Toe", "Tip"}
                                        << QVector<int>{N, N, N, 0, N, N, N, 1};
    // Moving Tip under Left changes both ends. Left stops being a leaf, so 0 and 3 become N. Right
    // has no child left and becomes one, so 2 and 5 map to it. Depth first, Tip is now leaf 0 and
    // Right leaf 1.
    QTest::newRow("leaf moved before another") << TreeChange::LeafMoved << QStringList{"Tip", "Right"}
                                               << QVector<int>{N, N, 1, N, N, 1, N, 0};
    QTest::newRow("leaf deleted") << TreeChange::LeafDeleted << QStringList{"Left", "Right"}
                                  << QVector<int>{0, N, 1, 0, N, 1, N, N};
    // Deleting Right takes its child Tip along, so Left is the only leaf and facet 7 maps to none.
    QTest::newRow("inner region deleted") << TreeChange::InnerDeleted << QStringList{"Left"}
                                          << QVector<int>{0, N, N, 0, N, N, N, N};
    QTest::newRow("leaf detached") << TreeChange::LeafDetached << QStringList{"Left", "Right"}
                                   << QVector<int>{0, N, 1, 0, N, 1, N, N};
    QTest::newRow("tree dropped, new tree") << TreeChange::NewTree << QStringList{"A", "C"}
                                            << QVector<int>{0, 0, 0, N, N, N, N, 1};
    QTest::newRow("tree dropped") << TreeChange::TreeDropped << QStringList{} << QVector<int>{};
    QTest::newRow("facet added to the mesh") << TreeChange::FacetAdded << QStringList{"Left", "Tip"}
                                             << QVector<int>{0, N, N, 0, N, N, N, 1, 1};
}

void TestSubdivision::facetMapFollowsTree()
{
    QFETCH(TreeChange, change);
    QFETCH(QStringList, leaves);
    QFETCH(QVector<int>, map);
    m_scene.addGroups();
    HxFacetShape* shape = m_scene.shape;
    HxGeometryRegion* root = shape->getGeometryRegion();
    // Fetched before the edits, since some of them end its life or move it. After the switch the
    // test reads the tree only through the shape.
    HxGeometryRegion* tip = root->findRegion(QStringLiteral("Tip"));
    // Tip names facet 8 before the mesh has it.
    if (change == TreeChange::FacetAdded)
        tip->setRegionFacetIndices({7, 8});
    // Read once so that a stale map would show.
    QVERIFY(shape->getFacetToLeafMap());
    QCOMPARE(shape->getNumLeafRegions(), 2);

    // Takes over the region that LeafDetached removes from the tree, so that it is freed on each
    // way out of the test. In the other cases it stays empty.
    std::unique_ptr<HxGeometryRegion> detached;
    switch (change) {
    case TreeChange::LeafFacets:
        root->findRegion(QStringLiteral("Left"))->setRegionFacetIndices({1, 4});
        break;
    case TreeChange::ChildUnderLeaf: {
        auto* toe = new HxGeometryRegion(QStringLiteral("Toe"));
        toe->setRegionFacetIndices({3});
        QVERIFY(root->findRegion(QStringLiteral("Left"))->addChildRegion(toe));
        break;
    }
    case TreeChange::LeafMoved:
        QVERIFY(root->findRegion(QStringLiteral("Left"))->addChildRegion(tip));
        break;
    case TreeChange::LeafDeleted:
        delete tip;
        break;
    case TreeChange::InnerDeleted:
        delete root->findRegion(QStringLiteral("Right"));
        break;
    case TreeChange::LeafDetached:
        QVERIFY(tip->getGeometryRegionParent()->removeChildRegion(tip));
        detached.reset(tip);
        break;
    case TreeChange::NewTree: {
        // Built like the old tree once that is gone, so that it may sit where
        // the old one was with the same revision.
        shape->setGeometryRegion(nullptr);
        auto* whole = new HxGeometryRegion(QStringLiteral("Whole"));
        whole->setRegionFacetIndices({6});
        auto* a = new HxGeometryRegion(QStringLiteral("A"));
        a->setRegionFacetIndices({0, 1, 2});
        auto* b = new HxGeometryRegion(QStringLiteral("B"));
        b->setRegionFacetIndices({5});
        auto* c = new HxGeometryRegion(QStringLiteral("C"));
        c->setRegionFacetIndices({7});
        whole->addChildRegion(a);
        whole->addChildRegion(b);
        b->addChildRegion(c);
        shape->setGeometryRegion(whole);
        break;
    }
    case TreeChange::TreeDropped:
        shape->setGeometryRegion(nullptr);
        break;
    case TreeChange::FacetAdded:
        // The new triangle gets index 8, which Tip already lists, so the map must grow to 9
        // entries and give the last one to Tip. The tree itself doesn't change here, only the
        // mesh.
        QVERIFY(m_scene.mesh->addFacet(9, 10, 13) == 8);
        break;
    }

    QStringList names;
    for (int i = 0; i < shape->getNumLeafRegions(); ++i)
        names << shape->getLeafRegion(i)->getName();
    QCOMPARE(names, leaves);
    const quint8* facetMap = shape->getFacetToLeafMap();
    if (map.isEmpty()) {
        QVERIFY(!facetMap);
        return;
    }
    QVERIFY(facetMap);
    // Guards the next line, which reads as many bytes as the expected map has. The map holds one
    // entry per facet, so the two sizes must agree.
    QCOMPARE(m_scene.mesh->getNumFacets(), map.size());
    QCOMPARE(QVector<int>(facetMap, facetMap + map.size()), map);
}

void TestSubdivision::leavesPastTheLimitMapToNone()
{
    // The strip has more facets than there are leaves, so facets 258 to 299 belong to no region
    // below the root. Leaf i holds just facet i, which makes map[i] the index of its leaf.
    HxFacetShape shape(QStringLiteral("Strip"), buildStrip(300));
    auto* root = new HxGeometryRegion(QStringLiteral("Root"));
    for (int i = 0; i < 258; ++i) {
        auto* leaf = new HxGeometryRegion(QString("L%1").arg(i));
        leaf->setRegionFacetIndices({i});
        root->addChildRegion(leaf);
    }
    shape.setGeometryRegion(root);
    QCOMPARE(shape.getNumLeafRegions(), 258);
    // The limit applies to the byte map only. Leaves beyond it are still counted and can be
    // fetched by index.
    QCOMPARE(shape.getLeafRegion(257)->getName(), QStringLiteral("L257"));
    const quint8* map = shape.getFacetToLeafMap();
    QVERIFY(map);
    QCOMPARE(int(map[0]), 0);
    QCOMPARE(int(map[254]), 254);
    // Index 255 is the "no leaf" code, so the 256th leaf and later ones cannot be named.
    QCOMPARE(int(map[255]), N);
    QCOMPARE(int(map[256]), N);
    QCOMPARE(int(map[257]), N);
    // N here has another cause than above: facet 299 is in no leaf, while 255 to 257 are in leaves
    // whose indices can't be stored.
    QCOMPARE(int(map[299]), N);
}

QTEST_MAIN(TestSubdivision)
namespace {
// A control mesh of a pentagon, a hexagon and a quad, not flat, with open boundaries.
const float c_polygonPoints[][3] = {{0, 0, 0},      {1, 0, 0.2f},   {1.5f, 1, 0},   {0.5f, 1.8f, 0.3f}, {-0.5f, 1, 0},
                                    {2, -0.5f, 0},  {3, 0, 0.4f},   {3.2f, 1, 0},   {2.5f, 1.8f, -0.2f}, {1.8f, 2.6f, 0.1f}};
// The three faces meet at vertex 2, and each pair shares one edge: 1-2, 2-3 and 2-8. The mesh has
// 15 corners in all, and 15 - 3 = 12 edges.
const QVector<QVector<int>> c_polygonFaces = {{0, 1, 2, 3, 4}, {1, 5, 6, 7, 8, 2}, {3, 2, 8, 9}};

// The value type that PrimvarRefiner works on. Interpolate clears each target point and then adds
// its weighted sources, so these two methods and their signatures are what the template requires.
struct OsdPoint
{
    float p[3];
    void Clear() { p[0] = p[1] = p[2] = 0.0f; }
    void AddWithWeight(const OsdPoint& src, float w)
    {
        for (int i = 0; i < 3; ++i)
            p[i] += w * src.p[i];
    }
};

// The polygons refined by OpenSubdiv itself, each face as listed: the points of the last level.
std::vector<QVector3D> refinedByOpenSubdiv(int level, OpenSubdiv::Sdc::Options::VtxBoundaryInterpolation rule, int* numFaces)
{
    using namespace OpenSubdiv;
    // Flattens the faces into the form the descriptor reads: corner counts 5, 6, 4 and one run of
    // 15 indices. The descriptor only points into these vectors, so they must stay alive and
    // unchanged until the refiner is created.
    std::vector<int> counts;
    std::vector<int> indices;
    for (const QVector<int>& face : c_polygonFaces) {
        counts.push_back(face.size());
        indices.insert(indices.end(), face.begin(), face.end());
    }
    Far::TopologyDescriptor desc;
    desc.numVertices = 10;
    desc.numFaces = int(counts.size());
    desc.numVertsPerFace = counts.data();
    desc.vertIndicesPerFace = indices.data();
    Sdc::Options options;
    options.SetVtxBoundaryInterpolation(rule);
    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    std::unique_ptr<Far::TopologyRefiner> refiner(Factory::Create(desc, Factory::Options(Sdc::SCHEME_CATMARK, options)));
    refiner->RefineUniform(Far::TopologyRefiner::UniformOptions(level));
    // Holds the points of all levels one after another, so it can be sized only after
    // RefineUniform. Level 0 takes the first 10 places and level 1 begins at points + 10.
    std::vector<OsdPoint> points(size_t(refiner->GetNumVerticesTotal()));
    for (int v = 0; v < 10; ++v)
        points[size_t(v)] = {{c_polygonPoints[v][0], c_polygonPoints[v][1], c_polygonPoints[v][2]}};
    Far::PrimvarRefiner primvar(*refiner);
    OsdPoint* from = points.data();
    // Each pass reads one level and writes the next, just behind it in the array. After the loop,
    // from points at the last level, which is the only one returned.
    for (int l = 1; l <= level; ++l) {
        OsdPoint* to = from + refiner->GetLevel(l - 1).GetNumVertices();
        primvar.Interpolate(l, from, to);
        from = to;
    }
    *numFaces = refiner->GetLevel(level).GetNumFaces();
    std::vector<QVector3D> out;
    for (int v = 0; v < refiner->GetLevel(level).GetNumVertices(); ++v)
        out.emplace_back(from[v].p[0], from[v].p[1], from[v].p[2]);
    return out;
}
} // namespace

// A polygon kept as pieces refines as the polygon: the surface OpenSubdiv
// makes of the same faces given whole, whichever corner the polygons'
// loops start at and however they were split, under each boundary rule.
void TestSubdivision::polygonsRefineAsOpenSubdivRefinesThem_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("osdRule");
    using O = OpenSubdiv::Sdc::Options;
    const struct
    {
        const char* name;
        int rule;
        int osdRule;
    } rules[] = {{"edge and corner", HxFacetMesh::BoundaryEdgeAndCorner, O::VTX_BOUNDARY_EDGE_AND_CORNER},
                 {"edge only", HxFacetMesh::BoundaryEdgeOnly, O::VTX_BOUNDARY_EDGE_ONLY},
                 {"none", HxFacetMesh::BoundaryNone, O::VTX_BOUNDARY_NONE}};
    for (const auto& r : rules) {
        // Six starts cover each corner of the hexagon. The pentagon wraps around, so start 5 gives
        // it the same fan as start 0, and the quad is added the same way in each row.
        for (int start = 0; start < 6; ++start)
            QTest::addRow("%s, from corner %d", r.name, start) << start << r.rule << r.osdRule;
    }
}

void TestSubdivision::polygonsRefineAsOpenSubdivRefinesThem()
{
    QFETCH(int, start);
    QFETCH(int, rule);
    QFETCH(int, osdRule);
    HxSharedPtr<HxFacetMesh> mesh(new HxFacetMesh(QStringLiteral("polygons")));
    mesh->beginEdit(true);
    for (const auto& p : c_polygonPoints)
        mesh->addVertex(QVector3D(p[0], p[1], p[2]));
    // Each n-gon as a fan of triangles from its corner `start`, that corner's edge first.
    QVector<qint32> starts;
    for (const QVector<int>& face : c_polygonFaces) {
        const int n = face.size();
        const int first = mesh->getNumFacets();
        if (n == 4) {
            mesh->addFacet(face[0], face[1], face[2], face[3]);
            starts << first;
            continue;
        }
        const auto corner = [&](int i) { return face[(start + i) % n]; };
        // With n = 5 and start = 1 the corners run 1, 2, 3, 4, 0 and the fan is (1, 2, 3), (1, 3,
        // 4), (1, 4, 0). An n-gon gives n - 2 triangles, and all of them contain the start corner.
        for (int i = 1; i + 1 < n; ++i) {
            QVERIFY(mesh->addFacet(corner(0), corner(i), corner(i + 1)) >= 0);
            starts << first;
        }
    }
    mesh->finishEdit();
    QString why;
    QVERIFY2(mesh->setPolygonStarts(starts, &why), qPrintable(why));
    QVERIFY(mesh->setBoundaryInterpolation(rule));
    QVector<QPair<int, int>> pentagon;
    // Each pair is a facet and a corner slot in it. The polygon must come back with its 5 corners,
    // without the fan's inner edges, and its loop must begin at the corner the fan was built from.
    QVERIFY(mesh->getPolygonCorners(0, &pentagon));
    QCOMPARE(pentagon.size(), 5);
    QCOMPARE(mesh->getFacet(pentagon[0].first).m_vertIndices[pentagon[0].second], c_polygonFaces[0][start % 5]);

    for (int level = 1; level <= 3; ++level) {
        int osdFaces = 0;
        const std::vector<QVector3D> expected =
            refinedByOpenSubdiv(level, OpenSubdiv::Sdc::Options::VtxBoundaryInterpolation(osdRule), &osdFaces);
        HxSharedPtr<HxFacetMesh> refined(hxBuildSubdividedMesh(*mesh, level));
        QVERIFY(refined);
        // Shows that the pieces were joined: whole polygons give 5 + 6 + 4 = 15 facets at level 1,
        // while splitting each piece by itself would give 3 * 3 + 4 * 3 + 4 = 25.
        QCOMPARE(refined->getNumFacets(), osdFaces);
        QCOMPARE(refined->getNumVertices(), int(expected.size()));
        // Base vertices keep their numbers; the others are numbered by the faces' loops, so they are matched by place.
        for (int v = 0; v < 10; ++v)
            QVERIFY2((refined->getVertex(v) - expected[size_t(v)]).length() < 1e-5f, qPrintable(QString::number(v)));
        // Looks for a refined vertex near each expected point. The search runs one way only, and
        // the equal vertex counts checked above are what rule out surplus vertices.
        for (const QVector3D& e : expected) {
            float nearest = std::numeric_limits<float>::max();
            for (int v = 0; v < refined->getNumVertices(); ++v)
                nearest = std::min(nearest, (refined->getVertex(v) - e).length());
            QVERIFY2(nearest < 1e-5f, qPrintable(QStringLiteral("level %1: no refined vertex at (%2, %3, %4)")
                                                      .arg(level).arg(e.x()).arg(e.y()).arg(e.z())));
        }
        // Every refined facet names a piece of the polygon it came from.
        for (int f = 0; f < refined->getNumFacets(); ++f)
            QVERIFY(refined->getFacet(f).m_baseFacetIndex >= 0 && refined->getFacet(f).m_baseFacetIndex < mesh->getNumFacets());
    }
}

#include "tst_subdivision.moc"
