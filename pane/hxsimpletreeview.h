#pragma once

#include <QHash>
#include <QTreeView>

// A tree view that leaves right-button presses to its owner's context menu
// and clears the selection on a left release over empty space. One column
// may fill: it takes the width the other columns leave, or the width its
// whole texts need when that is more (the view then scrolls; it never asks
// for more room). The other columns' widths can be kept in the settings.
class HxSimpleTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit HxSimpleTreeView(QWidget* parent = nullptr);
    ~HxSimpleTreeView() override;

    // The column that fills (-1: none, the default). Call after setModel().
    void setFillColumn(int column);
    int getFillColumn() const { return m_fillColumn; }
    // Keeps the widths of the other columns under `key` of the settings
    // group `group`: widths stored there are applied now, the widths are
    // stored again when the view is hidden or destroyed.
    void keepColumnWidths(const QString& group, const QString& key);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void updateGeometries() override;
    bool viewportEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void fitFillColumn();
    void storeColumnWidths();

    int m_fillColumn = -1;
    bool m_fitting = false;
    QString m_settingsGroup;
    QString m_settingsKey;
    // The last width of each kept column, hidden ones included.
    QHash<int, int> m_widths;
    bool m_widthsChanged = false;
    bool m_restoring = false;
};
