/*
 * Draws the scene into a widget, finds the node under a point, and turns mouse and key input into
 * camera moves or tool calls. Drawing, picking, framing and weight colouring start from
 * shownNodes(), which gathers the visible nodes' meshes, positions and hidden facets afresh. A
 * frame runs through paintGL(): surfaces, wires and markers, then weights, the tool's overlay and
 * last the weight key. Mesh buffers are cached per node in m_buffers and may be filled or freed
 * only while the widget's context is current. Event handlers paint nothing themselves; they change
 * state, and update() schedules a frame.
 */
#include <hx/hx3dviewport.h>

#include <hx/hxcamera.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxmeshbuffers.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxviewporttool.h>
#include <hx/hxweightcolortable.h>

#include <QApplication>
#include <QLineF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QSurfaceFormat>
#include <QWheelEvent>

#include <GL/gl.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {
// Nodes that show geometry of their own: bones show their figure's.
void collectDrawable(HxNode* node, QList<HxNode*>& out)
{
    // The qualified call takes HxNode's own getObject() without virtual dispatch, so an override
    // in a subclass has no say here. A node that is left out still has its children visited.
    if (!qobject_cast<HxBone*>(node) && node->HxNode::getObject() && node->isVisible())
        out.append(node);
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        collectDrawable(node->getNodeChild(i), out);
}

QList<HxNode*> drawableNodes()
{
    QList<HxNode*> nodes;
    if (HxScene* scene = hxScene) {
        for (int i = 0; i < scene->getNumNodes(); ++i)
            collectDrawable(scene->getNode(i), nodes);
    }
    return nodes;
}

void collectMarkers(HxNode* node, QList<HxRigidFollowNode*>& out)
{
    // The recursion below runs whatever the answer here, so a follower under a node of another
    // kind is found too.
    if (auto* follower = qobject_cast<HxRigidFollowNode*>(node); follower && follower->isVisible())
        out.append(follower);
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        collectMarkers(node->getNodeChild(i), out);
}

// Rigid follow nodes, drawn as a small axis marker at their position.
QList<HxRigidFollowNode*> markerNodes()
{
    QList<HxRigidFollowNode*> nodes;
    if (HxScene* scene = hxScene) {
        for (int i = 0; i < scene->getNumNodes(); ++i)
            collectMarkers(scene->getNode(i), nodes);
    }
    return nodes;
}

// Markers keep one size on screen whatever the scene's scale.
constexpr float c_markerPixels = 24.0f;
// The pick radius is a quarter of the 24 pixel arms: a marker is caught near its centre, not along
// its axes.
constexpr float c_markerPickPixels = 6.0f;

// Null both when the object has no current shape and when the shape's geometry is not a facet
// mesh. `object` itself must not be null.
const HxFacetMesh* baseMeshOf(const HxObject* object)
{
    const HxShape* shape = object->getCurrentShape();
    return shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
}

// A node's geometry as shown: the display mesh, where it stands (its stored
// positions moved by `at`), the base mesh it came from, and the base facets
// that figures fitted to it hide (auto-hide), one flag each.
struct Shown
{
    HxNode* node = nullptr;
    QVector3D at;
    // Not null in the list shownNodes() returns; `base` may be.
    const HxFacetMesh* drawn = nullptr;
    const HxFacetMesh* base = nullptr;
    // Empty when nothing is auto-hidden, so test isEmpty() before indexing. Otherwise it is
    // indexed by base facet, not by drawn facet.
    QVector<bool> autoHidden;
};

// The entries hold raw pointers to nodes and meshes, so the list is built anew for each use and
// must not be stored.
QList<Shown> shownNodes()
{
    QList<Shown> shown;
    for (HxNode* node : drawableNodes()) {
        const HxObject* object = node->HxNode::getObject();
        Shown s;
        s.node = node;
        s.drawn = qobject_cast<const HxFacetMesh*>(object->getCurrentGeometry());
        if (!s.drawn)
            continue;
        s.at = node->getObjectWSPos();
        s.base = baseMeshOf(object);
        if (auto* figure = qobject_cast<HxSkeleton*>(node); figure && s.base) {
            const QVector<int> hidden = HxFigure::getAutoHiddenFacets(figure);
            if (!hidden.isEmpty()) {
                // The list of indices becomes one flag per base facet, which spares facetHidden()
                // a search: {1, 3} on a mesh of five facets gives false, true, false, true, false.
                s.autoHidden.fill(false, s.base->getNumFacets());
                for (int f : hidden)
                    s.autoHidden[f] = true;
            }
        }
        shown.append(s);
    }
    return shown;
}

// Hidden facets (flag 0x02 of the base facet), and those auto-hidden, are not drawn.
bool facetHidden(const Shown& s, int f)
{
    // A drawn facet takes the state of the base facet it came from, so hiding one base facet hides
    // everything refined from it. Without a base mesh, or with an index outside it, the drawn
    // facet's own flag counts.
    const int b = s.drawn->getFacet(f).m_baseFacetIndex;
    if (s.base && b >= 0 && b < s.base->getNumFacets())
        return (s.base->getFacetFlagsPtr()[b] & HxFacetMesh::c_facetHidden) || (!s.autoHidden.isEmpty() && s.autoHidden[b]);
    return s.drawn->getFacetFlagsPtr()[f] & HxFacetMesh::c_facetHidden;
}

QVector3D vertexOf(const HxFacetMesh* mesh, int v)
{
    const float* p = mesh->getVerticesPtr() + 3 * v;
    return QVector3D(p[0], p[1], p[2]);
}

// Distance along the ray to the triangle, or a negative value when it misses.
float rayTriangle(const QVector3D& o, const QVector3D& d, const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    // The Möller–Trumbore test: u and v are the hit's barycentric weights for b and c. Example: a
    // = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) and a ray from (0.25, 0.25, 1) along (0, 0, -1)
    // give det = 1, u = 0.25, v = 0.25 and the distance 1. The result is a true distance only when
    // `d` has unit length.
    const QVector3D e1 = b - a, e2 = c - a;
    const QVector3D p = QVector3D::crossProduct(d, e2);
    const float det = QVector3D::dotProduct(e1, p);
    // Near zero the ray runs along the triangle's plane or the triangle has no area, and the
    // divisions below would be meaningless. The sign of det is not tested, so a triangle is also
    // hit from behind.
    if (std::fabs(det) < 1e-12f)
        return -1;
    const QVector3D t = o - a;
    const float u = QVector3D::dotProduct(t, p) / det;
    if (u < 0 || u > 1)
        return -1;
    const QVector3D q = QVector3D::crossProduct(t, e1);
    const float v = QVector3D::dotProduct(d, q) / det;
    if (v < 0 || u + v > 1)
        return -1;
    return QVector3D::dotProduct(e2, q) / det;
}

// Marker positions are in world space, so the modelview matrix must hold the view alone when this
// is called.
void drawMarkers(const HxCamera& camera, int viewHeight)
{
    const QList<HxRigidFollowNode*> markers = markerNodes();
    if (markers.isEmpty())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    for (const HxRigidFollowNode* marker : markers) {
        const QVector3D at = marker->getWSPos();
        // Where one pixel covers 0.5 world units, an arm becomes 24 * 0.5 = 12 units long.
        const float size = c_markerPixels * camera.getPixelSizeAt(at, viewHeight);
        for (int axis = 0; axis < 3; ++axis) {
            QVector3D tip = at;
            tip[axis] += size;
            glColor3f(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
            glVertex3f(at.x(), at.y(), at.z());
            glVertex3f(tip.x(), tip.y(), tip.z());
        }
    }
    glEnd();
    glPopAttrib();
}

// The colour of each surface of the node's current shape, by material index (0 where it has none).
QVector<QRgb> surfaceColours(const HxNode* node)
{
    QVector<QRgb> colours;
    const HxShape* shape = node->HxNode::getObject()->getCurrentShape();
    for (int i = 0; shape && i < shape->getNumMaterials(); ++i) {
        const QColor c = shape->getMaterial(i)->getColor();
        // An invalid colour still adds an entry, which keeps positions equal to material indices.
        // QColor::rgb() sets full alpha, so black is 0xFF000000 and cannot be mistaken for the 0
        // of a missing colour.
        colours.append(c.isValid() ? c.rgb() : 0);
    }
    return colours;
}
} // namespace

// Buffers per drawn node, in the context of the viewport.
struct Hx3DViewport::BufferCache
{
    struct Entry
    {
        QPointer<HxNode> node;
        // Held by pointer because drawScene() keeps HxMeshBuffers addresses across further
        // buffersFor() calls, which may move the entries when the vector grows.
        std::unique_ptr<HxMeshBuffers> buffers;
        // Set by buffersFor() during a frame and cleared by dropUndrawn() at the end of the scene
        // pass.
        bool drawn = false;
    };
    std::vector<Entry> entries;

    // Asking for a node's buffers is what marks it as drawn and saves its entry from
    // dropUndrawn(). The guard of a deleted node reads as null, so a new node at the same address
    // does not inherit old buffers.
    HxMeshBuffers* buffersFor(HxNode* node)
    {
        for (Entry& e : entries) {
            if (e.node == node) {
                e.drawn = true;
                return e.buffers.get();
            }
        }
        entries.push_back(Entry{node, std::make_unique<HxMeshBuffers>(), true});
        return entries.back().buffers.get();
    }
    // Buffers of nodes gone or not drawn this frame are dropped.
    void dropUndrawn()
    {
        // Erasing an entry destroys its OpenGL buffers, so this must run with the viewport's
        // context current, as it is inside paintGL().
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !e.drawn || !e.node; }),
                      entries.end());
        for (Entry& e : entries)
            e.drawn = false;
    }
};

Hx3DViewport::Hx3DViewport(HxViewportToolSource* tools, QWidget* parent)
    : QOpenGLWidget(parent), m_camera(std::make_unique<HxCamera>()), m_tools(tools),
      m_buffers(std::make_unique<BufferCache>())
{
    // The format has to be set before the widget gets its context. The matrix stacks, fixed
    // lighting and glBegin() used here do not exist in a core profile.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    setFormat(format);
    // Without tracking, Qt reports moves only while a button is held, and m_cursor would go stale
    // while hovering. The focus policy lets key events arrive, which keep m_modifiers current.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // The redraw link is made once, to the source found now. A default source therefore has to be
    // installed before the viewport is constructed for its redraw() to arrive here.
    if (HxViewportToolSource* t = getToolSource())
        connect(t, &HxViewportToolSource::redraw, this, QOverload<>::of(&QWidget::update));
}

Hx3DViewport::~Hx3DViewport()
{
    // The base class destroys the context after the cache is gone.
    if (QOpenGLContext* c = context())
        disconnect(c, nullptr, this, nullptr);
    releaseBuffers();
}

void Hx3DViewport::releaseBuffers()
{
    // With nothing cached there is no need to make a context current, and a widget that was never
    // shown has none.
    if (m_buffers->entries.empty())
        return;
    // The buffers are deleted in their own context.
    makeCurrent();
    m_buffers->entries.clear();
    doneCurrent();
}

const HxMeshBuffers* Hx3DViewport::getMeshBuffers(const HxNode* node) const
{
    for (const BufferCache::Entry& e : m_buffers->entries) {
        // The first test keeps a null `node` from matching an entry whose node was deleted.
        if (e.node && e.node == node)
            return e.buffers.get();
    }
    return nullptr;
}

HxCamera* Hx3DViewport::getCamera() const
{
    return m_camera.get();
}

HxViewportToolSource* Hx3DViewport::getToolSource() const
{
    // The guard turns null when the given source is deleted, and from then on the default source
    // answers. Callers must expect null, as there may be no default either.
    if (m_tools)
        return m_tools;
    return HxViewportToolSource::getDefault();
}

void Hx3DViewport::setDrawStyle(const HxDrawStyle& style)
{
    m_style = style;
    update();
}

void Hx3DViewport::setFacetWires(bool on)
{
    if (on == m_facetWires)
        return;
    m_facetWires = on;
    update();
}

void Hx3DViewport::setShowWeights(bool on)
{
    if (on == m_showWeights)
        return;
    m_showWeights = on;
    update();
}

QMatrix4x4 Hx3DViewport::getViewProjection() const
{
    const float aspect = height() > 0 ? float(width()) / float(height()) : 1.0f;
    return m_camera->getProjectionMatrix(aspect) * m_camera->getViewMatrix();
}

bool Hx3DViewport::worldToScreen(const QVector3D& world, QPointF* screen) const
{
    const QVector4D clip = getViewProjection() * QVector4D(world, 1.0f);
    // At w <= 0 the point lies beside or behind the eye, and the perspective division would mirror
    // it into the view. `screen` is left untouched then.
    if (clip.w() <= 0)
        return false;
    // Example: ndc (0.5, 0.5) in an 800 by 600 view gives x = 0.75 * 800 = 600 and y = 0.25 * 600
    // = 150. The y axis flips because widget rows count downwards.
    const QVector3D ndc = clip.toVector3DAffine();
    if (screen)
        *screen = QPointF((ndc.x() * 0.5 + 0.5) * width(), (0.5 - ndc.y() * 0.5) * height());
    return true;
}

HxNode* Hx3DViewport::pickOnNode(const QPoint& point) const
{
    const QMatrix4x4 inverse = getViewProjection().inverted();
    // The half pixel aims the ray through the pixel's centre: column 99 of 200 gives 2 * 99.5 /
    // 200 - 1 = -0.005. The ray then runs from the near plane (z = -1) to the far plane (z = 1).
    const float x = 2.0f * (float(point.x()) + 0.5f) / float(std::max(width(), 1)) - 1.0f;
    const float y = 1.0f - 2.0f * (float(point.y()) + 0.5f) / float(std::max(height(), 1));
    const QVector3D nearPoint = inverse.map(QVector3D(x, y, -1.0f));
    const QVector3D farPoint = inverse.map(QVector3D(x, y, 1.0f));
    const QVector3D dir = (farPoint - nearPoint).normalized();

    HxNode* best = nullptr;
    int bestFacet = -1;
    float bestT = std::numeric_limits<float>::max();
    for (const Shown& s : shownNodes()) {
        const HxFacetMesh* drawn = s.drawn;
        // The ray in the mesh's own coordinates: distances along it stay the same.
        const QVector3D origin = nearPoint - s.at;
        for (int f = 0; f < drawn->getNumFacets(); ++f) {
            if (facetHidden(s, f))
                continue;
            const HxFacet& facet = drawn->getFacet(f);
            // The facet is cut into a fan around corner 0, a quad into (0, 1, 2) and (0, 2, 3).
            // HxMeshBuffers splits quads from the first corner too, so a bent quad is picked where
            // it is drawn.
            for (int t = 0; t + 2 < facet.getNumVertices(); ++t) {
                const float hit = rayTriangle(origin, dir, vertexOf(drawn, facet.m_vertIndices[0]),
                                              vertexOf(drawn, facet.m_vertIndices[t + 1]),
                                              vertexOf(drawn, facet.m_vertIndices[t + 2]));
                // Requiring a positive distance rejects misses, which come back as -1, and hits in
                // front of the near plane.
                if (hit > 0 && hit < bestT) {
                    bestT = hit;
                    best = s.node;
                    // The base index is kept because the face group is looked up on the base mesh
                    // below.
                    bestFacet = facet.m_baseFacetIndex;
                }
            }
        }
    }
    // A marker sits on the facets it follows: it wins over a surface as near as its own size.
    for (HxRigidFollowNode* marker : markerNodes()) {
        const QVector3D at = marker->getWSPos();
        QPointF screen;
        if (!worldToScreen(at, &screen) || QLineF(screen, QPointF(point)).length() > c_markerPickPixels)
            continue;
        const float t = QVector3D::dotProduct(at - nearPoint, dir);
        // This loop must follow the surface loop, whose nearest hit it compares with. Example:
        // with a surface at distance 100 and a pixel covering 0.5 units, a marker wins up to
        // distance 112. With no surface hit, bestT is the largest float and does not limit the
        // marker.
        if (t > 0 && t < bestT + c_markerPixels * m_camera->getPixelSizeAt(at, height())) {
            bestT = t;
            best = marker;
            bestFacet = -1;
        }
    }
    // On a figure, the face group under the cursor names the bone through the figure's selection map.
    if (auto* figure = qobject_cast<HxSkeleton*>(best)) {
        const HxFacetMesh* base = baseMeshOf(figure->HxNode::getObject());
        HxSelectionMap* map = figure->getSelectionMap();
        if (base && map && bestFacet >= 0 && bestFacet < base->getNumFacets()) {
            // The lookup goes from base facet to face group, to the group's name, to the pair of
            // that name, to the pair's node. If a step finds nothing or the pair is inactive, the
            // figure itself is the answer.
            const HxSelectionGroup* group = base->getFaceGroup(base->getFacet(bestFacet).m_faceGroupIndex);
            const int pair = group ? map->findPair(group->getName()) : -1;
            if (pair >= 0 && map->isPairActive(pair) && map->getPairNode(pair))
                return map->getPairNode(pair);
        }
    }
    return best;
}

void Hx3DViewport::frameAll()
{
    QVector3D lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    bool any = false;
    for (const Shown& s : shownNodes()) {
        const HxFacetMesh* mesh = s.drawn;
        for (int v = 0; v < mesh->getNumVertices(); ++v) {
            const QVector3D p = vertexOf(mesh, v) + s.at;
            lo = QVector3D(std::min(lo.x(), p.x()), std::min(lo.y(), p.y()), std::min(lo.z(), p.z()));
            hi = QVector3D(std::max(hi.x(), p.x()), std::max(hi.y(), p.y()), std::max(hi.z(), p.z()));
            any = true;
        }
    }
    // With no vertex found the box is still inside out (lo = 1e30, hi = -1e30), so the camera
    // stays where it is. Vertices of hidden facets count towards the box; markers do not.
    if (any)
        m_camera->frame(lo, hi);
    update();
}

void Hx3DViewport::initializeGL()
{
    glClearColor(0.18f, 0.19f, 0.21f, 1.0f);
    // A new context (the widget moved to another window) starts without buffers.
    m_buffers->entries.clear();
    // releaseBuffers() has to run while the old context still exists. The unique connection keeps
    // a repeated call with the same context from linking it twice.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &Hx3DViewport::releaseBuffers, Qt::UniqueConnection);
}

void Hx3DViewport::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    const float aspect = height() > 0 ? float(width()) / float(height()) : 1.0f;
    // Uses the same aspect and camera matrices as getViewProjection(). Change both together, or
    // picking and worldToScreen() no longer agree with the picture.
    glLoadMatrixf(m_camera->getProjectionMatrix(aspect).constData());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m_camera->getViewMatrix().constData());

    glEnable(GL_DEPTH_TEST);
    // Lets geometry at the depth of what is already drawn pass, which the default GL_LESS would
    // reject. Coloured edges rely on this where they retrace others.
    glDepthFunc(GL_LEQUAL);
    // The frame stays opaque: translucent overlays blended into its alpha
    // would let the window behind the widget show through when it is composed.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    drawScene();

    HxViewportTool* tool = activeTool();
    const HxColorGradient* gradient = nullptr;
    if (tool && m_showWeights && m_style.shadeStyle() != HxDrawStyle::RENDER_PREVIEW) {
        gradient = tool->getWeightColorGradient();
        // The key shows while some weight is drawn.
        if (gradient && drawWeights(*gradient) == 0)
            gradient = nullptr;
    }
    if (tool) {
        // Overlays are translucent.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Called in every shade style, RENDER_PREVIEW included; the tool is given the style and
        // decides what to draw for it.
        tool->draw(m_style, this);
        glDisable(GL_BLEND);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (gradient)
        drawWeightKey(*gradient);
}

QRect Hx3DViewport::getWeightKeyRect() const
{
    // In a view 600 pixels high the box runs from y = 546 to 590, leaving a margin of 10 below it.
    return QRect(10, height() - 10 - 44, 150, 44);
}

void Hx3DViewport::drawWeightKey(const HxColorGradient& gradient)
{
    // Drawn last: the painter leaves the state of its own and the frame is done.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect box = getWeightKeyRect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 24, 200));
    painter.drawRect(box);
    const QRect bar(box.left() + 8, box.top() + 20, box.width() - 16, 8);
    for (int x = 0; x < bar.width(); ++x) {
        // The bar is 150 - 16 = 134 pixels wide, so x / 133 runs from exactly 0 to exactly 1 and
        // both ends of the gradient show.
        painter.setPen(gradient.colorAt(double(x) / double(std::max(bar.width() - 1, 1))));
        painter.drawLine(bar.left() + x, bar.top(), bar.left() + x, bar.bottom());
    }
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(QColor(230, 230, 230));
    const QRect text(box.left() + 8, box.top() + 3, box.width() - 16, 15);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, tr("Subdivision weight"));
    const QRect under(box.left() + 8, bar.bottom() + 2, box.width() - 16, 13);
    painter.drawText(under, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0"));
    // The right end is labelled with the value drawWeights() divides by, so a colour on the bar
    // and on the mesh stand for the same weight.
    painter.drawText(under, Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(double(HxFacetMesh::getInfiniteSharpValueWeightValue())));
}

void Hx3DViewport::drawScene()
{
    // Lighting, offset and colour settings end with the matching pop, so the passes after it start
    // from the state paintGL() set.
    glPushAttrib(GL_LIGHTING_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_ENABLE_BIT);
    const bool wire = m_style.shadeStyle() == HxDrawStyle::WIREFRAME;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The surface sits a little behind lines drawn on it (wires, selected edges).
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    if (!wire) {
        // A headlight: the light sits at the eye.
        glPushMatrix();
        // OpenGL transforms a light's position by the current modelview matrix; the identity makes
        // it eye space, so the light turns with the camera. Its w of 0 makes it directional, with
        // the same strength at any distance.
        glLoadIdentity();
        const GLfloat position[] = {0.0f, 0.0f, 1.0f, 0.0f};
        const GLfloat diffuse[] = {0.8f, 0.8f, 0.8f, 1.0f};
        const GLfloat ambient[] = {0.25f, 0.25f, 0.25f, 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glPopMatrix();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        // Facets seen from behind are lit with their normal reversed; otherwise open or
        // inward-facing surfaces would show only ambient light.
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
        // Makes the lighting take the vertex colours as material; without it the surface colours
        // would have no effect.
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    } else {
        glDisable(GL_LIGHTING);
    }
    // Right for flat style as well: there source.flat gives each facet corners of its own that
    // share one normal, so nothing blends across facets.
    glShadeModel(GL_SMOOTH);
    // Where the tool picks edges or vertices, the picked object's wires show over its surface.
    const HxViewportTool* tool = m_style.shadeStyle() == HxDrawStyle::RENDER_PREVIEW ? nullptr : activeTool();
    const int picked = tool ? tool->getPickedElements() : HxViewportTool::PICK_NONE;
    // True only when there is a tool, since without one `picked` is PICK_NONE. The call of
    // tool->getPickedObject() below relies on that.
    const bool wires = picked == HxViewportTool::PICK_EDGES || picked == HxViewportTool::PICK_VERTICES
                       || (picked == HxViewportTool::PICK_FACETS && m_facetWires);
    struct Wired
    {
        HxMeshBuffers* buffers;
        QVector3D at;
    };
    std::vector<Wired> wired;
    HxMeshBuffers::Source source;
    source.flat = m_style.shadeStyle() == HxDrawStyle::FLAT_SHADED;
    for (const Shown& s : shownNodes()) {
        source.drawn = s.drawn;
        source.base = s.base;
        // Points into the loop's own list, so update() must be done with it before the next node.
        source.autoHidden = &s.autoHidden;
        source.colours = surfaceColours(s.node);
        HxMeshBuffers* buffers = m_buffers->buffersFor(s.node);
        if (buffers->update(source)) {
            glPushMatrix();
            glTranslatef(s.at.x(), s.at.y(), s.at.z());
            // The wireframe shows the mesh's edges, not the triangles the buffers split quads into.
            if (wire)
                buffers->drawEdges(true);
            else
                buffers->draw();
            glPopMatrix();
            if (wires && !wire && s.node->HxNode::getObject() == tool->getPickedObject())
                wired.push_back({buffers, s.at});
        }
    }
    // The buffers noted in `wired` belong to nodes drawn this frame, so they survive this and can
    // be used below.
    m_buffers->dropUndrawn();
    glPopAttrib();
    // Wires come in a second pass, after all surfaces are in the depth buffer, so a nearer surface
    // covers them whatever the order of the nodes.
    if (!wired.empty()) {
        // OpenGL measures line and point sizes in device pixels; the scale keeps their apparent
        // size on high density screens.
        const float scale = float(std::max(devicePixelRatioF(), 1.0));
        const QColor c = HxStyle::wireColor();
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Lines drawn over each other must not darken where they overlap at one depth.
        glDepthMask(GL_FALSE);
        glLineWidth(scale);
        glPointSize(3.0f * scale);
        for (const Wired& w : wired) {
            glPushMatrix();
            glTranslatef(w.at.x(), w.at.y(), w.at.z());
            glColor4f(c.redF(), c.greenF(), c.blueF(), c.alphaF());
            w.buffers->drawEdges(false);
            if (picked == HxViewportTool::PICK_VERTICES) {
                // Dots are more opaque than lines: the wire colour's alpha of 140 / 255, about
                // 0.55, becomes about 0.99. The cap matters if that alpha is raised.
                glColor4f(c.redF(), c.greenF(), c.blueF(), std::min(1.0, c.alphaF() * 1.8));
                w.buffers->drawVertices();
            }
            glPopMatrix();
        }
        glPopAttrib();
    }
    drawMarkers(*m_camera, height());
}

int Hx3DViewport::drawWeights(const HxColorGradient& gradient)
{
    int drawnCount = 0;
    const float sharp = HxFacetMesh::getInfiniteSharpValueWeightValue();
    auto color = [&](float weight) {
        // Maps 0 to the start of the gradient and the sharp weight to its end, at 1.
        const QColor c = gradient.colorAt(weight / sharp);
        glColor3f(c.redF(), c.greenF(), c.blueF());
    };
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glLineWidth(3.0f);
    glPointSize(7.0f);
    for (const Shown& s : shownNodes()) {
        const HxFacetMesh* drawn = s.drawn;
        const HxFacetMesh* base = s.base;
        // Weights are read from the base mesh alone, so a node without one has nothing to colour.
        if (!base)
            continue;
        glPushMatrix();
        glTranslatef(s.at.x(), s.at.y(), s.at.z());
        // A refined edge shows the weight of the base edge it lies on: its
        // slot names that edge within the base facet its facet came from.
        glBegin(GL_LINES);
        for (int e = 0; e < drawn->getNumEdges(); ++e) {
            const HxEdge& edge = drawn->getEdge(e);
            if (edge.m_facetIndex < 0 || facetHidden(s, edge.m_facetIndex))
                continue;
            int a = edge.m_vertIndices[0], b = edge.m_vertIndices[1];
            if (drawn != base) {
                const int baseFacet = drawn->getFacet(edge.m_facetIndex).m_baseFacetIndex;
                // Slot codes 1 to 4 stand for base edges 0 to 3: code 3 reads m_edgeIndices[2].
                // Code 0 gives -1, and the edge is skipped as lying on no base edge.
                const int slot = edge.m_slotCode - 1;
                if (slot < 0 || slot > 3 || baseFacet < 0 || baseFacet >= base->getNumFacets())
                    continue;
                const int baseEdge = base->getFacet(baseFacet).m_edgeIndices[slot];
                if (baseEdge < 0 || baseEdge >= base->getNumEdges())
                    continue;
                a = base->getEdge(baseEdge).m_vertIndices[0];
                b = base->getEdge(baseEdge).m_vertIndices[1];
            }
            // The weight is looked up by the base edge's two vertices, while the line is drawn
            // between the drawn mesh's own, so it follows the refined surface.
            const float weight = base->getEdgeWeight(a, b);
            if (weight <= 0.0f)
                continue;
            color(weight);
            // Counts drawn pieces, so one base edge may count several times after refinement.
            // paintGL() only asks whether the total is 0.
            ++drawnCount;
            glVertex3fv(drawn->getVerticesPtr() + 3 * edge.m_vertIndices[0]);
            glVertex3fv(drawn->getVerticesPtr() + 3 * edge.m_vertIndices[1]);
        }
        glEnd();
        // Vertex i of any level is the image of base vertex i.
        glBegin(GL_POINTS);
        const int vertices = qMin(base->getNumVertices(), drawn->getNumVertices());
        for (int v = 0; v < vertices; ++v) {
            const float weight = base->getVertexWeight(v);
            if (weight <= 0.0f)
                continue;
            color(weight);
            ++drawnCount;
            glVertex3fv(drawn->getVerticesPtr() + 3 * v);
        }
        glEnd();
        glPopMatrix();
    }
    glPopAttrib();
    return drawnCount;
}

namespace {
int modifiersOf(const QMouseEvent* e)
{
    // Qt's flags are translated into the tools' own bits: Shift with Ctrl gives 1 | 2 = 3.
    int m = HxViewportToolSource::NoModifier;
    if (e->modifiers() & Qt::ShiftModifier)
        m |= HxViewportToolSource::ShiftModifier;
    if (e->modifiers() & Qt::ControlModifier)
        m |= HxViewportToolSource::CtrlModifier;
    if (e->modifiers() & Qt::AltModifier)
        m |= HxViewportToolSource::AltModifier;
    return m;
}
} // namespace

HxViewportTool* Hx3DViewport::activeTool() const
{
    HxViewportToolSource* tools = getToolSource();
    return tools ? tools->getViewportTool() : nullptr;
}

// The middle button orbits, with Shift it pans; Alt + left does the same
// where the desktop leaves Alt + drag to the window; the wheel zooms; the
// right button asks for the context menu; everything else goes to the
// active tool, and so does an Alt + left click that did not drag (a press and
// a release where it began).
void Hx3DViewport::mousePressEvent(QMouseEvent* e)
{
    setModifiers(e->modifiers());
    m_lastDrag = e->pos();
    m_cursor = e->pos();
    // Whether a drag navigates is settled here and holds until a release, even if Alt is let go
    // meanwhile.
    m_navigating = e->button() == Qt::MiddleButton || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::AltModifier));
    // (-1, -1) means no Alt + left press is pending, which is how the release tells a middle
    // button drag from a possible click.
    m_altPress = m_navigating && e->button() == Qt::LeftButton ? e->pos() : QPoint(-1, -1);
    if (m_navigating)
        return;
    if (e->button() == Qt::RightButton) {
        emit contextMenuRequested(e->pos());
        return;
    }
    if (HxViewportTool* tool = activeTool())
        tool->mousePress(this, e, modifiersOf(e));
    update();
}

void Hx3DViewport::mouseMoveEvent(QMouseEvent* e)
{
    setModifiers(e->modifiers());
    m_cursor = e->pos();
    if (m_navigating) {
        const QPoint delta = e->pos() - m_lastDrag;
        m_lastDrag = e->pos();
        // Shift is read at each move, so a drag can change between orbit and pan. Orbit turns 0.4
        // degrees per pixel, 10 pixels giving 4 degrees; pan takes fractions of the view, 80
        // pixels right in a width of 800 giving -0.1.
        if (e->modifiers() & Qt::ShiftModifier)
            m_camera->pan(-delta.x() / float(std::max(width(), 1)), delta.y() / float(std::max(height(), 1)));
        else
            m_camera->orbit(-delta.x() * 0.4f, delta.y() * 0.4f);
    } else if (HxViewportTool* tool = activeTool()) {
        tool->mouseMove(this, e, modifiersOf(e));
    }
    update();
}

void Hx3DViewport::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_navigating) {
        m_navigating = false;
        // Only the two end points are compared, so a drag that returns to where it began also
        // counts as a click.
        const bool click = e->button() == Qt::LeftButton && m_altPress.x() >= 0 &&
                           (e->pos() - m_altPress).manhattanLength() < QApplication::startDragDistance();
        m_altPress = QPoint(-1, -1);
        HxViewportTool* tool = click ? activeTool() : nullptr;
        if (tool) {
            // The tool has not seen the press, which was held back as possible navigation. One is
            // made up here, at the release position and with the left button held, so that the
            // tool still gets a press before its release.
            QMouseEvent press(QEvent::MouseButtonPress, e->localPos(), e->windowPos(), e->screenPos(), Qt::LeftButton,
                              Qt::LeftButton, e->modifiers());
            tool->mousePress(this, &press, modifiersOf(e));
            tool->mouseRelease(this, e, modifiersOf(e));
            update();
        }
        return;
    }
    if (HxViewportTool* tool = activeTool())
        tool->mouseRelease(this, e, modifiersOf(e));
}

void Hx3DViewport::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Qt sends this event in place of the second press, so a middle double click frames the scene
    // without starting an orbit.
    if (e->button() == Qt::MiddleButton) {
        frameAll();
        return;
    }
    if (HxViewportTool* tool = activeTool())
        tool->mouseDoubleClick(this, e, modifiersOf(e));
    update();
}

void Hx3DViewport::wheelEvent(QWheelEvent* e)
{
    // The factors are reciprocals, so one step in and one step out bring the camera back to its
    // distance.
    m_camera->dolly(e->angleDelta().y() > 0 ? 0.9f : 1.0f / 0.9f);
    update();
}

void Hx3DViewport::setModifiers(Qt::KeyboardModifiers modifiers)
{
    // Mouse moves come here too, so the test keeps unchanged modifiers from asking for a frame.
    if (modifiers == m_modifiers)
        return;
    m_modifiers = modifiers;
    update();
}

void Hx3DViewport::keyPressEvent(QKeyEvent* e)
{
    // A modifier key pressed alone also arrives as a key event, so the tool's overlay can change
    // without the mouse moving.
    setModifiers(e->modifiers());
    QOpenGLWidget::keyPressEvent(e);
}

void Hx3DViewport::keyReleaseEvent(QKeyEvent* e)
{
    setModifiers(e->modifiers());
    QOpenGLWidget::keyReleaseEvent(e);
}

void Hx3DViewport::leaveEvent(QEvent*)
{
    // The repaint lets an overlay drawn at the cursor disappear, as getCursorPos() now reports
    // that the mouse is outside.
    m_cursor = QPoint(-1, -1);
    update();
}
