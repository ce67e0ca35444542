#pragma once

#include <hx/hxglobal.h>

#include <QPointer>

class HxUndoStack;

// Locks the current undo stack (HxUndoStack::current) while it exists: edits
// made meanwhile record no undo step. Does nothing without one.
class HX_CORE_EXPORT HxUndoStackLock
{
public:
    HxUndoStackLock();
    ~HxUndoStackLock();
    HxUndoStackLock(const HxUndoStackLock&) = delete;
    HxUndoStackLock& operator=(const HxUndoStackLock&) = delete;

private:
    QPointer<HxUndoStack> m_stack;
};
