#pragma once

#include <QTreeView>

// A tree view that leaves right-button presses to its owner's context menu
// and clears the selection on a left release over empty space.
class HxSimpleTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit HxSimpleTreeView(QWidget* parent = nullptr);
    ~HxSimpleTreeView() override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
