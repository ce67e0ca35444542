// The host's brush selection through a real viewport: mouse presses and
// drags select what lies under the brush, Ctrl deselects, symmetry mirrors,
// and a double click selects the connected piece. By default the brush leaves
// alone what the drawn frame hides; "Select Through" selects it too.
#include "hxtestfixture.h"
#include "hxviewportfixture.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxapp.h>
#include <hx/hxcamera.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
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

// A closed box of side 1 around `centre`, each side split into 2 x 2 quads,
// so that a side's centre is a vertex, its quads' centres lie a quarter off
// it and its inner edges' midpoints too.
HxFacetMesh* buildBox(const QVector3D& centre)
{
    auto* mesh = new HxFacetMesh;
    mesh->beginEdit(true);
    QHash<QString, int> vertices; // shared along the box's edges
    auto vertex = [&](const QVector3D& p) {
        const QString key = QStringLiteral("%1 %2 %3").arg(p.x()).arg(p.y()).arg(p.z());
        if (!vertices.contains(key))
            vertices.insert(key, mesh->addVertex(centre + p));
        return vertices.value(key);
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-0.5f, 0.5f}) {
            auto at = [&](int i, int j) {
                QVector3D p;
                p[axis] = side;
                p[(axis + 1) % 3] = -0.5f + 0.5f * i;
                p[(axis + 2) % 3] = -0.5f + 0.5f * j;
                return vertex(p);
            };
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    mesh->addFacet(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    mesh->finishEdit();
    return mesh;
}

// The element of that type whose point is `world`; -1 when there is none.
int elementAt(const HxFacetMesh* mesh, int type, const QVector3D& world)
{
    const int n = type == 0 ? mesh->getNumFacets() : type == 1 ? mesh->getNumEdges() : mesh->getNumVertices();
    for (int i = 0; i < n; ++i) {
        if ((hxElementPosition(mesh, type, i) - world).length() < 1e-4f)
            return i;
    }
    return -1;
}
using Pairs = QVector<QPair<int, int>>;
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
    void symmetryMirrors_data();
    void symmetryMirrors();
    void hiddenFacetsAreLeftAlone();
    void doubleClickSelectsTheConnectedPiece_data();
    void doubleClickSelectsTheConnectedPiece();
    void rightButtonAndNavigationDoNotSelect();
    void selectThroughIsKeptInTheSettings();
    void onlyWhatShowsIsSelected_data();
    void onlyWhatShowsIsSelected();
    void projectionFollowsTheView_data();
    void projectionFollowsTheView();
    void outlineSaysWhatTheBrushDoes_data();
    void outlineSaysWhatTheBrushDoes();
    void autoHiddenFacetsStayUnselected_data();
    void autoHiddenFacetsStayUnselected();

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
    // The flat figure hides nothing of itself: these cases select the same either way.
    m_tool->setSelectThrough(true);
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

void TestBrush::symmetryMirrors_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector3D>("at");
    QTest::addColumn<Pairs>("pairs"); // facets and vertices by number, edges by their ends
    QTest::addColumn<QVector3D>("moved"); // the figure's position
    const Pairs quads{{3, 3}, {5, 5}};
    const Pairs tips{{12, 12}, {13, 13}};
    const Pairs bottom{{0, 1}, {2, 3}};
    const QVector3D home;
    // Either half mirrors onto the other.
    QTest::newRow("facet, left") << 0 << QVector3D(-1, 1.5f, 0) << quads << home;
    QTest::newRow("facet, right") << 0 << QVector3D(1, 1.5f, 0) << quads << home;
    QTest::newRow("vertex, left") << 2 << QVector3D(-1, 3, 0) << tips << home;
    QTest::newRow("vertex, right") << 2 << QVector3D(1, 3, 0) << tips << home;
    QTest::newRow("edge, left") << 1 << QVector3D(-1, 0, 0) << bottom << home;
    QTest::newRow("edge, right") << 1 << QVector3D(1, 0, 0) << bottom << home;
    // The mirror is the mesh's own, wherever the figure stands.
    QTest::newRow("facet, figure moved") << 0 << QVector3D(-1, 1.5f, 0) << quads << QVector3D(3, 0, 0);
}

void TestBrush::symmetryMirrors()
{
    QFETCH(int, type);
    QFETCH(QVector3D, at);
    QFETCH(Pairs, pairs);
    QFETCH(QVector3D, moved);
    m_scene.figure->setWSPos(moved);
    m_tool->enableSymmetry(true);
    m_tool->setSelectionGeometryType(type);
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(at + moved));
    QVector<int> expected;
    for (const auto& p : pairs)
        expected << (type == 1 ? m_scene.mesh->findEdge(p.first, p.second) : p.first);
    QCOMPARE(selected(m_scene.mesh, type), expected);
}

void TestBrush::hiddenFacetsAreLeftAlone()
{
    m_scene.hideFacets({1});
    m_tool->setOuterRadius(200);
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(QVector3D(0, 1.5f, 0)));
    QCOMPARE(selected(m_scene.mesh, 0), QVector<int>({0, 2, 3, 4, 5, 6, 7}));
}

void TestBrush::doubleClickSelectsTheConnectedPiece_data()
{
    QTest::addColumn<QVector3D>("moved"); // the figure's position
    QTest::newRow("in place") << QVector3D();
    QTest::newRow("figure moved") << QVector3D(3, 0, 0);
}

void TestBrush::doubleClickSelectsTheConnectedPiece()
{
    QFETCH(QVector3D, moved);
    m_scene.figure->setWSPos(moved);
    m_viewport->getCamera()->setWSPos(QVector3D(1.5f, 1.5f, 10));
    m_viewport->getCamera()->setTarget(QVector3D(1.5f, 1.5f, 0));
    // The prop's triangle is a separate piece; the figure's eight facets are connected.
    m_tool->setSelectionGeometryType(2);
    QTest::mouseDClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(QVector3D(-1, 2.3f, 0) + moved));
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

void TestBrush::selectThroughIsKeptInTheSettings()
{
    m_tool->setSelectThrough(false);
    QVERIFY(!BrushTool().selectsThrough());
    QSignalSpy changed(m_tool, &Hx3DBrushTool::selectThroughChanged);
    m_tool->setSelectThrough(true);
    m_tool->setSelectThrough(true);
    QCOMPARE(changed.count(), 1);
    QVERIFY(BrushTool().selectsThrough());
}

void TestBrush::onlyWhatShowsIsSelected_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector3D>("offset"); // of the element on the box's front, from the box's centre
    QTest::addColumn<bool>("turned");      // seen from behind, from farther away
    QTest::addColumn<bool>("through");
    // Each element on the front has one on the back that shows within the brush of it.
    const QVector<QPair<int, QVector3D>> kinds{
        {0, QVector3D(0.25f, 0.25f, 0.5f)}, {1, QVector3D(0.25f, 0, 0.5f)}, {2, QVector3D(0, 0, 0.5f)}};
    const char* names[] = {"facet", "edge", "vertex"};
    for (const auto& k : kinds) {
        QTest::addRow("%s, front", names[k.first]) << k.first << k.second << false << false;
        QTest::addRow("%s, turned", names[k.first]) << k.first << k.second << true << false;
        QTest::addRow("%s, through", names[k.first]) << k.first << k.second << false << true;
    }
}

void TestBrush::onlyWhatShowsIsSelected()
{
    QFETCH(int, type);
    QFETCH(QVector3D, offset);
    QFETCH(bool, turned);
    QFETCH(bool, through);
    // Between the camera and the figure.
    const QVector3D centre(0, 1.5f, 6);
    HxFacetMesh* box = buildBox(centre);
    auto* object = new HxObject;
    object->addShape(new HxFacetShape(QStringLiteral("Default"), box));
    auto* node = new HxNode(QStringLiteral("Box"));
    node->setObject(object);
    m_env->scene()->addNode(node);
    m_tool->setNode(node);
    m_tool->setSelectionGeometryType(type);
    m_tool->setOuterRadius(14);
    m_tool->setSelectThrough(through);
    const int front = elementAt(box, type, centre + offset);
    const int back = elementAt(box, type, centre + offset * QVector3D(1, 1, -1));
    QVERIFY(front >= 0 && back >= 0);
    QVERIFY(m_viewport.flush());
    if (turned) {
        // The camera goes round to the back; the brush reads the frame drawn for it, not the last one.
        m_viewport->getCamera()->setWSPos(centre - QVector3D(0, 0, 5));
        m_viewport->getCamera()->setTarget(centre);
    }
    const QVector3D near = turned ? centre + offset * QVector3D(1, 1, -1) : centre + offset;
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(near));
    QVector<int> expected = through ? QVector<int>{front, back} : QVector<int>{turned ? back : front};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(selected(box, type), expected);
}

void TestBrush::projectionFollowsTheView_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("camera move") << "camera";
    QTest::newRow("viewport resize") << "resize";
    QTest::newRow("positions") << "positions";
    QTest::newRow("node moved") << "node";
}

void TestBrush::projectionFollowsTheView()
{
    QFETCH(QString, change);
    m_tool->setSelectThrough(false);
    // A step projects the facets for the view as it is.
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(hxFacetCentroid(m_scene.mesh, 0)));
    QCOMPARE(selected(m_scene.mesh, 0), QVector<int>{0});
    m_scene.mesh->clearSelection(0);
    const QPoint before = m_viewport.screenOf(hxFacetCentroid(m_scene.mesh, 4));

    if (change == "camera") {
        HxCamera* camera = m_viewport->getCamera();
        camera->setWSPos(camera->getWSPos() + QVector3D(2, 0, 0));
        camera->setTarget(camera->getTarget() + QVector3D(2, 0, 0));
    } else if (change == "resize") {
        m_viewport->resize(200, 300);
        QTRY_COMPARE(m_viewport->size(), QSize(200, 300));
    } else if (change == "positions") {
        m_scene.mesh->beginEdit(false);
        for (int v = 0; v < m_scene.mesh->getNumVertices(); ++v)
            m_scene.mesh->setVertex(v, m_scene.mesh->getVertex(v) + QVector3D(0, 1, 0));
        m_scene.mesh->finishEdit();
    } else {
        // The stored positions stay; the mesh shows where its node now stands.
        m_scene.figure->setWSPos(QVector3D(0, 1, 0));
    }
    // The next step selects what is under the brush now.
    const QPoint after = m_viewport.screenOf(hxFacetCentroid(m_scene.mesh, 4) + m_scene.figure->getWSPos());
    QVERIFY((after - before).manhattanLength() > 16);
    QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, after);
    QCOMPARE(selected(m_scene.mesh, 0), QVector<int>{4});
}

void TestBrush::outlineSaysWhatTheBrushDoes_data()
{
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("through");
    QTest::newRow("selecting") << false << false;
    QTest::newRow("Ctrl held: deselecting") << true << false;
    QTest::newRow("selecting through") << false << true;
}

// Over empty space the ring is white while the brush selects, in the
// subtract colour with a minus at its centre while Ctrl is held, and with a
// dashed inner ring while it selects through.
void TestBrush::outlineSaysWhatTheBrushDoes()
{
    QFETCH(bool, ctrl);
    QFETCH(bool, through);
    m_tool->setSelectThrough(through);
    m_tool->setOuterRadius(12);
    const QPoint at(40, 40); // left of and above the figure
    // The brush moved with Ctrl held, as a person paints.
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, ctrl ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::sendEvent(m_viewport.get(), &move);
    QCOMPARE(m_tool->brushSubtracts(m_viewport.get()), ctrl);
    const QImage img = m_viewport->grabFramebuffer();
    const QRgb background = img.pixel(5, 5);
    const QColor subtract = Hx3DBrushTool::getSubtractColor();
    auto anyNear = [&](QPoint centre, int radius, auto&& test) {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (test(img.pixel(centre + QPoint(dx, dy))))
                    return true;
        return false;
    };
    auto isSubtract = [&](QRgb c) {
        return std::abs(qRed(c) - subtract.red()) + std::abs(qGreen(c) - subtract.green()) + std::abs(qBlue(c) - subtract.blue()) < 40;
    };
    auto isWhite = [](QRgb c) { return qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) > 220; };
    const QPoint ring = at + QPoint(12, 0);
    QCOMPARE(anyNear(ring, 1, isWhite), !ctrl);
    QCOMPARE(anyNear(ring, 1, isSubtract), ctrl);
    QCOMPARE(anyNear(at, 1, isSubtract), ctrl);
    // The inner ring, 4 pixels inside the outer one: dashed, so looked for all round.
    bool inner = false;
    for (int i = 0; i < 32 && !inner; ++i) {
        const double a = 2 * M_PI * i / 32;
        const QPoint p = at + QPoint(qRound(8 * std::cos(a)), qRound(8 * std::sin(a)));
        inner = img.pixel(p) != background;
    }
    QCOMPARE(inner, through);
    if (ctrl) {
        // Letting go of Ctrl brings the selecting ring back.
        // The window system reports the state before the release; the event gives the state after it.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(release.modifiers() == Qt::NoModifier);
        QApplication::sendEvent(m_viewport.get(), &release);
        QVERIFY(!m_tool->brushSubtracts(m_viewport.get()));
    }
}

void TestBrush::autoHiddenFacetsStayUnselected_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("through");
    QTest::newRow("press") << false << false;
    QTest::newRow("press, selecting through") << false << true;
    QTest::newRow("double click") << true << false;
    QTest::newRow("double click, selecting through") << true << true;
}

// A facet a fitted figure hides is not drawn: the brush and a double click
// on it leave it alone, unless they select through.
void TestBrush::autoHiddenFacetsStayUnselected()
{
    QFETCH(bool, doubleClick);
    QFETCH(bool, through);
    m_scene.addFittedFigure(m_env->scene());
    m_scene.jacket->setFollowTargetFaceCount(m_scene.mesh->getNumFacets());
    m_scene.jacket->setFollowTargetVertexCount(m_scene.mesh->getNumVertices());
    m_scene.jacket->setFollowTargetHiddenFaces({1});
    QCOMPARE(HxFigure::getAutoHiddenFacets(m_scene.figure), QVector<int>{1});
    m_tool->setSelectThrough(through);
    QVERIFY(m_viewport.flush());
    const QPoint at = m_viewport.screenOf(hxFacetCentroid(m_scene.mesh, 1));
    if (doubleClick)
        QTest::mouseDClick(m_viewport.get(), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(m_viewport.get(), Qt::LeftButton, {}, at);
    const QVector<int> picked = selected(m_scene.mesh, 0);
    QCOMPARE(picked.contains(1), through);
    if (!through)
        QCOMPARE(picked, QVector<int>{});
    if (doubleClick && !through) {
        // Seeded beside it, the piece reaches round the hidden facet but not into it.
        QTest::mouseDClick(m_viewport.get(), Qt::LeftButton, {}, m_viewport.screenOf(hxFacetCentroid(m_scene.mesh, 0)));
        QCOMPARE(selected(m_scene.mesh, 0), (QVector<int>{0, 2, 3, 4, 5, 6, 7}));
    }
}

QTEST_MAIN(TestBrush)
#include "tst_brush.moc"
