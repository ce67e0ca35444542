/*
 * Turns numbers and names into OBJ text and back without loss. hxObjFloatText and hxObjReadFloat
 * are a pair, as are hxObjText and hxObjBytes, so a change to one side's form has to be matched in
 * the other. Bytes that are not UTF-8 travel through a QString as lone low surrogates, and
 * hxObjNameText relies on that when it writes a name. The functions share no state and can be
 * called in any order.
 */
#include "hxobjsyntax.h"

#include <hx/hxfacetmesh.h>

#include <QString>

#include <charconv>
#include <cstdint>
#include <limits>

QByteArray hxObjFloatText(float f)
{
    // The shortest form of std::to_chars reads back through std::from_chars exactly.
    char text[32];
    // std::to_chars writes no terminating NUL, so the length has to come from `written.ptr`.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, f);
    return QByteArray(text, int(written.ptr - text));
}

namespace {

bool isDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

bool hxObjReadFloat(const char* p, const char* const end, float* value)
{
    if (p >= end)
        return false;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    const char* const digits = p;
    // This also refuses "nan" and "inf", which std::from_chars would accept.
    if (p == end || (!isDigit(*p) && *p != '.'))
        return false;
    // Where the number's first significant digit stands, as a power of ten,
    // for telling overflow from underflow.
    std::int64_t magnitude = 0;
    // With the point put just before the first significant digit, "123.4" has magnitude 3 and
    // "0.001" has -2.
    bool significant = false;
    int mantissaDigits = 0;
    for (; p < end && isDigit(*p); ++p, ++mantissaDigits) {
        significant = significant || *p != '0';
        magnitude += significant ? 1 : 0;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && isDigit(*p); ++p, ++mantissaDigits) {
            magnitude -= significant || *p != '0' ? 0 : 1;
            significant = significant || *p != '0';
        }
    }
    // The limit is tested before a digit is added, so this can reach 2147483649, which needs the
    // 64 bits.
    std::int64_t exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool below = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* const exponentDigits = p;
        for (; p < end && isDigit(*p); ++p) {
            // As the parser, which gives up on an exponent too long for an int.
            if (exponent > std::numeric_limits<int>::max() / 10)
                return false;
            exponent = 10 * exponent + (*p - '0');
        }
        if (p == exponentDigits)
            return false;
        exponent = below ? -exponent : exponent;
    }
    float read = 0.0f;
    // A lone "." or ".e5" stays 0 here; std::from_chars would fail on it.
    if (mantissaDigits > 0) {
        const std::from_chars_result r = std::from_chars(digits, p, read, std::chars_format::general);
        // std::from_chars reports overflow and underflow alike and leaves `read` alone. "1e39"
        // gives 1 + 39 > 0, so infinity; "0.001e-50" gives -2 - 50, so zero.
        if (r.ec == std::errc::result_out_of_range)
            read = magnitude + exponent > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
        else if (r.ec != std::errc() || r.ptr != p)
            return false; // not reached: the grammar above is narrower than from_chars'
    }
    *value = negative ? -read : read;
    return true;
}

QString hxObjText(const char* p, const char* const end)
{
    QString out;
    // Enough for any input: no byte yields more than one code unit, and a four-byte sequence
    // yields two.
    out.reserve(int(end - p));
    while (p < end) {
        const uchar c = uchar(*p);
        if (c < 0x80) {
            out += QChar(c);
            ++p;
            continue;
        }
        // The sequence's length after its first byte, its bits so far and its least value.
        int more = -1;
        char32_t code = 0;
        char32_t least = 0;
        if ((c & 0xe0) == 0xc0)
            more = 1, code = c & 0x1f, least = 0x80;
        else if ((c & 0xf0) == 0xe0)
            more = 2, code = c & 0x0f, least = 0x800;
        else if ((c & 0xf8) == 0xf0)
            more = 3, code = c & 0x07, least = 0x10000;
        // The length is checked first, so a sequence cut off by `end` is never read past it.
        bool valid = more > 0 && end - p > more;
        for (int i = 1; valid && i <= more; ++i) {
            const uchar next = uchar(p[i]);
            valid = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        valid = valid && code >= least && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
        if (!valid) {
            // Only this one byte is consumed, and decoding starts afresh at the next. A lone 0xe9
            // becomes U+DCE9.
            out += QChar(ushort(0xdc00 + c));
            ++p;
            continue;
        }
        if (code >= 0x10000) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(ushort(code));
        }
        p += more + 1;
    }
    return out;
}

QByteArray hxObjBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    const QChar* const units = text.constData();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const ushort u = units[i].unicode();
        char32_t code = u;
        if (u < 0x80) {
            out += char(u);
            continue;
        }
        // Pairs must be tested before carried bytes, because a pair's low half can lie in the same
        // range: U+10080 is D800 DC80.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(units[i + 1].unicode())) {
            code = QChar::surrogateToUcs4(u, units[++i].unicode());
        } else if (u >= 0xdc80 && u <= 0xdcff) {
            out += char(u - 0xdc00);
            continue;
        } else if (QChar::isSurrogate(u)) {
            code = 0xfffd;
        }
        if (code < 0x800) {
            out += char(0xc0 | (code >> 6));
        } else if (code < 0x10000) {
            out += char(0xe0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3f));
        } else {
            out += char(0xf0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3f));
            out += char(0x80 | ((code >> 6) & 0x3f));
        }
        // The last byte is the same for all lengths: U+00E9 gives 0xc3 above and 0xa9 here.
        out += char(0x80 | (code & 0x3f));
    }
    return out;
}

QByteArray hxObjNameText(const QString& name)
{
    // Simplifying comes before the empty test, so a name of nothing but blanks gets the default
    // too.
    const QString simple = name.simplified();
    return hxObjBytes(simple.isEmpty() ? HxFacetMesh::c_defaultFaceGroupName : simple);
}
