#pragma once

#include <QPlainTextEdit>

class QDockWidget;
class QMainWindow;

// The host's log (HxApp::getLog), read only, a line per entry; new lines are
// appended as they are written.
class HxLogPanel : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit HxLogPanel(QWidget* parent = nullptr);
    ~HxLogPanel() override;

    // Puts a "Log" dock holding a panel at the bottom of `window`, hidden
    // while the log is empty. A line logged while it is hidden shows it
    // again, so that a prompt's "See log" leads somewhere, unless the person
    // closed it: then a button on the status line counts the new lines and
    // opens it.
    static QDockWidget* addDock(QMainWindow* window);
    // The Log of `dock` shows itself again on the next line, as at the start.
    static void forgetClosed(QDockWidget* dock);
};
