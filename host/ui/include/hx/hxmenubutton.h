#pragma once

#include <hx/hxglobal.h>

#include <QList>
#include <QPushButton>

class QMenu;

// A button that drops down a list of item texts. Choosing an item makes it
// the chosen one and shows its text on the button; while none is chosen the
// button shows its indeterminate text.
class HX_CORE_EXPORT HxMenuButton : public QPushButton
{
    Q_OBJECT
public:
    // `name` becomes the object name; `text` is shown until an item is chosen
    // or an indeterminate text is set.
    HxMenuButton(const QString& name, const QString& text, QWidget* parent = nullptr);
    ~HxMenuButton() override;

    // Inserts an item at `index` (out of range or -1: appended) and returns its
    // id: `id`, or for -1 (or an id in use) the next free one from 0.
    int insertItem(const QString& text, int id = -1, int index = -1);
    // Removes every item; nothing is chosen afterwards.
    void clear();
    // The item texts in list order.
    QStringList getItemTexts() const;

    // The chosen item's id; -1 while none is chosen.
    int getSelectionID() const { return m_selected; }
    // Chooses the item with that id; an unknown id (or -1) chooses none.
    void setSelectionID(int id);
    // The text the button shows: the chosen item's, else the indeterminate one.
    QString getButtonText() const { return text(); }

    // The text shown while no item is chosen; `reset` true also drops the
    // chosen item, so that the text shows at once.
    void setIndeterminateText(const QString& text, bool reset);

    // As wide as the indeterminate text asks, whatever is chosen: a long
    // item's name is cut rather than widening the pane (its tool tip has it).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    struct Item
    {
        int id;
        QString text;
    };
    void fillMenu();
    void refreshText();
    int indexOf(int id) const;

    QMenu* m_menu;
    QList<Item> m_items;
    int m_selected = -1;
    QString m_indeterminate;
};
