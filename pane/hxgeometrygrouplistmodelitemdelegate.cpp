/*
 * Sizes and paints the group list's cells. Heights come from the application style's group row
 * metric, widths from the base class. For columns from Add onward, the model's icon is rendered
 * once for the cell's group state and selection, and that pixmap replaces the option's icon.
 */
#include "pane/hxgeometrygrouplistmodelitemdelegate.h"

#include "pane/hxgeometrygrouplistmodel.h"

#include <hx/hxstyle.h>

#include <QApplication>

HxGeometryGroupListModelItemDelegate::HxGeometryGroupListModelItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

HxGeometryGroupListModelItemDelegate::~HxGeometryGroupListModelItemDelegate() = default;

QSize HxGeometryGroupListModelItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(QApplication::style()->pixelMetric(QStyle::PixelMetric(HxStyle::PM_GroupRowHeight), nullptr, nullptr));
    return size;
}

void HxGeometryGroupListModelItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() < HxGeometryGroupListModel::AddColumn || option->version < 4)
        return;
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (!decoration.canConvert<QIcon>())
        return;
    const QIcon icon = decoration.value<QIcon>();
    if (icon.isNull())
        return;
    const int state = index.data(HxGeometryGroupListModel::GroupStateRole).toInt();
    // Selection wins over state 1. Unselected, state 0 gives Normal/Off, 1 gives Active/On and 2
    // gives Normal/On; in a selected row 1 and 2 both become Selected/On.
    const QIcon::Mode mode = (option->state & QStyle::State_Selected) ? QIcon::Selected
                             : state == 1                             ? QIcon::Active
                                                                      : QIcon::Normal;
    const QIcon::State iconState = state <= 0 ? QIcon::Off : QIcon::On;
    // The actual size can be smaller than the requested one, so it is settled before the pixmap is
    // drawn.
    option->decorationSize = icon.actualSize(option->decorationSize, mode, iconState);
    const QPixmap pixmap = icon.pixmap(option->decorationSize, mode, iconState);
    // One pixmap in every mode: the view's own selection and hover looks cannot change the state shown.
    option->icon = HxStyle::icon(pixmap, pixmap, pixmap, pixmap, pixmap, pixmap, pixmap, pixmap);
}
