// The tool's group operations on a real shape: what they change in the host
// data and which of the two closing signals they send.
#include "hxtestfixture.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <QScriptEngine>
#include <QtTest>

namespace {
// Runs the region, rigidity, selection set, material, face group and selection map operations of
// HxPolygonGroupEditorTool and compares the results with literal lists. Each test starts from a
// newly built scene, tool and pair of signal spies, so the starting members and counts are the
// same. A test typically sets selected and hidden facets through m_scene, calls the tool, then
// reads the shape or mesh directly and checks grouping() and announced(). Changes of membership
// show up in grouping(), creating and removing groups in announced(). Slots ending in _data fill
// the tables whose rows the slot of the same base name fetches.
QVector<int> sorted(QVector<int> v)
{
    // v is a by-value copy, so the list held by the caller keeps its order.
    std::sort(v.begin(), v.end());
    return v;
}

// Lists direct children only, in iterator order: for the starting tree it gives Left and Right but
// not Tip, which lies below Right. The region must not be null.
QStringList childLabels(const HxGeometryRegion* region)
{
    QStringList labels;
    for (auto it = region->geometryRegionChildItr(); it.hasNext();)
        labels << it.next()->getLabel();
    return labels;
}
} // namespace

// Qt Test runs the private slots as tests, in the order they are declared, and wraps init() and
// cleanup() around each data row as well as around each test without data. A row therefore never
// sees what an earlier row changed.
class TestGroups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void slotsStopSilentlyWithoutShape_data();
    void slotsStopSilentlyWithoutShape();

    void createRegionBuildsRoot();
    void assignToRegion_data();
    void assignToRegion();
    void removeRegions_data();
    void removeRegions();

    void rigidityVertices_data();
    void rigidityVertices();
    void rigidityFacetsIgnoreHidden();
    void createRigidityGroup();

    void selectionSets_data();
    void selectionSets();
    void removeSelectionSetGroups();

    void surfaces();
    void faceGroupsAndFigureSelectionMap();
    void nodeSelectionMaps();
    void slotsReachableFromScripts();

private:
    // Counts of the two closing signals since the last reset.
    int grouping() const { return m_grouping->count(); }
    int announced() const { return m_shapeChanged->count(); }

    // Members are destroyed in reverse order of declaration, so the environment outlives the tool
    // and the spies here too, as it does in cleanup().
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    std::unique_ptr<HxPolygonGroupEditorTool> m_tool;
    std::unique_ptr<QSignalSpy> m_grouping;
    std::unique_ptr<QSignalSpy> m_shapeChanged;
};

void TestGroups::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    // Overwrites the scene handles left from the previous run. The environment has to exist first
    // because the shape is built into its scene, and the groups are added before the tool sees the
    // node.
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addGroups();
    m_tool = std::make_unique<HxPolygonGroupEditorTool>();
    m_tool->setNode(m_scene.figure);
    // The spies are attached after setNode(), so a currentShapeChanged sent while the node is set
    // is not counted and both counters start at 0.
    m_grouping = std::make_unique<QSignalSpy>(m_tool.get(), &HxPolygonGroupEditorTool::groupingChanged);
    m_shapeChanged = std::make_unique<QSignalSpy>(m_tool.get(), &HxPolygonSelectionTool::currentShapeChanged);
}

// Takes things down against the order of init(): spies before the tool they watch, the tool before
// the environment holding the scene it works on. m_scene is not reset, so its pointers are for use
// only between init() and cleanup().
void TestGroups::cleanup()
{
    m_grouping.reset();
    m_shapeChanged.reset();
    m_tool.reset();
    m_env.reset();
}

// Each row holds a slot name and its arguments as variants. Three argument shapes occur: one
// string, a string plus a bool, and one string list. The slot name doubles as the row name, so a
// failure names the operation.
void TestGroups::slotsStopSilentlyWithoutShape_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QVariantList>("args");
    const QVariantList name{QStringLiteral("Top")};
    // The inner QStringList is a single variant, so the slot gets one list argument and not one
    // argument per name.
    const QVariantList names{QStringList{QStringLiteral("Top")}};
    const QVariantList rigid{QStringLiteral("Hands"), true};
    for (const char* s : {"createFaceGroup", "createMaterialGroup", "createRegion", "createRigidityGroup",
                          "addSelectedFacetsToFaceGroup", "addSelectedFacetsToMaterialGroup",
                          "addSelectedFacetsToRegion", "addSelectedFacetsToFacetSelectionGroup",
                          "addSelectedEdgesToEdgeSelectionGroup", "addSelectedVerticesToVertexSelectionGroup",
                          "removeSelectedFacetsFromFacetSelectionGroup", "removeSelectedEdgesFromEdgeSelectionGroup",
                          "removeSelectedVerticesFromVertexSelectionGroup"})
        QTest::newRow(s) << QByteArray(s) << name;
    for (const char* s : {"addSelectedFacetsToRigidityGroup", "addSelectedVerticesToRigidityGroup",
                          "removeSelectedFacetsFromRigidityGroup", "removeSelectedVerticesFromRigidityGroup"})
        QTest::newRow(s) << QByteArray(s) << rigid;
    for (const char* s : {"removeFaceGroups", "removeMaterialGroups", "removeFacetSelectionGroups",
                          "removeEdgeSelectionGroups", "removeVertexSelectionGroups", "removeRegions",
                          "removeRigidityGroups"})
        QTest::newRow(s) << QByteArray(s) << names;
}

// Calls each slot by name with no node set and checks that it sends nothing and leaves the shape
// as it was. The slot is looked up by name and argument types, so a renamed slot or a changed
// signature also fails here.
void TestGroups::slotsStopSilentlyWithoutShape()
{
    QFETCH(QByteArray, slot);
    QFETCH(QVariantList, args);
    // Facets and vertices are selected before the node is taken away, so a slot that carried on
    // without a shape would have something to move and would show up in the checks below.
    m_scene.select(0, {0, 1, 2, 3, 4, 5, 6, 7});
    m_scene.select(2, {0, 1, 2});
    m_tool->setNode(nullptr);
    // Drops whatever setNode(nullptr) itself sent, so that announced() counts the slot alone.
    m_shapeChanged->clear();

    // Unfilled entries stay default constructed, and invokeMethod() leaves those out when it
    // matches the signature. With one argument, a[1] is empty and the one-parameter slot is found.
    QGenericArgument a[2];
    // Q_ARG stores only the address of its value. These variables must therefore live outside the
    // loop until invokeMethod() has returned; a temporary inside the loop would leave a dangling
    // pointer.
    QString s;
    QStringList l;
    bool b = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i].type() == QVariant::String) {
            s = args[i].toString();
            a[i] = Q_ARG(QString, s);
        } else if (args[i].type() == QVariant::StringList) {
            l = args[i].toStringList();
            a[i] = Q_ARG(QStringList, l);
        } else {
            b = args[i].toBool();
            a[i] = Q_ARG(bool, b);
        }
    }
    // A false result means that no slot with this name and these argument types was found. The
    // direct connection runs the slot before the call returns, so the checks can follow at once.
    QVERIFY(QMetaObject::invokeMethod(m_tool.get(), slot.constData(), Qt::DirectConnection, a[0], a[1]));
    QCOMPARE(grouping(), 0);
    QCOMPARE(announced(), 0);
    // The shape's data are untouched.
    QCOMPARE(m_scene.mesh->getNumFaceGroups(), 2);
    QCOMPARE(m_scene.shape->getNumMaterials(), 2);
    QCOMPARE(m_scene.shape->getGeometryRegion()->getRegionFacetList(), QVector<int>({1, 4, 6}));
    QCOMPARE(m_scene.shape->findFacetSelectionGroup(QStringLiteral("Front"))->getIndices(), QVector<int>({0, 1}));
    QCOMPARE(m_scene.shape->findRigidityGroup(QStringLiteral("Hands"))->getRigidVertexIndexes(), QVector<int>({0, 3}));
}

// Without a region tree, the first createRegion() builds a root named Actor that holds all eight
// facets and hangs the new, empty region below it. Later calls add to that same root.
void TestGroups::createRegionBuildsRoot()
{
    // Removes the tree that addGroups() set up, so the case without a root is reached.
    m_scene.shape->setGeometryRegion(nullptr);
    m_tool->createRegion(QStringLiteral("Arm"));
    HxGeometryRegion* root = m_scene.shape->getGeometryRegion();
    QVERIFY(root);
    QCOMPARE(root->getName(), QStringLiteral("Actor"));
    QCOMPARE(root->getLabel(), QStringLiteral("Actor"));
    QCOMPARE(root->getRegionFacetList(), QVector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(childLabels(root), QStringList({"Arm"}));
    QCOMPARE(root->getChildRegion(0)->getName(), QStringLiteral("Arm"));
    QCOMPARE(root->getChildRegion(0)->getNumRegionFacetIndices(), 0);
    // Making the root and the child together counts as one announcement, not two.
    QCOMPARE(announced(), 1);
    QCOMPARE(m_shapeChanged->at(0).at(0).value<HxShape*>(), static_cast<HxShape*>(m_scene.shape));
    QCOMPARE(grouping(), 0);

    m_tool->createRegion(QStringLiteral("Leg"));
    // Compares pointers: the second call must reuse the root, not build another with the same
    // contents.
    QCOMPARE(m_scene.shape->getGeometryRegion(), root);
    QCOMPARE(childLabels(root), QStringList({"Arm", "Leg"}));
    QCOMPARE(root->getRegionFacetList(), QVector<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(announced(), 2);
}

// Each row gives the label of the target region, the selected and hidden facets, and the expected
// list of all four regions. Checking the regions that are not the target shows that a moved facet
// leaves its old owner and nothing else shifts.
void TestGroups::assignToRegion_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<QVector<int>>("hidden");
    QTest::addColumn<QVector<int>>("root");
    QTest::addColumn<QVector<int>>("left");
    QTest::addColumn<QVector<int>>("right");
    QTest::addColumn<QVector<int>>("tip");
    QTest::addColumn<int>("groupingSignals");

    // Before: root {1, 4, 6}, Left {0, 3}, Right {2, 5}, Tip {7}. Target lists compare as sets.
    QTest::newRow("from root and sibling") << "Right" << QVector<int>{1, 0} << QVector<int>{}
                                           << QVector<int>{4, 6} << QVector<int>{3} << QVector<int>{0, 1, 2, 5}
                                           << QVector<int>{7} << 1;
    // Facet 4 is visible and moves from the root to Left. Facet 7 is selected too, but hidden, so
    // it stays in Tip.
    QTest::newRow("hidden selected facet stays") << "Left" << QVector<int>{4, 7} << QVector<int>{7}
                                                 << QVector<int>{1, 6} << QVector<int>{0, 3, 4}
                                                 << QVector<int>{2, 5} << QVector<int>{7} << 1;
    // Facet 2 comes from Right, the parent of Tip, and facet 3 from Left, so a parent gives up
    // facets to its own child like any other region.
    QTest::newRow("to a nested region") << "Tip" << QVector<int>{3, 2} << QVector<int>{}
                                        << QVector<int>{1, 4, 6} << QVector<int>{0} << QVector<int>{5}
                                        << QVector<int>{2, 3, 7} << 1;
    QTest::newRow("to the root") << "Actor" << QVector<int>{7} << QVector<int>{} << QVector<int>{1, 4, 6, 7}
                                 << QVector<int>{0, 3} << QVector<int>{2, 5} << QVector<int>{} << 1;
    QTest::newRow("nothing selected") << "Left" << QVector<int>{} << QVector<int>{} << QVector<int>{1, 4, 6}
                                      << QVector<int>{0, 3} << QVector<int>{2, 5} << QVector<int>{7} << 0;
    // Facet 5 is the whole selection and is hidden, so nothing is left to move. The result is the
    // same as with no selection: no change and no signal.
    QTest::newRow("only hidden selected") << "Left" << QVector<int>{5} << QVector<int>{5} << QVector<int>{1, 4, 6}
                                          << QVector<int>{0, 3} << QVector<int>{2, 5} << QVector<int>{7} << 0;
    QTest::newRow("unknown label") << "Nope" << QVector<int>{1} << QVector<int>{} << QVector<int>{1, 4, 6}
                                   << QVector<int>{0, 3} << QVector<int>{2, 5} << QVector<int>{7} << 0;
}

void TestGroups::assignToRegion()
{
    QFETCH(QString, label);
    QFETCH(QVector<int>, selected);
    QFETCH(QVector<int>, hidden);
    QFETCH(QVector<int>, root);
    QFETCH(QVector<int>, left);
    QFETCH(QVector<int>, right);
    QFETCH(QVector<int>, tip);
    QFETCH(int, groupingSignals);

    m_scene.select(0, selected);
    m_scene.hideFacets(hidden);
    m_tool->addSelectedFacetsToRegion(label);

    HxGeometryRegion* actor = m_scene.shape->getGeometryRegion();
    // The search starts at the root and must find the root itself as well as nested Tip. Only the
    // target's list is sorted before comparing; the other lists must keep the order of the facets
    // that remain.
    auto facetsOf = [&](const char* l) {
        const QVector<int> list = actor->findRegionByLabel(QLatin1String(l), true)->getRegionFacetList();
        return QLatin1String(l) == label ? sorted(list) : list;
    };
    QCOMPARE(facetsOf("Actor"), root);
    QCOMPARE(facetsOf("Left"), left);
    QCOMPARE(facetsOf("Right"), right);
    QCOMPARE(facetsOf("Tip"), tip);
    QCOMPARE(grouping(), groupingSignals);
    QCOMPARE(announced(), 0);
}

// Rows vary which labels are removed and in what order. For rows that drop the tree, the expected
// root facets and children are empty and are not compared.
void TestGroups::removeRegions_data()
{
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("treeDropped");
    QTest::addColumn<QVector<int>>("rootFacets");
    QTest::addColumn<QStringList>("rootChildren");
    QTest::addColumn<QStringList>("gone");

    // Facets of removed regions go to the root, after its own; children go to the removed region's parent.
    QTest::newRow("region with a child") << QStringList{"Right"} << false << QVector<int>{1, 4, 6, 2, 5}
                                         << QStringList{"Left", "Tip"} << QStringList{"Right"};
    // Facet 7 goes straight to the root and not to Right, although Right is the parent of Tip.
    QTest::newRow("nested region") << QStringList{"Tip"} << false << QVector<int>{1, 4, 6, 7}
                                   << QStringList{"Left", "Right"} << QStringList{"Tip"};
    QTest::newRow("unknown label skipped") << QStringList{"Nope", "Left"} << false << QVector<int>{1, 4, 6, 0, 3}
                                           << QStringList{"Right"} << QStringList{"Left"};
    // The root cannot go while Left and Right are still below it, so the request leaves the whole
    // tree in place.
    QTest::newRow("root with children") << QStringList{"Actor"} << false << QVector<int>{1, 4, 6}
                                        << QStringList{"Left", "Right"} << QStringList{};
    QTest::newRow("root after its children") << QStringList{"Left", "Right", "Tip", "Actor"} << true
                                             << QVector<int>{} << QStringList{}
                                             << QStringList{"Left", "Right", "Tip"};
    // The root goes although it is named before its children, so the order of the labels does not
    // decide whether the tree is dropped.
    QTest::newRow("root named first") << QStringList{"Actor", "Left", "Right", "Tip"} << true << QVector<int>{}
                                      << QStringList{} << QStringList{"Left", "Right", "Tip"};
    QTest::newRow("empty list") << QStringList{} << false << QVector<int>{1, 4, 6} << QStringList{"Left", "Right"}
                                << QStringList{};
}

void TestGroups::removeRegions()
{
    QFETCH(QStringList, labels);
    QFETCH(bool, treeDropped);
    QFETCH(QVector<int>, rootFacets);
    QFETCH(QStringList, rootChildren);
    QFETCH(QStringList, gone);

    // A QPointer turns null when its object is destroyed. Taking these before the call lets the
    // test tell a deleted region from one that was merely unhooked from the tree.
    QHash<QString, QPointer<HxGeometryRegion>> regions;
    for (const char* l : {"Actor", "Left", "Right", "Tip"})
        regions.insert(QLatin1String(l), m_scene.shape->getGeometryRegion()->findRegionByLabel(QLatin1String(l), true));

    m_tool->removeRegions(labels);

    HxGeometryRegion* root = m_scene.shape->getGeometryRegion();
    // QCOMPARE leaves the function on a mismatch, so the root is known to be non-null in the
    // branch that reads from it.
    QCOMPARE(root == nullptr, treeDropped);
    if (!treeDropped) {
        QCOMPARE(root->getRegionFacetList(), rootFacets);
        QCOMPARE(childLabels(root), rootChildren);
    } else {
        QVERIFY(!regions.value(QStringLiteral("Actor")));
    }
    for (const QString& l : gone)
        QVERIFY2(!regions.value(l), qPrintable(l + " still exists"));
    // Holds for all rows, including the empty list and the refused root: one call gives one
    // announcement, whether or not anything was removed.
    QCOMPARE(announced(), 1);
    QCOMPARE(grouping(), 0);
}

// asRigid selects which list of the group is edited: participants when true, references when
// false. Both lists are expected in each row, so an edit that reaches the wrong one is caught.
void TestGroups::rigidityVertices_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("asRigid");
    QTest::addColumn<QVector<int>>("participants");
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<QVector<int>>("expectedParticipants");
    QTest::addColumn<QVector<int>>("expectedReferences");
    QTest::addColumn<int>("groupingSignals");

    // References start as {4, 7}; the mesh has 14 vertices.
    QTest::newRow("add: ascending, no duplicates, out of range dropped")
        << true << true << QVector<int>{9, 3, 99, 3, -1} << QVector<int>{5, 3} << QVector<int>{3, 5, 9}
        << QVector<int>{4, 7} << 1;
    // 13 is the highest valid vertex and is accepted; 4 is already a reference and is not added
    // twice.
    QTest::newRow("add as reference") << true << false << QVector<int>{0, 3} << QVector<int>{13, 4}
                                      << QVector<int>{0, 3} << QVector<int>{4, 7, 13} << 1;
    // The list stays {9, 3}, not {3, 9}: with no selection the group is not rewritten at all, so
    // even the sorting does not happen.
    QTest::newRow("add with nothing selected") << true << true << QVector<int>{9, 3} << QVector<int>{}
                                               << QVector<int>{9, 3} << QVector<int>{4, 7} << 0;
    // Taking out selected 3 and invalid 99 from {9, 99, 0, 3, 5} leaves {9, 0, 5}. Unlike adding,
    // removing does not sort.
    QTest::newRow("remove keeps order, drops out of range")
        << false << true << QVector<int>{9, 99, 0, 3, 5} << QVector<int>{3} << QVector<int>{9, 0, 5}
        << QVector<int>{4, 7} << 1;
    // Vertex 0 is selected and is a participant, yet it stays there because only the references
    // are edited. From {4, 7} just 7 goes.
    QTest::newRow("remove reference") << false << false << QVector<int>{0, 3} << QVector<int>{7, 0}
                                      << QVector<int>{0, 3} << QVector<int>{4} << 1;
    // The invalid 99 survives, which shows that the list is cleaned up only when something is
    // selected.
    QTest::newRow("remove with nothing selected") << false << true << QVector<int>{99} << QVector<int>{}
                                                  << QVector<int>{99} << QVector<int>{4, 7} << 0;
}

void TestGroups::rigidityVertices()
{
    QFETCH(bool, add);
    QFETCH(bool, asRigid);
    QFETCH(QVector<int>, participants);
    QFETCH(QVector<int>, selected);
    QFETCH(QVector<int>, expectedParticipants);
    QFETCH(QVector<int>, expectedReferences);
    QFETCH(int, groupingSignals);

    HxRigidityGroup* hands = m_scene.shape->findRigidityGroup(QStringLiteral("Hands"));
    hands->setRigidVertexIndexes(participants);
    m_scene.select(2, selected);
    if (add)
        m_tool->addSelectedVerticesToRigidityGroup(QStringLiteral("Hands"), asRigid);
    else
        m_tool->removeSelectedVerticesFromRigidityGroup(QStringLiteral("Hands"), asRigid);
    QCOMPARE(hands->getRigidVertexIndexes(), expectedParticipants);
    QCOMPARE(hands->getReferenceVertexIndexes(), expectedReferences);
    QCOMPARE(grouping(), groupingSignals);
    QCOMPARE(announced(), 0);

    // An unknown group changes nothing and says nothing.
    m_tool->addSelectedVerticesToRigidityGroup(QStringLiteral("Feet"), asRigid);
    // The selection is still in place here, so it is the unknown name alone that stops the call.
    QCOMPARE(grouping(), groupingSignals);
}

// Facets are read and written through the shape, since the group's facet functions take it as an
// argument. Results are sorted before comparing because this test sets no rule for their order.
void TestGroups::rigidityFacetsIgnoreHidden()
{
    HxRigidityGroup* hands = m_scene.shape->findRigidityGroup(QStringLiteral("Hands"));
    const HxShape* shape = m_scene.shape;
    m_scene.select(0, {1, 2});
    m_scene.hideFacets({2});
    m_tool->addSelectedFacetsToRigidityGroup(QStringLiteral("Hands"), true);
    // Facet 2 is selected but hidden, so only facet 1 becomes rigid.
    QCOMPARE(sorted(hands->getRigidFacetIndexes(shape)), QVector<int>({1}));
    QVERIFY(hands->getReferenceFacetIndexes(shape).isEmpty());
    QCOMPARE(grouping(), 1);

    const int stored[] = {1, 2, 3};
    // Starts the references at {1, 2, 3}, so that removing the selection {1, 2} with 2 hidden must
    // leave {2, 3}. The last argument is the length of the array and has to match it.
    hands->setReferenceFacetIndexes(shape, stored, 3);
    m_tool->removeSelectedFacetsFromRigidityGroup(QStringLiteral("Hands"), false);
    // The hidden facet 2 is selected but stays.
    QCOMPARE(sorted(hands->getReferenceFacetIndexes(shape)), QVector<int>({2, 3}));
    QCOMPARE(sorted(hands->getRigidFacetIndexes(shape)), QVector<int>({1}));
    QCOMPARE(grouping(), 2);

    // With an empty selection neither removing nor adding sends a signal, so the count stays at
    // the 2 from the calls above.
    m_scene.select(0, {});
    m_tool->removeSelectedFacetsFromRigidityGroup(QStringLiteral("Hands"), false);
    m_tool->addSelectedFacetsToRigidityGroup(QStringLiteral("Hands"), false);
    QCOMPARE(grouping(), 2);
    QCOMPARE(announced(), 0);
}

// A name already in use creates no second group and sends nothing, in contrast to a refused
// material name, which is announced.
void TestGroups::createRigidityGroup()
{
    m_tool->createRigidityGroup(QStringLiteral("Hands"));
    QCOMPARE(m_scene.shape->getNumRigidityGroups(), 1);
    QCOMPARE(announced(), 0);
    QCOMPARE(grouping(), 0);

    m_tool->createRigidityGroup(QStringLiteral("Feet"));
    QCOMPARE(m_scene.shape->getNumRigidityGroups(), 2);
    QVERIFY(m_scene.shape->findRigidityGroup(QStringLiteral("Feet")));
    QCOMPARE(announced(), 1);

    QPointer<HxRigidityGroup> hands = m_scene.shape->findRigidityGroup(QStringLiteral("Hands"));
    // The unknown name is passed over, and the call as a whole is announced once.
    m_tool->removeRigidityGroups({QStringLiteral("Hands"), QStringLiteral("Nope")});
    QVERIFY(!m_scene.shape->findRigidityGroup(QStringLiteral("Hands")));
    QCOMPARE(m_scene.shape->getNumRigidityGroups(), 1);
    QCOMPARE(announced(), 2);
}

// kind is 0 for facets, 1 for edges and 2 for vertices, and the same number drives the selection,
// the set lookup and the choice of slot in selectionSets().
void TestGroups::selectionSets_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QVector<int>>("members");
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<QVector<int>>("hidden");
    QTest::addColumn<QVector<int>>("expected");

    // Facet 5 is hidden and still added. Regions, rigidity groups and materials skip hidden facets
    // when adding; selection sets do not.
    QTest::newRow("facets: add includes hidden") << 0 << true << QVector<int>{0, 1} << QVector<int>{2, 5}
                                                 << QVector<int>{5} << QVector<int>{0, 1, 2, 5};
    // Visible selected members go; visible unselected and every hidden member stay.
    QTest::newRow("facets: remove keeps hidden") << 0 << false << QVector<int>{0, 1, 2, 3, 4}
                                                 << QVector<int>{1, 2} << QVector<int>{2, 3} << QVector<int>{0, 2, 3, 4};
    QTest::newRow("facets: add nothing selected") << 0 << true << QVector<int>{6} << QVector<int>{}
                                                  << QVector<int>{} << QVector<int>{6};
    QTest::newRow("edges: add") << 1 << true << QVector<int>{0} << QVector<int>{20, 3} << QVector<int>{}
                                << QVector<int>{0, 3, 20};
    // 20 is accepted as an edge in the row before, while 21 and 500 are dropped here. This
    // cleaning happens even without a selection, unlike for rigidity groups.
    QTest::newRow("edges: remove nothing selected, out of range dropped")
        << 1 << false << QVector<int>{0, 5, 21, 500} << QVector<int>{} << QVector<int>{} << QVector<int>{0, 5};
    QTest::newRow("vertices: add") << 2 << true << QVector<int>{12} << QVector<int>{12, 13} << QVector<int>{}
                                   << QVector<int>{12, 13};
    // Vertex 1 goes because it is selected, and 14 because the mesh has 14 vertices and the last
    // index is 13.
    QTest::newRow("vertices: remove") << 2 << false << QVector<int>{1, 2, 14} << QVector<int>{1}
                                      << QVector<int>{} << QVector<int>{2};
}

void TestGroups::selectionSets()
{
    QFETCH(int, kind);
    QFETCH(bool, add);
    QFETCH(QVector<int>, members);
    QFETCH(QVector<int>, selected);
    QFETCH(QVector<int>, hidden);
    QFETCH(QVector<int>, expected);

    const QString name = kind == 0 ? QStringLiteral("Front") : kind == 1 ? QStringLiteral("Seam") : QStringLiteral("Tips");
    // The number is cast straight to the enum, so the values 0, 1 and 2 in the table depend on the
    // enumerators for facets, edges and vertices having those values.
    HxSelectionGroup* set = m_scene.shape->findSelectionGroup(HxFacetShape::SelectionKind(kind), name);
    set->setIndices(members);
    m_scene.select(kind, selected);
    m_scene.hideFacets(hidden);

    // Picks one of six slots from kind and add. It takes the set name as a parameter so that the
    // same operation can be repeated with a name that does not exist.
    auto run = [&](const QString& setName) {
        HxPolygonGroupEditorTool* t = m_tool.get();
        if (kind == 0)
            add ? t->addSelectedFacetsToFacetSelectionGroup(setName) : t->removeSelectedFacetsFromFacetSelectionGroup(setName);
        else if (kind == 1)
            add ? t->addSelectedEdgesToEdgeSelectionGroup(setName) : t->removeSelectedEdgesFromEdgeSelectionGroup(setName);
        else
            add ? t->addSelectedVerticesToVertexSelectionGroup(setName) : t->removeSelectedVerticesFromVertexSelectionGroup(setName);
    };
    run(name);

    QCOMPARE(set->getIndices(), expected);
    // The membership change is finished even when nothing was selected.
    QCOMPARE(grouping(), 1);
    QCOMPARE(announced(), 0);

    // Sets are never created by these operations.
    run(QStringLiteral("Nope"));
    QCOMPARE(grouping(), 1);
    QVERIFY(!m_scene.shape->findSelectionGroup(HxFacetShape::SelectionKind(kind), QStringLiteral("Nope")));
}

void TestGroups::removeSelectionSetGroups()
{
    // The unknown name comes first, so this also shows that it does not stop the removal of the
    // names after it.
    m_tool->removeFacetSelectionGroups({QStringLiteral("Nope"), QStringLiteral("Front")});
    QVERIFY(!m_scene.shape->findFacetSelectionGroup(QStringLiteral("Front")));
    QCOMPARE(announced(), 1);
    m_tool->removeEdgeSelectionGroups({QStringLiteral("Seam")});
    m_tool->removeVertexSelectionGroups({QStringLiteral("Tips")});
    QVERIFY(m_scene.shape->getEdgeSelectionGroups().isEmpty());
    QVERIFY(m_scene.shape->getVertexSelectionGroups().isEmpty());
    // Three calls, one for each kind of set, give three announcements.
    QCOMPARE(announced(), 3);
    QCOMPARE(grouping(), 0);
}

void TestGroups::surfaces()
{
    // The script writes its key and first argument into the node's name, which makes a run visible
    // from outside. It has to be registered before the material is created.
    m_env->scene()->registerNodePostCreateScript(QStringLiteral("GeometryEditorTool"),
                                                 QStringLiteral("node.objectName = key + ' ' + args[0];"));
    m_tool->createMaterialGroup(QStringLiteral("Cloth"));
    HxMaterial* cloth = m_scene.shape->findMaterial(QStringLiteral("Cloth"));
    QVERIFY(cloth);
    // The mesh's material group is looked up with the shape's material index, so this checks that
    // the two lists stay in step.
    QCOMPARE(m_scene.mesh->getMaterialGroup(m_scene.shape->findMaterialIndex(QStringLiteral("Cloth")))->getName(),
             QStringLiteral("Cloth"));
    // The post-create script ran for the current node with the surface's element id.
    QCOMPARE(m_scene.figure->getName(), QStringLiteral("GeometryEditorTool %1").arg(cloth->getElementID()));
    QCOMPARE(announced(), 1);

    // A refused name runs nothing but is still announced.
    m_scene.figure->setName(QStringLiteral("Figure"));
    for (const QString& refused : {QStringLiteral("Skin"), QString()})
        m_tool->createMaterialGroup(refused);
    QCOMPARE(m_scene.shape->getNumMaterials(), 3);
    QCOMPARE(m_scene.figure->getName(), QStringLiteral("Figure"));
    // One announcement for Cloth plus one for each of the two refused names.
    QCOMPARE(announced(), 3);

    m_scene.select(0, {0, 1, 7});
    m_scene.hideFacets({7});
    m_tool->addSelectedFacetsToMaterialGroup(QStringLiteral("Cloth"));
    // The scene starts with two materials, so Cloth has index 2. Hidden facet 7 is selected but is
    // not taken over.
    QCOMPARE(m_scene.mesh->getMaterialGroup(2)->getIndices(), QVector<int>({0, 1}));
    QCOMPARE(grouping(), 1);
    m_tool->addSelectedFacetsToMaterialGroup(QStringLiteral("Nope"));
    QCOMPARE(grouping(), 1);

    m_tool->removeMaterialGroups({QStringLiteral("Cloth"), QStringLiteral("Nope")});
    QVERIFY(!m_scene.shape->findMaterial(QStringLiteral("Cloth")));
    QCOMPARE(m_scene.mesh->getNumMaterialGroups(), 2);
    // Facet 0 had been moved into Cloth, so after the removal it must point to a material that
    // still exists; it is back at index 0.
    QCOMPARE(int(m_scene.mesh->getFacet(0).m_materialIndex), 0);
    QCOMPARE(announced(), 4);
}

// Covers face groups together with the selection map that pairs their names with nodes. Removing a
// group may also have to remove its pair, and this depends on the kind of node the tool is set to.
void TestGroups::faceGroupsAndFigureSelectionMap()
{
    m_tool->createFaceGroup(QStringLiteral("Arm"));
    QCOMPARE(m_tool->getFaceGroupList(), QStringList({"default", "Top", "Arm"}));
    QCOMPARE(announced(), 1);

    m_scene.select(0, {0, 1});
    m_tool->addSelectedFacetsToFaceGroup(QStringLiteral("Arm"));
    QCOMPARE(m_scene.mesh->findFaceGroup(QStringLiteral("Arm"))->getIndices(), QVector<int>({0, 1}));
    QCOMPARE(grouping(), 1);
    m_tool->addSelectedFacetsToFaceGroup(QStringLiteral("Nope"));
    QCOMPARE(grouping(), 1);

    // Working on a bone, the pair goes from its figure's map with the face group.
    m_tool->setNode(m_scene.chest);
    // Clears the earlier count and anything setNode() sent, so the comparison below sees only the
    // removal.
    m_shapeChanged->clear();
    HxSelectionMap* map = m_scene.figure->getSelectionMap();
    QCOMPARE(map->findPair(QStringLiteral("Top")), 0);
    m_tool->removeFaceGroups({QStringLiteral("Top")});
    QVERIFY(!m_scene.mesh->findFaceGroup(QStringLiteral("Top")));
    QCOMPARE(map->findPair(QStringLiteral("Top")), -1);
    // The facets of Top fall to the default group. Facets 0 and 1 are missing because they were
    // moved to Arm above.
    QCOMPARE(m_scene.mesh->findFaceGroup(HxFacetMesh::c_defaultFaceGroupName)->getIndices(),
             QVector<int>({2, 3, 4, 5, 6, 7}));
    QCOMPARE(announced(), 1);

    // On a plain node only the face group goes; an empty list still announces.
    HxFacetMesh* propMesh = m_scene.propShape->getFacetMesh();
    propMesh->createFaceGroup(QStringLiteral("Lid"));
    m_scene.prop->getSelectionMap()->addPair(QStringLiteral("Lid"), m_scene.hip, true);
    m_tool->setNode(m_scene.prop);
    m_shapeChanged->clear();
    m_tool->removeFaceGroups({QStringLiteral("Lid")});
    QVERIFY(!propMesh->findFaceGroup(QStringLiteral("Lid")));
    // The pair is still at index 0, whereas the figure's pair for Top was gone after the same
    // operation.
    QCOMPARE(m_scene.prop->getSelectionMap()->findPair(QStringLiteral("Lid")), 0);
    m_tool->removeFaceGroups({});
    QCOMPARE(announced(), 2);
}

// Follows one map through both forms of addNodeSelectionMap(), by node name and by node pointer.
// The text None stands for several cases on reading: no pair, a pair without a node, and no map to
// look in.
void TestGroups::nodeSelectionMaps()
{
    HxSelectionMap* map = m_scene.figure->getSelectionMap();
    QCOMPARE(m_tool->getSelectionMapNodeNameForFaceGroup(QStringLiteral("Top")), QStringLiteral("chest"));
    QCOMPARE(m_tool->getSelectionMapNodeNameForFaceGroup(QStringLiteral("default")), QStringLiteral("None"));

    // The first element is spelled out as std::pair so that the type of the list can be deduced;
    // the plain braces after it could not supply it. Each of the four calls must leave the map
    // alone: group None, an empty node name, an empty group name and an unknown group.
    for (const auto& [group, node] : {std::pair{"None", "hip"}, {"Top", ""}, {"", "hip"}, {"Nope", "hip"}})
        m_tool->addNodeSelectionMap(QLatin1String(group), QLatin1String(node));
    QCOMPARE(map->getNumPairs(), 1);
    QCOMPARE(map->getPairNode(0), static_cast<HxNode*>(m_scene.chest));

    // By name: an existing pair is replaced.
    m_tool->addNodeSelectionMap(QStringLiteral("Top"), QStringLiteral("hip"));
    QCOMPARE(map->getNumPairs(), 1);
    QCOMPARE(m_tool->getSelectionMapNodeNameForFaceGroup(QStringLiteral("Top")), QStringLiteral("hip"));
    // A name that finds no node leaves a pair without one, which reads as "None".
    m_tool->addNodeSelectionMap(QStringLiteral("default"), QStringLiteral("elbow"));
    QCOMPARE(map->findPair(QStringLiteral("default")), 1);
    QCOMPARE(m_tool->getSelectionMapNodeNameForFaceGroup(QStringLiteral("default")), QStringLiteral("None"));

    // By node: added as it is, without checks or replacement.
    m_tool->addNodeSelectionMap(QStringLiteral("Top"), static_cast<HxNode*>(m_scene.prop));
    m_tool->addNodeSelectionMap(QStringLiteral("Top"), static_cast<HxNode*>(nullptr));
    // The count comes from Top by name, default without a node, and Top again by pointer. The null
    // pointer adds no fourth pair.
    QCOMPARE(map->getNumPairs(), 3);
    QCOMPARE(map->getPairNode(2), m_scene.prop);

    // A bone has no map of its own.
    m_tool->setNode(m_scene.hip);
    QCOMPARE(m_tool->getSelectionMapNodeNameForFaceGroup(QStringLiteral("Top")), QStringLiteral("None"));
    m_tool->setNode(nullptr);
    QCOMPARE(m_tool->getSelectionMapNodeNameForFaceGroup(QStringLiteral("Top")), QStringLiteral("None"));
    QCOMPARE(grouping(), 0);
}

// Calls the tool from script code, which needs the operations to be visible to the meta-object
// system and a script array to be converted to a string list.
void TestGroups::slotsReachableFromScripts()
{
    QScriptEngine engine;
    // newQObject() by default leaves ownership with C++, so m_tool still deletes the object. The
    // engine is local and is gone before cleanup() resets the tool.
    engine.globalObject().setProperty(QStringLiteral("tool"), engine.newQObject(m_tool.get()));
    m_scene.select(0, {4});
    engine.evaluate(QStringLiteral("tool.createFaceGroup('Belt'); tool.addSelectedFacetsToFaceGroup('Belt');"
                                   "tool.removeRegions(['Tip']);"));
    // evaluate() does not throw into C++; a script error is only kept in the engine, so it has to
    // be asked for, or a failed call would go unnoticed until later checks.
    QVERIFY2(!engine.hasUncaughtException(), qPrintable(engine.uncaughtException().toString()));
    QCOMPARE(m_scene.mesh->findFaceGroup(QStringLiteral("Belt"))->getIndices(), QVector<int>({4}));
    QVERIFY(!m_scene.shape->getGeometryRegion()->findRegionByLabel(QStringLiteral("Tip"), true));
    QCOMPARE(engine.evaluate(QStringLiteral("tool.getSelectionMapNodeNameForFaceGroup('Top')")).toString(),
             QStringLiteral("chest"));
    QCOMPARE(grouping(), 1);
    // Creating Belt and removing Tip are announced, while adding facet 4 to Belt is the one
    // grouping change.
    QCOMPARE(announced(), 2);
}

// Generates main(), which creates an application object and runs the tests. The moc output is
// included below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestGroups)
#include "tst_groups.moc"
