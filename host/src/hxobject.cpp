/*
 * Holds an object's shapes, tracks which one is current, and hands out the geometry to display. At
 * subdivision level 0 that is the shape's own geometry; above it, a subdivided copy is built on
 * demand and cached.
 */
#include <hx/hxobject.h>

#include <hx/hxshape.h>
#include <hx/hxsubdivision.h>

#include <algorithm>

HxObject::HxObject(const QString& name, QObject* parent) : HxBase(name, parent) {}
HxObject::~HxObject() = default;

void HxObject::addShape(HxShape* shape)
{
    if (!shape || m_shapes.contains(shape))
        return;
    shape->setParent(this);
    m_shapes.append(shape);
    connect(shape, &QObject::destroyed, this, [this, shape] {
        const int i = m_shapes.indexOf(shape);
        m_shapes.removeAt(i);
        // Losing the current shape falls back to the first one left. Losing an earlier one only
        // shifts the index: with current 2, removing shape 0 makes it 1, still the same shape.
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
    return m_shapes.value(m_current);
}

void HxObject::setCurrentShape(int i)
{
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
    if (m_level == 0 || !base)
        return geometry;
    // The copy is stale once mesh, revision or level differs. If building gives null, the plain
    // geometry is returned and the next call tries again.
    if (!m_display || m_displayBase != base || m_displayRevision != base->getRevision() || m_displayLevel != m_level) {
        m_display = HxSharedPtr<HxFacetMesh>(hxBuildSubdividedMesh(*base, m_level));
        m_displayBase = base;
        m_displayRevision = base->getRevision();
        m_displayLevel = m_level;
    }
    return m_display ? m_display.get() : geometry;
}

void HxObject::setSubDivisionLevel(int level)
{
    level = std::clamp(level, 0, c_maxSubdivisionLevel);
    if (level == m_level)
        return;
    m_level = level;
    emit subDivisionLevelChanged(level);
}
