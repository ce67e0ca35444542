/*
 * Holds what a plug-in declares about itself; null factories are dropped on adding, so code
 * walking the list can dereference each entry unchecked.
 */
#include <hx/hxplugin.h>

HxPlugin::HxPlugin(const QString& name, const QString& author, const QString& description,
                   const HxVersion& version)
    : m_name(name), m_author(author), m_description(description), m_version(version)
{
}

void HxPlugin::setVersion(int major, int minor, int revision, int build)
{
    m_version = HxVersion(major, minor, revision, build);
}

void HxPlugin::addClassFactory(HxClassFactory* factory)
{
    if (factory)
        m_factories.append(factory);
}
