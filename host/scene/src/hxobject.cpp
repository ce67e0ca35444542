/*
 * Keeps an object's shapes, of which one is current, together with its list of modifiers, and
 * works out the geometry to show. getCurrentGeometry() returns either the stored geometry itself
 * or a cached display mesh, made by running the modifiers over a copy of the positions and then
 * subdividing. Changes to the modifier list and signals from the modifiers meet in
 * modifiersChanged(), which raises the revision that makes that cache stale. The subdivision level
 * is also offered as a data kind, so it can be read, written and described like other records.
 */
#include <hx/hxobject.h>

#include "hxundostate.h"

#include <hx/hxscenehost.h>
#include <hx/hxshape.h>
#include <hx/hxsubdivision.h>

#include <algorithm>

HxObject::HxObject(const QString& name, QObject* parent) : HxBase(name, parent) {}
HxObject::~HxObject() = default;

void HxObject::addShape(HxShape* shape)
{
    // A shape is listed once at most, so its destroyed signal is connected once too.
    if (!shape || m_shapes.contains(shape))
        return;
    shape->setParent(this);
    m_shapes.append(shape);
    // By the time destroyed() is sent the shape is no longer an HxShape, so the captured pointer
    // is just looked up in the list and not followed.
    connect(shape, &QObject::destroyed, this, [this, shape] {
        const int i = m_shapes.indexOf(shape);
        m_shapes.removeAt(i);
        // With shapes A, B, C and C current (2), deleting A makes the index 1, still C, and sends
        // no signal. Deleting C instead falls back to 0 and signals A. Deleting the last shape
        // left gives -1 and signals null.
        if (m_current == i) {
            m_current = m_shapes.isEmpty() ? -1 : 0;
            emit currentShapeChanged(getCurrentShape());
        } else if (m_current > i) {
            --m_current;
        }
    });
    if (m_current < 0)
        setCurrentShape(0);
}

HxShape* HxObject::getCurrentShape() const
{
    // value() gives null for an index outside the list, so -1 needs no test here.
    return m_shapes.value(m_current);
}

void HxObject::setCurrentShape(int i)
{
    // An index outside the list changes nothing, so the choice cannot be cleared by passing -1.
    if (i < 0 || i >= m_shapes.size() || i == m_current)
        return;
    m_current = i;
    emit currentShapeChanged(m_shapes[i]);
}

HxGeometry* HxObject::getCurrentGeometry() const
{
    const HxShape* shape = getCurrentShape();
    HxGeometry* geometry = shape ? shape->getGeometry() : nullptr;
    auto* base = qobject_cast<HxFacetMesh*>(geometry);
    if (!base)
        return geometry;
    const bool modified = std::any_of(m_modifiers.cbegin(), m_modifiers.cend(),
                                      [](const HxModifier* m) { return m->isActive(); });
    if (m_level == 0 && !modified)
        return geometry;
    // The pointer alone would not do as a key: a mesh edited in place keeps its address but gets a
    // new revision. A difference in any of the four others also forces a rebuild.
    if (!m_display || m_displayBase != base || m_displayRevision != base->getRevision() || m_displayLevel != m_level
        || m_displayModifierRevision != m_modifierRevision) {
        QVector<float> positions;
        if (modified) {
            // The stored mesh stays as it is: the modifiers move a copy of its positions.
            const int count = base->getNumVertices();
            positions = QVector<float>(base->getVerticesPtr(), base->getVerticesPtr() + 3 * count);
            // Each modifier works on the positions left by the one before, so list order affects
            // the result.
            for (const HxModifier* m : m_modifiers)
                m->apply(positions.data(), count);
        }
        const float* moved = modified ? positions.constData() : nullptr;
        m_display = HxSharedPtr<HxFacetMesh>(m_level == 0 ? hxBuildMovedMesh(*base, moved)
                                                          : hxBuildSubdividedMesh(*base, m_level, moved));
        m_displayBase = base;
        m_displayRevision = base->getRevision();
        m_displayLevel = m_level;
        m_displayModifierRevision = m_modifierRevision;
    }
    // If the builder returned nothing, the stored mesh is shown instead.
    return m_display ? m_display.get() : geometry;
}

bool HxObject::insertModifier(int index, HxModifier* modifier)
{
    if (!modifier || m_modifiers.contains(modifier))
        return false;
    // The former owner lets go first and cuts its connections, so later changes to the modifier,
    // or its deletion, no longer reach that object.
    if (HxObject* owner = modifier->getObject())
        owner->dropModifier(modifier, true);
    // With three modifiers, an index of -1 or 7 becomes 3, which appends.
    if (index < 0 || index > m_modifiers.size())
        index = m_modifiers.size();
    modifier->setParent(this);
    m_modifiers.insert(index, modifier);
    connect(modifier, &HxModifier::modifierChanged, this, &HxObject::modifiersChanged);
    // Compared as the pointer it was: by destroyed() the modifier is no HxModifier any more.
    connect(modifier, &QObject::destroyed, this, [this, modifier] { dropModifier(modifier, false); });
    emit modifierListChanged();
    modifiersChanged();
    return true;
}

bool HxObject::removeModifier(HxModifier* modifier)
{
    if (!m_modifiers.contains(modifier))
        return false;
    delete modifier; // leaves the list through destroyed()
    return true;
}

bool HxObject::moveModifier(int from, int to)
{
    if (from < 0 || from >= m_modifiers.size() || to < 0 || to >= m_modifiers.size())
        return false;
    if (from == to)
        return true;
    // The second index is the place after the move: A, B, C with 0 to 2 becomes B, C, A.
    m_modifiers.move(from, to);
    emit modifierListChanged();
    modifiersChanged();
    return true;
}

void HxObject::dropModifier(HxModifier* modifier, bool alive)
{
    // A modifier that has already left the list ends here, without a second round of signals.
    if (!m_modifiers.removeOne(modifier))
        return;
    // On the destroyed() path Qt drops the connections itself, and the pointer must not be used as
    // a modifier.
    if (alive)
        disconnect(modifier, nullptr, this, nullptr);
    emit modifierListChanged();
    modifiersChanged();
}

void HxObject::modifiersChanged()
{
    // Raised before the signal, so a listener that asks for the geometry at once does not get the
    // old display mesh.
    ++m_modifierRevision;
    emit evaluatedGeometryChanged();
    if (HxSceneHost* host = HxSceneHost::instance())
        host->requestViewportRedraw();
}

void HxObject::setSubDivisionLevel(int level)
{
    // Clamped before the comparison, so asking for more than the maximum while already there sends
    // no signal.
    level = std::clamp(level, 0, c_maxSubdivisionLevel);
    if (level == m_level)
        return;
    m_level = level;
    emit subDivisionLevelChanged(level);
}

namespace {
// The table's entry for an object's subdivision level.
class SubdivisionLevel : public HxWholeKind<HxObject, int>
{
public:
    const char* key() const override { return "subdivisionLevel"; }
    int effects() const override { return 0; }
    // A level holds no element indexes, so renumbering the mesh leaves it alone.
    void remap(QObject*, const HxFacetShape&, const HxIndexChangeSet&, const HxFacetMesh&) const override {}
    // The figure keeps its own level.
    void references(const QObject* owner, QVector<HxRecordRef>& out, bool) const override
    {
        const auto* object = static_cast<const HxObject*>(owner);
        out.append({nullptr, nullptr, QStringLiteral("subdivision level %1").arg(object->getSubDivisionLevel()),
                    object->getCurrentShape(), -1, {}});
    }

protected:
    int read(const HxObject& o) const override { return o.getSubDivisionLevel(); }
    void write(HxObject& o, const int& level) const override { o.setSubDivisionLevel(level); }
    void describe(const int&, const int& after, const HxObject& o, HxUndoNames& names) const override
    {
        names.add(3, hxUndoTr("Set the subdivision level of %1 to %2").arg(o.getName()).arg(after));
    }
};
} // namespace

QVector<const HxShapeDataKind*> HxObject::dataKinds()
{
    static const SubdivisionLevel level;
    return {&level};
}
