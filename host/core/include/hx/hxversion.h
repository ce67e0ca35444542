#pragma once

#include <hx/hxglobal.h>

#include <QMetaType>
#include <QString>

// A four-part version number: major.minor.revision.build.
class HX_CORE_EXPORT HxVersion
{
public:
    HxVersion() = default;
    HxVersion(int major, int minor, int revision, int build)
        : m_major(major), m_minor(minor), m_revision(revision), m_build(build) {}

    int getMajor() const { return m_major; }
    int getMinor() const { return m_minor; }
    int getRevision() const { return m_revision; }
    int getBuild() const { return m_build; }

    // "major.minor.revision.build".
    QString toString() const;

    bool operator==(const HxVersion& o) const;
    bool operator!=(const HxVersion& o) const { return !(*this == o); }
    // Orders by major, then minor, revision and build.
    bool operator<(const HxVersion& o) const;

private:
    int m_major = 0;
    int m_minor = 0;
    int m_revision = 0;
    int m_build = 0;
};

// The plug-in interface version this host library provides.
HX_CORE_EXPORT HxVersion hxSDKVersion();

Q_DECLARE_METATYPE(HxVersion)
