#include <hx/hxfigure.h>

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxmainwindow.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <algorithm>

HxFigure::HxFigure(const QString& name, QObject* parent) : HxSkeleton(name, parent) {}
HxFigure::~HxFigure() = default;

void HxFigure::fittingChanged()
{
    m_fitting.setMismatchSaid(false);
    emit fittingDataChanged();
    HxMainWindow* window = HxApp::getInterface();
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
        if (HxApp* app = hxApp)
            app->statusLine(text);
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
