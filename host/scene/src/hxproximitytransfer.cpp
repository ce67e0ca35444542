/*
 * Carries groups, selection, hidden state and values from one facet mesh to another whose elements
 * are numbered differently, by matching what lies close together. HxProximityMap::build() finds a
 * source counterpart for the target's facets, then its vertices, then its edges, which rely on the
 * vertices. transfer() checks the whole request before it touches the target, builds the map once,
 * and then applies flags, groups and values through it inside one edit. For flags and carry(), a
 * near element takes the source's state, even when that means losing its own, while a far one
 * keeps what it had. The counts gathered on the way go into a report that text() turns into a
 * sentence.
 */
#include <hx/hxproximitytransfer.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxmeshquery.h>
#include <hx/hxparallel.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace {
constexpr long long c_grain = 4096;

QString tr(const char* text)
{
    return QCoreApplication::translate("HxProximityTransfer", text);
}

// Without an offset, build() passes the mesh's float array to the query as an array of QVector3D.
// Padding in that type would make it read the wrong vertices.
static_assert(sizeof(QVector3D) == 3 * sizeof(float), "positions are read as QVector3D");

QVector3D vertexOf(const float* p, int v)
{
    return QVector3D(p[3 * v], p[3 * v + 1], p[3 * v + 2]);
}

// The entry of the table that carries groups of the kind.
const HxShapeDataKind* kindFor(HxGroupTransfer::Kind kind)
{
    for (const HxShapeDataKind* k : HxShapeData::kinds()) {
        // The first entry that claims the kind is used; null makes transfer() refuse the request.
        if (k->transferKinds().contains(kind))
            return k;
    }
    return nullptr;
}

const HxShapeDataKind* valuesFor(const QString& key)
{
    for (const HxShapeDataKind* k : HxShapeData::kinds()) {
        // An entry without a label has no values to offer, even if its key matches. valueKinds()
        // applies the same test, so the keys it lists are the ones accepted here.
        if (!k->proximityValuesLabel().isEmpty() && key == QLatin1String(k->key()))
            return k;
    }
    return nullptr;
}

// The element type of a kind's members: 0 facets, 1 edges, 2 vertices.
int elementTypeOf(HxGroupTransfer::Kind kind)
{
    switch (kind) {
    case HxGroupTransfer::EdgeSet:
        return 1;
    case HxGroupTransfer::VertexSet:
    case HxGroupTransfer::RigidityGroup:
        return 2;
    // transfer() sizes its marks by this result and carry() writes to them by element index, so a
    // new kind made of edges or vertices needs its own case.
    default:
        return 0;
    }
}

int countOf(const QVector<int>& v, int value)
{
    return int(std::count(v.begin(), v.end(), value));
}

QString number(int n)
{
    // The locale is fixed so that 12500 reads "12,500" whatever the system's settings.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(n);
}

QString counted(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(number(n), n == 1 ? tr(one) : tr(many));
}

// "a", "a and b", "a, b and c".
QString listed(const QStringList& parts)
{
    // value(0) of an empty list is an empty string, so no parts give no text.
    if (parts.size() <= 1)
        return parts.value(0);
    return QStringList(parts.mid(0, parts.size() - 1)).join(QStringLiteral(", ")) + tr(" and ") + parts.last();
}

QString elementCounts(int facets, int edges, int vertices)
{
    // Zero counts are left out: 2, 0, 1 gives "2 facets and 1 vertex", and three zeros give an
    // empty string, which text() tests for.
    QStringList parts;
    if (facets)
        parts << counted(facets, "facet", "facets");
    if (edges)
        parts << counted(edges, "edge", "edges");
    if (vertices)
        parts << counted(vertices, "vertex", "vertices");
    return listed(parts);
}
} // namespace

int HxProximityMap::farFacets() const
{
    return countOf(facets, c_far);
}

int HxProximityMap::farVertices() const
{
    return countOf(vertices, c_far);
}

int HxProximityMap::farEdges() const
{
    // An edge marked c_noEdge was near enough but matched no source edge, so it is not counted as
    // far.
    return countOf(edges, c_far);
}

HxProximityMap HxProximityMap::build(const HxFacetMesh& from, const HxFacetMesh& to, float maxDistance,
                                     const QVector3D& offset, const std::function<void(int, int)>& progress)
{
    HxProximityMap map;
    // One query on the source serves all three searches below, for facet centres, vertices and the
    // middles of some edges.
    const std::shared_ptr<const HxMeshQuery> query = HxMeshQuery::of(from);
    const float* toPositions = to.getVerticesPtr();
    const float* fromPositions = from.getVerticesPtr();
    const HxFacet* toFacets = to.getFacetsPtr();
    const HxFacet* fromFacets = from.getFacetsPtr();
    const int numFacets = to.getNumFacets();
    const int numVertices = to.getNumVertices();
    const int numEdges = to.getNumEdges();
    auto told = [&](int done) {
        if (progress)
            progress(done, 3);
    };

    // Facets: the source facet nearest each centre.
    {
        QVector<QVector3D> centres = HxParallel::vectorOf<QVector3D>(numFacets);
        // Each piece writes just the entries of its own range, so the pieces need no lock.
        HxParallel::forPieces(numFacets, c_grain, [&](long long b, long long e) {
            for (long long f = b; f < e; ++f) {
                const HxFacet& facet = toFacets[f];
                const int n = facet.getNumVertices();
                QVector3D c;
                for (int k = 0; k < n; ++k)
                    c += vertexOf(toPositions, facet.m_vertIndices[k]);
                // The centre is the plain average of the corners. The offset moves target points
                // into the source's place: for a target standing 10 units along x from the source,
                // it would be -10 in x.
                centres[int(f)] = c / float(n) + offset;
            }
        });
        std::vector<HxMeshQuery::Hit> hits(static_cast<size_t>(numFacets));
        query->closestPoints(centres.constData(), numFacets, maxDistance, hits.data());
        map.facets = HxParallel::vectorOf<int>(numFacets);
        // A centre with no source facet within maxDistance is marked far.
        for (int f = 0; f < numFacets; ++f)
            map.facets[f] = hits[size_t(f)].isHit() ? hits[size_t(f)].facet : c_far;
    }
    told(1);

    // Vertices: the nearest corner of the closest point's facet.
    {
        std::vector<HxMeshQuery::Hit> hits(static_cast<size_t>(numVertices));
        QVector<QVector3D> moved;
        // Without an offset the mesh's own positions can be searched directly and the copy is
        // saved.
        if (!offset.isNull()) {
            moved = HxParallel::vectorOf<QVector3D>(numVertices);
            HxParallel::forPieces(numVertices, c_grain, [&](long long b, long long e) {
                for (long long v = b; v < e; ++v)
                    moved[int(v)] = vertexOf(toPositions, int(v)) + offset;
            });
        }
        query->closestPoints(moved.isEmpty() ? reinterpret_cast<const QVector3D*>(toPositions) : moved.constData(),
                             numVertices, maxDistance, hits.data());
        map.vertices = HxParallel::vectorOf<int>(numVertices);
        map.vertexFacets = HxParallel::vectorOf<int>(numVertices);
        map.vertexWeights = HxParallel::vectorOf<std::array<float, 4>>(numVertices);
        HxParallel::forPieces(numVertices, c_grain, [&](long long b, long long e) {
            for (long long v = b; v < e; ++v) {
                const HxMeshQuery::Hit& hit = hits[size_t(v)];
                std::array<float, 4>& weights = map.vertexWeights[int(v)];
                if (!hit.isHit()) {
                    // All three vertex arrays get an entry for a far vertex too, so they stay in
                    // step and can be indexed alike.
                    map.vertices[int(v)] = map.vertexFacets[int(v)] = c_far;
                    weights = {0, 0, 0, 0};
                    continue;
                }
                const QVector3D p = vertexOf(toPositions, int(v)) + offset;
                const HxFacet& facet = fromFacets[hit.facet];
                int best = facet.m_vertIndices[0];
                float bestD = std::numeric_limits<float>::max();
                // The corner is chosen by its distance from the moved vertex, not from the closest
                // point on the facet. Squared lengths are enough for comparing, and on a tie the
                // earlier corner stays.
                for (int k = 0; k < facet.getNumVertices(); ++k) {
                    const float d = (vertexOf(fromPositions, facet.m_vertIndices[k]) - p).lengthSquared();
                    if (d < bestD) {
                        bestD = d;
                        best = facet.m_vertIndices[k];
                    }
                }
                map.vertices[int(v)] = best;
                // The single corner above suits membership, which is yes or no. The facet and
                // weights keep the closest point itself, so values can be blended across the
                // facet's corners.
                map.vertexFacets[int(v)] = hit.facet;
                std::copy(hit.weights, hit.weights + 4, weights.begin());
            }
        });
    }
    told(2);

    // Edges: the source edge both ends agree on.
    {
        map.edges = HxParallel::vectorOf<int>(numEdges);
        const HxEdge* edges = to.getEdgesPtr();
        QVector<int> sameEnd; // edges whose ends found one source vertex
        for (int e = 0; e < numEdges; ++e) {
            // Reads the vertex map, so this block has to come after the vertices.
            const int a = map.vertices[edges[e].m_vertIndices[0]];
            const int b = map.vertices[edges[e].m_vertIndices[1]];
            // One far end is enough to make the whole edge far.
            if (a == c_far || b == c_far) {
                map.edges[e] = c_far;
            } else if (a == b) {
                // Common where the target is finer than the source: both ends of a short edge may
                // find vertex 7, and no edge joins 7 to itself. The mark stands unless the search
                // by direction below finds an edge.
                map.edges[e] = c_noEdge;
                sameEnd << e;
            } else {
                const int found = from.findEdge(a, b);
                // The ends may find two source vertices that no edge joins, such as opposite
                // corners of a quad. The edge is then near but without a counterpart.
                map.edges[e] = found >= 0 ? found : c_noEdge;
            }
        }
        QVector<QVector3D> middles(sameEnd.size());
        for (int i = 0; i < sameEnd.size(); ++i) {
            const HxEdge& edge = edges[sameEnd[i]];
            middles[i] = (vertexOf(toPositions, edge.m_vertIndices[0]) + vertexOf(toPositions, edge.m_vertIndices[1])) * 0.5f + offset;
        }
        std::vector<HxMeshQuery::Hit> hits(static_cast<size_t>(sameEnd.size()));
        // No limit is needed, since both ends have already been found within maxDistance.
        query->closestPoints(middles.constData(), sameEnd.size(), std::numeric_limits<float>::infinity(), hits.data());
        // Within 30 degrees of the target edge's direction, either way.
        constexpr float c_minCosine = 0.866f;
        const HxEdge* fromEdges = from.getEdgesPtr();
        for (int i = 0; i < sameEnd.size(); ++i) {
            if (!hits[size_t(i)].isHit())
                continue;
            const HxEdge& edge = edges[sameEnd[i]];
            // Both ends found the same source vertex, so reading the first is enough.
            const int end = map.vertices[edge.m_vertIndices[0]];
            // An edge of no length normalizes to a null vector, so its cosine is 0 and it stays
            // without a counterpart.
            const QVector3D dir =
                (vertexOf(toPositions, edge.m_vertIndices[1]) - vertexOf(toPositions, edge.m_vertIndices[0])).normalized();
            const HxFacet& facet = fromFacets[hits[size_t(i)].facet];
            // Starting at the threshold lets one comparison both reject poor directions and pick
            // the best of the rest.
            float best = c_minCosine;
            for (int k = 0; k < facet.getNumVertices(); ++k) {
                const int candidate = facet.m_edgeIndices[k];
                if (candidate < 0)
                    continue;
                const HxEdge& s = fromEdges[candidate];
                // The candidate must touch the shared source vertex; otherwise a parallel edge on
                // the other side of the facet could win.
                if (s.m_vertIndices[0] != end && s.m_vertIndices[1] != end)
                    continue;
                const QVector3D along =
                    (vertexOf(fromPositions, s.m_vertIndices[1]) - vertexOf(fromPositions, s.m_vertIndices[0])).normalized();
                // The order of an edge's ends carries no meaning, so the sign is dropped: -0.95
                // counts as 0.95 and passes, while 0.5, which is 60 degrees, fails.
                const float cosine = std::fabs(QVector3D::dotProduct(dir, along));
                if (cosine >= best) {
                    best = cosine;
                    map.edges[sameEnd[i]] = candidate;
                }
            }
        }
    }
    told(3);
    return map;
}

// With source members {2, 5}, target members {1, 2} and the map {2, far, 3, 5}, the result is {0,
// 1, 3}. Elements 0 and 3 follow members, 1 is far and stays, and 2 leaves because its counterpart
// 3 is no member.
QVector<int> HxProximityMap::carry(const QVector<int>& sourceMembers, int sourceCount, const QVector<int>& targetMembers,
                                   const QVector<int>& map, QVector<char>* took)
{
    // Marks make each membership test a single lookup and absorb duplicates. Indexes out of range
    // are skipped, and the result comes out in ascending order.
    QVector<char> inSource(sourceCount, 0);
    for (int s : sourceMembers) {
        if (s >= 0 && s < sourceCount)
            inSource[s] = 1;
    }
    QVector<char> inTarget(map.size(), 0);
    for (int t : targetMembers) {
        if (t >= 0 && t < map.size())
            inTarget[t] = 1;
    }
    QVector<int> out;
    for (int t = 0; t < map.size(); ++t) {
        const int m = map[t];
        // The map's entries must be below sourceCount, as they are used unchecked. An edge marked
        // c_noEdge meets neither condition and so leaves the group.
        if (m >= 0 ? inSource[m] : m == c_far && inTarget[t]) {
            out << t;
            // Marks are set and not cleared, so several calls can add to one array. It must be at
            // least as long as the map.
            if (took)
                (*took)[t] = 1;
        }
    }
    return out;
}

QVector<QPair<QString, QString>> HxProximityTransfer::valueKinds()
{
    QVector<QPair<QString, QString>> out;
    for (const HxShapeDataKind* k : HxShapeData::kinds()) {
        if (!k->proximityValuesLabel().isEmpty())
            out.append({QLatin1String(k->key()), k->proximityValuesLabel()});
    }
    return out;
}

HxProximityTransfer::Report HxProximityTransfer::transfer(const HxFacetShape& from, HxFacetShape& to, const Request& request)
{
    Report report;
    const HxFacetMesh* fromMesh = from.getFacetMesh();
    HxFacetMesh* mesh = to.getFacetMesh();
    if (!fromMesh || !mesh) {
        report.error = tr("Both objects need a mesh.");
        return report;
    }
    // Two different shapes may share one mesh, so the meshes are compared as well.
    if (&from == &to || fromMesh == mesh) {
        report.error = tr("The source and the target are the same mesh.");
        return report;
    }
    if (fromMesh->getNumFacets() == 0) {
        report.error = tr("The source has no facets.");
        return report;
    }
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(request.maxDistance >= 0.0f)) {
        report.error = tr("The maximum distance must be 0 or more.");
        return report;
    }
    const QVector<HxGroupTransfer::Group> available = HxGroupTransfer::groupsOf(from);
    for (const HxGroupTransfer::Group& group : request.what.groups) {
        // The kind later indexes an array and the entry from kindFor() is used without a test, so
        // both are settled here.
        if (group.kind < 0 || group.kind >= HxGroupTransfer::KindCount || !kindFor(group.kind)) {
            report.error = tr("Unknown group kind %1.").arg(int(group.kind));
            return report;
        }
        // Rigidity groups look their source up by name and use it unchecked, so a group the source
        // lacks must stop the transfer here.
        if (!available.contains(group)) {
            report.error = tr("%1 \"%2\" is not on the source.").arg(HxGroupTransfer::kindLabel(group.kind), group.name);
            return report;
        }
    }
    for (const QString& key : request.values) {
        if (!valuesFor(key)) {
            report.error = tr("There are no values \"%1\" to transfer.").arg(key);
            return report;
        }
    }

    auto told = [&](int done) {
        // There are four steps: build() reports 1 to 3, and the last is told once flags, groups
        // and values are done.
        if (request.progress)
            request.progress(done, 4);
    };
    told(0);
    const HxProximityMap map =
        HxProximityMap::build(*fromMesh, *mesh, request.maxDistance, request.targetOffset, [&](int done, int) { told(done); });
    report.facets = mesh->getNumFacets();
    report.edges = mesh->getNumEdges();
    report.vertices = mesh->getNumVertices();
    report.farFacets = map.farFacets();
    report.farEdges = map.farEdges();
    report.farVertices = map.farVertices();

    // There is no early return from here on, so finishEdit() is reached; failures have to be found
    // above this line.
    mesh->beginEdit(false);
    quint8* facetFlags = mesh->getFacetFlagsPtr();
    const quint8* fromFacetFlags = fromMesh->getFacetFlagsPtr();
    // One flag bit of near elements from their counterparts; returns how many were near.
    auto carryBit = [](quint8* to, const quint8* from, const QVector<int>& m, quint8 bit) {
        int near = 0;
        for (int i = 0; i < m.size(); ++i) {
            if (m[i] == HxProximityMap::c_far)
                continue;
            // A near edge without a counterpart has the bit cleared.
            const quint8 value = m[i] >= 0 ? quint8(from[m[i]] & bit) : quint8(0);
            // Just the one bit is replaced: flags 5 with bit 4 and a value of 0 become 1.
            to[i] = quint8((to[i] & ~bit) | value);
            ++near;
        }
        return near;
    };
    if (request.what.hidden)
        report.hidden = carryBit(facetFlags, fromFacetFlags, map.facets, HxFacetMesh::c_facetHidden);
    if (request.what.selection) {
        report.selection[0] = carryBit(facetFlags, fromFacetFlags, map.facets, HxFacetMesh::c_facetSelected);
        report.selection[1] = carryBit(mesh->getEdgeFlagsPtr(), fromMesh->getEdgeFlagsPtr(), map.edges, HxFacetMesh::c_edgeSelected);
        report.selection[2] = carryBit(mesh->getVertexFlagsPtr(), fromMesh->getVertexFlagsPtr(), map.vertices,
                                       HxVertexMesh::c_vertexSelected);
    }
    // Done whatever was requested, because either step can leave a facet both hidden and selected,
    // for instance when a selected facet has just taken the hidden state.
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        if (facetFlags[f] & HxFacetMesh::c_facetHidden)
            facetFlags[f] = quint8(facetFlags[f] & ~HxFacetMesh::c_facetSelected);
    }

    // Remembered so that the end can tell whether the transfer changed the number of materials.
    const int surfaces = to.getNumMaterials();
    const int counts[3] = {mesh->getNumFacets(), mesh->getNumEdges(), mesh->getNumVertices()};
    // One array of marks for each kind, not for each group, so an element taken into two groups of
    // a kind is counted once.
    QVector<char> took[HxGroupTransfer::KindCount];
    for (const HxGroupTransfer::Group& group : request.what.groups) {
        QVector<char>& marks = took[group.kind];
        if (marks.isEmpty())
            marks.fill(0, counts[elementTypeOf(group.kind)]);
        kindFor(group.kind)->transferByProximity(from, to, group, map, marks);
    }
    for (int k = 0; k < HxGroupTransfer::KindCount; ++k) {
        // A kind that was not requested has no marks, and its entry in the report stays as it was.
        if (!took[k].isEmpty())
            report.took[k] = int(std::count(took[k].begin(), took[k].end(), char(1)));
    }
    for (const QString& key : request.values) {
        // text() prints the first count as edges and the second as vertices.
        int n[2] = {0, 0};
        valuesFor(key)->transferValuesByProximity(from, to, map, n);
        report.valueKeys << key;
        report.valueCounts.append({n[0], n[1]});
    }
    told(4);
    mesh->finishEdit();
    // Signalled after finishEdit(), so listeners meet a mesh whose edit is complete.
    if (to.getNumMaterials() != surfaces)
        to.emitMaterialListChanged();
    return report;
}

QString HxProximityTransfer::Report::text(const QString& from, const QString& to) const
{
    if (!ok())
        return tr("Cannot transfer from %1 to %2: %3").arg(from, to, error);
    static const char* const nouns[3][2] = {{"facet", "facets"}, {"edge", "edges"}, {"vertex", "vertices"}};
    QStringList parts;
    for (int k = 0; k < HxGroupTransfer::KindCount; ++k) {
        // A negative count means the kind was not part of the request. Zero is still reported, as
        // in "0 facets took".
        if (took[k] < 0)
            continue;
        const auto kind = HxGroupTransfer::Kind(k);
        const int type = elementTypeOf(kind);
        parts << tr("%1 took %2").arg(counted(took[k], nouns[type][0], nouns[type][1]),
                                       HxGroupTransfer::kindLabel(kind).toLower() + QStringLiteral("s"));
    }
    if (selection[0] || selection[1] || selection[2])
        parts << tr("%1 took the selection").arg(elementCounts(selection[0], selection[1], selection[2]));
    if (hidden)
        parts << tr("%1 took the hidden state").arg(counted(hidden, "facet", "facets"));
    for (int i = 0; i < valueKeys.size(); ++i) {
        QString label;
        for (const auto& v : valueKinds()) {
            if (v.first == valueKeys[i])
                label = v.second;
        }
        const QString who = elementCounts(0, valueCounts[i][0], valueCounts[i][1]);
        // Values that reached no element are still named, with "0 vertices" in place of the empty
        // list.
        parts << tr("%1 took %2").arg(who.isEmpty() ? counted(0, "vertex", "vertices") : who, label.toLower());
    }
    QString text = tr("Transferred from %1 to %2: %3").arg(from, to, parts.isEmpty() ? tr("nothing was chosen") : parts.join(QStringLiteral(", ")));
    if (farFacets || farEdges || farVertices) {
        // The verb follows the total: one facet "was" too far, but one facet and one edge "were".
        const int n = farFacets + farEdges + farVertices;
        text += tr("; %1 %2 too far").arg(elementCounts(farFacets, farEdges, farVertices), n == 1 ? tr("was") : tr("were"));
    }
    return text + QStringLiteral(".");
}
