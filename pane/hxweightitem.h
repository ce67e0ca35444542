#pragma once

#include <QVariant>

// The rule a weight cell applies to a new value: it must read as a number
// and, as a float, be at least 0 (NaN is not). Writes the float on success.
inline bool hxWeightFromValue(const QVariant& value, float* weight)
{
    bool ok = false;
    const float w = static_cast<float>(value.toDouble(&ok));
    if (!ok || !(w >= 0.0f))
        return false;
    *weight = w;
    return true;
}
