#pragma once

#include <hx/hxbase.h>

#include <QHash>
#include <QSet>
#include <QVector>

class HxShape;
class HxShapeDataKind;
struct HxRecordRef;

// A rigidity group: participant ("rigid") and reference vertices, and for each
// shape it is used with, participant and reference facets.
class HX_CORE_EXPORT HxRigidityGroup : public HxBase
{
    Q_OBJECT
public:
    explicit HxRigidityGroup(const QString& name = QString());
    ~HxRigidityGroup() override;

    const QVector<int>& getRigidVertexIndexes() const { return m_rigidVertices; }
    void setRigidVertexIndexes(const QVector<int>& indices) { m_rigidVertices = indices; }
    const QVector<int>& getReferenceVertexIndexes() const { return m_referenceVertices; }
    void setReferenceVertexIndexes(const QVector<int>& indices) { m_referenceVertices = indices; }

    // Facet lists of one shape, in the order they were written; empty for a shape never written.
    QVector<int> getRigidFacetIndexes(const HxShape* shape) const;
    QSet<int> getRigidFacetIndexesSet(const HxShape* shape) const;
    void setRigidFacetIndexes(const HxShape* shape, const int* indices, int count);
    QVector<int> getReferenceFacetIndexes(const HxShape* shape) const;
    QSet<int> getReferenceFacetIndexesSet(const HxShape* shape) const;
    // Emits referenceFacetsAboutToChange, then referenceFacetsChanged.
    void setReferenceFacetIndexes(const HxShape* shape, const int* indices, int count);
    // Element ids of the shapes that have a participant (reference) facet list written, in no order.
    QList<quint64> getRigidFacetShapeIDs() const { return m_rigidFacets.keys(); }
    QList<quint64> getReferenceFacetShapeIDs() const { return m_referenceFacets.keys(); }

    // Its entry in the table of a shape's data (HxShapeData): the rigidity groups a shape owns.
    static QVector<const HxShapeDataKind*> dataKinds();

signals:
    // Around every write of a shape's reference facets, for whoever places things by them.
    void referenceFacetsAboutToChange(const HxShape* shape);
    void referenceFacetsChanged(const HxShape* shape);

private:
    QVector<int> m_rigidVertices;
    QVector<int> m_referenceVertices;
    // Keyed by the shape's element id, which no other shape shares.
    QHash<quint64, QVector<int>> m_rigidFacets;
    QHash<quint64, QVector<int>> m_referenceFacets;

    // The table's entries read and restore the lists directly.
    friend struct HxRigidityGroupRecords;
    friend struct HxRigidFollowRecords;
    friend void hxRigidityGroupReferences(const HxRigidityGroup&, const QString&, const HxShape*, QVector<HxRecordRef>&);
};

// The element numbers a rigidity group holds, as records named after `record`:
// its vertex lists (numbering `vertexShape`'s mesh; none without it) and its
// facet lists for every shape of the scene it keeps some for.
HX_CORE_EXPORT void hxRigidityGroupReferences(const HxRigidityGroup& group, const QString& record,
                                              const HxShape* vertexShape, QVector<HxRecordRef>& out);
