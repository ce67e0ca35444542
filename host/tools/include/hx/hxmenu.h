#pragma once

#include <hx/hxglobal.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QPoint;

// What menus ask of the application: the host's actions by class name and
// the window's commands. The application installs itself; without one menus
// hold no actions.
class HX_CORE_EXPORT HxMenuHost
{
public:
    // The installed host, or null.
    static HxMenuHost* instance();

    // The action the host holds under that class name, or null.
    virtual QAction* findAction(const QString& className) const = 0;
    // Brings an action's enabled state and status tip up to date before it is shown.
    virtual void updateAvailability(QAction* action) const = 0;
    // The main window's menu-bar command of that text with keys, or null.
    virtual const QAction* findWindowCommand(const QString& text) const = 0;

protected:
    HxMenuHost() = default;
    virtual ~HxMenuHost();
    // Makes `host` the installed one (null: none).
    static void install(HxMenuHost* host);
};

// A context menu the host hands to a tool to fill. Every item and submenu
// gets an id (1 and up); parent 0 is the top level. Choosing an item calls
// its slot or triggers its action, then emits activated(id).
class HX_CORE_EXPORT HxMenu : public QObject
{
    Q_OBJECT
public:
    enum ItemKind { Item, SubMenu, Action, Separator };
    struct MenuItem
    {
        int id = 0;
        int parent = 0;
        ItemKind kind = Item;
        QString text;            // item text or submenu title; an action's text
        QString actionClassName; // actions only
        QPointer<QObject> receiver;
        QByteArray member;       // in the form SLOT() produces, e.g. "1activatePickNode()"
        QPointer<QAction> action;
    };

    explicit HxMenu(QObject* parent = nullptr);
    ~HxMenu() override;

    // An item calling `member` (SLOT() form) on `receiver`; returns its id.
    int addItem(const QString& text, QObject* receiver, const char* member, int parent = 0);
    // A plain item; returns its id.
    int addItem(const QString& text, int parent = 0);
    // Returns the new submenu's id.
    int addSubMenu(const QString& title, int parent = 0);
    // The id of the first submenu of that title under `parent`; -1 when none.
    int findSubMenu(const QString& title, int parent = 0) const;
    // Inserts the action the action manager holds under that class name;
    // returns its id, or -1 (nothing added) when there is no such action.
    int addAction(const QString& actionClassName, int parent = 0);
    int addSeparator(int parent = 0);
    bool isEmpty() const { return m_items.isEmpty(); }

    // The entries directly under `parent`, in order.
    QList<MenuItem> getItems(int parent = 0) const;
    const MenuItem* findItem(int id) const;

    // Does what choosing the item does: calls its slot or triggers its
    // action, then emits activated(id). Submenus and separators do nothing.
    void activateItem(int id);
    // Shows the menu at a global position and runs the chosen item; returns its id or -1.
    int exec(const QPoint& globalPos);
    // The menu as Qt widgets (for showing it).
    QMenu* createQMenu(QWidget* parent) const;

signals:
    void activated(int id);

private:
    void fill(QMenu* menu, int parent) const;

    QList<MenuItem> m_items;
    int m_nextId = 1;
};

// A tool's options menu: named submenus of actions (by class name) and separators.
class HX_CORE_EXPORT HxActionMenu : public QObject
{
    Q_OBJECT
public:
    struct Entry
    {
        QString actionClassName; // empty for a separator or a submenu
        HxActionMenu* subMenu = nullptr;
    };

    explicit HxActionMenu(const QString& title = QString(), QObject* parent = nullptr);
    ~HxActionMenu() override;

    QString getTitle() const { return m_title; }
    // The submenu of that title; created (first when `prepend`, else last) when absent.
    HxActionMenu* findOrCreateSubMenu(const QString& title, bool prepend);
    int getNumItems() const { return m_entries.size(); }
    const Entry& getItem(int i) const { return m_entries.at(i); }
    // Positions beyond the end append.
    void insertAction(const QString& actionClassName, int position);
    void insertSeparator(int position);
    // The menu as Qt widgets, with the actions the action manager holds.
    QMenu* createQMenu(QWidget* parent) const;

private:
    QString m_title;
    QList<Entry> m_entries;
};
