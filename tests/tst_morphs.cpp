// hxcore's morphs, properties and modifier lists: sparse deltas and their
// clearing and renumbering, the value dial, an object's evaluated geometry,
// progress reports and the usage log hook.
#include "hxtestfixture.h"

#include <hx/hxaction.h>
#include <hx/hxanonymouslog.h>
#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxmorph.h>
#include <hx/hxobject.h>
#include <hx/hxprogress.h>
#include <hx/hxproperty.h>
#include <hx/hxshape.h>
#include <hx/hxsubdivision.h>
#include <hx/hxviewportmgr.h>

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using Deltas = QMap<int, QVector3D>;

// The offsets lie packed as x, y, z, so delta i starts at float 3 * i, in step with entry i of the
// vertex array. The map orders by vertex, so comparing two results says nothing about the order in
// which the morph stores its deltas.
Deltas deltasOf(const HxMorph& morph)
{
    Deltas out;
    for (int i = 0; i < morph.getNumDeltas(); ++i) {
        const float* o = morph.getDeltaOffsetsPtr() + 3 * i;
        out.insert(morph.getDeltaVerticesPtr()[i], QVector3D(o[0], o[1], o[2]));
    }
    return out;
}

// A delta per listed vertex: (v, 2v, -v) / 10, so that each one is told apart.
Deltas deltasFor(const QVector<int>& vertices)
{
    // The division binds before the addition, so (0, 0, 0.5) is added unscaled: vertex 2 gets
    // (0.2, 0.4, 0.3). Without it vertex 0 would get a null offset, which does not count as a
    // delta.
    Deltas out;
    for (int v : vertices)
        out.insert(v, QVector3D(float(v), 2.0f * float(v), -float(v)) / 10.0f + QVector3D(0.0f, 0.0f, 0.5f));
    return out;
}

// A QMap is walked in ascending key order, which gives the strictly ascending vertex list that
// HxMorph::setDeltas insists on. The QVERIFY returns from this helper only: on a failure the
// calling test is marked failed but still runs on.
void setDeltas(HxMorph& morph, const Deltas& deltas)
{
    QVector<int> vertices;
    QVector<float> offsets;
    for (auto it = deltas.begin(); it != deltas.end(); ++it) {
        vertices << it.key();
        offsets << it.value().x() << it.value().y() << it.value().z();
    }
    QVERIFY(morph.setDeltas(vertices, offsets));
}

// Allows for float rounding where positions were reached by different arithmetic; values that are
// exact in binary are compared with QCOMPARE instead.
bool samePoint(const QVector3D& a, const QVector3D& b)
{
    return (a - b).length() < 1e-5f;
}

// An action that does nothing of its own, to see the host log its use.
class NamedAction : public HxAction
{
    Q_OBJECT
public:
    // The text is deliberately unlike the class name: usageLogHook expects the entry
    // "NamedAction", so the two cannot be mixed up.
    NamedAction() : HxAction(QStringLiteral("Named"), QString()) {}
};

} // namespace

// Lets QTest columns carry the maps. The alias is needed because the comma in QMap<int, QVector3D>
// would split the macro's argument in two, and the macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Deltas)

class TestMorphs : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each test function, and around each row of a
    // data-driven one, so no test sees the modifiers or values left by another.
    void init();
    void cleanup();

    void deltasStaySortedAndSparse();
    void setDeltasRefusesBadLists_data();
    void setDeltasRefusesBadLists();
    void clearDeltasOnVertexSelection_data();
    void clearDeltasOnVertexSelection();
    void remapVertices_data();
    void remapVertices();
    void valueControlClampsAndSignals();

    void modifierListOrderAndOwnership();
    void iteratorSkipsModifiersDestroyedOnTheWay();
    void evaluatedGeometryMovesByValue();
    void evaluatedGeometryIsRebuiltOnlyWhenSomethingChanged();
    void subdividedGeometryIsRefinedFromMovedPositions();
    void morphChangesRequestRedraws();

    void progressCountsAndAnnounces();
    void usageLogHook();

private:
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
};

// The scene is built inside the environment's scene, so the environment has to exist first. The
// pointers in m_scene are good only until cleanup.
void TestMorphs::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
}

// Runs after a failed test too. The log hook is global and would otherwise outlive the test that
// set it.
void TestMorphs::cleanup()
{
    HxAnonymousLog::setInstance(nullptr);
    m_env.reset();
}

void TestMorphs::deltasStaySortedAndSparse()
{
    HxMorph morph(QStringLiteral("Smile"));
    QSignalSpy changed(&morph, &HxMorph::deltasChanged);
    QSignalSpy modified(&morph, &HxModifier::modifierChanged);
    // Set in the order 9, 2, 5, so that the ascending order read back below can only come from the
    // morph's own sorting. Vertex 9 therefore ends at index 2, although it came first.
    QVERIFY(morph.setDelta(9, QVector3D(0, 0, 1)));
    QVERIFY(morph.setDelta(2, QVector3D(1, 0, 0)));
    QVERIFY(morph.setDelta(5, QVector3D(0, 1, 0)));
    QCOMPARE(morph.getNumDeltas(), 3);
    QCOMPARE(QVector<int>(morph.getDeltaVerticesPtr(), morph.getDeltaVerticesPtr() + 3), QVector<int>({2, 5, 9}));
    QCOMPARE(morph.getDelta(5), QVector3D(0, 1, 0));
    // A vertex without a delta reads as a null offset, while findDelta tells the two cases apart
    // with -1.
    QCOMPARE(morph.getDelta(4), QVector3D());
    QCOMPARE(morph.findDelta(9), 2);
    QCOMPARE(morph.findDelta(3), -1);
    // Replacing keeps one record; a null offset drops it; the same offset again is no change.
    QVERIFY(morph.setDelta(5, QVector3D(0, 2, 0)));
    QVERIFY(morph.setDelta(5, QVector3D(0, 2, 0)));
    QVERIFY(morph.setDelta(2, QVector3D()));
    // Clearing a delta that is not there succeeds but changes nothing; only a negative vertex is
    // refused.
    QVERIFY(morph.setDelta(3, QVector3D()));
    QVERIFY(!morph.setDelta(-1, QVector3D(1, 1, 1)));
    QCOMPARE(deltasOf(morph), Deltas({{5, QVector3D(0, 2, 0)}, {9, QVector3D(0, 0, 1)}}));
    // Five changes: three first deltas, the new offset on 5 and the dropped 2. The repeated
    // offset, the null one on 3 and the refused -1 are silent.
    QCOMPARE(changed.count(), 5);
    QCOMPARE(modified.count(), 5);
    QCOMPARE(morph.getDeltaVertices(), QVariantList({5, 9}));
    QCOMPARE(morph.getDeltaOfVertex(9), QVariantList({0.0, 0.0, 1.0}));
    morph.clearDeltas();
    // Clearing an empty morph emits nothing, so the two calls raise the count from 5 to 6 only.
    morph.clearDeltas();
    QCOMPARE(morph.getNumDeltas(), 0);
    QCOMPARE(changed.count(), 6);
}

void TestMorphs::setDeltasRefusesBadLists_data()
{
    QTest::addColumn<QVector<int>>("vertices");
    // The number of floats to pass, not the floats themselves. Two vertices need 2 * 3 = 6, so the
    // first three rows fail on their vertices alone and the last two on the count alone.
    QTest::addColumn<int>("offsets");
    QTest::newRow("descending") << QVector<int>{4, 2} << 6;
    QTest::newRow("repeated") << QVector<int>{2, 2} << 6;
    QTest::newRow("negative") << QVector<int>{-1, 2} << 6;
    QTest::newRow("offsets short") << QVector<int>{1, 2} << 5;
    QTest::newRow("offsets long") << QVector<int>{1, 2} << 9;
}

void TestMorphs::setDeltasRefusesBadLists()
{
    QFETCH(QVector<int>, vertices);
    QFETCH(int, offsets);
    HxMorph morph;
    // An existing delta shows that a refused list leaves the morph as it was, rather than emptied
    // or half filled. The spy comes after it, so its count starts from zero.
    morph.setDelta(7, QVector3D(1, 2, 3));
    QSignalSpy changed(&morph, &HxMorph::deltasChanged);
    QVERIFY(!morph.setDeltas(vertices, QVector<float>(offsets, 1.0f)));
    QCOMPARE(deltasOf(morph), Deltas({{7, QVector3D(1, 2, 3)}}));
    QCOMPARE(changed.count(), 0);
}

void TestMorphs::clearDeltasOnVertexSelection_data()
{
    QTest::addColumn<QVector<int>>("withDeltas");
    QTest::addColumn<QVector<quint8>>("flags");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<QVector<int>>("remaining");

    // Flag bytes of vertices 0..7; other bits than 0x01 do not select.
    const QVector<quint8> flags{0x01, 0x00, 0x03, 0x02, 0x80, 0x01, 0x00, 0x01};
    // Bit 0x01 is set on 0, 2, 5 and 7 (0x03 includes it, 0x02 and 0x80 do not). Vertices 9 and 12
    // lie past the eight flag bytes. Dropping the selected ones thus takes 4 of the 10 deltas.
    const QVector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 9, 12};
    QTest::newRow("selected dropped") << all << flags << true << true << QVector<int>{1, 3, 4, 6, 9, 12};
    QTest::newRow("selected dropped, quietly") << all << flags << true << false << QVector<int>{1, 3, 4, 6, 9, 12};
    // Vertices past the flag bytes are not selected: kept only with the selection.
    QTest::newRow("unselected dropped") << all << flags << false << true << QVector<int>{0, 2, 5, 7};
    QTest::newRow("none on the selection") << QVector<int>{1, 3, 9} << flags << true << true << QVector<int>{1, 3, 9};
    QTest::newRow("no vertex selected") << all << QVector<quint8>(8, 0x02) << true << true << all;
    // The deltas sit on just the four selected vertices, so the morph ends up empty.
    QTest::newRow("every vertex selected") << QVector<int>{0, 2, 5, 7} << flags << true << true << QVector<int>{};
    QTest::newRow("no flag bytes") << all << QVector<quint8>{} << true << true << all;
    QTest::newRow("no deltas") << QVector<int>{} << flags << true << true << QVector<int>{};
}

void TestMorphs::clearDeltasOnVertexSelection()
{
    QFETCH(QVector<int>, withDeltas);
    QFETCH(QVector<quint8>, flags);
    QFETCH(bool, selected);
    QFETCH(bool, notify);
    QFETCH(QVector<int>, remaining);

    HxMorph morph;
    setDeltas(morph, deltasFor(withDeltas));
    // Kept only to compare addresses: once deltas have been dropped, this pointer may no longer be
    // valid to read through.
    const int* before = morph.getDeltaVerticesPtr();
    QSignalSpy changed(&morph, &HxMorph::deltasChanged);
    QSignalSpy modified(&morph, &HxModifier::modifierChanged);
    // An empty vector is passed as a null pointer with count 0, so that row also covers a caller
    // who has no flags at all.
    const int dropped = morph.clearDeltasOnVertexSelection(flags.size(), flags.isEmpty() ? nullptr : flags.constData(),
                                                           selected, notify);
    QCOMPARE(deltasOf(morph), deltasFor(remaining));
    QCOMPARE(dropped, withDeltas.size() - remaining.size());
    const bool anyDropped = dropped > 0;
    // One signal for the whole call, however many deltas went, and none if nothing was dropped or
    // notify is false. The return value counts the dropped deltas even in the quiet case.
    QCOMPARE(changed.count(), anyDropped && notify ? 1 : 0);
    QCOMPARE(modified.count(), changed.count());
    if (!anyDropped)
        QCOMPARE(morph.getDeltaVerticesPtr(), before); // not even copied
}

void TestMorphs::remapVertices_data()
{
    // Indexed by old vertex number; the entry is the new number, or -1 for a removed vertex. The
    // expected maps pair a new number with the offset that belonged to the old one.
    QTest::addColumn<QVector<int>>("oldToNew");
    QTest::addColumn<Deltas>("expected");
    QTest::addColumn<bool>("changes");

    // Deltas on 1, 3, 4 and 6 of 7 vertices.
    const Deltas d = deltasFor({1, 3, 4, 6});
    QTest::newRow("unchanged") << QVector<int>{0, 1, 2, 3, 4, 5, 6} << d << false;
    // With 0 and 2 gone, 1 becomes 0, 3 becomes 1, 4 becomes 2 and 6 becomes 4; the offsets travel
    // along unchanged.
    QTest::newRow("removed vertices close up")
        << QVector<int>{-1, 0, -1, 1, 2, 3, 4} << Deltas{{0, d[1]}, {1, d[3]}, {2, d[4]}, {4, d[6]}} << true;
    QTest::newRow("vertex with a delta removed") << QVector<int>{0, 1, 2, -1, 3, 4, 5}
                                                 << Deltas{{1, d[1]}, {3, d[4]}, {5, d[6]}} << true;
    // Vertex v becomes 6 - v, so the deltas on 1, 3, 4, 6 land on 5, 3, 2, 0: their order is
    // reversed.
    QTest::newRow("reordered") << QVector<int>{6, 5, 4, 3, 2, 1, 0} << Deltas{{5, d[1]}, {3, d[3]}, {2, d[4]}, {0, d[6]}}
                               << true;
    // Old vertices 3 and 4 both become 3. The offset of old vertex 3 wins; the two are neither
    // added nor averaged.
    QTest::newRow("two made one keep the lower") << QVector<int>{0, 1, 2, 3, 3, 4, 5} << Deltas{{1, d[1]}, {3, d[3]}, {5, d[6]}}
                                                 << true;
    // Four entries cover vertices 0 to 3, so 4 and 6 have no new number and lose their deltas as
    // if removed.
    QTest::newRow("short table drops the rest") << QVector<int>{0, 1, 2, 3} << Deltas{{1, d[1]}, {3, d[3]}} << true;
    QTest::newRow("everything removed") << QVector<int>(7, -1) << Deltas{} << true;
}

void TestMorphs::remapVertices()
{
    QFETCH(QVector<int>, oldToNew);
    QFETCH(Deltas, expected);
    QFETCH(bool, changes);
    HxMorph morph;
    setDeltas(morph, deltasFor({1, 3, 4, 6}));
    QSignalSpy changed(&morph, &HxMorph::deltasChanged);
    morph.remapVertices(oldToNew);
    QCOMPARE(deltasOf(morph), expected);
    // A table that leaves each delta in place is silent; otherwise the whole renumbering gives one
    // signal.
    QCOMPARE(changed.count(), changes ? 1 : 0);
}

void TestMorphs::valueControlClampsAndSignals()
{
    HxMorph morph(QStringLiteral("Smile"));
    HxProperty* value = morph.getValueControl();
    QVERIFY(value);
    // The dial is a child of its morph and goes with it, so nobody else may delete it.
    QCOMPARE(value->parent(), &morph);
    QCOMPARE(value->getValue(), 0.0);
    QCOMPARE(value->getMinValue(), -1.0);
    QCOMPARE(value->getMaxValue(), 1.0);
    QVERIFY(!value->isFavorite());
    // The dial goes under the morph's label.
    QCOMPARE(value->getLabel(), QStringLiteral("Smile"));
    morph.setLabel(QStringLiteral("Big Smile"));
    QCOMPARE(value->getLabel(), QStringLiteral("Big Smile"));

    QSignalSpy values(value, &HxProperty::valueChanged);
    QSignalSpy favorites(value, &HxProperty::favoriteChanged);
    QSignalSpy modified(&morph, &HxModifier::modifierChanged);
    // Of these five calls three change the value: 0.25, then 3.0 clamped to 1.0, then -7.0 clamped
    // to -1.0. The repeated 0.25 and the NaN leave it alone and emit nothing.
    value->setValue(0.25);
    value->setValue(0.25);
    value->setValue(3.0);
    value->setValue(std::numeric_limits<double>::quiet_NaN());
    morph.setValue(-7.0);
    QCOMPARE(morph.getValue(), -1.0);
    QCOMPARE(values.count(), 3);
    // The signal carries the value after clamping, 1.0, not the 3.0 that was asked for.
    QCOMPARE(values.at(1).at(0).toDouble(), 1.0);
    QCOMPARE(modified.count(), 3);
    value->setFavorite(true);
    // Morph and dial share one favourite mark, so setting it again through the morph is no change.
    morph.setFavorite(true);
    QVERIFY(morph.isFavorite());
    QCOMPARE(favorites.count(), 1);
    // A favourite mark does not change the geometry.
    QCOMPARE(modified.count(), 3);
}

void TestMorphs::modifierListOrderAndOwnership()
{
    HxObject* object = m_scene.object;
    QSignalSpy list(object, &HxObject::modifierListChanged);
    QSignalSpy evaluated(object, &HxObject::evaluatedGeometryChanged);
    auto* a = new HxMorph(QStringLiteral("A"));
    auto* b = new HxMorph(QStringLiteral("B"));
    auto* c = new HxMorph(QStringLiteral("C"));
    QVERIFY(object->addModifier(a));
    QVERIFY(object->addModifier(c));
    // Inserting at 1 pushes C from index 1 to 2, which gives A, B, C though C was added before B.
    QVERIFY(object->insertModifier(1, b));
    // A modifier already in the list and a null one are refused without a signal, which the count
    // of 7 below relies on.
    QVERIFY(!object->addModifier(b));
    QVERIFY(!object->addModifier(nullptr));
    auto names = [object] {
        QStringList out;
        for (HxModifierIterator it = object->modifierIterator(); it.hasNext();)
            out << it.next()->getName();
        return out;
    };
    QCOMPARE(names(), QStringList({"A", "B", "C"}));
    QCOMPARE(a->parent(), object);
    QCOMPARE(b->getObject(), object);
    QCOMPARE(object->getModifierIndex(c), 2);

    // Takes the modifier at index 2 out and puts it at 0, turning A, B, C into C, A, B. With three
    // modifiers the valid indices are 0 to 2, so a target of 3 is refused.
    QVERIFY(object->moveModifier(2, 0));
    QCOMPARE(names(), QStringList({"C", "A", "B"}));
    QVERIFY(!object->moveModifier(0, 3));
    QVERIFY(!object->moveModifier(-1, 0));

    // The QPointer turns null on deletion and so proves that removeModifier destroys the modifier,
    // not merely unlists it.
    QPointer<HxMorph> removed(a);
    QVERIFY(object->removeModifier(a));
    QVERIFY(removed.isNull());
    QVERIFY(!object->removeModifier(a));
    delete c; // destroyed elsewhere: it leaves the list
    QCOMPARE(names(), QStringList({"B"}));

    // A modifier handed to another object leaves the first one's list.
    HxObject other(QStringLiteral("Other"));
    QVERIFY(other.addModifier(b));
    QCOMPARE(object->getNumModifiers(), 0);
    QCOMPARE(b->getObject(), &other);
    QCOMPARE(list.count(), 7); // 3 added, 1 moved, 2 removed, 1 handed over
    // All the morphs stand at value 0, so no vertex moves, yet each change of the list still
    // announces new geometry.
    QCOMPARE(evaluated.count(), 7);
    auto* loose = new HxMorph;
    QCOMPARE(loose->getObject(), static_cast<HxObject*>(nullptr));
    delete loose;
}

void TestMorphs::iteratorSkipsModifiersDestroyedOnTheWay()
{
    HxObject* object = m_scene.object;
    auto* a = new HxMorph(QStringLiteral("A"));
    auto* b = new HxMorph(QStringLiteral("B"));
    object->addModifier(a);
    object->addModifier(b);
    // Made while both morphs are listed. B is deleted before the iterator reaches it, so the
    // iterator must end there with a null result instead of handing out a dead pointer.
    HxModifierIterator it = object->modifierIterator();
    QVERIFY(it.hasNext());
    QCOMPARE(it.next(), a);
    delete b;
    QVERIFY(!it.hasNext());
    QCOMPARE(it.next(), static_cast<HxModifier*>(nullptr));
}

void TestMorphs::evaluatedGeometryMovesByValue()
{
    HxObject* object = m_scene.object;
    HxFacetMesh* base = m_scene.mesh;
    auto* smile = new HxMorph(QStringLiteral("Smile"));
    auto* brow = new HxMorph(QStringLiteral("Brow"));
    // Both morphs have a delta on vertex 5, to see their shares added up; vertex 9 belongs to one
    // morph and vertex 6 to neither.
    smile->setDelta(5, QVector3D(0.0f, 0.0f, 2.0f));
    smile->setDelta(9, QVector3D(1.0f, 0.0f, 0.0f));
    brow->setDelta(5, QVector3D(0.0f, 1.0f, 0.0f));
    object->addModifier(smile);
    object->addModifier(brow);
    // At value 0 nothing moves and the stored mesh is what is drawn.
    QCOMPARE(object->getCurrentGeometry(), static_cast<HxGeometry*>(base));

    smile->setValue(0.5);
    auto* drawn = qobject_cast<HxFacetMesh*>(object->getCurrentGeometry());
    QVERIFY(drawn && drawn != base);
    // Base position plus value times offset: z is 0 + 0.5 * 2 = 1, while x and y stay. The base
    // mesh itself must not move, as checked three lines on.
    QCOMPARE(drawn->getVertex(5), QVector3D(-0.5f, 1.0f, 1.0f));
    QCOMPARE(drawn->getVertex(9), QVector3D(0.0f, 2.0f, 0.0f));
    QCOMPARE(drawn->getVertex(6), base->getVertex(6));
    QCOMPARE(base->getVertex(5), QVector3D(-0.5f, 1.0f, 0.0f));
    // The moved copy keeps the base's numbering, groups and weights, so that the tools can draw on it.
    QCOMPARE(drawn->getCurrentSubDivisionLevel(), 0);
    QCOMPARE(drawn->getNumFacets(), base->getNumFacets());
    QCOMPARE(drawn->getNumEdges(), base->getNumEdges());
    for (int e = 0; e < base->getNumEdges(); ++e)
        QCOMPARE(drawn->getEdge(e).m_slotCode, base->getEdge(e).m_slotCode);
    // At level 0 there is one drawn facet per base facet, so each one names itself as its base.
    for (int f = 0; f < base->getNumFacets(); ++f)
        QCOMPARE(drawn->getFacet(f).m_baseFacetIndex, f);

    // Every morph adds its share.
    brow->setValue(-0.25);
    // Fetched again, since a change of value can replace the evaluated mesh and leave the earlier
    // pointer stale.
    drawn = qobject_cast<HxFacetMesh*>(object->getCurrentGeometry());
    QVERIFY(drawn);
    // y is 1 + (-0.25) * 1 = 0.75 from one morph, and z is still 1 from the other.
    QCOMPARE(drawn->getVertex(5), QVector3D(-0.5f, 0.75f, 1.0f));
    smile->setValue(0.0);
    brow->setValue(0.0);
    QCOMPARE(object->getCurrentGeometry(), static_cast<HxGeometry*>(base));
}

void TestMorphs::evaluatedGeometryIsRebuiltOnlyWhenSomethingChanged()
{
    HxObject* object = m_scene.object;
    HxFacetMesh* base = m_scene.mesh;
    auto* smile = new HxMorph(QStringLiteral("Smile"));
    smile->setDelta(5, QVector3D(0.0f, 0.0f, 2.0f));
    smile->setValue(1.0);
    object->addModifier(smile);
    // Held through a QPointer so that a rebuilt mesh that happens to get the old one's address is
    // not taken for it: the pointer would be null by then.
    QPointer<HxGeometry> first = object->getCurrentGeometry();
    QVERIFY(first && first != base);
    // Asked again, and after a favourite mark or a selection: the same mesh.
    QCOMPARE(object->getCurrentGeometry(), first.data());
    smile->setFavorite(true);
    m_scene.select(2, {5});
    QCOMPARE(object->getCurrentGeometry(), first.data());

    // Asks the object each time instead of keeping a mesh, because every step below makes the
    // previous one out of date.
    auto zOf5 = [object] { return qobject_cast<HxFacetMesh*>(object->getCurrentGeometry())->getVertex(5).z(); };
    smile->setValue(0.5);
    // Each step changes one input and checks z of vertex 5: 0.5 * 2 = 1, then 0.5 * 4 = 2, then 3
    // once the base itself stands at 1, then 4 with the second morph's 1 * 1, and 3 again without
    // it.
    QCOMPARE(zOf5(), 1.0f);
    smile->setDelta(5, QVector3D(0.0f, 0.0f, 4.0f));
    QCOMPARE(zOf5(), 2.0f);
    base->setVertex(5, QVector3D(-0.5f, 1.0f, 1.0f));
    QCOMPARE(zOf5(), 3.0f);
    auto* more = new HxMorph(QStringLiteral("More"));
    more->setDelta(5, QVector3D(0.0f, 0.0f, 1.0f));
    more->setValue(1.0);
    object->addModifier(more);
    QCOMPARE(zOf5(), 4.0f);
    object->removeModifier(more);
    QCOMPARE(zOf5(), 3.0f);
}

void TestMorphs::subdividedGeometryIsRefinedFromMovedPositions()
{
    HxObject* object = m_scene.object;
    HxFacetMesh* base = m_scene.mesh;
    // A weighted edge at the moved vertex makes the result depend on edge weights as well as
    // positions, so they have to reach both refinements.
    base->setEdgeWeight(4, 5, 2.0f);
    auto* smile = new HxMorph(QStringLiteral("Smile"));
    smile->setDelta(5, QVector3D(0.0f, 0.0f, 2.0f));
    smile->setDelta(10, QVector3D(0.5f, 0.0f, 0.0f));
    smile->setValue(0.5);
    object->addModifier(smile);
    object->setSubDivisionLevel(2);
    const auto* drawn = qobject_cast<HxFacetMesh*>(object->getCurrentGeometry());
    QVERIFY(drawn);

    // The same refinement of a mesh whose vertices were moved by hand.
    HxSharedPtr<HxFacetMesh> moved(hxBuildMovedMesh(*base, nullptr));
    // The offsets at value 0.5: (0, 0, 2) becomes (0, 0, 1), and (0.5, 0, 0) becomes (0.25, 0, 0).
    moved->setVertex(5, base->getVertex(5) + QVector3D(0.0f, 0.0f, 1.0f));
    moved->setVertex(10, base->getVertex(10) + QVector3D(0.25f, 0.0f, 0.0f));
    HxSharedPtr<HxFacetMesh> expected(hxBuildSubdividedMesh(*moved, 2));
    QVERIFY(expected);
    // Must hold before the loop, which uses one index for both meshes.
    QCOMPARE(drawn->getNumVertices(), expected->getNumVertices());
    for (int v = 0; v < drawn->getNumVertices(); ++v)
        QVERIFY2(samePoint(drawn->getVertex(v), expected->getVertex(v)), qPrintable(QString::number(v)));
    // Guards against a match of two meshes that never moved: vertex 5 keeps its number through
    // refinement and must still stand above the flat base.
    QVERIFY(drawn->getVertex(5).z() > 0.1f);
    QCOMPARE(base->getVertex(5).z(), 0.0f);
}

void TestMorphs::morphChangesRequestRedraws()
{
    HxViewportMgr* viewports = m_env->window()->getViewportMgr();
    auto* smile = new HxMorph(QStringLiteral("Smile"));
    m_scene.object->addModifier(smile);
    // Attached after the morph was added, so only the two changes below are counted, one redraw
    // each.
    QSignalSpy redraws(viewports, &HxViewportMgr::redraw);
    smile->setValue(0.5);
    smile->setDelta(3, QVector3D(1, 0, 0));
    QCOMPARE(redraws.count(), 2);
    // Held while locked: one redraw after.
    viewports->lockRedraws();
    smile->setValue(0.75);
    smile->setDelta(4, QVector3D(1, 0, 0));
    QCOMPARE(redraws.count(), 2);
    viewports->unlockRedraws();
    // Two changes under the lock add a single redraw, 2 + 1 = 3.
    QCOMPARE(redraws.count(), 3);
}

void TestMorphs::progressCountsAndAnnounces()
{
    // Declared before the listening object and so destroyed after it: the lambdas hold it by
    // reference and must not outlive it.
    QStringList seen;
    QObject listening; // the connections end with the test
    connect(m_env->app(), &HxApp::statusLineChanged, &listening, [&seen](const QString& text) { seen << "status " + text; });
    connect(m_env->app(), &HxApp::progressStarted, &listening, [&seen](HxProgress* p) {
        seen << QStringLiteral("start %1 %2/%3").arg(p->getText()).arg(p->getStepsDone()).arg(p->getTotalSteps());
        // Connected while the start is being announced, so no step can be missed. These
        // connections have no context object and end with the progress itself.
        connect(p, &HxProgress::stepped, [&seen](int done, int total) { seen << QStringLiteral("step %1/%2").arg(done).arg(total); });
        connect(p, &HxProgress::finished, [&seen] { seen << QStringLiteral("finished"); });
    });
    {
        // The block matters: "finished" arrives when the progress is destroyed at its end, before
        // the list is compared.
        HxProgress progress(QStringLiteral("Counting..."), 2, true, false);
        QVERIFY(progress.canCancel());
        QVERIFY(!progress.isDelayed());
        progress.step();
        // From 1 of 2, five more steps stop at 2 and are announced once, as "step 2/2".
        progress.step(5); // never past the total
        QCOMPARE(progress.getStepsDone(), 2);
        progress.cancel();
        QVERIFY(progress.wasCancelled());
    }
    QCOMPARE(seen, QStringList({"start Counting... 0/2", "status Counting...", "step 1/2", "step 2/2", "finished"}));
    HxProgress fixed(QStringLiteral("Fixed"), 1, false, true);
    // This one was made without the right to cancel, so the request is ignored.
    fixed.cancel();
    QVERIFY(!fixed.wasCancelled());
}

void TestMorphs::usageLogHook()
{
    QCOMPARE(hxAnonymousLog, static_cast<HxAnonymousLog*>(nullptr));
    NamedAction action;
    action.trigger(); // no log: nothing to record, nothing fails
    {
        HxAnonymousLog log;
        // The global hook only points at this local log, so the log has to uninstall itself when
        // the block ends.
        HxAnonymousLog::setInstance(&log);
        QCOMPARE(hxAnonymousLog, &log);
        QSignalSpy paused(&log, &HxAnonymousLog::loggingPausedChanged);
        action.trigger();
        log.pauseLogging(true);
        // Pausing twice is one change, and with the resume below that makes the two signals
        // counted.
        log.pauseLogging(true);
        // Triggered while paused, so it leaves no entry: "NamedAction" appears once in the list,
        // from the first trigger.
        action.trigger();
        log.pauseLogging(false);
        log.logEvent(QStringLiteral("Other"));
        QCOMPARE(log.getEvents(), QStringList({"NamedAction", "Other"}));
        QCOMPARE(paused.count(), 2);
    }
    // A log that goes uninstalls itself.
    QCOMPARE(hxAnonymousLog, static_cast<HxAnonymousLog*>(nullptr));
}

// The Q_OBJECT classes are defined in this source file, not in a header, so their moc output has
// to be included here, after them.
QTEST_MAIN(TestMorphs)
#include "tst_morphs.moc"
