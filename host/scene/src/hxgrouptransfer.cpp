/*
 * Copies groups and the hidden and selected flags from one shape to another whose mesh has the
 * same topology, so indices carry over unchanged. The entries of the shape data table list and
 * transfer the groups; the code here picks the entry for a kind and guards the whole. A copy is
 * checked in full before the target's edit begins, and the returned string is empty on success or
 * else holds the reason.
 */
#include <hx/hxgrouptransfer.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>

#include <QCoreApplication>

namespace {
// Indexed by Kind, so the order must follow the enum. These names are matched by kindFromName and
// are not translated, while the labels below are translated when asked for.
const char* const c_kindNames[HxGroupTransfer::KindCount] = {"faceGroup", "surface",   "region",       "facetSet",
                                                             "edgeSet",   "vertexSet", "rigidityGroup"};
const char* const c_kindLabels[HxGroupTransfer::KindCount] = {"Face group", "Surface",          "Region",        "Facet selection set",
                                                              "Edge selection set", "Vertex selection set", "Rigidity group"};

QString tr(const char* text)
{
    return QCoreApplication::translate("HxGroupTransfer", text);
}

// The entry of the table of a shape's data that copies groups of the kind.
const HxShapeDataKind* kindFor(HxGroupTransfer::Kind kind)
{
    // The first entry that lists the kind is taken; null means that no entry can copy it, which
    // copy reports as an unknown kind.
    for (const HxShapeDataKind* k : HxShapeData::kinds()) {
        if (k->transferKinds().contains(kind))
            return k;
    }
    return nullptr;
}
} // namespace

QString HxGroupTransfer::kindName(Kind kind)
{
    return kind >= 0 && kind < KindCount ? QLatin1String(c_kindNames[kind]) : QString();
}

// Reverses kindName by an exact match, and gives -1 for a name it does not know.
int HxGroupTransfer::kindFromName(const QString& name)
{
    for (int k = 0; k < KindCount; ++k) {
        if (name == QLatin1String(c_kindNames[k]))
            return k;
    }
    return -1;
}

QString HxGroupTransfer::kindLabel(Kind kind)
{
    return kind >= 0 && kind < KindCount ? tr(c_kindLabels[kind]) : QString();
}

// Counts come first so the loop can index both facet arrays by the same number. Corners are
// compared slot by slot: (0,1,2,3) and (1,2,3,0) count as different although they outline the same
// quad. Vertex positions play no part.
QString HxGroupTransfer::topologyMismatch(const HxFacetMesh& from, const HxFacetMesh& to)
{
    if (from.getNumFacets() != to.getNumFacets())
        return tr("The facet counts differ: %1 and %2.").arg(from.getNumFacets()).arg(to.getNumFacets());
    if (from.getNumVertices() != to.getNumVertices())
        return tr("The vertex counts differ: %1 and %2.").arg(from.getNumVertices()).arg(to.getNumVertices());
    const HxFacet* a = from.getFacetsPtr();
    const HxFacet* b = to.getFacetsPtr();
    for (int f = 0; f < from.getNumFacets(); ++f) {
        if (!std::equal(a[f].m_vertIndices, a[f].m_vertIndices + 4, b[f].m_vertIndices))
            return tr("Facet %1 has other corners.").arg(f);
    }
    return QString();
}

QVector<HxGroupTransfer::Group> HxGroupTransfer::groupsOf(const HxFacetShape& shape)
{
    QVector<Group> out;
    for (const HxShapeDataKind* kind : HxShapeData::kinds())
        out += kind->transferGroups(shape);
    // Stable, so groups of one kind keep the order in which their entry listed them.
    std::stable_sort(out.begin(), out.end(), [](const Group& a, const Group& b) { return a.kind < b.kind; });
    return out;
}

QString HxGroupTransfer::copy(const HxFacetShape& from, HxFacetShape& to, const Request& request)
{
    const HxFacetMesh* fromMesh = from.getFacetMesh();
    HxFacetMesh* mesh = to.getFacetMesh();
    if (!fromMesh || !mesh)
        return tr("Both objects need a mesh.");
    if (&from == &to || fromMesh == mesh)
        return tr("The source and the target are the same mesh.");
    const QString mismatch = topologyMismatch(*fromMesh, *mesh);
    if (!mismatch.isEmpty())
        return tr("The meshes are not of the same topology. %1").arg(mismatch);
    const QVector<Group> available = groupsOf(from);
    // Checked for the whole request before beginEdit, so a refusal leaves the target as it was,
    // with no group half copied.
    for (const Group& group : request.groups) {
        if (group.kind < 0 || group.kind >= KindCount || !kindFor(group.kind))
            return tr("Unknown group kind %1.").arg(int(group.kind));
        if (!available.contains(group))
            return tr("%1 \"%2\" is not on the source.").arg(kindLabel(group.kind), group.name);
    }

    mesh->beginEdit(false);
    quint8* facetFlags = mesh->getFacetFlagsPtr();
    const quint8* fromFacetFlags = fromMesh->getFacetFlagsPtr();
    const int facets = mesh->getNumFacets();
    if (request.hidden) {
        for (int f = 0; f < facets; ++f) {
            // Replaces the hidden bit and keeps the others: a target facet that is hidden and
            // selected, over a source facet that is neither, comes out selected and visible.
            const quint8 hidden = fromFacetFlags[f] & HxFacetMesh::c_facetHidden;
            facetFlags[f] = quint8((facetFlags[f] & ~HxFacetMesh::c_facetHidden) | hidden);
        }
    }
    if (request.selection) {
        for (int f = 0; f < facets; ++f) {
            const quint8 selected = fromFacetFlags[f] & HxFacetMesh::c_facetSelected;
            facetFlags[f] = quint8((facetFlags[f] & ~HxFacetMesh::c_facetSelected) | selected);
        }
        auto copyBit = [](quint8* to, const quint8* from, int n, quint8 bit) {
            for (int i = 0; i < n; ++i)
                to[i] = quint8((to[i] & ~bit) | (from[i] & bit));
        };
        copyBit(mesh->getEdgeFlagsPtr(), fromMesh->getEdgeFlagsPtr(), mesh->getNumEdges(), HxFacetMesh::c_edgeSelected);
        copyBit(mesh->getVertexFlagsPtr(), fromMesh->getVertexFlagsPtr(), mesh->getNumVertices(), HxVertexMesh::c_vertexSelected);
    }
    // Runs after both copies and whatever was requested, because either one alone can leave a
    // facet both hidden and selected: new hiding over an old selection, or a new selection over
    // old hiding.
    for (int f = 0; f < facets; ++f) {
        if (facetFlags[f] & HxFacetMesh::c_facetHidden)
            facetFlags[f] = quint8(facetFlags[f] & ~HxFacetMesh::c_facetSelected);
    }
    // Remembered because a transfer may add surfaces. A changed count is announced after
    // finishEdit, when the mesh is complete for listeners.
    const int surfaces = to.getNumMaterials();
    for (const Group& group : request.groups)
        kindFor(group.kind)->transfer(from, to, group);
    mesh->finishEdit();
    if (to.getNumMaterials() != surfaces)
        to.emitMaterialListChanged();
    return QString();
}
