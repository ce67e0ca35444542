#pragma once

#include <hx/hxglobal.h>

#include <QPointer>

class HxApp;

// Locks hxApp's undo stack while it exists: edits made meanwhile record no
// undo step. Does nothing without an application object.
class HX_CORE_EXPORT HxUndoStackLock
{
public:
    HxUndoStackLock();
    ~HxUndoStackLock();
    HxUndoStackLock(const HxUndoStackLock&) = delete;
    HxUndoStackLock& operator=(const HxUndoStackLock&) = delete;

private:
    QPointer<HxApp> m_app;
};
