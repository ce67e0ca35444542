/*
 * Gives a modifier its way back to the owning object, and provides a walk over a snapshot of
 * modifiers that tolerates some being deleted on the way.
 */
#include <hx/hxmodifier.h>

#include <hx/hxobject.h>

HxModifier::HxModifier(const QString& name, QObject* parent) : HxElement(name, parent) {}
HxModifier::~HxModifier() = default;

HxObject* HxModifier::getObject() const
{
    auto* object = qobject_cast<HxObject*>(parent());
    // A parent alone is not enough: the object must also list this modifier, so one parented but
    // not listed yields null.
    return object && object->getModifierIndex(const_cast<HxModifier*>(this)) >= 0 ? object : nullptr;
}

HxModifierIterator::HxModifierIterator(const QList<HxModifier*>& modifiers)
{
    m_modifiers.reserve(modifiers.size());
    for (HxModifier* m : modifiers)
        m_modifiers.append(m);
}

void HxModifierIterator::skipDestroyed()
{
    while (m_next < m_modifiers.size() && m_modifiers[m_next].isNull())
        ++m_next;
}

bool HxModifierIterator::hasNext()
{
    skipDestroyed();
    return m_next < m_modifiers.size();
}

HxModifier* HxModifierIterator::next()
{
    skipDestroyed();
    return m_next < m_modifiers.size() ? m_modifiers[m_next++].data() : nullptr;
}
