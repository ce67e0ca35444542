#include <hx/hxfigure.h>

#include "hxundostate.h"

#include <hx/hxindexchangeset.h>
#include <hx/hxsceneassetdata.h>

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxgeometryshellshape.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxscenehost.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>

#include <algorithm>
#include <functional>
#include <numeric>

HxFigure::HxFigure(const QString& name, QObject* parent) : HxSkeleton(name, parent) {}
HxFigure::~HxFigure() = default;

void HxFigure::fittingChanged()
{
    m_fitting.setMismatchSaid(false);
    emit fittingDataChanged();
    if (HxSceneHost* host = HxSceneHost::instance())
        host->requestViewportRedraw();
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
    const HxShape* shape = HxShape::getCurrentShapeForNode(target);
    m_fitting.setWeldPointsFromFaceList(shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr, faces);
    fittingChanged();
}

void HxFigure::setFollowTargetHiddenFaces(const QVector<int>& faces)
{
    m_fitting.setFollowTargetHiddenFaces(faces);
    fittingChanged();
}

void HxFigure::setFittingData(const HxFittingData& data)
{
    m_fitting = data;
    fittingChanged();
}

namespace {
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

QVector<int> HxFigure::getAutoHiddenFacets(const HxSkeleton* target)
{
    const HxObject* object = target ? target->HxNode::getObject() : nullptr;
    const HxShape* shape = object ? object->getCurrentShape() : nullptr;
    const auto* mesh = shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
    if (!mesh)
        return {};
    auto say = [](const QString& text) {
        if (HxSceneHost* host = HxSceneHost::instance())
            host->statusLine(text);
    };
    QVector<int> hidden;
    // Hidden faces count only while they number the facets they were taken from.
    auto take = [&](const HxFittingData& data, const QString& owner) {
        if (data.getFollowTargetHiddenFaces().isEmpty())
            return;
        if (!data.followTargetCountsMatch(mesh)) {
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
        data.setMismatchSaid(false);
        hidden += data.getFollowTargetHiddenFaces();
    };
    for (int i = 0; i < target->getNumFollowSkeletons(); ++i) {
        auto* follower = qobject_cast<HxFigure*>(target->getFollowSkeleton(i));
        if (!follower || !follower->isVisible())
            continue;
        take(follower->getFittingData(), QStringLiteral("\"%1\"").arg(follower->getLabel()));
        for (const HxConditionalGraftModifier* graft : enabledGrafts(follower->HxNode::getObject()))
            take(graft->getFittingData(), QStringLiteral("\"%1 : %2\"").arg(follower->getLabel(), graft->getEnableControl()->getLabel()));
    }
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
    std::sort(hidden.begin(), hidden.end());
    hidden.erase(std::unique(hidden.begin(), hidden.end()), hidden.end());
    hidden.erase(std::lower_bound(hidden.begin(), hidden.end(), mesh->getNumFacets()), hidden.end());
    return hidden;
}

namespace {
// The table's entry for a figure's fitting data, which numbers the mesh of the figure it follows.
class Fitting : public HxWholeKind<HxFigure, HxFittingData>
{
public:
    const char* key() const override { return "fitting"; }
    int effects() const override { return 0; }

    void remap(QObject* owner, const HxFacetShape& shape, const HxIndexChangeSet& changes, const HxFacetMesh& after) const override
    {
        auto* figure = static_cast<HxFigure*>(owner);
        if (HxShapeData::currentShapeOf(figure->getFollowTarget()) != &shape)
            return;
        HxFittingData data = figure->getFittingData();
        data.remap(changes, *shape.getFacetMesh(), after);
        figure->setFittingData(data);
    }
    // A follower's fitting goes with it: its facets are the figure's now.

    void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
    {
        const auto* figure = static_cast<const HxFigure*>(owner);
        figure->getFittingData().references(figure->getName(), HxShapeData::currentShapeOf(figure->getFollowTarget()), out);
    }

protected:
    HxFittingData read(const HxFigure& figure) const override { return figure.getFittingData(); }
    void write(HxFigure& figure, const HxFittingData& data) const override { figure.setFittingData(data); }
    void describe(const HxFittingData& before, const HxFittingData& after, const HxFigure& figure,
                  HxUndoNames& names) const override
    {
        if (before.getWeldPoints() != after.getWeldPoints())
            names.add(3, hxUndoTr("Set the graft faces of %1").arg(figure.getLabel()));
        if (before.getFollowTargetHiddenFaces() != after.getFollowTargetHiddenFaces())
            names.add(3, hxUndoTr("Set the auto-hide faces of %1").arg(figure.getLabel()));
        names.add(4, hxUndoTr("Set the fitting of %1").arg(figure.getLabel()));
    }
};

void logLine(const QString& text)
{
    if (HxSceneHost* host = HxSceneHost::instance())
        host->log(text);
}
} // namespace

QVector<const HxShapeDataKind*> HxFigure::dataKinds()
{
    static const Fitting fitting;
    return {&fitting};
}

unsigned HxFigure::mergeFollowers()
{
    auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(this));
    HxFacetMesh* own = shape ? shape->getFacetMesh() : nullptr;
    if (!own || qobject_cast<HxGeometryShellShape*>(shape)) {
        logLine(tr("Merge into \"%1\": the figure has no facet geometry of its own.").arg(getLabel()));
        return 1;
    }
    HxMergeLayout layout;
    layout.figure = this;
    layout.shape = shape;
    for (int i = 0; i < getNumFollowSkeletons(); ++i) {
        HxMergeLayout::Follower f;
        f.figure = getFollowSkeleton(i);
        f.shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(f.figure));
        f.mesh = f.shape ? f.shape->getFacetMesh() : nullptr;
        if (!f.mesh || qobject_cast<HxGeometryShellShape*>(f.shape)) {
            logLine(tr("Merge into \"%1\": \"%2\" has no facet geometry; nothing was merged.")
                        .arg(getLabel(), f.figure->getLabel()));
            return 2;
        }
        layout.followers.append(f);
    }
    if (layout.followers.isEmpty()) {
        logLine(tr("Merge into \"%1\": no figure follows it.").arg(getLabel()));
        return 3;
    }
    // Group numbers are 16-bit in the facet records.
    int faceGroups = own->getNumFaceGroups();
    int materials = own->getNumMaterialGroups();
    for (const HxMergeLayout::Follower& f : layout.followers) {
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
    // sees a half-built mesh. Its arrays are made at their final size once;
    // each follower is appended whole (vertices where it shows them: base
    // positions with its active modifiers applied, moved by where its figure
    // stands against this one; facets; edges, which are derived in facet
    // order and share no vertex with another part, so they land in their own
    // order after those before them), and then every entry of the table adds
    // its part, all in one edit.
    HxSharedPtr<HxFacetMesh> merged(static_cast<HxFacetMesh*>(own->duplicate(HxGeometry::DuplicateAll, nullptr)));
    layout.merged = merged.get();
    {
        int vertices = own->getNumVertices();
        int facets = own->getNumFacets();
        int edges = own->getNumEdges();
        for (const HxMergeLayout::Follower& f : layout.followers) {
            vertices += f.mesh->getNumVertices();
            facets += f.mesh->getNumFacets();
            edges += f.mesh->getNumEdges();
        }
        merged->reserve(vertices, facets, edges);
    }
    // Each append opens its own topology edit: one opened here first would
    // leave the appends unsure whether the facets changed before them.
    merged->beginEdit(false);
    for (HxMergeLayout::Follower& f : layout.followers) {
        const HxFacetMesh& mesh = *f.mesh;
        f.offsets[0] = merged->getNumVertices();
        f.offsets[1] = merged->getNumFacets();
        f.offsets[2] = merged->getNumEdges();
        QVector<float> moved;
        if (const HxObject* object = f.figure->getObject()) {
            for (int m = 0; m < object->getNumModifiers(); ++m) {
                const HxModifier* modifier = object->getModifier(m);
                if (!modifier->isActive())
                    continue;
                if (moved.isEmpty())
                    moved = QVector<float>(mesh.getVerticesPtr(), mesh.getVerticesPtr() + 3 * mesh.getNumVertices());
                modifier->apply(moved.data(), mesh.getNumVertices());
            }
        }
        merged->appendDisjoint(mesh, moved.isEmpty() ? nullptr : moved.constData(), f.figure->getWSPos() - getWSPos());
    }
    for (const HxShapeDataKind* kind : HxShapeData::kinds())
        kind->mergeMesh(layout);
    merged->finishEdit();

    // The figure's own elements keep their numbers and the followers' come
    // after them: records about its mesh follow as they follow any topology
    // edit, and the merged mesh is put in place.
    HxIndexChangeSet changes;
    QVector<int> keep(own->getNumVertices());
    std::iota(keep.begin(), keep.end(), 0);
    changes.addChangeMap(HxIndexChangeMap::VertexMap, keep, merged->getNumVertices());
    keep.resize(own->getNumFacets());
    changes.addChangeMap(HxIndexChangeMap::FacetMap, keep, merged->getNumFacets());
    keep.resize(own->getNumEdges());
    std::iota(keep.begin(), keep.end(), 0);
    changes.addChangeMap(HxIndexChangeMap::EdgeMap, keep, merged->getNumEdges());
    if (HxShapeData::setMeshAndRemap(changes, this, getObject(), shape, merged.get()) != 0) {
        logLine(tr("Merge into \"%1\": the merged mesh does not fit; nothing was merged.").arg(getLabel()));
        return 5;
    }

    // Then the followers' records join the figure's, and records that point into a follower's mesh move over.
    for (const HxShapeDataKind* kind : HxShapeData::kinds())
        kind->mergeRecords(layout);
#ifdef HX_ASSERTIONS
    for (const HxRecordRef& ref : HxShapeData::references(hxScene))
        HX_ASSERT(ref.shape != shape || ref.limit >= 0 || HxShapeData::fits(ref));
#endif

    for (const HxMergeLayout::Follower& f : layout.followers) {
        QPointer<HxSkeleton> follower(f.figure);
        if (HxNode* parent = follower->getNodeParent())
            parent->takeNodeChild(follower);
        else if (HxSceneHost* host = HxSceneHost::instance())
            host->getScene()->takeNode(follower);
        delete follower.data();
    }
    logLine(tr("Merged %n figure(s) into \"%1\".", nullptr, layout.followers.size()).arg(getLabel()));
    // No step can undo it; the scene differs from its file.
    getSceneAsset()->modifyAsset();
    if (HxSceneHost* host = HxSceneHost::instance())
        host->requestViewportRedraw();
    return 0;
}
