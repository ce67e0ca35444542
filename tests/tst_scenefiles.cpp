// The scene file: round trip, damaged files, what a save leaves out, the
// documented example, older versions and the Python reader.

#include "hxfilefixture.h"

#include <actions/hxpgdeleteselectedfacetsaction.h>
#include <app/hxfileio.h>
#include <app/hxscenecodecs.h>
#include <app/hxscenefile.h>
#include <app/hxscenekeys.h>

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
#include <hx/hxshapedata.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include <unistd.h>


using namespace HxFileFixture;

// Exercises saving and loading of scene files end to end: a fixture builds a rich scene, it is
// written to a file or byte array, read back, and compared as lists of text lines taken before and
// after. Refusal tests damage one entry of a known good file, then check that the load names the
// file and the entry and leaves the open scene's nodes untouched. Loading replaces nodes, so
// pointers taken before a successful load must be looked up again after it. Data functions hold
// the cases as rows, and the test of the same name runs once for each row. The tests share only
// the environment and temporary directory that are made anew around each run.
class TestSceneFiles : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls these two around every test function and around every row of a data-driven one,
    // so no row sees the scene or the files of the row before it.
    void init();
    void cleanup();

    void sceneRoundTripKeepsEverything();
    void deletedFacetsSurviveSaveAndOpen();
    void emptySceneReplacesOpenScene();
    void damagedSceneFileRefused_data();
    void damagedSceneFileRefused();
    void fileChangedWhileReadRefused_data();
    void fileChangedWhileReadRefused();
    void everyKindHasACodecAndComesBack();
    void saveLeavesOutRecordsThatDoNotFit_data();
    void saveLeavesOutRecordsThatDoNotFit();
    void documentedExampleLoads();
    void deepTreeSavesInProportion_data();
    void deepTreeSavesInProportion();
    void olderVersionRead_data();
    void olderVersionRead();
    void pythonReaderReadsSavedFile();

private:
    // Uses m_dir without a check, so it may be called only between init() and cleanup(). The file
    // itself need not exist; the row for a missing file relies on that.
    QString path(const QString& name) const { return m_dir->filePath(name); }

    std::unique_ptr<HxTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
};


void TestSceneFiles::init()
{
    // Both members are built new rather than reused, which gives every run an empty scene. A
    // failed QVERIFY in init() makes QtTest pass over the test function itself, so no test runs
    // with an invalid directory.
    m_env = std::make_unique<HxTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSceneFiles::cleanup()
{
    // The environment goes first, so the scene is destroyed while the directory its files lie in
    // still exists.
    m_env.reset();
    m_dir.reset();
}

void TestSceneFiles::sceneRoundTripKeepsEverything()
{
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    // The description is the reference for the whole test. It is taken as text, since the nodes it
    // describes do not outlive the load below.
    const QStringList before = describe(scene);
    const QString first = path(QStringLiteral("first.hxs"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, first, &error), qPrintable(error));

    // Loading replaces the scene: nothing of the old nodes is left to answer for the new ones.
    QPointer<HxNode> oldFigure = scene->getNode(0);
    // The file is loaded into the very scene it was saved from. The QPointer turns null by itself
    // when its node is deleted, so the check after this one shows that the old figure is really
    // gone and not merely taken out of the scene.
    QVERIFY2(HxSceneFile::load(*scene, first, &error), qPrintable(error));
    QVERIFY(oldFigure.isNull());
    QCOMPARE(describe(scene), before);

    // Links are to the loaded nodes themselves.
    auto* figure = qobject_cast<HxSkeleton*>(scene->findNode(QStringLiteral("Figure")));
    auto* jacket = qobject_cast<HxSkeleton*>(scene->findNode(QStringLiteral("Jacket")));
    auto* chest = scene->findNode(QStringLiteral("chest"));
    QVERIFY(figure && jacket && chest);
    // These compare pointers, not names: a link that still led to a node from before the load, or
    // to a second copy, would differ here even where the descriptions agree.
    QCOMPARE(jacket->getFollowTarget(), figure);
    QCOMPARE(figure->getSelectionMap()->getPairNode(0), chest);
    QCOMPARE(scene->getPrimarySelection(), chest);
    // Shapes 0 and 1 of the figure share one mesh. If loading made a mesh for each shape, the
    // descriptions could still match, so the sharing is checked by comparing the two mesh
    // pointers.
    const HxObject* object = figure->getObject();
    QCOMPARE(qobject_cast<HxFacetShape*>(object->getShape(0))->getFacetMesh(),
             qobject_cast<HxFacetShape*>(object->getShape(1))->getFacetMesh());
    // A label never set keeps following the name; one set stays put.
    HxNode* prop = scene->findNode(QStringLiteral("Prop"));
    // The prop has no label of its own, so its label must turn into "Renamed" along with the name.
    // The figure was given the label "Figure One", which must stay when its name changes. A file
    // that stored the prop's followed label as one that was set would fail here.
    prop->setName(QStringLiteral("Renamed"));
    QCOMPARE(prop->getLabel(), QStringLiteral("Renamed"));
    figure->setName(QStringLiteral("Renamed"));
    QCOMPARE(figure->getLabel(), QStringLiteral("Figure One"));
    // The names are put back because the scene is saved again below and that file must equal the
    // first one byte for byte.
    prop->setName(QStringLiteral("Prop"));
    figure->setName(QStringLiteral("Figure"));

    // load -> save -> load: the same bytes, the same data.
    const QString second = path(QStringLiteral("second.hxs"));
    QVERIFY2(HxSceneFile::save(*scene, second, &error), qPrintable(error));
    // Equal bytes need a writer whose output depends on the scene alone: order of entries, ids,
    // block offsets and number formatting must all come out the same for the loaded scene as for
    // the one built in memory.
    QCOMPARE(readAll(second), readAll(first));
    QVERIFY2(HxSceneFile::load(*scene, second, &error), qPrintable(error));
    QCOMPARE(describe(scene), before);
}

void TestSceneFiles::deletedFacetsSurviveSaveAndOpen()
{
    HxScene* scene = m_env->scene();
    HxTestScene s = HxTestScene::build(scene);
    // Groups and topology records are added before the first save, so the deletion below has index
    // lists of several kinds to renumber.
    s.addGroups();
    s.addTopologyRecords();
    const QString file = path(QStringLiteral("figure.hxs"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));
    QVERIFY2(HxSceneFile::load(*scene, file, &error), qPrintable(error));
    // The load replaced every node, so the pointers in s are stale from here on. Each one used
    // later is looked up again, the figure first since the shape is reached through it.
    s.figure = qobject_cast<HxFigure*>(scene->findNode(QStringLiteral("Figure")));
    QVERIFY(s.figure);
    // A figure that comes straight from a file remembers that file as its source, by absolute
    // path, and the scene counts as unmodified. Both are checked now so that the change after the
    // deletion means something.
    QCOMPARE(HxSceneAssetData::getSource(s.figure), QFileInfo(file).absoluteFilePath());
    QVERIFY(!scene->isModified());

    s.shape = qobject_cast<HxFacetShape*>(s.figure->getObject()->getCurrentShape());
    // The prop's shape is looked up too, because the records described below can refer to shapes
    // outside the figure.
    s.propShape = qobject_cast<HxFacetShape*>(scene->findNode(QStringLiteral("Prop"))->getObject()->getCurrentShape());
    s.mesh = s.shape->getFacetMesh();
    s.select(0, {3, 7});
    s.figure->select(true);
    HxPGDeleteSelectedFacetsAction().executeAction(); // prompts are off
    // The mesh is asked for again through the shape instead of through s.mesh, so the check holds
    // whether the deletion edits the mesh in place or gives the shape another one.
    QCOMPARE(s.shape->getFacetMesh()->getNumFacets(), 6);
    // After the deletion the figure no longer matches the file it came from, so its source must be
    // empty; otherwise the figure would still be taken for the content of that file.
    QVERIFY(HxSceneAssetData::getSource(s.figure).isEmpty());
    QVERIFY(scene->isModified());
    // The reference is taken after the deletion and before the save. The test is thus about what
    // the file keeps of the renumbered records, not about whether the renumbering itself is right.
    const QStringList deleted = s.describeRecords();

    // A second file name is used so that the source checked at the end can be told from that of
    // the first load: it must be the path of deleted.hxs.
    const QString saved = path(QStringLiteral("deleted.hxs"));
    QVERIFY2(HxSceneFile::save(*scene, saved, &error), qPrintable(error));
    QVERIFY2(HxSceneFile::load(*scene, saved, &error), qPrintable(error));
    // The second load replaced the nodes once more, so the three pointers describeRecords() works
    // from have to be fetched again before the comparison.
    s.figure = qobject_cast<HxFigure*>(scene->findNode(QStringLiteral("Figure")));
    s.shape = qobject_cast<HxFacetShape*>(s.figure->getObject()->getCurrentShape());
    s.propShape = qobject_cast<HxFacetShape*>(scene->findNode(QStringLiteral("Prop"))->getObject()->getCurrentShape());
    // The same groups, sets and lists hold the same elements: edges numbered
    // afresh on loading agree with the numbers the deletion gave them.
    QCOMPARE(s.describeRecords(), deleted);
    QCOMPARE(HxSceneAssetData::getSource(s.figure), QFileInfo(saved).absoluteFilePath());
    QVERIFY(!scene->isModified());
}

void TestSceneFiles::emptySceneReplacesOpenScene()
{
    // A scene without nodes is valid to save. The file is written while the scene is still empty,
    // and only then is the rich scene built, so the load has something to replace.
    HxScene* scene = m_env->scene();
    const QString empty = path(QStringLiteral("empty.hxs"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, empty, &error), qPrintable(error));
    buildRichScene(scene);
    QVERIFY2(HxSceneFile::load(*scene, empty, &error), qPrintable(error));
    QCOMPARE(scene->getNumNodes(), 0);
    // The cast gives both arguments of QCOMPARE the same pointer type, which its template needs.
    // The primary selection must be null, since the node it pointed to went with the old scene.
    QCOMPARE(scene->getPrimarySelection(), static_cast<HxNode*>(nullptr));
}

void TestSceneFiles::damagedSceneFileRefused_data()
{
    const QString morphAt = QStringLiteral("nodes/0/object/modifiers/0/");
    // `where` is a slash-separated path into the rich scene's file as
    // unpacked() shows it, or one of: #truncate (the first half of the file),
    // #cut (the file less its last `value` bytes), #raw (`value` is the
    // whole file), #regression (`value` names a file of
    // fuzz/regressions/scene), #missing (no file at all). A `value` of "-"
    // removes the entry. A `where` that begins "v3:" is about the rich
    // scene's file of version 3, JSON text (tests/data/rich-v3.hxscene).
    QTest::addColumn<QString>("where");
    // For a path this is JSON text: a string value carries its own quotes, so "3" in the C++
    // source is the number three and R"("1")" is a string. For the forms that begin with # it is
    // plain bytes, a count or a file name instead.
    QTest::addColumn<QByteArray>("value");
    // Only a part of the message is given. It usually holds the path of the entry at fault, so a
    // row also fails when the file is refused for some other reason than the one intended.
    QTest::addColumn<QString>("expected");

    QTest::newRow("truncated") << "v3:#truncate" << QByteArray() << "not a JSON document";
    QTest::newRow("description cut short") << "#truncate" << QByteArray() << "header: the description's";
    // The length is passed because the bytes contain a zero, at which a plain C string would end.
    // A header is 12 bytes, an 8 byte mark and a 4 byte length; these 10 bytes break off in the
    // middle of the length.
    QTest::newRow("header cut short") << "#raw" << QByteArray("\x89hxscene\x10\0", 10) << "header: the file ends within its header (10 bytes)";
    // One byte less leaves the header and description whole, so the error must come from the
    // bounds check on the last block and not from parsing.
    QTest::newRow("last block cut short") << "#cut" << QByteArray("1") << "run past the end of the block data";
    // A complete header: 8 bytes of mark, the length 4 in little-endian order, then exactly four
    // bytes of description. The lengths all agree, 8 + 4 + 4 = 16, so only the JSON parser can
    // object.
    QTest::newRow("description not JSON") << "#raw" << QByteArray("\x89hxscene\x04\0\0\0{{{{", 16) << "the description is not a JSON document";
    // This row and the next pair a version number with the wrong container. Versions 1 to 3 are
    // JSON text and later ones binary, and a file whose number and form disagree is refused even
    // if its entries could be read.
    QTest::newRow("version 3 as binary") << "version" << QByteArray("3") << "version: a file of version 3 is JSON text, not a binary file";
    QTest::newRow("version 4 as text") << "v3:version" << QByteArray("4") << "version: a file of version 4 is a binary file, not JSON text";
    QTest::newRow("empty file") << "#raw" << QByteArray() << "not a JSON document";
    QTest::newRow("not JSON") << "#raw" << QByteArray("v 0 0 0\nf 1 2 3\n") << "not a JSON document";
    QTest::newRow("JSON array") << "#raw" << QByteArray("[1, 2]") << "not a scene file";
    QTest::newRow("foreign JSON") << "#raw" << QByteArray(R"({"name": "x", "nodes": []})") << "format: missing";
    QTest::newRow("missing file") << "#missing" << QByteArray() << "does not exist";
    QTest::newRow("other format") << "format" << QByteArray(R"("gltf")") << "this is not a scene file";
    // Written for a newest version of 5: the number tried is one past it and the message names the
    // range. When HxSceneFile::c_version goes up, this row has to go up with it.
    QTest::newRow("unknown version") << "version" << QByteArray("6")
                                     << "version: version 6 is not supported; this build reads versions 1 to 5";
    QTest::newRow("version before the first") << "version" << QByteArray("0") << "version 0 is not supported";
    QTest::newRow("version as text") << "version" << QByteArray(R"("1")") << "version: expected a whole number";
    QTest::newRow("nodes missing") << "nodes" << QByteArray("-") << "nodes: missing";
    QTest::newRow("unknown entry") << "nodes/0/colour" << QByteArray("1") << "nodes[0].colour: not a known entry";
    QTest::newRow("name not text") << "nodes/0/name" << QByteArray("7") << "nodes[0].name: expected a string";
    QTest::newRow("selected not bool") << "nodes/1/selected" << QByteArray("1") << "nodes[1].selected: expected true or false";
    QTest::newRow("short position") << "nodes/1/position" << QByteArray("[1, 2]") << "nodes[1].position: expected 3 entries, not 2";
    QTest::newRow("unknown node type") << "nodes/1/type" << QByteArray(R"("camera")") << "\"camera\" is not a node type";
    // nodes[0] already has id 1, so giving it to nodes[1] as well makes every link to node 1
    // ambiguous. The error is reported at the second use.
    QTest::newRow("id twice") << "nodes/1/id" << QByteArray("1") << "nodes[1].id: id 1 is used twice";
    QTest::newRow("fractional index") << "v3:meshes/0/facets/0/corners/1" << QByteArray("1.5") << "corners[1]: expected a whole number";
    // The index tried is equal to the count: with 14 vertices the valid ones are 0 to 13. Many
    // rows below use the count itself in this way, since that is the value an off-by-one check
    // would let through.
    QTest::newRow("corner out of range") << "v3:meshes/0/facets/0/corners/0" << QByteArray("14")
                                         << "meshes[0].facets[0].corners[0]: index 14 is out of range: there are 14 vertices";
    QTest::newRow("corner negative") << "v3:meshes/0/facets/0/corners/0" << QByteArray("-1") << "index -1 is out of range";
    QTest::newRow("corner twice") << "v3:meshes/0/facets/0/corners" << QByteArray("[0, 1, 1]") << "vertex 1 is used twice";
    QTest::newRow("five corners") << "v3:meshes/0/facets/0/corners" << QByteArray("[0, 1, 2, 3, 4]") << "3 or 4 corners, not 5";
    QTest::newRow("face group out of range") << "v3:meshes/0/facets/6/faceGroup" << QByteArray("2")
                                             << "facets[6].faceGroup: index 2 is out of range: there are 2 face groups";
    QTest::newRow("material out of range") << "v3:meshes/0/facets/0/material" << QByteArray("9") << "material groups";
    QTest::newRow("face group twice") << "meshes/0/faceGroups" << QByteArray(R"(["default", "default"])") << "unique";
    QTest::newRow("flags short") << "v3:meshes/0/facetFlags" << QByteArray("[0]") << "1 flag bytes for 8 facets";
    // Flags are stored one byte each, so 255 is the highest value and 256 the first that would
    // wrap to 0 if it were simply cast.
    QTest::newRow("flag past a byte") << "v3:meshes/0/edgeFlags/3" << QByteArray("256") << "edgeFlags[3]: 256 is out of range";
    // 1e39 is an ordinary number as a double but lies above the largest single-precision value,
    // about 3.4e38. In the text file it is caught as a number out of range; in the binary rows it
    // becomes infinity when stored as float32, hence the "inf" in their messages.
    QTest::newRow("vertex past float") << "v3:meshes/0/vertices/0/1" << QByteArray("1e39") << "vertices[0][1]";
    QTest::newRow("weight on no edge") << "v3:meshes/0/edgeWeights/0" << QByteArray("[0, 13, 1]") << "vertices 0 and 13 share no edge";
    // The blocks of a binary file: each is what its place asks for and lies within the file.
    QTest::newRow("block corner out of range") << "meshes/0/facets/0/0" << QByteArray("14")
                                               << "meshes[0].facets[0][0]: index 14 is out of range: there are 14 vertices in the mesh";
    // In a binary file one facet is six integers: corners in 0 to 3, the face group in 4, the
    // material group in 5. Here entry 2 is set to vertex 1, which is already a corner of the
    // facet.
    QTest::newRow("block corner twice") << "meshes/0/facets/0/2" << QByteArray("1") << "meshes[0].facets[0][2]: vertex 1 is used twice";
    // The fourth corner may be -1, which marks a triangle. Any other negative number is an error,
    // and -2 checks that the reader does not take every negative value for "no corner".
    QTest::newRow("block fourth corner") << "meshes/0/facets/0/3" << QByteArray("-2") << "facets[0][3]: index -2 is out of range";
    QTest::newRow("block face group") << "meshes/0/facets/6/4" << QByteArray("2")
                                      << "meshes[0].facets[6][4]: index 2 is out of range: there are 2 face groups";
    QTest::newRow("block material") << "meshes/0/facets/0/5" << QByteArray("9") << "facets[0][5]: index 9 is out of range: there are 2 material groups";
    QTest::newRow("block flags short") << "meshes/0/facetFlags" << QByteArray("[0]") << "meshes[0].facetFlags: 1 flag bytes for 8 facets";
    // The mesh has 21 edges, so index 21 is one past the end of the list and the value is
    // appended, giving 22 flags. Other rows grow a list the same way, such as the second weight,
    // meshes/3 and reference/1.
    QTest::newRow("block edge flags long") << "meshes/0/edgeFlags/21" << QByteArray("0") << "meshes[0].edgeFlags: 22 flag bytes for 21 edges";
    QTest::newRow("block vertex not finite") << "meshes/0/vertices/0/1" << QByteArray("1e39")
                                             << "meshes[0].vertices[0][1]: inf is not a finite single-precision number";
    QTest::newRow("block weight vertex") << "meshes/0/vertexWeights/vertices/0" << QByteArray("14")
                                         << "meshes[0].vertexWeights.vertices[0]: index 14 is out of range";
    QTest::newRow("block weight on no edge") << "meshes/0/edgeWeights/edges/0" << QByteArray("[0, 13]")
                                             << "meshes[0].edgeWeights.edges[0]: vertices 0 and 13 share no edge";
    // Edges and weights are two parallel blocks. A second weight without a second edge leaves the
    // lists unequal, and pairing them up by index would then run past the shorter one.
    QTest::newRow("block weights unpaired") << "meshes/0/edgeWeights/weights/1" << QByteArray("1")
                                            << "meshes[0].edgeWeights.weights: 2 entries for 1 edges";
    // Corner entries index the texture coordinate list, not the vertices, so the limit here is 29
    // and not 14.
    QTest::newRow("texture coordinate index out of range") << "meshes/0/cornerTexCoords/0/2" << QByteArray("29")
                                                           << "meshes[0].cornerTexCoords[0][2]: index 29 is out of range: there are 29 texture coordinates";
    // Facet 6 is a triangle. Its unused fourth slot must hold -1; even an index that exists in the
    // normal list is refused there.
    QTest::newRow("normal for a triangle's fourth corner") << "meshes/0/cornerNormals/6/3" << QByteArray("0")
                                                           << "meshes[0].cornerNormals[6][3]: a triangle has no corner 3: the entry is -1";
    QTest::newRow("corner indices for too few facets") << "meshes/0/cornerTexCoords" << QByteArray("[[0, 1, 2, 3]]")
                                                       << "meshes[0].cornerTexCoords: 1 entries for 8 facets";
    // Either list is useless without the other: normals that no corner uses, or corners that point
    // at nothing. Removing just one of them must therefore be an error and not count as a mesh
    // without normals.
    QTest::newRow("normals without their corners") << "meshes/0/cornerNormals" << QByteArray("-")
                                                   << "meshes[0].cornerNormals: missing: \"normals\" and \"cornerNormals\" go together";
    QTest::newRow("texture coordinate not finite") << "meshes/0/texCoords/3/1" << QByteArray("1e39")
                                                   << "meshes[0].texCoords[3][1]: inf is not a finite single-precision number";
    QTest::newRow("smoothing group negative") << "meshes/0/smoothingGroups/2" << QByteArray("-1")
                                              << "meshes[0].smoothingGroups[2]: -1 is not a smoothing group";
    QTest::newRow("smoothing groups for too few facets") << "meshes/0/smoothingGroups" << QByteArray("[1]")
                                                         << "meshes[0].smoothingGroups: 1 entries for 8 facets";
    // The rich scene keeps q1 and q2 as one polygon, q4 and q5 as another.
    QTest::newRow("polygon naming a later facet") << "meshes/0/polygons/1" << QByteArray("2")
                                                  << "meshes[0].polygons[1]: 2 is neither the facet itself nor the first facet of the polygon before it";
    // Each entry names the first facet of the polygon its facet belongs to. Facets 1 and 2 form
    // polygon 1, and setting entry 3 to 1 stretches that polygon to facets 1 to 3. The entry is
    // well formed by itself, so it takes the check of the outline to refuse it.
    QTest::newRow("polygon that is no simple loop") << "meshes/0/polygons/3" << QByteArray("1")
                                                    << "meshes[0].polygons: the facets 1 to 3 of one polygon do not form one simple loop";
    QTest::newRow("polygons for too few facets") << "meshes/0/polygons" << QByteArray("[0]") << "meshes[0].polygons: 1 entries for 8 facets";
    // Entries that came in after version 3 are unknown in a version 3 file. They are refused like
    // a misspelt name instead of being read or skipped.
    QTest::newRow("polygons in a text file") << "v3:meshes/0/polygons" << QByteArray("[0]") << "meshes[0].polygons: not a known entry";
    QTest::newRow("unknown boundary rule") << "meshes/0/boundaryInterpolation" << QByteArray(R"("smooth")")
                                           << R"(meshes[0].boundaryInterpolation: "smooth" is no boundary rule)";
    QTest::newRow("corner data in a text file") << "v3:meshes/0/smoothingGroups" << QByteArray("[1]")
                                                << "meshes[0].smoothingGroups: not a known entry";
    QTest::newRow("library entry not text") << "nodes/0/object/shapes/0/surfaces/1/libraryEntry" << QByteArray("5")
                                            << "surfaces[1].libraryEntry: expected a string";
    // The path goes on past the block's name into the entry that describes it. This changes what
    // the block claims to be while its bytes stay as they were.
    QTest::newRow("block of another type") << "meshes/0/facetFlags/type" << QByteArray(R"("int32")")
                                           << "meshes[0].facetFlags.type: expected \"uint8\" values here, not \"int32\"";
    QTest::newRow("block of another element size") << "meshes/0/vertices/components" << QByteArray("2")
                                                   << "meshes[0].vertices.components: expected 3 values per element here, not 2";
    // A whole block entry is put in here, with numbers of the row's choosing. 2147483647 elements
    // of 3 values of 4 bytes make 25769803764 bytes, which does not fit in 32 bits: computed in
    // that width the size would wrap and could pass the bounds check.
    QTest::newRow("block count past the file")
        << "meshes/0/vertices" << QByteArray(R"({"type": "float32", "components": 3, "count": 2147483647, "offset": 0})")
        << "meshes[0].vertices: the block's 25769803764 bytes at offset 0 run past the end of the block data";
    QTest::newRow("block offset past the file")
        << "meshes/0/facetFlags" << QByteArray(R"({"type": "uint8", "components": 1, "count": 8, "offset": 1000000})")
        << "meshes[0].facetFlags: the block's 8 bytes at offset 1000000 run past the end of the block data";
    // A negative offset is caught when the entry itself is read, so the message names the offset
    // and not the end of the block data.
    QTest::newRow("block offset negative")
        << "meshes/0/facetFlags" << QByteArray(R"({"type": "uint8", "components": 1, "count": 8, "offset": -8})")
        << "meshes[0].facetFlags.offset: -8 is out of range";
    QTest::newRow("block entry missing") << "meshes/0/facetFlags" << QByteArray(R"({"type": "uint8", "components": 1, "offset": 0})")
                                         << "meshes[0].facetFlags.count: missing";
    QTest::newRow("index list not a block") << "nodes/0/object/shapes/0/selectionSets/edges/0/indices" << QByteArray(R"("21")")
                                            << "selectionSets.edges[0].indices: expected a block of int32 values";
    QTest::newRow("block delta vertex out of range")
        << morphAt + "deltas/vertices/1" << QByteArray("14")
        << "modifiers[0].deltas.vertices[1]: index 14 is out of range: there are 14 vertices in the object's current mesh";
    // Deltas must be strictly ascending by vertex. The check reports the entry that breaks the
    // order, here the second one, and the next row shows that an equal neighbour breaks it too,
    // which is how duplicates are caught.
    QTest::newRow("block deltas out of order") << morphAt + "deltas/vertices" << QByteArray("[5, 3]")
                                               << "deltas.vertices[1]: vertex 3 comes after vertex 5: deltas are listed by ascending vertex";
    QTest::newRow("block delta listed twice") << morphAt + "deltas/vertices" << QByteArray("[5, 5]")
                                              << "deltas.vertices[1]: vertex 5 comes after vertex 5";
    QTest::newRow("block delta offsets missing") << morphAt + "deltas/offsets" << QByteArray("-") << "modifiers[0].deltas.offsets: missing";
    QTest::newRow("block delta offset not finite") << morphAt + "deltas/offsets/0/2" << QByteArray("1e39")
                                                   << "modifiers[0].deltas.offsets[0][2]: inf is not a finite single-precision number";
    QTest::newRow("block delta past the prop's mesh") << "nodes/1/object/modifiers/0/deltas/vertices/0" << QByteArray("3")
                                                      << "nodes[1].object.modifiers[0].deltas.vertices[0]: index 3 is out of range: there are 3 vertices";
    QTest::newRow("mesh unused") << "v3:meshes/3" << QByteArray(R"({"name": "x", "vertices": [], "vertexFlags": [],
        "vertexWeights": [], "faceGroups": ["default"], "materialGroups": ["default"], "facets": [], "facetFlags": [],
        "edgeFlags": [], "edgeWeights": []})") << "meshes[3]: no shape uses this mesh";
    // The index is checked against the list of meshes in the same file, before the shape can be
    // given a mesh that is not there.
    QTest::newRow("mesh out of range") << "nodes/0/object/shapes/0/mesh" << QByteArray("7") << "mesh: index 7 is out of range";
    QTest::newRow("subdivision level") << "nodes/0/object/subdivisionLevel" << QByteArray("9") << "subdivisionLevel: 9 is out of range";
    QTest::newRow("current shape") << "nodes/0/object/currentShape" << QByteArray("2") << "currentShape: index 2 is out of range";
    QTest::newRow("surface twice") << "nodes/0/object/shapes/0/surfaces/1/name" << QByteArray(R"("default")") << "surfaces[1].name";
    QTest::newRow("surface colour") << "nodes/0/object/shapes/0/surfaces/1/color" << QByteArray(R"("red")")
                                    << "surfaces[1].color: a colour is written #rrggbb";
    // The limit depends on the kind of set. This is an edge set, so the 21 edges of the mesh
    // count, and 21 is the first index past them.
    QTest::newRow("selection set index") << "nodes/0/object/shapes/0/selectionSets/edges/0/indices" << QByteArray("[21]")
                                         << "selectionSets.edges[0].indices[0]: index 21 is out of range: there are 21 edges";
    QTest::newRow("region facet") << "nodes/0/object/shapes/0/regions/children/1/children/0/facets" << QByteArray("[8]")
                                  << "regions.children[1].children[0].facets[0]: index 8 is out of range";
    QTest::newRow("rigidity vertex") << "nodes/0/object/shapes/0/rigidityGroups/0/referenceVertices/1" << QByteArray("99")
                                     << "referenceVertices[1]: index 99";
    // shapeFacets[1] refers to the prop, node 5. A link of this sort has three parts that can each
    // be wrong: the node id, the shape index within that node and the facet indices within that
    // shape. This row and the next two break one each.
    QTest::newRow("rigidity shape dangling") << "nodes/0/object/shapes/0/rigidityGroups/0/shapeFacets/1/node" << QByteArray("99")
                                             << "shapeFacets[1].node: there is no node with id 99";
    QTest::newRow("rigidity shape index") << "nodes/0/object/shapes/0/rigidityGroups/0/shapeFacets/1/shape" << QByteArray("1")
                                          << "shapeFacets[1].shape: index 1 is out of range: node 5 has 1 shapes";
    // The prop's mesh has one facet: the other shape's list is checked against that shape's mesh.
    QTest::newRow("rigidity facet of other shape") << "nodes/0/object/shapes/0/rigidityGroups/0/shapeFacets/1/referenceFacets"
                                                   << QByteArray("[1]") << "referenceFacets[0]: index 1 is out of range: there are 1 facets";
    // Ids run depth first through the tree. The rows here rely on the figure being 1, its first
    // bone 2, the rigid follow node 4, the prop 5, the jacket 6 and the jacket's bone 7. A node
    // added to the rich scene shifts these numbers and with them the expected messages.
    QTest::newRow("follow target dangling") << "nodes/2/followTarget" << QByteArray("99") << "nodes[2].followTarget: there is no node with id 99";
    QTest::newRow("follow target not a figure") << "nodes/2/followTarget" << QByteArray("5") << "node 5 is not a figure";
    QTest::newRow("follow bone not a bone") << "nodes/2/children/0/followBone" << QByteArray("1") << "node 1 is not a bone";
    QTest::newRow("follow target on a plain node") << "nodes/1/followTarget" << QByteArray("1") << "only figures and rigid follow nodes have a follow target";
    QTest::newRow("pair dangling") << "nodes/0/selectionMap/0/node" << QByteArray("42") << "selectionMap[0].node: there is no node with id 42";
    // Even an empty map is refused on a bone: it is the entry that does not belong there, whatever
    // it holds.
    QTest::newRow("bone with a map") << "nodes/0/children/0/selectionMap" << QByteArray("[]") << "a bone has no selection map";
    const QString morph = QStringLiteral("nodes/0/object/modifiers/0/");
    const QString v3Morph = QStringLiteral("v3:") + morph;
    QTest::newRow("modifiers missing") << "nodes/0/object/modifiers" << QByteArray("-") << "nodes[0].object.modifiers: missing";
    QTest::newRow("modifier type") << morph + "type" << QByteArray(R"("bend")")
                                   << "nodes[0].object.modifiers[0].type: \"bend\" is not a modifier type (morph, skinBinding, conditionalGraft)";
    QTest::newRow("unknown morph entry") << morph + "weight" << QByteArray("1") << "modifiers[0].weight: not a known entry";
    QTest::newRow("morph label missing") << morph + "label" << QByteArray("-") << "modifiers[0].label: missing";
    // The range is the morph's own, -1 to 1. A value outside it is refused and not clamped, so a
    // loaded scene never differs silently from its file.
    QTest::newRow("morph value past its range") << morph + "value" << QByteArray("1.5")
                                                << "modifiers[0].value: 1.5 is out of range (-1 to 1)";
    QTest::newRow("morph value not a number") << morph + "value" << QByteArray(R"("high")") << "modifiers[0].value: expected a number";
    QTest::newRow("favourite not bool") << morph + "favorite" << QByteArray("1") << "modifiers[0].favorite: expected true or false";
    QTest::newRow("deltas not a list") << v3Morph + "deltas" << QByteArray("{}") << "modifiers[0].deltas: expected an array";
    QTest::newRow("delta vertex out of range")
        << v3Morph + "deltas/1/0" << QByteArray("14")
        << "modifiers[0].deltas[1][0]: index 14 is out of range: there are 14 vertices in the object's current mesh";
    QTest::newRow("delta vertex fractional") << v3Morph + "deltas/0/0" << QByteArray("0.5") << "deltas[0][0]: expected a whole number";
    QTest::newRow("deltas out of order") << v3Morph + "deltas" << QByteArray("[[5, 0, 0, 1], [3, 0, 0, 1]]")
                                         << "deltas[1][0]: vertex 3 comes after vertex 5: deltas are listed by ascending vertex";
    QTest::newRow("delta listed twice") << v3Morph + "deltas" << QByteArray("[[5, 0, 0, 1], [5, 0, 1, 0]]")
                                        << "deltas[1][0]: vertex 5 comes after vertex 5";
    QTest::newRow("delta short") << v3Morph + "deltas/0" << QByteArray("[1, 0, 0]") << "modifiers[0].deltas[0]: expected 4 entries, not 3";
    QTest::newRow("delta offset past float") << v3Morph + "deltas/0/3" << QByteArray("1e39") << "modifiers[0].deltas[0][3]";
    QTest::newRow("delta offset not a number") << v3Morph + "deltas/0/2" << QByteArray("null") << "modifiers[0].deltas[0][2]: expected a number";
    // The prop's mesh has three vertices.
    QTest::newRow("delta past the prop's mesh") << "v3:nodes/1/object/modifiers/0/deltas/0/0" << QByteArray("3")
                                                << "nodes[1].object.modifiers[0].deltas[0][0]: index 3 is out of range: there are 3 vertices";
    // The highest id in the rich scene is 7, so 8 is the first that names no node.
    QTest::newRow("primary dangling") << "primarySelection" << QByteArray("8") << "primarySelection: there is no node with id 8";

    // Follow chains never loop, and nothing follows itself.
    QTest::newRow("figure follows itself") << "nodes/2/followTarget" << QByteArray("6") << "nodes[2].followTarget: a figure does not follow itself";
    // The jacket, node 6, already follows the figure, node 1. Making the figure follow the jacket
    // closes the loop 1, 6, 1. The edit is at nodes[0], yet the error appears at nodes[2], because
    // that is the link that completes the loop when the links are checked in order.
    QTest::newRow("figures follow each other") << "nodes/0/followTarget" << QByteArray("6")
                                               << "nodes[2].followTarget: node 1 follows this figure, directly or through others";
    QTest::newRow("bone follows itself") << "nodes/2/children/0/followBone" << QByteArray("7")
                                         << "nodes[2].children[0].followBone: a bone does not follow itself";
    // The same loop one level down, between the figure's bone 2 and the jacket's bone 7, again
    // reported at the later of the two links.
    QTest::newRow("bones follow each other") << "nodes/0/children/0/followBone" << QByteArray("7")
                                             << "nodes[2].children[0].followBone: node 2 follows this bone, directly or through others";
    // This row reads a whole stored file instead of changing the rich scene, in which both the
    // figure and one of its bones follow themselves.
    QTest::newRow("self-following figure and bone") << "#regression" << QByteArray("self_follow.hxscene")
                                                    << "nodes[1].followTarget: a figure does not follow itself";
    // Path to the rigid follow node, which hangs three levels below the figure: bone, bone's
    // child, then the node with id 4.
    const QString hat = QStringLiteral("nodes/0/children/0/children/0/children/0/");
    QTest::newRow("rigid follow node follows itself") << hat + "followTarget" << QByteArray("4")
                                                      << "children[0].followTarget: a rigid follow node does not follow itself";
    QTest::newRow("rigid follow target dangling") << hat + "followTarget" << QByteArray("99") << "followTarget: there is no node with id 99";
    QTest::newRow("rigid follow count missing") << hat + "vertexCount" << QByteArray("-") << "children[0].vertexCount: missing";
    QTest::newRow("rigid follow count negative") << hat + "facetCount" << QByteArray("-1") << "facetCount: -1 is out of range";
    QTest::newRow("reference facet out of range") << hat + "reference/0/referenceFacets/1" << QByteArray("8")
                                                  << "reference[0].referenceFacets[1]: index 8 is out of range: there are 8 facets";
    QTest::newRow("reference on a node without object") << hat + "reference/0/node" << QByteArray("4")
                                                        << "reference[0].node: node 4 has no object";
    // The reference of a rigid follow node looks like the shape lists of a rigidity group but has
    // reference facets only, so an entry for participants is unknown here, even an empty one.
    QTest::newRow("reference with participants") << hat + "reference/0/participantFacets" << QByteArray("[]")
                                                 << "reference[0].participantFacets: not a known entry";
    // Appends a second entry for the same pair as entry 0, shape 1 of node 1. The facets differ,
    // which does not matter: one shape may be listed once.
    QTest::newRow("reference shape twice") << hat + "reference/1" << QByteArray(R"({"node": 1, "shape": 1, "referenceFacets": [2]})")
                                           << "reference[1]: shape 1 of node 1 is listed twice";
    QTest::newRow("figure entry on a rigid follow node") << hat + "fitting" << QByteArray("{}") << "children[0].fitting: not a known entry";
    // Fitting data: the numbers lie within the counts they were taken with.
    QTest::newRow("fitting on a plain node") << "nodes/1/fitting" << QByteArray("{}") << "nodes[1].fitting: not a known entry";
    QTest::newRow("fitting entry missing") << "nodes/2/fitting/weldTargetVertices" << QByteArray("-")
                                           << "nodes[2].fitting.weldTargetVertices: missing";
    QTest::newRow("fitting count negative") << "nodes/2/fitting/targetFacets" << QByteArray("-1")
                                            << "nodes[2].fitting.targetFacets: -1 is out of range";
    // The limit is the facet count stored beside the list, taken when the data was made, and not
    // the facet count of the target as it is now. The stored count is 8, so 8 is just past it.
    QTest::newRow("hidden facet past the count") << "nodes/2/fitting/hiddenFacets/1" << QByteArray("8")
                                                 << "fitting.hiddenFacets[1]: index 8 is out of range: there are 8 facets in the target then";
    QTest::newRow("hidden facets out of order") << "nodes/2/fitting/hiddenFacets" << QByteArray("[5, 2]")
                                                << "fitting.hiddenFacets[1]: 2 comes after 5: the list is ascending";
    QTest::newRow("hidden facet twice") << "nodes/2/fitting/hiddenFacets" << QByteArray("[2, 2]") << "hiddenFacets[1]: 2 comes after 2";
    QTest::newRow("weld point past the count") << "nodes/2/fitting/weldPoints/0" << QByteArray("14")
                                               << "fitting.weldPoints[0]: index 14 is out of range: there are 14 vertices in the target then";
    QTest::newRow("visible not bool") << "nodes/1/visible" << QByteArray("0") << "nodes[1].visible: expected true or false";
    const QString graft = QStringLiteral("nodes/2/object/modifiers/1/");
    // Modifier 0 of the jacket's object is a skin binding, which keeps no value. An entry that is
    // valid for a morph is unknown for this type.
    QTest::newRow("skin binding entry") << "nodes/2/object/modifiers/0/value" << QByteArray("1")
                                        << "nodes[2].object.modifiers[0].value: not a known entry";
    QTest::newRow("graft enable past its range") << graft + "enable/value" << QByteArray("2")
                                                 << "modifiers[1].enable.value: 2 is out of range (0 to 1)";
    QTest::newRow("graft enable label missing") << graft + "enable/label" << QByteArray("-") << "modifiers[1].enable.label: missing";
    QTest::newRow("graft fitting missing") << graft + "fitting" << QByteArray("-") << "modifiers[1].fitting: missing";
    // The graft carries fitting data of its own with its own counts. Its limit is 7 facets, not
    // the 8 of the jacket's fitting above, which shows that each list is checked against the
    // counts stored with it.
    QTest::newRow("graft hidden facet past the count") << graft + "fitting/hiddenFacets/0" << QByteArray("7")
                                                       << "modifiers[1].fitting.hiddenFacets[0]: index 7 is out of range: there are 7 facets";
    // The self-cull list has yet another count, 2 facets, so here 0 and 1 are the only valid
    // entries.
    QTest::newRow("self-cull facet past the count") << graft + "selfCull/facets/0" << QByteArray("2")
                                                    << "modifiers[1].selfCull.facets[0]: index 2 is out of range: there are 2 facets in the figure then";
}

void TestSceneFiles::damagedSceneFileRefused()
{
    QFETCH(QString, where);
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    QString error;
    // The prefix selects the file to damage and is then cut off, so that the code below sees the
    // same kinds of `where` for both forms. The scene that is open during the load is the rich
    // scene built in memory in either case.
    const bool text = where.startsWith(QLatin1String("v3:"));
    where.remove(0, text ? 3 : 0);
    const QByteArray good = text ? readAll(QFINDTESTDATA("data/rich-v3.hxscene")) : HxSceneFile::toBytes(*scene, &error);
    QVERIFY2(!good.isEmpty(), qPrintable(error));

    QByteArray bad;
    if (where == QLatin1String("#truncate")) {
        bad = good.left(good.size() / 2);
    } else if (where == QLatin1String("#cut")) {
        // toInt() reads the row's value as a decimal count of bytes to drop from the end.
        bad = good.left(good.size() - value.toInt());
    } else if (where == QLatin1String("#raw")) {
        bad = value;
    } else if (where == QLatin1String("#regression")) {
        bad = readAll(QFINDTESTDATA(QStringLiteral("../fuzz/regressions/scene/") + QString::fromLatin1(value)));
        // readAll() giving nothing would otherwise go on as an empty file, which is refused too
        // but for a reason that has nothing to do with the row.
        QVERIFY(!bad.isEmpty());
    } else if (where != QLatin1String("#missing")) {
        // QJsonDocument parses only an object or an array at the top level, so the value is
        // wrapped: 14 becomes [14] and entry 0 is taken out again. An undefined value stands for
        // removal, as assigning one to a key of a QJsonObject drops the key.
        const QJsonValue replacement = value == "-" ? QJsonValue(QJsonValue::Undefined)
                                                    : QJsonDocument::fromJson("[" + value + "]").array().at(0);
        // Text that does not parse gives an empty array, and at(0) of that is undefined as well.
        // Without this check a typing error in a row would quietly turn into the removal of the
        // entry.
        QVERIFY2(value == "-" || !replacement.isUndefined(), "the row's value is not JSON");
        const QStringList steps = where.split(QLatin1Char('/'));
        // The text file is edited as JSON directly. A binary file is first unpacked into one JSON
        // document, with its blocks shown as lists, then edited and packed again, so its offsets
        // and lengths are consistent unless the row changes them itself.
        bad = text ? QJsonDocument(replaced(QJsonDocument::fromJson(good).object(), steps, replacement).toObject()).toJson()
                   : packed(replaced(unpacked(good), steps, replacement).toObject());
    }
    // Text and binary cases both use this name, so the reader has to tell the two forms apart by
    // content and not by extension.
    const QString file = path(QStringLiteral("damaged.hxs"));
    if (where != QLatin1String("#missing"))
        QVERIFY(writeAll(file, bad));

    // The state before the load is kept twice, as text and as node pointers. The text shows that
    // the data is unchanged; the pointers show that the nodes were not deleted and built again
    // with equal data.
    const QStringList before = describe(scene);
    QList<HxNode*> nodes;
    for (int i = 0; i < scene->getNumNodes(); ++i)
        nodes << scene->getNode(i);
    HxNode* primary = scene->getPrimarySelection();

    // Emptied so that the checks below can only find text the load itself put there.
    error.clear();
    QVERIFY(!HxSceneFile::load(*scene, file, &error));
    // The message must name the file as the user's platform writes paths, which is why the
    // separators are converted before the search.
    QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
    QVERIFY2(error.contains(expected), qPrintable(error));

    // The very same nodes, holding the very same data.
    QCOMPARE(scene->getNumNodes(), nodes.size());
    for (int i = 0; i < nodes.size(); ++i)
        QCOMPARE(scene->getNode(i), nodes[i]);
    QCOMPARE(scene->getPrimarySelection(), primary);
    QCOMPARE(describe(scene), before);
}

// Another program changes the file after its header and description are
// read and before its blocks are: the open refuses it, and the scene stays.
void TestSceneFiles::fileChangedWhileReadRefused_data()
{
    // The size the file is given, in bytes past its head (header and
    // description); negative: cut to that many bytes from its start.
    QTest::addColumn<qint64>("newSize");
    QTest::addColumn<QString>("expected");
    // Here the size is that of the head alone, so every block is gone. The next row leaves 100
    // bytes of block data, which makes the read come up short partway instead of at its first
    // byte.
    QTest::newRow("cut after its head") << qint64(0) << "the file was cut short while it was read";
    QTest::newRow("cut within its blocks") << qint64(100) << "the file was cut short while it was read";
    QTest::newRow("emptied") << qint64(-1) << "then ended at byte";
    // Adds 1048576 bytes to the head size, which makes the file longer than it was; truncate()
    // fills the new part with zeros. All blocks can still be read in full, so only a comparison of
    // sizes can notice the change.
    QTest::newRow("grown") << qint64(1 << 20) << "the file changed while it was read";
}

void TestSceneFiles::fileChangedWhileReadRefused()
{
    QFETCH(qint64, newSize);
    QFETCH(QString, expected);

    // The scene stays open during the refused load, so it serves both as the source of the file
    // and as the thing that must not change.
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    const QString file = path(QStringLiteral("changing.hxs"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));
    const QByteArray bytes = readAll(file);
    quint32 length;
    // The description's length is the 4 byte number right after the 8 byte mark. With the two of
    // them making 12 bytes, the blocks start at 12 plus that length. memcpy avoids reading the
    // number through a pointer that may not be aligned.
    std::memcpy(&length, bytes.constData() + 8, sizeof length);
    const qint64 head = 12 + qint64(length);
    // Guards the row that leaves 100 bytes of blocks: if the file had no more than that,
    // truncating it there would not cut anything.
    QVERIFY(head + 100 < bytes.size());
    // Any negative newSize means an empty file. All other values count from the end of the head.
    const qint64 size = newSize < 0 ? 0 : head + newSize;

    const QStringList before = describe(scene);
    HxNode* first = scene->getNode(0);
    int ran = 0;
    // The hook runs inside load(), after the head is read and before the blocks are. This makes
    // the change happen at a fixed moment, with no second process or timing. It counts its calls,
    // since the load would fail to show anything if the hook never ran.
    HxFileBytes::setAfterHead([&](const QString& read) {
        ++ran;
        // A failed QCOMPARE in here returns from the lambda only, not from the test, but QtTest
        // still records the failure.
        QCOMPARE(read, file);
        QCOMPARE(::truncate(QFile::encodeName(read).constData(), off_t(size)), 0);
    });
    const bool loaded = HxSceneFile::load(*scene, file, &error);
    // The hook is static state and holds references to locals of this function. It is taken out
    // before the first check that could return early; left in place, a later load would call it
    // after those locals are gone.
    HxFileBytes::setAfterHead({});
    QCOMPARE(ran, 1);
    QVERIFY(!loaded);
    QVERIFY2(error.contains(QDir::toNativeSeparators(file)) && error.contains(expected), qPrintable(error));
    // The same pointer as before shows that the refused load did not rebuild the scene from the
    // part it had already read.
    QCOMPARE(scene->getNode(0), first);
    QCOMPARE(describe(scene), before);

    // Whole again, the same file opens.
    QVERIFY(writeAll(file, bytes));
    // The original bytes under the same name load without error, so the refusal was due to the
    // change during the read and left nothing behind that blocks a later load.
    QVERIFY2(HxSceneFile::load(*scene, file, &error), qPrintable(error));
    QCOMPARE(describe(scene), before);
}

// The scene file walks the table of a shape's data: every entry has its
// codec, and every record of every entry comes back from a file.
void TestSceneFiles::everyKindHasACodecAndComesBack()
{
    for (const HxShapeDataKind* kind : HxShapeData::kinds())
        QVERIFY2(hxSceneCodec(kind->key()), qPrintable(QStringLiteral("the scene file has no codec for \"%1\"").arg(QLatin1String(kind->key()))));
    // The check runs in both directions. A kind without a codec would be lost on saving, and a
    // codec whose key matches no kind would never be asked for.
    for (const HxSceneCodec* codec : hxSceneCodecs())
        QVERIFY2(HxShapeData::find(codec->key()), qPrintable(QStringLiteral("codec \"%1\" is of no kind").arg(QLatin1String(codec->key()))));
    // Each modifier type but the skin binding (which keeps no records) is one codec's.
    for (const HxSceneKeys::ModifierType& type : HxSceneKeys::c_modifierTypes) {
        // modifierType() is null for codecs that do not belong to a modifier, so it is tested
        // before strcmp, which needs two valid strings.
        const int codecs = int(std::count_if(hxSceneCodecs().begin(), hxSceneCodecs().end(), [&](const HxSceneCodec* c) {
            return c->modifierType() && std::strcmp(c->modifierType(), type.name) == 0;
        }));
        // Exactly one codec is asked for, not at least one, since with two the records of one
        // modifier type would have two owners. For the skin binding the count must be 0.
        QCOMPARE(codecs, std::strcmp(type.name, HxSceneKeys::c_skinBinding) == 0 ? 0 : 1);
    }

    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    const QStringList before = describeTable(scene);
    for (const HxShapeDataKind* kind : HxShapeData::kinds()) {
        const QString key = QStringLiteral(" | %1 | ").arg(QLatin1String(kind->key()));
        // The round trip below proves nothing for a kind the scene has no records of, so each kind
        // must appear at least once. The key is searched with its separators on both sides, so one
        // key that is part of another does not count as a match. A new kind therefore needs a
        // record in buildRichScene() too.
        QVERIFY2(std::any_of(before.begin(), before.end(), [&](const QString& line) { return line.contains(key); }),
                 qPrintable(QStringLiteral("the rich scene holds no records of \"%1\"").arg(QLatin1String(kind->key()))));
    }
    const QString file = path(QStringLiteral("table.hxs"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));
    QVERIFY2(HxSceneFile::load(*scene, file, &error), qPrintable(error));
    QCOMPARE(describeTable(scene), before);
}

void TestSceneFiles::saveLeavesOutRecordsThatDoNotFit_data()
{
    // Selects the case of the switch in the test that puts the bad numbers in. The other two
    // columns make up the one line the save must report, in the form "record (owner)".
    QTest::addColumn<int>("misfit");
    QTest::addColumn<QString>("record"); // as the table names it
    QTest::addColumn<QString>("owner");

    QTest::newRow("selection set past the mesh") << 0 << "facet selection set Front" << "shape \"Default\" of node \"Figure\"";
    QTest::newRow("region past the mesh") << 1 << "region Left" << "shape \"Default\" of node \"Figure\"";
    // The owner is the shape that holds the rigidity group, on the figure, although the bad facets
    // are those of another shape: the report says where the record is kept.
    QTest::newRow("rigidity facets past another shape's mesh")
        << 2 << "rigidity group Hands reference facets of Default" << "shape \"Default\" of node \"Figure\"";
    QTest::newRow("morph deltas past the mesh") << 3 << "deltas of morph Smile" << "node \"Figure\"";
    QTest::newRow("hidden facets past their count") << 4 << "hidden faces of Jacket" << "node \"Jacket\"";
    QTest::newRow("rigid follow reference past its count") << 5 << "reference facets of Hat" << "node \"Hat\"";
    // Within the count it was taken with, but past the mesh as it is now: no file could load it either.
    QTest::newRow("rigid follow reference past the mesh") << 6 << "reference facets of Hat" << "node \"Hat\"";
}

void TestSceneFiles::saveLeavesOutRecordsThatDoNotFit()
{
    QFETCH(int, misfit);
    QFETCH(QString, record);
    QFETCH(QString, owner);

    HxScene* scene = m_env->scene();
    HxTestScene s = buildRichScene(scene);
    const QString file = path(QStringLiteral("scene.hxs"));
    QString error;
    // The list starts with a stale line, so the check after the save passes only if save() clears
    // it. The rich scene as built has nothing to leave out.
    QStringList leftOut{QStringLiteral("stale")};
    QVERIFY2(HxSceneFile::save(*scene, file, &error, &leftOut), qPrintable(error));
    QCOMPARE(leftOut, QStringList());

    // hxcore keeps whatever numbers it is given; the file must not.
    auto* hat = qobject_cast<HxRigidFollowNode*>(scene->findNode(QStringLiteral("Hat")));
    QVERIFY(hat);
    switch (misfit) {
    case 0:
        // Facets run from 0 to 7, so 8 is the first that does not exist.
        s.shape->findFacetSelectionGroup(QStringLiteral("Front"))->addIndex(8);
        break;
    case 1:
        s.shape->getGeometryRegion()->findRegion(QStringLiteral("Left"))->setRegionFacetIndices({0, 3, 8});
        break;
    case 2: {
        const int past[] = {0, 40};
        // The group's list for the prop is checked against the prop's mesh, which has a single
        // facet. Index 0 fits and 40 does not, and it is the whole list for that shape that is
        // reported.
        s.shape->findRigidityGroup(QStringLiteral("Hands"))->setReferenceFacetIndexes(s.propShape, past, 2);
        break;
    }
    case 3:
        // The mesh has 14 vertices, 0 to 13. Unlike the lists above, this adds one delta at a
        // time, and the bad one makes all the deltas of the morph misfit.
        qobject_cast<HxMorph*>(s.object->getModifier(0))->setDelta(14, QVector3D(1.0f, 0.0f, 0.0f));
        break;
    case 4:
        // Hidden faces are measured against the facet count stored with them, which is 8 for the
        // jacket's target. So 2 and 5 fit and 9 does not.
        s.jacket->setFollowTargetHiddenFaces({2, 5, 9});
        break;
    case 5: {
        const int past[] = {1, 999};
        // The count the node keeps is left alone here, so 999 lies past both that count and the
        // mesh.
        hat->getGroup()->setReferenceFacetIndexes(s.object->getShape(1), past, 2);
        break;
    }
    case 6: {
        const int past[] = {6, 15};
        hat->getGroup()->setReferenceFacetIndexes(s.object->getShape(1), past, 2);
        // Raising the stored count to 20 makes 15 valid by that measure, while the mesh still has
        // 8 facets. Only a check against the mesh itself finds this one.
        hat->setFacetCount(20);
        break;
    }
    }
    // Taken after the bad numbers went in, so it still contains the record that the file will
    // lack. The comparison below takes that record out on this side.
    const QStringList before = describeTable(scene);
    const QByteArray good = readAll(file);

    // The save succeeds all the same: one record that does not fit is left out and reported, and
    // does not cost the user the rest of the scene.
    QVERIFY2(HxSceneFile::save(*scene, file, &error, &leftOut), qPrintable(error));
    QCOMPARE(leftOut, QStringList{QStringLiteral("%1 (%2)").arg(record, owner)});
    // The file must have been written anew. Had the save kept the old one, the load below would
    // bring back the earlier, fitting record.
    QVERIFY(readAll(file) != good);
    QVERIFY2(HxSceneFile::load(*scene, file, &error), qPrintable(error));
    // Everything else is back; the record is not, or is back without its elements.
    const auto without = [&](QStringList lines, bool onlyEmpty) {
        // Drops the lines that belong to the record under test. With onlyEmpty set it drops only
        // those whose element list is "{}", so a line that still has elements stays in and makes
        // the comparison below fail.
        lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const QString& line) {
                        return line.startsWith(record + QStringLiteral(" | ")) && (!onlyEmpty || line.endsWith(QLatin1String("| {}")));
                    }),
                    lines.end());
        return lines;
    };
    const QStringList after = describeTable(scene);
    // On the loaded side only empty lines of the record are taken out, on the other side all of
    // them. Equality means that every other record came back unchanged and that this one has no
    // elements left.
    QCOMPARE(without(after, true), without(before, false));
    QCOMPARE(without(after, false).size(), without(after, true).size());
    // What was loaded holds no misfits, so saving it again leaves nothing out. A second report
    // here would mean the first save had let a bad record through.
    QVERIFY(HxShapeData::misfits(scene).isEmpty());
    QVERIFY2(HxSceneFile::save(*scene, file, &error, &leftOut), qPrintable(error));
    QCOMPARE(leftOut, QStringList());
}

void TestSceneFiles::documentedExampleLoads()
{
    const QString doc = QFINDTESTDATA("../docs/scene-format.md");
    QVERIFY(!doc.isEmpty());
    const QByteArray text = readAll(doc);
    // The example as version 3 wrote it, then the description of the same scene in version 4.
    QList<QByteArray> examples;
    // Collects every fenced JSON block of the document in order. The opening fence with its
    // newline is 8 characters, hence the 8; the 1 added to the length keeps the line break in
    // front of the closing fence as part of the example.
    for (int start = text.indexOf("```json\n"); start >= 0; start = text.indexOf("```json\n", start + 1)) {
        const int end = text.indexOf("\n```", start);
        examples << text.mid(start + 8, end - start - 8 + 1);
    }
    // Fixes the number of JSON blocks the document may have. Another one put in anywhere fails
    // here, before the two below could be taken for each other.
    QCOMPARE(examples.size(), 2);
    const QByteArray& example = examples[0];

    HxScene* scene = m_env->scene();
    QString error;
    // Loads the text exactly as a reader of the document would copy it. "example" stands in place
    // of a file name.
    QVERIFY2(HxSceneFile::fromBytes(*scene, example, QStringLiteral("example"), &error), qPrintable(error));
    auto* figure = qobject_cast<HxSkeleton*>(scene->findNode(QStringLiteral("Figure")));
    QVERIFY(figure);
    const HxFacetMesh* mesh = meshOf(figure);
    QVERIFY(mesh);
    QCOMPARE(mesh->getFaceGroupNames(), QStringList({QStringLiteral("default"), QStringLiteral("Head")}));
    // The description shown is the writer's own, to the byte but the padding.
    const QByteArray description = descriptionOf(HxSceneFile::toBytes(*scene, &error));
    QVERIFY2(!description.isEmpty(), qPrintable(error));
    // Padding after the description is trimmed and one line break put back, to match the one kept
    // when the example was cut out. Any change in the writer's layout, key order or block offsets
    // shows up here, and the document must then be updated with it.
    QCOMPARE(QString::fromUtf8(description).trimmed() + QLatin1Char('\n'), QString::fromUtf8(examples[1]));
}

void TestSceneFiles::deepTreeSavesInProportion_data()
{
    QTest::addColumn<bool>("regions"); // else nodes
    QTest::newRow("regions within regions") << true;
    QTest::newRow("nodes within nodes") << false;
}

// A tree a few hundred levels deep saves to about the size of the same
// regions or nodes side by side: the description grows with what it holds,
// not with how deeply it nests.
void TestSceneFiles::deepTreeSavesInProportion()
{
    QFETCH(bool, regions);
    // Deep enough for indentation to dominate the size if each level added to it, and equal to the
    // depth expected after reading the file back.
    const int count = 300;
    HxScene* scene = m_env->scene();
    const auto build = [&](bool nested) {
        // Both variants start from the same cleared and rebuilt base scene, so the sizes differ
        // only by how the 300 items are arranged, not by anything else in the file.
        scene->clear();
        const HxTestScene s = HxTestScene::build(scene);
        if (regions) {
            auto* root = new HxGeometryRegion(QStringLiteral("root"));
            HxGeometryRegion* parent = root;
            for (int i = 0; i < count; ++i) {
                auto* region = new HxGeometryRegion(QStringLiteral("region %1").arg(i));
                // Every region lists the same single facet, which keeps what each one stores equal
                // in both variants.
                region->setRegionFacetIndices({0});
                parent->addChildRegion(region);
                if (nested)
                    parent = region;
            }
            s.shape->setGeometryRegion(root);
        } else {
            // The nodes go under the prop, which is then the start of the walk that measures the
            // depth at the end.
            HxNode* parent = s.prop;
            for (int i = 0; i < count; ++i) {
                auto* node = new HxNode(QStringLiteral("node %1").arg(i));
                parent->addNodeChild(node);
                if (nested)
                    parent = node;
            }
        }
    };
    QString error;
    build(false);
    const QByteArray flat = HxSceneFile::toBytes(*scene, &error);
    QVERIFY2(!flat.isEmpty(), qPrintable(error));
    build(true);
    const QByteArray deep = HxSceneFile::toBytes(*scene, &error);
    QVERIFY2(!deep.isEmpty(), qPrintable(error));
    // A nested region or node spans a few lines where a leaf takes one, but
    // no line grows with its depth: indenting every level would make the
    // nested tree some twenty times the size.
    QVERIFY2(deep.size() < 2 * flat.size(),
             qPrintable(QStringLiteral("%1 bytes nested, %2 side by side").arg(deep.size()).arg(flat.size())));

    // The deep file reads back as deep as it was.
    QVERIFY2(HxSceneFile::fromBytes(*scene, deep, QStringLiteral("deep"), &error), qPrintable(error));
    // The load replaced the scene, so the walk starts from nodes found by name and not from the
    // pointers used in build(). It goes down through first children and counts the steps; with one
    // child per level that is the number of nested items, 300.
    int depth = 0;
    if (regions) {
        const auto* shape = qobject_cast<HxFacetShape*>(scene->findNode(QStringLiteral("Figure"))->getObject()->getShape(0));
        for (const HxGeometryRegion* r = shape->getGeometryRegion(); r->getNumChildRegions() > 0; r = r->getChildRegion(0))
            ++depth;
    } else {
        for (const HxNode* n = scene->findNode(QStringLiteral("Prop")); n->getNumNodeChildren() > 0; n = n->getNodeChild(0))
            ++depth;
    }
    QCOMPARE(depth, count);
}

void TestSceneFiles::olderVersionRead_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("where"); // an entry the version did not know, as in damagedSceneFileRefused
    // The entry is put into an otherwise valid file of the old version, so it is the only thing
    // there that the old format does not allow.
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    // In a text file there are no block bytes for an entry to point into, so a block description
    // is refused where a plain array belongs.
    QTest::newRow("version 3: lists are arrays") << 3 << "nodes/0/object/shapes/0/selectionSets/edges/0/indices"
                                                 << QByteArray(R"({"type": "int32", "components": 1, "count": 0, "offset": 0})")
                                                 << "selectionSets.edges[0].indices: expected an array";
    QTest::newRow("version 1: no modifiers") << 1 << "nodes/0/object/modifiers" << QByteArray("[]")
                                             << "nodes[0].object.modifiers: not a known entry";
    QTest::newRow("version 2: no fitting data") << 2 << "nodes/2/fitting" << QByteArray("{}") << "nodes[2].fitting: not a known entry";
    QTest::newRow("version 2: no hidden nodes") << 2 << "nodes/1/visible" << QByteArray("false") << "nodes[1].visible: not a known entry";
    QTest::newRow("version 2: rigid follow counts") << 2 << "nodes/0/children/0/children/0/children/0/vertexCount" << QByteArray("14")
                                                    << "nodes[0].children[0].children[0].children[0].vertexCount: not a known entry";
    // The message is different from the one for newer files, which also allows rigid follow nodes
    // a follow target. The rules applied are those of the file's own version.
    QTest::newRow("version 2: rigid follow target") << 2 << "nodes/0/children/0/children/0/children/0/followTarget" << QByteArray("1")
                                                    << "children[0].followTarget: only figures have a follow target";
    // For version 2 the list of modifier types in the message holds the morph alone, so a type
    // known today is still refused in a file of that age.
    QTest::newRow("version 2: only morphs") << 2 << "nodes/0/object/modifiers/0"
                                            << QByteArray(R"({"type": "skinBinding", "name": "s", "label": "s"})")
                                            << "nodes[0].object.modifiers[0].type: \"skinBinding\" is not a modifier type (morph)";
}

void TestSceneFiles::olderVersionRead()
{
    QFETCH(int, version);
    QFETCH(QString, where);
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    QString error;
    // The rich scene as version 3 wrote it, JSON text: older versions differ from it only by what they lack.
    QJsonObject document = QJsonDocument::fromJson(readAll(QFINDTESTDATA("data/rich-v3.hxscene"))).object();
    QVERIFY(!document.isEmpty());
    // asVersion() turns the version 3 document into what the older version would have held. From
    // here on document is the old file, and the refusal check at the end edits this same one.
    document = asVersion(document, version).toObject();
    const QByteArray oldFile = QJsonDocument(document).toJson();

    // What it holds: the scene without what the version could not keep.
    stripToVersion(scene, version);
    // The expected result comes from the live scene after it is stripped of what the version
    // lacks, so it is worked out independently of the reader under test.
    const QStringList expectedScene = describe(scene);
    // Without this the load could appear to succeed while the stripped scene was simply still
    // there.
    scene->clear();
    QVERIFY2(HxSceneFile::fromBytes(*scene, oldFile, QStringLiteral("old"), &error), qPrintable(error));
    QCOMPARE(describe(scene), expectedScene);
    // Saved again, it is a file of the newest version.
    QCOMPARE(unpacked(HxSceneFile::toBytes(*scene, &error)).value(QStringLiteral("version")).toInt(),
             HxSceneFile::c_version);

    // An entry the version did not know is refused like any unknown one.
    const QJsonValue entry = QJsonDocument::fromJson("[" + value + "]").array().at(0);
    // Most of these entries are absent from the old document, so replaced() has to add the key,
    // not just change its value.
    const QJsonObject withEntry = replaced(document, where.split(QLatin1Char('/')), entry).toObject();
    QVERIFY(!HxSceneFile::fromBytes(*scene, QJsonDocument(withEntry).toJson(), QStringLiteral("old"), &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    // The scene loaded from the good old file is still there, unchanged by the refused one.
    QCOMPARE(describe(scene), expectedScene);
}

// docs/hxscene_reader.py, the format's reader in another language, reads
// what the program saved: every mesh's arrays, a set's indices, a morph's deltas.
void TestSceneFiles::pythonReaderReadsSavedFile()
{
    // A missing interpreter fails the test and does not skip it, so a machine without python3
    // cannot pass while the reader goes untested.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QVERIFY2(!python.isEmpty(), "python3 is not installed (bash scripts/setup installs it)");
    const QString reader = QFINDTESTDATA("../docs/hxscene_reader.py");
    QVERIFY(!reader.isEmpty());
    HxScene* scene = m_env->scene();
    // The scene is only saved here and never loaded again, so the pointers in s stay valid and
    // serve as the reference for what the reader prints.
    HxTestScene s = buildRichScene(scene);
    const QString file = path(QStringLiteral("rich.hxscene"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));

    QProcess process;
    process.start(python, {reader, file});
    // Gives the reader 30 seconds. waitForFinished() also returns false if the process never
    // started, so that case ends here too.
    QVERIFY(process.waitForFinished(30000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    // The reader prints one JSON document with the blocks already turned into arrays, so the
    // checks below need no knowledge of offsets or types.
    const QJsonObject read = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    QCOMPARE(read.value(QStringLiteral("version")).toInt(), HxSceneFile::c_version);

    // Meshes are listed in the order shapes first use them.
    QList<const HxFacetMesh*> meshes;
    forEachNode(scene, [&meshes](HxNode* n) {
        // The qualified call takes HxNode's own getObject() and bypasses any override in a derived
        // class, so each node answers with the object it holds itself.
        const HxObject* object = n->HxNode::getObject();
        for (int i = 0; object && i < object->getNumShapes(); ++i) {
            const auto* shape = qobject_cast<const HxFacetShape*>(object->getShape(i));
            // A mesh shared by several shapes is added once, at its first use. The position in
            // this list must equal the index in the file, as the two are compared by index below.
            if (shape && shape->getFacetMesh() && !meshes.contains(shape->getFacetMesh()))
                meshes << shape->getFacetMesh();
        }
    });
    const QJsonArray readMeshes = read.value(QStringLiteral("meshes")).toArray();
    QCOMPARE(readMeshes.size(), meshes.size());
    for (int m = 0; m < meshes.size(); ++m) {
        const HxFacetMesh* mesh = meshes[m];
        const QJsonObject o = readMeshes.at(m).toObject();
        QCOMPARE(o.value(QStringLiteral("name")).toString(), mesh->getName());
        const QJsonArray vertices = o.value(QStringLiteral("vertices")).toArray();
        QCOMPARE(vertices.size(), mesh->getNumVertices());
        for (int v = 0; v < vertices.size(); ++v) {
            const QJsonArray p = vertices.at(v).toArray();
            // JSON numbers arrive as doubles. They are cast back to float before the comparison
            // because the mesh holds single precision, and the value written must give the very
            // same float again.
            QCOMPARE(QVector3D(float(p.at(0).toDouble()), float(p.at(1).toDouble()), float(p.at(2).toDouble())), mesh->getVertex(v));
        }
        const QJsonArray facets = o.value(QStringLiteral("facets")).toArray();
        QCOMPARE(facets.size(), mesh->getNumFacets());
        const QJsonArray facetFlags = o.value(QStringLiteral("facetFlags")).toArray();
        for (int f = 0; f < facets.size(); ++f) {
            const QJsonArray r = facets.at(f).toArray();
            const HxFacet& facet = mesh->getFacet(f);
            Corners corners;
            // A triangle has -1 as its fourth entry, so the loop stops there with three corners; a
            // quad gives four.
            for (int k = 0; k < 4 && r.at(k).toInt() >= 0; ++k)
                corners << r.at(k).toInt();
            QCOMPARE(corners, Corners(facet.m_vertIndices, facet.m_vertIndices + facet.getNumVertices()));
            QCOMPARE(r.at(4).toInt(), int(facet.m_faceGroupIndex));
            QCOMPARE(r.at(5).toInt(), int(facet.m_materialIndex));
            QCOMPARE(facetFlags.at(f).toInt(), int(mesh->getFacetFlagsPtr()[f]));
        }
        // For edges only the number of flags is compared, while facet flags are compared one by
        // one above.
        QCOMPARE(o.value(QStringLiteral("edgeFlags")).toArray().size(), mesh->getNumEdges());
        // Corner attributes: the texture coordinate of every corner, by value.
        const QJsonArray texCoords = o.value(QStringLiteral("texCoords")).toArray();
        const QJsonArray cornerTexCoords = o.value(QStringLiteral("cornerTexCoords")).toArray();
        // Empty corner lists and a mesh without corner attributes must go together, in both
        // directions. This also guards the loop below, which reads the attributes without asking
        // whether they are there.
        QCOMPARE(cornerTexCoords.isEmpty(), !mesh->getCornerAttributes());
        for (int f = 0; f < cornerTexCoords.size(); ++f) {
            for (int k = 0; k < 4; ++k) {
                const int t = cornerTexCoords.at(f).toArray().at(k).toInt();
                QCOMPARE(t, mesh->getCornerTexCoord(f, k));
                // A negative index means that the corner has no texture coordinate, such as the
                // fourth of a triangle, and there is nothing to look up. The mesh keeps the
                // coordinates as a flat list of pairs, so coordinate t starts at 2 * t; the first
                // number of the pair is compared.
                if (t >= 0)
                    QCOMPARE(float(texCoords.at(t).toArray().at(0).toDouble()), mesh->getCornerAttributes()->texCoords[2 * t]);
            }
        }
    }
    // Follows the first shape of the first node, the figure, whose selection sets and modifiers
    // are compared with those of the scene that was saved.
    const QJsonObject shape = read.value(QStringLiteral("nodes")).toArray().at(0).toObject().value(QStringLiteral("object"))
                                  .toObject().value(QStringLiteral("shapes")).toArray().at(0).toObject();
    const QJsonObject set = shape.value(QStringLiteral("selectionSets")).toObject().value(QStringLiteral("facets")).toArray().at(0).toObject();
    // The name is checked first, so that the indices compared below are known to come from the
    // same set on both sides.
    QCOMPARE(set.value(QStringLiteral("name")).toString(), QStringLiteral("Front"));
    QVector<int> indices;
    for (const QJsonValue& i : set.value(QStringLiteral("indices")).toArray())
        indices << i.toInt();
    QCOMPARE(indices, s.shape->findFacetSelectionGroup(QStringLiteral("Front"))->getIndices());
    const QJsonObject deltas = read.value(QStringLiteral("nodes")).toArray().at(0).toObject().value(QStringLiteral("object"))
                                   .toObject().value(QStringLiteral("modifiers")).toArray().at(0).toObject().value(QStringLiteral("deltas")).toObject();
    const auto* smile = qobject_cast<HxMorph*>(s.object->getModifier(0));
    QVERIFY(smile);
    const QJsonArray deltaVertices = deltas.value(QStringLiteral("vertices")).toArray();
    const QJsonArray offsets = deltas.value(QStringLiteral("offsets")).toArray();
    // Vertices and offsets are separate lists of equal length, one entry of each per delta. Both
    // lengths are checked before the loop reads them side by side.
    QCOMPARE(deltaVertices.size(), smile->getNumDeltas());
    QCOMPARE(offsets.size(), smile->getNumDeltas());
    for (int d = 0; d < smile->getNumDeltas(); ++d) {
        QCOMPARE(deltaVertices.at(d).toInt(), smile->getDeltaVerticesPtr()[d]);
        // The morph keeps its offsets as a flat list of three numbers per delta, so the third
        // number of delta d is at 3 * d + 2: for d = 1 that is index 5. The reader gives one array
        // of three per delta.
        QCOMPARE(float(offsets.at(d).toArray().at(2).toDouble()), smile->getDeltaOffsetsPtr()[3 * d + 2]);
    }
}

// The class is declared with Q_OBJECT in a source file and not in a header, so the output of moc
// has to be included below it for the meta-object, and with it the list of test slots, to be
// compiled in.
QTEST_MAIN(TestSceneFiles)
#include "tst_scenefiles.moc"
