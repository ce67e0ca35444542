// The host's brush selection through a real viewport: mouse presses and
// drags select what lies under the brush, Ctrl deselects, symmetry mirrors,
// and a double click selects the connected piece.
#include "hxtestfixture.h"
#include "hxviewportfixture.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QtTest>

namespace {
class BrushTool : public Hx3DBrushTool
{
public:
    BrushTool() : Hx3DBrushTool(QStringLiteral("Brush"), true) {}
};

QVector<int> selected(const HxFacetMesh* mesh, int type)
{
    QVector<int> out;
    for (const QVariant& v : mesh->getSelectedElements(type))
        out << v.toInt();
    return out;
}
} // namespace

class TestBrush : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pressSelectsUnderTheBrush_data();
    void pressSelectsUnderTheBrush();
    void dragPaintsAndCtrlErases();
    void symmetryMirrors();
    void hiddenFacetsAreLeftAlone();
    void doubleClickSelectsTheConnectedPiece();
    void rightButtonAndNavigationDoNotSelect();

private:
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    BrushTool* m_tool = nullptr;
    HxViewportFixture m_viewport;
};

void TestBrush::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
    HxViewportMgr* mgr = m_env->window()->getViewportMgr();
    m_tool = new BrushTool;
    mgr->addTool(m_tool);
    mgr->setActiveTool(m_tool);
    m_tool->setNode(m_scene.figure);
    m_tool->setOuterRadius(8);
    QVERIFY(m_viewport.show(mgr, QSize(300, 300), QVector3D(0, 1.5f, 10), QVector3D(0, 1.5f, 0)));
}

void TestBrush::cleanup()
{
    m_viewport.reset();
    m_env.reset();
}

void TestBrush::pressSelectsUnderTheBrush_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector3D>("at");
    QTest::addColumn<QVector<int>>("expected");
    // A small brush over a facet centre, an edge midpoint, a vertex.
    QTest::newRow("facet") << 0 << QVector3D(-1, 0.5f, 0) << QVector<int>{0};
    QTest::newRow("edge") << 1 << QVector3D(-1, 0, 0) << QVector<int>{0};
    QTest::newRow("vertex") << 2 << QVector3D(-0.5f, 1, 0) << QVector<int>{5};
}

void TestBrush::pressSelectsUnderTheBrush()
{
    QFETCH(int, type);
    QFETCH(QVector3D, at);
    QFETCH(QVector<int>, expected);
    m_tool->setSelectionGeometryType(type);
    QSignalSpy changed(m_tool, &HxPolygonSelectionTool::selectionChanged);
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(at));
    QCOMPARE(selected(m_scene.mesh, type), expected);
    QCOMPARE(changed.count(), 1);
    // The other kinds stay as they were.
    for (int other = 0; other < 3; ++other) {
        if (other != type)
            QVERIFY(selected(m_scene.mesh, other).isEmpty());
    }
}

void TestBrush::dragPaintsAndCtrlErases()
{
    // Drag along the bottom row of quads: q0, q1, q2.
    const QPoint from = m_viewport.screenOf(QVector3D(-1, 0.5f, 0));
    const QPoint to = m_viewport.screenOf(QVector3D(1, 0.5f, 0));
    QTest::mousePress(m_viewport.get(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * i / 10, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_viewport.get(), &move);
    }
    QTest::mouseRelease(m_viewport.get(), Qt::LeftButton, {}, to);
    QCOMPARE(selected(m_scene.mesh, 0), QVector<int>({0, 1, 2}));

    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, Qt::ControlModifier,
                      m_viewport.screenOf(QVector3D(0, 0.5f, 0)));
    QCOMPARE(selected(m_scene.mesh, 0), QVector<int>({0, 2}));
    // Moving without a pressed button selects nothing.
    QTest::mouseMove(m_viewport.get(), m_viewport.screenOf(QVector3D(0, 1.5f, 0)));
    QCOMPARE(selected(m_scene.mesh, 0), QVector<int>({0, 2}));
}

void TestBrush::symmetryMirrors()
{
    m_tool->enableSymmetry(true);
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(QVector3D(-1, 1.5f, 0)));
    QCOMPARE(selected(m_scene.mesh, 0), QVector<int>({3, 5}));
    m_tool->setSelectionGeometryType(2);
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(QVector3D(-1, 3, 0)));
    QCOMPARE(selected(m_scene.mesh, 2), QVector<int>({12, 13}));
    m_tool->setSelectionGeometryType(1);
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(QVector3D(-1, 0, 0)));
    QCOMPARE(selected(m_scene.mesh, 1), QVector<int>({m_scene.mesh->findEdge(0, 1), m_scene.mesh->findEdge(2, 3)}));
}

void TestBrush::hiddenFacetsAreLeftAlone()
{
    m_scene.hideFacets({1});
    m_tool->setOuterRadius(200);
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(QVector3D(0, 1.5f, 0)));
    QCOMPARE(selected(m_scene.mesh, 0), QVector<int>({0, 2, 3, 4, 5, 6, 7}));
}

void TestBrush::doubleClickSelectsTheConnectedPiece()
{
    // The prop's triangle is a separate piece; the figure's eight facets are connected.
    m_tool->setSelectionGeometryType(2);
    QTest::mouseDClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(QVector3D(-1, 2.3f, 0)));
    QCOMPARE(selected(m_scene.mesh, 2).size(), 14);
}

void TestBrush::rightButtonAndNavigationDoNotSelect()
{
    QSignalSpy menu(m_viewport.get(), &Hx3DViewport::contextMenuRequested);
    QTest::mouseClick(m_viewport.get(), Qt::RightButton, {}, m_viewport.screenOf(QVector3D(-1, 0.5f, 0)));
    QCOMPARE(menu.count(), 1);
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, Qt::AltModifier, m_viewport.screenOf(QVector3D(-1, 0.5f, 0)));
    QVERIFY(selected(m_scene.mesh, 0).isEmpty());
}

QTEST_MAIN(TestBrush)
#include "tst_brush.moc"
