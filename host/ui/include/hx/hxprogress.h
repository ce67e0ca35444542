#pragma once

#include <hx/hxglobal.h>

#include <QObject>
#include <QString>

// Reports the progress of work that holds the interface thread, from
// construction to destruction. It announces itself through
// HxApp::progressStarted, so that a host with a window can show it, and puts
// its text in the status line; without a host application it only counts.
class HX_CORE_EXPORT HxProgress : public QObject
{
    Q_OBJECT
public:
    // `totalSteps` steps of work described by `text`.
    //   `canCancel`  the host offers a Cancel button; wasCancelled() tells the work.
    //   `delayed`    the host shows the progress only once the work has lasted
    //                a moment, so that short work flashes nothing; false shows it at once.
    HxProgress(const QString& text, int totalSteps, bool canCancel, bool delayed);
    // Ends the progress: emits finished().
    ~HxProgress() override;

    QString getText() const { return m_text; }
    int getTotalSteps() const { return m_total; }
    int getStepsDone() const { return m_done; }
    bool canCancel() const { return m_canCancel; }
    bool isDelayed() const { return m_delayed; }

    // Marks `steps` more steps done (never past the total) and emits stepped().
    void step(int steps = 1);
    // Asks the work to stop, if it can be cancelled; the work polls wasCancelled().
    void cancel();
    bool wasCancelled() const { return m_cancelled; }

signals:
    void stepped(int done, int total);
    void finished();

private:
    QString m_text;
    int m_total;
    int m_done = 0;
    bool m_canCancel;
    bool m_delayed;
    bool m_cancelled = false;
};
