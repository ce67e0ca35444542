// Topology edits of the facet mesh: copying, removing facets and removing
// unused vertices, with the index change maps they record.
#include <hx/hxfacetmesh.h>

#include <hx/hxcornerattributes.h>
#include <hx/hxindexchangeset.h>

#include <vector>

HxGeometry* HxFacetMesh::duplicate(int options, const char* name) const
{
    auto* copy = new HxFacetMesh(name ? QString::fromUtf8(name) : getName());
    const bool withFlags = !(options & DuplicateWithoutFlags);
    copy->beginEdit(true);
    copy->copyVerticesFrom(*this, withFlags);
    // Vectors are shared until either mesh writes to them.
    copy->m_facets = m_facets;
    copy->m_edges = m_edges;
    copy->m_edgeWeights = m_edgeWeights;
    copy->m_edgeLookupStart = m_edgeLookupStart;
    copy->m_edgesByLowVertex = m_edgesByLowVertex;
    if (withFlags) {
        copy->m_facetFlags = m_facetFlags;
        copy->m_edgeFlags = m_edgeFlags;
    } else {
        copy->m_facetFlags.fill(0, m_facetFlags.size());
        copy->m_edgeFlags.fill(0, m_edgeFlags.size());
    }
    if (m_corners)
        copy->m_corners.reset(new HxCornerAttributes(*m_corners));
    copy->m_subdivisionLevel = m_subdivisionLevel;
    copy->m_subdAlgorithm = m_subdAlgorithm;

    auto copyGroups = [](const HxSelectionGroupList& from, HxSelectionGroupList& to, HxNameIndex& names) {
        to.clear();
        while (names.size() > 0)
            names.removeAt(0);
        for (const HxSelectionGroupPtr& g : from) {
            HxSelectionGroupPtr group(new HxSelectionGroup(g->getName()));
            static_cast<HxIndexList&>(*group) = *g;
            to.append(group);
            names.append(group.get());
        }
    };
    copyGroups(m_faceGroups, copy->m_faceGroups, copy->m_faceGroupNames);
    copyGroups(m_materialGroups, copy->m_materialGroups, copy->m_materialGroupNames);
    // The copied edges and member lists already fit the copied facets, unless
    // this mesh is inside an edit whose derived data are not yet rebuilt.
    copy->m_edgesDerived = copy->m_membersDerived = !isTopologyEditPending();
    copy->m_groupRecordsChanged = m_groupRecordsChanged;
    copy->finishEdit();
    return copy;
}

void HxFacetMesh::renumberVertices(const QVector<int>& map, int newCount)
{
    compactVertices(map, newCount);
    const int* m = map.constData();
    for (HxFacet& f : m_facets) {
        for (int k = 0; k < f.getNumVertices(); ++k)
            f.m_vertIndices[k] = m[f.m_vertIndices[k]];
    }
    for (HxEdge& e : m_edges) {
        e.m_vertIndices[0] = m[e.m_vertIndices[0]];
        e.m_vertIndices[1] = m[e.m_vertIndices[1]];
    }
}

int HxFacetMesh::removeFacetList(int count, const int* indices, HxIndexChangeSet* changes, bool removeInternalVertices)
{
    const int facetCount = m_facets.size();
    if (count < 0 || (count > 0 && !indices))
        return 1;
    std::vector<char> doomed(size_t(facetCount), 0);
    int removed = 0;
    for (int i = 0; i < count; ++i) {
        const int f = indices[i];
        if (f < 0 || f >= facetCount)
            return 1;
        if (!doomed[size_t(f)]) {
            doomed[size_t(f)] = 1;
            ++removed;
        }
    }
    if (removed == 0)
        return 0;

    // Edges are carried over through the facets' edge numbers, which must be
    // current: inside an edit that changed facets they are not yet.
    if (isTopologyEditPending() && !m_edgesDerived)
        rebuildEdges();
    beginEdit(true);

    const int kept = facetCount - removed;
    QVector<int> facetMap(facetCount);
    for (int f = 0, next = 0; f < facetCount; ++f)
        facetMap[f] = doomed[size_t(f)] ? HxIndexChangeMap::c_removed : next++;

    // Edges: numbered afresh in facet order and corner order, as a rebuild from
    // the remaining facets would number them, each keeping its flags and weight.
    const int edgeCount = m_edges.size();
    QVector<int> edgeMap(edgeCount, HxIndexChangeMap::c_removed);
    QVector<HxFacet> facets;
    QVector<quint8> facetFlags;
    QVector<HxEdge> edges;
    QVector<quint8> edgeFlags;
    QVector<float> edgeWeights;
    facets.reserve(kept);
    facetFlags.reserve(kept);
    edges.reserve(edgeCount);
    edgeFlags.reserve(edgeCount);
    edgeWeights.reserve(edgeCount);
    const HxFacet* oldFacets = m_facets.constData();
    for (int f = 0; f < facetCount; ++f) {
        if (doomed[size_t(f)])
            continue;
        HxFacet facet = oldFacets[f];
        const int index = facets.size();
        if (m_subdivisionLevel == 0)
            facet.m_baseFacetIndex = index;
        const int n = facet.getNumVertices();
        for (int k = 0; k < n; ++k) {
            int& e = facet.m_edgeIndices[k];
            int& mapped = edgeMap[e];
            if (mapped == HxIndexChangeMap::c_removed) {
                mapped = edges.size();
                HxEdge edge;
                edge.m_vertIndices[0] = facet.m_vertIndices[k];
                edge.m_vertIndices[1] = facet.m_vertIndices[(k + 1) % n];
                edge.m_facetIndex = index;
                edge.m_slotCode = quint8(1 + k);
                edges.append(edge);
                edgeFlags.append(m_edgeFlags[e]);
                edgeWeights.append(m_edgeWeights[e]);
            }
            e = mapped;
        }
        facets.append(facet);
        facetFlags.append(m_facetFlags[f]);
    }
    const int keptEdges = edges.size();

    // The vertices only removed facets used.
    QVector<int> vertexMap;
    int keptVertices = getNumVertices();
    if (removeInternalVertices) {
        const int vertexCount = getNumVertices();
        std::vector<quint8> use(size_t(vertexCount), 0); // 1: by a removed facet, 2: by a kept one
        for (int f = 0; f < facetCount; ++f) {
            const quint8 bit = doomed[size_t(f)] ? 1 : 2;
            const HxFacet& facet = oldFacets[f];
            for (int k = 0; k < facet.getNumVertices(); ++k)
                use[size_t(facet.m_vertIndices[k])] |= bit;
        }
        vertexMap.resize(vertexCount);
        keptVertices = 0;
        for (int v = 0; v < vertexCount; ++v)
            vertexMap[v] = use[size_t(v)] == 1 ? HxIndexChangeMap::c_removed : keptVertices++;
        if (keptVertices == vertexCount)
            vertexMap.clear();
    }

    if (m_corners) {
        m_corners->removeFacets(doomed.data(), facetCount);
        // With no facet left there is nothing to keep.
        if (m_corners->isEmpty())
            m_corners.reset();
    }
    m_facets = std::move(facets);
    m_facetFlags = std::move(facetFlags);
    m_edges = std::move(edges);
    m_edgeFlags = std::move(edgeFlags);
    m_edgeWeights = std::move(edgeWeights);
    if (!vertexMap.isEmpty())
        renumberVertices(vertexMap, keptVertices);
    rebuildEdgeLookup();
    m_edgesDerived = true;
    if (changes) {
        if (!vertexMap.isEmpty())
            changes->addChangeMap(HxIndexChangeMap::VertexMap, vertexMap, keptVertices);
        changes->addChangeMap(HxIndexChangeMap::FacetMap, std::move(facetMap), kept);
        changes->addChangeMap(HxIndexChangeMap::EdgeMap, std::move(edgeMap), keptEdges);
    }
    finishEdit();
    return 0;
}

HxSharedPtr<HxFacetMesh> HxFacetMesh::removeUnusedVertices(bool selectedOnly, HxIndexChangeSet* changes,
                                                           bool countOnly) const
{
    const int vertexCount = getNumVertices();
    std::vector<char> used(size_t(vertexCount), 0);
    for (const HxFacet& facet : m_facets) {
        for (int k = 0; k < facet.getNumVertices(); ++k)
            used[size_t(facet.m_vertIndices[k])] = 1;
    }
    QVector<int> map(vertexCount);
    int kept = 0;
    for (int v = 0; v < vertexCount; ++v) {
        const bool goes = !used[size_t(v)] && (!selectedOnly || (m_vertexFlags[v] & c_vertexSelected));
        map[v] = goes ? HxIndexChangeMap::c_removed : kept++;
    }
    if (kept == vertexCount)
        return HxSharedPtr<HxFacetMesh>();
    if (changes)
        changes->addChangeMap(HxIndexChangeMap::VertexMap, map, kept);
    if (countOnly)
        return HxSharedPtr<HxFacetMesh>();

    // Facets and edges stay as they are, in the same order, on renumbered vertices.
    HxSharedPtr<HxFacetMesh> copy(static_cast<HxFacetMesh*>(duplicate(DuplicateAll, nullptr)));
    copy->beginEdit(true);
    copy->renumberVertices(map, kept);
    copy->rebuildEdgeLookup();
    copy->m_edgesDerived = copy->m_membersDerived = true;
    copy->finishEdit();
    return copy;
}
