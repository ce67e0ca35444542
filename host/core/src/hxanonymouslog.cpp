/*
 * Events collect in memory in call order, repeats included, and callers reach the log through one
 * process-wide pointer.
 */
#include <hx/hxanonymouslog.h>

#include <QPointer>

static QPointer<HxAnonymousLog> s_log;

HxAnonymousLog::HxAnonymousLog(QObject* parent) : QObject(parent) {}

HxAnonymousLog::~HxAnonymousLog()
{
    // A log that was replaced earlier must leave its successor installed.
    if (s_log == this)
        s_log = nullptr;
}

HxAnonymousLog* HxAnonymousLog::instance()
{
    return s_log.data();
}

void HxAnonymousLog::setInstance(HxAnonymousLog* log)
{
    s_log = log;
}

void HxAnonymousLog::logEvent(const QString& what)
{
    if (!m_paused)
        m_events << what;
}

void HxAnonymousLog::pauseLogging(bool pause)
{
    if (pause == m_paused)
        return;
    m_paused = pause;
    emit loggingPausedChanged(pause);
}
