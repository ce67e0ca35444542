/*
 * Turns each progress report that starts over a visible window into a modal dialog, which follows
 * the report's steps, passes Cancel back to it and deletes itself when it finishes.
 */
#include "app/hxprogressdialog.h"

#include <hx/hxapp.h>
#include <hx/hxprogress.h>

#include <QApplication>

#include <algorithm>

// A total of 0 becomes 1, since Qt shows a range of 0 to 0 as a busy indicator.
HxProgressDialog::HxProgressDialog(HxProgress* progress, QWidget* parent)
    : QProgressDialog(progress->getText(), QString(), 0, std::max(progress->getTotalSteps(), 1), parent)
{
    setObjectName(QStringLiteral("HxProgressDialog"));
    setWindowTitle(QApplication::applicationName());
    setWindowModality(Qt::WindowModal);
    // Reaching the last step must not hide or reset the dialog; only the report's finished signal
    // closes it.
    setAutoClose(false);
    setAutoReset(false);
    if (progress->canCancel())
        setCancelButtonText(tr("Cancel"));
    else
        setCancelButton(nullptr);
    setMinimumDuration(progress->isDelayed() ? c_delayMs : 0);
    connect(progress, &HxProgress::stepped, this, [this](int done, int) { setValue(done); });
    connect(this, &QProgressDialog::canceled, progress, &HxProgress::cancel);
    connect(progress, &HxProgress::finished, this, [this] {
        hide();
        deleteLater();
    });
    setValue(0);
    if (!progress->isDelayed())
        show();
}

HxProgressDialog::~HxProgressDialog() = default;

void HxProgressDialog::showReportsOver(QWidget* window)
{
    // With the window as context, the connection ends when the window is destroyed.
    connect(hxApp, &HxApp::progressStarted, window, [window](HxProgress* progress) {
        if (window->isVisible())
            new HxProgressDialog(progress, window);
    });
}
