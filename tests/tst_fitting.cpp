// The host's side of fitting: follow chains, node positions and labels,
// fitting data and its use (auto-hidden facets, read back from a real
// viewport), rigid follow nodes following their reference facets, and the
// node picker.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"
#include "hxviewportfixture.h"

#include <hx/hx3dviewport.h>
#include <hx/hxapp.h>
#include <hx/hxbox3.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxnodedlg.h>
#include <hx/hxnodelistfilter.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A filter that offers the nodes whose name is listed and notes each call.
class NamesFilter : public HxNodeListFilter
{
public:
    // Both pointers belong to the test, which must keep the list and the flag alive longer than
    // whoever holds the filter.
    NamesFilter(QStringList names, QStringList* calls, bool* destroyed)
        : m_names(std::move(names)), m_calls(calls), m_destroyed(destroyed)
    {
    }
    // The flag is the test's only way to learn that the filter's owner deleted it, since the
    // object itself can no longer be asked.
    ~NamesFilter() override { *m_destroyed = true; }
    void nodeAddStarting() override { *m_calls << QStringLiteral("start"); }
    // The name is noted before the decision, so refused nodes show up in the list too. This is how
    // a test sees which nodes were put to the filter at all, not just which ones got through.
    bool acceptNode(HxNode* node) override
    {
        *m_calls << node->getName();
        // An empty list lets every node through, so a row that is only about the class name needs
        // no names.
        return m_names.isEmpty() || m_names.contains(node->getName());
    }
    void nodeAddEnded() override { *m_calls << QStringLiteral("end"); }

private:
    QStringList m_names;
    QStringList* m_calls;
    bool* m_destroyed;
};

// Reads the picker's tree from top to bottom, a parent before its children. With offered true it
// returns the items that can be selected, with false the greyed ones that cannot. A child gets two
// blanks whatever its depth, so "hip" and the "chest" below it both start with two; the rows tell
// a child from a top-level item, but not how deep it sits.
QStringList treeItems(const QTreeWidget* tree, bool offered)
{
    QStringList out;
    // The iterator takes a non-const tree, hence the cast; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        if (bool((*it)->flags() & Qt::ItemIsSelectable) == offered)
            out << QString((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0);
    }
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, once per row when a slot of the same name ending in
// _data supplies rows. init() and cleanup() are not tests: they run around each row, so a row may
// delete nodes or change the mesh without the next one noticing.
class TestFitting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void followChainsNeverLoop_data();
    void followChainsNeverLoop();
    void followersCounted();
    void adoptedNodePositions_data();
    void adoptedNodePositions();
    void uniqueLabels_data();
    void uniqueLabels();
    void fittingRecords_data();
    void fittingRecords();

    void autoHiddenFacets_data();
    void autoHiddenFacets();
    void mismatchSaidOncePerRecord();
    void hiddenFaceNotDrawnWhileGarmentShown();

    void rigidFollowNodeFollows_data();
    void rigidFollowNodeFollows();
    void newReferenceKeepsPlace();
    void followLoopEnds();
    void rigidFollowMarkerDrawnAndPicked();

    void nodePicker_data();
    void nodePicker();
    void nodePickerAnswer();

private:
    // Owns the application, window and scene a test works in. Nodes named by m_scene live in its
    // scene, so m_scene is of use only while this is set.
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
};

// The environment has to come first, because the test scene is built inside its scene. The fitted
// figure is added last and supplies the jacket, which follows the figure from the start.
void TestFitting::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addFittedFigure(m_env->scene());
}

void TestFitting::cleanup()
{
    // A queued dialog answer may still be finishing when the test body returns. The macro runs the
    // event loop until none is pending, so the environment is not torn down under one.
    QTRY_COMPARE(HxModalAnswer::pending(), 0);
    m_env.reset();
}

// The same six cases run for figures and for bones, as the two have separate setters that must
// both refuse a loop.
void TestFitting::followChainsNeverLoop_data()
{
    // Links are set in order; the last one is the one checked.
    QTest::addColumn<bool>("bones");
    QTest::addColumn<QStringList>("links"); // "A>B": A follows B; "A>": A stops following
    QTest::addColumn<bool>("lastAccepted");

    for (bool bones : {false, true}) {
        const char* kind = bones ? "bones" : "figures";
        QTest::addRow("%s: itself", kind) << bones << QStringList{"A>A"} << false;
        QTest::addRow("%s: each other", kind) << bones << QStringList{"A>B", "B>A"} << false;
        QTest::addRow("%s: a ring of three", kind) << bones << QStringList{"A>B", "B>C", "C>A"} << false;
        QTest::addRow("%s: a chain", kind) << bones << QStringList{"A>B", "B>C"} << true;
        QTest::addRow("%s: two following one", kind) << bones << QStringList{"A>C", "B>C"} << true;
        // Clearing A's link first takes away the path back to B, so B may then follow A although A
        // once followed B.
        QTest::addRow("%s: a ring broken first", kind) << bones << QStringList{"A>B", "A>", "B>A"} << true;
    }
}

// Sets up the links but the last, which must all succeed, then checks the last one twice: by what
// the setter returns and by whom the follower follows afterwards.
void TestFitting::followChainsNeverLoop()
{
    QFETCH(bool, bones);
    QFETCH(QStringList, links);
    QFETCH(bool, lastAccepted);

    QHash<QString, HxFigure*> figures;
    QHash<QString, HxBone*> boneOf;
    for (const char* name : {"A", "B", "C"}) {
        auto* figure = new HxFigure(QLatin1String(name));
        // Each figure has one bone of the same name, so one letter in a link finds either the
        // figure or the bone.
        boneOf.insert(QLatin1String(name), figure->addBone(QLatin1String(name)));
        figures.insert(QLatin1String(name), figure);
        m_env->scene()->addNode(figure);
    }
    // The left name is looked up with [] as it is always one of the three. The right one uses
    // value(), which gives null for a name not in the table, so "A>" passes null to the setter and
    // that ends the following.
    auto link = [&](const QString& l) {
        const QString from = l.section(QLatin1Char('>'), 0, 0), to = l.section(QLatin1Char('>'), 1, 1);
        return bones ? boneOf[from]->setFollowBone(boneOf.value(to)) : figures[from]->setFollowTarget(figures.value(to));
    };
    // Stops one short of the end: these links only prepare the case, and a refusal here would mean
    // the row tests something else.
    for (int i = 0; i + 1 < links.size(); ++i)
        QVERIFY(link(links[i]));
    const QString last = links.last();
    const QString from = last.section(QLatin1Char('>'), 0, 0);
    // The casts to HxNode give both branches of the conditional one pointer type, so bones and
    // figures can share the comparison below.
    HxNode* before = bones ? static_cast<HxNode*>(boneOf[from]->getFollowBone()) : figures[from]->getFollowTarget();
    QCOMPARE(link(last), lastAccepted);
    HxNode* after = bones ? static_cast<HxNode*>(boneOf[from]->getFollowBone()) : figures[from]->getFollowTarget();
    const QString to = last.section(QLatin1Char('>'), 1, 1);
    HxNode* wanted = bones ? static_cast<HxNode*>(boneOf.value(to)) : figures.value(to);
    // A refused link must leave the follower as it was. In the refused rows the last follower had
    // no target yet, so this means still null and not half linked.
    QCOMPARE(after, lastAccepted ? wanted : before);
}

// Checks the list a figure keeps of its followers. It is never set directly: each change comes
// from a follower's setFollowTarget() or from a follower being deleted.
void TestFitting::followersCounted()
{
    HxFigure* figure = m_scene.figure;
    QCOMPARE(figure->getNumFollowSkeletons(), 1);
    // The jacket was fitted in init(), so it holds place 0, and the gloves added next must come
    // after it at place 1.
    QCOMPARE(figure->getFollowSkeleton(0), static_cast<HxSkeleton*>(m_scene.jacket));
    auto* gloves = new HxFigure(QStringLiteral("Gloves"));
    m_env->scene()->addNode(gloves);
    QVERIFY(gloves->setFollowTarget(figure));
    QCOMPARE(figure->getNumFollowSkeletons(), 2);
    QCOMPARE(figure->getFollowSkeleton(1), static_cast<HxSkeleton*>(gloves));
    // Following another figure, or none, ends following this one; so does being deleted.
    QVERIFY(m_scene.jacket->setFollowTarget(gloves));
    QCOMPARE(figure->getNumFollowSkeletons(), 1);
    QCOMPARE(gloves->getNumFollowSkeletons(), 1);
    delete m_scene.jacket;
    m_scene.jacket = nullptr;
    QCOMPARE(gloves->getNumFollowSkeletons(), 0);
    QVERIFY(gloves->setFollowTarget(nullptr));
    QCOMPARE(figure->getNumFollowSkeletons(), 0);
    // Asking for a place past the end gives null rather than failing; here the list is empty, so
    // even 0 is past it.
    QCOMPARE(figure->getFollowSkeleton(0), static_cast<HxSkeleton*>(nullptr));
}

void TestFitting::adoptedNodePositions_data()
{
    QTest::addColumn<bool>("keepWorld");
    QTest::addColumn<bool>("fromTopLevel");
    QTest::addColumn<QVector3D>("world"); // the node's world position after the move

    // The node stands at (1, 2, 3), the prop at (2, 0, -1) and the chest at (0, 1.5, 0).
    QTest::newRow("from the top level, world kept") << true << true << QVector3D(1, 2, 3);
    QTest::newRow("from the top level, offset kept") << false << true << QVector3D(1, 2, 3) + QVector3D(0, 1.5f, 0);
    // As a child of the prop the node has the local position (1, 2, 3) - (2, 0, -1) = (-1, 2, 4).
    // Keeping the world position ignores that; keeping the offset, in the next row, adds it to the
    // chest's position and gives (-1, 3.5, 4).
    QTest::newRow("from the prop, world kept") << true << false << QVector3D(1, 2, 3);
    QTest::newRow("from the prop, offset kept") << false << false << QVector3D(-1, 2, 4) + QVector3D(0, 1.5f, 0);
}

// Moves a node under the chest from the top level or from another parent, and checks that its
// position, its old parent's list and the scene's list agree afterwards.
void TestFitting::adoptedNodePositions()
{
    QFETCH(bool, keepWorld);
    QFETCH(bool, fromTopLevel);
    QFETCH(QVector3D, world);

    HxScene* scene = m_env->scene();
    m_scene.prop->setWSPos(QVector3D(2, 0, -1));
    m_scene.chest->setWSPos(QVector3D(0, 1.5f, 0));
    auto* node = new HxNode(QStringLiteral("Moved"));
    if (fromTopLevel)
        scene->addNode(node);
    else
        m_scene.prop->addNodeChild(node);
    // Set after the node has its first parent, so that (1, 2, 3) is its world position in both
    // cases and only the local position differs.
    node->setWSPos(QVector3D(1, 2, 3));
    // Counted before the move, as the move itself may take the node off the top level.
    const int topLevel = scene->getNumNodes();

    m_scene.chest->addNodeChild(node, keepWorld);
    QCOMPARE(node->getNodeParent(), static_cast<HxNode*>(m_scene.chest));
    QCOMPARE(node->getWSPos(), world);
    // The chest stands at (0, 1.5, 0) and is not turned, so the local position is the plain
    // difference. For the first row it is (1, 0.5, 3).
    QCOMPARE(node->getLocalPos(), world - QVector3D(0, 1.5f, 0));
    // Adopted from the top level, it is no longer one of the scene's top-level nodes.
    QCOMPARE(scene->getNumNodes(), fromTopLevel ? topLevel - 1 : topLevel);
    QCOMPARE(m_scene.prop->getNumNodeChildren(), 0);
    // A local position set after the move must count from the new parent: (0, 0, 1) under the
    // chest gives (0, 1.5, 1).
    node->setLocalPos(QVector3D(0, 0, 1));
    QCOMPARE(node->getWSPos(), QVector3D(0, 1.5f, 1));
    // Deleting the new parent deletes it, and the scene lists neither.
    QPointer<HxNode> guard(node);
    // The figure is deleted, not the chest itself, so the node has to go through several levels of
    // children. The guard turns null when it does, which is checked without touching the deleted
    // node.
    delete m_scene.figure;
    QVERIFY(guard.isNull());
    QVERIFY(!scene->findNode(QStringLiteral("Moved")));
}

void TestFitting::uniqueLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("unique");
    QTest::newRow("free") << "Hat" << "Hat";
    QTest::newRow("a top-level node's") << "Prop" << "Prop 2";
    QTest::newRow("a bone's, deep down") << "chest" << "chest 2";
    // The test adds "Crown" below the hip and "Crown 2" at the top level. Both are taken, so
    // counting goes on to 3.
    QTest::newRow("the next number free") << "Crown" << "Crown 3";
    QTest::newRow("the node's own label does not count") << "Mine" << "Mine";
}

// The label is asked for on behalf of the node "Mine". Nodes below the top level count as well,
// which is why one crown is placed under a bone.
void TestFitting::uniqueLabels()
{
    QFETCH(QString, label);
    QFETCH(QString, unique);

    auto* crown = new HxNode(QStringLiteral("Crown"));
    auto* crown2 = new HxNode(QStringLiteral("Crown 2"));
    m_scene.hip->addNodeChild(crown);
    m_env->scene()->addNode(crown2);
    auto* mine = new HxNode(QStringLiteral("Mine"));
    m_env->scene()->addNode(mine);
    QCOMPARE(m_env->scene()->getUniqueTopLevelLabel(label, mine), unique);
}

// Facets 0 to 5 and 6 to 7 are the figure's; the weld points are the numbers of the vertices at
// the listed facets' corners.
void TestFitting::fittingRecords_data()
{
    QTest::addColumn<QVector<int>>("faces");
    QTest::addColumn<QVector<int>>("weldPoints");
    QTest::addColumn<QVector<int>>("hidden");

    QTest::newRow("a quad") << QVector<int>{0} << QVector<int>{0, 1, 4, 5} << QVector<int>{0};
    QTest::newRow("a triangle") << QVector<int>{6} << QVector<int>{8, 9, 12} << QVector<int>{6};
    // Facet 4 is listed twice and facets 1 and 4 have corners in common, yet each number may come
    // out just once and in rising order, in both lists.
    QTest::newRow("shared corners once, ascending") << QVector<int>{4, 1, 4} << QVector<int>{1, 2, 5, 6, 9, 10} << QVector<int>{1, 4};
    // The mesh has facets 0 to 7, so 8 and -1 add no weld points. The hidden list is set from
    // numbers alone, with no mesh to compare them with: it drops the negative one but keeps 8.
    QTest::newRow("facets the mesh lacks are left out") << QVector<int>{7, 8, -1} << QVector<int>{10, 11, 13} << QVector<int>{7, 8};
}

// Feeds the same facets to the jacket and to a graft modifier on it and expects equal records from
// both, so the two cannot drift apart.
void TestFitting::fittingRecords()
{
    QFETCH(QVector<int>, faces);
    QFETCH(QVector<int>, weldPoints);
    QFETCH(QVector<int>, hidden);

    // The figure's and the graft modifier's records alike.
    auto* graft = new HxConditionalGraftModifier(QStringLiteral("Collar"));
    m_scene.jacket->getObject()->addModifier(graft);
    // The spies start after the modifier is added, so they count only the setters: two calls on
    // the jacket and three on the graft, one signal for each.
    QSignalSpy figureChanged(m_scene.jacket, &HxFigure::fittingDataChanged);
    QSignalSpy graftChanged(graft, &HxModifier::modifierChanged);
    m_scene.jacket->setWeldPointsFromFaceList(m_scene.figure, faces);
    m_scene.jacket->setFollowTargetHiddenFaces(faces);
    graft->setWeldPointsFromFaceList(m_scene.figure, faces);
    graft->setFollowTargetHiddenFaces(faces);
    graft->setSelfCullFaces(faces);
    for (const HxFittingData* data : {&m_scene.jacket->getFittingData(), &graft->getFittingData()}) {
        QCOMPARE(data->getWeldPoints(), weldPoints);
        // The counts were not passed in. Setting the weld points takes them from the figure's
        // mesh, and they later tell whether the facet numbers still mean the same facets.
        QCOMPARE(data->getWeldPointsFaceCount(), 8);
        QCOMPARE(data->getWeldPointsVertexCount(), 14);
        QCOMPARE(data->getFollowTargetHiddenFaces(), hidden);
    }
    QCOMPARE(graft->getSelfCullFaces(), hidden);
    QCOMPARE(figureChanged.count(), 2);
    QCOMPARE(graftChanged.count(), 3);
    // The enable dial: on at first, labelled with the modifier's name.
    QCOMPARE(graft->getEnableControl()->getLabel(), QStringLiteral("Collar"));
    QVERIFY(graft->isEnabled());
    graft->getEnableControl()->setValue(0.0);
    QVERIFY(!graft->isEnabled());
}

// Each row names one change to the fitted scene. The hidden facets are the union of what the
// jacket, its grafts and the figure's own self-culling graft ask for, and a record whose counts do
// not fit drops out alone.
void TestFitting::autoHiddenFacets_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QVector<int>>("hidden");
    QTest::addColumn<int>("said"); // status line messages after two evaluations

    // The jacket hides {2, 5} of the figure's 8 facets and 14 vertices.
    QTest::newRow("the jacket's hidden faces") << "" << QVector<int>{2, 5} << 0;
    QTest::newRow("the jacket not shown") << "jacket hidden" << QVector<int>{} << 0;
    QTest::newRow("the jacket following nothing") << "jacket unfitted" << QVector<int>{} << 0;
    QTest::newRow("counts no longer match") << "jacket counts" << QVector<int>{} << 1;
    // The graft adds facet 3 to the jacket's {2, 5}. With its face count set to 9 instead of 8,
    // two rows down, just the 3 is lost and one message is given.
    QTest::newRow("an enabled graft of the jacket") << "graft" << QVector<int>{2, 3, 5} << 0;
    QTest::newRow("a disabled graft") << "graft off" << QVector<int>{2, 5} << 0;
    QTest::newRow("a graft's counts no longer match") << "graft counts" << QVector<int>{2, 5} << 1;
    QTest::newRow("self-cull on the figure's own graft") << "self-cull" << QVector<int>{2, 4, 5} << 0;
    QTest::newRow("self-cull disabled") << "self-cull off" << QVector<int>{2, 5} << 0;
    QTest::newRow("self-cull count no longer matches") << "self-cull counts" << QVector<int>{2, 5} << 1;
}

// Builds the scene the row names, then asks for the hidden facets twice and counts the messages.
void TestFitting::autoHiddenFacets()
{
    QFETCH(QString, setup);
    QFETCH(QVector<int>, hidden);
    QFETCH(int, said);

    HxFigure* jacket = m_scene.jacket;
    jacket->setFollowTargetFaceCount(8);
    jacket->setFollowTargetVertexCount(14);
    // Given out of order on purpose: the answer is expected as {2, 5}.
    jacket->setFollowTargetHiddenFaces({5, 2});
    auto* graft = new HxConditionalGraftModifier(QStringLiteral("Collar"));
    // The start of the name picks the modifier's place: a graft on the jacket hides facets of the
    // figure it follows, a self-culling one on the figure hides the figure's own.
    if (setup.startsWith(QLatin1String("graft"))) {
        graft->setFollowTargetFaceCount(setup == QLatin1String("graft counts") ? 9 : 8);
        graft->setFollowTargetVertexCount(14);
        graft->setFollowTargetHiddenFaces({3});
        jacket->getObject()->addModifier(graft);
    } else if (setup.startsWith(QLatin1String("self-cull"))) {
        graft->setSelfCullTargetFacetCount(setup == QLatin1String("self-cull counts") ? 7 : 8);
        graft->setSelfCullFaces({4});
        m_scene.figure->getObject()->addModifier(graft);
    } else {
        delete graft;
        graft = nullptr;
    }
    // The leading blank matters: just "graft off" and "self-cull off" end this way, and for both
    // the modifier was kept above, so the pointer is not null here.
    if (setup.endsWith(QLatin1String(" off")))
        graft->getEnableControl()->setValue(0.0);
    if (setup == QLatin1String("jacket hidden"))
        jacket->setVisible(false);
    if (setup == QLatin1String("jacket unfitted"))
        jacket->setFollowTarget(nullptr);
    if (setup == QLatin1String("jacket counts"))
        jacket->setFollowTargetVertexCount(15);

    // Created after the setup, so messages caused by the changes above are not counted.
    QSignalSpy status(m_env->app(), &HxApp::statusLineChanged);
    QCOMPARE(HxFigure::getAutoHiddenFacets(m_scene.figure), hidden);
    // The second call must give the same facets without a second message; a viewport asks again
    // with each drawing, and a repeated message would flood the status line.
    QCOMPARE(HxFigure::getAutoHiddenFacets(m_scene.figure), hidden);
    QCOMPARE(status.count(), said);
    if (said)
        QVERIFY2(status.first().first().toString().contains(QStringLiteral("\"Figure\"")), qPrintable(status.first().first().toString()));
}

// Follows one record through its states: not matching and said once, changed and still not
// matching, then matching. It shows that the message is tied to the record and not to the figure.
void TestFitting::mismatchSaidOncePerRecord()
{
    HxFigure* jacket = m_scene.jacket;
    jacket->setFollowTargetFaceCount(8);
    jacket->setFollowTargetVertexCount(14);
    jacket->setFollowTargetHiddenFaces({2});
    QSignalSpy status(m_env->app(), &HxApp::statusLineChanged);
    // Facets added: the numbers no longer mean those facets.
    m_scene.mesh->addFacet(0, 1, 2);
    QVERIFY(HxFigure::getAutoHiddenFacets(m_scene.figure).isEmpty());
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first().first().toString(),
             QStringLiteral("The faces \"Jacket\" hides on \"Figure\" are shown: they were taken when \"Figure\" had 8 "
                            "facets and 14 vertices; it now has 9 and 14."));
    QVERIFY(HxFigure::getAutoHiddenFacets(m_scene.figure).isEmpty());
    QCOMPARE(status.count(), 1);
    // A new record is said again when it does not match either.
    jacket->setFollowTargetHiddenFaces({3});
    QVERIFY(HxFigure::getAutoHiddenFacets(m_scene.figure).isEmpty());
    QCOMPARE(status.count(), 2);
    // Recorded anew for the mesh as it is, it applies.
    jacket->setFollowTargetFaceCount(9);
    QCOMPARE(HxFigure::getAutoHiddenFacets(m_scene.figure), QVector<int>{3});
    QCOMPARE(status.count(), 2);
}

// Checks real pixels and picking together, since a facet left out of the drawing must not be
// pickable either.
void TestFitting::hiddenFaceNotDrawnWhileGarmentShown()
{
    HxViewportFixture viewport;
    QVERIFY(viewport.show(m_env->window()->getViewportMgr(), QSize(240, 240), QVector3D(0.5f, 1.5f, 9), QVector3D(0.5f, 1.5f, 0)));
    auto render = [&] { return viewport->grabFramebuffer(); };
    // q0 is hidden below, q3 above it stays; the prop stands in front of q1 and q2.
    const QPoint hiddenAt = viewport.screenOf(m_scene.mesh, 0, 0);
    const QPoint keptAt = viewport.screenOf(m_scene.mesh, 0, 3);
    const QPoint sleeve = viewport.screenOf(QVector3D(2.5f, 0.5f, 0));
    QImage image = render();
    // A pixel near the corner, where nothing stands, is the measure for what is empty.
    const QRgb background = image.pixel(2, 2);
    // The points must show something to begin with, or finding background there later would prove
    // nothing.
    QVERIFY(image.pixel(hiddenAt) != background);
    QVERIFY(image.pixel(sleeve) != background);
    QCOMPARE(viewport->pickOnNode(hiddenAt), static_cast<HxNode*>(m_scene.figure));

    // Recorded on the jacket: q0 is left out while the jacket follows and shows.
    HxFigure* jacket = m_scene.jacket;
    jacket->setFollowTargetFaceCount(8);
    jacket->setFollowTargetVertexCount(14);
    jacket->setFollowTargetHiddenFaces({0});
    image = render();
    QCOMPARE(image.pixel(hiddenAt), background);
    QVERIFY(image.pixel(keptAt) != background);
    QCOMPARE(viewport->pickOnNode(hiddenAt), static_cast<HxNode*>(nullptr));
    // Subdivided, every refined facet of q0 is left out.
    m_scene.object->setSubDivisionLevel(2);
    image = render();
    QCOMPARE(image.pixel(hiddenAt), background);
    QVERIFY(image.pixel(keptAt) != background);
    m_scene.object->setSubDivisionLevel(0);

    // The jacket hidden: it is not drawn and hides nothing.
    jacket->setVisible(false);
    image = render();
    QVERIFY(image.pixel(hiddenAt) != background);
    QCOMPARE(image.pixel(sleeve), background);
    QCOMPARE(viewport->pickOnNode(sleeve), static_cast<HxNode*>(nullptr));
    jacket->setVisible(true);
    QCOMPARE(render().pixel(hiddenAt), background);

    // The figure's topology changed: the record is ignored, and the host says so once.
    QSignalSpy status(m_env->app(), &HxApp::statusLineChanged);
    // No facet uses the new vertex, so the figure looks the same, but the count goes from 14 to 15
    // and that alone makes the record stale.
    m_scene.mesh->addVertex(QVector3D(9, 9, 9));
    image = render();
    QVERIFY(image.pixel(hiddenAt) != background);
    // Drawn again so that a message given with each drawing would raise the count above one.
    render();
    QCOMPARE(status.count(), 1);
    viewport.reset();
}

// The reference point is the middle of the facet's extent, not the average of its corners: raising
// one corner by 1 lifts it by 0.5, where the average of three would rise by a third.
void TestFitting::rigidFollowNodeFollows_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QVector3D>("expected");
    QTest::addColumn<int>("said");

    // The node follows t6 (8, 9, 12: centre -1, 2.5, 0) from half a unit above it.
    QTest::newRow("unchanged") << "" << QVector3D(-1, 3, 0) << 0;
    QTest::newRow("a morph at full") << "morph 1" << QVector3D(-1, 3.5f, 0) << 0;
    QTest::newRow("a morph at half") << "morph 0.5" << QVector3D(-1, 3.25f, 0) << 0;
    // Vertex 8 goes one unit to the left, which widens the facet on that side and shifts its
    // middle by half a unit, from -1 to -1.5.
    QTest::newRow("a moved vertex") << "move" << QVector3D(-1.5f, 3, 0) << 0;
    QTest::newRow("a moved vertex of no reference facet") << "move other" << QVector3D(-1, 3, 0) << 0;
    // Placing the node by hand sets a new offset from the facet. It is put at (0, 1, 0), and the
    // full morph then lifts it by the usual 0.5.
    QTest::newRow("moved by hand, then morphed") << "place" << QVector3D(0, 1.5f, 0) << 0;
    // The facets show where the figure stands: moving it moves them.
    QTest::newRow("the target moved") << "target moved" << QVector3D(2, 3, 0) << 0;
    // A bone shows its figure's object: the figure's position counts, not the bone's.
    QTest::newRow("a bone followed, its figure moved") << "bone target" << QVector3D(2, 3, 0) << 0;
    // The numbers no longer name those facets: it stays where it was placed.
    QTest::newRow("a facet deleted, then morphed") << "delete" << QVector3D(-1, 3, 0) << 1;
    QTest::newRow("the target deleted") << "target gone" << QVector3D(-1, 3, 0) << 0;
}

// Places a follower half a unit above facet 6, applies the row's change and reads where the
// follower ends up. Nothing tells it to update: asking for its position must be enough.
void TestFitting::rigidFollowNodeFollows()
{
    QFETCH(QString, change);
    QFETCH(QVector3D, expected);
    QFETCH(int, said);

    auto* hat = new HxRigidFollowNode(QStringLiteral("Hat"));
    m_scene.chest->addNodeChild(hat);
    hat->getFollowTargetControl()->setValue(m_scene.figure);
    // The vertex count is given by hand and must be the target's 14, or the follower treats the
    // reference as stale. The facet count is filled in when the reference facets are set, as the
    // check below shows.
    hat->setVertexCount(14);
    const int t6[] = {6};
    hat->getGroup()->setReferenceFacetIndexes(m_scene.shape, t6, 1);
    QCOMPARE(hat->getFacetCount(), 8);
    // Set once the reference is in place, so the offset kept is (-1, 3, 0) - (-1, 2.5, 0) = (0,
    // 0.5, 0).
    hat->setWSPos(QVector3D(-1, 3, 0));
    QVERIFY(hat->isFollowing());

    auto* morph = new HxMorph(QStringLiteral("Peak"));
    // Vertex 12 is a corner of facet 6. The morph starts without effect, so adding it moves
    // nothing.
    morph->setDelta(12, QVector3D(0, 1, 0));
    m_scene.object->addModifier(morph);
    QSignalSpy status(m_env->app(), &HxApp::statusLineChanged);
    if (change.startsWith(QLatin1String("morph")))
        morph->setValue(change.section(QLatin1Char(' '), 1).toDouble());
    if (change == QLatin1String("move"))
        m_scene.mesh->setVertex(8, QVector3D(-2.5f, 2, 0));
    if (change == QLatin1String("move other"))
        m_scene.mesh->setVertex(10, QVector3D(5, 5, 5));
    if (change == QLatin1String("place")) {
        hat->setWSPos(QVector3D(0, 1, 0));
        morph->setValue(1.0);
    }
    if (change == QLatin1String("target moved"))
        m_scene.figure->setWSPos(QVector3D(3, 0, 0));
    // The chest is moved as well, to a height of 5, to show that it has no say: only the figure's
    // 3 units along x reach the follower.
    if (change == QLatin1String("bone target")) {
        hat->getFollowTargetControl()->setValue(m_scene.chest);
        m_scene.chest->setWSPos(QVector3D(0, 5, 0));
        m_scene.figure->setWSPos(QVector3D(3, 0, 0));
    }
    if (change == QLatin1String("delete")) {
        const int first = 0;
        // Leaves 7 facets against the recorded 8. The morph after it would lift a node that still
        // followed, so an unchanged height proves it has stopped.
        m_scene.mesh->removeFacetList(1, &first, nullptr, false);
        morph->setValue(1.0);
    }
    if (change == QLatin1String("target gone")) {
        m_env->scene()->addNode(hat); // out of the figure's subtree before it goes
        delete m_scene.figure;
        m_scene.figure = nullptr;
    }
    QCOMPARE(hat->getWSPos(), expected);
    // Asked twice because reading the position does the work: the second answer must not drift,
    // and a stale record must not be reported again.
    QCOMPARE(hat->getWSPos(), expected);
    QCOMPARE(status.count(), said);
    // A follower stops for two reasons, a stale record, which is said, or a target that is gone,
    // which is not.
    QCOMPARE(hat->isFollowing(), said == 0 && change != QLatin1String("target gone"));
}

// Changing what a node follows must never make it jump. The offset is taken anew from where the
// node stands at that moment.
void TestFitting::newReferenceKeepsPlace()
{
    auto* hat = new HxRigidFollowNode(QStringLiteral("Hat"));
    m_env->scene()->addNode(hat);
    hat->getFollowTargetControl()->setValue(m_scene.figure);
    hat->setVertexCount(14);
    const int t6[] = {6};
    hat->getGroup()->setReferenceFacetIndexes(m_scene.shape, t6, 1);
    hat->setWSPos(QVector3D(-1, 3, 0));
    auto* morph = new HxMorph(QStringLiteral("Peak"));
    morph->setDelta(12, QVector3D(0, 1, 0));
    morph->setValue(1.0);
    m_scene.object->addModifier(morph);
    // Read while the morph is on, so the node stands at 3.5 and not at its placed height of 3 when
    // the reference changes.
    QCOMPARE(hat->getWSPos(), QVector3D(-1, 3.5f, 0));

    // A new reference (t7: 10, 11, 13): the node stays where it is and follows that from there.
    const int t7[] = {7};
    hat->getGroup()->setReferenceFacetIndexes(m_scene.shape, t7, 1);
    QCOMPARE(hat->getWSPos(), QVector3D(-1, 3.5f, 0));
    // Taking the morph back moves facet 6 only. A node still tied to it would drop to 3.
    morph->setValue(0.0);
    QCOMPARE(hat->getWSPos(), QVector3D(-1, 3.5f, 0));
    // Vertex 13 belongs to the new facet. Raising it lifts that facet's middle by half a unit, and
    // the node goes from 3.5 to 4.
    m_scene.mesh->setVertex(13, QVector3D(1, 4, 0));
    QCOMPARE(hat->getWSPos(), QVector3D(-1, 4, 0));
    // A new target whose mesh has other counts: it stays put.
    hat->getFollowTargetControl()->setValue(m_scene.jacket);
    QVERIFY(!hat->isFollowing());
    QCOMPARE(hat->getWSPos(), QVector3D(-1, 4, 0));
}

// Two nodes, each following a facet of the other's mesh, follow nothing:
// asking where either stands ends, and each stands where it was placed.
void TestFitting::followLoopEnds()
{
    // Each node carries its own one-triangle mesh. They stand at x = 0 and x = 4, so a wrong
    // position can be told from the right one.
    HxRigidFollowNode* nodes[2];
    for (int i = 0; i < 2; ++i) {
        nodes[i] = new HxRigidFollowNode(QStringLiteral("Follower%1").arg(i));
        auto* mesh = new HxFacetMesh;
        mesh->addVertex(QVector3D(0, 0, 0));
        mesh->addVertex(QVector3D(1, 0, 0));
        mesh->addVertex(QVector3D(0, 1, 0));
        mesh->addFacet(0, 1, 2);
        auto* object = new HxObject;
        object->addShape(new HxFacetShape(QStringLiteral("Default"), mesh));
        nodes[i]->setObject(object);
        nodes[i]->setWSPos(QVector3D(float(4 * i), 0, 0));
        m_env->scene()->addNode(nodes[i]);
    }
    const int facet[] = {0};
    for (int i = 0; i < 2; ++i) {
        HxRigidFollowNode* other = nodes[1 - i];
        // In the first pass the other node does not follow yet, so the first node's offset is
        // taken with the second at x = 4. The second pass closes the loop.
        nodes[i]->getFollowTargetControl()->setValue(other);
        nodes[i]->setVertexCount(3);
        nodes[i]->getGroup()->setReferenceFacetIndexes(other->getObject()->getCurrentShape(), facet, 1);
    }
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!nodes[i]->isFollowing());
        QCOMPARE(nodes[i]->getWSPos(), QVector3D(float(4 * i), 0, 0));
    }
    // In the loop a move by hand still counts for the node moved, and must not carry the other
    // along.
    nodes[1]->setWSPos(QVector3D(6, 0, 0));
    QCOMPARE(nodes[0]->getWSPos(), QVector3D(0, 0, 0));
    QCOMPARE(nodes[1]->getWSPos(), QVector3D(6, 0, 0));
    // The loop broken, the first follows again, at the offset its reference was set with.
    nodes[1]->getFollowTargetControl()->setValue(nullptr);
    QVERIFY(nodes[0]->isFollowing());
    // The second node has gone from x = 4 to x = 6 since the offset was taken, so the first goes
    // the same two units, from 0 to 2.
    QCOMPARE(nodes[0]->getWSPos(), QVector3D(2, 0, 0));
}

// A follower without an object is shown as a small marker. It has to be seen and hit by the mouse
// both in empty space and on a surface.
void TestFitting::rigidFollowMarkerDrawnAndPicked()
{
    HxViewportFixture viewport;
    QVERIFY(viewport.show(m_env->window()->getViewportMgr(), QSize(240, 240), QVector3D(0, 1.5f, 6), QVector3D(0, 1.5f, 0)));
    // One in empty space between the figure's two top triangles, one on its facet q0.
    auto* above = new HxRigidFollowNode(QStringLiteral("Above"));
    above->setWSPos(QVector3D(0, 2.6f, 0));
    m_env->scene()->addNode(above);
    auto* onFacet = new HxRigidFollowNode(QStringLiteral("OnFacet"));
    onFacet->setWSPos(hxFacetCentroid(m_scene.mesh, 0));
    m_scene.hip->addNodeChild(onFacet);

    QImage image = viewport->grabFramebuffer();
    const QRgb background = image.pixel(2, 2);
    // The x arm runs a tenth of a unit to the right, in red; the line may fall a pixel off.
    auto redNear = [](const QImage& img, QPoint at) {
        for (int y = at.y() - 1; y <= at.y() + 1; ++y) {
            for (int x = at.x() - 1; x <= at.x() + 1; ++x) {
                const QRgb p = img.pixel(x, y);
                if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                    return true;
            }
        }
        return false;
    };
    // Halfway along the arm, clear of the centre where the arms meet.
    const QPoint arm = viewport.screenOf(QVector3D(0.05f, 2.6f, 0));
    QVERIFY(redNear(image, arm));
    QCOMPARE(viewport->pickOnNode(viewport.screenOf(QVector3D(0, 2.6f, 0))), static_cast<HxNode*>(above));
    // The pick has some reach: a few pixels off the centre still hits the marker, 20 pixels off
    // does not.
    QCOMPARE(viewport->pickOnNode(viewport.screenOf(QVector3D(0, 2.6f, 0)) + QPoint(3, -2)), static_cast<HxNode*>(above));
    QCOMPARE(viewport->pickOnNode(viewport.screenOf(QVector3D(0, 2.6f, 0)) + QPoint(20, 0)), static_cast<HxNode*>(nullptr));
    // On a surface the marker wins; a little away from it the surface does.
    const QPoint q0 = viewport.screenOf(m_scene.mesh, 0, 0);
    QCOMPARE(viewport->pickOnNode(q0), static_cast<HxNode*>(onFacet));
    // Twelve pixels down is still on the facet but out of the marker's reach, so the figure itself
    // is picked.
    QCOMPARE(viewport->pickOnNode(q0 + QPoint(0, 12)), static_cast<HxNode*>(m_scene.figure));

    above->setVisible(false);
    image = viewport->grabFramebuffer();
    QVERIFY(!redNear(image, arm));
    QCOMPARE(image.pixel(arm), background);
    QCOMPARE(viewport->pickOnNode(viewport.screenOf(QVector3D(0, 2.6f, 0))), static_cast<HxNode*>(nullptr));
    viewport.reset();
}

// The calls column shows that the class is checked first: the filter is asked only about nodes of
// that class. Items come in the scene's order, whatever the order of the accepted names.
void TestFitting::nodePicker_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("hierarchy");
    QTest::addColumn<QStringList>("accepted"); // names the filter accepts; empty: all
    QTest::addColumn<QStringList>("offered");  // items, two blanks before a child
    QTest::addColumn<QStringList>("greyed");
    QTest::addColumn<QStringList>("calls");

    const QStringList all{"Figure", "hip", "chest", "Hat", "Prop", "Jacket", "jacketHip"};
    QTest::newRow("every node, nested") << "HxNode" << true << QStringList()
                                        << QStringList{"Figure", "  hip", "  chest", "  Hat", "Prop", "Jacket", "  jacketHip"}
                                        << QStringList() << QStringList{"start"} + all + QStringList{"end"};
    // The hat sits below the chest, so its ancestors must be in the tree to hold it. They are
    // greyed since they are not of the class asked for, and the prop and the jacket, which lead to
    // nothing, are left out.
    QTest::newRow("one class, nested: the way to it greyed")
        << "HxRigidFollowNode" << true << QStringList() << QStringList{"  Hat"} << QStringList{"Figure", "  hip", "  chest"}
        << QStringList{"start", "Hat", "end"};
    QTest::newRow("figures, flat") << "HxSkeleton" << false << QStringList() << QStringList{"Figure", "Jacket"} << QStringList()
                                   << QStringList{"start", "Figure", "Jacket", "end"};
    QTest::newRow("the filter's choice, flat") << "HxNode" << false << QStringList{"chest", "jacketHip", "Prop"}
                                               << QStringList{"chest", "Prop", "jacketHip"} << QStringList()
                                               << QStringList{"start"} + all + QStringList{"end"};
    QTest::newRow("the filter's choice, nested") << "HxBone" << true << QStringList{"chest"} << QStringList{"  chest"}
                                                 << QStringList{"Figure", "  hip"}
                                                 << QStringList{"start", "hip", "chest", "jacketHip", "end"};
    // With nothing to offer there is no way to show either, so the tree is empty, although the
    // filter was asked about each node.
    QTest::newRow("nothing offered") << "HxNode" << true << QStringList{"nobody"} << QStringList() << QStringList()
                                     << QStringList{"start"} + all + QStringList{"end"};
}

// The dialog is built but never run: the tree is filled and the filter asked during construction.
void TestFitting::nodePicker()
{
    QFETCH(QString, className);
    QFETCH(bool, hierarchy);
    QFETCH(QStringList, accepted);
    QFETCH(QStringList, offered);
    QFETCH(QStringList, greyed);
    QFETCH(QStringList, calls);

    m_scene.chest->addNodeChild(new HxRigidFollowNode(QStringLiteral("Hat")));
    QStringList seen;
    // Declared outside the block, like the list of calls, because the filter writes to it as the
    // dialog is destroyed at the block's end.
    bool filterDestroyed = false;
    {
        // Kept in a variable that outlives the dialog, so the character pointer handed over does
        // not dangle.
        const QByteArray name = className.toLatin1();
        HxNodeDlg dialog(m_env->window(), nullptr, name.constData(), hierarchy, QAbstractItemView::SingleSelection,
                         new NamesFilter(accepted, &seen, &filterDestroyed));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Node"));
        QCOMPARE(dialog.objectName(), QStringLiteral("HxNodeDlg"));
        const auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("HxNodeDlgTree"));
        QVERIFY(tree);
        QCOMPARE(treeItems(tree, true), offered);
        QCOMPARE(treeItems(tree, false), greyed);
        QCOMPARE(seen, calls);
        QVERIFY(!filterDestroyed);
    }
    // The dialog owned the filter.
    QVERIFY(filterDestroyed);
}

// Runs the dialog for real. exec() does not return until the dialog is closed, so the answer has
// to be queued before it.
void TestFitting::nodePickerAnswer()
{
    auto* hat = new HxRigidFollowNode(QStringLiteral("Hat"));
    m_scene.chest->addNodeChild(hat);
    {
        // Preselected, and kept by OK.
        HxNodeDlg dialog(m_env->window(), m_scene.jacket, "HxNode", true, QAbstractItemView::SingleSelection);
        HxModalAnswer::next(HxModalAnswer::press(QStringLiteral("OK")));
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.getNode(), static_cast<HxNode*>(m_scene.jacket));
    }
    {
        // Another chosen, then deleted before it is read.
        HxNodeDlg dialog(m_env->window(), m_scene.jacket, "HxNode", true, QAbstractItemView::SingleSelection);
        HxModalAnswer::next([](QWidget* modal) {
            auto* tree = modal->findChild<QTreeWidget*>();
            // The hat is a nested item, and without the recursive flag only top-level items would
            // be searched.
            tree->setCurrentItem(tree->findItems(QStringLiteral("Hat"), Qt::MatchExactly | Qt::MatchRecursive).first());
            HxModalAnswer::press(QStringLiteral("OK"))(modal);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.getNode(), static_cast<HxNode*>(hat));
        // The dialog must notice the deletion by itself and answer null instead of handing out a
        // pointer to a node that is gone.
        delete hat;
        QCOMPARE(dialog.getNode(), static_cast<HxNode*>(nullptr));
    }
    {
        // A node the dialog does not offer is not preselected.
        HxNodeDlg dialog(m_env->window(), m_scene.prop, "HxSkeleton", false, QAbstractItemView::SingleSelection);
        QCOMPARE(dialog.getNode(), static_cast<HxNode*>(nullptr));
    }
}

// Supplies main() for the test program. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TestFitting)
#include "tst_fitting.moc"
