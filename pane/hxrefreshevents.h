#pragma once

#include <QEvent>

// Posted to the options frame to recount the group list once; requests made
// while one is in flight are merged into it.
class HxRefreshViewStateEvent : public QEvent
{
public:
    HxRefreshViewStateEvent();
    ~HxRefreshViewStateEvent() override;

    // The event type, registered once when the library is loaded.
    static QEvent::Type eventType();
};

// Posted to the options frame to rebuild the group tree once after the
// current shape's topology changed.
class HxRefreshTopologyEvent : public QEvent
{
public:
    HxRefreshTopologyEvent();
    ~HxRefreshTopologyEvent() override;

    // The event type, registered once when the library is loaded, after the view state's.
    static QEvent::Type eventType();
};
