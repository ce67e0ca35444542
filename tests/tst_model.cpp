// The group list: model, delegate and tree view, and renaming groups in it.
#include "hxtestfixture.h"

#include "pane/hxgeometrygrouplistmodel.h"
#include "pane/hxgeometrygrouplistmodelitemdelegate.h"
#include "pane/hxsimpletreeview.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QtTest>

namespace {
// Reads the name column of every child row in row order, so comparing the result with an expected
// list checks the model's sorting as well as its content. A category is a top-level row, and its
// row number is the category number.
QStringList namesUnder(const QAbstractItemModel& model, int category)
{
    QStringList names;
    const QModelIndex parent = model.index(category, 0);
    for (int r = 0; r < model.rowCount(parent); ++r)
        names << model.index(r, 0, parent).data().toString();
    return names;
}

// The match is exact and case-sensitive. It gives -1 when the name is not listed, so a name that
// comes from a data table is worth checking before it is used as a row.
int rowOf(const QAbstractItemModel& model, int category, const QString& name)
{
    return namesUnder(model, category).indexOf(name);
}

// Selected, visible and total counts and the three cell states of a row.
struct RowFacts
{
    // Taken with toInt(), so a cell without any count also reads as 0. rigidityRows() therefore
    // tests the validity of the raw data where the difference matters.
    int total;
    // Each state is 0 for off, 1 for partly and 2 for all. Add looks at selected elements, Sub at
    // unselected ones and Vis at shown ones: with one of two facets selected and none hidden they
    // are 1, 1 and 2.
    QVariant add, sub, vis;
};

// Any column of the row will do as the argument, because the cells are looked up again from its
// row number and parent.
RowFacts factsOf(const QModelIndex& row)
{
    const QAbstractItemModel* m = row.model();
    const QModelIndex parent = row.parent();
    auto cell = [&](int column) { return m->index(row.row(), column, parent); };
    return {cell(4).data().toInt(), cell(1).data(HxGeometryGroupListModel::GroupStateRole),
            cell(2).data(HxGeometryGroupListModel::GroupStateRole),
            cell(3).data(HxGeometryGroupListModel::GroupStateRole)};
}
} // namespace

// QtTest calls init() and cleanup() around every test function and every data row, so each starts
// from a new environment, scene and model, and nothing a test renames or selects reaches the next
// one.
class TestModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void categoriesWithoutShape();
    void modelContractHoldsThroughChanges();
    void sortOrder_data();
    void sortOrder();
    void facetCountsAndStates_data();
    void facetCountsAndStates();
    void facetInTwoRegionsCountsForTheLater();
    void rigidityRows();
    void selectionSetsInEdgeAndVertexMode_data();
    void selectionSetsInEdgeAndVertexMode();
    void refreshKeepsRowsAndSignalsEveryBlock();
    void renameRefused_data();
    void renameRefused();
    void renameFaceGroupCarriesSelectionMap();
    void renameSurfaceEverywhere();
    void renameRegionAndSelectionSet();
    void renameRigidityGroupKeepsListsParallel();
    void delegateRowHeightAndIcons();
    void treeViewMouseRules();
    void everyCellHasAToolTip();
    void toolTipsSayWhatCellsDo_data();
    void toolTipsSayWhatCellsDo();

private:
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    // Created without a shape; a test calls setShape() with a selection type, 0 for facets, 1 for
    // edges and 2 for vertices, to fill it.
    std::unique_ptr<HxGeometryGroupListModel> m_model;
};

void TestModel::init()
{
    // QSignalSpy stores copies of a signal's arguments and needs their types registered for that.
    // These two are the arguments of layoutChanged, which the rename tests spy on.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    m_env = std::make_unique<HxTestEnvironment>();
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addGroups();
    m_model = std::make_unique<HxGeometryGroupListModel>(nullptr);
}

namespace {
// Every index of the model, depth first.
QModelIndexList allIndexes(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    QModelIndexList out;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        // Columns are visited before the children, so a row's own cells come first in the result
        // and are followed by its subtree.
        for (int c = 0; c < model.columnCount(parent) - 1; ++c) // the last column is an empty filler
            out << model.index(r, c, parent);
        // Children hang under column 0 only, so the descent goes through that cell; going through
        // every column would visit the same subtree repeatedly or find nothing.
        out += allIndexes(model, model.index(r, 0, parent));
    }
    return out;
}
} // namespace

void TestModel::cleanup()
{
    // The model goes first, so it is not left holding a shape while the scene around it is taken
    // down.
    m_model.reset();
    m_env.reset();
}

// No shape is set at the start, so this pins what the model shows by itself: the five categories
// are fixed rows that exist with nothing under them.
void TestModel::categoriesWithoutShape()
{
    QCOMPARE(m_model->rowCount(), 5);
    QCOMPARE(m_model->columnCount(), 6);
    const QStringList categories{"Face Groups", "Surfaces", "Regions", "Selection Sets", "Rigidity Groups"};
    for (int k = 0; k < 5; ++k) {
        const QModelIndex c = m_model->index(k, 0);
        QCOMPARE(c.data().toString(), categories[k]);
        // A category's internal id equals its row number, 0 to 4. everyCellHasAToolTip() depends
        // on this when it compares a parent's id with a category constant.
        QCOMPARE(c.internalId(), quintptr(k));
        QCOMPARE(m_model->rowCount(c), 0);
        QVERIFY(!(m_model->flags(c) & Qt::ItemIsEditable));
        // A null icon offers no sizes, so a non-empty size list shows that the category has a real
        // picture.
        QVERIFY(c.data(Qt::DecorationRole).value<QIcon>().availableSizes().size() > 0);
    }
    // Row 5 is one past the last category, and the model has to answer with an invalid index
    // instead of making one up.
    QVERIFY(!m_model->index(5, 0).isValid());
    const QStringList headers{"Group Name", "Add", "Sub", "Vis", "Count", ""};
    for (int s = 0; s < 6; ++s) {
        QCOMPARE(m_model->headerData(s, Qt::Horizontal).toString(), headers[s]);
        // The orientation makes no difference to the header text.
        QCOMPARE(m_model->headerData(s, Qt::Vertical).toString(), headers[s]);
    }
    // A shape without a facet mesh lists nothing either.
    auto* bare = new HxFacetShape(QStringLiteral("Bare"));
    m_scene.object->addShape(bare);
    m_model->setShape(bare, 0);
    for (int k = 0; k < 5; ++k)
        QCOMPARE(m_model->rowCount(m_model->index(k, 0)), 0);
}

void TestModel::modelContractHoldsThroughChanges()
{
    // The tester listens to the model's signals and checks the item model contract after each of
    // them, turning violations into test failures. It has to be attached before the changes below,
    // and most of what this test verifies happens inside it.
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The types differ in which categories have rows, so the sequence makes the list shrink and,
    // on the return to 0, grow again. Selecting after setShape() gives refreshCounts() counts that
    // are out of date.
    for (int type : {0, 1, 2, 0}) {
        m_model->setShape(m_scene.shape, type);
        m_scene.select(type, {0, 1, 2});
        m_model->refreshCounts();
    }
    // Rigidity groups are listed in vertex mode only, and they are the only rows with a third
    // level, so their rename is tried in this mode.
    m_model->setShape(m_scene.shape, 2);
    const QModelIndex hands = m_model->index(0, 0, m_model->index(4, 0));
    QVERIFY(m_model->setData(hands, QStringLiteral("Arms")));
    m_model->setShape(m_scene.shape, 0);
    QVERIFY(m_model->setData(m_model->index(rowOf(*m_model, 0, "Top"), 0, m_model->index(0, 0)), QStringLiteral("Crown")));
    // Left sorts before Right and Tip, Zed after both, so this rename calls for a row to change
    // place while the tester watches, which a rename that keeps its position would not exercise.
    QVERIFY(m_model->setData(m_model->index(rowOf(*m_model, 2, "Left"), 0, m_model->index(2, 0)), QStringLiteral("Zed")));
    // Dropping the shape takes all group rows away, and refreshing afterwards has to cope with
    // nothing to count.
    m_model->setShape(nullptr, 0);
    m_model->refreshCounts();
}

void TestModel::sortOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    // Plain comparison of code units: B is 66, G is 71 and a is 97, so capitals precede small
    // letters, and Group10 precedes Group2 because the character 1 is less than 2. There is no
    // case folding and no numeric ordering.
    QTest::newRow("code units") << QStringList{"a", "B", "Group2", "Group10"}
                                << QStringList{"default", "B", "Group10", "Group2", "a"};
    // By code units default would come last here, since d follows both A and Z. It leads because
    // the model puts it first whatever its letters.
    QTest::newRow("default first") << QStringList{"AAA", "Zed"} << QStringList{"default", "AAA", "Zed"};
}

void TestModel::sortOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    // A shape of its own with a single facet keeps the fixture's groups out of the lists. The name
    // default is expected although the test never creates it: the mesh and the shape bring it
    // along.
    auto* mesh = new HxFacetMesh;
    mesh->addVertex(QVector3D(0, 0, 0));
    mesh->addVertex(QVector3D(1, 0, 0));
    mesh->addVertex(QVector3D(0, 1, 0));
    mesh->addFacet(0, 1, 2);
    auto* shape = new HxFacetShape(QStringLiteral("Sorted"), mesh);
    m_scene.object->addShape(shape);
    for (const QString& n : names) {
        mesh->createFaceGroup(n);
        QCOMPARE(shape->createMaterial(n), 0);
    }
    // Set only once all groups exist, as the rows are built from what the shape holds at this
    // call.
    m_model->setShape(shape, 0);
    // Face groups and surfaces alike; the default names' rows cannot be renamed.
    for (int category : {0, 1}) {
        QCOMPARE(namesUnder(*m_model, category), sorted);
        const QModelIndex first = m_model->index(0, 0, m_model->index(category, 0));
        QVERIFY(!(m_model->flags(first) & Qt::ItemIsEditable));
        // Row 1 is the first one after default. Its name cell can be edited while its Add cell,
        // checked next, cannot: editing belongs to the name column alone.
        QVERIFY(m_model->flags(m_model->index(1, 0, m_model->index(category, 0))) & Qt::ItemIsEditable);
        QVERIFY(!(m_model->flags(m_model->index(1, 1, m_model->index(category, 0))) & Qt::ItemIsEditable));
    }
}

void TestModel::facetCountsAndStates_data()
{
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<QVector<int>>("hidden");
    QTest::addColumn<QString>("group");   // a face group, surface or region, by category
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("total");
    // In these rows Add and Sub mirror each other and sum to 2. That holds only for groups with
    // elements; the empty group at the end of the test has 2 in both.
    QTest::addColumn<int>("add");
    QTest::addColumn<int>("sub");
    QTest::addColumn<int>("vis");

    // Top = {6, 7}; Skin = {3, 4, 5}; Left = {0, 3}.
    QTest::newRow("none selected, all visible") << QVector<int>{} << QVector<int>{} << "Top" << 0 << 2 << 0 << 2 << 2;
    // Of {6, 7} only facet 6 is selected, so one facet is selected and one is not, and both Add
    // and Sub are 1.
    QTest::newRow("partly selected") << QVector<int>{6} << QVector<int>{} << "Top" << 0 << 2 << 1 << 1 << 2;
    // Hidden facets still count towards the total and the selection: with facet 5 hidden, Skin has
    // 3 facets, all 3 selected, giving Add 2 and Sub 0, while 2 of 3 shown makes Vis 1.
    QTest::newRow("all selected, partly hidden") << QVector<int>{3, 4, 5} << QVector<int>{5} << "Skin" << 1 << 3 << 2
                                                 << 0 << 1;
    // Both facets of Left are hidden, so Vis is 0, yet the total stays 2.
    QTest::newRow("fully hidden") << QVector<int>{} << QVector<int>{0, 3} << "Left" << 2 << 2 << 0 << 2 << 0;
}

void TestModel::facetCountsAndStates()
{
    QFETCH(QVector<int>, selected);
    QFETCH(QVector<int>, hidden);
    QFETCH(QString, group);
    QFETCH(int, category);
    QFETCH(int, total);
    QFETCH(int, add);
    QFETCH(int, sub);
    QFETCH(int, vis);

    // Selection and hiding are done before setShape(), which counts as it builds the rows, so no
    // refreshCounts() is needed.
    m_scene.select(0, selected);
    m_scene.hideFacets(hidden);
    m_model->setShape(m_scene.shape, 0);
    const int row = rowOf(*m_model, category, group);
    // Without this check a mistyped group name in the data would go on as row -1 and fail later
    // with a misleading count.
    QVERIFY(row >= 0);
    const RowFacts facts = factsOf(m_model->index(row, 0, m_model->index(category, 0)));
    QCOMPARE(facts.total, total);
    QCOMPARE(facts.add.toInt(), add);
    QCOMPARE(facts.sub.toInt(), sub);
    QCOMPARE(facts.vis.toInt(), vis);

    // A group with no elements is "all" in every cell.
    m_scene.mesh->createFaceGroup(QStringLiteral("Empty"));
    m_model->setShape(m_scene.shape, 0);
    const RowFacts empty = factsOf(m_model->index(rowOf(*m_model, 0, "Empty"), 0, m_model->index(0, 0)));
    // With a total of 0, "none of them" and "all of them" are both true of every count. The
    // expected 2 means that "all" has to be decided first.
    QCOMPARE(empty.total, 0);
    QCOMPARE(empty.add.toInt(), 2);
    QCOMPARE(empty.sub.toInt(), 2);
    QCOMPARE(empty.vis.toInt(), 2);
}

// A facet is counted in one region only even when several list it, so the counts are not simply
// the lengths of the regions' lists.
void TestModel::facetInTwoRegionsCountsForTheLater()
{
    HxGeometryRegion* root = m_scene.shape->getGeometryRegion();
    // Facet 0 is listed by Left and by Right; Right sorts after Left.
    root->findRegion(QStringLiteral("Right"))->setRegionFacetIndices({2, 5, 0, 99});
    m_model->setShape(m_scene.shape, 0);
    QCOMPARE(namesUnder(*m_model, 2), QStringList({"Actor", "Left", "Right", "Tip"}));
    auto total = [&](const char* name) {
        return factsOf(m_model->index(rowOf(*m_model, 2, QLatin1String(name)), 0, m_model->index(2, 0))).total;
    };
    // Left lists facets 0 and 3 but keeps only 3. Right lists four numbers and counts 2, 5 and 0,
    // because 99 is no facet of the mesh. With Actor and Tip the totals come to 1 + 3 + 3 + 1 = 8,
    // facet 0 being counted once.
    QCOMPARE(total("Left"), 1);
    QCOMPARE(total("Right"), 3);
    QCOMPARE(total("Actor"), 3);
    QCOMPARE(total("Tip"), 1);
}

// A rigidity group differs from the other rows: it has no count or states of its own and carries
// two child rows, whose elements are vertices.
void TestModel::rigidityRows()
{
    m_scene.select(2, {0, 4});
    m_model->setShape(m_scene.shape, 2);
    // Only selection sets and rigidity groups in vertex mode.
    QCOMPARE(m_model->rowCount(m_model->index(0, 0)), 0);
    QCOMPARE(m_model->rowCount(m_model->index(2, 0)), 0);
    const QModelIndex group = m_model->index(0, 0, m_model->index(4, 0));
    QCOMPARE(group.data().toString(), QStringLiteral("Hands"));
    // The first rigidity group has an id outside 0 to 4, which the categories use, so an index
    // made from it cannot be taken for a category.
    QCOMPARE(group.internalId(), quintptr(10));
    QCOMPARE(m_model->rowCount(group), 2);
    // Checked for validity and not for 0, since the cell has to be blank: the counts stand on the
    // two rows below the group.
    QVERIFY(!m_model->index(0, 4, m_model->index(4, 0)).data().isValid());
    for (int c = 1; c <= 3; ++c) {
        QVERIFY(!m_model->index(0, c, m_model->index(4, 0)).data(Qt::DecorationRole).isValid());
        QVERIFY(!m_model->index(0, c, m_model->index(4, 0)).data(HxGeometryGroupListModel::GroupStateRole).isValid());
    }
    const QModelIndex participants = m_model->index(0, 0, group);
    const QModelIndex references = m_model->index(1, 0, group);
    QCOMPARE(participants.data().toString(), QStringLiteral("Participants"));
    QCOMPARE(references.data().toString(), QStringLiteral("References"));
    // Going down with index() and back up with parent() has to end at the same group, or a view
    // could not keep the third level together.
    QCOMPARE(m_model->parent(references), group);
    // Participants {0, 3} with 0 selected; references {4, 7} with 4 selected; never visible.
    const RowFacts p = factsOf(participants);
    const RowFacts r = factsOf(references);
    QCOMPARE(p.total, 2);
    QCOMPARE(p.add.toInt(), 1);
    // Vis is 0 for these two rows, while a selection set in the same vertex mode reports 2, as
    // selectionSetsInEdgeAndVertexMode() shows.
    QCOMPARE(p.vis.toInt(), 0);
    QCOMPARE(r.total, 2);
    QCOMPARE(r.sub.toInt(), 1);
    QCOMPARE(r.vis.toInt(), 0);
}

void TestModel::selectionSetsInEdgeAndVertexMode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QVector<int>>("members");
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("add");
    // Counting stops at the first index outside the element range.
    QTest::newRow("edges") << 1 << "Seam" << QVector<int>{0, 3, 20, 21, 25} << QVector<int>{3} << 3 << 1;
    // Expects 3 because the members are counted in ascending order: 2, 12 and 13 count, and 14
    // ends it. Counted in the order given, 14 would end it after two. Of those three, 12 and 13
    // are selected, so Add is 1.
    QTest::newRow("vertices") << 2 << "Tips" << QVector<int>{12, 13, 14, 2} << QVector<int>{12, 13} << 3 << 1;
}

void TestModel::selectionSetsInEdgeAndVertexMode()
{
    QFETCH(int, type);
    QFETCH(QString, set);
    QFETCH(QVector<int>, members);
    QFETCH(QVector<int>, selected);
    QFETCH(int, total);
    QFETCH(int, add);

    QVector<int> unsorted = members;
    // The selection type number is also the value of the shape's selection kind, so one number
    // picks the set, the elements selected and the model's mode.
    m_scene.shape->findSelectionGroup(HxFacetShape::SelectionKind(type), set)->setIndices(unsorted);
    m_scene.select(type, selected);
    // Hidden facets are put in the way on purpose: outside facet mode they must not lower Vis,
    // which is still expected to be 2 below.
    m_scene.hideFacets({0, 1, 2, 3});
    m_model->setShape(m_scene.shape, type);
    QCOMPARE(namesUnder(*m_model, 3), QStringList({set}));
    const QModelIndex row = m_model->index(0, 0, m_model->index(3, 0));
    const RowFacts facts = factsOf(row);
    QCOMPARE(facts.total, total);
    QCOMPARE(facts.add.toInt(), add);
    // No Vis icon outside facet mode, and every element counts as visible.
    QVERIFY(!m_model->index(0, 3, m_model->index(3, 0)).data(Qt::DecorationRole).isValid());
    QCOMPARE(facts.vis.toInt(), 2);
}

// refreshCounts() updates numbers in place. Rebuilding the rows would show the same counts but
// lose a view's expansion, selection and current item, so the test watches the signals and not
// just the result.
void TestModel::refreshKeepsRowsAndSignalsEveryBlock()
{
    m_model->setShape(m_scene.shape, 2);
    QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(m_model.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    // A model reset invalidates persistent indexes, so this one staying valid is a second sign
    // that the row was kept.
    const QPersistentModelIndex tips = m_model->index(0, 0, m_model->index(3, 0));
    m_scene.select(2, {12});
    m_model->refreshCounts();
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 0);
    QVERIFY(tips.isValid());
    QCOMPARE(factsOf(tips).add.toInt(), 1);
    // The selection set block, the rigidity group block, and each rigidity group's two rows.
    QCOMPARE(changed.count(), 3);
    // The three signals are one for Tips, one for the row of Hands and one for its Participants
    // and References; a second rigidity group would add another. A dataChanged range may not span
    // parents, hence a signal per block, and each block reaches to the last column.
    for (const QList<QVariant>& args : changed) {
        const QModelIndex tl = args[0].toModelIndex(), br = args[1].toModelIndex();
        QCOMPARE(tl.parent(), br.parent());
        QCOMPARE(br.column(), 5);
    }

    // Nothing to count: nothing signalled.
    m_model->setShape(nullptr, 0);
    // Cleared after the shape is taken away, so that only signals from the refresh itself are
    // counted.
    changed.clear();
    m_model->refreshCounts();
    QCOMPARE(changed.count(), 0);
}

void TestModel::renameRefused_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("newName");
    // Each entry holds a category, a group in it and a name already used there. Front is given its
    // own name, as it is the only facet selection set of the scene, so its "taken" row repeats its
    // "same" row.
    for (const auto& [k, g, taken] : {std::tuple{0, "Top", "default"}, {1, "Skin", "default"}, {2, "Left", "Right"},
                                      {3, "Front", "Front"}}) {
        QTest::addRow("%s: same", g) << k << QString(g) << QString(g);
        // Three spaces are blank because names are trimmed before use, as
        // renameFaceGroupCarriesSelectionMap() shows.
        QTest::addRow("%s: blank", g) << k << QString(g) << QStringLiteral("   ");
        QTest::addRow("%s: taken", g) << k << QString(g) << QString(taken);
    }
}

void TestModel::renameRefused()
{
    QFETCH(int, category);
    QFETCH(QString, group);
    QFETCH(QString, newName);
    m_model->setShape(m_scene.shape, 0);
    const QStringList before = namesUnder(*m_model, category);
    // A rename that goes through announces itself with layoutChanged, so a count of 0 shows that a
    // refused one did not disturb the views.
    QSignalSpy layout(m_model.get(), &QAbstractItemModel::layoutChanged);
    const QModelIndex row = m_model->index(rowOf(*m_model, category, group), 0, m_model->index(category, 0));
    QVERIFY(!m_model->setData(row, newName));
    QVERIFY(!m_model->setData(row.sibling(row.row(), 1), QStringLiteral("Other"))); // not the name column
    // Only the edit role, the default of setData(), renames; the same value under another role is
    // refused.
    QVERIFY(!m_model->setData(row, QStringLiteral("Other"), Qt::DisplayRole));
    QCOMPARE(namesUnder(*m_model, category), before);
    QCOMPARE(layout.count(), 0);
    // All four groups are looked up in the scene itself whichever category was tried, so a refusal
    // that changed the data but not the list would still be caught.
    QVERIFY(m_scene.mesh->findFaceGroup(QStringLiteral("Top")));
    QVERIFY(m_scene.shape->findMaterial(QStringLiteral("Skin")));
    QVERIFY(m_scene.shape->getGeometryRegion()->findRegion(QStringLiteral("Left")));
    QVERIFY(m_scene.shape->findFacetSelectionGroup(QStringLiteral("Front")));
}

void TestModel::renameFaceGroupCarriesSelectionMap()
{
    m_model->setShape(m_scene.shape, 0);
    QSignalSpy meshChanged(m_scene.mesh, &HxVertexMesh::meshChanged);
    const QModelIndex top = m_model->index(rowOf(*m_model, 0, "Top"), 0, m_model->index(0, 0));
    // Surrounding spaces are dropped: the group ends up as "Crown", and it is found under exactly
    // that name below.
    QVERIFY(m_model->setData(top, QStringLiteral("  Crown ")));
    QVERIFY(m_scene.mesh->findFaceGroup(QStringLiteral("Crown")));
    QVERIFY(!m_scene.mesh->findFaceGroup(QStringLiteral("Top")));
    QVERIFY(meshChanged.count() >= 1);
    // The figure's selection map pairs face group names with nodes. The pair has to take the new
    // name and still lead to the chest node, or selecting by that group would lose its node.
    // findPair() gives -1 for a name without a pair.
    HxSelectionMap* map = m_scene.figure->getSelectionMap();
    QCOMPARE(map->findPair(QStringLiteral("Top")), -1);
    QCOMPARE(map->getPairNode(map->findPair(QStringLiteral("Crown"))), static_cast<HxNode*>(m_scene.chest));
    QCOMPARE(namesUnder(*m_model, 0), QStringList({"default", "Crown"}));
}

// A surface's name is used as a key in several places besides the material: the mesh's material
// group, the material selection sets, the material type and the simulation settings provider. One
// rename has to carry all of them, so each is set up here first.
void TestModel::renameSurfaceEverywhere()
{
    HxShape* shape = m_scene.shape;
    shape->getMaterialSelectionSets(true)->setSet(QStringLiteral("Body"), {QStringLiteral("Skin"), QStringLiteral("default")});
    shape->setMaterialType(QStringLiteral("Skin"), QStringLiteral("skin"));
    shape->insertSimulationSettingsProvider(QStringLiteral("Skin"), new HxSimulationSettingsProvider(QStringLiteral("HX__SPS_Skin")), nullptr);
    m_model->setShape(shape, 0);
    QSignalSpy listChanged(shape, &HxShape::materialListChanged);

    QVERIFY(m_model->setData(m_model->index(rowOf(*m_model, 1, "Skin"), 0, m_model->index(1, 0)), QStringLiteral("Hide")));
    HxMaterial* material = shape->findMaterial(QStringLiteral("Hide"));
    QVERIFY(material);
    QCOMPARE(material->getLabel(), QStringLiteral("Hide"));
    // The index comes from the shape's material list and is used on the mesh's groups, so this
    // also checks that the two still line up.
    QCOMPARE(m_scene.mesh->getMaterialGroup(shape->findMaterialIndex(QStringLiteral("Hide")))->getName(), QStringLiteral("Hide"));
    // The new name takes the old one's place in the set, first of two, and is not appended.
    QCOMPARE(shape->getMaterialSelectionSets(false)->getSet(QStringLiteral("Body")), QStringList({"Hide", "default"}));
    QCOMPARE(shape->getMaterialType(QStringLiteral("Hide")), QStringLiteral("skin"));
    QVERIFY(shape->getMaterialType(QStringLiteral("Skin")).isEmpty());
    QVERIFY(!shape->findSimulationSettingsProvider(QStringLiteral("Skin")));
    // A provider's own name contains the surface name after a fixed prefix, so it changes too,
    // from HX__SPS_Skin to HX__SPS_Hide.
    QCOMPARE(shape->findSimulationSettingsProvider(QStringLiteral("Hide"))->getName(), QStringLiteral("HX__SPS_Hide"));
    // Listeners hear of the whole rename once, not once for every place that changed.
    QCOMPARE(listChanged.count(), 1);
    QCOMPARE(namesUnder(*m_model, 1), QStringList({"default", "Hide"}));
}

void TestModel::renameRegionAndSelectionSet()
{
    m_model->setShape(m_scene.shape, 0);
    QVERIFY(m_model->setData(m_model->index(rowOf(*m_model, 2, "Left"), 0, m_model->index(2, 0)), QStringLiteral("Arm")));
    HxGeometryRegion* root = m_scene.shape->getGeometryRegion();
    // Looked up by label, because the label is what a region rename sets. The facet list checked
    // next is still {0, 3}, so the region kept its content.
    HxGeometryRegion* arm = root->findRegionByLabel(QStringLiteral("Arm"), true);
    QVERIFY(arm);
    QCOMPARE(arm->getRegionFacetList(), QVector<int>({0, 3}));
    // The row shows the region's name as the host reports it: it follows the label.
    QCOMPARE(namesUnder(*m_model, 2), QStringList({"Actor", "Arm", "Right", "Tip"}));
    QCOMPARE(root->getLabel(), QStringLiteral("Actor"));

    QVERIFY(m_model->setData(m_model->index(0, 0, m_model->index(3, 0)), QStringLiteral("Back")));
    QVERIFY(m_scene.shape->findFacetSelectionGroup(QStringLiteral("Back")));
    QCOMPARE(namesUnder(*m_model, 3), QStringList({"Back"}));
    // Selection sets are looked up among those of the model's own selection type only.
    m_scene.shape->findEdgeSelectionGroup(QStringLiteral("Spine"), true);
    m_model->setShape(m_scene.shape, 1);
    QCOMPARE(namesUnder(*m_model, 3), QStringList({"Seam", "Spine"}));
    // Spine is taken among the edge sets and refused. Back, tried next, exists only among the
    // facet sets and is accepted, after which both kinds have a set of that name.
    QVERIFY(!m_model->setData(m_model->index(0, 0, m_model->index(3, 0)), QStringLiteral("Spine")));
    QVERIFY(m_model->setData(m_model->index(0, 0, m_model->index(3, 0)), QStringLiteral("Back")));
    QVERIFY(m_scene.shape->findEdgeSelectionGroup(QStringLiteral("Back")));
    QVERIFY(m_scene.shape->findFacetSelectionGroup(QStringLiteral("Back")));
    QCOMPARE(namesUnder(*m_model, 3), QStringList({"Back", "Spine"}));
}

// The model keeps the rigidity groups and the counts of their two child rows in step. Renaming
// Zeta to Alpha moves it from row 1 to row 0, and if only the names were sorted, each group would
// show the other's counts.
void TestModel::renameRigidityGroupKeepsListsParallel()
{
    m_scene.shape->addRigidityGroup(new HxRigidityGroup(QStringLiteral("Zeta")));
    m_scene.shape->findRigidityGroup(QStringLiteral("Zeta"))->setRigidVertexIndexes({1, 2, 3});
    m_model->setShape(m_scene.shape, 2);
    QCOMPARE(namesUnder(*m_model, 4), QStringList({"Hands", "Zeta"}));
    // An index two levels below the category is the hard case, since the row that moves is its
    // parent and not the row itself.
    const QPersistentModelIndex zetaParticipants = m_model->index(0, 0, m_model->index(1, 0, m_model->index(4, 0)));
    QSignalSpy layout(m_model.get(), &QAbstractItemModel::layoutChanged);
    QVERIFY(m_model->setData(m_model->index(1, 0, m_model->index(4, 0)), QStringLiteral("Alpha")));
    QCOMPARE(layout.count(), 1);
    QVERIFY(m_scene.shape->findRigidityGroup(QStringLiteral("Alpha")));
    QCOMPARE(namesUnder(*m_model, 4), QStringList({"Alpha", "Hands"}));
    auto partsOf = [&](int r) {
        const QModelIndex g = m_model->index(r, 0, m_model->index(4, 0));
        return QPair<int, int>(factsOf(m_model->index(0, 0, g)).total, factsOf(m_model->index(1, 0, g)).total);
    };
    // Row 0 is now Alpha with three participants and no references, row 1 is Hands with two of
    // each. The distinct pairs make a swap visible.
    QCOMPARE(partsOf(0), qMakePair(3, 0));
    QCOMPARE(partsOf(1), qMakePair(2, 2));
    // A view's index on the renamed group's Participants row moved with it.
    QVERIFY(zetaParticipants.isValid());
    QCOMPARE(zetaParticipants.parent().data().toString(), QStringLiteral("Alpha"));
}

void TestModel::delegateRowHeightAndIcons()
{
    HxStyle* style = new HxStyle;
    // The application takes ownership of the style. Setting Fusion at the end replaces it, so the
    // pointer must not be used after that.
    QApplication::setStyle(style);
    HxSimpleTreeView view;
    auto* delegate = new HxGeometryGroupListModelItemDelegate(&view);
    view.setModel(m_model.get());
    view.setItemDelegate(delegate);
    m_scene.select(0, {6});
    m_model->setShape(m_scene.shape, 0);
    view.expandAll();
    view.resize(400, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex top = m_model->index(rowOf(*m_model, 0, "Top"), 1, m_model->index(0, 0));
    QStyleOptionViewItem option;
    option.initFrom(&view);
    QCOMPARE(delegate->sizeHint(option, top).height(), style->pixelMetric(QStyle::PixelMetric(HxStyle::PM_GroupRowHeight)));

    // Some of Top is selected: its Add cell is drawn On in the Active mode, whatever the view's own state.
    struct Probe : HxGeometryGroupListModelItemDelegate
    {
        using HxGeometryGroupListModelItemDelegate::HxGeometryGroupListModelItemDelegate;
        using HxGeometryGroupListModelItemDelegate::initStyleOption;
    } probe;
    QStyleOptionViewItem cell;
    cell.initFrom(&view);
    cell.decorationSize = QSize(16, 16);
    // Goes through the probe because initStyleOption() is protected in the delegate; the using
    // declaration makes it callable here.
    probe.initStyleOption(&cell, top);
    const QIcon addIcon = HxStyle::icon(QStyle::StandardPixmap(HxStyle::SP_AddSelection));
    const QSize size = cell.decorationSize;
    QVERIFY(size.isValid() && !size.isEmpty());
    const QImage expected = addIcon.pixmap(size, QIcon::Active, QIcon::On).toImage();
    // A view chooses mode and state from its own condition, such as a selected or disabled row.
    // All eight combinations have to give the same picture, so that a selected row cannot change
    // what the cell says about the group.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected, QIcon::Disabled}) {
        for (QIcon::State state : {QIcon::Off, QIcon::On})
            QCOMPARE(cell.icon.pixmap(size, mode, state).toImage(), expected);
    }
    // The states are told apart.
    QVERIFY(addIcon.pixmap(size, QIcon::Normal, QIcon::On).toImage() != addIcon.pixmap(size, QIcon::Normal, QIcon::Off).toImage());
    // If the pictures were alike, the comparisons in the loop would hold whatever the delegate had
    // chosen.
    QVERIFY(expected != addIcon.pixmap(size, QIcon::Normal, QIcon::On).toImage());
    QApplication::setStyle(QStringLiteral("Fusion"));
}

void TestModel::treeViewMouseRules()
{
    HxSimpleTreeView view;
    view.setModel(m_model.get());
    m_model->setShape(m_scene.shape, 0);
    view.expandAll();
    // The height has to leave empty space under the expanded rows, as the last click of this test
    // lands 5 pixels above the bottom edge and must not hit a row.
    view.resize(400, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex top = m_model->index(rowOf(*m_model, 0, "Top"), 0, m_model->index(0, 0));
    const QModelIndex skin = m_model->index(rowOf(*m_model, 1, "Skin"), 0, m_model->index(1, 0));
    const QPoint topPos = view.visualRect(top).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, topPos);
    QCOMPARE(view.currentIndex(), top);
    QVERIFY(view.selectionModel()->isSelected(top));

    // The right button leaves selection and current item alone.
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, view.visualRect(skin).center());
    // Press and release are sent separately, and the checks come after both, so neither half of a
    // right click may move the selection from Top to Skin.
    QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, view.visualRect(skin).center());
    QCOMPARE(view.currentIndex(), top);
    QVERIFY(!view.selectionModel()->isSelected(skin));

    // A left release below the last row clears the selection.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(20, view.viewport()->height() - 5));
    QVERIFY(!view.selectionModel()->hasSelection());
    // The current item is cleared along with the selection, so nothing stays behind for the
    // keyboard or for code that asks for the current row.
    QVERIFY(!view.currentIndex().isValid());
}

void TestModel::everyCellHasAToolTip()
{
    m_scene.mesh->createFaceGroup(QStringLiteral("A name longer than any column would show"));
    m_model->setShape(m_scene.shape, 0);
    const QModelIndexList cells = allIndexes(*m_model);
    // Guards the loop below, which would pass without checking anything if the traversal found no
    // cells.
    QVERIFY(cells.size() > 50);
    for (const QModelIndex& cell : cells) {
        const QString tip = cell.data(Qt::ToolTipRole).toString();
        // The failure message gives the row's name and the column, as the loop alone would not
        // tell which cell lacks a tip.
        QVERIFY2(!tip.isEmpty(), qPrintable(QStringLiteral("%1 column %2").arg(cell.sibling(cell.row(), 0).data().toString()).arg(cell.column())));
        // A group's tip names the group whole.
        if (cell.parent().isValid() && cell.parent().internalId() <= HxGeometryGroupListModel::CategorySelectionSets)
            QVERIFY2(tip.contains(cell.sibling(cell.row(), 0).data().toString()), qPrintable(tip));
    }
    for (int s = 0; s < HxGeometryGroupListModel::FillerColumn; ++s)
        QVERIFY(!m_model->headerData(s, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
}

void TestModel::toolTipsSayWhatCellsDo_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<QString>("tip");

    using M = HxGeometryGroupListModel;
    // The column constants are cast because a test data column accepts only its declared type,
    // here int, and not an enum.
    QTest::newRow("name") << 0 << "Top" << int(M::NameColumn) << QVector<int>{} << "Top: 2 facets";
    QTest::newRow("add, half") << 0 << "Top" << int(M::AddColumn) << QVector<int>{6}
                               << "Add: click to select the facets of Top.\nOn: all are selected; half: some are; off: none is. Now 1 of 2 are selected.";
    // The sentence counts selected facets in the Sub tip too: 3 of 3 are selected, which is the
    // off state of Sub.
    QTest::newRow("sub") << 1 << "Skin" << int(M::SubColumn) << QVector<int>{3, 4, 5}
                         << "Sub: click to deselect the facets of Skin.\nOn: none is selected; half: some are; off: all are. Now 3 of 3 are selected.";
    QTest::newRow("vis") << 0 << "Top" << int(M::VisColumn) << QVector<int>{}
                         << "Vis: click to hide Top when any of it shows, or to show it all when it is hidden.\n"
                            "On: all shown; half: some hidden; off: all hidden. Now 2 of 2 facets show.";
    QTest::newRow("count") << 3 << "Front" << int(M::CountColumn) << QVector<int>{} << "2 facets in Front";
}

void TestModel::toolTipsSayWhatCellsDo()
{
    QFETCH(int, category);
    QFETCH(QString, group);
    QFETCH(int, column);
    QFETCH(QVector<int>, selected);
    QFETCH(QString, tip);

    // The tips quote current counts, so the selection has to be in place before setShape() counts
    // it.
    m_scene.select(0, selected);
    m_model->setShape(m_scene.shape, 0);
    const QModelIndex row = m_model->index(rowOf(*m_model, category, group), column, m_model->index(category, 0));
    QCOMPARE(row.data(Qt::ToolTipRole).toString(), tip);
}

QTEST_MAIN(TestModel)
#include "tst_model.moc"
