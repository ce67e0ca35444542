#pragma once

#include <QStyledItemDelegate>

// Draws the group list's Add, Sub and Vis cells as icons in the state the
// model gives, and makes every row the host style's row height. A rename the
// model refuses is said on the status line; after Enter the field stays open
// with what was typed, to be mended or left with Escape.
class HxGeometryGroupListModelItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit HxGeometryGroupListModelItemDelegate(QObject* parent = nullptr);
    ~HxGeometryGroupListModelItemDelegate() override;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    // Whether the last rename handed to the model was refused.
    mutable bool m_refused = false;
};
