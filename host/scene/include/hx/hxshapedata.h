#pragma once

// The table of a shape's data.
//
// Every kind of record that lives with a shape or points into a mesh's
// elements is one entry here (an HxShapeDataKind), declared by the class that
// holds the data: the mesh's per-element arrays (facet records, flags,
// positions, weights, corner attributes), the shape's groups (face groups,
// surfaces and what hangs off their names, regions, selection sets, rigidity
// groups), an object's subdivision level, morphs and conditional grafts, and
// a node's fitting data, rigid follow reference and selection map.
//
// An entry says once, for its kind:
//   - undo: how it is captured, compared and swapped back (HxUndoStack);
//   - remap: how it is renumbered when a shape's mesh is replaced with an
//     index change set (HxShapeData::setMeshAndRemap);
//   - merge: how a fitted figure's records are appended to the figure it
//     follows (HxFigure::mergeFollowers);
//   - transfer: which groups it copies between meshes of one topology (HxGroupTransfer),
//     and how they and per-element values go by proximity to another topology (HxProximityTransfer);
//   - references: the element numbers it holds, by mesh, for checks, files and scripts;
//   - its key, the name scene files and scripts know it by.
// Undo, remap, merge, transfer, the scene files and the script layer walk
// the table; none of them lists kinds by hand. A change any entry sees is a
// change of the scene: it is recorded (or, when it cannot be, clears the
// history) and marks the scene modified.
//
// Owners: an entry keeps its records on one kind of owner, a facet shape
// (with its mesh), an object or a node; `holds` says whether a given owner
// has records of the kind at all (only figures have fitting data).

#include <hx/hxglobal.h>
#include <hx/hxgrouptransfer.h>

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class HxFacetMesh;
class HxFacetShape;
class HxFigure;
class HxIndexChangeSet;
class HxNode;
class HxObject;
struct HxProximityMap;
class HxScene;
class HxShape;
class HxSkeleton;
class QObject;

// Element numbers one record holds: which mesh they index (the current mesh
// of `shape`), their kind (HxIndexChangeMap::MapType: 0 vertices, 1 facets,
// 2 edges) and the numbers, in the record's order. `record` names the record
// for people ("selection set Front", "hidden faces of Shirt").
struct HxRecordRef
{
    // The entry and the owner that keep the record (filled by the table's walks).
    const class HxShapeDataKind* kind = nullptr;
    const QObject* owner = nullptr;
    QString record;
    const HxShape* shape = nullptr;
    int elementType = 1; // -1: a record that names no elements (a pair, a type)
    QVector<int> indices;
    // For a record that holds the counts it was taken with: the count its
    // numbers lie below (it is ignored while the mesh has other counts); -1:
    // the current mesh's count.
    int limit = -1;
};

// Texts that describe a change, the most telling first (the undo history
// names a step with them).
class HxUndoNames
{
public:
    // Lower priorities tell more: 0 groups made, removed or renamed; 1 nodes
    // added; 2 membership; 3 weights, positions, morphs, maps, fitting; 4 visibility; 5 selection.
    void add(int priority, const QString& text);
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The most telling texts, joined.
    QString text() const;

private:
    QVector<QPair<int, QString>> m_entries;
};

// What an entry keeps of one owner for undo; each entry knows its own kind.
class HX_CORE_EXPORT HxRecordState
{
public:
    virtual ~HxRecordState();
    // Bytes of scene data it holds (what it shares with the scene not counted).
    virtual qint64 bytes() const { return 0; }
};

// Where a merge puts each follower's elements (see HxFigure::mergeFollowers).
struct HX_CORE_EXPORT HxMergeLayout
{
    struct Follower
    {
        HxSkeleton* figure = nullptr;
        HxFacetShape* shape = nullptr;
        const HxFacetMesh* mesh = nullptr;
        // Where its vertices, facets and edges start in the merged mesh.
        int offsets[3] = {0, 0, 0}; // by HxIndexChangeMap::MapType
        // Its face groups and surfaces by index, to the merged mesh's.
        QVector<int> faceGroups;
        QVector<int> surfaces;
    };

    HxFigure* figure = nullptr;
    HxFacetShape* shape = nullptr;
    // Built aside while the entries' mergeMesh runs, the shape's mesh when mergeRecords runs.
    HxFacetMesh* merged = nullptr;
    QVector<Follower> followers;

    // Writes a line to the host's log about the merge into the figure.
    void log(const QString& text) const;
    // `name`, or the first of "name 2", "name 3" ... that `taken` refuses;
    // a changed name is said in the log as "`what` "name" of "follower" is named ...".
    QString uniqueName(const QString& name, const std::function<bool(const QString&)>& taken, const char* what,
                       const Follower& from) const;
    // The indices moved to where the follower's elements landed.
    static QVector<int> shifted(const QVector<int>& indices, int offset);
};

// One entry of the table.
class HX_CORE_EXPORT HxShapeDataKind
{
public:
    enum Owner { ShapeOwner, ObjectOwner, NodeOwner };
    // What swapping its records back asks of the owner's mesh and listeners.
    enum Effect {
        FlagEffect = 0x1,    // flag bytes only: listeners are told, nothing is rebuilt
        MeshEffect = 0x2,    // inside an edit of the mesh: derived data is rebuilt
        GroupEffect = 0x4,   // groups made, removed or renamed: the tools reload the shape
        SurfaceEffect = 0x8, // the surface list changed
    };

    virtual ~HxShapeDataKind();

    // The name files, scripts and tests know the kind by ("regions").
    virtual const char* key() const = 0;
    virtual Owner owner() const = 0;
    // Whether `owner` (a facet shape, object or node, as owner() says) can hold records of the kind.
    virtual bool holds(const QObject* owner) const;
    virtual int effects() const { return GroupEffect; }

    // Undo. capture takes the records as they are (sharing arrays where it
    // can). renumbers says whether element numbers changed since `before`,
    // which no step can record; it is asked of every record before any
    // compare. compare returns the other side of what changed since
    // `before` (null when nothing did) and, when `names` is given, names the
    // change there; it sets `*renumbered` instead when element numbers
    // changed. swap exchanges a compare result with the live records:
    // afterwards it holds the side that was live. false, with nothing
    // changed, when it no longer fits the owner.
    virtual std::unique_ptr<HxRecordState> capture(QObject* owner) const = 0;
    virtual bool renumbers(const HxRecordState& before, const QObject* owner) const;
    virtual std::unique_ptr<HxRecordState> compare(const HxRecordState& before, QObject* owner, HxUndoNames* names,
                                                   bool* renumbered) const = 0;
    virtual bool swap(QObject* owner, HxRecordState& delta) const = 0;
    // Whether swap would take `delta` now (checked for a whole step before any swap).
    virtual bool fits(const QObject* owner, const HxRecordState& delta) const;

    // Remap: `shape`'s mesh is about to become `after` as `changes` says;
    // renumber what `owner` keeps about that shape's mesh (records taken with
    // other counts than the mesh has now are left as they are: they are
    // ignored already). Kinds the mesh carries itself do nothing here.
    virtual void remap(QObject* owner, const HxFacetShape& shape, const HxIndexChangeSet& changes,
                       const HxFacetMesh& after) const = 0;

    // Merge. mergeMesh fills the merged mesh, while it is built, with the
    // followers' part of the kind's per-element data; mergeRecords then
    // appends the followers' records to the figure's (and moves records that
    // point into a follower's mesh over to the merged one), before the
    // followers are deleted. Each does nothing where it has nothing to do.
    virtual void mergeMesh(HxMergeLayout& layout) const;
    virtual void mergeRecords(HxMergeLayout& layout) const;

    // Transfer: the group kinds it copies (HxGroupTransfer::Kind), the groups
    // of those kinds `shape` has, in its order, and the copy of one group
    // (the transfer has checked that `from` has it).
    virtual QVector<HxGroupTransfer::Kind> transferKinds() const { return {}; }
    virtual QVector<HxGroupTransfer::Group> transferGroups(const HxFacetShape& shape) const;
    virtual void transfer(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& group) const;
    // Transfer by proximity (HxProximityTransfer): the same groups carried
    // through `map` onto a target of any topology, near elements taking their
    // counterparts' membership, far ones keeping theirs. `took` has a byte
    // per target element of the group's type; the entry sets it for every
    // element that is a member afterwards.
    virtual void transferByProximity(const HxFacetShape& from, HxFacetShape& to, const HxGroupTransfer::Group& group,
                                     const HxProximityMap& map, QVector<char>& took) const;
    // Per-element values carried by proximity apart from any group (the
    // subdivision weights): their name for people, empty when the entry has
    // none; and their transfer, which counts in `counts` the edges and the
    // vertices that took a value.
    virtual QString proximityValuesLabel() const { return QString(); }
    virtual void transferValuesByProximity(const HxFacetShape& from, HxFacetShape& to, const HxProximityMap& map,
                                           int counts[2]) const;

    // The element numbers `owner`'s records hold, record by record. With
    // `values`, per-element data too, grouped by value ("edge weight 0.5",
    // "vertex at (1, 0, 0)"): every element's, which costs a text per element.
    virtual void references(const QObject* owner, QVector<HxRecordRef>& out, bool values) const = 0;
};

// The table, and walks over a scene's owners.
class HX_CORE_EXPORT HxShapeData
{
public:
    // Every entry, in the order files write them and merges run them.
    static const QVector<const HxShapeDataKind*>& kinds();
    static const HxShapeDataKind* find(const char* key);

    // Every owner in `scene` (nodes at any depth, their objects, the facet
    // shapes of those objects), each once; `visit` is called with the entry
    // and the owner for every entry that holds records there.
    static void forEachOwner(const HxScene* scene,
                             const std::function<void(const HxShapeDataKind& kind, QObject* owner)>& visit);
    // The node showing an object (its parent), or null.
    static HxNode* nodeOf(const HxObject* object);
    // The current facet shape of a node's object, or null.
    static HxFacetShape* currentShapeOf(const HxNode* node);

    // Every reference of every record in the scene (see HxShapeDataKind::references).
    static QVector<HxRecordRef> references(const HxScene* scene, bool values = false);
    // The facet shape of the scene with that element id, or null.
    static HxShape* shapeById(quint64 id);
    // The records whose numbers do not fit the current mesh of the shape
    // they index (an index past its count, or a shape without a mesh).
    static QVector<HxRecordRef> misfits(const HxScene* scene);
    // Whether one reference fits its shape's current mesh.
    static bool fits(const HxRecordRef& ref);

    // Puts `newMesh` in place of the shape's mesh and renumbers everything
    // that refers to the old mesh's elements through `changes`: every entry
    // of the table renumbers its records about that mesh, on every owner in
    // the scene (the shape's selection sets, regions and rigidity groups,
    // facet lists other shapes' rigidity groups keep of it, morph deltas,
    // fitting data, self-cull facets and rigid follow references, with the
    // counts they were taken with), and then the tools editing the shape
    // renumber what they keep (HxShape::topologyRemapped). Entries of removed
    // elements are dropped, the order of the rest is kept. Face groups,
    // surfaces, flags, weights and corner attributes travel with the mesh's
    // own records. The object's display mesh is rebuilt when the shape is its
    // current one. `node` is the node showing `object` (may be null).
    // Returns 0 on success; non-zero, with nothing changed, when the shape or
    // mesh is missing, or the maps' sizes do not fit the shape's mesh before
    // and `newMesh` after (the set describes another edit).
    static int setMeshAndRemap(const HxIndexChangeSet& changes, HxNode* node, HxObject* object, HxFacetShape* shape,
                               HxFacetMesh* newMesh);
};
