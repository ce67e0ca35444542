#pragma once

#include <hx/hxglobal.h>

#include <QObject>

#include <functional>

class Hx3DViewport;
class HxColorGradient;
class HxObject;
class HxDrawStyle;
class QMouseEvent;

// What a viewport asks of the tool active in it: its overlay, the ramp
// subdivision weights are coloured with, and the mouse. HxViewTool is one.
class HX_CORE_EXPORT HxViewportTool
{
public:
    virtual ~HxViewportTool();

    // What the tool picks in the viewport, and of which object: the viewport
    // draws that object's wires (edges, and vertices as dots) where the tool
    // picks edges or vertices. PICK_NONE (the default): nothing.
    enum PickedElements { PICK_NONE = -1, PICK_FACETS = 0, PICK_EDGES = 1, PICK_VERTICES = 2 };
    virtual int getPickedElements() const { return PICK_NONE; }
    virtual const HxObject* getPickedObject() const { return nullptr; }

    // Draws the tool's overlay into a viewport whose context is current.
    virtual void draw(const HxDrawStyle& style, Hx3DViewport* viewport) const = 0;
    // The ramp the viewport colours subdivision weights with; null shows none.
    virtual HxColorGradient* getWeightColorGradient() = 0;
    // Left-button mouse input; `modifier` is a ViewMouseModifier
    // combination. True when the tool used the event.
    virtual bool mousePress(Hx3DViewport* viewport, QMouseEvent* event, int modifier) = 0;
    virtual bool mouseMove(Hx3DViewport* viewport, QMouseEvent* event, int modifier) = 0;
    virtual bool mouseRelease(Hx3DViewport* viewport, QMouseEvent* event, int modifier) = 0;
    virtual bool mouseDoubleClick(Hx3DViewport* viewport, QMouseEvent* event, int modifier) = 0;
};

// What hands viewports their active tool and asks them to redraw; the
// viewport manager (HxViewportMgr) is one.
class HX_CORE_EXPORT HxViewportToolSource : public QObject
{
    Q_OBJECT
public:
    // Keyboard modifiers of a viewport mouse event as the tools see them.
    enum ViewMouseModifier { NoModifier = 0, ShiftModifier = 1, CtrlModifier = 2, AltModifier = 4 };
    Q_ENUM(ViewMouseModifier)

    explicit HxViewportToolSource(QObject* parent = nullptr);
    ~HxViewportToolSource() override;

    // The tool viewport input goes to, or null.
    virtual HxViewportTool* getViewportTool() const = 0;

    // The source of a viewport made without one: the application's, looked
    // up each time through what setDefault() installed (null: none).
    static HxViewportToolSource* getDefault();
    static void setDefault(std::function<HxViewportToolSource*()> lookup);

signals:
    // The viewports should redraw.
    void redraw();
};
