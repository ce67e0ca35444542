#include "hxjsonprinter.h"

#include "hxscenekeys.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// How deeply containers nest in `v`, counted only up to `cap`: the layout
// asks no more, and a walk of the whole subtree under every container
// would visit each value once per level above it.
int depthOf(const QJsonValue& v, int cap)
{
    if (cap <= 0 || (!v.isArray() && !v.isObject()))
        return 0;
    int depth = 0;
    if (v.isArray()) {
        for (const QJsonValue& e : v.toArray()) {
            if ((depth = std::max(depth, depthOf(e, cap - 1))) == cap - 1)
                break;
        }
    } else {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end() && depth < cap - 1; ++it)
            depth = std::max(depth, depthOf(it.value(), cap - 1));
    }
    return depth + 1;
}

// Keys in a fixed order, independent of how any JSON library stores them:
// what names a thing first, its children last.
QStringList orderedKeys(const QJsonObject& o)
{
    using namespace HxSceneKeys;
    static const QStringList first = {QLatin1String(c_format), QLatin1String(c_version), QLatin1String(c_id),
                                      QLatin1String(c_type),   QLatin1String(c_name),    QLatin1String(c_label)};
    QStringList keys = o.keys();
    std::sort(keys.begin(), keys.end());
    QStringList ordered;
    for (const QString& k : first) {
        if (o.contains(k))
            ordered << k;
    }
    static const QString last = QLatin1String(HxSceneKeys::c_children);
    for (const QString& k : keys) {
        if (!first.contains(k) && k != last)
            ordered << k;
    }
    if (o.contains(last))
        ordered << last;
    return ordered;
}

void writeString(QByteArray& out, const QString& s)
{
    out += '"';
    for (const char c : s.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uchar(c) < 0x20)
                out += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
}

void writeNumber(QByteArray& out, double d)
{
    if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0) {
        out += QByteArray::number(qint64(d));
        return;
    }
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, d, std::chars_format::general);
    out.append(text, int(r.ptr - text));
}

// Indentation shows nesting this many levels deep, two spaces a level;
// deeper entries stay at that depth, so that the text grows with what it
// holds and not with how deeply it nests (regions within regions, nodes
// within nodes).
constexpr int c_indentedLevels = 6;

QByteArray indentOf(int level)
{
    return QByteArray(2 * std::min(level, c_indentedLevels), ' ');
}

// Short containers (a position, a facet, a named index list) go on one line,
// longer structure one entry per line, so that files diff well.
void writeValue(QByteArray& out, const QJsonValue& v, int level)
{
    switch (v.type()) {
    case QJsonValue::Bool: out += v.toBool() ? "true" : "false"; return;
    case QJsonValue::Double: writeNumber(out, v.toDouble()); return;
    case QJsonValue::String: writeString(out, v.toString()); return;
    case QJsonValue::Array:
    case QJsonValue::Object: break;
    default: out += "null"; return;
    }
    const bool isObject = v.isObject();
    const QJsonObject o = v.toObject();
    const QJsonArray a = v.toArray();
    const QStringList keys = isObject ? orderedKeys(o) : QStringList();
    const int n = isObject ? keys.size() : a.size();
    out += isObject ? '{' : '[';
    if (n > 0) {
        const int depth = depthOf(v, 3);
        const bool oneLine = depth <= 1 || (isObject && depth == 2);
        const QByteArray pad = oneLine ? QByteArray() : indentOf(level + 1);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                out += oneLine ? ", " : ",";
            if (!oneLine)
                out += '\n' + pad;
            if (isObject) {
                writeString(out, keys[i]);
                out += ": ";
            }
            writeValue(out, isObject ? o.value(keys[i]) : a.at(i), level + 1);
        }
        if (!oneLine)
            out += '\n' + indentOf(level);
    }
    out += isObject ? '}' : ']';
}

} // namespace

QByteArray HxJsonPrinter::print(const QJsonObject& document)
{
    QByteArray out;
    writeValue(out, document, 0);
    out += '\n';
    return out;
}

double HxJsonPrinter::shortestFloat(float f)
{
    // The shortest text that reads back as `f`, read as a double.
    char text[32];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, f, std::chars_format::general);
    double d = 0;
    std::from_chars(text, r.ptr, d, std::chars_format::general);
    return d;
}
