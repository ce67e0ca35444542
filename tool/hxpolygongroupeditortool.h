#pragma once

#include "plugin/hxpluginglobal.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hxtypes.h>

#include <QColor>

#include <memory>

class HxColorGradient;
class HxNode;
class HxObject;
class HxShape;

// The Geometry Editor: a brush selection tool that organises the selected
// elements of the current shape into groups, highlights chosen groups and
// detail vertices, and keeps five settings between runs.
class HX_PLUGIN_EXPORT HxPolygonGroupEditorTool : public Hx3DBrushTool
{
    Q_OBJECT
public:
    HxPolygonGroupEditorTool();
    ~HxPolygonGroupEditorTool() override;

    int getOptionsMenuVersion() const override;
    HxColorGradient* getWeightColorGradient();
    // The vertices shown as detail points.
    HxIntList getDetailVertices() const;

signals:
    void groupingChanged();
    void pointSizeChanged();
    void highlightColorChanged();
    void detailPointSizeChanged();
    void detailVertexColorChanged();

public slots:
    void setPointSize(float size);
    float getPointSize();
    void setHighlightColor(QColor color);
    QColor getHighlightColor();
    void setDetailVertices(HxIntList verts);
    void setDetailVertexColor(QColor color);
    QColor getDetailVertexColor();
    void setDetailPointSize(float size);
    float getDetailPointSize();
    void emitCurrentShapeChanged();

private slots:
    void clearMapSets();
    void invalidateNode();
    void doCurrentObjectChanged(HxObject* obj);
    void pickNode(HxNode* node);

private:
    // Empties the drawing caches, marks them for rebuild and requests a redraw.
    void invalidateHighlight();
    void readSettings();
    void writeSettings();

    struct Private;
    std::unique_ptr<Private> d;
};
