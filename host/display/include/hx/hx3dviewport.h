#pragma once

#include <hx/hxdrawstyle.h>
#include <hx/hxglobal.h>

#include <QOpenGLWidget>
#include <QPointer>

#include <memory>

class HxCamera;
class HxColorGradient;
class HxFacetMesh;
class HxMeshBuffers;
class HxNode;
class HxViewportTool;
class HxViewportToolSource;

// A 3D view of the scene: shades the display mesh of every visible node
// where the node stands (HxNode::getObjectWSPos), hidden facets left out, and
// the facets figures fitted to it hide (see HxFigure), each surface in its own
// colour, lit from the eye on both sides;
// marks each visible rigid follow node with a small axis cross, colours
// weighted edges and vertices when the active tool offers a weight gradient,
// then lets the tool draw over it.
// The meshes are drawn from vertex and index buffers kept per node (see
// HxMeshBuffers), rebuilt only when what they show changed; everything else
// in immediate mode, OpenGL compatibility profile. Smooth shading uses
// area-weighted vertex normals, flat shading facet normals.
class HX_CORE_EXPORT Hx3DViewport : public QOpenGLWidget
{
    Q_OBJECT
public:
    // `tools` null: the application's (HxViewportToolSource::getDefault), if any.
    explicit Hx3DViewport(HxViewportToolSource* tools = nullptr, QWidget* parent = nullptr);
    ~Hx3DViewport() override;

    HxCamera* getCamera() const;
    HxDrawStyle getDrawStyle() const { return m_style; }
    void setDrawStyle(const HxDrawStyle& style);
    HxViewportToolSource* getToolSource() const;
    // Whether the picked object's wires show in facet mode too (they always
    // do where the tool picks edges or vertices). Off by default.
    bool getFacetWires() const { return m_facetWires; }
    void setFacetWires(bool on);
    // Whether weighted edges and vertices are coloured (with a key to the
    // colours in a corner) while the tool offers a gradient. On by default.
    bool getShowWeights() const { return m_showWeights; }
    void setShowWeights(bool on);
    // Where the key to the weight colours is drawn (bottom left, logical pixels).
    QRect getWeightKeyRect() const;

    // Window position (pixels, y down) of a world point; true when it lies in front of the camera.
    bool worldToScreen(const QVector3D& world, QPointF* screen) const;
    QMatrix4x4 getViewProjection() const;
    // The node whose displayed geometry lies under the point, nearest first:
    // on a figure, the node its selection map pairs with the face group under
    // the point (a bone), else the figure; a rigid follow node whose marker is
    // within a few pixels of the point; null when nothing is hit.
    HxNode* pickOnNode(const QPoint& point) const;
    // The last mouse position over the viewport; (-1, -1) when outside.
    QPoint getCursorPos() const { return m_cursor; }
    // The keyboard modifiers of the last mouse or key event over the viewport.
    Qt::KeyboardModifiers getModifiers() const { return m_modifiers; }
    // The buffers the last frame drew the node's mesh from; null when it drew none.
    const HxMeshBuffers* getMeshBuffers(const HxNode* node) const;

public slots:
    // Points the camera so that the whole scene shows.
    void frameAll();

signals:
    void contextMenuRequested(const QPoint& pos);

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    HxViewportTool* activeTool() const;
    void drawScene();
    // Edges and vertices of non-zero subdivision weight, in the gradient's
    // colour for their weight; how many it drew.
    int drawWeights(const HxColorGradient& gradient);
    // The gradient from 0 to the sharp weight, labelled, in the corner.
    void drawWeightKey(const HxColorGradient& gradient);
    // Drops the buffers: the context they live in goes.
    void releaseBuffers();

    std::unique_ptr<HxCamera> m_camera;
    QPointer<HxViewportToolSource> m_tools;
    HxDrawStyle m_style;
    bool m_facetWires = false;
    bool m_showWeights = true;
    QPoint m_cursor{-1, -1};
    Qt::KeyboardModifiers m_modifiers;
    // Tools may draw by the modifiers held (a brush that would deselect).
    void setModifiers(Qt::KeyboardModifiers modifiers);
    QPoint m_lastDrag;
    bool m_navigating = false;
    // Where an Alt + left press began: released there, it is a click for the tool.
    QPoint m_altPress{-1, -1};
    struct BufferCache;
    std::unique_ptr<BufferCache> m_buffers;
};
