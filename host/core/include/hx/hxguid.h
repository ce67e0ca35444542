#pragma once

#include <hx/hxglobal.h>

#include <QString>
#include <QUuid>

// A 128-bit class identifier.
class HX_CORE_EXPORT HxGuid
{
public:
    HxGuid() = default;

    // Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in any letter case, with or
    // without braces; anything else gives the null GUID.
    static HxGuid fromString(const QString& text);

    bool isNull() const { return m_uuid.isNull(); }
    // Upper-case text without braces.
    QString toString() const;

    bool operator==(const HxGuid& o) const { return m_uuid == o.m_uuid; }
    bool operator!=(const HxGuid& o) const { return m_uuid != o.m_uuid; }

private:
    QUuid m_uuid;
};
