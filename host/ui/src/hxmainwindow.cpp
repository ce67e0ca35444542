#include <hx/hxmainwindow.h>

#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxviewportmgr.h>

HxMainWindow::HxMainWindow(Managers managers, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("HxMainWindow"));
    // The interface first: the host's actions follow the viewport manager from their init().
    if (hxApp && !HxApp::getInterface())
        hxApp->setInterface(this);
    if (managers & ViewportManager)
        m_viewportMgr = new HxViewportMgr(this);
    if (managers & ActionManager)
        m_actionMgr = new HxActionMgr(this);
}

HxMainWindow::~HxMainWindow()
{
    if (hxApp && HxApp::getInterface() == this)
        hxApp->setInterface(nullptr);
    // Tools and actions go before the window's widgets: a tool's pane may live
    // in the widget tree and tools save their settings as they go.
    delete m_actionMgr;
    delete m_viewportMgr;
}
