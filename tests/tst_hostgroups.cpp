// hxcore's own group data: index lists, face groups and material groups on the
// mesh, a shape's surfaces, rigidity groups and selection sets, region trees,
// selection maps, post-create scripts and the selection tool's name lists.
#include "hxtestfixture.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxindexlist.h>
#include <hx/hxnameindex.h>
#include <hx/hxnode.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <QtTest>

#include <functional>

namespace {
// Fixes the two arguments of the base constructor, so that selectionToolGroupLists can make a tool
// with no arguments of its own.
class BrushTool : public Hx3DBrushTool
{
public:
    BrushTool() : Hx3DBrushTool(QStringLiteral("Brush"), false) {}
};

// The name expected for group 0 of both kinds, for a new shape's first surface, and for the root
// region in nameLookupsFollowChanges. Tests compare against it, not a literal, so a change of the
// default name needs no edit here.
const QString c_default = HxFacetMesh::c_defaultFaceGroupName;

// The facets' side of the bookkeeping: entry f is the face group that facet f itself names.
// faceGroupLists reads the same fact from the groups' side. A change to the mesh has to keep both
// in step, so the tests check one against the other through membersOf.
QVector<int> faceGroupRecords(const HxFacetMesh* mesh)
{
    QVector<int> records;
    for (int f = 0; f < mesh->getNumFacets(); ++f)
        records << mesh->getFacet(f).m_faceGroupIndex;
    return records;
}

// The same for material groups. Kept apart from faceGroupRecords because a facet has one index of
// each kind, and removing a group of one kind must not disturb the other.
QVector<int> materialRecords(const HxFacetMesh* mesh)
{
    QVector<int> records;
    for (int f = 0; f < mesh->getNumFacets(); ++f)
        records << mesh->getFacet(f).m_materialIndex;
    return records;
}

// The member lists that per-facet group indices imply, worked out here rather
// than by the mesh.
QVector<QVector<int>> membersOf(const QVector<int>& records, int numGroups)
{
    // Starts with one empty list per group, so that a group without facets still has an entry to
    // compare with.
    QVector<QVector<int>> members(numGroups);
    // Going through the facets in ascending order makes each list ascending, which is the order
    // HxIndexList keeps. Records {1, 0, 1} with two groups give {{1}, {0, 2}}. A record is used
    // directly as an index, so it must lie in 0 to numGroups - 1.
    for (int f = 0; f < records.size(); ++f)
        members[records[f]] << f;
    return members;
}

// The groups' side: entry g is the index list of face group g. Comparing it with membersOf catches
// a facet that is listed twice, missing from its group, or left behind in its old one.
QVector<QVector<int>> faceGroupLists(const HxFacetMesh* mesh)
{
    QVector<QVector<int>> lists;
    for (int g = 0; g < mesh->getNumFaceGroups(); ++g)
        lists << mesh->getFaceGroup(g)->getIndices();
    return lists;
}

QVector<QVector<int>> materialGroupLists(const HxFacetMesh* mesh)
{
    QVector<QVector<int>> lists;
    for (int g = 0; g < mesh->getNumMaterialGroups(); ++g)
        lists << mesh->getMaterialGroup(g)->getIndices();
    return lists;
}

// Material groups have no single call here that gives all their names, so the list is put together
// in index order. It can then be compared directly with getMaterialNames() of the shape, whose
// surfaces must match the groups position by position.
QStringList materialGroupNames(const HxFacetMesh* mesh)
{
    QStringList names;
    for (int g = 0; g < mesh->getNumMaterialGroups(); ++g)
        names << mesh->getMaterialGroup(g)->getName();
    return names;
}
} // namespace

// Qt Test runs each private slot as a test, in the order of declaration. A slot ending in _data
// fills the table for the test of the same name, which then runs once per row and reads the row
// with QFETCH. The slots init and cleanup are run around each of those rows.
class TestHostGroups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void indexListOrder_data();
    void indexListOrder();
    void indexListRemoveAndCopy();

    void createGroup_data();
    void createGroup();
    void newFacetsJoinTheirGroups();
    void moveSelectedFacets_data();
    void moveSelectedFacets();
    void removeFaceGroup_data();
    void removeFaceGroup();
    void removeMaterialGroup_data();
    void removeMaterialGroup();

    void createMaterial_data();
    void createMaterial();
    void removeMaterial_data();
    void removeMaterial();
    void surfacesFollowNewMesh();
    void elementIdsAreUnique();
    void rigidityGroupsOwnedByShape();
    void rigidityFacetListsPerShape();
    void selectionSets_data();
    void selectionSets();

    void regionFind_data();
    void regionFind();
    void regionLabels_data();
    void regionLabels();
    void regionReparenting();
    void regionDeletion();
    void regionDeletionNotifiesParent();

    void nameLookupsFollowChanges_data();
    void nameLookupsFollowChanges();
    void nameIndexMembersDeletedUnderIt();
    void regionLookupsFollowNamesApartFromLabels();

    void selectionMapPairs();
    void postCreateScriptArguments_data();
    void postCreateScriptArguments();
    void postCreateScriptRuns();
    void selectionToolGroupLists();

private:
    // Owns the scene that the tests build into. It is replaced for each data row, so groups,
    // surfaces or scripts added to the scene by one row cannot be seen by the next.
    std::unique_ptr<HxTestEnvironment> m_env;
};

void TestHostGroups::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
}

// Qt Test calls this after a failed row as well, so the environment goes in either case. The
// locals of the test, such as signal spies and tools, are destroyed before it, while the scene
// still exists.
void TestHostGroups::cleanup()
{
    m_env.reset();
}

// ---------------------------------------------------------------- index lists

void TestHostGroups::indexListOrder_data()
{
    QTest::addColumn<QVector<int>>("indices");
    // The rule behind the expected values: ascending, without duplicates, and without negative
    // numbers, whatever the order of the input.
    QTest::addColumn<QVector<int>>("expected");
    QTest::newRow("empty") << QVector<int>{} << QVector<int>{};
    QTest::newRow("ascending") << QVector<int>{1, 4, 9} << QVector<int>{1, 4, 9};
    QTest::newRow("descending") << QVector<int>{9, 4, 1} << QVector<int>{1, 4, 9};
    // 10 is appended after 5, 0 goes in front of both, and 7 has to be placed between 5 and 10, so
    // one row covers each kind of insertion point.
    QTest::newRow("front and middle") << QVector<int>{5, 10, 0, 7} << QVector<int>{0, 5, 7, 10};
    QTest::newRow("duplicates") << QVector<int>{3, 3, 1, 3, 1} << QVector<int>{1, 3};
    QTest::newRow("negatives ignored") << QVector<int>{-1, 2, -7, 0} << QVector<int>{0, 2};
}

// Puts the same input through each way of filling a list: addIndex, addSortedIndex, the
// constructor and setIndices. All four have to reach the same contents, since callers rely on the
// order and not on how the list was made.
void TestHostGroups::indexListOrder()
{
    QFETCH(QVector<int>, indices);
    QFETCH(QVector<int>, expected);

    HxIndexList added;
    HxIndexList sortedAdded;
    for (int i : indices) {
        added.addIndex(i);
        sortedAdded.addSortedIndex(i); // must stay correct for unsorted input too
    }
    QCOMPARE(added.getIndices(), expected);
    QCOMPARE(sortedAdded.getIndices(), expected);
    QCOMPARE(added.count(), expected.size());
    QCOMPARE(HxIndexList(indices).getIndices(), expected);

    // Starts with other contents so that leftovers would show. 42 is in none of the rows, and the
    // row with no indices has to end with an empty list.
    HxIndexList replaced(QVector<int>{42, 1});
    replaced.setIndices(indices);
    QCOMPARE(replaced.getIndices(), expected);

    // Checked against the expected list and not simply for true: in the row with negatives, -1 was
    // passed to addIndex but must not be contained.
    for (int i : indices)
        QCOMPARE(added.containsIndex(i), expected.contains(i));
    QVERIFY(!added.containsIndex(42));
}

// removeIndex tells whether the index was there. The misses are chosen by where a search in {2, 4,
// 6} would end: 3 falls between two entries, 7 after the last and -1 before the first. The second
// removal of 4 shows that the first one really took it out.
void TestHostGroups::indexListRemoveAndCopy()
{
    HxIndexList list(QVector<int>{2, 4, 6});
    QVERIFY(!list.removeIndex(3));
    QVERIFY(!list.removeIndex(7)); // past the last
    QVERIFY(!list.removeIndex(-1));
    QVERIFY(list.removeIndex(4));
    QVERIFY(!list.removeIndex(4));
    QCOMPARE(list.getIndices(), QVector<int>({2, 6}));

    // Copies are independent in both directions.
    HxIndexList copy(list);
    copy.addIndex(3);
    QCOMPARE(list.getIndices(), QVector<int>({2, 6}));
    QCOMPARE(copy.getIndices(), QVector<int>({2, 3, 6}));
    HxIndexList assigned;
    assigned = copy;
    // Changes both the source of the assignment and the list that the source was copied from. The
    // assigned list must still have the 2 that its source loses and must not gain the 9.
    copy.removeIndex(2);
    list.addIndex(9);
    QCOMPARE(assigned.getIndices(), QVector<int>({2, 3, 6}));
    QCOMPARE(copy.getIndices(), QVector<int>({3, 6}));

    list.clear();
    QCOMPARE(list.count(), 0);
    // A cleared list has to stay usable, not just report a count of 0.
    list.addIndex(1);
    QCOMPARE(list.getIndices(), QVector<int>({1}));
}

// ------------------------------------------------------ face and material groups

void TestHostGroups::createGroup_data()
{
    // One table serves both kinds of group, because the rules for names are the same: not empty,
    // and not in use already. "Arms" is taken because the test creates it before it tries the name
    // of the row.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("new name") << "Top" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("default name") << c_default << false;
    QTest::newRow("taken") << "Arms" << false;
}

// Runs each name through both kinds. createFaceGroup answers with a bool, createMaterialGroup with
// the index of the new group or -1, so the same row is checked in two forms. A refused name must
// leave the lists of names as they were.
void TestHostGroups::createGroup()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    HxFacetMesh* mesh = HxTestScene::build(m_env->scene()).mesh;

    // A new mesh starts with group 0 of each kind, holding every facet.
    const QVector<int> all = {0, 1, 2, 3, 4, 5, 6, 7};
    QCOMPARE(mesh->getFaceGroupNames(), QStringList({c_default}));
    QCOMPARE(materialGroupNames(mesh), QStringList({c_default}));
    QCOMPARE(mesh->findFaceGroup(c_default), mesh->getFaceGroup(0));
    QCOMPARE(mesh->getFaceGroup(0)->getIndices(), all);
    QCOMPARE(mesh->getMaterialGroup(0)->getIndices(), all);
    // An index past the last group gives null. The lookup lambdas in namedGroups depend on this
    // kind of answer.
    QVERIFY(!mesh->getFaceGroup(1));

    QVERIFY(mesh->createFaceGroup(QStringLiteral("Arms")));
    QCOMPARE(mesh->createMaterialGroup(QStringLiteral("Arms")), 1);

    QCOMPARE(mesh->createFaceGroup(name), ok);
    // The default group is 0 and "Arms" is 1, so the next group created gets index 2.
    QCOMPARE(mesh->createMaterialGroup(name), ok ? 2 : -1);
    const QStringList expected = ok ? QStringList({c_default, "Arms", name}) : QStringList({c_default, "Arms"});
    QCOMPARE(mesh->getFaceGroupNames(), expected);
    QCOMPARE(materialGroupNames(mesh), expected);
    if (ok) {
        QCOMPARE(mesh->findFaceGroupIndex(name), 2);
        QCOMPARE(mesh->findMaterialGroupIndex(name), 2);
        // Creating a group moves no facets: the new one is empty, and group 0 still holds all
        // eight.
        QCOMPARE(mesh->getFaceGroup(2)->count(), 0);
        QCOMPARE(mesh->getMaterialGroup(2)->count(), 0);
    }
    QCOMPARE(mesh->getFaceGroup(0)->getIndices(), all);
    QCOMPARE(mesh->getMaterialGroup(0)->getIndices(), all);
}

// The last two arguments of addFacet are the material group and then the face group. Both must
// exist already: a facet that names an unknown group is refused with -1 and not added, which is
// why the count is still 8 after the first two calls.
void TestHostGroups::newFacetsJoinTheirGroups()
{
    HxFacetMesh* mesh = HxTestScene::build(m_env->scene()).mesh;
    QCOMPARE(mesh->addFacet(0, 1, 5, -1, 0, 1), -1); // no face group 1 yet
    QCOMPARE(mesh->addFacet(0, 1, 5, -1, 1, 0), -1); // no material group 1 yet
    QCOMPARE(mesh->getNumFacets(), 8);

    mesh->createFaceGroup(QStringLiteral("Top"));
    mesh->createMaterialGroup(QStringLiteral("Skin"));
    // The result is the index of the new facet. The mesh had facets 0 to 7, so this one is 8, and
    // it has to be in the lists of its two groups at once, without a separate rebuild.
    QCOMPARE(mesh->addFacet(0, 1, 5, -1, 1, 1), 8);
    QCOMPARE(mesh->getFaceGroup(1)->getIndices(), QVector<int>({8}));
    QCOMPARE(mesh->getMaterialGroup(1)->getIndices(), QVector<int>({8}));
    QVERIFY(!mesh->getFaceGroup(0)->containsIndex(8));

    // Loader assignments: bad indices change nothing.
    QVERIFY(mesh->setFacetFaceGroup(2, 1));
    // Each refused call is out of range by one index only: there are groups 0 and 1 and facets 0
    // to 8, so group 2 and facet 9 are just past the end, and facet -1 is just before the start.
    QVERIFY(!mesh->setFacetFaceGroup(2, 2));
    QVERIFY(!mesh->setFacetFaceGroup(9, 0));
    QVERIFY(!mesh->setFacetMaterialGroup(-1, 0));
    QVERIFY(!mesh->setFacetMaterialGroup(3, 2));
    // Facet 2 was reassigned and facet 8 was created in group 1; the refused calls left no trace.
    // The lists must therefore be {0, 1, 3, 4, 5, 6, 7} and {2, 8}.
    QCOMPARE(faceGroupRecords(mesh), QVector<int>({0, 0, 1, 0, 0, 0, 0, 0, 1}));
    QCOMPARE(faceGroupLists(mesh), membersOf(faceGroupRecords(mesh), 2));
    QCOMPARE(materialGroupLists(mesh), membersOf(materialRecords(mesh), 2));
}

void TestHostGroups::moveSelectedFacets_data()
{
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<QVector<int>>("hidden");
    // The facets that should change group, which are those selected and not hidden. Hidden facets
    // keep their group even when selected: selecting {0, 1, 2} with 1 hidden moves only 0 and 2.
    QTest::addColumn<QVector<int>>("moved");
    QTest::newRow("selected visible") << QVector<int>{0, 2} << QVector<int>{} << QVector<int>{0, 2};
    QTest::newRow("selected hidden skipped") << QVector<int>{0, 1, 2} << QVector<int>{1} << QVector<int>{0, 2};
    QTest::newRow("hidden unselected stays") << QVector<int>{0} << QVector<int>{3} << QVector<int>{0};
    QTest::newRow("from another group") << QVector<int>{6} << QVector<int>{} << QVector<int>{6};
    QTest::newRow("nothing selected") << QVector<int>{} << QVector<int>{4} << QVector<int>{};
    QTest::newRow("all selected hidden") << QVector<int>{0, 1} << QVector<int>{0, 1} << QVector<int>{};
}

// Makes the same move for face groups, where the target is given by name, and for material groups,
// where it is given by index. The second move uses the selection again, so the first must leave it
// in place.
void TestHostGroups::moveSelectedFacets()
{
    QFETCH(QVector<int>, selected);
    QFETCH(QVector<int>, hidden);
    QFETCH(QVector<int>, moved);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxFacetMesh* mesh = scene.mesh;
    // Both kinds: default, A = {6, 7}, B empty.
    for (const char* name : {"A", "B"}) {
        mesh->createFaceGroup(QLatin1String(name));
        mesh->createMaterialGroup(QLatin1String(name));
    }
    for (int f : {6, 7}) {
        mesh->setFacetFaceGroup(f, 1);
        mesh->setFacetMaterialGroup(f, 1);
    }
    scene.select(0, selected);
    scene.hideFacets(hidden);

    // The records before the move, with 6 and 7 in A. The moved facets then get 2, the index of B.
    // In the row that selects facet 6 the result is {0, 0, 0, 0, 0, 0, 2, 1}: it leaves A, and 7
    // stays there.
    QVector<int> expected = {0, 0, 0, 0, 0, 0, 1, 1};
    for (int f : moved)
        expected[f] = 2;

    QVERIFY(mesh->addSelectedFacetsToGroup(QStringLiteral("B")));
    QCOMPARE(faceGroupRecords(mesh), expected);
    QCOMPARE(faceGroupLists(mesh), membersOf(expected, 3));
    QVERIFY(mesh->addSelectedFacetsToMaterialGroup(2));
    QCOMPARE(materialRecords(mesh), expected);
    QCOMPARE(materialGroupLists(mesh), membersOf(expected, 3));

    // Unknown targets move nothing.
    scene.select(0, {0, 1, 2, 3, 4, 5, 6, 7});
    // With all facets selected and visible, a target accepted by mistake would change the records.
    // Index 3 is the first one past B, and the empty name must not be taken to mean the default
    // group here, unlike the empty second argument of removeFaceGroup.
    scene.hideFacets({});
    QVERIFY(!mesh->addSelectedFacetsToGroup(QStringLiteral("Nope")));
    QVERIFY(!mesh->addSelectedFacetsToGroup(QString()));
    QVERIFY(!mesh->addSelectedFacetsToMaterialGroup(3));
    QVERIFY(!mesh->addSelectedFacetsToMaterialGroup(-1));
    QCOMPARE(faceGroupRecords(mesh), expected);
    QCOMPARE(materialRecords(mesh), expected);
}

void TestHostGroups::removeFaceGroup_data()
{
    QTest::addColumn<QString>("name");
    // The group that takes over the facets of the removed one. An empty name means the default
    // group; a name that is not found is an error and does not fall back to the default.
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<int>>("records");

    // Before: default = {6, 7}, A = {0, 1}, B = {2, 3}, C = {4, 5}.
    const QStringList all = {c_default, "A", "B", "C"};
    const QVector<int> before = {1, 1, 2, 2, 3, 3, 0, 0};
    // Removal does two things to the records: the members of the removed group get a new group,
    // and indices above the removed one drop by one. Here 0 and 1 go from A to the default, B goes
    // from 2 to 1 and C from 3 to 2.
    QTest::newRow("first to default") << "A" << "" << true << QStringList({c_default, "B", "C"})
                                      << QVector<int>{0, 0, 1, 1, 2, 2, 0, 0};
    QTest::newRow("middle to default") << "B" << "" << true << QStringList({c_default, "A", "C"})
                                       << QVector<int>{1, 1, 0, 0, 2, 2, 0, 0};
    // The order of the two steps matters when the target comes after the removed group. C is at 3
    // when the facets of A are handed over, but at 2 once A is gone, so they must end with 2 and
    // not 3.
    QTest::newRow("to a later group") << "A" << "C" << true << QStringList({c_default, "B", "C"})
                                      << QVector<int>{2, 2, 1, 1, 2, 2, 0, 0};
    QTest::newRow("to an earlier group") << "C" << "A" << true << QStringList({c_default, "A", "B"})
                                         << QVector<int>{1, 1, 2, 2, 1, 1, 0, 0};
    // The default face group can never be removed, even with a valid group to take its facets.
    // Material group 0 differs, as removeMaterialGroup_data shows.
    QTest::newRow("default group") << c_default << "A" << false << all << before;
    QTest::newRow("unknown group") << "Nope" << "" << false << all << before;
    QTest::newRow("empty name") << "" << "" << false << all << before;
    QTest::newRow("unknown other") << "A" << "Nope" << false << all << before;
    // The target would vanish together with the group, so this is refused and nothing changes.
    QTest::newRow("other is itself") << "A" << "A" << false << all << before;
}

void TestHostGroups::removeFaceGroup()
{
    QFETCH(QString, name);
    QFETCH(QString, other);
    QFETCH(bool, ok);
    QFETCH(QStringList, names);
    QFETCH(QVector<int>, records);
    HxFacetMesh* mesh = HxTestScene::build(m_env->scene()).mesh;
    for (const char* g : {"A", "B", "C"})
        mesh->createFaceGroup(QLatin1String(g));
    // Integer division puts two facets in each group: 0 and 1 in group 1, 2 and 3 in group 2, 4
    // and 5 in group 3. Facets 6 and 7 are not touched and stay in the default group.
    for (int f = 0; f < 6; ++f)
        mesh->setFacetFaceGroup(f, 1 + f / 2);

    // 0 means success. Comparing with ok accepts whatever other value a refusal returns; the rows
    // then check that a refusal has also left the names, the records and the lists alone.
    QCOMPARE(mesh->removeFaceGroup(name, other) == 0, ok);
    QCOMPARE(mesh->getFaceGroupNames(), names);
    QCOMPARE(faceGroupRecords(mesh), records);
    QCOMPARE(faceGroupLists(mesh), membersOf(records, names.size()));
    QCOMPARE(materialRecords(mesh), QVector<int>(8, 0)); // the other kind is untouched
}

void TestHostGroups::removeMaterialGroup_data()
{
    QTest::addColumn<int>("index");
    // Given as an index from before the removal. When it lies above the removed group, the facets
    // end up one lower than this value.
    QTest::addColumn<int>("replacement");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<int>>("records");

    // Before: default = {6, 7}, A = {0, 1}, B = {2, 3}, C = {4, 5}.
    const QStringList all = {c_default, "A", "B", "C"};
    const QVector<int> before = {1, 1, 2, 2, 3, 3, 0, 0};
    QTest::newRow("to the first") << 1 << 0 << true << QStringList({c_default, "B", "C"})
                                  << QVector<int>{0, 0, 1, 1, 2, 2, 0, 0};
    // Replacement 3 is C, which moves down to 2 when A goes, so facets 0 and 1 end with 2.
    QTest::newRow("to a later group") << 1 << 3 << true << QStringList({c_default, "B", "C"})
                                      << QVector<int>{2, 2, 1, 1, 2, 2, 0, 0};
    QTest::newRow("to an earlier group") << 3 << 1 << true << QStringList({c_default, "A", "B"})
                                         << QVector<int>{1, 1, 2, 2, 1, 1, 0, 0};
    // Group 0 has no special standing among material groups. Facets 6 and 7 go to B, which moves
    // from 2 to 1, while A becomes 0 and C becomes 2, so the records turn from {1, 1, 2, 2, 3, 3,
    // 0, 0} into {0, 0, 1, 1, 2, 2, 1, 1}.
    QTest::newRow("group 0") << 0 << 2 << true << QStringList({"A", "B", "C"})
                             << QVector<int>{0, 0, 1, 1, 2, 2, 1, 1};
    QTest::newRow("replacement is itself") << 1 << 1 << false << all << before;
    QTest::newRow("index past the end") << 4 << 0 << false << all << before;
    QTest::newRow("negative index") << -1 << 0 << false << all << before;
    QTest::newRow("replacement past the end") << 1 << 4 << false << all << before;
    QTest::newRow("negative replacement") << 1 << -1 << false << all << before;
}

void TestHostGroups::removeMaterialGroup()
{
    QFETCH(int, index);
    QFETCH(int, replacement);
    QFETCH(bool, ok);
    QFETCH(QStringList, names);
    QFETCH(QVector<int>, records);
    HxFacetMesh* mesh = HxTestScene::build(m_env->scene()).mesh;
    for (const char* g : {"A", "B", "C"})
        mesh->createMaterialGroup(QLatin1String(g));
    // The same layout as in removeFaceGroup, but assigned to material groups; the face group
    // records stay 0 and are checked for that at the end.
    for (int f = 0; f < 6; ++f)
        mesh->setFacetMaterialGroup(f, 1 + f / 2);

    QCOMPARE(mesh->removeMaterialGroup(index, replacement) == 0, ok);
    QCOMPARE(materialGroupNames(mesh), names);
    QCOMPARE(materialRecords(mesh), records);
    QCOMPARE(materialGroupLists(mesh), membersOf(records, names.size()));
    QCOMPARE(faceGroupRecords(mesh), QVector<int>(8, 0));
}

// ------------------------------------------------------------------- shapes

void TestHostGroups::createMaterial_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::newRow("new name") << "Skin" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("taken") << c_default << false;
}

// A surface of the shape and a material group of its mesh belong together by position and name, so
// createMaterial has to add both or neither. The names of the two lists are compared after a
// success and after a refusal.
void TestHostGroups::createMaterial()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    QCOMPARE(scene.shape->getMaterialNames(), QStringList({c_default}));

    QCOMPARE(scene.shape->createMaterial(name) == 0, ok);
    const QStringList expected = ok ? QStringList({c_default, name}) : QStringList({c_default});
    QCOMPARE(scene.shape->getMaterialNames(), expected);
    QCOMPARE(materialGroupNames(scene.mesh), expected);
    if (ok) {
        QCOMPARE(scene.shape->findMaterialIndex(name), 1);
        QCOMPARE(scene.shape->findMaterial(name), scene.shape->getMaterial(1));
        // A new surface takes its name as its label too. The two are separate properties, and
        // renaming a surface in namedGroups has to set both.
        QCOMPARE(scene.shape->getMaterial(1)->getLabel(), name);
        QCOMPARE(scene.mesh->getMaterialGroup(1)->count(), 0);
    }
}

void TestHostGroups::removeMaterial_data()
{
    QTest::addColumn<QString>("name");
    // An empty replacement means the first surface that is left after the removal, which need not
    // be the default one. As with face groups, an unknown name is refused.
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVector<int>>("records");

    // Before: default = {0, 1, 2}, Skin = {3, 4, 5}, Cloth = {6, 7}.
    const QStringList all = {c_default, "Skin", "Cloth"};
    const QVector<int> before = {0, 0, 0, 1, 1, 1, 2, 2};
    QTest::newRow("to the first remaining") << "Skin" << "" << true << QStringList({c_default, "Cloth"})
                                            << QVector<int>{0, 0, 0, 0, 0, 0, 1, 1};
    // The default surface can be removed as long as another remains. Skin becomes 0 and takes
    // facets 0 to 2 next to its own 3 to 5, and Cloth moves from 2 to 1.
    QTest::newRow("first to the next") << c_default << "" << true << QStringList({"Skin", "Cloth"})
                                       << QVector<int>{0, 0, 0, 0, 0, 0, 1, 1};
    // Skin goes and Cloth moves from 2 to 1, so the facets of Skin join it there. They show 1 as
    // before, though it now stands for another surface.
    QTest::newRow("to a later surface") << "Skin" << "Cloth" << true << QStringList({c_default, "Cloth"})
                                        << QVector<int>{0, 0, 0, 1, 1, 1, 1, 1};
    QTest::newRow("to an earlier surface") << "Cloth" << "Skin" << true << QStringList({c_default, "Skin"})
                                           << QVector<int>{0, 0, 0, 1, 1, 1, 1, 1};
    QTest::newRow("unknown") << "Hair" << "" << false << all << before;
    QTest::newRow("empty name") << "" << "" << false << all << before;
    QTest::newRow("unknown replacement") << "Skin" << "Hair" << false << all << before;
    QTest::newRow("replacement is itself") << "Skin" << "Skin" << false << all << before;
}

// Goes through the shape and not the mesh, so it checks that one call updates the surfaces, the
// material groups, the facets' records and the groups' index lists together.
void TestHostGroups::removeMaterial()
{
    QFETCH(QString, name);
    QFETCH(QString, replacement);
    QFETCH(bool, ok);
    QFETCH(QStringList, names);
    QFETCH(QVector<int>, records);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    QCOMPARE(scene.shape->createMaterial(QStringLiteral("Skin")), 0);
    QCOMPARE(scene.shape->createMaterial(QStringLiteral("Cloth")), 0);
    // Facets 3 to 5 go to Skin and 6 and 7 to Cloth; 0 to 2 remain with the default surface they
    // were built with.
    for (int f = 3; f < 8; ++f)
        scene.mesh->setFacetMaterialGroup(f, f < 6 ? 1 : 2);

    QCOMPARE(scene.shape->removeMaterial(name, replacement) == 0, ok);
    QCOMPARE(scene.shape->getMaterialNames(), names);
    QCOMPARE(materialGroupNames(scene.mesh), names);
    QCOMPARE(materialRecords(scene.mesh), records);
    QCOMPARE(materialGroupLists(scene.mesh), membersOf(records, names.size()));
}

// A shape takes its surfaces from the material groups of its mesh, both when built with one and
// when given one later. After that, changes made through the shape must reach the new mesh and not
// the one it replaced.
void TestHostGroups::surfacesFollowNewMesh()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    // The last surface cannot go, with or without a mesh to refuse it too.
    QVERIFY(scene.shape->removeMaterial(c_default, QString()) != 0);
    QCOMPARE(scene.shape->getNumMaterials(), 1);
    // This shape has no mesh, so the refusal to remove the last surface has to come from the shape
    // itself.
    HxFacetShape bare(QStringLiteral("Bare"));
    QCOMPARE(bare.createMaterial(QStringLiteral("Only")), 0);
    QVERIFY(bare.removeMaterial(QStringLiteral("Only"), QString()) != 0);
    QCOMPARE(bare.getMaterialNames(), QStringList({"Only"}));

    // Four vertices at the corners of a unit square and two triangles over them. Facet 0 is in
    // Skin and facet 1 in Cloth, so the material records are {1, 2}; the default group exists but
    // is empty.
    auto makeMesh = [] {
        auto* mesh = new HxFacetMesh(QStringLiteral("layered"));
        for (int i = 0; i < 4; ++i)
            mesh->addVertex(QVector3D(i % 2, i / 2, 0));
        mesh->createMaterialGroup(QStringLiteral("Skin"));
        mesh->createMaterialGroup(QStringLiteral("Cloth"));
        mesh->addFacet(0, 1, 2, -1, 1);
        mesh->addFacet(1, 3, 2, -1, 2);
        return mesh;
    };
    const QStringList layered = {c_default, "Skin", "Cloth"};

    // Built with such a mesh.
    HxFacetShape built(QStringLiteral("Built"), makeMesh());
    QCOMPARE(built.getMaterialNames(), layered);

    // Given one later: the old mesh goes unless something else holds it.
    QPointer<HxFacetMesh> oldMesh = scene.mesh;
    HxSharedPtr<HxFacetMesh> propMesh(scene.propShape->getFacetMesh());
    QSignalSpy changed(scene.shape, &HxFacetShape::geometryChanged);
    HxFacetMesh* mesh = makeMesh();
    scene.shape->setFacetMesh(mesh);
    QCOMPARE(changed.count(), 1);
    QVERIFY(!oldMesh);
    QCOMPARE(scene.shape->getMaterialNames(), layered);
    scene.propShape->setFacetMesh(makeMesh());
    // The prop's shape has let go of its old mesh, and the count of 1 is the reference held by
    // this test.
    QCOMPARE(propMesh->getRefCount(), 1);

    // Surfaces made and removed afterwards keep the mesh in step.
    QCOMPARE(scene.shape->createMaterial(QStringLiteral("Hair")), 0);
    QCOMPARE(materialGroupNames(mesh), QStringList({c_default, "Skin", "Cloth", "Hair"}));
    // With no replacement named, the facets of Skin go to the first remaining surface, at 0. Cloth
    // moves from 2 to 1, so the records {1, 2} become {0, 1}.
    QCOMPARE(scene.shape->removeMaterial(QStringLiteral("Skin"), QString()), 0);
    QCOMPARE(scene.shape->getMaterialNames(), QStringList({c_default, "Cloth", "Hair"}));
    QCOMPARE(materialGroupNames(mesh), scene.shape->getMaterialNames());
    QCOMPARE(materialRecords(mesh), QVector<int>({0, 1}));
}

// Collects ids from nodes, shapes, surfaces and regions in one list, because an id has to be
// unique across all kinds of element and not just within one.
void TestHostGroups::elementIdsAreUnique()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    scene.shape->createMaterial(QStringLiteral("Skin"));
    QList<quint64> ids;
    // The pointers are of different classes, so the element type has to be spelled out; a plain
    // braced list would not compile.
    for (const HxElement* e : std::initializer_list<const HxElement*>{
             scene.figure, scene.hip, scene.chest, scene.prop, scene.shape, scene.propShape,
             scene.shape->getMaterial(0), scene.shape->getMaterial(1), scene.propShape->getMaterial(0)})
        ids << e->getElementID();

    // An id is never handed out again, even after its element is gone.
    auto* region = new HxGeometryRegion(QStringLiteral("r"));
    ids << region->getElementID();
    // Deleted before the next region is made with the same name, so that an id worked out from the
    // address or the name could come out the same again.
    delete region;
    HxGeometryRegion next(QStringLiteral("r"));
    ids << next.getElementID();

    // A set drops duplicates, so equal sizes mean that no two ids are the same.
    QCOMPARE(QSet<quint64>(ids.begin(), ids.end()).size(), ids.size());
}

// Ownership passes to the shape only when addRigidityGroup succeeds. From then on the shape
// deletes the group, either on removal or with itself; after a refusal the caller still has to
// delete it.
void TestHostGroups::rigidityGroupsOwnedByShape()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxShape* shape = scene.shape;
    QVERIFY(!shape->addRigidityGroup(nullptr));

    // Guarded pointers turn null when their object is deleted, which is how the test sees that the
    // shape has deleted its groups.
    QPointer<HxRigidityGroup> hands = new HxRigidityGroup(QStringLiteral("Hands"));
    QPointer<HxRigidityGroup> feet = new HxRigidityGroup(QStringLiteral("Feet"));
    QVERIFY(shape->addRigidityGroup(hands));
    QVERIFY(shape->addRigidityGroup(feet));
    // Refused because the shape has this very group already. The next attempt uses a different
    // group with the same name, which is refused as well, since names are what findRigidityGroup
    // goes by.
    QVERIFY(!shape->addRigidityGroup(hands));
    auto* clash = new HxRigidityGroup(QStringLiteral("Hands"));
    QVERIFY(!shape->addRigidityGroup(clash));
    QVERIFY(!clash->parent()); // refused, so still the caller's
    delete clash;
    QCOMPARE(shape->getRigidityGroups(), QList<HxRigidityGroup*>({hands.data(), feet.data()}));
    QCOMPARE(shape->findRigidityGroup(QStringLiteral("Feet")), feet.data());
    QVERIFY(!shape->findRigidityGroup(QStringLiteral("Knees")));

    // Removal deletes; a group of another shape is not this shape's to remove.
    auto* propGroup = new HxRigidityGroup(QStringLiteral("Prop"));
    QVERIFY(scene.propShape->addRigidityGroup(propGroup));
    // Must return before deleting anything; the count of the prop's shape shows that the group is
    // still there.
    QVERIFY(!shape->removeRigidityGroup(propGroup));
    QCOMPARE(scene.propShape->getNumRigidityGroups(), 1);
    QVERIFY(shape->removeRigidityGroup(hands));
    QVERIFY(!hands);
    QCOMPARE(shape->getNumRigidityGroups(), 1);
    QVERIFY(!shape->removeRigidityGroup(nullptr));

    // The shape's groups go with it.
    delete scene.shape;
    QVERIFY(!feet);
}

// A rigidity group keeps two lists of facets, rigid and reference, for each shape it is used with.
// Setting one list for one shape must not show in the other list or for the other shape.
void TestHostGroups::rigidityFacetListsPerShape()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxRigidityGroup group(QStringLiteral("Hands"));
    const int rigid[] = {5, 1, 3};
    const int reference[] = {0};
    group.setRigidFacetIndexes(scene.shape, rigid, 3);
    group.setReferenceFacetIndexes(scene.propShape, reference, 1);

    // Unlike HxIndexList, these lists are not sorted; the Set variants serve callers that only
    // need to test for membership.
    QCOMPARE(group.getRigidFacetIndexes(scene.shape), QVector<int>({5, 1, 3})); // order as written
    QCOMPARE(group.getRigidFacetIndexesSet(scene.shape), QSet<int>({1, 3, 5}));
    QVERIFY(group.getReferenceFacetIndexes(scene.shape).isEmpty());
    QCOMPARE(group.getReferenceFacetIndexes(scene.propShape), QVector<int>({0}));
    QCOMPARE(group.getReferenceFacetIndexesSet(scene.propShape), QSet<int>({0}));
    QVERIFY(group.getRigidFacetIndexes(scene.propShape).isEmpty());
    QVERIFY(group.getRigidFacetIndexesSet(scene.propShape).isEmpty());

    // Writing replaces; writing nothing clears.
    group.setRigidFacetIndexes(scene.shape, reference, 1);
    QCOMPARE(group.getRigidFacetIndexes(scene.shape), QVector<int>({0}));
    // A null array is accepted together with a count of 0.
    group.setRigidFacetIndexes(scene.shape, nullptr, 0);
    QVERIFY(group.getRigidFacetIndexes(scene.shape).isEmpty());

    // A shape made after another was deleted (likely at the same address)
    // sees nothing of the old one's lists.
    auto* gone = new HxFacetShape(QStringLiteral("Gone"));
    group.setRigidFacetIndexes(gone, rigid, 3);
    group.setReferenceFacetIndexes(gone, rigid, 3);
    delete gone;
    // Made directly after the deletion, with no other allocation written in between, so that the
    // address is likely to be used again. Lists found by address alone would then turn up under
    // the new shape.
    const std::unique_ptr<HxFacetShape> fresh(new HxFacetShape(QStringLiteral("Fresh")));
    QVERIFY(group.getRigidFacetIndexes(fresh.get()).isEmpty());
    QVERIFY(group.getReferenceFacetIndexes(fresh.get()).isEmpty());
}

void TestHostGroups::selectionSets_data()
{
    // Stored as an int, so the enum need not be registered as a metatype for use in a data column.
    QTest::addColumn<int>("kind");
    QTest::newRow("facets") << int(HxFacetShape::FacetSelection);
    QTest::newRow("edges") << int(HxFacetShape::EdgeSelection);
    QTest::newRow("vertices") << int(HxFacetShape::VertexSelection);
}

void TestHostGroups::selectionSets()
{
    QFETCH(int, kind);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxFacetShape* shape = scene.shape;
    // Through the kind's own entry points, so that each is tied to its kind.
    auto find = [&](const QString& name, bool create) {
        // Both lambdas choose the call by kind, so the rest of the test is written once and runs
        // for facets, edges and vertices alike.
        switch (kind) {
        case HxFacetShape::FacetSelection: return shape->findFacetSelectionGroup(name, create);
        case HxFacetShape::EdgeSelection: return shape->findEdgeSelectionGroup(name, create);
        default: return shape->findVertexSelectionGroup(name, create);
        }
    };
    auto remove = [&](const QString& name) {
        switch (kind) {
        case HxFacetShape::FacetSelection: return shape->removeFacetSelectionGroup(name);
        case HxFacetShape::EdgeSelection: return shape->removeEdgeSelectionGroup(name);
        default: return shape->removeVertexSelectionGroup(name);
        }
    };
    const auto k = HxFacetShape::SelectionKind(kind);

    QVERIFY(!find(QStringLiteral("Front"), false));
    // An empty name is refused even when creation is asked for. The check that follows makes sure
    // neither failed lookup has left a set behind.
    QVERIFY(!find(QString(), true));
    QVERIFY(shape->getSelectionGroups(k).isEmpty());

    HxSelectionGroup* front = find(QStringLiteral("Front"), true);
    QVERIFY(front);
    QCOMPARE(front->getName(), QStringLiteral("Front"));
    QCOMPARE(front->count(), 0);
    front->setIndices({4, 2});
    // Asking to create a name that exists gives back the same object, so its indices survive. They
    // were written as {4, 2} and are read back in ascending order.
    QCOMPARE(find(QStringLiteral("Front"), true), front); // found, not made again
    QCOMPARE(find(QStringLiteral("Front"), false)->getIndices(), QVector<int>({2, 4}));
    QVERIFY(find(QStringLiteral("Back"), true));
    QVERIFY(find(QStringLiteral("Arm"), true));
    // The order is that of creation, not of the alphabet, and removing "Back" below keeps the
    // other two in it.
    QCOMPARE(shape->getSelectionGroupNames(k), QStringList({"Front", "Back", "Arm"}));

    // The other kinds are separate.
    for (int other = 0; other < 3; ++other) {
        if (other != kind)
            QVERIFY(shape->getSelectionGroups(HxFacetShape::SelectionKind(other)).isEmpty());
    }

    QVERIFY(!remove(QStringLiteral("Leg")));
    QVERIFY(remove(QStringLiteral("Back")));
    QVERIFY(!remove(QStringLiteral("Back")));
    QCOMPARE(shape->getSelectionGroupNames(k), QStringList({"Front", "Arm"}));
    QVERIFY(!find(QStringLiteral("Back"), false));
}

// ---------------------------------------------------------------- region trees

void TestHostGroups::regionFind_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("byLabel");
    // Read only in the rows that search by label; findRegion takes no such argument and always
    // goes through the whole subtree.
    QTest::addColumn<bool>("recurse");
    QTest::addColumn<QString>("found"); // the path of the region found; empty for none

    QTest::newRow("name: itself") << "Actor" << "Actor" << false << true << "Actor";
    // There are two regions named "Tip". The one under Left is deeper but comes first when Left's
    // subtree is finished before the next child is visited.
    QTest::newRow("name: depth first") << "Actor" << "Tip" << false << true << "Actor/Left/Tip";
    QTest::newRow("name: follows the label") << "Actor" << "Right side" << false << true << "Actor/Right side";
    QTest::newRow("name: old name gone") << "Actor" << "Right" << false << true << "";
    // Hand is under the other child of the root, so a search that starts at Left must not climb up
    // and find it.
    QTest::newRow("name: own subtree only") << "Left" << "Hand" << false << true << "";
    QTest::newRow("name: unknown") << "Actor" << "Nope" << false << true << "";
    QTest::newRow("label: itself") << "Actor" << "Actor" << true << false << "Actor";
    QTest::newRow("label: child without recurse") << "Actor" << "Hand" << true << false << "";
    QTest::newRow("label: grandchild with recurse") << "Actor" << "Hand" << true << true << "Actor/Right side/Hand";
    QTest::newRow("label: depth first") << "Actor" << "Tip" << true << true << "Actor/Left/Tip";
    QTest::newRow("label: own subtree only") << "Right side" << "Tip" << true << true << "";
}

void TestHostGroups::regionFind()
{
    QFETCH(QString, from);
    QFETCH(QString, query);
    QFETCH(bool, byLabel);
    QFETCH(bool, recurse);
    QFETCH(QString, found);

    // Actor { Left { Tip }, Right { Hand }, Tip }: a breadth-first search
    // would find the second tip first. Right is then relabelled "Right side".
    HxGeometryRegion root(QStringLiteral("Actor"));
    auto* left = new HxGeometryRegion(QStringLiteral("Left"));
    auto* deepTip = new HxGeometryRegion(QStringLiteral("Tip"));
    auto* right = new HxGeometryRegion(QStringLiteral("Right"));
    auto* hand = new HxGeometryRegion(QStringLiteral("Hand"));
    auto* nearTip = new HxGeometryRegion(QStringLiteral("Tip"));
    QVERIFY(root.addChildRegion(left));
    QVERIFY(left->addChildRegion(deepTip));
    QVERIFY(root.addChildRegion(right));
    QVERIFY(right->addChildRegion(hand));
    QVERIFY(root.addChildRegion(nearTip));
    // Setting the label sets the name as well, so afterwards lookups by name know only "Right
    // side". The reverse does not hold, as regionLabels shows with setName.
    right->setLabel(QStringLiteral("Right side"));
    QCOMPARE(right->getName(), QStringLiteral("Right side"));

    // The start is itself looked up by name from the root, so the "from" column must use the names
    // as they are after the relabelling.
    HxGeometryRegion* start = root.findRegion(from);
    QVERIFY(start);
    HxGeometryRegion* result = byLabel ? start->findRegionByLabel(query, recurse) : start->findRegion(query);
    QStringList path;
    // Climbs from the region found to the root and puts each name in front, giving
    // "Actor/Left/Tip" for the deeper tip. The path tells the two tips apart, which a name could
    // not. With no result the loop does not run, and the path is the empty string that the table
    // uses for none.
    for (HxGeometryRegion* r = result; r; r = r->getGeometryRegionParent())
        path.prepend(r->getName());
    QCOMPARE(path.join(QLatin1Char('/')), found);
}

void TestHostGroups::regionLabels_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("labels");

    // Repeated labels are kept: both regions labelled "Tip" are in the list, each at its place in
    // the walk.
    QTest::newRow("root: depth first, in child order") << "Actor"
                                                       << QStringList{"Actor", "Left side", "Tip", "Right", "Hand", "Tip"};
    // The start is found by its name, "rightRegion", but the list gives its label, "Right".
    QTest::newRow("own subtree only, labels not names") << "rightRegion" << QStringList{"Right", "Hand"};
    QTest::newRow("leaf") << "Hand" << QStringList{"Hand"};
}

void TestHostGroups::regionLabels()
{
    QFETCH(QString, from);
    QFETCH(QStringList, labels);

    // Actor { Left side { Tip }, Right { Hand }, Tip }; Right is renamed
    // "rightRegion" afterwards, which leaves its label.
    HxGeometryRegion root(QStringLiteral("Actor"));
    auto* left = new HxGeometryRegion(QStringLiteral("Left"));
    auto* right = new HxGeometryRegion(QStringLiteral("Right"));
    QVERIFY(root.addChildRegion(left));
    QVERIFY(left->addChildRegion(new HxGeometryRegion(QStringLiteral("Tip"))));
    QVERIFY(root.addChildRegion(right));
    QVERIFY(right->addChildRegion(new HxGeometryRegion(QStringLiteral("Hand"))));
    QVERIFY(root.addChildRegion(new HxGeometryRegion(QStringLiteral("Tip"))));
    // Changes name and label together, whereas the setName after it changes the name alone. The
    // lists expected above depend on that difference.
    left->setLabel(QStringLiteral("Left side"));
    right->setName(QStringLiteral("rightRegion"));

    const HxGeometryRegion* start = root.findRegion(from);
    QVERIFY(start);
    QCOMPARE(start->getLabels(), labels);
}

// Walks a region through its possible states: child of A, moved to B, then detached. At each stage
// the parent's list of children and the child's pointer to its parent have to agree, because the
// deletion at the end follows them.
void TestHostGroups::regionReparenting()
{
    auto* root = new HxGeometryRegion(QStringLiteral("Root"));
    auto* a = new HxGeometryRegion(QStringLiteral("A"));
    auto* b = new HxGeometryRegion(QStringLiteral("B"));
    auto* c = new HxGeometryRegion(QStringLiteral("C"));
    QVERIFY(root->addChildRegion(a));
    QVERIFY(root->addChildRegion(b));
    QVERIFY(a->addChildRegion(c));
    QList<HxGeometryRegion*> order;
    for (auto it = root->geometryRegionChildItr(); it.hasNext();)
        order << it.next();
    QCOMPARE(order, QList<HxGeometryRegion*>({a, b}));

    // Refused: null, itself, its parent, its grandparent.
    QVERIFY(!root->addChildRegion(nullptr));
    // This and the next two calls would close a loop in the tree, and a recursive search or
    // deletion would then never end. The checks after them show that a refusal leaves the parents
    // as they were.
    QVERIFY(!a->addChildRegion(a));
    QVERIFY(!c->addChildRegion(a));
    QVERIFY(!c->addChildRegion(root));
    QCOMPARE(c->getGeometryRegionParent(), a);
    QCOMPARE(a->getGeometryRegionParent(), root);
    QVERIFY(!root->getGeometryRegionParent());
    QCOMPARE(root->getNumChildRegions(), 2);

    // Adding moves the child from its old parent; both report the change.
    QSignalSpy aChanged(a, &HxGeometryRegion::regionChanged);
    QSignalSpy bChanged(b, &HxGeometryRegion::regionChanged);
    QVERIFY(b->addChildRegion(c));
    QCOMPARE(c->getGeometryRegionParent(), b);
    QCOMPARE(a->getNumChildRegions(), 0);
    QVERIFY(a->isLeaf());
    QCOMPARE(b->getChildRegion(0), c);
    QCOMPARE(aChanged.count(), 1);
    QCOMPARE(bChanged.count(), 1);

    // Removing detaches without deleting, and the old tree no longer owns it.
    QVERIFY(!root->removeChildRegion(c));
    QVERIFY(!b->removeChildRegion(nullptr));
    QVERIFY(b->removeChildRegion(c));
    // One signal for gaining C and one for losing it. The refused removal of null in between must
    // not report a change.
    QCOMPARE(bChanged.count(), 2);
    QVERIFY(!c->getGeometryRegionParent());
    QCOMPARE(b->getNumChildRegions(), 0);
    QPointer<HxGeometryRegion> detached = c;
    QPointer<HxGeometryRegion> child = b;
    // Takes A and B along. C was detached before, so it survives and has to be deleted by the test
    // itself.
    delete root;
    QVERIFY(!child);
    QVERIFY(detached);
    delete c;
}

// The tree is Root { A { C { D } }, B }, owned by the shape as its geometry region. The guarded
// pointers record which regions go at each step.
void TestHostGroups::regionDeletion()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    auto* root = new HxGeometryRegion(QStringLiteral("Root"));
    auto* a = new HxGeometryRegion(QStringLiteral("A"));
    auto* b = new HxGeometryRegion(QStringLiteral("B"));
    auto* c = new HxGeometryRegion(QStringLiteral("C"));
    auto* d = new HxGeometryRegion(QStringLiteral("D"));
    root->addChildRegion(a);
    root->addChildRegion(b);
    a->addChildRegion(c);
    c->addChildRegion(d);
    scene.shape->setGeometryRegion(root);
    QPointer<HxGeometryRegion> pRoot = root, pB = b, pC = c, pD = d;

    // Deleting a region takes its subtree and leaves its parent consistent.
    delete a;
    QVERIFY(!pC);
    QVERIFY(!pD);
    // B moves up to position 0, so no gap or dangling entry is left where A was.
    QCOMPARE(root->getNumChildRegions(), 1);
    QCOMPARE(root->getChildRegion(0), b);
    QVERIFY(!root->findRegion(QStringLiteral("C")));

    // A region of the tree made the root survives the old root's deletion.
    scene.shape->setGeometryRegion(b);
    // The new root has to be taken out of the old tree before that tree is deleted; otherwise it
    // would go with its former parent and the shape would point to a deleted region.
    QVERIFY(!pRoot);
    QCOMPARE(scene.shape->getGeometryRegion(), b);
    QVERIFY(!b->getGeometryRegionParent());
    scene.shape->setGeometryRegion(nullptr);
    // Setting no region deletes the current tree.
    QVERIFY(!pB);
}

void TestHostGroups::regionDeletionNotifiesParent()
{
    // Deleting a child changes the parent's children as removing it does, so
    // whoever shows the tree must hear of it.
    HxGeometryRegion root(QStringLiteral("Root"));
    auto* child = new HxGeometryRegion(QStringLiteral("A"));
    root.addChildRegion(child);
    QSignalSpy changed(&root, &HxGeometryRegion::regionChanged);
    delete child;
    QCOMPARE(root.getNumChildRegions(), 0);
    // Exactly one signal: the child's way out must not report the same change a second time.
    QCOMPARE(changed.count(), 1);
}

// ------------------------------------------------------------ name lookups

namespace {
// The three kinds of set must stay next to each other and in the order of
// HxFacetShape::SelectionKind, because namedGroups gets the selection kind by subtracting
// FacetSets: EdgeSets gives 1 and VertexSets gives 2.
enum GroupKind { FaceGroups, MaterialGroups, Surfaces, FacetSets, EdgeSets, VertexSets, RigidityGroups, Regions };

// One kind of named group, driven through its owner's own calls. Positions are
// those of the owner's list (for regions: the root, then its children).
struct NamedGroups
{
    // Tells whether a new group was made, false when the name is taken.
    std::function<bool(const QString&)> create;
    // Some of these functions use QVERIFY or QCOMPARE, which on failure return from the lambda
    // only. The failure is recorded, but the script that called it goes on. The scripts never
    // remove position 0, which not all kinds would allow.
    std::function<void(int)> remove;
    std::function<void(int, const QString&)> rename;
    // Gives the position, -1 when there is none, or -2 when two ways of looking up the same name
    // disagree. No script expects -2, so a disagreement fails the step.
    std::function<int(const QString&)> find;
};

// Wraps the different calls of each kind in the same four functions, so one script can drive them
// all. The lambdas keep plain pointers to the shape, its mesh and its root region, so none of
// these may be deleted or replaced while the result is in use.
NamedGroups namedGroups(GroupKind kind, HxFacetShape* shape)
{
    HxFacetMesh* mesh = shape->getFacetMesh();
    HxGeometryRegion* root = shape->getGeometryRegion();
    const auto set = HxFacetShape::SelectionKind(kind - FacetSets);
    // Reads the list anew on each call, because positions shift after a removal. The pointer
    // returned still belongs to the shape's list.
    auto setAt = [shape, set](int i) { return shape->getSelectionGroups(set).at(i).get(); };
    switch (kind) {
    case FaceGroups:
        return {[mesh](const QString& n) { return mesh->createFaceGroup(n); },
                [mesh](int i) { QCOMPARE(mesh->removeFaceGroup(mesh->getFaceGroup(i)->getName(), QString()), 0); },
                [mesh](int i, const QString& n) { mesh->getFaceGroup(i)->setName(n); },
                [mesh](const QString& n) {
                    // Looks the name up both as an index and as a pointer and compares the two.
                    // For an unknown name the index is -1, getFaceGroup(-1) and findFaceGroup both
                    // give null, and so -1 is returned.
                    const int i = mesh->findFaceGroupIndex(n);
                    return mesh->findFaceGroup(n) == mesh->getFaceGroup(i) ? i : -2;
                }};
    case MaterialGroups:
        return {[mesh](const QString& n) { return mesh->createMaterialGroup(n) >= 0; },
                [mesh](int i) { QCOMPARE(mesh->removeMaterialGroup(i, 0), 0); },
                [mesh](int i, const QString& n) { mesh->getMaterialGroup(i)->setName(n); },
                [mesh](const QString& n) { return mesh->findMaterialGroupIndex(n); }};
    case Surfaces:
        return {[shape](const QString& n) { return shape->createMaterial(n) == 0; },
                [shape](int i) { QCOMPARE(shape->removeMaterial(shape->getMaterial(i)->getName(), QString()), 0); },
                // As the group list renames a surface: the surface and its material group.
                [shape, mesh](int i, const QString& n) {
                    shape->getMaterial(i)->setName(n);
                    shape->getMaterial(i)->setLabel(n);
                    mesh->getMaterialGroup(i)->setName(n);
                },
                [shape](const QString& n) {
                    const int i = shape->findMaterialIndex(n);
                    return shape->findMaterial(n) == shape->getMaterial(i) ? i : -2;
                }};
    case FacetSets:
    case EdgeSets:
    case VertexSets:
        return {[shape, set](const QString& n) {
                    // findSelectionGroup with creation also succeeds for a set that exists
                    // already, so only a longer list shows that a new one was made.
                    const int before = shape->getSelectionGroups(set).size();
                    return shape->findSelectionGroup(set, n, true) && shape->getSelectionGroups(set).size() > before;
                },
                [shape, set, setAt](int i) { QVERIFY(shape->removeSelectionGroup(set, setAt(i)->getName())); },
                [setAt](int i, const QString& n) { setAt(i)->setName(n); },
                [shape, set](const QString& n) {
                    // The lookup gives a pointer and no position, so the position is found by
                    // comparing pointers and not names: two sets may have the same name after a
                    // rename, and it matters which one was found.
                    const HxSelectionGroupList& groups = shape->getSelectionGroups(set);
                    const HxSelectionGroup* found = shape->findSelectionGroup(set, n);
                    for (int i = 0; i < groups.size(); ++i) {
                        if (groups[i].get() == found)
                            return i;
                    }
                    return found ? -2 : -1;
                }};
    case RigidityGroups:
        return {[shape](const QString& n) {
                    auto* group = new HxRigidityGroup(n);
                    if (shape->addRigidityGroup(group))
                        return true;
                    // A refused group has not passed to the shape, so it must be deleted here.
                    delete group;
                    return false;
                },
                [shape](int i) { QVERIFY(shape->removeRigidityGroup(shape->getRigidityGroup(i))); },
                [shape](int i, const QString& n) { shape->getRigidityGroup(i)->setName(n); },
                [shape](const QString& n) { return shape->getRigidityGroups().indexOf(shape->findRigidityGroup(n)); }};
    case Regions:
        // Regions leave the switch and are handled below, where the root and its children are put
        // together into one list.
        break;
    }
    auto regionAt = [root](int i) { return i == 0 ? root : root->getChildRegion(i - 1); };
    // The region editor's rule: a label in use anywhere in the tree is taken.
    return {[root](const QString& n) {
                // The label is checked first, so no region is allocated when the name is taken.
                return !root->findRegionByLabel(n, true) && root->addChildRegion(new HxGeometryRegion(n));
            },
            [root, regionAt](int i) {
                // The region is fetched before the removal, which shifts the positions.
                // removeChildRegion only detaches it, so it has to be deleted separately.
                HxGeometryRegion* region = regionAt(i);
                QVERIFY(root->removeChildRegion(region));
                delete region;
            },
            [regionAt](int i, const QString& n) { regionAt(i)->setLabel(n); },
            [root, regionAt](const QString& n) {
                // Renaming goes through setLabel, which changes name and label together, so the
                // searches by name and by label have to find the same region.
                const HxGeometryRegion* found = root->findRegion(n);
                if (found != root->findRegionByLabel(n, true))
                    return -2;
                // Positions run from 0 for the root to the number of children, both included,
                // hence the <= here.
                for (int i = 0; found && i <= root->getNumChildRegions(); ++i) {
                    if (regionAt(i) == found)
                        return i;
                }
                return found ? -2 : -1;
            }};
}
} // namespace

void TestHostGroups::nameLookupsFollowChanges_data()
{
    // A script of steps on the list "default", "A", "B", "C" (positions 0 to 3):
    // "rename i N", "remove i", "create N" (must succeed), "refuse N" (create
    // must fail) and "N=i" (the lookup of N gives position i, -1 for none).
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("script");
    // Renames are not checked for clashes, so two groups can share a name, and the lookup must
    // give the first. After "rename 3 A" the list is default, A, B, A and A is at 1; after "rename
    // 1 Z" only the last one is left and A is at 3. Some kinds remove by name, so the scripts
    // never remove anything while a name is doubled.
    const QVector<QPair<const char*, QStringList>> scripts = {
        {"rename", {"rename 2 X", "X=2", "B=-1", "C=3", "refuse X", "create B", "B=4"}},
        {"rename onto an earlier name", {"rename 3 A", "A=1", "C=-1", "rename 1 Z", "A=3", "Z=1"}},
        {"rename onto a later name", {"rename 1 C", "C=1", "A=-1", "create A", "A=4"}},
        {"rename and back", {"rename 1 T", "A=-1", "rename 1 A", "A=1", "T=-1"}},
        {"remove shifts later ones", {"remove 1", "A=-1", "B=1", "C=2", "create A", "A=3", "refuse B"}},
        {"remove the renamed", {"rename 2 X", "remove 2", "X=-1", "B=-1", "C=2", "create X", "X=3"}},
        {"swap by renames", {"rename 1 T", "rename 2 A", "rename 1 B", "A=2", "B=1", "T=-1", "refuse A"}},
        {"remove the last and re-create", {"remove 3", "C=-1", "create C", "C=3", "refuse C"}},
    };
    const QVector<QPair<const char*, GroupKind>> kinds = {
        {"face groups", FaceGroups}, {"material groups", MaterialGroups},
        {"surfaces", Surfaces}, {"facet sets", FacetSets},
        {"edge sets", EdgeSets}, {"vertex sets", VertexSets},
        {"rigidity groups", RigidityGroups}, {"regions", Regions},
    };
    // Pairs each of the eight kinds with each of the eight scripts, so all kinds have to follow
    // the same rules for names. The row's title names both.
    for (const auto& k : kinds) {
        for (const auto& s : scripts)
            QTest::addRow("%s: %s", k.first, s.first) << int(k.second) << s.second;
    }
}

void TestHostGroups::nameLookupsFollowChanges()
{
    QFETCH(int, kind);
    QFETCH(QStringList, script);
    HxFacetShape shape(QStringLiteral("Shape"), new HxFacetMesh);
    // The root region stands for the "default" entry, so it is given that name and the regions
    // start with the same list as the other kinds.
    shape.setGeometryRegion(new HxGeometryRegion(c_default));
    const NamedGroups groups = namedGroups(GroupKind(kind), &shape);
    // These kinds have their first entry from the start. The sets and rigidity groups begin empty
    // and get one created, so that the positions in the scripts mean the same for all.
    const bool hasDefault = kind == FaceGroups || kind == MaterialGroups || kind == Surfaces || kind == Regions;
    if (!hasDefault)
        QVERIFY(groups.create(c_default));
    for (const char* name : {"A", "B", "C"})
        QVERIFY(groups.create(QLatin1String(name)));

    // Twice each, so that lookups kept from before a change are put to the test.
    auto check = [&](const QString& name, int expected) {
        for (int pass = 0; pass < 2; ++pass) {
            if (groups.find(name) != expected)
                return false;
        }
        return true;
    };
    const QStringList start = {c_default, "A", "B", "C"};
    // Looks up each name before the first change, so that any answers kept by the owner are in
    // place and could be out of date once the script begins.
    for (int i = 0; i < start.size(); ++i)
        QVERIFY(check(start[i], i));

    for (const QString& step : script) {
        // A lookup step such as "X=2" has no space, so it stays in one piece, matches none of the
        // words and reaches the last branch. Names in the scripts must therefore contain neither a
        // space nor an equals sign.
        const QStringList w = step.split(QLatin1Char(' '));
        if (w[0] == QLatin1String("rename"))
            groups.rename(w[1].toInt(), w[2]);
        else if (w[0] == QLatin1String("remove"))
            groups.remove(w[1].toInt());
        else if (w[0] == QLatin1String("create"))
            QVERIFY2(groups.create(w[1]), qPrintable(step));
        else if (w[0] == QLatin1String("refuse"))
            QVERIFY2(!groups.create(w[1]), qPrintable(step));
        else {
            const QStringList lookup = step.split(QLatin1Char('='));
            // The step is passed on as the message, so a failure shows which part of the script
            // went wrong.
            QVERIFY2(check(lookup[0], lookup[1].toInt()), qPrintable(step));
        }
    }
}

// The index refers to objects it does not own and looks them up by object name. It has to notice
// both their deletion and their renaming by itself, since the owner of the list may know of
// neither.
void TestHostGroups::nameIndexMembersDeletedUnderIt()
{
    // Members deleted without the owner's knowledge stop matching; positions stay.
    HxNameIndex index;
    auto* first = new QObject;
    auto* other = new QObject;
    auto* second = new QObject;
    first->setObjectName(QStringLiteral("A"));
    other->setObjectName(QStringLiteral("B"));
    second->setObjectName(QStringLiteral("A"));
    for (QObject* o : {first, other, second})
        index.append(o);
    QCOMPARE(index.indexOf(QStringLiteral("A")), 0);
    delete first;
    // The slot of the deleted object remains, so the second "A" is still at 2 and "B" at 1.
    // Closing the gap would put the index out of step with the owner's own list.
    QCOMPARE(index.indexOf(QStringLiteral("A")), 2);
    QCOMPARE(index.indexOf(QStringLiteral("B")), 1);
    delete second;
    QCOMPARE(index.indexOf(QStringLiteral("A")), -1);
    QCOMPARE(index.size(), 3);
    // Only removeAt shortens the list. It drops the dead slot at the front, and "B" moves from 1
    // to 0.
    index.removeAt(0);
    QCOMPARE(index.indexOf(QStringLiteral("B")), 0);

    // A member that outlives an index it was in can still be renamed.
    {
        // Destroyed while its member lives on. The rename after it must not reach this index any
        // more, but must still reach the first one, which then finds the object under "C" only.
        HxNameIndex shortLived;
        shortLived.append(other);
        QCOMPARE(shortLived.indexOf(QStringLiteral("B")), 0);
    }
    other->setObjectName(QStringLiteral("C"));
    QCOMPARE(index.indexOf(QStringLiteral("C")), 0);
    QCOMPARE(index.indexOf(QStringLiteral("B")), -1);
    delete other;
}

void TestHostGroups::regionLookupsFollowNamesApartFromLabels()
{
    // A name set apart from the label (as scene files may) moves name lookups only.
    HxGeometryRegion root(QStringLiteral("Actor"));
    auto* arm = new HxGeometryRegion(QStringLiteral("Arm"));
    auto* leg = new HxGeometryRegion(QStringLiteral("Leg"));
    root.addChildRegion(arm);
    root.addChildRegion(leg);
    // The second lookup repeats the first, so an answer that was kept is tried as well as a fresh
    // one. The renames that follow must do away with it.
    for (int pass = 0; pass < 2; ++pass)
        QCOMPARE(root.findRegion(QStringLiteral("Leg")), leg);
    leg->setName(QStringLiteral("Limb"));
    // Now both regions have the same name, and the later child got it first. The lookup still has
    // to go by position in the tree and not by the order of the renames.
    arm->setName(QStringLiteral("Limb"));
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(root.findRegion(QStringLiteral("Limb")), arm); // depth first: the first child
        QVERIFY(!root.findRegion(QStringLiteral("Leg")));
        // The labels are still "Arm" and "Leg", so this search finds what the one by name no
        // longer does, and the other way round.
        QCOMPARE(root.findRegionByLabel(QStringLiteral("Leg"), true), leg);
        QVERIFY(!root.findRegionByLabel(QStringLiteral("Limb"), true));
    }
}

// ------------------------------------------------- selection maps and scripts

void TestHostGroups::selectionMapPairs()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    // Bones have no selection map of their own; the figure and the prop each have a separate one.
    QVERIFY(!scene.hip->getSelectionMap());
    QVERIFY(!scene.chest->getSelectionMap());
    HxSelectionMap* map = scene.figure->getSelectionMap();
    QVERIFY(map);
    QVERIFY(scene.prop->getSelectionMap());
    QVERIFY(scene.prop->getSelectionMap() != map);

    auto* extra = new HxNode(QStringLiteral("Extra"));
    m_env->scene()->addNode(extra);
    map->addPair(QStringLiteral("Top"), scene.chest, true);
    map->addPair(QStringLiteral("Side"), extra, false);
    // A name may be used more than once. findPair gives the first, so "Top" means the chest until
    // that pair is removed.
    map->addPair(QStringLiteral("Top"), scene.hip, false);
    map->addPair(QStringLiteral("None"), nullptr, true);
    QCOMPARE(map->getNumPairs(), 4);
    QCOMPARE(map->findPair(QStringLiteral("Top")), 0);
    QCOMPARE(map->findPair(QStringLiteral("None")), 3);
    QCOMPARE(map->findPair(QStringLiteral("Nope")), -1);
    // The cast gives both sides the same pointer type, which QCOMPARE needs.
    QCOMPARE(map->getPairNode(0), static_cast<HxNode*>(scene.chest));
    QCOMPARE(map->getPairNode(1), extra);
    QVERIFY(!map->getPairNode(3));
    QVERIFY(map->isPairActive(0));
    QVERIFY(!map->isPairActive(1));
    QVERIFY(map->isPairActive(3));

    // A deleted node leaves its pair in place, naming no node.
    delete extra;
    QVERIFY(!map->getPairNode(1));
    QCOMPARE(map->getPairName(1), QStringLiteral("Side"));

    // Positions outside the list are answered with an empty name, null or false, and removing at
    // such a position does nothing.
    QCOMPARE(map->getPairName(4), QString());
    QVERIFY(!map->getPairNode(-1));
    QVERIFY(!map->isPairActive(4));
    map->removePair(7);
    map->removePair(-1);
    QCOMPARE(map->getNumPairs(), 4);
    map->removePair(0);
    QCOMPARE(map->getNumPairs(), 3);
    // Removing pair 0 shifts the others down: "Side" is at 0, the second "Top" at 1 and "None" at
    // 2. The name now leads to the hip.
    QCOMPARE(map->findPair(QStringLiteral("Top")), 1);
    QCOMPARE(map->getPairNode(1), static_cast<HxNode*>(scene.hip));
}

// The scripts write what they see into the node's object name, which the test then reads back
// through getName(). That way both the value and the JavaScript type of an argument can be
// compared as text.
void TestHostGroups::postCreateScriptArguments_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("name");

    const QString join = QStringLiteral("node.objectName = key + ':' + args[0]");
    const QString type = QStringLiteral("node.objectName = typeof args[0]");
    QTest::newRow("string") << join << QVariantList{QStringLiteral("abc")} << "k:abc";
    QTest::newRow("int") << join << QVariantList{42} << "k:42";
    QTest::newRow("int is a number") << type << QVariantList{42} << "number";
    // The value is 2 to the power of 53 plus 1, the first whole number a double cannot hold.
    // Passed as a JavaScript number it would come out as 9007199254740992.
    QTest::newRow("64-bit past a double's precision")
        << join << QVariantList{QVariant::fromValue(quint64(9007199254740993ull))} << "k:9007199254740993";
    QTest::newRow("64-bit maximum")
        << join << QVariantList{QVariant::fromValue(quint64(18446744073709551615ull))} << "k:18446744073709551615";
    QTest::newRow("64-bit negative")
        << join << QVariantList{QVariant::fromValue(std::numeric_limits<qint64>::min())} << "k:-9223372036854775808";
    // Even a small value arrives as a string when its type is 64-bit, so a script sees one type
    // for such an argument whatever its size.
    QTest::newRow("64-bit is a string") << type << QVariantList{QVariant::fromValue(quint64(7))} << "string";
    QTest::newRow("all arguments") << "node.objectName = args.length + ':' + args[2]"
                                   << QVariantList{1, QStringLiteral("x"), QStringLiteral("z")} << "3:z";
    QTest::newRow("no arguments") << "node.objectName = String(args.length)" << QVariantList{} << "0";
}

void TestHostGroups::postCreateScriptArguments()
{
    QFETCH(QString, script);
    QFETCH(QVariantList, args);
    QFETCH(QString, name);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    m_env->scene()->registerNodePostCreateScript(QStringLiteral("k"), script);
    // The result only says that the script ran without an error; whether it got the right
    // arguments shows in the name below.
    QVERIFY(HxScene::executeNodePostCreateScript(scene.prop, QStringLiteral("k"), args));
    QCOMPARE(scene.prop->getName(), name);
}

void TestHostGroups::postCreateScriptRuns()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxScene* hostScene = m_env->scene();
    const QString key = QStringLiteral("k");
    const QVariantList args{QStringLiteral("a")};

    // None registered by default.
    QVERIFY(HxScene::executeNodePostCreateScript(scene.prop, key, args));
    QCOMPARE(scene.prop->getName(), QStringLiteral("Prop"));

    // Scripts of the key run in order; other keys' do not.
    hostScene->registerNodePostCreateScript(key, QStringLiteral("node.objectName += '1'"));
    hostScene->registerNodePostCreateScript(key, QStringLiteral("node.objectName += '2'"));
    hostScene->registerNodePostCreateScript(QStringLiteral("other"), QStringLiteral("node.objectName += 'x'"));
    QVERIFY(HxScene::executeNodePostCreateScript(scene.prop, key, args));
    // The digits show the order of the two scripts, and the missing "x" shows that the one under
    // the other key was not run.
    QCOMPARE(scene.prop->getName(), QStringLiteral("Prop12"));

    // Without a node the script sees null.
    hostScene->clearNodePostCreateScripts(key);
    // The script throws unless node is exactly null, so success of the run is the proof; undefined
    // would not pass.
    hostScene->registerNodePostCreateScript(key, QStringLiteral("if (node !== null) throw 'not null'"));
    QVERIFY(HxScene::executeNodePostCreateScript(nullptr, key, args));

    // A script that throws fails the run, and the scripts after it still run.
    hostScene->clearNodePostCreateScripts(key);
    hostScene->registerNodePostCreateScript(key, QStringLiteral("throw new Error('boom')"));
    hostScene->registerNodePostCreateScript(key, QStringLiteral("node.objectName = 'after'"));
    // Has to come before the run that causes the warning. It also makes the warning a requirement:
    // the test fails if no message with this text appears.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("boom")));
    // False although the second script worked: one failure decides the result of the run without
    // stopping it.
    QVERIFY(!HxScene::executeNodePostCreateScript(scene.prop, key, args));
    QCOMPARE(scene.prop->getName(), QStringLiteral("after"));

    hostScene->clearNodePostCreateScripts(key);
    hostScene->registerNodePostCreateScript(key, QStringLiteral("node.objectName = ("));
    // This script cannot even be parsed, and that has to be reported and counted as a failure just
    // like an error thrown while running.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("SyntaxError")));
    QVERIFY(!HxScene::executeNodePostCreateScript(scene.prop, key, args));

    hostScene->clearNodePostCreateScripts(key);
    QVERIFY(HxScene::executeNodePostCreateScript(scene.prop, key, args));
    QCOMPARE(scene.prop->getName(), QStringLiteral("after"));
}

void TestHostGroups::selectionToolGroupLists()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    BrushTool tool;
    QVERIFY(tool.getFaceGroupList().isEmpty());
    QVERIFY(tool.getMaterialGroupList().isEmpty());

    scene.mesh->createFaceGroup(QStringLiteral("Top"));
    // Goes through the shape, so the mesh gets a matching material group, and it is this name that
    // the tool is expected to list.
    scene.shape->createMaterial(QStringLiteral("Skin"));
    scene.shape->findFacetSelectionGroup(QStringLiteral("Front"), true);
    scene.shape->findEdgeSelectionGroup(QStringLiteral("Seam"), true);
    scene.shape->findVertexSelectionGroup(QStringLiteral("Tips"), true);
    // Two sets whose order of creation differs from the alphabet, so that a sorted list would be
    // noticed.
    scene.shape->findVertexSelectionGroup(QStringLiteral("Base"), true);

    tool.setNode(scene.chest); // a bone shows its figure's shape
    QCOMPARE(tool.getFaceGroupList(), QStringList({c_default, "Top"}));
    QCOMPARE(tool.getMaterialGroupList(), QStringList({c_default, "Skin"}));
    QCOMPARE(tool.getFacetSelectionGroupList(), QStringList({"Front"}));
    QCOMPARE(tool.getEdgeSelectionGroupList(), QStringList({"Seam"}));
    QCOMPARE(tool.getVertexSelectionGroupList(), QStringList({"Tips", "Base"}));
    // The same lists by selection geometry type; no sets for a type that does not exist.
    QCOMPARE(tool.getSelectionGroupList(HxPolygonSelectionTool::FACET_SELECTION), QStringList({"Front"}));
    QCOMPARE(tool.getSelectionGroupList(HxPolygonSelectionTool::EDGE_SELECTION), QStringList({"Seam"}));
    QCOMPARE(tool.getSelectionGroupList(HxPolygonSelectionTool::VERTEX_SELECTION), QStringList({"Tips", "Base"}));
    // 3 and -1 lie on either side of the valid types and must give an empty list, not the sets of
    // some other kind.
    QVERIFY(tool.getSelectionGroupList(3).isEmpty());
    QVERIFY(tool.getSelectionGroupList(-1).isEmpty());

    // The lists are read from the shape, not kept.
    scene.mesh->createFaceGroup(QStringLiteral("Bottom"));
    // Both changes are made behind the tool's back, without calling setNode again.
    scene.shape->removeEdgeSelectionGroup(QStringLiteral("Seam"));
    QCOMPARE(tool.getFaceGroupList(), QStringList({c_default, "Top", "Bottom"}));
    QVERIFY(tool.getEdgeSelectionGroupList().isEmpty());

    tool.setNode(scene.prop);
    // The prop's shape has groups of its own, so nothing from the figure may remain in the lists.
    QCOMPARE(tool.getFaceGroupList(), QStringList({c_default}));
    QCOMPARE(tool.getMaterialGroupList(), QStringList({c_default}));
    QVERIFY(tool.getFacetSelectionGroupList().isEmpty());
    QVERIFY(tool.getVertexSelectionGroupList().isEmpty());

    // Back to the state of a new tool: with no node there is no shape to read from, and the lists
    // are empty.
    tool.setNode(nullptr);
    QVERIFY(tool.getFaceGroupList().isEmpty());
    QVERIFY(tool.getMaterialGroupList().isEmpty());
    QVERIFY(tool.getFacetSelectionGroupList().isEmpty());
    QVERIFY(tool.getSelectionGroupList(HxPolygonSelectionTool::VERTEX_SELECTION).isEmpty());
}

// Supplies main(), which creates the application object and runs the slots of the class. The
// include after it is needed because a class with Q_OBJECT is declared in a source file here, so
// its generated code has to be compiled as part of this one.
QTEST_MAIN(TestHostGroups)
#include "tst_hostgroups.moc"
