// hxhost end to end: the main window on the sample scene, brushing facets
// with the mouse, a face group made from them through the pane's context menu
// and its name dialog, the scene saved and opened again.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "app/hxhostwindow.h"
#include "app/hxmorphpanel.h"
#include "app/hxprogressdialog.h"
#include "app/hxsamplescene.h"
#include "app/hxscenefile.h"
#include "app/hxselectioncount.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxaction.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxappsettings.h>
#include <hx/hxcamera.h>
#include <hx/hxdrawstyle.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxmenu.h>
#include <hx/hxobject.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxprogress.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxtypes.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QOpenGLWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {
// The mesh hands out facet lists as QVariantList. Turned into a plain int vector, with order and
// duplicates kept, a selection and a face group can be compared by QCOMPARE element by element. An
// empty list gives an empty vector.
QVector<int> toVector(const QVariantList& list)
{
    QVector<int> out;
    for (const QVariant& v : list)
        out << v.toInt();
    return out;
}

// The panel's widget of that object name in the row of the named morph.
template <class W>
W* rowWidget(const HxMorphPanel* panel, const char* objectName, const QString& morph)
{
    // The rows of the panel reuse the same object names, so the name alone finds one widget per
    // morph. The dynamic property "morph" picks the row; it holds the morph's name ("HeadSize"),
    // not the label shown ("Head Size"). Without a match the result is null, which callers check
    // before use.
    for (W* w : panel->findChildren<W*>(QLatin1String(objectName))) {
        if (w->property("morph").toString() == morph)
            return w;
    }
    return nullptr;
}

// Label texts in the order findChildren meets them. The morph test compares this list with the
// order of the modifiers, so the order counts as much as the texts do.
QStringList rowLabels(const HxMorphPanel* panel)
{
    QStringList out;
    for (const QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("HxMorphPanelLbl")))
        out << label->text();
    return out;
}

// A progress dialog can exist as a child of the window without being on screen, so existence
// proves nothing; the first visible one is returned, or null. While the window itself is hidden
// its dialogs count as not visible either, so that case has to be tested by counting children.
QProgressDialog* shownProgress(const QWidget* window)
{
    for (QProgressDialog* dialog : window->findChildren<QProgressDialog*>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}
} // namespace

// Qt Test runs the private slots one after another and calls a slot ending in _data first, to fill
// the rows for the test of the same name. Each test that opens a window declares its
// HxTestEnvironment before anything else: locals are destroyed in reverse order, so the window and
// its scene pointers go while the application object is still there.
class TestHostApp : public QObject
{
    Q_OBJECT

private slots:
    void brushGroupSaveAndOpen();
    void deletingFromTheMenuMarksTheSceneModified();
    void morphPanelDialsTheSelectedFigure();
    void failedMergeFromTheMenuShowsTheLog();
    void sampleRecordsFollowDeletesAndTheMerge();
    void saveSaysWhatItLeavesOut();
    void progressDialogOnlyForLongWork();
    void changedSceneAsksBeforeGoing_data();
    void changedSceneAsksBeforeGoing();
    void selectionModeShowsOneOn();
    void selectionCountText_data();
    void selectionCountText();
    void countAndStatusLineFollowCommands();
    void commandsThatCannotApplyAreGreyed_data();
    void commandsThatCannotApplyAreGreyed();
    void menusListOneOrderWithKeys();
    void importAsksToAddOrOpenAsNewScene_data();
    void importAsksToAddOrOpenAsNewScene();
    void importSaysWhatItLeftOutOnce();
    void exportSaysWhatItWrites();
    void samplePointsAreAFewPixels();
    void drawStyleFromTheViewMenu();
    void viewTogglesAreKept();
};

namespace {
// hxhost as main() builds it: the plug-in installed, the sample scene, the Geometry Editor active.
struct HostWindow
{
    // The two flags make the states the greyed-command rows need: without the plug-in no facet
    // selection tool comes up, and without the scene there is no object at all. The order matters:
    // the plug-in is loaded before the window installs it, and the figure is selected before the
    // first draw, which passes it to the tool.
    explicit HostWindow(bool withPlugin = true, bool withScene = true)
    {
        QString error;
        // A failed load is only printed. A QVERIFY here would return from the constructor alone
        // and the test would carry on regardless.
        if (withPlugin && !plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error))
            qWarning("%s", qPrintable(error));
        window.installPlugins(plugins);
        if (withScene) {
            figure = hxBuildSampleScene(hxScene);
            figure->select(true);
        }
        // Cleared after the scene is built and selected, so that whatever those steps put on the
        // stack is not there when a test calls undo or asks canUndo.
        hxApp->getUndoStack()->reset();
        window.getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool"));
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        window.getViewport()->grabFramebuffer(); // the first draw hands the selected figure to the tool
        QCoreApplication::processEvents();
    }
    // Looked up anew at each call instead of being kept, because a delete command changes which
    // geometry the shape holds. Needs a figure, so a host built without the scene must not call
    // it.
    HxFacetMesh* mesh() const
    {
        return qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    }
    // Titles are compared with the mnemonic marks taken out, so "&File" is found as "File".
    // QAction::text() returns a copy, so the menu bar itself keeps its marks. Null when no menu
    // has that title.
    QMenu* menu(const QString& title) const
    {
        for (QAction* a : window.menuBar()->actions()) {
            if (a->text().remove(QLatin1Char('&')) == title)
                return a->menu();
        }
        return nullptr;
    }
    // Finds a command by object name, which does not depend on the text shown. The result is null
    // for an unknown name, and most callers use it at once, so a renamed action shows up as a
    // crash in the test.
    QAction* command(const char* objectName) const { return window.findChild<QAction*>(QLatin1String(objectName)); }
    // The menu's entries as shown, "-" for a separator.
    static QStringList entries(const QMenu* menu)
    {
        QStringList out;
        for (const QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }

    HxHostWindow window;
    HxPluginManager plugins;
    // Stays null when the host is built without the sample scene.
    HxSkeleton* figure = nullptr;
    // Kept as a field because the constructor cannot fail the test; the tests check it with
    // QVERIFY before they rely on a drawn window.
    bool exposed = false;
};

// Takes the first label found under the status bar as the message line and expects one to exist.
// The selection count is a label too, so the tests look that one up by its own object name.
QString statusText(const QMainWindow& window)
{
    return window.statusBar()->findChild<QLabel*>()->text();
}
} // namespace

// The same facet list is compared three times over: what the brush selected, what the new face
// group holds, and what the group holds after the scene went through a file. Each stage works on
// the result of the one before, so a failure early on stops the rest.
void TestHostApp::brushGroupSaveAndOpen()
{
    HxTestEnvironment env;
    // As hxhost runs: the host style gives the pane its measures.
    auto* style = new HxStyle;
    // QApplication takes ownership of the style, so it is not deleted here; the second call gives
    // the host application object the same pointer.
    QApplication::setStyle(style);
    env.app()->setStyle(style);
    HxHostWindow window;
    HxPluginManager plugins;
    QString error;
    QVERIFY2(plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error), qPrintable(error));
    window.installPlugins(plugins);
    HxSkeleton* figure = hxBuildSampleScene(hxScene);
    figure->select(true);
    QVERIFY(window.getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool")));
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Hx3DViewport* viewport = window.getViewport();
    // Eye and target share x and height, so the camera looks straight along the z axis at the
    // middle of the torso. The stroke below, from x -0.1 to 0.1 at height 1.3, then falls near the
    // centre of the view and stays inside it.
    viewport->getCamera()->setWSPos(QVector3D(0, 1.35f, 6) * hxSampleSceneUnit);
    viewport->getCamera()->setTarget(QVector3D(0, 1.35f, 0) * hxSampleSceneUnit);
    viewport->grabFramebuffer(); // the first draw hands the selected figure to the tool
    auto* tool = qobject_cast<Hx3DBrushTool*>(window.getViewportMgr()->getActiveTool());
    QVERIFY(tool);
    // The cast gives both sides the same type, which QCOMPARE needs to pick its template.
    QCOMPARE(tool->getCurrentNode(), static_cast<HxNode*>(figure));

    // Brush across the front of the torso, through the shirt that hides it.
    auto* mesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    // The brush adds to what is there, so the selection is emptied first; otherwise facets not
    // touched by the stroke could end up in the list compared later.
    mesh->clearSelection(0);
    tool->setOuterRadius(12);
    tool->setSelectThrough(true);
    QPointF from, to;
    QVERIFY(viewport->worldToScreen(QVector3D(-0.1f, 1.3f, 0.43f) * hxSampleSceneUnit, &from));
    QVERIFY(viewport->worldToScreen(QVector3D(0.1f, 1.3f, 0.43f) * hxSampleSceneUnit, &to));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from.toPoint());
    // Eight moves in equal steps: i = 4 is half way and i = 8 lands exactly on the end point,
    // where the button is released. The events are built by hand with the left button in both
    // button fields, so that each one reads as part of a drag and not as hovering.
    for (int i = 1; i <= 8; ++i) {
        QMouseEvent move(QEvent::MouseMove, (from + (to - from) * i / 8.0).toPoint(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to.toPoint());
    const QVector<int> brushed = toVector(mesh->getSelectedElements(0));
    QVERIFY(!brushed.isEmpty());
    {
        // The window shows the selected facets' fill as the viewport drew it:
        // the translucent fill leaves the frame opaque when it is composed.
        const HxFacet& facet = mesh->getFacet(brushed.first());
        // The vector starts at zero and each corner adds its share, a third for a triangle, which
        // gives the middle of the facet. That point lies well inside the fill, away from the
        // edges, where a wire or a neighbour could colour the pixel.
        QVector3D centre;
        for (int k = 0; k < facet.getNumVertices(); ++k)
            centre += mesh->getVertex(facet.m_vertIndices[k]) / float(facet.getNumVertices());
        // Mesh vertices are relative to the figure, so its world position is added before the
        // point is projected to the screen.
        QPointF at;
        QVERIFY(viewport->worldToScreen(centre + figure->getObjectWSPos(), &at));
        const QImage drawn = viewport->grabFramebuffer();
        const QImage shown = window.grab().toImage();
        const QPoint p = at.toPoint();
        // The same spot is read from the framebuffer and from the composed window, with mapTo
        // turning viewport coordinates into window ones. name() yields "#rrggbb" without alpha, so
        // only the visible colour is compared.
        QCOMPARE(QColor(shown.pixel(viewport->mapTo(&window, p))).name(), QColor(drawn.pixel(p)).name());
    }

    // The pane's context menu on "Face Groups" makes a group from the selection.
    auto* tree = window.findChild<QTreeView*>(QStringLiteral("GeometryEditorTreeView"));
    QVERIFY(tree);
    QVERIFY(tree->isVisible());
    const QModelIndex faceGroups = tree->model()->index(0, 0);
    // Waits until the view has laid out its rows. A row of height zero has no usable centre, and
    // the menu event would then not hit "Face Groups".
    QTRY_VERIFY(tree->visualRect(faceGroups).height() > 0);
    const QPoint at = tree->visualRect(faceGroups).center();
    // Both answers, the one for the menu and the one for the name dialog it leads to, are set up
    // before the event that opens the menu is sent. Afterwards the test only waits for the number
    // of pending answers to reach zero.
    const auto menu = answerMenu(QStringLiteral("Create Face Group from Selected..."));
    HxModalAnswer::nextTitled(QStringLiteral("Create Face Group"),
                              HxModalAnswer::typeAndAccept(QStringLiteral("HxCreateFaceGroupDlgNameLE"), QStringLiteral("Belly")));
    // Sent to the tree's viewport, not the tree, since visualRect gives its coordinates and item
    // views take their mouse and menu events there.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    QTRY_COMPARE(HxModalAnswer::pending(), 0);
    // Checked before the group itself, so that a changed entry text fails with the list of entries
    // the menu really had.
    QVERIFY2(menu->entries.contains(QStringLiteral("Create Face Group from Selected...")), qPrintable(menu->entries.join(QLatin1Char('|'))));
    QVERIFY2(HxModalAnswer::lastMismatch().isEmpty(), qPrintable(HxModalAnswer::lastMismatch()));
    QCOMPARE(toVector(mesh->getFaceGroupFacets(QStringLiteral("Belly"))), brushed);

    // Saved, and found again in a fresh scene.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("belly.hxscene"));
    QVERIFY(window.saveScene(file));
    // Guarded: the reopened node may be given the old one's address.
    const QPointer<HxSkeleton> saved = figure;
    // The scene is emptied before loading into the same object, so a "Belly" group found
    // afterwards can only have come from the file.
    hxScene->clear();
    QVERIFY(saved.isNull());
    QVERIFY2(HxSceneFile::load(*hxScene, file, &error), qPrintable(error));
    HxNode* reopened = hxScene->findNode(QStringLiteral("Mannequin"));
    QVERIFY(reopened);
    auto* reopenedMesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(reopened)->getGeometry());
    QCOMPARE(toVector(reopenedMesh->getFaceGroupFacets(QStringLiteral("Belly"))), brushed);
}

// Follows the modified mark through a whole round: saved and reopened without a star, star after
// the delete, no star after the next save. The command that finds nothing to delete is tried in
// between.
void TestHostApp::deletingFromTheMenuMarksTheSceneModified()
{
    HxTestEnvironment env;
    HxHostWindow window;
    HxPluginManager plugins;
    QString error;
    QVERIFY2(plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error), qPrintable(error));
    window.installPlugins(plugins);
    hxBuildSampleScene(hxScene);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sample.hxscene"));
    // Saving and then opening the file gives the window a scene with a file name and no changes,
    // so the star seen later can be put down to the delete. Opening replaces the nodes, which is
    // why the figure is looked up by name afterwards and not taken from the builder's result.
    QVERIFY(window.saveScene(file));
    QVERIFY(window.openScene(file));
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene - hxhost"));
    HxNode* figure = hxScene->findNode(QStringLiteral("Mannequin"));
    figure->select(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The three commands sit in the "Geometry Editing" menu.
    QMenu* editing = nullptr;
    for (QAction* a : window.menuBar()->actions()) {
        if (a->text() == QLatin1String("Geometry Editing"))
            editing = a->menu();
    }
    QVERIFY(editing);
    // Separators have an empty text and all fall under one empty key, which does no harm here.
    // value() gives null for an unknown text, so the three labels are checked before one of them
    // is triggered.
    QMap<QString, QAction*> entries;
    for (QAction* a : editing->actions())
        entries.insert(a->text(), a);
    for (const char* label : {"Delete Selected Polygon(s)", "Delete Hidden Polygon(s)", "Delete Unused Vertices"})
        QVERIFY2(entries.contains(QLatin1String(label)), label);

    auto* mesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    const int facets = mesh->getNumFacets();
    mesh->clearSelection(0);
    // Three facets are selected, and the same three must show up in the new facet count, in the
    // status text and nowhere else. The count is noted beforehand because the mesh is changed by
    // the command.
    mesh->selectElements(0, {0, 1, 2}, true);
    env.app()->setShowPrompts(true);
    // With prompts on, the delete asks before it acts. The answer has to be passed in along with
    // the call, as trigger() does not return until the question is closed.
    int asked = HxModalAnswer::whileRunning([&] { entries.value(QStringLiteral("Delete Selected Polygon(s)"))->trigger(); },
                                            HxModalAnswer::press(QStringLiteral("Yes")));
    QCOMPARE(asked, 1);
    // The geometry is asked for again instead of using the earlier pointer, so the count is that
    // of the mesh the shape holds after the delete.
    auto* now = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    QCOMPARE(now->getNumFacets(), facets - 3);
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene* - hxhost"));
    const QLabel* status = window.statusBar()->findChild<QLabel*>();
    QVERIFY(status);
    // What went, after the scene's mark: the title carries that.
    QCOMPARE(status->text(), QStringLiteral("Deleted 3 facets from Mannequin; the undo history was cleared."));

    // The deletion left no vertex unused; the command says so.
    QStringList seen;
    // The title is recorded before OK is pressed, because pressing it closes the box. Exactly one
    // box with the title "Selection Error" is expected.
    asked = HxModalAnswer::whileRunning([&] { entries.value(QStringLiteral("Delete Unused Vertices"))->trigger(); },
                                        [&](QWidget* w) {
                                            seen << w->windowTitle();
                                            HxModalAnswer::press(QStringLiteral("OK"))(w);
                                        });
    QCOMPARE(seen, QStringList{QStringLiteral("Selection Error")});

    QVERIFY(window.saveScene(file));
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene - hxhost"));
}

void TestHostApp::failedMergeFromTheMenuShowsTheLog()
{
    HxTestEnvironment env;
    HxHostWindow window;
    HxPluginManager plugins;
    QString error;
    QVERIFY2(plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error), qPrintable(error));
    window.installPlugins(plugins);
    hxBuildSampleScene(hxScene);
    auto* figure = qobject_cast<HxFigure*>(hxScene->findNode(QStringLiteral("Mannequin")));
    QVERIFY(figure && figure->getNumFollowSkeletons() > 0);
    // A follower without geometry makes the merge refuse.
    auto* empty = new HxFigure(QStringLiteral("Empty"));
    empty->setFollowTarget(figure);
    hxScene->addNode(empty);
    figure->select(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* dock = window.findChild<QDockWidget*>(QStringLiteral("HxHostLogDock"));
    QVERIFY(dock);
    // Hidden first, so that finding it visible at the end proves the failed command brought it up.
    dock->hide();

    QAction* merge = nullptr;
    for (QAction* a : window.menuBar()->actions()) {
        // An entry of the menu bar need not have a menu; the empty list makes the inner loop skip
        // it.
        for (QAction* entry : a->menu() ? a->menu()->actions() : QList<QAction*>()) {
            if (entry->text() == QLatin1String("Merge Fitted Figure(s) Geometry"))
                merge = entry;
        }
    }
    QVERIFY(merge);
    // Prompts are off, yet the error is still expected as a message box. The list below must hold
    // that single text, so a confirmation opening as well would fail the test.
    env.app()->setShowPrompts(false);
    QStringList seen;
    HxModalAnswer::whileRunning([&] { merge->trigger(); },
                                [&](QWidget* w) {
                                    auto* box = qobject_cast<QMessageBox*>(w);
                                    // Any other kind of modal window is recorded as an empty text,
                                    // which makes the comparison fail instead of reading a null
                                    // box.
                                    seen << (box ? box->text() : QString());
                                    HxModalAnswer::press(QStringLiteral("OK"))(w);
                                });
    QCOMPARE(seen, QStringList{QStringLiteral("Error during merge process. See log for details.")});
    QVERIFY(dock->isVisible());
    auto* panel = dock->findChild<QPlainTextEdit*>(QStringLiteral("HxLogPanel"));
    QVERIFY(panel);
    QVERIFY2(panel->toPlainText().contains(QStringLiteral("\"Empty\" has no facet geometry")),
             qPrintable(panel->toPlainText()));
}

// The sample scene's records about the figure's mesh, through two deletes
// from the menu, a save and the merge: the hat keeps following the head, the
// shirt keeps hiding the torso, the status line says nothing is ignored.
void TestHostApp::sampleRecordsFollowDeletesAndTheMerge()
{
    HxTestEnvironment env;
    HostWindow w;
    QVERIFY(w.exposed);
    env.app()->setShowPrompts(false);
    auto* figure = qobject_cast<HxFigure*>(w.figure);
    auto* hat = qobject_cast<HxRigidFollowNode*>(figure->findNodeChild(QStringLiteral("Hat"), true));
    auto* shirt = qobject_cast<HxFigure*>(hxScene->findNode(QStringLiteral("Shirt")));
    QVERIFY(hat && shirt);
    QStringList said;
    // Collects the status texts from here on. They are searched at the end, since a notice about
    // lost records may come at any step and be overwritten by the next text.
    connect(env.app(), &HxApp::statusLineChanged, this, [&](const QString& text) { said << text; });
    // The number of facets the shirt hides is the measure for both deletes. It must be above zero,
    // or the equal counts further down would hold with nothing hidden at all.
    const int hidden = HxFigure::getAutoHiddenFacets(figure).size();
    QVERIFY(hidden > 0);
    // Searches all menus of the bar for an exact text. The final null is cast to QAction* because
    // all return statements of a lambda must agree on one type.
    auto entry = [&](const QString& text) {
        for (QAction* menu : w.window.menuBar()->actions()) {
            for (QAction* a : menu->menu() ? menu->menu()->actions() : QList<QAction*>()) {
                if (a->text() == text)
                    return a;
            }
        }
        return static_cast<QAction*>(nullptr);
    };

    // The indexes of the second round refer to the mesh as the first round left it. With N facets
    // at the start the counts go N, N - 2, N - 4, so the records are remapped twice, the second
    // time from already remapped values.
    for (const QVector<int>& legs : {QVector<int>{0, 1}, QVector<int>{3, 4}}) {
        const QVector3D hatAt = hat->getWSPos();
        HxFacetMesh* mesh = w.mesh();
        const int facets = mesh->getNumFacets();
        for (int f = 0; f < facets; ++f)
            mesh->getFacetFlagsPtr()[f] = legs.contains(f) ? HxFacetMesh::c_facetSelected : 0;
        entry(QStringLiteral("Delete Selected Polygon(s)"))->trigger();
        // Events are processed and a frame is drawn before the checks, so that work put off until
        // then has been done and cannot upset the hat or the shirt later unnoticed.
        QCoreApplication::processEvents();
        w.window.getViewport()->grabFramebuffer();
        QCOMPARE(w.mesh()->getNumFacets(), facets - 2);
        QVERIFY(hat->isFollowing());
        // The place of the hat was read at the start of the round; it must be the same after the
        // delete, since the facets removed are not the ones it rests on.
        QCOMPARE(hat->getWSPos(), hatAt);
        QVERIFY(shirt->getFittingData().followTargetCountsMatch(w.mesh()));
        QCOMPARE(HxFigure::getAutoHiddenFacets(figure).size(), hidden);
    }
    QString error;
    QTemporaryDir dir;
    QVERIFY2(HxSceneFile::save(*hxScene, dir.filePath(QStringLiteral("after.hxscene")), &error), qPrintable(error));

    entry(QStringLiteral("Merge Fitted Figure(s) Geometry"))->trigger();
    QCoreApplication::processEvents();
    w.window.getViewport()->grabFramebuffer();
    // The merge takes the shirt into the figure and its node leaves the scene, so the pointer to
    // the shirt is not read from here on.
    QVERIFY(!hxScene->findNode(QStringLiteral("Shirt")));
    QVERIFY(hat->isFollowing());
    QVERIFY(hxScene->isModified());
    QVERIFY(w.window.windowTitle().contains(QLatin1Char('*')));
    for (const QString& text : said) {
        QVERIFY2(!text.contains(QStringLiteral("no longer follows")) && !text.contains(QStringLiteral("are shown")),
                 qPrintable(text));
    }
}

// A record no file could load (the hat's reference past the mannequin's
// facets) costs only itself: the rest is saved, and the window says what it left out.
void TestHostApp::saveSaysWhatItLeavesOut()
{
    HxTestEnvironment env;
    env.app()->setShowPrompts(true);
    HxHostWindow window;
    hxBuildSampleScene(hxScene);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sample.hxscene"));
    bool saved = false;
    // The control case: the untouched scene is saved without any dialog, so the one that opens
    // later is due to the changed record alone.
    QVERIFY(HxModalAnswer::noneOpens([&] { saved = window.saveScene(file); }));
    QVERIFY(saved);

    auto* hat = qobject_cast<HxRigidFollowNode*>(hxScene->findNode(QStringLiteral("Hat")));
    QVERIFY(hat);
    HxShape* shape = HxShape::getCurrentShapeForNode(hat->getFollowTarget());
    // Facet indexes run from 0 to the count less one. In a mesh of 10 facets the pair is 0 and 10:
    // the first is valid, the second is one past the end.
    const int past[] = {0, qobject_cast<HxFacetMesh*>(shape->getGeometry())->getNumFacets()};
    hat->getGroup()->setReferenceFacetIndexes(shape, past, 2);
    QStringList seen;
    const int asked = HxModalAnswer::whileRunning([&] { saved = window.saveScene(file); }, [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        seen << (box ? box->windowTitle() + QStringLiteral(": ") + box->text() : QString());
        HxModalAnswer::press(QStringLiteral("OK"))(w);
    });
    QVERIFY(saved);
    // Also guards the next check, which reads the first recorded text and needs the list to have
    // one.
    QCOMPARE(asked, 1);
    const QString record = QStringLiteral("reference facets of Hat (node \"Hat\")");
    QVERIFY2(seen.first().startsWith(QStringLiteral("Save Scene: ")) && seen.first().contains(record), qPrintable(seen.first()));
    auto* panel = window.findChild<QPlainTextEdit*>(QStringLiteral("HxLogPanel"));
    QVERIFY(panel);
    QVERIFY2(panel->toPlainText().contains(QStringLiteral("left out %1").arg(record)), qPrintable(panel->toPlainText()));
    // Leaving a record out still counts as a full save: the call returned true and the title shows
    // no star.
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene - hxhost"));

    // The file opens, with the hat and everything else but that list.
    QVERIFY(window.openScene(file));
    // Looked up again because opening the file replaced the nodes of the scene. The reference list
    // comes back empty, so the valid index 0 went together with the bad one: a list is left out
    // whole.
    hat = qobject_cast<HxRigidFollowNode*>(hxScene->findNode(QStringLiteral("Hat")));
    QVERIFY(hat && hat->getFollowTarget());
    QVERIFY(hat->getGroup()->getReferenceFacetIndexes(HxShape::getCurrentShapeForNode(hat->getFollowTarget())).isEmpty());
    QVERIFY(hxScene->findNode(QStringLiteral("Shirt")));
}

void TestHostApp::morphPanelDialsTheSelectedFigure()
{
    HxTestEnvironment env;
    HxHostWindow window;
    HxSkeleton* figure = hxBuildSampleScene(hxScene);
    figure->select(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    HxMorphPanel* panel = window.getMorphPanel();
    QVERIFY(panel->isVisible());
    HxObject* object = figure->getObject();
    QCOMPARE(panel->getObject(), object);

    // The sample figure's morphs in order: two favourites, the first dialled in.
    QCOMPARE(rowLabels(panel), QStringList({"Belly", "Head Size", "Narrow Waist"}));
    QVector<bool> favorites;
    QVector<double> values;
    // The rows are looked up by morph name, which differs from the label: "HeadSize" is shown as
    // "Head Size" and "Waist" as "Narrow Waist".
    for (const char* name : {"Belly", "HeadSize", "Waist"}) {
        auto* star = rowWidget<QToolButton>(panel, "HxMorphPanelFavoriteBtn", QLatin1String(name));
        auto* number = rowWidget<QDoubleSpinBox>(panel, "HxMorphPanelValueSbx", QLatin1String(name));
        QVERIFY(star && number && star->isVisible());
        favorites << star->isChecked();
        values << number->value();
    }
    QCOMPARE(favorites, QVector<bool>({true, true, false}));
    QCOMPARE(values, QVector<double>({0.6, 0.0, 0.0}));

    // Dialling reshapes the figure at once: the crown rises with the head.
    auto* headSize = qobject_cast<HxMorph*>(object->getModifier(1));
    const auto* base = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    // The vertex on top of the head is the last but one of the sample mesh. A change in how the
    // sample figure is built would move it and make the heights below meaningless.
    const int crown = base->getNumVertices() - 2;
    // Reads the geometry after the modifiers, fetched anew each time, while base is the mesh
    // stored in the shape. Both heights agree at first: Head Size is at 0, and Belly at 0.6 does
    // not reach the crown.
    auto crownHeight = [object, crown] { return qobject_cast<HxFacetMesh*>(object->getCurrentGeometry())->getVertex(crown).y(); };
    QCOMPARE(crownHeight(), base->getVertex(crown).y());
    QSignalSpy redraws(window.getViewportMgr(), &HxViewportMgr::redraw);
    auto* slider = rowWidget<QSlider>(panel, "HxMorphPanelSlider", QStringLiteral("HeadSize"));
    auto* number = rowWidget<QDoubleSpinBox>(panel, "HxMorphPanelValueSbx", QStringLiteral("HeadSize"));
    QVERIFY(slider && number);
    slider->setFocus();
    // End moves the slider to its maximum. The slider counts in thousandths of the morph's value,
    // as the checks further down show: 0.25 stands at 250 and -0.5 at -500.
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(headSize->getValue(), 1.0);
    QCOMPARE(number->value(), 1.0);
    QVERIFY(crownHeight() > base->getVertex(crown).y() + 0.05f * hxSampleSceneUnit);
    QVERIFY(redraws.count() > 0);
    // Selecting the old text first makes the typed characters replace it instead of being added to
    // it.
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("0.25"));
    QCOMPARE(headSize->getValue(), 1.0); // nothing applies while typing
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(headSize->getValue(), 0.25);
    // One undo step for the typed value, none for the keys before Enter.
    QUndoStack* stack = hxApp->getUndoStack();
    // Two steps are expected in all, one from the End key and one from the typed value. The check
    // is repeated for a while because a step may be pushed only after events have run.
    QTRY_COMPARE(stack->count(), 2);
    QCOMPARE(stack->text(0), QStringLiteral("Set morph Head Size to 1"));
    QCOMPARE(stack->text(1), QStringLiteral("Set morph Head Size to 0.25"));
    QCOMPARE(slider->value(), 250);
    // A change made elsewhere shows in the row.
    headSize->setValue(-0.5);
    QCOMPARE(slider->value(), -500);
    QCOMPARE(number->value(), -0.5);
    QCOMPARE(base->getVertex(crown).y(), 2.45f * hxSampleSceneUnit); // the stored mesh stays

    // The star marks a favourite, both ways.
    auto* waist = qobject_cast<HxMorph*>(object->getModifier(2));
    auto* star = rowWidget<QToolButton>(panel, "HxMorphPanelFavoriteBtn", QStringLiteral("Waist"));
    QTest::mouseClick(star, Qt::LeftButton);
    QVERIFY(waist->isFavorite());
    waist->setFavorite(false);
    QVERIFY(!star->isChecked());

    // Rows follow the modifier list.
    auto* added = new HxMorph(QStringLiteral("Smile"));
    // Inserted at position 0, so the new row must come first and push the others down. Insertion
    // and deletion are both awaited, as the panel may rebuild its rows later. Once waist is
    // deleted, neither it nor its star button may be used.
    object->insertModifier(0, added);
    QTRY_COMPARE(rowLabels(panel), QStringList({"Smile", "Belly", "Head Size", "Narrow Waist"}));
    delete waist;
    QTRY_COMPARE(rowLabels(panel), QStringList({"Smile", "Belly", "Head Size"}));

    // Clearing the selected flags and clearing the primary selection are separate calls, and both
    // are made so that no object is left for the panel to show.
    hxScene->selectAllNodes(false);
    hxScene->setPrimarySelection(nullptr);
    QCOMPARE(panel->getObject(), static_cast<HxObject*>(nullptr));
    QCOMPARE(rowLabels(panel), QStringList());
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("HxMorphPanelEmptyLbl"))->text(),
             QStringLiteral("Select an object to dial its morphs."));
}

void TestHostApp::progressDialogOnlyForLongWork()
{
    HxTestEnvironment env;
    HxHostWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QLabel* status = window.statusBar()->findChild<QLabel*>();
    QVERIFY(status);

    // Short work shows nothing but the status line.
    {
        // Going by the cases here, the arguments are the text, the number of steps, whether the
        // work can be cancelled and whether the dialog waits before it shows. The braces matter:
        // the work ends when the object is destroyed, and the check after each block looks at the
        // state after that.
        HxProgress quick(QStringLiteral("Quick work"), 3, false, true);
        for (int i = 0; i < 3; ++i) {
            quick.step(1);
            QVERIFY(!shownProgress(&window));
        }
        QCOMPARE(status->text(), QStringLiteral("Quick work"));
    }
    QVERIFY(!shownProgress(&window));

    // Work that lasts: the dialog comes up after a moment, with Cancel when the work can stop.
    {
        HxProgress slow(QStringLiteral("Slow work"), 2, true, true);
        slow.step(1);
        QVERIFY(!shownProgress(&window));
        // Waits for the dialog's own delay plus 300 ms, so a slow machine does not fail the test.
        // The event loop has to run here, as the dialog comes up from it and not from step().
        QTest::qWait(HxProgressDialog::c_delayMs + 300);
        QProgressDialog* dialog = shownProgress(&window);
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), QStringLiteral("Slow work"));
        QCOMPARE(dialog->maximum(), 2);
        QCOMPARE(dialog->value(), 1);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // Cancel is the only push button such a dialog has, so finding any button means it can be
        // cancelled, and finding none means it cannot.
        auto* cancel = dialog->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(slow.wasCancelled());
    }
    QVERIFY(!shownProgress(&window));

    // Not delayed: at once, and without Cancel for work that cannot stop.
    {
        HxProgress now(QStringLiteral("Now"), 1, false, false);
        QProgressDialog* dialog = shownProgress(&window);
        QVERIFY(dialog);
        QVERIFY(!dialog->findChild<QPushButton*>());
    }
    QVERIFY(!shownProgress(&window));

    // A hidden window (a script runs) shows none.
    window.hide();
    // Dialogs are counted instead of looked for on screen: in a hidden window no child is visible,
    // so the helper would return null even if a dialog had been made.
    const int dialogs = window.findChildren<QProgressDialog*>().size();
    HxProgress hidden(QStringLiteral("Headless"), 1, false, false);
    QCOMPARE(window.findChildren<QProgressDialog*>().size(), dialogs);
    QCOMPARE(status->text(), QStringLiteral("Headless"));
}

void TestHostApp::changedSceneAsksBeforeGoing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("goesOn");

    // Three commands with three answers give nine rows. The texts keep their '&' because the test
    // compares them with the action texts as they are; command + 1 steps over it for the row's
    // name only.
    for (const char* command : {"&Quit", "&Open...", "&New"}) {
        QTest::addRow("%s, cancel", command + 1) << command << "Cancel" << false;
        QTest::addRow("%s, discard", command + 1) << command << "Discard" << true;
        QTest::addRow("%s, save", command + 1) << command << "Save" << true;
    }
}

// Quit, Open and New over a scene with changes not saved ask first, with the real dialog.
void TestHostApp::changedSceneAsksBeforeGoing()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(bool, goesOn);

    HxTestEnvironment env;
    HxHostWindow window;
    hxBuildSampleScene(hxScene);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sample.hxscene"));
    const QString other = dir.filePath(QStringLiteral("other.hxscene"));
    QVERIFY(window.saveScene(file));
    // The second file is a plain copy, so Open has something valid to load, and only the file name
    // the window reports tells the two apart.
    QVERIFY(QFile::copy(file, other));
    // An unreadable file gives empty contents, which differ from the saved bytes, so a file lost
    // on the way is noticed except where a new save is expected.
    auto contents = [](const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const QByteArray saved = contents(file);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* mesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(hxScene->findNode(QStringLiteral("Mannequin")))->getGeometry());
    {
        // The gesture ends with the block, before the title is read, so the selection is a
        // finished change by then. This selection is also what makes a rewritten file differ from
        // the first one.
        HxUndoGesture gesture;
        mesh->selectElements(0, {0, 1}, true);
    }
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene* - hxhost"));

    QAction* action = nullptr;
    for (QAction* a : window.menuBar()->actions().first()->menu()->actions()) {
        if (a->text() == command)
            action = a;
    }
    QVERIFY(action);
    env.app()->setShowPrompts(true);
    QStringList asked;
    HxModalAnswer::whileRunning([&] { action->trigger(); }, [&](QWidget* modal) {
        // Each modal window is logged by its title first, then answered by kind: the file dialog
        // gets the second file, anything else must be the question about unsaved changes.
        asked << modal->windowTitle();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(other);
            // accept() is protected in QFileDialog but public in QDialog, so it is called through
            // the base class.
            static_cast<QDialog*>(dialog)->accept();
            return;
        }
        const auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("The scene \"sample.hxscene\" has changes that are not saved."));
        HxModalAnswer::press(answer)(modal);
    });
    // The question comes in every row. The file dialog follows only for Open, and only if the
    // answer was not Cancel.
    QStringList expected{QStringLiteral("Unsaved Changes")};
    if (command == QLatin1String("&Open...") && goesOn)
        expected << QStringLiteral("Open Scene");
    QCOMPARE(asked, expected);

    // Saved only when asked to; the scene goes only when the answer lets it.
    QCOMPARE(contents(file) != saved, answer == QLatin1String("Save"));
    // Each command leaves its own trace: Quit closes the window, Open changes the scene's file
    // name, New empties the scene. After Cancel none of these may have happened.
    if (command == QLatin1String("&Quit"))
        QCOMPARE(window.isVisible(), !goesOn);
    else if (command == QLatin1String("&Open..."))
        QCOMPARE(window.getSceneFile(), goesOn ? other : file);
    else
        QCOMPARE(hxScene->getNumNodes() == 0, goesOn);
    // The mesh pointer is read only in the cancelled case, where the scene was kept; after Open or
    // New its nodes are gone. Quit has no check on the modified state.
    if (!goesOn) {
        QVERIFY(hxScene->isModified());
        QCOMPARE(mesh->getSelectedElements(0), (QVariantList{0, 1}));
    } else if (command != QLatin1String("&Quit")) {
        QVERIFY(!hxScene->isModified());
        QVERIFY(!env.app()->getUndoStack()->canUndo());
    }
}

// Exactly one of the three selection types shows as on, in the menu bar and
// in the pane's tool bar, from the start and after every switch, and the
// viewport shows the switch at once.
void TestHostApp::selectionModeShowsOneOn()
{
    HxTestEnvironment env;
    HostWindow host;
    QVERIFY(host.exposed);
    // The position in this list is the tool's number for the type: 0 facets, 1 edges, 2 vertices.
    // The same numbers index the entries of the menu.
    const QStringList types{"Facets", "Edges", "Vertices"};
    QMenu* menu = host.menu(QStringLiteral("Selection Type"));
    QVERIFY(menu);
    // Returns all entries that are on, not just the first, so that two at once, or none, fail the
    // comparison with a list of one.
    auto onInMenu = [&] {
        QStringList on;
        for (const QAction* a : menu->actions()) {
            if (a->isChecked())
                on << a->text();
        }
        return on;
    };
    auto onInPane = [&] {
        QStringList on;
        for (const char* name : {"Hx3DBrushFacetSelectionTypeActionToolBtn", "Hx3DBrushEdgeSelectionTypeActionToolBtn",
                                 "Hx3DBrushVertexSelectionTypeActionToolBtn"}) {
            auto* button = host.window.findChild<QToolButton*>(QLatin1String(name));
            if (button && button->isChecked())
                on << button->text();
        }
        return on;
    };
    QCOMPARE(onInMenu(), QStringList{"Facets"});
    QTRY_COMPARE(onInPane(), QStringList{"Facets"});
    auto* tool = qobject_cast<HxPolygonSelectionTool*>(host.window.getViewportMgr()->getActiveTool());
    Hx3DViewport* viewport = host.window.getViewport();
    // Shortcuts go to the active window. The suites share one display, where
    // another suite's window may take the focus, so the window is made active
    // as the window system would make it, just before the keys.
    auto activate = [&] {
        QApplication::setActiveWindow(&host.window);
        viewport->setFocus();
    };
    activate();
    // One way to switch per entry. From facets at the start the type goes 2, 1, 0, 2, and the last
    // entry chooses vertices again, which changes nothing but must not turn the entry off either.
    const std::function<void()> switches[] = {
        [&] { menu->actions().at(2)->trigger(); },                                    // the menu bar
        [&] { QTest::mouseClick(host.window.findChild<QToolButton*>(QStringLiteral("Hx3DBrushEdgeSelectionTypeActionToolBtn")), Qt::LeftButton); },
        [&] { activate(); QTest::keyClick(viewport, Qt::Key_1); },                    // the key
        [&] { tool->setSelectionGeometryType(2); },                                  // anything else, the pane's settings
        [&] { menu->actions().at(2)->trigger(); },                                    // the one already on
    };
    const int expected[] = {2, 1, 0, 2, 2};
    for (int i = 0; i < 5; ++i) {
        // The spy is made before the switch so that a frame swapped during it is counted too. The
        // fifth step is left out of the frame check, as choosing the type already on gives no
        // reason to draw.
        QSignalSpy frames(viewport, &QOpenGLWidget::frameSwapped);
        switches[i]();
        QCOMPARE(tool->getSelectionGeometryType(), expected[i]);
        QCOMPARE(onInMenu(), QStringList{types[expected[i]]});
        QCOMPARE(onInPane(), QStringList{types[expected[i]]});
        if (i < 4)
            QTRY_VERIFY2(frames.count() > 0, qPrintable(QString::number(i)));
    }
}

void TestHostApp::selectionCountText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<QString>("text");
    // The rows fix the wording: the first number counts the selected type, the second always
    // counts facets. The second noun is dropped when the type is facets too, and the whole second
    // part goes when nothing is hidden. A count of 1 takes the singular, 0 becomes "No".
    QTest::newRow("facets") << 0 << 186 << 2 << "186 facets selected · 2 hidden";
    QTest::newRow("one facet, none hidden") << 0 << 1 << 0 << "1 facet selected";
    QTest::newRow("no facets") << 0 << 0 << 0 << "No facets selected";
    QTest::newRow("edges, facets hidden") << 1 << 12 << 1 << "12 edges selected · 1 facet hidden";
    QTest::newRow("one vertex") << 2 << 1 << 0 << "1 vertex selected";
    QTest::newRow("no vertices, facets hidden") << 2 << 0 << 5 << "No vertices selected · 5 facets hidden";
}

void TestHostApp::selectionCountText()
{
    QFETCH(int, type);
    QFETCH(int, selected);
    QFETCH(int, hidden);
    QFETCH(QString, text);
    QCOMPARE(hxSelectionCountText(type, selected, hidden), text);
}

// The status line counts what is selected and says what each command did.
void TestHostApp::countAndStatusLineFollowCommands()
{
    HxTestEnvironment env;
    HostWindow host;
    QVERIFY(host.exposed);
    auto* count = host.window.findChild<QLabel*>(QStringLiteral("HxHostSelectionCountLbl"));
    QVERIFY(count);
    HxFacetMesh* mesh = host.mesh();
    mesh->clearSelection(0);
    {
        // Selected within a gesture, so that the three facets are one finished step before the
        // commands run.
        HxUndoGesture gesture;
        mesh->selectElements(0, {0, 1, 2}, true);
    }
    // The count is polled because it may be brought up to date a little later than the command;
    // the status text is compared right after trigger().
    QTRY_COMPARE(count->text(), QStringLiteral("3 facets selected"));
    host.command("HxHostHideSelectedAction")->trigger();
    QCOMPARE(statusText(host.window), QStringLiteral("Hide 3 facets"));
    // Hiding also takes the three facets out of the selection, and one undo must bring back both:
    // shown again and selected again.
    QTRY_COMPARE(count->text(), QStringLiteral("No facets selected · 3 hidden"));
    host.command("HxHostUndoAction")->trigger();
    QCOMPARE(statusText(host.window), QStringLiteral("Undone: Hide 3 facets"));
    QTRY_COMPARE(count->text(), QStringLiteral("3 facets selected"));
    host.command("HxHostSelectAllAction")->trigger();
    // The status tells what the command changed, the count tells the total. With three facets
    // already selected, Select All on a mesh of 100 would say 97 in the status and 100 in the
    // count.
    QCOMPARE(statusText(host.window), QStringLiteral("Select %1 facets").arg(mesh->getNumFacets() - 3));
    QTRY_COMPARE(count->text(), QStringLiteral("%1 facets selected").arg(mesh->getNumFacets()));
}

void TestHostApp::commandsThatCannotApplyAreGreyed_data()
{
    QTest::addColumn<bool>("plugin");
    QTest::addColumn<bool>("scene");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reason");

    // The first two values go to the host's constructor: plug-in or not, sample scene or not. Each
    // row sets up the one condition its reason names, so a command with several reasons shows the
    // right one.
    QTest::newRow("export, empty scene") << true << false << "File" << "Export OBJ..."
                                         << "The scene has no object with a mesh to export.";
    QTest::newRow("frame all, empty scene") << true << false << "File" << "Frame All"
                                            << "The scene is empty: there is nothing to frame.";
    QTest::newRow("hide selected, nothing selected") << true << true << "Edit" << "Hide Selected" << "No facets are selected.";
    QTest::newRow("show all, nothing hidden") << true << true << "Edit" << "Show All" << "No facets are hidden.";
    QTest::newRow("select all, no object") << true << false << "Edit" << "Select All" << "Select an object with a mesh first.";
    QTest::newRow("select all, no selection tool") << false << true << "Edit" << "Select All"
                                                   << "The active tool does not select facets, edges or vertices.";
    QTest::newRow("selection type, no selection tool") << false << true << "Selection Type" << "Edges"
                                                       << "The active tool does not select facets, edges or vertices.";
    QTest::newRow("winding, nothing selected") << true << true << "Geometry Editing" << "Reverse Winding Order"
                                               << "Select the facets to change first.";
    QTest::newRow("region editor, no object") << true << false << "Geometry Assignment" << "Region Editor..."
                                              << "Select an object first.";
}

// A menu entry that does nothing when chosen is worse than none: it is greyed, the reason in its status tip.
void TestHostApp::commandsThatCannotApplyAreGreyed()
{
    QFETCH(bool, plugin);
    QFETCH(bool, scene);
    QFETCH(QString, menu);
    QFETCH(QString, command);
    QFETCH(QString, reason);

    HxTestEnvironment env;
    HostWindow host(plugin, scene);
    QVERIFY(host.exposed);
    // The rows about an empty selection need this; without the scene there is no mesh to clear.
    if (scene)
        host.mesh()->clearSelection(0);
    QMenu* m = host.menu(menu);
    QVERIFY(m);
    QAction* action = nullptr;
    for (QAction* a : m->actions()) {
        if (a->text().remove(QLatin1Char('&')) == command)
            action = a;
    }
    QVERIFY2(action, qPrintable(HostWindow::entries(m).join(QLatin1Char('|'))));
    // The menu is not opened here, so the signal is sent by hand to give the entries the same
    // chance to update as opening would.
    emit m->aboutToShow();
    QVERIFY(!action->isEnabled());
    QCOMPARE(action->statusTip(), reason);
    // Reached by its keys all the same, it says why nothing happens.
    if (!action->shortcut().isEmpty() && qobject_cast<HxAction*>(action)) {
        action->setEnabled(true);
        action->trigger();
        QCOMPARE(statusText(host.window), reason);
    }
}

// The menu bar lists a group's commands in the order the tool's menus do,
// with separators between kinds, and the common commands have keys.
void TestHostApp::menusListOneOrderWithKeys()
{
    HxTestEnvironment env;
    HostWindow host;
    QVERIFY(host.exposed);
    HxViewTool* tool = host.window.getViewportMgr()->getActiveTool();
    HxActionMenu options;
    tool->buildOptionsMenu(&options);
    for (int i = 0; i < options.getNumItems(); ++i) {
        const HxActionMenu* sub = options.getItem(i).subMenu;
        if (!sub)
            continue;
        // Builds the entries the menu bar should show from the tool's submenu. An item without a
        // class name is a separator; one at the start or right after another is dropped, and
        // actions of a different group are passed over. So separator, A, separator, separator, B
        // becomes A, "-", B.
        QStringList expected;
        for (int k = 0; k < sub->getNumItems(); ++k) {
            const QString name = sub->getItem(k).actionClassName;
            HxAction* action = name.isEmpty() ? nullptr : host.window.getActionMgr()->findAction(name);
            if (name.isEmpty() && !expected.isEmpty() && expected.last() != QLatin1String("-"))
                expected << QStringLiteral("-");
            else if (action && action->getActionGroup() == sub->getTitle())
                expected << action->text();
        }
        QStringList shown = HostWindow::entries(host.menu(sub->getTitle()));
        // Only the beginning is compared, so a menu in the bar may list further commands of the
        // window after those of the tool.
        QVERIFY2(shown.mid(0, expected.size()) == expected, qPrintable(shown.join(QLatin1Char('|')) + QStringLiteral(" / ") + expected.join(QLatin1Char('|'))));
    }
    // Skips the first two entries and takes the next six, so both separators around the four
    // selection commands are checked as well.
    QCOMPARE(HostWindow::entries(host.menu(QStringLiteral("Edit"))).mid(2, 6),
             QStringList({"-", "Select All", "Deselect All", "Hide Selected", "Show All", "-"}));
    // The map is keyed by pointer, not by text, so it serves only to be walked through; looking up
    // a name in it would not be reliable.
    const QMap<const char*, QKeySequence> keys{
        {"HxHostSelectAllAction", QKeySequence(QKeySequence::SelectAll)},
        {"HxHostDeselectAllAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
        {"HxHostHideSelectedAction", QKeySequence(Qt::Key_H)},
        {"HxHostShowAllAction", QKeySequence(Qt::SHIFT | Qt::Key_H)}};
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        QCOMPARE(host.command(it.key())->shortcut(), it.value());
    // Key codes of digits follow each other, so types 0, 1 and 2 get the keys 1, 2 and 3.
    for (int type = 0; type < 3; ++type)
        QCOMPARE(host.menu(QStringLiteral("Selection Type"))->actions().at(type)->shortcut(), QKeySequence(Qt::Key_1 + type));
}

void TestHostApp::importAsksToAddOrOpenAsNewScene_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("add") << "Add to Scene";
    QTest::newRow("new scene") << "Open as New Scene";
    QTest::newRow("cancel") << "Cancel";
}

void TestHostApp::importAsksToAddOrOpenAsNewScene()
{
    QFETCH(QString, answer);
    HxTestEnvironment env;
    HostWindow host;
    QVERIFY(host.exposed);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plate.obj"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // One square with x from 40 to 41, far to the side of the figure. When the import is framed
    // the camera target must therefore have an x above 39, while the target noted before the
    // import lies below it.
    out.write("v 40 0 0\nv 41 0 0\nv 41 1 0\nv 40 1 0\ng Plate\nf 1 2 3 4\n");
    out.close();
    const int nodes = hxScene->getNumNodes();
    const QVector3D target = host.window.getViewport()->getCamera()->getTarget();
    env.app()->setShowPrompts(true);
    QStringList asked;
    // Two modal windows come in turn with the same title, the file dialog and then the question,
    // so they are told apart by their type.
    HxModalAnswer::whileRunning([&] { host.command("HxHostImportAction")->trigger(); }, [&](QWidget* modal) {
        asked << modal->windowTitle();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept();
        } else {
            QCOMPARE(qobject_cast<QMessageBox*>(modal)->text(),
                     QStringLiteral("Add the objects of \"plate.obj\" to this scene, or open the file as a new scene?"));
            HxModalAnswer::press(answer)(modal);
        }
    });
    QCOMPARE(asked, (QStringList{"Import OBJ", "Import OBJ"}));
    // The node is named after the file, "plate", and not after the group "Plate" inside it.
    HxNode* plate = hxScene->findNode(QStringLiteral("plate"));
    if (answer == QLatin1String("Cancel")) {
        QVERIFY(!plate);
        QCOMPARE(hxScene->getNumNodes(), nodes);
        return;
    }
    QVERIFY(plate);
    QCOMPARE(hxScene->getNumNodes(), answer == QLatin1String("Add to Scene") ? nodes + 1 : 1);
    // What it brought is framed: the camera looks at the plate, far from the figure.
    QVERIFY(host.window.getViewport()->getCamera()->getTarget().x() > 39.0f);
    QVERIFY(target.x() < 39.0f);
    QVERIFY(statusText(host.window).contains(QStringLiteral("plate.obj")));
    HxUndoStack* stack = env.app()->getUndoStack();
    // Adding is a single undo step that takes the node out again. Opening as a new scene leaves
    // nothing to undo and removes the mannequin.
    if (answer == QLatin1String("Add to Scene")) {
        QCOMPARE(stack->undoText(), QStringLiteral("Import plate.obj"));
        stack->undo();
        QVERIFY(!hxScene->findNode(QStringLiteral("plate")));
    } else {
        QVERIFY(!stack->canUndo());
        QVERIFY(!hxScene->findNode(QStringLiteral("Mannequin")));
    }
}

// A file with faulty faces is imported without them, and one warning says
// which, by line, however many there are.
void TestHostApp::importSaysWhatItLeftOutOnce()
{
    HxTestEnvironment env;
    HostWindow host;
    QVERIFY(host.exposed);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("faulty.obj"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nf 1 2 4\nf 1 2 5\nf 1 2\n");
    out.close();
    env.app()->setShowPrompts(true);
    QStringList asked;
    QString warning;
    HxModalAnswer::whileRunning([&] { host.command("HxHostImportAction")->trigger(); }, [&](QWidget* modal) {
        asked << modal->windowTitle();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept();
        } else if (qobject_cast<QMessageBox*>(modal)->icon() == QMessageBox::Warning) {
            warning = qobject_cast<QMessageBox*>(modal)->text();
            HxModalAnswer::press(QStringLiteral("OK"))(modal);
        } else {
            HxModalAnswer::press(QStringLiteral("Add to Scene"))(modal);
        }
    });
    QCOMPARE(asked, (QStringList{"Import OBJ", "Import OBJ", "Import OBJ"}));
    QCOMPARE(warning, QStringLiteral("Imported the OBJ file \"%1\" without what could not be read:\n"
                                     "line 5: the face is left out: it refers to vertex 4, but the file has 3\n"
                                     "line 6: the face is left out: it refers to vertex 5, but the file has 3\n"
                                     "line 7: the face is left out: it has 2 corners; a face has at least 3")
                          .arg(QDir::toNativeSeparators(file)));
    HxNode* faulty = hxScene->findNode(QStringLiteral("faulty"));
    QVERIFY(faulty);
    QCOMPARE(qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(faulty))->getFacetMesh()->getNumFacets(), 1);
}

// Export asks what to write, adds the extension, remembers the folder and says what it wrote.
void TestHostApp::exportSaysWhatItWrites()
{
    HxTestEnvironment env;
    HostWindow host;
    QVERIFY(host.exposed);
    QTemporaryDir dir;
    // The sample's surfaces have colours: one without is written in grey, and the status says so.
    HxShape::getCurrentShapeForNode(host.figure)->findMaterial(QStringLiteral("Skin"))->setColor(QColor());
    env.app()->setShowPrompts(true);
    QString informative;
    HxModalAnswer::whileRunning([&] { host.command("HxHostExportAction")->trigger(); }, [&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            // The name is given without an extension, and the files looked for afterwards are
            // everything.obj and everything.mtl beside it.
            dialog->selectFile(dir.filePath(QStringLiteral("everything")));
            static_cast<QDialog*>(dialog)->accept();
        } else {
            informative = qobject_cast<QMessageBox*>(modal)->informativeText();
            HxModalAnswer::press(QStringLiteral("All Visible Objects"))(modal);
        }
    });
    QVERIFY2(informative.contains(QStringLiteral("Selected Object: Mannequin (")), qPrintable(informative));
    QVERIFY2(informative.contains(QStringLiteral("All Visible Objects: ")), qPrintable(informative));
    const QString written = dir.filePath(QStringLiteral("everything.obj"));
    QVERIFY(QFile::exists(written));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("everything.mtl"))));
    const QString status = statusText(host.window);
    QVERIFY2(status.startsWith(QStringLiteral("Exported ")) && status.contains(QDir::toNativeSeparators(written))
                 && status.contains(QStringLiteral("neutral grey")),
             qPrintable(status));
    // Read back through a settings object of its own, so the folder must have been stored and not
    // merely remembered by the window.
    HxAppSettings settings;
    settings.setGroupPath(QLatin1String(HxHostWindow::c_settingsGroup));
    QCOMPARE(settings.getStringValue(QLatin1String(HxHostWindow::c_lastFolderKey), QString()), QFileInfo(written).absolutePath());
}

// Supplies main() with a QApplication. The moc output is included below it because the class with
// Q_OBJECT is declared in a .cpp file; the member functions that follow belong to the same class
// and run in the order of its declaration.
QTEST_MAIN(TestHostApp)
#include "tst_hostapp.moc"

// The drawing's point sizes are made for scenes in centimetres seen from a
// few hundred units: on the framed sample figure a detail vertex and a
// vertex-set highlight are points of a few pixels, not squares of a hundred.
void TestHostApp::samplePointsAreAFewPixels()
{
    HxTestEnvironment env;
    HostWindow host;
    QVERIFY(host.exposed);
    host.window.resize(1000, 800);
    Hx3DViewport* viewport = host.window.getViewport();
    // Framing sets the distance that the point sizes are judged at, and the next check makes sure
    // it is a large one; from close by the test would say little.
    viewport->frameAll();
    const QVector3D eye = viewport->getCamera()->getWSPos();
    QVERIFY2(eye.distanceToPoint(viewport->getCamera()->getTarget()) > 150.0f, "the camera stands a few hundred units away");
    auto* tool = qobject_cast<HxPolygonSelectionTool*>(host.window.getViewportMgr()->getActiveTool());
    QVERIFY(tool);
    const int crown = host.mesh()->getNumVertices() - 2; // the "Crown" vertex set's one vertex
    QPointF at;
    QVERIFY(viewport->worldToScreen(host.mesh()->getVertex(crown), &at));
    // The width and height of the pixels around the crown that differ from the same frame without points.
    auto pointExtent = [&](const QImage& with, const QImage& without) {
        const qreal ratio = with.devicePixelRatio();
        const QPoint c = (at * ratio).toPoint();
        QRect box;
        for (int y = c.y() - 60; y <= c.y() + 60; ++y) {
            for (int x = c.x() - 60; x <= c.x() + 60; ++x) {
                if (with.valid(x, y) && with.pixel(x, y) != without.pixel(x, y))
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box.size() / ratio;
    };
    const QImage plain = viewport->grabFramebuffer();

    // Called by name through the meta-object system, so the argument type has to match the slot's
    // signature in text; if it does not, the call returns false and QVERIFY reports it. The list
    // is emptied after measuring so that the detail point is not part of the next frames.
    QVERIFY(QMetaObject::invokeMethod(tool, "setDetailVertices", Q_ARG(HxIntList, HxIntList({crown}))));
    const QSize detail = pointExtent(viewport->grabFramebuffer(), plain);
    QVERIFY(QMetaObject::invokeMethod(tool, "setDetailVertices", Q_ARG(HxIntList, HxIntList())));

    tool->setSelectionGeometryType(HxPolygonSelectionTool::VERTEX_SELECTION);
    // A new frame to compare with, since switching to vertices may change the picture by itself;
    // measured against the earlier one, those changes would count as part of the highlight.
    const QImage vertexMode = viewport->grabFramebuffer();
    QVERIFY(QMetaObject::invokeMethod(tool, "setHighlightGeometry", Q_ARG(QStringList, QStringList()), Q_ARG(QStringList, QStringList()),
                                      Q_ARG(QStringList, QStringList()), Q_ARG(QStringList, QStringList(QStringLiteral("Crown"))),
                                      Q_ARG(QStringList, QStringList()), Q_ARG(QStringList, QStringList())));
    const QSize highlight = pointExtent(viewport->grabFramebuffer(), vertexMode);
    for (const QSize& size : {detail, highlight}) {
        QVERIFY2(size.width() >= 1 && size.width() <= 8 && size.height() <= 8,
                 qPrintable(QStringLiteral("detail %1x%2, highlight %3x%4")
                                .arg(detail.width()).arg(detail.height()).arg(highlight.width()).arg(highlight.height())));
    }
}

// The View menu sets how the viewport shades, one style on at a time, and the
// next window starts in the style chosen last.
void TestHostApp::drawStyleFromTheViewMenu()
{
    HxTestEnvironment env;
    {
        HostWindow host;
        QVERIFY(host.exposed);
        QCOMPARE(host.window.getViewport()->getDrawStyle().shadeStyle(), int(HxDrawStyle::SMOOTH_SHADED));
        QVERIFY(host.command("HxHostSmoothShadedAction")->isChecked());
        const QImage smooth = host.window.getViewport()->grabFramebuffer();
        host.command("HxHostFlatShadedAction")->trigger();
        QCOMPARE(host.window.getViewport()->getDrawStyle().shadeStyle(), int(HxDrawStyle::FLAT_SHADED));
        QVERIFY(!host.command("HxHostSmoothShadedAction")->isChecked());
        // The two frames must differ, so the style has to reach the drawing and not only the
        // stored value and the menu.
        QVERIFY(host.window.getViewport()->grabFramebuffer() != smooth);
    }
    // The first window is destroyed at the end of the block above, so this one can only know the
    // style from what was kept outside the window.
    HostWindow again;
    QCOMPARE(again.window.getViewport()->getDrawStyle().shadeStyle(), int(HxDrawStyle::FLAT_SHADED));
    QVERIFY(again.command("HxHostFlatShadedAction")->isChecked());
    // Makes smooth shading the last choice again, which is the style this test expects to find
    // when it starts.
    again.command("HxHostSmoothShadedAction")->trigger();
}

// The View menu's wires and weights toggles set the viewport, and the next
// window starts as the last one was left.
void TestHostApp::viewTogglesAreKept()
{
    HxTestEnvironment env;
    {
        HostWindow host;
        QVERIFY(host.exposed);
        Hx3DViewport* viewport = host.window.getViewport();
        QVERIFY(!viewport->getFacetWires() && viewport->getShowWeights());
        QVERIFY(!host.command("HxHostFacetWiresAction")->isChecked());
        QVERIFY(host.command("HxHostShowWeightsAction")->isChecked());
        // Both toggles are flipped away from where a window starts, wires on and weights off. A
        // second window that merely came up with the defaults would then fail on both.
        host.command("HxHostFacetWiresAction")->trigger();
        host.command("HxHostShowWeightsAction")->trigger();
        QVERIFY(viewport->getFacetWires() && !viewport->getShowWeights());
    }
    HostWindow again;
    QVERIFY(again.window.getViewport()->getFacetWires());
    QVERIFY(!again.window.getViewport()->getShowWeights());
    QVERIFY(again.command("HxHostFacetWiresAction")->isChecked());
    QVERIFY(!again.command("HxHostShowWeightsAction")->isChecked());
}
