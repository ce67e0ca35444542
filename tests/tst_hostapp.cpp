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
#include <QMenu>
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

QTEST_MAIN(TestHostApp)
#include "tst_hostapp.moc"
