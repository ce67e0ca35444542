// Highlight and detail drawing: the chosen groups become per-element flags
// once per highlight change, and every redraw tests one byte or bit per element.
#include "tool/hxpolygongroupeditortool.h"
#include "tool/hxpolygongroupeditortool_p.h"

#include <hx/hx3dviewport.h>
#include <hx/hxapp.h>
#include <hx/hxcamera.h>
#include <hx/hxdrawstyle.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxopengl.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxsubdivision.h>

#include <GL/gl.h>

namespace {
// A flag vector entry; indices outside the vector count as 0.
bool flagAt(const QVector<quint8>& flags, int i)
{
    return i >= 0 && i < flags.size() && flags[i] != 0;
}

void emitVertex(const HxFacetMesh* mesh, int v)
{
    // Each vertex is three packed floats, so vertex 4 is read from floats 12 to 14. The index is
    // not checked here.
    glVertex3fv(mesh->getVerticesPtr() + 3 * v);
}

QSet<QString> toSet(const QStringList& list)
{
    return QSet<QString>(list.begin(), list.end());
}
} // namespace

// Replaces all six name sets at once; an empty list switches that kind off. A name that matches no
// group highlights nothing.
void HxPolygonGroupEditorTool::setHighlightGeometry(QStringList faceGroups, QStringList materialGroups,
                                                    QStringList regions, QStringList selectionSets,
                                                    QStringList rigidRigidityGroups,
                                                    QStringList referenceRigitiyGroups)
{
    d->highlightFaceGroups = toSet(faceGroups);
    d->highlightSurfaces = toSet(materialGroups);
    d->highlightRegions = toSet(regions);
    d->highlightSelectionSets = toSet(selectionSets);
    d->highlightRigidParticipants = toSet(rigidRigidityGroups);
    d->highlightRigidReferences = toSet(referenceRigitiyGroups);
    invalidateHighlight();
    drawnDataChanged();
}

// Runs the base brush drawing first, then refreshes the highlight flags and draws over the result.
// Two meshes are in play: the flags come from the shape's own geometry, while the passes walk the
// object's current geometry, which may be subdivided. The passes must therefore map or bound their
// indices before reading a flag.
void HxPolygonGroupEditorTool::draw(const HxDrawStyle& style, Hx3DViewport* viewport) const
{
    if (!d->nodeApplied) {
        // The primary selection is taken up lazily, at the first redraw after it changed.
        const_cast<HxPolygonGroupEditorTool*>(this)->setNode(hxScene ? hxScene->getPrimarySelection() : nullptr);
        d->nodeApplied = true;
    }
    Hx3DBrushTool::draw(style, viewport);
    if (style.shadeStyle() == HxDrawStyle::RENDER_PREVIEW)
        return;
    // Has to come before the passes, which read the flags without looking at the dirty mark.
    updateHighlightCaches();
    const HxObject* object = getCurrentObject();
    // Null without an object or when its geometry is no facet mesh. The early returns all lie
    // before glPushMatrix, so none leaves a matrix on the stack.
    auto* drawn = object ? qobject_cast<HxFacetMesh*>(object->getCurrentGeometry()) : nullptr;
    if (!drawn)
        return;

    // Every pass draws in the mesh's own coordinates, moved once to where the object stands.
    const QVector3D at = getCurrentObjectWSPos();
    glPushMatrix();
    glTranslatef(at.x(), at.y(), at.z());
    drawDetailVertices(viewport, drawn);

    QColor selection(Qt::yellow);
    if (HxStyle* hostStyle = hxApp ? hxApp->getStyle() : nullptr)
        selection = hostStyle->getColors().brush(QPalette::Current, QPalette::Highlight).color();
    auto* facetShape = qobject_cast<HxFacetShape*>(getCurrentShape());
    if (getSelectionGeometryType() == EDGE_SELECTION)
        drawSelectedEdgesWithShape(selection, style, viewport, drawn, facetShape);
    else if (getSelectionGeometryType() == VERTEX_SELECTION)
        drawSelectedVertsWithShape(selection, d->pointSize, style, viewport, drawn, facetShape);

    // The elementBits array is indexed by facet, edge or vertex according to the selection type,
    // so just the pass for that type may read it. A change of type needs a rebuild first.
    switch (getSelectionGeometryType()) {
    case FACET_SELECTION:
        drawFacetPass(drawn);
        break;
    case EDGE_SELECTION:
        drawEdgePass(drawn);
        break;
    case VERTEX_SELECTION:
        drawVertexPass(viewport, drawn, at);
        break;
    default:
        break;
    }
    glPopMatrix();
}

// Redraws between two changes cost one test. The mark is cleared even if the rebuild found no
// mesh, so another attempt needs a new invalidation.
void HxPolygonGroupEditorTool::updateHighlightCaches() const
{
    if (!d->highlightDirty)
        return;
    rebuildHighlightCaches();
    d->highlightDirty = false;
}

// Turns the chosen names into flags per material, face group and leaf region for facet selection,
// and into one bit per base element for selection sets and, with vertices, rigidity groups.
// Everything is emptied first, so an early return means nothing to highlight instead of leaving
// flags of an earlier shape.
void HxPolygonGroupEditorTool::rebuildHighlightCaches() const
{
    d->faceGroupFlags.clear();
    d->regionFlags.clear();
    d->surfaceFlags.clear();
    d->elementBits.clear();
    const HxShape* shape = getCurrentShape();
    const auto* base = shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
    if (!base)
        return;

    const int type = getSelectionGeometryType();
    if (type == FACET_SELECTION) {
        auto fill = [](QVector<quint8>& flags, int count, auto&& highlighted) {
            if (count < 1)
                return;
            flags.fill(0, count);
            for (int i = 0; i < count; ++i)
                flags[i] = highlighted(i) ? 1 : 0;
        };
        // Flags stand per group, not per facet: with materials A, B, C and B chosen the vector is
        // 0, 1, 0, and facets with material index 1 are drawn.
        fill(d->surfaceFlags, shape->getNumMaterials(),
             [&](int i) { return d->highlightSurfaces.contains(shape->getMaterial(i)->getName()); });
        fill(d->faceGroupFlags, base->getNumFaceGroups(),
             [&](int i) { return d->highlightFaceGroups.contains(base->getFaceGroup(i)->getName()); });
        fill(d->regionFlags, shape->getNumLeafRegions(),
             [&](int i) { return d->highlightRegions.contains(shape->getLeafRegion(i)->getLabel()); });
    }

    const auto* facetShape = qobject_cast<const HxFacetShape*>(shape);
    // The range test guards the cast below: the selection type's value is used directly as a
    // SelectionKind, so both enumerations must keep the same numbers for facets, edges and
    // vertices.
    if (!facetShape || type < FACET_SELECTION || type > VERTEX_SELECTION)
        return;
    const int count = type == FACET_SELECTION ? base->getNumFacets()
                      : type == EDGE_SELECTION ? base->getNumEdges()
                                               : base->getNumVertices();
    // Tells whether a bit was really set, so that an array of zeros is dropped and the passes can
    // test for empty.
    bool anySet = false;
    const HxSelectionGroupList& sets = facetShape->getSelectionGroups(HxFacetShape::SelectionKind(type));
    if (!d->highlightSelectionSets.isEmpty() && !sets.isEmpty()) {
        d->elementBits = QBitArray(count);
        for (const HxSelectionGroupPtr& set : sets) {
            if (!d->highlightSelectionSets.contains(set->getName()))
                continue;
            const int* indices = set->getIndicesPtr();
            for (int k = 0; k < set->count(); ++k) {
                // A bad index ends the walk of its set.
                if (indices[k] < 0 || indices[k] >= count)
                    break;
                d->elementBits.setBit(indices[k]);
                anySet = true;
            }
        }
    }
    if (type != VERTEX_SELECTION) {
        if (!anySet)
            d->elementBits.clear();
        return;
    }

    if (shape->getNumRigidityGroups() > 0
        && (!d->highlightRigidParticipants.isEmpty() || !d->highlightRigidReferences.isEmpty())) {
        // Bits already set by the selection sets must survive, so a new array is made only when
        // none of the right size exists.
        if (d->elementBits.size() != count)
            d->elementBits = QBitArray(count);
        // Out of range indices are passed over one by one here, while a selection set stops at its
        // first bad one.
        auto mark = [&](const QVector<int>& indices) {
            for (int v : indices) {
                if (v >= 0 && v < count) {
                    d->elementBits.setBit(v);
                    anySet = true;
                }
            }
        };
        for (const HxRigidityGroup* group : shape->getRigidityGroups()) {
            if (!group)
                continue;
            if (d->highlightRigidReferences.contains(group->getName()))
                mark(group->getReferenceVertexIndexes());
            if (d->highlightRigidParticipants.contains(group->getName()))
                mark(group->getRigidVertexIndexes());
        }
    }
    if (!anySet)
        d->elementBits.clear();
}

void HxPolygonGroupEditorTool::drawDetailVertices(Hx3DViewport* viewport, const HxFacetMesh* drawn) const
{
    if (!viewport || d->detailPointSize < 0 || d->detailVertices.isEmpty())
        return;
    const int n = drawn->getNumVertices();
    // Lighting goes off before the second push: some drivers (Mesa 22) lose
    // an enable changed between two pushes when the pairs are popped.
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glPushAttrib(GL_POINT_BIT);
    glDisable(GL_DEPTH_TEST);
    glColor3f(d->detailVertexColor.redF(), d->detailVertexColor.greenF(), d->detailVertexColor.blueF());
    const float size = d->detailPointSize;
    for (int v : qAsConst(d->detailVertices)) {
        if (v < 0 || v >= n)
            continue;
        if (hxOGL->getMajorVersion() > 1.3) {
            glPointSize(size * 15.0f);
            glPointParameterf(GL_POINT_SIZE_MIN, 0.1f);
            glPointParameterf(GL_POINT_SIZE_MAX, size * 190.0f);
            // With the quadratic factor alone, OpenGL scales the size by 1 / sqrt(0.01 * d * d),
            // which is 10 / d for eye distance d. The result is 150 times the setting divided by
            // d: a setting of 2 gives 30 pixels at distance 10 and 3 at distance 100, within the
            // limits set above.
            const GLfloat attenuation[3] = {0.0f, 0.0f, 0.01f};
            glPointParameterfv(GL_POINT_DISTANCE_ATTENUATION, attenuation);
        } else {
            glPointSize(size);
        }
        glBegin(GL_POINTS);
        emitVertex(drawn, v);
        glEnd();
    }
    // Neither pushed attribute group holds the depth test, so the pops would not bring it back.
    glEnable(GL_DEPTH_TEST);
    glPopAttrib();
    glPopAttrib();
}

void HxPolygonGroupEditorTool::drawFacetPass(const HxFacetMesh* drawn) const
{
    if ((d->highlightFaceGroups.isEmpty() && d->highlightRegions.isEmpty() && d->highlightSurfaces.isEmpty()
         && d->highlightSelectionSets.isEmpty())
        || drawn->getNumFacets() == 0)
        return;

    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    GLint modes[2] = {GL_FILL, GL_FILL};
    // The lighting group does not cover the polygon mode, so it is saved by hand. The query
    // returns two values, front and back, and is not allowed after glBegin.
    glGetIntegerv(GL_POLYGON_MODE, modes);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the fill slightly towards the viewer; at equal depth it would flicker against the mesh
    // surface it covers.
    glPolygonOffset(-1.0f, -1.0f);
    glBegin(GL_TRIANGLES);
    const QColor& c = d->highlightColor;
    glColor4f(c.redF(), c.greenF(), c.blueF(), 0.1f);

    const HxShape* shape = getCurrentShape();
    const quint8* leafMap = shape ? shape->getFacetToLeafMap() : nullptr;
    const auto* base = shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
    const int baseFacets = base ? base->getNumFacets() : 0;
    const int bits = d->elementBits.size();
    const HxFacet* facets = drawn->getFacetsPtr();
    for (int f = 0; f < drawn->getNumFacets(); ++f) {
        const HxFacet& facet = facets[f];
        // Several drawn facets can stem from one base facet. Selection bits and the leaf map are
        // numbered by base facet and reached through b, while material and face group indices are
        // stored on the drawn facet itself.
        const int b = facet.m_baseFacetIndex;
        const bool draw = flagAt(d->surfaceFlags, facet.m_materialIndex)
                          || flagAt(d->faceGroupFlags, facet.m_faceGroupIndex)
                          || (bits > 0 && b >= 0 && b < bits && d->elementBits.testBit(b))
                          || (!d->regionFlags.isEmpty() && leafMap && b >= 0 && b < baseFacets
                              && flagAt(d->regionFlags, leafMap[b]));
        if (!draw)
            continue;
        emitVertex(drawn, facet.m_vertIndices[0]);
        emitVertex(drawn, facet.m_vertIndices[1]);
        emitVertex(drawn, facet.m_vertIndices[2]);
        // A negative fourth index marks a triangle. A quad 0, 1, 2, 3 goes out as triangles 0, 1,
        // 2 and 0, 2, 3.
        if (facet.m_vertIndices[3] >= 0) {
            emitVertex(drawn, facet.m_vertIndices[0]);
            emitVertex(drawn, facet.m_vertIndices[2]);
            emitVertex(drawn, facet.m_vertIndices[3]);
        }
    }
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT, modes[0]);
    glPolygonMode(GL_BACK, modes[1]);
    glPopAttrib();
}

void HxPolygonGroupEditorTool::drawEdgePass(const HxFacetMesh* drawn) const
{
    if (d->highlightSelectionSets.isEmpty() || d->elementBits.isEmpty())
        return;
    const auto* facetShape = qobject_cast<const HxFacetShape*>(getCurrentShape());
    const HxFacetMesh* base = facetShape ? facetShape->getFacetMesh() : nullptr;
    // A drawn mesh with fewer edges than the base cannot be a subdivision of it, so the base is
    // given up and the subdivided branch draws nothing.
    if (base && base->getNumEdges() > drawn->getNumEdges())
        base = nullptr;
    const QBitArray& bits = d->elementBits;
    const QColor& c = d->highlightColor;
    // Each branch calls this after its early returns, so the glEnd and the two pops at the end
    // find their counterparts.
    auto begin = [&] {
        glPushAttrib(GL_LIGHTING_BIT);
        glDisable(GL_LIGHTING); // before the second push, as above
        glPushAttrib(GL_POINT_BIT);
        glColor4f(c.redF(), c.greenF(), c.blueF(), 0.75f);
        glBegin(GL_LINES);
    };

    if (drawn->getCurrentSubDivisionLevel() < 1) {
        begin();
        for (int e = 0; e < drawn->getNumEdges(); ++e) {
            if (e < bits.size() && bits.testBit(e)) {
                emitVertex(drawn, drawn->getEdge(e).m_vertIndices[0]);
                emitVertex(drawn, drawn->getEdge(e).m_vertIndices[1]);
            }
        }
        glEnd();
    } else {
        if (!base || drawn->getSubDAlgorithm() == HX_SUBD_ADAPTIVE)
            return;
        const int F = base->getNumFacets();
        const int limit = std::min(base->getNumEdges(), int(bits.size()));
        begin();
        for (int i = 0; i < drawn->getNumEdges(); ++i) {
            const HxEdge& edge = drawn->getEdge(i);
            int s = int(edge.m_slotCode) - 1;
            const int f = edge.m_facetIndex;
            if (s < 0 || f < 0)
                continue;
            int p = drawn->getFacet(f).m_baseFacetIndex;
            if (p < 0 || p >= F)
                continue;
            // Slots 0 to 3 name an edge of base facet p directly; a larger one may move to a
            // nearby facet. Take p = 10 and s = 5, so k is 2. If the fourth edge index is -3, -1 -
            // (-3) equals k, s2 is 2 and the edge is slot 2 of facet 10. Otherwise s2 is 1 and it
            // is slot 1 of facet 11.
            if (s >= 4) {
                const int k = s - 3;
                const int s2 = k == -1 - base->getFacet(p).m_edgeIndices[3] ? 2 : 1;
                p = p + k - s2;
                s = s2;
                if (p < 0 || p >= F || s < 0 || s > 3)
                    continue;
            }
            const int e = base->getFacet(p).m_edgeIndices[s];
            if (e >= 0 && e < limit && bits.testBit(e)) {
                emitVertex(drawn, edge.m_vertIndices[0]);
                emitVertex(drawn, edge.m_vertIndices[1]);
            }
        }
        glEnd();
    }
    glPopAttrib();
    glPopAttrib();
}

// The bits count base vertices but are tested with the drawn vertex index, so this relies on the
// drawn mesh keeping the base vertices first and in order.
void HxPolygonGroupEditorTool::drawVertexPass(Hx3DViewport* viewport, const HxFacetMesh* drawn,
                                              const QVector3D& at) const
{
    if (d->elementBits.isEmpty() || !viewport || !viewport->getCamera())
        return;
    const int n = std::min(drawn->getNumVertices(), int(d->elementBits.size()));
    // Lighting goes off before the second push: some drivers (Mesa 22) lose
    // an enable changed between two pushes when the pairs are popped.
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glPushAttrib(GL_POINT_BIT);
    glDisable(GL_DEPTH_TEST);
    const QColor& c = d->highlightColor;
    glColor4f(c.redF(), c.greenF(), c.blueF(), 0.5f);
    const QVector3D cam = viewport->getCamera()->getWSPos();
    for (int i = 0; i < n; ++i) {
        if (!d->elementBits.testBit(i))
            continue;
        const QVector3D p = drawn->getVertex(i);
        // The camera is in world space and the vertex in mesh coordinates, so the object's
        // position is added before measuring. The cap of 250 keeps points from shrinking below 475
        // / 250 = 1.9; at distance 50 the size is 9.5.
        const float distance = std::min((cam - (p + at)).length(), 250.0f);
        glPointSize(1.0f / distance * 475.0f);
        glBegin(GL_POINTS);
        glVertex3f(p.x(), p.y(), p.z());
        glEnd();
    }
    glEnable(GL_DEPTH_TEST);
    glPopAttrib();
    glPopAttrib();
}
