// The table of a shape's data, walked whole. One scene in which every entry
// holds records on both sides of the edited elements; every edit that
// renumbers, merges, undoes, saves or copies is checked record by record
// against maps computed here by hand: renumbered, dropped with their
// elements, nothing dangling. A new entry without records in the scene, or
// whose remap, merge, undo or file part falls short, fails here.

#include "hxtestfixture.h"

#include <app/hxscenefile.h>

#include <hx/hxapp.h>
#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxgrouptransfer.h>
#include <hx/hxindexchangeset.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>
#include <hx/hxundostack.h>

#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>

namespace {

// The name of an owner that survives a save: its node's, and the shape's or object's under it.
QString ownerName(const QObject* owner)
{
    // Names rather than pointers go into the records, because a scene read back from bytes need
    // not have the same objects. An object is written as its node's name plus "/object" and a
    // shape under its parent's name; null or any other type gives "?".
    if (const auto* node = qobject_cast<const HxNode*>(owner))
        return node->getName();
    if (const auto* object = qobject_cast<const HxObject*>(owner))
        return ownerName(HxShapeData::nodeOf(object)) + QStringLiteral("/object");
    if (const auto* shape = qobject_cast<const HxShape*>(owner))
        return ownerName(shape->parent()) + QLatin1Char('/') + shape->getName();
    return QStringLiteral("?");
}

// Edge lists have no order of their own once edges are numbered afresh.
QString text(const HxRecordRef& r)
{
    // Sorts a copy, so the record keeps its own order. Types are numbered as in the index maps: 0
    // vertices, 1 facets, 2 edges. For vertices and facets the order is part of the record, so {0,
    // 7, 4} is written "0 7 4".
    QVector<int> indices = r.indices;
    if (r.elementType == 2)
        std::sort(indices.begin(), indices.end());
    QStringList numbers;
    for (int i : indices)
        numbers << QString::number(i);
    // A record with a count it was taken against ends in " below N", so a stale count shows up as
    // a difference too. Later tests match lines by their start, the key followed by " |".
    return QStringLiteral("%1 | %2 | %3 | in %4 | type %5 | %6%7")
        .arg(QLatin1String(r.kind->key()), ownerName(r.owner), r.record, r.shape ? ownerName(r.shape) : QStringLiteral("-"))
        .arg(r.elementType)
        .arg(numbers.join(QLatin1Char(' ')))
        .arg(r.limit >= 0 ? QStringLiteral(" below %1").arg(r.limit) : QString());
}

// Sorting makes two sets of records comparable whatever order they were found in. Records that
// hold no elements by nature (elementType below 0) stay, while one that lost its last element
// vanishes from the expected and the actual side alike.
QStringList texts(const QVector<HxRecordRef>& refs)
{
    QStringList out;
    for (const HxRecordRef& r : refs) {
        // A group of elements by value (a flag, a weight) is there while it has elements.
        if (r.elementType >= 0 && r.indices.isEmpty())
            continue;
        out << text(r);
    }
    out.sort();
    return out;
}

QStringList sceneRecords(const HxScene* scene)
{
    return texts(HxShapeData::references(scene, true));
}

// Gives the lines of `a` that `b` lacks, in the order of `a`; calling it both ways tells what is
// missing and what is extra.
QStringList difference(const QStringList& a, const QStringList& b)
{
    QStringList out;
    for (const QString& s : a) {
        if (!b.contains(s))
            out << s;
    }
    return out;
}

// Old element number -> new, -1 for removed; by HxIndexChangeMap::MapType.
using Maps = std::array<QVector<int>, 3>;

// Prints both differences in full, where comparing the lists directly would report the first one.
// A failing QVERIFY returns from this function alone, so the caller runs on with the test already
// marked as failed.
void compareRecords(const QStringList& actual, const QStringList& expected)
{
    const QStringList missing = difference(expected, actual);
    const QStringList extra = difference(actual, expected);
    if (!missing.isEmpty() || !extra.isEmpty())
        qWarning().noquote() << "missing:\n  " + missing.join(QStringLiteral("\n  ")) << "\nunexpected:\n  " + extra.join(QStringLiteral("\n  "));
    QVERIFY(missing.isEmpty() && extra.isEmpty());
}

} // namespace

using HxRecordChange = std::function<void(class TestShapeData*)>;
// Lets data rows carry the function through QFETCH. It takes the test object as its argument,
// since the changes work on the members that init() fills.
Q_DECLARE_METATYPE(HxRecordChange)

class TestShapeData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyEntryHoldsRecordsInTheScene();
    void topologyEditsRenumberEveryRecord_data();
    void topologyEditsRenumberEveryRecord();
    void mergeAppendsEveryRecord();
    void undoAndRedoRestoreEveryEntry_data();
    void undoAndRedoRestoreEveryEntry();
    void saveAndReopenKeepEveryRecord();
    void transferCopiesEveryGroupKind();
    void misfitsNameTheirRecord();

private:
    // The records outside the figure's shape stay; those in it are renumbered
    // by `maps`, and counts they were taken with follow when they were the mesh's.
    QStringList expectedAfter(const QVector<HxRecordRef>& before, const Maps& maps, const std::array<int, 3>& oldCounts,
                              const std::array<int, 3>& newCounts) const;
    // Old edges to new, from their ends: an edge stays where both ends do and the new mesh still has it.
    static QVector<int> edgeMap(const HxFacetMesh& before, const HxFacetMesh& after, const QVector<int>& vertices);

    // Holds the scene that the members below point into. init() sets them afresh for each test,
    // and they must not be used after cleanup().
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_s;
    HxMorph* m_smile = nullptr;
    HxConditionalGraftModifier* m_collar = nullptr;
    HxConditionalGraftModifier* m_cuff = nullptr;
    HxRigidFollowNode* m_hat = nullptr;
    HxRigidFollowNode* m_pin = nullptr;
};

void TestShapeData::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    HxScene* scene = m_env->scene();
    // The figure's mesh has 8 facets and 14 vertices. The counts set further down and the maps of
    // the topology test repeat these numbers, so they change together with the fixture.
    m_s = HxTestScene::build(scene);
    m_s.addGroups();
    m_s.addTopologyRecords();
    m_s.addCornerAttributes();
    m_s.addPolygons();
    m_s.select(0, {3});
    m_s.hideFacets({5});

    // Kept by surface name.
    m_s.shape->setMaterialType(QStringLiteral("Skin"), QStringLiteral("skin"));
    m_s.shape->getMaterialSelectionSets(true)->setSet(QStringLiteral("Body"), {QStringLiteral("Skin")});
    m_s.shape->insertSimulationSettingsProvider(QStringLiteral("Skin"), new HxSimulationSettingsProvider(QStringLiteral("cloth")), nullptr);
    m_s.object->setSubDivisionLevel(1);

    m_smile = new HxMorph(QStringLiteral("Smile"));
    // Three numbers for each listed vertex: 0 moves by (0, 1, 0), 5 by (0, 2, 0) and 13 by (0, 3,
    // 0). In the delete rows vertex 0 goes, 5 becomes 4 and 13 becomes 11.
    m_smile->setDeltas({0, 5, 13}, {0, 1, 0, 0, 2, 0, 0, 3, 0});
    m_s.object->addModifier(m_smile);
    m_collar = new HxConditionalGraftModifier(QStringLiteral("Collar"));
    // The facet count the faces are taken against; it has to equal the mesh's for the faces to be
    // renumbered. Their order is kept: with q0 and t6 gone, {0, 7, 4} has to read {5, 3}.
    m_collar->setSelfCullTargetFacetCount(8);
    m_collar->setSelfCullFaces({0, 7, 4});
    m_s.object->addModifier(m_collar);

    // A fitted figure hiding and grafting to facets on both sides of the edits, with records of its own.
    m_s.addFittedFigure(scene);
    // Both counts describe the figure's mesh, not the jacket's own. With a count that differs from
    // that mesh, expectedAfter() would expect the record to stay as it is.
    m_s.jacket->setFollowTargetFaceCount(8);
    m_s.jacket->setFollowTargetVertexCount(14);
    m_s.jacket->setFollowTargetHiddenFaces({0, 5, 7});
    m_s.jacket->setWeldPointsFromFaceList(m_s.figure, {1, 7});
    auto* jacketShape = qobject_cast<HxFacetShape*>(m_s.jacket->getObject()->getShape(0));
    m_cuff = new HxConditionalGraftModifier(QStringLiteral("Cuff"));
    m_cuff->setFollowTargetFaceCount(8);
    m_cuff->setFollowTargetVertexCount(14);
    m_cuff->setFollowTargetHiddenFaces({2, 6});
    m_s.jacket->getObject()->addModifier(m_cuff);
    // The merge test relies on this root label being taken on the figure already, so that it has
    // to become "Actor 2"; Upper keeps its label.
    auto* actor = new HxGeometryRegion(QStringLiteral("Actor"));
    auto* upper = new HxGeometryRegion(QStringLiteral("Upper"));
    upper->setRegionFacetIndices({1});
    actor->setRegionFacetIndices({0});
    actor->addChildRegion(upper);
    jacketShape->setGeometryRegion(actor);
    jacketShape->findFacetSelectionGroup(QStringLiteral("Front"), true)->setIndices({1});
    auto* strap = new HxRigidityGroup(QStringLiteral("Hands"));
    strap->setRigidVertexIndexes({0, 1});
    const int strapFacets[] = {0};
    strap->setRigidFacetIndexes(jacketShape, strapFacets, 1);
    jacketShape->addRigidityGroup(strap);

    // Rigid follow nodes on the figure and on the fitted figure.
    m_hat = new HxRigidFollowNode(QStringLiteral("Hat"));
    m_s.figure->addNodeChild(m_hat, false);
    // Vertex count and reference facets are in place before the target is set; the isFollowing()
    // checks below show that both nodes accept them.
    m_hat->setVertexCount(14);
    const int crown[] = {6, 7};
    m_hat->getGroup()->setReferenceFacetIndexes(m_s.shape, crown, 2);
    m_hat->getFollowTargetControl()->setValue(m_s.figure);
    m_pin = new HxRigidFollowNode(QStringLiteral("Pin"));
    scene->addNode(m_pin);
    // Here the numbers are the jacket's: 6 vertices, and facet 1 of its own shape.
    m_pin->setVertexCount(6);
    const int pinned[] = {1};
    m_pin->getGroup()->setReferenceFacetIndexes(jacketShape, pinned, 1);
    m_pin->getFollowTargetControl()->setValue(m_s.jacket);
    // When a check in init() fails, QtTest does not run the test function, so no test works on a
    // scene with a loose follower.
    QVERIFY(m_hat->isFollowing());
    QVERIFY(m_pin->isFollowing());

    // What was built above must not count as history: the undo test expects its change to be one
    // step, and the scene to be unmodified once that step is undone.
    hxApp->getUndoStack()->reset();
}

void TestShapeData::cleanup()
{
    m_env.reset();
}

void TestShapeData::everyEntryHoldsRecordsInTheScene()
{
    // Collected once, after which every kind has to own at least one of these records. The other
    // tests depend on this, since a kind without records would pass them untouched.
    const QVector<HxRecordRef> refs = HxShapeData::references(m_env->scene(), true);
    QStringList keys;
    for (const HxShapeDataKind* kind : HxShapeData::kinds()) {
        // Keys serve as row names and as the start of record lines, so two kinds with the same key
        // could not be told apart.
        QVERIFY2(!keys.contains(QLatin1String(kind->key())), kind->key());
        keys << QLatin1String(kind->key());
        const bool held = std::any_of(refs.begin(), refs.end(), [kind](const HxRecordRef& r) { return r.kind == kind; });
        QVERIFY2(held, qPrintable(QStringLiteral("the scene holds no records of \"%1\"").arg(QLatin1String(kind->key()))));
    }
    // The scene has to start without misfits, or the same check after an edit would say nothing
    // about the edit.
    QVERIFY(HxShapeData::misfits(m_env->scene()).isEmpty());
}

QStringList TestShapeData::expectedAfter(const QVector<HxRecordRef>& before, const Maps& maps,
                                         const std::array<int, 3>& oldCounts, const std::array<int, 3>& newCounts) const
{
    QVector<HxRecordRef> expected;
    for (HxRecordRef r : before) {
        // A record is renumbered when it has no count or when its count equals the old mesh's. One
        // taken against another count is expected back untouched, indices and count alike.
        const bool live = r.limit < 0 || r.limit == oldCounts[size_t(r.elementType)];
        if (r.shape == m_s.shape && r.elementType >= 0 && live) {
            QVector<int> mapped;
            // With the maps of the delete rows the hat's facets {6, 7} become {5}, and the
            // jacket's hidden facets {0, 5, 7} become {4, 5}. A facet count of 8 then becomes 6.
            for (int i : r.indices) {
                if (maps[size_t(r.elementType)][i] >= 0)
                    mapped << maps[size_t(r.elementType)][i];
            }
            r.indices = mapped;
            if (r.limit >= 0)
                r.limit = newCounts[size_t(r.elementType)];
        }
        expected << r;
    }
    return texts(expected);
}

QVector<int> TestShapeData::edgeMap(const HxFacetMesh& before, const HxFacetMesh& after, const QVector<int>& vertices)
{
    // Edge numbers may change throughout, so each old edge is looked up by the new numbers of its
    // ends: with vertex 0 gone, ends 1 and 2 are searched for as 0 and 1. An edge that lost an end
    // keeps -1.
    QVector<int> map(before.getNumEdges(), -1);
    for (int e = 0; e < before.getNumEdges(); ++e) {
        const int a = vertices[before.getEdge(e).m_vertIndices[0]];
        const int b = vertices[before.getEdge(e).m_vertIndices[1]];
        if (a >= 0 && b >= 0)
            map[e] = after.findEdge(a, b);
    }
    return map;
}

void TestShapeData::topologyEditsRenumberEveryRecord_data()
{
    QTest::addColumn<int>("edit"); // 0 delete selected, 1 delete hidden, 2 delete unused vertices
    QTest::addColumn<QVector<int>>("facets");
    QTest::addColumn<QVector<int>>("vertices");
    // q0 takes vertex 0 along, t6 vertex 12: every number after them moves.
    const QVector<int> facets{-1, 0, 1, 2, 3, 4, -1, 5};
    // Each removed vertex shifts those after it by one more, so 11 becomes 10 and 13 becomes 11.
    // Facets go the same way: 5 becomes 4, and 7 becomes 5.
    const QVector<int> vertices{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, 11};
    // This row and the next take away the same facets but differ in the flag these carry
    // beforehand, selected or hidden, so different flag records have to vanish with them.
    QTest::addRow("delete selected q0 and t6") << 0 << facets << vertices;
    QTest::addRow("delete hidden q0 and t6") << 1 << facets << vertices;
    // 3, 12 and 13 left unused (copies at 14, 15 and 16), 17 and 18 never used.
    QTest::addRow("delete unused vertices") << 2 << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7}
                                            << QVector<int>{0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10, -1, -1, 11, 12, 13, -1, -1};
}

void TestShapeData::topologyEditsRenumberEveryRecord()
{
    QFETCH(int, edit);
    QFETCH(QVector<int>, facets);
    QFETCH(QVector<int>, vertices);

    HxFacetMesh* mesh = m_s.shape->getFacetMesh();
    if (edit == 2) {
        // Raises the vertex count from 14 to 19, so the counts that init() gave the jacket, the
        // cuff and the hat no longer match. Unless they are taken again, those records would pass
        // for ones made with another mesh.
        m_s.leaveVerticesUnused();
        // The records about the figure are taken again with its counts now.
        for (HxFittingData* data : {const_cast<HxFittingData*>(&m_s.jacket->getFittingData())}) {
            HxFittingData copy = *data;
            copy.setFollowTargetVertexCount(mesh->getNumVertices());
            // Handing back the same weld points renews the two counts that go with them.
            copy.setWeldPoints(copy.getWeldPoints(), mesh->getNumFacets(), mesh->getNumVertices());
            m_s.jacket->setFittingData(copy);
        }
        m_cuff->setFollowTargetVertexCount(mesh->getNumVertices());
        m_hat->setVertexCount(mesh->getNumVertices());
        QVERIFY(m_hat->isFollowing());
    } else {
        // init() left facet 3 selected and facet 5 hidden. Both are cleared, so the facet flags in
        // this run are those of 0 and 6. Type 0 means facets for select(), unlike in the records,
        // where it means vertices.
        m_s.select(0, {});
        m_s.hideFacets({});
        if (edit == 0)
            m_s.select(0, {0, 6});
        else
            m_s.hideFacets({0, 6});
    }
    const QVector<HxRecordRef> before = HxShapeData::references(m_env->scene(), true);
    // Read before the mesh is replaced: the old counts decide which records are renumbered, and
    // the position shows later that the hat has not moved.
    const std::array<int, 3> oldCounts{mesh->getNumVertices(), mesh->getNumFacets(), mesh->getNumEdges()};
    const QVector3D hatAt = m_hat->getWSPos();
    // A reference of its own to the old mesh, since setMeshAndRemap() takes that mesh away from
    // the shape.
    HxSharedPtr<HxFacetMesh> keep(mesh);

    HxIndexChangeSet changes;
    HxSharedPtr<HxFacetMesh> edited;
    if (edit == 2) {
        // This call returns a new mesh, while the other branch edits a duplicate. Either way the
        // shape keeps its old mesh until setMeshAndRemap() changes mesh and records together.
        edited = mesh->removeUnusedVertices(false, &changes, false);
    } else {
        edited = HxSharedPtr<HxFacetMesh>(static_cast<HxFacetMesh*>(mesh->duplicate(HxGeometry::DuplicateAll, nullptr)));
        edited->beginEdit(false);
        const int list[] = {0, 6};
        QCOMPARE(edited->removeFacetList(2, list, &changes, true), 0);
        edited->finishEdit();
    }
    QVERIFY(edited);
    // The host's maps are the ones worked out here.
    const Maps maps{vertices, facets, edgeMap(*mesh, *edited, vertices)};
    for (int type = 0; type < 3; ++type) {
        const HxIndexChangeMap* map = changes.getChangeMap(type);
        // When the change set has no map for a type, the expected map is compared with itself and
        // passes; the record comparison further down still covers that type.
        QCOMPARE(map ? map->getOldToNew() : maps[size_t(type)], maps[size_t(type)]);
    }
    QCOMPARE(HxShapeData::setMeshAndRemap(changes, m_s.figure, m_s.object, m_s.shape, edited.get()), 0);
    const std::array<int, 3> newCounts{edited->getNumVertices(), edited->getNumFacets(), edited->getNumEdges()};

    compareRecords(sceneRecords(m_env->scene()), expectedAfter(before, maps, oldCounts, newCounts));
    QVERIFY(HxShapeData::misfits(m_env->scene()).isEmpty());
    // What reads the records still finds them: the hat stands where it stood, the jacket hides what it hid.
    QVERIFY(m_hat->isFollowing());
    QCOMPARE(m_hat->getWSPos(), hatAt);
    QVERIFY(m_s.jacket->getFittingData().followTargetCountsMatch(edited.get()));
    const QVector<int> hidden = HxFigure::getAutoHiddenFacets(m_s.figure);
    QVERIFY(!hidden.isEmpty());
    // The jacket also hides facet 0, which is not asked for because the delete rows remove it.
    // There 5 and 7 are looked up as 4 and 5; in the third row they keep their numbers.
    for (int f : {5, 7}) {
        if (facets[f] >= 0)
            QVERIFY2(hidden.contains(facets[f]), qPrintable(QString::number(f)));
    }
}

void TestShapeData::mergeAppendsEveryRecord()
{
    HxScene* scene = m_env->scene();
    const HxFacetMesh* own = m_s.shape->getFacetMesh();
    // The followers' elements are appended behind the figure's, so the figure's old counts are the
    // shifts. They are copied now because the merge changes the shape's mesh.
    const std::array<int, 3> offsets{own->getNumVertices(), own->getNumFacets(), own->getNumEdges()};
    // Taken apart before the merge deletes the followers: the figure's records, and the followers' shape records.
    struct Follower
    {
        const HxShapeDataKind* kind;
        int type;
        QVector<int> indices;
        QString text;
    };
    QVector<HxRecordRef> ownBefore;
    QVector<Follower> followerBefore;
    for (const HxRecordRef& r : HxShapeData::references(scene, true)) {
        const QString owner = ownerName(r.owner);
        if (owner.startsWith(QLatin1String("Jacket")) || owner == QLatin1String("jacketHip")) {
            // Shape records with elements are the ones to look for on the merged shape. Their text
            // is made now, since the owner is gone by the time a failure message needs it.
            if (r.kind->owner() == HxShapeDataKind::ShapeOwner && r.elementType >= 0 && !r.indices.isEmpty())
                followerBefore.append({r.kind, r.elementType, r.indices, text(r)});
        } else if (r.owner != m_pin) {
            // The pin is left out because its facets lie on the jacket's shape, which is deleted
            // before expectedAfter() turns these records into text. It has checks of its own at
            // the end.
            ownBefore << r;
        }
    }

    QCOMPARE(m_s.figure->mergeFollowers(), 0u);
    const HxFacetMesh* merged = m_s.shape->getFacetMesh();
    const std::array<int, 3> counts{merged->getNumVertices(), merged->getNumFacets(), merged->getNumEdges()};

    // The figure's own records keep their numbers; counts taken with its mesh become the merged ones.
    Maps identity;
    for (int type = 0; type < 3; ++type) {
        // Each own element maps to itself, so expectedAfter() changes nothing but the counts: a
        // facet count of 8 becomes the merged one.
        identity[size_t(type)].resize(offsets[size_t(type)]);
        std::iota(identity[size_t(type)].begin(), identity[size_t(type)].end(), 0);
    }
    const QStringList expectedOwn = expectedAfter(ownBefore, identity, offsets, counts);
    const QStringList after = sceneRecords(scene);
    QVERIFY(!scene->findNode(QStringLiteral("Jacket")));
    for (const QString& line : expectedOwn) {
        // Value groups of the figure (a flag, a weight) grow by the followers' elements of that value.
        static const QStringList grown{"flags |", "weights |", "positions |", "cornerAttributes |", "facets |",
                                       "faceGroups |", "surfaces |"};
        // An exact line cannot be expected for these kinds, as their lists take in the jacket's
        // elements; the loop over followerBefore checks that those arrived.
        if (std::any_of(grown.begin(), grown.end(), [&](const QString& k) { return line.startsWith(k); }))
            continue;
        QVERIFY2(after.contains(line), qPrintable(line));
    }

    // The follower's shape records land on the merged shape, shifted past the figure's own, under names of their own.
    auto recordsOf = [&](const char* key, const HxShape* shape, bool nameOnly) {
        QMultiMap<QString, QVector<int>> out;
        for (const HxRecordRef& r : HxShapeData::references(scene, true)) {
            if (qstrcmp(r.kind->key(), key) == 0 && r.shape == shape && (nameOnly || !r.indices.isEmpty()))
                out.insert(r.record, r.indices);
        }
        return out;
    };
    QVERIFY(!followerBefore.isEmpty());
    for (const Follower& r : followerBefore) {
        QVector<int> shifted;
        // Jacket facet 1 becomes 8 + 1 = 9, and jacket vertex 0 becomes 14.
        for (int i : r.indices)
            shifted << i + offsets[size_t(r.type)];
        // Record names are dropped here, since the merge may give a record another one, as it does
        // with the jacket's Actor region.
        const QList<QVector<int>> lists = recordsOf(r.kind->key(), m_s.shape, false).values();
        bool found = false;
        // A single merged record of the kind has to hold all the shifted elements. It may hold
        // more, for a value group can be shared with the figure's elements.
        for (const QVector<int>& l : lists)
            found = found || std::all_of(shifted.begin(), shifted.end(), [&](int i) { return l.contains(i); });
        QVERIFY2(found, qPrintable(r.text));
    }
    // Region labels, the names regions are found by, stay unique.
    const QStringList labels = m_s.shape->getGeometryRegion()->getLabels();
    // The set drops duplicates, so equal sizes mean that no label occurs twice.
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    QVERIFY(labels.contains(QLatin1String("Actor 2")));
    // Upper held jacket facet 1, now 9. Finding it from the figure's root region shows that the
    // jacket's regions were hung into that tree.
    QCOMPARE(m_s.shape->getGeometryRegion()->findRegionByLabel(QStringLiteral("Upper"), true)->getRegionFacetList(),
             (QVector<int>{offsets[1] + 1}));
    // The jacket's pair now names the hip its bone followed; the pin follows the merged facets where it stood.
    const HxSelectionMap* map = m_s.figure->getSelectionMap();
    QCOMPARE(map->getPairName(map->getNumPairs() - 1), QLatin1String("Sleeve"));
    QCOMPARE(map->getPairNode(map->getNumPairs() - 1), m_s.hip);
    // The pin followed the jacket, which is gone. It has to be turned to the figure, with its
    // reference facet 1 renumbered to 9, or it would have nothing left to follow.
    QCOMPARE(m_pin->getFollowTarget(), m_s.figure);
    QCOMPARE(m_pin->getGroup()->getReferenceFacetIndexes(m_s.shape), (QVector<int>{offsets[1] + 1}));
    QVERIFY(m_pin->isFollowing());
    QVERIFY(m_hat->isFollowing());
    QCOMPARE(m_collar->getSelfCullTargetFacetCount(), counts[1]);
    QVERIFY(HxShapeData::misfits(scene).isEmpty());
    QVERIFY(scene->isModified());
}

void TestShapeData::undoAndRedoRestoreEveryEntry_data()
{
    using F = HxRecordChange;
    QTest::addColumn<F>("change");
    // One change a person (or a command) makes for each entry.
    const std::map<QString, F> changes{
        {QStringLiteral("surfaces"), [](TestShapeData* t) {
             // A group by value without elements leaves no line in texts(), so facet 1 moves to
             // the new surface to make the change visible.
             t->m_s.shape->createMaterial(QStringLiteral("Nail"));
             t->m_s.mesh->setFacetMaterialGroup(1, t->m_s.shape->findMaterialIndex(QStringLiteral("Nail")));
         }},
        {QStringLiteral("materialTypes"), [](TestShapeData* t) { t->m_s.shape->setMaterialType(QStringLiteral("Skin"), QStringLiteral("metal")); }},
        {QStringLiteral("materialSelectionSets"), [](TestShapeData* t) {
             t->m_s.shape->getMaterialSelectionSets(true)->setSet(QStringLiteral("All"), {QStringLiteral("Skin"), QStringLiteral("default")});
         }},
        {QStringLiteral("simulationSettings"), [](TestShapeData* t) {
             t->m_s.shape->insertSimulationSettingsProvider(QStringLiteral("default"), new HxSimulationSettingsProvider(QStringLiteral("silk")), nullptr);
         }},
        {QStringLiteral("regions"), [](TestShapeData* t) { t->m_s.shape->getGeometryRegion()->findRegion(QStringLiteral("Tip"))->setRegionFacetIndices({7, 6}); }},
        {QStringLiteral("faceGroups"), [](TestShapeData* t) {
             // The group has to exist before its index can be looked up by name and facet 0 moved
             // to it.
             t->m_s.mesh->createFaceGroup(QStringLiteral("Chin"));
             t->m_s.mesh->setFacetFaceGroup(0, t->m_s.mesh->findFaceGroupIndex(QStringLiteral("Chin")));
         }},
        {QStringLiteral("facets"), [](TestShapeData* t) { t->m_s.mesh->setFacetFaceGroup(0, 1); }},
        {QStringLiteral("flags"), [](TestShapeData* t) { t->m_s.select(2, {0, 13}); }},
        {QStringLiteral("positions"), [](TestShapeData* t) { t->m_s.mesh->setVertex(13, QVector3D(1, 4, 0)); }},
        {QStringLiteral("weights"), [](TestShapeData* t) { t->m_s.mesh->setVertexWeight(0, 7.0f); }},
        {QStringLiteral("selectionSets"), [](TestShapeData* t) { t->m_s.shape->findVertexSelectionGroup(QStringLiteral("Tips"))->setIndices({0}); }},
        {QStringLiteral("rigidityGroups"), [](TestShapeData* t) {
             t->m_s.shape->findRigidityGroup(QStringLiteral("Crown"))->setReferenceVertexIndexes({1, 2});
         }},
        {QStringLiteral("subdivisionLevel"), [](TestShapeData* t) { t->m_s.object->setSubDivisionLevel(0); }},
        {QStringLiteral("morphs"), [](TestShapeData* t) { t->m_smile->setDeltas({1}, {0, 0, 1}); }},
        {QStringLiteral("grafts"), [](TestShapeData* t) { t->m_collar->setSelfCullFaces({1}); }},
        {QStringLiteral("fitting"), [](TestShapeData* t) { t->m_s.jacket->setFollowTargetHiddenFaces({3}); }},
        {QStringLiteral("rigidFollow"), [](TestShapeData* t) {
             const int facets[] = {4};
             t->m_hat->getGroup()->setReferenceFacetIndexes(t->m_s.shape, facets, 1);
         }},
        {QStringLiteral("selectionMap"), [](TestShapeData* t) {
             t->m_s.figure->getSelectionMap()->addPair(QStringLiteral("default"), t->m_s.hip, false);
         }},
    };
    for (const HxShapeDataKind* kind : HxShapeData::kinds()) {
        const QString key = QLatin1String(kind->key());
        // No step keeps corner attributes or polygons: a change of them starts the history afresh, as a topology edit does.
        if (key == QLatin1String("cornerAttributes") || key == QLatin1String("polygons"))
            continue;
        // Rows come from kinds(), not from `changes`. A kind without a change still gets a row,
        // with an empty function, and the test fails under that kind's name instead of passing
        // over it.
        const auto it = changes.find(key);
        QTest::newRow(kind->key()) << (it == changes.end() ? F() : it->second);
    }
}

// Each change is one step that undoes to the records as they were and redoes to the records it made.
void TestShapeData::undoAndRedoRestoreEveryEntry()
{
    using F = HxRecordChange;
    QFETCH(F, change);
    const QString key = QLatin1String(QTest::currentDataTag());
    if (!change)
        QFAIL(qPrintable(QStringLiteral("no change is written here for the entry \"%1\"").arg(key)));
    HxUndoStack* stack = hxApp->getUndoStack();
    const QStringList before = sceneRecords(m_env->scene());
    change(this);
    // True means that a step was recorded; what change() did belongs to it. A false result would
    // leave undo below with nothing to take back.
    QVERIFY(stack->commit(QString(), true));
    const QStringList after = sceneRecords(m_env->scene());
    // If the change left the records as they were, the comparisons after undo and redo would pass
    // without showing anything.
    QVERIFY(after != before);
    // The change shows in its own entry (membership shows in the facet records too).
    QVERIFY(std::any_of(after.begin(), after.end(), [&](const QString& line) {
        // A new or altered record shows as a line found in `after` alone; a removed one shows as a
        // line found in `before` alone, which the second search covers.
        return line.startsWith(key + QStringLiteral(" |")) && !before.contains(line);
    }) || std::any_of(before.begin(), before.end(), [&](const QString& line) {
        return line.startsWith(key + QStringLiteral(" |")) && !after.contains(line);
    }));
    QVERIFY(m_env->scene()->isModified());
    stack->undo();
    compareRecords(sceneRecords(m_env->scene()), before);
    // The history was reset in init() with the scene as built, so undoing back to that point has
    // to clear the modified mark, and redo has to set it again.
    QVERIFY(!m_env->scene()->isModified());
    stack->redo();
    compareRecords(sceneRecords(m_env->scene()), after);
    QVERIFY(m_env->scene()->isModified());
}

void TestShapeData::saveAndReopenKeepEveryRecord()
{
    const QStringList before = sceneRecords(m_env->scene());
    QString error;
    const QByteArray bytes = HxSceneFile::toBytes(*m_env->scene(), &error);
    QVERIFY2(!bytes.isEmpty(), qPrintable(error));
    // Reads the bytes back into the same scene. The pointers that init() stored are not used after
    // this; the comparison goes by names.
    QVERIFY2(HxSceneFile::fromBytes(*m_env->scene(), bytes, QStringLiteral("memory"), &error), qPrintable(error));
    compareRecords(sceneRecords(m_env->scene()), before);
}

void TestShapeData::transferCopiesEveryGroupKind()
{
    HxFacetShape* twin = HxTestScene::addTwin(m_env->scene(), QStringLiteral("Twin"));
    HxGroupTransfer::Request request;
    request.groups = HxGroupTransfer::groupsOf(*m_s.shape);
    QVector<HxGroupTransfer::Kind> kinds;
    for (const HxShapeDataKind* kind : HxShapeData::kinds())
        kinds += kind->transferKinds();
    // Each group kind has to be claimed by exactly one entry of the table: a count of 0 means that
    // no entry covers it, 2 that two entries overlap.
    for (int k = 0; k < HxGroupTransfer::KindCount; ++k)
        QVERIFY2(kinds.count(HxGroupTransfer::Kind(k)) == 1, qPrintable(HxGroupTransfer::kindName(HxGroupTransfer::Kind(k))));
    // copy() returns an error text, so an empty string stands for success.
    QCOMPARE(HxGroupTransfer::copy(*m_s.shape, *twin, request), QString());

    // Every copied group's records read the same on the twin.
    auto groupRecords = [](const HxFacetShape* shape) {
        QStringList out;
        QVector<HxRecordRef> refs;
        for (const HxShapeDataKind* kind : HxShapeData::kinds()) {
            if (kind->transferKinds().isEmpty() || !kind->holds(shape))
                continue;
            // references() appends to the list, so the part from this index on belongs to the
            // current kind. Its kind pointer is filled in here because the text below reads it.
            const int from = refs.size();
            kind->references(shape, refs, false);
            for (int i = from; i < refs.size(); ++i)
                refs[i].kind = kind;
        }
        for (const HxRecordRef& r : refs) {
            // Owner and count are not written into the line: twin and original have different
            // owners, and the groups are to read the same on both.
            if (r.shape == shape)
                out << QStringLiteral("%1 %2 %3").arg(QLatin1String(r.kind->key()), r.record).arg(QStringList([&] {
                           QStringList n;
                           for (int i : r.indices)
                               n << QString::number(i);
                           return n;
                       }()).join(QLatin1Char(' ')));
        }
        out.sort();
        return out;
    };
    compareRecords(groupRecords(twin), groupRecords(m_s.shape));
}

void TestShapeData::misfitsNameTheirRecord()
{
    const int beyond[] = {2, 99};
    // One index fits and one lies beyond the 8 facets; a single bad index has to be enough for the
    // record to be named.
    m_hat->getGroup()->setReferenceFacetIndexes(m_s.shape, beyond, 2);
    m_s.shape->findEdgeSelectionGroup(QStringLiteral("Seam"))->setIndices({0, 40});
    QStringList names;
    for (const HxRecordRef& r : HxShapeData::misfits(m_env->scene()))
        names << r.record;
    names.sort();
    // The names are sorted before this, so the order of the search does not matter; a third name
    // would mean that a sound record was reported.
    QCOMPARE(names, (QStringList{QStringLiteral("edge selection set Seam"), QStringLiteral("reference facets of Hat")}));
}

// Gives this source a main() of its own, so it is built as a separate program from the other
// tests.
QTEST_MAIN(TestShapeData)
#include "tst_shapedata.moc"
