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
// the window are left out.
class HxBrushGrid
{
public:
    // Projects `count` points (three floats each) with the viewport's
    // transforms, as Hx3DViewport::worldToScreen does, and bins them.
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
                    const HxBrushPoint& p = m_points[i];
                    const double dx = p.x - centre.x(), dy = p.y - centre.y();
                    if (dx * dx + dy * dy <= r2)
                        f(p);
                }
            }
        }
    }

private:
    static constexpr int c_cell = 16; // pixels

    int m_cols = 0;
    int m_rows = 0;
    QVector<int> m_start; // per square, where its points begin; one more at the end
    QVector<HxBrushPoint> m_points;
    QVector<int> m_cellOf; // scratch: each input point's square, -1 when left out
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
