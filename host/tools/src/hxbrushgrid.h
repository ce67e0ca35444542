#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QSize>
#include <QVector>

#include <cmath>

class Hx3DViewport;

// One element as the viewport shows it: window position (pixels, y down),
// distance in front of the eye, element number.
struct HxBrushPoint
{
    float x = 0;
    float y = 0;
    float depth = 0;
    qint32 index = -1;
};

// Element points binned by the square of the window they fall in, so that a
// brush only looks at the squares it covers. Points behind the eye or outside
// the window are left out. The squares hold element numbers only; the few
// points under a brush are projected again as it visits them.
class HxBrushGrid
{
public:
    // Projects `count` points (three floats each, kept by the caller while
    // the grid is used) with the viewport's transforms, as
    // Hx3DViewport::worldToScreen does, and bins them.
    void build(const float* xyz, int count, const QMatrix4x4& view, const QMatrix4x4& viewProjection, const QSize& size);
    void clear();

    // Calls f(point) for every point within `radius` of `centre`.
    template <class F>
    void forEachWithin(const QPointF& centre, double radius, F&& f) const
    {
        if (m_cols == 0)
            return;
        const double r2 = radius * radius;
        const int c0 = std::max(0, int(std::floor((centre.x() - radius) / c_cell)));
        const int c1 = std::min(m_cols - 1, int(std::floor((centre.x() + radius) / c_cell)));
        const int r0 = std::max(0, int(std::floor((centre.y() - radius) / c_cell)));
        const int r1 = std::min(m_rows - 1, int(std::floor((centre.y() + radius) / c_cell)));
        for (int row = r0; row <= r1; ++row) {
            for (int col = c0; col <= c1; ++col) {
                const int cell = row * m_cols + col;
                for (int i = m_start[cell]; i < m_start[cell + 1]; ++i) {
                    HxBrushPoint p;
                    p.index = m_indices[i];
                    const float* world = m_xyz + 3 * p.index;
                    project(world, p.x, p.y);
                    const double dx = p.x - centre.x(), dy = p.y - centre.y();
                    if (dx * dx + dy * dy > r2)
                        continue;
                    p.depth = -(m_view[2] * world[0] + m_view[6] * world[1] + m_view[10] * world[2] + m_view[14]);
                    f(p);
                }
            }
        }
    }

private:
    static constexpr int c_cell = 16; // pixels

    // Window position of a world point; false behind the eye or outside the window.
    bool project(const float* p, float& x, float& y) const
    {
        const float* m = m_viewProjection;
        const float w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
        if (!(w > 0))
            return false;
        const float inv = 1.0f / w;
        x = ((m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12]) * inv * 0.5f + 0.5f) * m_width;
        y = (0.5f - (m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13]) * inv * 0.5f) * m_height;
        return x >= 0 && x < m_width && y >= 0 && y < m_height;
    }

    const float* m_xyz = nullptr;
    float m_viewProjection[16] = {}; // column major
    float m_view[16] = {};
    float m_width = 0;
    float m_height = 0;
    int m_cols = 0;
    int m_rows = 0;
    QVector<int> m_start; // per square, where its points begin; one more at the end
    QVector<int> m_indices;
    // Scratch: each input point's square (-1 when left out), where each square is filled to.
    QVector<int> m_cellOf;
    QVector<int> m_next;
};

// The depth buffer of a viewport's drawn frame, read from its framebuffer in
// tiles as the brush first needs them and kept until the next frame.
class HxFrameDepth
{
public:
    // Forgets what was read: a new frame of `viewport`, drawn with `projection`.
    void reset(Hx3DViewport* viewport, const QMatrix4x4& projection);
    // Reads the tiles under a circle of window coordinates not read yet.
    void load(const QPointF& centre, double radius);
    // Whether a point at window position (x, y), `depth` in front of the eye,
    // shows: nothing drawn there lies nearer than `slack` plus what the depth
    // of the pixel's neighbourhood leaves open. Points off the frame show.
    bool shows(float x, float y, float depth, float slack) const;

private:
    static constexpr int c_tile = 64; // device pixels

    // Distance from the eye of a depth buffer value; negative for the far plane (nothing drawn).
    float distanceOf(float z) const;
    float distanceAt(int px, int py) const;

    Hx3DViewport* m_viewport = nullptr;
    QMatrix4x4 m_projection;
    int m_width = 0; // device pixels
    int m_height = 0;
    double m_ratio = 1;
    int m_tileCols = 0;
    QVector<float> m_depth; // rows bottom up, as read
    QVector<bool> m_loaded;
};
