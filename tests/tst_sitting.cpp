// A sitting in hxhost as a person has it: the real window on the sample
// scene, driven with keys and the mouse. Typed text goes where the person
// types, commands act on the row under the cursor, and nothing is refused
// without a word.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "app/hxhostwindow.h"
#include "app/hxsamplescene.h"
#include "app/hxscenetree.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxcamera.h>
#include <hx/hxaction.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxhostactions.h>
#include <hx/hxmenubutton.h>
#include <hx/hxobject.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>
#include <hx/hxcolorwgt.h>
#include <hx/hxbasicdialog.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QSizeGrip>
#include <QStandardPaths>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QMessageBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

namespace {
// hxhost as main() builds it: the plug-in installed, the sample scene, the Geometry Editor active.
struct HostWindow
{
    // The members are built before this body runs, so the application environment and the style
    // are in place and the window exists. The body then goes in order: plug-ins, scene, selection,
    // tool, first draw. Tests may rely on a selected sample figure, an active editing tool and an
    // empty undo stack.
    HostWindow()
    {
        QString error;
        // A failed load is a warning and construction goes on. A test notices it later, when a
        // command it needs is null at its QVERIFY.
        if (!plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error))
            qWarning("%s", qPrintable(error));
        window.installPlugins(plugins);
        figure = hxBuildSampleScene(hxScene);
        figure->select(true);
        // The reset comes after the scene is built and the figure selected, so no step of the
        // setting up can be undone. nothingToUndoOrRedoIsSaid depends on this: its very first
        // Ctrl+Z must find nothing.
        hxApp->getUndoStack()->reset();
        window.getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool"));
        window.show();
        // The result is kept instead of asserted, because a QVERIFY here would return from the
        // constructor alone and let the test run on. Each test therefore opens with
        // QVERIFY(host.exposed).
        exposed = QTest::qWaitForWindowExposed(&window);
        // Keys go to the active window only.
        QApplication::setActiveWindow(&window);
        // Being shown is not enough: typed keys need the window to be active as well, so exposed
        // is true just when both hold.
        exposed = exposed && QApplication::activeWindow() == &window;
        window.getViewport()->grabFramebuffer(); // the first draw hands the selected figure to the tool
        QCoreApplication::processEvents();
    }
    HxFacetMesh* mesh() const
    {
        // The geometry is looked up at each call and not kept, since a delete or merge may leave
        // the figure with another mesh. Take mesh() again after such a command. The cast gives
        // null when the geometry is of another type.
        return qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    }
    HxPolygonSelectionTool* tool() const { return hxActiveSelectionTool(); }
    // Two ways to a command: command() searches the window's children by object name, action()
    // asks the action manager by class name. Both may find nothing, so callers check the result
    // where a missing command should fail cleanly.
    QAction* command(const char* objectName) const { return window.findChild<QAction*>(QLatin1String(objectName)); }
    HxAction* action(const char* className) const { return window.getActionMgr()->findAction(QLatin1String(className)); }
    // The message label is the first QLabel found in the status bar, and other tests take the last
    // one as the selection count. Adding a label to the status bar can therefore change what
    // status() reads.
    QString status() const { return window.statusBar()->findChild<QLabel*>()->text(); }
    QTreeView* groupTree() const { return window.findChild<QTreeView*>(QStringLiteral("GeometryEditorTreeView")); }
    // The keys go where the application sends them: to the widget with the focus.
    // The row of that name under the category of that name, at any depth.
    QModelIndex row(const QString& category, const QString& name) const
    {
        const QAbstractItemModel* model = groupTree()->model();
        // A std::function, because the search calls itself and a plain lambda has no name to call.
        // It goes depth first and returns the first row with that name, or an invalid index when
        // there is none.
        std::function<QModelIndex(const QModelIndex&)> find = [&](const QModelIndex& parent) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                const QModelIndex i = model->index(r, 0, parent);
                if (i.data().toString() == name)
                    return i;
                if (const QModelIndex below = find(i); below.isValid())
                    return below;
            }
            return QModelIndex();
        };
        // The top-level rows are the categories. The first one that matches decides: if the name
        // is not below it, the result is invalid and no other category is searched. So "Shirt"
        // under "Surfaces" is not mistaken for a row of that name elsewhere. The index is for use
        // at once, as a model change can make it stale.
        for (int r = 0; r < model->rowCount(); ++r) {
            if (model->index(r, 0).data().toString() == category)
                return find(model->index(r, 0));
        }
        return QModelIndex();
    }
    // Needs a valid row. The press and release are sent for either button, and a right-click adds
    // the context menu event. If the row gets no height in time, QTRY_VERIFY returns from click()
    // alone: the test is marked failed, but its next lines still run.
    void click(const QModelIndex& row, Qt::MouseButton button) const
    {
        QTreeView* tree = groupTree();
        // A row inside a collapsed parent has an empty rectangle and cannot be hit, so the walk
        // goes from the row's parent up to the top level and opens each one.
        for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
            tree->expand(up);
        tree->scrollTo(row);
        // The rows are laid out from the event loop.
        QTRY_VERIFY(tree->visualRect(row).height() > 0);
        // visualRect is in the viewport's coordinates, which is why the mouse events go to
        // tree->viewport() and not to the tree itself.
        const QPoint at = tree->visualRect(row).center();
        QTest::mouseClick(tree->viewport(), button, {}, at);
        if (button == Qt::RightButton) {
            // QTest's mouse click sends just press and release. The context menu event normally
            // comes from the platform, so it is made here. sendEvent delivers it directly:
            // whatever menu or question the handler runs is over before click() returns, so
            // answers must be set up before the call.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
            QApplication::sendEvent(tree->viewport(), &event);
        }
    }
    // Sends text to the widget that has the focus at this moment, not to a chosen one, so it also
    // proves where typing would land. With no focus widget the check fails and nothing is typed.
    static void type(const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClicks(focus, text);
    }
    // QTest offers a key to the shortcuts before the widget gets it, as in real use. That is how
    // Ctrl+Z or a digit can reach a command of the window, while a field being edited can claim
    // the same key for itself.
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    }

    // The order of these members matters, because they are built from top to bottom: env first,
    // since styled takes env.app(), then styled, so that the window below is built with the style
    // already set.
    HxTestEnvironment env;
    // As hxhost runs: the host style gives the pane its measures.
    struct Styled
    {
        // A member type whose constructor does the work, because this is the way to run code
        // between the building of env and of window. QApplication::setStyle takes ownership of the
        // style, so nothing here deletes it; the same object is given to the HxApp.
        explicit Styled(HxApp* app)
        {
            auto* style = new HxStyle;
            QApplication::setStyle(style);
            app->setStyle(style);
        }
    } styled{env.app()};
    HxHostWindow window;
    HxPluginManager plugins;
    HxSkeleton* figure = nullptr;
    bool exposed = false;
};
} // namespace

// QTest runs the private slots one after another, and a slot ending in _data supplies the rows for
// the slot of the same name. Each test builds its own HostWindow, so window, scene and undo stack
// start afresh and the tests can be run singly.
class TestSitting : public QObject
{
    Q_OBJECT

private slots:
    void nameDialogTakesTypingAndEnter();
    void enterInAFieldHandsTheKeysBack();
    void rightClickRemovesTheRowUnderTheCursor_data();
    void rightClickRemovesTheRowUnderTheCursor();
    void renameToATakenNameSaysSoAndStaysOpen();
    void nothingToUndoOrRedoIsSaid();
    void deselectAllClearsEveryType();
    void deleteKeySaysWhatWent();
    void mergeSaysWhatItAdded();
    void sceneTreeFollowsTheScene();
    void sceneTreeChoosesRenamesAndHides();
    void navigationWithoutAlt_data();
    void navigationWithoutAlt();
    void viewAndBrushKeys();
    void layoutAt1280x800();
    void closedLogWaitsToBeAsked();
    void resetLayoutAndSettings();
    void smallDialogsAreTidy_data();
    void smallDialogsAreTidy();
    void aWholeSitting();
    void regionEditorSaysWhatItRefuses();
};

void TestSitting::nameDialogTakesTypingAndEnter()
{
    HostWindow host;
    QVERIFY(host.exposed);
    // This command is the plug-in's, so a null here also means that the plug-in did not load.
    HxAction* create = host.action("HxPGECreateFaceGroupAction");
    QVERIFY(create);
    QString focusName;
    QStringList tabOrder;
    bool selected = false;
    // trigger() blocks while the dialog is open, so the second lambda works on it from inside. It
    // mostly records into the locals above, and the comparisons wait until the dialog has closed:
    // a QVERIFY inside would leave the lambda alone, with the dialog still up.
    const int opened = HxModalAnswer::whileRunning([&] { create->trigger(); },
                                                   [&](QWidget* modal) {
                                                       auto* field = qobject_cast<QLineEdit*>(modal->focusWidget());
                                                       // Without a line edit in focus the dialog is
                                                       // rejected, so that the modal loop ends. The focus
                                                       // widget's name is kept, and the comparison of
                                                       // focusName then shows where the focus was.
                                                       if (!field) {
                                                           focusName = modal->focusWidget() ? modal->focusWidget()->objectName() : QString();
                                                           qobject_cast<QDialog*>(modal)->reject();
                                                           return;
                                                       }
                                                       focusName = field->objectName();
                                                       // What is there is replaced by typing.
                                                       field->setText(QStringLiteral("old"));
                                                       // With "old" selected, typing "Hair" must replace
                                                       // it. Had the selection been lost, the group would
                                                       // be called "oldHair", which the last line of the
                                                       // test rules out.
                                                       field->selectAll();
                                                       QWidget* w = field;
                                                       // Walks the focus chain from the field, which is
                                                       // itself the first of the three names noted. The
                                                       // inner loop passes over widgets that Tab does not
                                                       // stop at, such as labels, so the list is what a
                                                       // person pressing Tab would meet: name, OK, Cancel.
                                                       for (int i = 0; i < 3; ++i, w = w->nextInFocusChain()) {
                                                           while (!(w->focusPolicy() & Qt::TabFocus))
                                                               w = w->nextInFocusChain();
                                                           tabOrder << w->objectName();
                                                       }
                                                       // Read before the typing, which replaces the
                                                       // selection and would make this false.
                                                       selected = field->hasSelectedText();
                                                       QTest::keyClicks(field, QStringLiteral("Hair"));
                                                       QTest::keyClick(field, Qt::Key_Return);
                                                   });
    QCOMPARE(opened, 1);
    QCOMPARE(focusName, QStringLiteral("HxCreateFaceGroupDlgNameLE"));
    QVERIFY(selected);
    QCOMPARE(tabOrder, (QStringList{"HxCreateFaceGroupDlgNameLE", "HxCreateFaceGroupDlgOkBtn", "HxCreateFaceGroupDlgCancelBtn"}));
    QVERIFY(host.mesh()->findFaceGroup(QStringLiteral("Hair")));
    QVERIFY(!host.mesh()->findFaceGroup(QStringLiteral("oldHair")));
}

void TestSitting::enterInAFieldHandsTheKeysBack()
{
    HostWindow host;
    QVERIFY(host.exposed);
    // A step to undo, and Edges as the selection type.
    host.tool()->setSelectionGeometryType(1);
    host.command("HxHostSelectAllAction")->trigger();
    // Confirms that Select All left a step, since the Ctrl+Z near the middle of this test needs
    // something to take back.
    QVERIFY(hxApp->getUndoStack()->canUndo());
    auto* level = host.window.findChild<QSpinBox*>(QStringLiteral("HxHostSubdivisionSbx"));
    QVERIFY(level && level->isEnabled());
    // Clicks 5 pixels from the left edge at half height, where the text is, so that the click
    // starts editing and does not step the value.
    QTest::mouseClick(level, Qt::LeftButton, {}, QPoint(5, level->height() / 2));
    QTRY_VERIFY(level->hasFocus());
    // Ctrl+A and the digits are the field's own while it is edited.
    HostWindow::key(Qt::Key_A, Qt::ControlModifier);
    HostWindow::type(QStringLiteral("2"));
    QCOMPARE(host.tool()->getSelectionGeometryType(), 1);
    HostWindow::key(Qt::Key_Return);
    QCOMPARE(level->value(), 2);
    // Return does three things, checked in turn: the typed 2 becomes the box's value, the figure's
    // object takes that level, and the field gives up the focus so that later keys reach the
    // window.
    QCOMPARE(host.figure->getObject()->getSubDivisionLevel(), 2);
    QVERIFY(!level->hasFocus());
    // Now a digit is the selection type's key, and the box keeps its level.
    HostWindow::type(QStringLiteral("1"));
    // The keys count from one and the types from zero: key 1 chooses type 0, facets. The change
    // from 1 to 0 shows that the digit went to the command, and the unchanged level shows that it
    // did not go into the box.
    QCOMPARE(host.tool()->getSelectionGeometryType(), 0);
    QCOMPARE(level->value(), 2);
    // And Ctrl+Z the last step's.
    HostWindow::key(Qt::Key_Z, Qt::ControlModifier);
    // A step to redo exists only if the undo stack went back by one. Had the spin box taken Ctrl+Z
    // to undo its own text, there would be none.
    QVERIFY(hxApp->getUndoStack()->canRedo());

    // Escape leaves the field too; a click in the viewport takes the keys as well.
    QTest::mouseClick(level, Qt::LeftButton, {}, QPoint(5, level->height() / 2));
    QTRY_VERIFY(level->hasFocus());
    HostWindow::key(Qt::Key_Escape);
    QVERIFY(!level->hasFocus());
    QTest::mouseClick(level, Qt::LeftButton, {}, QPoint(5, level->height() / 2));
    QTRY_VERIFY(level->hasFocus());
    Hx3DViewport* viewport = host.window.getViewport();
    // The middle button navigates and does not brush, so the click moves the focus without
    // changing the selection.
    QTest::mouseClick(viewport, Qt::MiddleButton, {}, viewport->rect().center());
    QVERIFY(viewport->hasFocus());

    // A click on the pane's background ends the editing there.
    QWidget* pane = host.window.findChild<QDockWidget*>(QStringLiteral("HxHostToolDock"))->widget();
    QAbstractSpinBox* field = nullptr;
    // Takes the first spin box that is visible now. The pane also holds boxes on pages that are
    // not showing, and a hidden widget would not get the focus from setFocus().
    for (QAbstractSpinBox* box : pane->findChildren<QAbstractSpinBox*>()) {
        if (box->isVisible() && !field)
            field = box;
    }
    QVERIFY(field);
    field->setFocus();
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(!field->hasFocus());
    // The focus must have gone somewhere inside the window. isAncestorOf is false for a null
    // widget, so this also fails when no widget has the focus and keys would go nowhere.
    QVERIFY(host.window.isAncestorOf(QApplication::focusWidget()));
}

void TestSitting::rightClickRemovesTheRowUnderTheCursor_data()
{
    // The first column is the button pressed in the question, the second whether the region is
    // gone afterwards.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("removed");
    QTest::newRow("Remove") << QStringLiteral("Remove") << true;
    QTest::newRow("Cancel") << QStringLiteral("Cancel") << false;
}

void TestSitting::rightClickRemovesTheRowUnderTheCursor()
{
    QFETCH(QString, answer);
    QFETCH(bool, removed);
    HostWindow host;
    QVERIFY(host.exposed);
    // Turns the questions on, which this test is about. mergeSaysWhatItAdded leaves the setting
    // alone and expects no dialog at all.
    hxApp->setShowPrompts(true);
    // The tree is filled from the event loop, so the row is waited for and not just looked up.
    QTRY_VERIFY(host.row(QStringLiteral("Surfaces"), QStringLiteral("Shirt")).isValid());
    // A surface chosen earlier, then a right-click on the region "Face".
    host.click(host.row(QStringLiteral("Surfaces"), QStringLiteral("Shirt")), Qt::LeftButton);
    QString question;
    // Set up before the right-click, because the question opens while that click is still being
    // handled. The text is stored before the button is pressed, as the message box may be gone
    // afterwards.
    HxModalAnswer::nextTitled(QStringLiteral("Remove Groups"), [&](QWidget* modal) {
        question = qobject_cast<QMessageBox*>(modal)->text();
        HxModalAnswer::press(answer)(modal);
    });
    auto menu = answerMenu(QStringLiteral("Remove Selected Group(s)"));
    const QModelIndex face = host.row(QStringLiteral("Regions"), QStringLiteral("Face"));
    QVERIFY(face.isValid());
    host.click(face, Qt::RightButton);
    // Nothing pending means that the question really came and was answered; a removal without a
    // question would leave the answer waiting and fail here.
    QTRY_COMPARE(HxModalAnswer::pending(), 0);
    QVERIFY(menu->seen);
    QCOMPARE(question, QStringLiteral("Remove the region \"Face\"?"));
    HxShape* shape = HxShape::getCurrentShapeForNode(host.figure);
    // The surface was chosen first and must survive: the command acts on the row under the cursor,
    // not on the earlier choice.
    QVERIFY(shape->findMaterial(QStringLiteral("Shirt")));
    // The negation turns the found region into a bool to compare with the column. For Cancel the
    // region is found, so the left side is false and equals removed.
    QCOMPARE(!shape->getGeometryRegion()->findRegion(QStringLiteral("Face")), removed);
    if (!removed) {
        QCOMPARE(host.status(), QStringLiteral("Nothing was removed."));
        return;
    }
    // One step, as every removal.
    host.command("HxHostUndoAction")->trigger();
    QVERIFY(shape->getGeometryRegion()->findRegion(QStringLiteral("Face")));
}

void TestSitting::renameToATakenNameSaysSoAndStaysOpen()
{
    HostWindow host;
    QVERIFY(host.exposed);
    QTreeView* tree = host.groupTree();
    const QModelIndex legs = host.row(QStringLiteral("Face Groups"), QStringLiteral("Legs"));
    QVERIFY(legs.isValid());
    tree->edit(legs);
    // An item view puts its editor inside the viewport, so that is where the line edit is searched
    // for.
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Torso"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(host.status(), QStringLiteral("\"Legs\" keeps its name: \"Torso\" is taken by another group of its kind."));
    // Still open, with what was typed.
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("Torso"));
    QVERIFY(host.mesh()->findFaceGroup(QStringLiteral("Legs")));
    // Mended, it goes through.
    QTest::keyClicks(editor, QStringLiteral("Feet"));
    // No selectAll came before "Feet" was typed. The refused name must have been left selected, or
    // the field would now hold "TorsoFeet" and the search for "Feet" below would fail.
    QTest::keyClick(editor, Qt::Key_Return);
    // The view closes its editor through the event loop. Either state counts as closed: the line
    // edit is gone, or it is still there but hidden.
    QTRY_VERIFY(!tree->viewport()->findChild<QLineEdit*>() || !tree->viewport()->findChild<QLineEdit*>()->isVisible());
    QVERIFY(host.mesh()->findFaceGroup(QStringLiteral("Feet")));
    QVERIFY(!host.mesh()->findFaceGroup(QStringLiteral("Legs")));
}

void TestSitting::nothingToUndoOrRedoIsSaid()
{
    HostWindow host;
    QVERIFY(host.exposed);
    // Puts the focus on the viewport, so that Ctrl+Z is not taken by a text field with an undo of
    // its own.
    host.window.getViewport()->setFocus();
    HostWindow::key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(host.status(), QStringLiteral("Nothing to undo."));
    HostWindow::key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(host.status(), QStringLiteral("Nothing to redo."));
    // With a step, the same keys take it back and bring it again.
    host.command("HxHostSelectAllAction")->trigger();
    // The step's name is read before the undo, because undoText() names the next step to take back
    // and changes as soon as this one is undone. The same text is expected in both the "Undone"
    // and the "Redone" message.
    const QString step = hxApp->getUndoStack()->undoText();
    QVERIFY(!step.isEmpty());
    HostWindow::key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(host.status(), QStringLiteral("Undone: %1").arg(step));
    HostWindow::key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(host.status(), QStringLiteral("Redone: %1").arg(step));
    // The single step has been brought back, so one more redo must report an empty stack and not
    // repeat the earlier message.
    HostWindow::key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(host.status(), QStringLiteral("Nothing to redo."));
}

void TestSitting::deselectAllClearsEveryType()
{
    HostWindow host;
    QVERIFY(host.exposed);
    HxFacetMesh* mesh = host.mesh();
    // Starts both kinds from nothing selected, so that the sizes compared at the end come from
    // this test alone.
    mesh->setAllElementsSelected(HxFacetMesh::EdgeElements, false);
    mesh->setAllElementsSelected(HxFacetMesh::FacetElements, false);
    host.tool()->setSelectionGeometryType(1);
    host.command("HxHostSelectAllAction")->trigger();
    host.tool()->setSelectionGeometryType(0);
    mesh->setElementsSelected(HxFacetMesh::FacetElements, {0, 1}, true);
    // The precondition of the test: the edges stay selected after the type has been changed to
    // facets. Without it, clearing the current type alone would pass too.
    QVERIFY(!mesh->getSelectedElements(HxFacetMesh::EdgeElements).isEmpty());
    host.command("HxHostDeselectAllAction")->trigger();
    QVERIFY(mesh->getSelectedElements(HxFacetMesh::FacetElements).isEmpty());
    QVERIFY(mesh->getSelectedElements(HxFacetMesh::EdgeElements).isEmpty());
    QVERIFY(mesh->getSelectedElements(HxFacetMesh::VertexElements).isEmpty());
    // One step takes both back.
    host.command("HxHostUndoAction")->trigger();
    QCOMPARE(mesh->getSelectedElements(HxFacetMesh::FacetElements).size(), 2);
    // Select All ran in edge mode, so the undo must bring back as many edges as the mesh has, next
    // to the two facets set directly on it. One undo for both shows that Deselect All is a single
    // step.
    QCOMPARE(mesh->getSelectedElements(HxFacetMesh::EdgeElements).size(), mesh->getNumEdges());
}

void TestSitting::deleteKeySaysWhatWent()
{
    HostWindow host;
    QVERIFY(host.exposed);
    HxFacetMesh* mesh = host.mesh();
    const int facets = mesh->getNumFacets();
    const int vertices = mesh->getNumVertices();
    mesh->setAllElementsSelected(HxFacetMesh::FacetElements, false);
    // Two neighbouring facets of the first: their shared corners stay as long as another facet uses them.
    mesh->setElementsSelected(HxFacetMesh::FacetElements, {0, 1}, true);
    // Hiding puts a step on the undo stack, so that the check after the delete can show that the
    // history was really cleared. It also takes facets 0 and 1 out of play: the delete below
    // removes two facets, 2 and 3, and not four.
    host.command("HxHostHideSelectedAction")->trigger();
    QVERIFY(hxApp->getUndoStack()->canUndo());
    mesh->setElementsSelected(HxFacetMesh::FacetElements, {2, 3}, true);
    host.window.getViewport()->setFocus();

    // In edge mode the key says why it does nothing.
    host.tool()->setSelectionGeometryType(1);
    HostWindow::key(Qt::Key_Delete);
    QCOMPARE(host.status(), QStringLiteral("Delete removes selected facets: choose Facets (1) as the selection type first."));
    // The refused key must change nothing, so the count is the one taken at the start, with the
    // hidden facets still in it.
    QCOMPARE(host.mesh()->getNumFacets(), facets);

    host.tool()->setSelectionGeometryType(0);
    HostWindow::key(Qt::Key_Delete);
    // The mesh is fetched again, since the delete may have given the figure another one.
    HxFacetMesh* after = host.mesh();
    QCOMPARE(after->getNumFacets(), facets - 2);
    // The number of vertices that went is measured, not assumed, because corners shared with
    // remaining facets stay. If the two facets lose no corner, went is 0 and the sentence must
    // leave the vertices out.
    const int went = vertices - after->getNumVertices();
    const QString said = went > 0 ? QStringLiteral("Deleted 2 facets and %1 vertices from Mannequin; the undo history was cleared.").arg(went)
                                  : QStringLiteral("Deleted 2 facets from Mannequin; the undo history was cleared.");
    QCOMPARE(host.status(), said);
    QVERIFY(!hxApp->getUndoStack()->canUndo());
    // The message stays on the status line just until the next one, so it has to be in the log as
    // well.
    QVERIFY(hxApp->getLog().contains(said));

    // X does the same.
    after->setElementsSelected(HxFacetMesh::FacetElements, {2}, true); // 0 and 1 are hidden
    HostWindow::key(Qt::Key_X);
    // Two facets went with Delete and one with X, which makes three fewer than at the start.
    QCOMPARE(host.mesh()->getNumFacets(), facets - 3);
}

void TestSitting::mergeSaysWhatItAdded()
{
    HostWindow host;
    QVERIFY(host.exposed);
    const int facets = host.mesh()->getNumFacets();
    HxAction* merge = host.action("HxPGMergeFollowerFacetsAction");
    QVERIFY(merge);
    // Prompts are not turned on here, so the merge must run through without opening a dialog.
    // aWholeSitting runs the same command with prompts and answers two.
    QVERIFY(HxModalAnswer::noneOpens([&] { merge->trigger(); }));
    const int gained = host.mesh()->getNumFacets() - facets;
    QVERIFY(gained > 0);
    // The gain in facets is measured on the mesh and compared as a number. The count of vertices
    // lies between the checked beginning and the checked end of the message, so its value is left
    // open. The status line is printed on failure.
    QVERIFY2(host.status().startsWith(QStringLiteral("Merged 1 figure into \"Mannequin\", which gained %1 facets and ").arg(gained)),
             qPrintable(host.status()));
    QVERIFY(host.status().endsWith(QStringLiteral(" vertices; the undo history was cleared.")));
    QVERIFY(hxApp->getLog().contains(host.status()));
}

namespace {
// The tree's rows, depth first: "label|kind", indented by two blanks a level.
QStringList treeRows(const QTreeWidget* tree)
{
    QStringList rows;
    // A std::function so that it can call itself. A row is written before its children: "Hat",
    // five levels down, becomes ten blanks followed by "Hat|Rigid follow node".
    const std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
        rows << QString(depth * 2, QLatin1Char(' ')) + item->text(0) + QLatin1Char('|') + item->text(1);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return rows;
}
} // namespace

void TestSitting::sceneTreeFollowsTheScene()
{
    HostWindow host;
    QVERIFY(host.exposed);
    auto* tree = host.window.findChild<HxSceneTree*>(QStringLiteral("HxSceneTree"));
    QVERIFY(tree && tree->isVisible());
    // The expected list fixes order, nesting and kind at once. The rigid follow node appears below
    // the bone "head", while the fitted figure stays at the top level although it follows
    // Mannequin; that relation is in its tool tip.
    QCOMPARE(treeRows(tree), (QStringList{"Mannequin|Figure", "  hip|Bone", "    chest|Bone", "      neck|Bone", "        head|Bone",
                                          "          Hat|Rigid follow node", "Shirt|Fitted figure",
                                          "  shirtHip|Bone", "    shirtChest|Bone"}));
    // The primary selection is the current row, and the status line names it.
    QCOMPARE(tree->nodeOf(tree->currentItem()), static_cast<HxNode*>(host.figure));
    QCOMPARE(tree->itemOf(hxScene->findNode(QStringLiteral("Shirt")))->toolTip(HxSceneTree::KindColumn), QStringLiteral("Follows Mannequin"));
    QCOMPARE(host.window.findChild<QLabel*>(QStringLiteral("HxHostActiveObjectLbl"))->text(), QStringLiteral("Active: Mannequin"));
    HxNode* shirt = hxScene->findNode(QStringLiteral("Shirt"));
    hxScene->selectAllNodes(false);
    shirt->select(true);
    // Compared without waiting: the current row has to follow a change of selection at once.
    // Renamed, added and deleted nodes are waited for with QTRY, as their rows follow from the
    // event loop.
    QCOMPARE(tree->nodeOf(tree->currentItem()), shirt);
    QCOMPARE(host.window.findChild<QLabel*>(QStringLiteral("HxHostActiveObjectLbl"))->text(), QStringLiteral("Active: Shirt"));

    // Renamed in the scene, the row follows, and so does the status line.
    shirt->setLabel(QStringLiteral("Blouse"));
    QTRY_COMPARE(tree->itemOf(shirt)->text(0), QStringLiteral("Blouse"));
    QCOMPARE(host.window.findChild<QLabel*>(QStringLiteral("HxHostActiveObjectLbl"))->text(), QStringLiteral("Active: Blouse"));

    // A node added and one deleted: the rows follow, and the tree holds nothing of the dead one.
    auto* prop = new HxNode(QStringLiteral("Box"));
    prop->setLabel(QStringLiteral("Box"));
    // The node is handed to the scene here, and the test does not delete it.
    hxScene->addNode(prop);
    QTRY_VERIFY(tree->itemOf(prop));
    QCOMPARE(tree->itemOf(prop)->text(1), QStringLiteral("Node"));
    HxNode* hat = hxScene->findNode(QStringLiteral("Hat"));
    // The row is fetched while the node is alive, because the check after the delete needs the row
    // and can no longer ask for it by the node.
    QTreeWidgetItem* hatRow = tree->itemOf(hat);
    QVERIFY(hatRow);
    delete hat;
    // No event has been processed since the delete, so the row is still there and must already
    // answer null in place of the dead node. The cast gives both sides of QCOMPARE the same type.
    QCOMPARE(tree->nodeOf(hatRow), static_cast<HxNode*>(nullptr));
    QTRY_VERIFY(!treeRows(tree).join(QLatin1Char(',')).contains(QStringLiteral("Hat")));

    // A merge takes the follower off: its rows go.
    hxScene->selectAllNodes(false);
    host.figure->select(true);
    QVERIFY(HxModalAnswer::noneOpens([&] { host.action("HxPGMergeFollowerFacetsAction")->trigger(); }));
    // The shirt's rows are gone together with its bones, "head" has no child since the hat was
    // deleted, and the added "Box" is still there: the merge removed what it merged and nothing
    // else.
    QTRY_COMPARE(treeRows(tree), (QStringList{"Mannequin|Figure", "  hip|Bone", "    chest|Bone", "      neck|Bone",
                                              "        head|Bone", "Box|Node"}));
    QCOMPARE(tree->nodeOf(tree->currentItem()), static_cast<HxNode*>(host.figure));
}

void TestSitting::sceneTreeChoosesRenamesAndHides()
{
    HostWindow host;
    QVERIFY(host.exposed);
    auto* tree = host.window.findChild<HxSceneTree*>(QStringLiteral("HxSceneTree"));
    QVERIFY(tree);
    // A click on a row selects that node alone.
    HxNode* shirt = hxScene->findNode(QStringLiteral("Shirt"));
    QTreeWidgetItem* row = tree->itemOf(shirt);
    tree->scrollToItem(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(row).center());
    // Both sides of choosing are checked: the clicked node is the primary selection, and the
    // figure selected by HostWindow no longer is selected.
    QCOMPARE(hxScene->getPrimarySelection(), shirt);
    QVERIFY(!host.figure->isSelected());

    // Double-click, type, Enter: renamed.
    QCoreApplication::processEvents();
    // The row is asked for again after the events have run, as the tree may have made its rows
    // anew and the old pointer would then be dead.
    row = tree->itemOf(shirt);
    // Opens the editor directly, in place of the double-click; typing and Return then go the same
    // way as for a person.
    tree->editItem(row, HxSceneTree::NameColumn);
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Jacket"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(shirt->getLabel(), QStringLiteral("Jacket"));
    QCOMPARE(host.status(), QStringLiteral("Renamed \"Shirt\" to \"Jacket\"."));
    // An empty name is refused, with a word.
    QCoreApplication::processEvents();
    row = tree->itemOf(shirt);
    QCOMPARE(row->text(HxSceneTree::NameColumn), QStringLiteral("Jacket"));
    // Setting the text directly reports a changed item as a finished edit would. A single blank
    // counts as an empty name, so the node keeps its label and the status line gives the reason.
    row->setText(HxSceneTree::NameColumn, QStringLiteral(" "));
    QCOMPARE(shirt->getLabel(), QStringLiteral("Jacket"));
    QCOMPARE(host.status(), QStringLiteral("\"Jacket\" keeps its name: a node needs a name."));

    // The box hides and shows the node; hidden elsewhere, the box follows.
    row->setCheckState(HxSceneTree::NameColumn, Qt::Unchecked);
    QVERIFY(!shirt->isVisible());
    row->setCheckState(HxSceneTree::NameColumn, Qt::Checked);
    QVERIFY(shirt->isVisible());
    host.figure->setVisible(false);
    // Here the change starts in the scene and not in the tree, so the box is waited for, and the
    // row is looked up anew at each try.
    QTRY_COMPARE(tree->itemOf(host.figure)->checkState(HxSceneTree::NameColumn), Qt::Unchecked);
}

void TestSitting::navigationWithoutAlt_data()
{
    // Button and modifiers are stored as plain int, a type that test columns take without
    // registration, and are turned back into Qt's types in the test.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("pans");
    QTest::newRow("middle orbits") << int(Qt::MiddleButton) << int(Qt::NoModifier) << false;
    QTest::newRow("Shift+middle pans") << int(Qt::MiddleButton) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Alt+left orbits") << int(Qt::LeftButton) << int(Qt::AltModifier) << false;
    QTest::newRow("Alt+Shift+left pans") << int(Qt::LeftButton) << int(Qt::AltModifier | Qt::ShiftModifier) << true;
}

void TestSitting::navigationWithoutAlt()
{
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(bool, pans);
    HostWindow host;
    QVERIFY(host.exposed);
    Hx3DViewport* viewport = host.window.getViewport();
    HxCamera* camera = viewport->getCamera();
    const QVector3D from = camera->getWSPos();
    const QVector3D target = camera->getTarget();
    const auto mods = Qt::KeyboardModifiers(modifiers);
    const QPoint start = viewport->rect().center();
    QTest::mousePress(viewport, Qt::MouseButton(button), mods, start);
    // Built by hand because QTest::mouseMove takes no modifiers. A move has no button of its own,
    // hence NoButton, and the held button goes into the set of pressed ones; without it the
    // viewport would see a hover and not a drag.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(40, 10), Qt::NoButton, Qt::MouseButtons(button), mods);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::MouseButton(button), mods, start + QPoint(40, 10));
    QVERIFY(camera->getWSPos() != from);
    // A pan moves the target with the camera; an orbit keeps the target and the distance.
    QCOMPARE(camera->getTarget() != target, pans);
    // The distance is compared with a relative tolerance of a thousandth, as the orbit is computed
    // in floats: from 200 units away, a drift below 0.2 passes.
    if (!pans)
        QVERIFY(qAbs((camera->getWSPos() - target).length() - (from - target).length()) < 1e-3f * (from - target).length());
    // Nothing was brushed on the way.
    QVERIFY(host.mesh()->getSelectedElements(HxFacetMesh::FacetElements).isEmpty());
}

void TestSitting::viewAndBrushKeys()
{
    HostWindow host;
    QVERIFY(host.exposed);
    Hx3DViewport* viewport = host.window.getViewport();
    HxCamera* camera = viewport->getCamera();
    viewport->setFocus();
    // The distance at the start has two uses: dividing by it makes the camera's offset a unit
    // direction, and at the end it shows that the view keys turned the camera without moving it
    // nearer or farther.
    const float distance = (camera->getWSPos() - camera->getTarget()).length();
    // The number pad's 7 looks down, 1 from the front; the main row's 1 stays the selection type.
    host.tool()->setSelectionGeometryType(1);
    HostWindow::key(Qt::Key_7, Qt::KeypadModifier);
    QVector3D along = (camera->getWSPos() - camera->getTarget()) / distance;
    // On a unit direction, a component above 0.99 means within about 8 degrees of the axis, here
    // straight above the target.
    QVERIFY(along.y() > 0.99f);
    HostWindow::key(Qt::Key_1, Qt::KeypadModifier);
    along = (camera->getWSPos() - camera->getTarget()) / distance;
    QVERIFY(along.z() > 0.99f);
    // The keypad modifier is what tells the two 1 keys apart. Had the main row's command run, the
    // type would now be 0.
    QCOMPARE(host.tool()->getSelectionGeometryType(), 1);
    QVERIFY(qAbs((camera->getWSPos() - camera->getTarget()).length() - distance) < 1e-3f * distance);

    auto* brush = qobject_cast<Hx3DBrushTool*>(host.tool());
    QVERIFY(brush);
    const float radius = brush->getOuterRadius();
    HostWindow::key(Qt::Key_BracketRight);
    QVERIFY(brush->getOuterRadius() > radius);
    HostWindow::key(Qt::Key_BracketLeft);
    // Shrinks twice after growing once. One step back might just restore the first radius; the
    // second must bring it below that.
    HostWindow::key(Qt::Key_BracketLeft);
    QVERIFY(brush->getOuterRadius() < radius);

    // Tool tips name the keys; a greyed command says why.
    QCOMPARE(host.command("HxHostGrowBrushAction")->toolTip(), QStringLiteral("Grow Brush (])"));
    QVERIFY(host.action("Hx3DBrushFacetSelectionTypeAction")->toolTip().endsWith(QStringLiteral(" (1)")));
    // Without an active tool the brush commands have nothing to act on, which is the state whose
    // explanation is checked below.
    host.window.getViewportMgr()->setActiveTool(nullptr);
    QMenu* view = nullptr;
    for (QAction* a : host.window.menuBar()->actions()) {
        // The menu's text may carry an ampersand for its access key, which is taken out before
        // comparing. text() returns a copy, so the menu itself keeps it.
        if (a->text().remove(QLatin1Char('&')) == QLatin1String("View"))
            view = a->menu();
    }
    QVERIFY(view);
    // Emits the signal a menu sends just before it opens. What is connected to it runs, here
    // bringing the commands up to date, without a real popup to close again.
    QMetaObject::invokeMethod(view, "aboutToShow");
    QAction* grow = host.command("HxHostGrowBrushAction");
    QVERIFY(!grow->isEnabled());
    QCOMPARE(grow->statusTip(), QStringLiteral("The active tool has no brush."));
}

void TestSitting::layoutAt1280x800()
{
    HostWindow host;
    QVERIFY(host.exposed);
    host.window.resize(1280, 800);
    // Something logged opens the Log: it takes its room from the viewport.
    hxApp->log(QStringLiteral("A line for the log"));
    auto* log = host.window.findChild<QDockWidget*>(QStringLiteral("HxHostLogDock"));
    QTRY_VERIFY(log->isVisible());
    // A long message does not run under the count.
    hxApp->statusLine(QString(QStringLiteral("A long message ")).repeated(20));
    // The message just sent is 15 characters repeated 20 times, 300 in all, so the label would
    // need far more than its share of the status bar. The events let the layout settle before
    // anything is measured.
    QCoreApplication::processEvents();
    QTreeView* tree = host.groupTree();
    const QModelIndex first = tree->model()->index(0, 0);
    QTRY_VERIFY(tree->visualRect(first).height() > 0);
    // Counts whole rows by integer division, taking the first row's height for the others: a
    // viewport 215 pixels high with rows of 20 gives 10, which just passes.
    const int rows = tree->viewport()->height() / tree->visualRect(first).height();
    QVERIFY2(rows >= 10, qPrintable(QString::number(rows)));
    auto* status = host.window.statusBar()->findChild<QLabel*>();
    auto* count = host.window.statusBar()->findChildren<QLabel*>().last();
    // The message is the first label and the count the last. This makes sure that they are two
    // labels, as comparing one with itself would say nothing about overlap.
    QVERIFY(status != count);
    QVERIFY(!status->geometry().intersects(count->geometry()));
    QVERIFY(count->width() >= count->sizeHint().width());

    // Read back from the picture: the rows of both trees are drawn (their text
    // makes more than the two tones of an empty view).
    const QImage shot = host.window.grab().toImage();
    // Counts the different colours in a widget's part of the picture. The widget's rectangle is
    // first moved into window coordinates, then every second pixel is read in both directions: a
    // widget of 200 by 100 gives 5000 samples. An empty view yields very few colours, a view with
    // smoothed text many.
    const auto tones = [&shot, &host](QWidget* w) {
        const QRect r(w->mapTo(&host.window, QPoint(0, 0)), w->size());
        QSet<QRgb> seen;
        for (int y = r.top(); y < r.bottom(); y += 2)
            for (int x = r.left(); x < r.right(); x += 2)
                seen.insert(shot.pixel(x, y));
        return seen.size();
    };
    QVERIFY(tones(tree->viewport()) > 8);
    QVERIFY(tones(host.window.findChild<HxSceneTree*>()->viewport()) > 8);

    // A name dialog shows its whole title.
    int titleRoom = 0;
    int titleWidth = 0;
    HxModalAnswer::whileRunning([&] { host.action("HxPGECreateMaterialGroupAction")->trigger(); },
                                [&](QWidget* modal) {
                                    titleRoom = modal->width();
                                    // Measured with the font used for title bars, not the dialog's
                                    // own, since the title is drawn in that font.
                                    titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(modal->windowTitle());
                                    HxModalAnswer::cancel()(modal);
                                });
    QVERIFY(titleWidth > 0);
    // The 100 pixels on top of the text leave room for what else the title bar holds. A title 150
    // pixels wide asks for a dialog of at least 250.
    QVERIFY(titleRoom >= titleWidth + 100);
    // So does a plain message box with a short text.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Merge Fitted Figure(s) Geometry"), QStringLiteral("No."),
                    QMessageBox::Ok, &host.window);
    // Shown without exec(), so the test goes on while the box is open. The box is on the stack and
    // a child of the window; being declared after host it is destroyed first, so the window does
    // not delete it again.
    box.show();
    const int boxTitle = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(box.windowTitle());
    QTRY_VERIFY(box.width() >= boxTitle + 100);
    box.close();

    // Choosing a target group with a long name leaves the pane as wide as it was.
    QWidget* pane = host.window.findChild<QDockWidget*>(QStringLiteral("HxHostToolDock"));
    auto* target = host.window.findChild<HxMenuButton*>(QStringLiteral("GeometryEditorGroupSelectBtn"));
    QVERIFY(target);
    const int width = pane->width();
    // Both widths are taken before the long entry exists, so the comparison is with the pane as it
    // was and not with a fixed number.
    const int wanted = target->sizeHint().width();
    const int id = target->insertItem(QStringLiteral("A face group with a very long name indeed, longer than the pane"));
    target->setSelectionID(id);
    QCoreApplication::processEvents();
    QCOMPARE(target->sizeHint().width(), wanted);
    QCOMPARE(pane->width(), width);
}

void TestSitting::closedLogWaitsToBeAsked()
{
    HostWindow host;
    QVERIFY(host.exposed);
    auto* log = host.window.findChild<QDockWidget*>(QStringLiteral("HxHostLogDock"));
    auto* unread = host.window.findChild<QToolButton*>(QStringLiteral("HxHostLogUnreadBtn"));
    QVERIFY(log && unread);
    hxApp->log(QStringLiteral("First line"));
    QTRY_VERIFY(log->isVisible());
    // The program's own hide is not the person's: the next line shows it again.
    log->hide();
    // The line logged after a hide() from code must open the dock again, so a hide alone is not
    // treated as the person's choice.
    hxApp->log(QStringLiteral("Second line"));
    QTRY_VERIFY(log->isVisible());
    QVERIFY(!unread->isVisible());

    // Closed by its title bar's button: new lines are counted, not shown.
    QVERIFY(log->close());
    hxApp->log(QStringLiteral("Third line"));
    hxApp->log(QStringLiteral("Fourth line"));
    // Gives a dock that wants to show itself the chance to do so; otherwise the check that it
    // stays closed could pass too early.
    QCoreApplication::processEvents();
    QVERIFY(!log->isVisible());
    QVERIFY(unread->isVisible());
    // Just the third and fourth lines are counted: the first two were logged when the dock showed
    // itself for them.
    QCOMPARE(unread->text(), QStringLiteral("Log: 2 new lines"));
    QTest::mouseClick(unread, Qt::LeftButton);
    QTRY_VERIFY(log->isVisible());
    QVERIFY(!unread->isVisible());
    // The lines that were only counted while the dock was closed are in its text once it opens.
    QVERIFY(log->findChild<QPlainTextEdit*>()->toPlainText().endsWith(QStringLiteral("Fourth line")));

    // Closed from the View menu, then the layout reset: it shows itself again.
    log->toggleViewAction()->trigger();
    QVERIFY(!log->isVisible());
    hxApp->log(QStringLiteral("Fifth line"));
    // Closing through the View menu has the same effect as the title bar's button: the fifth line
    // is announced and the dock stays shut.
    QVERIFY(unread->isVisible());
    host.command("HxHostResetLayoutAction")->trigger();
    // The reset clears the announcement and also forgets that the person closed the log, which the
    // sixth line proves by opening it.
    QVERIFY(!unread->isVisible());
    hxApp->log(QStringLiteral("Sixth line"));
    QTRY_VERIFY(log->isVisible());
}

void TestSitting::resetLayoutAndSettings()
{
    HostWindow host;
    QVERIFY(host.exposed);
    // From here to the reset, one setting after another is moved away from its start: shading,
    // docks, selection type, options of two brushes, point sizes, colour and a column width. A new
    // setting that the reset should cover needs a change here and a check below.
    host.command("HxHostWireframeAction")->trigger();
    auto* scene = host.window.findChild<QDockWidget*>(QStringLiteral("HxHostSceneDock"));
    scene->hide();
    host.tool()->setSelectionGeometryType(2);
    host.command("HxHostFacetWiresAction")->setChecked(true);
    host.command("HxHostShowWeightsAction")->setChecked(false);
    // The running tool's options, and those of a brush that is not active.
    auto* editor = qobject_cast<Hx3DBrushTool*>(host.tool());
    QVERIFY(editor);
    // A second brush that is registered but not active, to show that the reset reaches the tools
    // in the manager and not just the running one. It is handed to the viewport manager and not
    // deleted here.
    auto* other = new Hx3DBrushTool(QStringLiteral("Other brush"), true);
    host.window.getViewportMgr()->addTool(other);
    for (Hx3DBrushTool* brush : {editor, other}) {
        brush->setOuterRadius(80);
        brush->enableSymmetry(true);
        brush->setSymmetryAxis(HxPolygonSelectionTool::Z_AXIS);
    }
    host.command("HxHostSelectThroughAct")->setChecked(true);
    // The command was set once, yet the inactive brush follows it too, so this option is shared by
    // the brushes and not kept by the active one alone.
    QVERIFY(other->selectsThrough());
    // The first argument is never read as a value: a null pointer of the wanted type tells the
    // generic lambda what to search for. (QSpinBox*)nullptr makes it findChild<QSpinBox*>, and the
    // caller gets that type back.
    const auto find = [&host](auto* type, const char* name) {
        return host.window.findChild<std::remove_pointer_t<decltype(type)>*>(QLatin1String(name));
    };
    auto* pointSize = find((QDoubleSpinBox*)nullptr, "GeometryEditorPointSizeSbx");
    auto* detailSize = find((QDoubleSpinBox*)nullptr, "GeometryEditorDetailPointSizeSbx");
    auto* highlight = find((HxColorWgt*)nullptr, "GeometryEditorHighlightClrWgt");
    QVERIFY(pointSize && detailSize && highlight);
    // The starting values are read from the widgets and not written down as numbers, so the check
    // after the reset still holds if the defaults change.
    const double firstSize = pointSize->value();
    const QColor firstColor = highlight->getValue();
    pointSize->setValue(firstSize + 4);
    detailSize->setValue(detailSize->value() + 6);
    // The colour is set on the tool by the slot's name, and the next line shows the pane's colour
    // widget following it. Sizes, in contrast, are changed through the pane.
    QVERIFY(QMetaObject::invokeMethod(editor, "setHighlightColor", Q_ARG(QColor, QColor(Qt::green))));
    QCOMPARE(highlight->getValue(), QColor(Qt::green));
    QTreeView* groups = host.groupTree();
    const int firstWidth = groups->header()->sectionSize(2);
    groups->header()->resizeSection(2, firstWidth + 40);
    // Something must have been saved by now, or the empty list of keys after the reset would prove
    // nothing.
    QVERIFY(!QSettings(host.env.settingsFile(), QSettings::IniFormat).allKeys().isEmpty());

    host.command("HxHostResetLayoutAction")->trigger();
    QVERIFY(scene->isVisible());
    QVERIFY(host.command("HxHostSmoothShadedAction")->isChecked());
    QVERIFY(!host.command("HxHostFacetWiresAction")->isChecked());
    QVERIFY(host.command("HxHostShowWeightsAction")->isChecked());
    QCOMPARE(host.tool()->getSelectionGeometryType(), 0);
    for (Hx3DBrushTool* brush : {editor, other}) {
        QCOMPARE(brush->getOuterRadius(), Hx3DBrushTool::c_defaultOuterRadius);
        QVERIFY(!brush->symmetryEnabled());
        QCOMPARE(brush->getSymmetryAxis(), int(HxPolygonSelectionTool::X_AXIS));
        QVERIFY(!brush->selectsThrough());
    }
    QVERIFY(!host.command("HxHostSelectThroughAct")->isChecked());
    // The pane shows what the tool has now.
    QCOMPARE(find((QSpinBox*)nullptr, "GeometryEditorRadiusSbx")->value(), int(Hx3DBrushTool::c_defaultOuterRadius));
    QVERIFY(!find((QGroupBox*)nullptr, "GeometryEditorUseSymmetryCbx")->isChecked());
    QVERIFY(find((QRadioButton*)nullptr, "GeometryEditorSymmetryXAxisBtn")->isChecked());
    QCOMPARE(pointSize->value(), firstSize);
    // Compared with the point size's first value on purpose: the two sizes start out equal, and
    // the 6 added to this one must be gone.
    QCOMPARE(detailSize->value(), firstSize);
    QCOMPARE(highlight->getValue(), firstColor);
    QCOMPARE(groups->header()->sectionSize(2), firstWidth);
    QCOMPARE(host.window.size(), QSize(1280, 800));
    // Opens the settings file afresh, so the keys come from what is stored and not from an object
    // that was open during the reset. No key may be left, not even one written by the reset
    // itself.
    QCOMPARE(QSettings(host.env.settingsFile(), QSettings::IniFormat).allKeys(), QStringList());
    QCOMPARE(host.status(), QStringLiteral("The panes are back where they start, and the saved settings are forgotten."));
}

namespace {
// What looks wrong in a small dialog, one line each; empty when nothing does.
QStringList untidiness(QWidget* dialog)
{
    // Expects a dialog that is already shown and laid out, because visibility and sizes are read
    // as they are. Each finding carries its measures, so that a failed test can be understood
    // without a picture.
    QStringList found;
    if (dialog->width() < HxBasicDialog::titleWidth(dialog->windowTitle()))
        found << QStringLiteral("title cut: %1 wide for \"%2\"").arg(dialog->width()).arg(dialog->windowTitle());
    // The buttons close the dialog: nothing of it shows below them.
    QDialogButtonBox* buttons = nullptr;
    // A dialog may contain other windows with buttons of their own, so a box counts only if it is
    // visible and its window is this dialog.
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
        if (box->isVisible() && box->window() == dialog)
            buttons = box;
    }
    if (!buttons) {
        // The checks that follow measure from the button box, so without one the function returns
        // what it has found so far.
        found << QStringLiteral("no buttons");
        return found;
    }
    const QRect buttonsAt(buttons->mapTo(dialog, QPoint(0, 0)), buttons->size());
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Passed over are hidden widgets, those of other windows, the button box with its buttons,
        // and the containers around the box. The containers must reach down to the buttons and
        // would otherwise be reported in every dialog.
        if (!w->isVisible() || w->window() != dialog || w == buttons || buttons->isAncestorOf(w) || w->isAncestorOf(buttons))
            continue;
        const QRect at(w->mapTo(dialog, QPoint(0, 0)), w->size());
        // QRect::bottom() is the last row inside the rectangle. With the buttons' top at 100, a
        // widget ending at 100 still passes and one ending at 101 is reported. Widgets without any
        // area are left out.
        if (at.bottom() > buttonsAt.top() && !at.isEmpty())
            found << QStringLiteral("%1 \"%2\" reaches below the buttons' top (%3 > %4)")
                         .arg(QLatin1String(w->metaObject()->className()), w->objectName())
                         .arg(at.bottom())
                         .arg(buttonsAt.top());
        if (qobject_cast<QSizeGrip*>(w))
            found << QStringLiteral("a size grip");
    }
    const int margin = dialog->layout() ? dialog->layout()->contentsMargins().bottom() : 0;
    // Compares the rows below the buttons with the layout's bottom margin, allowing two pixels
    // more. With a height of 200 and the buttons' last row at 188, 11 rows are left: fine with a
    // margin of 9, reported with a margin of 8.
    if (dialog->height() - 1 - buttonsAt.bottom() > margin + 2)
        found << QStringLiteral("a strip of %1 px under the buttons (margin %2)").arg(dialog->height() - 1 - buttonsAt.bottom()).arg(margin);
    // A label shows its whole text unless it wraps.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // A wrapping label is meant to be narrower than its one-line width, so just the labels
        // that do not wrap are compared with their size hint.
        if (label->isVisible() && !label->wordWrap() && !label->text().isEmpty() && label->width() < label->sizeHint().width())
            found << QStringLiteral("label \"%1\" clipped: %2 < %3").arg(label->text()).arg(label->width()).arg(label->sizeHint().width());
    }
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->width() < button->sizeHint().width())
            found << QStringLiteral("button \"%1\" clipped: %2 < %3").arg(button->text()).arg(button->width()).arg(button->sizeHint().width());
    }
    return found;
}
} // namespace

void TestSitting::smallDialogsAreTidy_data()
{
    // A command's class (plug-in or host action) or a host command's object name, and what it needs first.
    QTest::addColumn<QString>("command");
    // What the test sets up before the command: "facets" or "edges" selects some, "prompts" turns
    // the questions on, and "Hat" or "Shirt" is the node to select. An empty string leaves the
    // figure selected as HostWindow made it. A new word needs a branch in smallDialogsAreTidy.
    QTest::addColumn<QString>("prepare");
    for (const char* create : {"HxPGECreateFaceGroupAction", "HxPGECreateMaterialGroupAction", "HxPGECreateRegionGroupAction",
                               "HxPGECreateRigidityGroupAction", "HxPGECreateSelectionGroupAction"})
        QTest::newRow(create) << QString::fromLatin1(create) << QString();
    // QTest turns string literals streamed into a QString column into QStrings, so these rows may
    // be written without QStringLiteral.
    QTest::newRow("from selection") << "HxPGECreateFaceGroupFromSelectionAction" << "facets";
    QTest::newRow("rigid follow node") << "HxPGECreateRigidFollowNodeFromSelectionAction" << "facets";
    QTest::newRow("rigid follow reference") << "HxPGESetRigidFollowReferenceAction" << "facets";
    QTest::newRow("graft target faces") << "HxPGESetGraftTargetFacesAction" << "facets";
    QTest::newRow("auto-hide faces") << "HxPGESetAutoHideFacesAction" << "facets";
    QTest::newRow("rigidity editor") << "HxPGEditRigidityGroupsAction" << QString();
    QTest::newRow("rigidity editor of a follow node") << "HxPGEditRigidityGroupsAction" << "Hat";
    QTest::newRow("subdivision weight") << "HxPGSetSubDWeightAction" << "edges";
    QTest::newRow("region editor") << "HxFSRegionEditorAction" << QString();
    QTest::newRow("merge finished") << "HxPGMergeFollowerFacetsAction" << "prompts";
    QTest::newRow("undo limit") << "HxHostUndoLimitAction" << QString();
    QTest::newRow("sharp angle") << "HxHostLinkedAngleLimitAction" << QString();
    QTest::newRow("transfer groups") << "HxHostTransferGroupsAction" << QString();
    QTest::newRow("find covered facets") << "HxHostFindCoveredFacetsAction" << "Shirt";
}

void TestSitting::smallDialogsAreTidy()
{
    QFETCH(QString, command);
    QFETCH(QString, prepare);
    HostWindow host;
    QVERIFY(host.exposed);
    host.window.resize(1280, 800);
    if (prepare == QLatin1String("prompts"))
        hxApp->setShowPrompts(true);
    if (prepare == QLatin1String("facets")) {
        host.tool()->setSelectionGeometryType(HxPolygonSelectionTool::FACET_SELECTION);
        host.mesh()->setElementsSelected(HxFacetMesh::FacetElements, {10, 11, 12}, true);
    }
    if (prepare == QLatin1String("edges")) {
        host.tool()->setSelectionGeometryType(HxPolygonSelectionTool::EDGE_SELECTION);
        host.mesh()->setElementsSelected(HxFacetMesh::EdgeElements, {10, 11, 12}, true);
    }
    if (prepare == QLatin1String("Hat") || prepare == QLatin1String("Shirt")) {
        // Clears the selection first, so that the named node is the only one selected and the
        // command works on it and not on the figure.
        hxScene->selectAllNodes(false);
        hxScene->findNode(prepare)->select(true);
    }
    // Lets the window take in the new size and selection before the command is asked whether it is
    // available.
    QCoreApplication::processEvents();
    HxAction* action = host.action(qPrintable(command));
    // The name is tried as a class name first and as an object name if that finds nothing, so one
    // column serves both kinds of command.
    QAction* qaction = action ? action : host.command(qPrintable(command));
    QVERIFY(qaction);
    // A command that cannot run would open no dialog. Checking its reason first makes the failure
    // say why, and not just that nothing opened.
    if (action)
        QVERIFY2(action->getUnavailableReason().isEmpty(), qPrintable(action->getUnavailableReason()));
    QStringList found;
    QString title;
    const int opened = HxModalAnswer::whileRunning([&] { qaction->trigger(); }, [&](QWidget* modal) {
        // Only the first real dialog is examined, which the title recorded below marks as seen. A
        // popup, or a further dialog that follows, is closed so that the command can finish.
        if (!title.isNull() || modal->windowType() == Qt::Popup) {
            modal->close();
            return;
        }
        title = modal->windowTitle();
        if (qobject_cast<QMessageBox*>(modal) && prepare != QLatin1String("prompts"))
            found << QStringLiteral("a message in place of the dialog: %1").arg(qobject_cast<QMessageBox*>(modal)->text());
        // As the person sees it: laid out and drawn.
        QTest::qWait(50);
        found = untidiness(modal);
        const QString folder = qEnvironmentVariable("HX_SHOT_DIR");
        if (!folder.isEmpty())
            modal->grab().save(QDir(folder).filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png")));
        // A dialog is left by reject(), so that the command takes it as cancelled; any other modal
        // widget is just closed.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    QVERIFY(opened >= 1);
    QVERIFY(!title.isEmpty());
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String("; "))));
}

// The sitting a new person has, step by step in the real window at 1280x800:
// every step shows what it did on the status line, and every dialog on the
// way is tidy. With HX_SHOT_DIR set, each step and dialog is saved as a picture.
void TestSitting::aWholeSitting()
{
    // One window carries the whole test, and each step builds on what the earlier ones left: the
    // brushed facets are grouped and then deleted, the groups are copied later, and the exported
    // file is the one imported. Moving or removing a step changes what the following ones find.
    HostWindow host;
    QVERIFY(host.exposed);
    host.window.resize(1280, 800);
    // As hxhost starts: the figure framed.
    QCoreApplication::processEvents();
    // Framing puts the figure in view, which the stroke below relies on when it turns a point in
    // the scene into a place on the screen.
    host.window.getViewport()->frameAll();
    hxApp->setShowPrompts(true);
    // Holds the exported and the saved file, and is deleted with its contents when the test ends.
    QTemporaryDir dir;
    const QString folder = qEnvironmentVariable("HX_SHOT_DIR");
    int shots = 0;
    // Does nothing unless the folder is set. The pictures are numbered in the order they are
    // taken, with two digits so that they sort: the first is "01-start.png".
    const auto shoot = [&](QWidget* w, const QString& name) {
        if (!folder.isEmpty())
            w->grab().save(QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(++shots, 2, 10, QLatin1Char('0')).arg(name)));
    };
    QStringList untidy;
    // Answers the dialogs of one step in turn; each is looked at before it is answered.
    const auto run = [&](const QString& step, QAction* command, const QList<HxModalAnswer::Answer>& answers) {
        // The status line is emptied first, so that a message found after the step was written by
        // that step and is not left over from the one before.
        hxApp->statusLine(QString());
        int next = 0;
        const int opened = HxModalAnswer::whileRunning([&] { command->trigger(); }, [&](QWidget* modal) {
            QTest::qWait(30);
            // Popups are not dialogs, and the file dialog is Qt's own layout, so neither is
            // checked for tidiness. They are still answered and saved as pictures.
            if (modal->windowType() != Qt::Popup && !qobject_cast<QFileDialog*>(modal)) {
                for (const QString& what : untidiness(modal))
                    untidy << QStringLiteral("%1, \"%2\": %3").arg(step, modal->windowTitle(), what);
            }
            shoot(modal, step + QStringLiteral("-dialog"));
            // The answers are used in the order given, and the counter moves on before the answer
            // runs, so a dialog opened from within an answer takes the next one. A dialog beyond
            // the list is closed, but still counted in the number returned, where callers that
            // expect an exact number notice it.
            if (next < answers.size())
                answers[next++](modal);
            else
                modal->close();
        });
        QCoreApplication::processEvents();
        shoot(&host.window, step);
        return opened;
    };
    const auto typed = [](const QString& text) {
        // The text is captured by value, because the answer runs after typed() has returned. It
        // goes to whatever has the focus without a click, so the step also shows that the dialog
        // opens ready for typing.
        return [text](QWidget* modal) {
            QWidget* field = modal->focusWidget();
            QVERIFY(qobject_cast<QLineEdit*>(field));
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        };
    };
    const auto chooseFile = [](const QString& file) {
        return [file](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(QFileInfo(file).absolutePath());
            dialog->selectFile(file);
            // As typed into the name field, whatever the dialog suggested.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QFileInfo(file).fileName());
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
        };
    };
    // A node picker says what the choice is for.
    const auto pick = [](const QString& row, const QString& prompt) {
        return [row, prompt](QWidget* modal) {
            auto* said = modal->findChild<QLabel*>(QStringLiteral("HxNodeDlgPrompt"));
            // The prompt has to be visible and not just present, since the person must be able to
            // read what the choice is for.
            QVERIFY(said && said->isVisible());
            QCOMPARE(said->text(), prompt);
            HxModalAnswer::chooseRow(row)(modal);
        };
    };
    shoot(&host.window, QStringLiteral("start"));

    // The brush: a stroke across the figure's middle selects facets, and the count says how many.
    Hx3DViewport* viewport = host.window.getViewport();
    QPointF middle;
    QVERIFY(viewport->worldToScreen(QVector3D(0, 0.5f * hxSampleSceneUnit, 0.3f * hxSampleSceneUnit), &middle));
    // The stroke starts 30 pixels left of the projected point and ends 30 to its right. The loop
    // sends seven moves, at 0, 10 and so on up to 60, because a brush works along the moves and
    // not from press and release alone.
    const QPoint from = middle.toPoint() - QPoint(30, 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (int x = 0; x <= 60; x += 10) {
        QMouseEvent move(QEvent::MouseMove, from + QPoint(x, 0), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(60, 0));
    // How many facets the stroke meets depends on view and brush, so the number is read here, and
    // the count label and the later delete are compared with it.
    const int brushed = host.mesh()->getSelectedElements(HxFacetMesh::FacetElements).size();
    QVERIFY(brushed > 0);
    QTRY_COMPARE(host.window.statusBar()->findChildren<QLabel*>().last()->text(), QStringLiteral("%1 facets selected").arg(brushed));
    shoot(&host.window, QStringLiteral("brushed"));

    // Groups of every kind from what the brush chose, each named by typing.
    const struct
    {
        const char* action;
        const char* name;
        const char* category;
    } groups[] = {
        {"HxPGECreateFaceGroupFromSelectionAction", "Belt", "Face Groups"},
        {"HxPGECreateMaterialGroupFromSelectionAction", "Leather", "Surfaces"},
        {"HxPGECreateRegionGroupFromSelectionAction", "Waist", "Regions"},
        // Rigidity groups are listed while vertices are picked.
        {"HxPGECreateRigidityGroupFromSelectionAction", "Buckle", nullptr},
        {"HxPGECreateSelectionGroupFromSelectionAction", "Stroke", "Selection Sets"},
    };
    for (const auto& g : groups) {
        HxAction* action = host.action(g.action);
        // Checked before running, because these commands need the brushed facets: an empty reason
        // means that the command is available.
        QVERIFY2(action && action->getUnavailableReason().isEmpty(), g.action);
        QCOMPARE(run(QLatin1String(g.name), action, {typed(QLatin1String(g.name))}), 1);
        QVERIFY2(!host.status().isEmpty(), g.action);
        // The group kinds with a category are looked for in the tree, waiting for it to be filled.
        // The rigidity group has none, so it is looked for in the shape itself.
        if (g.category)
            QTRY_VERIFY2(host.row(QLatin1String(g.category), QLatin1String(g.name)).isValid(), g.name);
        else
            QVERIFY(HxShape::getCurrentShapeForNode(host.figure)->findRigidityGroup(QLatin1String(g.name)));
    }

    // Details: the tab shows, and the tree keeps its rows readable.
    auto* tabs = host.window.findChild<QDockWidget*>(QStringLiteral("HxHostToolDock"))->findChild<QTabWidget*>();
    QVERIFY(tabs);
    // The second tab is opened for the picture, then the first is chosen again for the steps that
    // follow.
    tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    shoot(&host.window, QStringLiteral("details"));
    tabs->setCurrentIndex(0);

    // Deleting the stroke's facets, with the question first.
    const int facets = host.mesh()->getNumFacets();
    QCOMPARE(run(QStringLiteral("delete"), host.action("HxPGDeleteSelectedFacetsAction"), {HxModalAnswer::press(QStringLiteral("Yes"))}), 1);
    // The groups made in between must have left the stroke selected, for exactly the brushed
    // facets go.
    QCOMPARE(host.mesh()->getNumFacets(), facets - brushed);
    QVERIFY2(host.status().startsWith(QStringLiteral("Deleted %1 facets").arg(brushed)), qPrintable(host.status()));

    // A morph dialled by typing its value.
    auto* headSize = [&] {
        // The value boxes share one object name and are told apart by their "morph" property.
        for (auto* box : host.window.findChildren<QDoubleSpinBox*>(QStringLiteral("HxMorphPanelValueSbx"))) {
            if (box->property("morph").toString() == QLatin1String("HeadSize"))
                return box;
        }
        // The cast is needed because both returns of the lambda must have the same type, and a
        // bare nullptr would not.
        return static_cast<QDoubleSpinBox*>(nullptr);
    }();
    QVERIFY(headSize);
    // The dialogs have closed: the window has the keys again.
    QApplication::setActiveWindow(&host.window);
    headSize->setFocus();
    QVERIFY(headSize->hasFocus());
    headSize->selectAll();
    QTest::keyClicks(headSize, QStringLiteral("1"));
    QTest::keyClick(headSize, Qt::Key_Return);
    QCOMPARE(headSize->value(), 1.0);
    QVERIFY(!headSize->hasFocus());
    // After Return the number must not stay highlighted, so the field no longer looks as if it
    // were being edited.
    QVERIFY(!headSize->findChild<QLineEdit*>()->hasSelectedText());
    shoot(&host.window, QStringLiteral("morph"));

    // Fitting: facets of the figure hidden under the shirt.
    host.tool()->setSelectionGeometryType(HxPolygonSelectionTool::FACET_SELECTION);
    host.mesh()->setElementsSelected(HxFacetMesh::FacetElements, {300, 301, 302}, true);
    QCOMPARE(run(QStringLiteral("auto-hide"), host.action("HxPGESetAutoHideFacesAction"), {HxModalAnswer::chooseRow(QStringLiteral("Shirt"))}), 1);
    QVERIFY2(!host.status().isEmpty(), "auto-hide says nothing");

    // The collar's graft faces, chosen by row.
    QCOMPARE(run(QStringLiteral("graft"), host.action("HxPGESetGraftTargetFacesAction"),
                 {HxModalAnswer::chooseRow(QStringLiteral("Shirt : Open Collar"))}),
             1);
    QVERIFY2(!host.status().isEmpty(), "the graft faces say nothing");

    // A subdivision weight typed for two edges.
    host.tool()->setSelectionGeometryType(HxPolygonSelectionTool::EDGE_SELECTION);
    host.mesh()->setElementsSelected(HxFacetMesh::EdgeElements, {20, 21}, true);
    // The value is set on the input dialog directly and accepted; this step is about the command's
    // result, not about typing.
    QCOMPARE(run(QStringLiteral("weight"), host.action("HxPGSetSubDWeightAction"), {[](QWidget* modal) {
                     auto* input = qobject_cast<QInputDialog*>(modal);
                     QVERIFY(input);
                     input->setDoubleValue(0.5);
                     input->accept();
                 }}),
             1);
    QVERIFY2(!host.status().isEmpty(), "the weight says nothing");
    // Goes back to facets, because the follow-node steps below work on the selected facets.
    host.tool()->setSelectionGeometryType(HxPolygonSelectionTool::FACET_SELECTION);

    // Unused vertices: the delete took its own along, so there are none, and that is said.
    run(QStringLiteral("unused"), host.action("HxPGDeleteUnusedVerticesAction"),
        {HxModalAnswer::press(QStringLiteral("Yes")), HxModalAnswer::press(QStringLiteral("OK"))});
    // Two answers were supplied, but the number of dialogs is not compared: with nothing to delete
    // the command may need fewer. What counts is that it says something.
    QVERIFY2(!host.status().isEmpty(), "deleting unused vertices says nothing");

    // The rigidity editor, a group made there by typing its name.
    QCOMPARE(run(QStringLiteral("rigidity"), host.action("HxPGEditRigidityGroupsAction"), {[](QWidget* modal) {
                     auto* name = modal->findChild<QLineEdit*>(QStringLiteral("RigidityGroupName"));
                     QVERIFY(name);
                     name->selectAll();
                     QTest::keyClicks(name, QStringLiteral("Hands"));
                     QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("CreateButton")), Qt::LeftButton);
                     // The button creates the group while the editor stays open, and Return then
                     // closes the editor, which ends the step.
                     QTest::keyClick(modal, Qt::Key_Return);
                 }}),
             1);
    QVERIFY(HxShape::getCurrentShapeForNode(host.figure)->findRigidityGroup(QStringLiteral("Hands")));

    // A rigid follow node on the selected facets, named by typing, then its reference set again.
    QCOMPARE(run(QStringLiteral("follow-node"), host.action("HxPGECreateRigidFollowNodeFromSelectionAction"), {typed(QStringLiteral("Badge"))}), 1);
    QVERIFY(hxScene->findNode(QStringLiteral("Badge")));
    QVERIFY2(host.status().contains(QStringLiteral("Badge")), qPrintable(host.status()));
    // Puts the selection back on the figure alone, whatever the last command left selected,
    // because the next one works on the figure's facets.
    hxScene->selectAllNodes(false);
    host.figure->select(true);
    QCoreApplication::processEvents();
    host.mesh()->setElementsSelected(HxFacetMesh::FacetElements, {303, 304}, true);
    // The number in the prompt is read from the mesh when the arguments are built, before the
    // command runs. It is not written as 2, since facets selected earlier may still be selected
    // besides 303 and 304.
    QCOMPARE(run(QStringLiteral("follow-reference"), host.action("HxPGESetRigidFollowReferenceAction"), {pick(QStringLiteral("Badge"), QStringLiteral("The rigid follow node to follow the %1 selected facets of \"Mannequin\":").arg(host.mesh()->getSelectedElements(HxFacetMesh::FacetElements).size()))}), 1);
    QVERIFY2(host.status().contains(QStringLiteral("Badge")), qPrintable(host.status()));

    // The merge of the shirt into the figure: a question, then a word of what came.
    QCOMPARE(run(QStringLiteral("merge"), host.action("HxPGMergeFollowerFacetsAction"),
                 {HxModalAnswer::press(QStringLiteral("Yes")), HxModalAnswer::press(QStringLiteral("OK"))}),
             2);
    QVERIFY2(host.status().startsWith(QStringLiteral("Merged 1 figure")), qPrintable(host.status()));
    // The Log opened with it, and shows its lines whole.
    auto* log = host.window.findChild<QPlainTextEdit*>(QStringLiteral("HxLogPanel"));
    QTRY_VERIFY(log && log->isVisible());
    QVERIFY(log->toPlainText().contains(host.status()));
    // A scroll range of 0 means that no line is wider than the panel, so the messages can be read
    // without scrolling sideways.
    QCOMPARE(log->horizontalScrollBar()->maximum(), 0);

    // OBJ out and in again, then the groups copied onto what came in.
    const QString obj = dir.filePath(QStringLiteral("figure.obj"));
    // At least one dialog is required here, not an exact number; the file on disk and the status
    // line show whether the export was done.
    QVERIFY(run(QStringLiteral("export"), host.command("HxHostExportAction"),
                {HxModalAnswer::press(QStringLiteral("Selected Object")), chooseFile(obj)})
            >= 1);
    QVERIFY2(QFile::exists(obj), qPrintable(host.status()));
    QVERIFY2(host.status().startsWith(QStringLiteral("Exported ")), qPrintable(host.status()));
    QCOMPARE(run(QStringLiteral("import"), host.command("HxHostImportAction"),
                 {chooseFile(obj), HxModalAnswer::press(QStringLiteral("Add to Scene"))}),
             2);
    // The imported node carries the file's base name: "figure.obj" gives "figure".
    HxNode* imported = hxScene->findNode(QStringLiteral("figure"));
    QVERIFY(imported);
    QVERIFY2(host.status().contains(QStringLiteral("figure.obj")), qPrintable(host.status()));
    // The import must become the primary selection, because the next command copies groups onto
    // the selected object, and its prompt names "figure".
    QCOMPARE(hxScene->getPrimarySelection(), imported);
    QCOMPARE(run(QStringLiteral("copy-groups"), host.command("HxHostCopyGroupsAction"),
                 {pick(QStringLiteral("Mannequin"), QStringLiteral("The object to copy groups from onto figure:")), [](QWidget* modal) { qobject_cast<QDialog*>(modal)->accept(); }}),
             2);
    QVERIFY2(host.status().startsWith(QStringLiteral("Copied groups from Mannequin")), qPrintable(host.status()));
    // What came over is in the shape and in the tree.
    HxShape* copied = HxShape::getCurrentShapeForNode(imported);
    QVERIFY(copied->getGeometryRegion() && copied->getGeometryRegion()->findRegion(QStringLiteral("Face")));
    // The shape was checked above; here the tree is. It shows the groups of the selected object,
    // so these rows belong to the imported one.
    QTRY_VERIFY(host.row(QStringLiteral("Regions"), QStringLiteral("Face")).isValid());
    QTRY_VERIFY(host.row(QStringLiteral("Selection Sets"), QStringLiteral("Stroke")).isValid());

    // Saved, then closed without a question.
    const QString scene = dir.filePath(QStringLiteral("sitting.hxscene"));
    QCOMPARE(run(QStringLiteral("save"), host.command("HxHostSaveAsAction"), {chooseFile(scene)}), 1);
    QVERIFY(QFile::exists(scene));
    QVERIFY2(host.status().startsWith(QStringLiteral("Saved ")), qPrintable(host.status()));
    // The scene has just been saved, so closing must not ask about changes.
    QVERIFY(HxModalAnswer::noneOpens([&] { host.window.close(); }));
    QVERIFY(!host.window.isVisible());

    // The findings of all steps are gathered and reported together at the end, so one run lists
    // every untidy dialog and not just the first.
    QVERIFY2(untidy.isEmpty(), qPrintable(untidy.join(QLatin1Char('\n'))));
}

void TestSitting::regionEditorSaysWhatItRefuses()
{
    HostWindow host;
    QVERIFY(host.exposed);
    HxAction* editor = host.action("HxFSRegionEditorAction");
    QVERIFY(editor);
    // These are filled while the editor is open and compared after it has closed, so that a wrong
    // text does not leave the dialogs standing.
    QStringList asked;
    QString note;
    QString retyped;
    QString rootNote;
    const int opened = HxModalAnswer::whileRunning([&] { editor->trigger(); }, [&](QWidget* modal) {
        auto* tree = modal->findChild<QTreeWidget*>(QStringLiteral("HxRegionEditorDlgTree"));
        QVERIFY(tree);
        const QList<QTreeWidgetItem*> lower = tree->findItems(QStringLiteral("Lower"), Qt::MatchRecursive);
        // The name must be unique in the tree, so that the renamed region is certainly the one
        // looked up at the end.
        QCOMPARE(lower.size(), 1);
        tree->setCurrentItem(lower.first());
        QPushButton* rename = nullptr;
        QPushButton* remove = nullptr;
        // The two buttons are found by their captions, so a change of wording has to be made here
        // as well.
        for (QPushButton* b : modal->findChildren<QPushButton*>()) {
            if (b->text() == QLatin1String("Rename..."))
                rename = b;
            if (b->text() == QLatin1String("Delete"))
                remove = b;
        }
        QVERIFY(rename && remove);
        // A taken name is refused with a word, and the question comes again with what was typed.
        HxModalAnswer::whileRunning([&] { QTest::mouseClick(rename, Qt::LeftButton); }, [&](QWidget* input) {
            auto* dialog = qobject_cast<QInputDialog*>(input);
            QVERIFY(dialog);
            asked << dialog->labelText();
            // The prompts are counted by the texts noted so far. At the first, the taken name
            // "Face" is entered; at the second, the text already in the field is kept as retyped,
            // and the dialog is cancelled. Without the cancel the question would go on coming
            // back.
            if (asked.size() == 1) {
                dialog->setTextValue(QStringLiteral("Face"));
                dialog->accept();
            } else {
                retyped = dialog->textValue();
                dialog->reject();
            }
        });
        // Read at once, because the refused delete below writes its message into the same label.
        note = modal->findChild<QLabel*>(QStringLiteral("HxRegionEditorDlgNote"))->text();
        // The root stays, and says why.
        tree->setCurrentItem(tree->topLevelItem(0));
        QTest::mouseClick(remove, Qt::LeftButton);
        auto* shown = modal->findChild<QLabel*>(QStringLiteral("HxRegionEditorDlgNote"));
        // A hidden label counts as having said nothing: its text is replaced by an empty string,
        // and the comparison with the expected sentence fails.
        rootNote = shown->isVisible() ? shown->text() : QString();
        // Closes the editor, which ends the modal loop that trigger() is waiting in.
        qobject_cast<QDialog*>(modal)->reject();
    });
    QCOMPARE(opened, 1);
    QCOMPARE(asked, (QStringList{"Name:", "\"Face\" is taken by another region.\nName:"}));
    QCOMPARE(retyped, QStringLiteral("Face"));
    QCOMPARE(note, QStringLiteral("\"Lower\" keeps its name: \"Face\" is taken by another region."));
    QCOMPARE(rootNote, QStringLiteral("\"Actor\" stays: it holds every other region."));
    // The last refusal must be on the window's status line too, so it can still be read after the
    // editor has closed.
    QCOMPARE(host.status(), rootNote);
    QVERIFY(HxShape::getCurrentShapeForNode(host.figure)->getGeometryRegion()->findRegion(QStringLiteral("Lower")));
}

// Supplies main() with a QApplication and runs the slots of TestSitting. The moc include after it
// is needed because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestSitting)
#include "tst_sitting.moc"
