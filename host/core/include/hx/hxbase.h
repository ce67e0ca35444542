#pragma once

#include <hx/hxglobal.h>

#include <QObject>

// Base of named host objects. The name is the QObject object name, so scripts
// and style sheets find objects by it.
class HX_CORE_EXPORT HxBase : public QObject
{
    Q_OBJECT
public:
    explicit HxBase(const QString& name = QString(), QObject* parent = nullptr);
    ~HxBase() override;

public slots:
    QString getName() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }
};

// A named scene element with a label shown to users and a 64-bit id that no
// other element of this process ever carries.
class HX_CORE_EXPORT HxElement : public HxBase
{
    Q_OBJECT
public:
    explicit HxElement(const QString& name = QString(), QObject* parent = nullptr);
    ~HxElement() override;

    quint64 getElementID() const { return m_elementId; }
    // The nearest owner (QObject ancestor) that is an element; null when none.
    HxElement* getElementParent() const;

public slots:
    // The label; the name when none was set.
    QString getLabel() const { return m_label.isNull() ? getName() : m_label; }
    void setLabel(const QString& label);

signals:
    void labelChanged(const QString& label);

private:
    QString m_label;
    quint64 m_elementId;
};
