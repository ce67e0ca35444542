#pragma once

#include <QStandardItem>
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

// Shows `weight` in a weight cell through the base class, so that showing it
// does not write it back.
inline void hxShowWeight(QStandardItem* item, float weight)
{
    item->QStandardItem::setData(QVariant(weight), Qt::DisplayRole);
    item->QStandardItem::setData(QVariant(weight), Qt::EditRole);
}

// An edit of a weight cell, display and edit role only: when the value
// passes hxWeightFromValue and `store(weight)` writes it into the mesh, the
// cell shows the value. Anything else leaves the cell as it was.
template <class Store>
void hxEditWeight(QStandardItem* item, const QVariant& value, int role, Store store)
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return;
    float weight = 0.0f;
    if (!hxWeightFromValue(value, &weight) || !store(weight))
        return;
    item->QStandardItem::setData(value, role);
}
