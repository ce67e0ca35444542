#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class Hx3DViewport;
class QAction;
class QMainWindow;
class QMenu;

// The window's Select menu: the active selection tool's Select commands
// (HxPolygonSelectionTool::selectMore ...) and their settings. Each entry
// runs on the current type's visible elements as one undo step, or is
// greyed with the reason in its status tip.
class HxSelectMenu : public QObject
{
    Q_OBJECT
public:
    // Adds the menu to `window`'s menu bar; L over `viewport` selects what
    // is linked to the element under the cursor.
    HxSelectMenu(QMainWindow* window, Hx3DViewport* viewport);
    ~HxSelectMenu() override;

    QMenu* menu() const { return m_menu; }
    // Greys what cannot run now (no tool or mesh, another element type).
    void updateStates();
    // Selects what is linked to the element under the cursor, when the
    // cursor is over the viewport and the tool can pick one; false otherwise.
    bool selectLinkedUnderCursor();

private:
    struct Entry;
    struct Private;
    std::unique_ptr<Private> d;
    QMenu* m_menu = nullptr;
};
