// The parts of the OBJ code, each on its own: the reader's records, the mesh
// builder's limits, the material library both ways and the writer's text.
// Whole files through HxObjFile are tested in tst_objfiles.
#include "hxtestfixture.h"

#include <app/hxobjmaterials.h>
#include <app/hxobjmeshbuilder.h>
#include <app/hxobjreader.h>
#include <app/hxobjwriter.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxshape.h>

#include <QColor>
#include <QtTest>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// The records a reader keeps of tags, one line each: "line N crease|corner
// vertices / weights".
QStringList tagRecords(const HxObjRecords& records)
{
    QStringList out;
    for (const HxObjRecords::Tag& tag : records.tags) {
        QStringList words{QStringLiteral("line %1 %2").arg(tag.line).arg(tag.crease ? "crease" : "corner")};
        for (int v : tag.vertices)
            words << QString::number(v);
        words << QStringLiteral("/");
        for (float w : tag.weights)
            words << QString::number(w);
        out << words.join(QLatin1Char(' '));
    }
    return out;
}

// A mesh read from `text` by the reader and the builder; null, with `problem`, when either refuses.
HxSharedPtr<HxFacetMesh> meshOf(const QByteArray& text, QString* problem)
{
    HxObjRecords records;
    // The builder runs only on records the reader accepted, so `problem` comes from the first of
    // the two that refused.
    if (!HxObjReader::read(text, &records, problem))
        return {};
    return HxObjMeshBuilder::build(records, QStringLiteral("read"), problem);
}

} // namespace

class TestObj : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void readerKeepsFacesAndTheNamesTheyUse();
    void readerNumbers_data();
    void readerNumbers();
    void readerTags_data();
    void readerTags();
    void builderLimitsGroupsAndSurfaces_data();
    void builderLimitsGroupsAndSurfaces();
    void libraryEntries_data();
    void libraryEntries();
    void libraryEntryColour_data();
    void libraryEntryColour();
    void libraryWritten_data();
    void libraryWritten();
    void writerText_data();
    void writerText();

private:
    // One environment serves the whole run, from initTestCase() to cleanupTestCase(). The tests
    // make their own records, meshes and shapes and pass nothing on to each other.
    std::unique_ptr<HxTestEnvironment> m_env;
};

void TestObj::initTestCase()
{
    m_env = std::make_unique<HxTestEnvironment>();
}

void TestObj::cleanupTestCase()
{
    m_env.reset();
}

// What the mesh no longer shows: names no face uses make no group, a face
// line without corners is no face (so an `s` line after it still counts the
// faces before it), and corner lists stay empty until a corner has a value.
void TestObj::readerKeepsFacesAndTheNamesTheyUse()
{
    HxObjRecords records;
    QString problem;
    // The first three vertex lines end in "\r\n", "\r" and "\n". "Unused" is named as group and as
    // surface but replaced before a face comes. The bare `g` returns to the default group, and `o`
    // names a group like `g` does.
    QVERIFY2(HxObjReader::read("v 0 0 0\r\nv 1 0 0\rv 0 1 0\nvn 0 0 1\n"
                               "g Unused\nusemtl Unused\n"
                               "g Arm   Left\nusemtl Skin\ns 2\nf 1 2 3\n"
                               "f  \t\ns off\ng\nf 1 2 3\n"
                               "o Body\ns 4\nf 3 2 1//1\n",
                               &records, &problem),
             qPrintable(problem));
    QCOMPARE(records.vertices.size(), size_t(3));
    // The default keeps index 0 whether or not faces use it, and other names are added when a face
    // first needs them. Runs of blanks in a name shrink to one.
    QCOMPARE(records.faceGroups, QStringList({QStringLiteral("default"), QStringLiteral("Arm Left"), QStringLiteral("Body")}));
    QCOMPARE(records.materials, QStringList({QStringLiteral("default"), QStringLiteral("Skin")}));
    QStringList faces;
    for (const HxObjRecords::Face& f : records.faces)
        faces << QStringLiteral("%1+%2 g%3 m%4").arg(f.first).arg(f.count).arg(f.faceGroup).arg(f.material);
    // Each entry is first corner, corner count, group and surface. The group goes 1, 0, 2 as `g`
    // and `o` change it, while the surface stays 1 because no later `usemtl` replaces it.
    QCOMPARE(faces, QStringList({QStringLiteral("0+3 g1 m1"), QStringLiteral("3+3 g0 m1"), QStringLiteral("6+3 g2 m1")}));
    // Pairs of face index and smoothing group, written where the group changes: 2 from face 0,
    // `off` as 0 from face 1, 4 from face 2. Counting the empty `f` line would have moved the last
    // two by one.
    QCOMPARE(records.smoothing, (std::vector<std::pair<int, quint32>>{{0, 2}, {1, 0}, {2, 4}}));
    // The file counts vertices from 1, the records from 0, so "3 2 1" becomes 2, 1, 0.
    QCOMPARE(records.corners, (std::vector<int>{0, 1, 2, 0, 1, 2, 2, 1, 0}));
    QVERIFY(records.cornerTexCoords.empty());
    // The first normal appears at the ninth corner. The list is then filled with -1 for the eight
    // corners before it, so it stays in step with `corners`.
    QCOMPARE(records.cornerNormals, (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, 0}));
}

void TestObj::readerNumbers_data()
{
    // `word` is a coordinate as a file has it; `value` what it reads as, bit for bit.
    QTest::addColumn<QByteArray>("word");
    // Compared by bit pattern, which lets the rows tell -0 from 0, two values that == treats as
    // equal.
    QTest::addColumn<float>("value");
    QTest::addRow("point last") << QByteArray("1.") << 1.0f;
    QTest::addRow("point first") << QByteArray(".5") << 0.5f;
    QTest::addRow("exponent") << QByteArray("1e5") << 1e5f;
    QTest::addRow("point before the exponent") << QByteArray("-1.E-2") << -0.01f;
    QTest::addRow("plus") << QByteArray("+1") << 1.0f;
    QTest::addRow("negative zero") << QByteArray("-0") << -0.0f;
    QTest::addRow("a point alone") << QByteArray("-.") << -0.0f;
    // Reading stops at the second point: 1.5e2 is 150 and the rest of the word is dropped.
    QTest::addRow("text after the number") << QByteArray("1.5e2.5x") << 150.0f;
    // An exponent mark without digits spoils the whole number: the result is 0, not 1.
    QTest::addRow("an exponent without digits") << QByteArray("1e+") << 0.0f;
    QTest::addRow("a sign alone") << QByteArray("+") << 0.0f;
    QTest::addRow("not a number") << QByteArray("none") << 0.0f;
    // Only the leading 0 is taken; the C library's strtod() would read this word as 8.
    QTest::addRow("hexadecimal") << QByteArray("0x1p3") << 0.0f;
    // Too small for a float, the value becomes zero but keeps its sign.
    QTest::addRow("below the float range") << QByteArray("-2e-50") << -0.0f;
    // The mantissa is zero, so the huge exponent must not turn the value into an infinity or a
    // NaN.
    QTest::addRow("zero with a large exponent") << QByteArray("0e500") << 0.0f;
    QTest::addRow("smallest subnormal") << QByteArray("1e-45") << std::numeric_limits<float>::denorm_min();
    // Half way between two floats: the even one, as a correctly rounded reading has it.
    QTest::addRow("tie, a short mantissa") << QByteArray("-8.14319e+07") << -81431904.0f;
    QTest::addRow("tie, an integer") << QByteArray("16777217") << 16777216.0f;
    // A double cannot hold the last digit and would round to 16777217, which then falls as a tie
    // to 16777216. Getting 16777218 needs rounding straight from the decimal digits to float.
    QTest::addRow("just past the tie") << QByteArray("16777217.000000001") << 16777218.0f;
}

// Numbers as other programs write them read as they always did, and each
// as the float nearest it.
void TestObj::readerNumbers()
{
    QFETCH(QByteArray, word);
    QFETCH(float, value);
    HxObjRecords records;
    QString problem;
    // The same word is tried at the start, at the end and between other values, parted by a blank,
    // a tab or two blanks, so where it ends is tested along with its value.
    QVERIFY2(HxObjReader::read("v " + word + " 2\nvt 3 " + word + "\nvn\t" + word + "\t" + word + "  " + word + "\n", &records, &problem),
             qPrintable(problem));
    // Vertices are kept as points, but texture coordinates and normals as flat lists of two and
    // three floats for each line.
    QCOMPARE(records.vertices.size(), size_t(1));
    QCOMPARE(records.texCoords.size(), size_t(2));
    QCOMPARE(records.normals.size(), size_t(3));
    const float read[] = {records.vertices[0].x(), records.texCoords[1], records.normals[0], records.normals[1], records.normals[2]};
    // Nine significant digits are enough to tell any two floats apart, so the message identifies
    // what was read.
    for (float f : read)
        QVERIFY2(std::memcmp(&f, &value, sizeof f) == 0, qPrintable(QStringLiteral("read %1").arg(double(f), 0, 'g', 9)));
    // What follows it is read apart from it; a value the line lacks is 0.
    QCOMPARE(records.vertices[0].y(), 2.0f);
    // The `v` line holds only two values, so z is filled in as 0.
    QCOMPARE(records.vertices[0].z(), 0.0f);
    QCOMPARE(records.texCoords[0], 3.0f);
}

void TestObj::readerTags_data()
{
    // `line` is the file's second line, after a comment ended by "\r\n".
    // `kept` is what the reader keeps of it; `refusal` follows "line 2: the crease (corner) tag ".
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("refusal");
    // The counts 4/1/0 announce four vertex numbers, one sharpness and no strings. The vertices
    // form the pairs 0-1 and 1-2, which share 2.5. Unlike face corners, tag vertices count from 0.
    QTest::addRow("crease, one sharpness for every pair")
        << QByteArray("t crease 4/1/0 0 1 1 2 2.5") << QStringList{"line 2 crease 0 1 1 2 / 2.5"} << QString();
    QTest::addRow("crease, one sharpness a pair")
        << QByteArray("t crease 4/2/0 0 1 1 2 1 3") << QStringList{"line 2 crease 0 1 1 2 / 1 3"} << QString();
    QTest::addRow("corner, one sharpness a vertex")
        << QByteArray("t corner 2/2/0 3 4 0.5 10") << QStringList{"line 2 corner 3 4 / 0.5 10"} << QString();
    // The third count may be left out, and "1/1" then means one vertex and one sharpness.
    QTest::addRow("counts without strings, blanks and tabs")
        << QByteArray("  t\tcorner  1/1\t3   2  ") << QStringList{"line 2 corner 3 / 2"} << QString();
    // A tag of another kind is skipped without a record and without a refusal.
    QTest::addRow("another tag left alone") << QByteArray("t interpolateboundary 1/0/0 1") << QStringList() << QString();
    QTest::addRow("corner without a vertex") << QByteArray("t corner 0/1/0 1") << QStringList() << "needs a vertex";
    // Two pairs allow one sharpness or two, so three are refused although the line does hold as
    // many values as its counts name.
    QTest::addRow("crease with three sharpnesses for two pairs")
        << QByteArray("t crease 4/3/0 0 1 1 2 1 1 1") << QStringList() << "needs one sharpness, or one for each pair";
    QTest::addRow("corner with three sharpnesses for two vertices")
        << QByteArray("t corner 2/3/0 0 1 1 1 1") << QStringList() << "needs one sharpness, or one for each vertex";
    QTest::addRow("vertex not a number") << QByteArray("t corner 1/1/0 x 1") << QStringList() << "names \"x\", which is no vertex number";
    QTest::addRow("vertex below 0") << QByteArray("t corner 1/1/0 -1 1") << QStringList() << "names \"-1\", which is no vertex number";
    // Text that reads as infinity is refused like a negative sharpness, and the message quotes the
    // word as it stands in the file.
    QTest::addRow("sharpness not finite")
        << QByteArray("t corner 1/1/0 0 inf") << QStringList() << "has the sharpness \"inf\"; a sharpness is a number of at least 0";
    QTest::addRow("negative count")
        << QByteArray("t corner 1/-1/0 0 1") << QStringList() << "does not hold the values its counts \"1/-1/0\" name";
    QTest::addRow("four counts")
        << QByteArray("t crease 2/1/0/0 0 1 1") << QStringList() << "does not hold the values its counts \"2/1/0/0\" name";
    // With no counts word at all, the message quotes an empty one.
    QTest::addRow("no counts") << QByteArray("t crease") << QStringList() << "does not hold the values its counts \"\" name";
}

void TestObj::readerTags()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, kept);
    QFETCH(QString, refusal);
    HxObjRecords records;
    QString problem;
    const bool read = HxObjReader::read("# tags\r\n" + line + "\nv 0 0 0\n", &records, &problem);
    if (!refusal.isEmpty()) {
        QVERIFY(!read);
        QCOMPARE(problem, QStringLiteral("line 2: the %1 tag %2").arg(line.contains("crease") ? "crease" : "corner", refusal));
        return;
    }
    QVERIFY2(read, qPrintable(problem));
    QCOMPARE(tagRecords(records), kept);
}

void TestObj::builderLimitsGroupsAndSurfaces_data()
{
    // Records with this many names, the default's among them; a face uses each but the default.
    QTest::addColumn<int>("faceGroups");
    QTest::addColumn<int>("surfaces");
    QTest::addColumn<bool>("built");
    // 65536 names with the default among them: 65535 faces use the others, and this is the largest
    // number still built.
    QTest::addRow("65536 groups") << 0x10000 << 1 << true;
    // Refused although faces use only 65536 of the groups, because the limit counts the default's
    // name too.
    QTest::addRow("65537 groups") << 0x10001 << 1 << false;
    QTest::addRow("65537 surfaces") << 1 << 0x10001 << false;
}

void TestObj::builderLimitsGroupsAndSurfaces()
{
    QFETCH(int, faceGroups);
    QFETCH(int, surfaces);
    QFETCH(bool, built);
    HxObjRecords records;
    // One triangle serves all the faces, each of which starts at corner 0 and takes three, so the
    // records stay small however many groups there are.
    records.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    records.corners = {0, 1, 2};
    // Group 0 stays unused as long as there are others. With one group the max() still yields a
    // single face, and min() puts it in group 0, so the surface row has a face that uses the last
    // surface.
    for (int g = 1; g < std::max(faceGroups, 2); ++g)
        records.faces.push_back({0, 3, std::min(g, faceGroups - 1), surfaces - 1, g});
    for (int g = 0; g < faceGroups; ++g)
        records.faceGroups << QStringLiteral("g%1").arg(g);
    for (int m = 0; m < surfaces; ++m)
        records.materials << QStringLiteral("m%1").arg(m);
    QString problem;
    const HxSharedPtr<HxFacetMesh> mesh = HxObjMeshBuilder::build(records, QStringLiteral("many"), &problem);
    QCOMPARE(bool(mesh), built);
    if (!built) {
        // Groups and surfaces share one message, so it does not say which of the two went over.
        QCOMPARE(problem, QStringLiteral("it has more than 65536 groups or surfaces"));
        return;
    }
    // No face is in the default group: the first name takes its place.
    QCOMPARE(mesh->getNumFaceGroups(), faceGroups - 1);
    // With the default dropped the mesh indices are one lower than the records': the last name,
    // 65535 in the records, is group 65534 here. Looking it up through the last facet checks that
    // the faces were renumbered to match.
    QCOMPARE(mesh->getFaceGroup(mesh->getFacet(mesh->getNumFacets() - 1).m_faceGroupIndex)->getName(), records.faceGroups.last());
}

void TestObj::libraryEntries_data()
{
    QTest::addColumn<QByteArray>("text");
    // name=entry, in order of the names
    QTest::addColumn<QStringList>("entries");
    // Comments and blank lines are held back until it is known what follows. Before a `newmtl`
    // they do not join the entry above, and blank lines at the end of the text are dropped too.
    QTest::addRow("comments and blank lines before a name go with it")
        << QByteArray("# made by hand\nnewmtl a\nKd 1 0 0\n\n# the next one\nnewmtl b\nKs 1 1 1\n  \n")
        << QStringList{"a=Kd 1 0 0\n", "b=Ks 1 1 1\n"};
    QTest::addRow("a comment inside an entry stays")
        << QByteArray("newmtl a\n# red\nKd 1 0 0\nillum 1\n") << QStringList{"a=# red\nKd 1 0 0\nillum 1\n"};
    QTest::addRow("the first entry of a name counts")
        << QByteArray("newmtl a\nKd 1 0 0\nnewmtl a\nKd 0 1 0\n") << QStringList{"a=Kd 1 0 0\n"};
    // Inside an entry the lines end in "\n" whatever the file used, and each run of blanks or tabs
    // in a name becomes one blank.
    QTest::addRow("every line end, names simplified")
        << QByteArray("newmtl  Skin \t tone \r\nKd 1 1 1\r\nnewmtl b\rKs 0 0 0\r") << QStringList{"Skin tone=Kd 1 1 1\n", "b=Ks 0 0 0\n"};
    // "newmtlb" starts no entry and stays as an ordinary line of a, while the indented `newmtl`
    // followed by a tab does start one.
    QTest::addRow("newmtl only as a word of its own")
        << QByteArray("newmtl a\nnewmtlb\n  newmtl\tc\n") << QStringList{"a=newmtlb\n", "c="};
    // The nameless entry is kept under an empty key, which sorts first. Its last line has no line
    // end in the file and is given one.
    QTest::addRow("an entry without lines, and one without a name")
        << QByteArray("newmtl a\nnewmtl\nKd 0 0 1") << QStringList{"=Kd 0 0 1\n", "a="};
    // Lines before the first `newmtl` belong to no entry and are lost.
    QTest::addRow("no entries") << QByteArray("Kd 1 0 0\n# nothing named\n") << QStringList();
}

void TestObj::libraryEntries()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, entries);
    const QHash<QString, QString> read = HxObjMaterials::entries(text);
    QStringList names = read.keys();
    // A QHash has no fixed order, so the names are sorted to make the comparison repeatable.
    names.sort();
    QStringList got;
    for (const QString& name : names)
        got << name + QLatin1Char('=') + read.value(name);
    QCOMPARE(got, entries);
}

void TestObj::libraryEntryColour_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("colour"); // empty: none
    // Each part is scaled to 0..255 and rounded: 0.5 gives 128, hex 80.
    QTest::addRow("three numbers") << "Kd 1 0.5 0\n" << "#ff8000";
    QTest::addRow("one number, a grey") << "Kd 0.25\n" << "#404040";
    QTest::addRow("clamped to 0 and 1") << "Kd 2 -1 0.5\n" << "#ff0080";
    QTest::addRow("blanks and tabs") << "Ns 10\n  Kd\t0  0 1 \n" << "#0000ff";
    QTest::addRow("the first Kd line counts") << "Kd 0 1 0\nKd 1 0 0\n" << "#00ff00";
    // The search stops at the first Kd line even if it cannot be read, so the good line after it
    // is not used.
    QTest::addRow("the first Kd line decides, even unread") << "Kd 1 0\nKd 1 0 0\n" << QString();
    QTest::addRow("two numbers") << "Kd 1 0\n" << QString();
    QTest::addRow("not a number") << "Kd red 0 0\n" << QString();
    QTest::addRow("not finite") << "Kd nan 0 0\n" << QString();
    // Kd must be a whole word: "Kdx" does not count, and neither does Ka.
    QTest::addRow("no Kd line") << "Ka 1 1 1\nKdx 1 1 1\n" << QString();
}

void TestObj::libraryEntryColour()
{
    QFETCH(QString, entry);
    QFETCH(QString, colour);
    const QColor read = HxObjMaterials::entryColour(entry);
    // An invalid QColor also names itself "#000000", so without this check "no colour" would look
    // like black.
    QCOMPARE(read.isValid() ? read.name() : QString(), colour);
}

void TestObj::libraryWritten_data()
{
    // One surface, "Skin", with this entry and colour; `written` follows its `newmtl` line.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("grey");
    const QString entry = QStringLiteral("Ka 0 0 0\n  Kd 0.5 0.5 0.5\nmap_Kd skin.png\n");
    // 0.5 becomes 128 in eight bits, equal to the surface's colour, so the entry goes out
    // untouched, the indent of its Kd line included.
    QTest::addRow("entry, its own colour") << entry << QColor(128, 128, 128) << entry.toUtf8() << false;
    // 0.501 differs from 0.5 as a number but also rounds to 128, so it does not count as a new
    // colour.
    QTest::addRow("entry, a colour within eight bits of its own")
        << entry << QColor::fromRgbF(0.501, 0.5, 0.5) << entry.toUtf8() << false;
    QTest::addRow("entry, no colour") << entry << QColor() << entry.toUtf8() << false;
    // Only the Kd line is replaced, and it loses its indent; the lines around it keep their text
    // and order.
    QTest::addRow("entry, another colour: its Kd line says so")
        << entry << QColor(255, 0, 0) << QByteArray("Ka 0 0 0\nKd 1 0 0\nmap_Kd skin.png\n") << false;
    QTest::addRow("entry without Kd, a colour: one is added first")
        << QStringLiteral("Ns 20") << QColor(0, 0, 255) << QByteArray("Kd 0 0 1\nNs 20\n") << false;
    QTest::addRow("no entry, a colour")
        << QString() << QColor(255, 0, 0) << QByteArray("Kd 1 0 0\nKa 0 0 0\nKs 0 0 0\nd 1\nillum 1\n") << false;
    // Without entry or colour the surface is written as a 0.8 grey, and its name is handed back in
    // `uncoloured`.
    QTest::addRow("no entry, no colour")
        << QString() << QColor() << QByteArray("Kd 0.8 0.8 0.8\nKa 0 0 0\nKs 0 0 0\nd 1\nillum 1\n") << true;
}

void TestObj::libraryWritten()
{
    QFETCH(QString, entry);
    QFETCH(QColor, colour);
    QFETCH(QByteArray, written);
    QFETCH(bool, grey);
    QString problem;
    const HxSharedPtr<HxFacetMesh> mesh = meshOf("v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl Skin\nf 1 2 3\n", &problem);
    QVERIFY2(mesh, qPrintable(problem));
    HxFacetShape shape(QStringLiteral("Default"), mesh.get());
    // Index 0 is used below, so it must be Skin: the default surface, which no face uses, takes no
    // place of its own.
    QCOMPARE(shape.getNumMaterials(), 1);
    shape.getMaterial(0)->setLibraryEntry(entry);
    shape.getMaterial(0)->setColor(colour);
    QStringList uncoloured;
    QCOMPARE(HxObjMaterials::libraryText({&shape}, &uncoloured), "# Surfaces written by hxhost\n\nnewmtl Skin\n" + written);
    QCOMPARE(uncoloured, grey ? QStringList{QStringLiteral("Skin")} : QStringList());
}

void TestObj::writerText_data()
{
    // `input` is read, built and written `objects` times into one file.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("objects");
    QTest::addColumn<QByteArray>("written");
    const QByteArray head = "# Written by hxhost\nmtllib w.mtl\n";
    // The output repeats the input line for line. The second face shares the group, surface and
    // smoothing of the first, so nothing is written between them.
    QTest::addRow("groups, surfaces and smoothing where they change")
        << QByteArray("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\nv 0 2 0\n"
                      "g Front\nusemtl Skin\ns 3\nf 1 2 3 4\nf 2 5 6 3\nusemtl Cloth\ns off\nf 4 3 7\ng Back\nf 3 6 7\n")
        << 1
        << head + "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\nv 0 2 0\n"
                  "g Front\nusemtl Skin\ns 3\nf 1 2 3 4\nf 2 5 6 3\nusemtl Cloth\ns off\nf 4 3 7\ng Back\nf 3 6 7\n";
    QTest::addRow("corners in every form")
        << QByteArray("v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0.5\nvn 0 0 1\n"
                      "f 1/1 2/2 3/1\nf 2//1 4//1 3//1\nf 1/1/1 2 3/2/1\n")
        << 1
        << head + "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0.5\nvn 0 0 1\n"
                  "f 1/1 2/2 3/1\nf 2//1 4//1 3//1\nf 1/1/1 2 3/2/1\n";
    // Each number gets the fewest digits that read back as the same float: 0.333333343 shrinks to
    // 0.33333334, and -100000 becomes -1e+05.
    QTest::addRow("numbers as short as they read back")
        << QByteArray("v 0.1 -100000 1e-07\nv 3.4028235e38 1.17549435e-38 -0.25\nv 0.333333343 2.5 7\nf 1 2 3\n")
        << 1
        << head + "v 0.1 -1e+05 1e-07\nv 3.4028235e+38 1.1754944e-38 -0.25\nv 0.33333334 2.5 7\n"
                  "f 1 2 3\n";
    // The crease tag over two edges is split in two, each with the shared 2.5. The order follows
    // the mesh and not the input: edge 0-1 before 1-2, vertex 0 before 3.
    QTest::addRow("sharpness one tag an edge and a vertex")
        << QByteArray("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\nt crease 4/1/0 1 2 0 1 2.5\nt corner 2/2/0 3 0 1 0.5\n")
        << 1
        << head + "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"
                  "t crease 2/1/0 0 1 2.5\nt crease 2/1/0 1 2 2.5\nt corner 1/1/0 0 0.5\nt corner 1/1/0 3 1\n";
    // The second object's indices count on; its groups are named again (after
    // an `o` line a face without one is in the object's), but the smoothing
    // group goes on from the first object's last facet. A file without
    // `usemtl` lines is written without them.
    QTest::addRow("two objects")
        << QByteArray("v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\ns 3\nf 1/1 2/1/1 3\ns off\nf 3 2 1//1\ns 3\nf 1 2 3\nt corner 1/1/0 2 4\n")
        << 2
        << head + "o First\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n"
                  "g default\ns 3\nf 1/1 2/1/1 3\ns off\nf 3 2 1//1\ns 3\nf 1 2 3\nt corner 1/1/0 2 4\n"
                  "o Second part\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n"
                  "g default\nf 4/2 5/2/2 6\ns off\nf 6 5 4//2\ns 3\nf 4 5 6\nt corner 1/1/0 5 4\n";
}

void TestObj::writerText()
{
    QFETCH(QByteArray, input);
    QFETCH(int, objects);
    QFETCH(QByteArray, written);
    QString problem;
    const HxSharedPtr<HxFacetMesh> mesh = meshOf(input, &problem);
    QVERIFY2(mesh, qPrintable(problem));
    const HxFacetShape shape(QStringLiteral("Default"), mesh.get());
    // A single object has an empty name, and no `o` line is written for it.
    QList<HxObjWriter::Object> list{{objects > 1 ? QStringLiteral("First") : QString(), &shape}};
    // The same shape is listed twice, so the writer itself has to shift the second copy's indices.
    // The line break and extra blanks in its name must not reach the `o` line, which reads "Second
    // part".
    if (objects > 1)
        list.append({QStringLiteral(" Second \n part "), &shape});
    const QByteArray text = HxObjWriter::objText(list, QStringLiteral("w.mtl"));
    // Compared as strings, so a failure prints the two texts.
    QCOMPARE(QString::fromUtf8(text), QString::fromUtf8(written));
}

QTEST_MAIN(TestObj)
#include "tst_obj.moc"
