#pragma once

#include <hx/hxglobal.h>

#include <QMainWindow>

class HxActionMgr;
class HxViewportMgr;

// The host's main window with its viewport and action managers. It makes
// itself hxApp's interface while it lives.
class HX_CORE_EXPORT HxMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    enum Manager { ViewportManager = 0x1, ActionManager = 0x2, AllManagers = 0x3 };
    Q_DECLARE_FLAGS(Managers, Manager)

    explicit HxMainWindow(Managers managers = AllManagers, QWidget* parent = nullptr);
    ~HxMainWindow() override;

    // Null when the window was built without it.
    HxViewportMgr* getViewportMgr() const { return m_viewportMgr; }
    HxActionMgr* getActionMgr() const { return m_actionMgr; }

private:
    HxViewportMgr* m_viewportMgr = nullptr;
    HxActionMgr* m_actionMgr = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(HxMainWindow::Managers)
