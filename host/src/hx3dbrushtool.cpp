#include <hx/hx3dbrushtool.h>

#include <hx/hx3dviewport.h>
#include <hx/hxdrawstyle.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxobject.h>
#include <hx/hxshape.h>

#include <QHash>

#include <GL/gl.h>

#include <array>
#include <cmath>

Hx3DBrushTool::Hx3DBrushTool(const QString& name, bool showBrush)
    : HxPolygonSelectionTool(name), m_showBrush(showBrush)
{
    // A map of another object is meaningless; subclasses rebuild it as they need.
    connect(this, &HxPolygonSelectionTool::currentObjectChanged, this, [this] { m_symmetryMap.clear(); });
}

Hx3DBrushTool::~Hx3DBrushTool() = default;

void Hx3DBrushTool::setBrushMode(int mode)
{
    if (m_brushModeLocked || mode < BRUSH_SELECT || mode > BRUSH_HIDE)
        return;
    m_brushMode = mode;
}

void Hx3DBrushTool::setOuterRadius(float radius)
{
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
    if (m_symmetry)
        doBuildSymmetryMap(getCurrentObject());
    emit symmetryAxisChanged(axis);
}

int Hx3DBrushTool::getSymmetricVertex(int vertex) const
{
    return m_symmetryMap.value(vertex, -1);
}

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
    const double size = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    const double cell = std::max(size * 1e-6, 1e-9);

    using Key = std::array<qint64, 3>;
    auto keyOf = [cell](double x, double y, double z) {
        return Key{qint64(std::floor(x / cell)), qint64(std::floor(y / cell)), qint64(std::floor(z / cell))};
    };
    QHash<QByteArray, int> cells;
    cells.reserve(n);
    auto hashKey = [](const Key& k) { return QByteArray(reinterpret_cast<const char*>(k.data()), sizeof(Key)); };
    for (int i = 0; i < n; ++i)
        cells.insert(hashKey(keyOf(p[3 * i], p[3 * i + 1], p[3 * i + 2])), i);

    m_symmetryMap.fill(-1, n);
    for (int i = 0; i < n; ++i) {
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
        glPolygonOffset(-1.0f, -1.0f);
        glColor4f(c.redF(), c.greenF(), c.blueF(), 0.35f);
        glBegin(GL_TRIANGLES);
        for (int f = 0; f < drawn->getNumFacets(); ++f) {
            const HxFacet& facet = drawn->getFacet(f);
            const int b = facet.m_baseFacetIndex;
            if (b < 0 || b >= base->getNumFacets()
                || (flags[b] & (HxFacetMesh::c_facetSelected | HxFacetMesh::c_facetHidden)) != HxFacetMesh::c_facetSelected)
                continue;
            for (int t = 0; t + 2 < facet.getNumVertices(); ++t) {
                for (int k : {0, t + 1, t + 2})
                    glVertex3fv(drawn->getVerticesPtr() + 3 * facet.m_vertIndices[k]);
            }
        }
        glEnd();
        glPopAttrib();
    }

    const QPoint cursor = viewport ? viewport->getCursorPos() : QPoint(-1, -1);
    if (m_showBrush && viewport && cursor.x() >= 0) {
        glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_LINE_BIT);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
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
    const quint8* flags = base->getEdgeFlagsPtr();
    glPushAttrib(GL_LIGHTING_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    glColor4f(color.redF(), color.greenF(), color.blueF(), 1.0f);
    glBegin(GL_LINES);
    for (int e = 0; e < drawn->getNumEdges(); ++e) {
        const HxEdge& edge = drawn->getEdge(e);
        int baseEdge = e;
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
    const int n = std::min(base->getNumVertices(), drawn->getNumVertices());
    glPushAttrib(GL_LIGHTING_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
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
