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
    if (p == end || (!isDigit(*p) && *p != '.'))
        return false;
    // Where the number's first significant digit stands, as a power of ten,
    // for telling overflow from underflow.
    std::int64_t magnitude = 0;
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
    if (mantissaDigits > 0) {
        const std::from_chars_result r = std::from_chars(digits, p, read, std::chars_format::general);
        if (r.ec == std::errc::result_out_of_range)
            read = magnitude + exponent > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
        else if (r.ec != std::errc() || r.ptr != p)
            return false; // not reached: the grammar above is narrower than from_chars'
    }
    *value = negative ? -read : read;
    return true;
}

QByteArray hxObjNameText(const QString& name)
{
    const QString simple = name.simplified();
    return (simple.isEmpty() ? HxFacetMesh::c_defaultFaceGroupName : simple).toUtf8();
}
