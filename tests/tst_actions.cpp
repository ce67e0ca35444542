// The action table, the tool activation action, the lookups the commands
// share and the runner's ending of a destructive edit.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "actions/hxpgactionhelpers.h"
#include "actions/hxpolygongroupeditoraction.h"
#include "actions/hxselectionrunner.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxaction.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxclassfactory.h>
#include <hx/hxnode.h>
#include <hx/hxplugin.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QMessageBox>
#include <QtTest>

// Checks the plug-in's actions inside a test host. The action table makes an object from a factory
// for each row and compares what it reports about itself. Other tests switch viewport tools
// through the tool's action, and try the lookups that turn the active tool or the selection into a
// node to work on. The last tests drive a selection runner whose dialogs are answered by a
// callback, recording what was shown and which locks were held while the edit went in.
extern "C" HxPlugin* getPluginDefinition();

namespace {
// Goes through the plug-in's factories in their order and returns the first whose class name
// matches, or null when none does. The result is not owned by the caller, and a caller has to
// check it before use.
HxClassFactory* factoryOf(const QString& className)
{
    for (HxClassFactory* f : getPluginDefinition()->getClassFactories()) {
        if (QLatin1String(f->className()) == className)
            return f;
    }
    return nullptr;
}

// Another viewport tool, to make the Geometry Editor inactive.
class OtherTool : public HxPolygonSelectionTool
{
public:
    // Derives from the polygon selection tool and not from HxPolygonGroupEditorTool, so a cast of
    // the active tool to the editor gives null while this one is active.
    OtherTool() : HxPolygonSelectionTool(QStringLiteral("Other")) {}
};
} // namespace

// Qt Test runs the private slots as tests, apart from init() and cleanup(), which run around each
// data row, and the slots ending in _data, which fill the table for the test of the same name.
class TestActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void actionTable_data();
    void actionTable();
    void toolActionActivatesTheTool();
    void toolLookup();
    void nodeLookup();
    void lookupReportsTheFirstMissingPieceOnly();
    void destructiveEnding_data();
    void destructiveEnding();

private:
    std::unique_ptr<HxTestEnvironment> m_env;
};

void TestActions::init()
{
    // The argument asks for a main window, which the tests reach through m_env->window().
    // toolLookup() passes false to get an environment without one.
    m_env = std::make_unique<HxTestEnvironment>(true);
}

void TestActions::cleanup()
{
    // Runs after a failed row too, so a check that returned early leaves no scene, selection or
    // tool behind for the next row.
    m_env.reset();
}

// One row per action class. The texts are compared exactly, so a changed label or description in
// the plug-in needs the same change here.
void TestActions::actionTable_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("emptyDefaults");
    QTest::addColumn<bool>("isEditorAction");
    QTest::addColumn<QString>("objectName");

    const QString GA = QStringLiteral("Geometry Assignment");
    const QString GE = QStringLiteral("Geometry Editing");
    const QString PGE = QStringLiteral("HxPolygonGroupEditorAction");
    // The class name serves twice: as the row's tag, which names the failing action in the output,
    // and as the key for factoryOf(). Rows that leave out the object name expect an empty one.
    auto row = [](const char* cls, const QString& base, const char* label, const char* desc, const QString& group,
                  bool empty, bool editor, const QString& objectName = QString()) {
        QTest::newRow(cls) << QString::fromLatin1(cls) << base << QString::fromLatin1(label)
                           << QString::fromLatin1(desc) << group << empty << editor << objectName;
    };
    row("HxPGECreateFaceGroupAction", PGE, "Create Face Group...", "Creates a new Face Group.", GA, true, true);
    row("HxPGECreateFaceGroupFromSelectionAction", PGE, "Create Face Group from Selected...",
        "Creates a new Face Group from the selected faces.", GA, true, true);
    row("HxPGECreateMaterialGroupAction", PGE, "Create Surface...", "Creates a new Surface.", GA, true, true);
    row("HxPGECreateMaterialGroupFromSelectionAction", PGE, "Create Surface from Selected...",
        "Creates a new Surface from the selected faces.", GA, true, true);
    row("HxPGECreateRegionGroupAction", PGE, "Create Region...", "Creates a new Region.", GA, true, true);
    row("HxPGECreateRegionGroupFromSelectionAction", PGE, "Create Region from Selected...",
        "Creates a new Region from the selected faces.", GA, true, true);
    row("HxPGECreateRigidityGroupAction", PGE, "Create Rigidity Group...", "Creates a new Rigidity Group.", GA,
        true, true);
    row("HxPGECreateRigidityGroupFromSelectionAction", PGE, "Create Rigidity Group from Selected...",
        "Creates a new Rigidity Group from the selected faces.", GA, true, true);
    row("HxPGECreateSelectionGroupAction", PGE, "Create Selection Set...", "Creates a new selection set.", GA, true,
        true);
    row("HxPGECreateSelectionGroupFromSelectionAction", PGE, "Create Selection Set from Selected...",
        "Creates a new selection set from the current selection.", GA, true, true);
    row("HxPGECreateRigidFollowNodeFromSelectionAction", PGE, "Create Rigid Follow Node from Selected...",
        "Creates a new Rigid Follow Node from the selected faces.", GA, true, true);
    // The first editor action that keeps the host's default menu path. emptyDefaults and
    // isEditorAction are therefore separate columns: being an editor action does not decide the
    // defaults.
    row("HxPGESetRigidFollowReferenceAction", PGE, "Set Rigid Follow Node Reference from Selected...",
        "Sets which faces in the target figure are used as a reference in the selected Rigid Follow Node.", GA,
        false, true);
    row("HxPGESetGraftTargetFacesAction", PGE, "Set Graft Faces for Attachment...",
        "Sets which faces in the target (stock) figure to graft to when the chosen attaching (scion) figure is "
        "fit to it.",
        GA, false, true);
    row("HxPGESetAutoHideFacesAction", PGE, "Set Auto-Hide Faces for Attachment...",
        "Sets which faces in the target (rootstock) figure to hide when the chosen attaching (scion) figure is a "
        "fit to it (and activated).",
        GA, false, true);
    row("HxPGEditRigidityGroupsAction", "HxAction", "Rigidity Group Editor...",
        "Allows you to edit the Rigidity Groups of the selected object.", GA, false, false);
    // The direct base is an intermediate class here, shared with the next row, because the table
    // compares the immediate super class and not just any ancestor. These two also set an object
    // name.
    row("HxPGDeleteSelectedFacetsAction", "HxPGDeleteFacetsAction", "Delete Selected Polygon(s)",
        "Deletes all polygons/vertices currently selected by the Geometry Editor tool.", GE, false, false,
        "HxPGDeleteSelectedFacetsAction");
    row("HxPGDeleteHiddenFacetsAction", "HxPGDeleteFacetsAction", "Delete Hidden Polygon(s)",
        "Deletes all polygons/vertices currently hidden by the Geometry Editor tool.", GE, false, false,
        "HxPGDeleteHiddenFacetsAction");
    row("HxPGDeleteUnusedVerticesAction", "HxAction", "Delete Unused Vertices",
        "Deletes all unused vertices in the currently selected mesh.", GE, false, false);
    row("HxPGMergeFollowerFacetsAction", "HxAction", "Merge Fitted Figure(s) Geometry",
        "Merges all polygons/edges/vertices of figures currently following the current figure.", GE, false, false);
    row("HxPGSetSubDWeightAction", PGE, "Set Subdivision Weight...",
        "Sets the subdivision weight for the selected edges/vertices.", GE, false, true);
    // The one row in the Morph Editing group. Its description has no full stop at the end, and the
    // exact comparison depends on that.
    row("HxPGClearDeltasFromSelectedAction", "HxAction", "Clear Selected Deltas from Favorites",
        "Removes the selected vertices from the Favorite Morphs", QStringLiteral("Morph Editing"), false, false,
        "HxPGClearDeltasFromSelectedAction");
}

// Builds the action through its factory, as a host would, and not with new, so a class missing
// from the plug-in's factory list fails at the first check.
void TestActions::actionTable()
{
    QFETCH(QString, className);
    QFETCH(QString, base);
    QFETCH(QString, label);
    QFETCH(QString, description);
    QFETCH(QString, group);
    QFETCH(bool, emptyDefaults);
    QFETCH(bool, isEditorAction);
    QFETCH(QString, objectName);

    HxClassFactory* factory = factoryOf(className);
    QVERIFY(factory);
    // The unique_ptr owns the new object and deletes it at the end of the row, while `action` is
    // just a typed view of it. A factory that makes something other than an HxAction gives null in
    // the cast and fails below.
    std::unique_ptr<QObject> object(factory->createInstance());
    auto* action = qobject_cast<HxAction*>(object.get());
    QVERIFY(action);

    // The name comes from the meta object, so an action class without its own Q_OBJECT would
    // report its base's name here and fail, even with the right factory.
    QCOMPARE(QString::fromLatin1(action->metaObject()->className()), className);
    QCOMPARE(QString::fromLatin1(action->metaObject()->superClass()->className()), base);
    QCOMPARE(action->text(), label);
    QCOMPARE(action->getDescription(), description);
    QCOMPARE(action->getActionGroup(), group);
    QCOMPARE(action->objectName(), objectName);
    // Unlike the super class comparison above, the cast also succeeds for indirect descendants, so
    // a row marked false must not have the editor action anywhere among its bases.
    QCOMPARE(qobject_cast<HxPolygonGroupEditorAction*>(action) != nullptr, isEditorAction);
    QVERIFY(action->getDefaultAccel().isEmpty());
    // A null and an empty QString compare equal, so either will do for the empty defaults. The
    // other branch names HxAction's own version in the call, which bypasses an override in the
    // action, so an override returning another path is noticed.
    if (emptyDefaults) {
        QCOMPARE(action->getDefaultMenuPath(), QString());
        QCOMPARE(action->getDefaultToolBar(), QString());
    } else {
        // The host's own defaults: the group's menu, no tool bar.
        QCOMPARE(action->getDefaultMenuPath(), action->HxAction::getDefaultMenuPath());
        QCOMPARE(action->getDefaultMenuPath(), group);
        QCOMPARE(action->getDefaultToolBar(), QString());
    }
}

void TestActions::toolActionActivatesTheTool()
{
    // One list of factories serves both managers. The tools are made first, so the Geometry Editor
    // already exists when its action is made and later triggered.
    const QList<HxClassFactory*> factories = getPluginDefinition()->getClassFactories();
    HxViewportMgr* viewports = m_env->window()->getViewportMgr();
    HxActionMgr* actions = m_env->window()->getActionMgr();
    viewports->createTools(factories);
    auto* other = new OtherTool;
    viewports->addTool(other);
    actions->createActions(factories);
    // The 22 of the plug-in besides the host's own.
    QCOMPARE(actions->getActions().size(), 22 + 6);

    HxAction* action = actions->findAction(QStringLiteral("HxPolygonGroupEditorToolAction"));
    // The cast of a null pointer is null as well, so this one check covers both an action that was
    // not found and one of the wrong class.
    QVERIFY(qobject_cast<HxViewToolAction*>(action));
    // First the default the action offers, then the shortcut it carries after the action manager
    // has made it. The second is written as text, so both ways of spelling the key are held to the
    // same combination.
    QCOMPARE(action->getDefaultAccel(), QKeySequence(Qt::ALT + Qt::SHIFT + Qt::Key_G));
    QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Alt+Shift+G")));
    QCOMPARE(action->text(), QStringLiteral("Geometry Editor"));

    // Starting from the other tool gives the trigger a visible effect: the editor has to become
    // active, the other tool inactive, and the check mark has to follow.
    viewports->setActiveTool(other);
    QVERIFY(!action->isChecked());
    action->trigger();
    auto* editor = qobject_cast<HxPolygonGroupEditorTool*>(viewports->getActiveTool());
    QVERIFY(editor);
    QVERIFY(editor->isActive());
    QVERIFY(!other->isActive());
    QVERIFY(action->isChecked());
    // Triggering again keeps it active.
    action->trigger();
    QCOMPARE(viewports->getActiveTool(), editor);
    // A plain checkable QAction flips its mark on each trigger. Here the mark stands for the
    // active tool, so a second trigger must not clear it while the editor is still active.
    QVERIFY(action->isChecked());
}

// Goes from no tool, through an inactive and an active editor, to hosts that lack the window or
// the viewport manager. In each state but the active one the lookup has to return null and not
// crash.
void TestActions::toolLookup()
{
    QVERIFY(!hxFindActiveGeometryEditor());

    auto* editor = new HxPolygonGroupEditorTool;
    auto* other = new OtherTool;
    HxViewportMgr* viewports = m_env->window()->getViewportMgr();
    viewports->addTool(editor);
    viewports->addTool(other);
    viewports->setActiveTool(other);
    // The editor has been added to the manager but is not active, which shows that the lookup goes
    // by the active tool and not by the tools present.
    QVERIFY(!hxFindActiveGeometryEditor());
    viewports->setActiveTool(editor);
    QCOMPARE(hxFindActiveGeometryEditor(), editor);

    // Without a main window, or one without a viewport manager, there is no tool.
    m_env.reset();
    // The old environment was dropped first on purpose of order: a plain assignment would build
    // the new one while the old one still existed. The viewport manager fetched above belongs to
    // the old window and must not be used from here on.
    m_env = std::make_unique<HxTestEnvironment>(false);
    QVERIFY(!hxFindActiveGeometryEditor());
    m_env.reset();
    m_env = std::make_unique<HxTestEnvironment>(true, HxMainWindow::ActionManager);
    // Confirms the setup before relying on it: a window made with the action manager alone has no
    // viewport manager, so the null below has that cause.
    QVERIFY(!m_env->window()->getViewportMgr());
    QVERIFY(!hxFindActiveGeometryEditor());
}

void TestActions::nodeLookup()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxPolygonGroupEditorTool tool;
    QVERIFY(!hxFindActionNode(&tool));
    // A null tool is accepted and gives a null node, so the result of hxFindActiveGeometryEditor()
    // can be passed on without a check in between.
    QVERIFY(!hxFindActionNode(nullptr));
    tool.setNode(scene.chest);
    // A bone resolves to the figure it belongs to, while the prop below resolves to itself. The
    // cast is there because QCOMPARE wants both sides of the same type.
    QCOMPARE(hxFindActionNode(&tool), static_cast<HxNode*>(scene.figure));
    tool.setNode(scene.prop);
    QCOMPARE(hxFindActionNode(&tool), scene.prop);
}

void TestActions::lookupReportsTheFirstMissingPieceOnly()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    QStringList seen;
    // Notes the title and text of a dialog, then presses OK. The press is needed: a modal dialog
    // left open would keep the step that showed it from returning.
    auto record = [&seen](QWidget* modal) {
        seen << modal->windowTitle() + QStringLiteral(": ") + qobject_cast<QMessageBox*>(modal)->text();
        HxModalAnswer::press(QStringLiteral("OK"))(modal);
    };

    // A quiet step that finds nothing silences the steps after it.
    HxSelectionRunner quiet(QStringLiteral("Selection Error"), HxSelectionRunner::OverMainWindow);
    HxModalAnswer::whileRunning(
        [&] {
            // No editor is active, so this step fails without a message and stops the runner. The
            // two steps after it then fail as well, even require(true), whose condition holds: the
            // stop outweighs the step's own result.
            QVERIFY(!quiet.findEditor());
            QVERIFY(!quiet.findNode(QStringLiteral("no node")));
            QVERIFY(!quiet.require(true, QStringLiteral("never")));
        },
        record);
    QCOMPARE(seen, QStringList());

    // Found pieces pass; the first missing one is said, the rest is not.
    m_env->scene()->setPrimarySelection(scene.chest);
    // A second runner is needed because the first one stays stopped. This one reports over the
    // dialog parent and begins with a bone selected.
    HxSelectionRunner run(QStringLiteral("Selection Error"), HxSelectionRunner::OverDialogParent);
    HxModalAnswer::whileRunning(
        [&] {
            QVERIFY(run.findSceneSubject(QStringLiteral("no subject")));
            QVERIFY(!run.require(false, QStringLiteral("first")));
            QVERIFY(!run.require(false, QStringLiteral("second")));
            // Comes after the runner has stopped, so it returns false without its message,
            // although something is selected in the scene.
            QVERIFY(!run.findSelectedNode(QStringLiteral("third")));
        },
        record);
    QCOMPARE(seen, QStringList{QStringLiteral("Selection Error: first")});
    // The bone stands for its figure.
    QCOMPARE(run.node(), static_cast<HxNode*>(scene.figure));
    // What was found before the failure can still be read from the runner afterwards.
    QCOMPARE(run.mesh(), scene.mesh);
}

void TestActions::destructiveEnding_data()
{
    // The flags travel as an int, which Qt Test can store without a registered type, and are
    // turned back into an Ending at the call.
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("prompts");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("changeWhileAsking"); // another mesh on the subject's shape
    QTest::addColumn<bool>("stillApplies");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<QString>("installedUnder"); // empty: not installed

    using R = HxSelectionRunner;
    // The expected dialogs have the form "title: text", just as the dialog callback in the test
    // writes them down.
    const QString question = QStringLiteral("Delete: Sure?");
    const QString gone = QStringLiteral("Selection Error: The subject is gone.");
    const int usual = R::UndoLock | R::BusyCursor;
    QTest::addRow("Yes: installed under the undo lock and busy cursor")
        << usual << true << "Yes" << false << true << QStringList{question} << "undo busy";
    QTest::addRow("No: nothing installed") << usual << true << "No" << false << true << QStringList{question} << "";
    QTest::addRow("prompts off: not asked") << usual << false << "" << false << true << QStringList() << "undo busy";
    // AskAlways brings the question up despite prompts being off. The undo lock is not among the
    // flags, so the edit sees just the busy cursor.
    QTest::addRow("prompts off, asked always")
        << int(R::AskAlways | R::BusyCursor) << false << "Yes" << false << true << QStringList{question} << "busy";
    // Here the lock is already held while the question is open, which the callback notes as
    // "locked" right after the question. The edit then runs under it without a busy cursor.
    QTest::addRow("undo lock from the question")
        << int(R::UndoLockFromQuestion) << true << "Yes" << false << true
        << QStringList{question, QStringLiteral("locked")} << "undo";
    QTest::addRow("redraws locked, nothing else") << int(R::RedrawLock) << true << "Yes" << false << true
                                                  << QStringList{question} << "redraws";
    QTest::addRow("subject changed while asking")
        << usual << true << "Yes" << true << true << QStringList{question, gone} << "";
    QTest::addRow("no longer applies after the question")
        << usual << true << "Yes" << false << false << QStringList{question, gone} << "";
    // No question means no time in which the subject could change, so the edit goes in although
    // stillApplies would say no.
    QTest::addRow("prompts off: not checked again")
        << usual << false << "" << false << false << QStringList() << "undo busy";
}

void TestActions::destructiveEnding()
{
    QFETCH(int, ending);
    QFETCH(bool, prompts);
    QFETCH(QString, answer);
    QFETCH(bool, changeWhileAsking);
    QFETCH(bool, stillApplies);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, installedUnder);

    HxTestScene scene = HxTestScene::build(m_env->scene());
    m_env->scene()->setPrimarySelection(scene.figure);
    m_env->app()->setShowPrompts(prompts);
    // The shared pointer keeps the second mesh alive until the end of the test, whether or not the
    // row puts it on the shape.
    const HxSharedPtr<HxFacetMesh> replacement(
        qobject_cast<HxFacetMesh*>(scene.mesh->duplicate(HxGeometry::DuplicateAll, "replacement")));
    HxApp* app = m_env->app();
    HxViewportMgr* viewports = m_env->window()->getViewportMgr();

    HxSelectionRunner run(QStringLiteral("Selection Error"), HxSelectionRunner::OverDialogParent);
    // The text given here comes back later: when the subject no longer fits after the question,
    // the runner shows this same message, which is the `gone` entry in the table.
    QVERIFY(run.findSceneSubject(QStringLiteral("The subject is gone.")));
    QStringList seen;
    QList<QWidget*> parents;
    QStringList under;
    bool installed = false;
    HxModalAnswer::whileRunning(
        [&] {
            installed = run.confirmAndInstall(
                QStringLiteral("Delete"), QStringLiteral("Sure?"), HxSelectionRunner::Ending(ending),
                [&] {
                    // Runs at the moment of the edit and records the state in a fixed order, so
                    // with the undo lock and the busy cursor held the joined text is "undo busy".
                    if (app->isUndoLocked())
                        under << QStringLiteral("undo");
                    if (app->getBusyCursorDepth() > 0)
                        under << QStringLiteral("busy");
                    if (viewports->redrawsLocked())
                        under << QStringLiteral("redraws");
                },
                [&] { return stillApplies; });
        },
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            parents << modal->parentWidget();
            seen << modal->windowTitle() + QStringLiteral(": ") + box->text();
            // Tells the question from the error message by its Yes button. The question gets the
            // row's answer, the error message gets OK.
            const bool question = box->button(QMessageBox::Yes);
            if (question && app->isUndoLocked())
                seen << QStringLiteral("locked");
            // The mesh is swapped while the question is still open and before it is answered, so
            // the runner can notice it only by looking again after the answer.
            if (question && changeWhileAsking)
                scene.shape->setFacetMesh(replacement.get());
            HxModalAnswer::press(question ? answer : QStringLiteral("OK"))(modal);
        });

    QCOMPARE(seen, dialogs);
    // With prompts off the list is empty and nothing is compared. Otherwise the dialogs must
    // belong to the main window, which is what OverDialogParent comes down to here.
    for (QWidget* parent : parents)
        QCOMPARE(parent, static_cast<QWidget*>(m_env->window()));
    QCOMPARE(installed, !installedUnder.isEmpty());
    QCOMPARE(under.join(QLatin1Char(' ')), installedUnder);
    // The locks and the cursor must be gone after every ending: installed, declined, or refused
    // after the question.
    QVERIFY(!app->isUndoLocked());
    QCOMPARE(app->getBusyCursorDepth(), 0);
    QVERIFY(!viewports->redrawsLocked());
}

QTEST_MAIN(TestActions)
#include "tst_actions.moc"
