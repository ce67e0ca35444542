/*
 * Shows a real viewport for a test, counts the frames it swaps and converts mesh elements to
 * window pixels. show() has to succeed before the position methods or flush() are used, because
 * they reach the viewport without a null check, and after reset() it has to be called again.
 */
#include "hxviewportfixture.h"

#include <hx/hx3dviewport.h>
#include <hx/hxcamera.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxviewportmgr.h>

#include <QtTest>

QVector3D hxFacetCentroid(const HxFacetMesh* mesh, int facet)
{
    const HxFacet& f = mesh->getFacet(facet);
    QVector3D sum;
    for (int k = 0; k < f.getNumVertices(); ++k)
        sum += mesh->getVertex(f.m_vertIndices[k]);
    return sum / float(f.getNumVertices());
}

QVector3D hxElementPosition(const HxFacetMesh* mesh, int type, int index)
{
    if (type == 0)
        return hxFacetCentroid(mesh, index);
    if (type == 1) {
        const HxEdge& edge = mesh->getEdge(index);
        return (mesh->getVertex(edge.m_vertIndices[0]) + mesh->getVertex(edge.m_vertIndices[1])) / 2.0f;
    }
    return mesh->getVertex(index);
}

HxViewportFixture::HxViewportFixture() = default;

HxViewportFixture::~HxViewportFixture() = default;

bool HxViewportFixture::show(HxViewportMgr* mgr, const QSize& size, const QVector3D& eye, const QVector3D& target)
{
    m_viewport = std::make_unique<Hx3DViewport>(mgr);
    m_frames = 0;
    // The viewport is also the context object, so the connection, and the captured `this`, ends
    // with it. Connecting before show() lets the first frame count.
    QObject::connect(m_viewport.get(), &Hx3DViewport::frameSwapped, m_viewport.get(), [this] { ++m_frames; });
    m_viewport->resize(size);
    m_viewport->getCamera()->setWSPos(eye);
    m_viewport->getCamera()->setTarget(target);
    m_viewport->show();
    // The first frame often comes with the exposure; wait for it only when it has not.
    return QTest::qWaitForWindowExposed(m_viewport.get()) && (m_frames > 0 || flush());
}

void HxViewportFixture::reset()
{
    m_viewport.reset();
}

QPointF HxViewportFixture::screenPos(const QVector3D& world) const
{
    QPointF p;
    m_viewport->worldToScreen(world, &p);
    return p;
}

QPoint HxViewportFixture::screenOf(const QVector3D& world) const
{
    return screenPos(world).toPoint();
}

QPoint HxViewportFixture::screenOf(const HxFacetMesh* mesh, int type, int index) const
{
    return screenOf(hxElementPosition(mesh, type, index));
}

bool HxViewportFixture::flush(int timeoutMs)
{
    // Taken before update(), so that only a frame swapped after this point ends the wait;
    // comparing with a fixed number would succeed at once on later calls.
    const int frames = m_frames;
    m_viewport->update();
    return QTest::qWaitFor([&] { return m_frames > frames; }, timeoutMs);
}
