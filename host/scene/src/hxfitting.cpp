/*
 * Keeps the facet and vertex lists that fit a graft to the mesh its figure follows, and the
 * self-cull facets that number the graft's own mesh, and carries them through mesh edits and undo.
 * HxFittingData stores the lists beside the mesh counts they were numbered against, and an edit
 * renumbers a list when those counts match the mesh before the edit. HxConditionalGraftModifier
 * holds one such record and emits modifierChanged from its setters. HxGraftRecords::Kind is the
 * entry of the shape data table that remaps, reports, saves and restores these records for the
 * grafts on an object.
 */
#include <hx/hxfitting.h>

#include "hxundostate.h"

#include <hx/hxfigure.h>
#include <hx/hxindexchangeset.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxshape.h>

#include <algorithm>

// Negative indices go first, then the sort brings equal values together, which std::unique needs
// because it drops adjacent repeats only. So {5, -1, 2, 5} becomes {2, 5}. The fixed order also
// lets operator== compare two lists as sets. There is no upper bound check here, as no mesh is
// known.
QVector<int> HxFittingData::normalised(QVector<int> indices)
{
    indices.erase(std::remove_if(indices.begin(), indices.end(), [](int i) { return i < 0; }), indices.end());
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

// Gathers the corners of the listed facets and leaves the removal of shared ones to setWeldPoints:
// the quads (0,1,2,3) and (1,4,5,2) give eight corners and the six weld points 0 to 5. A null mesh
// clears the weld points and sets both of their counts to 0.
void HxFittingData::setWeldPointsFromFaceList(const HxFacetMesh* mesh, const QVector<int>& faces)
{
    QVector<int> corners;
    if (mesh) {
        corners.reserve(4 * faces.size());
        for (int f : faces) {
            // A list made for a larger mesh may name facets this one lacks; they are skipped
            // before getFacet is asked for them.
            if (f < 0 || f >= mesh->getNumFacets())
                continue;
            const HxFacet& facet = mesh->getFacet(f);
            for (int k = 0; k < facet.getNumVertices(); ++k)
                corners.append(facet.m_vertIndices[k]);
        }
    }
    setWeldPoints(std::move(corners), mesh ? mesh->getNumFacets() : 0, mesh ? mesh->getNumVertices() : 0);
}

// The counts have to describe the mesh the vertices number, since remap later compares them to
// decide whether the list may be renumbered. The mismatch flag is dropped because it spoke of the
// previous list.
void HxFittingData::setWeldPoints(QVector<int> vertices, int faceCount, int vertexCount)
{
    m_weldPoints = normalised(std::move(vertices));
    m_weldFaceCount = faceCount;
    m_weldVertexCount = vertexCount;
    m_mismatchSaid = false;
}

// Replaces the list alone. The facet count it is numbered against, m_faceCount, has a setter of
// its own and must be set to fit.
void HxFittingData::setFollowTargetHiddenFaces(const QVector<int>& faces)
{
    m_hiddenFaces = normalised(faces);
    m_mismatchSaid = false;
}

// Both counts have to agree, and a null mesh does not match. This compares sizes, not how the
// facets are connected.
bool HxFittingData::followTargetCountsMatch(const HxFacetMesh* mesh) const
{
    return mesh && mesh->getNumFacets() == m_faceCount && mesh->getNumVertices() == m_vertexCount;
}

// Counts matter as much as lists: a record with a face count but no indices is not empty.
bool HxFittingData::isEmpty() const
{
    return m_faceCount == 0 && m_vertexCount == 0 && m_weldPoints.isEmpty() && m_weldFaceCount == 0
           && m_weldVertexCount == 0 && m_hiddenFaces.isEmpty();
}

// m_mismatchSaid is left out, so two records with the same data stay equal whether or not a
// mismatch was already noted. Undo relies on this comparison to find changed grafts.
bool HxFittingData::operator==(const HxFittingData& o) const
{
    return m_faceCount == o.m_faceCount && m_vertexCount == o.m_vertexCount && m_weldPoints == o.m_weldPoints
           && m_weldFaceCount == o.m_weldFaceCount && m_weldVertexCount == o.m_weldVertexCount
           && m_hiddenFaces == o.m_hiddenFaces;
}

// Hidden faces and weld points carry separate counts because they can be set at different times
// from different meshes, so they are judged one by one. With 100 facets before and 98 after, and
// matching vertex counts, a list recorded at 100 is renumbered and now says 98. One recorded at 90
// keeps its indices and its 90, since the change maps say nothing about that numbering.
void HxFittingData::remap(const HxIndexChangeSet& changes, const HxFacetMesh& before, const HxFacetMesh& after)
{
    const HxIndexChangeMap* facets = changes.getChangeMap(HxIndexChangeMap::FacetMap);
    const HxIndexChangeMap* vertices = changes.getChangeMap(HxIndexChangeMap::VertexMap);
    if (m_faceCount == before.getNumFacets() && m_vertexCount == before.getNumVertices()) {
        // Without a facet map the indices stay as they are, but the counts below still move on;
        // otherwise the next edit would find them stale and leave the list behind.
        if (facets)
            m_hiddenFaces = facets->remapList(m_hiddenFaces);
        m_faceCount = after.getNumFacets();
        m_vertexCount = after.getNumVertices();
    }
    if (m_weldFaceCount == before.getNumFacets() && m_weldVertexCount == before.getNumVertices()) {
        if (vertices)
            m_weldPoints = vertices->remapList(m_weldPoints);
        m_weldFaceCount = after.getNumFacets();
        m_weldVertexCount = after.getNumVertices();
    }
    m_mismatchSaid = false;
}

// An entry carries the count its indices were numbered against, so it can be told from the
// target's present count. Facet lists are marked 1 and vertex lists 0. Empty lists add no entry.
void HxFittingData::references(const QString& owner, const HxShape* target, QVector<HxRecordRef>& out) const
{
    if (!m_hiddenFaces.isEmpty())
        out.append({nullptr, nullptr, QStringLiteral("hidden faces of %1").arg(owner), target, 1, m_hiddenFaces, m_faceCount});
    if (!m_weldPoints.isEmpty())
        out.append({nullptr, nullptr, QStringLiteral("weld points of %1").arg(owner), target, 0, m_weldPoints, m_weldVertexCount});
}

HxSkinBinding::HxSkinBinding(const QString& name, QObject* parent) : HxModifier(name, parent) {}
HxSkinBinding::~HxSkinBinding() = default;

// A given object wins over the figure, whose own object is used when none is passed. The first
// skin in modifier order is returned, and null when there is no object or no skin on it.
HxSkinBinding* HxSkinBinding::findSkin(const HxNode* figure, const HxObject* object)
{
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
    // Set before the connection is made, so that switching the graft on here does not emit
    // modifierChanged from a half-built object.
    m_enable->setValue(1.0);
    connect(m_enable, &HxProperty::valueChanged, this, &HxModifier::modifierChanged);
}

HxConditionalGraftModifier::~HxConditionalGraftModifier() = default;

// The control acts as a switch: 0.25 enables the graft just as 1.0 does.
bool HxConditionalGraftModifier::isEnabled() const
{
    return m_enable->getValue() > 0.0;
}

// Common end of the fitting setters, and of a remap by HxGraftRecords::Kind, which changes
// m_fitting directly and would otherwise go unannounced.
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

// With no target, no current shape, or geometry that is not a facet mesh, a null mesh is passed
// on, which empties the weld points instead of keeping the old ones.
void HxConditionalGraftModifier::setWeldPointsFromFaceList(const HxNode* target, const QVector<int>& faces)
{
    const HxShape* shape = target ? HxShape::getCurrentShapeForNode(target) : nullptr;
    m_fitting.setWeldPointsFromFaceList(shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr, faces);
    fittingChanged();
}

void HxConditionalGraftModifier::setFollowTargetHiddenFaces(const QVector<int>& faces)
{
    m_fitting.setFollowTargetHiddenFaces(faces);
    fittingChanged();
}

// Copies the whole record, including its mismatch flag, which fittingChanged then clears.
void HxConditionalGraftModifier::setFittingData(const HxFittingData& data)
{
    m_fitting = data;
    fittingChanged();
}

// Changes the count and leaves the facet list alone. The remap in HxGraftRecords::Kind depends on
// that: it renumbers the list first and then calls this to store the new count and send the
// signal.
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

// The table's entry for an object's conditional grafts: their fitting data,
// which numbers the mesh of the figure the object's figure follows, and
// their self-cull facets, which number the object's own mesh.
struct HxGraftRecords
{
    // One graft's data as an undo step stores it. Lists are held by value, so later edits of the
    // graft do not reach into a saved state.
    struct GraftState
    {
        // A saved state can outlive its graft. QPointer then turns null, which write and describe
        // test before using it.
        QPointer<HxConditionalGraftModifier> graft;
        HxFittingData fitting;
        int selfCullCount = 0;
        QVector<int> selfCull;
        bool operator==(const GraftState& o) const
        {
            return graft == o.graft && fitting == o.fitting && selfCullCount == o.selfCullCount && selfCull == o.selfCull;
        }
    };
    using Grafts = QVector<GraftState>;

    // Disabled grafts are included, so their records are renumbered too and still fit when they
    // are switched on again.
    static QList<HxConditionalGraftModifier*> graftsOf(const HxObject& object)
    {
        QList<HxConditionalGraftModifier*> out;
        for (HxModifierIterator it = object.modifierIterator(); it.hasNext();) {
            if (auto* graft = qobject_cast<HxConditionalGraftModifier*>(it.next()))
                out << graft;
        }
        return out;
    }
    // The shape the grafts' fitting data numbers: that of the figure the object's figure follows.
    static HxFacetShape* targetShape(const HxObject& object)
    {
        // Without a figure of type HxSkeleton the result is null, which equals no edited shape in
        // remap, so the fitting data stays untouched.
        const auto* figure = qobject_cast<const HxSkeleton*>(HxShapeData::nodeOf(&object));
        return figure ? HxShapeData::currentShapeOf(figure->getFollowTarget()) : nullptr;
    }

    class Kind : public HxWholeKind<HxObject, Grafts>
    {
    public:
        const char* key() const override { return "grafts"; }
        int effects() const override { return 0; }

        // The edited shape can be the object's own, the followed figure's, or neither, so the two
        // tests are made apart: the first renumbers the fitting data, the second the self-cull
        // facets.
        void remap(QObject* owner, const HxFacetShape& shape, const HxIndexChangeSet& changes, const HxFacetMesh& after) const override
        {
            auto* object = static_cast<HxObject*>(owner);
            const HxFacetMesh* before = shape.getFacetMesh();
            const HxIndexChangeMap* facets = changes.getChangeMap(HxIndexChangeMap::FacetMap);
            const bool own = object->getCurrentShape() == &shape;
            const bool target = targetShape(*object) == &shape;
            for (HxConditionalGraftModifier* graft : graftsOf(*object)) {
                if (target) {
                    graft->m_fitting.remap(changes, *before, after);
                    graft->fittingChanged();
                }
                // Self-cull facets move on the same condition as the fitting lists, but by facet
                // count alone: a list recorded at 200 facets is renumbered when the mesh had 200
                // before the edit.
                if (own && graft->m_selfCullFacetCount == before->getNumFacets()) {
                    // The list comes before the count because the setter below emits
                    // modifierChanged, and listeners should find both already in step.
                    if (facets)
                        graft->m_selfCullFaces = facets->remapList(graft->m_selfCullFaces);
                    graft->setSelfCullTargetFacetCount(after.getNumFacets());
                }
            }
        }
        // A follower's grafts go with it; the figure's own self-cull records
        // follow the merge as they follow any edit that only appends.

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            const auto* object = static_cast<const HxObject*>(owner);
            const HxFacetShape* target = targetShape(*object);
            for (const HxConditionalGraftModifier* graft : graftsOf(*object)) {
                // Fitting lists are reported against the followed figure's shape, the self-cull
                // list against the object's own, in line with the meshes they number.
                graft->m_fitting.references(QStringLiteral("graft %1").arg(graft->getName()), target, out);
                if (!graft->m_selfCullFaces.isEmpty())
                    out.append({nullptr, nullptr, QStringLiteral("self-cull faces of graft %1").arg(graft->getName()),
                                object->getCurrentShape(), 1, graft->m_selfCullFaces, graft->m_selfCullFacetCount});
            }
        }

    protected:
        bool holdsOwner(const HxObject& object) const override { return !graftsOf(object).isEmpty(); }
        Grafts read(const HxObject& object) const override
        {
            Grafts out;
            for (HxConditionalGraftModifier* g : graftsOf(object))
                out.append({g, g->m_fitting, g->m_selfCullFacetCount, g->m_selfCullFaces});
            return out;
        }
        // States find their graft by pointer and not by position, so a reordered modifier list
        // does no harm. A graft deleted since the state was read is passed over.
        void write(HxObject&, const Grafts& value) const override
        {
            for (const GraftState& st : value) {
                if (!st.graft)
                    continue;
                st.graft->setFittingData(st.fitting);
                st.graft->setSelfCullTargetFacetCount(st.selfCullCount);
                st.graft->setSelfCullFaces(st.selfCull);
            }
        }
        // Only grafts on both sides count: one added or removed is an edit of the modifier list.
        bool same(const Grafts& a, const Grafts& b) const override
        {
            return hxSameOnBothSides(a, b, [](const GraftState& s) { return s.graft.data(); });
        }
        void describe(const Grafts& before, const Grafts& after, const HxObject&, HxUndoNames& names) const override
        {
            for (const GraftState& was : before) {
                for (const GraftState& is : after) {
                    // The null test is needed because two deleted grafts compare equal as
                    // pointers; without it they would pair up and the label lookup would go
                    // through null.
                    if (is.graft != was.graft || !is.graft || is == was)
                        continue;
                    const QString label = is.graft->getEnableControl()->getLabel();
                    // Fitting and self-cull data are compared apart, so one step that changed both
                    // adds two names.
                    if (!(is.fitting == was.fitting))
                        names.add(3, hxUndoTr("Set the fitting faces of graft %1").arg(label));
                    if (is.selfCull != was.selfCull || is.selfCullCount != was.selfCullCount)
                        names.add(3, hxUndoTr("Set the self-cull faces of graft %1").arg(label));
                }
            }
        }
    };
};

QVector<const HxShapeDataKind*> HxConditionalGraftModifier::dataKinds()
{
    // One static entry, built at the first call, so the pointer handed out stays good for the rest
    // of the run and callers must not delete it.
    static const HxGraftRecords::Kind kind;
    return {&kind};
}
