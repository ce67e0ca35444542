#pragma once

#include <hx/hxviewtool.h>

#include <QPointer>
#include <QStringList>
#include <QVector3D>

#include <functional>
#include <memory>

class HxFacetMesh;
class HxIndexChangeSet;
class HxMeshAdjacency;
class HxNode;
class HxObject;
class HxShape;

// A tool that edits the selection of one node's geometry: it follows a current
// node and derives the current object (the node's) and shape (the object's
// current one) from it.
class HX_CORE_EXPORT HxPolygonSelectionTool : public HxViewTool
{
    Q_OBJECT
public:
    enum SelectionGeometryType { FACET_SELECTION = 0, EDGE_SELECTION = 1, VERTEX_SELECTION = 2 };
    Q_ENUM(SelectionGeometryType)
    enum SymmetryAxis { X_AXIS = 0, Y_AXIS = 1, Z_AXIS = 2 };
    Q_ENUM(SymmetryAxis)
    // Where Select Linked stops (bits of setLinkedDelimiters).
    enum LinkedDelimiter {
        LinkedFaceGroups = 1,
        LinkedSurfaces = 2,
        LinkedRegions = 4,
        LinkedUvSeams = 8,
        LinkedWeightedEdges = 16,
        LinkedAngle = 32
    };
    Q_ENUM(LinkedDelimiter)

    explicit HxPolygonSelectionTool(const QString& name);
    ~HxPolygonSelectionTool() override;

    HxNode* getCurrentNode() const;
    HxShape* getCurrentShape() const;
    HxObject* getCurrentObject() const;
    // Where the current object's mesh is shown: its stored positions moved by
    // this (HxNode::getObjectWSPos of the current node); zero without a node.
    // Tools draw and project the mesh through it.
    QVector3D getCurrentObjectWSPos() const;
    // Edits `node` from now on (null: nothing). Emits currentObjectChanged and
    // currentShapeChanged for what changed, in that order.
    virtual void setNode(HxNode* node);

    // Both reachable from scripts.
    Q_SLOT int getSelectionGeometryType() const { return m_geometryType; }
    // Takes 0, 1 or 2; other values are ignored. Emits selectionGeometryTypeChanged on a change.
    Q_SLOT virtual void setSelectionGeometryType(int type);
    // Names of the current shape's selection sets of that selection geometry
    // type; empty for another type or without a facet shape.
    QStringList getSelectionGroupList(int type) const;

    // The viewport's wires follow the selection geometry type, on the current object.
    int getPickedElements() const override { return getCurrentObject() ? m_geometryType : PICK_NONE; }
    const HxObject* getPickedObject() const override { return getCurrentObject(); }

    // For an edit of `shape` made outside the tools (a host dialog): every
    // selection tool of the main window's viewport manager that edits the
    // shape hears of it as of an operation of its own, currentShapeChanged
    // when groups were created, removed, renamed or given other members
    // (`regrouped`), selectionChanged when only flags changed; then a redraw.
    static void announceShapeEdit(HxShape* shape, bool regrouped);

    // One more than the view tool's: the selection entries.
    int getOptionsMenuVersion() const override;
    // With a current shape: "Select All", "Deselect All", "Hide Selected" and "Show All".
    void contextMenu(Hx3DViewport* viewport, HxMenu* menu, const QPoint& point) override;
    // A "Selection Type" submenu with the three selection type actions.
    void buildOptionsMenu(HxActionMenu* menu) const override;

public slots:
    // Selects or deselects every element of the current type; emits selectionChanged().
    void selectAllElements(bool select);
    // Hides the selected visible facets and deselects them; emits visiblityChanged().
    void hideSelectedFacets();
    // Shows every facet; emits visiblityChanged().
    void showAllFacets();
    void selectAll();
    // Deselects every facet, edge and vertex, whatever the current type
    // (selectAllElements(false) clears the current type alone).
    void deselectAll();

    // Names of the current shape's groups, in the shape's order; empty without a shape.
    QStringList getFaceGroupList() const;
    QStringList getMaterialGroupList() const;
    QStringList getFacetSelectionGroupList() const;
    QStringList getEdgeSelectionGroupList() const;
    QStringList getVertexSelectionGroupList() const;

    // Selecting and showing groups of the current shape. Each changes flag
    // bytes of the shape's facet mesh, then emits the change signal named and
    // drawnDataChanged(); without a shape, a facet mesh or the named group it
    // does nothing. Indices out of the mesh's range are skipped, and hidden
    // facets are never selected.
    // Selects the face group's facets; emits selectionChanged().
    void selectFaceGroupFacets(const QString& name);
    // Deselects the face group's facets; emits selectionChanged().
    void deselectFaceGroupFacets(const QString& name);
    // Selects the facets of the surface of that name; emits selectionChanged().
    void selectMaterialGroupFacets(const QString& name);
    // Deselects the facets of the surface of that name; emits selectionChanged().
    void deselectMaterialGroupFacets(const QString& name);
    // Selects the facets the region of that label lists itself (not its
    // children's); emits selectionChanged().
    void selectRegionFacets(const QString& label);
    // Deselects the facets the region of that label lists itself; emits selectionChanged().
    void deselectRegionFacets(const QString& label);
    // Selects (select true) or deselects the facet selection set's facets; emits selectionChanged().
    void selectFacetSelectionGroup(const QString& name, bool select);
    // Selects or deselects the edge selection set's edges; emits selectionChanged().
    void selectEdgeSelectionGroup(const QString& name, bool select);
    // Selects or deselects the vertex selection set's vertices; emits selectionChanged().
    void selectVertexSelectionGroup(const QString& name, bool select);
    // Selects or deselects the rigidity group's participant (rigid true) or
    // reference (rigid false) vertices; emits selectionChanged().
    void selectRigidityGroupVertices(const QString& name, bool rigid, bool select);
    // The visibility setters toggle, as a group list's Vis cell needs:
    // `visible` tells whether the group is shown now (some or all of it).
    // True hides the group's facets and deselects them, false shows them all.
    // Emits visiblityChanged(), and selectionChanged() when hiding deselected a facet.
    void setFaceGroupVisibility(const QString& name, bool visible);
    // The same for the facets of the surface of that name.
    void setMaterialGroupVisibility(const QString& name, bool visible);
    // The same for the facets the region of that label lists itself.
    void setRegionVisibility(const QString& label, bool visible);
    // The same for the facets of the facet selection set.
    void setFacetSelectionGroupVisibility(const QString& name, bool visible);

    // The Select menu's commands (HxSelectOps) on the current type's
    // elements of the current shape, visible ones only. Each is one undo
    // step, says on the status line what it selected, emits
    // selectionChanged() and returns the number of elements of the type
    // selected afterwards; -1, with nothing changed, without a facet mesh or
    // for an argument it does not take.
    // Adds (removes) one ring of neighbours, as the grow mode says; By: `steps` rings.
    int selectMore();
    int selectLess();
    int selectMoreBy(int steps);
    int selectLessBy(int steps);
    // Everything connected to the selection, stopped by the linked delimiters.
    int selectLinked();
    // Everything connected to element `element` of the current type, added to the selection.
    int selectLinkedFrom(int element);
    // Loops (rings) through the selection (HxSelectOps::selectLoops); rings
    // are of edges, and refused in facet mode.
    int selectLoops();
    int selectRings();
    // The loop (ring) through edge `edge`: the facet loop across it in facet
    // mode (either kind), else its edges or their vertices; added to the selection.
    int selectLoopThrough(int edge);
    int selectRingThrough(int edge);
    // Adds the elements similar to a selected one (HxSelectOps::SimilarKind,
    // of the current type), within `threshold` (degrees, or a fraction).
    int selectSimilar(int kind, double threshold);
    // The mirror partners across the mirror axis, replacing the selection
    // or added to it; the status line tells how many had none.
    int mirrorSelection(bool extend);
    // The visible elements that were not selected, and no others.
    int invertSelection();
    // From the selected facets: the facets along its border, its border
    // edges or their vertices, as the current type is.
    int selectBoundary();

    // Settings of those commands. Grow mode: HxSelectOps::GrowMode (0 through
    // vertices, 1 through edges); others are ignored.
    int getGrowMode() const { return m_growMode; }
    void setGrowMode(int mode);
    // Where Linked stops, LinkedDelimiter bits; other bits are dropped.
    int getLinkedDelimiters() const { return m_linkedDelimiters; }
    void setLinkedDelimiters(int delimiters);
    // With the LinkedAngle bit: the largest angle in degrees crossed between
    // neighbouring facets; values outside (0, 180] are ignored.
    double getLinkedAngleLimit() const { return m_linkedAngle; }
    void setLinkedAngleLimit(double degrees);
    // The axis Mirror reflects across (0 x, 1 y, 2 z); other values are ignored.
    virtual int getMirrorAxis() const { return m_mirrorAxis; }
    virtual void setMirrorAxis(int axis);

signals:
    void currentNodeChanged(HxNode* node);
    void currentObjectChanged(HxObject* object);
    void currentShapeChanged(HxShape* shape);
    // A node under the cursor was picked for editing.
    void pickChangedNode(HxNode* node);
    void selectionGeometryTypeChanged(int type);
    void selectionChanged();
    void visiblityChanged();
    // The current shape's mesh gained or lost elements.
    void currentTopologyChanged();

protected:
    // Called when a topology edit is about to put a new mesh on the current
    // shape (HxShapeData::setMeshAndRemap), before currentTopologyChanged():
    // a tool that keeps element numbers renumbers them here. The base keeps none.
    virtual void remapTopology(const HxIndexChangeSet& changes);

private:
    // Re-derives object and shape from the node and follows their changes.
    void refreshCurrent();
    // The current shape's facet mesh with its adjacency (built on first
    // use, kept until the topology or the shape changes); null without one.
    HxFacetMesh* meshForCommand(const HxMeshAdjacency** adjacency);
    // Signals a command's result and says it on the status line; passes `count` on.
    int finishCommand(const QString& name, int count, const QString& extra = QString());
    // Runs `op` (the count it selected, or -1; a note for the status line in
    // its last argument) on the current mesh as one undo step named `name`.
    int runCommand(const QString& name, const std::function<int(HxFacetMesh&, const HxMeshAdjacency&, QString&)>& op);

    // A guarded pointer that also remembers what it pointed at, so that an
    // object deleted under the tool still counts as a change.
    template <class T>
    struct Tracked
    {
        QPointer<T> ptr;
        const void* id = nullptr;
        bool differsFrom(const T* p) const { return p != id || (id && !ptr); }
        void set(T* p) { ptr = p; id = p; }
    };

    QPointer<HxNode> m_node;
    Tracked<HxObject> m_object;
    Tracked<HxShape> m_shape;
    Tracked<QObject> m_mesh;
    int m_geometryType = FACET_SELECTION;
    int m_growMode = 0;
    int m_linkedDelimiters = 0;
    double m_linkedAngle = 30.0;
    int m_mirrorAxis = X_AXIS;
    std::unique_ptr<HxMeshAdjacency> m_adjacency;
};
