#include "pane/hxpolygonweightdisplayfullrebuildevent.h"

// Registered while the library's static objects are built, so the number is
// fixed before any view can post one.
static const QEvent::Type s_fullRebuildEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

HxPolygonWeightDisplayFullRebuildEvent::HxPolygonWeightDisplayFullRebuildEvent() : QEvent(s_fullRebuildEventType) {}

HxPolygonWeightDisplayFullRebuildEvent::~HxPolygonWeightDisplayFullRebuildEvent() = default;

QEvent::Type HxPolygonWeightDisplayFullRebuildEvent::eventType()
{
    return s_fullRebuildEventType;
}
