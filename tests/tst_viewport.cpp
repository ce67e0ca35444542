// The host viewport's own drawing of the scene's meshes: shading styles,
// surface colours, hidden facets, the buffers it keeps, and the tool's
// overlays over it. Pixels are read back from a real viewport.
#include "hxtestfixture.h"
#include "hxviewportfixture.h"

#include "app/hxobjfile.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hx3dviewport.h>
#include <hx/hxapp.h>
#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxcamera.h>
#include <hx/hxmeshbuffers.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxweightcolortable.h>
#include <hx/hxviewportmgr.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {
constexpr int c_around = 24;
constexpr int c_rings = 16;

// A UV sphere of radius 1 at the origin: quads between the rings, triangles at the poles.
HxFacetMesh* buildSphere()
{
    auto* mesh = new HxFacetMesh(QStringLiteral("sphere"));
    mesh->beginEdit(true);
    mesh->addVertex(QVector3D(0, -1, 0));
    for (int r = 1; r < c_rings; ++r) {
        const float phi = float(M_PI) * (float(r) / c_rings - 0.5f);
        for (int a = 0; a < c_around; ++a) {
            const float theta = 2.0f * float(M_PI) * float(a) / c_around;
            mesh->addVertex(QVector3D(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta)));
        }
    }
    const int top = mesh->addVertex(QVector3D(0, 1, 0));
    auto ring = [](int r, int a) { return 1 + (r - 1) * c_around + (a % c_around); };
    for (int a = 0; a < c_around; ++a)
        mesh->addFacet(0, ring(1, a + 1), ring(1, a));
    for (int r = 1; r + 1 < c_rings; ++r) {
        for (int a = 0; a < c_around; ++a)
            mesh->addFacet(ring(r, a), ring(r, a + 1), ring(r + 1, a + 1), ring(r + 1, a));
    }
    for (int a = 0; a < c_around; ++a)
        mesh->addFacet(top, ring(c_rings - 1, a), ring(c_rings - 1, a + 1));
    mesh->finishEdit();
    return mesh;
}

HxNode* addMeshNode(HxScene* scene, HxFacetMesh* mesh, const QString& name)
{
    auto* object = new HxObject(name);
    object->addShape(new HxFacetShape(QStringLiteral("Default"), mesh));
    auto* node = new HxNode(name);
    node->setObject(object);
    scene->addNode(node);
    return node;
}

int grey(QRgb c)
{
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

// Relative luminance and contrast ratio as WCAG counts them.
double luminance(QRgb c)
{
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between two renders within `radius` pixels of `at`.
double strongestContrast(const QImage& before, const QImage& after, QPoint at, int radius)
{
    double best = 1.0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (before.rect().contains(p))
                best = std::max(best, contrast(before.pixel(p), after.pixel(p)));
        }
    }
    return best;
}

// The darkest grey within a pixel of `at`: a line of one pixel may fall either side of where it is meant.
int darkestNear(const QImage& img, QPoint at)
{
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            darkest = std::min(darkest, grey(img.pixel(at + QPoint(dx, dy))));
    return darkest;
}

int countPixels(const QImage& img, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour;
    }
    return n;
}

// A point of `facet` near its edge from corner k to corner k + 1, `inset` of the way to the centroid.
QVector3D nearEdge(const HxFacetMesh* mesh, int facet, int k, float inset)
{
    const HxFacet& f = mesh->getFacet(facet);
    const QVector3D mid = (mesh->getVertex(f.m_vertIndices[k]) + mesh->getVertex(f.m_vertIndices[(k + 1) % f.getNumVertices()])) / 2;
    return mid + (hxFacetCentroid(mesh, facet) - mid) * inset;
}
} // namespace

class TestViewport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void smoothBlendsWhereFlatShowsFacets();
    void positionsChangedRebuildNormals();
    void importedNormalsShadeSmooth();
    void hiddenFacetsLeftOutSelectionRebuildsNothing();
    void backFacesShowThroughAHole();
    void surfaceColourShowsOnItsFacets();
    void importedColourFromTheNamedLibrary();
    void deletedWhileCached_data();
    void deletedWhileCached();
    void overlaysDrawOverEveryStyle_data();
    void overlaysDrawOverEveryStyle();
    void meshStandsAtItsNode_data();
    void meshStandsAtItsNode();
    void selectionReadsOnEverySurface_data();
    void selectionReadsOnEverySurface();
    void vertexMarkerDrawnWhole_data();
    void vertexMarkerDrawnWhole();
    void wiresWhereElementsArePicked_data();
    void wiresWhereElementsArePicked();
    void wireframeDrawsEdgesNotDiagonals_data();
    void wireframeDrawsEdgesNotDiagonals();
    void weightKeyWhileWeightsShow_data();
    void weightKeyWhileWeightsShow();

private:
    QImage render() { return m_viewport->grabFramebuffer(); }
    QRgb pixelAt(const QImage& img, const QVector3D& world) const { return img.pixel(m_viewport.screenOf(world)); }
    bool showSphere();
    // The test scene's figure edited by the plug-in's tool in a 300 x 300 viewport.
    HxPolygonGroupEditorTool* showFigureWithTool(const HxTestScene& scene);
    const HxMeshBuffers* buffersOf(const HxNode* node) const { return m_viewport->getMeshBuffers(node); }

    std::unique_ptr<HxTestEnvironment> m_env;
    // The host's style, as the application sets it: the tool takes its selection colour from it.
    std::unique_ptr<HxStyle> m_style;
    HxViewportFixture m_viewport;
    HxNode* m_sphere = nullptr;
    HxFacetMesh* m_sphereMesh = nullptr;
};

void TestViewport::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_style = std::make_unique<HxStyle>();
    m_env->app()->setStyle(m_style.get());
}

void TestViewport::cleanup()
{
    m_viewport.reset();
    m_env.reset();
    m_style.reset();
    m_sphere = nullptr;
    m_sphereMesh = nullptr;
}

bool TestViewport::showSphere()
{
    m_sphereMesh = buildSphere();
    m_sphere = addMeshNode(m_env->scene(), m_sphereMesh, QStringLiteral("Sphere"));
    return m_viewport.show(m_env->window()->getViewportMgr(), QSize(300, 300), QVector3D(0, 0, 4), QVector3D(0, 0, 0));
}

// Across the edge two neighbouring facets share, flat shading jumps and
// smooth shading blends; inside one facet, flat is even and smooth is not.
void TestViewport::smoothBlendsWhereFlatShowsFacets()
{
    QVERIFY(showSphere());
    // Two quads side by side right of the middle of the view (15 to 30 and 30
    // to 45 degrees round): their normals differ by 15 degrees.
    const int ringBand = c_around + 5 * c_around; // quads start after the bottom fan; band 6 is just below the equator
    const int left = ringBand + 1, right = ringBand + 2;
    // Edge 1 of `left` (corner 1 to 2) is edge 3 of `right` (corner 3 to 0).
    const QVector3D leftSide = nearEdge(m_sphereMesh, left, 1, 0.15f);
    const QVector3D rightSide = nearEdge(m_sphereMesh, right, 3, 0.15f);
    QVERIFY((m_viewport.screenOf(leftSide) - m_viewport.screenOf(rightSide)).manhattanLength() >= 2);

    m_viewport->setDrawStyle(HxDrawStyle(HxDrawStyle::FLAT_SHADED));
    const QImage flat = render();
    m_viewport->setDrawStyle(HxDrawStyle(HxDrawStyle::SMOOTH_SHADED));
    const QImage smooth = render();
    QVERIFY(flat != smooth);

    const int flatJump = std::abs(grey(pixelAt(flat, leftSide)) - grey(pixelAt(flat, rightSide)));
    const int smoothJump = std::abs(grey(pixelAt(smooth, leftSide)) - grey(pixelAt(smooth, rightSide)));
    QVERIFY2(flatJump >= 10, qPrintable(QString::number(flatJump)));
    QVERIFY2(smoothJump <= 5 && 3 * smoothJump <= flatJump, qPrintable(QString::number(smoothJump)));

    // Within `left`, from near one side edge to near the other.
    const QVector3D otherSide = nearEdge(m_sphereMesh, left, 3, 0.15f);
    QVERIFY(std::abs(grey(pixelAt(flat, leftSide)) - grey(pixelAt(flat, otherSide))) <= 1);
    QVERIFY(std::abs(grey(pixelAt(smooth, leftSide)) - grey(pixelAt(smooth, otherSide))) >= 5);
}

// Moved vertices, by an edit or by a morph, give new vertex normals.
void TestViewport::positionsChangedRebuildNormals()
{
    QVERIFY(showSphere());
    const QImage before = render();
    const int builds = buffersOf(m_sphere)->getVertexBuilds();

    auto* morph = new HxMorph(QStringLiteral("Flatten"));
    QVector<int> vertices;
    QVector<float> offsets;
    for (int v = 0; v < m_sphereMesh->getNumVertices(); ++v) {
        const QVector3D p = m_sphereMesh->getVertex(v);
        vertices << v;
        offsets << 0.0f << 0.0f << -0.8f * p.z();
    }
    QVERIFY(morph->setDeltas(vertices, offsets));
    m_sphere->getObject()->addModifier(morph);
    morph->getValueControl()->setValue(1.0);
    const QImage morphed = render();
    QCOMPARE(buffersOf(m_sphere)->getVertexBuilds(), builds + 1);
    // Flattened towards the eye: a point off the middle faces the eye more than it did, so it is lighter.
    const QVector3D off(0.6f, 0.0f, 0.2f);
    QVERIFY(grey(morphed.pixel(m_viewport.screenOf(off))) > grey(before.pixel(m_viewport.screenOf(QVector3D(0.6f, 0.0f, 0.8f)))));

    morph->getValueControl()->setValue(0.0);
    QCOMPARE(render(), before);
    m_sphereMesh->setVertex(0, QVector3D(0, -1.5f, 0));
    render();
    QCOMPARE(buffersOf(m_sphere)->getVertexBuilds(), builds + 3);
}

// Smooth shading takes imported normals where corners have them: one normal
// for every corner lights the sphere evenly, and a normal per facet splits
// each vertex into one per corner.
void TestViewport::importedNormalsShadeSmooth()
{
    QVERIFY(showSphere());
    m_viewport->setDrawStyle(HxDrawStyle(HxDrawStyle::SMOOTH_SHADED));
    const QVector3D middle(0, 0, 1), side(0.7f, 0, 0.71f);
    const QImage computed = render();
    QCOMPARE(buffersOf(m_sphere)->getNumBufferVertices(), m_sphereMesh->getNumVertices());
    QVERIFY(std::abs(grey(pixelAt(computed, middle)) - grey(pixelAt(computed, side))) >= 10);

    const int numFacets = m_sphereMesh->getNumFacets();
    HxCornerAttributes facing;
    facing.normals = {0, 0, 2}; // normalised when drawn
    facing.normalIndices.fill(0, 4 * numFacets);
    for (int f = 0; f < numFacets; ++f) {
        if (m_sphereMesh->getFacet(f).isTriangle())
            facing.normalIndices[4 * f + 3] = -1;
    }
    QVERIFY(m_sphereMesh->setCornerAttributes(facing));
    const QImage even = render();
    QCOMPARE(buffersOf(m_sphere)->getNumBufferVertices(), m_sphereMesh->getNumVertices());
    QVERIFY(std::abs(grey(pixelAt(even, middle)) - grey(pixelAt(even, side))) <= 1);

    // Each facet its own normal, a corner of one facet none: corners split by normal.
    HxCornerAttributes perFacet = facing;
    int corners = 0;
    for (int f = 0; f < numFacets; ++f) {
        perFacet.normals << 0 << 0 << 1;
        for (int k = 0; k < m_sphereMesh->getFacet(f).getNumVertices(); ++k, ++corners)
            perFacet.normalIndices[4 * f + k] = f + 1;
    }
    perFacet.normalIndices[0] = -1;
    QVERIFY(m_sphereMesh->setCornerAttributes(perFacet));
    QCOMPARE(render(), even);
    QCOMPARE(buffersOf(m_sphere)->getNumBufferVertices(), corners);

    // Flat shading keeps the facets' own normals.
    m_viewport->setDrawStyle(HxDrawStyle(HxDrawStyle::FLAT_SHADED));
    const QImage flat = render();
    QVERIFY(std::abs(grey(pixelAt(flat, middle)) - grey(pixelAt(flat, side))) >= 10);
}

// A hidden facet is not drawn; the index buffer alone is rebuilt for it, and
// a change of selection rebuilds nothing.
void TestViewport::hiddenFacetsLeftOutSelectionRebuildsNothing()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    QVERIFY(m_viewport.show(m_env->window()->getViewportMgr(), QSize(240, 240), QVector3D(0, 1.5f, 10), QVector3D(0, 1.5f, 0)));
    const QImage shown = render();
    const QRgb background = shown.pixel(0, 0);
    const QVector3D q4 = hxFacetCentroid(scene.mesh, 4);
    QVERIFY(pixelAt(shown, q4) != background);
    const HxMeshBuffers* buffers = buffersOf(scene.figure);
    QVERIFY(buffers);
    const int vertexBuilds = buffers->getVertexBuilds(), indexBuilds = buffers->getIndexBuilds();
    // 6 quads and 2 triangles.
    QCOMPARE(buffers->getNumIndices(), 3 * (2 * 6 + 2));

    scene.hideFacets({4});
    QImage img = render();
    QCOMPARE(pixelAt(img, q4), background);
    QVERIFY(pixelAt(img, hxFacetCentroid(scene.mesh, 3)) != background);
    QCOMPARE(buffers->getNumIndices(), 3 * (2 * 5 + 2));
    QCOMPARE(buffers->getIndexBuilds(), indexBuilds + 1);
    QCOMPARE(buffers->getVertexBuilds(), vertexBuilds);

    for (int kind : {0, 1, 2}) {
        scene.select(kind, {0, 1, 3});
        QCOMPARE(render(), img);
        scene.select(kind, {});
    }
    render();
    QCOMPARE(buffers->getIndexBuilds(), indexBuilds + 1);
    QCOMPARE(buffers->getVertexBuilds(), vertexBuilds);

    scene.hideFacets({});
    QCOMPARE(render(), shown);
    QCOMPARE(buffers->getIndexBuilds(), indexBuilds + 2);
    // Frames alone rebuild nothing.
    render();
    QCOMPARE(buffers->getIndexBuilds(), indexBuilds + 2);
    QCOMPARE(buffers->getVertexBuilds(), vertexBuilds);
}

// Through a hidden facet the inside of the far side shows, lit.
void TestViewport::backFacesShowThroughAHole()
{
    QVERIFY(showSphere());
    // A quad of the band just below the equator, facing the eye.
    const int front = c_around + 6 * c_around;
    const QVector3D at = hxFacetCentroid(m_sphereMesh, front);
    const QImage shown = render();
    const QRgb background = shown.pixel(0, 0);
    quint8* flags = m_sphereMesh->getFacetFlagsPtr();
    for (int f = 0; f < m_sphereMesh->getNumFacets(); ++f)
        flags[f] = quint8(f == front ? flags[f] | HxFacetMesh::c_facetHidden : flags[f]);
    const QImage holed = render();
    const QRgb inside = pixelAt(holed, at);
    QVERIFY(inside != background);
    QVERIFY(inside != pixelAt(shown, at));
    QVERIFY(grey(inside) > grey(background) + 20);
}

void TestViewport::surfaceColourShowsOnItsFacets()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    scene.addGroups();
    QVERIFY(m_viewport.show(m_env->window()->getViewportMgr(), QSize(240, 240), QVector3D(0, 1.5f, 10), QVector3D(0, 1.5f, 0)));
    const QImage plain = render();
    HxMaterial* skin = scene.shape->findMaterial(QStringLiteral("Skin"));
    skin->setColor(QColor(220, 30, 30));
    const QImage coloured = render();
    for (int f = 0; f < 6; ++f) {
        const QRgb c = pixelAt(coloured, hxFacetCentroid(scene.mesh, f));
        if (f >= 3) {
            // Skin: red, lit.
            QVERIFY2(qRed(c) > 2 * qGreen(c) && qRed(c) > 2 * qBlue(c) && qRed(c) > 80, qPrintable(QString::number(f)));
        } else {
            QCOMPARE(c, pixelAt(plain, hxFacetCentroid(scene.mesh, f)));
            QVERIFY(std::abs(qRed(c) - qGreen(c)) < 10);
        }
    }
    // Without a colour of its own the surface is grey again.
    skin->setColor(QColor());
    QCOMPARE(render(), plain);
}

// An imported surface takes its colour from the library beside the file,
// not from one the file names.
void TestViewport::importedColourFromTheNamedLibrary()
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(write(QStringLiteral("panel.obj"), "mtllib named.mtl\nv -1 0 0\nv 1 0 0\nv 1 2 0\nv -1 2 0\n"
                                               "v 2 0 0\nv 3 0 0\nv 3 1 0\nusemtl Paint\nf 1 2 3 4\nusemtl Bare\nf 5 6 7\n"));
    // The library the file names counts; the one with its own name is only the fallback.
    QVERIFY(write(QStringLiteral("named.mtl"), "newmtl Paint\nKd 0.1 0.2 0.9\n"));
    QVERIFY(write(QStringLiteral("panel.mtl"), "newmtl Paint\nKd 0.9 0.1 0.1\nnewmtl Bare\nKd 0 1 0\n"));
    QString error;
    HxNode* node = HxObjFile::importFile(*m_env->scene(), dir.filePath(QStringLiteral("panel.obj")), &error);
    QVERIFY2(node, qPrintable(error));
    HxShape* shape = node->getObject()->getCurrentShape();
    const QColor paintColour = shape->findMaterial(QStringLiteral("Paint"))->getColor();
    QVERIFY(std::abs(paintColour.redF() - 0.1) < 0.005 && std::abs(paintColour.greenF() - 0.2) < 0.005
            && std::abs(paintColour.blueF() - 0.9) < 0.005);
    QVERIFY(!shape->findMaterial(QStringLiteral("Bare"))->getColor().isValid());

    QVERIFY(m_viewport.show(m_env->window()->getViewportMgr(), QSize(200, 200), QVector3D(1, 1, 10), QVector3D(1, 1, 0)));
    const QRgb paint = pixelAt(render(), QVector3D(0, 1, 0));
    QVERIFY(qBlue(paint) > 2 * qRed(paint) && qBlue(paint) > qGreen(paint));
    const QRgb bare = pixelAt(render(), QVector3D(2.7f, 0.3f, 0));
    QVERIFY(std::abs(qRed(bare) - qGreen(bare)) < 10 && qGreen(bare) > 60);

    // The named library gone: the one beside with the file's name gives the colours.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("named.mtl"))));
    std::unique_ptr<HxNode> again(HxObjFile::importFile(dir.filePath(QStringLiteral("panel.obj")), &error));
    QVERIFY2(again, qPrintable(error));
    QCOMPARE(again->getObject()->getCurrentShape()->findMaterial(QStringLiteral("Paint"))->getColor(), QColor::fromRgbF(0.9, 0.1, 0.1));
    // Neither: no colours, and the import still succeeds.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("panel.mtl"))));
    again.reset(HxObjFile::importFile(dir.filePath(QStringLiteral("panel.obj")), &error));
    QVERIFY2(again, qPrintable(error));
    QVERIFY(!again->getObject()->getCurrentShape()->findMaterial(QStringLiteral("Paint"))->getColor().isValid());
}

void TestViewport::deletedWhileCached_data()
{
    QTest::addColumn<int>("what");
    QTest::newRow("node deleted") << 0;
    QTest::newRow("shape's mesh replaced") << 1;
    QTest::newRow("display mesh replaced by subdivision") << 2;
    QTest::newRow("node hidden") << 3;
}

// Buffers hold their meshes only through guards: whatever goes while they are
// cached, the next frame draws what is there and nothing of what went.
void TestViewport::deletedWhileCached()
{
    QFETCH(int, what);
    QVERIFY(showSphere());
    QPointer<HxFacetMesh> mesh = m_sphereMesh;
    const QImage shown = render();
    QVERIFY(buffersOf(m_sphere));
    const QRgb background = shown.pixel(0, 0);
    const QVector3D centre(0, 0, 1);
    switch (what) {
    case 0:
        delete m_sphere;
        QVERIFY(!mesh);
        break;
    case 1: {
        auto* flat = new HxFacetMesh;
        flat->addVertex(QVector3D(-2, -2, 0));
        flat->addVertex(QVector3D(-1.5f, -2, 0));
        flat->addVertex(QVector3D(-1.5f, -1.5f, 0));
        flat->addFacet(0, 1, 2);
        static_cast<HxFacetShape*>(m_sphere->getObject()->getCurrentShape())->setFacetMesh(flat);
        QVERIFY(!mesh);
        break;
    }
    case 2:
        m_sphere->getObject()->setSubDivisionLevel(1);
        break;
    case 3:
        m_sphere->setVisible(false);
        break;
    }
    const QImage after = render();
    const bool gone = what != 2;
    QCOMPARE(pixelAt(after, centre) == background, gone);
    if (what == 2) {
        QVERIFY(buffersOf(m_sphere));
        QVERIFY(buffersOf(m_sphere)->getNumIndices() > 3 * 2 * m_sphereMesh->getNumFacets());
    } else if (what != 1) {
        QVERIFY(!buffersOf(m_sphere));
    }
}

void TestViewport::overlaysDrawOverEveryStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("smooth") << int(HxDrawStyle::SMOOTH_SHADED);
    QTest::newRow("flat") << int(HxDrawStyle::FLAT_SHADED);
    QTest::newRow("wireframe") << int(HxDrawStyle::WIREFRAME);
}

// The tool's highlight of a surface shows over the shaded mesh in each style.
void TestViewport::overlaysDrawOverEveryStyle()
{
    QFETCH(int, style);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    scene.addGroups();
    HxViewportMgr* mgr = m_env->window()->getViewportMgr();
    auto* tool = new HxPolygonGroupEditorTool;
    mgr->addTool(tool);
    mgr->setActiveTool(tool);
    m_env->scene()->setPrimarySelection(scene.figure);
    QVERIFY(m_viewport.show(mgr, QSize(240, 240), QVector3D(0, 1.5f, 10), QVector3D(0, 1.5f, 0)));
    m_viewport->setDrawStyle(HxDrawStyle(style));
    render();
    QCOMPARE(tool->getCurrentNode(), static_cast<HxNode*>(scene.figure));
    const QImage before = render();
    tool->setHighlightColor(QColor(Qt::red));
    tool->setHighlightGeometry({}, {QStringLiteral("Skin")}, {}, {}, {}, {});
    const QImage after = render();
    for (int f = 0; f < 6; ++f) {
        const QVector3D c = hxFacetCentroid(scene.mesh, f);
        const QRgb a = pixelAt(before, c), b = pixelAt(after, c);
        QVERIFY2((a != b) == (f >= 3), qPrintable(QString::number(f)));
        // A translucent red over what the style drew.
        if (f >= 3)
            QVERIFY(qRed(b) > qRed(a) && qGreen(b) < qGreen(a));
    }
}

void TestViewport::meshStandsAtItsNode_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("shaded") << "shaded";
    QTest::newRow("picked") << "picked";
    QTest::newRow("framed") << "framed";
}

// A node's mesh shows at its stored positions moved by the node's position:
// the figure moved three units right is drawn, picked and framed there, and
// nothing of it is left where its stored positions alone would put it.
void TestViewport::meshStandsAtItsNode()
{
    QFETCH(QString, what);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    scene.addGroups();
    const QVector3D moved(3, 0, 0);
    HxViewportMgr* mgr = m_env->window()->getViewportMgr();
    QSignalSpy redraws(mgr, &HxViewportMgr::redraw);
    scene.chest->setWSPos(QVector3D(0, 5, 0)); // a bone shows nothing of its own
    QCOMPARE(redraws.count(), 0);
    scene.figure->setWSPos(moved);
    QCOMPARE(redraws.count(), 1);
    QVERIFY(m_viewport.show(mgr, QSize(300, 240), QVector3D(1.5f, 1.5f, 12), QVector3D(1.5f, 1.5f, 0)));
    // q0's centre, (-1, 0.5, 0): once moved, no facet of the scene lies there.
    const QVector3D q0 = hxFacetCentroid(scene.mesh, 0);
    if (what == "shaded") {
        const QImage img = render();
        const QRgb background = img.pixel(0, 0);
        QVERIFY(pixelAt(img, q0 + moved) != background);
        QCOMPARE(pixelAt(img, q0), background);
    } else if (what == "picked") {
        QCOMPARE(m_viewport->pickOnNode(m_viewport.screenOf(q0 + moved)), static_cast<HxNode*>(scene.figure));
        QCOMPARE(m_viewport->pickOnNode(m_viewport.screenOf(q0)), static_cast<HxNode*>(nullptr));
        // The face group under the cursor still names its bone.
        QCOMPARE(m_viewport->pickOnNode(m_viewport.screenOf(hxFacetCentroid(scene.mesh, 6) + moved)),
                 static_cast<HxNode*>(scene.chest));
    } else {
        m_viewport->frameAll();
        // The figure's mesh spans 1.5 to 4.5 across and 0 to 3 up; the prop's 0 to 1 and 0 to 1, at depth 1.
        QCOMPARE(m_viewport->getCamera()->getTarget(), QVector3D(2.25f, 1.5f, 0.5f));
    }
}

HxPolygonGroupEditorTool* TestViewport::showFigureWithTool(const HxTestScene& scene)
{
    HxViewportMgr* mgr = m_env->window()->getViewportMgr();
    auto* tool = new HxPolygonGroupEditorTool;
    mgr->addTool(tool);
    mgr->setActiveTool(tool);
    m_env->scene()->setPrimarySelection(scene.figure);
    if (!m_viewport.show(mgr, QSize(300, 300), QVector3D(0, 1.5f, 10), QVector3D(0, 1.5f, 0)))
        return nullptr;
    render(); // the first frame hands the figure to the tool
    return tool->getCurrentNode() == scene.figure ? tool : nullptr;
}

void TestViewport::selectionReadsOnEverySurface_data()
{
    QTest::addColumn<QColor>("surface");
    QTest::addColumn<int>("type");
    const QVector<QPair<const char*, QColor>> surfaces{{"dark cloth", QColor(72, 72, 84)},
                                                        {"skin", QColor(224, 182, 150)},
                                                        {"shirt", QColor(88, 128, 160)},
                                                        {"white", QColor(Qt::white)},
                                                        {"black", QColor(Qt::black)}};
    const char* types[] = {"facet", "edge", "vertex"};
    for (const auto& surface : surfaces) {
        for (int type = 0; type < 3; ++type)
            QTest::addRow("%s, %s", surface.first, types[type]) << surface.second << type;
    }
}

// A selected facet (at its outline), edge or vertex stands out from the
// surface under it by a contrast of at least 3:1, whatever its colour.
void TestViewport::selectionReadsOnEverySurface()
{
    QFETCH(QColor, surface);
    QFETCH(int, type);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    scene.shape->getMaterial(0)->setColor(surface);
    HxPolygonGroupEditorTool* tool = showFigureWithTool(scene);
    QVERIFY(tool);
    tool->setSelectionGeometryType(type);
    const QImage before = render();
    const int edge = scene.mesh->findEdge(5, 6);
    scene.select(type, {type == 0 ? 1 : type == 1 ? edge : 5});
    const QImage after = render();
    // q1's top side is edge (5, 6); vertex 5 is its corner.
    const QVector3D at = type == 2 ? scene.mesh->getVertex(5) : (scene.mesh->getVertex(5) + scene.mesh->getVertex(6)) / 2;
    const double ratio = strongestContrast(before, after, m_viewport.screenOf(at), 3);
    QVERIFY2(ratio >= 3.0, qPrintable(QString::number(ratio)));
}

void TestViewport::vertexMarkerDrawnWhole_data()
{
    QTest::addColumn<QVector3D>("eye");
    QTest::addColumn<QVector3D>("target");
    const QVector3D slant(0, 0.45f, 1);
    QTest::newRow("seen from above") << QVector3D(0, 2, 0.2f) << QVector3D(0, 0, 0);
    QTest::newRow("on a surface seen at a slant") << slant << QVector3D(0, 0, 0);
    // The camera looks far past the vertex: the near plane lies beyond it.
    QTest::newRow("nearer than the near plane") << slant << slant * -200.0f;
}

// A selected vertex's marker is a whole square over a whole halo: the
// surface it lies on does not cut it, nor does the near plane.
void TestViewport::vertexMarkerDrawnWhole()
{
    QFETCH(QVector3D, eye);
    QFETCH(QVector3D, target);
    // A plane of 2 x 2 quads at y = 0; vertex 4 at its centre.
    auto* mesh = new HxFacetMesh(QStringLiteral("plane"));
    mesh->beginEdit(true);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            mesh->addVertex(QVector3D(i - 1.0f, 0, j - 1.0f));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            mesh->addFacet(3 * j + i, 3 * (j + 1) + i, 3 * (j + 1) + i + 1, 3 * j + i + 1);
    mesh->finishEdit();
    HxNode* node = addMeshNode(m_env->scene(), mesh, QStringLiteral("Plane"));
    HxViewportMgr* mgr = m_env->window()->getViewportMgr();
    auto* tool = new HxPolygonGroupEditorTool;
    mgr->addTool(tool);
    mgr->setActiveTool(tool);
    m_env->scene()->setPrimarySelection(node);
    QVERIFY(m_viewport.show(mgr, QSize(300, 300), eye, target));
    tool->setSelectionGeometryType(2);
    mesh->getVertexFlagsPtr()[4] |= HxVertexMesh::c_vertexSelected;
    render();
    const QImage img = render();
    QVERIFY(m_viewport->worldToScreen(QVector3D(0, 0, 0), nullptr));
    const int size = 5 * int(m_viewport->devicePixelRatioF());
    QCOMPARE(countPixels(img, HxStyle::selectionColor().rgb()), size * size);
    QCOMPARE(countPixels(img, HxStyle::selectionHaloColor().rgb()), (size + 2) * (size + 2) - size * size);
}

void TestViewport::wiresWhereElementsArePicked_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("facetWires");
    QTest::addColumn<bool>("wires");
    QTest::addColumn<bool>("dots");
    QTest::newRow("facets") << 0 << false << false << false;
    QTest::newRow("facets, wires turned on") << 0 << true << true << false;
    QTest::newRow("edges") << 1 << false << true << false;
    QTest::newRow("vertices") << 2 << false << true << true;
}

// The edited mesh's edges show over its surface where edges or vertices are
// picked (and in facet mode when asked), its vertices as dots in vertex
// mode; the facets' insides stay as shaded.
void TestViewport::wiresWhereElementsArePicked()
{
    QFETCH(int, type);
    QFETCH(bool, facetWires);
    QFETCH(bool, wires);
    QFETCH(bool, dots);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxPolygonGroupEditorTool* tool = showFigureWithTool(scene);
    QVERIFY(tool);
    m_env->window()->getViewportMgr()->setActiveTool(nullptr);
    const QImage plain = render();
    m_env->window()->getViewportMgr()->setActiveTool(tool);
    tool->setSelectionGeometryType(type);
    m_viewport->setFacetWires(facetWires);
    const QImage img = render();
    const QPoint edge = m_viewport.screenOf((scene.mesh->getVertex(5) + scene.mesh->getVertex(6)) / 2);
    // Around vertex 5 the lines through it darken a cross; a dot darkens more.
    const QPoint corner = m_viewport.screenOf(scene.mesh->getVertex(5));
    int darkened = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = corner + QPoint(dx, dy);
            darkened += grey(img.pixel(p)) + 20 < grey(plain.pixel(p));
        }
    }
    const QPoint inside = m_viewport.screenOf(hxFacetCentroid(scene.mesh, 1));
    QCOMPARE(darkestNear(img, edge) + 20 < darkestNear(plain, edge), wires);
    QVERIFY2((darkened > 9) == dots, qPrintable(QString::number(darkened)));
    QCOMPARE(img.pixel(inside), plain.pixel(inside));
}

void TestViewport::wireframeDrawsEdgesNotDiagonals_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("base mesh") << 0;
    QTest::newRow("subdivided") << 1;
}

// The wireframe draws the displayed mesh's edges: a quad's sides, never the
// diagonal its triangles share.
void TestViewport::wireframeDrawsEdgesNotDiagonals()
{
    QFETCH(int, level);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    scene.object->setSubDivisionLevel(level);
    QVERIFY(m_viewport.show(m_env->window()->getViewportMgr(), QSize(300, 300), QVector3D(0, 1.5f, 10), QVector3D(0, 1.5f, 0)));
    m_viewport->setDrawStyle(HxDrawStyle(HxDrawStyle::WIREFRAME));
    const QImage img = render();
    const QRgb background = img.pixel(0, 0);
    const auto* drawn = qobject_cast<const HxFacetMesh*>(scene.object->getCurrentGeometry());
    QVERIFY(drawn);
    QCOMPARE(drawn->getCurrentSubDivisionLevel(), level);
    int quads = 0;
    for (int f = 0; f < drawn->getNumFacets(); ++f) {
        const HxFacet& facet = drawn->getFacet(f);
        if (facet.m_baseFacetIndex != 1)
            continue;
        ++quads;
        const QVector3D a = drawn->getVertex(facet.m_vertIndices[0]), b = drawn->getVertex(facet.m_vertIndices[1]);
        const QVector3D c = drawn->getVertex(facet.m_vertIndices[2]);
        QCOMPARE(img.pixel(m_viewport.screenOf((a + c) / 2)), background);
        const QPoint side = m_viewport.screenOf((a + b) / 2);
        bool drawn = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                drawn = drawn || img.pixel(side + QPoint(dx, dy)) != background;
        QVERIFY(drawn);
    }
    QCOMPARE(quads, level == 0 ? 1 : 4);
}

void TestViewport::weightKeyWhileWeightsShow_data()
{
    QTest::addColumn<bool>("weighted");
    QTest::addColumn<bool>("shown");
    QTest::newRow("weights shown") << true << true;
    QTest::newRow("weight overlay turned off") << true << false;
    QTest::newRow("nothing weighted") << false << true;
}

// While weights are drawn, a key in the corner shows the gradient from 0 to
// the sharp weight; with the overlay off neither the weights nor the key show.
void TestViewport::weightKeyWhileWeightsShow()
{
    QFETCH(bool, weighted);
    QFETCH(bool, shown);
    HxTestScene scene = HxTestScene::build(m_env->scene());
    if (weighted)
        QVERIFY(scene.mesh->setEdgeWeight(5, 6, HxFacetMesh::getInfiniteSharpValueWeightValue()));
    HxPolygonGroupEditorTool* tool = showFigureWithTool(scene);
    QVERIFY(tool);
    m_viewport->setShowWeights(shown);
    const QImage img = render();
    const QRect key = m_viewport->getWeightKeyRect();
    const QRgb background = img.pixel(key.right() + 20, key.top());
    const HxColorGradient* gradient = tool->getWeightColorGradient();
    QVERIFY(gradient);
    const QColor sharp = gradient->colorAt(1.0);
    auto near = [](QRgb a, const QColor& b) {
        return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue()) < 24;
    };
    const bool keyShown = weighted && shown;
    QCOMPARE(img.pixel(key.center()) != background, keyShown);
    // The bar runs from the colour of 0 at the left to that of the sharp weight at the right.
    const int barY = key.top() + 24;
    QCOMPARE(near(img.pixel(key.left() + 9, barY), gradient->colorAt(0.0)), keyShown);
    QCOMPARE(near(img.pixel(key.right() - 9, barY), sharp), keyShown);
    const QPoint edge = m_viewport.screenOf((scene.mesh->getVertex(5) + scene.mesh->getVertex(6)) / 2);
    QCOMPARE(near(img.pixel(edge), sharp), keyShown);
}

QTEST_MAIN(TestViewport)
#include "tst_viewport.moc"
