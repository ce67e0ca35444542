#include <hx/hxundostacklock.h>

#include <hx/hxapp.h>

HxUndoStackLock::HxUndoStackLock() : m_app(hxApp)
{
    if (m_app)
        m_app->lockUndoStack();
}

HxUndoStackLock::~HxUndoStackLock()
{
    if (m_app)
        m_app->unlockUndoStack();
}
