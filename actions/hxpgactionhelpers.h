#pragma once

#include <QPointer>
#include <QVector>

class HxApp;
class HxBox3;
class HxFacetMesh;
class HxNode;
class HxPolygonGroupEditorTool;
class HxPolygonSelectionTool;
class HxViewportMgr;
class QObject;
class QWidget;

// The active tool of the main window's viewport manager; null without either.
QObject* hxFindActiveTool();
// The active tool if it is the Geometry Editor, else null.
HxPolygonGroupEditorTool* hxFindActiveGeometryEditor();

// The node an action works on: the tool's current node, or a bone's figure.
HxNode* hxFindActionNode(const HxPolygonSelectionTool* tool);

// The selected facets of `mesh` (flag bit 0x04), ascending, found in one pass
// over its facet flag bytes into a vector reserved for every facet and shrunk
// to its size after. `corners`, when given, grows in the same pass to include
// the stored position of each corner of each selected facet (three for a
// triangle, four for a quad).
QVector<int> hxCollectSelectedFacets(const HxFacetMesh& mesh, HxBox3* corners = nullptr);

// After a destructive edit: the node differs from its asset file and no longer points to it.
void hxMarkAssetModified(HxNode* node);

// After a change Undo cannot take back (a delete, a merge): says on the
// status line and in the log what went (`done`, a sentence without its full
// stop) and what it cost the undo history, which holds no step afterwards
// or only the steps that did not touch what changed.
void hxReportLastingChange(const QString& done, int stepsBefore);
// "34 facets and 12 vertices", leaving out a count of 0 ("nothing" when both are).
QString hxDescribeFacetsAndVertices(int facets, int vertices);

// The parent of the commands' prompts (hxApp's dialog parent; none without an application).
QWidget* hxPromptParent();

// Shows the busy cursor while it lives.
class HxBusyCursorScope
{
public:
    HxBusyCursorScope();
    ~HxBusyCursorScope();
    HxBusyCursorScope(const HxBusyCursorScope&) = delete;
    HxBusyCursorScope& operator=(const HxBusyCursorScope&) = delete;

private:
    QPointer<HxApp> m_app;
};

// Holds the viewports' redraws while it lives; one redraw follows.
class HxRedrawLockScope
{
public:
    HxRedrawLockScope();
    ~HxRedrawLockScope();
    HxRedrawLockScope(const HxRedrawLockScope&) = delete;
    HxRedrawLockScope& operator=(const HxRedrawLockScope&) = delete;

private:
    QPointer<HxViewportMgr> m_viewports;
};
