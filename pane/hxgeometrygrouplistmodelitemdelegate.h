#pragma once

#include <QStyledItemDelegate>

// Draws the group list's Add, Sub and Vis cells as icons in the state the
// model gives, and makes every row the host style's row height.
class HxGeometryGroupListModelItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit HxGeometryGroupListModelItemDelegate(QObject* parent = nullptr);
    ~HxGeometryGroupListModelItemDelegate() override;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
