#pragma once

#include <hx/hxglobal.h>

#include <QList>
#include <QObject>
#include <QPointer>

#include <hx/hxviewtool.h>

class HxClassFactory;

// Keeps the viewport tools, the active one, and redraw requests.
class HX_CORE_EXPORT HxViewportMgr : public QObject
{
    Q_OBJECT
public:
    // Keyboard modifiers of a viewport mouse event as the tools see them.
    enum ViewMouseModifier { NoModifier = 0, ShiftModifier = 1, CtrlModifier = 2, AltModifier = 4 };
    Q_ENUM(ViewMouseModifier)

    explicit HxViewportMgr(QObject* parent = nullptr);
    ~HxViewportMgr() override;

    // Adds a tool and takes ownership.
    void addTool(HxViewTool* tool);
    // Creates, once each, the tools the factories make and adds them.
    void createTools(const QList<HxClassFactory*>& factories);
    QList<HxViewTool*> getTools() const;
    HxViewTool* findTool(const QString& className) const;

    HxViewTool* getActiveTool() const { return m_active; }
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
    // The viewports should redraw.
    void redraw();

private:
    QList<QPointer<HxViewTool>> m_tools;
    QPointer<HxViewTool> m_active;
    int m_lockDepth = 0;
    bool m_redrawPending = false;
};
