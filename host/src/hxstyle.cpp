/*
 * Defines HxStyle's constructor and destructor, both defaulted, out of line.
 */
#include <hx/hxstyle.h>

HxStyle::HxStyle() = default;
HxStyle::~HxStyle() = default;
