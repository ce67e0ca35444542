/*
 * Turns a weight into a colour by dividing it by the maximum and looking up the result in a ramp
 * from blue through cyan, green and yellow to red. The gradient clamps and sorts its stops at
 * construction, so a lookup can end at the first stop at or past the requested position.
 */
#include <hx/hxweightcolortable.h>

#include <algorithm>

HxColorGradient::HxColorGradient(QVector<Stop> stops) : m_stops(std::move(stops))
{
    for (Stop& s : m_stops)
        s.position = std::clamp(s.position, 0.0, 1.0);
    // Stable, so stops that share a position keep their given order and make a hard colour change
    // there.
    std::stable_sort(m_stops.begin(), m_stops.end(),
                     [](const Stop& a, const Stop& b) { return a.position < b.position; });
}

QColor HxColorGradient::colorAt(double t) const
{
    if (m_stops.isEmpty())
        return QColor(Qt::black);
    t = std::clamp(t, 0.0, 1.0);
    if (t <= m_stops.first().position)
        return m_stops.first().color;
    for (int i = 1; i < m_stops.size(); ++i) {
        const Stop& a = m_stops[i - 1];
        const Stop& b = m_stops[i];
        if (t <= b.position) {
            const double span = b.position - a.position;
            const double u = span > 0 ? (t - a.position) / span : 1.0;
            return QColor::fromRgbF(a.color.redF() + u * (b.color.redF() - a.color.redF()),
                                    a.color.greenF() + u * (b.color.greenF() - a.color.greenF()),
                                    a.color.blueF() + u * (b.color.blueF() - a.color.blueF()),
                                    a.color.alphaF() + u * (b.color.alphaF() - a.color.alphaF()));
        }
    }
    return m_stops.last().color;
}

// A maximum of zero or less becomes 1, so getColor() never divides by zero.
HxWeightColorTable::HxWeightColorTable(double maxWeight)
    : m_maxWeight(maxWeight > 0 ? maxWeight : 1.0),
      m_gradient({{0.0, QColor(0, 0, 255)},
                  {0.25, QColor(0, 255, 255)},
                  {0.5, QColor(0, 255, 0)},
                  {0.75, QColor(255, 255, 0)},
                  {1.0, QColor(255, 0, 0)}})
{
}

QColor HxWeightColorTable::getColor(double weight) const
{
    // With a maximum of 2, weight 0.75 gives 0.375, halfway between cyan and green.
    return m_gradient.colorAt(weight / m_maxWeight);
}
