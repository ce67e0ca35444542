// Topology edits of the facet mesh: copying, removing facets and removing
// unused vertices, with the index change maps they record.
#include <hx/hxfacetmesh.h>

#include <hx/hxcornerattributes.h>
#include <hx/hxindexchangeset.h>

#include <algorithm>
#include <vector>

// Copies a facet mesh, removes facets or unused vertices from it, and keeps the records that join
// neighbouring facets into polygons. Facet removal builds new arrays beside the old ones, swaps
// them in, renumbers the vertices if some went, and then tests the remaining polygons and rebuilds
// the edge lookup, all inside one edit. Vertex removal leaves its own mesh alone and works on a
// duplicate. Both can record maps from old to new indices in a change set. Polygons are runs of
// consecutive facets sharing one start index, and a run counts as a polygon only while its outer
// sides form one simple loop.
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
        // The flag arrays run parallel to the facets and edges, so without flags they still need
        // one zero entry for each.
        copy->m_facetFlags.fill(0, m_facetFlags.size());
        copy->m_edgeFlags.fill(0, m_edgeFlags.size());
    }
    if (m_corners)
        copy->m_corners.reset(new HxCornerAttributes(*m_corners));
    copy->m_subdivisionLevel = m_subdivisionLevel;
    copy->m_subdAlgorithm = m_subdAlgorithm;
    copy->m_polygonStarts = m_polygonStarts;
    copy->m_boundaryInterpolation = m_boundaryInterpolation;

    auto copyGroups = [](const HxSelectionGroupList& from, HxSelectionGroupList& to, HxNameIndex& names) {
        to.clear();
        // The name index is emptied entry by entry and refilled beside the list, so that it refers
        // to the copy's own groups.
        while (names.size() > 0)
            names.removeAt(0);
        for (const HxSelectionGroupPtr& g : from) {
            HxSelectionGroupPtr group(new HxSelectionGroup(g->getName()));
            // Assigning through the index list base copies the members only; the name was already
            // given to the new group.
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

// Moves the vertices to their new numbers and rewrites the facets and edges that refer to them. No
// facet or edge may still use a vertex mapped to c_removed, because the mapped value is written in
// unchecked. The edge lookup is not touched here, so callers rebuild it afterwards.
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

// Returns 1 for a negative count, a missing list or an index out of range, and 0 otherwise. The
// whole list is checked before the edit begins, so a rejected call leaves the mesh as it was. An
// index listed twice counts once, and an empty list succeeds without recording a map.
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
    // Kept facets close up in their old order: removing facet 1 of four gives the map 0,
    // c_removed, 1, 2.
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
            // The first kept facet to reach an edge gives it its new number and direction; later
            // ones find the number in the map. With facets (0,1,2) and (0,2,3) on edges 0,1,2 and
            // 2,3,4, removing the first leaves edges 2,3,4 renumbered 0,1,2, and old edge 2 now
            // runs from vertex 0 to 2.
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
    // A polygon's surviving pieces stay one polygon, starting at the first of them.
    QVector<qint32> polygonStarts;
    // Starts are facet indices, so they shift with the facets. From starts 0,0,0,3, removing facet
    // 0 leaves 0,0,2: the two remaining pieces now start at 0 and the last facet at 2.
    if (!m_polygonStarts.isEmpty()) {
        polygonStarts.reserve(kept);
        int oldStart = -1;
        int newStart = -1;
        for (int f = 0; f < facetCount; ++f) {
            if (doomed[size_t(f)])
                continue;
            if (m_polygonStarts[f] != oldStart) {
                oldStart = m_polygonStarts[f];
                newStart = polygonStarts.size();
            }
            polygonStarts.append(newStart);
        }
    }
    // Taken now because the edge array is moved into the mesh before the edge map is recorded.
    const int keptEdges = edges.size();

    // The vertices only removed facets used.
    QVector<int> vertexMap;
    int keptVertices = getNumVertices();
    if (removeInternalVertices) {
        const int vertexCount = getNumVertices();
        // The bits are combined over all old facets, so a vertex on the border between removed and
        // kept facets ends as 3.
        std::vector<quint8> use(size_t(vertexCount), 0); // 1: by a removed facet, 2: by a kept one
        for (int f = 0; f < facetCount; ++f) {
            const quint8 bit = doomed[size_t(f)] ? 1 : 2;
            const HxFacet& facet = oldFacets[f];
            for (int k = 0; k < facet.getNumVertices(); ++k)
                use[size_t(facet.m_vertIndices[k])] |= bit;
        }
        vertexMap.resize(vertexCount);
        keptVertices = 0;
        // Only the value 1 goes. A vertex that no facet used has 0 and stays; dropping those is
        // left to removeUnusedVertices.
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
    // From here the old facets are gone, and oldFacets must not be read any more. The new facets
    // must be in place before the vertices are renumbered, since the removed ones may refer to
    // vertices mapped to c_removed.
    m_facets = std::move(facets);
    m_facetFlags = std::move(facetFlags);
    m_edges = std::move(edges);
    m_edgeFlags = std::move(edgeFlags);
    m_edgeWeights = std::move(edgeWeights);
    m_polygonStarts = std::move(polygonStarts);
    if (!vertexMap.isEmpty())
        renumberVertices(vertexMap, keptVertices);
    // Taking a piece out can leave the rest of a polygon with a hole or in separate parts, so the
    // remaining runs are tested again.
    splitBrokenPolygons(0, kept);
    rebuildEdgeLookup();
    m_edgesDerived = true;
    // The maps are handed over last, because the facet and edge maps are moved out. A vertex map
    // is recorded only if some vertex was removed.
    if (changes) {
        if (!vertexMap.isEmpty())
            changes->addChangeMap(HxIndexChangeMap::VertexMap, vertexMap, keptVertices);
        changes->addChangeMap(HxIndexChangeMap::FacetMap, std::move(facetMap), kept);
        changes->addChangeMap(HxIndexChangeMap::EdgeMap, std::move(edgeMap), keptEdges);
    }
    finishEdit();
    return 0;
}

// Returns a reduced copy, or null if there is nothing to remove or only the count is wanted. With
// selectedOnly, an unused vertex goes only if it is also selected.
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
    // Recorded before the countOnly return, so a caller can learn from the map what would go
    // without paying for a copy.
    if (changes)
        changes->addChangeMap(HxIndexChangeMap::VertexMap, map, kept);
    if (countOnly)
        return HxSharedPtr<HxFacetMesh>();

    // Facets and edges stay as they are, in the same order, on renumbered vertices.
    HxSharedPtr<HxFacetMesh> copy(static_cast<HxFacetMesh*>(duplicate(DuplicateAll, nullptr)));
    copy->beginEdit(true);
    copy->renumberVertices(map, kept);
    copy->rebuildEdgeLookup();
    // Facet order and edge order did not change, so the copied edges and group members still fit
    // and only the vertex numbers differ.
    copy->m_edgesDerived = copy->m_membersDerived = true;
    copy->finishEdit();
    return copy;
}

// Returns one past the last facet of the polygon. It scans forward from the given facet, which may
// be any piece, and relies on the pieces being consecutive.
int HxFacetMesh::getPolygonEnd(int facet) const
{
    const int start = getPolygonStart(facet);
    int end = facet + 1;
    while (end < m_facets.size() && getPolygonStart(end) == start)
        ++end;
    return end;
}

// Working buffers for polygonLoop, passed in by callers that test many polygons in a row so that
// the vectors keep their capacity between calls.
struct HxFacetMesh::LoopScratch
{
    struct Side
    {
        int from, to, facet, corner;
        // The same for both directions of a side: 7 to 2 and 2 to 7 both give 2 in the high half
        // and 7 in the low half.
        quint64 key() const { return quint64(quint32(std::min(from, to))) << 32 | quint32(std::max(from, to)); }
    };
    std::vector<Side> sides;
    std::vector<Side> sorted;
    std::vector<Side> outer;
};

// Tests whether facets first to end - 1 bound one simple loop, and lists its corners as facet and
// corner pairs if asked. For facets 0 (0,1,2) and 1 (0,2,3), the sides 2-0 and 0-2 cancel, and the
// loop is (0,0), (0,1), (1,1), (1,2). On false the list may be partly filled.
bool HxFacetMesh::polygonLoop(int first, int end, QVector<QPair<int, int>>* corners, LoopScratch* scratch) const
{
    using Side = LoopScratch::Side;
    LoopScratch own;
    LoopScratch& buffers = scratch ? *scratch : own;
    std::vector<Side>& sides = buffers.sides;
    std::vector<Side>& sorted = buffers.sorted;
    std::vector<Side>& outer = buffers.outer;
    sides.clear();
    outer.clear();
    for (int f = first; f < end; ++f) {
        const HxFacet& facet = m_facets[f];
        const int n = facet.getNumVertices();
        for (int k = 0; k < n; ++k)
            sides.push_back({facet.m_vertIndices[k], facet.m_vertIndices[(k + 1) % n], f, k});
    }
    // A small polygon (what a file's faces mostly are) is matched side by
    // side, without the sorting a large one needs.
    if (sides.size() <= 24) {
        for (size_t i = 0; i < sides.size(); ++i) {
            int reverse = 0;
            for (size_t j = 0; j < sides.size(); ++j) {
                // Two pieces running along a side in the same direction are wound inconsistently
                // or overlap, so they form no polygon.
                if (j != i && sides[j].from == sides[i].from && sides[j].to == sides[i].to)
                    return false;
                reverse += sides[j].from == sides[i].to && sides[j].to == sides[i].from ? 1 : 0;
            }
            if (reverse > 1)
                return false;
            if (reverse == 0)
                outer.push_back(sides[i]);
        }
        if (outer.size() < 3)
            return false;
        for (size_t i = 0; i < outer.size(); ++i) {
            for (size_t j = i + 1; j < outer.size(); ++j) {
                if (outer[i].from == outer[j].from)
                    return false;
            }
        }
        // From the first outer side of the first facet (outer keeps the sides' order).
        if (outer[0].facet != first)
            return false;
        if (corners) {
            corners->clear();
            corners->reserve(int(outer.size()));
        }
        size_t at = 0;
        for (size_t steps = 0; steps < outer.size(); ++steps) {
            if (corners)
                corners->append({outer[at].facet, outer[at].corner});
            size_t next = 0;
            while (next < outer.size() && outer[next].from != outer[at].to)
                ++next;
            if (next == outer.size())
                return false;
            at = next;
            // Back at the first side, the walk must have used all outer sides. A ring with a hole
            // closes early: with four sides outside and four inside it returns after four steps of
            // eight, and is refused.
            if (at == 0)
                return steps + 1 == outer.size();
        }
        return false;
    }
    // A side two pieces share, in opposite directions, is inside; one side alone is outside.
    sorted.assign(sides.begin(), sides.end());
    // Sorting by the undirected key puts the sides that join the same two vertices next to each
    // other, so one pass can count them.
    std::sort(sorted.begin(), sorted.end(), [](const Side& a, const Side& b) { return a.key() < b.key(); });
    for (size_t i = 0; i < sorted.size();) {
        size_t j = i + 1;
        while (j < sorted.size() && sorted[j].key() == sorted[i].key())
            ++j;
        if (j - i == 1)
            outer.push_back(sorted[i]);
        else if (j - i != 2 || sorted[i].from == sorted[i + 1].from)
            return false;
        i = j;
    }
    if (outer.size() < 3)
        return false;
    // A simple loop leaves each of its corners once.
    std::sort(outer.begin(), outer.end(), [](const Side& a, const Side& b) { return a.from < b.from; });
    for (size_t i = 1; i < outer.size(); ++i) {
        if (outer[i].from == outer[i - 1].from)
            return false;
    }
    // From the first outer side of the first facet, in corner order.
    const Side* start = nullptr;
    for (const Side& s : sides) {
        if (s.facet != first)
            break;
        const auto at = std::lower_bound(outer.begin(), outer.end(), s.from, [](const Side& a, int v) { return a.from < v; });
        if (at->from == s.from && at->corner == s.corner && at->facet == s.facet) {
            start = &*at;
            break;
        }
    }
    if (!start)
        return false;
    if (corners) {
        corners->clear();
        corners->reserve(int(outer.size()));
    }
    const Side* side = start;
    size_t steps = 0;
    // Each next side is found by binary search, which the order by starting vertex allows. The
    // step limit ends a walk that falls into a cycle not containing the start.
    do {
        if (corners)
            corners->append({side->facet, side->corner});
        const auto next = std::lower_bound(outer.begin(), outer.end(), side->to, [](const Side& a, int v) { return a.from < v; });
        if (next == outer.end() || next->from != side->to)
            return false;
        side = &*next;
    } while (side != start && ++steps <= outer.size());
    // The step back to the start is not counted, so a loop of four sides ends with steps at 3.
    return side == start && steps + 1 == outer.size();
}

// Turns each polygon in the range that no longer forms a simple loop into single facets, each its
// own start. A facet standing alone needs no test.
void HxFacetMesh::splitBrokenPolygons(int first, int end)
{
    if (m_polygonStarts.isEmpty())
        return;
    bool any = false;
    LoopScratch scratch;
    for (int f = first; f < end;) {
        const int next = getPolygonEnd(f);
        if (next - f > 1 && !polygonLoop(f, next, nullptr, &scratch)) {
            for (int i = f; i < next; ++i)
                m_polygonStarts[i] = i;
        }
        f = next;
    }
    // Looks at the whole mesh, not just the range, because the records may be dropped only if no
    // facet anywhere belongs to a larger polygon.
    for (int f = 0; f < m_polygonStarts.size() && !any; ++f)
        any = m_polygonStarts[f] != f;
    if (!any)
        m_polygonStarts.clear();
}

// Replaces the polygon records, or returns false with the reason in why and the old records kept.
// An empty list makes each facet its own polygon.
bool HxFacetMesh::setPolygonStarts(const QVector<qint32>& starts, QString* why, bool checkLoops)
{
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!starts.isEmpty() && starts.size() != m_facets.size())
        return fail(QStringLiteral("%1 polygon records for %2 facets").arg(starts.size()).arg(m_facets.size()));
    bool any = false;
    for (int f = 0; f < starts.size(); ++f) {
        // Each facet must start a polygon or repeat the start before it, which keeps polygons
        // consecutive. 0,0,2,2 passes; 0,0,1 fails at facet 2, since 1 is neither 2 nor 0.
        if (starts[f] != f && (f == 0 || starts[f] != starts[f - 1]))
            return fail(QStringLiteral("facet %1 records %2 as its polygon's first facet, which is neither itself nor the first of the facet before it").arg(f).arg(starts[f]));
        any = any || starts[f] != f;
    }
    const QVector<qint32> old = m_polygonStarts;
    // The new records go in before the loop test because getPolygonEnd reads them from the mesh;
    // the old ones are put back if a polygon fails.
    m_polygonStarts = any ? starts : QVector<qint32>();
#ifdef HX_ASSERTIONS
    // With assertions on, the loops are tested even if the caller did not ask, and a bad one then
    // trips the assertion below.
    const bool check = true;
#else
    const bool check = checkLoops;
#endif
    if (!check)
        return true;
    LoopScratch scratch;
    for (int f = 0; f < m_polygonStarts.size();) {
        const int end = getPolygonEnd(f);
        if (end - f > 1 && !polygonLoop(f, end, nullptr, &scratch)) {
            HX_ASSERT(checkLoops);
            m_polygonStarts = old;
            return fail(QStringLiteral("the facets %1 to %2 of one polygon do not form one simple loop").arg(f).arg(end - 1));
        }
        f = end;
    }
    return true;
}

// Gives the outline of the polygon that contains the facet, the same for whichever piece is asked.
// Returns false with an empty list only for an index out of range.
bool HxFacetMesh::getPolygonCorners(int facet, QVector<QPair<int, int>>* corners) const
{
    corners->clear();
    if (facet < 0 || facet >= m_facets.size())
        return false;
    const int first = getPolygonStart(facet);
    const int end = getPolygonEnd(facet);
    if (end - first > 1 && polygonLoop(first, end, corners))
        return true;
    // A failed loop walk may have left some corners behind. A single facet, or a run without a
    // simple loop, is answered with the facet's own corners.
    corners->clear();
    for (int k = 0; k < m_facets[facet].getNumVertices(); ++k)
        corners->append({facet, k});
    return true;
}

// A rule outside the range from BoundaryNone to BoundaryEdgeAndCorner is refused and the current
// one stays.
bool HxFacetMesh::setBoundaryInterpolation(int rule)
{
    if (rule < BoundaryNone || rule > BoundaryEdgeAndCorner)
        return false;
    m_boundaryInterpolation = rule;
    return true;
}
