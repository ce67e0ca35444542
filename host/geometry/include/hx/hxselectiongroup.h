#pragma once

#include <hx/hxbase.h>
#include <hx/hxindexlist.h>
#include <hx/hxrefcounteditem.h>

// A named list of element indices: a selection set of facets, edges or
// vertices, or the member facets of a face group or surface. Shared by
// reference count.
class HX_CORE_EXPORT HxSelectionGroup : public HxBase, public HxIndexList, public HxRefCountedItem
{
    Q_OBJECT
public:
    explicit HxSelectionGroup(const QString& name = QString());
    ~HxSelectionGroup() override;
};

using HxSelectionGroupPtr = HxSharedPtr<HxSelectionGroup>;
using HxSelectionGroupList = QList<HxSelectionGroupPtr>;
