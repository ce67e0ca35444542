#pragma once

#include <hx/hxglobal.h>
#include <hx/hxversion.h>

#include <QObject>
#include <QStringList>

#include <memory>

class HxClassFactory;
class HxPlugin;

// Loads plug-in libraries and keeps the class factories of the ones accepted.
class HX_CORE_EXPORT HxPluginManager : public QObject
{
    Q_OBJECT
public:
    explicit HxPluginManager(QObject* parent = nullptr);
    ~HxPluginManager() override;

    // Loads one file. Returns its definition, or null with *error naming the
    // file and the reason: not a library, a damaged or incomplete file (never
    // handed to the loader), a missing export, an SDK version this host does
    // not provide, no definition, or a class name already registered. A
    // refused file registers nothing.
    HxPlugin* loadPlugin(const QString& fileName, QString* error = nullptr);
    // Loads every library file of a folder; returns the error texts of the
    // files that were refused.
    QStringList loadPluginFolder(const QString& folder);

    QList<HxPlugin*> getPlugins() const;
    // The factories of all accepted plug-ins, in load order.
    QList<HxClassFactory*> getClassFactories() const;
    HxClassFactory* findClassFactory(const QString& className) const;

    // True when a plug-in built against `pluginSdk` can run in this host: same
    // major version and a minor version no newer than the host's.
    static bool isCompatibleSDKVersion(const HxVersion& pluginSdk);

signals:
    void pluginLoaded(HxPlugin* plugin);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
