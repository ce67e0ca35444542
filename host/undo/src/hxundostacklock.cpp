/*
 * Locks the undo stack current at construction and unlocks that same one at destruction.
 */
#include <hx/hxundostacklock.h>

#include <hx/hxundostack.h>

HxUndoStackLock::HxUndoStackLock() : m_stack(HxUndoStack::current())
{
    if (m_stack)
        m_stack->lock();
}

HxUndoStackLock::~HxUndoStackLock()
{
    if (m_stack)
        m_stack->unlock();
}
