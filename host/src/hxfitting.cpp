/*
 * Holds what is needed to fit one mesh onto another: index lists of weld points and hidden faces,
 * with the face and vertex counts they belong to. The modifier forwards its setters to this data,
 * then clears the mismatch flag and emits modifierChanged. Its self-cull list and count are kept
 * apart, with a flag of their own. A small lookup also finds the skin modifier on an object.
 */
#include <hx/hxfitting.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxshape.h>

#include <algorithm>

QVector<int> HxFittingData::normalised(QVector<int> indices)
{
    // The sort has to come before unique, which drops only equal neighbours: {5, -1, 2, 5} becomes
    // {2, 5}. No upper limit is applied, since no mesh is known here.
    indices.erase(std::remove_if(indices.begin(), indices.end(), [](int i) { return i < 0; }), indices.end());
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

void HxFittingData::setWeldPointsFromFaceList(const HxFacetMesh* mesh, const QVector<int>& faces)
{
    // Without a mesh this stays empty and both counts become 0, which isEmpty() takes as no weld
    // data.
    QVector<int> corners;
    if (mesh) {
        corners.reserve(4 * faces.size());
        for (int f : faces) {
            // A face outside the mesh is skipped and the rest of the list still counts.
            if (f < 0 || f >= mesh->getNumFacets())
                continue;
            const HxFacet& facet = mesh->getFacet(f);
            // Adjacent facets repeat their shared corners: quads 0 1 2 3 and 1 4 5 2 append eight
            // indices, of which normalised() leaves six.
            for (int k = 0; k < facet.getNumVertices(); ++k)
                corners.append(facet.m_vertIndices[k]);
        }
    }
    setWeldPoints(std::move(corners), mesh ? mesh->getNumFacets() : 0, mesh ? mesh->getNumVertices() : 0);
}

void HxFittingData::setWeldPoints(QVector<int> vertices, int faceCount, int vertexCount)
{
    m_weldPoints = normalised(std::move(vertices));
    m_weldFaceCount = faceCount;
    m_weldVertexCount = vertexCount;
    m_mismatchSaid = false;
}

void HxFittingData::setFollowTargetHiddenFaces(const QVector<int>& faces)
{
    m_hiddenFaces = normalised(faces);
    m_mismatchSaid = false;
}

bool HxFittingData::followTargetCountsMatch(const HxFacetMesh* mesh) const
{
    // Only the counts are compared, not the corners; a null mesh does not match.
    return mesh && mesh->getNumFacets() == m_faceCount && mesh->getNumVertices() == m_vertexCount;
}

bool HxFittingData::isEmpty() const
{
    return m_faceCount == 0 && m_vertexCount == 0 && m_weldPoints.isEmpty() && m_weldFaceCount == 0
           && m_weldVertexCount == 0 && m_hiddenFaces.isEmpty();
}

HxSkinBinding::HxSkinBinding(const QString& name, QObject* parent) : HxModifier(name, parent) {}
HxSkinBinding::~HxSkinBinding() = default;

HxSkinBinding* HxSkinBinding::findSkin(const HxNode* figure, const HxObject* object)
{
    // The figure is consulted only when no object is given.
    if (!object && figure)
        object = figure->getObject();
    if (!object)
        return nullptr;
    for (int i = 0; i < object->getNumModifiers(); ++i) {
        if (auto* skin = qobject_cast<HxSkinBinding*>(object->getModifier(i)))
            return skin;
    }
    return nullptr;
}

HxConditionalGraftModifier::HxConditionalGraftModifier(const QString& name, QObject* parent)
    : HxModifier(name, parent), m_enable(new HxProperty(name, 0.0, 1.0, this))
{
    // Set before the connection is made, so the default does not emit modifierChanged.
    m_enable->setValue(1.0);
    connect(m_enable, &HxProperty::valueChanged, this, &HxModifier::modifierChanged);
}

HxConditionalGraftModifier::~HxConditionalGraftModifier() = default;

bool HxConditionalGraftModifier::isEnabled() const
{
    return m_enable->getValue() > 0.0;
}

void HxConditionalGraftModifier::fittingChanged()
{
    m_fitting.setMismatchSaid(false);
    emit modifierChanged();
}

void HxConditionalGraftModifier::setFollowTargetFaceCount(int count)
{
    m_fitting.setFollowTargetFaceCount(count);
    fittingChanged();
}

void HxConditionalGraftModifier::setFollowTargetVertexCount(int count)
{
    m_fitting.setFollowTargetVertexCount(count);
    fittingChanged();
}

void HxConditionalGraftModifier::setWeldPointsFromFaceList(const HxNode* target, const QVector<int>& faces)
{
    const HxShape* shape = target ? HxShape::getCurrentShapeForNode(target) : nullptr;
    // A missing target, shape or facet mesh clears the weld points instead of keeping the old
    // ones.
    m_fitting.setWeldPointsFromFaceList(shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr, faces);
    fittingChanged();
}

void HxConditionalGraftModifier::setFollowTargetHiddenFaces(const QVector<int>& faces)
{
    m_fitting.setFollowTargetHiddenFaces(faces);
    fittingChanged();
}

void HxConditionalGraftModifier::setFittingData(const HxFittingData& data)
{
    // The copy brings the other data's mismatch flag along; fittingChanged() resets it.
    m_fitting = data;
    fittingChanged();
}

void HxConditionalGraftModifier::setSelfCullTargetFacetCount(int count)
{
    m_selfCullFacetCount = count;
    m_selfCullMismatchSaid = false;
    emit modifierChanged();
}

void HxConditionalGraftModifier::setSelfCullFaces(const QVector<int>& faces)
{
    m_selfCullFaces = HxFittingData::normalised(faces);
    m_selfCullMismatchSaid = false;
    emit modifierChanged();
}
