#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QVector3D>

#include <memory>

class Hx3DViewport;
class HxFacetMesh;
class HxViewportMgr;

// Where an element shows: a facet's centroid, an edge's midpoint, a vertex
// (`type` as the selection geometry type: 0 facets, 1 edges, 2 vertices).
QVector3D hxFacetCentroid(const HxFacetMesh* mesh, int facet);
QVector3D hxElementPosition(const HxFacetMesh* mesh, int type, int index);

// A real 3D viewport in a shown top-level window, for the suites that click
// into it or read its pixels back. Destroyed with the fixture, or by reset().
class HxViewportFixture
{
public:
    HxViewportFixture();
    ~HxViewportFixture();

    // Builds a viewport of `mgr` of `size` pixels, its camera at `eye`
    // looking at `target`, shows it and waits until it has drawn a frame.
    // False when it is never exposed or never paints.
    bool show(HxViewportMgr* mgr, const QSize& size, const QVector3D& eye, const QVector3D& target);
    // Destroys the viewport: before the environment that owns its manager goes.
    void reset();

    Hx3DViewport* get() const { return m_viewport.get(); }
    Hx3DViewport* operator->() const { return m_viewport.get(); }

    // Window position (pixels, y down) of a world point.
    QPointF screenPos(const QVector3D& world) const;
    // The pixel a world point, or an element of `mesh`, falls in.
    QPoint screenOf(const QVector3D& world) const;
    QPoint screenOf(const HxFacetMesh* mesh, int type, int index) const;

    // Asks for a repaint and processes events until the frame has been
    // swapped; false when none is swapped within `timeoutMs`.
    bool flush(int timeoutMs = 5000);

private:
    std::unique_ptr<Hx3DViewport> m_viewport;
    // Frames the viewport has swapped to the window.
    int m_frames = 0;
};
