#pragma once

#include <hx/hxbase.h>

#include <QHash>
#include <QSet>
#include <QVector>

class HxShape;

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

    // The undo history reads and restores the arrays and lists directly.
    friend class HxUndoState;
};
