#pragma once

#include <hx/hxglobal.h>

#include <QObject>
#include <QStringList>

// The host's anonymous usage log: which commands people run, without who or
// on what. hxcore keeps the hook, empty unless a host installs a log
// (hxhost has none); code that uses it checks hxAnonymousLog for null.
class HX_CORE_EXPORT HxAnonymousLog : public QObject
{
    Q_OBJECT
public:
    explicit HxAnonymousLog(QObject* parent = nullptr);
    // Uninstalls itself if installed.
    ~HxAnonymousLog() override;

    // The installed log, or null.
    static HxAnonymousLog* instance();
    // Installs `log` (null: none); the caller keeps ownership.
    static void setInstance(HxAnonymousLog* log);

    // Records that `what` (an action's class name, say) was used, unless logging is paused.
    void logEvent(const QString& what);
    QStringList getEvents() const { return m_events; }

    // Stops (true) or resumes (false) recording, for work that runs many
    // commands on a person's behalf. Not counted: one false resumes. Emits
    // loggingPausedChanged on a change.
    void pauseLogging(bool pause);
    bool isLoggingPaused() const { return m_paused; }

signals:
    void loggingPausedChanged(bool paused);

private:
    QStringList m_events;
    bool m_paused = false;
};

#define hxAnonymousLog (HxAnonymousLog::instance())
