// Merging the figures fitted to a figure into its geometry: the host's
// merge, checked record by record, and the Merge Fitted Figure(s) Geometry
// command with its real prompts.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "actions/hxpgmergefollowerfacetsaction.h"

#include <hx/hxapp.h>
#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmainwindow.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QMessageBox>
#include <QPointer>
#include <QtTest>

#include <numeric>

namespace {
// Checks a merge of a figure's followers on two levels: by calling mergeFollowers directly, and by
// running the command's executeAction while its dialogs are answered. Each test starts from a
// fresh scene built by init, attaches followers to the figure, notes the state as text or counts,
// merges, and compares the result with values worked out by hand or with a mesh built again.
// Followers are appended in the order they were attached, so the jacket must be added before the
// hat for the expected numbers to hold. A merge destroys the followers, so whatever a test needs
// from them must be read beforehand.
const QString c_title = QStringLiteral("Merge Fitted Figure(s) Geometry");
// The part before the colon is the window title, because action() records a dialog as title, colon
// and text. This message comes under a title of its own, not under c_title.
const QString c_subject = QStringLiteral(
    "Selection Error: This action requires a selected Omnix figure in the scene, with geometry and one or more "
    "followers.");

QString question(int n, const QString& label)
{
    // Both arg calls work on the literal alone, before the title is put in front. With 2 and
    // "Figure" the text reads: merge 2 figure(s) together into "Figure".
    return c_title + QStringLiteral(": You are about to merge %1 figure(s) together into \"%2\".\nThis cannot be "
                                    "undone! Would you like to continue?")
                         .arg(n)
                         .arg(label);
}

// FollowerWithoutGeometry adds the jacket as well, so a usable follower stands beside the bad one
// and the question still counts 2 figures.
enum Followers { NoFollowers, JacketAndHat, FollowerWithoutGeometry };
// action() uses the value as an index into its nodes array, so both must keep the same order.
// NothingSelected is 4, the null entry there.
enum Subject { FigureNode, BoneNode, JacketNode, PropNode, NothingSelected };
} // namespace

class TestMerge : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void hostMergeAppendsEveryRecord();
    void mergedEdgesAreThoseARebuildGives();
    void mergedPolygonRecordsCoverEveryFacet();
    void mergeKeepsEveryFiguresCorners_data();
    void mergeKeepsEveryFiguresCorners();
    void hostMergeRefusesWithoutChange();
    void recordsAboutTheFigureKeepTheirMeaning();
    void action_data();
    void action();

private:
    // "Hat": a figure following the figure, one triangle over (0, 4, 0),
    // (1, 4, 0), (0, 5, 0) in face group "Top" and surface "Skin" (both taken
    // by the figure), a facet set "Brim", a region "Crown" and a rigidity
    // group "Hands" (taken too) with vertex 2 rigid and facet 0 as reference.
    // A morph on at 1 lifts its vertex 1 by 0.5 in z. Edge (1, 2) weighs
    // 0.75, edge (2, 0) is selected, vertex 0 weighs 1.25.
    void addHat();
    void addFollowerWithoutGeometry();

    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    // A QPointer turns null once its object is deleted, which is how a test sees that the merge
    // has removed the hat.
    QPointer<HxFigure> m_hat;
};

// Qt Test calls this before each test function and before each data row, so a merged scene is
// never the starting point of the next case.
void TestMerge::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addGroups();
}

void TestMerge::cleanup()
{
    // The environment goes first because a failing QCOMPARE returns from the function at once, and
    // the teardown would then be skipped.
    m_env.reset();
    QCOMPARE(HxModalAnswer::pending(), 0);
}

void TestMerge::addHat()
{
    auto* mesh = new HxFacetMesh(QStringLiteral("hatMesh"));
    mesh->beginEdit(true);
    mesh->addVertex(QVector3D(0, 4, 0));
    mesh->addVertex(QVector3D(1, 4, 0));
    mesh->addVertex(QVector3D(0, 5, 0));
    mesh->createFaceGroup(QStringLiteral("Top"));
    mesh->addFacet(0, 1, 2, -1, 0, 1);
    mesh->finishEdit();
    mesh->setEdgeWeight(1, 2, 0.75f);
    // The result of findEdge indexes the flag array directly, so the edge has to exist: for a pair
    // without an edge the lookup gives -1.
    mesh->getEdgeFlagsPtr()[mesh->findEdge(2, 0)] |= HxFacetMesh::c_edgeSelected;
    mesh->setVertexWeight(0, 1.25f);
    auto* shape = new HxFacetShape(QStringLiteral("Default"), mesh);
    auto* object = new HxObject(QStringLiteral("HatObject"));
    object->addShape(shape);
    shape->createMaterial(QStringLiteral("Skin"));
    // Surface 1 is "Skin", created just above; surface 0 is the shape's "default", which is left
    // without facets. The merge has to carry that empty surface over too.
    mesh->setFacetMaterialGroup(0, 1);
    shape->findFacetSelectionGroup(QStringLiteral("Brim"), true)->setIndices({0});
    auto* crown = new HxGeometryRegion(QStringLiteral("Crown"));
    crown->setRegionFacetIndices({0});
    shape->setGeometryRegion(crown);
    auto* hands = new HxRigidityGroup(QStringLiteral("Hands"));
    hands->setRigidVertexIndexes({2});
    const int reference[] = {0};
    hands->setReferenceFacetIndexes(shape, reference, 1);
    shape->addRigidityGroup(hands);
    auto* lift = new HxMorph(QStringLiteral("Lift"));
    lift->setDelta(1, QVector3D(0, 0, 0.5f));
    lift->setValue(1.0);
    object->addModifier(lift);
    m_hat = new HxFigure(QStringLiteral("Hat"));
    m_hat->setObject(object);
    // Following is what makes the hat part of the merge; mergeFollowers is given no list of
    // figures.
    m_hat->setFollowTarget(m_scene.figure);
    m_env->scene()->addNode(m_hat);
}

// The figure follows but is never given an object, so there is nothing to merge from it and the
// host has to refuse.
void TestMerge::addFollowerWithoutGeometry()
{
    auto* empty = new HxFigure(QStringLiteral("Empty"));
    empty->setFollowTarget(m_scene.figure);
    m_env->scene()->addNode(empty);
}

void TestMerge::hostMergeAppendsEveryRecord()
{
    m_scene.addFittedFigure(m_env->scene());
    addHat();
    // Held in a QPointer so that the deletion of the jacket can be checked after the merge.
    const QPointer<HxFigure> jacket = m_scene.jacket;
    // The expected records are made by editing this snapshot, so a record that is not edited below
    // is also checked to be unchanged.
    const QStringList before = m_scene.describeRecords();
    // Remembers where the log ends, so that only lines written by this merge are searched for the
    // new names.
    const int logLines = m_env->app()->getLog().size();

    QCOMPARE(m_scene.figure->mergeFollowers(), 0u);

    // The jacket's 6 vertices and 2 facets (7 edges) follow the figure's 14,
    // 8 and 21; the hat's 3, 1 and 3 follow those.
    QStringList expected = before;
    // Vertex numbers shift by the vertices that come before: the jacket's facets 0 1 3 2 and 2 3 5
    // 4 gain 14, and the hat's 0 1 2 gains 14 + 6 = 20.
    expected[0] += QStringLiteral(" | 14 15 17 16 | 16 17 19 18 | 20 21 22");
    expected[1] = QStringLiteral("vertices: 23, edges: 31");
    // The hat's edges 1 and 2 are edges 29 and 30 of the merge.
    QCOMPARE(expected[4], QStringLiteral("edges: "));
    // The hat's edges start at 21 + 7 = 28, so its edge 1 becomes 29 and its edge 2 becomes 30,
    // with weight and selection kept.
    expected[4] = QStringLiteral("edges: 29 (21,22) w0.75, 30 (22,20) sel");
    QCOMPARE(expected[5], QStringLiteral("vertices: "));
    expected[5] = QStringLiteral("vertices: 20 w1.25");
    // The jacket's second facet, 1 + 8 = 9, joins the figure's "default" face group. That group is
    // shared by name, while a follower's "Top" gets a name of its own.
    expected.replace(expected.indexOf(QStringLiteral("faceGroup default: 0 1 2 3 4 5")),
                     QStringLiteral("faceGroup default: 0 1 2 3 4 5 9"));
    expected.replace(expected.indexOf(QStringLiteral("surface default: 0 1 2 6 7")),
                     QStringLiteral("surface default: 0 1 2 6 7"));
    const int afterSurfaces = expected.indexOf(QStringLiteral("surface Skin: 3 4 5")) + 1;
    // The three inserts use the same position, so the last one ends up first: default 2, default
    // 3, Skin 2. Unlike the face group, a follower's "default" surface is not joined with the
    // figure's but renamed.
    expected.insert(afterSurfaces, QStringLiteral("surface Skin 2: 10"));
    expected.insert(afterSurfaces, QStringLiteral("surface default 3: "));
    expected.insert(afterSurfaces, QStringLiteral("surface default 2: 8 9"));
    const int afterFaceGroups = expected.indexOf(QStringLiteral("faceGroup Top: 6 7")) + 1;
    expected.insert(afterFaceGroups, QStringLiteral("faceGroup Top 2: 10"));
    expected.insert(afterFaceGroups, QStringLiteral("faceGroup Sleeve: 8"));
    // "Brim" and "Crown" are not taken in the figure, so they keep their names and only their
    // facet moves from 0 to 8 + 2 = 10.
    expected.insert(expected.indexOf(QStringLiteral("facets set Front: 0 1")) + 1, QStringLiteral("facets set Brim: 10"));
    expected.insert(expected.indexOf(QStringLiteral("region Tip: 7")) + 1, QStringLiteral("region Crown: 10"));
    // "Hands" exists in the figure already, so the hat's group is renamed. Its rigid vertex 2
    // becomes 22 and its reference facet 0 becomes 10.
    expected << QStringLiteral("rigidity Hands 2: vertices 22 / , reference facets 10");
    QCOMPARE(m_scene.describeRecords(), expected);

    const HxFacetMesh* merged = m_scene.shape->getFacetMesh();
    // Looks at both sides of each seam: 13 is the figure's last vertex, 14 and 19 are the jacket's
    // first and last, and 20 is the hat's first.
    QCOMPARE(merged->getVertex(13), QVector3D(1, 3, 0));
    QCOMPARE(merged->getVertex(14), QVector3D(2, 0, 0));
    QCOMPARE(merged->getVertex(19), QVector3D(3, 2, 0));
    QCOMPARE(merged->getVertex(20), QVector3D(0, 4, 0));
    // Where the hat showed it: its morph applied.
    QCOMPARE(merged->getVertex(21), QVector3D(1, 4, 0.5f));
    QCOMPARE(merged->getVertex(22), QVector3D(0, 5, 0));
    QCOMPARE(m_scene.shape->getMaterialNames(),
             (QStringList{QStringLiteral("default"), QStringLiteral("Skin"), QStringLiteral("default 2"),
                          QStringLiteral("default 3"), QStringLiteral("Skin 2")}));

    QVERIFY(!jacket);
    QVERIFY(!m_hat);
    QCOMPARE(m_scene.figure->getNumFollowSkeletons(), 0);
    QVERIFY(!m_env->scene()->findNode(QStringLiteral("Jacket")));
    QVERIFY(!m_env->scene()->findNode(QStringLiteral("Hat")));

    // Every name given anew is said in the log.
    const QStringList log = m_env->app()->getLog().mid(logLines);
    for (const QString& renamed : {QStringLiteral("\"default 2\""), QStringLiteral("\"default 3\""),
                                   QStringLiteral("\"Top 2\""), QStringLiteral("\"Skin 2\""), QStringLiteral("\"Hands 2\"")})
        QVERIFY2(!log.filter(renamed).isEmpty(), qPrintable(renamed + QStringLiteral(" not in: ") + log.join('\n')));
}

// The followers' edges and edge lookup are carried over, not derived again:
// they must be what deriving them from the merged facets gives.
void TestMerge::mergedPolygonRecordsCoverEveryFacet()
{
    // The figure's first two facets as one polygon; its followers have none.
    m_scene.addFittedFigure(m_env->scene());
    addHat();
    HxFacetMesh* mesh = m_scene.shape->getFacetMesh();
    // The starts become 0 0 2 3 4 5 6 7: each facet names the first facet of its polygon, and
    // facet 1 points back to 0.
    QVector<qint32> starts(mesh->getNumFacets());
    std::iota(starts.begin(), starts.end(), 0);
    starts[1] = 0;
    QVERIFY(mesh->setPolygonStarts(starts, nullptr, false));
    const int before = mesh->getNumFacets();
    QCOMPARE(m_scene.figure->mergeFollowers(), 0u);
    // Asked for again after the merge, so the test does not rely on the shape keeping the same
    // mesh object.
    const HxFacetMesh* merged = m_scene.shape->getFacetMesh();
    QVERIFY(merged->getNumFacets() > before);
    QCOMPARE(merged->getPolygonStarts().size(), merged->getNumFacets());
    QCOMPARE(merged->getPolygonStart(1), 0);
    // Followers without polygon records must count as one polygon per facet, under their new
    // numbers: facet 8 starts at 8, not at 0.
    for (int f = before; f < merged->getNumFacets(); ++f)
        QCOMPARE(merged->getPolygonStart(f), f);
}

// Feeds the merged vertices and facets, in order, into an empty mesh that derives its own edges,
// then compares both meshes edge by edge. The numbering has to agree too, not just the set of
// edges.
void TestMerge::mergedEdgesAreThoseARebuildGives()
{
    m_scene.addFittedFigure(m_env->scene());
    addHat();
    QCOMPARE(m_scene.figure->mergeFollowers(), 0u);
    const HxFacetMesh* merged = m_scene.shape->getFacetMesh();

    HxFacetMesh rebuilt;
    rebuilt.beginEdit(true);
    for (int v = 0; v < merged->getNumVertices(); ++v)
        rebuilt.addVertex(merged->getVertex(v));
    for (int f = 0; f < merged->getNumFacets(); ++f) {
        const HxFacet& facet = merged->getFacet(f);
        // addFacet has to return f, otherwise the two meshes would not line up and the comparisons
        // below would mean nothing. A triangle passes its -1 as the fourth index.
        QCOMPARE(rebuilt.addFacet(facet.m_vertIndices[0], facet.m_vertIndices[1], facet.m_vertIndices[2],
                                  facet.m_vertIndices[3]),
                 f);
    }
    rebuilt.finishEdit();

    QCOMPARE(merged->getNumEdges(), rebuilt.getNumEdges());
    for (int f = 0; f < merged->getNumFacets(); ++f) {
        for (int k = 0; k < 4; ++k)
            QCOMPARE(merged->getFacet(f).m_edgeIndices[k], rebuilt.getFacet(f).m_edgeIndices[k]);
        // A follower's base facet index has to be shifted as well: the hat's only facet must name
        // 10, not 0.
        QCOMPARE(merged->getFacet(f).m_baseFacetIndex, f);
    }
    for (int e = 0; e < merged->getNumEdges(); ++e) {
        const HxEdge& mine = merged->getEdge(e);
        const HxEdge& theirs = rebuilt.getEdge(e);
        QCOMPARE(mine.m_vertIndices[0], theirs.m_vertIndices[0]);
        QCOMPARE(mine.m_vertIndices[1], theirs.m_vertIndices[1]);
        QCOMPARE(mine.m_facetIndex, theirs.m_facetIndex);
        QCOMPARE(mine.m_slotCode, theirs.m_slotCode);
        // The lookup has to find an edge from either end, whichever vertex is given first.
        QCOMPARE(merged->findEdge(mine.m_vertIndices[0], mine.m_vertIndices[1]), e);
        QCOMPARE(merged->findEdge(mine.m_vertIndices[1], mine.m_vertIndices[0]), e);
    }
    // No pair without an edge is found: the figure's first vertex with the hat's last.
    QCOMPARE(merged->findEdge(0, merged->getNumVertices() - 1), -1);
}

void TestMerge::mergeKeepsEveryFiguresCorners_data()
{
    QTest::addColumn<bool>("figureHasCorners");
    QTest::addRow("the figure's own and the hat's") << true;
    QTest::addRow("only the hat's") << false;
}

// If just one figure in the merge has corner attributes, the merged mesh needs entries for all
// facets, with empty ones for the figures that have none. The second row leaves the figure itself
// without any.
void TestMerge::mergeKeepsEveryFiguresCorners()
{
    QFETCH(bool, figureHasCorners);
    if (figureHasCorners)
        m_scene.addCornerAttributes();
    const QStringList figureCorners = HxTestScene::describeCorners(m_scene.mesh);
    m_scene.addFittedFigure(m_env->scene()); // the jacket has none
    addHat();
    auto* hatShape = qobject_cast<HxFacetShape*>(m_hat->getObject()->getCurrentShape());
    HxFacetMesh* hat = hatShape->getFacetMesh();
    HxCornerAttributes a;
    a.texCoords = {0.5f, 0.25f, 1, 0};
    // One index per corner, with -1 for none: corner 0 takes the second pair (1, 0), corner 1 has
    // no coordinates and corner 2 takes the first pair (0.5, 0.25). The last -1 fills the fourth
    // slot of a triangle.
    a.texCoordIndices = {1, -1, 0, -1};
    a.normals = {0, 0, -1};
    a.normalIndices = {0, 0, 0, -1};
    a.smoothingGroups = {5};
    QVERIFY(hat->setCornerAttributes(a));
    hatShape->getMaterial(1)->setColor(QColor(10, 20, 30));
    hatShape->getMaterial(1)->setLibraryEntry(QStringLiteral("Kd 0.04 0.08 0.12\nmap_Kd felt.png\n"));

    QCOMPARE(m_scene.figure->mergeFollowers(), 0u);

    const QStringList merged = HxTestScene::describeCorners(m_scene.shape->getFacetMesh());
    // The figure's 8 facets come first and must read as before the merge. The jacket's two have
    // empty corners and smoothing group 0, and the hat's values stay with vertices 20 to 22.
    QCOMPARE(merged.mid(0, 8), figureCorners);
    QCOMPARE(merged.mid(8), (QStringList{QStringLiteral("14:/ 15:/ 17:/ 16:/ s0"), QStringLiteral("16:/ 17:/ 19:/ 18:/ s0"),
                                         QStringLiteral("20:(1,0)/(0,0,-1) 21:/(0,0,-1) 22:(0.5,0.25)/(0,0,-1) s5")}));
    // The hat's surface keeps its colour and library entry under its new name.
    const HxMaterial* skin2 = m_scene.shape->findMaterial(QStringLiteral("Skin 2"));
    QVERIFY(skin2);
    QCOMPARE(skin2->getColor(), QColor(10, 20, 30));
    QCOMPARE(skin2->getLibraryEntry(), QStringLiteral("Kd 0.04 0.08 0.12\nmap_Kd felt.png\n"));
}

// A refused merge is all or nothing: it returns nonzero, gives its reason in the last log line,
// and leaves even the jacket, which could have been merged, in the scene.
void TestMerge::hostMergeRefusesWithoutChange()
{
    const QStringList before = m_scene.describeRecords();
    QVERIFY(m_scene.figure->mergeFollowers() != 0);
    QVERIFY(m_env->app()->getLog().last().contains(QStringLiteral("no figure follows it")));

    m_scene.addFittedFigure(m_env->scene());
    addFollowerWithoutGeometry();
    const HxFacetMesh* mesh = m_scene.shape->getFacetMesh();
    QVERIFY(m_scene.figure->mergeFollowers() != 0);
    QVERIFY(m_env->app()->getLog().last().contains(QStringLiteral("\"Empty\" has no facet geometry")));
    // The same pointer shows that the mesh was not swapped for another one with equal content.
    QCOMPARE(m_scene.shape->getFacetMesh(), mesh);
    QCOMPARE(m_scene.describeRecords(), before);
    QVERIFY(m_env->scene()->findNode(QStringLiteral("Jacket")));
}

// Other nodes and modifiers store facet numbers and element counts of the figure. As followers are
// appended behind, the numbers stay valid, but the counts have to grow with the mesh.
void TestMerge::recordsAboutTheFigureKeepTheirMeaning()
{
    m_scene.addFittedFigure(m_env->scene());
    auto* pin = new HxRigidFollowNode(QStringLiteral("Pin"));
    m_env->scene()->addNode(pin);
    pin->getFollowTargetControl()->setValue(m_scene.figure);
    // 14 is the figure's vertex count before the merge. The jacket's 6 bring it to 20 below, and
    // its 2 facets take the facet count from 8 to 10.
    pin->setVertexCount(14);
    const int t6[] = {6};
    pin->getGroup()->setReferenceFacetIndexes(m_scene.shape, t6, 1);
    pin->setWSPos(QVector3D(-1, 4, 0));
    QVERIFY(pin->isFollowing());
    auto* graft = new HxConditionalGraftModifier(QStringLiteral("Collar"));
    graft->setSelfCullTargetFacetCount(8);
    graft->setSelfCullFaces({6, 7});
    m_scene.object->addModifier(graft);

    QCOMPARE(m_scene.figure->mergeFollowers(), 0u);
    // Facet 6 is still t6 of the merged mesh: the pin follows it where it stood.
    QVERIFY(pin->isFollowing());
    QCOMPARE(pin->getVertexCount(), 20);
    QCOMPARE(pin->getFacetCount(), 10);
    QCOMPARE(pin->getWSPos(), QVector3D(-1, 4, 0));
    QCOMPARE(graft->getSelfCullTargetFacetCount(), 10);
    QCOMPARE(graft->getSelfCullFaces(), (QVector<int>{6, 7}));
    HxFacetMesh* merged = m_scene.shape->getFacetMesh();
    // Moving a vertex shows that the pin still reads the live merged mesh: lifting vertex 12 by 3
    // takes the pin from 4 to 5.5 in y.
    merged->setVertex(12, merged->getVertex(12) + QVector3D(0, 3, 0));
    QCOMPARE(pin->getWSPos(), QVector3D(-1, 5.5f, 0));
}

void TestMerge::action_data()
{
    QTest::addColumn<int>("followers");
    QTest::addColumn<int>("subject");
    QTest::addColumn<bool>("prompts");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("merged");

    const QString success = c_title + QStringLiteral(": Merge finished successfully.");
    const QString failure = c_title + QStringLiteral(": Error during merge process. See log for details.");
    QTest::newRow("no followers") << int(NoFollowers) << int(FigureNode) << true << "Yes" << QStringList{c_subject}
                                  << false;
    QTest::newRow("nothing selected") << int(JacketAndHat) << int(NothingSelected) << true << "Yes"
                                      << QStringList{c_subject} << false;
    QTest::newRow("not a figure") << int(JacketAndHat) << int(PropNode) << true << "Yes" << QStringList{c_subject}
                                  << false;
    // Being a follower is not enough: the selected figure itself must have followers, so the
    // jacket is turned down like the prop.
    QTest::newRow("a follower without followers") << int(JacketAndHat) << int(JacketNode) << true << "Yes"
                                                  << QStringList{c_subject} << false;
    // A selected bone stands for its figure, so the question names "Figure" and the merge goes
    // ahead.
    QTest::newRow("bone, two followers") << int(JacketAndHat) << int(BoneNode) << true << "Yes"
                                         << QStringList{question(2, QStringLiteral("Figure")), success} << true;
    QTest::newRow("answered no") << int(JacketAndHat) << int(FigureNode) << true << "No"
                                 << QStringList{question(2, QStringLiteral("Figure"))} << false;
    // With prompts off, both the question and the success message are left out and the merge runs
    // at once.
    QTest::newRow("prompts off") << int(JacketAndHat) << int(FigureNode) << false << "Yes" << QStringList() << true;
    QTest::newRow("failure") << int(FollowerWithoutGeometry) << int(FigureNode) << true << "Yes"
                             << QStringList{question(2, QStringLiteral("Figure")), failure} << false;
    // An error is shown even with prompts off; only the question before it is dropped.
    QTest::newRow("failure, prompts off") << int(FollowerWithoutGeometry) << int(FigureNode) << false << "Yes"
                                          << QStringList{failure} << false;
}

void TestMerge::action()
{
    QFETCH(int, followers);
    QFETCH(int, subject);
    QFETCH(bool, prompts);
    QFETCH(QString, answer);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, merged);

    if (followers != NoFollowers)
        m_scene.addFittedFigure(m_env->scene());
    if (followers == JacketAndHat)
        addHat();
    if (followers == FollowerWithoutGeometry)
        addFollowerWithoutGeometry();
    m_scene.figure->setLabel(QStringLiteral("Figure"));
    HxNode* nodes[] = {m_scene.figure, m_scene.chest, m_scene.jacket, m_scene.prop, nullptr};
    m_env->scene()->setPrimarySelection(nodes[subject]);
    m_env->app()->setShowPrompts(prompts);
    const int facets = m_scene.mesh->getNumFacets();
    // Taken before the action because it depends on the row: 0 without followers, otherwise 2.
    const int followersBefore = m_scene.figure->getNumFollowSkeletons();

    HxViewportMgr* viewports = m_env->window()->getViewportMgr();
    bool lockedWhileMerging = false;
    // The lock can only be seen from inside the merge, so it is sampled when the shape reports its
    // change. In rows without a merge the flag has to stay false.
    connect(m_scene.shape, &HxFacetShape::geometryChanged, this,
            [&] { lockedWhileMerging = viewports->redrawsLocked(); });
    // Attached after the scene and selection are set up, so that only redraws from the action
    // itself are counted.
    QSignalSpy redraws(viewports, &HxViewportMgr::redraw);

    QStringList seen;
    HxPGMergeFollowerFacetsAction action;
    // executeAction blocks in its modal dialogs, so they are answered from a callback while it
    // runs. Each dialog is recorded before its button is pressed.
    HxModalAnswer::whileRunning([&] { action.executeAction(); },
                                [&](QWidget* modal) {
                                    auto* box = qobject_cast<QMessageBox*>(modal);
                                    seen << modal->windowTitle() + QStringLiteral(": ") + (box ? box->text() : QString());
                                    // Only the question has a Yes button. The other messages get
                                    // OK, so the row's answer plays no part in them.
                                    const bool asked = box && box->button(QMessageBox::Yes);
                                    HxModalAnswer::press(asked ? answer : QStringLiteral("OK"))(modal);
                                });
    QCOMPARE(seen, dialogs);
    // The three extra facets are the jacket's 2 and the hat's 1; every row that merges uses
    // JacketAndHat.
    QCOMPARE(m_scene.shape->getFacetMesh()->getNumFacets(), merged ? facets + 3 : facets);
    QCOMPARE(m_scene.figure->getNumFollowSkeletons(), merged ? 0 : followersBefore);
    QCOMPARE(lockedWhileMerging, merged);
    // The lock must be released on each way out, also after an error, a No or a wrong selection.
    QVERIFY(!viewports->redrawsLocked());
    if (merged)
        QCOMPARE(redraws.count(), 1);
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included below,
// after the class.
QTEST_MAIN(TestMerge)
#include "tst_merge.moc"
