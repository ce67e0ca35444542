/*
 * Paints a selection onto a mesh with a round brush and draws the result, with the brush ring,
 * over the viewport. Two meshes work together: the base mesh holds the selection flags, and the
 * drawn mesh, which may be a refined one, gives the positions. A mouse press starts a stroke; the
 * press and each move project the elements into a screen grid, test those under the brush against
 * the frame's depth and change base flags. Input depends on drawing: draw() stamps each frame, and
 * depth is read only from a frame whose stamp matches the present view. Points, projections and
 * depth stay in a cache that const methods update.
 */
#include <hx/hx3dbrushtool.h>

#include "hxbrushgrid.h"

#include <hx/hx3dviewport.h>
#include <hx/hxappsettings.h>
#include <hx/hxcamera.h>
#include <hx/hxdrawstyle.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxviewportmgr.h>
#include <hx/hxobject.h>
#include <hx/hxselectops.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>

#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QtMath>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <limits>

// The constructor reads the select-through setting under this group and key, and
// setSelectThrough() writes it there; changing either string loses the value users have saved.
const char* const Hx3DBrushTool::c_brushSettingsGroup = "Brush";
const char* const Hx3DBrushTool::c_selectThroughKey = "SelectThrough";

namespace {
// The display mesh a frame or a projection was made from: the same object
// (a rebuilt one is a new object) at the same revision.
struct MeshStamp
{
    // A weak pointer turns null when the mesh is destroyed, so a new mesh that happens to get the
    // old address is not taken for the old one.
    QPointer<const HxFacetMesh> mesh;
    quint64 revision = 0;

    static MeshStamp of(const HxFacetMesh* m) { return {m, m ? m->getRevision() : 0}; }
    // A stamp without a mesh equals nothing, not even another empty stamp, so a cache entry that
    // was never filled counts as out of date.
    bool operator==(const MeshStamp& o) const { return mesh == o.mesh && mesh && revision == o.revision; }
};

// What a viewport shows the current object with, and where the object stands.
struct ViewStamp
{
    // The fields are compared exactly, with no tolerance: the smallest camera move, a resize, a
    // new mesh revision or a move of the object makes a stamp stale.
    QPointer<Hx3DViewport> viewport;
    QMatrix4x4 viewProjection;
    QSize size;
    MeshStamp drawn;
    QVector3D at;

    static ViewStamp of(Hx3DViewport* viewport, const HxFacetMesh* drawn, const QVector3D& at)
    {
        return {viewport, viewport->getViewProjection(), viewport->size(), MeshStamp::of(drawn), at};
    }
    bool operator==(const ViewStamp& o) const
    {
        return viewport == o.viewport && viewport && size == o.size && viewProjection == o.viewProjection && drawn == o.drawn
               && at == o.at;
    }
};
} // namespace

// The points of one selection type as the display mesh shows them, and how
// far each may lie off the drawn surface (a facet centre off a bent facet, an
// edge midpoint off a rounded edge); and their projection into one viewport.
struct HxBrushElements
{
    // The data has two layers with separate keys. The points and slack depend on the drawn mesh,
    // the base mesh and the count; the grid depends on the view and on the generation of the
    // points it was built from. Turning the camera therefore rebuilds the grid but not the points.
    MeshStamp drawn;
    MeshStamp base;
    int count = -1;
    quint64 generation = 0;
    QVector<float> xyz;
    // One distance per element in mesh units, beside three floats per element in xyz; both are
    // indexed by the base mesh's element number.
    QVector<float> slack;
    ViewStamp view;
    quint64 projectedGeneration = 0;
    HxBrushGrid grid;
};

// Held through a pointer, so that const methods such as draw() and projectedElements() can update
// it.
struct Hx3DBrushTool::Cache
{
    // Indexed directly by selection type, so the three type constants must stay within 0 to 2.
    // Each type keeps the grid of one viewport; brushing in another viewport rebuilds it.
    HxBrushElements elements[3];
    quint64 generations = 0;

    // The last frame each viewport drew while this tool drew over it.
    struct Frame
    {
        ViewStamp view;
        // Rises with every draw. It tells two frames with equal stamps apart, so depth read from
        // the earlier one is not reused for the later. The first frame gets 1, which differs from
        // the initial depthSerial of 0.
        quint64 serial = 0;
    };
    QVector<Frame> frames;
    quint64 frameSerial = 0;
    HxFrameDepth depth;
    QPointer<Hx3DViewport> depthViewport;
    quint64 depthSerial = 0;

    // The pointer is good until the next draw(), which erases and appends entries; frameDepth()
    // asks again after it has caused a repaint.
    const Frame* frameOf(const Hx3DViewport* viewport) const
    {
        for (const Frame& f : frames) {
            if (f.view.viewport == viewport)
                return &f;
        }
        return nullptr;
    }
};

Hx3DBrushTool::Hx3DBrushTool(const QString& name, bool showBrush)
    : HxPolygonSelectionTool(name), m_showBrush(showBrush), m_cache(std::make_unique<Cache>())
{
    // The field is set directly and not through setSelectThrough(), so loading neither emits the
    // signal nor writes the setting back.
    HxAppSettings settings;
    settings.setGroupPath(QLatin1String(c_brushSettingsGroup));
    m_selectThrough = settings.getIntValue(QLatin1String(c_selectThroughKey), 0) != 0;
    // A map of another object is meaningless; subclasses rebuild it as they need.
    connect(this, &HxPolygonSelectionTool::currentObjectChanged, this, [this] {
        m_symmetryMap.clear();
        m_symmetricFacets.clear();
        m_symmetricEdges.clear();
    });
    // Vertices came or went: the pairs are found again from the positions.
    connect(this, &HxPolygonSelectionTool::currentTopologyChanged, this, [this] {
        if (m_symmetry)
            doBuildSymmetryMap(getCurrentObject());
    });
}

// Defined here, where Cache is a complete type, because the unique pointer must be able to delete
// it.
Hx3DBrushTool::~Hx3DBrushTool() = default;

void Hx3DBrushTool::setBrushMode(int mode)
{
    // A locked mode or a value outside the range is ignored silently. mousePress() starts strokes
    // in BRUSH_SELECT alone.
    if (m_brushModeLocked || mode < BRUSH_SELECT || mode > BRUSH_HIDE)
        return;
    m_brushMode = mode;
}

void Hx3DBrushTool::setOuterRadius(float radius)
{
    // The limit is applied before the comparison: asking for 0.2 while the radius is already 1
    // changes nothing and emits nothing. The radius is in the widget's logical pixels, like the
    // cursor position.
    radius = std::max(radius, 1.0f);
    if (radius == m_outerRadius)
        return;
    m_outerRadius = radius;
    emit brushSizeChanged();
    drawnDataChanged();
}

void Hx3DBrushTool::setSelectThrough(bool through)
{
    if (through == m_selectThrough)
        return;
    // The field and the stored setting are both updated before the signal, so a slot that reads
    // either finds the new value.
    m_selectThrough = through;
    HxAppSettings settings;
    settings.setGroupPath(QLatin1String(c_brushSettingsGroup));
    settings.setIntValue(QLatin1String(c_selectThroughKey), through ? 1 : 0);
    emit selectThroughChanged(through);
}

void Hx3DBrushTool::enableSymmetry(bool enable)
{
    if (enable == m_symmetry)
        return;
    // The maps are built or cleared before the signal goes out, so slots can already ask for
    // partners.
    m_symmetry = enable;
    if (enable)
        doBuildSymmetryMap(getCurrentObject());
    else {
        m_symmetryMap.clear();
        m_symmetricFacets.clear();
        m_symmetricEdges.clear();
    }
    emit symmetryChanged(enable);
}

void Hx3DBrushTool::setSymmetryAxis(int axis)
{
    if (axis < X_AXIS || axis > Z_AXIS || axis == m_symmetryAxis)
        return;
    // The axis is kept even while symmetry is off; the maps for it are then built when
    // enableSymmetry() turns it on.
    m_symmetryAxis = axis;
    if (m_symmetry)
        doBuildSymmetryMap(getCurrentObject());
    emit symmetryAxisChanged(axis);
}

void Hx3DBrushTool::resetSettings()
{
    // Each value goes through its setter, so that listeners are told and the select-through
    // setting is stored when it changes. Symmetry goes off before the axis is reset, which saves
    // building maps for an axis that is about to be unused.
    HxPolygonSelectionTool::resetSettings();
    setSelectionGeometryType(FACET_SELECTION);
    setOuterRadius(c_defaultOuterRadius);
    setSelectThrough(false);
    enableSymmetry(false);
    setSymmetryAxis(X_AXIS);
}

int Hx3DBrushTool::getSymmetricVertex(int vertex) const
{
    // Gives -1 for a vertex outside the map, which includes every vertex while symmetry is off,
    // since the map is empty then.
    return m_symmetryMap.value(vertex, -1);
}

int Hx3DBrushTool::getSymmetricFacet(int facet) const
{
    return m_symmetricFacets.value(facet, -1);
}

int Hx3DBrushTool::getSymmetricEdge(int edge) const
{
    return m_symmetricEdges.value(edge, -1);
}

void Hx3DBrushTool::doBuildSymmetryMap(HxObject* object)
{
    // The maps are emptied before anything can fail: an object without a shape or a vertex mesh
    // leaves them empty, and brushSelect() then works without mirroring. The numbers in them
    // belong to the shape's base mesh, not to the refined one on screen.
    m_symmetryMap.clear();
    m_symmetricFacets.clear();
    m_symmetricEdges.clear();
    HxShape* shape = object ? object->getCurrentShape() : nullptr;
    const auto* mesh = shape ? qobject_cast<HxVertexMesh*>(shape->getGeometry()) : nullptr;
    if (!mesh)
        return;
    HxSelectOps::SymmetryMap map = HxSelectOps::buildSymmetryMap(*mesh, m_symmetryAxis);
    m_symmetryMap = std::move(map.vertices);
    m_symmetricFacets = std::move(map.facets);
    m_symmetricEdges = std::move(map.edges);
}

// Drawing. Every pass pushes what it changes and pops it again.

namespace {
// Device pixels per logical pixel: widths and sizes are set in device pixels.
float deviceScale(const Hx3DViewport* viewport)
{
    // A missing viewport, or a ratio below 1, counts as 1.
    return viewport ? float(std::max(viewport->devicePixelRatioF(), 1.0)) : 1.0f;
}

void setColour(const QColor& c, float alpha)
{
    // The alpha is the argument; the colour's own alpha is not used.
    glColor4f(c.redF(), c.greenF(), c.blueF(), alpha);
}

// The same vertices drawn twice: a dark halo `halo` wider each side, then
// the colour over it, so that they read on light and dark surfaces alike.
void drawHaloed(GLenum mode, const std::vector<float>& xyz, const QColor& colour, float size, float halo)
{
    const auto setSize = mode == GL_POINTS ? glPointSize : glLineWidth;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // While a buffer is bound, glVertexPointer takes its last argument as an offset into that
    // buffer. Unbinding makes it the address of xyz; the client attribute pop restores the former
    // binding and arrays.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, xyz.data());
    const GLsizei count = GLsizei(xyz.size() / 3);
    setSize(size + 2.0f * halo);
    setColour(HxStyle::selectionHaloColor(), 1.0f);
    glDrawArrays(mode, 0, count);
    setSize(size);
    setColour(colour, 1.0f);
    glDrawArrays(mode, 0, count);
    glPopClientAttrib();
}

// Line segments (pairs of points) over their halo.
void drawHaloedLines(const std::vector<float>& xyz, const QColor& colour, float width, float halo)
{
    if (!xyz.empty())
        drawHaloed(GL_LINES, xyz, colour, width, halo);
}

// Where a point marker is drawn: moved toward the eye along its line of
// sight, so that its place on screen stays and the surface it lies on
// cannot cut its square (the surface rises toward the eye within the
// marker's width where it is seen at a slant). Reads the current matrices.
class MarkerLift
{
public:
    // The lift is worked out once, from the matrix and viewport set at this moment, so the object
    // must create it after the matrices for the markers are in place.
    MarkerLift(const Hx3DViewport* viewport, float markerPixels)
    {
        QMatrix4x4 modelView;
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView.data());
        // The eye is the origin of view space; the inverse matrix brings it into the space the
        // marker positions are given in.
        m_eye = modelView.inverted().map(QVector3D(0, 0, 0));
        GLint box[4] = {0, 0, 1, 1};
        glGetIntegerv(GL_VIEWPORT, box);
        const float fov = viewport && viewport->getCamera() ? viewport->getCamera()->getFieldOfView() : 35.0f;
        // Enough for a surface at some 70 degrees to the view; more would let
        // markers show through a layer lying close over them.
        const float pixels = 1.5f * markerPixels;
        // One pixel at distance d covers 2 tan(fov / 2) d / height, so the shift is the same share
        // of the distance for all points. Markers of 7 pixels give 10.5 pixels; at 35 degrees and
        // a height of 800 that is 10.5 * 0.631 / 800 = 0.0083, so m_keep is 0.9917 and a point 100
        // units away moves 0.83 units nearer.
        m_keep = 1.0f - pixels * 2.0f * std::tan(qDegreesToRadians(fov) / 2.0f) / float(std::max(box[3], 1));
        // In a very low viewport the share grows large; a marker is moved at most half way to the
        // eye.
        m_keep = std::clamp(m_keep, 0.5f, 1.0f);
    }
    QVector3D operator()(const float* p) const
    {
        const QVector3D at(p[0], p[1], p[2]);
        return m_eye + (at - m_eye) * m_keep;
    }

private:
    QVector3D m_eye;
    float m_keep = 1.0f;
};

// Square markers over a dark square a little larger. Depth clamping keeps a
// marker nearer than the near plane from being cut away.
void drawHaloedPoints(const std::vector<float>& xyz, const QColor& colour, float size, float halo)
{
    if (xyz.empty())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    // With smoothing on, points would be drawn round instead of square.
    glDisable(GL_POINT_SMOOTH);
    glEnable(GL_DEPTH_CLAMP);
    drawHaloed(GL_POINTS, xyz, colour, size, halo);
    glPopAttrib();
}

void appendPoint(std::vector<float>& out, const QVector3D& p)
{
    out.push_back(p.x());
    out.push_back(p.y());
    out.push_back(p.z());
}

void appendVertex(std::vector<float>& out, const HxFacetMesh* mesh, int v)
{
    // Positions are packed three floats to a vertex. The index is not checked here, so it must be
    // valid in the mesh passed.
    const float* p = mesh->getVerticesPtr() + 3 * v;
    out.insert(out.end(), p, p + 3);
}
} // namespace

QColor Hx3DBrushTool::getSelectionColor()
{
    return HxStyle::selectionColor();
}

QColor Hx3DBrushTool::getSubtractColor()
{
    return QColor(90, 190, 255);
}

bool Hx3DBrushTool::brushSubtracts(const Hx3DViewport* viewport) const
{
    // During a stroke the answer is the choice made at the press, so pressing or releasing Ctrl
    // midway changes neither the effect nor the ring. Between strokes the ring follows the key.
    if (m_stroke)
        return m_strokeDeselects;
    return viewport && (viewport->getModifiers() & Qt::ControlModifier);
}

void Hx3DBrushTool::draw(const HxDrawStyle& style, Hx3DViewport* viewport) const
{
    const HxObject* object = getCurrentObject();
    const auto* drawn = object ? qobject_cast<HxFacetMesh*>(object->getCurrentGeometry()) : nullptr;
    if (viewport) {
        // The scene is drawn: the depth the brush reads from now on is this frame's.
        Cache::Frame frame{ViewStamp::of(viewport, drawn, getCurrentObjectWSPos()), ++m_cache->frameSerial};
        auto& frames = m_cache->frames;
        // Drops the viewport's previous frame and the frames of viewports that have been
        // destroyed, which leaves at most one entry per living viewport.
        frames.erase(std::remove_if(frames.begin(), frames.end(),
                                    [&](const Cache::Frame& f) { return !f.view.viewport || f.view.viewport == viewport; }),
                     frames.end());
        frames.append(frame);
    }
    if (style.shadeStyle() == HxDrawStyle::RENDER_PREVIEW)
        return; // a picture as it renders shows no tool
    const HxShape* shape = getCurrentShape();
    const auto* base = shape ? qobject_cast<HxFacetMesh*>(shape->getGeometry()) : nullptr;
    const float scale = deviceScale(viewport);

    if (drawn && base && getSelectionGeometryType() == FACET_SELECTION) {
        const QColor c = getSelectionColor();
        // One draw from the mesh's own positions: a call per corner would cost
        // more than the scene's whole frame on a big mesh.
        std::vector<GLuint> corners;
        // The outline: the facets' sides that lie on sides of their base facet.
        std::vector<float> outline;
        for (int f = 0; f < drawn->getNumFacets(); ++f) {
            const HxFacet& facet = drawn->getFacet(f);
            // Selection is stored on base facets, and a refined mesh has several facets for one
            // base facet; each drawn facet looks up its base facet and shows that one's state.
            const int b = facet.m_baseFacetIndex;
            if (b < 0 || b >= base->getNumFacets() || !base->hasElementFlag(HxFacetMesh::FacetElements, b, HxFacetMesh::c_facetSelected, true))
                continue;
            const int n = facet.getNumVertices();
            // Splits the facet into a fan from its first corner: a quad 0 1 2 3 gives the
            // triangles 0 1 2 and 0 2 3, and a facet with fewer than three corners gives none.
            for (int t = 0; t + 2 < n; ++t) {
                for (int k : {0, t + 1, t + 2})
                    corners.push_back(GLuint(facet.m_vertIndices[k]));
            }
            for (int k = 0; k < n; ++k) {
                const int e = facet.m_edgeIndices[k];
                // On a refined mesh a slot code of 0 marks an edge that lies inside a base facet,
                // and drawing it would show the refinement as a grid. When the base mesh itself is
                // drawn, each side belongs to the outline.
                if (drawn != base && (e < 0 || e >= drawn->getNumEdges() || drawn->getEdge(e).m_slotCode == 0))
                    continue;
                appendVertex(outline, drawn, facet.m_vertIndices[k]);
                appendVertex(outline, drawn, facet.m_vertIndices[(k + 1) % n]);
            }
        }
        if (!corners.empty()) {
            const QVector3D at = getCurrentObjectWSPos();
            glPushAttrib(GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT);
            glDisable(GL_LIGHTING);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pulls the fill slightly toward the eye; it has the same positions as the surface
            // below and would otherwise flicker against it.
            glPolygonOffset(-1.0f, -1.0f);
            // The fill leaves the depth as it was: the outline drawn next lies on the surface.
            glDepthMask(GL_FALSE);
            setColour(c, 0.45f);
            // The vertices are in mesh coordinates. The object's position is added as a plain
            // translation, as projectedElements() does, and the two must agree for the brush to
            // hit what is seen.
            glPushMatrix();
            glTranslatef(at.x(), at.y(), at.z());
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            // The index buffer must be unbound as well, or glDrawElements would read the address
            // of corners as an offset.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glEnableClientState(GL_VERTEX_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, drawn->getVerticesPtr());
            glDrawElements(GL_TRIANGLES, GLsizei(corners.size()), GL_UNSIGNED_INT, corners.data());
            glPopClientAttrib();
            // Depth writes are on again for the outline; the pop below brings back the mask the
            // caller had.
            glDepthMask(GL_TRUE);
            drawHaloedLines(outline, c, 2.0f * scale, scale);
            glPopMatrix();
            glPopAttrib();
        }
    }

    // A negative x means that there is no cursor to draw at, which is also what a missing viewport
    // gives.
    const QPoint cursor = viewport ? viewport->getCursorPos() : QPoint(-1, -1);
    if (m_showBrush && viewport && cursor.x() >= 0)
        drawBrushOutline(viewport, cursor);
}

void Hx3DBrushTool::drawBrushOutline(Hx3DViewport* viewport, const QPoint& cursor) const
{
    const float scale = deviceScale(viewport);
    const bool subtracts = brushSubtracts(viewport);
    glPushAttrib(GL_LIGHTING_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one logical pixel with y pointing down, so the Qt cursor position and the radius
    // can be used unchanged. Line widths do not pass through this matrix and need the device
    // scale: at a scale of 2 the ring's 1.5 becomes 3.
    glOrtho(0, viewport->width(), viewport->height(), 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const double r = m_outerRadius;
    auto circle = [&](double radius) {
        glBegin(GL_LINE_LOOP);
        // Each of the 48 sides spans 7.5 degrees and strays from the true circle by about 0.2
        // percent of the radius, or 0.2 pixels at a radius of 100.
        for (int i = 0; i < 48; ++i) {
            const double a = 2 * M_PI * i / 48;
            glVertex2d(cursor.x() + radius * std::cos(a), cursor.y() + radius * std::sin(a));
        }
        glEnd();
    };
    // A dark rim under the ring keeps it in sight on light surfaces.
    glLineWidth(3.0f * scale);
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    circle(r);
    glLineWidth(1.5f * scale);
    const QColor ring = subtracts ? getSubtractColor() : QColor(Qt::white);
    setColour(ring, 1.0f);
    circle(r);
    // Subtracting: a minus at the centre.
    if (subtracts) {
        // Keeps the minus inside a small ring: a radius of 4 gives arms of 2 pixels, and from a
        // radius of 12 on they stay at 6.
        const double arm = std::min(6.0, r * 0.5);
        glLineWidth(2.0f * scale);
        glBegin(GL_LINES);
        glVertex2d(cursor.x() - arm, cursor.y());
        glVertex2d(cursor.x() + arm, cursor.y());
        glEnd();
    }
    // Selecting through: a dashed inner ring, reaching past the surface.
    if (m_selectThrough && r > 6) {
        glEnable(GL_LINE_STIPPLE);
        // The pattern alternates single bits and the factor stretches each one, so at a scale of 1
        // the dashes and gaps are 3 pixels long. Small brushes skip this ring, which would shrink
        // to almost nothing.
        glLineStipple(std::max(1, int(3 * scale)), 0xAAAA);
        glLineWidth(1.0f * scale);
        circle(r - 4);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // The matrix mode is not among the pushed attributes, so it is set back by hand; callers go on
    // in modelview mode.
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
}

void Hx3DBrushTool::drawSelectedEdgesWithShape(QColor color, const HxDrawStyle&, Hx3DViewport* viewport,
                                               HxFacetMesh* drawn, HxFacetShape* shape) const
{
    // The lines are given in mesh coordinates and no translation is added here, unlike in draw(),
    // so the caller's modelview matrix must already place the object.
    const HxFacetMesh* base = shape ? shape->getFacetMesh() : nullptr;
    if (!drawn || !base)
        return;
    const quint8* flags = base->getEdgeFlagsPtr();
    std::vector<float> lines;
    for (int e = 0; e < drawn->getNumEdges(); ++e) {
        const HxEdge& edge = drawn->getEdge(e);
        int baseEdge = e;
        if (drawn != base) {
            // A refined edge shows when it lies on a selected base edge.
            const int s = edge.m_slotCode - 1;
            const int f = edge.m_facetIndex;
            // The slot code is the side of the base facet plus one. With code 3 on a facet made
            // from base facet 12, s is 2 and the edge is the one base facet 12 lists at side 2.
            // Code 0, an inner edge, gives -1 and is skipped below.
            const int p = (s >= 0 && s < 4 && f >= 0) ? drawn->getFacet(f).m_baseFacetIndex : -1;
            baseEdge = (p >= 0 && p < base->getNumFacets()) ? base->getFacet(p).m_edgeIndices[s] : -1;
        }
        if (baseEdge < 0 || baseEdge >= base->getNumEdges() || !(flags[baseEdge] & HxFacetMesh::c_edgeSelected))
            continue;
        appendVertex(lines, drawn, edge.m_vertIndices[0]);
        appendVertex(lines, drawn, edge.m_vertIndices[1]);
    }
    if (lines.empty())
        return;
    const float scale = deviceScale(viewport);
    glPushAttrib(GL_LIGHTING_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    drawHaloedLines(lines, color, 2.0f * scale, scale);
    glPopAttrib();
}

void Hx3DBrushTool::drawSelectedVertsWithShape(QColor color, float pointSize, const HxDrawStyle&, Hx3DViewport* viewport,
                                               HxFacetMesh* drawn, HxFacetShape* shape) const
{
    const HxFacetMesh* base = shape ? shape->getFacetMesh() : nullptr;
    if (!drawn || !base)
        return;
    const quint8* flags = base->getVertexFlagsPtr();
    // Base vertex v has the same number in the drawn mesh, so one index serves the flags and the
    // positions; the smaller count keeps it inside both arrays.
    const int n = std::min(base->getNumVertices(), drawn->getNumVertices());
    const float scale = deviceScale(viewport);
    // At least 5 pixels across, and a pixel of halo each side.
    const float size = std::max(std::isfinite(pointSize) ? pointSize : 0.0f, 5.0f) * scale;
    // The lift is sized for the marker with its halo: a pointSize of 3 at a scale of 2 is raised
    // to 5, drawn 10 wide, and lifted as 14.
    const MarkerLift lift(viewport, size + 2.0f * scale);
    std::vector<float> points;
    for (int v = 0; v < n; ++v) {
        if (flags[v] & HxVertexMesh::c_vertexSelected)
            appendPoint(points, lift(drawn->getVerticesPtr() + 3 * v));
    }
    if (points.empty())
        return;
    glPushAttrib(GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    drawHaloedPoints(points, color, size, scale);
    glPopAttrib();
}

// Brush input.

namespace {
struct Meshes
{
    HxFacetMesh* base = nullptr;
    const HxFacetMesh* drawn = nullptr;
};

// Without a facet mesh on display the base mesh stands in for it, so a valid base implies a valid
// drawn mesh; callers therefore check just the base.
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

int elementCount(const HxFacetMesh* mesh, int type)
{
    // Any type other than facet or edge counts as vertices, so callers check the range of the type
    // first.
    return type == HxPolygonSelectionTool::FACET_SELECTION  ? mesh->getNumFacets()
           : type == HxPolygonSelectionTool::EDGE_SELECTION ? mesh->getNumEdges()
                                                            : mesh->getNumVertices();
}

// Where each base element shows (facet centres, edge midpoints, vertices;
// refined meshes keep base vertex numbers), and how far it may lie off the
// drawn surface.
void elementPoints(const Meshes& m, int type, QVector<float>& xyz, QVector<float>& slack)
{
    const HxFacetMesh* base = m.base;
    const int shown = m.drawn->getNumVertices();
    const float* drawnPos = m.drawn->getVerticesPtr();
    const float* basePos = base->getVerticesPtr();
    // Base vertices beyond the drawn mesh's count take their position from the base mesh, which
    // avoids reading past the drawn array.
    auto at = [&](int v) { return v < shown ? drawnPos + 3 * v : basePos + 3 * v; };
    const int n = elementCount(base, type);
    xyz.resize(3 * n);
    slack.resize(n);
    float* out = xyz.data();
    if (type == HxPolygonSelectionTool::VERTEX_SELECTION) {
        for (int v = 0; v < n; ++v)
            std::copy(at(v), at(v) + 3, out + 3 * v);
        slack.fill(0.0f);
    } else if (type == HxPolygonSelectionTool::EDGE_SELECTION) {
        const HxEdge* edges = base->getEdgesPtr();
        for (int e = 0; e < n; ++e) {
            const float* a = at(edges[e].m_vertIndices[0]);
            const float* b = at(edges[e].m_vertIndices[1]);
            float length2 = 0;
            for (int k = 0; k < 3; ++k) {
                out[3 * e + k] = 0.5f * (a[k] + b[k]);
                length2 += (a[k] - b[k]) * (a[k] - b[k]);
            }
            // A quarter of the edge's length: an edge 4 units long may lie 1 unit off the surface
            // and still count as seen.
            slack[e] = 0.25f * std::sqrt(length2);
        }
    } else {
        const HxFacet* facets = base->getFacetsPtr();
        for (int f = 0; f < n; ++f) {
            const HxFacet& facet = facets[f];
            const int corners = facet.getNumVertices();
            float c[3] = {0, 0, 0};
            for (int k = 0; k < corners; ++k) {
                const float* p = at(facet.m_vertIndices[k]);
                c[0] += p[0], c[1] += p[1], c[2] += p[2];
            }
            float reach2 = 0;
            for (int i = 0; i < 3; ++i)
                out[3 * f + i] = c[i] /= float(corners);
            for (int k = 0; k < corners; ++k) {
                const float* p = at(facet.m_vertIndices[k]);
                reach2 = std::max(reach2, (p[0] - c[0]) * (p[0] - c[0]) + (p[1] - c[1]) * (p[1] - c[1])
                                              + (p[2] - c[2]) * (p[2] - c[2]));
            }
            // Half the distance from the centre to the farthest corner: a square with sides of 2
            // has a reach of 1.41 and a slack of 0.71.
            slack[f] = 0.5f * std::sqrt(reach2);
        }
    }
}
} // namespace

// Brings the points up to date, then their projection, and redoes only what has gone stale. The
// result points into the cache, and a later call for the same type may overwrite it. It is null
// without a viewport, without a base mesh or for an unknown type.
const HxBrushElements* Hx3DBrushTool::projectedElements(Hx3DViewport* viewport, int type) const
{
    const Meshes m = currentMeshes(this);
    if (!viewport || !m.base || type < FACET_SELECTION || type > VERTEX_SELECTION)
        return nullptr;
    HxBrushElements& e = m_cache->elements[type];
    const MeshStamp drawn = MeshStamp::of(m.drawn), base = MeshStamp::of(m.base);
    const int count = elementCount(m.base, type);
    if (!(e.drawn == drawn) || !(e.base == base) || e.count != count) {
        elementPoints(m, type, e.xyz, e.slack);
        e.drawn = drawn;
        e.base = base;
        e.count = count;
        // A new number makes the test below rebuild the grid even if the view has stayed the same.
        e.generation = ++m_cache->generations;
    }
    const ViewStamp view = ViewStamp::of(viewport, m.drawn, getCurrentObjectWSPos());
    if (!(e.view == view) || e.projectedGeneration != e.generation) {
        // The points stay in the mesh's coordinates; the object's position joins the transforms.
        QMatrix4x4 model;
        model.translate(view.at);
        // As the object's position enters here and not in xyz, moving the object costs a new
        // projection but no new points.
        e.grid.build(e.xyz.constData(), count, viewport->getCamera()->getViewMatrix() * model,
                     view.viewProjection * model, view.size);
        e.view = view;
        e.projectedGeneration = e.generation;
    }
    return &e;
}

// Gives the depth of the frame on screen around a spot, or null when no frame matches the present
// view. Callers skip the sight test on null, so every element under the brush then counts as
// shown.
const HxFrameDepth* Hx3DBrushTool::frameDepth(Hx3DViewport* viewport, const QPointF& centre, double radius) const
{
    const Meshes m = currentMeshes(this);
    const ViewStamp now = ViewStamp::of(viewport, m.drawn, getCurrentObjectWSPos());
    const Cache::Frame* frame = m_cache->frameOf(viewport);
    if (!frame || !(frame->view == now)) {
        // The camera, the size or the mesh changed since the last frame: draw
        // the frame the person is about to see now. (A repaint may be put
        // off while the window's last frame is on its way; this draws at once.)
        if (!viewport->isVisible())
            return nullptr;
        // The grab renders the viewport at once. When this tool draws in that frame, draw()
        // records a new entry, so the old pointer is stale and the lookup and comparison are
        // repeated.
        viewport->grabFramebuffer();
        frame = m_cache->frameOf(viewport);
        if (!frame || !(frame->view == now))
            return nullptr; // nothing drawn to read
    }
    Cache& c = *m_cache;
    // Depth already loaded is kept while the brush moves over one and the same frame, and dropped
    // as soon as the viewport or the frame changes.
    if (c.depthViewport != viewport || c.depthSerial != frame->serial) {
        const float aspect = viewport->height() > 0 ? float(viewport->width()) / float(viewport->height()) : 1.0f;
        c.depth.reset(viewport, viewport->getCamera()->getProjectionMatrix(aspect));
        c.depthViewport = viewport;
        c.depthSerial = frame->serial;
    }
    c.depth.load(centre, radius);
    return &c.depth;
}

// Flags the elements that automatic hiding takes out of sight. An empty result means that none
// are, so callers compare the index with the size first. Facets hidden by their own flag are not
// marked in the facet result; callers test that flag themselves.
QVector<bool> Hx3DBrushTool::unshownElements(int type) const
{
    const Meshes m = currentMeshes(this);
    HxNode* node = getCurrentNode();
    HxSkeleton* figure = node ? node->getSkeleton() : nullptr;
    // The qualified call bypasses any override in HxSkeleton. The facet numbers fit the current
    // base mesh only if the figure's object is the one being edited.
    if (m_selectThrough || !m.base || !figure || figure->HxNode::getObject() != getCurrentObject())
        return {};
    const QVector<int> autoHidden = HxFigure::getAutoHiddenFacets(figure);
    if (autoHidden.isEmpty())
        return {};
    const HxFacetMesh* base = m.base;
    const int numFacets = base->getNumFacets();
    QVector<bool> facetUnshown(numFacets, false);
    for (int f : autoHidden) {
        if (f >= 0 && f < numFacets)
            facetUnshown[f] = true;
    }
    if (type == FACET_SELECTION)
        return facetUnshown;
    // An edge or a vertex shows while one facet around it shows.
    QVector<bool> unshown(elementCount(base, type), true);
    const quint8* flags = base->getFacetFlagsPtr();
    for (int f = 0; f < numFacets; ++f) {
        // A facet hidden by its flag does not keep its edges and vertices in sight either. An
        // element that no facet uses stays marked as unshown.
        if (facetUnshown[f] || (flags[f] & HxFacetMesh::c_facetHidden))
            continue;
        const HxFacet& facet = base->getFacet(f);
        for (int k = 0; k < facet.getNumVertices(); ++k) {
            const int i = type == EDGE_SELECTION ? facet.m_edgeIndices[k] : facet.m_vertIndices[k];
            if (i >= 0 && i < unshown.size())
                unshown[i] = false;
        }
    }
    return unshown;
}

// Applies the brush once at a position and returns how many elements changed, mirrored ones
// included.
int Hx3DBrushTool::brushSelect(Hx3DViewport* viewport, const QPoint& pos, bool deselect)
{
    const int type = getSelectionGeometryType();
    const HxBrushElements* elements = projectedElements(viewport, type);
    if (!elements)
        return 0;
    HxFacetMesh* base = currentMeshes(this).base;
    const HxFrameDepth* depth = m_selectThrough ? nullptr : frameDepth(viewport, pos, m_outerRadius);
    quint8* flags = base->getElementFlagsPtr(type);
    const quint8 bit = HxFacetMesh::selectedBit(type);
    int changed = 0;
    const QVector<bool> unshown = unshownElements(type);
    auto apply = [&](int i) {
        if (i < 0)
            return;
        if (type == FACET_SELECTION && (flags[i] & HxFacetMesh::c_facetHidden))
            return;
        if (i < unshown.size() && unshown[i])
            return;
        // Only a real change is counted, so going over the same elements again during a stroke
        // emits no signal and asks for no redraw.
        const quint8 next = quint8(deselect ? flags[i] & ~bit : flags[i] | bit);
        if (next != flags[i]) {
            flags[i] = next;
            ++changed;
        }
    };
    // Partners are used only while they fit the mesh as it is.
    const QVector<int>& partners = type == FACET_SELECTION ? m_symmetricFacets
                                   : type == EDGE_SELECTION ? m_symmetricEdges
                                                            : m_symmetryMap;
    // Both sizes must match the mesh, since the maps are indexed without a check below. If they do
    // not, the brush works on one side only.
    const int* mirror = m_symmetry && m_symmetryMap.size() == base->getNumVertices() && partners.size() == elements->count
                            ? partners.constData()
                            : nullptr;
    const float* slack = elements->slack.constData();
    elements->grid.forEachWithin(pos, m_outerRadius, [&](const HxBrushPoint& p) {
        if (depth && !depth->shows(p.x, p.y, p.depth, slack[p.index]))
            return;
        // The partner is not tested against depth: it usually lies on the far side and is meant to
        // follow anyway. It still passes through apply(), which skips hidden elements and drops a
        // partner of -1.
        apply(p.index);
        if (mirror)
            apply(mirror[p.index]);
    });
    if (changed) {
        // Sent once for the whole application of the brush, after all flags are set, so slots see
        // a finished state.
        emit selectionChanged();
        drawnDataChanged();
    }
    return changed;
}

bool Hx3DBrushTool::mousePress(Hx3DViewport* viewport, QMouseEvent* event, int modifier)
{
    if (event->button() != Qt::LeftButton || m_brushMode != BRUSH_SELECT || !getCurrentShape())
        return false;
    // Alt picks an edge whatever the selection type is, and starts no stroke. The event counts as
    // used even when no edge is near, so a miss does not fall through to the viewport.
    if (modifier & HxViewportMgr::AltModifier) {
        const int edge = elementUnderCursor(viewport, event->pos(), EDGE_SELECTION);
        if (edge >= 0) {
            if (modifier & HxViewportMgr::CtrlModifier)
                selectRingThrough(edge);
            else
                selectLoopThrough(edge);
        }
        return true;
    }
    // The stroke state is set before the brush is applied, because that can repaint the viewport
    // at once, and the ring drawn then asks brushSubtracts().
    m_stroke = true;
    m_strokeDeselects = modifier & HxViewportMgr::CtrlModifier;
    brushSelect(viewport, event->pos(), m_strokeDeselects);
    return true;
}

bool Hx3DBrushTool::mouseMove(Hx3DViewport* viewport, QMouseEvent* event, int)
{
    if (!m_stroke)
        return false;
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

// Finds the element nearest the cursor within the brush radius that is not hidden and is in sight,
// or -1. Nothing is selected here.
int Hx3DBrushTool::elementUnderCursor(Hx3DViewport* viewport, const QPoint& pos, int type) const
{
    const Meshes m = currentMeshes(this);
    if (!viewport || !m.base || type < FACET_SELECTION || type > VERTEX_SELECTION)
        return -1;
    // An edge or vertex shows while a visible facet uses it.
    std::vector<char> visible;
    if (type != FACET_SELECTION) {
        const HxFacetMesh* base = m.base;
        visible.assign(size_t(base->getNumElements(type)), 0);
        for (int f = 0; f < base->getNumFacets(); ++f) {
            if (base->getFacetFlagsPtr()[f] & HxFacetMesh::c_facetHidden)
                continue;
            const HxFacet& facet = base->getFacet(f);
            for (int k = 0; k < facet.getNumVertices(); ++k)
                visible[size_t(type == EDGE_SELECTION ? facet.m_edgeIndices[k] : facet.m_vertIndices[k])] = 1;
        }
    }
    const HxBrushElements* elements = projectedElements(viewport, type);
    const HxFrameDepth* depth = m_selectThrough ? nullptr : frameDepth(viewport, pos, m_outerRadius);
    int found = -1;
    double best = std::numeric_limits<double>::max();
    const QPointF at(pos);
    // The pointer cannot be null here: projectedElements() refuses the same cases that were turned
    // away at the top.
    elements->grid.forEachWithin(at, m_outerRadius, [&](const HxBrushPoint& p) {
        if (type == FACET_SELECTION ? bool(m.base->getFacetFlagsPtr()[p.index] & HxFacetMesh::c_facetHidden)
                                    : !visible[size_t(p.index)])
            return;
        if (depth && !depth->shows(p.x, p.y, p.depth, elements->slack[p.index]))
            return;
        const double d2 = (p.x - at.x()) * (p.x - at.x()) + (p.y - at.y()) * (p.y - at.y());
        // On equal distances the higher index wins, so the result does not depend on the order in
        // which the grid visits its points. Facets 5 and 9, both at a squared distance of 4, give
        // 9.
        if (d2 < best || (d2 == best && p.index > found)) {
            best = d2;
            found = p.index;
        }
    });
    return found;
}

// Selects or, with Ctrl, deselects the whole connected piece under the cursor: it finds a seed
// facet, spreads from it across shared edges, then sets the flags of the current selection type.
// Returns false when there is no seed.
bool Hx3DBrushTool::doMouseDoubleClickSelect(Hx3DViewport* viewport, QMouseEvent* event, int modifier)
{
    const Meshes m = currentMeshes(this);
    if (!viewport || !m.base || event->button() != Qt::LeftButton)
        return false;
    HxFacetMesh* base = m.base;
    // The facet whose centre shows nearest the cursor, within the brush, among those in sight.
    const HxBrushElements* facets = projectedElements(viewport, FACET_SELECTION);
    const HxFrameDepth* depth = m_selectThrough ? nullptr : frameDepth(viewport, event->pos(), m_outerRadius);
    int seed = -1;
    double best = std::numeric_limits<double>::max();
    const QPointF at(event->pos());
    // Facets a figure fitted over this one hides are not drawn: they count as hidden here.
    const QVector<bool> unshown = unshownElements(FACET_SELECTION);
    auto hidden = [&](int f) {
        return (base->getFacetFlagsPtr()[f] & HxFacetMesh::c_facetHidden) || (f < unshown.size() && unshown[f]);
    };
    facets->grid.forEachWithin(at, m_outerRadius, [&](const HxBrushPoint& p) {
        if (hidden(p.index))
            return;
        if (depth && !depth->shows(p.x, p.y, p.depth, facets->slack[p.index]))
            return;
        const double d2 = (p.x - at.x()) * (p.x - at.x()) + (p.y - at.y()) * (p.y - at.y());
        if (d2 < best || (d2 == best && p.index > seed)) {
            best = d2;
            seed = p.index;
        }
    });
    if (seed < 0)
        return false;

    // Facets reach each other through shared edges: those of edge e are
    // byEdge[first[e] .. first[e + 1]).
    QVector<int> first(base->getNumEdges() + 1, 0);
    // Counts the uses of each edge one place higher, so that the running sum turns counts into
    // start positions. Edges used 1, 2 and 1 times give 0 1 3 4, and edge 1 owns byEdge[1] and
    // byEdge[2].
    for (int f = 0; f < base->getNumFacets(); ++f) {
        for (int k = 0; k < base->getFacet(f).getNumVertices(); ++k)
            ++first[base->getFacet(f).m_edgeIndices[k] + 1];
    }
    for (int e = 0; e < base->getNumEdges(); ++e)
        first[e + 1] += first[e];
    QVector<int> byEdge(first.last());
    // A separate write position for each edge; first must stay unchanged because the spreading
    // below reads its ranges.
    QVector<int> next(first.constBegin(), first.constEnd() - 1);
    for (int f = 0; f < base->getNumFacets(); ++f) {
        for (int k = 0; k < base->getFacet(f).getNumVertices(); ++k)
            byEdge[next[base->getFacet(f).m_edgeIndices[k]]++] = f;
    }
    QVector<bool> reached(base->getNumFacets(), false);
    QVector<int> pending{seed};
    reached[seed] = true;
    while (!pending.isEmpty()) {
        const HxFacet& facet = base->getFacet(pending.takeLast());
        for (int k = 0; k < facet.getNumVertices(); ++k) {
            const int e = facet.m_edgeIndices[k];
            for (int i = first[e]; i < first[e + 1]; ++i) {
                const int g = byEdge[i];
                // A facet is marked when it is queued, not when it is taken out, so it enters the
                // list once and the loop ends. Hidden facets stop the spread: two visible areas
                // joined only through them remain separate pieces.
                if (!reached[g] && !hidden(g)) {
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
        // Neighbouring facets share edges and vertices, so some flags are written more than once;
        // setting or clearing the same bit again changes nothing.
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
