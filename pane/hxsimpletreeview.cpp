#include "pane/hxsimpletreeview.h"

#include <hx/hxappsettings.h>

#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

HxSimpleTreeView::HxSimpleTreeView(QWidget* parent) : QTreeView(parent) {}

HxSimpleTreeView::~HxSimpleTreeView()
{
    storeColumnWidths();
}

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

void HxSimpleTreeView::setFillColumn(int column)
{
    m_fillColumn = column;
    QHeaderView* h = header();
    if (column < 0)
        return;
    // The fill column is sized here; the last section no longer takes what is left.
    h->setStretchLastSection(false);
    h->setSectionResizeMode(column, QHeaderView::Fixed);
    connect(h, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        if (section == m_fillColumn)
            return;
        // A hidden column reports 0: its width is kept for when it shows again.
        if (width > 0 && !m_restoring && !m_fitting && !m_settingsKey.isEmpty() && m_widths.value(section) != width) {
            m_widths[section] = width;
            m_widthsChanged = true;
        }
        fitFillColumn();
    });
    fitFillColumn();
}

bool HxSimpleTreeView::viewportEvent(QEvent* e)
{
    // A scroll bar that comes or goes resizes the viewport alone.
    if (e->type() == QEvent::Resize)
        fitFillColumn();
    return QTreeView::viewportEvent(e);
}

void HxSimpleTreeView::updateGeometries()
{
    QTreeView::updateGeometries();
    fitFillColumn();
}

void HxSimpleTreeView::fitFillColumn()
{
    const QHeaderView* h = header();
    if (m_fitting || m_fillColumn < 0 || !model() || m_fillColumn >= h->count())
        return;
    m_fitting = true;
    for (int s = 0; s < h->count(); ++s) {
        if (s == m_fillColumn || h->isSectionHidden(s))
            continue;
        // Never narrower than what the column shows: a count is not cut.
        if (h->sectionResizeMode(s) == QHeaderView::Interactive) {
            const int least = std::max(sizeHintForColumn(s), h->sectionSizeHint(s));
            if (h->sectionSize(s) < least)
                header()->resizeSection(s, least);
        }
    }
    // What the header lays out besides the fill column, as it counts it.
    const int others = h->length() - h->sectionSize(m_fillColumn);
    const int width = std::max(sizeHintForColumn(m_fillColumn), viewport()->width() - others);
    if (width != h->sectionSize(m_fillColumn))
        header()->resizeSection(m_fillColumn, width);
    m_fitting = false;
}

void HxSimpleTreeView::keepColumnWidths(const QString& group, const QString& key)
{
    m_settingsGroup = group;
    m_settingsKey = key;
    HxAppSettings settings;
    settings.setGroupPath(group);
    const QStringList widths = settings.getStringValue(key, QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    m_widths.clear();
    m_restoring = true;
    for (int s = 0; s < header()->count(); ++s) {
        bool ok = false;
        const int width = s < widths.size() ? widths[s].toInt(&ok) : 0;
        // Without a width of its own a column starts as narrow as its title; its cells widen it as needed.
        if (s != m_fillColumn)
            header()->resizeSection(s, ok && width > 0 ? width : header()->sectionSizeHint(s));
        m_widths[s] = header()->sectionSize(s);
    }
    m_restoring = false;
    m_widthsChanged = false;
    fitFillColumn();
}

void HxSimpleTreeView::hideEvent(QHideEvent* e)
{
    storeColumnWidths();
    QTreeView::hideEvent(e);
}

void HxSimpleTreeView::storeColumnWidths()
{
    // Only widths a person chose are written: a view nobody touched leaves the settings alone.
    if (!m_widthsChanged || m_settingsKey.isEmpty())
        return;
    QStringList widths;
    for (int s = 0; s < header()->count(); ++s)
        widths << QString::number(s == m_fillColumn ? 0 : m_widths.value(s));
    HxAppSettings settings;
    settings.setGroupPath(m_settingsGroup);
    settings.setStringValue(m_settingsKey, widths.join(QLatin1Char(' ')));
    m_widthsChanged = false;
}
