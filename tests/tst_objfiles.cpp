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

namespace {

// Each facet's corners as "vertex:texcoord/normal", counted from 1 as a file does, "-" for none.
QStringList cornerValues(const HxFacetMesh* mesh)
{
    // One string comes out per facet, not per face line, so a hexagon read as two quads gives two
    // entries. The callers compare the whole list, so facet order and corner order count as much
    // as the values.
    QStringList out;
    // An index from 0 becomes the file's number from 1, and a negative index means the corner has
    // no such value: 0 gives "1", 4 gives "5", -1 gives "-".
    const auto text = [](int i) { return i < 0 ? QStringLiteral("-") : QString::number(i + 1); };
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        QStringList corners;
        for (int k = 0; k < mesh->getFacet(f).getNumVertices(); ++k)
            corners << QStringLiteral("%1:%2/%3").arg(mesh->getFacet(f).m_vertIndices[k] + 1)
                           .arg(text(mesh->getCornerTexCoord(f, k)), text(mesh->getCornerNormal(f, k)));
        out << corners.join(QLatin1Char(' '));
    }
    return out;
}

// The cast gives null for a shape of another kind, and most callers use the result unchecked, so
// pass only nodes whose current shape is a facet shape. The result is const; a test that edits the
// mesh has to make the cast itself.
const HxFacetShape* shapeOf(const HxNode* node)
{
    return qobject_cast<const HxFacetShape*>(node->getObject()->getCurrentShape());
}

// The face lines of an OBJ text, as written.
QStringList faceLines(const QByteArray& obj)
{
    // Lines are cut at the line feed and then trimmed, so a carriage return or a trailing blank
    // makes no difference. A face line counts when a space follows its "f"; one with a tab there
    // would be passed over. The order of the file is kept.
    QStringList out;
    for (const QByteArray& line : obj.split('\n')) {
        if (line.startsWith("f "))
            out << QString::fromUtf8(line.trimmed());
    }
    return out;
}

// Twice the signed area of the outline (positive when it runs anticlockwise).
double twiceArea(const QVector<QPointF>& outline)
{
    // The shoelace sum: x1*y2 - x2*y1 over the edges, where the modulo joins the last corner to
    // the first. The unit square (0,0) (1,0) (1,1) (0,1) gives 0 + 1 + 1 + 0 = 2, and the same
    // corners in reverse give -2.
    double a = 0;
    for (int i = 0; i < outline.size(); ++i) {
        const QPointF& p = outline[i];
        const QPointF& q = outline[(i + 1) % outline.size()];
        a += p.x() * q.y() - q.x() * p.y();
    }
    return a;
}

// A flat ring of `corners` vertices on the unit circle and one polygon through them all.
QByteArray ringObj(int corners)
{
    // The corners run anticlockwise from (1, 0). QByteArray::number writes six significant digits
    // by default, so the positions are rounded; that is enough where a test looks at corner
    // indices and not at coordinates. Three corners end in the line "f 1 2 3".
    QByteArray obj;
    QByteArray face = "f";
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * M_PI * i / corners;
        obj += "v " + QByteArray::number(std::cos(angle)) + ' ' + QByteArray::number(std::sin(angle)) + " 0\n";
        face += ' ' + QByteArray::number(i + 1);
    }
    return obj + face + '\n';
}
} // namespace

// Qt Test finds the tests through the private slots and runs them by name: a slot ending in _data
// supplies the rows for the slot of the same name without that ending, and init() and cleanup()
// run around each row. A new test has to be declared among these slots, or it compiles and is
// never run.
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
    void objPolygonsFaceAndCoverAsGiven_data();
    void objPolygonsFaceAndCoverAsGiven();
    void objPolygonRestAfterAnEdit_data();
    void objPolygonRestAfterAnEdit();
    void objBoundaryRuleKept_data();
    void objBoundaryRuleKept();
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
    void objEmptySlots_data();
    void objEmptySlots();
    void objLeavesOutWhatCannotBeRead_data();
    void objLeavesOutWhatCannotBeRead();
    void objNamesKeptByteForByte();
    void objReadsUtf16_data();
    void objReadsUtf16();
    void objMaterialLibraries_data();
    void objMaterialLibraries();

private:
    // Works between init() and cleanup(), since the folder object does not exist outside them. It
    // builds a name and creates nothing.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<HxTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
};


// Runs before each test and before each row of a test with data, so every row starts with a new
// environment and an empty folder. Tests count on that: they expect exactly one node after an
// import into the scene and none after a refused one, and they reuse the same file names.
void TestObjFiles::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    // When this check fails, Qt Test skips the test function that would have followed, so no test
    // writes into a folder that could not be made.
    QVERIFY(m_dir->isValid());
}

// The environment goes first, so whatever it still holds is gone before QTemporaryDir deletes the
// folder with the files in it.
void TestObjFiles::cleanup()
{
    m_env.reset();
    m_dir.reset();
}

// One file brings together the cases that affect each other: quads and a hexagon, corners with and
// without normals, indices counted back, and groups and surfaces changed independently. The nine
// vertices form a 3 by 3 grid, where the point (x, y) has the index x + 3y.
void TestObjFiles::objImportGroupsSurfacesAndMissingNormals()
{
    // The base name matters: the imported node is expected to be called "model" after it.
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

    // This overload puts the node into the scene, as the checks on the node count and on
    // getNode(0) show, so the pointer is not deleted here. The overload without a scene hands the
    // node to its caller, and the other tests hold that one in a unique_ptr.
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

    // The hexagon "4 5 6 9 8 7" is 3 4 5 8 7 6 from zero and becomes two quads that both start at
    // its first corner: 3 4 5 8 and 3 8 7 6. With nine vertices read, "-3 -2 -1" means 7 8 9,
    // which is the facet 6 7 8.
    QCOMPARE(facetCorners(mesh), QVector<Corners>({{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 5, 8}, {3, 8, 7, 6}, {6, 7, 8}, {0, 1, 2}}));
    // Groups in the order faces first use them, a `g` name after its `o`
    // name; a bare `g` goes back to the object's. No face is in the default
    // group, so the first takes its place.
    QCOMPARE(mesh->getFaceGroupNames(), QStringList({QStringLiteral("Torso"), QStringLiteral("Torso/Left Arm"), QStringLiteral("Torso/Torso")}));
    // Members are facet numbers, not face lines. The hexagon takes up facets 2 and 3, so the
    // triangle after the bare `g` is facet 4, and it is listed under Torso again. The flag picks
    // the kind of group: true for face groups, false for surfaces.
    QCOMPARE(groupMembers(mesh, true), (QMap<QString, QVector<int>>{{QStringLiteral("Torso"), {0, 1, 4}},
                                                                     {QStringLiteral("Torso/Left Arm"), {2, 3}},
                                                                     {QStringLiteral("Torso/Torso"), {5}}}));
    // Every face named its surface, so there is no empty default surface; usemtl outlasts g.
    QCOMPARE(shape->getMaterialNames(), QStringList({QStringLiteral("Skin"), QStringLiteral("Cloth")}));
    // Facet 4 shows the two settings apart: the bare `g` took it back to the group Torso, yet it
    // keeps the surface Cloth, because no usemtl came in between.
    QCOMPARE(groupMembers(mesh, false), (QMap<QString, QVector<int>>{{QStringLiteral("Skin"), {0, 1, 5}},
                                                                      {QStringLiteral("Cloth"), {2, 3, 4}}}));
}

// Every face names its group: the first group takes the place of the default one, none is left empty.
void TestObjFiles::objImportWithoutDefaultGroup()
{
    // "g Torso" appears twice with Arm in between. The second one must find the first group again
    // instead of opening another, so Torso ends up with facets 0 and 2.
    const QString file = path(QStringLiteral("named.obj"));
    QVERIFY(writeAll(file, QByteArray("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
                                      "g Torso\nf 1 2 3 4\ng Arm\nf 2 5 6 3\ng Torso\nf 1 2 3\n")));
    QString error;
    // Without a scene argument the node belongs to the caller, and the unique_ptr frees it even
    // when a check below fails and returns early.
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* mesh = meshOf(node.get());
    QCOMPARE(mesh->getFaceGroupNames(), QStringList({QStringLiteral("Torso"), QStringLiteral("Arm")}));
    QCOMPARE(groupMembers(mesh, true), (QMap<QString, QVector<int>>{{QStringLiteral("Torso"), {0, 2}},
                                                                     {QStringLiteral("Arm"), {1}}}));
}

// Two shapes go into one file under names given by the caller. The checks cover the text of the
// object and library files first and then the file read back.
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
    // The match includes the start of the next line, so it proves that the object's vertices
    // follow directly after its `o` line.
    QVERIFY(obj.contains("\no Figure\nv "));
    QVERIFY(obj.contains("\no Prop\nv "));
    // The prop's corners count on from the figure's 14 vertices.
    const QByteArray prop = obj.mid(obj.indexOf("\no Prop\n"));
    // OBJ numbers vertices through the whole file, not per object, so the prop's first three
    // vertices are 14 + 1, 14 + 2 and 14 + 3. Searching the text from "o Prop" on makes sure the
    // face stands under its own object.
    QVERIFY2(prop.contains("\nf 15 16 17\n"), prop.constData());
    QVERIFY(mtl.contains("newmtl Skin\nKd 1 0 0\n"));
    // The default surfaces have nothing of their own to write: no entry, not said to be grey.
    QVERIFY(!mtl.contains("newmtl default"));
    QCOMPARE(grey, QStringList());

    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    // The import joins both objects into the mesh of a single node, so its facet count is the sum
    // of the two.
    QCOMPARE(meshOf(node.get())->getNumFacets(), s.mesh->getNumFacets() + s.propShape->getFacetMesh()->getNumFacets());
}

// Facets are quads from the first corner, with one triangle at the end when the number of corners
// is odd. That makes (n - 1) / 2 facets in whole numbers: 1 for 3 or 4 corners, 2 for 5 or 6, 3
// for 7 and 4 for 10.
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
    const QString file = path(QStringLiteral("ring.obj"));
    // The group line comes before the vertices and the face, so the polygon belongs to Ring and
    // the group's count can be checked too.
    QVERIFY(writeAll(file, "g Ring\n" + ringObj(corners)));

    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* mesh = meshOf(node.get());
    QCOMPARE(facetCorners(mesh), facets);
    // The group counts facets: the single face line of the decagon adds four to it. A piece that
    // lost its group in the split would show up here.
    QCOMPARE(mesh->findFaceGroup(QStringLiteral("Ring"))->count(), facets.size());
}

// Outlines are in the plane's own two coordinates; the test lifts them into space. They range from
// convex to strongly concave, because a plain fan from one corner covers convex outlines but can
// reach outside concave ones.
void TestObjFiles::objPolygonsFaceAndCoverAsGiven_data()
{
    QTest::addColumn<QVector<QPointF>>("outline");
    QTest::newRow("convex hexagon") << QVector<QPointF>{{0, 0}, {2, -0.5}, {3, 1}, {2.5, 2.5}, {1, 3}, {-0.5, 1.5}};
    // Corners on a straight edge: from some corners a fan's first piece would have no area.
    QTest::newRow("rectangle with corners along an edge") << QVector<QPointF>{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}};
    // The corner at (1, 1) is reflex, so a fan from some of the other corners would cover the
    // notch. The area is 3, which twiceArea gives as 6.
    QTest::newRow("L") << QVector<QPointF>{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    QTest::newRow("U") << QVector<QPointF>{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
    // The same U in the other direction: twiceArea gives -14 here and 14 for the row above. The
    // pieces must then face the other way, which catches a split that always turns its pieces
    // anticlockwise.
    QTest::newRow("U, clockwise") << QVector<QPointF>{{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}, {0, 0}};
    QVector<QPointF> star;
    // Ten points 36 degrees apart, with tips at radius 1 and inner corners at 0.4. The line
    // between two neighbouring tips passes the centre at cos 36° ≈ 0.81, so the inner corners lie
    // well inside it and are reflex.
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 0.4 : 1.0;
        star << QPointF(r * std::cos(M_PI * i / 5), r * std::sin(M_PI * i / 5));
    }
    QTest::newRow("star") << star;
    // A comb: many reflex corners in a row.
    QTest::newRow("comb") << QVector<QPointF>{{0, 0}, {5, 0}, {5, 2}, {4.5, 2}, {4.5, 1}, {3.5, 1}, {3.5, 2}, {2.5, 2},
                                              {2.5, 1}, {1.5, 1}, {1.5, 2}, {0, 2}};
}

// Each polygon, given from each of its corners, in a tilted plane: its
// pieces face as it does, together cover exactly it, and the export gives
// back the face line as it was read.
void TestObjFiles::objPolygonsFaceAndCoverAsGiven()
{
    QFETCH(QVector<QPointF>, outline);
    const int n = outline.size();
    // The plane spanned by u and v, through (1, 2, 3).
    const QVector3D u(0.8f, 0.0f, 0.6f);
    // u and v have length 1 and are at right angles, so lengths and areas in the tilted plane
    // equal those of the flat outline. Changing one of them to another length would upset the
    // facing limit below.
    const QVector3D v(0.0f, 1.0f, 0.0f);
    // u × v is (-0.6, 0, 0.8), of length 1. It points to the side from which an anticlockwise
    // outline is seen, so the sign is turned for a clockwise one.
    const QVector3D facing = QVector3D::crossProduct(u, v) * (twiceArea(outline) > 0 ? 1.0f : -1.0f);
    QByteArray vertices;
    // Nine significant digits are enough to bring a float back exactly, so the file holds the same
    // positions as were computed here. The default of six would move corners slightly off the
    // plane.
    for (const QPointF& p : outline) {
        const QVector3D at = QVector3D(1, 2, 3) + u * float(p.x()) + v * float(p.y());
        vertices += "v " + QByteArray::number(at.x(), 'g', 9) + ' ' + QByteArray::number(at.y(), 'g', 9) + ' '
                    + QByteArray::number(at.z(), 'g', 9) + '\n';
    }
    // The vertices stay as they are and only the face line is rotated: with six corners and start
    // 2 it reads "f 3 4 5 6 1 2". Concave outlines thus get their turn at starting from a reflex
    // corner, where a simple fan fails.
    for (int start = 0; start < n; ++start) {
        const QString row = QStringLiteral("from corner %1").arg(start);
        QByteArray face = "f";
        for (int i = 0; i < n; ++i)
            face += ' ' + QByteArray::number((start + i) % n + 1);
        const QString file = path(QStringLiteral("polygon.obj"));
        QVERIFY(writeAll(file, vertices + face + '\n'));
        QString error;
        std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
        QVERIFY2(node, qPrintable(error));
        const HxFacetMesh* mesh = meshOf(node.get());
        // The facets from 0 to the last are recorded as one polygon. The export needs this to join
        // them into one face line again.
        QCOMPARE(mesh->getPolygonEnd(0), mesh->getNumFacets());

        // Facing: each piece's normal along the polygon's.
        double pieceArea = 0;
        // Orientation is measured on the vertices as imported, in space, while the areas are added
        // up from the flat outline. Both use the same index, because vertex i was written from
        // outline[i] whatever the start corner.
        for (int f = 0; f < mesh->getNumFacets(); ++f) {
            const HxFacet& facet = mesh->getFacet(f);
            // The cross products of neighbouring corners, summed around the closed piece, give a
            // vector along its normal with twice its area as length. The distance of the plane
            // from the origin cancels out, so no corner has to be subtracted first.
            QVector3D normal;
            QPolygonF piece;
            for (int k = 0; k < facet.getNumVertices(); ++k) {
                const QVector3D a = mesh->getVertex(facet.m_vertIndices[k]);
                const QVector3D b = mesh->getVertex(facet.m_vertIndices[(k + 1) % facet.getNumVertices()]);
                normal += QVector3D::crossProduct(a, b);
                piece << outline[facet.m_vertIndices[k]];
            }
            // `facing` has length 1, so the product is twice the piece's area, negative if the
            // piece is turned over. The limit just above zero also rejects pieces without area,
            // such as three corners along one straight edge.
            QVERIFY2(QVector3D::dotProduct(normal, facing) > 1e-4f, qPrintable(row + QStringLiteral(", piece %1").arg(f)));
            pieceArea += std::abs(twiceArea(QVector<QPointF>(piece.begin(), piece.end())));
        }
        // Covering: the pieces' areas add up to the polygon's, and every
        // sample point inside the polygon lies in exactly one piece, every
        // point outside in none.
        QVERIFY2(std::abs(pieceArea - std::abs(twiceArea(outline))) < 1e-9, qPrintable(row));
        const QPolygonF polygon(outline);
        // The points form a 37 by 37 grid over the bounding box. The odd offsets 0.371 and 0.619
        // keep them off coordinates such as 1 or 2.5 where edges run, since inside or outside is a
        // matter of rounding on an edge. For the U, 3 wide, the first x is about 0.03.
        const QRectF box = polygon.boundingRect();
        for (int i = 0; i < 37; ++i) {
            for (int j = 0; j < 37; ++j) {
                const QPointF p(box.left() + box.width() * (i + 0.371) / 37, box.top() + box.height() * (j + 0.619) / 37);
                // Counting the pieces tells the two mistakes apart: 0 inside the polygon is a gap
                // and 2 is an overlap. The sum of the areas alone would miss a gap and an overlap
                // of the same size.
                int in = 0;
                for (int f = 0; f < mesh->getNumFacets(); ++f) {
                    QPolygonF piece;
                    for (int k = 0; k < mesh->getFacet(f).getNumVertices(); ++k)
                        piece << outline[mesh->getFacet(f).m_vertIndices[k]];
                    in += piece.containsPoint(p, Qt::OddEvenFill) ? 1 : 0;
                }
                QVERIFY2(in == (polygon.containsPoint(p, Qt::OddEvenFill) ? 1 : 0),
                         qPrintable(row + QStringLiteral(": (%1, %2) lies in %3 pieces").arg(p.x()).arg(p.y()).arg(in)));
            }
        }

        // The text must match exactly, start corner included. So the pieces have to be joined back
        // in the order of the original line, and corners without further values must be written as
        // bare vertex numbers.
        const QString exported = path(QStringLiteral("exported.obj"));
        QVERIFY2(HxObjFile::exportFile(*shapeOf(node.get()), exported, &error), qPrintable(error));
        QCOMPARE(faceLines(readAll(exported)), QStringList{QString::fromUtf8(face)});
    }
}

// `removed` holds facet numbers within the split polygon, and `faces` the face lines expected
// afterwards. Vertex numbers in them are unchanged, since removing facets leaves the vertices in
// place.
void TestObjFiles::objPolygonRestAfterAnEdit_data()
{
    QTest::addColumn<int>("corners");
    QTest::addColumn<QVector<int>>("removed");
    QTest::addColumn<QStringList>("faces");
    // A regular polygon is a fan of quads from its first corner (a triangle last when one corner is left).
    QTest::newRow("heptagon less its first quad") << 7 << QVector<int>{0} << QStringList{"f 1 4 5 6 7"};
    // The heptagon consists of the facets 1 2 3 4, 1 4 5 6 and 1 6 7 in file numbers. Without the
    // last one, the two quads share the edge 1-4 and join to 1 2 3 4 5 6.
    QTest::newRow("heptagon less its triangle") << 7 << QVector<int>{2} << QStringList{"f 1 2 3 4 5 6"};
    QTest::newRow("hexagon less a quad: one facet") << 6 << QVector<int>{1} << QStringList{"f 1 2 3 4"};
    // The rest would touch itself at the first corner: it falls apart into its pieces.
    QTest::newRow("decagon less a middle quad") << 10 << QVector<int>{1}
                                                << QStringList{"f 1 2 3 4", "f 1 6 7 8", "f 1 8 9 10"};
    // An edit that removes nothing must not disturb the polygon: the four quads still come out as
    // one line of ten corners.
    QTest::newRow("decagon less nothing") << 10 << QVector<int>{} << QStringList{"f 1 2 3 4 5 6 7 8 9 10"};
}

// A topology edit that removes part of a polygon leaves the rest as one
// polygon where it is one, else as its pieces; the export writes what is left.
void TestObjFiles::objPolygonRestAfterAnEdit()
{
    QFETCH(int, corners);
    QFETCH(QVector<int>, removed);
    QFETCH(QStringList, faces);
    const QString file = path(QStringLiteral("ring.obj"));
    QVERIFY(writeAll(file, ringObj(corners)));
    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    // shapeOf() gives a const shape, so the cast is repeated here to reach a mesh that can be
    // edited.
    HxFacetMesh* mesh = qobject_cast<HxFacetShape*>(node->getObject()->getCurrentShape())->getFacetMesh();
    // The removal stands between beginEdit and finishEdit, and the export comes after both. The
    // later beginEdit(true) in this document builds a mesh from nothing, while false is used here
    // on a mesh that already has its content.
    mesh->beginEdit(false);
    QCOMPARE(mesh->removeFacetList(removed.size(), removed.constData(), nullptr, false), 0);
    mesh->finishEdit();
    const QString exported = path(QStringLiteral("rest.obj"));
    QVERIFY2(HxObjFile::exportFile(*shapeOf(node.get()), exported, &error), qPrintable(error));
    QCOMPARE(faceLines(readAll(exported)), faces);
}

void TestObjFiles::objBoundaryRuleKept_data()
{
    // `tag` is appended to the file, `rule` is what the mesh should hold, and `written` is the
    // line expected in the export, empty when there should be none.
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QByteArray>("written");
    // Edges and corners is the rule of a file that names none. The export therefore leaves the tag
    // out for that rule, even if the file spelled it out as in the row with value 1.
    QTest::newRow("no tag") << QByteArray() << int(HxFacetMesh::BoundaryEdgeAndCorner) << QByteArray();
    QTest::newRow("none") << QByteArray("t interpolateboundary 1/0/0 0\n") << int(HxFacetMesh::BoundaryNone)
                          << QByteArray("t interpolateboundary 1/0/0 0");
    QTest::newRow("edge and corner") << QByteArray("t interpolateboundary 1/0 1\n") << int(HxFacetMesh::BoundaryEdgeAndCorner)
                                     << QByteArray();
    QTest::newRow("edge only") << QByteArray("t interpolateboundary 1/0/0 2\n") << int(HxFacetMesh::BoundaryEdgeOnly)
                               << QByteArray("t interpolateboundary 1/0/0 2");
    QTest::newRow("unknown value: left out") << QByteArray("t interpolateboundary 1/0/0 3\n")
                                             << int(HxFacetMesh::BoundaryEdgeAndCorner) << QByteArray();
}

// The boundary rule a file names reaches the mesh, the scene file and the export.
void TestObjFiles::objBoundaryRuleKept()
{
    QFETCH(QByteArray, tag);
    QFETCH(int, rule);
    QFETCH(QByteArray, written);
    const QString file = path(QStringLiteral("open.obj"));
    // Two unit quads side by side share the edge between vertices 2 and 3. The other edges are
    // open, so the boundary rule has something to act on.
    QVERIFY(writeAll(file, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\nf 1 2 3 4\nf 2 5 6 3\n" + tag));
    QString error;
    QString leftOut;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error, &leftOut));
    QVERIFY2(node, qPrintable(error));
    QCOMPARE(meshOf(node.get())->getBoundaryInterpolation(), rule);
    // The note must name the tag in the row with the unknown value 3 and in no other. The ending
    // of the tag line tells that row apart.
    QCOMPARE(leftOut.contains(QLatin1String("interpolateboundary")), tag.endsWith(" 3\n"));

    HxScene* scene = m_env->scene();
    // The unique_ptr gives the node up to the scene here; from now on the test reaches it through
    // the scene.
    scene->addNode(node.release());
    const QString saved = path(QStringLiteral("open.hxscene"));
    QVERIFY2(HxSceneFile::save(*scene, saved, &error), qPrintable(error));
    QVERIFY2(HxSceneFile::load(*scene, saved, &error), qPrintable(error));
    QCOMPARE(meshOf(scene->getNode(0))->getBoundaryInterpolation(), rule);
    // The subdivided display refines with it: only edges-and-corners boundaries keep the open corners in place.
    HxObject* object = scene->getNode(0)->getObject();
    // Subdividing shows that the rule is used and not merely stored. Vertex 0 is an open corner of
    // the strip: it stays at the origin under the edge-and-corner rule and moves away under the
    // other two.
    object->setSubDivisionLevel(2);
    const auto* shown = qobject_cast<const HxFacetMesh*>(object->getCurrentGeometry());
    QVERIFY(shown);
    QCOMPARE(shown->getVertex(0) == QVector3D(0, 0, 0), rule == HxFacetMesh::BoundaryEdgeAndCorner);

    const QString exported = path(QStringLiteral("open-out.obj"));
    QVERIFY2(HxObjFile::exportFile(*shapeOf(scene->getNode(0)), exported, &error), qPrintable(error));
    const QByteArray text = readAll(exported);
    // The first check covers the rows where nothing should be written, as an absent tag reads back
    // as the default. The second one includes the line's end, so a longer value would not match.
    QCOMPARE(text.contains("interpolateboundary"), !written.isEmpty());
    if (!written.isEmpty())
        QVERIFY(text.contains(written + '\n'));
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
    // The length is given because the data contains zero bytes, where a plain C string would end.
    // The literal is split after \x7f since the E that follows would otherwise be read as another
    // hex digit.
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe", 12) << "it holds no faces";
    // Two bytes of mark and five of text: two characters of two bytes each, and one byte over.
    QTest::newRow("binary, UTF-16 by its first bytes") << QByteArray("\xff\xfe" "v\0 \0" "1", 7) << "it is UTF-16 text (it starts with a byte-order mark), but ends in half a character";
    // A file of faces that are all left out says why, by line.
    QTest::newRow("no face can be read") << triangle + "f 1 2 4\nf 1 2\n"
                                         << "it holds no face that can be read:\nline 4: the face is left out: it refers to vertex 4, but the file has 3\n"
                                            "line 5: the face is left out: it has 2 corners; a face has at least 3";
    // Values that are not finite, however written, by their line.
    QTest::newRow("nan") << triangle + "v nan 0 0\nf 1 2 3\n" << "line 4: vertex 4 is not a finite position";
    // The bad line stands before the triangle, so its vertex is number 1 and the face has to use 2
    // 3 4. The reader must accept a sign and capitals in front of the word to recognise it.
    QTest::newRow("inf in capitals, signed") << "v 0 -INF 0\n" + triangle + "f 2 3 4\n" << "line 1: vertex 1 is not a finite position";
    QTest::newRow("infinity") << triangle + "f 1 2 3\nvn 0 0 infinity\n" << "line 5: normal 1 is not finite";
    QTest::newRow("nan texture coordinate") << triangle + "vt NaN 1\nf 1 2 3\n" << "line 4: texture coordinate 1 is not finite";
    // The largest float is about 3.4e38, so 1e39 is a normal number as text and infinite once
    // stored. It is refused although no corner uses the coordinate.
    QTest::newRow("beyond the float range") << triangle + "f 1 2 3\nvt 0 1e39\n" << "line 5: texture coordinate 1 is not finite";
    // Two kinds of defect meet: the face with vertex 0 would merely be left out, but the vertex
    // beyond the float range refuses the file. The message must name the second, even though a
    // readable face follows.
    QTest::newRow("not finite after a face left out") << triangle + "f 0 1 2\nv 1e39 0 0\nf 1 2 3\n" << "line 5: vertex 4 is not a finite position";
}

void TestObjFiles::objImportRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString file = path(QStringLiteral("broken.obj"));
    // "#missing" matches neither branch, so nothing is created and the import meets a path that
    // does not exist.
    if (content == "#folder")
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("broken.obj")));
    else if (content != "#missing")
        QVERIFY(writeAll(file, content));

    HxScene* scene = m_env->scene();
    QString error;
    QVERIFY(!HxObjFile::importFile(*scene, file, &error));
    // The message must name the file in the platform's own notation as well as the reason, so that
    // it can be shown to a user as it is.
    QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    // A refusal leaves the scene untouched: no empty or half-filled node stays behind.
    QCOMPARE(scene->getNumNodes(), 0);
}

void TestObjFiles::objImportExtremeNumbers_data()
{
    // `line` comes first, then a triangle and its face; `refusal` is empty
    // for a file that loads, with `first` its first vertex.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QVector3D>("first");
    // The value would be zero whatever the exponent, yet 2147483648 is one more than the largest
    // 32-bit int. It is refused for its exponent and not read as 0.
    QTest::newRow("exponent past int") << QByteArray("v 0e2147483648 0 0") << "line 1: the number \"0e2147483648\" has an exponent out of range" << QVector3D();
    QTest::newRow("exponent below int") << QByteArray("v 1 -1e-2147483649 0") << "line 1: the number \"-1e-2147483649\" has an exponent out of range" << QVector3D();
    QTest::newRow("exponent far past int") << QByteArray("v 1 2 3e99999999999") << "line 1: the number \"3e99999999999\" has an exponent out of range" << QVector3D();
    QTest::newRow("past single precision") << QByteArray("v 0 1e39 0") << "line 1: vertex 1 is not a finite position" << QVector3D();
    QTest::newRow("later line, mixed line ends") << QByteArray("# numbers\r\n\r\nv 1 1 1\rv 1 1e39 1") << "line 4: vertex 2 is not a finite position" << QVector3D();
    // The message cuts the number short and adds dots, so an overlong token cannot fill it.
    QTest::newRow("long exponent") << QByteArray("v 1e+") + QByteArray(60, '7') << "line 1: the number \"1e+7777777777777777777777777777777777777...\" has an exponent out of range" << QVector3D();
    // 2e-50 is smaller than the smallest float above zero, about 1.4e-45. It becomes 0 and the
    // file loads: too small is rounded, too large is refused. The capital E and the plus sign are
    // read as usual.
    QTest::newRow("below single precision") << QByteArray("v 2e-50 1.5E+2 0") << QString() << QVector3D(0, 150, 0);
    // The exponent has many digits but is only 2, so the limit must be applied to its value and
    // not to its length. 1e2 gives the 100.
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
        // The reason must be the end of the message. A second complaint after it would fail the
        // test, which a plain search would let through.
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
    // Lists of strings compare as a whole and show the first different entry in a failure. Weights
    // of zero are skipped, so the crease and corner lines hold just what is sharp.
    const HxFacetMesh* mesh = shape->getFacetMesh();
    QStringList out = HxTestScene::describeCorners(mesh);
    for (int e = 0; e < mesh->getNumEdges(); ++e) {
        // The ends of an edge are printed in the order the mesh stores them. The expected rows
        // must use that order too: "crease 3-2" and "crease 2-3" would not match.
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
        // Surfaces outside the given list are skipped. Without this, a surface that had no library
        // entry at first would differ after the round trip, when it has the defaults from the
        // export.
        if (!surfaces.contains(surface->getName()))
            continue;
        out << QStringLiteral("surface %1 %2 [%3]")
                   .arg(surface->getName(), surface->getColor().isValid() ? surface->getColor().name() : QStringLiteral("none"),
                        surface->getLibraryEntry());
    }
    return out;
}

} // namespace

void TestObjFiles::objCornersSurviveEveryFile_data()
{
    // The source is the base name of an OBJ file in the test data folder; the names of the saved
    // and exported files are made from it as well.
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
    // The colour #c7c7c7 follows from Kd 0.78: 0.78 * 255 = 198.9, rounded to 199, which is c7 in
    // hex. The second surface has no Kd, so its colour is "none", and its texture path contains a
    // blank that must survive.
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
    // QFINDTESTDATA looks for the file in the places where a test's data can lie, so the test does
    // not depend on the folder it is started from.
    const QString obj = QFINDTESTDATA(QStringLiteral("data/%1.obj").arg(source));
    QString error;
    std::unique_ptr<HxNode> imported(HxObjFile::importFile(obj, &error));
    QVERIFY2(imported, qPrintable(error));
    // The list is made once, from the first import, and used for all three comparisons. Made anew
    // later, it could take in surfaces that got an entry through the export, and the records would
    // no longer be of the same things.
    QStringList fromLibrary;
    for (int m = 0; m < shapeOf(imported.get())->getNumMaterials(); ++m) {
        if (!shapeOf(imported.get())->getMaterial(m)->getLibraryEntry().isEmpty())
            fromLibrary << shapeOf(imported.get())->getMaterial(m)->getName();
    }
    const QStringList first = cornerRecords(shapeOf(imported.get()), fromLibrary);
    // The later steps only compare with this first result, so values lost at the very first import
    // would go unnoticed without these lines.
    for (const QString& line : expected)
        QVERIFY2(first.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + first.join('\n')));

    HxScene* scene = m_env->scene();
    scene->addNode(imported.release());
    const QString saved = path(source + QStringLiteral(".hxscene"));
    QVERIFY2(HxSceneFile::save(*scene, saved, &error), qPrintable(error));
    QVERIFY2(HxSceneFile::load(*scene, saved, &error), qPrintable(error));
    // The scene already held the imported node when the file was loaded into it. One node
    // afterwards means that loading replaces the content, so shapes must be fetched again from the
    // scene.
    QCOMPARE(scene->getNumNodes(), 1);
    const HxFacetShape* opened = shapeOf(scene->getNode(0));
    QCOMPARE(cornerRecords(opened, fromLibrary), first);
    // The scene file is written the same way each time.
    QCOMPARE(HxSceneFile::toBytes(*scene, &error), readAll(saved));

    // The export goes to the temporary folder under the same base name, so its material library is
    // a new file there and the original data is not touched.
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
    // These are five lines, so added lines start at 6. The three vertices are 0, 1 and 2 for a
    // tag, which counts from 0 where a face counts from 1.
    const QByteArray triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    QTest::addRow("smoothing group not a number") << triangle + "s soft\nf 1 2 3\n" << "line 6: the smoothing group \"soft\" is not a whole number from 0 to 2147483647 or \"off\"";
    // The counts "2/1/0" announce two vertices, one sharpness and no text. The fourth vertex
    // exists, as number 3, but the single face does not use it, so there is no edge from 0 to 3.
    QTest::addRow("crease between unjoined vertices") << triangle + "v 1 1 0\nf 1 2 3\nt crease 2/1/0 0 3 1\n" << "line 8: the crease tag joins vertices 0 and 3, which share no edge";
    QTest::addRow("crease past the vertices") << triangle + "f 1 2 3\nt crease 2/1/0 0 3 1\n" << "line 7: the crease tag names vertex 3, but the file has 3 vertices (tags count from 0)";
    QTest::addRow("crease with an odd vertex count") << triangle + "f 1 2 3\nt crease 3/1/0 0 1 2 1\n" << "line 7: the crease tag needs pairs of vertices";
    // Two vertices and one sharpness are announced, but the line ends after "0 1". Reading on
    // without the check would take values that are not there.
    QTest::addRow("crease counts that lie") << triangle + "f 1 2 3\nt crease 2/1/0 0 1\n" << "line 7: the crease tag does not hold the values its counts \"2/1/0\" name";
    QTest::addRow("negative sharpness") << triangle + "f 1 2 3\nt corner 1/1/0 0 -1\n" << "line 7: the corner tag has the sharpness \"-1\"; a sharpness is a number of at least 0";
}

// A bad tag or smoothing group refuses the whole file, and no node may come back. Faces with bad
// indices are treated more mildly: they are left out and the rest is read.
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

// Checks the written text first and the re-imported mesh second. Two mistakes that cancel each
// other on the way out and back would pass the second part alone.
void TestObjFiles::objExportThenImportKeepsGroups()
{
    HxTestScene s = HxTestScene::build(m_env->scene());
    s.addGroups();
    // A name with a blank, and a default group that no facet is in any more.
    s.mesh->createFaceGroup(QStringLiteral("Left Arm"));
    // Facets 0 to 2 go to group 2, the one just created, and 3 to 5 to group 1, which empties the
    // default group 0. It must not turn up again in the file as a group of its own.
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
    // The default surface, with nothing of its own, is named only once another was.
    QVERIFY(obj.contains("\ng Left Arm\nf 1 2 6 5\n"));
    // A new group and a new surface start at the same facet; the group line comes first and the
    // face follows at once. Further faces of the same group and surface need no lines of their
    // own.
    QVERIFY(obj.contains("\ng Top\nusemtl Skin\nf 5 6 10 9\n"));
    QVERIFY(obj.contains("\nusemtl default\nf 9 10 13\n"));
    QVERIFY(!mtl.contains("newmtl default"));
    QVERIFY(mtl.contains("newmtl Skin\nKd "));

    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* mesh = meshOf(node.get());
    QCOMPARE(facetCorners(mesh), facetCorners(s.mesh));
    QCOMPARE(groupMembers(mesh, true), groupMembers(s.mesh, true));
    QCOMPARE(groupMembers(mesh, false), groupMembers(s.mesh, false));
    QCOMPARE(mesh->getNumVertices(), s.mesh->getNumVertices());
    // qFuzzyCompare is relative, so near zero it rejects even tiny differences. Shifting both
    // sides by 10 turns it into a fixed tolerance of about 0.0001 for coordinates of this size.
    for (int v = 0; v < mesh->getNumVertices(); ++v)
        QVERIFY2(qFuzzyCompare(mesh->getVertex(v) + QVector3D(10, 10, 10), s.mesh->getVertex(v) + QVector3D(10, 10, 10)),
                 qPrintable(QString::number(v)));
}

namespace {
// The first value of `got` whose bits differ from `want`'s, with its bits in hex; empty when all match.
QString firstDifference(const char* what, const float* want, const float* got, int n)
{
    // Nine digits and the bits together make a difference of one unit visible, even where fewer
    // digits would print the same. 1.0 is shown as 1 (0x3f800000).
    const auto shown = [](float f) {
        quint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        return QStringLiteral("%1 (0x%2)").arg(double(f), 0, 'g', 9).arg(bits, 8, 16, QLatin1Char('0'));
    };
    for (int i = 0; i < n; ++i) {
        // Bytes are compared because 0.0 == -0.0 is true although their signs differ, and the sign
        // has to survive as well. Both arrays must hold n floats; the caller compares the sizes
        // beforehand.
        if (std::memcmp(&want[i], &got[i], sizeof(float)) != 0)
            return QStringLiteral("%1 %2 of %3: wrote %4, read %5").arg(QLatin1String(what)).arg(i).arg(n).arg(shown(want[i]), shown(got[i]));
    }
    return QString();
}

// Copying the bytes is the defined way to view an integer's bits as a float. The result can be an
// infinity or not a number, so callers with random bits have to filter.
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
    // The fixed seed makes the random bits the same in every run, so a failure can be repeated.
    std::mt19937 random(29);
    const auto some = [&](int n, const std::function<float()>& next) {
        QVector<float> out;
        // Values that are not finite are drawn again, because the import refuses them. The loop
        // ends on the number of values kept, so the list always has n of them.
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
    // The mask keeps the sign bit and the 23 fraction bits and clears the exponent, which leaves
    // subnormal numbers and, rarely, a zero of either sign.
    QTest::addRow("subnormals") << some(3000, [&] { return floatOfBits(quint32(random()) & 0x807fffffu); });
    using limits = std::numeric_limits<float>;
    // 16777216 is 2 to the power of 24; above it floats are 2 apart, so 16777218 is the next one.
    // The list has 18 values, which make six vertices, nine texture coordinates and six normals.
    QTest::addRow("edges") << QVector<float>{0.0f, -0.0f, limits::max(), -limits::max(), limits::min(), -limits::min(),
                                             limits::denorm_min(), -limits::denorm_min(), limits::epsilon(), 1.0f, -1.0f,
                                             0.1f, 16777216.0f, 16777218.0f, 1e7f, 1e9f, 123456792.0f, 3.0e-39f};
}

// Export then import gives every position, texture coordinate and normal
// back bit for bit.
void TestObjFiles::objNumbersComeBackExactly()
{
    QFETCH(QVector<float>, values);
    // Three values make a vertex, and three vertices in a row make a facet. 30000 values give
    // 10000 vertices and 3333 facets; the last vertex is in no facet and must still be written and
    // read.
    const int n = values.size() / 3;
    auto* mesh = new HxFacetMesh(QStringLiteral("Numbers"));
    mesh->beginEdit(true);
    mesh->reserve(n, n / 3);
    for (int v = 0; v < n; ++v)
        mesh->addVertex(QVector3D(values[3 * v], values[3 * v + 1], values[3 * v + 2]));
    HxCornerAttributes corners;
    // Cut to whole pairs for texture coordinates and whole triples for normals. Dividing by 2 and
    // multiplying again drops an odd value at the end.
    corners.texCoords = values.mid(0, values.size() / 2 * 2);
    corners.normals = values.mid(0, 3 * n);
    for (int f = 0; 3 * f + 2 < n; ++f) {
        QVERIFY(mesh->addFacet(3 * f, 3 * f + 1, 3 * f + 2) == f);
        // The index lists have four places per facet, even for a triangle, whose fourth place
        // holds -1. With three places, the values of the second facet would slide into the first.
        for (int k = 0; k < 4; ++k) {
            corners.texCoordIndices << (k < 3 ? (3 * f + k) % corners.getNumTexCoords() : -1);
            corners.normalIndices << (k < 3 ? 3 * f + k : -1);
        }
    }
    QString why;
    // The corner data goes in after the facets it refers to and before finishEdit, since its index
    // lists are laid out facet by facet.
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
    // The sizes come first because firstDifference reads the same number of floats from both. They
    // also show that values no corner uses are kept: in the "edges" row there are nine texture
    // coordinates and the corners refer to six.
    QCOMPARE(readCorners->texCoords.size(), corners.texCoords.size());
    QCOMPARE(readCorners->normals.size(), corners.normals.size());
    // The three comparisons stop at the first difference, so the message names one value with the
    // bits that were written and read.
    QString difference = firstDifference("coordinate", mesh->getVerticesPtr(), read->getVerticesPtr(), 3 * n);
    if (difference.isEmpty())
        difference = firstDifference("texture coordinate", corners.texCoords.constData(), readCorners->texCoords.constData(), corners.texCoords.size());
    if (difference.isEmpty())
        difference = firstDifference("normal coordinate", corners.normals.constData(), readCorners->normals.constData(), corners.normals.size());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// In these rows some smoothing line has no face under it. The quad has a texture coordinate, so
// most rows give corner data even where no smoothing group is kept.
void TestObjFiles::objSmoothingLineWithoutFaces_data()
{
    // `smoothed` is whether the import keeps smoothing groups at all.
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("smoothed");
    const QByteArray quad = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\n";
    QTest::addRow("after the last face") << quad + "f 1/1 2/1 3/1\ns 2\n" << false;
    QTest::addRow("before another s line") << quad + "s 2\ns off\nf 1/1 2/1 3/1\n" << false;
    // The face line with nothing but blanks has no corners and is left out, so "s 5" applies to
    // nothing. The real face stands under "s 0", and "s 3" comes too late.
    QTest::addRow("before a face line without corners") << quad + "s 5\nf \t\ns 0\nf 1 2 3\ns 3\n" << false;
    // Group 2 has a face and the groups are kept, with 0 for the second face. The closing "s 4"
    // must leave no trace in them.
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
    // No corner data at all and corner data without smoothing groups both count as not smoothed.
    QCOMPARE(corners && !corners->smoothingGroups.isEmpty(), smoothed);

    const QString exported = path(QStringLiteral("exported.obj"));
    QVERIFY2(HxObjFile::exportFile(*shapeOf(first.get()), exported, &error), qPrintable(error));
    std::unique_ptr<HxNode> again(HxObjFile::importFile(exported, &error));
    QVERIFY2(again, qPrintable(error));
    const HxCornerAttributes* cornersAgain = meshOf(again.get())->getCornerAttributes();
    // Either both imports have corner data or neither has. The smoothing groups are compared
    // before the whole, so that a failure there points to them.
    QCOMPARE(bool(cornersAgain), bool(corners));
    if (corners) {
        QCOMPARE(cornersAgain->smoothingGroups, corners->smoothingGroups);
        QVERIFY(*cornersAgain == *corners);
    }
}

// Two refusals: a shape without a mesh, and a folder that does not exist. Both must name the file
// they were asked to write, and neither may leave one behind.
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

void TestObjFiles::objEmptySlots_data()
{
    // `values` are the lines before the face; `corners` each corner as read.
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QByteArray>("face");
    QTest::addColumn<QString>("corners");
    // Each kind of value comes in threes, so any index from 1 to 3 is valid. If a reader took a
    // neighbour's number for an empty slot, the result would be wrong without any error, which is
    // why the corners are spelled out.
    const QByteArray v = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const QByteArray vt = "vt 0 0\nvt 1 0\nvt 0 1\n";
    const QByteArray vn = "vn 0 0 1\nvn 0 1 0\nvn 1 0 0\n";
    QTest::addRow("v//, with normals") << v + vn << QByteArray("f 1// 2// 3//") << "1:-/- 2:-/- 3:-/-";
    QTest::addRow("v//, without normals") << v << QByteArray("f 1// 2// 3//") << "1:-/- 2:-/- 3:-/-";
    QTest::addRow("v/, with both") << v + vt + vn << QByteArray("f 1/ 2/ 3/") << "1:-/- 2:-/- 3:-/-";
    QTest::addRow("v/vt/, with normals") << v + vt + vn << QByteArray("f 1/1/ 2/2/ 3/3/") << "1:1/- 2:2/- 3:3/-";
    QTest::addRow("v/vt/, without normals") << v + vt << QByteArray("f 1/1/ 2/2/ 3/3/") << "1:1/- 2:2/- 3:3/-";
    QTest::addRow("v//vn between empty ones") << v + vn << QByteArray("f 1// 2//2 3//") << "1:-/- 2:-/2 3:-/-";
    QTest::addRow("the last corner's slot empty") << v + vn << QByteArray("f 1//1 2//2 3//") << "1:-/1 2:-/2 3:-/-";
    QTest::addRow("the first corner's slot empty") << v + vt + vn << QByteArray("f 1/1/ 2/2/2 3/3/3") << "1:1/- 2:2/2 3:3/3";
    QTest::addRow("tabs between corners") << v + vn << QByteArray("f\t1//\t2//3\t3//") << "1:-/- 2:-/3 3:-/-";
    // Counting back with three of each: -3 is 1, -2 is 2 and -1 is 3. The middle corner "-2//-1"
    // is therefore vertex 2 with normal 3 and no texture coordinate.
    QTest::addRow("counted back, beside empty slots") << v + vt + vn << QByteArray("f -3/-3/ -2//-1 -1/-1/") << "1:1/- 2:-/3 3:3/-";
    QTest::addRow("every form in one face") << v + vt + vn + "v 1 1 0\n" << QByteArray("f 1 2/2 3//3 4/1/2") << "1:-/- 2:2/- 3:-/3 4:1/2";
}

// An empty slot is no value for its corner, whatever follows it: never the
// next corner's number, never a refusal.
void TestObjFiles::objEmptySlots()
{
    QFETCH(QByteArray, values);
    QFETCH(QByteArray, face);
    QFETCH(QString, corners);
    const QString file = path(QStringLiteral("slots.obj"));
    QVERIFY(writeAll(file, values + face + '\n'));
    QString error;
    QString leftOut;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error, &leftOut));
    QVERIFY2(node, qPrintable(error));
    // An empty slot is allowed, so it must not be reported as something lost either.
    QCOMPARE(leftOut, QString());
    QCOMPARE(cornerValues(meshOf(node.get())), QStringList{corners});
}

void TestObjFiles::objLeavesOutWhatCannotBeRead_data()
{
    // `lines` follow a triangle's values (five lines); `corners` is what
    // is read, `leftOut` the notes of the one message.
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QStringList>("corners");
    QTest::addColumn<QString>("leftOut");
    // The one intact face that most rows contain besides the defect. It shows that reading goes on
    // after a face is dropped, or was not undone by one that follows.
    const QString good = QStringLiteral("1:1/1 2:1/1 3:1/1");
    QTest::addRow("normal past the last") << QByteArray("f 1/1/1 2/1/1 3/1/1\nf 1//1 2//3 3//4\n") << QStringList{good, "1:-/1 2:-/- 3:-/-"}
                                          << "line 7: the face refers to normal 3, but the file has 1: 2 such values are left out";
    QTest::addRow("texture coordinate past the last") << QByteArray("f 1/2 2/1 3/1\n") << QStringList{"1:-/- 2:1/- 3:1/-"}
                                                      << "line 6: the face refers to texture coordinate 2, but the file has 1: that value is left out";
    // With one texture coordinate, -1 is the first and -2 lies before it. The value is dropped for
    // that corner and the face is kept, since it can do without; a bad vertex index costs the
    // whole face.
    QTest::addRow("counted back past the first") << QByteArray("f 1/-2 2/1 3/1\n") << QStringList{"1:-/- 2:1/- 3:1/-"}
                                                 << "line 6: the texture coordinate \"-2\" of corner 1 is no valid index: left out";
    QTest::addRow("normal 0 and one not a number") << QByteArray("f 1//0 2//x 3//1\n") << QStringList{"1:-/- 2:-/- 3:-/1"}
                                                   << "line 6: the normal \"0\" of corner 1 is no valid index, and 1 more values of the face are not: left out";
    QTest::addRow("vertex past the last") << QByteArray("f 1 2 4\nf 1/1/1 2/1/1 3/1/1\n") << QStringList{good}
                                          << "line 6: the face is left out: it refers to vertex 4, but the file has 3";
    // Group B and surface N are named before the only face that would use them. When that face
    // goes, neither may remain as an empty group or an unused surface.
    QTest::addRow("the only face of a group and a surface") << QByteArray("g A\nusemtl M\nf 1/1/1 2/1/1 3/1/1\ng B\nusemtl N\nf 1 2 4\n") << QStringList{good}
                                                            << "line 11: the face is left out: it refers to vertex 4, but the file has 3";
    QTest::addRow("the only face of a smoothing group") << QByteArray("s 4\nf 1 2 4\ns off\nf 1/1/1 2/1/1 3/1/1\n") << QStringList{good}
                                                        << "line 7: the face is left out: it refers to vertex 4, but the file has 3";
    QTest::addRow("vertex 0") << QByteArray("f 0 1 2\nf 1/1/1 2/1/1 3/1/1\n") << QStringList{good}
                              << "line 6: the face is left out: corner 1 (\"0\") has no valid vertex index";
    QTest::addRow("vertex not a number") << QByteArray("f 1/1/1 2/1/1 3/1/1\nf 1 a 2\n") << QStringList{good}
                                         << "line 7: the face is left out: corner 2 (\"a\") has no valid vertex index";
    QTest::addRow("vertex counted back too far") << QByteArray("f -4 -2 -1\nf -3/1/1 -2/1/1 -1/1/1\n") << QStringList{good}
                                                 << "line 6: the face is left out: corner 1 (\"-4\") has no valid vertex index";
    QTest::addRow("a vertex twice") << QByteArray("v 1 1 0\nf 1 2 4 2\nf 1/1/1 2/1/1 3/1/1\n") << QStringList{good}
                                    << "line 7: the face is left out: it uses vertex 2 twice";
    QTest::addRow("two corners, one, none") << QByteArray("f 1 2\nf 1\nf\t\nf 1/1/1 2/1/1 3/1/1\n") << QStringList{good}
                                            << "line 6: the face is left out: it has 2 corners; a face has at least 3\n"
                                               "line 7: the face is left out: it has 1 corner; a face has at least 3\n"
                                               "line 8: the face is left out: it has 0 corners; a face has at least 3";
    QTest::addRow("a slot too many") << QByteArray("f 1/1/1/1 2 3\nf 1/1/1 2/1/1 3/1/1\n") << QStringList{good}
                                     << "line 6: the face is left out: corner 1 (\"1/1/1/1\") has more than three slots";
    // Continued lines are one line, named by its first; the lines after keep their numbers.
    QTest::addRow("line continuations") << QByteArray("f 1/1/1 \\\n2/1/1 \\\r\n 3/1/1\nf 1 2\\\n\nf 1 2 9\n") << QStringList{good}
                                        << "line 9: the face is left out: it has 2 corners; a face has at least 3\n"
                                           "line 11: the face is left out: it refers to vertex 9, but the file has 3";
    QTest::addRow("a material library outside the folder") << QByteArray("mtllib ../../outside.mtl\nf 1/1/1 2/1/1 3/1/1\n") << QStringList{good}
                                                            << "line 6: the material library \"../../outside.mtl\" is not read: it lies outside the OBJ file's folder";
    QByteArray many = "f 1/1/1 2/1/1 3/1/1\n";
    for (int i = 0; i < 322; ++i)
        many += "f 1 2 3 4\n";
    QStringList first;
    for (int i = 0; i < 10; ++i)
        first << QStringLiteral("line %1: the face is left out: it refers to vertex 4, but the file has 3").arg(7 + i);
    QTest::addRow("long lists summed up") << many << QStringList{good} << first.join('\n') + "\nand 312 more.";
}

// A defect of one face drops that face, or the values of it that are wrong,
// and the rest is read; one message says what was left out, by line.
void TestObjFiles::objLeavesOutWhatCannotBeRead()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, corners);
    QFETCH(QString, leftOut);
    const QString file = path(QStringLiteral("defects.obj"));
    QVERIFY(writeAll(file, "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n" + lines));
    QString error;
    QString said;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error, &said));
    QVERIFY2(node, qPrintable(error));
    QCOMPARE(cornerValues(meshOf(node.get())), corners);
    // A group, surface or smoothing group that only faces left out were in is left out with them.
    if (const HxCornerAttributes* attributes = meshOf(node.get())->getCornerAttributes())
        QVERIFY(std::any_of(attributes->smoothingGroups.begin(), attributes->smoothingGroups.end(), [](quint32 g) { return g != 0; })
                || attributes->smoothingGroups.isEmpty());
    for (bool faceGroups : {true, false}) {
        const QMap<QString, QVector<int>> members = groupMembers(meshOf(node.get()), faceGroups);
        for (auto it = members.begin(); it != members.end(); ++it)
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        // The map has one entry per name. An equal count means that the mesh has no group beyond
        // those listed, and none that shares its name with another.
        QCOMPARE(members.size(), faceGroups ? meshOf(node.get())->getNumFaceGroups() : meshOf(node.get())->getNumMaterialGroups());
    }
    QCOMPARE(said, QStringLiteral("Imported the OBJ file \"%1\" without what could not be read:\n").arg(QDir::toNativeSeparators(file)) + leftOut);
}

// Names come back as the file wrote them, in any encoding: valid UTF-8 as
// text, other bytes kept as they were, in the OBJ and its library alike.
void TestObjFiles::objNamesKeptByteForByte()
{
    const QString file = path(QStringLiteral("names.obj"));
    // Two names are single-byte text that is not valid UTF-8 and two are valid UTF-8, mixed in one
    // file. The decision must be made per name, not once for the file.
    QVERIFY(writeAll(file, "mtllib names.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                           "g gr\xfcn\nusemtl caf\xe9\nf 1 2 3\ng Gr\xc3\xbcn\nusemtl \xc3\xa9t\xc3\xa9\nf 3 2 1\n"));
    // The first entry also has such a byte in its texture path, which the export must copy
    // unchanged.
    QVERIFY(writeAll(path(QStringLiteral("names.mtl")), "newmtl caf\xe9\nKd 1 0 0\nmap_Kd t\xe9te.png\n\nnewmtl \xc3\xa9t\xc3\xa9\nKd 0 0 1\n"));
    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetShape* shape = shapeOf(node.get());
    // Valid UTF-8 reads as its text; the two Latin-1 names stay apart from it.
    QCOMPARE(shape->getMaterial(1)->getName(), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    QCOMPARE(meshOf(node.get())->getFaceGroup(1)->getName(), QString::fromUtf8("Gr\xc3\xbcn"));
    QCOMPARE(shape->getNumMaterials(), 2);
    // The red colour comes from the library, so the name with the odd byte was matched between the
    // two files. Had it been damaged differently in each, the surface would have found no entry.
    QCOMPARE(shape->getMaterial(0)->getColor(), QColor(255, 0, 0));
    const QString exported = path(QStringLiteral("out.obj"));
    QVERIFY2(HxObjFile::exportFile(*shape, exported, &error), qPrintable(error));
    const QByteArray obj = readAll(exported);
    const QByteArray mtl = readAll(HxObjFile::materialLibraryFile(exported));
    QVERIFY2(obj.contains("\ng gr\xfcn\nusemtl caf\xe9\nf 1 2 3\ng Gr\xc3\xbcn\nusemtl \xc3\xa9t\xc3\xa9\nf 3 2 1\n"), obj.constData());
    QVERIFY2(mtl.contains("newmtl caf\xe9\nKd 1 0 0\nmap_Kd t\xe9te.png\n"), mtl.constData());
    QVERIFY2(mtl.contains("newmtl \xc3\xa9t\xc3\xa9\nKd 0 0 1\n"), mtl.constData());
}

void TestObjFiles::objReadsUtf16_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::addRow("little endian") << false;
    QTest::addRow("big endian") << true;
}

// A UTF-16 file with a byte-order mark reads as its text would in UTF-8.
void TestObjFiles::objReadsUtf16()
{
    QFETCH(bool, bigEndian);
    // The last character of the group name is U+1F332, which takes two units in UTF-16, D83C and
    // DF32. It comes back whole only if the pair is joined when decoding. The line ends are \r\n
    // on purpose.
    const QString text = QString::fromUtf8("v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\ng Gr\xc3\xbcn \xf0\x9f\x8c\xb2\r\nf 1 2 3\r\n");
    // The mark is FE FF for big endian and FF FE for little endian; the order of the bytes in all
    // later characters follows from it. "v" is 00 76 in the first and 76 00 in the second.
    QByteArray bytes = bigEndian ? QByteArray("\xfe\xff") : QByteArray("\xff\xfe");
    for (const QChar ch : text) {
        const char hi = char(ch.unicode() >> 8);
        const char lo = char(ch.unicode() & 0xff);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    const QString file = path(QStringLiteral("wide.obj"));
    QVERIFY(writeAll(file, bytes));
    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* mesh = meshOf(node.get());
    QCOMPARE(mesh->getNumFacets(), 1);
    QCOMPARE(mesh->getVertex(1), QVector3D(1, 0, 0));
    QCOMPARE(mesh->getFaceGroupNames(), QStringList{QString::fromUtf8("Gr\xc3\xbcn \xf0\x9f\x8c\xb2")});
}

void TestObjFiles::objMaterialLibraries_data()
{
    // `mtllib` is the file's line ("" for none); `libraries` are files made
    // in the folder (name=content; a content "->target" makes a symbolic
    // link); `colour` the surface's colour after import; `leftOut` what is said.
    QTest::addColumn<QByteArray>("mtllib");
    QTest::addColumn<QStringList>("libraries");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("leftOut");
    // Both libraries define the same surface in different colours, so the colour after the import
    // tells which file was read, and an invalid colour tells that none was.
    const QString red = QStringLiteral("newmtl Paint\nKd 1 0 0\n");
    const QString blue = QStringLiteral("newmtl Paint\nKd 0 0 1\n");
    // Both the named library and the file's own exist here. Red shows that the named one is used.
    QTest::addRow("named, in a folder below") << QByteArray("mtllib sub/paint.mtl") << QStringList{"sub/paint.mtl=" + red, "model.mtl=" + blue}
                                              << QColor(255, 0, 0) << QString();
    // The missing library is noted and the next name on the line is still read.
    QTest::addRow("several on one line") << QByteArray("mtllib none.mtl paint.mtl") << QStringList{"paint.mtl=" + red}
                                         << QColor(255, 0, 0) << "line 1: the material library \"none.mtl\" is not read: there is no such file";
    // A blank can separate names or belong to one. The whole rest of the line has to be tried as a
    // name, and when it fits, nothing is said about "my" or "paint.mtl".
    QTest::addRow("a name with a blank") << QByteArray("mtllib my paint.mtl") << QStringList{"my paint.mtl=" + red}
                                         << QColor(255, 0, 0) << QString();
    QTest::addRow("none named: the file's own") << QByteArray() << QStringList{"model.mtl=" + blue} << QColor(0, 0, 255) << QString();
    QTest::addRow("named one missing: the file's own")
        << QByteArray("mtllib gone.mtl") << QStringList{"model.mtl=" + blue} << QColor(0, 0, 255)
        << "line 1: the material library \"gone.mtl\" is not read: there is no such file";
    QTest::addRow("up and out") << QByteArray("mtllib ../outside.mtl") << QStringList{"../outside.mtl=" + red} << QColor()
                                << "line 1: the material library \"../outside.mtl\" is not read: it lies outside the OBJ file's folder";
    // What counts is where the path ends, not whether it contains "..": from the folder model it
    // goes up and comes back into model/sub.
    QTest::addRow("up, out and in again") << QByteArray("mtllib ../model/sub/paint.mtl") << QStringList{"sub/paint.mtl=" + red} << QColor(255, 0, 0)
                                          << QString();
    QTest::addRow("absolute, outside") << QByteArray("mtllib /etc/passwd") << QStringList() << QColor()
                                       << "line 1: the material library \"/etc/passwd\" is not read: it lies outside the OBJ file's folder";
    QTest::addRow("a link to outside") << QByteArray("mtllib link.mtl") << QStringList{"../outside.mtl=" + red, "link.mtl=->../outside.mtl"} << QColor()
                                       << "line 1: the material library \"link.mtl\" is not read: a symbolic link leads it outside the OBJ file's folder";
    // The link is not followed outside here either, but there is no note, because the file itself
    // never named this library.
    QTest::addRow("the file's own, a link to outside") << QByteArray() << QStringList{"../outside.mtl=" + red, "model.mtl=->../outside.mtl"}
                                                       << QColor() << QString();
    QTest::addRow("a link inside") << QByteArray("mtllib link.mtl") << QStringList{"sub/paint.mtl=" + red, "link.mtl=->sub/paint.mtl"}
                                   << QColor(255, 0, 0) << QString();
}

// The library a file names is read where it lies in the file's folder or
// below, the file's own as the fallback, never one outside; an export
// writes its entries back as they were.
void TestObjFiles::objMaterialLibraries()
{
    QFETCH(QByteArray, mtllib);
    QFETCH(QStringList, libraries);
    QFETCH(QColor, colour);
    QFETCH(QString, leftOut);
    QDir folder(m_dir->path());
    // The OBJ file lies in model, one level below the temporary folder. "../outside.mtl" is then
    // outside the file's folder but still inside the temporary one, and it is deleted with it.
    QVERIFY(folder.mkpath(QStringLiteral("model/sub")));
    QVERIFY(folder.cd(QStringLiteral("model")));
    for (const QString& library : libraries) {
        const QString name = library.section(QLatin1Char('='), 0, 0);
        // The content is everything after the first equals sign, so it may contain further ones.
        const QString content = library.section(QLatin1Char('='), 1);
        if (content.startsWith(QLatin1String("->")))
            QVERIFY(QFile::link(content.mid(2), folder.filePath(name)));
        else
            QVERIFY(writeAll(folder.filePath(name), content.toUtf8()));
    }
    const QString file = folder.filePath(QStringLiteral("model.obj"));
    // With no mtllib the first line is empty, so the other lines have the same numbers in all
    // rows.
    QVERIFY(writeAll(file, mtllib + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Paint\nf 1 2 3\n"));
    QString error;
    QString said;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error, &said));
    QVERIFY2(node, qPrintable(error));
    const HxFacetShape* shape = shapeOf(node.get());
    QCOMPARE(shape->getMaterial(0)->getColor(), colour);
    // The first line of the message is its heading with the file's path; the notes start after it.
    // When nothing was said, the result is empty, as the rows expect.
    QCOMPARE(said.section(QLatin1Char('\n'), 1), leftOut);
    // Without a colour no library was read, so there is no entry whose export could be checked.
    if (!colour.isValid())
        return;
    // The export goes one folder up under another name, so the library it writes is a new file and
    // not one the import has read.
    const QString exported = path(QStringLiteral("out.obj"));
    QVERIFY2(HxObjFile::exportFile(*shape, exported, &error), qPrintable(error));
    const QByteArray mtl = readAll(HxObjFile::materialLibraryFile(exported));
    QVERIFY2(mtl.contains(colour == QColor(255, 0, 0) ? "newmtl Paint\nKd 1 0 0\n" : "newmtl Paint\nKd 0 0 1\n"), mtl.constData());
}

// Supplies main(), which creates the application object and runs the slots of the class. The moc
// file is included below because a class with Q_OBJECT that is defined in a source file needs its
// generated code in that same file.
QTEST_MAIN(TestObjFiles)
#include "tst_objfiles.moc"
