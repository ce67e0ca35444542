#include <hx/hxclassfactory.h>

#include <QMetaEnum>
#include <QScriptContext>

HxClassFactory::HxClassFactory(const QMetaObject* metaObject, const HxGuid& guid)
    : m_metaObject(metaObject), m_guid(guid)
{
}

HxClassFactory::~HxClassFactory() = default;

const char* HxClassFactory::className() const
{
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
