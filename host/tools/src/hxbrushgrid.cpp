/*
 * Finds the element points under a brush and decides whether the drawn frame hides them. The grid
 * sorts point numbers into window squares, and forEachWithin() projects the candidates again from
 * the caller's array, so a moved camera, a resized window or moved points need a new build(). The
 * depth side works per frame: reset(), then load() for the brush's circle, then shows() for points
 * inside it. shows() takes a point on an unloaded tile as visible.
 */
#include "hxbrushgrid.h"

#include <hx/hx3dviewport.h>

#include <QOpenGLContext>

#include <GL/gl.h>

#include <algorithm>

void HxBrushGrid::clear()
{
    m_xyz = nullptr;
    m_cols = m_rows = 0;
    m_start.clear();
    m_indices.clear();
    m_cellOf.clear();
    m_next.clear();
}

void HxBrushGrid::build(const float* xyz, int count, const QMatrix4x4& view, const QMatrix4x4& viewProjection,
                        const QSize& size)
{
    // Clearing leaves m_cols at 0, which makes forEachWithin() return at once instead of walking
    // the previous grid.
    if (size.width() <= 0 || size.height() <= 0 || count <= 0) {
        clear();
        return;
    }
    m_xyz = xyz;
    std::copy(viewProjection.constData(), viewProjection.constData() + 16, m_viewProjection);
    std::copy(view.constData(), view.constData() + 16, m_view);
    m_width = float(size.width());
    m_height = float(size.height());
    m_cols = (size.width() + c_cell - 1) / c_cell;
    m_rows = (size.height() + c_cell - 1) / c_cell;
    const int cells = m_cols * m_rows;

    // Counting sort by square: count, then place.
    m_start.fill(0, cells + 1);
    m_cellOf.resize(count);
    int* cellOf = m_cellOf.data();
    int* start = m_start.data();
    for (int i = 0; i < count; ++i) {
        float x, y;
        if (!project(xyz + 3 * i, x, y)) {
            cellOf[i] = -1;
            continue;
        }
        const int cell = std::min(int(y) / c_cell, m_rows - 1) * m_cols + std::min(int(x) / c_cell, m_cols - 1);
        cellOf[i] = cell;
        ++start[cell + 1];
    }
    // Turns counts into start offsets. Points in squares 2, 0, 2 of three give 0, 1, 0, 2 before
    // and 0, 1, 1, 3 after; the last pass then fills m_indices with 1, 0, 2, so square 2 lists
    // points 0 and 2 in input order.
    for (int c = 0; c < cells; ++c)
        start[c + 1] += start[c];
    m_indices.resize(start[cells]);
    m_next.resize(cells);
    int* next = m_next.data();
    std::copy(start, start + cells, next);
    int* indices = m_indices.data();
    for (int i = 0; i < count; ++i) {
        if (cellOf[i] >= 0)
            indices[next[cellOf[i]]++] = i;
    }
}

// Old values stay in m_depth; clearing m_loaded is what keeps distanceAt() from using them.
void HxFrameDepth::reset(Hx3DViewport* viewport, const QMatrix4x4& projection)
{
    m_viewport = viewport;
    m_projection = projection;
    m_ratio = viewport->devicePixelRatioF();
    m_width = int(std::lround(viewport->width() * m_ratio));
    m_height = int(std::lround(viewport->height() * m_ratio));
    m_tileCols = (m_width + c_tile - 1) / c_tile;
    const int tileRows = (m_height + c_tile - 1) / c_tile;
    m_depth.resize(m_width * m_height);
    m_loaded.fill(false, m_tileCols * tileRows);
}

void HxFrameDepth::load(const QPointF& centre, double radius)
{
    if (!m_viewport || m_width <= 0 || m_height <= 0)
        return;
    // A pixel's neighbours are read too.
    const double r = (radius + 2) * m_ratio;
    // With ratio 2, centre x 100 and radius 10, r is 24, so x runs from 176 to 224 and touches
    // tile columns 2 and 3.
    const int x0 = std::max(0, int(std::floor(centre.x() * m_ratio - r)));
    const int x1 = std::min(m_width - 1, int(std::floor(centre.x() * m_ratio + r)));
    const int top = std::max(0, int(std::floor(centre.y() * m_ratio - r)));
    const int bottom = std::min(m_height - 1, int(std::floor(centre.y() * m_ratio + r)));
    if (x0 > x1 || top > bottom)
        return;
    // Rows of the depth buffer go bottom up.
    const int y0 = m_height - 1 - bottom, y1 = m_height - 1 - top;
    QVector<int> missing;
    for (int ty = y0 / c_tile; ty <= y1 / c_tile; ++ty) {
        for (int tx = x0 / c_tile; tx <= x1 / c_tile; ++tx) {
            if (!m_loaded[ty * m_tileCols + tx])
                missing << ty * m_tileCols + tx;
        }
    }
    if (missing.isEmpty())
        return;

    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    m_viewport->makeCurrent(); // binds the viewport's framebuffer, which holds the last frame
    if (m_viewport->context()) {
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // The row length lets a narrow tile land in its place in the full-width buffer. It is set
        // back to 0 below, or later reads in this context would be spaced out too.
        glPixelStorei(GL_PACK_ROW_LENGTH, m_width);
        for (int tile : missing) {
            const int tx = (tile % m_tileCols) * c_tile, ty = (tile / m_tileCols) * c_tile;
            glReadPixels(tx, ty, std::min(c_tile, m_width - tx), std::min(c_tile, m_height - ty), GL_DEPTH_COMPONENT,
                         GL_FLOAT, m_depth.data() + ty * m_width + tx);
            m_loaded[tile] = true;
        }
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        m_viewport->doneCurrent();
    }
    if (previous && previousSurface)
        previous->makeCurrent(previousSurface);
}

float HxFrameDepth::distanceOf(float z) const
{
    if (z >= 1.0f)
        return -1;
    const float ndc = 2 * z - 1;
    const QMatrix4x4& p = m_projection;
    // Solves ndc = (p22 * z + p23) / (p32 * z + p33) for z, negated because the eye looks down -z.
    // With near 1 and far 3, p22 is -2, p23 is -3, p32 is -1 and p33 is 0, so depth 0.75 gives ndc
    // 0.5 and distance 2.
    return -(p(2, 3) - ndc * p(3, 3)) / (ndc * p(3, 2) - p(2, 2));
}

float HxFrameDepth::distanceAt(int px, int py) const
{
    if (px < 0 || py < 0 || px >= m_width || py >= m_height)
        return -1;
    const int row = m_height - 1 - py;
    if (!m_loaded[(row / c_tile) * m_tileCols + px / c_tile])
        return -1;
    return distanceOf(m_depth[row * m_width + px]);
}

bool HxFrameDepth::shows(float x, float y, float depth, float slack) const
{
    const int px = int(std::floor(x * m_ratio)), py = int(std::floor(y * m_ratio));
    const float drawn = distanceAt(px, py);
    // Negative covers off the frame, not loaded and nothing drawn alike.
    if (drawn < 0)
        return true;
    // The point may sit anywhere in its pixel, on a surface that slopes away:
    // the depth of the neighbours says how far that can reach.
    float spread = 0;
    for (const auto& d : {std::make_pair(-1, 0), std::make_pair(1, 0), std::make_pair(0, -1), std::make_pair(0, 1)}) {
        const float n = distanceAt(px + d.first, py + d.second);
        if (n >= 0)
            spread = std::max(spread, std::fabs(n - drawn));
    }
    // With drawn 10, a neighbour at 10.1 and slack 0.01, the limit is 10 + 0.2 + 0.01 + 0.02 =
    // 10.23.
    return depth <= drawn + 2 * spread + slack + 0.002f * drawn;
}
