// A complete plug-in built against an interface version the host does not
// provide; the host must refuse it and register none of its classes.
#include <hx/hxclassfactory.h>
#include <hx/hxplugin.h>

class HxWrongVersionThing : public QObject
{
    Q_OBJECT
public:
    HxWrongVersionThing() = default;
};

namespace {
HxPlugin s_definition(QStringLiteral("Wrong Version"), QString(), QString(), HxVersion(1, 0, 0, 0));
HxTClassFactory<HxWrongVersionThing> s_factory(
    &HxWrongVersionThing::staticMetaObject,
    HxGuid::fromString(QStringLiteral("00000000-1111-2222-3333-444444444444")));
const bool s_added = (s_definition.addClassFactory(&s_factory), true);
} // namespace

// The host reads the version with the same C++ compiler and layout; the C
// name only keeps the symbol unmangled.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" __attribute__((visibility("default"))) HxVersion getSDKVersion()
{
    return HxVersion(3, 0, 0, 0);
}

extern "C" __attribute__((visibility("default"))) HxPlugin* getPluginDefinition()
{
    return &s_definition;
}

#include "hxwrongversionplugin.moc"
