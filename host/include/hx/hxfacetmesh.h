#pragma once

#include <hx/hxvertexmesh.h>

#include <QHash>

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
class HX_CORE_EXPORT HxFacetMesh : public HxVertexMesh
{
    Q_OBJECT
public:
    static constexpr quint8 c_facetHidden = 0x02;
    static constexpr quint8 c_facetSelected = 0x04;
    static constexpr quint8 c_edgeSelected = 0x01;

    explicit HxFacetMesh(const QString& name = QString());
    ~HxFacetMesh() override;

    // Appends a facet (d < 0 for a triangle) with flags 0 and returns its
    // index; -1, with nothing added, when a corner is out of range or repeated.
    int addFacet(int a, int b, int c, int d = -1, int materialIndex = 0, int faceGroupIndex = 0);

    const HxFacet& getFacet(int index) const { return m_facets.at(index); }
    const HxFacet* getFacetsPtr() const { return m_facets.constData(); }
    quint8* getFacetFlagsPtr() { return m_facetFlags.data(); }
    const quint8* getFacetFlagsPtr() const { return m_facetFlags.constData(); }

    const HxEdge& getEdge(int index) const { return m_edges.at(index); }
    const HxEdge* getEdgesPtr() const { return m_edges.constData(); }
    quint8* getEdgeFlagsPtr() { return m_edgeFlags.data(); }
    const quint8* getEdgeFlagsPtr() const { return m_edgeFlags.constData(); }

public slots:
    int getNumFacets() const { return m_facets.size(); }
    int getNumEdges() const { return m_edges.size(); }
    // The edge joining two vertices, in either order; -1 when there is none.
    int findEdge(int v0, int v1) const;

protected:
    void updateDerivedData(bool topology) override;

    QVector<HxFacet> m_facets;
    QVector<quint8> m_facetFlags;
    QVector<HxEdge> m_edges;
    QVector<quint8> m_edgeFlags;

private:
    void rebuildEdges();

    QHash<quint64, int> m_edgeLookup; // (low vertex, high vertex) -> edge
};
