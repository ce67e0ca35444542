/*
 * Owns the host's actions and finds them by class name, with one action at most for each class.
 * Actions come from the constructor, from addAction() or from class factories, and all pass
 * through addAction(), which keeps the list and the name map in step.
 */
#include <hx/hxactionmgr.h>

#include <hx/hxaction.h>
#include <hx/hxclassfactory.h>
#include <hx/hxhostactions.h>

HxActionMgr::HxActionMgr(QObject* parent) : QObject(parent)
{
    // The host's own actions that tools' menus name.
    addAction(new Hx3DBrushFacetSelectionTypeAction);
    addAction(new Hx3DBrushEdgeSelectionTypeAction);
    addAction(new Hx3DBrushVertexSelectionTypeAction);
    addAction(new HxFacetSelReverseWindingOrderAction);
    addAction(new HxFacetSelRotateWindingOrderAction);
    addAction(new HxFSRegionEditorAction);
}

HxActionMgr::~HxActionMgr()
{
    // Each action leaves its parent's child list as it is deleted, so QObject does not delete it
    // again.
    qDeleteAll(m_actions);
}

bool HxActionMgr::addAction(HxAction* action)
{
    if (!action)
        return false;
    const QString name = QString::fromLatin1(action->metaObject()->className());
    // Ownership passes in even on refusal: a second action of a known class is deleted, unless it
    // is the registered object itself.
    if (m_byClassName.contains(name)) {
        if (m_byClassName.value(name) != action)
            delete action;
        return false;
    }
    action->setParent(this);
    m_actions.append(action);
    m_byClassName.insert(name, action);
    // The action is registered before init() runs and is ready for use when actionAdded() is
    // emitted.
    action->init();
    emit actionAdded(action);
    return true;
}

void HxActionMgr::createActions(const QList<HxClassFactory*>& factories)
{
    for (HxClassFactory* f : factories) {
        // Known classes are skipped before an instance is made.
        if (!f->metaObject()->inherits(&HxAction::staticMetaObject)
            || m_byClassName.contains(QString::fromLatin1(f->className())))
            continue;
        QObject* object = f->createInstance();
        if (auto* action = qobject_cast<HxAction*>(object))
            addAction(action);
        else
            delete object;
    }
}

bool HxActionMgr::removeAction(const QString& className)
{
    HxAction* action = m_byClassName.take(className);
    if (!action)
        return false;
    m_actions.removeOne(action);
    delete action;
    return true;
}

HxAction* HxActionMgr::findAction(const QString& className) const
{
    return m_byClassName.value(className);
}
