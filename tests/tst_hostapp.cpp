// hxhost end to end: the main window on the sample scene, brushing facets
// with the mouse, a face group made from them through the pane's context menu
// and its name dialog, the scene saved and opened again.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "app/hxhostwindow.h"
#include "app/hxsamplescene.h"
#include "app/hxscenefile.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxapp.h>
#include <hx/hxcamera.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxviewportmgr.h>

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest>

namespace {
QVector<int> toVector(const QVariantList& list)
{
    QVector<int> out;
    for (const QVariant& v : list)
        out << v.toInt();
    return out;
}
} // namespace

class TestHostApp : public QObject
{
    Q_OBJECT

private slots:
    void brushGroupSaveAndOpen();
    void deletingFromTheMenuMarksTheSceneModified();
};

void TestHostApp::brushGroupSaveAndOpen()
{
    HxTestEnvironment env;
    // As hxhost runs: the host style gives the pane its measures.
    auto* style = new HxStyle;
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
    viewport->getCamera()->setWSPos(QVector3D(0, 1.35f, 6));
    viewport->getCamera()->setTarget(QVector3D(0, 1.35f, 0));
    viewport->grabFramebuffer(); // the first draw hands the selected figure to the tool
    auto* tool = qobject_cast<Hx3DBrushTool*>(window.getViewportMgr()->getActiveTool());
    QVERIFY(tool);
    QCOMPARE(tool->getCurrentNode(), static_cast<HxNode*>(figure));

    // Brush across the front of the torso.
    auto* mesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    mesh->clearSelection(0);
    tool->setOuterRadius(12);
    QPointF from, to;
    QVERIFY(viewport->worldToScreen(QVector3D(-0.1f, 1.3f, 0.43f), &from));
    QVERIFY(viewport->worldToScreen(QVector3D(0.1f, 1.3f, 0.43f), &to));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from.toPoint());
    for (int i = 1; i <= 8; ++i) {
        QMouseEvent move(QEvent::MouseMove, (from + (to - from) * i / 8.0).toPoint(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to.toPoint());
    const QVector<int> brushed = toVector(mesh->getSelectedElements(0));
    QVERIFY(!brushed.isEmpty());

    // The pane's context menu on "Face Groups" makes a group from the selection.
    auto* tree = window.findChild<QTreeView*>(QStringLiteral("GeometryEditorTreeView"));
    QVERIFY(tree);
    QVERIFY(tree->isVisible());
    const QModelIndex faceGroups = tree->model()->index(0, 0);
    QTRY_VERIFY(tree->visualRect(faceGroups).height() > 0);
    const QPoint at = tree->visualRect(faceGroups).center();
    const auto menu = answerMenu(QStringLiteral("Create Face Group from Selected..."));
    HxModalAnswer::nextTitled(QStringLiteral("Create Face Group"),
                              HxModalAnswer::typeAndAccept(QStringLiteral("HxCreateFaceGroupDlgNameLE"), QStringLiteral("Belly")));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    QTRY_COMPARE(HxModalAnswer::pending(), 0);
    QVERIFY2(menu->entries.contains(QStringLiteral("Create Face Group from Selected...")), qPrintable(menu->entries.join(QLatin1Char('|'))));
    QVERIFY2(HxModalAnswer::lastMismatch().isEmpty(), qPrintable(HxModalAnswer::lastMismatch()));
    QCOMPARE(toVector(mesh->getFaceGroupFacets(QStringLiteral("Belly"))), brushed);

    // Saved, and found again in a fresh scene.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("belly.hxscene"));
    QVERIFY(window.saveScene(file));
    hxScene->clear();
    QVERIFY2(HxSceneFile::load(*hxScene, file, &error), qPrintable(error));
    HxNode* reopened = hxScene->findNode(QStringLiteral("Mannequin"));
    QVERIFY(reopened && reopened != figure);
    auto* reopenedMesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(reopened)->getGeometry());
    QCOMPARE(toVector(reopenedMesh->getFaceGroupFacets(QStringLiteral("Belly"))), brushed);
}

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
    QMap<QString, QAction*> entries;
    for (QAction* a : editing->actions())
        entries.insert(a->text(), a);
    for (const char* label : {"Delete Selected Polygon(s)", "Delete Hidden Polygon(s)", "Delete Unused Vertices"})
        QVERIFY2(entries.contains(QLatin1String(label)), label);

    auto* mesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    const int facets = mesh->getNumFacets();
    mesh->clearSelection(0);
    mesh->selectElements(0, {0, 1, 2}, true);
    env.app()->setShowPrompts(true);
    int asked = HxModalAnswer::whileRunning([&] { entries.value(QStringLiteral("Delete Selected Polygon(s)"))->trigger(); },
                                            HxModalAnswer::press(QStringLiteral("Yes")));
    QCOMPARE(asked, 1);
    auto* now = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    QCOMPARE(now->getNumFacets(), facets - 3);
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene* - hxhost"));
    const QLabel* status = window.statusBar()->findChild<QLabel*>();
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("The scene has changes that are not saved."));

    // The deletion left no vertex unused; the command says so.
    QStringList seen;
    asked = HxModalAnswer::whileRunning([&] { entries.value(QStringLiteral("Delete Unused Vertices"))->trigger(); },
                                        [&](QWidget* w) {
                                            seen << w->windowTitle();
                                            HxModalAnswer::press(QStringLiteral("OK"))(w);
                                        });
    QCOMPARE(seen, QStringList{QStringLiteral("Selection Error")});

    QVERIFY(window.saveScene(file));
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene - hxhost"));
}

QTEST_MAIN(TestHostApp)
#include "tst_hostapp.moc"
