/*
 * Grows a mesh of triangles and quads and derives its edges from them. Facets are the source:
 * rebuildEdges numbers each undirected vertex pair once and writes those numbers back into the
 * facets. findEdge reads the lookup that the latest rebuild left.
 */
#include <hx/hxfacetmesh.h>

#include <QHash>

namespace {
// Puts the smaller vertex in the high half, so (7, 3) and (3, 7) both give 3 << 32 | 7.
quint64 edgeKey(int v0, int v1)
{
    if (v0 > v1)
        std::swap(v0, v1);
    return (quint64(quint32(v0)) << 32) | quint32(v1);
}
} // namespace

HxFacetMesh::HxFacetMesh(const QString& name) : HxVertexMesh(name) {}
HxFacetMesh::~HxFacetMesh() = default;

// Checks everything before beginEdit, so a refused facet returns -1 and leaves the mesh untouched.
// A negative d means a triangle; the group indices must fit 16 bits.
int HxFacetMesh::addFacet(int a, int b, int c, int d, int materialIndex, int faceGroupIndex)
{
    const int corners[4] = {a, b, c, d < 0 ? -1 : d};
    const int n = corners[3] < 0 ? 3 : 4;
    for (int i = 0; i < n; ++i) {
        if (corners[i] < 0 || corners[i] >= getNumVertices())
            return -1;
        for (int j = 0; j < i; ++j) {
            if (corners[i] == corners[j])
                return -1;
        }
    }
    if (materialIndex < 0 || materialIndex > 0xFFFF || faceGroupIndex < 0 || faceGroupIndex > 0xFFFF)
        return -1;

    beginEdit(true);
    HxFacet f;
    std::copy(corners, corners + 4, f.m_vertIndices);
    f.m_materialIndex = quint16(materialIndex);
    f.m_faceGroupIndex = quint16(faceGroupIndex);
    f.m_baseFacetIndex = m_facets.size();
    m_facets.append(f);
    m_facetFlags.append(0);
    finishEdit();
    return m_facets.size() - 1;
}

int HxFacetMesh::findEdge(int v0, int v1) const
{
    if (v0 < 0 || v1 < 0)
        return -1;
    return m_edgeLookup.value(edgeKey(v0, v1), -1);
}

void HxFacetMesh::updateDerivedData(bool topology)
{
    HxVertexMesh::updateDerivedData(topology);
    if (topology)
        rebuildEdges();
}

void HxFacetMesh::rebuildEdges()
{
    // Edge numbers may shift in a rebuild, so flags are carried over by vertex pair. They must be
    // collected before the lists are cleared; zero flags need no entry, being the default.
    QHash<quint64, quint8> oldFlags;
    oldFlags.reserve(m_edges.size());
    for (int e = 0; e < m_edges.size(); ++e) {
        if (m_edgeFlags[e])
            oldFlags.insert(edgeKey(m_edges[e].m_vertIndices[0], m_edges[e].m_vertIndices[1]), m_edgeFlags[e]);
    }

    m_edges.clear();
    m_edgeFlags.clear();
    QHash<quint64, int>& index = m_edgeLookup;
    index.clear();
    index.reserve(m_facets.size() * 2);
    for (int fi = 0; fi < m_facets.size(); ++fi) {
        HxFacet& f = m_facets[fi];
        const int n = f.getNumVertices();
        for (int k = 0; k < 4; ++k)
            f.m_edgeIndices[k] = -1;
        for (int k = 0; k < n; ++k) {
            const int v0 = f.m_vertIndices[k];
            const int v1 = f.m_vertIndices[(k + 1) % n];
            const quint64 key = edgeKey(v0, v1);
            auto it = index.find(key);
            // The first facet to meet an edge sets its direction, facet and slot. Facets (0,1,2)
            // and (2,1,3) give edges 0, 1, 2 and then 1, 3, 4: the shared side is found again as
            // 1.
            if (it == index.end()) {
                HxEdge edge;
                edge.m_vertIndices[0] = v0;
                edge.m_vertIndices[1] = v1;
                edge.m_facetIndex = fi;
                edge.m_slotCode = quint8(1 + k);
                it = index.insert(key, m_edges.size());
                m_edges.append(edge);
                m_edgeFlags.append(oldFlags.value(key, 0));
            }
            f.m_edgeIndices[k] = it.value();
        }
    }
}
