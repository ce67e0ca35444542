/*
 * Formats, compares and supplies four-part versions.
 */
#include <hx/hxversion.h>

#include <tuple>

QString HxVersion::toString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(m_major).arg(m_minor).arg(m_revision).arg(m_build);
}

bool HxVersion::operator==(const HxVersion& o) const
{
    return std::tie(m_major, m_minor, m_revision, m_build)
           == std::tie(o.m_major, o.m_minor, o.m_revision, o.m_build);
}

bool HxVersion::operator<(const HxVersion& o) const
{
    return std::tie(m_major, m_minor, m_revision, m_build)
           < std::tie(o.m_major, o.m_minor, o.m_revision, o.m_build);
}

HxVersion hxSDKVersion()
{
    return HxVersion(4, 22, 0, 7);
}
