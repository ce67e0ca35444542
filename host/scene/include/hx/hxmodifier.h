#pragma once

#include <hx/hxbase.h>

#include <QList>
#include <QPointer>

class HxObject;

// Something that reshapes an object's geometry as evaluated for display
// (a morph, say) while the stored mesh stays as it is. An object applies its
// modifiers in list order, before subdivision.
class HX_CORE_EXPORT HxModifier : public HxElement
{
    Q_OBJECT
public:
    ~HxModifier() override;

    // The object whose modifier list holds this one, or null.
    HxObject* getObject() const;

    // Whether apply() would move anything now.
    virtual bool isActive() const = 0;
    // Moves the `count` vertex positions (three floats each) of the mesh it is
    // applied to; vertices it knows nothing of stay put.
    virtual void apply(float* positions, int count) const = 0;

signals:
    // What the modifier does changed: geometry evaluated with it is stale.
    void modifierChanged();

protected:
    explicit HxModifier(const QString& name = QString(), QObject* parent = nullptr);
};

// Walks a snapshot of an object's modifiers in order. A modifier destroyed
// during the walk is skipped.
class HX_CORE_EXPORT HxModifierIterator
{
public:
    explicit HxModifierIterator(const QList<HxModifier*>& modifiers);

    bool hasNext();
    // The next modifier; null past the end.
    HxModifier* next();

private:
    void skipDestroyed();

    QList<QPointer<HxModifier>> m_modifiers;
    int m_next = 0;
};
