// Carrying groups by proximity onto a mesh of another topology: between two
// resolutions of one body every kind lands where the shapes agree, far
// elements keep what they had, on a mesh of the same topology it is the
// same-topology copy, one undo step gives every record back, refusals change
// nothing; the script call, and Edit > Transfer Groups by Proximity... in
// hxhost with its dialog, also while the source or target is deleted.
#include "hxbodyfixture.h"
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "app/hxhostwindow.h"
#include "app/hxscripthost.h"
#include "app/hxtransfergroupscommand.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxproximitytransfer.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScriptEngine>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {
// Runs what is still queued: first the events already posted, then what the event loop has
// pending. Checks that follow would otherwise look at the state before delayed updates.
void flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Everything the source has, and its weights; no limit to the distance unless given.
HxProximityTransfer::Request everything(const HxFacetShape& from, float maxDistance = std::numeric_limits<float>::infinity())
{
    // The group list is read from the shape passed in, so that shape has to be the source of the
    // transfer: a group the source lacks is refused, as refusals() checks with "Elbow". Infinity
    // as the distance means that no element counts as too far.
    HxProximityTransfer::Request request;
    request.what.selection = request.what.hidden = true;
    request.what.groups = HxGroupTransfer::groupsOf(from);
    request.values = QStringList{QStringLiteral("weights")};
    request.maxDistance = maxDistance;
    return request;
}

// Drops order and duplicates, so comparisons made through it check membership and not the sequence
// of the list.
QSet<int> setOf(const QVector<int>& v)
{
    return QSet<int>(v.begin(), v.end());
}

// Design-unit heights where each part starts and ends, and how far from a
// border an element must lie to be checked: two rows of the coarser mesh.
const float c_partRange[3][2] = {{0.0f, 0.9f}, {0.9f, 1.8f}, {1.85f, 2.45f}};
// In design units, like the table above. On a border the nearest source element may belong to the
// neighbouring part, so elements this close to one are left out of the checks.
constexpr float c_heightMargin = 0.1f;
// In degrees, on either side of the edge of the chest front at 40.
constexpr float c_angleMargin = 10.0f;

// The part is used as row index, so the table has to keep the order Legs, Torso, Head. With the
// margin of 0.1 a torso element counts between 1.0 and 1.7: height 1.35 is checked, 1.75 is not.
bool awayFromPartEnds(HxBodyFixture::Part part, float y)
{
    return y > c_partRange[part][0] + c_heightMargin && y < c_partRange[part][1] - c_heightMargin;
}

// The dialog needs a button box that holds the given standard button, as neither lookup is tested
// for null. The click goes through the dialog's own handling of the button, as a user's would.
void pressButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}
} // namespace

// QtTest calls init() and cleanup() around each test function, and around each data row of those
// with a _data() slot. Every row therefore starts with a fresh environment and may change or
// delete what is in it.
class TestProximityTransfer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void carriesEachKindBetweenResolutions_data();
    void carriesEachKindBetweenResolutions();
    void leavesFarElementsAlone();
    void onTheSameTopologyItIsTheCopy();
    void undoRestoresEveryKind();
    void refusals_data();
    void refusals();
    void scriptTransfersAndRefuses();
    void menuCommandRunsThroughItsDialog();
    void deletedWhileTheDialogIsOpen_data();
    void deletedWhileTheDialogIsOpen();

private:
    // The window with the plug-in's tools, the selection tool on `node`.
    void openWindow(HxHostWindow& window, HxPluginManager& plugins, HxNode* node);

    // Holds the scene that the fixtures below are built in, so init() makes it before them and
    // their pointers are not to be used once cleanup() has reset it.
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    // The body as the sample has it, and at a finer resolution.
    HxBodyFixture m_body;
    HxBodyFixture m_fine;
    // Set by openWindow() and null in tests without a window. Callers check it after openWindow()
    // to learn whether the set-up got as far as the tool.
    HxPolygonSelectionTool* m_tool = nullptr;
};

// Runs once before the first test. QApplication takes ownership of the style, so it is not deleted
// here.
void TestProximityTransfer::initTestCase()
{
    QApplication::setStyle(new HxStyle);
}

// Only the 48 by 16 body gets groups here. The 64 by 20 body stays without them, so the named
// groups a test finds there afterwards came with the transfer, unless the test added its own.
void TestProximityTransfer::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    m_scene = HxTestScene::build(m_env->scene());
    m_body = HxBodyFixture::build(m_env->scene(), QStringLiteral("Body"), 48, 16);
    m_body.addGroups();
    m_fine = HxBodyFixture::build(m_env->scene(), QStringLiteral("Body 2"), 64, 20);
}

// A modal answer still pending would reach into the next test, so there must be none left when a
// test ends. The tool pointer is cleared before the environment goes.
void TestProximityTransfer::cleanup()
{
    QCOMPARE(HxModalAnswer::pending(), 0);
    m_tool = nullptr;
    m_env.reset();
}

// Each row repeats the whole transfer with all kinds and then looks at its own kind, so a failure
// names the kind that went wrong.
void TestProximityTransfer::carriesEachKindBetweenResolutions_data()
{
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"faceGroup", "surface", "region", "facetSet", "edgeSet", "vertexSet", "rigidityGroup",
                             "weights", "selection"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// One transfer carries everything, then the row's kind is checked against the shape of the fine
// body: expected values come from an element's part, height and angle, not from the source's
// indices, which mean nothing on the other mesh.
void TestProximityTransfer::carriesEachKindBetweenResolutions()
{
    QFETCH(QString, kind);
    // The selection: the chest front's facets and the crown; the lowest leg rows hidden.
    HxFacetMesh* source = m_body.mesh;
    // The first argument is the element type: 0 for facets, as here, and 2 for vertices, as for
    // the crown below.
    source->setElementsSelected(0, m_body.shape->findFacetSelectionGroup(QStringLiteral("Chest Front"))->getIndices(), true);
    source->setElementsSelected(2, {m_body.crown}, true);
    // Leg facets whose centre lies below 0.3 in design units. The same limit is used again below
    // to tell which fine facets must be hidden.
    QVector<int> low;
    for (int f = 0; f < source->getNumFacets(); ++f) {
        if (m_body.facetParts[f] == HxBodyFixture::Legs && HxBodyFixture::heightOf(m_body.facetCentre(f)) < 0.3f)
            low << f;
    }
    source->setFacetsHidden(low, true);

    HxFacetMesh* mesh = m_fine.mesh;
    // However many kinds are carried, the target may announce its change just once, so listeners
    // do not see it half transferred.
    QSignalSpy changed(mesh, &HxFacetMesh::meshChanged);
    const HxProximityTransfer::Report report = HxProximityTransfer::transfer(*m_body.shape, *m_fine.shape, everything(*m_body.shape));
    QVERIFY2(report.ok(), qPrintable(report.error));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(report.farFacets + report.farEdges + report.farVertices, 0);

    // Facets: checked away from the borders of their group.
    static const char* const partNames[3] = {"Legs", "Torso", "Head"};
    static const char* const regions[3] = {"Lower", "Upper", "Face"};
    // Counts the facets that were really compared. Without it a loop that skips nearly everything
    // would pass.
    int checked = 0;
    HxRigidityGroup* rigid = m_fine.shape->findRigidityGroup(QStringLiteral("Head"));
    QVERIFY(rigid);
    // The transfer has to create these groups on the target, as the fine body had none of them.
    // They are turned into sets because each facet is looked up in them.
    const QSet<int> front = setOf(m_fine.shape->findFacetSelectionGroup(QStringLiteral("Chest Front"))->getIndices());
    const QSet<int> rigidFacets = setOf(rigid->getRigidFacetIndexes(m_fine.shape));
    const QSet<int> referenceFacets = setOf(rigid->getReferenceFacetIndexes(m_fine.shape));
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        const HxBodyFixture::Part part = m_fine.facetParts[f];
        const QVector3D c = m_fine.facetCentre(f);
        const float y = HxBodyFixture::heightOf(c);
        if (!awayFromPartEnds(part, y))
            continue;
        const float angle = std::fabs(HxBodyFixture::angleOf(c));
        const HxFacet& facet = mesh->getFacet(f);
        const QByteArray at = QByteArray("facet ") + QByteArray::number(f);
        if (kind == QLatin1String("faceGroup")) {
            QCOMPARE(mesh->getFaceGroup(facet.m_faceGroupIndex)->getName(), QLatin1String(partNames[part]));
        } else if (kind == QLatin1String("surface")) {
            // Compared by name, since the same surface may have another index on the target. The
            // legs have no surface name of their own here, so theirs is read from the source's
            // first material.
            const QString expected = part == HxBodyFixture::Legs ? m_body.shape->getMaterial(0)->getName()
                                     : part == HxBodyFixture::Torso ? QStringLiteral("Shirt")
                                                                    : QStringLiteral("Skin");
            QCOMPARE(m_fine.shape->getMaterial(facet.m_materialIndex)->getName(), expected);
        } else if (kind == QLatin1String("region")) {
            // A facet must be in the region of its own part and in neither of the other two, so an
            // extra membership fails as well as a missing one.
            for (int r = 0; r < 3; ++r) {
                const HxGeometryRegion* region = m_fine.shape->getGeometryRegion()->findRegion(QLatin1String(regions[r]));
                QVERIFY2(region->getRegionFacetList().contains(f) == (r == part), at);
            }
        } else if (kind == QLatin1String("facetSet") || kind == QLatin1String("selection")) {
            // At 35 degrees a facet is skipped, at 25 it must be in the set if it is on the torso,
            // at 55 it must not be. The skip also passes by the counter at the end of the loop.
            if (std::fabs(angle - 40.0f) < c_angleMargin)
                continue;
            const bool inFront = part == HxBodyFixture::Torso && angle < 40.0f;
            if (kind == QLatin1String("facetSet"))
                QVERIFY2(front.contains(f) == inFront, at);
            else
                QVERIFY2(mesh->hasElementFlag(0, f, HxFacetMesh::c_facetSelected, false) == inFront, at);
            // The selection row checks hiding too, with a border of its own at height 0.3: leg
            // facets at 0.15 must be hidden, those at 0.45 must not, and those from 0.2 to 0.4 are
            // not checked.
            const bool hidden = part == HxBodyFixture::Legs && y < 0.3f;
            if (std::fabs(y - 0.3f) > c_heightMargin)
                QVERIFY2(mesh->hasElementFlag(0, f, HxFacetMesh::c_facetHidden, false) == hidden, at);
        } else if (kind == QLatin1String("rigidityGroup")) {
            QVERIFY2(rigidFacets.contains(f) == (part == HxBodyFixture::Head), at);
            if (std::fabs(y - 1.7f) > c_heightMargin)
                QVERIFY2(referenceFacets.contains(f) == (part == HxBodyFixture::Torso && y > 1.7f), at);
        }
        ++checked;
    }
    // More than half of the facets must have been compared, after the margins took their share.
    QVERIFY2(checked > mesh->getNumFacets() / 2, qPrintable(QString::number(checked)));

    // Vertices, edges and weights, which need no margin but where noted.
    QSet<int> heads, left;
    // The head's vertices are exactly the rigid ones expected further down. No margin is needed,
    // as parts are told apart by the fixture's own record and not by height.
    for (int v = 0; v < mesh->getNumVertices(); ++v) {
        if (m_fine.vertexParts[v] == HxBodyFixture::Head)
            heads << v;
    }
    // The target's own edges around the neck. Both the edge set and the edge weights of 2 are
    // expected on exactly these.
    const QVector<int> seam = m_fine.ringEdges(m_fine.neckSeamRing);
    if (kind == QLatin1String("vertexSet")) {
        QCOMPARE(m_fine.shape->findVertexSelectionGroup(QStringLiteral("Crown"))->getIndices(), QVector<int>({m_fine.crown}));
        const QSet<int> side = setOf(m_fine.shape->findVertexSelectionGroup(QStringLiteral("Left Side"))->getIndices());
        int sides = 0;
        for (int v = 0; v < mesh->getNumVertices(); ++v) {
            // Brings x to design units. The sign decides the side, so vertices close to the middle
            // are left out: -3.5 gives -0.05 and must be in the set, 1.4 gives 0.02 and is
            // skipped.
            const float x = mesh->getVertex(v).x() / 70.0f;
            if (std::fabs(x) > 0.03f) {
                QVERIFY2(side.contains(v) == (x < 0.0f), qPrintable(QString::number(v)));
                ++sides;
            }
        }
        // Guards against the middle band swallowing most vertices, as the facet count does above.
        QVERIFY(sides > mesh->getNumVertices() / 2);
    } else if (kind == QLatin1String("rigidityGroup")) {
        QCOMPARE(setOf(rigid->getRigidVertexIndexes()), heads);
        QCOMPARE(setOf(rigid->getReferenceVertexIndexes()), setOf(m_fine.torsoTopRing));
    } else if (kind == QLatin1String("edgeSet")) {
        QCOMPARE(m_fine.shape->findEdgeSelectionGroup(QStringLiteral("Neck Seam"))->getIndices(), seam);
    } else if (kind == QLatin1String("weights")) {
        // Edge weights are not blended: an edge has either the seam's 2 or 0, with nothing between
        // them next to the seam.
        const QSet<int> seamEdges = setOf(seam);
        for (int e = 0; e < mesh->getNumEdges(); ++e)
            QCOMPARE(mesh->getEdgeWeightsPtr()[e], seamEdges.contains(e) ? 2.0f : 0.0f);
        // Torso vertices take their height, interpolated between the source's rings.
        int torso = 0;
        // On the source a torso vertex weighs as much as its height, and other parts weigh 0. A
        // fine vertex at height 1.35 lies between two source rings and must still get 1.35, within
        // 0.01; taking the nearest vertex's weight would miss that.
        for (int v = 0; v < mesh->getNumVertices(); ++v) {
            const HxBodyFixture::Part part = m_fine.vertexParts[v];
            const float y = HxBodyFixture::heightOf(mesh->getVertex(v));
            if (!awayFromPartEnds(part, y))
                continue;
            const float expected = part == HxBodyFixture::Torso ? y : 0.0f;
            QVERIFY2(std::fabs(mesh->getVertexWeight(v) - expected) < 0.01f,
                     qPrintable(QStringLiteral("vertex %1: %2, not %3").arg(v).arg(double(mesh->getVertexWeight(v))).arg(double(expected))));
            // The comparison adds 1 for a torso vertex and 0 for others.
            torso += part == HxBodyFixture::Torso;
        }
        // With 64 vertices around, more than 640 torso vertices must have been compared.
        QVERIFY(torso > m_fine.around * 10);
    } else if (kind == QLatin1String("selection")) {
        QCOMPARE(mesh->selectedElements(2, false), QVector<int>({m_fine.crown}));
    }

    // The report counts what took each kind.
    QCOMPARE(report.took[HxGroupTransfer::FaceGroup], mesh->getNumFacets());
    // Edges outside the seam are not counted, although they were looked at too: the number is of
    // elements that are in a set, here one ring.
    QCOMPARE(report.took[HxGroupTransfer::EdgeSet], m_fine.around);
    QCOMPARE(report.selection[0], mesh->getNumFacets());
    // The outer index follows the order of the requested values, here just the weights. Inside it
    // 0 is for edges and 1 for vertices; the script test reads the edge count at 0.
    QCOMPARE(report.valueCounts.value(0)[1], mesh->getNumVertices());
    QVERIFY2(report.text(QStringLiteral("Body"), QStringLiteral("Body 2"))
                 .startsWith(QStringLiteral("Transferred from Body to Body 2: 4,032 facets took face groups, 4,032 facets took surfaces, ")),
             qPrintable(report.text(QStringLiteral("Body"), QStringLiteral("Body 2"))));
}

// Works on a target where one part is out of reach and the rest is not, so both outcomes show in a
// single transfer. The records given to the head differ from the source's, which tells kept from
// taken.
void TestProximityTransfer::leavesFarElementsAlone()
{
    // The fine body's head lifted a metre off, with records of its own there.
    HxFacetMesh* mesh = m_fine.mesh;
    QVector<int> headFacets, headVertices;
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        if (m_fine.facetParts[f] == HxBodyFixture::Head)
            headFacets << f;
    }
    // The moves and new records go into one edit, closed by finishEdit() before the transfer reads
    // the mesh.
    mesh->beginEdit(false);
    for (int v = 0; v < mesh->getNumVertices(); ++v) {
        if (m_fine.vertexParts[v] != HxBodyFixture::Head)
            continue;
        headVertices << v;
        // A lift of 100 against the limit of 5 used below puts the whole head out of reach.
        mesh->setVertex(v, mesh->getVertex(v) + QVector3D(0, 100, 0));
        mesh->setVertexWeight(v, 0.5f);
    }
    mesh->createFaceGroup(QStringLiteral("Hat"));
    for (int f : headFacets)
        mesh->setFacetFaceGroup(f, mesh->findFaceGroupIndex(QStringLiteral("Hat")));
    const QVector<int> seam = m_fine.ringEdges(m_fine.neckSeamRing);
    // Weights are set by the edge's two vertices but read back by edge index, hence the lookup of
    // both ends.
    for (int e : seam)
        mesh->setEdgeWeight(mesh->getEdge(e).m_vertIndices[0], mesh->getEdge(e).m_vertIndices[1], 0.5f);
    // The second argument creates the set. It bears the same name as one on the source but holds
    // another vertex, so the test can see whether a far vertex keeps its membership when the names
    // meet.
    m_fine.shape->findVertexSelectionGroup(QStringLiteral("Crown"), true)->setIndices({headVertices.first()});
    mesh->finishEdit();
    // An edge is counted by the part of its first vertex alone, which is enough as long as no edge
    // joins two parts.
    int headEdges = 0;
    for (int e = 0; e < mesh->getNumEdges(); ++e)
        headEdges += m_fine.vertexParts[mesh->getEdge(e).m_vertIndices[0]] == HxBodyFixture::Head;

    const HxProximityTransfer::Report report = HxProximityTransfer::transfer(*m_body.shape, *m_fine.shape, everything(*m_body.shape, 5.0f));
    QVERIFY2(report.ok(), qPrintable(report.error));
    QCOMPARE(report.farFacets, headFacets.size());
    QCOMPARE(report.farVertices, headVertices.size());
    QCOMPARE(report.farEdges, headEdges);
    // The report writes numbers with English thousands separators, such as 1,408, whatever the
    // locale of the machine, so the expected text is formatted the same way.
    const QLocale english(QLocale::English);
    const QString text = report.text(QStringLiteral("Body"), QStringLiteral("Body 2"));
    QVERIFY2(text.endsWith(QStringLiteral("; %1 facets, %2 edges and %3 vertices were too far.")
                               .arg(english.toString(headFacets.size()), english.toString(headEdges), english.toString(headVertices.size()))),
             qPrintable(text));

    // The head keeps its own.
    const int hat = mesh->findFaceGroupIndex(QStringLiteral("Hat"));
    for (int f : headFacets)
        QCOMPARE(int(mesh->getFacet(f).m_faceGroupIndex), hat);
    for (int v : headVertices)
        QCOMPARE(mesh->getVertexWeight(v), 0.5f);
    for (int e : seam)
        QCOMPARE(mesh->getEdgeWeightsPtr()[e], 0.5f);
    // The source's crown has no vertex of the target within reach, so nothing is added to the set
    // and its one old member stays.
    QCOMPARE(m_fine.shape->findVertexSelectionGroup(QStringLiteral("Crown"))->getIndices(), QVector<int>({headVertices.first()}));
    // The region is created on the target although no facet took it: it must be found, and be
    // empty.
    QVERIFY(m_fine.shape->getGeometryRegion()->findRegion(QStringLiteral("Face"))->getRegionFacetList().isEmpty());
    // One group can be carried in part. Its rigid vertices are on the lifted head and are left
    // out, while its reference vertices on the torso's top ring are near and arrive.
    HxRigidityGroup* rigid = m_fine.shape->findRigidityGroup(QStringLiteral("Head"));
    QVERIFY(rigid->getRigidVertexIndexes().isEmpty());
    QCOMPARE(setOf(rigid->getReferenceVertexIndexes()), setOf(m_fine.torsoTopRing));
    // The rest took the source's.
    QCOMPARE(mesh->getFaceGroup(mesh->getFacet(m_fine.around * m_fine.rings + 5).m_faceGroupIndex)->getName(), QStringLiteral("Torso"));
}

// Compares the two ways of carrying groups on equal meshes: one twin gets the copy by index, the
// other the transfer by distance, and their described records must match line by line.
void TestProximityTransfer::onTheSameTopologyItIsTheCopy()
{
    m_scene.addGroups();
    m_scene.addTopologyRecords();
    m_scene.select(0, {0, 1});
    m_scene.hideFacets({4});
    // Lists come ascending by proximity: the source's are written so.
    for (HxRigidityGroup* group : m_scene.shape->getRigidityGroups()) {
        // The copy keeps the source's order, so unsorted lists would make the two results differ
        // in order alone.
        QVector<int> rigid = group->getRigidVertexIndexes(), facets = group->getRigidFacetIndexes(m_scene.shape);
        std::sort(rigid.begin(), rigid.end());
        std::sort(facets.begin(), facets.end());
        group->setRigidVertexIndexes(rigid);
        group->setRigidFacetIndexes(m_scene.shape, facets.constData(), facets.size());
    }
    HxFacetShape* twin = HxTestScene::addTwin(m_env->scene(), QStringLiteral("Twin"));
    HxFacetShape* copied = HxTestScene::addTwin(m_env->scene(), QStringLiteral("Copy"));
    HxProximityTransfer::Request request = everything(*m_scene.shape);
    // The weights are taken out for this comparison, since the copy does not carry them.
    request.values.clear();
    // An empty string means that the copy succeeded; otherwise it would be the error.
    QCOMPARE(HxGroupTransfer::copy(*m_scene.shape, *copied, request.what), QString());
    QVERIFY(HxProximityTransfer::transfer(*m_scene.shape, *twin, request).ok());
    QCOMPARE(m_scene.describeRecords(twin), m_scene.describeRecords(copied));
    // The copy leaves the weights out; they come by proximity as they are.
    QVERIFY(m_scene.describeRecords(twin) != m_scene.describeRecords());
    // Transfers again onto the same twin, now with weights. What it already holds must not be
    // doubled, as the records are then compared with the source's own.
    QVERIFY(HxProximityTransfer::transfer(*m_scene.shape, *twin, everything(*m_scene.shape)).ok());
    // The prop's group lists facets of the figure's shape, not of the twin's: it is not the twin's to take.
    auto own = [](QStringList records) {
        // The negative lookahead keeps the lines that do not begin with "rigidity Grip". It is
        // applied to both sides, so the comparison covers the remaining records.
        return records.filter(QRegularExpression(QStringLiteral("^(?!rigidity Grip)")));
    };
    QCOMPARE(own(m_scene.describeRecords(twin)), own(m_scene.describeRecords()));
}

void TestProximityTransfer::undoRestoresEveryKind()
{
    // The fine body has records of its own that the transfer replaces.
    m_fine.addGroups();
    // A face group, a vertex weight and an edge selection that the source does not have, so undo
    // must bring back old values and not merely remove new ones.
    m_fine.mesh->createFaceGroup(QStringLiteral("Extra"));
    m_fine.mesh->setFacetFaceGroup(3, m_fine.mesh->findFaceGroupIndex(QStringLiteral("Extra")));
    m_fine.mesh->setVertexWeight(0, 7.0f);
    m_fine.mesh->setElementsSelected(1, {5, 6}, true);
    HxUndoStack* stack = hxApp->getUndoStack();
    // Forgets the steps of the set-up. Only then does an empty stack after one undo prove that the
    // transfer made one step.
    stack->reset();
    const QStringList before = m_scene.describeRecords(m_fine.shape);
    {
        // Gathers what the transfer records into one named step. The braces matter: the gesture
        // has to end before the stack is asked for its text or undone.
        HxUndoGesture step(QStringLiteral("Transfer"));
        QVERIFY(HxProximityTransfer::transfer(*m_body.shape, *m_fine.shape, everything(*m_body.shape)).ok());
    }
    const QStringList after = m_scene.describeRecords(m_fine.shape);
    // If the transfer changed nothing, the undo check below would pass without proving anything.
    QVERIFY(after != before);
    QCOMPARE(stack->undoText(), QStringLiteral("Transfer"));
    stack->undo();
    QCOMPARE(m_scene.describeRecords(m_fine.shape), before);
    QVERIFY(!stack->canUndo());
    stack->redo();
    QCOMPARE(m_scene.describeRecords(m_fine.shape), after);
}

// The first column picks the branch in refusals(), the second is the complete message, compared
// word for word.
void TestProximityTransfer::refusals_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("error");
    QTest::newRow("no mesh") << "no mesh" << "Both objects need a mesh.";
    QTest::newRow("same shape") << "same" << "The source and the target are the same mesh.";
    QTest::newRow("bad group name") << "group" << "Region \"Elbow\" is not on the source.";
    QTest::newRow("source without facets") << "no facets" << "The source has no facets.";
    QTest::newRow("negative distance") << "distance" << "The maximum distance must be 0 or more.";
    QTest::newRow("unknown values") << "values" << "There are no values \"creases\" to transfer.";
}

void TestProximityTransfer::refusals()
{
    QFETCH(QString, what);
    QFETCH(QString, error);
    const HxFacetShape* from = m_body.shape;
    // Each row spoils one thing in a valid request. The request keeps naming the body's groups
    // even where the source is replaced by one without them, so a missing mesh, an equal mesh and
    // missing facets must be reported ahead of a missing group.
    HxProximityTransfer::Request request = everything(*m_body.shape);
    HxFacetShape meshless(QStringLiteral("Meshless"), nullptr);
    // One vertex and no facet: there is a mesh, so this gets past the check for a missing one and
    // is refused for its lack of facets.
    auto* points = new HxFacetMesh(QStringLiteral("Points"));
    points->addVertex(QVector3D(0, 100, 0));
    HxFacetShape pointsOnly(QStringLiteral("Points"), points);
    if (what == QLatin1String("no mesh"))
        from = &meshless;
    else if (what == QLatin1String("same"))
        from = m_fine.shape;
    else if (what == QLatin1String("group"))
        request.what.groups.append({HxGroupTransfer::Region, QStringLiteral("Elbow")});
    else if (what == QLatin1String("no facets"))
        from = &pointsOnly;
    else if (what == QLatin1String("distance"))
        request.maxDistance = -1.0f;
    else if (what == QLatin1String("values"))
        request.values << QStringLiteral("creases");
    // A refusal must come before the first change: the target sends no meshChanged and its records
    // read the same as before.
    const QStringList before = m_scene.describeRecords(m_fine.shape);
    QSignalSpy changed(m_fine.mesh, &HxFacetMesh::meshChanged);
    const HxProximityTransfer::Report report = HxProximityTransfer::transfer(*from, *m_fine.shape, request);
    QCOMPARE(report.error, error);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m_scene.describeRecords(m_fine.shape), before);
}

void TestProximityTransfer::scriptTransfersAndRefuses()
{
    HxPluginManager plugins;
    QScriptEngine engine;
    hxSetUpScriptEngine(engine, nullptr, plugins);
    // Returns the result as text, or the text of the exception if the script threw, so both can be
    // compared as strings.
    auto run = [&](const QString& script) {
        const QScriptValue value = engine.evaluate(script);
        return engine.hasUncaughtException() ? engine.uncaughtException().toString() : value.toString();
    };
    int headFacets = 0;
    for (HxBodyFixture::Part part : m_fine.facetParts)
        headFacets += part == HxBodyFixture::Head;
    // Just one face group is asked for, so only the head's facets are counted for it. Surfaces
    // were not asked for and have no count: join() writes undefined as nothing, which gives the
    // two spaces before the last 0 in the expected text.
    QCOMPARE(run(QStringLiteral("var r = Host.transferGroups('Body', 'Body 2', {groups: [{kind: 'faceGroup', name: 'Head'}, "
                                "{kind: 'edgeSet', name: 'Neck Seam'}], weights: true, maxDistance: 2});"
                                "[r.facets, r.took.faceGroup, r.took.edgeSet, r.took.weights[0], r.took.surface, r.farFacets].join(' ')")),
             QStringLiteral("%1 %2 %3 %4  0").arg(m_fine.mesh->getNumFacets()).arg(headFacets).arg(m_fine.around).arg(m_fine.mesh->getNumEdges()));
    QCOMPARE(m_fine.mesh->findFaceGroup(QStringLiteral("Head"))->getIndices().size(), headFacets);
    QVERIFY(run(QStringLiteral("r.text")).startsWith(QStringLiteral("Transferred from Body to Body 2: 1,408 facets took face groups, 64 edges took edge selection sets")));

    // Objects placed apart are compared where they are shown: the fine body's
    // node half a metre aside, its stored positions as far the other way.
    m_fine.mesh->beginEdit(false);
    // Stored x goes down by 50 and the node moves up by 50, so the body is shown where it was.
    // With a limit of 2, a comparison of stored positions would find elements too far.
    for (int v = 0; v < m_fine.mesh->getNumVertices(); ++v)
        m_fine.mesh->setVertex(v, m_fine.mesh->getVertex(v) - QVector3D(50, 0, 0));
    m_fine.mesh->finishEdit();
    m_fine.node->setWSPos(QVector3D(50, 0, 0));
    // The variable from the first call still exists, as the same engine runs both scripts.
    QCOMPARE(run(QStringLiteral("r = Host.transferGroups('Body', 'Body 2', {groups: [{kind: 'region', name: 'Face'}], maxDistance: 2});"
                                "[r.farFacets, r.farVertices, r.took.region].join(' ')")),
             QStringLiteral("0 0 %1").arg(headFacets));

    const QStringList before = m_scene.describeRecords(m_fine.shape);
    // Three sorts of exception are told apart: TypeError for a value of the wrong type,
    // ReferenceError for an unknown key or node, and Error with both object names for what the
    // transfer itself refuses.
    const struct
    {
        QString from, what, error;
    } refused[] = {
        {"Body", "{maxDistance: -1}",
         "Error: Cannot transfer from \"Body\" to \"Body 2\": The maximum distance must be 0 or more."},
        {"Body", "{maxDistance: 'far'}", "TypeError: maxDistance must be a number."},
        {"Body", "{weight: true}",
         "ReferenceError: What to transfer: no key \"weight\"; the keys are selection, hidden, groups, weights, maxDistance."},
        {"Body", "{groups: [{kind: 'region', name: 'Elbow'}]}",
         "Error: Cannot transfer from \"Body\" to \"Body 2\": Region \"Elbow\" is not on the source."},
        {"Body 2", "{}", "Error: Cannot transfer from \"Body 2\" to \"Body 2\": The source and the target are the same mesh."},
        {"Nobody", "{}", "ReferenceError: There is no node \"Nobody\"."},
    };
    for (const auto& r : refused) {
        // The script catches the exception itself and returns its text. If the call were accepted
        // it would return "done", which matches no expected message.
        QCOMPARE(run(QStringLiteral("try { Host.transferGroups('%1', 'Body 2', %2); 'done' } catch (e) { String(e) }").arg(r.from, r.what)),
                 r.error);
        QCOMPARE(m_scene.describeRecords(m_fine.shape), before);
    }
}

// The plug-in has to be loaded and installed before its tool can be activated, and the tool must
// be active before it gets the node. A failed check here returns from this function alone, so
// callers look at m_tool, which stays null if loading or activation failed.
void TestProximityTransfer::openWindow(HxHostWindow& window, HxPluginManager& plugins, HxNode* node)
{
    QString error;
    QVERIFY2(plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error), qPrintable(error));
    window.installPlugins(plugins);
    QVERIFY(window.getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool")));
    m_tool = qobject_cast<HxPolygonSelectionTool*>(window.getViewportMgr()->getActiveTool());
    QVERIFY(m_tool);
    node->select(true);
    m_tool->setNode(node);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    flush();
    // Last, after the pending events, so that steps recorded during the set-up do not count as the
    // test's own.
    hxApp->getUndoStack()->reset();
}

void TestProximityTransfer::menuCommandRunsThroughItsDialog()
{
    HxHostWindow window;
    HxPluginManager plugins;
    openWindow(window, plugins, m_fine.node);
    QVERIFY(m_tool);
    auto* command = window.findChild<QAction*>(QStringLiteral("HxHostTransferGroupsAction"));
    auto* copy = window.findChild<QAction*>(QStringLiteral("HxHostCopyGroupsAction"));
    QMenu* edit = nullptr;
    for (QAction* a : window.menuBar()->actions()) {
        if (a->text() == QLatin1String("&Edit"))
            edit = a->menu();
    }
    QVERIFY(command && edit);
    // The command must stand directly below the one that copies groups.
    QCOMPARE(edit->actions().indexOf(command), edit->actions().indexOf(copy) + 1);
    // The menu is not really opened, so its signal is sent by hand. It is sent again after each
    // change of node, before the command's state is read.
    emit edit->aboutToShow();
    QVERIFY2(command->isEnabled(), qPrintable(command->statusTip()));

    // A node without a mesh: greyed, with the reason.
    auto* empty = new HxNode(QStringLiteral("Empty"));
    m_env->scene()->addNode(empty);
    m_tool->setNode(empty);
    emit edit->aboutToShow();
    QVERIFY(!command->isEnabled());
    QCOMPARE(command->statusTip(), QStringLiteral("Select an object with a mesh first."));
    m_tool->setNode(m_fine.node);
    emit edit->aboutToShow();
    QVERIFY(command->isEnabled());

    hxApp->getUndoStack()->reset();
    const QStringList before = m_scene.describeRecords(m_fine.shape);
    QStringList offered, items;
    QSignalSpy status(hxApp, &HxApp::statusLineChanged);
    QSignalSpy regrouped(m_tool, &HxPolygonSelectionTool::currentShapeChanged);
    QSignalSpy logged(hxApp, &HxApp::logged);
    // The trigger blocks while a dialog is up, so the dialog is handled in the second function,
    // which is called with the modal widget. It has to close whatever it gets, or the trigger
    // would not return; an unexpected dialog is closed and shows up in the checks below.
    const int opened = HxModalAnswer::whileRunning([&] { command->trigger(); }, [&](QWidget* modal) {
        auto* choice = qobject_cast<HxTransferGroupsDlg*>(modal);
        if (!choice) {
            modal->close();
            return;
        }
        QComboBox* sources = choice->getSourceCombo();
        for (int i = 0; i < sources->count(); ++i)
            offered << sources->itemText(i);
        // Chosen by name, because other objects come before it in the list.
        sources->setCurrentIndex(sources->findText(QStringLiteral("Body")));
        QTreeWidget* tree = choice->getTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            items << item->text(0);
            // Two kinds are switched off to check that the dialog's choice reaches the transfer;
            // the material count and the seam weight below depend on it.
            if (item->text(0) == QLatin1String("Surfaces") || item->text(0) == QLatin1String("Subdivision weights"))
                item->setCheckState(0, Qt::Unchecked);
        }
        choice->getDistanceSpin()->setValue(5.0);
        pressButton(choice, QDialogButtonBox::Ok);
    });
    QCOMPARE(opened, 1);
    // The tool editing the target shows its new groups.
    QVERIFY(!regrouped.isEmpty());
    // Every other object with facets, the prop too; not the target itself or the meshless node.
    QCOMPARE(offered, QStringList({"Figure", "Prop", "Body"}));
    QCOMPARE(items, QStringList({"Selection", "Hidden facets", "Face groups", "Surfaces", "Regions", "Facet selection sets",
                                 "Edge selection sets", "Vertex selection sets", "Rigidity groups", "Subdivision weights"}));
    flush();

    const QStringList after = m_scene.describeRecords(m_fine.shape);
    const int headFacet = int(m_fine.facetParts.indexOf(HxBodyFixture::Head));
    QCOMPARE(m_fine.mesh->getFaceGroup(m_fine.mesh->getFacet(headFacet).m_faceGroupIndex)->getName(), QStringLiteral("Head"));
    // Surfaces were unchecked, so the target has its one material still and none of the source's.
    QCOMPARE(m_fine.shape->getNumMaterials(), 1);
    // Would be 2 if the weights had been carried, as in the resolution test.
    QCOMPARE(m_fine.mesh->getEdgeWeightsPtr()[m_fine.ringEdges(m_fine.neckSeamRing).first()], 0.0f);
    // Regions follow face groups directly, since the unchecked surfaces are left out of the text.
    // The same report is expected in the status line and in the log.
    const QString report = QStringLiteral("Transferred from Body to Body 2: 4,032 facets took face groups, 4,032 facets took regions");
    QVERIFY2(!status.isEmpty() && status.last().first().toString().startsWith(report), qPrintable(status.value(status.size() - 1).value(0).toString()));
    QVERIFY(!logged.isEmpty() && logged.last().first().toString().startsWith(report));

    auto* undo = window.findChild<QAction*>(QStringLiteral("HxHostUndoAction"));
    auto* redo = window.findChild<QAction*>(QStringLiteral("HxHostRedoAction"));
    QCOMPARE(undo->text(), QStringLiteral("&Undo Transfer Groups From Body"));
    undo->trigger();
    flush();
    QCOMPARE(m_scene.describeRecords(m_fine.shape), before);
    // One undo has emptied the stack, so the command made a single step.
    QVERIFY(!undo->isEnabled());
    redo->trigger();
    flush();
    QCOMPARE(m_scene.describeRecords(m_fine.shape), after);
}

// The message depends on which object is gone: if it is the source, the target can still be named
// as the one not changed.
void TestProximityTransfer::deletedWhileTheDialogIsOpen_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("message");
    QTest::newRow("source") << "Body" << "Cannot transfer onto Body 2: the source was deleted while the dialog was open.";
    QTest::newRow("target") << "Body 2" << "Cannot transfer: Body 2 was deleted while the dialog was open.";
}

void TestProximityTransfer::deletedWhileTheDialogIsOpen()
{
    QFETCH(QString, deleted);
    QFETCH(QString, message);
    HxHostWindow window;
    HxPluginManager plugins;
    openWindow(window, plugins, m_fine.node);
    QVERIFY(m_tool);
    // The refusal is expected as a message box, whose text the function below reads, so prompts
    // are switched on.
    hxApp->setShowPrompts(true);
    auto* command = window.findChild<QAction*>(QStringLiteral("HxHostTransferGroupsAction"));
    QString warning;
    const int opened = HxModalAnswer::whileRunning([&] { command->trigger(); }, [&](QWidget* modal) {
        if (auto* choice = qobject_cast<HxTransferGroupsDlg*>(modal)) {
            choice->getSourceCombo()->setCurrentIndex(choice->getSourceCombo()->findText(QStringLiteral("Body")));
            // Deletes the node while the dialog still offers it, after the source has been chosen.
            // Taking it out of the scene comes first; the test then deletes it itself. OK is
            // pressed all the same, so the command has to notice the loss after the dialog closes.
            HxNode* node = hxScene->findNode(deleted);
            QVERIFY(hxScene->takeNode(node));
            delete node;
            pressButton(choice, QDialogButtonBox::Ok);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            warning = box->text();
            box->accept();
        } else {
            modal->close();
        }
    });
    // Two modal windows in turn: the dialog itself, then the warning.
    QCOMPARE(opened, 2);
    QCOMPARE(warning, message);
    flush();
    // A transfer that did not take place must leave no step behind.
    QVERIFY(!hxApp->getUndoStack()->canUndo());
    // The target is looked at only in the row that deleted the source, because the other row has
    // deleted the target's node. Its one face group is what it had from the start.
    if (deleted == QLatin1String("Body"))
        QVERIFY(m_fine.shape->getFacetMesh()->getNumFaceGroups() == 1);
}

// Supplies main() with a QApplication, which the windows and dialogs need. The include after it
// brings in the meta-object code, as a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestProximityTransfer)
#include "tst_proximitytransfer.moc"
