/*
 * Two kinds of named value that signal when they change: a number held within a range, and a
 * reference to a node.
 */
#include <hx/hxproperty.h>

#include <hx/hxnode.h>

#include <algorithm>
#include <cmath>

// The bounds may come in either order. The value starts at the point of the range nearest 0:
// bounds 5 and 2 start it at 2.
HxProperty::HxProperty(const QString& name, double minValue, double maxValue, QObject* parent)
    : HxElement(name, parent), m_min(std::min(minValue, maxValue)), m_max(std::max(minValue, maxValue)),
      m_value(std::clamp(0.0, m_min, m_max))
{
}

HxProperty::~HxProperty() = default;

void HxProperty::setValue(double value)
{
    // NaN would pass through the clamp and, being unequal to itself, signal on every call.
    if (std::isnan(value))
        return;
    value = std::clamp(value, m_min, m_max);
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(value);
}

void HxProperty::setFavorite(bool favorite)
{
    if (favorite == m_favorite)
        return;
    m_favorite = favorite;
    emit favoriteChanged(favorite);
}

HxNodeProperty::HxNodeProperty(const QString& name, QObject* parent) : HxElement(name, parent) {}
HxNodeProperty::~HxNodeProperty() = default;

HxNode* HxNodeProperty::getValue() const
{
    return m_value.data();
}

void HxNodeProperty::setValue(HxNode* node)
{
    if (node == m_value)
        return;
    // Sent while getValue() still returns the old node.
    emit valueAboutToChange();
    m_value = node;
    emit valueChanged(node);
}
