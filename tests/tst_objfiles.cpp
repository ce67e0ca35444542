// Wavefront OBJ import and export through the host: groups, surfaces,
// polygons, refusals, extreme numbers and corner data, file by file.

#include "hxfilefixture.h"

#include <app/hxobjfile.h>
#include <app/hxscenefile.h>

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfitting.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include <unistd.h>


using namespace HxFileFixture;

class TestObjFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void objImportGroupsSurfacesAndMissingNormals();
    void objImportWithoutDefaultGroup();
    void objExportSeveralObjects();
    void objImportSplitsPolygons_data();
    void objImportSplitsPolygons();
    void objImportRefused_data();
    void objImportRefused();
    void objImportExtremeNumbers_data();
    void objImportExtremeNumbers();
    void objCornersSurviveEveryFile_data();
    void objCornersSurviveEveryFile();
    void objRefusesBadCornerData_data();
    void objRefusesBadCornerData();
    void objExportThenImportKeepsGroups();
    void objNumbersComeBackExactly_data();
    void objNumbersComeBackExactly();
    void objSmoothingLineWithoutFaces_data();
    void objSmoothingLineWithoutFaces();
    void objExportRefused();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<HxTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
};


void TestObjFiles::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestObjFiles::cleanup()
{
    m_env.reset();
    m_dir.reset();
}

void TestObjFiles::objImportGroupsSurfacesAndMissingNormals()
{
    const QString file = path(QStringLiteral("model.obj"));
    QVERIFY(writeAll(file, QByteArray(R"(# groups, surfaces, a hexagon, corners with and without normals
mtllib not-there.mtl
v 0 0 0
v 1 0 0
v 2 0 0
v 0 1 0
v 1 1 0
v 2 1 0
v 0 2 0
v 1 2 0
v 2 2 0
vt 0 0
vn 0 0 1
o Torso
usemtl Skin
f 1 2 5 4
f 2//1 3//1 6//1 5//1
g Left Arm
usemtl Cloth
f 4/1/1 5/1/1 6/1/1 9/1/1 8/1/1 7/1/1
g
f -3 -2 -1
g Torso
usemtl Skin
f 1/1 2/1 3/1
)")));

    HxScene* scene = m_env->scene();
    QString error;
    HxNode* node = HxObjFile::importFile(*scene, file, &error);
    QVERIFY2(node, qPrintable(error));
    QCOMPARE(scene->getNumNodes(), 1);
    QCOMPARE(scene->getNode(0), node);
    QCOMPARE(node->getName(), QStringLiteral("model"));
    const auto* shape = qobject_cast<const HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
    QVERIFY(shape);
    const HxFacetMesh* mesh = shape->getFacetMesh();
    QCOMPARE(mesh->getNumVertices(), 9);
    QCOMPARE(mesh->getVertex(8), QVector3D(2, 2, 0));

    QCOMPARE(facetCorners(mesh), QVector<Corners>({{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 5, 8}, {3, 8, 7, 6}, {6, 7, 8}, {0, 1, 2}}));
    // Face group 0 always exists; the rest in the order faces first use them.
    QCOMPARE(mesh->getFaceGroupNames(), QStringList({QStringLiteral("default"), QStringLiteral("Torso"), QStringLiteral("Left Arm")}));
    QCOMPARE(groupMembers(mesh, true), (QMap<QString, QVector<int>>{{QStringLiteral("default"), {4}},
                                                                     {QStringLiteral("Torso"), {0, 1, 5}},
                                                                     {QStringLiteral("Left Arm"), {2, 3}}}));
    // Every face named its surface, so there is no empty default surface; usemtl outlasts g.
    QCOMPARE(shape->getMaterialNames(), QStringList({QStringLiteral("Skin"), QStringLiteral("Cloth")}));
    QCOMPARE(groupMembers(mesh, false), (QMap<QString, QVector<int>>{{QStringLiteral("Skin"), {0, 1, 5}},
                                                                      {QStringLiteral("Cloth"), {2, 3, 4}}}));
}

// Every face names its group: the first group takes the place of the default one, none is left empty.
void TestObjFiles::objImportWithoutDefaultGroup()
{
    const QString file = path(QStringLiteral("named.obj"));
    QVERIFY(writeAll(file, QByteArray("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
                                      "g Torso\nf 1 2 3 4\ng Arm\nf 2 5 6 3\ng Torso\nf 1 2 3\n")));
    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* mesh = meshOf(node.get());
    QCOMPARE(mesh->getFaceGroupNames(), QStringList({QStringLiteral("Torso"), QStringLiteral("Arm")}));
    QCOMPARE(groupMembers(mesh, true), (QMap<QString, QVector<int>>{{QStringLiteral("Torso"), {0, 2}},
                                                                     {QStringLiteral("Arm"), {1}}}));
}

void TestObjFiles::objExportSeveralObjects()
{
    HxTestScene s = HxTestScene::build(m_env->scene());
    s.addGroups();
    // A surface with a colour of its own keeps it; the others are grey, and said to be.
    s.shape->getMaterial(s.shape->findMaterialIndex(QStringLiteral("Skin")))->setColor(QColor(255, 0, 0));
    const QString file = path(QStringLiteral("both.obj"));
    QString error;
    QStringList grey;
    QVERIFY2(HxObjFile::exportObjects({{QStringLiteral("Figure"), s.shape}, {QStringLiteral("Prop"), s.propShape}}, file, &error, &grey),
             qPrintable(error));
    const QByteArray obj = readAll(file);
    const QByteArray mtl = readAll(HxObjFile::materialLibraryFile(file));
    QVERIFY(obj.contains("\no Figure\nv "));
    QVERIFY(obj.contains("\no Prop\nv "));
    // The prop's corners count on from the figure's 14 vertices.
    const QByteArray prop = obj.mid(obj.indexOf("\no Prop\n"));
    QVERIFY2(prop.contains("\nf 15 16 17\n"), prop.constData());
    QVERIFY(mtl.contains("newmtl Skin\nKd 1 0 0\n"));
    QVERIFY(mtl.contains(QByteArray("newmtl default\nKd ") + HxObjFile::c_neutralGrey + '\n'));
    QCOMPARE(mtl.count("newmtl default"), 1);
    QCOMPARE(grey, QStringList{QStringLiteral("default")});

    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    QCOMPARE(meshOf(node.get())->getNumFacets(), s.mesh->getNumFacets() + s.propShape->getFacetMesh()->getNumFacets());
}

void TestObjFiles::objImportSplitsPolygons_data()
{
    QTest::addColumn<int>("corners");
    QTest::addColumn<QVector<Corners>>("facets");
    QTest::newRow("triangle") << 3 << QVector<Corners>{{0, 1, 2}};
    QTest::newRow("quad") << 4 << QVector<Corners>{{0, 1, 2, 3}};
    QTest::newRow("pentagon") << 5 << QVector<Corners>{{0, 1, 2, 3}, {0, 3, 4}};
    QTest::newRow("hexagon") << 6 << QVector<Corners>{{0, 1, 2, 3}, {0, 3, 4, 5}};
    QTest::newRow("heptagon") << 7 << QVector<Corners>{{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6}};
    QTest::newRow("decagon") << 10 << QVector<Corners>{{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 7}, {0, 7, 8, 9}};
}

void TestObjFiles::objImportSplitsPolygons()
{
    QFETCH(int, corners);
    QFETCH(QVector<Corners>, facets);
    QByteArray obj = "g Ring\n";
    QByteArray face = "f";
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * M_PI * i / corners;
        obj += "v " + QByteArray::number(std::cos(angle)) + ' ' + QByteArray::number(std::sin(angle)) + " 0\n";
        face += ' ' + QByteArray::number(i + 1);
    }
    const QString file = path(QStringLiteral("ring.obj"));
    QVERIFY(writeAll(file, obj + face + '\n'));

    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* mesh = meshOf(node.get());
    QCOMPARE(facetCorners(mesh), facets);
    QCOMPARE(mesh->findFaceGroup(QStringLiteral("Ring"))->count(), facets.size());
}

void TestObjFiles::objImportRefused_data()
{
    // `content` is the file; "#missing" writes none, "#folder" makes a folder of that name.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    const QByteArray triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    QTest::newRow("missing") << QByteArray("#missing") << "the file does not exist";
    QTest::newRow("folder") << QByteArray("#folder") << "it is a folder";
    QTest::newRow("empty") << QByteArray() << "it holds no faces";
    QTest::newRow("vertices only") << triangle << "it holds no faces";
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe", 12) << "it holds no faces";
    QTest::newRow("vertex past the end") << triangle + "f 1 2 4\n" << "face 1 refers to vertex 4, but the file has 3 vertices";
    QTest::newRow("vertex zero") << triangle + "f 1 2 3\nf 0 1 2\n" << "face 2 has a corner without a valid vertex index";
    QTest::newRow("not a number") << triangle + "f a b c\n" << "face 1 has a corner without a valid vertex index";
    QTest::newRow("relative too far") << triangle + "f -4 -2 -1\n" << "face 1 has a corner without a valid vertex index";
    QTest::newRow("relative, counted where the face stands") << triangle + "f -3 -2 -1\nf -4 -2 -1\nv 1 1 0\n" << "face 2 has a corner without a valid vertex index";
    // The first problem by its line, whether a face's or a value's.
    QTest::newRow("a face before a value not finite") << triangle + "f 0 1 2\nv 1e39 0 0\n" << "face 1 has a corner without a valid vertex index";
    QTest::newRow("a value not finite before a face") << triangle + "f 1 2 3\nvt 0 1e39\nf 0 1 2\n" << "line 5: texture coordinate 1 is not finite";
    QTest::newRow("corner twice") << triangle + "f 1 2 2\n" << "face 1 uses vertex 2 twice";
    QTest::newRow("two corners") << triangle + "f 1 2\n" << "face 1 has 2 corners";
}

void TestObjFiles::objImportRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString file = path(QStringLiteral("broken.obj"));
    if (content == "#folder")
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("broken.obj")));
    else if (content != "#missing")
        QVERIFY(writeAll(file, content));

    HxScene* scene = m_env->scene();
    QString error;
    QVERIFY(!HxObjFile::importFile(*scene, file, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    QCOMPARE(scene->getNumNodes(), 0);
}

void TestObjFiles::objImportExtremeNumbers_data()
{
    // `line` comes first, then a triangle and its face; `refusal` is empty
    // for a file that loads, with `first` its first vertex.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QVector3D>("first");
    QTest::newRow("exponent past int") << QByteArray("v 0e2147483648 0 0") << "line 1: the number \"0e2147483648\" has an exponent out of range" << QVector3D();
    QTest::newRow("exponent below int") << QByteArray("v 1 -1e-2147483649 0") << "line 1: the number \"-1e-2147483649\" has an exponent out of range" << QVector3D();
    QTest::newRow("exponent far past int") << QByteArray("v 1 2 3e99999999999") << "line 1: the number \"3e99999999999\" has an exponent out of range" << QVector3D();
    QTest::newRow("past single precision") << QByteArray("v 0 1e39 0") << "line 1: vertex 1 is not a finite position" << QVector3D();
    QTest::newRow("later line, mixed line ends") << QByteArray("# numbers\r\n\r\nv 1 1 1\rv 1 1e39 1") << "line 4: vertex 2 is not a finite position" << QVector3D();
    QTest::newRow("long exponent") << QByteArray("v 1e+") + QByteArray(60, '7') << "line 1: the number \"1e+7777777777777777777777777777777777777...\" has an exponent out of range" << QVector3D();
    QTest::newRow("below single precision") << QByteArray("v 2e-50 1.5E+2 0") << QString() << QVector3D(0, 150, 0);
    QTest::newRow("exponent with leading zeros") << QByteArray("v 1e00000000000002 0 -4") << QString() << QVector3D(100, 0, -4);
    // Normals and texture coordinates are kept: their numbers are checked alike.
    QTest::newRow("normal's exponent past int") << QByteArray("vn 0e2147483648 0 1") << "line 1: the number \"0e2147483648\" has an exponent out of range" << QVector3D();
    QTest::newRow("texture coordinate past single precision") << QByteArray("vt 0.5 1e39") << "line 1: texture coordinate 1 is not finite" << QVector3D();
    QTest::newRow("normal past single precision, after one") << QByteArray("vn 0 0 1\nvn 0 -1e39 0") << "line 2: normal 2 is not finite" << QVector3D();
}

void TestObjFiles::objImportExtremeNumbers()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, refusal);
    QFETCH(QVector3D, first);
    const QString file = path(QStringLiteral("numbers.obj"));
    QVERIFY(writeAll(file, line + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));

    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    if (!refusal.isEmpty()) {
        QVERIFY(!node);
        QVERIFY2(error.endsWith(refusal), qPrintable(error));
        return;
    }
    QVERIFY2(node, qPrintable(error));
    QCOMPARE(meshOf(node.get())->getVertex(0), first);
}

namespace {
// What an OBJ round trip must keep of a shape, corner by corner: every
// facet's corners with their texture coordinates, normals and smoothing
// group, the crease and corner sharpness, and the colour and library entry
// of the named surfaces.
QStringList cornerRecords(const HxFacetShape* shape, const QStringList& surfaces)
{
    const HxFacetMesh* mesh = shape->getFacetMesh();
    QStringList out = HxTestScene::describeCorners(mesh);
    for (int e = 0; e < mesh->getNumEdges(); ++e) {
        const HxEdge& edge = mesh->getEdge(e);
        if (const float w = mesh->getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1]))
            out << QStringLiteral("crease %1-%2 %3").arg(edge.m_vertIndices[0]).arg(edge.m_vertIndices[1]).arg(w);
    }
    for (int v = 0; v < mesh->getNumVertices(); ++v) {
        if (const float w = mesh->getVertexWeight(v))
            out << QStringLiteral("corner %1 %2").arg(v).arg(w);
    }
    // Surfaces of a library; one without comes back with the defaults an export writes.
    for (int m = 0; m < shape->getNumMaterials(); ++m) {
        const HxMaterial* surface = shape->getMaterial(m);
        if (!surfaces.contains(surface->getName()))
            continue;
        out << QStringLiteral("surface %1 %2 [%3]")
                   .arg(surface->getName(), surface->getColor().isValid() ? surface->getColor().name() : QStringLiteral("none"),
                        surface->getLibraryEntry());
    }
    return out;
}

const HxFacetShape* shapeOf(const HxNode* node)
{
    return qobject_cast<const HxFacetShape*>(node->getObject()->getCurrentShape());
}
} // namespace

void TestObjFiles::objCornersSurviveEveryFile_data()
{
    QTest::addColumn<QString>("source");
    // Lines the first import must show, to know the file was read as meant.
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("every form of corner")
        << QStringLiteral("corners-mixed")
        << QStringList{QStringLiteral("0:(0,0)/(0,0,1) 1:(0.5,0)/(0,0,1) 3:(1,0.5)/(0,0.6,0.8) 4:(0.5,1)/(0,0.6,0.8) s2"),
                       QStringLiteral("0:(0,0)/(0,0,1) 4:(0.5,1)/(0,0.6,0.8) 5:(0,0.5)/(0.6,0,0.8) s2"),
                       QStringLiteral("1:/(0,0,1) 2:/(0.6,0,0.8) 3:/(0,0.6,0.8) s0"),
                       QStringLiteral("2:(0.25,0.25)/(0,-0.6,0.8) 6:(0,0.5)/(0.6,0,0.8) 7:(0.5,1)/(0,0.6,0.8) 3:(1,0.5)/(0,0,1) s7"),
                       QStringLiteral("6:/ 2:(0.5,0)/ 1:(1,0)/(0,0,1) s7")};
    QTest::addRow("cube with crease tags")
        << QStringLiteral("crease-cube")
        << QStringList{QStringLiteral("crease 3-2 2.5"), QStringLiteral("crease 3-5 2.5"), QStringLiteral("crease 5-4 10"),
                       QStringLiteral("crease 4-2 1.5"), QStringLiteral("corner 3 3")};
    QTest::addRow("Cornell box with materials")
        << QStringLiteral("cornell-box")
        << QStringList{QStringLiteral("0:(0,0)/(0,1,0) 1:(1,0)/(0,1,0) 2:(1,1)/(0,1,0) 3:(0,1)/(0,1,0) s0"),
                       QStringLiteral("surface light #c7c7c7 [Ke 17 12 4\nillum 1\n]").replace(QStringLiteral("[Ke"), QStringLiteral("[Kd 0.78 0.78 0.78\nKe")),
                       QStringLiteral("surface shortBlock none [Ks 0.1 0.1 0.1\nNs 20\nmap_Kd textures/short block.png\n]")};
}

// Import, save the scene, open it, export, import the export: every corner
// as the first import had it.
void TestObjFiles::objCornersSurviveEveryFile()
{
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    const QString obj = QFINDTESTDATA(QStringLiteral("data/%1.obj").arg(source));
    QString error;
    std::unique_ptr<HxNode> imported(HxObjFile::importFile(obj, &error));
    QVERIFY2(imported, qPrintable(error));
    QStringList fromLibrary;
    for (int m = 0; m < shapeOf(imported.get())->getNumMaterials(); ++m) {
        if (!shapeOf(imported.get())->getMaterial(m)->getLibraryEntry().isEmpty())
            fromLibrary << shapeOf(imported.get())->getMaterial(m)->getName();
    }
    const QStringList first = cornerRecords(shapeOf(imported.get()), fromLibrary);
    for (const QString& line : expected)
        QVERIFY2(first.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + first.join('\n')));

    HxScene* scene = m_env->scene();
    scene->addNode(imported.release());
    const QString saved = path(source + QStringLiteral(".hxscene"));
    QVERIFY2(HxSceneFile::save(*scene, saved, &error), qPrintable(error));
    QVERIFY2(HxSceneFile::load(*scene, saved, &error), qPrintable(error));
    QCOMPARE(scene->getNumNodes(), 1);
    const HxFacetShape* opened = shapeOf(scene->getNode(0));
    QCOMPARE(cornerRecords(opened, fromLibrary), first);
    // The scene file is written the same way each time.
    QCOMPARE(HxSceneFile::toBytes(*scene, &error), readAll(saved));

    const QString exported = path(source + QStringLiteral(".obj"));
    QVERIFY2(HxObjFile::exportFile(*opened, exported, &error), qPrintable(error));
    std::unique_ptr<HxNode> again(HxObjFile::importFile(exported, &error));
    QVERIFY2(again, qPrintable(error));
    QCOMPARE(cornerRecords(shapeOf(again.get()), fromLibrary), first);
}

void TestObjFiles::objRefusesBadCornerData_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("refusal");
    const QByteArray triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    QTest::addRow("texture coordinate past the last") << triangle + "f 1/1 2/2 3/1\n" << "face 1 refers to texture coordinate 2, but the file has 1";
    QTest::addRow("normal past the last") << triangle + "f 1//1 2//1 3//4\n" << "face 1 refers to normal 4, but the file has 1";
    QTest::addRow("counted back past the first") << triangle + "f 1/-2 2/1 3/1\n" << "face 1 has a corner with a texture coordinate index before the first";
    QTest::addRow("smoothing group not a number") << triangle + "s soft\nf 1 2 3\n" << "line 6: the smoothing group \"soft\" is not a whole number from 0 to 2147483647 or \"off\"";
    QTest::addRow("crease between unjoined vertices") << triangle + "v 1 1 0\nf 1 2 3\nt crease 2/1/0 0 3 1\n" << "line 8: the crease tag joins vertices 0 and 3, which share no edge";
    QTest::addRow("crease past the vertices") << triangle + "f 1 2 3\nt crease 2/1/0 0 3 1\n" << "line 7: the crease tag names vertex 3, but the file has 3 vertices (tags count from 0)";
    QTest::addRow("crease with an odd vertex count") << triangle + "f 1 2 3\nt crease 3/1/0 0 1 2 1\n" << "line 7: the crease tag needs pairs of vertices";
    QTest::addRow("crease counts that lie") << triangle + "f 1 2 3\nt crease 2/1/0 0 1\n" << "line 7: the crease tag does not hold the values its counts \"2/1/0\" name";
    QTest::addRow("negative sharpness") << triangle + "f 1 2 3\nt corner 1/1/0 0 -1\n" << "line 7: the corner tag has the sharpness \"-1\"; a sharpness is a number of at least 0";
}

void TestObjFiles::objRefusesBadCornerData()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, refusal);
    const QString file = path(QStringLiteral("bad.obj"));
    QVERIFY(writeAll(file, lines));
    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY(!node);
    QVERIFY2(error.endsWith(refusal), qPrintable(error));
}

void TestObjFiles::objExportThenImportKeepsGroups()
{
    HxTestScene s = HxTestScene::build(m_env->scene());
    s.addGroups();
    // A name with a blank, and a default group that no facet is in any more.
    s.mesh->createFaceGroup(QStringLiteral("Left Arm"));
    for (int f : {0, 1, 2, 3, 4, 5})
        s.mesh->setFacetFaceGroup(f, f < 3 ? 2 : 1);
    s.mesh->setVertex(3, QVector3D(1.5f, 0.1f, -0.3f));

    const QString file = path(QStringLiteral("figure.obj"));
    QString error;
    QVERIFY2(HxObjFile::exportFile(*s.shape, file, &error), qPrintable(error));

    const QString library = path(QStringLiteral("figure.mtl"));
    QCOMPARE(HxObjFile::materialLibraryFile(file), library);
    const QByteArray obj = readAll(file);
    const QByteArray mtl = readAll(library);
    QVERIFY(obj.contains("\nmtllib figure.mtl\n"));
    QVERIFY(obj.contains("\ng Left Arm\nusemtl default\nf 1 2 6 5\n"));
    QVERIFY(obj.contains("\ng Top\nusemtl Skin\nf 5 6 10 9\n"));
    QVERIFY(obj.contains("\nusemtl default\nf 9 10 13\n"));
    QVERIFY(mtl.contains("newmtl default\nKd "));
    QVERIFY(mtl.contains("newmtl Skin\nKd "));

    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* mesh = meshOf(node.get());
    QCOMPARE(facetCorners(mesh), facetCorners(s.mesh));
    QCOMPARE(groupMembers(mesh, true), groupMembers(s.mesh, true));
    QCOMPARE(groupMembers(mesh, false), groupMembers(s.mesh, false));
    QCOMPARE(mesh->getNumVertices(), s.mesh->getNumVertices());
    for (int v = 0; v < mesh->getNumVertices(); ++v)
        QVERIFY2(qFuzzyCompare(mesh->getVertex(v) + QVector3D(10, 10, 10), s.mesh->getVertex(v) + QVector3D(10, 10, 10)),
                 qPrintable(QString::number(v)));
}

namespace {
// The first value of `got` whose bits differ from `want`'s, with its bits in hex; empty when all match.
QString firstDifference(const char* what, const float* want, const float* got, int n)
{
    const auto shown = [](float f) {
        quint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        return QStringLiteral("%1 (0x%2)").arg(double(f), 0, 'g', 9).arg(bits, 8, 16, QLatin1Char('0'));
    };
    for (int i = 0; i < n; ++i) {
        if (std::memcmp(&want[i], &got[i], sizeof(float)) != 0)
            return QStringLiteral("%1 %2 of %3: wrote %4, read %5").arg(QLatin1String(what)).arg(i).arg(n).arg(shown(want[i]), shown(got[i]));
    }
    return QString();
}

float floatOfBits(quint32 bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
} // namespace

void TestObjFiles::objNumbersComeBackExactly_data()
{
    // Positions, texture coordinates and normals all take `values` in turn.
    QTest::addColumn<QVector<float>>("values");
    std::mt19937 random(29);
    const auto some = [&](int n, const std::function<float()>& next) {
        QVector<float> out;
        while (out.size() < n) {
            const float f = next();
            if (std::isfinite(f))
                out << f;
        }
        return out;
    };
    QTest::addRow("any finite float") << some(30000, [&] { return floatOfBits(quint32(random())); });
    // Where one float in a thousand came back one unit off.
    std::uniform_real_distribution<float> large(1e7f, 1e9f);
    QTest::addRow("1e7 to 1e9") << some(30000, [&] { return (random() & 1 ? -1 : 1) * large(random); });
    QTest::addRow("subnormals") << some(3000, [&] { return floatOfBits(quint32(random()) & 0x807fffffu); });
    using limits = std::numeric_limits<float>;
    QTest::addRow("edges") << QVector<float>{0.0f, -0.0f, limits::max(), -limits::max(), limits::min(), -limits::min(),
                                             limits::denorm_min(), -limits::denorm_min(), limits::epsilon(), 1.0f, -1.0f,
                                             0.1f, 16777216.0f, 16777218.0f, 1e7f, 1e9f, 123456792.0f, 3.0e-39f};
}

// Export then import gives every position, texture coordinate and normal
// back bit for bit.
void TestObjFiles::objNumbersComeBackExactly()
{
    QFETCH(QVector<float>, values);
    const int n = values.size() / 3;
    auto* mesh = new HxFacetMesh(QStringLiteral("Numbers"));
    mesh->beginEdit(true);
    mesh->reserve(n, n / 3);
    for (int v = 0; v < n; ++v)
        mesh->addVertex(QVector3D(values[3 * v], values[3 * v + 1], values[3 * v + 2]));
    HxCornerAttributes corners;
    corners.texCoords = values.mid(0, values.size() / 2 * 2);
    corners.normals = values.mid(0, 3 * n);
    for (int f = 0; 3 * f + 2 < n; ++f) {
        QVERIFY(mesh->addFacet(3 * f, 3 * f + 1, 3 * f + 2) == f);
        for (int k = 0; k < 4; ++k) {
            corners.texCoordIndices << (k < 3 ? (3 * f + k) % corners.getNumTexCoords() : -1);
            corners.normalIndices << (k < 3 ? 3 * f + k : -1);
        }
    }
    QString why;
    QVERIFY2(mesh->setCornerAttributes(corners, &why), qPrintable(why));
    mesh->finishEdit();
    const HxFacetShape shape(QStringLiteral("Numbers"), mesh);

    const QString file = path(QStringLiteral("numbers.obj"));
    QString error;
    QVERIFY2(HxObjFile::exportFile(shape, file, &error), qPrintable(error));
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* read = meshOf(node.get());
    QCOMPARE(read->getNumVertices(), n);
    const HxCornerAttributes* readCorners = read->getCornerAttributes();
    QVERIFY(readCorners);
    QCOMPARE(readCorners->texCoords.size(), corners.texCoords.size());
    QCOMPARE(readCorners->normals.size(), corners.normals.size());
    QString difference = firstDifference("coordinate", mesh->getVerticesPtr(), read->getVerticesPtr(), 3 * n);
    if (difference.isEmpty())
        difference = firstDifference("texture coordinate", corners.texCoords.constData(), readCorners->texCoords.constData(), corners.texCoords.size());
    if (difference.isEmpty())
        difference = firstDifference("normal coordinate", corners.normals.constData(), readCorners->normals.constData(), corners.normals.size());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestObjFiles::objSmoothingLineWithoutFaces_data()
{
    // `smoothed` is whether the import keeps smoothing groups at all.
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("smoothed");
    const QByteArray quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\n";
    QTest::addRow("after the last face") << quad + "f 1/1 2/1 3/1\ns 2\n" << false;
    QTest::addRow("before another s line") << quad + "s 2\ns off\nf 1/1 2/1 3/1\n" << false;
    QTest::addRow("before a face line without corners") << quad + "s 5\nf \t\ns 0\nf 1 2 3\ns 3\n" << false;
    QTest::addRow("on a face, then after the last") << quad + "s 2\nf 1 2 3\ns 0\nf 1 3 4\ns 4\n" << true;
}

// Import, export and import give the same corner data: an `s` line that no
// face follows leaves nothing the export would drop.
void TestObjFiles::objSmoothingLineWithoutFaces()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, smoothed);
    const QString file = path(QStringLiteral("smooth.obj"));
    QVERIFY(writeAll(file, lines));
    QString error;
    std::unique_ptr<HxNode> first(HxObjFile::importFile(file, &error));
    QVERIFY2(first, qPrintable(error));
    const HxCornerAttributes* corners = meshOf(first.get())->getCornerAttributes();
    QCOMPARE(corners && !corners->smoothingGroups.isEmpty(), smoothed);

    const QString exported = path(QStringLiteral("exported.obj"));
    QVERIFY2(HxObjFile::exportFile(*shapeOf(first.get()), exported, &error), qPrintable(error));
    std::unique_ptr<HxNode> again(HxObjFile::importFile(exported, &error));
    QVERIFY2(again, qPrintable(error));
    const HxCornerAttributes* cornersAgain = meshOf(again.get())->getCornerAttributes();
    QCOMPARE(bool(cornersAgain), bool(corners));
    if (corners) {
        QCOMPARE(cornersAgain->smoothingGroups, corners->smoothingGroups);
        QVERIFY(*cornersAgain == *corners);
    }
}

void TestObjFiles::objExportRefused()
{
    HxTestScene s = HxTestScene::build(m_env->scene());
    QString error;
    const HxFacetShape empty(QStringLiteral("Empty"));
    const QString file = path(QStringLiteral("empty.obj"));
    QVERIFY(!HxObjFile::exportFile(empty, file, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(file)) && error.contains(QStringLiteral("the shape has no mesh")), qPrintable(error));

    const QString nowhere = path(QStringLiteral("no/such/folder/figure.obj"));
    QVERIFY(!HxObjFile::exportFile(*s.shape, nowhere, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(nowhere)), qPrintable(error));
    QVERIFY(!QFile::exists(nowhere));
    QVERIFY(!QFile::exists(file));
}

QTEST_MAIN(TestObjFiles)
#include "tst_objfiles.moc"
