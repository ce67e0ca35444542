/*
 * Stores a morph as sparse per-vertex offsets and adds them, scaled by a dial value, to a position
 * array. Two parallel arrays hold the data: ascending, unique vertex numbers, and three floats for
 * each of them, so lookups are binary searches and edits have to keep both arrays in step. Script
 * calls are checked first and then use the same setter as C++ callers. The record kind at the end
 * snapshots, restores, compares and names morph state for undo, and passes vertex renumberings of
 * the object's current shape on to its morphs.
 */
#include <hx/hxmorph.h>

#include "hxundostate.h"

#include <hx/hxindexchangeset.h>

#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxshape.h>
#include <hx/hxvertexmesh.h>

#include <QScriptContext>

#include <algorithm>
#include <cmath>

HxMorph::HxMorph(const QString& name, QObject* parent)
    : HxModifier(name, parent), m_value(new HxProperty(QStringLiteral("value"), -1.0, 1.0, this))
{
    // The dial is shown under the morph's label.
    m_value->setLabel(getLabel());
    connect(this, &HxElement::labelChanged, m_value, &HxElement::setLabel);
    connect(this, &QObject::objectNameChanged, m_value, [this] { m_value->setLabel(getLabel()); });
    // A new dial value is passed on as modifierChanged alone, while edited offsets emit
    // deltasChanged as well, so listeners can tell the two apart.
    connect(m_value, &HxProperty::valueChanged, this, &HxModifier::modifierChanged);
}

HxMorph::~HxMorph() = default;

int HxMorph::findDelta(int vertex) const
{
    // The search relies on m_vertices being ascending. With vertices {2, 5, 9}, vertex 5 gives
    // position 1, while vertex 6 lands on the 9 and gives -1.
    const auto it = std::lower_bound(m_vertices.cbegin(), m_vertices.cend(), vertex);
    return it != m_vertices.cend() && *it == vertex ? int(it - m_vertices.cbegin()) : -1;
}

QVector3D HxMorph::getDelta(int vertex) const
{
    const int i = findDelta(vertex);
    if (i < 0)
        return QVector3D();
    // Record i occupies floats 3 * i to 3 * i + 2, so position 1 reads floats 3, 4 and 5.
    const float* o = m_offsets.constData() + 3 * i;
    return QVector3D(o[0], o[1], o[2]);
}

// Returns true when the delta ends up as asked, even if nothing had to change, and false for a
// negative vertex or a non-finite component. A zero offset removes the record instead of storing
// it.
bool HxMorph::setDelta(int vertex, const QVector3D& offset)
{
    if (vertex < 0 || !std::isfinite(offset.x()) || !std::isfinite(offset.y()) || !std::isfinite(offset.z()))
        return false;
    // Serves both as the position of an existing record and as the insertion point that keeps the
    // array ascending: for vertex 6 in {2, 5, 9} it is 2, so 6 goes in before 9 and its floats
    // start at index 6.
    const int at = int(std::lower_bound(m_vertices.cbegin(), m_vertices.cend(), vertex) - m_vertices.cbegin());
    const bool present = at < m_vertices.size() && m_vertices[at] == vertex;
    if (offset.isNull()) {
        if (!present)
            return true;
        m_vertices.remove(at);
        m_offsets.remove(3 * at, 3);
    } else {
        // An equal offset returns before the writes, so an edit without effect sends no signals.
        if (present && getDelta(vertex) == offset)
            return true;
        if (!present) {
            m_vertices.insert(at, vertex);
            m_offsets.insert(3 * at, 3, 0.0f);
        }
        float* o = m_offsets.data() + 3 * at;
        o[0] = offset.x();
        o[1] = offset.y();
        o[2] = offset.z();
    }
    emitDeltasChanged();
    return true;
}

// Replaces all deltas or changes nothing, as the checks run before either member is assigned.
// Vertices have to be non-negative and strictly ascending, which rules out duplicates and keeps
// the binary searches valid. The signals go out even when the new arrays equal the current ones.
bool HxMorph::setDeltas(QVector<int> vertices, QVector<float> offsets)
{
    if (offsets.size() != 3 * vertices.size())
        return false;
    for (int i = 0; i < vertices.size(); ++i) {
        if (vertices[i] < 0 || (i > 0 && vertices[i] <= vertices[i - 1]))
            return false;
    }
    if (!std::all_of(offsets.cbegin(), offsets.cend(), [](float x) { return std::isfinite(x); }))
        return false;
    m_vertices = std::move(vertices);
    m_offsets = std::move(offsets);
    emitDeltasChanged();
    return true;
}

void HxMorph::clearDeltas()
{
    if (m_vertices.isEmpty())
        return;
    m_vertices.clear();
    m_offsets.clear();
    emitDeltasChanged();
}

// Drops the deltas whose vertex has the selection state `selected` and returns how many went.
// Without flags, vertices count as not selected, so `selected` false clears every delta and true
// clears none. With `notify` false no signal goes out, and announcing the change is left to the
// caller.
int HxMorph::clearDeltasOnVertexSelection(int vertexCount, const quint8* vertexFlags, bool selected, bool notify)
{
    const int n = m_vertices.size();
    if (n == 0)
        return 0;
    if (!vertexFlags)
        vertexCount = 0;
    // Vertices are ascending: those below `inRange` have a flag byte, the rest count as not selected.
    const int* v = m_vertices.constData();
    // A negative count is treated as zero. With vertices {2, 5, 9} and a count of 6, inRange is 2,
    // so vertex 9 is never used to index the flags.
    const int inRange = int(std::lower_bound(v, v + n, std::max(vertexCount, 0)) - v);
    auto drops = [&](int i) {
        const bool isSelected = i < inRange && (vertexFlags[v[i]] & c_vertexSelected);
        return isSelected == selected;
    };
    // Find the first delta to drop before writing anything, so that a morph
    // with none on the chosen vertices is not touched.
    int first = 0;
    while (first < n && !drops(first))
        ++first;
    if (first == n)
        return 0;

    // data() detaches the arrays from copies that share them, which can move them to new storage.
    // That is why v is set again before drops() reads through it.
    int* vertices = m_vertices.data();
    float* offsets = m_offsets.data();
    v = vertices;
    int kept = first;
    // Every record is copied down and the write position advances only past
    // kept ones: no branch on the selection, which is as good as random.
    for (int i = first + 1; i < n; ++i) {
        vertices[kept] = vertices[i];
        offsets[3 * kept] = offsets[3 * i];
        offsets[3 * kept + 1] = offsets[3 * i + 1];
        offsets[3 * kept + 2] = offsets[3 * i + 2];
        // The write position stays below i, so record i is still intact when drops(i) reads it
        // from the array being compacted. With {2, 5, 9} and 5 dropped, first is 1, the 9 is
        // copied to position 1 and kept ends at 2.
        kept += drops(i) ? 0 : 1;
    }
    m_vertices.resize(kept);
    m_offsets.resize(3 * kept);
    if (notify)
        emitDeltasChanged();
    return n - kept;
}

// oldToNew is indexed by old vertex number; a negative entry, or a vertex past its end, drops the
// delta. The new numbers may come in any order and may repeat, so the arrays are rebuilt from a
// list of surviving positions.
void HxMorph::remapVertices(const QVector<int>& oldToNew)
{
    const int n = m_vertices.size();
    if (n == 0)
        return;
    QVector<int> order; // positions of the surviving deltas
    QVector<int> renumbered(n, -1);
    order.reserve(n);
    bool ascending = true;
    for (int i = 0; i < n; ++i) {
        const int old = m_vertices[i];
        const int now = old < oldToNew.size() ? oldToNew[old] : -1;
        if (now < 0)
            continue;
        // With vertices {2, 5, 9} mapped to 7, 3 and -1, the second survivor has 3 <= 7, so a sort
        // is needed: order goes from {0, 1} to {1, 0} and the vertices become {3, 7}.
        if (!order.isEmpty() && now <= renumbered[order.last()])
            ascending = false;
        renumbered[i] = now;
        order.append(i);
    }
    if (!ascending) {
        // Stable: of two old vertices that became one, the lower comes first and is kept.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return renumbered[a] < renumbered[b]; });
    }
    QVector<int> vertices;
    QVector<float> offsets;
    vertices.reserve(order.size());
    offsets.reserve(3 * order.size());
    for (int i : qAsConst(order)) {
        // Equal numbers are neighbours by now. The later record is skipped, so its offset is lost
        // rather than added to the first one.
        if (!vertices.isEmpty() && vertices.last() == renumbered[i])
            continue;
        vertices.append(renumbered[i]);
        offsets.append(m_offsets[3 * i]);
        offsets.append(m_offsets[3 * i + 1]);
        offsets.append(m_offsets[3 * i + 2]);
    }
    if (vertices == m_vertices && offsets.size() == m_offsets.size())
        return;
    m_vertices = std::move(vertices);
    m_offsets = std::move(offsets);
    emitDeltasChanged();
}

bool HxMorph::isActive() const
{
    return m_value->getValue() != 0.0 && !m_vertices.isEmpty();
}

void HxMorph::apply(float* positions, int count) const
{
    const float k = float(m_value->getValue());
    if (k == 0.0f)
        return;
    const int* v = m_vertices.constData();
    const float* o = m_offsets.constData();
    // Because vertices ascend, the first one at or past count ends the loop: with a count of 6,
    // vertices {2, 5, 9} move only 2 and 5. At a dial value of 0.5, an offset of 0.2 adds 0.1.
    for (int i = 0; i < m_vertices.size() && v[i] < count; ++i) {
        float* p = positions + 3 * v[i];
        p[0] += k * o[3 * i];
        p[1] += k * o[3 * i + 1];
        p[2] += k * o[3 * i + 2];
    }
}

double HxMorph::getValue() const
{
    return m_value->getValue();
}

void HxMorph::setValue(double value)
{
    m_value->setValue(value);
}

bool HxMorph::isFavorite() const
{
    return m_value->isFavorite();
}

void HxMorph::setFavorite(bool favorite)
{
    m_value->setFavorite(favorite);
}

QVariantList HxMorph::getDeltaVertices() const
{
    QVariantList out;
    out.reserve(m_vertices.size());
    for (int v : m_vertices)
        out << v;
    return out;
}

QVariantList HxMorph::getDeltaOfVertex(int vertex) const
{
    const QVector3D d = getDelta(vertex);
    return {double(d.x()), double(d.y()), double(d.z())};
}

// The script entry point takes untyped values, so that a wrong argument raises a RangeError
// instead of being converted silently. The upper limit of the mesh applies only if the object has
// a current shape with a vertex mesh; without one, a whole number that fits an int is accepted.
void HxMorph::setDeltaOfVertex(const QVariant& vertex, const QVariant& offset)
{
    // A delta is kept in single precision: a number beyond it would be kept as infinity.
    auto isNumber = [](const QVariant& v) {
        return (v.userType() == QMetaType::Double || v.userType() == QMetaType::Int) && std::isfinite(float(v.toDouble()));
    };
    auto refuse = [this](const QString& text) {
        // Outside a script call there is no context to throw into, and the refused call simply
        // changes nothing.
        if (context())
            context()->throwError(QScriptContext::RangeError, QStringLiteral("%1: %2").arg(getName(), text));
    };
    const HxObject* object = getObject();
    const HxShape* shape = object ? object->getCurrentShape() : nullptr;
    const auto* mesh = shape ? qobject_cast<const HxVertexMesh*>(shape->getGeometry()) : nullptr;
    const double v = vertex.toDouble();
    // The range is tested on the double, because converting a double beyond int's range to int is
    // undefined. 2147483647 is the largest 32-bit int.
    if (!isNumber(vertex) || v != std::floor(v) || v < 0 || v > 2147483647.0 || (mesh && v >= mesh->getNumVertices())) {
        refuse(mesh ? QStringLiteral("vertex %1 is not a vertex of the mesh (0 to %2).").arg(vertex.toString()).arg(mesh->getNumVertices() - 1)
                    : QStringLiteral("vertex %1 is not a whole number from 0.").arg(vertex.toString()));
        return;
    }
    const QVariantList xyz = offset.toList();
    // toList() also converts some other types, such as a string list, so the type itself is
    // checked as well.
    if (offset.userType() != QMetaType::QVariantList || xyz.size() != 3 || !std::all_of(xyz.cbegin(), xyz.cend(), isNumber)) {
        refuse(QStringLiteral("the offset must be an array of three finite single-precision numbers [x, y, z]."));
        return;
    }
    setDelta(int(v), QVector3D(float(xyz[0].toDouble()), float(xyz[1].toDouble()), float(xyz[2].toDouble())));
}

void HxMorph::emitDeltasChanged()
{
    emit deltasChanged();
    emit modifierChanged();
}

// The table's entry for an object's morphs: values, favourite marks and deltas.
struct HxMorphRecords
{
    // The QPointer turns null if the morph is deleted while a snapshot is held, which write() and
    // describe() test for. Qt shares the array data between snapshot and morph until one of them
    // is modified.
    struct MorphState
    {
        QPointer<HxMorph> morph;
        double value = 0.0;
        bool favorite = false;
        QVector<int> vertices;
        QVector<float> offsets;
        bool operator==(const MorphState& o) const
        {
            return morph == o.morph && value == o.value && favorite == o.favorite && vertices == o.vertices
                   && offsets == o.offsets;
        }
    };
    using Morphs = QVector<MorphState>;

    class Kind : public HxWholeKind<HxObject, Morphs>
    {
    public:
        const char* key() const override { return "morphs"; }
        int effects() const override { return 0; }

        // Deltas number the vertices of the object's current shape.
        void remap(QObject* owner, const HxFacetShape& shape, const HxIndexChangeSet& changes, const HxFacetMesh&) const override
        {
            auto* object = static_cast<HxObject*>(owner);
            const HxIndexChangeMap* vertices = changes.getChangeMap(HxIndexChangeMap::VertexMap);
            // A change set without a vertex map, or one for a shape that is not current, leaves
            // the morphs alone.
            if (!vertices || object->getCurrentShape() != &shape)
                return;
            for (HxModifierIterator it = object->modifierIterator(); it.hasNext();) {
                if (auto* morph = qobject_cast<HxMorph*>(it.next()))
                    morph->remapVertices(vertices->getOldToNew());
            }
        }
        // A follower's morphs go with it: the merge takes its vertices as they are shown, morphs applied.

        void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
        {
            const auto* object = static_cast<const HxObject*>(owner);
            for (HxModifierIterator it = object->modifierIterator(); it.hasNext();) {
                if (const auto* morph = qobject_cast<const HxMorph*>(it.next()))
                    out.append({nullptr, nullptr, QStringLiteral("deltas of morph %1").arg(morph->getName()),
                                object->getCurrentShape(), 0, morph->m_vertices});
            }
        }

    protected:
        // One morph is enough for the object to have a record, even if that morph has no deltas.
        bool holdsOwner(const HxObject& object) const override
        {
            for (HxModifierIterator it = object.modifierIterator(); it.hasNext();) {
                if (qobject_cast<const HxMorph*>(it.next()))
                    return true;
            }
            return false;
        }
        Morphs read(const HxObject& object) const override
        {
            Morphs out;
            for (HxModifierIterator it = object.modifierIterator(); it.hasNext();) {
                if (auto* morph = qobject_cast<HxMorph*>(it.next()))
                    out.append({morph, morph->getValue(), morph->isFavorite(), morph->m_vertices, morph->m_offsets});
            }
            return out;
        }
        // Restores through the setters, so that listeners hear of it. Morphs deleted since the
        // snapshot are skipped. The arrays are compared first because setDeltas() would signal
        // even for equal ones.
        void write(HxObject&, const Morphs& value) const override
        {
            for (const MorphState& st : value) {
                HxMorph* morph = st.morph;
                if (!morph)
                    continue;
                if (morph->m_vertices != st.vertices || morph->m_offsets != st.offsets)
                    morph->setDeltas(st.vertices, st.offsets);
                morph->setValue(st.value);
                morph->setFavorite(st.favorite);
            }
        }
        // Only morphs on both sides count: one added or removed is an edit of the modifier list.
        bool same(const Morphs& a, const Morphs& b) const override
        {
            return hxSameOnBothSides(a, b, [](const MorphState& s) { return s.morph.data(); });
        }
        void describe(const Morphs& before, const Morphs& after, const HxObject&, HxUndoNames& names) const override
        {
            // States are paired by morph and not by position, so a reordered modifier list still
            // compares correctly. Value, mark and deltas are tested separately, and one morph can
            // therefore add several names.
            for (const MorphState& was : before) {
                for (const MorphState& is : after) {
                    if (is.morph != was.morph || !is.morph || is == was)
                        continue;
                    const QString label = is.morph->getValueControl() ? is.morph->getValueControl()->getLabel() : is.morph->getName();
                    if (is.value != was.value)
                        names.add(3, hxUndoTr("Set morph %1 to %2").arg(label).arg(is.value, 0, 'g', 3));
                    if (is.favorite != was.favorite)
                        names.add(3, is.favorite ? hxUndoTr("Mark morph %1 as a favourite").arg(label)
                                                 : hxUndoTr("Unmark morph %1 as a favourite").arg(label));
                    if (is.vertices != was.vertices || is.offsets != was.offsets)
                        names.add(3, hxUndoTr("Change the deltas of morph %1").arg(label));
                }
            }
        }
        // Counts only the array contents: with 4-byte ints and floats, 100 deltas make 400 + 1200
        // = 1600 bytes.
        qint64 bytesOf(const Morphs& v) const override
        {
            qint64 n = 0;
            for (const MorphState& m : v)
                n += m.vertices.size() * qint64(sizeof(int)) + m.offsets.size() * qint64(sizeof(float));
            return n;
        }
    };
};

QVector<const HxShapeDataKind*> HxMorph::dataKinds()
{
    static const HxMorphRecords::Kind kind;
    return {&kind};
}
