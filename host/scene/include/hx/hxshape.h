#pragma once

#include <hx/hxbase.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnameindex.h>
#include <hx/hxrefcounteditem.h>
#include <hx/hxselectiongroup.h>

#include <QColor>
#include <QList>
#include <QListIterator>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QStringList>

#include <memory>

class HxGeometryRegion;
class HxIndexChangeSet;
class HxShapeDataKind;

// Named sets of surface names (for example the surfaces a preset applies to).
class HX_CORE_EXPORT HxMaterialSelectionSets
{
public:
    void setSet(const QString& name, const QStringList& materials);
    QStringList getSet(const QString& name) const { return m_sets.value(name); }
    QStringList getSetNames() const { return m_sets.keys(); }
    // Replaces `oldName` by `newName` in the sets: in every set when `all`,
    // else in the first set (by name) that holds it.
    void updateMaterialNames(const QString& oldName, const QString& newName, bool all);

private:
    QMap<QString, QStringList> m_sets;

    // The shape's entries in the table of a shape's data read and restore the sets directly.
    friend struct HxShapeRecords;
};

// Simulation settings kept for one surface, found by the surface's name.
class HX_CORE_EXPORT HxSimulationSettingsProvider : public HxBase
{
    Q_OBJECT
public:
    explicit HxSimulationSettingsProvider(const QString& name = QString(), QObject* parent = nullptr);
    ~HxSimulationSettingsProvider() override;
};
class HxNode;
class HxRigidityGroup;

// A surface of a shape: a name, a label, an element id and an optional colour.
class HX_CORE_EXPORT HxMaterial : public HxElement
{
    Q_OBJECT
public:
    explicit HxMaterial(const QString& name = QString(), QObject* parent = nullptr);
    ~HxMaterial() override;

    // The colour the surface is drawn and exported in; invalid when it has none of its own.
    QColor getColor() const { return m_color; }
    void setColor(const QColor& color) { m_color = color.isValid() ? color.toRgb() : QColor(); }
    // The lines of the material library entry the surface was read from, as
    // text after its `newmtl` line (maps, shininess, ...), for an export to
    // write back; empty for a surface no library described.
    QString getLibraryEntry() const { return m_libraryEntry; }
    void setLibraryEntry(const QString& entry) { m_libraryEntry = entry; }

private:
    QColor m_color;
    QString m_libraryEntry;
};

// One geometry state of an object, with its surfaces, region tree and
// rigidity groups.
class HX_CORE_EXPORT HxShape : public HxElement
{
    Q_OBJECT
public:
    explicit HxShape(const QString& name = QString(), QObject* parent = nullptr);
    ~HxShape() override;

    // The shape's own geometry (the base mesh); null when it has none.
    virtual HxGeometry* getGeometry() const = 0;

    // The current shape of the node's object; for a bone, that of its figure.
    static HxShape* getCurrentShapeForNode(const HxNode* node);

    // Surfaces.
    int getNumMaterials() const { return m_materials.size(); }
    HxMaterial* getMaterial(int i) const { return m_materials.value(i); }
    HxMaterial* findMaterial(const QString& name) const;
    int findMaterialIndex(const QString& name) const;
    // Appends a surface; 0 on success, non-zero when the name is empty or taken.
    virtual int createMaterial(const QString& name);
    // Removes a surface; its facets go to the surface named `replacement`, or
    // to the first remaining one when that is empty. 0 on success, non-zero
    // when the surface is unknown or the last one, or the replacement is
    // unknown or the removed surface itself.
    virtual int removeMaterial(const QString& name, const QString& replacement);
    QStringList getMaterialNames() const;
    // Emits materialListChanged(): surfaces were added, removed or renamed.
    void emitMaterialListChanged() { emit materialListChanged(); }

    // Sets of surface names; null when the shape has none and `create` is false.
    HxMaterialSelectionSets* getMaterialSelectionSets(bool create);
    // A surface's material type ("skin", "cloth" ...), by surface name; empty when none.
    QString getMaterialType(const QString& material) const { return m_materialTypes.value(material); }
    void setMaterialType(const QString& material, const QString& type);
    // Every material type set, by surface name (scene files).
    const QHash<QString, QString>& getMaterialTypes() const { return m_materialTypes; }
    // Files the type of `oldName` under `newName`.
    void updateMaterialTypesToNewName(const QString& oldName, const QString& newName);

    // Simulation settings by surface name. remove hands the provider to the
    // caller (null when none); insert takes ownership and stores it under
    // `name`, before `before` in order (null: last), replacing any provider of that name.
    HxSimulationSettingsProvider* findSimulationSettingsProvider(const QString& name) const;
    HxSimulationSettingsProvider* removeSimulationSettingsProvider(const QString& name);
    void insertSimulationSettingsProvider(const QString& name, HxSimulationSettingsProvider* provider,
                                          HxSimulationSettingsProvider* before);
    QStringList getSimulationSettingsProviderNames() const;

    // Region tree; null when the shape has none.
    HxGeometryRegion* getGeometryRegion() const { return m_rootRegion.get(); }
    // Installs a new root (owned) and deletes the old tree; null drops the tree.
    void setGeometryRegion(HxGeometryRegion* root);
    // The regions without children, depth first in child order.
    int getNumLeafRegions() const;
    HxGeometryRegion* getLeafRegion(int i) const;
    // Per base facet, the index of the leaf region listing it, or
    // c_noLeafRegion (also for leaves past the 255th and facets only in inner
    // regions); null without a region tree or a facet mesh. Valid until the
    // tree or the mesh changes.
    const quint8* getFacetToLeafMap() const;
    static constexpr quint8 c_noLeafRegion = 0xFF;

    // Its entries in the table of a shape's data (HxShapeData): surfaces,
    // material types, material selection sets, simulation settings, regions.
    static QVector<const HxShapeDataKind*> dataKinds();

    // Rigidity groups, owned by the shape.
    int getNumRigidityGroups() const { return m_rigidityGroups.size(); }
    HxRigidityGroup* getRigidityGroup(int i) const { return m_rigidityGroups.value(i); }
    const QList<HxRigidityGroup*>& getRigidityGroups() const { return m_rigidityGroups; }
    QListIterator<HxRigidityGroup*> rigidityGroupIterator() const;
    HxRigidityGroup* findRigidityGroup(const QString& name) const;
    // Takes ownership; false (and nothing taken) for null or a name in use.
    bool addRigidityGroup(HxRigidityGroup* group);
    // Removes and deletes the group; false when it is not the shape's.
    bool removeRigidityGroup(HxRigidityGroup* group);

signals:
    void materialListChanged();

protected:
    // Hooks for shapes whose geometry keeps per-surface data.
    virtual void materialCreated(const QString& name);
    virtual int materialRemoving(int index, int replacement);

private:
    // Brings the leaf list and facet map up to date with the tree and mesh.
    void updateLeafRegions() const;

    QList<HxMaterial*> m_materials;
    HxNameIndex m_materialNames; // position for position with m_materials
    std::unique_ptr<HxMaterialSelectionSets> m_materialSets;
    QHash<QString, QString> m_materialTypes;
    QList<QPair<QString, HxSimulationSettingsProvider*>> m_providers;
    std::unique_ptr<HxGeometryRegion> m_rootRegion;
    mutable QList<HxGeometryRegion*> m_leaves;
    mutable QVector<quint8> m_facetToLeaf;
    mutable const HxGeometryRegion* m_leavesRoot = nullptr;
    mutable quint64 m_leavesRevision = 0;
    mutable int m_leavesFacetCount = -1;
    QList<HxRigidityGroup*> m_rigidityGroups;
    HxNameIndex m_rigidityGroupNames;

    // Its entries in the table of a shape's data read and restore the lists directly.
    friend struct HxShapeRecords;
    friend struct HxRigidityGroupRecords;
};

// A shape whose geometry is a facet mesh, shared by reference, with selection
// sets of facets, edges and vertices. Its surfaces mirror the mesh's material
// groups, index for index.
class HX_CORE_EXPORT HxFacetShape : public HxShape
{
    Q_OBJECT
public:
    enum SelectionKind { FacetSelection = 0, EdgeSelection = 1, VertexSelection = 2 };

    explicit HxFacetShape(const QString& name = QString(), HxFacetMesh* mesh = nullptr,
                          QObject* parent = nullptr);
    ~HxFacetShape() override;

    HxGeometry* getGeometry() const override { return m_mesh.get(); }
    HxFacetMesh* getFacetMesh() const { return m_mesh.get(); }
    // Replaces the mesh (the old one goes when nothing else holds it) and adds
    // a surface for each of its material groups the shape lacks.
    void setFacetMesh(HxFacetMesh* mesh);

    // Selection sets of one kind, in creation order.
    const HxSelectionGroupList& getSelectionGroups(SelectionKind kind) const { return m_selectionGroups[kind]; }
    // The named set, created empty when absent and `create` is true; null otherwise.
    HxSelectionGroup* findSelectionGroup(SelectionKind kind, const QString& name, bool create = false);
    // False when there is no such set.
    bool removeSelectionGroup(SelectionKind kind, const QString& name);
    QStringList getSelectionGroupNames(SelectionKind kind) const;

    const HxSelectionGroupList& getFacetSelectionGroups() const { return m_selectionGroups[FacetSelection]; }
    const HxSelectionGroupList& getEdgeSelectionGroups() const { return m_selectionGroups[EdgeSelection]; }
    const HxSelectionGroupList& getVertexSelectionGroups() const { return m_selectionGroups[VertexSelection]; }
    HxSelectionGroup* findFacetSelectionGroup(const QString& name, bool create = false);
    HxSelectionGroup* findEdgeSelectionGroup(const QString& name, bool create = false);
    HxSelectionGroup* findVertexSelectionGroup(const QString& name, bool create = false);
    bool removeFacetSelectionGroup(const QString& name);
    bool removeEdgeSelectionGroup(const QString& name);
    bool removeVertexSelectionGroup(const QString& name);

    // Its entry in the table of a shape's data (HxShapeData): selection sets.
    static QVector<const HxShapeDataKind*> dataKinds();

signals:
    void geometryChanged();
    // A topology edit is about to put a new mesh in place (HxShapeData::setMeshAndRemap):
    // element numbers change as `changes` says. geometryChanged() follows.
    void topologyRemapped(const HxIndexChangeSet& changes);

protected:
    void materialCreated(const QString& name) override;
    int materialRemoving(int index, int replacement) override;

private:
    HxSharedPtr<HxFacetMesh> m_mesh;
    HxSelectionGroupList m_selectionGroups[3];
    HxNameIndex m_selectionGroupNames[3];

    // Its entries in the table of a shape's data read and restore the lists directly.
    friend struct HxShapeRecords;
};
