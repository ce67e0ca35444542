/*
 * Builds a small mesh with known numbering and runs selection commands on it, comparing the
 * selected facets, edges or vertices with lists worked out by hand. Between init() and cleanup()
 * each test gets a fresh scene, grid and tool; data rows hand a command, a start selection and an
 * expected result to a shared test body. The commands return the size of the new selection, or -1
 * when they refuse. Later tests cover undo steps, hidden facets and status texts, and the last one
 * drives the commands through the host window's menu, mouse and keys.
 */
#include "app/hxhostwindow.h"
#include "hxtestfixture.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hxapp.h>
#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hx3dviewport.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxscene.h>
#include <hx/hxselectops.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

// A 3 x 3 grid whose top right quad is split into two triangles, which makes
// vertex 10 a pole (five edges). The outer columns (x = -1.5 and 1.5) are
// lifted to z = 1, so the side columns slope at 45 degrees; the mesh is
// mirror-symmetric across x = 0 but for the split quad.
//
//   y=3  12 --- 13 --- 14 --- 15
//         | q6   | q7   |t9 / |      t8 = (10, 11, 15), t9 = (10, 15, 14)
//   y=2   8 ---- 9 --- 10 --- 11
//         | q3   | q4   | q5  |
//   y=1   4 ---- 5 ---- 6 --- 7
//         | q0   | q1   | q2  |
//   y=0   0 ---- 1 ---- 2 --- 3       x = -1.5, -0.5, 0.5, 1.5
//
// Face group "Right" holds q2, q5, t8, t9. Texture coordinates are shared
// across every edge but those between the left column and the middle one
// (x = -0.5): a UV seam. Edge (5, 6) has subdivision weight 1.
namespace {
// Plain pointers into the scene that build() fills. The expected lists in the tests depend on the
// order in which build() adds vertices and facets, so a change there renumbers the test data.
struct Grid
{
    HxNode* node = nullptr;
    HxFacetShape* shape = nullptr;
    HxFacetMesh* mesh = nullptr;

    static Grid build(HxScene* scene)
    {
        Grid g;
        g.mesh = new HxFacetMesh(QStringLiteral("Grid"));
        HxFacetMesh* m = g.mesh;
        m->beginEdit(true);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                m->addVertex(QVector3D(-1.5f + x, y, (x == 0 || x == 3) ? 1.0f : 0.0f));
        // Must come before the facets: it gives the group index 1, which the addFacet calls below
        // pass as their last argument for the right column.
        m->createFaceGroup(QStringLiteral("Right"));
        // Goes row by row from the bottom, so facets 0 to 7 are numbered with x changing fastest.
        // The condition leaves out the ninth cell, x = 2 and y = 2, which the two triangles fill
        // as facets 8 and 9. Corners go counter-clockwise, q4 for instance being 5, 6, 10, 9.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                if (x < 2 || y < 2)
                    m->addFacet(4 * y + x, 4 * y + x + 1, 4 * y + x + 5, 4 * y + x + 4, 0, x == 2 ? 1 : 0);
        // -1 as the fourth vertex marks a triangle. Both triangles share the diagonal 10-15, which
        // gives vertex 10 its fifth edge and vertex 15 its third.
        m->addFacet(10, 11, 15, -1, 0, 1);
        m->addFacet(10, 15, 14, -1, 0, 1);
        m->finishEdit();
        HxCornerAttributes corners;
        for (int v = 0; v < 16; ++v)
            corners.texCoords << float(v % 4) << float(v / 4);
        // A second copy of the coordinates, moved by 10 in u, takes indices 16 to 31. Vertex 5 is
        // at (1, 1) under index 5 and at (11, 1) under index 21.
        for (int v = 0; v < 16; ++v)
            corners.texCoords << float(v % 4) + 10.0f << float(v / 4);
        // Every facet gets four index slots, a triangle's last one being -1. Facets 0, 3 and 6
        // point into the second copy, so along edge 5-9 q3 uses indices 21 and 25 while q4 uses 5
        // and 9: that difference is the seam.
        for (int f = 0; f < m->getNumFacets(); ++f) {
            const HxFacet& facet = m->getFacet(f);
            const bool left = f == 0 || f == 3 || f == 6;
            for (int k = 0; k < 4; ++k)
                corners.texCoordIndices << (k < facet.getNumVertices() ? facet.m_vertIndices[k] + (left ? 16 : 0) : -1);
        }
        QString why;
        if (!m->setCornerAttributes(corners, &why))
            qFatal("%s", qPrintable(why));
        m->setEdgeWeight(5, 6, 1.0f);
        g.shape = new HxFacetShape(QStringLiteral("Default"), m);
        auto* object = new HxObject(QStringLiteral("GridObject"));
        object->addShape(g.shape);
        g.node = new HxNode(QStringLiteral("Grid"));
        g.node->setObject(object);
        scene->addNode(g.node);
        return g;
    }
};

class Tool : public Hx3DBrushTool
{
public:
    Tool() : Hx3DBrushTool(QStringLiteral("Brush"), false) {}
};

// Edges are written as vertex pairs "a-b"; facets and vertices as numbers.
QVector<int> parse(const HxFacetMesh* mesh, int type, const QString& text)
{
    QVector<int> out;
    for (const QString& item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (type == HxFacetMesh::EdgeElements) {
            const QStringList ends = item.split(QLatin1Char('-'));
            // The ends may come in either order: the similar direction row names its start 9-5 and
            // lists the same edge as 5-9 in its result.
            const int e = mesh->findEdge(ends.value(0).toInt(), ends.value(1).toInt());
            if (e < 0)
                qFatal("no edge %s", qPrintable(item));
            out << e;
        } else {
            out << item.toInt();
        }
    }
    // Edge numbers need not follow the order in which the pairs are written, and the lists are
    // compared element by element with selectedElements().
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

// A slot ending in _data fills the table for the slot it is named after. QtTest calls init() and
// cleanup() around each row, so a row never sees the selection another one left.
class TestSelectOps : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void command_data();
    void command();
    void loopsThroughEdge_data();
    void loopsThroughEdge();
    void undoIsOneStep();
    void hiddenNeverSelected_data();
    void hiddenNeverSelected();
    void mirrorReportsUnpaired();
    void boundaryOfFacets();
    void refusals();
    void menuKeysAndClicks();

private:
    std::unique_ptr<HxTestEnvironment> m_env;
    std::unique_ptr<Tool> m_tool;
    Grid m_grid;
};

void TestSelectOps::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    m_grid = Grid::build(m_env->scene());
    m_tool = std::make_unique<Tool>();
    m_tool->setNode(m_grid.node);
    hxApp->getUndoStack()->reset();
}

void TestSelectOps::cleanup()
{
    // The tool holds the grid's node, which lives in the environment's scene, so it has to go
    // first.
    m_tool.reset();
    m_env.reset();
}

using Command = std::function<int(HxPolygonSelectionTool&)>;
// addColumn and QFETCH pass values through the meta-type system, which has to know this
// std::function type.
Q_DECLARE_METATYPE(Command)

void TestSelectOps::command_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    const int F = 0, E = 1, V = 2;
    // What the mode means follows the element type. With 1, facets grow over shared edges,
    // vertices along edges and edges over whole facets; with 0, facets and edges grow over shared
    // vertices and vertices over whole facets.
    auto more = [](int mode, int steps) {
        return Command([=](HxPolygonSelectionTool& t) {
            t.setGrowMode(mode);
            return t.selectMoreBy(steps);
        });
    };
    auto less = [](int mode) {
        return Command([=](HxPolygonSelectionTool& t) {
            t.setGrowMode(mode);
            return t.selectLess();
        });
    };
    // The limit of 30 degrees counts only when LinkedAngle is among the delimiters. It lies
    // between the 0 degrees inside a column and the 45 degrees from a side column to the middle
    // one.
    auto linked = [](int delimiters) {
        return Command([=](HxPolygonSelectionTool& t) {
            t.setLinkedDelimiters(delimiters);
            t.setLinkedAngleLimit(30);
            return t.selectLinked();
        });
    };
    auto similar = [](int kind, double threshold) {
        return Command([=](HxPolygonSelectionTool& t) { return t.selectSimilar(kind, threshold); });
    };
    auto call = [](int (HxPolygonSelectionTool::*fn)()) { return Command([=](HxPolygonSelectionTool& t) { return (t.*fn)(); }); };
    using T = HxPolygonSelectionTool;

    QTest::addRow("more facets by edges") << more(1, 1) << F << "4" << "1 3 4 5 7";
    QTest::addRow("more facets by vertices") << more(0, 1) << F << "0" << "0 1 3 4";
    // The second step starts from the result of the first: 0 gives 0 1 3, and these bring in 2, 4
    // and 6.
    QTest::addRow("more facets twice") << more(1, 2) << F << "0" << "0 1 2 3 4 6";
    QTest::addRow("more edges by vertices") << more(0, 1) << E << "5-6" << "1-5 4-5 5-6 5-9 2-6 6-7 6-10";
    QTest::addRow("more edges by facets") << more(1, 1) << E << "0-1" << "0-1 1-5 4-5 0-4";
    QTest::addRow("more vertices by edges") << more(1, 1) << V << "0" << "0 1 4";
    QTest::addRow("more vertices by facets") << more(0, 1) << V << "0" << "0 1 4 5";
    // A facet goes when one of its edge neighbours is unselected: 1 lies next to 2, 3 next to 6, 4
    // next to 5 and 7. The mesh border beside 0 does not count as such a neighbour.
    QTest::addRow("less facets by edges") << less(1) << F << "0 1 3 4" << "0";
    QTest::addRow("less keeps the mesh border") << less(1) << F << "0 1 2 3 4 5 6 7 8 9" << "0 1 2 3 4 5 6 7 8 9";
    QTest::addRow("less vertices by edges") << less(1) << V << "0 1 4 5" << "0";
    QTest::addRow("linked facets") << linked(0) << F << "0" << "0 1 2 3 4 5 6 7 8 9";
    QTest::addRow("linked vertices") << linked(0) << V << "15" << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15";
    QTest::addRow("linked stops at face groups") << linked(T::LinkedFaceGroups) << F << "0" << "0 1 3 4 6 7";
    QTest::addRow("linked stops at surfaces (one)") << linked(T::LinkedSurfaces) << F << "0" << "0 1 2 3 4 5 6 7 8 9";
    // q3 reaches q0 and q6 over edges 4-5 and 8-9, where both sides use the same indices; 5-9 on
    // the seam keeps it from q4.
    QTest::addRow("linked stops at uv seams") << linked(T::LinkedUvSeams) << F << "3" << "0 3 6";
    QTest::addRow("linked stops at the angle") << linked(T::LinkedAngle) << F << "4" << "1 4 7";
    // Cutting the sloping quad along its diagonal leaves it flat, so t8, t9 and the quads below
    // them meet at 0 degrees, while the step to the middle column is 45.
    QTest::addRow("linked angle keeps a flat fan") << linked(T::LinkedAngle) << F << "8" << "2 5 8 9";
    // Edge 5-6 separates q1 from q4, but q0 and q3 lead around it, so the whole grid is reached
    // with this delimiter too.
    QTest::addRow("linked weighted edge is no wall") << linked(T::LinkedWeightedEdges) << F << "1" << "0 1 2 3 4 5 6 7 8 9";
    // Edges on the group border belong to the middle column as well, so 2-6, 6-10 and 10-14 are
    // in, while the right column's other edges are not.
    QTest::addRow("linked edges by group") << linked(T::LinkedFaceGroups) << E << "0-1"
                                           << "0-1 1-2 2-6 6-10 10-14 13-14 12-13 0-4 4-8 8-12 1-5 5-9 9-13 4-5 8-9 5-6 9-10";
    QTest::addRow("loops edges") << call(&T::selectLoops) << E << "5-6" << "4-5 5-6 6-7";
    // A loop goes straight on where a vertex has four edges. Vertex 10 has five and so none
    // opposite 9-10; the other way it runs through 9 to the border at 8.
    QTest::addRow("loop stops at the pole") << call(&T::selectLoops) << E << "9-10" << "8-9 9-10";
    QTest::addRow("loop runs across the mesh") << call(&T::selectLoops) << E << "5-9" << "1-5 5-9 9-13";
    QTest::addRow("loop vertices") << call(&T::selectLoops) << V << "5 9" << "1 5 9 13";
    // Two neighbouring facets set the direction: from 3 to 4 the loop runs along x, and from 4 to
    // 7, in the case below, along y.
    QTest::addRow("facet loop") << call(&T::selectLoops) << F << "3 4" << "3 4 5";
    QTest::addRow("facet loop stops at the triangle") << call(&T::selectLoops) << F << "4 7" << "1 4 7";
    QTest::addRow("ring") << call(&T::selectRings) << E << "5-9" << "4-8 5-9 6-10 7-11";
    // A ring crosses a quad to the opposite edge. To the left it passes q7 and q6; to the right
    // lies t9, where no edge is opposite 10-14.
    QTest::addRow("ring stops at the triangle") << call(&T::selectRings) << E << "10-14" << "8-12 9-13 10-14";
    // The left column is 45 degrees from the middle one and 90 from the right one. A threshold of
    // 10 keeps the left column alone; 50 lets the middle in but not the right.
    QTest::addRow("similar normal") << similar(HxSelectOps::FacetNormal, 10) << F << "0" << "0 3 6";
    QTest::addRow("similar normal wide") << similar(HxSelectOps::FacetNormal, 50) << F << "0" << "0 1 3 4 6 7";
    // Areas are 1 for a middle quad, about 1.41 for a sloping quad and about 0.71 for each
    // triangle, so a threshold of 0.1 keeps the three sizes apart.
    QTest::addRow("similar area") << similar(HxSelectOps::FacetArea, 0.1) << F << "8" << "8 9";
    QTest::addRow("similar area quads") << similar(HxSelectOps::FacetArea, 0.1) << F << "1" << "1 4 7";
    QTest::addRow("similar face group") << similar(HxSelectOps::FacetFaceGroup, 0) << F << "5" << "2 5 8 9";
    QTest::addRow("similar direction") << similar(HxSelectOps::EdgeDirection, 5) << E << "9-5"
                                       << "0-4 4-8 8-12 1-5 5-9 9-13 2-6 6-10 10-14 3-7 7-11 11-15";
    QTest::addRow("similar length") << similar(HxSelectOps::EdgeLength, 0.05) << E << "10-15" << "10-15";
    QTest::addRow("similar edge count") << similar(HxSelectOps::VertexEdgeCount, 0) << V << "5" << "5 6 9";
    // Corner 15 is not in the result: the diagonal gives it a third edge, while 0, 3 and 12 have
    // two.
    QTest::addRow("similar edge count corners") << similar(HxSelectOps::VertexEdgeCount, 0) << V << "0" << "0 3 12";
    // q4 straddles x = 0 and is its own partner; q0 and q3 give q2 and q5. Without extending, the
    // partners replace the selection.
    QTest::addRow("mirror facets") << Command([](T& t) { return t.mirrorSelection(false); }) << F << "0 3 4" << "2 4 5";
    QTest::addRow("mirror extends") << Command([](T& t) { return t.mirrorSelection(true); }) << F << "0" << "0 2";
    QTest::addRow("mirror edges") << Command([](T& t) { return t.mirrorSelection(false); }) << E << "0-1 5-9" << "2-3 6-10";
    QTest::addRow("mirror vertices") << Command([](T& t) { return t.mirrorSelection(false); }) << V << "0 5 15" << "3 6 12";
    QTest::addRow("invert facets") << call(&T::invertSelection) << F << "0 9" << "1 2 3 4 5 6 7 8";
    QTest::addRow("invert vertices") << call(&T::invertSelection) << V << "" << "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15";
    // A facet on the mesh border counts as boundary even when its neighbours are all selected; q4
    // is the one facet with no edge on the border.
    QTest::addRow("boundary facets") << call(&T::selectBoundary) << F << "0 1 2 3 4 5 6 7 8 9" << "0 1 2 3 5 6 7 8 9";
}

void TestSelectOps::command()
{
    QFETCH(Command, command);
    QFETCH(int, type);
    QFETCH(QString, start);
    QFETCH(QString, expected);
    HxFacetMesh* mesh = m_grid.mesh;
    m_tool->setSelectionGeometryType(type);
    mesh->setElementsSelected(type, parse(mesh, type, start), true);
    const QVector<int> want = parse(mesh, type, expected);
    // Made after the start selection is in place, so the count covers the command alone: one
    // signal, however many elements change.
    QSignalSpy changed(m_tool.get(), &HxPolygonSelectionTool::selectionChanged);
    QCOMPARE(command(*m_tool), want.size());
    QCOMPARE(mesh->selectedElements(type, false), want);
    QCOMPARE(changed.count(), 1);
}

void TestSelectOps::loopsThroughEdge_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("ring");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("expected");
    QTest::addRow("edge loop") << 1 << false << "6-10" << "2-6 6-10";
    QTest::addRow("edge ring from a border edge") << 1 << true << "13-14" << "1-2 5-6 9-10 13-14";
    // With facets selected by type, the result is the quads that the ring through the edge
    // crosses, here down the middle column from q7.
    QTest::addRow("facet loop") << 0 << false << "13-14" << "1 4 7";
    QTest::addRow("ring vertices") << 2 << true << "4-8" << "4 5 6 7 8 9 10 11";
}

void TestSelectOps::loopsThroughEdge()
{
    QFETCH(int, type);
    QFETCH(bool, ring);
    QFETCH(QString, edge);
    QFETCH(QString, expected);
    HxFacetMesh* mesh = m_grid.mesh;
    m_tool->setSelectionGeometryType(type);
    // Read as an edge whatever the row's type is: the command takes an edge number, and the result
    // comes in the tool's selection type.
    const int e = parse(mesh, 1, edge).value(0);
    const QVector<int> want = parse(mesh, type, expected);
    QCOMPARE(ring ? m_tool->selectRingThrough(e) : m_tool->selectLoopThrough(e), want.size());
    QCOMPARE(mesh->selectedElements(type, false), want);
}

// Every command is one step, named after it, that undo takes back whole.
void TestSelectOps::undoIsOneStep()
{
    HxFacetMesh* mesh = m_grid.mesh;
    HxUndoStack* stack = hxApp->getUndoStack();
    QSignalSpy status(hxApp, &HxApp::statusLineChanged);
    struct Case
    {
        QString name;
        Command command;
        QVector<int> start;
    };
    // Each command that starts from this block has to change it, or the check against `before`
    // fails. Select Boundary would keep it whole, since 0, 1 and 3 lie on the mesh border and 4
    // lies beside 5 and 7; that case starts from the whole grid and loses facet 4.
    const QVector<int> corner{0, 1, 3, 4};
    const std::vector<Case> commands = {
        {"Select More", [](HxPolygonSelectionTool& t) { return t.selectMore(); }, corner},
        {"Select Less", [](HxPolygonSelectionTool& t) { return t.selectLess(); }, corner},
        {"Select Linked", [](HxPolygonSelectionTool& t) { return t.selectLinked(); }, corner},
        {"Select Loops", [](HxPolygonSelectionTool& t) { return t.selectLoops(); }, corner},
        {"Select Similar", [](HxPolygonSelectionTool& t) { return t.selectSimilar(HxSelectOps::FacetNormal, 10); }, corner},
        {"Select Mirror", [](HxPolygonSelectionTool& t) { return t.mirrorSelection(true); }, corner},
        {"Invert Selection", [](HxPolygonSelectionTool& t) { return t.invertSelection(); }, corner},
        {"Select Boundary", [](HxPolygonSelectionTool& t) { return t.selectBoundary(); }, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : commands) {
        mesh->setAllElementsSelected(0, false);
        mesh->setElementsSelected(0, c.start, true);
        // Puts the set-up in a step of its own. Without this commit the command's step would carry
        // the set-up too, and undo would go back past `before`.
        stack->commit(QString(), true);
        const QVector<int> before = mesh->selectedElements(0, false);
        const int steps = stack->count();
        const int count = c.command(*m_tool);
        QVERIFY2(mesh->selectedElements(0, false) != before, qPrintable(c.name));
        QCOMPARE(stack->count(), steps + 1);
        QCOMPARE(stack->text(stack->count() - 1), c.name);
        // The report uses the undo step's name and the returned count. The mirror case has this
        // short form because each facet of the block has a partner: 0 and 3 pair with 2 and 5,
        // while 1 and 4 pair with themselves.
        QCOMPARE(status.last().value(0).toString(), QStringLiteral("%1: %2 %3 selected").arg(c.name).arg(count).arg(count == 1 ? "facet" : "facets"));
        stack->undo();
        QCOMPARE(mesh->selectedElements(0, false), before);
        stack->redo();
        QCOMPARE(mesh->selectedElements(0, false).size(), count);
    }
}

void TestSelectOps::hiddenNeverSelected_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<Command>("command");
    for (int type = 0; type < 3; ++type) {
        const char* names[] = {"facets", "edges", "vertices"};
        // Five steps would reach the far corner if nothing were hidden: vertex 15 is five edges
        // from vertex 0, by way of 1, 2, 6 and 10.
        QTest::addRow("more %s", names[type]) << type << Command([](HxPolygonSelectionTool& t) { return t.selectMoreBy(5); });
        QTest::addRow("linked %s", names[type]) << type << Command([](HxPolygonSelectionTool& t) { return t.selectLinked(); });
        QTest::addRow("invert %s", names[type]) << type << Command([](HxPolygonSelectionTool& t) { return t.invertSelection(); });
        QTest::addRow("similar %s", names[type])
            << type << Command([type](HxPolygonSelectionTool& t) {
                   // Indexed by element type, because selectSimilar() refuses a kind that belongs
                   // to another type and returns -1.
                   const int kind[] = {HxSelectOps::FacetFaceGroup, HxSelectOps::EdgeDirection, HxSelectOps::VertexEdgeCount};
                   return t.selectSimilar(kind[type], 90);
               });
    }
    // q2, the partner of q0, is hidden, so the result has to be q0 alone.
    QTest::addRow("mirror facets") << 0 << Command([](HxPolygonSelectionTool& t) { return t.mirrorSelection(true); });
}

// Hiding the right column leaves its facets, and the edges and vertices only
// they use, out of every result.
void TestSelectOps::hiddenNeverSelected()
{
    QFETCH(int, type);
    QFETCH(Command, command);
    HxFacetMesh* mesh = m_grid.mesh;
    mesh->setFacetsHidden({2, 5, 8, 9}, true);
    m_tool->setSelectionGeometryType(type);
    const QString start[] = {QStringLiteral("0"), QStringLiteral("0-1"), QStringLiteral("0")};
    mesh->setElementsSelected(type, parse(mesh, type, start[type]), true);
    // Edges 2-6, 6-10 and 10-14 and their vertices are not listed, because the visible middle
    // column uses them too.
    const QString hidden[] = {QStringLiteral("2 5 8 9"), QStringLiteral("2-3 3-7 7-11 11-15 14-15 10-11 10-15 6-7"),
                              QStringLiteral("3 7 11 15")};
    // A refusal or an empty result would pass the loop below without testing anything.
    QVERIFY(command(*m_tool) > 0);
    const QVector<int> selected = mesh->selectedElements(type, false);
    for (int h : parse(mesh, type, hidden[type]))
        QVERIFY2(!selected.contains(h), qPrintable(QString::number(h)));
}

void TestSelectOps::mirrorReportsUnpaired()
{
    HxFacetMesh* mesh = m_grid.mesh;
    QSignalSpy status(hxApp, &HxApp::statusLineChanged);
    // q0 pairs with q2. q6 would need a single quad over 10, 11, 15 and 14, where two triangles
    // lie, and t8 would need a triangle inside q6.
    mesh->setElementsSelected(0, {6, 8, 0}, true);
    QCOMPARE(m_tool->mirrorSelection(false), 1);
    QCOMPARE(mesh->selectedElements(0, false), QVector<int>({2}));
    QCOMPARE(status.last().value(0).toString(), QStringLiteral("Select Mirror: 1 facet selected; 2 facets without a partner"));
    // Across y nothing pairs: the grid is not symmetric that way.
    m_tool->setMirrorAxis(1);
    QCOMPARE(m_tool->getSymmetryAxis(), 1);
    // Extending keeps what was selected, so facet 2 from the mirror above is still there and makes
    // the count 1.
    QCOMPARE(m_tool->mirrorSelection(true), 1);
}

// Edges and vertices take the border of the facet selection.
void TestSelectOps::boundaryOfFacets()
{
    HxFacetMesh* mesh = m_grid.mesh;
    mesh->setElementsSelected(0, {0, 1, 3, 4}, true);
    m_tool->setSelectionGeometryType(1);
    // The outline of the 2 x 2 block. Edges 1-5, 4-5, 5-6 and 5-9 have a selected facet on both
    // sides and stay out, as does vertex 5 further down.
    const QVector<int> edges = parse(mesh, 1, QStringLiteral("0-1 1-2 2-6 6-10 9-10 8-9 4-8 0-4"));
    QCOMPARE(m_tool->selectBoundary(), edges.size());
    QCOMPARE(mesh->selectedElements(1, false), edges);
    m_tool->setSelectionGeometryType(2);
    QCOMPARE(m_tool->selectBoundary(), 8);
    QCOMPARE(mesh->selectedElements(2, false), QVector<int>({0, 1, 2, 4, 6, 8, 9, 10}));
}

void TestSelectOps::refusals()
{
    HxFacetMesh* mesh = m_grid.mesh;
    // Gives the refusals something to spoil: besides returning -1 they have to leave facet 4
    // selected.
    mesh->setElementsSelected(0, {4}, true);
    // A similar kind of another element type, a loop through no edge, rings of facets, no steps.
    QCOMPARE(m_tool->selectSimilar(HxSelectOps::EdgeLength, 0.1), -1);
    QCOMPARE(m_tool->selectSimilar(99, 0.1), -1);
    QCOMPARE(m_tool->selectSimilar(HxSelectOps::FacetNormal, -1), -1);
    QCOMPARE(m_tool->selectLoopThrough(mesh->getNumEdges()), -1);
    QCOMPARE(m_tool->selectRings(), -1);
    QCOMPARE(m_tool->selectMoreBy(0), -1);
    QCOMPARE(m_tool->selectLinkedFrom(-1), -1);
    QCOMPARE(mesh->selectedElements(0, false), QVector<int>({4}));
    // Without a node there is nothing to act on.
    m_tool->setNode(nullptr);
    QCOMPARE(m_tool->selectMore(), -1);
    QCOMPARE(m_tool->invertSelection(), -1);
}

// hxhost's Select menu on the grid: greyed entries name the reason, an entry
// runs as one step that Undo takes back, L picks under the cursor and
// Alt+click adds the loop through the edge under it.
void TestSelectOps::menuKeysAndClicks()
{
    // Lets go of the grid before the window's own tool takes it over; m_tool stays null for the
    // rest of this test.
    m_tool.reset();
    HxHostWindow window;
    HxPluginManager plugins;
    QString error;
    QVERIFY2(plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error), qPrintable(error));
    window.installPlugins(plugins);
    m_grid.node->select(true);
    QVERIFY(window.getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool")));
    window.resize(1000, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Hx3DViewport* viewport = window.getViewport();
    viewport->frameAll();
    viewport->grabFramebuffer(); // the first draw hands the selected node to the tool
    QCoreApplication::processEvents();
    auto* tool = qobject_cast<Hx3DBrushTool*>(window.getViewportMgr()->getActiveTool());
    QVERIFY(tool);
    QCOMPARE(tool->getCurrentShape(), static_cast<HxShape*>(m_grid.shape));
    tool->setSelectionGeometryType(0);
    auto command = [&](const char* name) { return window.findChild<QAction*>(QLatin1String(name)); };
    auto* select = window.findChild<QMenu*>(QStringLiteral("HxHostSelectMenu"));
    QVERIFY(select);

    // Emitting the signal refreshes the entries as opening the menu would, without a popup that
    // takes over the input.
    emit select->aboutToShow();
    QVERIFY(!command("HxHostSelectRingsAction")->isEnabled());
    QCOMPARE(command("HxHostSelectRingsAction")->statusTip(), QStringLiteral("It works on edges and vertices: switch the selection type."));
    QVERIFY(!command("HxHostSelectSimilarLengthAction")->isEnabled());
    QVERIFY(command("HxHostSelectSimilarNormalAction")->isEnabled());

    HxFacetMesh* mesh = m_grid.mesh;
    HxUndoStack* stack = hxApp->getUndoStack();
    stack->reset();
    mesh->setElementsSelected(0, {4}, true);
    stack->commit(QString(), true);
    // By edges facet 4 grows to the four quads beside it. By vertices it would take all ten
    // facets, since each has one of the vertices 5, 6, 9 and 10.
    command("HxHostSelectThroughEdgesAction")->setChecked(true);
    command("HxHostSelectMoreAction")->trigger();
    QCOMPARE(mesh->selectedElements(0, false), QVector<int>({1, 3, 4, 5, 7}));
    QCOMPARE(stack->undoText(), QStringLiteral("Select More"));
    command("HxHostUndoAction")->trigger();
    QCOMPARE(mesh->selectedElements(0, false), QVector<int>({4}));

    // L over the middle of the view, where q4 lies, stopped at the face group.
    mesh->setAllElementsSelected(0, false);
    command("HxHostLinkedFaceGroupsAction")->setChecked(true);
    QPointF centre;
    QVERIFY(viewport->worldToScreen(QVector3D(0, 1.5f, 0) + tool->getCurrentObjectWSPos(), &centre));
    QCursor::setPos(viewport->mapToGlobal(centre.toPoint()));
    // The pointer may arrive later than setPos() returns, and the action below takes its place
    // from the cursor.
    QTRY_COMPARE(viewport->mapFromGlobal(QCursor::pos()), centre.toPoint());
    command("HxHostSelectLinkedUnderCursorAction")->trigger();
    QCOMPARE(mesh->selectedElements(0, false), QVector<int>({0, 1, 3, 4, 6, 7}));

    // Alt+click on the middle of edge 9-10 in edge mode: the loop stops at the pole.
    tool->setSelectionGeometryType(1);
    QPointF edgeMiddle;
    QVERIFY(viewport->worldToScreen(QVector3D(0, 2, 0) + tool->getCurrentObjectWSPos(), &edgeMiddle));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::AltModifier, edgeMiddle.toPoint());
    QCOMPARE(mesh->selectedElements(1, false), parse(mesh, 1, QStringLiteral("8-9 9-10")));
    // With Ctrl the click takes the ring 1-2, 5-6, 9-10 and 13-14, which joins the loop already
    // selected; 9-10 is in both.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::AltModifier | Qt::ControlModifier, edgeMiddle.toPoint());
    QCOMPARE(mesh->selectedElements(1, false), parse(mesh, 1, QStringLiteral("1-2 5-6 8-9 9-10 13-14")));
    emit select->aboutToShow();
    QVERIFY(command("HxHostSelectRingsAction")->isEnabled());

    // The status line keeps the command's own report after its step is recorded.
    tool->setSelectionGeometryType(0);
    mesh->setAllElementsSelected(0, false);
    // q0 and q3 add q2 and q5. q6 has no partner but stays selected, which makes five.
    mesh->setElementsSelected(0, {0, 3, 6}, true);
    command("HxHostSelectMirrorExtendAction")->trigger();
    QCOMPARE(stack->undoText(), QStringLiteral("Select Mirror"));
    QCOMPARE(window.statusBar()->findChild<QLabel*>()->text(),
             QStringLiteral("Select Mirror: 5 facets selected; 1 facet without a partner"));

    // Keys from the viewport: Invert, Boundary, and Similar's menu at the cursor.
    mesh->setAllElementsSelected(0, false);
    mesh->setElementsSelected(0, {0}, true);
    QApplication::setActiveWindow(&window);
    viewport->setFocus();
    QTest::keyClick(viewport, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(stack->undoText(), QStringLiteral("Invert Selection"));
    QVERIFY(!mesh->selectedElements(0, false).contains(0));
    QTest::keyClick(viewport, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(stack->undoText(), QStringLiteral("Select Boundary"));
    mesh->setAllElementsSelected(0, false);
    mesh->setElementsSelected(0, {4}, true);
    // Queued before the key click, because the shortcut opens a popup menu and the click may not
    // return until that is closed. The timer then fires while the menu is up, closes it and
    // triggers an entry, so Select Similar is on the stack when the text is compared.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup);
        QCOMPARE(popup->objectName(), QStringLiteral("HxHostSelectSimilarMenu"));
        popup->close();
        command("HxHostSelectSimilarFaceGroupAction")->trigger();
    });
    QTest::keyClick(viewport, Qt::Key_G, Qt::ShiftModifier);
    QCOMPARE(stack->undoText(), QStringLiteral("Select Similar"));
}

// Supplies main(), so this source makes a program of its own. The .moc include that follows is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestSelectOps)
#include "tst_selectops.moc"
