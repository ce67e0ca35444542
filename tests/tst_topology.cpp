// hxcore's topology edits on their own: index change maps and their
// composition, copying a mesh, removing facets and unused vertices, and
// installing a new mesh with every dependent record renumbered.
#include "hxtestfixture.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hxapp.h>
#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxindexchangeset.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>
#include <hx/hxundostacklock.h>

#include <QtTest>

#include <array>
#include <map>

namespace {
// Stands in the expected maps below for an old index that has no new one, so that a table row
// reads in step with the old numbering: in {0, X, 1, 2} old 1 is gone and old 2 has become 1.
constexpr int X = HxIndexChangeMap::c_removed;

// A change set holds no map for a type that did not change. That case comes back as an empty
// vector, so the tables can write "no map" as QVector<int>() and compare it like any other result.
QVector<int> mapOf(const HxIndexChangeSet& changes, int type)
{
    const HxIndexChangeMap* map = changes.getChangeMap(type);
    return map ? QVector<int>(map->getMapPtr(), map->getMapPtr() + map->getMapSize()) : QVector<int>();
}

// The raw pointer that duplicate() returns goes straight into the shared pointer, which becomes
// its owner. A duplicate of another class would come out of the cast as null.
HxSharedPtr<HxFacetMesh> copyOf(const HxFacetMesh* mesh)
{
    return HxSharedPtr<HxFacetMesh>(qobject_cast<HxFacetMesh*>(mesh->duplicate(HxGeometry::DuplicateAll, nullptr)));
}

// The same facets put into a new mesh one by one: edges as a rebuild derives them.
HxSharedPtr<HxFacetMesh> rebuiltFrom(const HxFacetMesh* mesh)
{
    HxSharedPtr<HxFacetMesh> fresh(new HxFacetMesh);
    // Vertices go in first and in their old order, so the corner numbers of the facets can be
    // reused unchanged. Groups, flags and weights are not carried over, which leaves the result
    // good for comparing edges and little else.
    for (int v = 0; v < mesh->getNumVertices(); ++v)
        fresh->addVertex(mesh->getVertex(v));
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        // A triangle has -1 as its fourth corner, and that value is passed on as it is.
        const qint32* c = mesh->getFacet(f).m_vertIndices;
        fresh->addFacet(c[0], c[1], c[2], c[3]);
    }
    return fresh;
}

// Puts each edge into text such as "0-1 f0 s1": its two vertices in stored order, the facet it
// names and its slot code. An edge stored the other way round, or numbered differently, therefore
// makes two texts differ even when the meshes have the same shape.
QString edgeText(const HxFacetMesh* mesh)
{
    QStringList parts;
    for (int e = 0; e < mesh->getNumEdges(); ++e) {
        const HxEdge& edge = mesh->getEdge(e);
        parts << QStringLiteral("%1-%2 f%3 s%4")
                     .arg(edge.m_vertIndices[0])
                     .arg(edge.m_vertIndices[1])
                     .arg(edge.m_facetIndex)
                     .arg(edge.m_slotCode);
    }
    return parts.join(QStringLiteral(", "));
}

// Records the order in which a selection tool hears of a topology edit.
class WatchingTool : public Hx3DBrushTool
{
public:
    WatchingTool() : Hx3DBrushTool(QStringLiteral("Watching"), false)
    {
        // The tool listens to its own signal and writes to the same list as remapTopology(), so
        // the two entries show which came first.
        connect(this, &HxPolygonSelectionTool::currentTopologyChanged, this,
                [this] { heard << QStringLiteral("topology"); });
    }
    QStringList heard;
    QVector<int> vertexMapSeen;

protected:
    void remapTopology(const HxIndexChangeSet& changes) override
    {
        heard << QStringLiteral("remap");
        // The map is copied out, so the test can still look at it after the call that delivered
        // the change set has returned.
        vertexMapSeen = mapOf(changes, HxIndexChangeMap::VertexMap);
    }
};
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// test of the same name, and init() and cleanup() surround each row of such a table, so a row does
// not see the edits of the row before it.
class TestTopology : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void changeMaps_data();
    void changeMaps();
    void remapListDropsAndKeepsOrder();
    void duplicateIsIndependent();
    void edgesFollowTheFacetWalk_data();
    void edgesFollowTheFacetWalk();
    void removeFacetList_data();
    void removeFacetList();
    void removeFacetListRefusesBadIndices();
    void removeUnusedVertices_data();
    void removeUnusedVertices();
    void cornerAttributesFollowEdits();
    void setCornerAttributesRefusesMisfits_data();
    void setCornerAttributesRefusesMisfits();
    void setMeshAndRemapRenumbersEveryRecord();
    void setMeshAndRemapRefusesAnotherEdit();
    void toolsHearTheRemapFirst();
    void undoLockAndAssetSource();

private:
    std::unique_ptr<HxTestEnvironment> m_env;
    // Filled anew by init() from the scene of m_env. What it points to belongs to that one test
    // run and must not be kept for the next.
    HxTestScene m_scene;
};

void TestTopology::init()
{
    // The environment has to exist before the scene is built, since the fixture builds into the
    // environment's scene. Groups and topology records are then added to that same fixture.
    m_env = std::make_unique<HxTestEnvironment>();
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addGroups();
    m_scene.addTopologyRecords();
}

void TestTopology::cleanup()
{
    m_env.reset();
}

void TestTopology::changeMaps_data()
{
    QTest::addColumn<QVector<QVector<int>>>("maps"); // recorded one after the other
    QTest::addColumn<QVector<int>>("newCounts");
    QTest::addColumn<QVector<bool>>("accepted");
    QTest::addColumn<QVector<int>>("result"); // empty: no map kept
    QTest::addColumn<int>("resultCount");

    // The mapping with one gap is kept as it was given, together with its new count of 3.
    QTest::addRow("one removal") << QVector<QVector<int>>{{0, X, 1, 2}} << QVector<int>{3} << QVector<bool>{true}
                                 << QVector<int>{0, X, 1, 2} << 3;
    // An identity map is accepted but not stored, so the set still counts as empty afterwards.
    QTest::addRow("nothing changed is no map") << QVector<QVector<int>>{{0, 1, 2}} << QVector<int>{3}
                                               << QVector<bool>{true} << QVector<int>() << 0;
    // The second map is applied to the results of the first. Old 0 becomes 0 and is then removed,
    // old 1 is already gone, old 2 becomes 1 and then 0, old 3 becomes 2 and then 1, and old 4
    // becomes 3 and is then removed.
    QTest::addRow("two edits compose") << QVector<QVector<int>>{{0, X, 1, 2, 3}, {X, 0, 1, X}}
                                       << QVector<int>{4, 2} << QVector<bool>{true, true}
                                       << QVector<int>{X, X, 0, 1, X} << 2;
    // The first map leaves 2 indices but the second has 3 entries, so they cannot describe
    // successive edits. The second is refused and the first stays as it was.
    QTest::addRow("a map not starting where the first ends") << QVector<QVector<int>>{{0, X, 1}, {0, 1, 2}}
                                                             << QVector<int>{2, 3} << QVector<bool>{true, false}
                                                             << QVector<int>{0, X, 1} << 2;
    // With a new count of 2 the allowed new indices are 0 and 1, so the 2 is refused and nothing
    // is recorded.
    QTest::addRow("a new index past the new count") << QVector<QVector<int>>{{0, 2}} << QVector<int>{2}
                                                    << QVector<bool>{false} << QVector<int>() << 0;
    // The count stays the same here, so comparing counts alone would miss this change.
    QTest::addRow("a permutation is a change") << QVector<QVector<int>>{{1, 0}} << QVector<int>{2}
                                               << QVector<bool>{true} << QVector<int>{1, 0} << 2;
}

void TestTopology::changeMaps()
{
    QFETCH(QVector<QVector<int>>, maps);
    QFETCH(QVector<int>, newCounts);
    QFETCH(QVector<bool>, accepted);
    QFETCH(QVector<int>, result);
    QFETCH(int, resultCount);

    HxIndexChangeSet changes;
    for (int i = 0; i < maps.size(); ++i)
        QCOMPARE(changes.addChangeMap(HxIndexChangeMap::EdgeMap, maps[i], newCounts[i]), accepted[i]);
    // Recording edge maps must leave the other types without a map. Type 3 is no map type, and
    // asking for it gives null.
    QVERIFY(!changes.getChangeMap(HxIndexChangeMap::VertexMap));
    QVERIFY(!changes.getChangeMap(HxIndexChangeMap::FacetMap));
    QVERIFY(!changes.getChangeMap(3));
    QCOMPARE(mapOf(changes, HxIndexChangeMap::EdgeMap), result);
    QCOMPARE(changes.isEmpty(), result.isEmpty());
    if (const HxIndexChangeMap* map = changes.getChangeMap(HxIndexChangeMap::EdgeMap)) {
        QCOMPARE(map->getMapType(), int(HxIndexChangeMap::EdgeMap));
        QCOMPARE(map->getMapSize(), result.size());
        QCOMPARE(map->getNewCount(), resultCount);
    }
}

void TestTopology::remapListDropsAndKeepsOrder()
{
    const HxIndexChangeMap map(HxIndexChangeMap::FacetMap, {X, 0, 1, X, 2, 3}, 4);
    // Taken in order, 5 becomes 3, 0 is removed, 2 becomes 1, 3 is removed, 7 and -1 lie outside
    // the map and are dropped, and 4 becomes 2. The result follows the order of the input list and
    // is not sorted.
    QCOMPARE(map.remapList(QVector<int>{5, 0, 2, 3, 7, -1, 4}), (QVector<int>{3, 1, 2}));
    // The map has entries 0 to 5, so 6 is just past the end and is answered like a removed index.
    QCOMPARE(map.getNewIndex(6), X);
    // Here the list holds one value for each old index instead of holding indices. The values at
    // old 1, 2, 4 and 5 move to new places 0 to 3, which gives 2, 3, 5, 6.
    QCOMPARE(map.remapValues(QVector<float>{1, 2, 3, 4, 5, 6}), (QVector<float>{2, 3, 5, 6}));
}

void TestTopology::duplicateIsIndependent()
{
    HxFacetMesh* mesh = m_scene.mesh;
    m_scene.select(0, {3});
    // This description of the original is compared again once the copy has been edited, so any
    // data still shared for writing would show up as a difference.
    const QStringList before = m_scene.describeRecords();

    HxSharedPtr<HxFacetMesh> copy = copyOf(mesh);
    QVERIFY(copy);
    QCOMPARE(copy->getName(), mesh->getName());
    QCOMPARE(copy->getRefCount(), 1); // held by nobody but us
    QCOMPARE(edgeText(copy.get()), edgeText(mesh));
    QCOMPARE(copy->getFaceGroupFacets(QStringLiteral("Top")), mesh->getFaceGroupFacets(QStringLiteral("Top")));
    QCOMPARE(copy->getMaterialGroup(1)->getIndices(), (QVector<int>{3, 4, 5}));
    QCOMPARE(copy->getSelectedElements(0), QVariantList{3});
    // Edge weights are asked for by the two end vertices, so this does not depend on how the edges
    // are numbered.
    QCOMPARE(copy->getEdgeWeight(9, 12), 2.0f);
    QCOMPARE(copy->getVertexWeight(13), 4.0f);

    // Changing the copy leaves the original as it was.
    copy->clearSelection(0);
    copy->setFacetFaceGroup(0, copy->findFaceGroupIndex(QStringLiteral("Top")));
    copy->setEdgeWeight(9, 12, 7.0f);
    // The temporary vector lives until the end of the full statement, so its data is valid
    // throughout the call. The null pointer means that no change maps are wanted.
    copy->removeFacetList(1, std::vector<int>{6}.data(), nullptr, true);
    QCOMPARE(m_scene.describeRecords(), before);

    // This mode drops the selections of all three element types but keeps the weights, and the
    // name passed in replaces that of the original.
    HxSharedPtr<HxGeometry> bare(mesh->duplicate(HxGeometry::DuplicateWithoutFlags, "bare"));
    auto* bareMesh = qobject_cast<HxFacetMesh*>(bare.get());
    QVERIFY(bareMesh);
    QCOMPARE(bareMesh->getName(), QStringLiteral("bare"));
    QVERIFY(bareMesh->getSelectedElements(0).isEmpty());
    QVERIFY(bareMesh->getSelectedElements(1).isEmpty());
    QVERIFY(bareMesh->getSelectedElements(2).isEmpty());
    QCOMPARE(bareMesh->getEdgeWeight(9, 12), 2.0f);
}

void TestTopology::edgesFollowTheFacetWalk_data()
{
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("facets appended") << false;
    QTest::newRow("arrays handed over") << true;
}

// A mesh large enough that its edges and group members are derived in many
// pieces at once: quads and triangles over vertices numbered out of order,
// against a plain walk of the facets, corner by corner.
void TestTopology::edgesFollowTheFacetWalk()
{
    QFETCH(bool, handedOver);
    constexpr int side = 260;
    constexpr int rowLength = side + 1;
    constexpr int numVertices = rowLength * rowLength;
    // 7919 is prime and no factor of 261 squared: every vertex gets a number once.
    const auto vertex = [](int x, int y) { return int((qint64(y * rowLength + x) * 7919) % numVertices); };
    QVector<std::array<int, 4>> corners;
    QVector<int> faceGroups, materials;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int a = vertex(x, y), b = vertex(x + 1, y), c = vertex(x + 1, y + 1), d = vertex(x, y + 1);
            // Cells where x + y is a multiple of 3 are split along the diagonal a-c, the others
            // stay quads. That makes 22533 split cells of 67600, so 90133 facets in all, with
            // triangles and quads sharing sides throughout.
            const QVector<std::array<int, 4>> cell = (x + y) % 3 ? QVector<std::array<int, 4>>{{a, b, c, d}}
                                                                 : QVector<std::array<int, 4>>{{a, b, c, -1}, {a, c, d, -1}};
            for (const std::array<int, 4>& f : cell) {
                corners << f;
                // Bands of 50 columns take groups 0, 1, 2, 0, 1, 2 in turn, the last band being 10
                // columns wide. The members of a group are thus scattered over the facet numbers
                // and not one run.
                faceGroups << (x / 50) % 3;
                materials << y % 2;
            }
        }
    }

    HxSharedPtr<HxFacetMesh> mesh(new HxFacetMesh);
    // The groups have to exist before facets name them by index. Group 0 is there from the start,
    // so these two become 1 and 2, matching the values in faceGroups.
    QVERIFY(mesh->createFaceGroup(QStringLiteral("second")) && mesh->createFaceGroup(QStringLiteral("third")));
    QCOMPARE(mesh->createMaterialGroup(QStringLiteral("odd")), 1);
    QVector<float> positions(3 * numVertices);
    for (int i = 0; i < positions.size(); ++i)
        positions[i] = float(i % 97);
    if (handedOver) {
        QVector<HxFacet> facets(corners.size());
        for (int f = 0; f < facets.size(); ++f) {
            // The four corners are copied including the -1 of a triangle. The edge indices are not
            // filled in here; takeContents() has to derive them, and the walk below checks the
            // result.
            std::copy(corners[f].begin(), corners[f].end(), facets[f].m_vertIndices);
            facets[f].m_faceGroupIndex = quint16(faceGroups[f]);
            facets[f].m_materialIndex = quint16(materials[f]);
            facets[f].m_baseFacetIndex = f;
        }
        mesh->takeContents(positions, facets);
    } else {
        // The bracket makes the appended vertices and facets one edit. The mesh is examined after
        // finishEdit() has closed it.
        mesh->beginEdit(true);
        for (int v = 0; v < numVertices; ++v)
            mesh->addVertex(QVector3D(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]));
        // The last two arguments are the material and then the face group, in that order. Each
        // call must return the next facet number, because the walk below looks facets up by their
        // place in corners.
        for (int f = 0; f < corners.size(); ++f)
            QCOMPARE(mesh->addFacet(corners[f][0], corners[f][1], corners[f][2], corners[f][3], materials[f], faceGroups[f]), f);
        mesh->finishEdit();
    }
    QCOMPARE(mesh->getNumVertices(), numVertices);
    QCOMPARE(mesh->getNumFacets(), corners.size());
    QCOMPARE(mesh->getVertex(numVertices - 1), QVector3D(positions[3 * numVertices - 3], positions[3 * numVertices - 2], positions[3 * numVertices - 1]));

    // The walk: a side starts a new edge unless an earlier side joined its two vertices.
    std::map<std::pair<int, int>, int> byEnds;
    QVector<HxEdge> edges;
    for (int f = 0; f < corners.size(); ++f) {
        const int n = corners[f][3] < 0 ? 3 : 4;
        const HxFacet& facet = mesh->getFacet(f);
        QCOMPARE(facet.m_baseFacetIndex, f);
        for (int k = 0; k < 4; ++k) {
            // A triangle has three sides, so its fourth edge slot must hold -1 and not a leftover
            // index.
            if (k >= n) {
                QCOMPARE(facet.m_edgeIndices[k], -1);
                continue;
            }
            const int v0 = corners[f][k], v1 = corners[f][(k + 1) % n];
            // Ordering the two ends makes the key the same from both sides of an edge, and
            // edges.size() is the number a new edge would get. In cell (0,0), triangle a, b, c
            // gives edges 0, 1 and 2; triangle a, c, d then finds a-c as edge 2 and adds 3 and 4.
            const auto [at, added] = byEnds.emplace(std::minmax(v0, v1), edges.size());
            if (added) {
                HxEdge e;
                // The ends are stored in the direction of the side that met the edge first, not in
                // sorted order. The slot code is the side number plus one, so the first side of a
                // facet has code 1.
                e.m_vertIndices[0] = v0;
                e.m_vertIndices[1] = v1;
                e.m_facetIndex = f;
                e.m_slotCode = quint8(1 + k);
                edges << e;
            }
            // A plain comparison is used so that the message can name the facet and side; among
            // some 90000 facets a bare pair of differing numbers would say little.
            if (facet.m_edgeIndices[k] != at->second)
                QFAIL(qPrintable(QStringLiteral("facet %1 side %2: edge %3, not %4").arg(f).arg(k).arg(facet.m_edgeIndices[k]).arg(at->second)));
        }
    }
    QCOMPARE(mesh->getNumEdges(), edges.size());
    for (int e = 0; e < edges.size(); ++e) {
        const HxEdge& got = mesh->getEdge(e);
        const HxEdge& want = edges[e];
        if (got.m_vertIndices[0] != want.m_vertIndices[0] || got.m_vertIndices[1] != want.m_vertIndices[1]
            || got.m_facetIndex != want.m_facetIndex || got.m_slotCode != want.m_slotCode)
            QFAIL(qPrintable(QStringLiteral("edge %1 differs from the walk's").arg(e)));
        // The ends are given the wrong way round on purpose, as the lookup must not depend on
        // direction.
        if (mesh->findEdge(want.m_vertIndices[1], want.m_vertIndices[0]) != e)
            QFAIL(qPrintable(QStringLiteral("edge %1 is not found by its vertices").arg(e)));
    }
    // Cell (0,0) is one of the split ones, so its diagonal is a real edge and the second branch
    // applies. The next check takes two vertices that are two columns apart, which no facet joins.
    QCOMPARE(mesh->findEdge(vertex(0, 0), vertex(1, 1)), (0 + 0) % 3 ? -1 : byEnds.at(std::minmax(vertex(0, 0), vertex(1, 1))));
    QCOMPARE(mesh->findEdge(vertex(0, 0), vertex(2, 0)), -1);

    // Facets are visited in rising order, so the expected member lists are sorted by facet number.
    for (int g = 0; g < 3; ++g) {
        QVector<int> members;
        for (int f = 0; f < faceGroups.size(); ++f) {
            if (faceGroups[f] == g)
                members << f;
        }
        QCOMPARE(mesh->getFaceGroup(g)->getIndices(), members);
    }
    QVector<int> odd;
    for (int f = 0; f < materials.size(); ++f) {
        if (materials[f] == 1)
            odd << f;
    }
    QCOMPARE(mesh->getMaterialGroup(1)->getIndices(), odd);
}

void TestTopology::removeFacetList_data()
{
    QTest::addColumn<QVector<int>>("facets");
    QTest::addColumn<bool>("internalVertices");
    QTest::addColumn<QVector<int>>("vertexMap");
    QTest::addColumn<QVector<int>>("facetMap");
    QTest::addColumn<QVector<int>>("edgeMap");

    // The numbers are worked out on the fixture's drawing.
    QTest::addRow("3 and 7") << QVector<int>{7, 3} << true
                             << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, X}
                             << QVector<int>{0, 1, 2, X, 3, 4, 5, X}
                             << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, X, 10, 11, 13, 14, 16, 17, X, X};
    // Facet 3 is named twice and counts once. With the vertices kept there is no vertex map, while
    // the facet and edge maps equal those of the row above.
    QTest::addRow("3 and 7 keeping vertices")
        << QVector<int>{3, 7, 3} << false << QVector<int>()
        << QVector<int>{0, 1, 2, X, 3, 4, 5, X}
        << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, X, 10, 11, 13, 14, 16, 17, X, X};
    // Old edge 1 was a side of facet 0 and is now first met as the fourth side of old facet 1, so
    // it becomes 3. Old edge 2 is first met two facets further on and becomes 7.
    QTest::addRow("0 and 6") << QVector<int>{0, 6} << true
                             << QVector<int>{X, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, X, 11}
                             << QVector<int>{X, 0, 1, 2, 3, 4, X, 5}
                             << QVector<int>{X, 3, 7, X, 0, 1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, X, X, 15, 16};
    // Removing nothing succeeds, records no map and must not announce a topology change either.
    QTest::addRow("none") << QVector<int>() << true << QVector<int>() << QVector<int>() << QVector<int>();
}

void TestTopology::removeFacetList()
{
    QFETCH(QVector<int>, facets);
    QFETCH(bool, internalVertices);
    QFETCH(QVector<int>, vertexMap);
    QFETCH(QVector<int>, facetMap);
    QFETCH(QVector<int>, edgeMap);

    HxSharedPtr<HxFacetMesh> copy = copyOf(m_scene.mesh);
    QSignalSpy topology(copy.get(), &HxVertexMesh::topologyChanged);
    HxIndexChangeSet changes;
    copy->beginEdit(false);
    QCOMPARE(copy->removeFacetList(facets.size(), facets.constData(), &changes, internalVertices), 0);
    QCOMPARE(topology.count(), 0); // not before the edit closes
    copy->finishEdit();
    QCOMPARE(topology.count(), facets.isEmpty() ? 0 : 1);

    QCOMPARE(mapOf(changes, HxIndexChangeMap::VertexMap), vertexMap);
    QCOMPARE(mapOf(changes, HxIndexChangeMap::FacetMap), facetMap);
    QCOMPARE(mapOf(changes, HxIndexChangeMap::EdgeMap), edgeMap);
    // An empty map means that nothing of that type changed, so the full count of the fixture is
    // expected; otherwise each removed entry lowers it by one.
    QCOMPARE(copy->getNumVertices(), vertexMap.isEmpty() ? 14 : 14 - int(std::count(vertexMap.begin(), vertexMap.end(), X)));
    QCOMPARE(copy->getNumFacets(), facetMap.isEmpty() ? 8 : 8 - int(std::count(facetMap.begin(), facetMap.end(), X)));
    // Edges as a rebuild from the remaining facets numbers them, and every
    // facet knows its edges and itself as its base facet.
    QCOMPARE(edgeText(copy.get()), edgeText(rebuiltFrom(copy.get()).get()));
    for (int f = 0; f < copy->getNumFacets(); ++f) {
        const HxFacet& facet = copy->getFacet(f);
        QCOMPARE(facet.m_baseFacetIndex, f);
        // Each side is looked up by its two vertices, the last one wrapping round to corner 0.
        // This ties the edge numbers stored in the facets to the edge list itself.
        for (int k = 0; k < facet.getNumVertices(); ++k)
            QCOMPARE(facet.m_edgeIndices[k], copy->findEdge(facet.m_vertIndices[k], facet.m_vertIndices[(k + 1) % facet.getNumVertices()]));
    }
    // Facets and vertices that remain carry their positions, groups, flags and weights.
    const HxFacetMesh* old = m_scene.mesh;
    for (int f = 0; f < facetMap.size(); ++f) {
        if (facetMap[f] == X)
            continue;
        QCOMPARE(copy->getFacet(facetMap[f]).m_faceGroupIndex, old->getFacet(f).m_faceGroupIndex);
        QCOMPARE(copy->getFacet(facetMap[f]).m_materialIndex, old->getFacet(f).m_materialIndex);
    }
    for (int v = 0; v < vertexMap.size(); ++v) {
        if (vertexMap[v] == X)
            continue;
        QCOMPARE(copy->getVertex(vertexMap[v]), old->getVertex(v));
        QCOMPARE(copy->getVertexWeight(vertexMap[v]), old->getVertexWeight(v));
        QCOMPARE(copy->getVertexFlagsPtr()[vertexMap[v]], old->getVertexFlagsPtr()[v]);
    }
    for (int e = 0; e < edgeMap.size(); ++e) {
        if (edgeMap[e] == X)
            continue;
        const HxEdge& edge = old->getEdge(e);
        // The ends of an old edge must be translated before it can be looked up in the copy.
        // Without a vertex map the vertices have kept their numbers and are used directly.
        const int v0 = vertexMap.isEmpty() ? edge.m_vertIndices[0] : vertexMap[edge.m_vertIndices[0]];
        const int v1 = vertexMap.isEmpty() ? edge.m_vertIndices[1] : vertexMap[edge.m_vertIndices[1]];
        QCOMPARE(copy->findEdge(v0, v1), edgeMap[e]);
        QCOMPARE(copy->getEdgeWeight(v0, v1), old->getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1]));
        QCOMPARE(copy->getEdgeFlagsPtr()[edgeMap[e]], old->getEdgeFlagsPtr()[e]);
    }
}

void TestTopology::removeFacetListRefusesBadIndices()
{
    HxSharedPtr<HxFacetMesh> copy = copyOf(m_scene.mesh);
    const QString edges = edgeText(copy.get());
    HxIndexChangeSet changes;
    // Facet 2 exists, but 8 is one past the last of the 8 facets. One bad index refuses the whole
    // list, so facet 2 must still be there afterwards.
    const int bad[] = {2, 8};
    QVERIFY(copy->removeFacetList(2, bad, &changes, true) != 0);
    QVERIFY(copy->removeFacetList(-1, bad, &changes, true) != 0);
    const int negative[] = {-1};
    QVERIFY(copy->removeFacetList(1, negative, &changes, true) != 0);
    QVERIFY(changes.isEmpty());
    QCOMPARE(copy->getNumFacets(), 8);
    QCOMPARE(edgeText(copy.get()), edges);

    // A vertex no facet used before is not an internal vertex of the removed facets.
    copy->addVertex(QVector3D(5, 5, 0));
    const int last[] = {7};
    QCOMPARE(copy->removeFacetList(1, last, &changes, true), 0);
    QCOMPARE(mapOf(changes, HxIndexChangeMap::VertexMap),
             (QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, X, 13}));

    // Facets added in the same edit are removed with edges derived from them.
    copy->beginEdit(false);
    // Corner 13 is the loose vertex from above. The removal happens while the edit is still open,
    // so the edges of this facet have not yet been settled by finishEdit().
    const int added = copy->addFacet(12, 9, 13);
    const int both[] = {0, added};
    HxIndexChangeSet second;
    QCOMPARE(copy->removeFacetList(2, both, &second, false), 0);
    copy->finishEdit();
    QCOMPARE(edgeText(copy.get()), edgeText(rebuiltFrom(copy.get()).get()));
}

void TestTopology::removeUnusedVertices_data()
{
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<bool>("countOnly");
    QTest::addColumn<QVector<int>>("vertexMap");

    // Unused after the set-up: 3, 12 and 13 (interior), 17 and 18 (appended); 12, 13 and 18 selected.
    QTest::addRow("all unused") << false << false
                                << QVector<int>{0, 1, 2, X, 3, 4, 5, 6, 7, 8, 9, 10, X, X, 11, 12, 13, X, X};
    // Vertices 3 and 17 are unused as well but not selected, so they stay: 3 keeps its number, and
    // 17 becomes 15 because 12 and 13 before it are gone.
    QTest::addRow("selected only") << true << false
                                   << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, X, X, 12, 13, 14, 15, X};
    // The map equals that of the first row; what differs is that no mesh is made.
    QTest::addRow("count only") << false << true
                                << QVector<int>{0, 1, 2, X, 3, 4, 5, 6, 7, 8, 9, 10, X, X, 11, 12, 13, X, X};
}

void TestTopology::removeUnusedVertices()
{
    QFETCH(bool, selectedOnly);
    QFETCH(bool, countOnly);
    QFETCH(QVector<int>, vertexMap);

    HxFacetMesh* mesh = m_scene.mesh;
    {
        HxIndexChangeSet none;
        // In the untouched fixture each vertex is used by some facet. With nothing to remove the
        // call returns null and records no map.
        QVERIFY(!mesh->removeUnusedVertices(false, &none, false));
        QVERIFY(none.isEmpty());
    }
    m_scene.leaveVerticesUnused();
    // The flags are set directly on the mesh, before the description is taken, so the later
    // comparison includes them.
    mesh->getVertexFlagsPtr()[13] |= HxVertexMesh::c_vertexSelected;
    mesh->getVertexFlagsPtr()[18] |= HxVertexMesh::c_vertexSelected;
    const QString edgesBefore = edgeText(mesh);
    const QStringList before = m_scene.describeRecords();

    HxIndexChangeSet changes;
    HxSharedPtr<HxFacetMesh> result = mesh->removeUnusedVertices(selectedOnly, &changes, countOnly);
    QCOMPARE(mapOf(changes, HxIndexChangeMap::VertexMap), vertexMap);
    QVERIFY(!changes.getChangeMap(HxIndexChangeMap::FacetMap));
    QVERIFY(!changes.getChangeMap(HxIndexChangeMap::EdgeMap));
    QCOMPARE(m_scene.describeRecords(), before); // the mesh itself is unchanged
    QCOMPARE(bool(result), !countOnly);
    if (countOnly)
        return;
    // Type 0 is the vertex map, whose new count must match the vertices that the new mesh really
    // has.
    QCOMPARE(result->getNumVertices(), changes.getChangeMap(0)->getNewCount());
    QCOMPARE(result->getNumFacets(), 8);
    QCOMPARE(result->getNumEdges(), mesh->getNumEdges());
    for (int f = 0; f < 8; ++f) {
        for (int k = 0; k < 4; ++k) {
            const int v = mesh->getFacet(f).m_vertIndices[k];
            // Facets keep their numbers and the order of their corners, so they can be compared
            // slot by slot. The -1 in a triangle's last slot has no entry in the map and must stay
            // -1.
            QCOMPARE(result->getFacet(f).m_vertIndices[k], v < 0 ? -1 : vertexMap[v]);
        }
    }
    for (int v = 0; v < vertexMap.size(); ++v) {
        if (vertexMap[v] != X)
            QCOMPARE(result->getVertex(vertexMap[v]), mesh->getVertex(v));
    }
    // Same edges in the same order, on the new numbers.
    QCOMPARE(edgeText(result.get()), edgeText(rebuiltFrom(result.get()).get()));
    QCOMPARE(result->getEdgeWeight(vertexMap[10], vertexMap[11]), 3.0f);
    QCOMPARE(edgeText(mesh), edgesBefore);
}

void TestTopology::cornerAttributesFollowEdits()
{
    HxFacetMesh* mesh = m_scene.mesh;
    QVERIFY(!mesh->getCornerAttributes());
    m_scene.addCornerAttributes();
    const QStringList before = HxTestScene::describeCorners(mesh);
    // A copy by value, so it still shows the state at this point after the mesh has been edited or
    // its attributes removed.
    const HxCornerAttributes attributes = *mesh->getCornerAttributes();

    // A copy shares the arrays until either side writes.
    HxSharedPtr<HxFacetMesh> copy = copyOf(mesh);
    QVERIFY(copy->getCornerAttributes()->isSharedWith(attributes));

    // Removing unused vertices renumbers corners' vertices and nothing of the corners' own.
    m_scene.leaveVerticesUnused();
    // Taken after the set-up edit, because that edit itself changes the corners. It touches the
    // original mesh and not the copy, so the earlier description still holds for the copy.
    const HxCornerAttributes moved = *mesh->getCornerAttributes();
    HxIndexChangeSet changes;
    HxSharedPtr<HxFacetMesh> compact = mesh->removeUnusedVertices(false, &changes, false);
    QVERIFY(compact);
    QVERIFY(*compact->getCornerAttributes() == moved);

    // Reversed winding: every corner keeps its data with its vertex.
    copy->setFacetVertices(0, 0, 4, 5, 1);
    copy->setFacetVertices(6, 8, 12, 9);
    QStringList reversed = before;
    reversed[0] = QStringLiteral("0:(0,0)/(0,0,0) 4:(0,0.75)/(0,3,0) 5:(0,0.5)/(0,2,0) 1:(0,0.25)/(0,1,0) s0");
    reversed[6] = QStringLiteral("8:(6,0)/(0,0,6) 12:(6,0.5)/(0,2,6) 9:(6,0.25)/(0,1,6) s0");
    QCOMPARE(HxTestScene::describeCorners(copy.get()), reversed);
    // The corner without data stays without.
    QCOMPARE(before[1], QStringLiteral("1:(1,0)/(0,0,1) 2:/ 6:(1,0.5)/(0,2,1) 5:(1,0.75)/(0,3,1) s1"));

    // An added facet has none; removing facets takes theirs along, the others' stay exactly.
    const int added = copy->addFacet(1, 2, 5);
    QCOMPARE(HxTestScene::describeCorners(copy.get()).at(added), QStringLiteral("1:/ 2:/ 5:/ s0"));
    // The list is neither sorted nor limited to old facets: it begins with the facet added just
    // now, which had number 8.
    const int doomed[] = {added, 3, 7};
    QCOMPARE(copy->removeFacetList(3, doomed, nullptr, false), 0);
    // The higher entry goes first, as removing entry 3 would shift entry 7 down to 6. The added
    // facet was never in this list.
    reversed.removeAt(7);
    reversed.removeAt(3);
    QCOMPARE(HxTestScene::describeCorners(copy.get()), reversed);
    // The shared values are not renumbered: a corner's index still means what it meant.
    QCOMPARE(copy->getCornerAttributes()->texCoords, attributes.texCoords);

    // An empty set removes them.
    QVERIFY(mesh->setCornerAttributes(HxCornerAttributes()));
    QVERIFY(!mesh->getCornerAttributes());
}

void TestTopology::setCornerAttributesRefusesMisfits_data()
{
    QTest::addColumn<int>("misfit");
    QTest::addColumn<QString>("why");
    // Slots are four to a facet, so index 9 is facet 2, corner 1. Four floats make two texture
    // coordinates, which leaves 0 and 1 as valid values.
    QTest::addRow("index past the shared values") << 0 << QStringLiteral("facet 2, corner 1: texture coordinate 9 is out of range: there are 2");
    // Index 27 is 6 * 4 + 3, the fourth slot of facet 6, which is a triangle.
    QTest::addRow("a triangle's fourth slot") << 1 << QStringLiteral("facet 6 has a normal for corner 3, which it lacks");
    QTest::addRow("indices for too few facets") << 2 << QStringLiteral("28 texture coordinate indices for 8 facets");
    QTest::addRow("smoothing groups for too few facets") << 3 << QStringLiteral("7 smoothing groups for 8 facets");
    QTest::addRow("a value not finite") << 4 << QStringLiteral("a texture coordinate or normal is not finite");
    QTest::addRow("half a texture coordinate") << 5 << QStringLiteral("a texture coordinate has two values and a normal three");
}

void TestTopology::setCornerAttributesRefusesMisfits()
{
    QFETCH(int, misfit);
    QFETCH(QString, why);
    HxCornerAttributes a;
    a.texCoords = {0, 0, 1, 1};
    a.normals = {0, 0, 1};
    // Eight facets with four slots each need 32 indices, also where a facet is a triangle. The
    // value -1 marks a corner without data.
    a.texCoordIndices.fill(-1, 32);
    a.normalIndices.fill(-1, 32);
    a.smoothingGroups.fill(1, 8);
    // The set has to fit before it is spoiled; otherwise a refusal below could have some other
    // cause than the one misfit under test.
    QVERIFY(HxCornerAttributes(a).fits(m_scene.mesh->getFacetsPtr(), 8));
    switch (misfit) {
    case 0: a.texCoordIndices[9] = 9; break;
    case 1: a.normalIndices[27] = 0; break;
    case 2: a.texCoordIndices.resize(28); break;
    case 3: a.smoothingGroups.removeLast(); break;
    case 4: a.normals[1] = qInf(); break;
    default: a.texCoords.removeLast(); break;
    }
    QString told;
    QVERIFY(!m_scene.mesh->setCornerAttributes(a, &told));
    QCOMPARE(told, why);
    QVERIFY(!m_scene.mesh->getCornerAttributes());
}

void TestTopology::setMeshAndRemapRenumbersEveryRecord()
{
    // With a subdivision level the object shows a derived mesh and not the installed one, which
    // lets the end of the test check that the derived mesh was made anew.
    m_scene.object->setSubDivisionLevel(1);
    m_scene.hideFacets({4});
    m_scene.select(0, {2, 6});
    // A morph of the figure moves vertices 0 and 12, which go, and 5 and 13, which stay.
    auto* lift = new HxMorph(QStringLiteral("Lift"));
    QVERIFY(lift->setDeltas({0, 5, 12, 13}, {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4}));
    QVERIFY(m_scene.object->addModifier(lift));
    // The edit is made on a copy while the scene still uses the old mesh. Installing then takes
    // both the edited copy and the maps, which lead the old records to the new numbers.
    HxSharedPtr<HxFacetMesh> copy = copyOf(m_scene.mesh);
    HxIndexChangeSet changes;
    const int facets[] = {0, 6};
    QCOMPARE(copy->removeFacetList(2, facets, &changes, true), 0);
    QSignalSpy geometry(m_scene.shape, &HxFacetShape::geometryChanged);

    QCOMPARE(HxShapeData::setMeshAndRemap(changes, m_scene.figure, m_scene.object, m_scene.shape, copy.get()), 0);
    QCOMPARE(m_scene.shape->getFacetMesh(), copy.get());
    QCOMPARE(geometry.count(), 1);
    // Worked out on the fixture's drawing: facets 0 and 6 go, and with them
    // vertices 0 and 12, the only ones that only they used.
    const QStringList expected = {
        QStringLiteral("facets: 0 1 5 4 | 1 2 6 5 | 3 4 8 7 | 4 5 9 8 | 5 6 10 9 | 9 10 11"),
        QStringLiteral("vertices: 12, edges: 17"),
        QStringLiteral("hidden facets: 3"),
        QStringLiteral("selected facets: 1"),
        QStringLiteral("edges: 7 (3,4) w0.5, 10 (7,3) w1.5, 14 (10,9) w3"),
        QStringLiteral("vertices: 8 w1, 11 w4"),
        QStringLiteral("faceGroup default: 0 1 2 3 4"),
        QStringLiteral("faceGroup Top: 5"),
        QStringLiteral("surface default: 0 1 5"),
        QStringLiteral("surface Skin: 2 3 4"),
        QStringLiteral("region Actor: 0 3"),
        QStringLiteral("region Left: 2"),
        QStringLiteral("region Right: 1 4"),
        QStringLiteral("region Tip: 5"),
        QStringLiteral("facets set Front: 0"),
        QStringLiteral("facets set Back: 2 4 5"),
        QStringLiteral("edges set Seam: "),
        QStringLiteral("edges set Rim: 9 10 11 15"),
        QStringLiteral("vertices set Tips: 11"),
        QStringLiteral("rigidity Hands: vertices 2 / 3 6, facets 4 1 5, reference facets 2"),
        QStringLiteral("rigidity Crown: vertices 11 7 / 10 11"),
        QStringLiteral("rigidity Grip: vertices  / , reference facets 5 3"),
    };
    QCOMPARE(m_scene.describeRecords(), expected);
    // Deltas follow their vertices: old 5 becomes 4 and old 13 becomes 11, each with its own
    // offset, while the deltas of the removed 0 and 12 disappear.
    QCOMPARE(lift->getDeltaVertices(), (QVariantList{4, 11}));
    QCOMPARE(lift->getDelta(4), QVector3D(0, 0, 2));
    QCOMPARE(lift->getDelta(11), QVector3D(0, 0, 4));
    // The leaf map and the display mesh follow the new mesh.
    const quint8* leaves = m_scene.shape->getFacetToLeafMap();
    QVERIFY(leaves);
    QCOMPARE(leaves[2], quint8(0)); // the leaves are Left and Tip
    QCOMPARE(leaves[5], quint8(1));
    // Facet 0 lies in region Actor, which is not a leaf, so the leaf map gives it the marker for
    // no leaf.
    QCOMPARE(leaves[0], HxShape::c_noLeafRegion);
    auto* display = qobject_cast<HxFacetMesh*>(m_scene.object->getCurrentGeometry());
    QVERIFY(display && display != copy.get());
    // One level of subdivision splits a quad into 4 facets and a triangle into 3. Five quads and
    // one triangle remain, which gives 23.
    QCOMPARE(display->getNumFacets(), 5 * 4 + 3);
}

void TestTopology::setMeshAndRemapRefusesAnotherEdit()
{
    const QStringList before = m_scene.describeRecords();
    HxFacetMesh* mesh = m_scene.mesh;
    auto* propMesh = m_scene.propShape->getFacetMesh();
    HxSharedPtr<HxFacetMesh> propCopy = copyOf(propMesh);
    propCopy->addVertex(QVector3D(1, 1, 1));
    HxIndexChangeSet propChanges;
    // A count-only call records the map without making a mesh, which is enough to obtain maps that
    // belong to a different mesh.
    propCopy->removeUnusedVertices(false, &propChanges, true);
    HxSharedPtr<HxFacetMesh> copy = copyOf(mesh);
    const int one[] = {1};
    HxIndexChangeSet changes;
    copy->removeFacetList(1, one, &changes, true);

    // Maps of the prop's edit, an unedited copy, the installed mesh itself, and missing pieces.
    QVERIFY(HxShapeData::setMeshAndRemap(propChanges, m_scene.figure, m_scene.object, m_scene.shape, copy.get()) != 0);
    HxIndexChangeSet none;
    // The copy has one facet fewer than the installed mesh, while an empty change set says that
    // nothing changed. The two contradict each other, so the call is refused.
    QVERIFY(HxShapeData::setMeshAndRemap(none, m_scene.figure, m_scene.object, m_scene.shape, copy.get()) != 0);
    QVERIFY(HxShapeData::setMeshAndRemap(changes, m_scene.figure, m_scene.object, m_scene.shape, mesh) != 0);
    QVERIFY(HxShapeData::setMeshAndRemap(changes, m_scene.figure, m_scene.object, nullptr, copy.get()) != 0);
    QVERIFY(HxShapeData::setMeshAndRemap(changes, m_scene.figure, m_scene.object, m_scene.shape, nullptr) != 0);
    // A refused call must leave no partial result: the old mesh is still installed and the records
    // read as before. The same copy and maps are then accepted below, so the refusals did not use
    // them up either.
    QCOMPARE(m_scene.shape->getFacetMesh(), mesh);
    QCOMPARE(m_scene.describeRecords(), before);
    // Without object the node's is used.
    QCOMPARE(HxShapeData::setMeshAndRemap(changes, m_scene.figure, nullptr, m_scene.shape, copy.get()), 0);
    QCOMPARE(m_scene.shape->getFacetMesh(), copy.get());
}

void TestTopology::toolsHearTheRemapFirst()
{
    WatchingTool tool;
    tool.setNode(m_scene.figure);
    tool.enableSymmetry(true);
    // Noted before the edit: 3 mirrors to 0 and 12 to 13. Facets 0 and 6 are about to take
    // vertices 0 and 12, one from each of these pairs.
    QCOMPARE(tool.getSymmetricVertex(3), 0);
    QCOMPARE(tool.getSymmetricVertex(12), 13);
    HxSharedPtr<HxFacetMesh> copy = copyOf(m_scene.mesh);
    HxIndexChangeSet changes;
    const int facets[] = {0, 6};
    copy->removeFacetList(2, facets, &changes, true);
    QVERIFY(HxShapeData::setMeshAndRemap(changes, m_scene.figure, m_scene.object, m_scene.shape, copy.get()) == 0);
    // The exact list also rules out a second remap or a second topology signal for the same edit.
    QCOMPARE(tool.heard, (QStringList{QStringLiteral("remap"), QStringLiteral("topology")}));
    QCOMPARE(tool.vertexMapSeen, mapOf(changes, HxIndexChangeMap::VertexMap));
    // The mirror pairs are found again on the new numbers: old 3 (now 2) lost its partner 0.
    QCOMPARE(tool.getSymmetricVertex(2), -1);
    // Old 1 and 2 are now 0 and 1 and still form a pair. Old 13 is now 11 and has no partner,
    // since old 12 was removed.
    QCOMPARE(tool.getSymmetricVertex(0), 1);
    QCOMPARE(tool.getSymmetricVertex(11), -1);
}

void TestTopology::undoLockAndAssetSource()
{
    HxApp* app = m_env->app();
    QVERIFY(!app->isUndoLocked());
    {
        HxUndoStackLock outer;
        {
            HxUndoStackLock inner;
            QVERIFY(app->isUndoLocked());
        }
        // The inner lock has ended, but the outer one still holds. Locks must therefore be
        // counted, as a simple flag would already be cleared here.
        QVERIFY(app->isUndoLocked());
    }
    QVERIFY(!app->isUndoLocked());
    // If the count dropped to -1, the next lock would merely bring it back to 0 and the stack
    // would not be locked.
    app->unlockUndoStack(); // an unbalanced unlock does not go below zero
    {
        HxUndoStackLock lock;
        QVERIFY(app->isUndoLocked());
    }

    HxScene* scene = m_env->scene();
    // The spy is set up before anything touches the asset, so the count at the end covers the
    // whole sequence and not just the last call.
    QSignalSpy modified(scene, &HxScene::modifiedChanged);
    HxSceneAssetData::setSource(m_scene.figure, QStringLiteral("/tmp/figure.hxscene"));
    QCOMPARE(HxSceneAssetData::getSource(m_scene.figure), QStringLiteral("/tmp/figure.hxscene"));
    // Giving the asset a source does not mark it as modified. Calling modifyAsset() marks both the
    // asset and the scene that holds it.
    QVERIFY(!m_scene.figure->getSceneAsset()->isAssetModified());
    m_scene.figure->getSceneAsset()->modifyAsset();
    QVERIFY(m_scene.figure->getSceneAsset()->isAssetModified());
    QVERIFY(scene->isModified());
    HxSceneAssetData::clearSource(m_scene.figure);
    QVERIFY(HxSceneAssetData::getSource(m_scene.figure).isEmpty());
    // A null node is allowed and gives an empty source, as does a node for which none was set.
    QVERIFY(HxSceneAssetData::getSource(nullptr).isEmpty());
    QCOMPARE(HxSceneAssetData::getSource(m_scene.prop), QString());
    m_scene.prop->getSceneAsset()->modifyAsset(); // already modified: no second signal
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.at(0).at(0).toBool(), true);
}

// The moc include below is needed because the class with Q_OBJECT is declared in this source file
// and not in a header; without it the signal and slot tables would be missing when linking.
QTEST_MAIN(TestTopology)
#include "tst_topology.moc"
