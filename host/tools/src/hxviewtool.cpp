/*
 * Base behaviour of a viewport tool: it tracks whether it is active, signals changes, and
 * otherwise supplies neutral defaults, with no widgets, nothing drawn and mouse events reported as
 * unhandled.
 */
#include <hx/hxviewtool.h>

HxViewTool::HxViewTool(const QString& name) : HxBase(name) {}
HxViewTool::~HxViewTool() = default;

void HxViewTool::activate()
{
    // The flag changes before the signal, so slots see the new state.
    m_active = true;
    emit activated();
}

void HxViewTool::deactivate()
{
    m_active = false;
    emit deactivated();
}

QWidget* HxViewTool::getOptionsWidget()
{
    return nullptr;
}

QWidget* HxViewTool::getAssignWidget()
{
    return nullptr;
}

void HxViewTool::resetSettings() {}

int HxViewTool::getOptionsMenuVersion() const
{
    return 1;
}

void HxViewTool::draw(const HxDrawStyle&, Hx3DViewport*) const {}

HxColorGradient* HxViewTool::getWeightColorGradient()
{
    return nullptr;
}

bool HxViewTool::mousePress(Hx3DViewport*, QMouseEvent*, int)
{
    return false;
}

bool HxViewTool::mouseMove(Hx3DViewport*, QMouseEvent*, int)
{
    return false;
}

bool HxViewTool::mouseRelease(Hx3DViewport*, QMouseEvent*, int)
{
    return false;
}

bool HxViewTool::mouseDoubleClick(Hx3DViewport*, QMouseEvent*, int)
{
    return false;
}

void HxViewTool::contextMenu(Hx3DViewport*, HxMenu*, const QPoint&) {}

void HxViewTool::buildOptionsMenu(HxActionMenu*) const {}

// HxViewportMgr::addTool connects this signal to requestRedraw, so calls made while redraws are
// locked are merged.
void HxViewTool::drawnDataChanged()
{
    emit redrawRequested();
}
