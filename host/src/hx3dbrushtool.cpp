/*
 * Selects or deselects facets, edges or vertices of the current shape's mesh with a round brush
 * measured in screen pixels, and draws the selection and the brush circle. Selection flags live on
 * the base mesh, while positions come from the drawn mesh, so elements are hit where they show. A
 * left press starts a stroke, each move applies the brush again and the left release ends it; a
 * double click floods over connected facets instead. With symmetry on, a table of mirrored vertex
 * pairs carries brush hits to the other side, and it has to match the base mesh's vertex
 * numbering.
 */
#include <hx/hx3dbrushtool.h>

#include <hx/hx3dviewport.h>
#include <hx/hxdrawstyle.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxviewportmgr.h>
#include <hx/hxobject.h>
#include <hx/hxshape.h>

#include <QHash>
#include <QMouseEvent>

#include <GL/gl.h>

#include <array>
#include <cmath>

Hx3DBrushTool::Hx3DBrushTool(const QString& name, bool showBrush)
    : HxPolygonSelectionTool(name), m_showBrush(showBrush)
{
    // A map of another object is meaningless; subclasses rebuild it as they need.
    connect(this, &HxPolygonSelectionTool::currentObjectChanged, this, [this] { m_symmetryMap.clear(); });
    // Vertices came or went: the pairs are found again from the positions.
    connect(this, &HxPolygonSelectionTool::currentTopologyChanged, this, [this] {
        if (m_symmetry)
            doBuildSymmetryMap(getCurrentObject());
    });
}

Hx3DBrushTool::~Hx3DBrushTool() = default;

void Hx3DBrushTool::setBrushMode(int mode)
{
    // A locked mode and a value outside the range are both ignored silently; the mode in use
    // stays.
    if (m_brushModeLocked || mode < BRUSH_SELECT || mode > BRUSH_HIDE)
        return;
    m_brushMode = mode;
}

void Hx3DBrushTool::setOuterRadius(float radius)
{
    // The clamp comes before the comparison, so asking for 0.5 while the radius is 1 changes
    // nothing and emits nothing.
    radius = std::max(radius, 1.0f);
    if (radius == m_outerRadius)
        return;
    m_outerRadius = radius;
    emit brushSizeChanged();
    drawnDataChanged();
}

void Hx3DBrushTool::enableSymmetry(bool enable)
{
    if (enable == m_symmetry)
        return;
    m_symmetry = enable;
    // The table is built or cleared before the signal goes out, so a receiver called directly
    // already finds it in its new state.
    if (enable)
        doBuildSymmetryMap(getCurrentObject());
    else
        m_symmetryMap.clear();
    emit symmetryChanged(enable);
}

void Hx3DBrushTool::setSymmetryAxis(int axis)
{
    if (axis < X_AXIS || axis > Z_AXIS || axis == m_symmetryAxis)
        return;
    m_symmetryAxis = axis;
    // With symmetry off only the axis is stored; the table is built for it when symmetry is
    // enabled.
    if (m_symmetry)
        doBuildSymmetryMap(getCurrentObject());
    emit symmetryAxisChanged(axis);
}

int Hx3DBrushTool::getSymmetricVertex(int vertex) const
{
    // Gives -1 for a vertex without a partner, and also for an index outside the table, which
    // covers the cleared table.
    return m_symmetryMap.value(vertex, -1);
}

// Pairs each vertex with the one at its mirrored position. Positions are sorted into a grid of
// tiny cells first, so each lookup costs a few hash probes instead of a scan over all vertices.
// The old table is cleared before the checks, so a missing or empty mesh leaves it empty.
void Hx3DBrushTool::doBuildSymmetryMap(HxObject* object)
{
    m_symmetryMap.clear();
    HxShape* shape = object ? object->getCurrentShape() : nullptr;
    const auto* mesh = shape ? qobject_cast<HxVertexMesh*>(shape->getGeometry()) : nullptr;
    if (!mesh || mesh->getNumVertices() == 0)
        return;

    const int n = mesh->getNumVertices();
    const float* p = mesh->getVerticesPtr();
    float lo[3] = {p[0], p[1], p[2]}, hi[3] = {p[0], p[1], p[2]};
    for (int i = 1; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[3 * i + k]);
            hi[k] = std::max(hi[k], p[3 * i + k]);
        }
    }
    // The matching tolerance follows the size of the mesh: a bounding box diagonal of 2 gives
    // cells of 2e-6. The lower limit of 1e-9 keeps keyOf from dividing by zero when all vertices
    // coincide.
    const double size = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    const double cell = std::max(size * 1e-6, 1e-9);

    using Key = std::array<qint64, 3>;
    auto keyOf = [cell](double x, double y, double z) {
        return Key{qint64(std::floor(x / cell)), qint64(std::floor(y / cell)), qint64(std::floor(z / cell))};
    };
    // A cell keeps one vertex: a later one in the same cell replaces the earlier, so coincident
    // vertices are all represented by the last of them.
    QHash<QByteArray, int> cells;
    cells.reserve(n);
    // The raw bytes serve as the hash key; three qint64 leave no padding, so equal cells give
    // equal bytes.
    auto hashKey = [](const Key& k) { return QByteArray(reinterpret_cast<const char*>(k.data()), sizeof(Key)); };
    for (int i = 0; i < n; ++i)
        cells.insert(hashKey(keyOf(p[3 * i], p[3 * i + 1], p[3 * i + 2])), i);

    // The table gets one entry per vertex, -1 meaning no partner. brushSelect compares this size
    // with the vertex count before it uses the table.
    m_symmetryMap.fill(-1, n);
    for (int i = 0; i < n; ++i) {
        // The mirror plane lies at coordinate 0 of the chosen axis, so a vertex on it can find
        // itself. In units of one cell, a partner at -2.0 sits in cell -2 while a mirrored point
        // at -2.001 falls in cell -3; the step of +1 still finds it. The search ends at the first
        // occupied cell.
        double m[3] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
        m[m_symmetryAxis] = -m[m_symmetryAxis];
        const Key k = keyOf(m[0], m[1], m[2]);
        // The mirror point may round into a neighbouring cell.
        for (int dx = -1; dx <= 1 && m_symmetryMap[i] < 0; ++dx)
            for (int dy = -1; dy <= 1 && m_symmetryMap[i] < 0; ++dy)
                for (int dz = -1; dz <= 1 && m_symmetryMap[i] < 0; ++dz)
                    m_symmetryMap[i] = cells.value(hashKey({k[0] + dx, k[1] + dy, k[2] + dz}), -1);
    }
}

// Drawing. Every pass pushes what it changes and pops it again.

static QColor selectionColor()
{
    return QColor(255, 170, 0);
}

void Hx3DBrushTool::draw(const HxDrawStyle& style, Hx3DViewport* viewport) const
{
    if (style.shadeStyle() == HxDrawStyle::RENDER_PREVIEW)
        return; // a picture as it renders shows no tool
    // Both meshes are needed: the drawn one gives the positions, the base one the flags. They can
    // differ in facet count, so each drawn facet is led back to its base facet by index.
    const HxObject* object = getCurrentObject();
    const auto* drawn = object ? qobject_cast<HxFacetMesh*>(object->getCurrentGeometry()) : nullptr;
    const HxShape* shape = getCurrentShape();
    const auto* base = shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;

    if (drawn && base && getSelectionGeometryType() == FACET_SELECTION) {
        const quint8* flags = base->getFacetFlagsPtr();
        const QColor c = selectionColor();
        glPushAttrib(GL_LIGHTING_BIT | GL_POLYGON_BIT);
        glDisable(GL_LIGHTING);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // The negative offset pulls the fill slightly towards the viewer, so that it doesn't fight
        // in depth with the surface it covers.
        glPolygonOffset(-1.0f, -1.0f);
        glColor4f(c.redF(), c.greenF(), c.blueF(), 0.35f);
        glBegin(GL_TRIANGLES);
        for (int f = 0; f < drawn->getNumFacets(); ++f) {
            const HxFacet& facet = drawn->getFacet(f);
            const int b = facet.m_baseFacetIndex;
            // Masking both bits and comparing with the selected bit alone passes facets that are
            // selected and not hidden. The range check comes first, as the base index is used to
            // read the flags.
            if (b < 0 || b >= base->getNumFacets()
                || (flags[b] & (HxFacetMesh::c_facetSelected | HxFacetMesh::c_facetHidden)) != HxFacetMesh::c_facetSelected)
                continue;
            // Splits the facet into a fan around its first corner: four corners give the triangles
            // 0, 1, 2 and 0, 2, 3.
            for (int t = 0; t + 2 < facet.getNumVertices(); ++t) {
                for (int k : {0, t + 1, t + 2})
                    glVertex3fv(drawn->getVerticesPtr() + 3 * facet.m_vertIndices[k]);
            }
        }
        glEnd();
        glPopAttrib();
    }

    // Without a viewport, or with a negative cursor x, no circle is drawn.
    const QPoint cursor = viewport ? viewport->getCursorPos() : QPoint(-1, -1);
    if (m_showBrush && viewport && cursor.x() >= 0) {
        glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_LINE_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // One unit is one pixel, with y growing downwards from the top as in the widget's cursor
        // coordinates, so cursor and radius can be used unchanged.
        glOrtho(0, viewport->width(), viewport->height(), 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glColor4f(1.0f, 1.0f, 1.0f, 0.8f);
        glBegin(GL_LINE_LOOP);
        for (int i = 0; i < 48; ++i) {
            const double a = 2 * M_PI * i / 48;
            glVertex2d(cursor.x() + m_outerRadius * std::cos(a), cursor.y() + m_outerRadius * std::sin(a));
        }
        glEnd();
        glPopMatrix();
        // The attribute stack doesn't hold the matrices, so each is popped in its own mode. The
        // modelview mode is made current again at the end.
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopAttrib();
    }
}

void Hx3DBrushTool::drawSelectedEdgesWithShape(QColor color, const HxDrawStyle&, Hx3DViewport*, HxFacetMesh* drawn,
                                               HxFacetShape* shape) const
{
    const HxFacetMesh* base = shape ? shape->getFacetMesh() : nullptr;
    if (!drawn || !base)
        return;
    // The flags are numbered by base edges, so a drawn edge needs its base edge before they can be
    // read. When both meshes are the same one, the index is used as it is.
    const quint8* flags = base->getEdgeFlagsPtr();
    glPushAttrib(GL_LIGHTING_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    glColor4f(color.redF(), color.greenF(), color.blueF(), 1.0f);
    glBegin(GL_LINES);
    for (int e = 0; e < drawn->getNumEdges(); ++e) {
        const HxEdge& edge = drawn->getEdge(e);
        int baseEdge = e;
        // The slot code is one more than the edge's slot in the base facet: code 3 reads
        // m_edgeIndices[2], and code 0 gives -1, an edge that is left out.
        if (drawn != base) {
            // A refined edge shows when it lies on a selected base edge.
            const int s = edge.m_slotCode - 1;
            const int f = edge.m_facetIndex;
            const int p = (s >= 0 && s < 4 && f >= 0) ? drawn->getFacet(f).m_baseFacetIndex : -1;
            baseEdge = (p >= 0 && p < base->getNumFacets()) ? base->getFacet(p).m_edgeIndices[s] : -1;
        }
        if (baseEdge < 0 || baseEdge >= base->getNumEdges() || !(flags[baseEdge] & HxFacetMesh::c_edgeSelected))
            continue;
        glVertex3fv(drawn->getVerticesPtr() + 3 * edge.m_vertIndices[0]);
        glVertex3fv(drawn->getVerticesPtr() + 3 * edge.m_vertIndices[1]);
    }
    glEnd();
    glPopAttrib();
}

void Hx3DBrushTool::drawSelectedVertsWithShape(QColor color, float pointSize, const HxDrawStyle&, Hx3DViewport*,
                                               HxFacetMesh* drawn, HxFacetShape* shape) const
{
    const HxFacetMesh* base = shape ? shape->getFacetMesh() : nullptr;
    if (!drawn || !base)
        return;
    const quint8* flags = base->getVertexFlagsPtr();
    // Relies on refined meshes keeping the base vertex numbers at the front; the smaller count
    // keeps both the flags and the positions in range.
    const int n = std::min(base->getNumVertices(), drawn->getNumVertices());
    glPushAttrib(GL_LIGHTING_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    // OpenGL rejects a point size of zero or less, hence the lower limit.
    glPointSize(std::max(pointSize, 1.0f));
    glColor4f(color.redF(), color.greenF(), color.blueF(), 1.0f);
    glBegin(GL_POINTS);
    for (int v = 0; v < n; ++v) {
        if (flags[v] & HxVertexMesh::c_vertexSelected)
            glVertex3fv(drawn->getVerticesPtr() + 3 * v);
    }
    glEnd();
    glPopAttrib();
}

// Brush input.

namespace {
// Borrowed pointers, fetched anew for each brush action and not kept beyond it. Flags are read and
// written on base; drawn falls back to base when the object has no facet mesh to show.
struct Meshes
{
    HxFacetMesh* base = nullptr;
    const HxFacetMesh* drawn = nullptr;
};

Meshes currentMeshes(const HxPolygonSelectionTool* tool)
{
    Meshes m;
    const HxShape* shape = tool->getCurrentShape();
    m.base = shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
    const HxObject* object = tool->getCurrentObject();
    m.drawn = object ? qobject_cast<const HxFacetMesh*>(object->getCurrentGeometry()) : nullptr;
    if (!m.drawn)
        m.drawn = m.base;
    return m;
}

// Where base vertex v shows: refined meshes keep base vertex numbers.
QVector3D shownVertex(const Meshes& m, int v)
{
    return (m.drawn && v < m.drawn->getNumVertices() ? m.drawn : m.base)->getVertex(v);
}
} // namespace

// Applies the brush once at pos and returns how many flags really changed, mirrored elements
// included. Null viewport or mesh gives 0.
int Hx3DBrushTool::brushSelect(Hx3DViewport* viewport, const QPoint& pos, bool deselect)
{
    const Meshes m = currentMeshes(this);
    if (!viewport || !m.base)
        return 0;
    // Squared distances are compared, which saves the root: with radius 10, an offset of (6, 8)
    // gives 100 and still counts as inside. A point that can't be projected is outside.
    const double r2 = double(m_outerRadius) * m_outerRadius;
    auto inBrush = [&](const QVector3D& world) {
        QPointF p;
        if (!viewport->worldToScreen(world, &p))
            return false;
        const QPointF d = p - QPointF(pos);
        return QPointF::dotProduct(d, d) <= r2;
    };
    const int type = getSelectionGeometryType();
    HxFacetMesh* base = m.base;
    quint8* flags = type == FACET_SELECTION ? base->getFacetFlagsPtr()
                    : type == EDGE_SELECTION ? base->getEdgeFlagsPtr()
                                             : base->getVertexFlagsPtr();
    const quint8 bit = type == FACET_SELECTION ? HxFacetMesh::c_facetSelected : 0x01;
    int changed = 0;
    // Ignores negative indices, so callers can pass a missing mirror partner straight in. Hidden
    // facets keep their flags, and an element already in the wanted state isn't counted.
    auto apply = [&](int i) {
        if (i < 0)
            return;
        if (type == FACET_SELECTION && (flags[i] & HxFacetMesh::c_facetHidden))
            return;
        const quint8 next = quint8(deselect ? flags[i] & ~bit : flags[i] | bit);
        if (next != flags[i]) {
            flags[i] = next;
            ++changed;
        }
    };
    // A table whose size differs from the vertex count belongs to another state of the mesh;
    // mirroring is then left out instead of hitting unrelated vertices.
    const bool mirror = m_symmetry && m_symmetryMap.size() == base->getNumVertices();
    auto mirrored = [&](int v) { return mirror ? m_symmetryMap.value(v, -1) : -1; };

    if (type == VERTEX_SELECTION) {
        for (int v = 0; v < base->getNumVertices(); ++v) {
            if (inBrush(shownVertex(m, v))) {
                apply(v);
                apply(mirrored(v));
            }
        }
    } else if (type == EDGE_SELECTION) {
        for (int e = 0; e < base->getNumEdges(); ++e) {
            const HxEdge& edge = base->getEdge(e);
            // An edge is judged by its midpoint alone; a long edge that crosses the brush with its
            // midpoint outside stays untouched.
            const QVector3D mid = (shownVertex(m, edge.m_vertIndices[0]) + shownVertex(m, edge.m_vertIndices[1])) * 0.5f;
            if (!inBrush(mid))
                continue;
            apply(e);
            const int a = mirrored(edge.m_vertIndices[0]), b = mirrored(edge.m_vertIndices[1]);
            if (a >= 0 && b >= 0)
                apply(base->findEdge(a, b));
        }
    } else {
        QHash<QByteArray, int> facetByCorners;
        // Corners are sorted because mirroring reverses their order and may start at another
        // corner: 7, 4, 5 and 5, 4, 7 both become 4, 5, 7. The table is filled only when mirroring
        // is on.
        auto key = [](QVector<int> corners) {
            std::sort(corners.begin(), corners.end());
            return QByteArray(reinterpret_cast<const char*>(corners.constData()), corners.size() * int(sizeof(int)));
        };
        if (mirror) {
            for (int f = 0; f < base->getNumFacets(); ++f) {
                const HxFacet& facet = base->getFacet(f);
                facetByCorners.insert(key(QVector<int>(facet.m_vertIndices, facet.m_vertIndices + facet.getNumVertices())), f);
            }
        }
        for (int f = 0; f < base->getNumFacets(); ++f) {
            const HxFacet& facet = base->getFacet(f);
            // A facet is hit by the average of its corners as shown, not by touching its outline.
            QVector3D centre;
            for (int k = 0; k < facet.getNumVertices(); ++k)
                centre += shownVertex(m, facet.m_vertIndices[k]);
            if (!inBrush(centre / float(facet.getNumVertices())))
                continue;
            apply(f);
            if (mirror) {
                QVector<int> corners;
                for (int k = 0; k < facet.getNumVertices(); ++k)
                    corners << mirrored(facet.m_vertIndices[k]);
                // One corner without a partner means there is no mirrored facet to look for. A set
                // of corners that no facet has yields -1, which apply ignores.
                if (!corners.contains(-1))
                    apply(facetByCorners.value(key(corners), -1));
            }
        }
    }
    // Moving over elements already in the wanted state emits nothing and asks for no redraw.
    if (changed) {
        emit selectionChanged();
        drawnDataChanged();
    }
    return changed;
}

bool Hx3DBrushTool::mousePress(Hx3DViewport* viewport, QMouseEvent* event, int modifier)
{
    // Returning false leaves the event unhandled by this tool. Once a stroke starts, the press
    // counts as handled even if the brush hits nothing.
    if (event->button() != Qt::LeftButton || m_brushMode != BRUSH_SELECT || !getCurrentShape())
        return false;
    m_stroke = true;
    // Ctrl is read only here, so pressing or releasing it during a stroke doesn't switch between
    // selecting and deselecting.
    m_strokeDeselects = modifier & HxViewportMgr::CtrlModifier;
    brushSelect(viewport, event->pos(), m_strokeDeselects);
    return true;
}

bool Hx3DBrushTool::mouseMove(Hx3DViewport* viewport, QMouseEvent* event, int)
{
    if (!m_stroke)
        return false;
    // The brush is applied only at the reported positions; nothing is filled in between two move
    // events.
    brushSelect(viewport, event->pos(), m_strokeDeselects);
    return true;
}

bool Hx3DBrushTool::mouseRelease(Hx3DViewport*, QMouseEvent* event, int)
{
    // Releasing another button leaves the stroke running.
    if (!m_stroke || event->button() != Qt::LeftButton)
        return false;
    m_stroke = false;
    return true;
}

bool Hx3DBrushTool::mouseDoubleClick(Hx3DViewport* viewport, QMouseEvent* event, int modifier)
{
    return doMouseDoubleClickSelect(viewport, event, modifier);
}

// Selects, or with Ctrl deselects, everything connected to the facet under the cursor. It finds a
// seed facet, floods from it across shared edges, then sets the flags of the current selection
// type on what was reached. Returns false with nothing changed if no visible facet's centre lies
// within the brush.
bool Hx3DBrushTool::doMouseDoubleClickSelect(Hx3DViewport* viewport, QMouseEvent* event, int modifier)
{
    const Meshes m = currentMeshes(this);
    if (!viewport || !m.base || event->button() != Qt::LeftButton)
        return false;
    HxFacetMesh* base = m.base;
    // The facet whose centre shows nearest the cursor, within the brush.
    int seed = -1;
    // Starting from the squared radius makes it the search limit; each closer centre then tightens
    // it, and on a tie the later facet wins.
    double best = double(m_outerRadius) * m_outerRadius;
    for (int f = 0; f < base->getNumFacets(); ++f) {
        const HxFacet& facet = base->getFacet(f);
        if (base->getFacetFlagsPtr()[f] & HxFacetMesh::c_facetHidden)
            continue;
        QVector3D centre;
        for (int k = 0; k < facet.getNumVertices(); ++k)
            centre += shownVertex(m, facet.m_vertIndices[k]);
        QPointF p;
        if (!viewport->worldToScreen(centre / float(facet.getNumVertices()), &p))
            continue;
        const QPointF d = p - QPointF(event->pos());
        if (QPointF::dotProduct(d, d) <= best) {
            best = QPointF::dotProduct(d, d);
            seed = f;
        }
    }
    if (seed < 0)
        return false;

    // Facets reach each other through shared edges.
    QVector<QVector<int>> facetsOfEdge(base->getNumEdges());
    // Lists the facets on each edge, so the flood finds neighbours without searching the whole
    // mesh. Facets that touch only at a corner are not linked.
    for (int f = 0; f < base->getNumFacets(); ++f) {
        for (int k = 0; k < base->getFacet(f).getNumVertices(); ++k)
            facetsOfEdge[base->getFacet(f).m_edgeIndices[k]].append(f);
    }
    QVector<bool> reached(base->getNumFacets(), false);
    QVector<int> pending{seed};
    reached[seed] = true;
    while (!pending.isEmpty()) {
        const HxFacet& facet = base->getFacet(pending.takeLast());
        for (int k = 0; k < facet.getNumVertices(); ++k) {
            for (int g : facetsOfEdge[facet.m_edgeIndices[k]]) {
                // Marking a facet when it is queued, not when it is taken out, puts each one in
                // the list at most once and so ends the loop. Hidden facets are not entered, so
                // they also stop the flood from passing through them.
                if (!reached[g] && !(base->getFacetFlagsPtr()[g] & HxFacetMesh::c_facetHidden)) {
                    reached[g] = true;
                    pending.append(g);
                }
            }
        }
    }
    const bool deselect = modifier & HxViewportMgr::CtrlModifier;
    const int type = getSelectionGeometryType();
    auto set = [&](quint8* flags, int i, quint8 bit) { flags[i] = quint8(deselect ? flags[i] & ~bit : flags[i] | bit); };
    for (int f = 0; f < base->getNumFacets(); ++f) {
        if (!reached[f])
            continue;
        const HxFacet& facet = base->getFacet(f);
        if (type == FACET_SELECTION)
            set(base->getFacetFlagsPtr(), f, HxFacetMesh::c_facetSelected);
        // Edges and vertices shared by several reached facets are set more than once, which is
        // harmless because setting or clearing a bit again gives the same result.
        for (int k = 0; k < facet.getNumVertices(); ++k) {
            if (type == EDGE_SELECTION)
                set(base->getEdgeFlagsPtr(), facet.m_edgeIndices[k], HxFacetMesh::c_edgeSelected);
            else if (type == VERTEX_SELECTION)
                set(base->getVertexFlagsPtr(), facet.m_vertIndices[k], HxVertexMesh::c_vertexSelected);
        }
    }
    emit selectionChanged();
    drawnDataChanged();
    return true;
}
