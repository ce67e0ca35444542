#include "app/hxlogpanel.h"

#include <hx/hxapp.h>

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>


HxLogPanel::HxLogPanel(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("HxLogPanel"));
    setReadOnly(true);
    // A line says what a command did in one sentence: read whole, not scrolled to.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    if (HxApp* app = hxApp) {
        for (const QString& line : app->getLog())
            appendPlainText(line);
        connect(app, &HxApp::logged, this, &QPlainTextEdit::appendPlainText);
    }
}

HxLogPanel::~HxLogPanel() = default;

namespace {
// Whether the person closed the Log, and the lines written since. Once they
// have closed it, new lines wait for them: a button on the status line counts
// them and opens the Log.
class LogDockState : public QObject
{
public:
    // Found by its name: without a meta-object of its own, a search by type would take any child.
    static constexpr char c_name[] = "HxLogDockState";

    LogDockState(QDockWidget* dock, QMainWindow* window) : QObject(dock), m_dock(dock)
    {
        setObjectName(QLatin1String(c_name));
        m_unread = new QToolButton(window);
        m_unread->setObjectName(QStringLiteral("HxHostLogUnreadBtn"));
        m_unread->setAutoRaise(true);
        m_unread->setToolTip(HxLogPanel::tr("Shows the Log with the lines written since it was closed."));
        m_unread->hide();
        window->statusBar()->addPermanentWidget(m_unread);
        connect(m_unread, &QToolButton::clicked, this, &LogDockState::reopen);
        connect(dock->toggleViewAction(), &QAction::triggered, this, [this](bool shown) {
            if (shown)
                reopen();
            else
                m_closed = true;
        });
        // A close event comes from the title bar's button, never from the program's hide().
        dock->installEventFilter(this);
        if (HxApp* app = hxApp)
            connect(app, &HxApp::logged, this, &LogDockState::logged);
    }

    void reopen()
    {
        forget();
        m_dock->show();
        m_dock->raise();
    }
    void forget()
    {
        m_closed = false;
        m_count = 0;
        m_unread->hide();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            m_closed = true;
        return false;
    }

private:
    void logged()
    {
        if (!m_closed) {
            reopen();
            return;
        }
        ++m_count;
        m_unread->setText(m_count == 1 ? HxLogPanel::tr("Log: 1 new line") : HxLogPanel::tr("Log: %1 new lines").arg(m_count));
        m_unread->show();
    }

    QDockWidget* m_dock;
    QToolButton* m_unread = nullptr;
    bool m_closed = false;
    int m_count = 0;
};
} // namespace

QDockWidget* HxLogPanel::addDock(QMainWindow* window)
{
    auto* dock = new QDockWidget(tr("Log"), window);
    dock->setObjectName(QStringLiteral("HxHostLogDock"));
    dock->setWidget(new HxLogPanel(dock));
    window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    // Out of the way until there is something to read.
    dock->setVisible(hxApp && !hxApp->getLog().isEmpty());
    new LogDockState(dock, window);
    return dock;
}

void HxLogPanel::forgetClosed(QDockWidget* dock)
{
    if (QObject* state = dock->findChild<QObject*>(QLatin1String(LogDockState::c_name), Qt::FindDirectChildrenOnly))
        static_cast<LogDockState*>(state)->forget();
}
