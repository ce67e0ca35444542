#include "app/hxlogpanel.h"

#include <hx/hxapp.h>

#include <QDockWidget>
#include <QMainWindow>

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

QDockWidget* HxLogPanel::addDock(QMainWindow* window)
{
    auto* dock = new QDockWidget(tr("Log"), window);
    dock->setObjectName(QStringLiteral("HxHostLogDock"));
    dock->setWidget(new HxLogPanel(dock));
    window->addDockWidget(Qt::BottomDockWidgetArea, dock);
    // Out of the way until there is something to read.
    dock->setVisible(hxApp && !hxApp->getLog().isEmpty());
    if (HxApp* app = hxApp) {
        connect(app, &HxApp::logged, dock, [dock] {
            dock->show();
            dock->raise();
        });
    }
    return dock;
}
