// Delete Selected Polygon(s), Delete Hidden Polygon(s) and Delete Unused
// Vertices on the fixture's figure, through the real prompts: what they ask,
// what they refuse, and every record renumbered afterwards.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "actions/hxpgdeletefacetsaction.h"
#include "actions/hxpgdeletehiddenfacetsaction.h"
#include "actions/hxpgdeleteselectedfacetsaction.h"
#include "actions/hxpgdeleteunusedverticesaction.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryshellshape.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxshape.h>

#include <QMessageBox>
#include <QPointer>
#include <QtTest>

namespace {
// Put on the figure by init(). A command that changes the mesh must leave the source empty, since
// the figure no longer matches it; a refused or declined one must leave it alone.
const char* const c_source = "/scenes/figure.hxscene";

// The records before any edit (addGroups and addTopologyRecords), without
// the facet flag lines, which each case sets.
const QStringList c_unchanged = {
    QStringLiteral("facets: 0 1 5 4 | 1 2 6 5 | 2 3 7 6 | 4 5 9 8 | 5 6 10 9 | 6 7 11 10 | 8 9 12 | 10 11 13"),
    QStringLiteral("vertices: 14, edges: 21"),
    QStringLiteral("edges: 2 (5,4) w0.5, 12 (8,4) w1.5, 16 (11,10) w3, 17 (9,12) w2 sel"),
    QStringLiteral("vertices: 9 w1, 12 w2.5 sel, 13 w4"),
    QStringLiteral("faceGroup default: 0 1 2 3 4 5"),
    QStringLiteral("faceGroup Top: 6 7"),
    QStringLiteral("surface default: 0 1 2 6 7"),
    QStringLiteral("surface Skin: 3 4 5"),
    QStringLiteral("region Actor: 1 4 6"),
    QStringLiteral("region Left: 0 3"),
    QStringLiteral("region Right: 2 5"),
    QStringLiteral("region Tip: 7"),
    QStringLiteral("facets set Front: 0 1"),
    QStringLiteral("facets set Back: 3 5 7"),
    QStringLiteral("edges set Seam: 0"),
    QStringLiteral("edges set Rim: 11 12 13 19"),
    QStringLiteral("vertices set Tips: 12 13"),
    QStringLiteral("rigidity Hands: vertices 0 3 / 4 7, facets 5 2 7, reference facets 3 6"),
    QStringLiteral("rigidity Crown: vertices 13 12 8 / 11 13"),
    QStringLiteral("rigidity Grip: vertices  / , reference facets 7 4"),
};

// Facets 3 and 7 removed, and vertex 13, which only facet 7 used. Edges
// renumber from facet 3 on: (6,10) 13 -> 10, (10,9) 14 -> 11, (5,9) 10 -> 12,
// (7,11) 15 -> 13, (11,10) 16 -> 14, (8,9) 11 -> 15, (9,12) 17 -> 16,
// (12,8) 18 -> 17; (8,4), (11,13) and (13,10) go.
const QStringList c_without3and7 = {
    QStringLiteral("facets: 0 1 5 4 | 1 2 6 5 | 2 3 7 6 | 5 6 10 9 | 6 7 11 10 | 8 9 12"),
    QStringLiteral("vertices: 13, edges: 18"),
    QStringLiteral("edges: 2 (5,4) w0.5, 14 (11,10) w3, 16 (9,12) w2 sel"),
    QStringLiteral("vertices: 9 w1, 12 w2.5 sel"),
    QStringLiteral("faceGroup default: 0 1 2 3 4"),
    QStringLiteral("faceGroup Top: 5"),
    QStringLiteral("surface default: 0 1 2 5"),
    QStringLiteral("surface Skin: 3 4"),
    QStringLiteral("region Actor: 1 3 5"),
    QStringLiteral("region Left: 0"),
    QStringLiteral("region Right: 2 4"),
    QStringLiteral("region Tip: "),
    QStringLiteral("facets set Front: 0 1"),
    QStringLiteral("facets set Back: 4"),
    QStringLiteral("edges set Seam: 0"),
    QStringLiteral("edges set Rim: 10 15"),
    QStringLiteral("vertices set Tips: 12"),
    QStringLiteral("rigidity Hands: vertices 0 3 / 4 7, facets 4 2, reference facets 5"),
    QStringLiteral("rigidity Crown: vertices 12 8 / 11"),
    QStringLiteral("rigidity Grip: vertices  / , reference facets 3"),
};

// Facet 3 removed; every vertex is still used. Edges as above, and the
// two of facet 7 stay: (11,13) 19 -> 18, (13,10) 20 -> 19.
const QStringList c_without3 = {
    QStringLiteral("facets: 0 1 5 4 | 1 2 6 5 | 2 3 7 6 | 5 6 10 9 | 6 7 11 10 | 8 9 12 | 10 11 13"),
    QStringLiteral("vertices: 14, edges: 20"),
    QStringLiteral("edges: 2 (5,4) w0.5, 14 (11,10) w3, 16 (9,12) w2 sel"),
    QStringLiteral("vertices: 9 w1, 12 w2.5 sel, 13 w4"),
    QStringLiteral("faceGroup default: 0 1 2 3 4"),
    QStringLiteral("faceGroup Top: 5 6"),
    QStringLiteral("surface default: 0 1 2 5 6"),
    QStringLiteral("surface Skin: 3 4"),
    QStringLiteral("region Actor: 1 3 5"),
    QStringLiteral("region Left: 0"),
    QStringLiteral("region Right: 2 4"),
    QStringLiteral("region Tip: 6"),
    QStringLiteral("facets set Front: 0 1"),
    QStringLiteral("facets set Back: 4 6"),
    QStringLiteral("edges set Seam: 0"),
    QStringLiteral("edges set Rim: 10 15 18"),
    QStringLiteral("vertices set Tips: 12 13"),
    QStringLiteral("rigidity Hands: vertices 0 3 / 4 7, facets 4 2 6, reference facets 5"),
    QStringLiteral("rigidity Crown: vertices 13 12 8 / 11 13"),
    QStringLiteral("rigidity Grip: vertices  / , reference facets 6 3"),
};

// Used as an index into nodes[] in selectSubject(), so the two orders must match.
enum Subject { Figure, Bone, Shell, NothingSelected };
// Used as an index into expected[] in deleteFacets(). Subject and Outcome values go through the
// test tables as int.
enum Outcome { Unchanged, Without3and7, Without3 };

// Both facet actions show this text, Delete Selected as well, and for three cases alike: nothing
// marked, a shell selected, nothing selected in the scene.
const QString c_facetSubject = QStringLiteral(
    "This action requires an object in the scene, with geometry hidden by the Geometry Editor tool, be selected.");
// The counterpart for Delete Unused Vertices, shown for a shell or for no selection. Having no
// unused vertices gets a message of its own.
const QString c_vertexSubject =
    QStringLiteral("This action requires an object in the scene, with geometry be selected.");

// `n` counts the facets marked for the action that asks, not the vertices that go with them:
// deleting facets 3 and 7 asks about 2, though vertex 13 goes too.
QString facetQuestion(int n)
{
    return QStringLiteral("You are about to delete %1 polygon(s), and any internal vertices, from the base "
                          "geometry.\nThis cannot be undone! Would you like to continue?")
        .arg(n);
}

// Here `n` counts vertices, 5 in the cases that leave some unused.
QString vertexQuestion(int n)
{
    return QStringLiteral("You are about to delete %1 vertices from the base geometry.\nThis cannot be undone! "
                          "Would you like to continue?")
        .arg(n);
}

// What a run showed, and the host's state while it ran.
struct Run
{
    QStringList dialogs; // "title: text"
    QList<QWidget*> parents;
    bool undoLockedWhileAsked = false;
    // Stays -1 when no question came up, which a depth of 0 could not tell; the tests read >= 0 as
    // \"a question was asked\".
    int busyWhileAsked = -1;
    // This and the depth below are noted when the shape reports its geometry changed, so they
    // describe the moment the new mesh goes in. They keep their first values if none does.
    bool undoLockedWhileInstalled = false;
    int busyWhileInstalled = -1;
};
} // namespace

// A case runs an action through run(), which answers its dialogs and notes the lock and cursor
// meanwhile, and then compares the figure's records with the lists above.
class TestDeleteActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markedFacetsUseTheLowByte();
    void deleteFacets_data();
    void deleteFacets();
    void deletingKeepsTheOtherFacetsCorners();
    void deleteUnusedVertices_data();
    void deleteUnusedVertices();
    void subjectChangedWhileAsking_data();
    void subjectChangedWhileAsking();

private:
    // Runs the action, answering each dialog: a question with `answer`, anything else with OK.
    Run run(HxAction& action, const QString& answer);
    void selectSubject(int subject);
    // The records in the form of the lists above. The selected and hidden facets differ from row
    // to row and are compared on their own.
    QStringList recordsWithoutFacetFlags() const;

    std::unique_ptr<HxTestEnvironment> m_env;
    // Holds plain pointers into m_env's scene, so it is of use only between init() and cleanup().
    HxTestScene m_scene;
    // Works on a node of the scene and so has to go before m_env; cleanup() keeps to that order.
    std::unique_ptr<HxPolygonGroupEditorTool> m_tool;
    HxNode* m_shellNode = nullptr;
};

void TestDeleteActions::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addGroups();
    m_scene.addTopologyRecords();
    // A node showing a shell made from the figure's mesh.
    m_shellNode = new HxNode(QStringLiteral("Shell"));
    auto* shellObject = new HxObject(QStringLiteral("ShellObject"));
    // A duplicate, so the shell has the same 8 facets with the same numbers, and deleteFacets()
    // can copy the marks across one by one.
    auto* shellMesh = qobject_cast<HxFacetMesh*>(m_scene.mesh->duplicate(HxGeometry::DuplicateAll, "shellMesh"));
    shellObject->addShape(new HxGeometryShellShape(QStringLiteral("Shell"), m_scene.shape, shellMesh));
    m_shellNode->setObject(shellObject);
    m_env->scene()->addNode(m_shellNode);

    m_tool = std::make_unique<HxPolygonGroupEditorTool>();
    m_tool->setNode(m_scene.figure);
    // Chosen to show renumbering: 13 is used by facet 7 alone and 12 by facet 6 alone, while 0
    // survives in every case. Deleting facets 3 and 7 leaves 12 and 0.
    m_tool->setDetailVertices({13, 12, 0});
    HxSceneAssetData::setSource(m_scene.figure, QLatin1String(c_source));
    // Last, because the set-up above changes the scene; from here on a modified scene means that
    // the action did it.
    m_env->scene()->setModified(false);
}

void TestDeleteActions::cleanup()
{
    // The tool first: it still refers to the figure, which goes with the environment.
    m_tool.reset();
    m_env.reset();
    QCOMPARE(HxModalAnswer::pending(), 0);
}

Run TestDeleteActions::run(HxAction& action, const QString& answer)
{
    Run seen;
    HxApp* app = m_env->app();
    // Takes the state from inside the command, at the signal for the new mesh. Looked at after the
    // run, the lock and the cursor would already be back to normal.
    const QMetaObject::Connection installed = connect(m_scene.shape, &HxFacetShape::geometryChanged, this, [&] {
        seen.undoLockedWhileInstalled = app->isUndoLocked();
        seen.busyWhileInstalled = app->getBusyCursorDepth();
    });
    // executeAction() waits while a dialog is open, so the answers are given from this function,
    // called for each dialog as it comes up.
    HxModalAnswer::whileRunning([&] { action.executeAction(); },
                                [&](QWidget* modal) {
                                    auto* box = qobject_cast<QMessageBox*>(modal);
                                    seen.dialogs << modal->windowTitle() + QStringLiteral(": ")
                                                        + (box ? box->text() : QString());
                                    seen.parents << modal->parentWidget();
                                    // A Yes button marks a question; an error has only OK. Lock
                                    // and cursor are noted for questions alone, so an error box
                                    // leaves busyWhileAsked at -1.
                                    const bool question = box && box->button(QMessageBox::Yes);
                                    if (question) {
                                        seen.undoLockedWhileAsked = app->isUndoLocked();
                                        seen.busyWhileAsked = app->getBusyCursorDepth();
                                    }
                                    // Errors get OK whatever `answer` says, so a \"No\" in a table
                                    // row applies to the question only.
                                    HxModalAnswer::press(question ? answer : QStringLiteral("OK"))(modal);
                                });
    // The connection writes to `seen`, a local of this call; left in place, the next change of the
    // mesh would write to a variable that is gone.
    disconnect(installed);
    return seen;
}

void TestDeleteActions::selectSubject(int subject)
{
    // In the order of Subject. The null entry leaves the scene without a primary selection.
    HxNode* nodes[] = {m_scene.figure, m_scene.chest, m_shellNode, nullptr};
    m_env->scene()->setPrimarySelection(nodes[subject]);
}

QStringList TestDeleteActions::recordsWithoutFacetFlags() const
{
    QStringList records = m_scene.describeRecords();
    // The higher index first: removing 2 before 3 would move the selected line to 2 and take the
    // wrong one next.
    records.removeAt(3); // selected facets
    records.removeAt(2); // hidden facets
    return records;
}

void TestDeleteActions::markedFacetsUseTheLowByte()
{
    // Facet 3 carries both marks. 0x104 has the low byte 0x04 and finds the selected 1 and 3;
    // 0x7F02 has 0x02 and finds the hidden 3 and 6; -1 has every bit set and must list facet 3
    // once; 0x100 has a low byte of 0 and finds nothing, although a higher bit is set.
    m_scene.select(0, {1, 3});
    m_scene.hideFacets({3, 6});
    QCOMPARE(HxPGDeleteFacetsAction::markedFacets(*m_scene.mesh, 0x104), (QVector<int>{1, 3}));
    QCOMPARE(HxPGDeleteFacetsAction::markedFacets(*m_scene.mesh, 0x7F02), (QVector<int>{3, 6}));
    QCOMPARE(HxPGDeleteFacetsAction::markedFacets(*m_scene.mesh, -1), (QVector<int>{1, 3, 6}));
    QCOMPARE(HxPGDeleteFacetsAction::markedFacets(*m_scene.mesh, 0x100), QVector<int>());
}

void TestDeleteActions::deleteFacets_data()
{
    QTest::addColumn<bool>("hiddenAction");
    QTest::addColumn<int>("subject");
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<QVector<int>>("hidden");
    QTest::addColumn<bool>("prompts");
    QTest::addColumn<QString>("answer");
    // The dialogs expected, in order, as \"title: text\"; an empty list means the action must run
    // without showing one.
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<int>("outcome");
    // Selected facets in the numbers they have after the run, as the record prints them;
    // hiddenAfter is the same for hidden ones.
    QTest::addColumn<QString>("selectedAfter");
    QTest::addColumn<QString>("hiddenAfter");

    const QString selectedLabel = QStringLiteral("Delete Selected Polygon(s): ");
    const QString hiddenLabel = QStringLiteral("Delete Hidden Polygon(s): ");
    const QString error = QStringLiteral("Selection Error: ");
    const QString yes = QStringLiteral("Yes");
    const QVector<int> none;

    QTest::addRow("facets 3 and 7 selected") << false << int(Figure) << QVector<int>{3, 7} << none << true << yes
                                             << QStringList{selectedLabel + facetQuestion(2)} << int(Without3and7)
                                             << QString() << QString();
    // Facets 3 and 7 are selected but not hidden. This action looks at the hidden mark only, so it
    // refuses and leaves the selection as it was.
    QTest::addRow("hidden action with nothing hidden")
        << true << int(Figure) << QVector<int>{3, 7} << none << true << yes << QStringList{error + c_facetSubject}
        << int(Unchanged) << QStringLiteral("3 7") << QString();
    // Only facet 3 is selected, so the question counts 1. Hidden facet 5 stays, and stays hidden
    // under its new number 4.
    QTest::addRow("selected and hidden, by Delete Selected")
        << false << int(Figure) << QVector<int>{3} << QVector<int>{3, 5} << true << yes
        << QStringList{selectedLabel + facetQuestion(1)} << int(Without3) << QString() << QStringLiteral("4");
    // The other way round: hidden facet 3 goes, and selected facet 6 is still selected as 5.
    QTest::addRow("selected and hidden, by Delete Hidden")
        << true << int(Figure) << QVector<int>{3, 6} << QVector<int>{3} << true << yes
        << QStringList{hiddenLabel + facetQuestion(1)} << int(Without3) << QStringLiteral("5") << QString();
    // Refused before any question, so that a mesh without facets can never be the result.
    QTest::addRow("every facet selected")
        << false << int(Figure) << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7} << none << true << yes
        << QStringList{error + QStringLiteral("It is not possible to delete all of the facets.")} << int(Unchanged)
        << QStringLiteral("0 1 2 3 4 5 6 7") << QString();
    QTest::addRow("nothing marked") << false << int(Figure) << none << none << true << yes
                                    << QStringList{error + c_facetSubject} << int(Unchanged) << QString() << QString();
    // With prompts off the question is skipped and the facets go at once; `answer` is not used.
    QTest::addRow("prompts off") << false << int(Figure) << QVector<int>{3, 7} << none << false << yes
                                 << QStringList() << int(Without3and7) << QString() << QString();
    QTest::addRow("No answered") << false << int(Figure) << QVector<int>{3, 7} << none << true
                                 << QStringLiteral("No") << QStringList{selectedLabel + facetQuestion(2)}
                                 << int(Unchanged) << QStringLiteral("3 7") << QString();
    // A bone stands for its figure: the result is the same as with the figure selected.
    QTest::addRow("a bone selected") << false << int(Bone) << QVector<int>{3, 7} << none << true << yes
                                     << QStringList{selectedLabel + facetQuestion(2)} << int(Without3and7)
                                     << QString() << QString();
    QTest::addRow("a shell selected") << false << int(Shell) << QVector<int>{3, 7} << none << true << yes
                                      << QStringList{error + c_facetSubject} << int(Unchanged) << QStringLiteral("3 7")
                                      << QString();
    // Prompts are off, yet the error is shown: the setting silences the question, not a refusal.
    QTest::addRow("hidden action on a shell")
        << true << int(Shell) << none << QVector<int>{3} << false << yes << QStringList{error + c_facetSubject}
        << int(Unchanged) << QString() << QStringLiteral("3");
    QTest::addRow("nothing selected in the scene")
        << false << int(NothingSelected) << QVector<int>{3, 7} << none << true << yes
        << QStringList{error + c_facetSubject} << int(Unchanged) << QStringLiteral("3 7") << QString();
}

void TestDeleteActions::deleteFacets()
{
    QFETCH(bool, hiddenAction);
    QFETCH(int, subject);
    QFETCH(QVector<int>, selected);
    QFETCH(QVector<int>, hidden);
    QFETCH(bool, prompts);
    QFETCH(QString, answer);
    QFETCH(QStringList, dialogs);
    QFETCH(int, outcome);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, hiddenAfter);

    m_scene.select(0, selected);
    m_scene.hideFacets(hidden);
    // The shell's mesh is marked alike: a shell refused is not a shell with nothing marked.
    auto* shell = qobject_cast<HxFacetShape*>(m_shellNode->getObject()->getCurrentShape());
    // Copies the flags of the 8 facets, selected and hidden alike.
    std::copy(m_scene.mesh->getFacetFlagsPtr(), m_scene.mesh->getFacetFlagsPtr() + 8,
              shell->getFacetMesh()->getFacetFlagsPtr());
    selectSubject(subject);
    m_env->app()->setShowPrompts(prompts);
    // Used only to compare addresses after the run: the action installs a new mesh and does not
    // edit the old one in place.
    const HxFacetMesh* before = m_scene.shape->getFacetMesh();
    QSignalSpy topology(m_tool.get(), &HxPolygonSelectionTool::currentTopologyChanged);

    std::unique_ptr<HxAction> action;
    if (hiddenAction)
        action = std::make_unique<HxPGDeleteHiddenFacetsAction>();
    else
        action = std::make_unique<HxPGDeleteSelectedFacetsAction>();
    const Run seen = run(*action, answer);

    QCOMPARE(seen.dialogs, dialogs);
    // Dialogs belong to the host's window, so they stay above it and block it.
    for (QWidget* parent : seen.parents)
        QCOMPARE(parent, static_cast<QWidget*>(m_env->window()));
    // The position in this array is the Outcome value.
    const QStringList expected[] = {c_unchanged, c_without3and7, c_without3};
    QCOMPARE(recordsWithoutFacetFlags(), expected[outcome]);
    QCOMPARE(m_scene.describeRecords().at(3), QStringLiteral("selected facets: ") + selectedAfter);
    QCOMPARE(m_scene.describeRecords().at(2), QStringLiteral("hidden facets: ") + hiddenAfter);
    // Only the deletion of facet 7 takes vertex 13 away; deleting facet 3 alone leaves every
    // vertex in use and the tool's list as it was.
    QCOMPARE(m_tool->getDetailVertices(), outcome == Without3and7 ? (HxIntList{12, 0}) : (HxIntList{13, 12, 0}));

    const bool changed = outcome != Unchanged;
    QCOMPARE(m_scene.shape->getFacetMesh() != before, changed);
    // Exactly one signal for a change, so the tool rebuilds once, and none at all when the action
    // refuses or the answer is No.
    QCOMPARE(topology.count(), changed ? 1 : 0);
    QCOMPARE(HxSceneAssetData::getSource(m_scene.figure), changed ? QString() : QLatin1String(c_source));
    QCOMPARE(m_scene.figure->getSceneAsset()->isAssetModified(), changed);
    QCOMPARE(m_env->scene()->isModified(), changed);
    // The mesh goes in with undo locked and one busy cursor up, since the deletion cannot be
    // undone.
    if (changed) {
        QVERIFY(seen.undoLockedWhileInstalled);
        QCOMPARE(seen.busyWhileInstalled, 1);
    }
    // The question comes before both: a user who thinks it over must not sit under a busy cursor
    // or a locked undo. Delete Unused Vertices differs in this and asks with the lock held.
    if (!dialogs.isEmpty() && seen.busyWhileAsked >= 0) {
        QVERIFY(!seen.undoLockedWhileAsked);
        QCOMPARE(seen.busyWhileAsked, 0);
    }
    // Checked for every row: a lock or cursor left behind by a refusal or a No would stay on for
    // the rest of the session.
    QVERIFY(!m_env->app()->isUndoLocked());
    QCOMPARE(m_env->app()->getBusyCursorDepth(), 0);
}

void TestDeleteActions::deletingKeepsTheOtherFacetsCorners()
{
    m_scene.addCornerAttributes();
    // One line for each facet, taken before the deletion, so the lines of facets 3 and 7 can be
    // struck out below to get what should remain.
    QStringList expected = HxTestScene::describeCorners(m_scene.mesh);
    m_scene.select(0, {3, 7});
    selectSubject(Figure);
    m_env->app()->setShowPrompts(false);
    HxPGDeleteSelectedFacetsAction deleteSelected;
    run(deleteSelected, QStringLiteral("Yes"));
    expected.removeAt(7);
    expected.removeAt(3);
    QCOMPARE(m_scene.shape->getFacetMesh()->getNumFacets(), 6);
    QCOMPARE(HxTestScene::describeCorners(m_scene.shape->getFacetMesh()), expected);

    // Vertices no facet uses go without touching any corner's own data.
    m_scene.mesh = m_scene.shape->getFacetMesh();
    // The deletion left 13 vertices, all in use. The one added here becomes number 13 and belongs
    // to no facet, so the next action has exactly one vertex to remove.
    m_scene.mesh->beginEdit(true);
    m_scene.mesh->addVertex(QVector3D(5, 5, 5));
    m_scene.mesh->finishEdit();
    // A copy, because the action is about to replace the mesh that owns the attributes.
    const HxCornerAttributes corners = *m_scene.mesh->getCornerAttributes();
    HxPGDeleteUnusedVerticesAction deleteUnused;
    // Prompts are still off, but this action asks anyway, so the Yes is needed here.
    run(deleteUnused, QStringLiteral("Yes"));
    // 13 + 1 added - 1 deleted.
    QCOMPARE(m_scene.shape->getFacetMesh()->getNumVertices(), 13);
    QVERIFY(*m_scene.shape->getFacetMesh()->getCornerAttributes() == corners);
}

void TestDeleteActions::deleteUnusedVertices_data()
{
    // When false, the fixture's mesh stays as built, where every vertex has a facet.
    QTest::addColumn<bool>("unused");
    QTest::addColumn<int>("subject");
    QTest::addColumn<bool>("prompts");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("changed");

    const QString label = QStringLiteral("Delete Unused Vertices: ");
    const QString error = QStringLiteral("Selection Error: ");
    const QString yes = QStringLiteral("Yes");
    QTest::addRow("none unused") << false << int(Figure) << true << yes
                                 << QStringList{error + QStringLiteral("No unused vertices detected.")} << false;
    QTest::addRow("five unused") << true << int(Figure) << true << yes << QStringList{label + vertexQuestion(5)}
                                 << true;
    QTest::addRow("five unused, No answered") << true << int(Figure) << true << QStringLiteral("No")
                                              << QStringList{label + vertexQuestion(5)} << false;
    // Unlike the two facet actions, this one asks even with prompts off.
    QTest::addRow("five unused, prompts off still asks")
        << true << int(Figure) << false << yes << QStringList{label + vertexQuestion(5)} << true;
    QTest::addRow("a bone selected") << true << int(Bone) << true << yes << QStringList{label + vertexQuestion(5)}
                                     << true;
    QTest::addRow("a shell selected") << true << int(Shell) << true << yes << QStringList{error + c_vertexSubject}
                                      << false;
    QTest::addRow("nothing selected in the scene")
        << true << int(NothingSelected) << true << yes << QStringList{error + c_vertexSubject} << false;
}

void TestDeleteActions::deleteUnusedVertices()
{
    QFETCH(bool, unused);
    QFETCH(int, subject);
    QFETCH(bool, prompts);
    QFETCH(QString, answer);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, changed);

    // The five vertices left without a facet are 3, 12, 13, 17 and 18. Tips is then set to a mix:
    // 4, 14 and 16 are in use and become 3, 11 and 13, while 12, 13 and 18 drop out.
    if (unused) {
        m_scene.leaveVerticesUnused();
        m_scene.shape->findVertexSelectionGroup(QStringLiteral("Tips"))->setIndices({4, 12, 13, 14, 16, 18});
    }
    selectSubject(subject);
    m_env->app()->setShowPrompts(prompts);
    // Taken after the set-up, so in the refused rows it compares the run alone.
    const QStringList before = m_scene.describeRecords();

    HxPGDeleteUnusedVerticesAction action;
    const Run seen = run(action, answer);

    QCOMPARE(seen.dialogs, dialogs);
    for (QWidget* parent : seen.parents)
        QCOMPARE(parent, static_cast<QWidget*>(m_env->window()));
    if (seen.busyWhileAsked >= 0) {
        // Asked under the undo lock, without the busy cursor.
        QVERIFY(seen.undoLockedWhileAsked);
        QCOMPARE(seen.busyWhileAsked, 0);
    }
    QVERIFY(!m_env->app()->isUndoLocked());
    QCOMPARE(m_env->app()->getBusyCursorDepth(), 0);
    QCOMPARE(HxSceneAssetData::getSource(m_scene.figure), changed ? QString() : QLatin1String(c_source));
    QCOMPARE(m_env->scene()->isModified(), changed);
    // A refusal or a No must leave every record and the tool's vertices as they were; the checks
    // after this are for a changed mesh only.
    if (!changed) {
        QCOMPARE(m_scene.describeRecords(), before);
        QCOMPARE(m_tool->getDetailVertices(), (HxIntList{13, 12, 0}));
        return;
    }
    QVERIFY(seen.undoLockedWhileInstalled);
    QCOMPARE(seen.busyWhileInstalled, 1);
    // Vertices 0-2 keep their numbers, 4-11 become 3-10, 14-16 become 11-13;
    // facets and edges keep theirs.
    const QStringList expected = {
        QStringLiteral("facets: 0 1 4 3 | 1 2 5 4 | 2 13 6 5 | 3 4 8 7 | 4 5 9 8 | 5 6 10 9 | 7 8 12 | 9 10 11"),
        QStringLiteral("vertices: 14, edges: 21"),
        QStringLiteral("hidden facets: "),
        QStringLiteral("selected facets: "),
        QStringLiteral("edges: 2 (4,3) w0.5, 12 (7,3) w1.5, 16 (10,9) w3"),
        QStringLiteral("vertices: 8 w1"),
        QStringLiteral("faceGroup default: 0 1 2 3 4 5"),
        QStringLiteral("faceGroup Top: 6 7"),
        QStringLiteral("surface default: 0 1 2 6 7"),
        QStringLiteral("surface Skin: 3 4 5"),
        QStringLiteral("region Actor: 1 4 6"),
        QStringLiteral("region Left: 0 3"),
        QStringLiteral("region Right: 2 5"),
        QStringLiteral("region Tip: 7"),
        QStringLiteral("facets set Front: 0 1"),
        QStringLiteral("facets set Back: 3 5 7"),
        QStringLiteral("edges set Seam: 0"),
        QStringLiteral("edges set Rim: 11 12 13 19"),
        QStringLiteral("vertices set Tips: 3 11 13"),
        QStringLiteral("rigidity Hands: vertices 0 / 3 6, facets 5 2 7, reference facets 3 6"),
        QStringLiteral("rigidity Crown: vertices 7 / 10"),
        QStringLiteral("rigidity Grip: vertices  / , reference facets 7 4"),
    };
    // Beyond the renumbering, this shows entries going with their vertices: the weights of 12 and
    // 13 disappear while that of 9 moves to 8, and Crown's 13 12 8 / 11 13 shrinks to 7 / 10.
    // Groups that list facets stay as they were.
    QCOMPARE(m_scene.describeRecords(), expected);
    // Vertices 12 and 13 had no facet left, so only 0 remains of the three.
    QCOMPARE(m_tool->getDetailVertices(), (HxIntList{0}));
}

void TestDeleteActions::subjectChangedWhileAsking_data()
{
    QTest::addColumn<bool>("vertices");
    QTest::addColumn<bool>("deleteNode");
    QTest::addRow("facets, mesh replaced") << false << false;
    QTest::addRow("facets, node deleted") << false << true;
    QTest::addRow("vertices, mesh replaced") << true << false;
    QTest::addRow("vertices, node deleted") << true << true;
}

// The question runs an event loop: whatever changed the scene meanwhile, the
// command does not install a mesh made from what was there before.
void TestDeleteActions::subjectChangedWhileAsking()
{
    QFETCH(bool, vertices);
    QFETCH(bool, deleteNode);

    m_env->app()->setShowPrompts(true);
    // Gives the facet action something to ask about; without marks it would refuse before the
    // question.
    m_scene.select(0, {3, 7});
    if (vertices)
        m_scene.leaveVerticesUnused();
    m_env->scene()->setPrimarySelection(m_scene.figure);
    // The shared pointer keeps the replacement alive whatever the command does to the shape, so
    // its address and facets can still be compared at the end.
    HxSharedPtr<HxFacetMesh> replacement(
        qobject_cast<HxFacetMesh*>(m_scene.mesh->duplicate(HxGeometry::DuplicateAll, "replacement")));
    // Turns null when the node is deleted; m_scene.figure itself would keep the old address.
    QPointer<HxNode> figure = m_scene.figure;
    std::unique_ptr<HxAction> action;
    if (vertices)
        action = std::make_unique<HxPGDeleteUnusedVerticesAction>();
    else
        action = std::make_unique<HxPGDeleteSelectedFacetsAction>();

    QStringList titles;
    HxModalAnswer::whileRunning([&] { action->executeAction(); },
                                [&](QWidget* modal) {
                                    titles << modal->windowTitle();
                                    auto* box = qobject_cast<QMessageBox*>(modal);
                                    // The change is made while the question is open, and the
                                    // answer is still Yes: the command has leave to go on and must
                                    // notice for itself that its subject is gone or has another
                                    // mesh.
                                    if (box && box->button(QMessageBox::Yes)) {
                                        if (deleteNode)
                                            delete m_scene.figure;
                                        else
                                            m_scene.shape->setFacetMesh(replacement.get());
                                        HxModalAnswer::press(QStringLiteral("Yes"))(modal);
                                    } else {
                                        HxModalAnswer::press(QStringLiteral("OK"))(modal);
                                    }
                                });
    // The question and then an error: the command tells the user that it gave up instead of ending
    // in silence.
    QCOMPARE(titles, (QStringList{action->text(), QStringLiteral("Selection Error")}));
    // The vertex action takes the lock before it asks, so it has to release it on this way out as
    // well.
    QVERIFY(!m_env->app()->isUndoLocked());
    QCOMPARE(m_env->app()->getBusyCursorDepth(), 0);
    if (deleteNode) {
        // The command must not mark the scene as changed when it gave up.
        QVERIFY(!m_env->scene()->isModified());
        QVERIFY(figure.isNull());
        // The rest reads the shape and the figure through m_scene, which went with the deleted
        // node.
        return;
    }
    // The mesh put in during the question is still there with its 8 facets; one built from the
    // earlier mesh has not taken its place.
    QCOMPARE(m_scene.shape->getFacetMesh(), replacement.get());
    QCOMPARE(replacement->getNumFacets(), 8);
    // The command marked nothing (the mesh replaced under it is a change of its own).
    QCOMPARE(HxSceneAssetData::getSource(m_scene.figure), QLatin1String(c_source));
}

// Supplies main() with a QApplication, which the prompts need. The .moc include has to follow
// because a class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestDeleteActions)
#include "tst_deleteactions.moc"
