#pragma once

#include <hx/hxglobal.h>
#include <hx/hxversion.h>

#include <QList>
#include <QString>

class HxClassFactory;

// A plug-in's definition: who made it, its version, and the factories of the
// classes the host may create by name. It does not own the factories.
class HX_CORE_EXPORT HxPlugin
{
public:
    HxPlugin(const QString& name, const QString& author, const QString& description,
             const HxVersion& version);

    const QString& getName() const { return m_name; }
    const QString& getAuthor() const { return m_author; }
    void setAuthor(const QString& author) { m_author = author; }
    const QString& getDescription() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }
    const HxVersion& getVersion() const { return m_version; }
    void setVersion(int major, int minor, int revision, int build);

    // Appends a factory; the list keeps the order of the calls.
    void addClassFactory(HxClassFactory* factory);
    int getNumClassFactories() const { return m_factories.size(); }
    HxClassFactory* getClassFactory(int i) const { return m_factories.value(i); }
    const QList<HxClassFactory*>& getClassFactories() const { return m_factories; }

private:
    QString m_name;
    QString m_author;
    QString m_description;
    HxVersion m_version;
    QList<HxClassFactory*> m_factories;
};

// The two plain names every plug-in library exports.
using HxGetSDKVersionFn = HxVersion (*)();
using HxGetPluginDefinitionFn = HxPlugin* (*)();
#define HX_SDK_VERSION_SYMBOL "getSDKVersion"
#define HX_PLUGIN_DEFINITION_SYMBOL "getPluginDefinition"
