/*
 * Supplies the editing and drawing behaviour for the cells of the group list. For drawing, it asks
 * the model for an icon and a cell state and bakes both into one fixed pixmap. For a rename, the
 * old name is stored on the editor when it is filled, compared at commit, and the outcome is left
 * in a flag. The key handler reads that flag right after committing to decide whether the editor
 * closes.
 */
#include "pane/hxgeometrygrouplistmodelitemdelegate.h"

#include "pane/hxgeometrygrouplistmodel.h"

#include <hx/hxapp.h>
#include <hx/hxstyle.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>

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
    // The name column keeps the standard look; only columns from Add onwards get a state icon.
    if (index.column() < HxGeometryGroupListModel::AddColumn || option->version < 4)
        return;
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (!decoration.canConvert<QIcon>())
        return;
    const QIcon icon = decoration.value<QIcon>();
    if (icon.isNull())
        return;
    const int state = index.data(HxGeometryGroupListModel::GroupStateRole).toInt();
    // Selection wins over the cell state. An unselected cell with state 1 draws Active and On,
    // state 2 Normal and On, state 0 Normal and Off; a selected row draws Selected, with On or Off
    // still telling 0 from the rest.
    const QIcon::Mode mode = (option->state & QStyle::State_Selected) ? QIcon::Selected
                             : state == 1                             ? QIcon::Active
                                                                      : QIcon::Normal;
    const QIcon::State iconState = state <= 0 ? QIcon::Off : QIcon::On;
    option->decorationSize = icon.actualSize(option->decorationSize, mode, iconState);
    const QPixmap pixmap = icon.pixmap(option->decorationSize, mode, iconState);
    // One pixmap in every mode: the view's own selection and hover looks cannot change the state shown.
    option->icon = HxStyle::icon(pixmap, pixmap, pixmap, pixmap, pixmap, pixmap, pixmap, pixmap);
}

void HxGeometryGroupListModelItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
    // Kept on the editor itself, so setModelData can compare against the name that was there when
    // editing began.
    editor->setProperty("hxOldName", index.data(Qt::EditRole));
}

void HxGeometryGroupListModelItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (!field) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString old = editor->property("hxOldName").toString();
    const QString name = field->text().trimmed();
    // Reset before the unchanged-name return, so that Enter on an untouched name after a refusal
    // closes the field.
    m_refused = false;
    if (name == old)
        return;
    if (name.isEmpty()) {
        m_refused = true;
        if (hxApp)
            hxApp->statusLine(tr("\"%1\" keeps its name: a group needs a name.").arg(old));
        return;
    }
    if (model->setData(index, field->text(), Qt::EditRole))
        return;
    m_refused = true;
    if (hxApp)
        hxApp->statusLine(tr("\"%1\" keeps its name: \"%2\" is taken by another group of its kind.").arg(old, name));
}

bool HxGeometryGroupListModelItemDelegate::eventFilter(QObject* editor, QEvent* event)
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    if (field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The view answers this signal by calling setModelData before emit returns, so
            // m_refused already describes this very commit.
            emit commitData(field);
            // Refused: the field stays, with what was typed.
            if (m_refused) {
                field->selectAll();
                return true;
            }
            emit closeEditor(field, QAbstractItemDelegate::NoHint);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
