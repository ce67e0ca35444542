#pragma once

#include <QProgressDialog>

class HxProgress;

// Shows one of hxcore's progress reports over a window: a window-modal
// dialog that appears once the work has lasted a moment (at once when the
// report is not delayed), with Cancel when the work can stop, and goes when
// the report ends.
class HxProgressDialog : public QProgressDialog
{
    Q_OBJECT
public:
    // How long delayed work runs before the dialog appears.
    static constexpr int c_delayMs = 500;

    HxProgressDialog(HxProgress* progress, QWidget* parent);
    ~HxProgressDialog() override;

    // Shows every report that starts while `window` is visible; while it is
    // hidden (a script runs) nothing is shown, and the status line alone tells.
    static void showReportsOver(QWidget* window);
};
