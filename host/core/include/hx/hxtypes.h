#pragma once

#include <QList>
#include <QMetaType>

// A list of element indices (vertex, edge or facet numbers).
using HxIntList = QList<int>;
