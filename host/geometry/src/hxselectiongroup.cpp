/*
 * Hands the name on to HxBase and defaults the destructor.
 */
#include <hx/hxselectiongroup.h>

HxSelectionGroup::HxSelectionGroup(const QString& name) : HxBase(name) {}
HxSelectionGroup::~HxSelectionGroup() = default;
