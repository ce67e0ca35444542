/*
 * Owns the viewport tools, switches between them and passes on their redraw requests. Tools come
 * in through addTool, directly or from class factories, and at most one is active at a time.
 * Redraws requested under a lock are merged into one, emitted when the last lock is released.
 */
#include <hx/hxviewportmgr.h>

#include <hx/hxclassfactory.h>
#include <hx/hxviewtool.h>

HxViewportMgr::HxViewportMgr(QObject* parent) : HxViewportToolSource(parent) {}

HxViewportMgr::~HxViewportMgr()
{
    // Done first, so the active tool is deactivated while it and the other tools still exist.
    setActiveTool(nullptr);
    for (const QPointer<HxViewTool>& tool : qAsConst(m_tools))
        delete tool.data();
}

void HxViewportMgr::addTool(HxViewTool* tool)
{
    // A second add would connect the signal twice and double each redraw.
    if (!tool || m_tools.contains(tool))
        return;
    tool->setParent(this);
    m_tools.append(tool);
    connect(tool, &HxViewTool::redrawRequested, this, &HxViewportMgr::requestRedraw);
}

void HxViewportMgr::createTools(const QList<HxClassFactory*>& factories)
{
    for (HxClassFactory* f : factories) {
        if (!f->metaObject()->inherits(&HxViewTool::staticMetaObject)
            || findTool(QString::fromLatin1(f->className())))
            continue;
        QObject* object = f->createInstance();
        if (auto* tool = qobject_cast<HxViewTool*>(object))
            addTool(tool);
        else
            delete object;
    }
}

QList<HxViewTool*> HxViewportMgr::getTools() const
{
    QList<HxViewTool*> tools;
    for (const QPointer<HxViewTool>& t : m_tools) {
        if (t)
            tools.append(t);
    }
    return tools;
}

HxViewTool* HxViewportMgr::findTool(const QString& className) const
{
    for (const QPointer<HxViewTool>& t : m_tools) {
        if (t && QLatin1String(t->metaObject()->className()) == className)
            return t;
    }
    return nullptr;
}

HxViewportTool* HxViewportMgr::getViewportTool() const
{
    return m_active.data();
}

void HxViewportMgr::setActiveTool(HxViewTool* tool)
{
    if (tool == m_active)
        return;
    if (m_active)
        m_active->deactivate();
    // Set before activate(), so slots run by the tool's signal already find it through
    // getViewportTool().
    m_active = tool;
    if (tool)
        tool->activate();
    emit activeToolChanged(tool);
    requestRedraw();
}

bool HxViewportMgr::activateTool(const QString& className)
{
    HxViewTool* tool = findTool(className);
    if (!tool)
        return false;
    setActiveTool(tool);
    return true;
}

void HxViewportMgr::lockRedraws()
{
    ++m_lockDepth;
}

void HxViewportMgr::unlockRedraws()
{
    // An unlock without a lock is ignored. After two locks, the first unlock takes the depth to 1
    // and returns; the second reaches 0 and redraws if asked.
    if (m_lockDepth == 0 || --m_lockDepth > 0)
        return;
    if (m_redrawPending) {
        m_redrawPending = false;
        emit redraw();
    }
}

void HxViewportMgr::requestRedraw()
{
    if (m_lockDepth > 0) {
        m_redrawPending = true;
        return;
    }
    emit redraw();
}
