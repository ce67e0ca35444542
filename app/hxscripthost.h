#pragma once

#include <QObject>
#include <QScriptValue>
#include <QScriptable>
#include <QStringList>
#include <QVariant>

class HxHostWindow;
class HxNode;
class HxPluginManager;
class HxScriptDialogAnswerer;
class QScriptEngine;

// The object scripts reach as `Host`: files, nodes and meshes by name, the
// active tool, and the answers of the dialogs commands open.
class HxScriptHost : public QObject, protected QScriptable
{
    Q_OBJECT
public:
    // Answers the dialogs opened while `engine` evaluates; the engine owns the host.
    HxScriptHost(HxHostWindow* window, QScriptEngine* engine);

public slots:
    // Opens a scene file in place of the current scene; false (scene kept) on an error.
    bool load(const QString& file);
    // Saves the scene; false on an error.
    bool save(const QString& file);
    // Reads an OBJ file into a new node, added to the scene and selected; the
    // node's name (the file's base name, numbered when another node has it),
    // or an empty text (scene kept) on an error.
    QString importObj(const QString& file);
    // Writes the named node's object (a bone's: its figure's), or without a
    // name every object with a facet shown, to an OBJ file and its material
    // library beside it; false, nothing written, on an error.
    // With `options` {facets, faceGroup, visibleOnly} (a node named), only
    // the listed facets or those of the face group, and with visibleOnly
    // only the facets shown; then only the vertices, texture coordinates and
    // normals they use. A facet out of range throws a RangeError.
    bool exportObj(const QString& file, const QString& nodeName = QString(), const QVariant& options = QVariant());
    // Copies a prop node (hxDuplicateNode) under the name `newName`; the
    // copy's name. Throws for a node not there, a name empty or taken, or a node of another kind.
    QString duplicateNode(const QString& nodeName, const QString& newName);
    // Makes the named node the primary selection and the active tool's node;
    // false, with lastError() naming it, when there is none.
    bool selectNode(const QString& name);
    // The facet mesh of the named node's current shape, or null. Here and
    // below, a node not there throws a ReferenceError naming it.
    QObject* mesh(const QString& nodeName) const;
    // The morphs of the named node's object, in the order they apply; empty without one.
    QVariantList morphs(const QString& nodeName) const;
    // The morph of that name on the named node's object, or null.
    QObject* morph(const QString& nodeName, const QString& morphName) const;
    // What the named node keeps about the mesh it is fitted to or follows:
    // for a fitted figure, or the conditional graft modifier of that name on
    // its object, {targetFacets, targetVertices, hiddenFacets, weldPoints}
    // (a graft also selfCullFacets, selfCullTargetFacets); for a rigid follow
    // node {followTarget, parent, vertexCount, facetCount, referenceFacets,
    // following}, the nodes by name and the facets of the target's current
    // shape. Null for any other node, a missing one or a missing modifier.
    QScriptValue fitting(const QString& nodeName, const QString& modifierName = QString()) const;
    // The active viewport tool.
    QObject* tool() const;
    // Writes a line to standard output.
    void print(const QString& text) const;
    // The error text of the last load, save, importObj, exportObj or selectNode; empty after a success.
    QString lastError() const { return m_error; }
    // Queues the answer of the next dialog: a button's text, {text: "..."} for
    // its one text field or list, or a number (a value or a row); see HxScriptDialogAnswerer.
    void answer(const QVariant& value);
    // Queues closing the next dialog as cancelled (the Escape key).
    void answerCancel();
    // Runs a command, an action object or an action's class name, and tells
    // what it did: {outcome, message, status, dialogs}. outcome "ran";
    // "unavailable" (not run: it is greyed, message the reason its status tip
    // shows); "refused" (it warned: message what the warning said);
    // "cancelled" (a dialog was cancelled or answered No). status is the last
    // status line text written meanwhile, dialogs [{title, text, cancelled}].
    QScriptValue execute(const QScriptValue& action);

    // What the person gave the script (hxscriptfiles.cpp): the --arg values
    // by name, and text files within the folders they allow.
    //
    // {name: value} of every --arg NAME=VALUE, values as texts.
    QVariantMap getArgs() const { return m_args; }
    // One argument, or `fallback` (undefined when not given) without it.
    QScriptValue arg(const QString& name, const QScriptValue& fallback = QScriptValue()) const;
    // The folders files may be read from and written to, resolved.
    QStringList getFolders() const { return m_folders; }
    // A text file's contents (UTF-8); `path` resolved, links and "..", and
    // refused with an Error unless within one of getFolders().
    QString readText(const QString& path);
    // Writes (replacing) a text file, checked as readText; true on success.
    bool writeText(const QString& path, const QString& text);

    // Groups, their transfer and fitting data (hxscriptdata.cpp). Bad input
    // throws a script error naming it, with nothing written.
    //
    // The groups of the named node's current facet shape (HxScriptShape);
    // null when it has none. An unknown node throws a ReferenceError naming it.
    QScriptValue shape(const QString& nodeName);
    // Copies from one node's mesh to another's of the same topology what
    // `what` names: {selection, hidden, groups}, groups an array of
    // {kind, name} or "all" (see HxGroupTransfer).
    void copyGroups(const QString& fromNode, const QString& toNode, const QVariant& what);
    // Carries from one node's mesh to another's of any topology, by
    // proximity, what `what` names: {selection, hidden, groups, weights,
    // maxDistance} (see HxProximityTransfer); returns the report as an
    // object: the target's counts, what took each kind, what was too far, and its text.
    QVariantMap transferGroups(const QString& fromNode, const QString& toNode, const QVariant& what);
    // Writes what fitting() reads: for a fitted figure, or its conditional
    // graft modifier of that name, {hiddenFacets, weldPoints, graftFacets}
    // (facets and vertices of the follow target's current mesh, whose counts
    // are recorded with them), a graft also selfCullFacets (of the figure's
    // own mesh); for a rigid follow node {referenceFacets}.
    void setFitting(const QString& nodeName, const QVariant& values, const QString& modifierName = QString());
    // What Tools > Find Covered Facets... does for the named fitted figure (a
    // bone names its figure): the facets of its follow target it covers
    // become the target's facet selection, in one undo step, and the target
    // the selected node; the number found. `options` {distance}: how far the
    // garment may sit from the body, in centimetres (5 unless given).
    int findCoveredFacets(const QString& figureName, const QVariant& options = QVariant());

public:
    // Before the script runs, not for scripts: its arguments and the folders it may use (resolved here).
    void setArgs(const QVariantMap& args) { m_args = args; }
    void setFolders(const QStringList& folders);

private:
    // The node of that name; null after throwing a ReferenceError naming it and `entry`.
    HxNode* knownNode(const QString& name, const char* entry) const;
    // `path` resolved within an allowed folder, or empty after throwing an error naming `entry`.
    QString allowedPath(const QString& path, const char* entry, bool forWriting);
    QVariant fittingData(const QString& nodeName, const QString& modifierName) const;
    HxHostWindow* m_window;
    HxScriptDialogAnswerer* m_answerer;
    QString m_error;
    QVariantMap m_args;
    QStringList m_folders;
};

// What the person hands a script run from the command line.
struct HxScriptInputs
{
    QVariantMap args;
    // Folders its files may be in; the script's folder and the scene's
    // (when one is given) are added.
    QStringList folders;
    QString sceneFile;
};

// Puts the script globals into `engine`: App, Scene, MainWindow, Viewports,
// Host (answered), and every class the plug-ins register.
HxScriptHost* hxSetUpScriptEngine(QScriptEngine& engine, HxHostWindow* window, const HxPluginManager& plugins);

// Runs a script file; the exit status is the script's value when it is a
// number, 1 after an uncaught exception or when the file cannot be read, else 0.
int hxRunScriptFile(const QString& file, HxHostWindow* window, const HxPluginManager& plugins,
                    const HxScriptInputs& inputs = HxScriptInputs());
