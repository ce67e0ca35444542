/*
 * Keeps the data by which a figure fits the one it follows, and can merge its followers into its
 * own mesh. Changes to the fitting data end in fittingChanged, which signals and asks for a
 * redraw. getAutoHiddenFacets gathers the facets that followers and grafts hide on a target, using
 * a list only while the mesh has the counts it was recorded with. mergeFollowers checks its
 * conditions first, builds the merged mesh aside, swaps it into the shape, carries over materials,
 * groups and regions, and deletes the followers last.
 */
#include <hx/hxfigure.h>

#include <hx/hxapp.h>
#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxgeometryshellshape.h>
#include <hx/hxmainwindow.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <algorithm>
#include <functional>

HxFigure::HxFigure(const QString& name, QObject* parent) : HxSkeleton(name, parent) {}
HxFigure::~HxFigure() = default;

void HxFigure::fittingChanged()
{
    // New data may mismatch in a new way, so getAutoHiddenFacets may report it once more.
    m_fitting.setMismatchSaid(false);
    emit fittingDataChanged();
    HxMainWindow* window = HxApp::getInterface();
    // There may be no window or viewport manager, and then only the signal goes out.
    if (HxViewportMgr* viewports = window ? window->getViewportMgr() : nullptr)
        viewports->requestRedraw();
}

void HxFigure::setFollowTargetFaceCount(int count)
{
    m_fitting.setFollowTargetFaceCount(count);
    fittingChanged();
}

void HxFigure::setFollowTargetVertexCount(int count)
{
    m_fitting.setFollowTargetVertexCount(count);
    fittingChanged();
}

void HxFigure::setWeldPointsFromFaceList(const HxNode* target, const QVector<int>& faces)
{
    // If the target has no shape, or geometry of another kind, the fitting data get a null mesh
    // with the faces.
    const HxShape* shape = HxShape::getCurrentShapeForNode(target);
    m_fitting.setWeldPointsFromFaceList(shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr, faces);
    fittingChanged();
}

void HxFigure::setFollowTargetHiddenFaces(const QVector<int>& faces)
{
    m_fitting.setFollowTargetHiddenFaces(faces);
    fittingChanged();
}

// The incoming data may be marked as already reported for a mismatch; fittingChanged clears that
// mark after the copy.
void HxFigure::setFittingData(const HxFittingData& data)
{
    m_fitting = data;
    fittingChanged();
}

namespace {
// Lists the object's enabled grafts in modifier order; a null object has none.
QList<HxConditionalGraftModifier*> enabledGrafts(const HxObject* object)
{
    QList<HxConditionalGraftModifier*> grafts;
    if (!object)
        return grafts;
    for (HxModifierIterator it = object->modifierIterator(); it.hasNext();) {
        auto* graft = qobject_cast<HxConditionalGraftModifier*>(it.next());
        if (graft && graft->isEnabled())
            grafts.append(graft);
    }
    return grafts;
}
} // namespace

// Returns the facets to hide on `target`, in ascending order without repeats. The list is empty
// when the target is null or its current shape has no facet mesh. Lists recorded for other counts
// are left out, with one status message until they match again or the data change.
QVector<int> HxFigure::getAutoHiddenFacets(const HxSkeleton* target)
{
    const HxObject* object = target ? target->HxNode::getObject() : nullptr;
    const HxShape* shape = object ? object->getCurrentShape() : nullptr;
    const auto* mesh = shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
    if (!mesh)
        return {};
    auto say = [](const QString& text) {
        if (HxApp* app = hxApp)
            app->statusLine(text);
    };
    QVector<int> hidden;
    // Hidden faces count only while they number the facets they were taken from.
    auto take = [&](const HxFittingData& data, const QString& owner) {
        if (data.getFollowTargetHiddenFaces().isEmpty())
            return;
        if (!data.followTargetCountsMatch(mesh)) {
            // The mark keeps a lasting mismatch from filling the status line each time the facets
            // are asked for.
            if (!data.mismatchSaid())
                say(tr("The faces %1 hides on \"%2\" are shown: they were taken when \"%2\" had %3 facets and %4 "
                       "vertices; it now has %5 and %6.")
                        .arg(owner, target->getLabel())
                        .arg(data.getFollowTargetFaceCount())
                        .arg(data.getFollowTargetVertexCount())
                        .arg(mesh->getNumFacets())
                        .arg(mesh->getNumVertices()));
            data.setMismatchSaid(true);
            return;
        }
        // A match clears the mark, so a later mismatch is reported again.
        data.setMismatchSaid(false);
        hidden += data.getFollowTargetHiddenFaces();
    };
    // A mesh was found, so `target` is not null here.
    for (int i = 0; i < target->getNumFollowSkeletons(); ++i) {
        auto* follower = qobject_cast<HxFigure*>(target->getFollowSkeleton(i));
        // An invisible follower hides nothing, and its grafts are passed over with it.
        if (!follower || !follower->isVisible())
            continue;
        take(follower->getFittingData(), QStringLiteral("\"%1\"").arg(follower->getLabel()));
        for (const HxConditionalGraftModifier* graft : enabledGrafts(follower->HxNode::getObject()))
            take(graft->getFittingData(), QStringLiteral("\"%1 : %2\"").arg(follower->getLabel(), graft->getEnableControl()->getLabel()));
    }
    // The target's own grafts can hide parts of the mesh they sit on. These lists are checked by
    // facet count alone.
    for (const HxConditionalGraftModifier* graft : enabledGrafts(object)) {
        if (graft->getSelfCullFaces().isEmpty())
            continue;
        if (graft->getSelfCullTargetFacetCount() != mesh->getNumFacets()) {
            if (!graft->selfCullMismatchSaid())
                say(tr("The self-cull faces of \"%1 : %2\" are shown: they were taken when \"%1\" had %3 facets; it "
                       "now has %4.")
                        .arg(target->getLabel(), graft->getEnableControl()->getLabel())
                        .arg(graft->getSelfCullTargetFacetCount())
                        .arg(mesh->getNumFacets()));
            graft->setSelfCullMismatchSaid(true);
            continue;
        }
        graft->setSelfCullMismatchSaid(false);
        hidden += graft->getSelfCullFaces();
    }
    // Several sources may name the same facet, and unique needs equal numbers side by side. With 8
    // facets, 5, 2, 5, 9 is sorted to 2, 5, 5, 9, reduced to 2, 5, 9 and cut to 2, 5, since 9 is
    // past the last facet.
    std::sort(hidden.begin(), hidden.end());
    hidden.erase(std::unique(hidden.begin(), hidden.end()), hidden.end());
    hidden.erase(std::lower_bound(hidden.begin(), hidden.end(), mesh->getNumFacets()), hidden.end());
    return hidden;
}

namespace {
// `name`, or the first of "name 2", "name 3" ... that `taken` does not hold.
QString uniqueName(const QString& name, const std::function<bool(const QString&)>& taken)
{
    if (!taken(name))
        return name;
    // With "Skin" and "Skin 2" taken, the result is "Skin 3". The loop ends because `taken` can
    // hold only finitely many names.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 %2").arg(name).arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

// An offset of 100 turns 0, 4, 7 into 100, 104, 107; an empty list stays empty.
QVector<int> shifted(const QVector<int>& indices, int offset)
{
    QVector<int> out(indices.size());
    for (int i = 0; i < indices.size(); ++i)
        out[i] = indices[i] + offset;
    return out;
}

// A copy of `region`'s tree with every facet index moved by `offset`.
HxGeometryRegion* shiftedRegionTree(const HxGeometryRegion* region, int offset)
{
    auto* copy = new HxGeometryRegion(region->getName());
    copy->setLabel(region->getLabel());
    copy->setRegionFacetIndices(shifted(region->getRegionFacetList(), offset));
    for (int i = 0; i < region->getNumChildRegions(); ++i)
        copy->addChildRegion(shiftedRegionTree(region->getChildRegion(i), offset));
    return copy;
}

// Every node of the subtree, depth first.
void collectNodes(HxNode* node, QList<HxNode*>& out)
{
    out.append(node);
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        collectNodes(node->getNodeChild(i), out);
}

void logLine(const QString& text)
{
    if (hxApp)
        hxApp->log(text);
}

// What one follower brings, and where its elements land in the merged mesh.
struct MergedFollower
{
    HxSkeleton* figure = nullptr;
    HxFacetShape* shape = nullptr;
    HxFacetMesh* mesh = nullptr;
    int vertexOffset = 0;
    int facetOffset = 0;
    int edgeOffset = 0;
    QVector<int> faceGroups; // follower group -> merged group
    QVector<int> materials;  // follower surface -> merged surface
};

// Gives the followers' facets in `merged` their texture coordinates, normals
// and smoothing groups: each follower's shared values go after those before
// it, its corners' indices shifted to match.
void appendCornerAttributes(HxFacetMesh& merged, const QList<MergedFollower>& followers)
{
    const HxCornerAttributes* own = merged.getCornerAttributes();
    HxCornerAttributes out = own ? *own : HxCornerAttributes();
    bool any = own != nullptr;
    const int numFacets = merged.getNumFacets();
    const auto append = [numFacets](QVector<float>& values, QVector<qint32>& indices, const QVector<float>& from,
                                    const QVector<qint32>& fromIndices, int per, int facetOffset) {
        if (fromIndices.isEmpty())
            return;
        // The parts before may have had no such data; their corners then read -1 for none.
        if (indices.isEmpty())
            indices.fill(-1, 4 * numFacets);
        // `per` is the number of floats in one value. With 10 floats of texture coordinates
        // present, base is 5, so a follower's index 2 becomes 7, while -1 stays -1.
        const int base = values.size() / per;
        values += from;
        qint32* to = indices.data() + 4 * facetOffset;
        for (int i = 0; i < fromIndices.size(); ++i)
            to[i] = fromIndices[i] < 0 ? -1 : fromIndices[i] + base;
    };
    for (const MergedFollower& f : followers) {
        const HxCornerAttributes* a = f.mesh->getCornerAttributes();
        if (!a)
            continue;
        any = true;
        append(out.texCoords, out.texCoordIndices, a->texCoords, a->texCoordIndices, 2, f.facetOffset);
        append(out.normals, out.normalIndices, a->normals, a->normalIndices, 3, f.facetOffset);
        if (!a->smoothingGroups.isEmpty()) {
            // Facets without smoothing data get 0, which is also what getSmoothingGroup returns
            // for a mesh without attributes.
            if (out.smoothingGroups.isEmpty())
                out.smoothingGroups.fill(0, numFacets);
            std::copy(a->smoothingGroups.cbegin(), a->smoothingGroups.cend(), out.smoothingGroups.begin() + f.facetOffset);
        }
    }
    // If neither the figure nor a follower has attributes, the merged mesh goes without them too.
    if (any)
        merged.setCornerAttributes(out);
}
} // namespace

// Joins all followers to this figure's mesh and deletes them, returning 0. It returns 1 if this
// figure has no usable facet mesh, 2 if a follower has none, 3 if nothing follows it and 4 if
// there would be too many groups. These failures are found before anything changes.
unsigned HxFigure::mergeFollowers()
{
    auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(this));
    HxFacetMesh* own = shape ? shape->getFacetMesh() : nullptr;
    // A shell shape is refused even though it has passed the cast to a facet shape.
    if (!own || qobject_cast<HxGeometryShellShape*>(shape)) {
        logLine(tr("Merge into \"%1\": the figure has no facet geometry of its own.").arg(getLabel()));
        return 1;
    }
    QList<MergedFollower> followers;
    for (int i = 0; i < getNumFollowSkeletons(); ++i) {
        MergedFollower f;
        f.figure = getFollowSkeleton(i);
        f.shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(f.figure));
        f.mesh = f.shape ? f.shape->getFacetMesh() : nullptr;
        if (!f.mesh || qobject_cast<HxGeometryShellShape*>(f.shape)) {
            logLine(tr("Merge into \"%1\": \"%2\" has no facet geometry; nothing was merged.")
                        .arg(getLabel(), f.figure->getLabel()));
            return 2;
        }
        followers.append(f);
    }
    if (followers.isEmpty()) {
        logLine(tr("Merge into \"%1\": no figure follows it.").arg(getLabel()));
        return 3;
    }
    // Group numbers are 16-bit in the facet records.
    int faceGroups = own->getNumFaceGroups();
    // A cautious sum: each follower's default face group is counted although it will be shared.
    // Own 5 groups and two followers with 10 each count as 25, while the result has 23.
    int materials = own->getNumMaterialGroups();
    for (const MergedFollower& f : followers) {
        faceGroups += f.mesh->getNumFaceGroups();
        materials += f.mesh->getNumMaterialGroups();
    }
    if (faceGroups > 0xFFFF || materials > 0xFFFF) {
        logLine(tr("Merge into \"%1\": the merged figure would have more than 65535 face groups or surfaces; "
                   "nothing was merged.")
                    .arg(getLabel()));
        return 4;
    }

    // The merged mesh is built aside and put in place once: this figure's
    // part is a copy of its mesh, so its numbers cannot change, and nobody
    // sees a half-built mesh.
    HxSharedPtr<HxFacetMesh> merged(static_cast<HxFacetMesh*>(own->duplicate(HxGeometry::DuplicateAll, nullptr)));
    merged->beginEdit(true);
    for (MergedFollower& f : followers) {
        const HxFacetMesh& mesh = *f.mesh;
        // Taken before anything of this follower is added, so they are the numbers its first
        // vertex and first facet will get.
        f.vertexOffset = merged->getNumVertices();
        f.facetOffset = merged->getNumFacets();
        f.faceGroups.resize(mesh.getNumFaceGroups());
        f.faceGroups[0] = 0; // the default group is shared
        for (int g = 1; g < mesh.getNumFaceGroups(); ++g) {
            const QString name = mesh.getFaceGroup(g)->getName();
            const QString given = uniqueName(name, [&](const QString& n) { return merged->findFaceGroupIndex(n) >= 0; });
            if (given != name)
                logLine(tr("Merge into \"%1\": face group \"%2\" of \"%3\" is named \"%4\".")
                            .arg(getLabel(), name, f.figure->getLabel(), given));
            merged->createFaceGroup(given);
            // createFaceGroup tells only whether it worked, and a new group is put last.
            f.faceGroups[g] = merged->getNumFaceGroups() - 1;
        }
        f.materials.resize(mesh.getNumMaterialGroups());
        // Surfaces start from 0, as none is shared: a follower's "default" becomes "default 2" if
        // that name is taken, and so keeps its own material.
        for (int m = 0; m < mesh.getNumMaterialGroups(); ++m) {
            const QString name = mesh.getMaterialGroup(m)->getName();
            const QString given =
                uniqueName(name, [&](const QString& n) { return merged->findMaterialGroupIndex(n) >= 0; });
            if (given != name)
                logLine(tr("Merge into \"%1\": surface \"%2\" of \"%3\" is named \"%4\".")
                            .arg(getLabel(), name, f.figure->getLabel(), given));
            f.materials[m] = merged->createMaterialGroup(given);
        }

        // Where the follower shows its vertices: its base positions with its active modifiers applied.
        QVector<float> positions(mesh.getVerticesPtr(), mesh.getVerticesPtr() + 3 * mesh.getNumVertices());
        if (const HxObject* object = f.figure->getObject()) {
            for (int m = 0; m < object->getNumModifiers(); ++m) {
                const HxModifier* modifier = object->getModifier(m);
                if (modifier->isActive())
                    modifier->apply(positions.data(), mesh.getNumVertices());
            }
        }
        for (int v = 0; v < mesh.getNumVertices(); ++v) {
            const int at = merged->addVertex(QVector3D(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]));
            // The pointer is fetched anew for each vertex, since adding one may move the array.
            // The facet flags below are handled the same way.
            merged->getVertexFlagsPtr()[at] = mesh.getVertexFlagsPtr()[v];
            if (const float w = mesh.getVertexWeight(v))
                merged->setVertexWeight(at, w);
        }
        const int o = f.vertexOffset;
        for (int i = 0; i < mesh.getNumFacets(); ++i) {
            const HxFacet& facet = mesh.getFacet(i);
            // The offset may only be added to a real vertex: a triangle's -1 plus 100 would be 99,
            // a vertex of another part.
            const int d = facet.isTriangle() ? -1 : facet.m_vertIndices[3] + o;
            const int at = merged->addFacet(facet.m_vertIndices[0] + o, facet.m_vertIndices[1] + o,
                                            facet.m_vertIndices[2] + o, d, f.materials[facet.m_materialIndex],
                                            f.faceGroups[facet.m_faceGroupIndex]);
            merged->getFacetFlagsPtr()[at] = mesh.getFacetFlagsPtr()[i];
        }
    }
    // Comes after the last facet, because setCornerAttributes checks the attributes against the
    // facets present.
    appendCornerAttributes(*merged, followers);
    // Ends the topology edit so that the merged edges are derived. Until then the edge arrays hold
    // this figure's edges alone, and followers' flags and weights have no place to go.
    merged->finishEdit();
    // Edges are derived in facet order and no follower shares a vertex with
    // another part, so each follower's edges land in their own order after
    // those before it.
    merged->beginEdit(false);
    // If this figure has 12 edges and the first follower 30, that follower's edges are 12 to 41
    // and the next one's start at 42.
    int edgeOffset = own->getNumEdges();
    for (MergedFollower& f : followers) {
        f.edgeOffset = edgeOffset;
        for (int e = 0; e < f.mesh->getNumEdges(); ++e) {
            const HxEdge& edge = f.mesh->getEdge(e);
            merged->getEdgeFlagsPtr()[edgeOffset + e] = f.mesh->getEdgeFlagsPtr()[e];
            // Weights of 0 are skipped, since derived edges start with 0. The edge is addressed by
            // its vertices, moved by the follower's offset.
            if (const float w = f.mesh->getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1]))
                merged->setEdgeWeight(edge.m_vertIndices[0] + f.vertexOffset, edge.m_vertIndices[1] + f.vertexOffset, w);
        }
        edgeOffset += f.mesh->getNumEdges();
    }
    merged->finishEdit();

    // Records about this figure's mesh taken with its old counts still mean
    // the same elements: a merge only appends.
    QList<HxNode*> nodes;
    for (int i = 0; hxApp && i < hxApp->getScene()->getNumNodes(); ++i)
        collectNodes(hxApp->getScene()->getNode(i), nodes);
    // Gathered before the swap, while `own` still gives the old counts to compare with and the
    // nodes stand at their old places. A node whose counts do not match is left as it is.
    QList<QPair<QPointer<HxRigidFollowNode>, QVector3D>> stillFollowing;
    for (HxNode* node : nodes) {
        auto* follower = qobject_cast<HxRigidFollowNode*>(node);
        if (follower && follower->getFollowTarget() == this && follower->getVertexCount() == own->getNumVertices()
            && follower->getFacetCount() == own->getNumFacets())
            stillFollowing.append({follower, follower->getWSPos()});
    }
    QList<HxConditionalGraftModifier*> selfCulls;
    if (const HxObject* object = getObject()) {
        for (int m = 0; m < object->getNumModifiers(); ++m) {
            auto* graft = qobject_cast<HxConditionalGraftModifier*>(object->getModifier(m));
            // Grafts recorded for another facet count are left out, so the merge does not make an
            // outdated list look valid.
            if (graft && graft->getSelfCullTargetFacetCount() == own->getNumFacets())
                selfCulls.append(graft);
        }
    }

    // From here on the shape refers to the merged mesh. Materials, rigidity groups and regions are
    // set after this because they name its surfaces and facets.
    shape->setFacetMesh(merged.get());
    // The guarded pointer turns null if a node was destroyed during the swap, and such a node is
    // skipped.
    for (const auto& follower : stillFollowing) {
        if (!follower.first)
            continue;
        follower.first->setVertexCount(merged->getNumVertices());
        follower.first->setFacetCount(merged->getNumFacets());
        // It stands where it stood, at its offset from the same facets.
        follower.first->setWSPos(follower.second);
    }
    for (HxConditionalGraftModifier* graft : selfCulls)
        graft->setSelfCullTargetFacetCount(merged->getNumFacets());

    for (const MergedFollower& f : followers) {
        for (int m = 0; m < f.mesh->getNumMaterialGroups(); ++m) {
            const QString type = f.shape->getMaterialType(f.mesh->getMaterialGroup(m)->getName());
            // An empty type leaves the merged surface's type untouched.
            if (!type.isEmpty())
                shape->setMaterialType(merged->getMaterialGroup(f.materials[m])->getName(), type);
            const HxMaterial* from = f.shape->findMaterial(f.mesh->getMaterialGroup(m)->getName());
            HxMaterial* to = shape->findMaterial(merged->getMaterialGroup(f.materials[m])->getName());
            // Either lookup may find no material; then the merged surface keeps what it has.
            if (from && to) {
                to->setColor(from->getColor());
                to->setLibraryEntry(from->getLibraryEntry());
            }
        }
        // Listed in the order of the selection kinds 0, 1 and 2, which pick the offset by
        // position: facets, edges, vertices.
        const int offsets[3] = {f.facetOffset, f.edgeOffset, f.vertexOffset};
        for (int kind = 0; kind < 3; ++kind) {
            const auto k = HxFacetShape::SelectionKind(kind);
            for (const HxSelectionGroupPtr& group : f.shape->getSelectionGroups(k)) {
                const QString given = uniqueName(
                    group->getName(), [&](const QString& n) { return shape->findSelectionGroup(k, n) != nullptr; });
                // `given` is unused so far, so the follower's indices cannot overwrite a group of
                // the figure or of an earlier follower.
                shape->findSelectionGroup(k, given, true)->setIndices(shifted(group->getIndices(), offsets[kind]));
            }
        }
        if (const HxGeometryRegion* regions = f.shape->getGeometryRegion()) {
            // A figure without regions first gets a root with its own label; each follower's tree
            // then hangs below the root with its facets renumbered.
            if (!shape->getGeometryRegion())
                shape->setGeometryRegion(new HxGeometryRegion(getLabel()));
            shape->getGeometryRegion()->addChildRegion(shiftedRegionTree(regions, f.facetOffset));
        }
        for (const HxRigidityGroup* group : f.shape->getRigidityGroups()) {
            const QString given =
                uniqueName(group->getName(), [&](const QString& n) { return shape->findRigidityGroup(n) != nullptr; });
            if (given != group->getName())
                logLine(tr("Merge into \"%1\": rigidity group \"%2\" of \"%3\" is named \"%4\".")
                            .arg(getLabel(), group->getName(), f.figure->getLabel(), given));
            auto* copy = new HxRigidityGroup(given);
            copy->setRigidVertexIndexes(shifted(group->getRigidVertexIndexes(), f.vertexOffset));
            copy->setReferenceVertexIndexes(shifted(group->getReferenceVertexIndexes(), f.vertexOffset));
            // Facets are read through the follower's shape and numbered for the merged mesh, then
            // stored through this figure's shape, which must already have that mesh.
            const QVector<int> rigid = shifted(group->getRigidFacetIndexes(f.shape), f.facetOffset);
            const QVector<int> reference = shifted(group->getReferenceFacetIndexes(f.shape), f.facetOffset);
            if (!rigid.isEmpty())
                copy->setRigidFacetIndexes(shape, rigid.constData(), rigid.size());
            if (!reference.isEmpty())
                copy->setReferenceFacetIndexes(shape, reference.constData(), reference.size());
            shape->addRigidityGroup(copy);
        }
    }
    // Sent once, after all followers' surfaces are in place.
    shape->emitMaterialListChanged();

    // A separate last loop, since the steps above still read the followers' shapes and meshes.
    for (const MergedFollower& f : followers) {
        QPointer<HxSkeleton> follower(f.figure);
        // A follower is taken out of its parent, or out of the scene if it has none, so that
        // neither still lists it when it is deleted. If taking it out already destroyed it, the
        // guarded pointer is null and the delete does nothing.
        if (HxNode* parent = follower->getNodeParent())
            parent->takeNodeChild(follower);
        else if (hxApp)
            hxApp->getScene()->takeNode(follower);
        delete follower.data();
    }
    logLine(tr("Merged %n figure(s) into \"%1\".", nullptr, followers.size()).arg(getLabel()));
    HxMainWindow* window = HxApp::getInterface();
    if (HxViewportMgr* viewports = window ? window->getViewportMgr() : nullptr)
        viewports->requestRedraw();
    return 0;
}
