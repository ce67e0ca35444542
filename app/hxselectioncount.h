#pragma once

#include <QLabel>
#include <QPointer>

class HxPolygonSelectionTool;
class HxViewportMgr;

// "186 facets selected · 2 hidden": what the status line says of the current
// shape's selection, for a selection geometry type (0 facets, 1 edges, 2
// vertices), the selected elements of that type and the hidden facets.
QString hxSelectionCountText(int type, int selected, int hiddenFacets);

// A status line field with the count of the active selection tool's current
// shape, kept up to date with the tool's signals and the undo history (one
// recount per turn of the event loop, however many changes came).
class HxSelectionCountLabel : public QLabel
{
    Q_OBJECT
public:
    HxSelectionCountLabel(HxViewportMgr* tools, QWidget* parent = nullptr);
    ~HxSelectionCountLabel() override;

public slots:
    void requestUpdate();

signals:
    // The count was taken again.
    void counted();

private:
    void followActiveTool();
    void update();

    QPointer<HxViewportMgr> m_tools;
    QPointer<HxPolygonSelectionTool> m_tool;
    bool m_pending = false;
};
