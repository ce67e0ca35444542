#pragma once

#include <QEvent>

// Posted to the Details view to run one full rebuild of its list; further
// requests while one is in flight are merged into it.
class HxPolygonWeightDisplayFullRebuildEvent : public QEvent
{
public:
    HxPolygonWeightDisplayFullRebuildEvent();
    ~HxPolygonWeightDisplayFullRebuildEvent() override;

    // The event type, registered once when the library is loaded.
    static QEvent::Type eventType();
};
