#pragma once

#include <hx/hxnameindex.h>
#include <hx/hxselectiongroup.h>
#include <hx/hxvertexmesh.h>

#include <QHash>
#include <QScriptable>
#include <QStringList>
#include <QVariantList>

#include <memory>

struct HxCornerAttributes;
class HxIndexChangeSet;
class HxMeshQuery;
struct HxMeshQuerySlot;
class HxShapeDataKind;

// One polygon: three or four corners, the fourth negative for a triangle.
struct HxFacet
{
    quint16 m_materialIndex = 0;
    quint16 m_faceGroupIndex = 0;
    qint32 m_vertIndices[4] = {-1, -1, -1, -1};
    // Edge k runs from corner k to corner k + 1 (wrapping); -1 past the last corner.
    qint32 m_edgeIndices[4] = {-1, -1, -1, -1};
    // The facet of the base mesh this facet was made from (itself on a base mesh).
    qint32 m_baseFacetIndex = -1;

    bool isTriangle() const { return m_vertIndices[3] < 0; }
    int getNumVertices() const { return isTriangle() ? 3 : 4; }
};

// One edge, shared by the facets that border it.
struct HxEdge
{
    qint32 m_vertIndices[2] = {-1, -1};
    // A facet that borders the edge.
    qint32 m_facetIndex = -1;
    // 0 when the edge lies on no base facet edge, else 1 + the slot of the
    // base facet's edge it lies on.
    quint8 m_slotCode = 0;
};

// A polygon mesh of triangles and quads. Edges are derived from the facets in
// facet order, corner order; there is one flag byte per facet (0x02 hidden,
// 0x04 selected) and per edge (0x01 selected). Flags of edges that survive a
// topology edit are kept.
//
// Every facet belongs to exactly one face group and one material group (the
// facets of one surface) through the indices in its record. Group 0 of each
// kind exists from the start, named c_defaultFaceGroupName, and cannot be
// removed. The groups' member lists are kept in step with the facet records:
// read them, change membership through the mesh.
//
// The selection slots are a script interface: QScriptable lets them refuse a
// script's bad element type with a script error.
class HX_CORE_EXPORT HxFacetMesh : public HxVertexMesh, protected QScriptable
{
    Q_OBJECT
public:
    static constexpr quint8 c_facetHidden = 0x02;
    static constexpr quint8 c_facetSelected = 0x04;
    static constexpr quint8 c_edgeSelected = 0x01;

    // Name of face group 0 (and of the first material group of a new mesh).
    static const QString c_defaultFaceGroupName;

    explicit HxFacetMesh(const QString& name = QString());
    ~HxFacetMesh() override;

    // Appends a facet (d < 0 for a triangle) with flags 0 and returns its
    // index; -1, with nothing added, when a corner is out of range or
    // repeated, or a group index names no group.
    int addFacet(int a, int b, int c, int d = -1, int materialIndex = 0, int faceGroupIndex = 0);

    // Makes room for this many vertices and facets (and edges) in all, so
    // that a loader that knows its counts appends without regrowing the arrays.
    void reserve(int numVertices, int numFacets, int numEdges = 0);

    // Appends `part` as a piece that shares no vertex with this mesh: its
    // vertices at `positions` (three floats each; its own when null) moved by
    // `shift`, its facets on those vertices in their order, all in face group
    // and surface 0, and its edges, flags and weights as they are. Its edges
    // follow this mesh's in the order a rebuild would give them, so none is
    // derived again. Opens and closes a topology edit.
    void appendDisjoint(const HxFacetMesh& part, const float* positions, const QVector3D& shift);
    // Replaces every vertex and facet by these, taking the arrays over
    // without a copy: `positions` three floats a vertex, `facets` with their
    // corners, groups and base facets set (edges are derived). Flags and
    // weights start at 0, corner attributes and polygon records are dropped, groups stay. For a
    // loader that has checked the facets as addFacet would: nothing is checked here.
    void takeContents(QVector<float> positions, QVector<HxFacet> facets);

    const HxFacet& getFacet(int index) const { return m_facets.at(index); }
    // Gives a facet new corners (d < 0 for a triangle); false, with nothing
    // changed, for a bad facet or the corners addFacet would refuse.
    bool setFacetVertices(int facet, int a, int b, int c, int d = -1);
    const HxFacet* getFacetsPtr() const { return m_facets.constData(); }
    quint8* getFacetFlagsPtr() { return m_facetFlags.data(); }
    const quint8* getFacetFlagsPtr() const { return m_facetFlags.constData(); }

    // Element kinds, numbered as selection geometry types and scripts number
    // them. One flag API for all three: a kind's count, its flag bytes, its
    // selected bit (0x04 for facets, 0x01 for edges and vertices), and
    // counting, collecting and selecting by flag, with `visibleOnly` leaving
    // out hidden facets (only facets hide).
    enum ElementType { FacetElements = 0, EdgeElements = 1, VertexElements = 2 };
    static bool isElementType(int type) { return type >= FacetElements && type <= VertexElements; }
    // 0 and null for a type that is no element kind.
    int getNumElements(int type) const;
    quint8* getElementFlagsPtr(int type);
    const quint8* getElementFlagsPtr(int type) const;
    static quint8 selectedBit(int type) { return type == FacetElements ? c_facetSelected : quint8(0x01); }
    // Whether element `i` has every bit of `flag` (and, with `visibleOnly`, is no hidden facet).
    bool hasElementFlag(int type, int i, quint8 flag, bool visibleOnly) const
    {
        HX_ASSERT(i >= 0 && i < getNumElements(type));
        const quint8 f = getElementFlagsPtr(type)[i];
        return (f & flag) == flag && !(visibleOnly && type == FacetElements && (f & c_facetHidden));
    }
    int countElementsWithFlag(int type, quint8 flag, bool visibleOnly) const;
    // Ascending.
    QVector<int> elementsWithFlag(int type, quint8 flag, bool visibleOnly) const;
    // The selected elements of the kind; the selected visible ones with `visibleOnly`.
    QVector<int> selectedElements(int type, bool visibleOnly) const { return elementsWithFlag(type, selectedBit(type), visibleOnly); }
    // Sets or clears the selected bit of the listed elements (indices out of
    // range are skipped), or of every element; a hidden facet is never selected.
    void setElementsSelected(int type, const QVector<int>& indices, bool select);
    void setAllElementsSelected(int type, bool select);
    // Hides (deselecting them) or shows the listed facets; true when a selected facet was hidden.
    bool setFacetsHidden(const QVector<int>& facets, bool hide);

    const HxEdge& getEdge(int index) const { return m_edges.at(index); }
    const HxEdge* getEdgesPtr() const { return m_edges.constData(); }
    quint8* getEdgeFlagsPtr() { return m_edgeFlags.data(); }
    const quint8* getEdgeFlagsPtr() const { return m_edgeFlags.constData(); }

    // Texture coordinates, normals and smoothing groups (HxCornerAttributes);
    // null when the mesh has none. They follow the facets through every
    // edit: an added facet has none, a removed one takes its own along, a
    // facet given new corners keeps each corner's data with its vertex.
    const HxCornerAttributes* getCornerAttributes() const { return m_corners.get(); }
    // Replaces them; an empty set removes them. False, with nothing changed
    // and `why` (when given) saying how, when they do not fit the facets.
    bool setCornerAttributes(const HxCornerAttributes& attributes, QString* why = nullptr);
    // The index of a corner's texture coordinate (normal); -1 when it has none.
    int getCornerTexCoord(int facet, int corner) const;
    int getCornerNormal(int facet, int corner) const;
    // A facet's smoothing group; 0 (off) when it has none.
    quint32 getSmoothingGroup(int facet) const;

    // Subdivision weight (crease sharpness) of the edge joining two vertices,
    // in either order; 0 when there is no such edge. Weights of edges that
    // survive a topology edit are kept. Scripts may call it.
    Q_SLOT float getEdgeWeight(int first, int second) const;
    // False when the vertices share no edge or the weight is not finite.
    bool setEdgeWeight(int first, int second, float weight);
    // Weights by edge index, getNumEdges() of them.
    const float* getEdgeWeightsPtr() const { return m_edgeWeights.constData(); }
    // The weight that makes an edge or vertex infinitely sharp.
    static float getInfiniteSharpValueWeightValue() { return 10.0f; }

    // Polygons of more than four corners, kept as the facets they were split
    // into: those facets lie one after another, and each records the first
    // facet of its polygon (a facet on its own records itself). The pieces'
    // outer edges form the polygon, one simple loop, which starts at corner 0
    // of its first facet, going to corner 1. Records follow the facets through
    // every edit: a removal renumbers them, and a polygon whose remaining
    // pieces no longer form one simple loop falls apart into those pieces.
    int getPolygonStart(int facet) const { return m_polygonStarts.isEmpty() ? facet : m_polygonStarts.at(facet); }
    // One past the last facet of the polygon that `facet` starts (or lies in).
    int getPolygonEnd(int facet) const;
    // Empty when every facet is a polygon of its own, else one per facet.
    const QVector<qint32>& getPolygonStarts() const { return m_polygonStarts; }
    // Replaces the records (empty: every facet on its own). False, with
    // nothing changed and `why` (when given) saying how, when there is not
    // one per facet, a facet does not follow its polygon's first one or
    // another facet of it, or a polygon's pieces do not form one simple loop.
    // A loader that split the polygons itself may leave the loop check out
    // (`checkLoops` false; assertions still check): a million-facet import
    // would spend a tenth of its time on it.
    bool setPolygonStarts(const QVector<qint32>& starts, QString* why = nullptr, bool checkLoops = true);
    // The corners of the polygon `facet` lies in, in order, each as the facet
    // and corner slot it is taken from; false (and nothing) for a bad facet.
    bool getPolygonCorners(int facet, QVector<QPair<int, int>>* corners) const;

    // How a subdivided surface treats open boundaries (the refiners' vertex
    // boundary rule): edges smooth with corners kept sharp by default.
    enum BoundaryInterpolation { BoundaryNone = 0, BoundaryEdgeOnly = 1, BoundaryEdgeAndCorner = 2 };
    int getBoundaryInterpolation() const { return m_boundaryInterpolation; }
    // False for a value that names no rule.
    bool setBoundaryInterpolation(int rule);

    // Subdivision level this mesh was refined to: 0 for a base mesh.
    int getCurrentSubDivisionLevel() const { return m_subdivisionLevel; }
    // Scheme a refined mesh was made with (see HxSubDAlgorithm); 0 for a base mesh.
    int getSubDAlgorithm() const { return m_subdAlgorithm; }
    void setSubdivisionInfo(int level, int algorithm);
    // Records the base facet a refined facet was made from.
    void setBaseFacetIndex(int facet, int baseFacet);
    // Sets the slot code of one edge (refiners that know which base edge it lies on).
    void setEdgeSlotCode(int edge, quint8 code);

    // Face groups.
    int getNumFaceGroups() const { return m_faceGroups.size(); }
    HxSelectionGroup* getFaceGroup(int i) const { return m_faceGroups.value(i).get(); }
    HxSelectionGroup* findFaceGroup(const QString& name) const;
    int findFaceGroupIndex(const QString& name) const;
    // Appends an empty face group; false when the name is empty or taken.
    bool createFaceGroup(const QString& name);
    // Moves the selected, visible facets into the named group; false when there is no such group.
    bool addSelectedFacetsToGroup(const QString& name);
    // Removes a face group; its facets go to the group named `other`, or to
    // the default group when `other` is empty. Returns 0 on success, non-zero
    // when the group is unknown or the default one, or `other` is unknown or
    // the removed group itself.
    int removeFaceGroup(const QString& name, const QString& other);
    // Puts one facet into a face group (loaders); false for a bad index.
    bool setFacetFaceGroup(int facet, int group);

    // Material groups, one per surface of the shape, in the shape's order.
    int getNumMaterialGroups() const { return m_materialGroups.size(); }
    HxSelectionGroup* getMaterialGroup(int i) const { return m_materialGroups.value(i).get(); }
    int findMaterialGroupIndex(const QString& name) const;
    // Appends an empty material group and returns its index; -1 when the name is empty or taken.
    int createMaterialGroup(const QString& name);
    // Moves the selected, visible facets into material group `index`; false for a bad index.
    bool addSelectedFacetsToMaterialGroup(int index);
    // Removes material group `index`; its facets go to group `replacement`
    // (an index before the removal). Later groups move down by one. Returns 0
    // on success, non-zero for bad indices or when it is the last group.
    int removeMaterialGroup(int index, int replacement);
    // Puts one facet into a material group (loaders); false for a bad index.
    bool setFacetMaterialGroup(int facet, int group);

    // Topology edits. Each records how element numbers changed into
    // `changes` (when given): map types 0 vertices, 1 facets, 2 edges.
    // Surviving facets and vertices keep their order; edges are derived
    // again from the facets, and surviving edges keep their flags and weights.

    // A new mesh with this one's vertices, facets, groups, flags, weights and
    // corner attributes (see HxGeometry::duplicate).
    HxGeometry* duplicate(int options, const char* name) const override;
    // Removes the listed facets (any order, repeats ignored); with
    // `removeInternalVertices`, also the vertices that only removed facets
    // used (vertices no facet used before stay). 0 on success; non-zero, with
    // nothing changed, for a count below 0 or an index out of range.
    int removeFacetList(int count, const int* indices, HxIndexChangeSet* changes, bool removeInternalVertices);
    // A new mesh without the vertices no facet uses (with `selectedOnly`,
    // only those of them that are selected); this mesh is not changed. Null,
    // with nothing recorded, when no vertex would go; null too with
    // `countOnly`, which only records the changes.
    HxSharedPtr<HxFacetMesh> removeUnusedVertices(bool selectedOnly, HxIndexChangeSet* changes, bool countOnly) const;

    // Its entries in the table of a shape's data (HxShapeData): face groups,
    // facet records, flags, positions, weights, corner attributes.
    static QVector<const HxShapeDataKind*> dataKinds();

public slots:
    int getNumFacets() const { return m_facets.size(); }
    int getNumEdges() const { return m_edges.size(); }
    // The edge joining two vertices, in either order; -1 when there is none.
    int findEdge(int v0, int v1) const;
    QStringList getFaceGroupNames() const;
    // For scripts: element type 0 facets, 1 edges, 2 vertices. Any other type
    // does nothing, and throws a script error when a script made the call.
    // Sets or clears the selected bit of the listed elements (hidden facets are never selected).
    void selectElements(int type, const QVariantList& indices, bool select);
    // Clears the selected bit of every element of the type.
    void clearSelection(int type);
    // The selected elements of the type, ascending.
    QVariantList getSelectedElements(int type) const;
    // The facets of a face group, ascending; empty for an unknown name.
    QVariantList getFaceGroupFacets(const QString& name) const;

protected:
    void updateDerivedData(bool topology) override;

    QVector<HxFacet> m_facets;
    QVector<quint8> m_facetFlags;
    QVector<HxEdge> m_edges;
    QVector<quint8> m_edgeFlags;
    QVector<float> m_edgeWeights;
    int m_subdivisionLevel = 0;
    int m_subdAlgorithm = 0;
    QVector<qint32> m_polygonStarts;
    int m_boundaryInterpolation = BoundaryEdgeAndCorner;

private:
    // The outer edges of facets [first, end) as one simple loop of (facet,
    // corner) from corner 0 of `first` on; false when they form none.
    // `scratch`, when given, keeps its buffers from one call to the next.
    struct LoopScratch;
    bool polygonLoop(int first, int end, QVector<QPair<int, int>>* corners, LoopScratch* scratch = nullptr) const;
    // Lets the polygons that facets [first, end) hold fall apart where their pieces form no simple loop.
    void splitBrokenPolygons(int first, int end);
    void rebuildEdges();
    void rebuildEdgeLookup();
    // The edge from `low` to `high` (low < high) in the lookup; -1 when none.
    int lookUpEdge(int low, int high) const;
    // Renumbers vertices (map[v] < 0: removed) in the vertex arrays, facet corners and edges.
    void renumberVertices(const QVector<int>& map, int newCount);
    // Rebuilds the member lists of both group kinds from the facet records.
    void rebuildGroupMembers();
    // Moves the selected visible facets to group `group` of the kind the member pointer names.
    void assignSelectedFacets(quint16 HxFacet::*field, int group);
    void removeGroup(HxSelectionGroupList& groups, HxNameIndex& names, quint16 HxFacet::*field, int index,
                     int replacement);

    // Allocated only while the mesh has corner attributes.
    std::unique_ptr<HxCornerAttributes> m_corners;
    HxSelectionGroupList m_faceGroups;
    HxSelectionGroupList m_materialGroups;
    // Name lookups for the two lists, position for position.
    HxNameIndex m_faceGroupNames;
    HxNameIndex m_materialGroupNames;
    // Some facet's group indices changed since the member lists were last
    // rebuilt; an edit that only appends (empty) groups leaves the lists right.
    bool m_groupRecordsChanged = false;
    // A topology edit brought the edges (the member lists) up to date itself;
    // cleared by the next change of facets.
    bool m_edgesDerived = false;
    bool m_membersDerived = false;

    // Edges by their lower vertex: those of vertex v are
    // m_edgesByLowVertex[m_edgeLookupStart[v] .. m_edgeLookupStart[v + 1]),
    // in edge order. A vertex has few edges, so a lookup scans a handful; two
    // ints per vertex and one per edge, where a hash of vertex pairs took
    // about forty bytes per edge.
    QVector<int> m_edgeLookupStart;
    QVector<int> m_edgesByLowVertex;

    // The geometry query kept for the current revision (HxMeshQuery::of).
    std::unique_ptr<HxMeshQuerySlot> m_querySlot;

    // Its entries in the table of a shape's data, which read and restore the arrays and lists directly.
    friend struct HxFacetMeshRecords;
    friend class HxMeshQuery;
};
