#pragma once

#include <hx/hxpolygonselectiontool.h>

#include <QColor>
#include <QVector>

#include <memory>

class HxFacetMesh;
class HxFacetShape;
class HxFrameDepth;
class QPointF;
struct HxBrushElements;

// A selection tool driven by a round brush in the viewport, with optional
// mirror symmetry across one axis. By default the brush selects only what
// shows: elements whose point the drawn frame hides behind other geometry
// are left alone unless "Select Through" is on.
class HX_CORE_EXPORT Hx3DBrushTool : public HxPolygonSelectionTool
{
    Q_OBJECT
public:
    // BRUSH_SELECT: the brush selects (with Ctrl, deselects); BRUSH_HIDE: it hides.
    enum BrushMode { BRUSH_SELECT = 0, BRUSH_HIDE = 1 };
    Q_ENUM(BrushMode)

    // `showBrush`: whether the brush outline is drawn in the viewport.
    Hx3DBrushTool(const QString& name, bool showBrush);
    ~Hx3DBrushTool() override;

    bool showsBrush() const { return m_showBrush; }

    int getBrushMode() const { return m_brushMode; }
    // Ignored while the mode is locked or for an unknown mode.
    void setBrushMode(int mode);
    void setLockBrushMode(bool lock) { m_brushModeLocked = lock; }
    bool isBrushModeLocked() const { return m_brushModeLocked; }

    // Brush radius in pixels; emits brushSizeChanged() on a change. Values below 1 become 1.
    static constexpr float c_defaultOuterRadius = 25.0f;
    float getOuterRadius() const { return m_outerRadius; }
    void setOuterRadius(float radius);

    bool symmetryEnabled() const { return m_symmetry; }
    // Turning symmetry on builds the mirror map of the current object.
    void enableSymmetry(bool enable);
    int getSymmetryAxis() const { return m_symmetryAxis; }
    // Takes 0, 1 or 2; rebuilds the mirror map when symmetry is on.
    void setSymmetryAxis(int axis);
    // Select Mirror reflects across the brush's symmetry axis.
    int getMirrorAxis() const override { return m_symmetryAxis; }
    void setMirrorAxis(int axis) override { setSymmetryAxis(axis); }
    // The vertex mirroring `vertex` across the symmetry axis, or -1 (none, or no map).
    int getSymmetricVertex(int vertex) const;
    // The facet (edge) whose corners mirror those of `facet` (`edge`), or -1.
    int getSymmetricFacet(int facet) const;
    int getSymmetricEdge(int edge) const;

    // Whether the brush also selects elements hidden behind other geometry.
    // Off by default; kept in the settings (group c_brushSettingsGroup, key
    // c_selectThroughKey) and shared by every brush tool made afterwards.
    // Emits selectThroughChanged() on a change.
    bool selectsThrough() const { return m_selectThrough; }
    void setSelectThrough(bool through);
    static const char* const c_brushSettingsGroup;
    static const char* const c_selectThroughKey;
    // The brush as a first start has it: facets picked, the default radius,
    // selecting only what shows, no symmetry.
    void resetSettings() override;

    // Left press and drag paint the selection with the brush (Ctrl: deselect);
    // a double click selects the connected piece under the cursor; Alt+click
    // adds the loop through the edge under the cursor (Ctrl+Alt: its ring).
    bool mousePress(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;
    bool mouseMove(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;
    bool mouseRelease(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;
    bool mouseDoubleClick(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;

    // Selects (or deselects) every element of the current type whose screen
    // position lies within the brush radius of `pos`: facet centres, edge
    // midpoints, vertices, as the viewport shows them (where the current
    // object stands: getCurrentObjectWSPos); mirrored too while symmetry is
    // on (the mirror is the mesh's own, wherever it stands). Elements outside
    // the viewport, hidden facets and, unless selecting through, elements
    // behind what the viewport drew and those only facets a fitted figure
    // hides (auto-hide) touch are left alone (a viewport that has no
    // frame hides nothing). Positions are
    // projected once per change of camera, viewport size, positions, the
    // object's position or display mesh; a step looks only at the part of the
    // view under the brush.
    // Emits selectionChanged() when anything changed; returns how many
    // elements changed.
    int brushSelect(Hx3DViewport* viewport, const QPoint& pos, bool deselect);

    // The visible element of the type whose point (facet centre, edge
    // midpoint, vertex) shows nearest `pos` within the brush radius, among
    // those in sight unless selecting through; -1 when there is none.
    int elementUnderCursor(Hx3DViewport* viewport, const QPoint& pos, int type) const;

    // Fills and outlines the selected facets of the current object where it
    // stands (facet selection) and outlines the brush around the cursor: in
    // getSubtractColor() with a minus while it would deselect (Ctrl held, or
    // a stroke begun with it), with a dashed inner ring while selecting through. Notes which frame
    // the viewport drew, so that the brush reads the depth of that frame.
    void draw(const HxDrawStyle& style, Hx3DViewport* viewport) const override;

    // The colour selected elements are marked in (HxStyle::selectionColor()),
    // and the colour of the brush's outline while it deselects.
    static QColor getSelectionColor();
    static QColor getSubtractColor();
    // Whether a stroke begun now (or the one going on) deselects.
    bool brushSubtracts(const Hx3DViewport* viewport) const;

signals:
    void brushSizeChanged();
    void symmetryChanged(bool enabled);
    void symmetryAxisChanged(int axis);
    void selectThroughChanged(bool through);

protected:
    // Selects the piece of the mesh connected to the facet under `pos`
    // (elements of the current type); true when there was one. Hidden facets,
    // and unless selecting through auto-hidden ones, neither seed nor join it.
    bool doMouseDoubleClickSelect(Hx3DViewport* viewport, QMouseEvent* event, int modifier);

    // The two below draw in the coordinates of `drawn`: the caller moves the
    // model matrix to where the mesh stands (getCurrentObjectWSPos).
    // Draws the edges of `drawn` that are, or lie on, selected edges of the
    // shape's base mesh: 2 device pixels wide over a dark halo.
    void drawSelectedEdgesWithShape(QColor color, const HxDrawStyle& style, Hx3DViewport* viewport,
                                    HxFacetMesh* drawn, HxFacetShape* shape) const;
    // Draws the vertices of `drawn` whose base vertex (same number) is
    // selected: squares `pointSize` (at least 5) device pixels across over a
    // dark halo, lifted toward the eye so that no surface cuts them.
    void drawSelectedVertsWithShape(QColor color, float pointSize, const HxDrawStyle& style,
                                    Hx3DViewport* viewport, HxFacetMesh* drawn, HxFacetShape* shape) const;

    // Pairs each vertex of the object's current base mesh with the vertex at
    // its mirror position (within a millionth of the mesh's size), then each
    // facet and edge with the one whose corners are the mirrors of its own.
    void doBuildSymmetryMap(HxObject* object);

private:
    struct Cache;
    void drawBrushOutline(Hx3DViewport* viewport, const QPoint& cursor) const;
    // Per element of the type, whether no drawn facet shows it because a
    // figure fitted to the current one hides the facets around it (auto-hide);
    // empty when none does or while selecting through.
    QVector<bool> unshownElements(int type) const;
    // The current type's elements projected into the viewport, brought up to date.
    const HxBrushElements* projectedElements(Hx3DViewport* viewport, int type) const;
    // The depth of the frame the viewport shows now, read under the brush;
    // null when the viewport cannot draw one.
    const HxFrameDepth* frameDepth(Hx3DViewport* viewport, const QPointF& centre, double radius) const;

    bool m_showBrush;
    int m_brushMode = BRUSH_SELECT;
    bool m_brushModeLocked = false;
    float m_outerRadius = c_defaultOuterRadius;
    bool m_symmetry = false;
    int m_symmetryAxis = X_AXIS;
    QVector<int> m_symmetryMap;
    bool m_stroke = false;
    bool m_strokeDeselects = false;
    bool m_selectThrough = false;
    QVector<int> m_symmetricFacets;
    QVector<int> m_symmetricEdges;
    // Projected element points, the frames drawn and their depth.
    std::unique_ptr<Cache> m_cache;
};
