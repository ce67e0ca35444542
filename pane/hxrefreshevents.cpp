#include "pane/hxrefreshevents.h"

// Registered while the library's static objects are built, view state first;
// both live in this file so that their order is fixed.
static const QEvent::Type s_viewStateEventType = static_cast<QEvent::Type>(QEvent::registerEventType());
static const QEvent::Type s_topologyEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

HxRefreshViewStateEvent::HxRefreshViewStateEvent() : QEvent(s_viewStateEventType) {}
HxRefreshViewStateEvent::~HxRefreshViewStateEvent() = default;

QEvent::Type HxRefreshViewStateEvent::eventType()
{
    return s_viewStateEventType;
}

HxRefreshTopologyEvent::HxRefreshTopologyEvent() : QEvent(s_topologyEventType) {}
HxRefreshTopologyEvent::~HxRefreshTopologyEvent() = default;

QEvent::Type HxRefreshTopologyEvent::eventType()
{
    return s_topologyEventType;
}
