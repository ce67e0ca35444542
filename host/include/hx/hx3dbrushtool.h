#pragma once

#include <hx/hxpolygonselectiontool.h>

#include <QColor>
#include <QVector>

class HxFacetMesh;
class HxFacetShape;

// A selection tool driven by a round brush in the viewport, with optional
// mirror symmetry across one axis.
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
    float getOuterRadius() const { return m_outerRadius; }
    void setOuterRadius(float radius);

    bool symmetryEnabled() const { return m_symmetry; }
    // Turning symmetry on builds the mirror map of the current object.
    void enableSymmetry(bool enable);
    int getSymmetryAxis() const { return m_symmetryAxis; }
    // Takes 0, 1 or 2; rebuilds the mirror map when symmetry is on.
    void setSymmetryAxis(int axis);
    // The vertex mirroring `vertex` across the symmetry axis, or -1 (none, or no map).
    int getSymmetricVertex(int vertex) const;

    // Left press and drag paint the selection with the brush (Ctrl: deselect);
    // a double click selects the connected piece under the cursor.
    bool mousePress(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;
    bool mouseMove(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;
    bool mouseRelease(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;
    bool mouseDoubleClick(Hx3DViewport* viewport, QMouseEvent* event, int modifier) override;

    // Selects (or deselects) every element of the current type whose screen
    // position lies within the brush radius of `pos`: facet centres, edge
    // midpoints, vertices, as the viewport shows them; mirrored too while
    // symmetry is on. Hidden facets are left alone. Emits selectionChanged()
    // when anything changed; returns how many elements changed.
    int brushSelect(Hx3DViewport* viewport, const QPoint& pos, bool deselect);

    // Fills the selected facets of the current object (facet selection) and
    // outlines the brush around the cursor.
    void draw(const HxDrawStyle& style, Hx3DViewport* viewport) const override;

signals:
    void brushSizeChanged();
    void symmetryChanged(bool enabled);
    void symmetryAxisChanged(int axis);

protected:
    // Selects the piece of the mesh connected to the facet under `pos`
    // (elements of the current type); true when there was one.
    bool doMouseDoubleClickSelect(Hx3DViewport* viewport, QMouseEvent* event, int modifier);

    // Draws the edges of `drawn` that are, or lie on, selected edges of the
    // shape's base mesh.
    void drawSelectedEdgesWithShape(QColor color, const HxDrawStyle& style, Hx3DViewport* viewport,
                                    HxFacetMesh* drawn, HxFacetShape* shape) const;
    // Draws the vertices of `drawn` whose base vertex (same number) is selected.
    void drawSelectedVertsWithShape(QColor color, float pointSize, const HxDrawStyle& style,
                                    Hx3DViewport* viewport, HxFacetMesh* drawn, HxFacetShape* shape) const;

    // Pairs each vertex of the object's current base mesh with the vertex at
    // its mirror position (within a millionth of the mesh's size).
    void doBuildSymmetryMap(HxObject* object);

private:
    bool m_showBrush;
    int m_brushMode = BRUSH_SELECT;
    bool m_brushModeLocked = false;
    float m_outerRadius = 25.0f;
    bool m_symmetry = false;
    int m_symmetryAxis = X_AXIS;
    QVector<int> m_symmetryMap;
    bool m_stroke = false;
    bool m_strokeDeselects = false;
};
