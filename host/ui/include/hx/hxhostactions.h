#pragma once

#include <hx/hxaction.h>

class HxPolygonSelectionTool;

// The active viewport tool when it is a selection tool; null otherwise.
HX_CORE_EXPORT HxPolygonSelectionTool* hxActiveSelectionTool();

// Switches the active selection tool to one selection geometry type; checked
// while that type is current.
class HX_CORE_EXPORT HxSelectionTypeAction : public HxAction
{
    Q_OBJECT
public:
    ~HxSelectionTypeAction() override;
    int getSelectionType() const { return m_type; }
    // Shown with text beside the icon in tool bars.
    bool getShowTextWithIcon() const { return true; }
    QString getActionGroup() const override;
    // Follows the active tool: checked while its type is this one, greyed without a selection tool.
    void init() override;
    // 1, 2 and 3 for facets, edges and vertices.
    QKeySequence getDefaultAccel() const override;
    QString getUnavailableReason() const override;
    void executeAction() override;
    void toggleAction(bool on) override;

protected:
    HxSelectionTypeAction(int type, const QString& text, const QString& description);

private:
    void followActiveTool();
    void sync();
    int m_type;
    QMetaObject::Connection m_toolConnection;
};

class HX_CORE_EXPORT Hx3DBrushFacetSelectionTypeAction : public HxSelectionTypeAction
{
    Q_OBJECT
public:
    Hx3DBrushFacetSelectionTypeAction();
};

class HX_CORE_EXPORT Hx3DBrushEdgeSelectionTypeAction : public HxSelectionTypeAction
{
    Q_OBJECT
public:
    Hx3DBrushEdgeSelectionTypeAction();
};

class HX_CORE_EXPORT Hx3DBrushVertexSelectionTypeAction : public HxSelectionTypeAction
{
    Q_OBJECT
public:
    Hx3DBrushVertexSelectionTypeAction();
};

// Reverses the corner order (flips the facing) of the selected visible facets
// of the active selection tool's shape.
class HX_CORE_EXPORT HxFacetSelReverseWindingOrderAction : public HxAction
{
    Q_OBJECT
public:
    HxFacetSelReverseWindingOrderAction();
    QString getActionGroup() const override;
    QString getUnavailableReason() const override;
    void executeAction() override;
};

// Rotates the corner order of the selected visible facets by one corner.
class HX_CORE_EXPORT HxFacetSelRotateWindingOrderAction : public HxAction
{
    Q_OBJECT
public:
    HxFacetSelRotateWindingOrderAction();
    QString getActionGroup() const override;
    QString getUnavailableReason() const override;
    void executeAction() override;
};

// Opens the region editor for the active selection tool's shape: rename,
// move up a level and delete regions. Changes apply at once.
class HX_CORE_EXPORT HxFSRegionEditorAction : public HxAction
{
    Q_OBJECT
public:
    HxFSRegionEditorAction();
    QString getActionGroup() const override;
    QString getUnavailableReason() const override;
    void executeAction() override;
};
