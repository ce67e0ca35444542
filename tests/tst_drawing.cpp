// Highlight and detail drawing in a real viewport: pixels read back from the
// viewport's framebuffer, and OpenGL state queried around each pass.
#include "hxtestfixture.h"
#include "hxviewportfixture.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hx3dviewport.h>
#include <hx/hxapp.h>
#include <hx/hxcamera.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxopengl.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>
#include <hx/hxweightcolortable.h>

#include <QOpenGLContext>
#include <QtTest>

#include <GL/gl.h>

namespace {
// Pixels that differ between two renders.
QVector<QPoint> changedPixels(const QImage& a, const QImage& b)
{
    // The loops run over the size of `a`, so `b` must be at least as large; the tests here pass
    // two grabs of one viewport whose size they never change. Points are listed row by row, and an
    // empty list means that the two renders match pixel for pixel.
    QVector<QPoint> changed;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                changed.append(QPoint(x, y));
        }
    }
    return changed;
}

// An object whose display mesh is made by hand, to give refined edges any slot code.
class HandRefinedObject : public HxObject
{
public:
    // Overriding this puts `refined` on the screen while the object's shapes still carry the base
    // mesh and its selection sets. That split lets refinedSlotCodes() pair any refined edge with
    // any base edge. The shared pointer keeps the mesh alive as long as the object.
    HxGeometry* getCurrentGeometry() const override { return refined.get(); }
    HxSharedPtr<HxFacetMesh> refined;
};

// Projects `p` onto the line through `a` and `b` and clamps the position to the segment, so a
// point past an end is measured to that end. For a = (0,0), b = (4,0), p = (5,3) the raw t is
// 20/16 = 1.25, clamped to 1, and the distance is sqrt(1 + 9), about 3.16. A segment of no length
// gives t = 0, the distance to `a`.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * ab - p;
    return std::sqrt(QPointF::dotProduct(q, q));
}

// The type codes are those of setSelectionGeometryType(): 0 for facets, 1 for edges, and whatever
// else is passed counts as vertices.
int elementCount(const HxFacetMesh* mesh, int type)
{
    return type == 0 ? mesh->getNumFacets() : type == 1 ? mesh->getNumEdges() : mesh->getNumVertices();
}

// Whether a pixel within two of `at` differs between two renders (a line may fall a pixel off the point).
// Whether the pixel is `c`, give or take rounding.
bool colourIs(QRgb pixel, const QColor& c)
{
    // Each channel is judged by itself and alpha is ignored: a wanted red of 200 accepts 198 to
    // 202.
    return std::abs(qRed(pixel) - c.red()) <= 2 && std::abs(qGreen(pixel) - c.green()) <= 2
           && std::abs(qBlue(pixel) - c.blue()) <= 2;
}

int pixelsOfColour(const QImage& img, const QColor& c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            n += colourIs(img.pixel(x, y), c);
    }
    return n;
}

// Searches the 5 by 5 square around `at`. Positions off the image are skipped, so a point near the
// border is judged by the part of its square that is visible. Only `a` is asked whether a position
// is valid, so both images must have the same size.
bool changedNear(const QImage& a, const QImage& b, QPoint at)
{
    for (int y = at.y() - 2; y <= at.y() + 2; ++y) {
        for (int x = at.x() - 2; x <= at.x() + 2; ++x) {
            if (a.valid(x, y) && a.pixel(x, y) != b.pixel(x, y))
                return true;
        }
    }
    return false;
}
} // namespace

class TestDrawing : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each test function, and again for each row of
    // a data-driven one, so a row starts with a fresh environment, scene, tool and viewport.
    void init();
    void cleanup();

    void noHighlightDrawsNothing_data();
    void noHighlightDrawsNothing();
    void surfaceFillsExactlyItsFacets();
    void faceGroupOnSubdividedMesh();
    void edgeModeDrawsOnlyEdgeSets();
    void edgeSetOnSubdividedMesh();
    void refinedSlotCodes_data();
    void refinedSlotCodes();
    void vertexModeDrawsSetAndParticipantsOnce();
    void highlightPointSizeFollowsDistance();
    void detailVertices();
    void renderPreviewDrawsNothingAndPostponesRebuild();
    void typeSwitchRebuildsHighlight_data();
    void typeSwitchRebuildsHighlight();
    void stateRestoredAfterEachPass_data();
    void stateRestoredAfterEachPass();
    void primarySelectionTakenUpOnceAtDraw();
    void weightsInTheToolsGradient_data();
    void weightsInTheToolsGradient();
    void overlaysStandWithTheObject_data();
    void overlaysStandWithTheObject();

private:
    // Grabbing draws the viewport anew, so this is more than a read: work that the tool puts off
    // until a draw, such as taking up the primary selection or building its highlight lists,
    // happens during this call.
    QImage render() { return m_viewport->grabFramebuffer(); }
    // The position is projected with the camera as it is now, not as it was when `img` was taken.
    // Move the camera between the two and the pixel belongs to another place.
    QRgb pixelAt(const QImage& img, const QVector3D& world) const { return img.pixel(m_viewport.screenOf(world)); }

    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    HxPolygonGroupEditorTool* m_tool = nullptr;
    HxViewportFixture m_viewport;
};

void TestDrawing::init()
{
    // The order matters: the scene is built inside the environment, the tool joins the manager of
    // the environment's window before it is made active, and the viewport is shown last, when
    // there is a figure and an active tool to draw.
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addGroups();
    HxViewportMgr* mgr = m_env->window()->getViewportMgr();
    m_tool = new HxPolygonGroupEditorTool;
    mgr->addTool(m_tool);
    mgr->setActiveTool(m_tool);
    m_env->scene()->setPrimarySelection(m_scene.figure);

    // The eye stands 10 units in front of the plane z = 0. Expected point sizes in the tests rest
    // on that distance, so moving the camera here changes them.
    QVERIFY(m_viewport.show(mgr, QSize(240, 240), QVector3D(0, 1.5f, 10), QVector3D(0, 1.5f, 0)));
    // An override of 0 leaves the real OpenGL version in force. detailVertices() sets it to 1 for
    // a while.
    hxOGL->setMajorVersionOverride(0);
    // The first draw hands the primary selection to the tool.
    render();
    QCOMPARE(m_tool->getCurrentNode(), static_cast<HxNode*>(m_scene.figure));
}

void TestDrawing::cleanup()
{
    // The viewport was shown with the manager of the environment's window, so it goes before the
    // environment does. The version override is cleared here as well, because a failed check
    // returns from the test at once and may skip the test's own reset.
    m_viewport.reset();
    m_env.reset();
    hxOGL->setMajorVersionOverride(0);
}

void TestDrawing::noHighlightDrawsNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("facets") << 0;
    QTest::newRow("edges") << 1;
    QTest::newRow("vertices") << 2;
}

void TestDrawing::noHighlightDrawsNothing()
{
    QFETCH(int, type);
    m_tool->setSelectionGeometryType(type);
    const QImage before = render();
    m_tool->setHighlightGeometry({}, {}, {}, {}, {}, {});
    QCOMPARE(changedPixels(before, render()).size(), 0);
    // The tool draws nothing of its own over the shaded mesh either (where
    // edges or vertices are picked the viewport draws the mesh's wires).
    if (type == 0) {
        m_env->window()->getViewportMgr()->setActiveTool(nullptr);
        QCOMPARE(changedPixels(before, render()).size(), 0);
    }
}

void TestDrawing::surfaceFillsExactlyItsFacets()
{
    const QImage before = render();
    m_tool->setHighlightColor(QColor(Qt::red));
    m_tool->setHighlightGeometry({}, {QStringLiteral("Skin")}, {}, {}, {}, {});
    const QImage after = render();
    // One pixel at the centre of each facet is compared, including the facets outside the surface,
    // so a highlight that spills onto a neighbour fails as surely as one that leaves a gap. Facets
    // 3 to 5 make up "Skin".
    for (int f = 0; f < m_scene.mesh->getNumFacets(); ++f) {
        const QRgb a = pixelAt(before, hxFacetCentroid(m_scene.mesh, f));
        const QRgb b = pixelAt(after, hxFacetCentroid(m_scene.mesh, f));
        const bool skin = f >= 3 && f <= 5;
        QVERIFY2((a != b) == skin, qPrintable(QStringLiteral("facet %1").arg(f)));
        if (skin) {
            // A translucent red over the shaded surface.
            QVERIFY(qRed(b) > qRed(a));
            QVERIFY(qGreen(b) < qGreen(a));
            QVERIFY(qGreen(b) > 0);
        }
    }
}

void TestDrawing::faceGroupOnSubdividedMesh()
{
    m_scene.object->setSubDivisionLevel(2);
    const QImage before = render();
    m_tool->setHighlightGeometry({QStringLiteral("Top")}, {}, {}, {}, {}, {});
    const QImage after = render();
    const auto* drawn = qobject_cast<HxFacetMesh*>(m_scene.object->getCurrentGeometry());
    QVERIFY(drawn && drawn->getCurrentSubDivisionLevel() == 2);
    int highlighted = 0;
    for (int f = 0; f < drawn->getNumFacets(); ++f) {
        // A refined facet remembers the base facet it came from, and "Top" is made of base facets
        // 6 and 7. The refined facets to light up are therefore found by origin and not by number.
        const bool top = drawn->getFacet(f).m_baseFacetIndex >= 6;
        const QVector3D c = hxFacetCentroid(drawn, f);
        QVERIFY2((pixelAt(before, c) != pixelAt(after, c)) == top, qPrintable(QStringLiteral("refined facet %1").arg(f)));
        highlighted += top;
    }
    // Two triangles make 2 x 3 x 4 refined quads.
    QCOMPARE(highlighted, 24);
}

void TestDrawing::edgeModeDrawsOnlyEdgeSets()
{
    m_tool->setSelectionGeometryType(1);
    const QImage before = render();
    // Facet kinds are named too, but only the edge set shows in edge mode.
    m_tool->setHighlightGeometry({QStringLiteral("Top")}, {QStringLiteral("Skin")}, {QStringLiteral("Left")},
                                 {QStringLiteral("Seam")}, {}, {});
    const QImage after = render();
    const QVector<QPoint> changed = changedPixels(before, after);
    const HxEdge& seam = m_scene.mesh->getEdge(0);
    const QPointF a = m_viewport.screenPos(m_scene.mesh->getVertex(seam.m_vertIndices[0]));
    const QPointF b = m_viewport.screenPos(m_scene.mesh->getVertex(seam.m_vertIndices[1]));
    // Two bounds work together: the number of changed pixels must reach four fifths of the edge's
    // length on screen, so 40 for an edge 50 pixels long, and each changed pixel must lie within
    // two pixels of the edge. The first catches a missing or broken line, the second a line too
    // many.
    QVERIFY(changed.size() >= int(QLineF(a, b).length() * 0.8));
    for (const QPoint& p : changed)
        QVERIFY2(distanceToSegment(p, a, b) <= 2.0, qPrintable(QStringLiteral("pixel %1,%2").arg(p.x()).arg(p.y())));

    // Without the edge set nothing is drawn.
    m_tool->setHighlightGeometry({QStringLiteral("Top")}, {QStringLiteral("Skin")}, {QStringLiteral("Left")}, {}, {}, {});
    QCOMPARE(changedPixels(before, render()).size(), 0);
}

void TestDrawing::edgeSetOnSubdividedMesh()
{
    m_scene.object->setSubDivisionLevel(1);
    m_tool->setSelectionGeometryType(1);
    const QImage before = render();
    m_tool->setHighlightGeometry({}, {}, {}, {QStringLiteral("Seam")}, {}, {});
    const QVector<QPoint> changed = changedPixels(before, render());
    // The refined edges lying on base edge 0 (vertices 0 and 1) light up, and only they.
    const auto* drawn = qobject_cast<HxFacetMesh*>(m_scene.object->getCurrentGeometry());
    // The ends are read from the drawn mesh, since subdivision may move a vertex away from its
    // base position. This relies on vertices 0 and 1 keeping their numbers in the refined mesh.
    const QPointF a = m_viewport.screenPos(drawn->getVertex(0));
    const QPointF b = m_viewport.screenPos(drawn->getVertex(1));
    QVERIFY(changed.size() >= int(QLineF(a, b).length() * 0.8));
    for (const QPoint& p : changed)
        QVERIFY2(distanceToSegment(p, a, b) <= 2.0, qPrintable(QStringLiteral("pixel %1,%2").arg(p.x()).arg(p.y())));
}

void TestDrawing::refinedSlotCodes_data()
{
    // Each row gives the code put on the refined edge between vertices 2 and 3, the two vertices
    // of the base edge placed in the set, and whether the refined edge should then light up.
    QTest::addColumn<int>("slotCode");
    QTest::addColumn<int>("setFrom");
    QTest::addColumn<int>("setTo");
    QTest::addColumn<bool>("drawn");
    // The refined edge borders a facet made from base facet 2 (corners 2, 3, 7, 6).
    QTest::newRow("slot 1: base edge 0") << 1 << 2 << 3 << true;
    // Slot k stands for the side from corner k - 1 to corner k of the base facet, counting corners
    // from 0. With corners 2, 3, 7, 6, slot 1 is the edge 2-3 and slot 2 the edge 3-7.
    QTest::newRow("slot 2: base edge 1") << 2 << 3 << 7 << true;
    QTest::newRow("slot 2, other edge highlighted") << 2 << 2 << 3 << false;
    QTest::newRow("interior edge") << 0 << 2 << 3 << false;
    // Past the four slots the code names an edge slot 1 of a following facet: 5 -> facet 2, 6 -> facet 3 (4, 5, 9, 8).
    QTest::newRow("code 5: edge 1 of the same facet") << 5 << 3 << 7 << true;
    QTest::newRow("code 6: edge 1 of the next facet") << 6 << 5 << 9 << true;
    QTest::newRow("code 6, own edge highlighted") << 6 << 3 << 7 << false;
    // From 5 upwards the facet is 2 + (code - 5). Code 12 would be facet 9, but the mesh ends at
    // facet 7, so the code names no edge and nothing is drawn.
    QTest::newRow("code 12: past the last facet") << 12 << 2 << 3 << false;
}

void TestDrawing::refinedSlotCodes()
{
    QFETCH(int, slotCode);
    QFETCH(int, setFrom);
    QFETCH(int, setTo);
    QFETCH(bool, drawn);

    auto* refined = new HxFacetMesh;
    refined->beginEdit(true);
    for (int v = 0; v < m_scene.mesh->getNumVertices(); ++v)
        refined->addVertex(m_scene.mesh->getVertex(v));
    // The base facets again, so that edge (2, 3) borders facet 2 made from base facet 2.
    for (int f = 0; f < m_scene.mesh->getNumFacets(); ++f) {
        const HxFacet& facet = m_scene.mesh->getFacet(f);
        refined->addFacet(facet.m_vertIndices[0], facet.m_vertIndices[1], facet.m_vertIndices[2], facet.m_vertIndices[3]);
    }
    refined->finishEdit();
    refined->setSubdivisionInfo(1, 0);
    for (int e = 0; e < refined->getNumEdges(); ++e)
        refined->setEdgeSlotCode(e, 0);
    const int drawnEdge = refined->findEdge(2, 3);
    refined->setEdgeSlotCode(drawnEdge, quint8(slotCode));

    auto* node = new HxNode(QStringLiteral("Hand made"));
    auto* object = new HandRefinedObject;
    object->refined = HxSharedPtr<HxFacetMesh>(refined);
    auto* shape = new HxFacetShape(QStringLiteral("Base"), m_scene.mesh);
    object->addShape(shape);
    node->setObject(object);
    m_env->scene()->addNode(node);
    shape->findEdgeSelectionGroup(QStringLiteral("Set"), true)->addIndex(m_scene.mesh->findEdge(setFrom, setTo));
    // Only the hand-made node shows, so that the figure sharing its mesh hides nothing.
    m_scene.figure->setObject(nullptr);
    delete m_scene.prop;

    m_tool->setSelectionGeometryType(1);
    m_env->scene()->setPrimarySelection(node);
    render(); // hands the node to the tool: the frames after it show its wires
    const QImage before = render();
    QCOMPARE(m_tool->getCurrentNode(), node);
    m_tool->setHighlightGeometry({}, {}, {}, {QStringLiteral("Set")}, {}, {});
    const QVector<QPoint> changed = changedPixels(before, render());
    QCOMPARE(!changed.isEmpty(), drawn);
    const QPointF a = m_viewport.screenPos(m_scene.mesh->getVertex(2));
    const QPointF b = m_viewport.screenPos(m_scene.mesh->getVertex(3));
    for (const QPoint& p : changed)
        QVERIFY(distanceToSegment(p, a, b) <= 2.0);
}

void TestDrawing::vertexModeDrawsSetAndParticipantsOnce()
{
    m_tool->setSelectionGeometryType(2);
    const QImage before = render();
    m_tool->setHighlightGeometry({}, {}, {}, {QStringLiteral("Tips")}, {QStringLiteral("Hands")}, {});
    const QImage both = render();
    const QVector<QPoint> changed = changedPixels(before, both);
    // Participants 0 and 3 and the set's 12 and 13 show; references 4 and 7 do not.
    // Points are squares of 475 / distance pixels, here about 47.
    QVector<QPointF> expected;
    for (int v : {0, 3, 12, 13}) {
        expected << m_viewport.screenPos(m_scene.mesh->getVertex(v));
        QVERIFY(pixelAt(before, m_scene.mesh->getVertex(v)) != pixelAt(both, m_scene.mesh->getVertex(v)));
    }
    for (int v : {4, 7})
        QCOMPARE(pixelAt(before, m_scene.mesh->getVertex(v)), pixelAt(both, m_scene.mesh->getVertex(v)));
    // A square of 47 pixels reaches about 23.5 from its centre, so the larger of the two axis
    // distances may be 25 at most. Each changed pixel must belong to one of the four expected
    // points.
    for (const QPoint& p : changed) {
        QVERIFY(std::any_of(expected.begin(), expected.end(), [&](const QPointF& e) {
            return std::max(std::abs(p.x() - e.x()), std::abs(p.y() - e.y())) <= 25;
        }));
    }

    // A vertex in both lists is drawn once: blending it twice would darken it further.
    m_tool->setHighlightGeometry({}, {}, {}, {}, {QStringLiteral("Hands")}, {});
    const QImage participantsOnly = render();
    // Vertex 0 is already a participant of "Hands". The set is changed before the names are given
    // again, so the next draw builds its lists from the new members.
    m_scene.shape->findVertexSelectionGroup(QStringLiteral("Tips"))->setIndices({0});
    m_tool->setHighlightGeometry({}, {}, {}, {QStringLiteral("Tips")}, {QStringLiteral("Hands")}, {});
    QCOMPARE(changedPixels(participantsOnly, render()).size(), 0);
}

void TestDrawing::highlightPointSizeFollowsDistance()
{
    m_tool->setSelectionGeometryType(2);
    m_tool->setHighlightGeometry({}, {}, {}, {}, {QStringLiteral("Hands")}, {});
    m_scene.shape->findRigidityGroup(QStringLiteral("Hands"))->setRigidVertexIndexes({5});
    const QVector3D v = m_scene.mesh->getVertex(5);
    auto pointWidth = [&](float distance) {
        m_viewport->getCamera()->setTarget(v);
        m_viewport->getCamera()->setWSPos(v + QVector3D(0, 0, distance));
        // Against the same frame without the highlight: the wires of vertex mode show in both.
        m_tool->setHighlightGeometry({}, {}, {}, {}, {}, {});
        const QImage plain = render();
        m_tool->setHighlightGeometry({}, {}, {}, {}, {QStringLiteral("Hands")}, {});
        const QVector<QPoint> changed = changedPixels(plain, render());
        int lo = 1 << 30, hi = -1;
        for (const QPoint& p : changed) {
            if (p.y() == m_viewport->height() / 2) {
                lo = std::min(lo, p.x());
                hi = std::max(hi, p.x());
            }
        }
        return hi - lo + 1;
    };
    // 475 / 10 = 47.5 pixels near by; far away the size stops shrinking at 475 / 250 = 1.9.
    QVERIFY(std::abs(pointWidth(10) - 47) <= 2);
    QVERIFY(pointWidth(500) <= 3);
}

void TestDrawing::detailVertices()
{
    m_tool->setDetailVertexColor(QColor(0, 255, 0));
    m_tool->setDetailPointSize(5.0f);
    // The detail colour is compared exactly, without a tolerance, since the points are drawn in
    // plain, unblended green.
    auto greenPixels = [&]() {
        const QImage img = render();
        QVector<QPoint> green;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) == qRgb(0, 255, 0))
                    green << QPoint(x, y);
        return green;
    };

    // Out-of-range and negative indices are skipped; vertex 5 shows, larger than 5 pixels
    // through the OpenGL 2 point parameters.
    m_tool->setDetailVertices({5, 14, 99, -1});
    const QVector<QPoint> big = greenPixels();
    const QPointF v5 = m_viewport.screenPos(m_scene.mesh->getVertex(5));
    // More than 400 pixels means a point larger than 20 by 20, which the detail size of 5 could
    // not give by itself with its 25 pixels.
    QVERIFY(big.size() > 400);
    for (const QPoint& p : big)
        QVERIFY(QLineF(p, v5).length() < 60);

    // An implementation older than OpenGL 2 gets a plain point of the detail size.
    hxOGL->setMajorVersionOverride(1);
    const QVector<QPoint> small = greenPixels();
    // A nominal point of 5 by 5 covers 25 pixels. The range from 3 by 3 to 6 by 6 leaves room for
    // how an implementation rounds it.
    QVERIFY(small.size() >= 9 && small.size() <= 36);
    for (const QPoint& p : small)
        QVERIFY(QLineF(p, v5).length() < 5);
    hxOGL->setMajorVersionOverride(0);

    m_tool->setDetailVertices({99, -3});
    QCOMPARE(greenPixels().size(), 0);
    m_tool->setDetailVertices({5});
    m_tool->setDetailPointSize(-1.0f);
    QCOMPARE(greenPixels().size(), 0);
}

void TestDrawing::renderPreviewDrawsNothingAndPostponesRebuild()
{
    m_env->window()->getViewportMgr()->setActiveTool(nullptr);
    const QImage plain = render();
    m_env->window()->getViewportMgr()->setActiveTool(m_tool);

    // A component selection, a detail vertex and a highlight are set together, so the render
    // preview has to leave out three kinds of drawing.
    m_scene.select(0, {3});
    m_tool->setDetailVertexColor(QColor(0, 255, 0));
    m_tool->setDetailVertices({5});
    m_tool->setHighlightGeometry({}, {}, {}, {QStringLiteral("Front")}, {}, {});
    m_viewport->setDrawStyle(HxDrawStyle(HxDrawStyle::RENDER_PREVIEW));
    QCOMPARE(changedPixels(plain, render()).size(), 0);

    // The set changes behind the tool's back: the rebuild waits for a normal draw, so that draw shows the new members.
    m_scene.select(0, {});
    // The selection and the detail vertex are cleared because they too would colour pixels, and
    // the facet checks below must see the highlight alone.
    m_tool->setDetailVertices({});
    m_scene.shape->findFacetSelectionGroup(QStringLiteral("Front"))->setIndices({2});
    m_viewport->setDrawStyle(HxDrawStyle(HxDrawStyle::SMOOTH_SHADED));
    QImage img = render();
    for (int f : {0, 1, 2}) {
        const QVector3D c = hxFacetCentroid(m_scene.mesh, f);
        QCOMPARE(pixelAt(img, c) != pixelAt(plain, c), f == 2);
    }

    // Once built, the caches are reused until the highlight is invalidated.
    m_scene.shape->findFacetSelectionGroup(QStringLiteral("Front"))->setIndices({0});
    img = render();
    QVERIFY(pixelAt(img, hxFacetCentroid(m_scene.mesh, 2)) != pixelAt(plain, hxFacetCentroid(m_scene.mesh, 2)));
    QCOMPARE(pixelAt(img, hxFacetCentroid(m_scene.mesh, 0)), pixelAt(plain, hxFacetCentroid(m_scene.mesh, 0)));
}

void TestDrawing::typeSwitchRebuildsHighlight_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("to");
    // Members of a set of that name for the new type; none when empty.
    QTest::addColumn<QVector<int>>("sameName");
    // Facet set "Front" = {0, 1}, edge set "Seam" = {0}, vertex set "Tips" = {12, 13}; edge 20 lies on t7.
    QTest::newRow("facet set, to edges") << 0 << "Front" << 1 << QVector<int>{};
    QTest::newRow("facet set, to the edge set of its name") << 0 << "Front" << 1 << QVector<int>{20};
    QTest::newRow("facet set, to vertices") << 0 << "Front" << 2 << QVector<int>{};
    QTest::newRow("facet set, to the vertex set of its name") << 0 << "Front" << 2 << QVector<int>{12};
    QTest::newRow("edge set, to facets") << 1 << "Seam" << 0 << QVector<int>{};
    QTest::newRow("edge set, to vertices") << 1 << "Seam" << 2 << QVector<int>{};
    QTest::newRow("vertex set, to edges") << 2 << "Tips" << 1 << QVector<int>{};
    QTest::newRow("vertex set, to the facet set of its name") << 2 << "Tips" << 0 << QVector<int>{6};
}

void TestDrawing::typeSwitchRebuildsHighlight()
{
    QFETCH(int, from);
    QFETCH(QString, name);
    QFETCH(int, to);
    QFETCH(QVector<int>, sameName);
    // Passing true creates the set when the shape has none of that name, so the new type has a set
    // for the name to mean before the switch takes place.
    if (!sameName.isEmpty())
        m_scene.shape->findSelectionGroup(HxFacetShape::SelectionKind(to), name, true)->setIndices(sameName);

    // A plain picture is kept for each of the two types, since the viewport may look different
    // from one type to the other even without a highlight.
    m_tool->setSelectionGeometryType(to);
    const QImage plain = render();
    m_tool->setSelectionGeometryType(from);
    const QImage plainFrom = render();
    m_tool->setHighlightGeometry({}, {}, {}, {name}, {}, {});
    // Drawn once in its own type, so that its elements are cached.
    QVERIFY(!changedPixels(plainFrom, render()).isEmpty());

    m_tool->setSelectionGeometryType(to);
    const QImage after = render();
    // The old type's members, read as elements of the new type, are not drawn.
    const HxSelectionGroup* old = m_scene.shape->findSelectionGroup(HxFacetShape::SelectionKind(from), name);
    for (int i : old->getIndices()) {
        // An old index is checked only where the new type has such an element that is not meant to
        // be lit. "Tips" holds 12 and 13: as edges both exist and must stay dark, as facets both
        // lie past the 8 there are.
        if (i < elementCount(m_scene.mesh, to) && !sameName.contains(i)) {
            QVERIFY2(!changedNear(plain, after, m_viewport.screenOf(m_scene.mesh, to, i)),
                     qPrintable(QStringLiteral("element %1").arg(i)));
        }
    }
    // The name now means the new type's set of that name.
    for (int i : sameName) {
        QVERIFY2(changedNear(plain, after, m_viewport.screenOf(m_scene.mesh, to, i)),
                 qPrintable(QStringLiteral("element %1").arg(i)));
    }
    // The same picture as the name chosen afresh in the new type.
    m_tool->setHighlightGeometry({}, {}, {}, {name}, {}, {});
    QCOMPARE(changedPixels(after, render()).size(), 0);
}

void TestDrawing::stateRestoredAfterEachPass_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("level");
    QTest::newRow("facets") << 0 << 0;
    QTest::newRow("edges") << 1 << 0;
    QTest::newRow("edges subdivided") << 1 << 1;
    QTest::newRow("vertices") << 2 << 0;
}

void TestDrawing::stateRestoredAfterEachPass()
{
    QFETCH(int, type);
    QFETCH(int, level);
    m_scene.object->setSubDivisionLevel(level);
    m_tool->setSelectionGeometryType(type);
    m_tool->setHighlightGeometry({QStringLiteral("Top")}, {QStringLiteral("Skin")}, {}, {QStringLiteral("Front"), QStringLiteral("Seam"), QStringLiteral("Tips")},
                                 {QStringLiteral("Hands")}, {QStringLiteral("Hands")});
    m_tool->setDetailVertices({1, 2});
    m_scene.select(type, {0, 1});
    // The passes draw where the figure stands, and leave the model matrix as they found it.
    m_scene.figure->setWSPos(QVector3D(3, 0, 0));

    m_viewport->makeCurrent();
    while (glGetError() != GL_NO_ERROR) {
    }
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_POINT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPointSize(3.0f);
    GLint depthBefore = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depthBefore);
    QMatrix4x4 modelViewBefore, modelViewAfter;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewBefore.data());

    m_tool->draw(HxDrawStyle(), m_viewport.get());

    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewAfter.data());
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    GLint depthAfter = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depthAfter);
    GLfloat pointSize = 0;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    const GLenum error = glGetError();
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST);
    const bool lighting = glIsEnabled(GL_LIGHTING);
    const bool offset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    m_viewport->doneCurrent();

    QCOMPARE(error, GLenum(GL_NO_ERROR));
    QCOMPARE(modes[0], GLint(GL_LINE));
    QCOMPARE(modes[1], GLint(GL_POINT));
    QCOMPARE(depthAfter, depthBefore);
    QCOMPARE(modelViewAfter, modelViewBefore);
    QVERIFY(depthTest);
    QVERIFY(lighting);
    QVERIFY(!offset);
    QCOMPARE(pointSize, 3.0f);
}

void TestDrawing::primarySelectionTakenUpOnceAtDraw()
{
    // Clearing the node first shows that setting the primary selection does nothing to the tool by
    // itself: the node is still null until the next draw takes the selection up.
    m_tool->setNode(nullptr);
    m_env->scene()->setPrimarySelection(m_scene.prop);
    QVERIFY(!m_tool->getCurrentNode());
    render();
    QCOMPARE(m_tool->getCurrentNode(), m_scene.prop);

    // Until the primary selection changes again, drawing hands nothing more to setNode.
    m_tool->setNode(m_scene.figure);
    render();
    render();
    QCOMPARE(m_tool->getCurrentNode(), static_cast<HxNode*>(m_scene.figure));

    m_env->scene()->setPrimarySelection(m_scene.chest);
    render();
    QCOMPARE(m_tool->getCurrentNode(), static_cast<HxNode*>(m_scene.chest));
}

void TestDrawing::weightsInTheToolsGradient_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("base mesh") << 0;
    QTest::newRow("subdivided") << 1;
}

// The viewport shows weighted edges and vertices in the active tool's weight
// colours, and nothing of the kind for a tool without a gradient or in render preview.
void TestDrawing::weightsInTheToolsGradient()
{
    QFETCH(int, level);
    HxFacetMesh* mesh = m_scene.mesh;
    // A weight of 10 is expected in the colour at the end of the gradient and a weight of 5 in the
    // colour at its middle. The edge and the vertex can so be told apart by colour.
    QVERIFY(mesh->setEdgeWeight(5, 6, 10.0f));
    QVERIFY(mesh->setVertexWeight(9, 5.0f));
    m_scene.object->setSubDivisionLevel(level);
    const HxColorGradient* gradient = m_tool->getWeightColorGradient();
    QVERIFY(gradient);
    const QColor sharp = gradient->colorAt(1.0), half = gradient->colorAt(0.5);

    const QImage shown = render();
    QVERIFY(pixelsOfColour(shown, sharp) > 10);
    QVERIFY(pixelsOfColour(shown, half) > 10);
    if (level == 0) {
        // Fixed positions are valid only on the base mesh: the middle of edge 5-6, then vertex 9,
        // then a point on the same row but off the weighted edge. Subdivided, the elements may
        // move, and only the pixel counts above apply.
        QVERIFY(colourIs(pixelAt(shown, QVector3D(0.0f, 1.0f, 0.0f)), sharp));
        QVERIFY(colourIs(pixelAt(shown, QVector3D(-0.5f, 2.0f, 0.0f)), half));
        QVERIFY(!colourIs(pixelAt(shown, QVector3D(1.0f, 1.0f, 0.0f)), sharp));
    }

    m_viewport->setDrawStyle(HxDrawStyle(HxDrawStyle::RENDER_PREVIEW));
    const QImage preview = render();
    QCOMPARE(pixelsOfColour(preview, sharp), 0);
    QCOMPARE(pixelsOfColour(preview, half), 0);

    m_viewport->setDrawStyle(HxDrawStyle());
    m_env->window()->getViewportMgr()->setActiveTool(nullptr);
    const QImage plain = render();
    QCOMPARE(pixelsOfColour(plain, sharp), 0);
    QCOMPARE(pixelsOfColour(plain, half), 0);
}

void TestDrawing::overlaysStandWithTheObject_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector3D>("at"); // where the overlay shows on the mesh as stored
    const QVector3D q4(0, 1.5f, 0), v5(-0.5f, 1, 0), e45(-1, 1, 0);
    QTest::newRow("surface highlight") << "surface" << 0 << q4;
    QTest::newRow("surface highlight, subdivided") << "surface subdivided" << 0 << q4;
    QTest::newRow("surface highlight, a bone current") << "surface bone" << 0 << q4;
    QTest::newRow("selected facets") << "selected" << 0 << q4;
    QTest::newRow("edge set") << "set" << 1 << e45;
    QTest::newRow("selected edges") << "selected" << 1 << e45;
    QTest::newRow("vertex set") << "set" << 2 << v5;
    QTest::newRow("selected vertices") << "selected" << 2 << v5;
    QTest::newRow("detail vertices") << "detail" << 0 << v5;
    QTest::newRow("weights") << "weights" << 0 << e45;
}

// Whatever the tool and the viewport draw over the current object stands
// where the object does: the figure moved three units right, with the bone
// of a figure too, whose object is the figure's.
void TestDrawing::overlaysStandWithTheObject()
{
    QFETCH(QString, what);
    QFETCH(int, type);
    QFETCH(QVector3D, at);
    const QVector3D moved(3, 0, 0);
    m_scene.figure->setWSPos(moved);
    m_viewport->getCamera()->setWSPos(QVector3D(1.5f, 1.5f, 10));
    m_viewport->getCamera()->setTarget(QVector3D(1.5f, 1.5f, 0));
    HxFacetMesh* mesh = m_scene.mesh;
    const int e = mesh->findEdge(4, 5), v = 5, q = 4;
    m_tool->setSelectionGeometryType(type);
    m_tool->setHighlightColor(QColor(Qt::red));
    if (what.startsWith("surface"))
        m_tool->setHighlightGeometry({}, {QStringLiteral("Skin")}, {}, {}, {}, {});
    if (what == "surface subdivided")
        m_scene.object->setSubDivisionLevel(1);
    if (what == "surface bone")
        m_tool->setNode(m_scene.chest);
    if (what == "selected")
        m_scene.select(type, {type == 0 ? q : type == 1 ? e : v});
    if (what == "set") {
        m_scene.shape->findEdgeSelectionGroup(QStringLiteral("Seam"))->setIndices({e});
        m_scene.shape->findVertexSelectionGroup(QStringLiteral("Tips"))->setIndices({v});
        m_tool->setHighlightGeometry({}, {}, {}, {type == 1 ? QStringLiteral("Seam") : QStringLiteral("Tips")}, {}, {});
    }
    if (what == "detail")
        m_tool->setDetailVertices({v});
    if (what == "weights")
        QVERIFY(mesh->setEdgeWeight(4, 5, 10.0f));

    HxViewportMgr* mgr = m_env->window()->getViewportMgr();
    mgr->setActiveTool(nullptr);
    const QImage plain = render();
    mgr->setActiveTool(m_tool);
    const QImage shown = render();
    QVERIFY(changedNear(plain, shown, m_viewport.screenOf(at + moved)));
    QVERIFY(!changedNear(plain, shown, m_viewport.screenOf(at)));
    // The shaded mesh itself moved with the figure.
    QVERIFY(plain.pixel(m_viewport.screenOf(at + moved)) != plain.pixel(0, 0));
}

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
