#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QScriptContext>
#include <QScriptValue>
#include <QScriptable>
#include <QStringList>
#include <QVariant>
#include <QVector>

class HxFacetMesh;
class HxFacetShape;
class HxNode;

// Checks of what a script hands in. Each returns false after throwing a
// script error with `what` in its message (when a script made the call), so
// that a caller checks everything before it writes anything.
//
// `value` as an array of whole numbers from 0 to count - 1, in `out` as given.
bool hxScriptIndices(QScriptContext* context, const QVariant& value, int count, const QString& what, QVector<int>* out);
// `value` as an object whose keys are all among `allowed`.
bool hxScriptKeys(QScriptContext* context, const QVariant& value, const QStringList& allowed, const QString& what,
                  QVariantMap* out);
// Throws `text` as a script error of that kind; false.
bool hxScriptRefuse(QScriptContext* context, QScriptContext::Error kind, const QString& text);

// What `Host.shape(nodeName)` gives a script: the groups of a node's current
// facet shape, read without touching a flag or emitting anything, and written
// where the Geometry Editor has no slot for it. Bad input throws an error that
// names it and writes nothing. Holds the node and shape guarded: once either
// is gone every call throws.
class HxScriptShape : public QObject, protected QScriptable
{
    Q_OBJECT
public:
    HxScriptShape(HxNode* node, HxFacetShape* shape, QObject* parent = nullptr);
    ~HxScriptShape() override;

public slots:
    // The node's name and the shape's mesh (its current one: deletions put a new one in place).
    QString getNodeName() const;
    QObject* getMesh() const;

    // Groups and their facets, ascending. An unknown name throws a ReferenceError.
    QStringList getFaceGroupNames() const;
    QVariantList getFaceGroupFacets(const QString& name) const;
    QStringList getSurfaceNames() const;
    QVariantList getSurfaceFacets(const QString& name) const;
    QVariantList getHiddenFacets() const;
    // The region tree as {name, label, facets, children: [...]}, facets in
    // their stored order; null without one.
    QScriptValue getRegionTree() const;
    QVariantList getRegionFacets(const QString& name) const;
    // Selection sets of element type 0 facets, 1 edges, 2 vertices.
    QStringList getSelectionSetNames(const QVariant& type) const;
    QVariantList getSelectionSetMembers(const QVariant& type, const QString& name) const;
    QStringList getRigidityGroupNames() const;
    // {participants, references, participantFacets, referenceFacets}: the
    // vertex lists, and the facet lists the group keeps for this shape.
    QVariantMap getRigidityGroup(const QString& name) const;
    // The node's selection map: [{faceGroup, node, active}], node "" for a pair without one.
    QVariantList getSelectionMap() const;
    // Every record of the table of a shape's data (hx/hxshapedata.h) kept on
    // the shape, its object and its node, in table order: [{kind, record,
    // elementType ("vertex", "facet", "edge" or null), node, shape, indices}],
    // node and shape naming the mesh the indices number ("" for none). With
    // `values`, per-element data that is there for every element too
    // (positions, corner attributes), grouped by value.
    QScriptValue getRecords(bool values = false) const;
    // Counts as the Geometry Editor's group tree shows them, by kind and
    // group name: {faceGroups, surfaces, regions, facetSets, edgeSets,
    // vertexSets, participants, references}, each group {selected, visible,
    // total}. Only facets can be hidden: elsewhere visible is the total.
    QVariantMap getGroupCounts() const;

    // Replaces the members of an existing selection set of the element type.
    void setSelectionSetMembers(const QVariant& type, const QString& name, const QVariant& indices);
    // Replaces the lists named in `lists` ({participants, references,
    // participantFacets, referenceFacets}, any of them) of an existing
    // rigidity group; the facet lists are this shape's.
    void setRigidityGroup(const QString& name, const QVariant& lists);
    // Hides (deselecting them) or shows the listed facets.
    void setFacetsHidden(const QVariant& facets, bool hidden);
    // Moves vertices: `positions` flat (x, y, z for each), for the listed
    // vertices or, without a list, for every vertex; one undo step.
    void setPositions(const QScriptValue& positions, const QScriptValue& vertices = QScriptValue());

    // Groups by index, whatever is selected or hidden; each write is one
    // undo step. Creating a group whose name is empty or taken throws an
    // Error; an unknown group a ReferenceError; a bad index a RangeError;
    // nothing is written then.
    //
    // A new face group, holding the listed facets (taken from their groups).
    void createFaceGroup(const QString& name, const QVariant& facets = QVariantList());
    // Moves the listed facets into the face group.
    void addToFaceGroup(const QString& name, const QVariant& facets);
    // Moves every facet of the group to the default group ("default" itself throws).
    void emptyFaceGroup(const QString& name);
    // Removes the group (its facets go to the default group) and its selection map pair.
    void removeFaceGroup(const QString& name);
    // The same for surfaces; a removed or emptied surface's facets go to the first other surface.
    void createSurface(const QString& name, const QVariant& facets = QVariantList());
    void addToSurface(const QString& name, const QVariant& facets);
    void removeSurface(const QString& name);
    // Replaces the facets of an existing region.
    void setRegionFacets(const QString& name, const QVariant& facets);
    // A new selection set of the element type with the listed members; removing one.
    void createSelectionSet(const QVariant& type, const QString& name, const QVariant& members = QVariantList());
    void removeSelectionSet(const QVariant& type, const QString& name);
    // A new, empty rigidity group (fill it with setRigidityGroup); removing one.
    void createRigidityGroup(const QString& name);
    void removeRigidityGroup(const QString& name);
    // Renames, as the group tree does (what names the group follows); an
    // unknown group throws a ReferenceError, an empty or taken name an Error.
    void renameFaceGroup(const QString& old, const QString& name);
    void renameSurface(const QString& old, const QString& name);
    void renameRegion(const QString& old, const QString& name);
    void renameSelectionSet(const QVariant& type, const QString& old, const QString& name);
    void renameRigidityGroup(const QString& old, const QString& name);

private:
    // Refuses an unknown group (`exists` false) or an empty or taken name,
    // then renames through `rename` as one undo step; `kind` names the group in errors.
    void rename(const QString& kind, bool exists, bool taken, const QString& old, const QString& name,
                const std::function<QString()>& rename);
    // The shape and its mesh; null after throwing when either is gone.
    HxFacetShape* liveShape() const;
    HxFacetMesh* liveMesh() const;
    // The element type 0..2, or -1 after throwing.
    int elementType(const QVariant& type) const;
    // The checked facets of `value` for `what`; false after throwing.
    bool facetList(HxFacetMesh* mesh, const QVariant& value, const QString& what, QVector<int>* out) const;
    // Throws an Error for a name that is empty or taken; false then.
    bool newName(const QString& name, bool taken, const QString& kind) const;
    // Moves `facets` into face group (or, with `surface`, material group) `group`.
    static void assign(HxFacetMesh* mesh, const QVector<int>& facets, int group, bool surface);

    QPointer<HxNode> m_node;
    QPointer<HxFacetShape> m_shape;
    QString m_nodeName;
};
