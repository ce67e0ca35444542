/*
 * Turns objects into script values and script calls into new objects. Instances made by script
 * constructors, like the pointers that secureEngine() hooks, pass through scriptObject(), which
 * wraps them with restricted access and adds the enumerators. The entry guard is one process-wide
 * pointer read at each wrapping, so setting it does not alter wrappers made before.
 */
#include <hx/hxclassfactory.h>

#include <QMetaEnum>
#include <QScriptContext>

namespace {
HxClassFactory::EntryGuard s_entryGuard = nullptr;

// QtScript passes the address of the variable that holds the object pointer, hence the extra
// indirection. Reading a derived pointer as QObject* relies on QObject being the first base, as
// moc demands.
QScriptValue objectToScript(QScriptEngine* engine, const void* pointer)
{
    return HxClassFactory::scriptObject(engine, *static_cast<QObject* const*>(pointer));
}

} // namespace

HxClassFactory::HxClassFactory(const QMetaObject* metaObject, const HxGuid& guid)
    : m_metaObject(metaObject), m_guid(guid)
{
}

HxClassFactory::~HxClassFactory() = default;

const char* HxClassFactory::className() const
{
    // Without a meta-object the name is an empty string, not null, so callers can use it
    // unchecked.
    return m_metaObject ? m_metaObject->className() : "";
}

QObject* HxClassFactory::createInstance(QScriptContext* context)
{
    QVariantList args;
    if (context) {
        for (int i = 0; i < context->argumentCount(); ++i)
            args.append(context->argument(i).toVariant());
    }
    return createInstance(args);
}

void HxClassFactory::registerClass(QScriptEngine*)
{
}

void HxClassFactory::registerEnumsOnClass(QScriptEngine*, const QMetaObject* metaObject,
                                          QScriptValue& value)
{
    if (!metaObject || !value.isObject())
        return;
    const QScriptValue::PropertyFlags flags = QScriptValue::ReadOnly | QScriptValue::Undeletable;
    for (int e = 0; e < metaObject->enumeratorCount(); ++e) {
        const QMetaEnum en = metaObject->enumerator(e);
        for (int k = 0; k < en.keyCount(); ++k)
            value.setProperty(QString::fromLatin1(en.key(k)), QScriptValue(en.value(k)), flags);
    }
}

QScriptValue HxClassFactory::scriptObject(QScriptEngine* engine, QObject* object, QScriptEngine::ValueOwnership ownership)
{
    if (!engine)
        return QScriptValue();
    // A script constructor whose allocation failed arrives here with a null object, and the script
    // gets null.
    if (!object)
        return engine->nullValue();
    const QScriptEngine::QObjectWrapOptions options = QScriptEngine::ExcludeDeleteLater | QScriptEngine::ExcludeChildObjects;
    QScriptValue value = engine->newQObject(object, ownership,
                                            s_entryGuard ? options | QScriptEngine::ExcludeSlots | QScriptEngine::ExcludeSuperClassMethods
                                                         : options);
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass())
        registerEnumsOnClass(engine, meta, value);
    // The target stays Qt-owned whatever `ownership` says: otherwise two wrappers could each
    // delete the same object when collected.
    if (s_entryGuard)
        s_entryGuard(engine, object, value, engine->newQObject(object, QScriptEngine::QtOwnership, options));
    return value;
}

void HxClassFactory::setEntryGuard(EntryGuard guard)
{
    s_entryGuard = guard;
}

void HxClassFactory::secureEngine(QScriptEngine* engine)
{
    // Only the way out to scripts: a script's value comes back in by QtScript's
    // own conversion, which checks the class.
    qScriptRegisterMetaType_helper(engine, QMetaType::QObjectStar, &objectToScript, nullptr, QScriptValue());
    // User type ids are handed out consecutively, so the first unregistered one ends the scan.
    // Types registered later are not reached by this loop.
    for (int type = QMetaType::User; QMetaType::isRegistered(type); ++type) {
        if (QMetaType::typeFlags(type) & QMetaType::PointerToQObject)
            qScriptRegisterMetaType_helper(engine, type, &objectToScript, nullptr, QScriptValue());
    }
    // The prototype every object wrapper shares.
    QScriptValue prototype = engine->newQObject(engine).prototype();
    // Setting an invalid value removes the property; as the prototype is shared, wrappers made
    // earlier lose it too.
    prototype.setProperty(QStringLiteral("findChild"), QScriptValue());
    prototype.setProperty(QStringLiteral("findChildren"), QScriptValue());
}
