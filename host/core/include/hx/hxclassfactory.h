#pragma once

#include <hx/hxglobal.h>
#include <hx/hxguid.h>

#include <QMetaType>
#include <QObject>
#include <QScriptEngine>
#include <QScriptValue>
#include <QVariantList>

#include <new>

class QScriptContext;

// Creates instances of one class by name for the host and its script engines.
class HX_CORE_EXPORT HxClassFactory
{
public:
    HxClassFactory(const QMetaObject* metaObject, const HxGuid& guid);
    virtual ~HxClassFactory();

    const QMetaObject* metaObject() const { return m_metaObject; }
    // The class name the meta-object carries.
    const char* className() const;
    const HxGuid& guid() const { return m_guid; }

    // Creates an instance for a script call: converts the call's arguments to
    // variants and hands them to createInstance(const QVariantList&).
    virtual QObject* createInstance(QScriptContext* context);
    // Creates an instance with no arguments; the caller owns it.
    virtual QObject* createInstance() = 0;
    // Creates an instance from an argument list; the caller owns it.
    virtual QObject* createInstance(const QVariantList& args) = 0;
    // Makes the class known to a script engine. The base has nothing of its
    // own to add; class templates below add the constructor and the type.
    virtual void registerClass(QScriptEngine* engine);

    // Sets every enumerator of the meta-object (and its bases) on the value as
    // a read-only integer property, so scripts can write Class.Enumerator.
    static void registerEnumsOnClass(QScriptEngine* engine, const QMetaObject* metaObject,
                                     QScriptValue& value);

    // How every object reaches a script, so that no script ends one behind
    // its owner's back: without deleteLater() and without its children as
    // properties (QtScript would hand those out with deleteLater()), with its
    // class's enumerators, and through the entry guard when one is set.
    static QScriptValue scriptObject(QScriptEngine* engine, QObject* object,
                                     QScriptEngine::ValueOwnership ownership = QScriptEngine::QtOwnership);
    // Makes every object pointer the engine hands a script (a slot's answer,
    // a property, a variant, a list of them) go through scriptObject(), and
    // takes findChild() and findChildren() from its objects, which would not.
    // Call after the classes are registered.
    static void secureEngine(QScriptEngine* engine);
    // With a guard set, scriptObject() offers none of the object's slots and
    // none of its base classes' methods (so none of QObject's), and hands the
    // guard the wrapper to put the entries on, each calling `target`, a full
    // wrapper no script can reach. One for the process; null for none.
    using EntryGuard = void (*)(QScriptEngine* engine, QObject* object, QScriptValue& wrapper, const QScriptValue& target);
    static void setEntryGuard(EntryGuard guard);

private:
    const QMetaObject* m_metaObject;
    HxGuid m_guid;
};

// Registers T* with Qt's meta-type system under "ClassName*" unless it already
// has an id; returns the id.
template <class T>
int hxRegisterPointerType()
{
    const QByteArray name = QByteArray(T::staticMetaObject.className()) + '*';
    const int existing = QMetaType::type(name.constData());
    if (existing != QMetaType::UnknownType)
        return existing;
    return qRegisterMetaType<T*>(name.constData());
}

// Factory of T with the script ownership its instances are handed over with.
template <class T>
class HxTCustomClassFactory : public HxClassFactory
{
public:
    using ClassType = T;
    using HxClassFactory::createInstance;

    HxTCustomClassFactory(const QMetaObject* metaObject, const HxGuid& guid)
        : HxClassFactory(metaObject, guid) {}

    QScriptEngine::ValueOwnership getScriptOwnership() const { return m_ownership; }
    void setScriptOwnership(QScriptEngine::ValueOwnership o) { m_ownership = o; }

    // Null when memory cannot be had; a throwing constructor frees the memory
    // and passes the exception on.
    QObject* createInstance() override { return new (std::nothrow) T(); }
    QObject* createInstance(const QVariantList&) override { return createInstance(); }

private:
    QScriptEngine::ValueOwnership m_ownership = QScriptEngine::QtOwnership;
};

// Factory of T that also registers T with script engines: T* as a custom
// type, and a global constructor under the class name.
template <class T>
class HxTClassFactory : public HxTCustomClassFactory<T>
{
public:
    HxTClassFactory(const QMetaObject* metaObject, const HxGuid& guid)
        : HxTCustomClassFactory<T>(metaObject, guid) {}
    ~HxTClassFactory() override
    {
        if (s_factory == this)
            s_factory = nullptr;
    }

    // The factory that script constructors of T use; null until one is set.
    static HxTClassFactory* factory() { return s_factory; }
    static void setFactory(HxTClassFactory* f) { s_factory = f; }

    void registerClass(QScriptEngine* engine) override
    {
        HxClassFactory::registerClass(engine);
        hxRegisterPointerType<T>();
        qScriptRegisterMetaType<T*>(engine, &toScript, &fromScript, QScriptValue());
        QScriptValue ctor = engine->newFunction(&construct, 0);
        QScriptValue meta = engine->newQMetaObject(this->metaObject(), ctor);
        engine->globalObject().setProperty(QString::fromLatin1(this->className()), meta,
                                           QScriptValue::KeepExistingFlags);
    }

private:
    static QScriptValue construct(QScriptContext* context, QScriptEngine* engine)
    {
        if (!s_factory)
            return QScriptValue();
        return HxClassFactory::scriptObject(engine, s_factory->createInstance(context), s_factory->getScriptOwnership());
    }

    static QScriptValue toScript(QScriptEngine* engine, T* const& object)
    {
        return HxClassFactory::scriptObject(engine, object);
    }

    static void fromScript(const QScriptValue& value, T*& object)
    {
        // cast() answers null for objects of any other class: never a wrong cast.
        object = static_cast<T*>(T::staticMetaObject.cast(value.toQObject()));
    }

    static inline HxTClassFactory* s_factory = nullptr;
};
