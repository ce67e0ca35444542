/*
 * Counts steps towards a total and holds a cancel flag, announcing its start through the
 * application.
 */
#include <hx/hxprogress.h>

#include <hx/hxapp.h>

#include <algorithm>

HxProgress::HxProgress(const QString& text, int totalSteps, bool canCancel, bool delayed)
    : m_text(text), m_total(std::max(totalSteps, 0)), m_canCancel(canCancel), m_delayed(delayed)
{
    if (HxApp* app = hxApp) {
        emit app->progressStarted(this);
        app->statusLine(text, true);
    }
}

HxProgress::~HxProgress()
{
    emit finished();
}

void HxProgress::step(int steps)
{
    // Negative steps count as 0 and the sum stops at the total: 8 of 10 plus 5 gives 10.
    m_done = std::clamp(m_done + std::max(steps, 0), 0, m_total);
    emit stepped(m_done, m_total);
}

void HxProgress::cancel()
{
    if (m_canCancel)
        m_cancelled = true;
}
