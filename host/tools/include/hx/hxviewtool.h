#pragma once

#include <hx/hxbase.h>
#include <hx/hxviewporttool.h>

class Hx3DViewport;
class HxActionMenu;
class HxColorGradient;
class HxDrawStyle;
class HxMenu;
class QMouseEvent;
class QPoint;
class QWidget;

// Base of viewport tools. The viewport manager activates one at a time and
// routes viewport input and drawing to it.
class HX_CORE_EXPORT HxViewTool : public HxBase, public HxViewportTool
{
    Q_OBJECT
public:
    explicit HxViewTool(const QString& name);
    ~HxViewTool() override;

    // Called by the viewport manager when the tool becomes active; emits activated().
    virtual void activate();
    // Called when another tool takes over; emits deactivated().
    virtual void deactivate();
    bool isActive() const { return m_active; }

    // The tool's options pane, shown by the host while the tool is active; none by default.
    virtual QWidget* getOptionsWidget();
    // A widget the host shows with the options pane; none by default.
    virtual QWidget* getAssignWidget();
    // Version of the options menu's layout; the host rebuilds a cached menu when it changes.
    virtual int getOptionsMenuVersion() const;
    // Goes back to the options a first start has, once the host has forgotten
    // every saved setting; nothing by default.
    virtual void resetSettings();

    // Draws the tool's overlay into a viewport whose context is current; nothing by default.
    void draw(const HxDrawStyle& style, Hx3DViewport* viewport) const override;
    // The ramp the viewports colour subdivision weights with (0 to the
    // infinitely sharp weight) while the tool is active; null, the default, shows none.
    HxColorGradient* getWeightColorGradient() override;

    // Viewport mouse input (left button; navigation and the context menu are
    // the viewport's). `modifier` is an HxViewportMgr::ViewMouseModifier
    // combination. True when the tool used the event; false by default.
    bool mousePress(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;
    bool mouseMove(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;
    bool mouseRelease(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;
    bool mouseDoubleClick(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;

    // Fills the viewport's context menu for a right click at `point`; nothing by default.
    virtual void contextMenu(Hx3DViewport* viewport, HxMenu* menu, const QPoint& point);
    // Fills the tool's options menu; nothing by default.
    virtual void buildOptionsMenu(HxActionMenu* menu) const;

    // Asks the viewports to redraw because what the tool draws changed.
    void drawnDataChanged();

signals:
    void activated();
    void deactivated();
    // Emitted by drawnDataChanged(); the viewport manager redraws on it.
    void redrawRequested();

private:
    bool m_active = false;
};
