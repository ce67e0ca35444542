// A sitting in hxhost as a person has it: the real window on the sample
// scene, driven with keys and the mouse. Typed text goes where the person
// types, commands act on the row under the cursor, and nothing is refused
// without a word.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "app/hxhostwindow.h"
#include "app/hxsamplescene.h"

#include <hx/hx3dviewport.h>
#include <hx/hxaction.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxhostactions.h>
#include <hx/hxobject.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest>

namespace {
// hxhost as main() builds it: the plug-in installed, the sample scene, the Geometry Editor active.
struct HostWindow
{
    HostWindow()
    {
        QString error;
        if (!plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error))
            qWarning("%s", qPrintable(error));
        window.installPlugins(plugins);
        figure = hxBuildSampleScene(hxScene);
        figure->select(true);
        hxApp->getUndoStack()->reset();
        window.getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool"));
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        // Keys go to the active window only.
        QApplication::setActiveWindow(&window);
        exposed = exposed && QApplication::activeWindow() == &window;
        window.getViewport()->grabFramebuffer(); // the first draw hands the selected figure to the tool
        QCoreApplication::processEvents();
    }
    HxFacetMesh* mesh() const
    {
        return qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    }
    HxPolygonSelectionTool* tool() const { return hxActiveSelectionTool(); }
    QAction* command(const char* objectName) const { return window.findChild<QAction*>(QLatin1String(objectName)); }
    HxAction* action(const char* className) const { return window.getActionMgr()->findAction(QLatin1String(className)); }
    QString status() const { return window.statusBar()->findChild<QLabel*>()->text(); }
    QTreeView* groupTree() const { return window.findChild<QTreeView*>(QStringLiteral("GeometryEditorTreeView")); }
    // The keys go where the application sends them: to the widget with the focus.
    static void type(const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClicks(focus, text);
    }
    static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    }

    HxTestEnvironment env;
    HxHostWindow window;
    HxPluginManager plugins;
    HxSkeleton* figure = nullptr;
    bool exposed = false;
};
} // namespace

class TestSitting : public QObject
{
    Q_OBJECT

private slots:
    void nameDialogTakesTypingAndEnter();
    void enterInAFieldHandsTheKeysBack();
};

void TestSitting::nameDialogTakesTypingAndEnter()
{
    HostWindow host;
    QVERIFY(host.exposed);
    HxAction* create = host.action("HxPGECreateFaceGroupAction");
    QVERIFY(create);
    QString focusName;
    QStringList tabOrder;
    bool selected = false;
    const int opened = HxModalAnswer::whileRunning([&] { create->trigger(); },
                                                   [&](QWidget* modal) {
                                                       auto* field = qobject_cast<QLineEdit*>(modal->focusWidget());
                                                       if (!field) {
                                                           focusName = modal->focusWidget() ? modal->focusWidget()->objectName() : QString();
                                                           qobject_cast<QDialog*>(modal)->reject();
                                                           return;
                                                       }
                                                       focusName = field->objectName();
                                                       // What is there is replaced by typing.
                                                       field->setText(QStringLiteral("old"));
                                                       field->selectAll();
                                                       QWidget* w = field;
                                                       for (int i = 0; i < 3; ++i, w = w->nextInFocusChain()) {
                                                           while (!(w->focusPolicy() & Qt::TabFocus))
                                                               w = w->nextInFocusChain();
                                                           tabOrder << w->objectName();
                                                       }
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
    QVERIFY(hxApp->getUndoStack()->canUndo());
    auto* level = host.window.findChild<QSpinBox*>(QStringLiteral("HxHostSubdivisionSbx"));
    QVERIFY(level && level->isEnabled());
    QTest::mouseClick(level, Qt::LeftButton, {}, QPoint(5, level->height() / 2));
    QTRY_VERIFY(level->hasFocus());
    // Ctrl+A and the digits are the field's own while it is edited.
    HostWindow::key(Qt::Key_A, Qt::ControlModifier);
    HostWindow::type(QStringLiteral("2"));
    QCOMPARE(host.tool()->getSelectionGeometryType(), 1);
    HostWindow::key(Qt::Key_Return);
    QCOMPARE(level->value(), 2);
    QCOMPARE(host.figure->getObject()->getSubDivisionLevel(), 2);
    QVERIFY(!level->hasFocus());
    // Now a digit is the selection type's key, and the box keeps its level.
    HostWindow::type(QStringLiteral("1"));
    QCOMPARE(host.tool()->getSelectionGeometryType(), 0);
    QCOMPARE(level->value(), 2);
    // And Ctrl+Z the last step's.
    HostWindow::key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(hxApp->getUndoStack()->canRedo());

    // Escape leaves the field too; a click in the viewport takes the keys as well.
    QTest::mouseClick(level, Qt::LeftButton, {}, QPoint(5, level->height() / 2));
    QTRY_VERIFY(level->hasFocus());
    HostWindow::key(Qt::Key_Escape);
    QVERIFY(!level->hasFocus());
    QTest::mouseClick(level, Qt::LeftButton, {}, QPoint(5, level->height() / 2));
    QTRY_VERIFY(level->hasFocus());
    Hx3DViewport* viewport = host.window.getViewport();
    QTest::mouseClick(viewport, Qt::MiddleButton, {}, viewport->rect().center());
    QVERIFY(viewport->hasFocus());

    // A click on the pane's background ends the editing there.
    QWidget* pane = host.window.findChild<QDockWidget*>(QStringLiteral("HxHostToolDock"))->widget();
    QAbstractSpinBox* field = nullptr;
    for (QAbstractSpinBox* box : pane->findChildren<QAbstractSpinBox*>()) {
        if (box->isVisible() && !field)
            field = box;
    }
    QVERIFY(field);
    field->setFocus();
    QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(!field->hasFocus());
    QVERIFY(host.window.isAncestorOf(QApplication::focusWidget()));
}

QTEST_MAIN(TestSitting)
#include "tst_sitting.moc"
