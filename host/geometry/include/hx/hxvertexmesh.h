#pragma once

#include <hx/hxbase.h>
#include <hx/hxrefcounteditem.h>

#include <QVector3D>
#include <QVector>

// Base of shape geometry: a named, reference-counted object.
class HX_CORE_EXPORT HxGeometry : public HxBase, public HxRefCountedItem
{
    Q_OBJECT
public:
    // Options of duplicate().
    enum DuplicateOption { DuplicateAll = 0, DuplicateWithoutFlags = 0x1 };

    explicit HxGeometry(const QString& name = QString());
    ~HxGeometry() override;

    // A new geometry of the same kind with the same content, held by no one
    // yet (null for a kind that cannot be copied). `options`:
    // DuplicateWithoutFlags leaves every flag byte of the copy 0. `name` null
    // keeps this geometry's name.
    virtual HxGeometry* duplicate(int options, const char* name) const;
};

// Vertex positions (three floats each) with one flag byte per vertex; bit 0x01
// means selected.
//
// Changes are bracketed by beginEdit()/finishEdit(); brackets nest and the
// outermost finishEdit() brings derived data up to date and emits
// meshChanged(). A mutator called outside a bracket brackets itself.
class HX_CORE_EXPORT HxVertexMesh : public HxGeometry
{
    Q_OBJECT
public:
    static constexpr quint8 c_vertexSelected = 0x01;

    explicit HxVertexMesh(const QString& name = QString());
    ~HxVertexMesh() override;

    // Opens an edit; `topology` true when vertices or facets may be added or removed.
    void beginEdit(bool topology);
    // Closes an edit; the outermost one updates derived data and notifies.
    void finishEdit();
    bool isEditing() const { return m_editDepth > 0; }
    // Tells listeners the mesh changed (meshChanged) without an edit, e.g. after a group rename.
    void emitChanged() { emit meshChanged(); }
    // Counts finished edits; derived data (a display mesh) compare it to know they are stale.
    quint64 getRevision() const { return m_revision; }

    const float* getVerticesPtr() const { return m_positions.constData(); }
    quint8* getVertexFlagsPtr() { return m_vertexFlags.data(); }
    const quint8* getVertexFlagsPtr() const { return m_vertexFlags.constData(); }

    // Subdivision weight of a vertex (corner sharpness), 0 for a bad index. Scripts may call it.
    Q_SLOT float getVertexWeight(int vertex) const { return m_vertexWeights.value(vertex, 0.0f); }
    // False for a bad index or a weight that is not finite.
    bool setVertexWeight(int vertex, float weight);

    // Appends a vertex (flags 0) and returns its index.
    int addVertex(const QVector3D& position);
    void setVertex(int index, const QVector3D& position);

    HxGeometry* duplicate(int options, const char* name) const override;

public slots:
    int getNumVertices() const { return m_vertexFlags.size(); }
    QVector3D getVertex(int index) const;

signals:
    // Emitted by the outermost finishEdit() of an edit opened with topology
    // true, before meshChanged().
    void topologyChanged();
    // Emitted by the outermost finishEdit().
    void meshChanged();

protected:
    // Called by the outermost finishEdit() before meshChanged(); `topology`
    // tells whether any bracket of the edit was opened with true.
    virtual void updateDerivedData(bool topology);
    // True inside an edit that may add or remove elements: derived data may be stale until it closes.
    bool isTopologyEditPending() const { return m_topologyEdit; }
    // Gives back the room an array grew into beyond its size, once it is
    // worth a reallocation (a large array shrinks in place) and the array is
    // not shared: appending one by one leaves up to as much again unused.
    template <class T>
    static void trimArray(QVector<T>& array)
    {
        if (array.isDetached() && array.capacity() - array.size() > array.size() / 8 + 256)
            array.squeeze();
    }
    // Copies the vertices (positions, flags unless `withFlags` is false, weights) of another mesh.
    void copyVerticesFrom(const HxVertexMesh& other, bool withFlags);
    // Keeps vertex i as vertex map[i], or drops it where map[i] < 0; `newCount` vertices remain.
    void compactVertices(const QVector<int>& map, int newCount);

    QVector<float> m_positions;
    QVector<quint8> m_vertexFlags;
    QVector<float> m_vertexWeights;

private:
    int m_editDepth = 0;
    quint64 m_revision = 0;
    bool m_topologyEdit = false;
};
