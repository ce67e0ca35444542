#pragma once

#include <hx/hxglobal.h>

#include <QHash>
#include <QList>
#include <QObject>

class HxAction;
class HxClassFactory;

// Keeps one instance of each action class, found by class name; starts with
// the host's own actions (selection types, winding order, region editor).
class HX_CORE_EXPORT HxActionMgr : public QObject
{
    Q_OBJECT
public:
    explicit HxActionMgr(QObject* parent = nullptr);
    ~HxActionMgr() override;

    // Adds an action, takes ownership and calls its init(); false (and the
    // action deleted) when one of its class is already held.
    bool addAction(HxAction* action);
    // Creates, once each, the actions the factories make and adds them.
    void createActions(const QList<HxClassFactory*>& factories);
    QList<HxAction*> getActions() const { return m_actions; }
    // Removes and deletes the action of that class; false when there is none.
    bool removeAction(const QString& className);

public slots:
    // The action of that class, or null.
    HxAction* findAction(const QString& className) const;

signals:
    void actionAdded(HxAction* action);

private:
    QList<HxAction*> m_actions;
    QHash<QString, HxAction*> m_byClassName;
};
