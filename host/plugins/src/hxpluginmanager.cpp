/*
 * Turns plug-in files into class factories that can be looked up by class name. A file passes
 * through a fixed series of gates: header check, dynamic load, the two exported symbols, interface
 * version, then its factories. The first failure ends the attempt with an error text. Only a file
 * that clears them all enters the loaded list and the name table, which the query methods read.
 * Folder loading repeats this per file and collects the refusals.
 */
#include <hx/hxpluginmanager.h>

#include <hx/hxclassfactory.h>
#include <hx/hxelfcheck.h>
#include <hx/hxplugin.h>
#include <hx/hxversion.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QLibrary>

#include <memory>
#include <vector>

struct HxPluginManager::Private
{
    struct Loaded
    {
        // Destroying a QLibrary does not unload it, so the mapped code outlasts this handle.
        std::unique_ptr<QLibrary> library;
        HxPlugin* plugin = nullptr;
    };
    std::vector<Loaded> loaded;
    // Filled only once a whole plug-in has been accepted, so its keys are unique across plug-ins.
    QHash<QString, HxClassFactory*> byClassName;
    // Libraries that loaded but were refused stay mapped: their static objects
    // may already have registered types with Qt, which must not dangle.
    std::vector<std::unique_ptr<QLibrary>> refused;
};

HxPluginManager::HxPluginManager(QObject* parent) : QObject(parent), d(new Private) {}

// Accepted libraries are never unloaded: the host keeps objects they created.
HxPluginManager::~HxPluginManager() = default;

bool HxPluginManager::isCompatibleSDKVersion(const HxVersion& pluginSdk)
{
    const HxVersion host = hxSDKVersion();
    // With a host at 2.3, a plug-in built for 2.1 passes, while 2.4 and 3.0 fail; revision and
    // build are not compared.
    return pluginSdk.getMajor() == host.getMajor() && pluginSdk.getMinor() <= host.getMinor();
}

HxPlugin* HxPluginManager::loadPlugin(const QString& fileName, QString* error)
{
    auto refuse = [&](const QString& reason) -> HxPlugin* {
        if (error)
            *error = tr("Cannot load plug-in \"%1\": %2").arg(QDir::toNativeSeparators(fileName), reason);
        return nullptr;
    };

    if (!QFileInfo(fileName).isFile())
        return refuse(tr("no such file"));
    // Only accepted libraries are compared, so a file refused earlier may be tried again.
    for (const auto& l : d->loaded) {
        if (QFileInfo(l.library->fileName()) == QFileInfo(fileName))
            return refuse(tr("it is already loaded"));
    }

    // The loader maps a truncated file and dies on the missing pages, or runs
    // the static initialisers of a file too damaged to be refused cleanly.
    if (hxCheckElfLibrary(fileName) == HxElfCheck::Damaged)
        return refuse(tr("the file is damaged or incomplete"));

    auto library = std::make_unique<QLibrary>(fileName);
    if (!library->load())
        return refuse(tr("it is not a library (%1)").arg(library->errorString()));

    // Takes the library away, leaving `library` null, so each caller must return at once.
    auto keepRefused = [&](const QString& reason) {
        d->refused.push_back(std::move(library));
        return refuse(reason);
    };

    auto sdkVersion = reinterpret_cast<HxGetSDKVersionFn>(library->resolve(HX_SDK_VERSION_SYMBOL));
    if (!sdkVersion)
        return keepRefused(tr("it does not export %1").arg(QLatin1String(HX_SDK_VERSION_SYMBOL)));
    auto definition = reinterpret_cast<HxGetPluginDefinitionFn>(
        library->resolve(HX_PLUGIN_DEFINITION_SYMBOL));
    if (!definition)
        return keepRefused(tr("it does not export %1").arg(QLatin1String(HX_PLUGIN_DEFINITION_SYMBOL)));

    // Asked before definition() is called, so an incompatible plug-in never gets to build its
    // definition here.
    const HxVersion pluginSdk = sdkVersion();
    if (!isCompatibleSDKVersion(pluginSdk))
        return keepRefused(tr("it was built for plug-in interface %1, this host provides %2")
                               .arg(pluginSdk.toString(), hxSDKVersion().toString()));

    HxPlugin* plugin = definition();
    if (!plugin)
        return keepRefused(tr("it has no plug-in definition"));

    // Check every factory before registering any, so a refusal leaves nothing behind.
    QSet<QString> names;
    for (HxClassFactory* f : plugin->getClassFactories()) {
        const QString name = QString::fromLatin1(f->className());
        if (name.isEmpty() || f->guid().isNull())
            return keepRefused(tr("a class factory has no class name or GUID"));
        // The table catches a clash with an earlier plug-in, the set a repeat within this one:
        // factories A, B, A fail at the third, with neither A nor B registered.
        if (d->byClassName.contains(name) || names.contains(name))
            return keepRefused(tr("class %1 is already registered").arg(name));
        names.insert(name);
    }
    for (HxClassFactory* f : plugin->getClassFactories())
        d->byClassName.insert(QString::fromLatin1(f->className()), f);

    d->loaded.push_back({std::move(library), plugin});
    if (error)
        error->clear();
    // Emitted last, so a connected slot already finds the plug-in and its classes registered.
    emit pluginLoaded(plugin);
    return plugin;
}

QStringList HxPluginManager::loadPluginFolder(const QString& folder)
{
    QStringList errors;
    // Name order makes clashes predictable: of two files declaring the same class, the first by
    // name wins and the other is reported.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& fi : files) {
        if (!QLibrary::isLibrary(fi.fileName()))
            continue;
        QString error;
        if (!loadPlugin(fi.absoluteFilePath(), &error))
            errors.append(error);
    }
    return errors;
}

QList<HxPlugin*> HxPluginManager::getPlugins() const
{
    QList<HxPlugin*> plugins;
    for (const auto& l : d->loaded)
        plugins.append(l.plugin);
    return plugins;
}

QList<HxClassFactory*> HxPluginManager::getClassFactories() const
{
    QList<HxClassFactory*> factories;
    // Read from the definitions at each call, whereas findClassFactory answers from the table
    // filled at load.
    for (const auto& l : d->loaded)
        factories += l.plugin->getClassFactories();
    return factories;
}

HxClassFactory* HxPluginManager::findClassFactory(const QString& className) const
{
    // An unknown name gives null, the default value for a pointer.
    return d->byClassName.value(className);
}
