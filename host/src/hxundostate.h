#pragma once

// What the undo history keeps of the scene (private to hxcore): the state the
// last commit saw, which shares the scene's arrays, and the deltas one step
// holds. HxUndoState reads and writes the scene classes' members directly
// (they name it a friend).

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVector>

class HxGeometryRegion;
class HxMorph;
class HxNode;
class HxObject;
class HxRigidityGroup;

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

struct HxUndoGroupRef
{
    HxSelectionGroupPtr group;
    QString name;
};

struct HxUndoSetState
{
    HxSelectionGroupPtr group;
    QString name;
    QVector<int> members;
};

struct HxUndoMaterialState
{
    QPointer<HxMaterial> material;
    QString name;
    QString label;
    // Not compared: only given back to a surface that comes back after removal.
    QColor color;
    QString libraryEntry;
};

struct HxUndoProviderState
{
    QString name;
    QPointer<HxSimulationSettingsProvider> provider;
    QString objectName;
};

// One region of a tree flattened depth first; `parent` indexes the list (-1 for the root).
struct HxUndoRegionState
{
    QString name;
    QString label;
    QVector<int> facets;
    int parent = -1;
};

struct HxUndoRigidityState
{
    QPointer<HxRigidityGroup> group;
    QString name;
    QVector<int> rigid;
    QVector<int> reference;
    QHash<quint64, QVector<int>> rigidFacets;
    QHash<quint64, QVector<int>> referenceFacets;
};

// The small structures of a shape, kept whole.
struct HxUndoShapeParts
{
    enum Part {
        Materials = 0x1,
        MaterialTypes = 0x2,
        MaterialSets = 0x4,
        Providers = 0x8,
        Regions = 0x10,
        Rigidity = 0x20,
        FacetSets = 0x40,
        EdgeSets = 0x80,
        VertexSets = 0x100,
        FaceGroups = 0x200,
        MaterialGroups = 0x400
    };

    QVector<HxUndoMaterialState> materials;
    QHash<QString, QString> materialTypes;
    bool hasMaterialSets = false;
    QMap<QString, QStringList> materialSets;
    QVector<HxUndoProviderState> providers;
    // The tree's root and revision: the same pair means the same tree.
    const HxGeometryRegion* regionRoot = nullptr;
    quint64 regionRevision = 0;
    QVector<HxUndoRegionState> regions;
    QVector<HxUndoRigidityState> rigidity;
    QVector<HxUndoSetState> sets[3];
    // The mesh's face group and material group lists.
    QVector<HxUndoGroupRef> faceGroups;
    QVector<HxUndoGroupRef> materialGroups;
};

// A facet shape as the last commit saw it. The arrays share the mesh's until
// the mesh writes one.
struct HxUndoShapeState
{
    QPointer<HxFacetShape> shape;
    QPointer<HxFacetMesh> mesh;
    QVector<HxFacet> facets;
    QVector<HxEdge> edges;
    QVector<quint8> facetFlags;
    QVector<quint8> edgeFlags;
    QVector<quint8> vertexFlags;
    QVector<float> positions;
    QVector<float> edgeWeights;
    QVector<float> vertexWeights;
    // A copy of the mesh's corner attributes (arrays shared), and whether it has any.
    bool hasCorners = false;
    HxCornerAttributes corners;
    HxUndoShapeParts parts;
};

// What one step changed in one shape: runs of the arrays, the two group
// indices of the facets packed as (surface << 16 | face group), and the other
// side of every small structure named in `changedParts`.
struct HxUndoShapeDelta
{
    QPointer<HxFacetShape> shape;
    QPointer<HxFacetMesh> mesh;
    int facetCount = 0;
    int edgeCount = 0;
    int vertexCount = 0;
    HxUndoRuns<quint32> groups;
    HxUndoRuns<quint8> facetFlags;
    HxUndoRuns<quint8> edgeFlags;
    HxUndoRuns<quint8> vertexFlags;
    HxUndoRuns<float> positions;
    HxUndoRuns<float> edgeWeights;
    HxUndoRuns<float> vertexWeights;
    int changedParts = 0;
    HxUndoShapeParts parts;

    bool isEmpty() const;
    qint64 bytes() const;
    // True when only flag bytes changed: nothing derived from the mesh needs rebuilding.
    bool onlyFlags() const;
};

struct HxUndoMorphState
{
    QPointer<HxMorph> morph;
    double value = 0.0;
    bool favorite = false;
    QVector<int> vertices;
    QVector<float> offsets;
};

// An object's subdivision level and its morphs; a delta holds the other side
// of what changed (`level` < 0 when the level did not).
struct HxUndoObjectState
{
    QPointer<HxObject> object;
    int level = 0;
    QVector<HxUndoMorphState> morphs;
};

// A node's selection map; a delta holds the other side.
struct HxUndoMapState
{
    QPointer<HxNode> node;
    HxSelectionMap map;
};

// Texts that describe a change, the most telling first.
class HxUndoNames
{
public:
    // Lower priorities tell more: 0 groups made, removed or renamed; 1 nodes
    // added; 2 membership; 3 weights, positions, morphs, maps; 4 visibility; 5 selection.
    void add(int priority, const QString& text);
    bool isEmpty() const { return m_entries.isEmpty(); }
    // The most telling texts, joined.
    QString text() const;

private:
    QVector<QPair<int, QString>> m_entries;
};

// "1 facet", "186 facets".
QString hxUndoCount(int n, const char* one, const char* many);

class HxUndoState
{
public:
    enum Comparison { Same, Changed, Topology };

    static HxUndoShapeState captureShape(HxFacetShape* shape);
    static HxUndoShapeParts captureParts(const HxFacetShape* shape);
    // Compares `before` with the shape as it is. Changed fills `delta` (the
    // before side) and `names`; Topology means element numbers changed (a new
    // mesh, elements added or removed, facet corners changed).
    static Comparison compareShape(const HxUndoShapeState& before, HxFacetShape* shape, HxUndoShapeDelta* delta,
                                   HxUndoNames* names);
    // Swaps the delta with the shape's data: afterwards the delta holds the
    // side that was in the scene. False, with nothing changed, when the shape
    // or its mesh is gone or no longer fits.
    static bool swapShape(HxUndoShapeDelta& delta);

    static HxUndoObjectState captureObject(HxObject* object);
    static bool compareObject(const HxUndoObjectState& before, HxObject* object, HxUndoObjectState* delta,
                              HxUndoNames* names);
    static bool swapObject(HxUndoObjectState& delta);

    static bool sameMap(const HxSelectionMap& a, const HxSelectionMap& b);
    static bool swapMap(HxUndoMapState& delta);
};
