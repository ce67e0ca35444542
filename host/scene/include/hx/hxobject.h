#pragma once

#include <hx/hxbase.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxmodifier.h>
#include <hx/hxrefcounteditem.h>

#include <QList>
#include <QPointer>

class HxShape;
class HxShapeDataKind;

// What a node shows: a list of shapes, one of them current. Owns its shapes.
class HX_CORE_EXPORT HxObject : public HxBase
{
    Q_OBJECT
public:
    explicit HxObject(const QString& name = QString(), QObject* parent = nullptr);
    ~HxObject() override;

    // Appends a shape and takes ownership; the first shape becomes current.
    void addShape(HxShape* shape);
    int getNumShapes() const { return m_shapes.size(); }
    HxShape* getShape(int i) const { return m_shapes.value(i); }
    HxShape* getCurrentShape() const;
    void setCurrentShape(int i);

    // The current geometry as evaluated for display: the current shape's own
    // geometry at subdivision level 0 with no active modifier, else a facet
    // mesh made from it with the modifiers applied in order to its vertex
    // positions, then refined to the level. That mesh is rebuilt only when the
    // base mesh, the level or a modifier changed since the last call.
    virtual HxGeometry* getCurrentGeometry() const;

    int getSubDivisionLevel() const { return m_level; }
    // Clamped to 0 .. c_maxSubdivisionLevel; emits subDivisionLevelChanged on a change.
    void setSubDivisionLevel(int level);

    // Its entry in the table of a shape's data (HxShapeData): the subdivision level.
    static QVector<const HxShapeDataKind*> dataKinds();

    // Modifiers, applied in list order to the current shape's geometry as
    // evaluated for display. The object owns them; one destroyed elsewhere
    // leaves the list.
    int getNumModifiers() const { return m_modifiers.size(); }
    HxModifier* getModifier(int i) const { return m_modifiers.value(i); }
    int getModifierIndex(HxModifier* modifier) const { return m_modifiers.indexOf(modifier); }
    HxModifierIterator modifierIterator() const { return HxModifierIterator(m_modifiers); }
    // Puts a modifier at `index` (clamped; the end for -1) and takes ownership;
    // false for null or one the object holds already.
    bool insertModifier(int index, HxModifier* modifier);
    bool addModifier(HxModifier* modifier) { return insertModifier(-1, modifier); }
    // Takes the modifier off the list and deletes it; false when it is not on it.
    bool removeModifier(HxModifier* modifier);
    // Moves the modifier at `from` to `to`; false for a bad index.
    bool moveModifier(int from, int to);

signals:
    void currentShapeChanged(HxShape* shape);
    void subDivisionLevelChanged(int level);
    // A modifier was added, removed or moved.
    void modifierListChanged();
    // The geometry as evaluated for display changed: a modifier was added,
    // removed or moved, or one changed what it does. Redraws are requested too.
    void evaluatedGeometryChanged();

private:
    // Takes a modifier off the list without deleting it; `alive` false when it is being destroyed.
    void dropModifier(HxModifier* modifier, bool alive);
    void modifiersChanged();

    QList<HxShape*> m_shapes;
    QList<HxModifier*> m_modifiers;
    // Counts changes of the modifiers, for the display mesh to compare.
    quint64 m_modifierRevision = 0;
    int m_current = -1;
    int m_level = 0;
    // The refined display mesh and what it was built from.
    mutable HxSharedPtr<HxFacetMesh> m_display;
    mutable QPointer<QObject> m_displayBase;
    mutable quint64 m_displayRevision = 0;
    mutable int m_displayLevel = 0;
    mutable quint64 m_displayModifierRevision = 0;
};
