#pragma once

#include <hx/hx3dbrushtool.h>
#include <hx/hxtypes.h>

#include <QColor>
#include <QStringList>

#include <memory>

class HxActionMenu;
class HxColorGradient;
class HxMenu;
class HxFacetMesh;
class HxNode;
class HxObject;
class HxShape;

// The Geometry Editor: a brush selection tool that organises the selected
// elements of the current shape into groups, highlights chosen groups and
// detail vertices, and keeps five settings between runs.
class HxPolygonGroupEditorTool : public Hx3DBrushTool
{
    Q_OBJECT
public:
    HxPolygonGroupEditorTool();
    ~HxPolygonGroupEditorTool() override;

    // The frame's handler runs first, when the frame exists; then the base's.
    void activate() override;
    void deactivate() override;
    // The brush's first options, the tool's display settings read again from
    // the (now empty) settings, and the pane's column widths.
    void resetSettings() override;
    // The options frame, created on the first call with the main window as
    // parent and kept; created again if the host has deleted it.
    QWidget* getOptionsWidget() override;
    // The frame's assign container; null while there is no frame (never creates one).
    QWidget* getAssignWidget() override;

    void contextMenu(Hx3DViewport* viewport, HxMenu* menu, const QPoint& point) override;
    void draw(const HxDrawStyle& style, Hx3DViewport* viewport) const override;
    // Brings the caches the highlight is drawn from up to date with the
    // highlighted groups and sets, as draw() does first; nothing to do when
    // they have not changed since.
    void updateHighlightCaches() const;
    void buildOptionsMenu(HxActionMenu* menu) const override;
    int getOptionsMenuVersion() const override;
    HxColorGradient* getWeightColorGradient() override;
    // The vertices shown as detail points.
    HxIntList getDetailVertices() const;

signals:
    void groupingChanged();
    void pointSizeChanged();
    void highlightColorChanged();
    void detailPointSizeChanged();
    void detailVertexColorChanged();

public slots:
    void createFaceGroup(QString name);
    void createMaterialGroup(QString name);
    void createRegion(QString name);
    void createRigidityGroup(QString name);
    void addSelectedFacetsToFaceGroup(QString name);
    void addSelectedFacetsToMaterialGroup(QString name);
    void addSelectedFacetsToRegion(QString label);
    void addSelectedFacetsToRigidityGroup(QString name, bool asRigid);
    void addSelectedVerticesToRigidityGroup(QString name, bool asRigid);
    void addSelectedFacetsToFacetSelectionGroup(QString name);
    void addSelectedEdgesToEdgeSelectionGroup(QString name);
    void addSelectedVerticesToVertexSelectionGroup(QString name);
    void removeSelectedFacetsFromFacetSelectionGroup(QString name);
    void removeSelectedEdgesFromEdgeSelectionGroup(QString name);
    void removeSelectedVerticesFromVertexSelectionGroup(QString name);
    void removeSelectedFacetsFromRigidityGroup(QString name, bool asRigid);
    void removeSelectedVerticesFromRigidityGroup(QString name, bool asRigid);
    void addNodeSelectionMap(QString faceGroup, HxNode* node);
    void addNodeSelectionMap(QString faceGroup, QString nodeName);
    QString getSelectionMapNodeNameForFaceGroup(QString groupName);
    void removeFaceGroups(QStringList names);
    void removeMaterialGroups(QStringList names);
    void removeFacetSelectionGroups(QStringList names);
    void removeEdgeSelectionGroups(QStringList names);
    void removeVertexSelectionGroups(QStringList names);
    void removeRegions(QStringList labels);
    void removeRigidityGroups(QStringList names);
    void setPointSize(float size);
    float getPointSize();
    void setHighlightColor(QColor color);
    QColor getHighlightColor();
    void setHighlightGeometry(QStringList faceGroups, QStringList materialGroups, QStringList regions,
                              QStringList selectionSets, QStringList rigidRigidityGroups,
                              QStringList referenceRigitiyGroups);
    void setDetailVertices(HxIntList verts);
    void setDetailVertexColor(QColor color);
    QColor getDetailVertexColor();
    void setDetailPointSize(float size);
    float getDetailPointSize();
    void emitCurrentShapeChanged();

private slots:
    void menuResult(int idx);
    void clearMapSets();
    void invalidateNode();
    void doCurrentObjectChanged(HxObject* obj);
    void activatePickNode();
    void activatePickNodeSkeleton();
    void activatePickFollowNode();
    void activatePickNodeFollowSkeleton();
    void pickNode(HxNode* node);

protected:
    // The detail vertices follow a topology edit; the drawing caches are rebuilt.
    void remapTopology(const HxIndexChangeSet& changes) override;

private:
    // Empties the drawing caches, marks them for rebuild and requests a redraw.
    void invalidateHighlight();
    // Closes an operation that moved elements into or out of a group.
    void finishMembershipChange();
    HxFacetMesh* geometryMesh() const;
    void addSelectedToSelectionSet(int kind, const QString& name);
    void removeSelectedFromSelectionSet(int kind, const QString& name);
    void removeSelectionSets(int kind, const QStringList& names);
    // Context menu pieces.
    void addNodeEntries(Hx3DViewport* viewport, HxMenu* menu, const QPoint& point);
    void addAssignmentEntries(HxMenu* menu, int parent);
    QStringList regionLabels() const;
    // Drawing passes.
    void rebuildHighlightCaches() const;
    void drawDetailVertices(Hx3DViewport* viewport, const HxFacetMesh* drawn) const;
    void drawFacetPass(const HxFacetMesh* drawn) const;
    void drawEdgePass(const HxFacetMesh* drawn) const;
    // `at`: where the mesh stands, for the points' distance from the eye.
    void drawVertexPass(Hx3DViewport* viewport, const HxFacetMesh* drawn, const QVector3D& at) const;
    void readSettings();
    void writeSettings();

    struct Private;
    std::unique_ptr<Private> d;
};
