/*
 * Converts GUIDs to and from text. fromString() trims its input, accepts only the dashed form with
 * both braces or neither, and returns a default-constructed HxGuid otherwise.
 */
#include <hx/hxguid.h>

#include <QRegularExpression>

HxGuid HxGuid::fromString(const QString& text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"));
    HxGuid guid;
    const QString t = text.trimmed();
    if (form.match(t).hasMatch() && t.startsWith(QLatin1Char('{')) == t.endsWith(QLatin1Char('}')))
        guid.m_uuid = QUuid(t);
    return guid;
}

QString HxGuid::toString() const
{
    return m_uuid.toString(QUuid::WithoutBraces).toUpper();
}
