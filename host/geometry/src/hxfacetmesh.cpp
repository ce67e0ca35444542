#include <hx/hxfacetmesh.h>

#include <hx/hxcornerattributes.h>
#include <hx/hxmeshquery.h>
#include <hx/hxparallel.h>

#include "hxmeshqueryslot.h"

#include <QScriptContext>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

const QString HxFacetMesh::c_defaultFaceGroupName = QStringLiteral("default");

HxFacetMesh::HxFacetMesh(const QString& name) : HxVertexMesh(name), m_querySlot(new HxMeshQuerySlot)
{
    m_faceGroups.append(HxSelectionGroupPtr(new HxSelectionGroup(c_defaultFaceGroupName)));
    m_faceGroupNames.append(m_faceGroups.last().get());
    m_materialGroups.append(HxSelectionGroupPtr(new HxSelectionGroup(c_defaultFaceGroupName)));
    m_materialGroupNames.append(m_materialGroups.last().get());
}
HxFacetMesh::~HxFacetMesh() = default;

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
    if (materialIndex < 0 || materialIndex >= m_materialGroups.size() || faceGroupIndex < 0
        || faceGroupIndex >= m_faceGroups.size())
        return -1;

    beginEdit(true);
    HxFacet f;
    std::copy(corners, corners + 4, f.m_vertIndices);
    f.m_materialIndex = quint16(materialIndex);
    f.m_faceGroupIndex = quint16(faceGroupIndex);
    f.m_baseFacetIndex = m_facets.size();
    m_facets.append(f);
    m_facetFlags.append(0);
    if (!m_polygonStarts.isEmpty())
        m_polygonStarts.append(m_facets.size() - 1);
    if (m_corners)
        m_corners->appendFacet();
    m_edgesDerived = false;
    m_membersDerived = false;
    finishEdit();
    return m_facets.size() - 1;
}

int HxFacetMesh::findEdge(int v0, int v1) const
{
    if (v0 < 0 || v1 < 0 || v0 == v1)
        return -1;
    return v0 < v1 ? lookUpEdge(v0, v1) : lookUpEdge(v1, v0);
}

int HxFacetMesh::lookUpEdge(int low, int high) const
{
    // The lookup may lag behind vertices added inside an open edit.
    if (low >= m_edgeLookupStart.size() - 1)
        return -1;
    const int* byLow = m_edgesByLowVertex.constData();
    const HxEdge* edges = m_edges.constData();
    for (int i = m_edgeLookupStart[low], end = m_edgeLookupStart[low + 1]; i < end; ++i) {
        const HxEdge& e = edges[byLow[i]];
        if (std::max(e.m_vertIndices[0], e.m_vertIndices[1]) == high)
            return byLow[i];
    }
    return -1;
}

void HxFacetMesh::reserve(int numVertices, int numFacets, int numEdges)
{
    m_positions.reserve(3 * numVertices);
    m_vertexFlags.reserve(numVertices);
    m_vertexWeights.reserve(numVertices);
    m_facets.reserve(numFacets);
    m_facetFlags.reserve(numFacets);
    if (numEdges > 0) {
        m_edges.reserve(numEdges);
        m_edgeFlags.reserve(numEdges);
        m_edgeWeights.reserve(numEdges);
        m_edgeLookupStart.reserve(numVertices + 1);
        m_edgesByLowVertex.reserve(numEdges);
    }
}

void HxFacetMesh::appendDisjoint(const HxFacetMesh& part, const float* positions, const QVector3D& shift)
{
    // Edges carry over only where both sides' edges fit their facets.
    const bool edgesCurrent = !(isTopologyEditPending() && !m_edgesDerived) && !part.isTopologyEditPending()
                              && m_edgeLookupStart.size() == getNumVertices() + 1
                              && part.m_edgeLookupStart.size() == part.getNumVertices() + 1;
    beginEdit(true);
    const int vertexOffset = getNumVertices();
    const int facetOffset = m_facets.size();
    const int edgeOffset = m_edges.size();
    const int lookupOffset = m_edgesByLowVertex.size();
    const int numVertices = part.getNumVertices();

    const float* from = positions ? positions : part.m_positions.constData();
    const float d[3] = {shift.x(), shift.y(), shift.z()};
    m_positions.reserve(m_positions.size() + 3 * numVertices);
    for (int i = 0; i < 3 * numVertices; ++i)
        m_positions.append(from[i] + d[i % 3]);
    m_vertexFlags += part.m_vertexFlags;
    m_vertexWeights += part.m_vertexWeights;

    m_facets.reserve(facetOffset + part.m_facets.size());
    for (const HxFacet& facet : part.m_facets) {
        HxFacet f = facet;
        for (int k = 0; k < 4; ++k) {
            if (f.m_vertIndices[k] >= 0)
                f.m_vertIndices[k] += vertexOffset;
            if (f.m_edgeIndices[k] >= 0)
                f.m_edgeIndices[k] += edgeOffset;
        }
        f.m_materialIndex = 0;
        f.m_faceGroupIndex = 0;
        f.m_baseFacetIndex = m_facets.size();
        m_facets.append(f);
    }
    m_facetFlags += part.m_facetFlags;
    if (m_corners) {
        for (int i = 0; i < part.m_facets.size(); ++i)
            m_corners->appendFacet();
    }

    m_edges.reserve(edgeOffset + part.m_edges.size());
    for (const HxEdge& edge : part.m_edges) {
        HxEdge e = edge;
        e.m_vertIndices[0] += vertexOffset;
        e.m_vertIndices[1] += vertexOffset;
        e.m_facetIndex += facetOffset;
        m_edges.append(e);
    }
    m_edgeFlags += part.m_edgeFlags;
    m_edgeWeights += part.m_edgeWeights;
    // Every part edge's lower vertex is a part vertex: the lookup runs follow this mesh's.
    if (edgesCurrent) {
        m_edgeLookupStart.removeLast();
        m_edgeLookupStart.reserve(m_edgeLookupStart.size() + numVertices + 1);
        for (const int start : part.m_edgeLookupStart)
            m_edgeLookupStart.append(start + lookupOffset);
        m_edgesByLowVertex.reserve(lookupOffset + part.m_edgesByLowVertex.size());
        for (const int e : part.m_edgesByLowVertex)
            m_edgesByLowVertex.append(e + edgeOffset);
    }
    // Polygon records stay one per facet: the part's polygons land with its facets.
    if (!m_polygonStarts.isEmpty() || !part.m_polygonStarts.isEmpty()) {
        if (m_polygonStarts.isEmpty()) {
            m_polygonStarts.resize(facetOffset);
            std::iota(m_polygonStarts.begin(), m_polygonStarts.end(), 0);
        }
        m_polygonStarts.reserve(m_facets.size());
        for (int i = 0; i < part.m_facets.size(); ++i)
            m_polygonStarts.append(part.getPolygonStart(i) + facetOffset);
    }
    m_edgesDerived = edgesCurrent;
    m_membersDerived = false;
    finishEdit();
}

void HxFacetMesh::takeContents(QVector<float> positions, QVector<HxFacet> facets)
{
    beginEdit(true);
    const int numVertices = positions.size() / 3;
    m_positions = std::move(positions);
    m_vertexFlags = HxParallel::vectorOf<quint8>(numVertices);
    m_vertexWeights = HxParallel::vectorOf<float>(numVertices);
    m_facetFlags = HxParallel::vectorOf<quint8>(facets.size());
    m_facets = std::move(facets);
    m_corners.reset();
    m_polygonStarts.clear();
    m_edgesDerived = false;
    m_membersDerived = false;
    finishEdit();
}

void HxFacetMesh::updateDerivedData(bool topology)
{
    HxVertexMesh::updateDerivedData(topology);
    {
        // The next ask builds it anew; whoever holds the old one keeps it.
        std::lock_guard<std::mutex> hold(m_querySlot->lock);
        m_querySlot->query.reset();
    }
    if (topology) {
        trimArray(m_facets);
        trimArray(m_facetFlags);
        if (m_corners) {
            trimArray(m_corners->texCoordIndices);
            trimArray(m_corners->normalIndices);
            trimArray(m_corners->smoothingGroups);
        }
    }
    if (topology && !m_edgesDerived)
        rebuildEdges();
    if ((topology && !m_membersDerived) || m_groupRecordsChanged)
        rebuildGroupMembers();
    m_edgesDerived = false;
    m_membersDerived = false;
}

HxSelectionGroup* HxFacetMesh::findFaceGroup(const QString& name) const
{
    return m_faceGroups.value(m_faceGroupNames.indexOf(name)).get();
}

int HxFacetMesh::findFaceGroupIndex(const QString& name) const
{
    return m_faceGroupNames.indexOf(name);
}

QStringList HxFacetMesh::getFaceGroupNames() const
{
    QStringList names;
    for (const HxSelectionGroupPtr& g : m_faceGroups)
        names << g->getName();
    return names;
}

bool HxFacetMesh::createFaceGroup(const QString& name)
{
    if (name.isEmpty() || m_faceGroupNames.indexOf(name) >= 0 || m_faceGroups.size() > 0xFFFF)
        return false;
    beginEdit(false);
    m_faceGroups.append(HxSelectionGroupPtr(new HxSelectionGroup(name)));
    m_faceGroupNames.append(m_faceGroups.last().get());
    finishEdit();
    return true;
}

bool HxFacetMesh::addSelectedFacetsToGroup(const QString& name)
{
    const int group = m_faceGroupNames.indexOf(name);
    if (group < 0)
        return false;
    assignSelectedFacets(&HxFacet::m_faceGroupIndex, group);
    return true;
}

int HxFacetMesh::removeFaceGroup(const QString& name, const QString& other)
{
    const int index = m_faceGroupNames.indexOf(name);
    const int target = other.isEmpty() ? 0 : m_faceGroupNames.indexOf(other);
    if (index <= 0 || target < 0 || target == index)
        return 1;
    removeGroup(m_faceGroups, m_faceGroupNames, &HxFacet::m_faceGroupIndex, index, target);
    return 0;
}

bool HxFacetMesh::setFacetFaceGroup(int facet, int group)
{
    if (facet < 0 || facet >= m_facets.size() || group < 0 || group >= m_faceGroups.size())
        return false;
    beginEdit(false);
    m_facets[facet].m_faceGroupIndex = quint16(group);
    m_groupRecordsChanged = true;
    finishEdit();
    return true;
}

int HxFacetMesh::findMaterialGroupIndex(const QString& name) const
{
    return m_materialGroupNames.indexOf(name);
}

int HxFacetMesh::createMaterialGroup(const QString& name)
{
    if (name.isEmpty() || m_materialGroupNames.indexOf(name) >= 0 || m_materialGroups.size() > 0xFFFF)
        return -1;
    beginEdit(false);
    m_materialGroups.append(HxSelectionGroupPtr(new HxSelectionGroup(name)));
    m_materialGroupNames.append(m_materialGroups.last().get());
    finishEdit();
    return m_materialGroups.size() - 1;
}

bool HxFacetMesh::addSelectedFacetsToMaterialGroup(int index)
{
    if (index < 0 || index >= m_materialGroups.size())
        return false;
    assignSelectedFacets(&HxFacet::m_materialIndex, index);
    return true;
}

int HxFacetMesh::removeMaterialGroup(int index, int replacement)
{
    const int n = m_materialGroups.size();
    if (n < 2 || index < 0 || index >= n || replacement < 0 || replacement >= n || replacement == index)
        return 1;
    removeGroup(m_materialGroups, m_materialGroupNames, &HxFacet::m_materialIndex, index, replacement);
    return 0;
}

bool HxFacetMesh::setFacetMaterialGroup(int facet, int group)
{
    if (facet < 0 || facet >= m_facets.size() || group < 0 || group >= m_materialGroups.size())
        return false;
    beginEdit(false);
    m_facets[facet].m_materialIndex = quint16(group);
    m_groupRecordsChanged = true;
    finishEdit();
    return true;
}

int HxFacetMesh::getNumElements(int type) const
{
    return type == FacetElements ? getNumFacets() : type == EdgeElements ? getNumEdges() : type == VertexElements ? getNumVertices() : 0;
}

quint8* HxFacetMesh::getElementFlagsPtr(int type)
{
    // The writable arrays: each detaches from a copy that shares it.
    return type == FacetElements  ? getFacetFlagsPtr()
           : type == EdgeElements ? getEdgeFlagsPtr()
           : type == VertexElements ? getVertexFlagsPtr()
                                    : nullptr;
}

const quint8* HxFacetMesh::getElementFlagsPtr(int type) const
{
    return type == FacetElements  ? getFacetFlagsPtr()
           : type == EdgeElements ? getEdgeFlagsPtr()
           : type == VertexElements ? getVertexFlagsPtr()
                                    : nullptr;
}

int HxFacetMesh::countElementsWithFlag(int type, quint8 flag, bool visibleOnly) const
{
    int n = 0;
    for (int i = 0; i < getNumElements(type); ++i)
        n += hasElementFlag(type, i, flag, visibleOnly) ? 1 : 0;
    return n;
}

QVector<int> HxFacetMesh::elementsWithFlag(int type, quint8 flag, bool visibleOnly) const
{
    QVector<int> out;
    for (int i = 0; i < getNumElements(type); ++i) {
        if (hasElementFlag(type, i, flag, visibleOnly))
            out.append(i);
    }
    return out;
}

void HxFacetMesh::setElementsSelected(int type, const QVector<int>& indices, bool select)
{
    quint8* flags = getElementFlagsPtr(type);
    const int n = getNumElements(type);
    const quint8 bit = selectedBit(type);
    for (int i : indices) {
        if (i < 0 || i >= n || (select && type == FacetElements && (flags[i] & c_facetHidden)))
            continue;
        flags[i] = quint8(select ? flags[i] | bit : flags[i] & ~bit);
    }
}

void HxFacetMesh::setAllElementsSelected(int type, bool select)
{
    quint8* flags = getElementFlagsPtr(type);
    const quint8 bit = selectedBit(type);
    for (int i = 0; i < getNumElements(type); ++i) {
        // Hidden facets cannot be seen, so they are never selected by a sweep.
        if (select && type == FacetElements && (flags[i] & c_facetHidden))
            continue;
        flags[i] = quint8(select ? flags[i] | bit : flags[i] & ~bit);
    }
}

bool HxFacetMesh::setFacetsHidden(const QVector<int>& facets, bool hide)
{
    quint8* flags = getFacetFlagsPtr();
    bool deselected = false;
    for (int f : facets) {
        if (f < 0 || f >= getNumFacets())
            continue;
        if (hide) {
            deselected = deselected || (flags[f] & c_facetSelected);
            flags[f] = quint8((flags[f] | c_facetHidden) & ~c_facetSelected);
        } else {
            flags[f] = quint8(flags[f] & ~c_facetHidden);
        }
    }
    return deselected;
}

void HxFacetMesh::assignSelectedFacets(quint16 HxFacet::*field, int group)
{
    beginEdit(false);
    for (int f = 0; f < m_facets.size(); ++f) {
        if (hasElementFlag(FacetElements, f, c_facetSelected, true))
            m_facets[f].*field = quint16(group);
    }
    m_groupRecordsChanged = true;
    finishEdit();
}

void HxFacetMesh::removeGroup(HxSelectionGroupList& groups, HxNameIndex& names, quint16 HxFacet::*field, int index,
                              int replacement)
{
    beginEdit(false);
    const int target = replacement > index ? replacement - 1 : replacement;
    for (HxFacet& f : m_facets) {
        const int g = f.*field;
        if (g == index)
            f.*field = quint16(target);
        else if (g > index)
            f.*field = quint16(g - 1);
    }
    names.removeAt(index);
    groups.removeAt(index);
    m_groupRecordsChanged = true;
    finishEdit();
}

namespace {
// Facets per piece of the edge and member rebuilds.
constexpr long long c_facetGrain = 32768;
constexpr long long c_vertexGrain = 65536;
} // namespace

void HxFacetMesh::rebuildGroupMembers()
{
    // Both kinds in pieces at once, in one walk of the facets to count and
    // one to write: every piece counts its facets per group, then writes them
    // at its own place in each list, so that every list is made at its size
    // and ascending, as a walk in order would make it.
    const int numFacets = m_facets.size();
    const long long pieces = (numFacets + c_facetGrain - 1) / c_facetGrain;
    const HxFacet* facets = m_facets.constData();
    const size_t numFaceGroups = size_t(m_faceGroups.size());
    const size_t numGroups = numFaceGroups + size_t(m_materialGroups.size());
    // A count per group and piece: with very many groups, one piece.
    const long long grain = pieces * qint64(numGroups) > (1 << 22) ? std::max(1, numFacets) : c_facetGrain;
    const size_t numPieces = size_t((numFacets + grain - 1) / grain);
    // Face groups first, then material groups.
    std::vector<int> at(numPieces * numGroups, 0);
    HxParallel::forPieces(numFacets, grain, [&](long long begin, long long end) {
        int* counts = at.data() + size_t(begin / grain) * numGroups;
        int* materialCounts = counts + numFaceGroups;
        for (long long f = begin; f < end; ++f) {
            ++counts[facets[f].m_faceGroupIndex];
            ++materialCounts[facets[f].m_materialIndex];
        }
    });
    QVector<QVector<int>> members(static_cast<int>(numGroups));
    std::vector<int*> lists(numGroups);
    for (size_t g = 0; g < numGroups; ++g) {
        int total = 0;
        for (size_t p = 0; p < numPieces; ++p) {
            const int count = at[p * numGroups + g];
            at[p * numGroups + g] = total;
            total += count;
        }
        members[int(g)] = HxParallel::vectorOf<int>(total);
        lists[g] = members[int(g)].data();
    }
    HxParallel::forPieces(numFacets, grain, [&](long long begin, long long end) {
        int* next = at.data() + size_t(begin / grain) * numGroups;
        int* materialNext = next + numFaceGroups;
        int* const* materialLists = lists.data() + numFaceGroups;
        for (long long f = begin; f < end; ++f) {
            const int g = facets[f].m_faceGroupIndex;
            lists[size_t(g)][next[g]++] = int(f);
            const int m = facets[f].m_materialIndex;
            materialLists[m][materialNext[m]++] = int(f);
        }
    });
    for (int g = 0; g < m_faceGroups.size(); ++g)
        m_faceGroups[g]->setIndices(std::move(members[g]));
    for (int g = 0; g < m_materialGroups.size(); ++g)
        m_materialGroups[g]->setIndices(std::move(members[int(numFaceGroups) + g]));
    m_groupRecordsChanged = false;
}

namespace {

// The higher vertex of side `side` (4 * facet + corner).
int highOf(const HxFacet* facets, int side)
{
    const HxFacet& f = facets[side / 4];
    const int k = side % 4;
    return std::max(f.m_vertIndices[k], f.m_vertIndices[(k + 1) % f.getNumVertices()]);
}
} // namespace

// Edges are numbered as a walk of the facets in order, corner by corner,
// would meet them: a side starts a new edge unless an earlier side joined the
// same two vertices. The walk is done in pieces that may run at once: sides
// go into buckets by their lower vertex, each bucket finds its sides' first
// (lowest) side per higher vertex, then the facets in order count and number
// the first sides, and every other side takes its first side's edge.
void HxFacetMesh::rebuildEdges()
{
    // Flags and weights of the old edges, by their vertices, to give back to
    // the edges that survive: few edges have any.
    struct Kept
    {
        int low, high;
        quint8 flags;
        float weight;
    };
    std::vector<Kept> kept;
    for (int e = 0; e < m_edges.size(); ++e) {
        if (m_edgeFlags[e] || m_edgeWeights[e] != 0.0f) {
            const int a = m_edges[e].m_vertIndices[0];
            const int b = m_edges[e].m_vertIndices[1];
            kept.push_back({std::min(a, b), std::max(a, b), m_edgeFlags[e], m_edgeWeights[e]});
        }
    }

    const int numVertices = getNumVertices();
    const int numFacets = m_facets.size();
    HxFacet* facets = m_facets.data();
    // Sides are numbered 4 * facet + corner in an int: 2^29 facets would
    // take 20 GiB of records alone, far past any mesh this program holds.
    HX_ASSERT(4LL * numFacets <= INT_MAX);
    const long long grain = c_facetGrain;

    // Room for every facet side under its lower vertex, counted by a few
    // runs of facets each on its own counts, so that no count is shared:
    // each run then fills its own place in every bucket, and the buckets
    // come out in side order however many runs there are.
    const int runs = int(std::clamp<long long>((numFacets + grain - 1) / grain, 1, std::min(8, HxParallel::threadCount())));
    const long long runLength = (numFacets + runs - 1) / runs;
    const size_t stride = size_t(numVertices) + 1;
    std::unique_ptr<int[]> counts(new int[size_t(runs) * stride]);
    HxParallel::forPieces(runs, 1, [&](long long run, long long) {
        int* count = counts.get() + size_t(run) * stride;
        std::fill(count, count + stride, 0);
        const long long end = std::min<long long>(numFacets, (run + 1) * runLength);
        for (long long fi = run * runLength; fi < end; ++fi) {
            const HxFacet& f = facets[fi];
            const int n = f.getNumVertices();
            for (int k = 0; k < n; ++k)
                ++count[std::min(f.m_vertIndices[k], f.m_vertIndices[(k + 1) % n])];
        }
    });
    // Each vertex's bucket starts where the one before ends; each run's
    // place in it follows the runs before. Vertices in pieces: a piece's
    // sides are summed, the pieces' starts laid end to end, then each piece
    // places its own.
    // Every entry is set below.
    std::unique_ptr<int[]> room(new int[stride]);
    const long long vertexPieces = (numVertices + c_vertexGrain - 1) / c_vertexGrain;
    std::vector<long long> pieceStart(size_t(vertexPieces) + 1, 0);
    HxParallel::forPieces(numVertices, c_vertexGrain, [&](long long begin, long long end) {
        long long total = 0;
        for (int r = 0; r < runs; ++r) {
            const int* count = counts.get() + size_t(r) * stride;
            for (long long v = begin; v < end; ++v)
                total += count[v];
        }
        pieceStart[size_t(begin / c_vertexGrain) + 1] = total;
    });
    for (size_t p = 0; p < size_t(vertexPieces); ++p)
        pieceStart[p + 1] += pieceStart[p];
    const long long sides = pieceStart[size_t(vertexPieces)];
    room[size_t(numVertices)] = int(sides);
    HxParallel::forPieces(numVertices, c_vertexGrain, [&](long long begin, long long end) {
        int at = int(pieceStart[size_t(begin / c_vertexGrain)]);
        for (long long v = begin; v < end; ++v) {
            room[size_t(v)] = at;
            for (int r = 0; r < runs; ++r) {
                int& count = counts[size_t(r) * stride + size_t(v)];
                const int n = count;
                count = at;
                at += n;
            }
        }
    });
    // Sides by their lower vertex; four bytes a side, as few as the walk takes.
    std::unique_ptr<qint32[]> buckets(new qint32[size_t(sides)]);
    HxParallel::claim(buckets.get(), size_t(sides) * sizeof(qint32));
    HxParallel::forPieces(runs, 1, [&](long long run, long long) {
        int* next = counts.get() + size_t(run) * stride;
        const long long end = std::min<long long>(numFacets, (run + 1) * runLength);
        for (long long fi = run * runLength; fi < end; ++fi) {
            const HxFacet& f = facets[fi];
            const int n = f.getNumVertices();
            for (int k = 0; k < n; ++k)
                buckets[size_t(next[std::min(f.m_vertIndices[k], f.m_vertIndices[(k + 1) % n])]++)] = qint32(4 * fi + k);
        }
    });
    counts.reset();

    // Each bucket, in side order as filled, its first sides first: the first sides are
    // the vertex's edges in edge order, each other side points at its first
    // side through its facet's edge slot until the edges are numbered.
    // Every vertex's count is set below.
    std::unique_ptr<int[]> edgesOf(new int[size_t(numVertices)]);
    // First sides per piece of facets, counted on the way for the numbering
    // below, and per piece of vertices, for the lookup.
    const long long pieces = (numFacets + grain - 1) / grain;
    std::vector<int> startOf(size_t(pieces) + 1, 0);
    std::vector<int> lookupStartOf(size_t(vertexPieces) + 1, 0);
    HxParallel::forPieces(numVertices, c_vertexGrain, [&](long long begin, long long end) {
        std::vector<int> firstsIn(size_t(pieces), 0);
        int inPiece = 0;
        for (long long v = begin; v < end; ++v) {
            qint32* b = buckets.get() + room[size_t(v)];
            qint32* const e = buckets.get() + room[size_t(v) + 1];
            // A vertex has few edges: the higher vertices of its first sides, found so far.
            int highs[16];
            int firsts = 0;
            for (qint32* s = b; s < e; ++s) {
                const int high = highOf(facets, *s);
                int i = 0;
                while (i < firsts && (i < 16 ? highs[i] : highOf(facets, b[i])) != high)
                    ++i;
                if (i == firsts) {
                    if (firsts < 16)
                        highs[firsts] = high;
                    std::swap(b[firsts++], *s);
                    facets[b[i] / 4].m_edgeIndices[b[i] % 4] = -2; // a first side
                    ++firstsIn[size_t(b[i] / 4 / grain)];
                } else {
                    facets[*s / 4].m_edgeIndices[*s % 4] = b[i];
                }
            }
            // The first sides were swapped to the front in side order; the rest is unordered, and unread.
            edgesOf[size_t(v)] = firsts;
            inPiece += firsts;
        }
        lookupStartOf[size_t(begin / c_vertexGrain) + 1] = inPiece;
        for (size_t p = 0; p < size_t(pieces); ++p) {
            if (firstsIn[p])
                __atomic_fetch_add(&startOf[p + 1], firstsIn[p], __ATOMIC_RELAXED);
        }
    });

    // The first sides, numbered in side order from their counts per piece.
    for (size_t p = 0; p < size_t(pieces); ++p)
        startOf[p + 1] += startOf[p];
    const int numEdges = startOf[size_t(pieces)];
    m_edges = HxParallel::vectorOf<HxEdge>(numEdges);
    HxEdge* edges = m_edges.data();
    HxParallel::forPieces(numFacets, grain, [&](long long begin, long long end) {
        int next = startOf[size_t(begin / grain)];
        for (long long fi = begin; fi < end; ++fi) {
            HxFacet& f = facets[fi];
            const int n = f.getNumVertices();
            for (int k = 0; k < 4; ++k) {
                if (k >= n) {
                    f.m_edgeIndices[k] = -1;
                } else if (f.m_edgeIndices[k] == -2) {
                    HxEdge& edge = edges[next];
                    edge.m_vertIndices[0] = f.m_vertIndices[k];
                    edge.m_vertIndices[1] = f.m_vertIndices[(k + 1) % n];
                    edge.m_facetIndex = int(fi);
                    edge.m_slotCode = quint8(1 + k);
                    // Marked as numbered: the sides pointing here read the number back.
                    f.m_edgeIndices[k] = -3 - next++;
                }
            }
        }
    });
    // Every other side takes the edge of its first side, which a side before
    // it holds, and every first side its own number, in one pass: a first
    // side reads as -3 - edge until its piece has come by, as the edge after,
    // and a side that follows it tells the two apart by the sign.
    HxParallel::forPieces(numFacets, grain, [&](long long begin, long long end) {
        for (long long fi = begin; fi < end; ++fi) {
            HxFacet& f = facets[fi];
            for (int k = 0; k < f.getNumVertices(); ++k) {
                const int slot = f.m_edgeIndices[k];
                int edge;
                if (slot < 0) {
                    edge = -3 - slot;
                } else {
                    const int first = __atomic_load_n(&facets[slot / 4].m_edgeIndices[slot % 4], __ATOMIC_RELAXED);
                    edge = first < 0 ? -3 - first : first;
                }
                __atomic_store_n(&f.m_edgeIndices[k], edge, __ATOMIC_RELAXED);
            }
        }
    });

    // The lookup: each vertex's first sides are its edges in edge order.
    for (size_t p = 0; p < size_t(vertexPieces); ++p)
        lookupStartOf[p + 1] += lookupStartOf[p];
    m_edgeLookupStart = HxParallel::vectorOf<int>(numVertices + 1);
    int* start = m_edgeLookupStart.data();
    start[numVertices] = numEdges;
    m_edgesByLowVertex = HxParallel::vectorOf<int>(numEdges);
    int* byLow = m_edgesByLowVertex.data();
    HxParallel::forPieces(numVertices, c_vertexGrain, [&](long long begin, long long end) {
        int at = lookupStartOf[size_t(begin / c_vertexGrain)];
        for (long long v = begin; v < end; ++v) {
            start[v] = at;
            const qint32* b = buckets.get() + room[size_t(v)];
            for (int i = 0; i < edgesOf[size_t(v)]; ++i)
                byLow[at++] = facets[b[i] / 4].m_edgeIndices[b[i] % 4];
        }
    });

    m_edgeFlags = HxParallel::vectorOf<quint8>(numEdges);
    m_edgeWeights = HxParallel::vectorOf<float>(numEdges);
    for (const Kept& k : kept) {
        const int e = lookUpEdge(k.low, k.high);
        if (e >= 0) {
            m_edgeFlags[e] = k.flags;
            m_edgeWeights[e] = k.weight;
        }
    }
}

void HxFacetMesh::rebuildEdgeLookup()
{
    const int numVertices = getNumVertices();
    const int numEdges = m_edges.size();
    QVector<int> start(numVertices + 1, 0);
    for (const HxEdge& e : m_edges)
        ++start[std::min(e.m_vertIndices[0], e.m_vertIndices[1]) + 1];
    for (int v = 0; v < numVertices; ++v)
        start[v + 1] += start[v];
    QVector<int> byLow(numEdges);
    std::vector<int> next(start.constBegin(), start.constEnd() - 1);
    for (int e = 0; e < numEdges; ++e)
        byLow[next[size_t(std::min(m_edges[e].m_vertIndices[0], m_edges[e].m_vertIndices[1]))]++] = e;
    m_edgeLookupStart = std::move(start);
    m_edgesByLowVertex = std::move(byLow);
}

float HxFacetMesh::getEdgeWeight(int first, int second) const
{
    return m_edgeWeights.value(findEdge(first, second), 0.0f);
}

bool HxFacetMesh::setEdgeWeight(int first, int second, float weight)
{
    const int e = findEdge(first, second);
    if (e < 0 || !std::isfinite(weight))
        return false;
    beginEdit(false);
    m_edgeWeights[e] = weight;
    finishEdit();
    return true;
}

bool HxFacetMesh::setCornerAttributes(const HxCornerAttributes& attributes, QString* why)
{
    if (!attributes.fits(m_facets.constData(), m_facets.size(), why))
        return false;
    beginEdit(false);
    if (attributes.isEmpty())
        m_corners.reset();
    else
        m_corners.reset(new HxCornerAttributes(attributes));
    finishEdit();
    return true;
}

int HxFacetMesh::getCornerTexCoord(int facet, int corner) const
{
    if (!m_corners || corner < 0 || corner > 3)
        return -1;
    return m_corners->texCoordIndices.value(4 * facet + corner, -1);
}

int HxFacetMesh::getCornerNormal(int facet, int corner) const
{
    if (!m_corners || corner < 0 || corner > 3)
        return -1;
    return m_corners->normalIndices.value(4 * facet + corner, -1);
}

quint32 HxFacetMesh::getSmoothingGroup(int facet) const
{
    return m_corners ? m_corners->smoothingGroups.value(facet, 0) : 0;
}

void HxFacetMesh::setSubdivisionInfo(int level, int algorithm)
{
    m_subdivisionLevel = level;
    m_subdAlgorithm = algorithm;
}

void HxFacetMesh::setEdgeSlotCode(int edge, quint8 code)
{
    if (edge >= 0 && edge < m_edges.size())
        m_edges[edge].m_slotCode = code;
}

void HxFacetMesh::setBaseFacetIndex(int facet, int baseFacet)
{
    if (facet >= 0 && facet < m_facets.size())
        m_facets[facet].m_baseFacetIndex = baseFacet;
}

bool HxFacetMesh::setFacetVertices(int facet, int a, int b, int c, int d)
{
    if (facet < 0 || facet >= m_facets.size())
        return false;
    const int corners[4] = {a, b, c, d < 0 ? -1 : d};
    const int n = corners[3] < 0 ? 3 : 4;
    for (int i = 0; i < n; ++i) {
        if (corners[i] < 0 || corners[i] >= getNumVertices())
            return false;
        for (int j = 0; j < i; ++j) {
            if (corners[i] == corners[j])
                return false;
        }
    }
    beginEdit(true);
    if (m_corners) {
        // Each corner's data goes with its vertex: a reversed winding keeps them.
        const HxFacet& old = m_facets[facet];
        for (QVector<qint32>* indices : {&m_corners->texCoordIndices, &m_corners->normalIndices}) {
            if (indices->isEmpty())
                continue;
            qint32* corner = indices->data() + 4 * facet;
            qint32 moved[4] = {-1, -1, -1, -1};
            for (int k = 0; k < n; ++k) {
                for (int j = 0; j < old.getNumVertices(); ++j) {
                    if (old.m_vertIndices[j] == corners[k])
                        moved[k] = corner[j];
                }
            }
            std::copy(moved, moved + 4, corner);
        }
    }
    std::copy(corners, corners + 4, m_facets[facet].m_vertIndices);
    if (getPolygonEnd(getPolygonStart(facet)) - getPolygonStart(facet) > 1)
        splitBrokenPolygons(getPolygonStart(facet), getPolygonEnd(getPolygonStart(facet)));
    m_edgesDerived = false;
    finishEdit();
    return true;
}

namespace {
// False for a type that is no element kind; `script` (null for a C++ caller) gets the error.
bool checkElementType(int type, QScriptContext* script)
{
    if (HxFacetMesh::isElementType(type))
        return true;
    if (script) {
        script->throwError(QScriptContext::RangeError,
                           QStringLiteral("Element type %1 is not 0 (facets), 1 (edges) or 2 (vertices).").arg(type));
    }
    return false;
}
} // namespace

void HxFacetMesh::selectElements(int type, const QVariantList& indices, bool select)
{
    if (!checkElementType(type, context()))
        return;
    QVector<int> list;
    list.reserve(indices.size());
    for (const QVariant& v : indices) {
        bool ok = false;
        const int i = v.toInt(&ok);
        if (ok)
            list.append(i);
    }
    setElementsSelected(type, list, select);
}

void HxFacetMesh::clearSelection(int type)
{
    if (checkElementType(type, context()))
        setAllElementsSelected(type, false);
}

QVariantList HxFacetMesh::getSelectedElements(int type) const
{
    QVariantList out;
    if (checkElementType(type, context())) {
        for (int i : selectedElements(type, false))
            out << i;
    }
    return out;
}

QVariantList HxFacetMesh::getFaceGroupFacets(const QString& name) const
{
    QVariantList out;
    if (const HxSelectionGroup* group = findFaceGroup(name)) {
        for (int f : group->getIndices())
            out << f;
    }
    return out;
}
