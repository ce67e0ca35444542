#pragma once

#include <hx/hxglobal.h>

#include <QColor>
#include <QVector>

// A colour ramp over [0, 1] through ordered stops.
class HX_CORE_EXPORT HxColorGradient
{
public:
    struct Stop
    {
        double position;
        QColor color;
    };

    HxColorGradient() = default;
    // Stops are sorted by position; positions are clamped to [0, 1].
    explicit HxColorGradient(QVector<Stop> stops);

    const QVector<Stop>& getStops() const { return m_stops; }
    // The colour at `t`, clamped to [0, 1] and interpolated linearly between
    // the neighbouring stops; black when there are no stops.
    QColor colorAt(double t) const;

private:
    QVector<Stop> m_stops;
};

// Colours for subdivision weights: blue for 0 through green and yellow to red
// for the largest weight.
class HX_CORE_EXPORT HxWeightColorTable
{
public:
    explicit HxWeightColorTable(double maxWeight = 10.0);

    HxColorGradient* getColorGradient() { return &m_gradient; }
    const HxColorGradient* getColorGradient() const { return &m_gradient; }
    double getMaxWeight() const { return m_maxWeight; }
    // The colour of a weight; weights beyond the range take the end colours.
    QColor getColor(double weight) const;

private:
    double m_maxWeight;
    HxColorGradient m_gradient;
};
