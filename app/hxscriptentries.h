#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <QScriptValue>

class QMetaObject;
class QObject;
class QScriptContext;
class QScriptEngine;

// The kinds of value a script entry takes. Each has one conversion
// (hxScriptConvert) that refuses what it cannot use exactly with a TypeError
// or RangeError naming the entry and the argument.
enum class HxScriptKind {
    Index,       // a whole number that fits an int; the entry checks it against what it indexes
    IndexList,   // an array of indices
    ElementType, // 0 (facets), 1 (edges) or 2 (vertices)
    Number,      // a finite number
    Float,       // a finite number within single precision's range
    Vector,      // an array [x, y, z] of floats, handed on as the array
    Point,       // [x, y, z] of floats or a vector read from a script, handed on as a vector
    Name,        // a text
    NameList,    // an array of texts
    Bool,        // true or false
    Object,      // an object of the host or null; the call checks its class
    Map,         // an object whose keys and lists the entry checks itself
    Answer,      // a dialog answer: a button text, a finite number or {text: "…"}
    Colour,      // a colour as Qt reads one: "#rrggbb" or a colour name
    NumberList,  // a flat array of finite floats (positions: x, y, z, x, y, z ...)
    Any,         // any value, handed on as given (a fallback the script gets back)
};

// An entry the script layer answers itself, for a class whose slots cannot
// give plain values: `self` is the object called on, `args` the arguments
// given, already converted by their kinds.
using HxScriptNative = QScriptValue (*)(QScriptContext* context, QScriptEngine* engine, QObject* self,
                                        const QScriptValueList& args);

// One method a script may call on objects of a class (and its subclasses),
// with the kind of each argument. A call may leave off trailing arguments
// that have defaults; the method itself tells what is missing.
struct HxScriptEntry;
// A check a row makes before its slot runs: false after throwing an error
// that `label` ("tool.createFaceGroup") begins.
using HxScriptCheck = bool (*)(QScriptContext* context, QObject* self, const HxScriptEntry& entry,
                               const QScriptValueList& args, const QString& label);

struct HxScriptEntry
{
    const char* className;
    const char* name;
    QVector<HxScriptKind> kinds;
    // For an entry the script layer answers: the function and its argument
    // names, comma separated, as error texts name them.
    HxScriptNative native = nullptr;
    const char* params = nullptr;
    HxScriptCheck check = nullptr;
};

// Every entry of every class a script reaches, in one table: the slots and
// invokable methods not listed here are not there for scripts.
const QVector<HxScriptEntry>& hxScriptEntries();
// The entry `name` of class `meta` or its nearest base that lists one; null when there is none.
const HxScriptEntry* hxScriptEntry(const QMetaObject* meta, const QByteArray& name);
// How errors name objects of the class: "mesh", "Host", "tool" ...
QString hxScriptLabel(const QMetaObject* meta);
// `value` as `kind`, in `out` as the method takes it. False after throwing,
// in `context`, an error naming `what` ("mesh.findEdge: v0").
bool hxScriptConvert(QScriptContext* context, HxScriptKind kind, const QScriptValue& value, const QString& what,
                     QScriptValue* out);

// Makes every object wrapped for scripts (HxClassFactory::scriptObject)
// offer its class's entries, checked, and nothing else of its slots.
void hxInstallScriptEntries();
