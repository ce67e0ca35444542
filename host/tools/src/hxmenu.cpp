/*
 * Keeps menus as plain lists of items and builds QMenu objects from them on demand, with one
 * globally installed host supplying QActions by class name. HxMenu numbers its items: fill()
 * stores the number in the QMenu's action, exec() reads it back and activateItem() runs the item
 * inside an undo gesture. HxActionMenu keeps class names instead, looks them up at each build and
 * places the host's own actions in the menu. Without a host, action items are left out and the
 * rest still works.
 */
#include <hx/hxmenu.h>

#include <hx/hxundostack.h>

#include <QAction>
#include <QMenu>

static HxMenuHost* s_host = nullptr;

HxMenuHost* HxMenuHost::instance()
{
    return s_host;
}

HxMenuHost::~HxMenuHost() = default;

// The host is not owned here and has to stay alive while it is installed; nullptr uninstalls it.
void HxMenuHost::install(HxMenuHost* host)
{
    s_host = host;
}

namespace {
QAction* findHostAction(const QString& className)
{
    HxMenuHost* host = HxMenuHost::instance();
    return host ? host->findAction(className) : nullptr;
}

void updateAvailability(QAction* action)
{
    if (HxMenuHost* host = HxMenuHost::instance())
        host->updateAvailability(action);
}
} // namespace

HxMenu::HxMenu(QObject* parent) : QObject(parent) {}
HxMenu::~HxMenu() = default;

// parent is an id from addSubMenu(), or 0 for the top level. It is not checked: an item whose
// parent is no submenu never shows up in the built QMenu.
int HxMenu::addItem(const QString& text, QObject* receiver, const char* member, int parent)
{
    MenuItem item;
    item.id = m_nextId++;
    item.parent = parent;
    item.text = text;
    item.receiver = receiver;
    item.member = member;
    m_items.append(item);
    return item.id;
}

int HxMenu::addItem(const QString& text, int parent)
{
    return addItem(text, nullptr, nullptr, parent);
}

int HxMenu::addSubMenu(const QString& title, int parent)
{
    MenuItem item;
    item.id = m_nextId++;
    item.parent = parent;
    item.kind = SubMenu;
    item.text = title;
    m_items.append(item);
    return item.id;
}

int HxMenu::findSubMenu(const QString& title, int parent) const
{
    for (const MenuItem& item : m_items) {
        if (item.kind == SubMenu && item.parent == parent && item.text == title)
            return item.id;
    }
    return -1;
}

// The class name is resolved now, not when the menu is built. With no host or an unknown name, no
// item is added, no id is used up and -1 comes back. The stored text names the undo gesture, while
// fill() shows the action's text of the moment.
int HxMenu::addAction(const QString& actionClassName, int parent)
{
    QAction* action = findHostAction(actionClassName);
    if (!action)
        return -1;
    MenuItem item;
    item.id = m_nextId++;
    item.parent = parent;
    item.kind = Action;
    item.text = action->text();
    item.actionClassName = actionClassName;
    item.action = action;
    m_items.append(item);
    return item.id;
}

int HxMenu::addSeparator(int parent)
{
    MenuItem item;
    item.id = m_nextId++;
    item.parent = parent;
    item.kind = Separator;
    m_items.append(item);
    return item.id;
}

QList<HxMenu::MenuItem> HxMenu::getItems(int parent) const
{
    QList<MenuItem> items;
    for (const MenuItem& item : m_items) {
        if (item.parent == parent)
            items.append(item);
    }
    return items;
}

// The result points into m_items, so it must not be kept across a call that adds an item.
const HxMenu::MenuItem* HxMenu::findItem(int id) const
{
    for (const MenuItem& item : m_items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

void HxMenu::activateItem(int id)
{
    const MenuItem* item = findItem(id);
    if (!item || item->kind == SubMenu || item->kind == Separator)
        return;
    // Lives until the method returns, so the handler and the listeners of activated() run within
    // it. This is why the slot is invoked directly: a queued call would run after the gesture had
    // ended.
    HxUndoGesture gesture(item->text, true);
    if (item->kind == Action) {
        if (item->action)
            item->action->trigger();
    } else if (item->receiver && item->member.size() > 1) {
        // SLOT() puts a code digit before the signature.
        const QByteArray signature = item->member.mid(1);
        const QByteArray name = signature.left(signature.indexOf('('));
        // SLOT(selectAll()) ends up here as "selectAll". No arguments are passed, so the slot has
        // to be callable without any.
        QMetaObject::invokeMethod(item->receiver, name.constData(), Qt::DirectConnection);
    }
    emit activated(id);
}

namespace {
const QAction* windowCommand(const QString& text)
{
    HxMenuHost* host = HxMenuHost::instance();
    return host ? host->findWindowCommand(text) : nullptr;
}
} // namespace

QMenu* HxMenu::createQMenu(QWidget* parent) const
{
    auto* menu = new QMenu(parent);
    fill(menu, 0);
    return menu;
}

// Recurses by id: a submenu's children are the items whose parent is its id. The QActions made
// here are connected to nothing; the id in their data is all that tells exec() what was chosen.
void HxMenu::fill(QMenu* menu, int parent) const
{
    for (const MenuItem& item : getItems(parent)) {
        switch (item.kind) {
        case Separator:
            menu->addSeparator();
            break;
        case SubMenu:
            fill(menu->addMenu(item.text), item.id);
            break;
        default: {
            QAction* a = menu->addAction(item.kind == Action && item.action ? item.action->text() : item.text);
            a->setData(item.id);
            if (item.kind == Action && item.action) {
                // Has to come before the copying, which takes a snapshot: later changes to the
                // host's action do not reach this menu.
                updateAvailability(item.action);
                a->setCheckable(item.action->isCheckable());
                a->setChecked(item.action->isChecked());
                a->setEnabled(item.action->isEnabled());
                a->setStatusTip(item.action->statusTip());
                a->setShortcut(item.action->shortcut());
            } else if (const QAction* same = windowCommand(item.text)) {
                // The window's command of that name shows its keys here too; only the window's command takes them.
                a->setShortcut(same->shortcut());
            }
            a->setShortcutContext(Qt::WidgetShortcut);
            break;
        }
        }
    }
}

int HxMenu::exec(const QPoint& globalPos)
{
    QScopedPointer<QMenu> menu(createQMenu(nullptr));
    QAction* chosen = menu->exec(globalPos);
    // A dismissed menu yields no action; then nothing runs and -1 is returned.
    if (!chosen || !chosen->data().isValid())
        return -1;
    const int id = chosen->data().toInt();
    activateItem(id);
    return id;
}

HxActionMenu::HxActionMenu(const QString& title, QObject* parent) : QObject(parent), m_title(title) {}
HxActionMenu::~HxActionMenu() = default;

// Only direct entries are searched. prepend counts just for a new submenu; an existing one stays
// where it is. The new submenu is a child of this one and is deleted with it.
HxActionMenu* HxActionMenu::findOrCreateSubMenu(const QString& title, bool prepend)
{
    for (const Entry& e : qAsConst(m_entries)) {
        if (e.subMenu && e.subMenu->getTitle() == title)
            return e.subMenu;
    }
    auto* sub = new HxActionMenu(title, this);
    if (prepend)
        m_entries.prepend({QString(), sub});
    else
        m_entries.append({QString(), sub});
    return sub;
}

void HxActionMenu::insertAction(const QString& actionClassName, int position)
{
    // With three entries, position 7 becomes 3 and -2 becomes 0. An empty class name would be read
    // as a separator by createQMenu().
    m_entries.insert(std::clamp(position, 0, int(m_entries.size())), {actionClassName, nullptr});
}

void HxActionMenu::insertSeparator(int position)
{
    m_entries.insert(std::clamp(position, 0, int(m_entries.size())), Entry());
}

QMenu* HxActionMenu::createQMenu(QWidget* parent) const
{
    auto* menu = new QMenu(m_title, parent);
    for (const Entry& e : m_entries) {
        // Submenu entries have an empty class name too, so they must be tested before separators.
        // The built submenu gets this menu as its parent because addMenu() does not take
        // ownership.
        if (e.subMenu)
            menu->addMenu(e.subMenu->createQMenu(menu));
        else if (e.actionClassName.isEmpty())
            menu->addSeparator();
        else if (QAction* action = findHostAction(e.actionClassName)) {
            updateAvailability(action);
            menu->addAction(action);
        }
    }
    return menu;
}
