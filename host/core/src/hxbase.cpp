/*
 * Gives elements their ids and labels, and finds an element's owner by walking up the QObject
 * parents.
 */
#include <hx/hxbase.h>

#include <atomic>

HxBase::HxBase(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

HxBase::~HxBase() = default;

static quint64 nextElementId()
{
    // The atomic increment keeps ids distinct even when several threads create elements at once;
    // the first id is 1.
    static std::atomic<quint64> next{1};
    return next++;
}

HxElement::HxElement(const QString& name, QObject* parent)
    : HxBase(name, parent), m_elementId(nextElementId())
{
}

HxElement::~HxElement() = default;

void HxElement::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    // Sends getLabel() rather than the argument, so a null label announces the name now shown.
    emit labelChanged(getLabel());
}

HxElement* HxElement::getElementParent() const
{
    for (QObject* o = parent(); o; o = o->parent()) {
        if (auto* element = qobject_cast<HxElement*>(o))
            return element;
    }
    return nullptr;
}
