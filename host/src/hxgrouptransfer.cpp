/*
 * Copies groups, hidden state and selection between two facet shapes whose meshes have the same
 * topology, so indices carry over without any mapping. groupsOf() lists what a shape offers, and a
 * request names the groups wanted. copy() makes all its checks before it edits, so a refused
 * request leaves the target as it was. It returns the reason for a refusal, or an empty string on
 * success.
 */
#include <hx/hxgrouptransfer.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxshape.h>

#include <QCoreApplication>

namespace {
// Both arrays are indexed by Kind, so their order must follow the enum. These names are matched
// exactly by kindFromName(), while the labels are translated for display.
const char* const c_kindNames[HxGroupTransfer::KindCount] = {"faceGroup", "surface",   "region",       "facetSet",
                                                             "edgeSet",   "vertexSet", "rigidityGroup"};
const char* const c_kindLabels[HxGroupTransfer::KindCount] = {"Face group", "Surface",          "Region",        "Facet selection set",
                                                              "Edge selection set", "Vertex selection set", "Rigidity group"};

QString tr(const char* text)
{
    return QCoreApplication::translate("HxGroupTransfer", text);
}

HxFacetShape::SelectionKind selectionKind(HxGroupTransfer::Kind kind)
{
    // Meant for the three set kinds only. They must run in the same order as SelectionKind,
    // starting from its value 0, which is what FacetSet gives.
    return HxFacetShape::SelectionKind(kind - HxGroupTransfer::FacetSet);
}

void collectRegions(const HxGeometryRegion* region, QVector<HxGroupTransfer::Group>& out)
{
    // A region is listed before its children.
    out.append({HxGroupTransfer::Region, region->getName()});
    for (auto it = region->geometryRegionChildItr(); it.hasNext();)
        collectRegions(it.next(), out);
}

const HxSelectionGroup* findSet(const HxFacetShape& shape, HxGroupTransfer::Kind kind, const QString& name)
{
    for (const HxSelectionGroupPtr& set : shape.getSelectionGroups(selectionKind(kind))) {
        if (set->getName() == name)
            return set.get();
    }
    return nullptr;
}

HxGeometryRegion* findRegion(const HxShape& shape, const QString& name)
{
    HxGeometryRegion* root = shape.getGeometryRegion();
    return root ? root->findRegion(name) : nullptr;
}

bool hasGroup(const HxFacetShape& shape, const HxFacetMesh& mesh, const HxGroupTransfer::Group& group)
{
    switch (group.kind) {
    case HxGroupTransfer::FaceGroup: return mesh.findFaceGroup(group.name);
    case HxGroupTransfer::Surface: return shape.findMaterialIndex(group.name) >= 0;
    case HxGroupTransfer::Region: return findRegion(shape, group.name);
    case HxGroupTransfer::RigidityGroup: return shape.findRigidityGroup(group.name);
    // Covers the three set kinds; copy() has already turned away values outside the enum.
    default: return findSet(shape, group.kind, group.name);
    }
}

// Makes the facets of `members` exactly those of group `index` in the facet
// field; the others it held go to group `fallback`.
void assignFacets(HxFacetMesh& mesh, quint16 HxFacet::*field, const HxSelectionGroup& members, int index, int fallback,
                  bool (HxFacetMesh::*setter)(int, int))
{
    // One flag per facet makes the membership test below a plain array read. Member indices
    // outside the mesh are ignored.
    QVector<bool> in(mesh.getNumFacets(), false);
    for (int f : members.getIndices()) {
        if (f >= 0 && f < in.size())
            in[f] = true;
    }
    for (int f = 0; f < in.size(); ++f) {
        const int current = mesh.getFacet(f).*field;
        // A facet holds a single index per field, so joining this group takes it out of its former
        // one. With members {0, 2}, index 3 and fallback 0, the fields 3, 3, 1 become 3, 0, 3.
        // When the index is the fallback itself, facets that are not members stay where they are.
        if (in[f] && current != index)
            (mesh.*setter)(f, index);
        else if (!in[f] && current == index && index != fallback)
            (mesh.*setter)(f, fallback);
    }
}

// The target's region of that name, made (with its missing ancestors) where the source has it.
HxGeometryRegion* regionFor(const HxGeometryRegion& source, HxShape& to)
{
    // A region found anywhere in the target's tree is used where it stands and is not moved to
    // match the source.
    if (HxGeometryRegion* found = findRegion(to, source.getName()))
        return found;
    auto* made = new HxGeometryRegion(source.getName());
    made->setLabel(source.getLabel());
    // The recursion climbs until it meets an ancestor the target has. For Body > Arm > Hand with
    // only Body on the target, Hand asks for Arm, Arm is put under Body, and then Hand under Arm.
    if (const HxGeometryRegion* parent = source.getGeometryRegionParent())
        regionFor(*parent, to)->addChildRegion(made);
    else if (HxGeometryRegion* root = to.getGeometryRegion())
        root->addChildRegion(made); // the target's tree has another root: the region goes under it
    else
        to.setGeometryRegion(made);
    return made;
}

void copyGroup(const HxFacetShape& from, const HxFacetMesh& fromMesh, HxFacetShape& to, HxFacetMesh& mesh,
               const HxGroupTransfer::Group& group)
{
    // The source pointers below are used without a null check, because hasGroup() has already
    // confirmed that the group is there.
    switch (group.kind) {
    case HxGroupTransfer::FaceGroup:
        mesh.createFaceGroup(group.name);
        // The target index is looked up after the group is created, as it may not have existed
        // before. Facets that leave the group go to group 0.
        assignFacets(mesh, &HxFacet::m_faceGroupIndex, *fromMesh.findFaceGroup(group.name),
                     mesh.findFaceGroupIndex(group.name), 0, &HxFacetMesh::setFacetFaceGroup);
        break;
    case HxGroupTransfer::Surface:
        to.createMaterial(group.name);
        assignFacets(mesh, &HxFacet::m_materialIndex, *fromMesh.getMaterialGroup(from.findMaterialIndex(group.name)),
                     to.findMaterialIndex(group.name), 0, &HxFacetMesh::setFacetMaterialGroup);
        break;
    case HxGroupTransfer::Region: {
        const HxGeometryRegion* source = findRegion(from, group.name);
        // Only the requested region gets its facet list; ancestors made on the way are left
        // without one.
        regionFor(*source, to)->setRegionFacetIndices(source->getRegionFacetList());
        break;
    }
    case HxGroupTransfer::RigidityGroup: {
        const HxRigidityGroup* source = from.findRigidityGroup(group.name);
        HxRigidityGroup* target = to.findRigidityGroup(group.name);
        if (!target) {
            target = new HxRigidityGroup(group.name);
            to.addRigidityGroup(target);
        }
        target->setRigidVertexIndexes(source->getRigidVertexIndexes());
        target->setReferenceVertexIndexes(source->getReferenceVertexIndexes());
        // Lists the source never wrote stay unwritten on the target, unless it has some to replace.
        const QVector<int> rigid = source->getRigidFacetIndexes(&from);
        const QVector<int> reference = source->getReferenceFacetIndexes(&from);
        // Facet lists are kept per shape, so they are read under the source's ID and written under
        // the target's. An empty source list is still written when the target has an entry, which
        // then no longer keeps its old facets.
        if (source->getRigidFacetShapeIDs().contains(from.getElementID()) || target->getRigidFacetShapeIDs().contains(to.getElementID()))
            target->setRigidFacetIndexes(&to, rigid.constData(), rigid.size());
        if (source->getReferenceFacetShapeIDs().contains(from.getElementID())
            || target->getReferenceFacetShapeIDs().contains(to.getElementID()))
            target->setReferenceFacetIndexes(&to, reference.constData(), reference.size());
        break;
    }
    default: {
        const HxSelectionGroup* source = findSet(from, group.kind, group.name);
        // The source's indices replace those of the target's set; the two are not merged.
        to.findSelectionGroup(selectionKind(group.kind), group.name, true)->setIndices(source->getIndices());
        break;
    }
    }
}
} // namespace

QString HxGroupTransfer::kindName(Kind kind)
{
    return kind >= 0 && kind < KindCount ? QLatin1String(c_kindNames[kind]) : QString();
}

int HxGroupTransfer::kindFromName(const QString& name)
{
    for (int k = 0; k < KindCount; ++k) {
        if (name == QLatin1String(c_kindNames[k]))
            return k;
    }
    // Callers must test for -1 before they convert the result to a Kind.
    return -1;
}

QString HxGroupTransfer::kindLabel(Kind kind)
{
    return kind >= 0 && kind < KindCount ? tr(c_kindLabels[kind]) : QString();
}

QString HxGroupTransfer::topologyMismatch(const HxFacetMesh& from, const HxFacetMesh& to)
{
    // The counts come first, because the corner loop reads both arrays up to the source's facet
    // count.
    if (from.getNumFacets() != to.getNumFacets())
        return tr("The facet counts differ: %1 and %2.").arg(from.getNumFacets()).arg(to.getNumFacets());
    if (from.getNumVertices() != to.getNumVertices())
        return tr("The vertex counts differ: %1 and %2.").arg(from.getNumVertices()).arg(to.getNumVertices());
    const HxFacet* a = from.getFacetsPtr();
    const HxFacet* b = to.getFacetsPtr();
    for (int f = 0; f < from.getNumFacets(); ++f) {
        // Corners are compared slot by slot, so a quad 0 1 2 3 differs from 1 2 3 0 although it
        // has the same outline.
        if (!std::equal(a[f].m_vertIndices, a[f].m_vertIndices + 4, b[f].m_vertIndices))
            return tr("Facet %1 has other corners.").arg(f);
    }
    return QString();
}

QVector<HxGroupTransfer::Group> HxGroupTransfer::groupsOf(const HxFacetShape& shape)
{
    QVector<Group> out;
    const auto* mesh = shape.getFacetMesh();
    // Without a mesh only the face groups are left out; the other kinds are still listed.
    for (int i = 0; mesh && i < mesh->getNumFaceGroups(); ++i)
        out.append({FaceGroup, mesh->getFaceGroup(i)->getName()});
    for (const QString& name : shape.getMaterialNames())
        out.append({Surface, name});
    if (const HxGeometryRegion* root = shape.getGeometryRegion())
        collectRegions(root, out);
    for (Kind kind : {FacetSet, EdgeSet, VertexSet}) {
        for (const QString& name : shape.getSelectionGroupNames(selectionKind(kind)))
            out.append({kind, name});
    }
    for (const HxRigidityGroup* group : shape.getRigidityGroups())
        out.append({RigidityGroup, group->getName()});
    return out;
}

QString HxGroupTransfer::copy(const HxFacetShape& from, HxFacetShape& to, const Request& request)
{
    const HxFacetMesh* fromMesh = from.getFacetMesh();
    HxFacetMesh* mesh = to.getFacetMesh();
    if (!fromMesh || !mesh)
        return tr("Both objects need a mesh.");
    // Two shapes can share one mesh, so comparing the shapes alone is not enough.
    if (&from == &to || fromMesh == mesh)
        return tr("The source and the target are the same mesh.");
    const QString mismatch = topologyMismatch(*fromMesh, *mesh);
    if (!mismatch.isEmpty())
        return tr("The meshes are not of the same topology. %1").arg(mismatch);
    // The whole list is checked before the edit begins, so a bad last entry does not leave the
    // earlier groups copied.
    for (const Group& group : request.groups) {
        if (group.kind < 0 || group.kind >= KindCount)
            return tr("Unknown group kind %1.").arg(int(group.kind));
        if (!hasGroup(from, *fromMesh, group))
            return tr("%1 \"%2\" is not on the source.").arg(kindLabel(group.kind), group.name);
    }

    // Opened after the last early return, so that finishEdit() below is reached in every case.
    mesh->beginEdit(false);
    quint8* facetFlags = mesh->getFacetFlagsPtr();
    const quint8* fromFacetFlags = fromMesh->getFacetFlagsPtr();
    const int facets = mesh->getNumFacets();
    if (request.hidden) {
        for (int f = 0; f < facets; ++f) {
            const quint8 hidden = fromFacetFlags[f] & HxFacetMesh::c_facetHidden;
            // Replaces one bit and keeps the others. If the hidden bit were 0010, target flags
            // 0101 and source flags 0010 would give 0111.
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
        // Edge flags are copied by position, which needs both meshes to number their edges alike.
        copyBit(mesh->getEdgeFlagsPtr(), fromMesh->getEdgeFlagsPtr(), mesh->getNumEdges(), HxFacetMesh::c_edgeSelected);
        copyBit(mesh->getVertexFlagsPtr(), fromMesh->getVertexFlagsPtr(), mesh->getNumVertices(), HxVertexMesh::c_vertexSelected);
    }
    // A hidden facet must not stay selected. This comes after both copies, since either can bring
    // the two bits together: a hidden bit landing on a selected facet, or a selected bit on a
    // hidden one. It runs even if the request asked for neither.
    for (int f = 0; f < facets; ++f) {
        if (facetFlags[f] & HxFacetMesh::c_facetHidden)
            facetFlags[f] = quint8(facetFlags[f] & ~HxFacetMesh::c_facetSelected);
    }
    // Counted before the groups are copied, so that the signal below is sent only when a surface
    // was added, not when an existing one got other facets.
    const int surfaces = to.getNumMaterials();
    for (const Group& group : request.groups)
        copyGroup(from, *fromMesh, to, *mesh, group);
    // The edit is closed before the signal goes out, so listeners do not meet a mesh still being
    // edited.
    mesh->finishEdit();
    if (to.getNumMaterials() != surfaces)
        to.emitMaterialListChanged();
    return QString();
}
