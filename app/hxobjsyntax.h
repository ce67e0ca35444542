#pragma once

#include <QByteArray>

#include <cstring>

#include <QString>

// What the OBJ reader, writer and material library agree on about the text
// of both files: where lines end, what a blank is, how numbers and names are
// written.

inline bool hxObjIsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// The lines of `bytes` as the parser ends them, at "\n", "\r\n" or "\r":
// `visit` gets each line's number (from 1) and its bytes without the end; a
// false answer stops the walk.
template <class Visit>
void hxObjForEachLine(const QByteArray& bytes, Visit visit)
{
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    for (int number = 1; p < end; ++number) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            lf = end;
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(lf - p)));
        const char* const lineEnd = cr ? cr : lf;
        if (!visit(number, p, lineEnd))
            return;
        p = lineEnd + 1;
        if (cr && p < end && *p == '\n')
            ++p;
    }
}

// The same lines with line continuations joined: a line ending in `\` goes
// on with the next one (the `\` a blank), and `visit` gets the joined line
// under the number of its first. Joined lines are in a buffer of the walk's
// own, valid until `visit` returns.
template <class Visit>
void hxObjForEachJoinedLine(const QByteArray& bytes, Visit visit)
{
    QByteArray joined;
    int joinedFrom = 0;
    bool joining = false;
    bool go = true;
    hxObjForEachLine(bytes, [&](int number, const char* p, const char* end) {
        const bool goesOn = end > p && end[-1] == '\\';
        if (!goesOn && !joining)
            return go = visit(number, p, end);
        if (!joining) {
            joined.clear();
            joinedFrom = number;
            joining = true;
        }
        joined.append(p, int(goesOn ? end - 1 - p : end - p));
        if (goesOn) {
            joined += ' ';
            return true;
        }
        joining = false;
        return go = visit(joinedFrom, joined.constData(), joined.constData() + joined.size());
    });
    if (joining && go)
        visit(joinedFrom, joined.constData(), joined.constData() + joined.size());
}

// The shortest text that hxObjReadFloat reads back as `f`, bit for bit
// (finite `f`; -0 stays -0).
QByteArray hxObjFloatText(float f);

// The number that [p, end) starts with, read as the OBJ parser reads its
// numbers: [sign] digits [. [digits]] or [sign] . [digits], then an optional
// exponent (e or E, [sign], digits); whatever follows is ignored, and no
// digits before the exponent read as 0. False, leaving `value` as it was,
// when [p, end) starts with no such number or its exponent has no digits or
// is too long for an int. The value is the float nearest the number (ties
// to even): beyond the float range it is infinite, below it zero, either
// with the number's sign.
bool hxObjReadFloat(const char* p, const char* end, float* value);

// Text of either file (a name, a library entry) as the program holds it,
// byte for byte whatever its encoding: UTF-8 is read as such, and a byte
// that is no part of valid UTF-8 becomes the code unit U+DC00 + byte
// (U+DC80 to U+DCFF), which no valid UTF-8 decodes to. hxObjBytes gives
// back the bytes exactly.
QString hxObjText(const char* p, const char* end);
inline QString hxObjText(const QByteArray& bytes)
{
    return hxObjText(bytes.constData(), bytes.constData() + bytes.size());
}
// The bytes of `text`: UTF-8, a code unit from U+DC80 to U+DCFF that is no
// half of a pair the byte it carries (another lone half is U+FFFD).
QByteArray hxObjBytes(const QString& text);

// A name as it goes on a line of its own: line breaks and runs of blanks
// become one space, and an empty name is the default group's.
QByteArray hxObjNameText(const QString& name);
