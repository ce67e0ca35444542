// hxcore's own logic: identifiers, versions, meshes, settings, the viewport
// manager, the selection tool's tracking of node, object and shape, the
// symmetry map and the scene.
#include "hxtestfixture.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hxapp.h>
#include <hx/hxappsettings.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxguid.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxversion.h>
#include <hx/hxviewportmgr.h>
#include <hx/hxweightcolortable.h>

#include <QtTest>

namespace {
// The name passed here is what getName() returns until setObjectName() replaces it.
// viewportManagerActivation relies on this: its log reads "on Brush" for the first tool and "on
// second" for the renamed one.
class BrushTool : public Hx3DBrushTool
{
public:
    BrushTool() : Hx3DBrushTool(QStringLiteral("Brush"), false) {}
};
} // namespace

// QtTest runs the private slots as tests, with init() and cleanup() around each run. A slot ending
// in _data fills a table, and the slot of the same name without the suffix is run once for each
// row. A test added here starts from a new environment and must build the scene it needs itself.
class TestHost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void guidFromString_data();
    void guidFromString();
    void sdkCompatibility_data();
    void sdkCompatibility();

    void meshEdgesDerivedFromFacets();
    void meshRefusesBadFacets_data();
    void meshRefusesBadFacets();
    void meshEditBracketsNest();
    void meshKeepsEdgeFlagsAcrossTopologyEdit();

    void settingsRoundTrip();
    void settingsDefaultsForUnreadableValues();

    void viewportManagerActivation();
    void viewportManagerMergesLockedRedraws();

    void selectionToolFollowsNode();
    void selectionToolSurvivesDeletion();
    void symmetryMapMirrorsVertices();

    void sceneSelectionAndFigures();
    void weightColors();

private:
    std::unique_ptr<HxTestEnvironment> m_env;
};

void TestHost::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
}

void TestHost::cleanup()
{
    m_env.reset();
}

// The rows fix the accepted spellings: 36 characters with four dashes, in either case, bare or
// inside a full pair of braces. A lone opening brace, a missing last digit and the letter g are
// refused.
void TestHost::guidFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("canonical");
    QTest::newRow("mixed case") << "BCA7EAF3-EF04-464c-9FC5-69580B4BDAE5" << true
                                << "BCA7EAF3-EF04-464C-9FC5-69580B4BDAE5";
    QTest::newRow("lower case") << "28e6a708-f7b5-45f3-8cc7-3b6b89629bbf" << true
                                << "28E6A708-F7B5-45F3-8CC7-3B6B89629BBF";
    QTest::newRow("braces") << "{28e6a708-f7b5-45f3-8cc7-3b6b89629bbf}" << true
                            << "28E6A708-F7B5-45F3-8CC7-3B6B89629BBF";
    QTest::newRow("one brace") << "{28e6a708-f7b5-45f3-8cc7-3b6b89629bbf" << false << "";
    QTest::newRow("too short") << "28e6a708-f7b5-45f3-8cc7-3b6b89629bb" << false << "";
    QTest::newRow("not hex") << "28e6a708-f7b5-45f3-8cc7-3b6b89629bbg" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestHost::guidFromString()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, canonical);
    const HxGuid guid = HxGuid::fromString(text);
    // A refused text shows as a null identifier, which is the one sign of failure checked, so
    // canonical stays empty in those rows and is not looked at.
    QCOMPARE(!guid.isNull(), valid);
    if (valid) {
        QCOMPARE(guid.toString(), canonical);
        QCOMPARE(HxGuid::fromString(canonical.toLower()), guid);
    }
}

void TestHost::sdkCompatibility_data()
{
    QTest::addColumn<HxVersion>("version");
    QTest::addColumn<bool>("compatible");
    QTest::newRow("same") << HxVersion(4, 22, 0, 7) << true;
    QTest::newRow("older minor") << HxVersion(4, 10, 3, 1) << true;
    QTest::newRow("newer build") << HxVersion(4, 22, 5, 99) << true;
    QTest::newRow("newer minor") << HxVersion(4, 23, 0, 0) << false;
    QTest::newRow("older major") << HxVersion(3, 22, 0, 7) << false;
    QTest::newRow("newer major") << HxVersion(5, 0, 0, 0) << false;
}

void TestHost::sdkCompatibility()
{
    QFETCH(HxVersion, version);
    QFETCH(bool, compatible);
    QCOMPARE(HxPluginManager::isCompatibleSDKVersion(version), compatible);
}

void TestHost::meshEdgesDerivedFromFacets()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    const HxFacetMesh* mesh = scene.mesh;
    QCOMPARE(mesh->getNumVertices(), 14);
    QCOMPARE(mesh->getNumFacets(), 8);
    // A check on the counts: 14 - 21 + 8 = 1, the value for one connected sheet without holes. An
    // edge shared by two facets but listed twice would push 21 up.
    QCOMPARE(mesh->getNumEdges(), 21);

    // Every facet edge slot names the edge joining its corners, in either order.
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        const HxFacet& facet = mesh->getFacet(f);
        const int n = facet.getNumVertices();
        QCOMPARE(facet.m_baseFacetIndex, f);
        // All four slots are looked at, also for a triangle: with n = 3 the slots 0 to 2 must name
        // edges and slot 3 must hold -1.
        for (int k = 0; k < 4; ++k) {
            if (k >= n) {
                QCOMPARE(facet.m_edgeIndices[k], -1);
                continue;
            }
            const int a = facet.m_vertIndices[k];
            const int b = facet.m_vertIndices[(k + 1) % n];
            const int e = facet.m_edgeIndices[k];
            QCOMPARE(mesh->findEdge(a, b), e);
            QCOMPARE(mesh->findEdge(b, a), e);
            const HxEdge& edge = mesh->getEdge(e);
            QVERIFY(QSet<int>({edge.m_vertIndices[0], edge.m_vertIndices[1]}) == QSet<int>({a, b}));
        }
    }
    // The shared edge between q0 and q1 is listed once and borders q0 first.
    const int shared = mesh->findEdge(1, 5);
    QCOMPARE(mesh->getFacet(0).m_edgeIndices[1], shared);
    QCOMPARE(mesh->getFacet(1).m_edgeIndices[3], shared);
    QCOMPARE(mesh->getEdge(shared).m_facetIndex, 0);
    // Facet 0 holds this edge in slot 1, yet the expected code is 2: the slot code is not a plain
    // slot index and cannot be used to index m_edgeIndices directly.
    QCOMPARE(int(mesh->getEdge(shared).m_slotCode), 2);
    QCOMPARE(mesh->findEdge(0, 5), -1);
}

void TestHost::meshRefusesBadFacets_data()
{
    QTest::addColumn<QVector<int>>("corners");
    QTest::newRow("out of range") << QVector<int>{0, 1, 99};
    QTest::newRow("negative") << QVector<int>{0, -2, 1};
    QTest::newRow("repeated") << QVector<int>{0, 1, 1, 2};
}

void TestHost::meshRefusesBadFacets()
{
    QFETCH(QVector<int>, corners);
    HxFacetMesh mesh;
    mesh.ref();
    for (int i = 0; i < 4; ++i)
        mesh.addVertex(QVector3D(i, 0, 0));
    // The spy is made after the four vertices are added, because those edits would be counted too.
    // A refused facet must leave the mesh as it was and send nothing.
    QSignalSpy changed(&mesh, &HxVertexMesh::meshChanged);
    // For rows with three corners value(3, -1) yields -1, which stands for no fourth corner.
    QCOMPARE(mesh.addFacet(corners[0], corners[1], corners[2], corners.value(3, -1)), -1);
    QCOMPARE(mesh.getNumFacets(), 0);
    QCOMPARE(changed.count(), 0);
}

void TestHost::meshEditBracketsNest()
{
    HxFacetMesh mesh;
    mesh.ref();
    QSignalSpy changed(&mesh, &HxVertexMesh::meshChanged);
    QSignalSpy topology(&mesh, &HxVertexMesh::topologyChanged);
    // Brackets are counted. The inner finishEdit() brings the depth from 2 to 1 and stays silent;
    // the outer one brings it to 0, derives the edges and sends each signal once. The false of the
    // inner bracket does not take back the true of the outer one.
    mesh.beginEdit(true);
    mesh.beginEdit(false);
    for (int i = 0; i < 3; ++i)
        mesh.addVertex(QVector3D(i, i, 0));
    mesh.addFacet(0, 1, 2);
    mesh.finishEdit();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(mesh.getNumEdges(), 0); // derived at the outermost finish
    mesh.finishEdit();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(topology.count(), 1);
    QCOMPARE(mesh.getNumEdges(), 3);

    // Moving a vertex is not a change of topology.
    mesh.setVertex(1, QVector3D(5, 5, 5));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(topology.count(), 1);
    QCOMPARE(mesh.getVertex(1), QVector3D(5, 5, 5));
}

void TestHost::meshKeepsEdgeFlagsAcrossTopologyEdit()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxFacetMesh* mesh = scene.mesh;
    const int e = mesh->findEdge(9, 12);
    // The flag is written through the raw pointer, which is fetched anew after the facet is added,
    // since the edge list has grown by then.
    mesh->getEdgeFlagsPtr()[e] = HxFacetMesh::c_edgeSelected;
    const int v = mesh->addVertex(QVector3D(0, 3, 0));
    QVERIFY(mesh->addFacet(9, 10, v) >= 0);
    // The new triangle reuses edge 9-10 and brings 10-v and v-9, so 21 becomes 23.
    QCOMPARE(mesh->getNumEdges(), 23);
    // Edges are looked up by their corners and not by the old e, as an edit may number them
    // differently. The old flag must follow its edge, and a new edge must start at 0.
    QCOMPARE(int(mesh->getEdgeFlagsPtr()[mesh->findEdge(9, 12)]), int(HxFacetMesh::c_edgeSelected));
    QCOMPARE(int(mesh->getEdgeFlagsPtr()[mesh->findEdge(9, v)]), 0);
}

void TestHost::settingsRoundTrip()
{
    {
        // The inner scope ends this settings object before the second one reads, so the values
        // have to pass through the store. The group is written with a trailing slash and read
        // without: both must name the same place.
        HxAppSettings settings;
        settings.setGroupPath(QStringLiteral("Some/Group/"));
        settings.setIntValue(QStringLiteral("i"), -3);
        settings.setFloatValue(QStringLiteral("f"), 0.125);
        settings.setColorValue(QStringLiteral("c"), QColor(1, 2, 3, 4));
        settings.setStringValue(QStringLiteral("s"), QStringLiteral("#not a comment"));
    }
    HxAppSettings settings;
    settings.setGroupPath(QStringLiteral("Some/Group"));
    QCOMPARE(settings.getIntValue(QStringLiteral("i"), 0), -3);
    QCOMPARE(settings.getFloatValue(QStringLiteral("f"), 0), 0.125);
    QCOMPARE(settings.getColorValue(QStringLiteral("c"), QColor()), QColor(1, 2, 3, 4));
    QCOMPARE(settings.getStringValue(QStringLiteral("s"), QString()), QStringLiteral("#not a comment"));
    QVERIFY(QFile::exists(m_env->settingsFile()));
}

void TestHost::settingsDefaultsForUnreadableValues()
{
    HxAppSettings settings;
    settings.setGroupPath(QStringLiteral("G"));
    settings.setStringValue(QStringLiteral("bad"), QStringLiteral("not a number"));
    // The defaults differ from zero, so a getter that gives an empty value for text it cannot read
    // is told from one that returns the default.
    QCOMPARE(settings.getIntValue(QStringLiteral("bad"), 7), 7);
    QCOMPARE(settings.getFloatValue(QStringLiteral("bad"), 1.5), 1.5);
    QCOMPARE(settings.getColorValue(QStringLiteral("bad"), QColor(Qt::cyan)), QColor(Qt::cyan));
    QCOMPARE(settings.getIntValue(QStringLiteral("absent"), 9), 9);
}

void TestHost::viewportManagerActivation()
{
    HxViewportMgr mgr;
    auto* a = new BrushTool;
    auto* b = new BrushTool;
    b->setObjectName(QStringLiteral("second"));
    mgr.addTool(a);
    mgr.addTool(b);
    QStringList log;
    for (HxViewTool* t : {static_cast<HxViewTool*>(a), static_cast<HxViewTool*>(b)}) {
        connect(t, &HxViewTool::activated, this, [&log, t] { log << "on " + t->getName(); });
        connect(t, &HxViewTool::deactivated, this, [&log, t] { log << "off " + t->getName(); });
    }
    mgr.setActiveTool(a);
    mgr.setActiveTool(b);
    mgr.setActiveTool(b);
    // Setting b a second time logs nothing. On a change the old tool is switched off before the
    // new one is switched on.
    QCOMPARE(log, QStringList({"on Brush", "off Brush", "on second"}));
    QCOMPARE(mgr.getActiveTool(), b);
    QVERIFY(!mgr.activateTool(QStringLiteral("NoSuchTool")));
    QCOMPARE(mgr.getActiveTool(), b);

    // Deleting a tool under the manager leaves no dangling active tool.
    delete b;
    QVERIFY(!mgr.getActiveTool());
    QCOMPARE(mgr.getTools().size(), 1);
}

void TestHost::viewportManagerMergesLockedRedraws()
{
    HxViewportMgr mgr;
    auto* tool = new BrushTool;
    mgr.addTool(tool);
    QSignalSpy redraw(&mgr, &HxViewportMgr::redraw);
    mgr.lockRedraws();
    mgr.lockRedraws();
    // Two changes under two locks come out as one redraw, sent when the count of locks falls from
    // 1 to 0.
    tool->drawnDataChanged();
    tool->drawnDataChanged();
    mgr.unlockRedraws();
    QCOMPARE(redraw.count(), 0);
    mgr.unlockRedraws();
    QCOMPARE(redraw.count(), 1);
    mgr.unlockRedraws(); // unbalanced: ignored
    tool->drawnDataChanged();
    QCOMPARE(redraw.count(), 2);
}

void TestHost::selectionToolFollowsNode()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    BrushTool tool;
    QStringList log;
    connect(&tool, &HxPolygonSelectionTool::currentObjectChanged, this, [&](HxObject*) { log << "object"; });
    connect(&tool, &HxPolygonSelectionTool::currentShapeChanged, this, [&](HxShape*) { log << "shape"; });
    connect(&tool, &HxPolygonSelectionTool::currentTopologyChanged, this, [&] { log << "topology"; });

    tool.setNode(scene.chest);
    // The chest is a bone; its object and shape are those of the figure it belongs to. The object
    // is reported before the shape.
    QCOMPARE(log, QStringList({"object", "shape"}));
    QCOMPARE(tool.getCurrentNode(), static_cast<HxNode*>(scene.chest));
    QCOMPARE(tool.getCurrentShape(), static_cast<HxShape*>(scene.shape));
    QCOMPARE(HxShape::getCurrentShapeForNode(scene.chest), static_cast<HxShape*>(scene.shape));

    log.clear();
    tool.setNode(scene.figure); // same object and shape
    QCOMPARE(log, QStringList());

    scene.mesh->addVertex(QVector3D(9, 9, 9));
    QCOMPARE(log, QStringList({"topology"}));

    log.clear();
    auto* second = new HxFacetShape(QStringLiteral("Morphed"), new HxFacetMesh);
    scene.object->addShape(second);
    // Index 1 is the shape just added, behind the figure's first one. Switching reports the shape
    // alone, although the new mesh has another topology.
    scene.object->setCurrentShape(1);
    QCOMPARE(log, QStringList({"shape"}));
    QCOMPARE(tool.getCurrentShape(), static_cast<HxShape*>(second));

    QSignalSpy typeChanged(&tool, &HxPolygonSelectionTool::selectionGeometryTypeChanged);
    tool.setSelectionGeometryType(2);
    tool.setSelectionGeometryType(2);
    // The types run from 0 to 2, so 7 is ignored; together with the repeated 2 that leaves one
    // signal.
    tool.setSelectionGeometryType(7);
    QCOMPARE(typeChanged.count(), 1);
    QCOMPARE(tool.getSelectionGeometryType(), 2);
}

void TestHost::selectionToolSurvivesDeletion()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    BrushTool tool;
    tool.setNode(scene.prop);
    QSignalSpy shapeChanged(&tool, &HxPolygonSelectionTool::currentShapeChanged);
    // Things are deleted from under the tool, from the inside out: first the shape, while the
    // object stays current, then the node, which takes the object with it. The getters must return
    // null for what is gone, and the matching signal comes once.
    delete scene.propShape;
    QCOMPARE(shapeChanged.count(), 1);
    QVERIFY(!tool.getCurrentShape());
    QVERIFY(tool.getCurrentObject());

    QSignalSpy objectChanged(&tool, &HxPolygonSelectionTool::currentObjectChanged);
    delete scene.prop;
    QVERIFY(!tool.getCurrentNode());
    QVERIFY(!tool.getCurrentObject());
    QCOMPARE(objectChanged.count(), 1);
}

void TestHost::symmetryMapMirrorsVertices()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    BrushTool tool;
    tool.setNode(scene.figure);
    // -1 is the answer for a vertex without a partner and also while symmetry is off.
    QCOMPARE(tool.getSymmetricVertex(0), -1);
    tool.enableSymmetry(true);
    // Columns mirror 0 <-> 3 and 1 <-> 2 in each row; the apexes 12 <-> 13.
    const QVector<QPair<int, int>> pairs = {{0, 3}, {1, 2}, {4, 7}, {5, 6}, {8, 11}, {9, 10}, {12, 13}};
    for (const auto& p : pairs) {
        QCOMPARE(tool.getSymmetricVertex(p.first), p.second);
        QCOMPARE(tool.getSymmetricVertex(p.second), p.first);
    }
    // Mirrored across y no vertex has a partner.
    tool.setSymmetryAxis(HxPolygonSelectionTool::Y_AXIS);
    QCOMPARE(tool.getSymmetricVertex(4), -1);
    tool.enableSymmetry(false);
    QCOMPARE(tool.getSymmetricVertex(0), -1);
}

void TestHost::sceneSelectionAndFigures()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    auto* second = new HxSkeleton(QStringLiteral("Second"));
    scene.chest->addNodeChild(second); // a figure parented to a bone
    QList<HxSkeleton*> figures;
    for (auto it = m_env->scene()->skeletonListIterator(); it.hasNext();)
        figures << it.next();
    // The iterator finds a figure nested below a bone, after the one that holds it, while
    // getBones() stops at that figure and lists the outer figure's own bones.
    QCOMPARE(figures, QList<HxSkeleton*>({scene.figure, second}));
    QCOMPARE(m_env->scene()->findNode(QStringLiteral("chest")), static_cast<HxNode*>(scene.chest));
    QCOMPARE(scene.chest->getSkeleton(), scene.figure);
    QCOMPARE(scene.figure->getBones(), QList<HxBone*>({scene.hip, scene.chest}));

    QSignalSpy changed(m_env->scene(), &HxScene::primarySelectionChanged);
    m_env->scene()->setPrimarySelection(scene.chest);
    m_env->scene()->setPrimarySelection(scene.chest);
    QCOMPARE(changed.count(), 1);
    delete scene.hip; // takes the chest with it
    // Deleting the hip also deletes its child, the chest, which is the primary selection: the
    // scene must drop it and send the signal with a null node.
    QCOMPARE(changed.count(), 2);
    QVERIFY(!m_env->scene()->getPrimarySelection());
    QCOMPARE(changed.last().at(0).value<HxNode*>(), static_cast<HxNode*>(nullptr));

    // A top-level node that was the primary selection, then replaced, still leaves the node list when deleted.
    m_env->scene()->setPrimarySelection(scene.prop);
    m_env->scene()->setPrimarySelection(scene.figure);
    const int before = m_env->scene()->getNumNodes();
    delete scene.prop;
    QCOMPARE(m_env->scene()->getNumNodes(), before - 1);
    m_env->scene()->clear();
    QCOMPARE(m_env->scene()->getNumNodes(), 0);
}

void TestHost::weightColors()
{
    HxWeightColorTable table;
    QCOMPARE(table.getColor(0), QColor(0, 0, 255));
    QCOMPARE(table.getColor(5), QColor(0, 255, 0));
    QCOMPARE(table.getColor(10), QColor(255, 0, 0));
    // Indices outside the table are held at its ends: 1000 gives the colour of 10 and -1 that of
    // 0.
    QCOMPARE(table.getColor(1000), QColor(255, 0, 0));
    QCOMPARE(table.getColor(-1), QColor(0, 0, 255));
    QCOMPARE(HxColorGradient().colorAt(0.5), QColor(Qt::black));
}

QTEST_MAIN(TestHost)
#include "tst_host.moc"
