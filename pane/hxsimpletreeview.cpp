#include "pane/hxsimpletreeview.h"

#include <QMouseEvent>

HxSimpleTreeView::HxSimpleTreeView(QWidget* parent) : QTreeView(parent) {}
HxSimpleTreeView::~HxSimpleTreeView() = default;

void HxSimpleTreeView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        e->ignore();
        return;
    }
    QTreeView::mousePressEvent(e);
}

void HxSimpleTreeView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        e->ignore();
        return;
    }
    QTreeView::mouseReleaseEvent(e);
    if (!indexAt(e->pos()).isValid() && selectionModel())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::ClearAndSelect);
}
