// Carrying the selection, hidden facets and groups from one mesh to another of
// the same topology: the transfer itself, its refusals (nothing written, no
// change reported), the script call, and Edit > Copy Groups From... in hxhost
// with its two dialogs, greyed when nothing fits, undone and redone as one step.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "app/hxcopygroupscommand.h"
#include "app/hxhostwindow.h"
#include "app/hxscripthost.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxgrouptransfer.h>
#include <hx/hxnodedlg.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScriptEngine>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {
// Delivers the events already posted, such as queued updates, before the event loop handles
// whatever else is waiting, so a check made after it sees the settled state.
void flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Presses a standard button as a user would. The dialog must hold a button box with that button,
// since neither lookup is checked. The click runs its slots at once, so the dialog may already be
// closing when this returns.
void pressButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}
} // namespace

// Qt Test calls the private slots itself: initTestCase once, then init and cleanup around each
// test and around each data row of refusals. Tests therefore start from the same figure and twin
// and may change them freely.
class TestGroupTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copiesEverythingOntoATwin();
    void copiesOnlyWhatIsAsked();
    void refusals_data();
    void refusals();
    void scriptCopiesAndRefuses();
    void menuCommandIsOneUndoStep();

private:
    // Made anew by init and destroyed by cleanup. The scene helper and the twin below point into
    // its scene, so what they hold is good for one test only.
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    HxFacetShape* m_twin = nullptr;
};

void TestGroupTransfer::initTestCase()
{
    QApplication::setStyle(new HxStyle);
}

// Builds the source figure with groups, selection and one hidden facet, then a twin without any of
// them. Facet 4 is hidden but not selected, while 0 and 1 are selected but not hidden, so mixing
// up the two flags would show in the results.
void TestGroupTransfer::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addGroups();
    // Facet lists of a rigidity group go with their shape.
    const int rigid[] = {5, 2};
    // The group is used without a null check, so addGroups must have run first. The last argument
    // is the length of the array.
    m_scene.shape->findRigidityGroup(QStringLiteral("Hands"))->setRigidFacetIndexes(m_scene.shape, rigid, 2);
    m_scene.select(0, {0, 1});
    m_scene.select(1, {3});
    m_scene.select(2, {12});
    m_scene.hideFacets({4});
    m_twin = HxTestScene::addTwin(m_env->scene(), QStringLiteral("Twin"));
}

// An answer still pending here means a dialog that a test expected never opened. That is checked
// before the scene goes away.
void TestGroupTransfer::cleanup()
{
    QCOMPARE(HxModalAnswer::pending(), 0);
    m_env.reset();
}

void TestGroupTransfer::copiesEverythingOntoATwin()
{
    // What the twin has of its own is replaced: facet 0 in "Top", a "Front" of another facet.
    HxFacetMesh* twinMesh = m_twin->getFacetMesh();
    twinMesh->createFaceGroup(QStringLiteral("Top"));
    // Index 1 is the group just created, as a fresh twin has one face group, at index 0. On the
    // figure "Top" holds facets 6 and 7, so facet 0 has to leave it for the records to match.
    twinMesh->setFacetFaceGroup(0, 1);
    m_twin->findFacetSelectionGroup(QStringLiteral("Front"), true)->setIndices({5});
    // Facet 6 is neither selected nor hidden on the figure, so a copy that only added flags and
    // never cleared them would fail the comparison below.
    twinMesh->getFacetFlagsPtr()[6] |= HxFacetMesh::c_facetSelected | HxFacetMesh::c_facetHidden;

    HxGroupTransfer::Request all;
    all.selection = all.hidden = true;
    all.groups = HxGroupTransfer::groupsOf(*m_scene.shape);
    // Twelve groups. Among them are the regions Actor, Right, Left and Tip, the sets Front, Seam
    // and Tips, one for each kind of element, and the rigidity group Hands.
    QCOMPARE(all.groups.size(), 2 + 2 + 4 + 3 + 1);
    const QStringList source = m_scene.describeRecords();
    // Created after the edits above, so that it counts only what the copy emits: one signal for
    // the whole transfer, however many groups it carries.
    QSignalSpy changed(twinMesh, &HxFacetMesh::meshChanged);
    QCOMPARE(HxGroupTransfer::copy(*m_scene.shape, *m_twin, all), QString());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_scene.describeRecords(m_twin), source);
    QCOMPARE(m_scene.describeRecords(), source);

    // Again: the same result, nothing made twice.
    QCOMPARE(HxGroupTransfer::copy(*m_scene.shape, *m_twin, all), QString());
    QCOMPARE(m_scene.describeRecords(m_twin), source);
}

void TestGroupTransfer::copiesOnlyWhatIsAsked()
{
    HxGroupTransfer::Request some;
    // The selection and hidden flags are left at their defaults, and the checks below rely on
    // these being off.
    some.groups = {{HxGroupTransfer::Region, QStringLiteral("Tip")}, {HxGroupTransfer::EdgeSet, QStringLiteral("Seam")}};
    QCOMPARE(HxGroupTransfer::copy(*m_scene.shape, *m_twin, some), QString());
    // "Tip" comes with the regions above it, empty; the flags stay the twin's own.
    HxGeometryRegion* root = m_twin->getGeometryRegion();
    QVERIFY(root);
    QCOMPARE(root->getName(), QStringLiteral("Actor"));
    QVERIFY(root->getRegionFacetList().isEmpty());
    QCOMPARE(root->findRegion(QStringLiteral("Right"))->getRegionFacetList(), QVector<int>());
    QCOMPARE(root->findRegion(QStringLiteral("Tip"))->getRegionFacetList(), QVector<int>({7}));
    QCOMPARE(root->findRegion(QStringLiteral("Tip"))->getGeometryRegionParent()->getName(), QStringLiteral("Right"));
    QVERIFY(!root->findRegion(QStringLiteral("Left")));
    QCOMPARE(m_twin->getSelectionGroupNames(HxFacetShape::EdgeSelection), QStringList({"Seam"}));
    QVERIFY(m_twin->getSelectionGroupNames(HxFacetShape::FacetSelection).isEmpty());
    QCOMPARE(m_twin->getFacetMesh()->getSelectedElements(0), QVariantList());
    // Only the group the twin started with: "Top" was not asked for, so it was not made.
    QCOMPARE(m_twin->getFacetMesh()->getNumFaceGroups(), 1);

    // Hidden facets alone: they are not selected on the twin either.
    m_twin->getFacetMesh()->selectElements(0, {3, 4}, true);
    HxGroupTransfer::Request hidden;
    hidden.hidden = true;
    QCOMPARE(HxGroupTransfer::copy(*m_scene.shape, *m_twin, hidden), QString());
    QCOMPARE(m_twin->getFacetMesh()->getSelectedElements(0), QVariantList({3}));
    // Compared whole rather than masked, so any other bit left on facet 4 fails too.
    QCOMPARE(m_twin->getFacetMesh()->getFacetFlagsPtr()[4], HxFacetMesh::c_facetHidden);
}

void TestGroupTransfer::refusals_data()
{
    // An empty change leaves the twin as built, and an empty group adds nothing to the request,
    // which always names the surface "Skin".
    QTest::addColumn<QString>("target"); // Twin, Prop or Figure
    QTest::addColumn<QString>("change"); // what is done to the twin first
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("error");

    QTest::newRow("other counts") << "Prop" << "" << ""
                                  << "The meshes are not of the same topology. The facet counts differ: 8 and 1.";
    // One added vertex turns 14 into 15 while the facet counts stay equal, so the check gets past
    // the facets to the vertices.
    QTest::newRow("other vertex count") << "Twin" << "vertex" << ""
                                        << "The meshes are not of the same topology. The vertex counts differ: 14 and 15.";
    // From here the counts agree and only the corner lists differ, so the refusal has to come from
    // comparing facet by facet.
    QTest::newRow("other corners") << "Twin" << "corners" << ""
                                   << "The meshes are not of the same topology. Facet 3 has other corners.";
    QTest::newRow("triangle for a quad") << "Twin" << "triangle" << ""
                                         << "The meshes are not of the same topology. Facet 5 has other corners.";
    QTest::newRow("itself") << "Figure" << "" << "" << "The source and the target are the same mesh.";
    // The meshes match and "Skin" exists, so the request is good up to its last entry. Nothing of
    // the valid part may be written either.
    QTest::newRow("a group the source lacks") << "Twin" << "" << "Nope" << "Face group \"Nope\" is not on the source.";
}

void TestGroupTransfer::refusals()
{
    QFETCH(QString, target);
    QFETCH(QString, change);
    QFETCH(QString, group);
    QFETCH(QString, error);

    HxFacetMesh* twinMesh = m_twin->getFacetMesh();
    if (change == QLatin1String("vertex"))
        twinMesh->addVertex(QVector3D(9, 9, 0));
    else if (change == QLatin1String("corners"))
        QVERIFY(twinMesh->setFacetVertices(3, 4, 5, 9, 7));
    else if (change == QLatin1String("triangle"))
        QVERIFY(twinMesh->setFacetVertices(5, 6, 7, 11));
    HxFacetShape* to = target == QLatin1String("Prop") ? m_scene.propShape : target == QLatin1String("Figure") ? m_scene.shape : m_twin;

    HxGroupTransfer::Request request;
    request.selection = request.hidden = true;
    request.groups = {{HxGroupTransfer::Surface, QStringLiteral("Skin")}};
    if (!group.isEmpty())
        request.groups.append({HxGroupTransfer::FaceGroup, group});
    // Taken after the twin was altered, as is the spy below, so both measure the copy alone and
    // not the preparation.
    const QStringList before = m_scene.describeRecords(to);
    QSignalSpy changed(to->getFacetMesh(), &HxFacetMesh::meshChanged);
    QCOMPARE(HxGroupTransfer::copy(*m_scene.shape, *to, request), error);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_scene.describeRecords(to), before);
}

void TestGroupTransfer::scriptCopiesAndRefuses()
{
    HxPluginManager plugins;
    QScriptEngine engine;
    hxSetUpScriptEngine(engine, nullptr, plugins);
    // Returns the text of an uncaught exception, or else the value of the script's last statement.
    // The trailing 'done' is thus reached only when the copy did not throw.
    auto run = [&](const QString& script) {
        const QScriptValue value = engine.evaluate(script);
        return engine.hasUncaughtException() ? engine.uncaughtException().toString() : value.toString();
    };
    const QString copy = QStringLiteral("Host.copyGroups('Figure', '%1', %2); 'done'");
    // The two-argument arg() fills both places in one pass. The selection brings facets 0 and 1
    // and also element 12 of kind 2, while the set "Front", not being listed, stays behind.
    QCOMPARE(run(copy.arg("Twin", "{selection: true, groups: [{kind: 'faceGroup', name: 'Top'}, {kind: 'vertexSet', name: 'Tips'}]}")),
             QStringLiteral("done"));
    QCOMPARE(m_twin->getFacetMesh()->getFaceGroupFacets(QStringLiteral("Top")), QVariantList({6, 7}));
    QCOMPARE(m_twin->getSelectionGroupNames(HxFacetShape::VertexSelection), QStringList({"Tips"}));
    QCOMPARE(m_twin->getFacetMesh()->getSelectedElements(2), QVariantList({12}));
    QCOMPARE(m_twin->getFacetMesh()->getSelectedElements(0), QVariantList({0, 1}));
    QVERIFY(m_twin->getSelectionGroupNames(HxFacetShape::FacetSelection).isEmpty());

    // The twin already carries copied groups here, so each refusal below must leave real content
    // untouched, not just an empty mesh.
    const QStringList before = m_scene.describeRecords(m_twin);
    const struct
    {
        QString to, what, error;
    } refused[] = {
        {"Prop", "{hidden: true}",
         "Error: Cannot copy from \"Figure\" to \"Prop\": The meshes are not of the same topology. The facet counts differ: 8 and 1."},
        {"Nobody", "{}", "ReferenceError: There is no node \"Nobody\"."},
        {"Twin", "{hiden: true}", "ReferenceError: What to copy: no key \"hiden\"; the keys are selection, hidden, groups."},
        {"Twin", "{groups: [{kind: 'face', name: 'Top'}]}",
         "TypeError: \"face\" is not a kind of group; the kinds are faceGroup, surface, region, facetSet, edgeSet, vertexSet, rigidityGroup."},
        {"Twin", "{groups: 'some'}", "TypeError: groups must be \"all\" or an array of {kind, name}."},
        {"Twin", "{hidden: true, groups: [{kind: 'region', name: 'Left'}, {kind: 'region', name: 'Elbow'}]}",
         "Error: Cannot copy from \"Figure\" to \"Twin\": Region \"Elbow\" is not on the source."},
    };
    for (const auto& r : refused) {
        // The script catches the error itself, so String(e) shows its type as well as its message,
        // and no exception is left standing in the engine for the next case.
        QCOMPARE(run(QStringLiteral("try { Host.copyGroups('Figure', '%1', %2); 'done' } catch (e) { String(e) }").arg(r.to, r.what)),
                 r.error);
        QCOMPARE(m_scene.describeRecords(m_twin), before);
    }
    // A full copy still works after the refusals and fills in what the first, partial one left
    // out.
    QCOMPARE(run(copy.arg("Twin", "{selection: true, hidden: true, groups: 'all'}")), QStringLiteral("done"));
    QCOMPARE(m_scene.describeRecords(m_twin), m_scene.describeRecords());
}

void TestGroupTransfer::menuCommandIsOneUndoStep()
{
    HxHostWindow window;
    HxPluginManager plugins;
    QString error;
    QVERIFY2(plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error), qPrintable(error));
    window.installPlugins(plugins);
    QVERIFY(window.getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool")));
    auto* tool = qobject_cast<HxPolygonSelectionTool*>(window.getViewportMgr()->getActiveTool());
    QVERIFY(tool);
    // Redraws hand the tool the primary selection.
    HxNode* twinNode = hxScene->findNode(QStringLiteral("Twin"));
    // Sets the node as selected and hands it to the tool directly, without waiting for a redraw to
    // do so. The tool must already be active.
    auto pick = [&](HxNode* node) {
        node->select(true);
        tool->setNode(node);
    };
    pick(twinNode);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    flush();
    // Empties the undo history left by the setup, so that the copy is the only step on it. The
    // check that undo is disabled again after one use depends on this.
    hxApp->getUndoStack()->reset();

    auto* command = window.findChild<QAction*>(QStringLiteral("HxHostCopyGroupsAction"));
    QMenu* edit = nullptr;
    for (QAction* a : window.menuBar()->actions()) {
        if (a->text() == QLatin1String("&Edit"))
            edit = a->menu();
    }
    QVERIFY(command && edit && edit->actions().contains(command));
    // Emitted by hand in place of opening the menu. The command's enabled state and status tip are
    // read only after this signal, which is therefore repeated after each change of node.
    emit edit->aboutToShow();
    QVERIFY2(command->isEnabled(), qPrintable(command->statusTip()));

    // The prop has no mesh of the figure's counts: greyed, with the reason.
    pick(m_scene.prop);
    emit edit->aboutToShow();
    QVERIFY(!command->isEnabled());
    QCOMPARE(command->statusTip(), QStringLiteral("No other object has a mesh with as many facets and vertices as Prop."));
    pick(twinNode);
    emit edit->aboutToShow();
    QVERIFY(command->isEnabled());

    const QStringList before = m_scene.describeRecords(m_twin);
    QStringList offered;
    QStringList kinds;
    // The handler is called for each modal dialog that opens while the command runs, first the
    // source picker, then the choice of what to copy. The number opened is returned.
    const int opened = HxModalAnswer::whileRunning([&] { command->trigger(); }, [&](QWidget* modal) {
        if (auto* picker = qobject_cast<HxNodeDlg*>(modal)) {
            // Only the figure fits: not the twin itself, the prop or the bones.
            for (QTreeWidgetItemIterator it(picker->getTree()); *it; ++it) {
                if ((*it)->flags() & Qt::ItemIsSelectable)
                    offered << (*it)->text(0);
            }
            picker->getTree()->setCurrentItem(picker->getTree()->topLevelItem(0));
            pressButton(picker, QDialogButtonBox::Ok);
        } else if (auto* choice = qobject_cast<HxCopyGroupsDlg*>(modal)) {
            QTreeWidget* tree = choice->getTree();
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                kinds << tree->topLevelItem(i)->text(0);
            // Everything but the surfaces and the hidden facets.
            for (int i = 0; i < tree->topLevelItemCount(); ++i) {
                // Only these two are switched off. The other rows are left as the dialog presents
                // them, and the checks after the copy expect them to have been on.
                QTreeWidgetItem* item = tree->topLevelItem(i);
                if (item->text(0) == QLatin1String("Surfaces") || item->text(0) == QLatin1String("Hidden facets"))
                    item->setCheckState(0, Qt::Unchecked);
            }
            pressButton(choice, QDialogButtonBox::Ok);
        } else {
            // Closes an unexpected dialog so that the command can finish and the test fails on a
            // comparison instead of hanging.
            modal->close();
        }
    });
    QCOMPARE(opened, 2);
    QCOMPARE(offered, QStringList({"Figure"}));
    QCOMPARE(kinds, QStringList({"Selection", "Hidden facets", "Face groups", "Surfaces", "Regions", "Facet selection sets",
                                 "Edge selection sets", "Vertex selection sets", "Rigidity groups"}));
    flush();

    const QStringList after = m_scene.describeRecords(m_twin);
    QCOMPARE(m_twin->getFacetMesh()->getFaceGroupFacets(QStringLiteral("Top")), QVariantList({6, 7}));
    // The surfaces were unchecked, so the twin keeps only its own material.
    QCOMPARE(m_twin->getMaterialNames(), QStringList({"default"}));
    QCOMPARE(m_twin->getFacetMesh()->getSelectedElements(0), QVariantList({0, 1}));
    QVERIFY(!(m_twin->getFacetMesh()->getFacetFlagsPtr()[4] & HxFacetMesh::c_facetHidden));
    QVERIFY(m_twin->findRigidityGroup(QStringLiteral("Hands")));

    auto* undo = window.findChild<QAction*>(QStringLiteral("HxHostUndoAction"));
    auto* redo = window.findChild<QAction*>(QStringLiteral("HxHostRedoAction"));
    QCOMPARE(undo->text(), QStringLiteral("&Undo Copy Groups From Figure"));
    undo->trigger();
    flush();
    QCOMPARE(m_scene.describeRecords(m_twin), before);
    // Disabled after a single undo: the groups, the selection and the rest went onto the stack as
    // one entry.
    QVERIFY(!undo->isEnabled());
    redo->trigger();
    flush();
    QCOMPARE(m_scene.describeRecords(m_twin), after);
}

// Supplies main() with the application object that the style and windows need. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestGroupTransfer)
#include "tst_grouptransfer.moc"
