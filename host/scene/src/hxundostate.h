#pragma once

// What the entries of the table of a shape's data share for undo (private to
// hxcore): runs of differing array positions, the texts that name a change,
// and the two shapes of entry most kinds take: kept whole, or per-element
// arrays kept as runs.

#include <hx/hxfacetmesh.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>

#include <QCoreApplication>
#include <QPointer>
#include <QVector>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <utility>

class HxNode;
class HxObject;
class HxShape;

// The positions where two arrays of one length differ, as runs, with the
// values of the side not in the scene. Swapping a run with the scene's values
// undoes or redoes it. Short gaps of equal values are taken into a run when
// that is cheaper than starting another.
template <class T>
struct HxUndoRuns
{
    QVector<int> bounds; // start, end (exclusive) of each run, ascending
    QVector<T> values;   // run after run
    bool isEmpty() const { return bounds.isEmpty(); }
    qint64 bytes() const { return qint64(bounds.size()) * qint64(sizeof(int)) + qint64(values.size()) * qint64(sizeof(T)); }
};

// Builds the runs of [0, n) where `differs` holds, storing `before(i)`; `seen(i)` is told each differing position.
template <class T, class Differs, class Before, class Seen>
HxUndoRuns<T> hxBuildRuns(int n, Differs differs, Before before, Seen seen)
{
    // A run's bounds cost two ints: gaps up to that size are cheaper taken in.
    constexpr int maxGap = std::max<int>(1, int(2 * sizeof(int) / sizeof(T)));
    HxUndoRuns<T> runs;
    int start = -1;
    int last = -1;
    auto close = [&] {
        runs.bounds << start << last + 1;
        for (int i = start; i <= last; ++i)
            runs.values << before(i);
    };
    for (int i = 0; i < n; ++i) {
        if (!differs(i))
            continue;
        seen(i);
        if (start >= 0 && i - last - 1 > maxGap) {
            close();
            start = -1;
        }
        if (start < 0)
            start = i;
        last = i;
    }
    if (start >= 0)
        close();
    return runs;
}

// The runs where `after` differs from `before` (arrays of one length); an
// array shared with the other (nothing wrote it) differs nowhere.
template <class T, class Seen>
HxUndoRuns<T> hxArrayRuns(const QVector<T>& before, const QVector<T>& after, Seen seen)
{
    if (before.isSharedWith(after))
        return HxUndoRuns<T>();
    const T* b = before.constData();
    const T* a = after.constData();
    return hxBuildRuns<T>(
        after.size(), [&](int i) { return !(b[i] == a[i]); }, [&](int i) { return b[i]; }, seen);
}

// Swaps each run's values with the array's; the array may detach once.
template <class T>
void hxSwapRuns(HxUndoRuns<T>& runs, QVector<T>& array)
{
    if (runs.isEmpty())
        return;
    T* live = array.data();
    int k = 0;
    for (int r = 0; r < runs.bounds.size(); r += 2) {
        for (int i = runs.bounds[r]; i < runs.bounds[r + 1]; ++i, ++k)
            std::swap(live[i], runs.values[k]);
    }
}

// Replaces a mesh's face group (or material group) list with these groups,
// named so; the facet records keep their indices.
void hxSetGroupList(HxFacetMesh& mesh, bool faceGroups, const QVector<QPair<HxSelectionGroupPtr, QString>>& groups);

// Undo texts are the undo stack's.
inline QString hxUndoTr(const char* text)
{
    return QCoreApplication::translate("HxUndoStack", text);
}

// "1 facet", "186 facets".
QString hxUndoCount(int n, const char* one, const char* many);

// How many elements one of two lists has that the other lacks: (added, removed).
QPair<int, int> hxListDifference(const QVector<int>& before, const QVector<int>& after);

// "Add 3 vertices to <kind> <group>", "Remove ..." for a list that changed.
void hxDescribeMembership(const QString& kind, const QString& group, const QVector<int>& before,
                          const QVector<int>& after, const char* one, const char* many, HxUndoNames& names);

// "Create <kind> X", "Rename <kind> X to Y", "Remove <kind> X" for lists of
// named items known by identity: `id(item)` (null for none) and `name(item)`.
template <class Item, class Id, class Name>
void hxDescribeList(const QVector<Item>& before, const QVector<Item>& after, Id id, Name name, const char* kind,
                    HxUndoNames& names)
{
    for (const Item& a : after) {
        auto match = std::find_if(before.begin(), before.end(), [&](const Item& b) { return id(b) && id(b) == id(a); });
        if (match == before.end())
            names.add(0, hxUndoTr("Create %1 %2").arg(hxUndoTr(kind), name(a)));
        else if (name(*match) != name(a))
            names.add(0, hxUndoTr("Rename %1 %2 to %3").arg(hxUndoTr(kind), name(*match), name(a)));
    }
    for (const Item& b : before) {
        if (std::none_of(after.begin(), after.end(), [&](const Item& a) { return id(b) && id(a) == id(b); }))
            names.add(0, hxUndoTr("Remove %1 %2").arg(hxUndoTr(kind), name(b)));
    }
}

// Whether every item of `a` that `b` has too (by `id`) is the same in both:
// for lists whose items come and go by another edit (modifiers of an object).
template <class Item, class Id>
bool hxSameOnBothSides(const QVector<Item>& a, const QVector<Item>& b, Id id)
{
    for (const Item& x : a) {
        for (const Item& y : b) {
            if (id(x) == id(y) && !(x == y))
                return false;
        }
    }
    return true;
}

// The owner kind an entry keeps its records on, from the owner's class.
template <class OwnerT>
constexpr HxShapeDataKind::Owner hxOwnerOf()
{
    if constexpr (std::is_base_of_v<HxShape, OwnerT>)
        return HxShapeDataKind::ShapeOwner;
    else if constexpr (std::is_base_of_v<HxObject, OwnerT>)
        return HxShapeDataKind::ObjectOwner;
    else
        return HxShapeDataKind::NodeOwner;
}

// An entry whose records on one owner are kept whole as one value of type T,
// compared with ==. A kind gives how to read, write and describe it.
template <class OwnerT, class T>
class HxWholeKind : public HxShapeDataKind
{
public:
    Owner owner() const override { return hxOwnerOf<OwnerT>(); }
    bool holds(const QObject* owner) const override { return qobject_cast<const OwnerT*>(owner) && holdsOwner(*qobject_cast<const OwnerT*>(owner)); }

    std::unique_ptr<HxRecordState> capture(QObject* owner) const override
    {
        return std::make_unique<State>(read(*static_cast<OwnerT*>(owner)), this);
    }
    std::unique_ptr<HxRecordState> compare(const HxRecordState& before, QObject* owner, HxUndoNames* names,
                                           bool* renumbered) const override
    {
        const T& was = static_cast<const State&>(before).value;
        OwnerT& o = *static_cast<OwnerT*>(owner);
        T now = read(o);
        if (same(was, now))
            return nullptr;
        if (renumbers(before, owner)) {
            *renumbered = true;
            return nullptr;
        }
        if (names)
            describe(was, now, o, *names);
        return std::make_unique<State>(was, this);
    }
    bool swap(QObject* owner, HxRecordState& delta) const override
    {
        OwnerT& o = *static_cast<OwnerT*>(owner);
        T& other = static_cast<State&>(delta).value;
        T live = read(o);
        write(o, other);
        other = std::move(live);
        return true;
    }

protected:
    struct State : HxRecordState
    {
        State(T v, const HxWholeKind* k) : value(std::move(v)), kind(k) {}
        qint64 bytes() const override { return kind->bytesOf(value); }
        T value;
        const HxWholeKind* kind;
    };

    virtual bool holdsOwner(const OwnerT&) const { return true; }
    virtual T read(const OwnerT& owner) const = 0;
    virtual void write(OwnerT& owner, const T& value) const = 0;
    virtual void describe(const T& before, const T& after, const OwnerT& owner, HxUndoNames& names) const = 0;
    virtual bool same(const T& a, const T& b) const { return a == b; }
    virtual qint64 bytesOf(const T&) const { return 0; }
};

// The counts of a mesh's elements, by HxIndexChangeMap::MapType.
inline std::array<int, 3> hxCountsOf(const HxFacetMesh* mesh)
{
    return mesh ? std::array<int, 3>{mesh->getNumVertices(), mesh->getNumFacets(), mesh->getNumEdges()}
                : std::array<int, 3>{0, 0, 0};
}

// What a state of per-element data was taken from: a mesh and its counts.
// A delta fits only that mesh with those counts.
struct HxMeshState : HxRecordState
{
    QPointer<HxFacetMesh> mesh;
    std::array<int, 3> counts{};
    void take(HxFacetMesh* m)
    {
        mesh = m;
        counts = hxCountsOf(m);
    }
    bool fits(const HxFacetMesh* m) const { return m && m == mesh.data() && hxCountsOf(m) == counts; }
};

// The state of a shape's per-element arrays: per array either the array
// (captured) or its runs (a delta).
template <class T, int N>
struct HxArraysState : HxMeshState
{
    QVector<T> arrays[N];
    HxUndoRuns<T> runs[N];
    qint64 bytes() const override
    {
        qint64 n = 0;
        for (const auto& r : runs)
            n += r.bytes();
        return n;
    }
};

// An entry of per-element arrays of a shape's mesh, N arrays of T, kept as
// runs: a kind names the arrays and describes what changed.
template <class T, int N>
class HxArraysKind : public HxShapeDataKind
{
public:
    using State = HxArraysState<T, N>;

    Owner owner() const override { return ShapeOwner; }
    bool holds(const QObject* owner) const override;
    int effects() const override { return MeshEffect; }

    std::unique_ptr<HxRecordState> capture(QObject* owner) const override
    {
        auto s = std::make_unique<State>();
        HxFacetMesh* mesh = meshOf(owner);
        s->take(mesh);
        for (int i = 0; i < N; ++i)
            s->arrays[i] = array(*mesh, i);
        return s;
    }
    bool renumbers(const HxRecordState& before, const QObject* owner) const override
    {
        const State& was = static_cast<const State&>(before);
        return !fits(owner, was);
    }
    std::unique_ptr<HxRecordState> compare(const HxRecordState& before, QObject* owner, HxUndoNames* names,
                                           bool* renumbered) const override
    {
        const State& was = static_cast<const State&>(before);
        HxFacetMesh* mesh = meshOf(owner);
        if (!was.fits(mesh)) {
            *renumbered = true;
            return nullptr;
        }
        auto delta = std::make_unique<State>();
        delta->take(mesh);
        bool any = false;
        for (int i = 0; i < N; ++i) {
            const QVector<T>& now = array(*mesh, i);
            if (now.size() != was.arrays[i].size()) {
                *renumbered = true;
                return nullptr;
            }
            QVector<int> changed;
            delta->runs[i] = hxArrayRuns(was.arrays[i], now, [&](int e) {
                if (names)
                    changed << e;
            });
            if (!delta->runs[i].isEmpty()) {
                any = true;
                if (names)
                    describe(i, was.arrays[i], now, changed, *names);
            }
        }
        return any ? std::move(delta) : nullptr;
    }
    bool fits(const QObject* owner, const HxRecordState& delta) const override
    {
        return static_cast<const State&>(delta).fits(meshOf(owner));
    }
    bool swap(QObject* owner, HxRecordState& delta) const override
    {
        if (!fits(owner, delta))
            return false;
        State& d = static_cast<State&>(delta);
        HxFacetMesh& mesh = *meshOf(owner);
        for (int i = 0; i < N; ++i)
            hxSwapRuns(d.runs[i], array(mesh, i));
        return true;
    }
    // The arrays travel with the mesh's own topology edits.
    void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}

protected:
    static HxFacetMesh* meshOf(const QObject* owner);
    virtual QVector<T>& array(HxFacetMesh& mesh, int i) const = 0;
    // Names what changed in array `i` at the positions `changed`.
    virtual void describe(int i, const QVector<T>& before, const QVector<T>& after, const QVector<int>& changed,
                          HxUndoNames& names) const = 0;
};

// Calls `f(i)` for every position the runs cover.
template <class T, class F>
void hxForEachRun(const HxUndoRuns<T>& runs, F f)
{
    for (int r = 0; r < runs.bounds.size(); r += 2) {
        for (int i = runs.bounds[r]; i < runs.bounds[r + 1]; ++i)
            f(i);
    }
}

template <class T, int N>
bool HxArraysKind<T, N>::holds(const QObject* owner) const
{
    return meshOf(owner) != nullptr;
}

template <class T, int N>
HxFacetMesh* HxArraysKind<T, N>::meshOf(const QObject* owner)
{
    const auto* shape = qobject_cast<const HxFacetShape*>(owner);
    return shape ? shape->getFacetMesh() : nullptr;
}
