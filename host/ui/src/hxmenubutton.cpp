/*
 * Shows a list of items in a drop-down menu and the chosen item's text on the button itself. The
 * item list and the selected id are the state: the menu is rebuilt from them at each opening, and
 * its actions carry the ids back to setSelectionID(). Changes of the selection or of the fallback
 * text end in refreshText(), while both size hints are worked out from the fallback text, so the
 * width does not follow the selection.
 */
#include <hx/hxmenubutton.h>

#include <QFontMetrics>

#include <algorithm>

#include <QMenu>

HxMenuButton::HxMenuButton(const QString& name, const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_menu(new QMenu(this)), m_indeterminate(text)
{
    setObjectName(name);
    setMenu(m_menu);
    // Built when it opens, so it always lists the current items.
    connect(m_menu, &QMenu::aboutToShow, this, &HxMenuButton::fillMenu);
    connect(m_menu, &QMenu::triggered, this, [this](QAction* action) { setSelectionID(action->data().toInt()); });
}

HxMenuButton::~HxMenuButton() = default;

int HxMenuButton::indexOf(int id) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == id)
            return i;
    }
    return -1;
}

int HxMenuButton::insertItem(const QString& text, int id, int index)
{
    // A negative or taken id is replaced by the lowest free one: with 0, 1 and 3 present, asking
    // for 3 yields 2. Callers need the returned id.
    if (id < 0 || indexOf(id) >= 0) {
        id = 0;
        while (indexOf(id) >= 0)
            ++id;
    }
    if (index < 0 || index > m_items.size())
        index = m_items.size();
    m_items.insert(index, {id, text});
    return id;
}

void HxMenuButton::clear()
{
    m_items.clear();
    m_menu->clear();
    m_selected = -1;
    refreshText();
}

QStringList HxMenuButton::getItemTexts() const
{
    QStringList texts;
    for (const Item& item : m_items)
        texts << item.text;
    return texts;
}

void HxMenuButton::setSelectionID(int id)
{
    // An unknown id clears the selection; -1 can mean "none" because insertItem() stores no
    // negative id.
    m_selected = indexOf(id) >= 0 ? id : -1;
    refreshText();
}

void HxMenuButton::setIndeterminateText(const QString& text, bool reset)
{
    m_indeterminate = text;
    if (reset)
        m_selected = -1;
    refreshText();
}

void HxMenuButton::refreshText()
{
    const int i = indexOf(m_selected);
    setText(i >= 0 ? m_items[i].text : m_indeterminate);
    setToolTip(i >= 0 ? m_items[i].text : QString());
}

void HxMenuButton::fillMenu()
{
    m_menu->clear();
    for (const Item& item : qAsConst(m_items)) {
        QAction* action = m_menu->addAction(item.text);
        action->setData(item.id);
        action->setCheckable(true);
        action->setChecked(item.id == m_selected);
    }
}

QSize HxMenuButton::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    // The shown text's width is exchanged for the fallback's: a hint of 120 with texts of 50 and
    // 80 becomes 150.
    const QFontMetrics fm(font());
    // Measured as the push button measures its text.
    size.setWidth(size.width() - fm.size(Qt::TextShowMnemonic, text()).width() + fm.size(Qt::TextShowMnemonic, m_indeterminate).width());
    return size;
}

QSize HxMenuButton::minimumSizeHint() const
{
    QSize size = QPushButton::minimumSizeHint();
    const QFontMetrics fm(font());
    size.setWidth(std::max(0, size.width() - fm.size(Qt::TextShowMnemonic, text()).width()
                                  + fm.size(Qt::TextShowMnemonic, m_indeterminate).width()));
    return size;
}
