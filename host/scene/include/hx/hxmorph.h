#pragma once

#include <hx/hxmodifier.h>

#include <QScriptable>
#include <QVariantList>
#include <QVector3D>
#include <QVector>

class HxProperty;
class HxShapeDataKind;

// A morph: per-vertex offsets (deltas) that its value scales. At value 1 a
// vertex with a delta moves by the whole offset; vertices without one stay.
//
// Deltas are sparse and kept as two parallel arrays ordered by vertex: the
// vertex indices, ascending and without repeats, and three floats of offset
// for each, so that every walk over them is one linear pass.
//
// QScriptable lets the script writer refuse bad input with a script error.
class HX_CORE_EXPORT HxMorph : public HxModifier, protected QScriptable
{
    Q_OBJECT
public:
    static constexpr quint8 c_vertexSelected = 0x01;

    explicit HxMorph(const QString& name = QString(), QObject* parent = nullptr);
    ~HxMorph() override;

    // The morph's dial, owned by the morph: its value (-1 to 1, 0 at first)
    // scales the deltas, and its favourite mark picks the morph out for commands.
    HxProperty* getValueControl() const { return m_value; }

    const int* getDeltaVerticesPtr() const { return m_vertices.constData(); }
    // Three floats per delta, in the order of the vertex indices.
    const float* getDeltaOffsetsPtr() const { return m_offsets.constData(); }
    // The position of the vertex's delta in the arrays, or -1 when it has none.
    int findDelta(int vertex) const;
    // The vertex's offset; a null vector when it has no delta.
    QVector3D getDelta(int vertex) const;
    // Sets one vertex's offset; a null offset drops its delta. False, with
    // nothing changed, for a negative vertex or an offset that is not finite.
    bool setDelta(int vertex, const QVector3D& offset);
    // Replaces every delta. False, with nothing changed, unless `vertices` is
    // ascending without repeats and not negative and `offsets` has three
    // finite floats for each.
    bool setDeltas(QVector<int> vertices, QVector<float> offsets);
    void clearDeltas();

    // Drops the deltas of the vertices chosen by their flag bytes, `vertexFlags`
    // holding one per vertex for `vertexCount` vertices; a vertex is selected
    // when bit 0x01 of its byte is set, and vertices past `vertexCount` count as
    // not selected.
    //   `selected`  true drops the deltas of the selected vertices, false those
    //               of the vertices not selected (the morph keeps only the selection);
    //   `notify`    true emits deltasChanged() and modifierChanged() when a delta
    //               was dropped; false leaves telling listeners to a caller that
    //               changes several morphs at once.
    // A morph with no deltas on the chosen vertices is left untouched. Returns
    // how many deltas were dropped.
    int clearDeltasOnVertexSelection(int vertexCount, const quint8* vertexFlags, bool selected, bool notify);

    // Renumbers the deltas after the mesh's vertices were removed or renumbered:
    // old vertex v becomes `oldToNew[v]`, or is gone when that is negative or v
    // lies past the table, and its delta goes with it. Where two old vertices
    // become one, the lower one's delta is kept. Emits the change signals when
    // anything changed.
    void remapVertices(const QVector<int>& oldToNew);

    // Its entry in the table of a shape's data (HxShapeData): an object's morphs.
    static QVector<const HxShapeDataKind*> dataKinds();

    // True with a non-zero value and at least one delta.
    bool isActive() const override;
    // Adds every delta times the value to the positions of the vertices it moves.
    void apply(float* positions, int count) const override;

public slots:
    // For scripts: the value and the favourite mark, through the value control.
    double getValue() const;
    void setValue(double value);
    bool isFavorite() const;
    void setFavorite(bool favorite);
    int getNumDeltas() const { return m_vertices.size(); }
    // The vertices that have a delta, ascending.
    QVariantList getDeltaVertices() const;
    // The vertex's offset as [x, y, z]; [0, 0, 0] when it has none.
    QVariantList getDeltaOfVertex(int vertex) const;
    // Sets the vertex's offset from [x, y, z] ([0, 0, 0] drops its delta).
    // A vertex that is not a whole number within the object's mesh, or an
    // offset that is not three finite numbers, changes nothing and throws a
    // script error when a script made the call.
    void setDeltaOfVertex(const QVariant& vertex, const QVariant& offset);

signals:
    // The deltas changed (the value's changes come from the value control).
    void deltasChanged();

private:
    void emitDeltasChanged();

    HxProperty* m_value;
    QVector<int> m_vertices;
    QVector<float> m_offsets;

    // Its entry in the table of a shape's data reads and restores the deltas directly.
    friend struct HxMorphRecords;
};
