#pragma once

#include <QVector3D>

#include <algorithm>

// An axis-aligned box in 3D that grows to include points; empty until the first.
class HxBox3
{
public:
    HxBox3() = default;

    // True until a point was included.
    bool isEmpty() const { return m_empty; }
    // Grows the box so that it holds `p`.
    void include(const QVector3D& p)
    {
        if (m_empty) {
            m_min = m_max = p;
            m_empty = false;
            return;
        }
        m_min = QVector3D(std::min(m_min.x(), p.x()), std::min(m_min.y(), p.y()), std::min(m_min.z(), p.z()));
        m_max = QVector3D(std::max(m_max.x(), p.x()), std::max(m_max.y(), p.y()), std::max(m_max.z(), p.z()));
    }
    // Corners; the origin while empty.
    QVector3D getMin() const { return m_min; }
    QVector3D getMax() const { return m_max; }
    // The middle of the box; the origin while empty.
    QVector3D getCenter() const { return (m_min + m_max) * 0.5f; }

private:
    QVector3D m_min;
    QVector3D m_max;
    bool m_empty = true;
};
