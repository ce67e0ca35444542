#pragma once

#include <hx/hxglobal.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <hx/hxviewporttool.h>
#include <hx/hxviewtool.h>

class HxClassFactory;

// Keeps the viewport tools, the active one, and redraw requests.
class HX_CORE_EXPORT HxViewportMgr : public HxViewportToolSource
{
    Q_OBJECT
public:
    explicit HxViewportMgr(QObject* parent = nullptr);
    ~HxViewportMgr() override;

    // Adds a tool and takes ownership.
    void addTool(HxViewTool* tool);
    // Creates, once each, the tools the factories make and adds them.
    void createTools(const QList<HxClassFactory*>& factories);
    QList<HxViewTool*> getTools() const;
    HxViewTool* findTool(const QString& className) const;

    HxViewTool* getActiveTool() const { return m_active; }
    // The active tool, for the viewports.
    HxViewportTool* getViewportTool() const override;
    // Deactivates the active tool, then activates `tool` (null: none).
    void setActiveTool(HxViewTool* tool);
    // Activates the tool of that class; false when there is none.
    bool activateTool(const QString& className);

    // While locked, redraw requests are held and one redraw follows the last unlock.
    void lockRedraws();
    void unlockRedraws();
    bool redrawsLocked() const { return m_lockDepth > 0; }

public slots:
    void requestRedraw();
    // The active tool, for scripts.
    QObject* activeTool() const { return getActiveTool(); }
    // Activates the tool of that class name, for scripts; false when there is none.
    bool activate(const QString& className) { return activateTool(className); }

signals:
    void activeToolChanged(HxViewTool* tool);

private:
    QList<QPointer<HxViewTool>> m_tools;
    QPointer<HxViewTool> m_active;
    int m_lockDepth = 0;
    bool m_redrawPending = false;
};
