#pragma once

#include <QFlags>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class HxBox3;
class HxFacetMesh;
class HxFacetShape;
class HxIndexChangeSet;
class HxNode;
class HxObject;
class HxPolygonGroupEditorTool;
class HxPolygonSelectionTool;
struct QMetaObject;
class QWidget;

// One run of a command that acts on a selection: the steps such commands
// share, written once.
//
// The lookup finds what the command acts on, one piece a step, in the order
// the command calls them; the first piece missing is reported as a selection
// error with the command's own text (none when the text is empty: the command
// then quietly does nothing), and every later step fails without a word. The
// steps chain with &&:
//
//     if (!run.findEditor() || !run.findNode(noNode) || !run.findMesh(noMesh))
//         return;
//
// A destructive edit then ends with confirmAndInstall(): the question, the
// subject checked again after it, and the undo lock, busy cursor and redraw
// lock it asks for around the install.
class HxSelectionRunner
{
public:
    // Where the run's prompts and the command's dialogs go.
    enum Prompts {
        OverMainWindow, // the main window
        OverDialogParent, // the active modal dialog, else the main window (hxPromptParent)
    };

    // What holds the scene around a destructive edit's install, and when its question is asked.
    enum EndingStep {
        AskAlways = 0x01, // asked whatever the prompt setting says: a script answers it
        UndoLock = 0x02, // no undo step is recorded while it installs
        UndoLockFromQuestion = 0x04 | UndoLock, // ... nor while it asks
        BusyCursor = 0x08,
        RedrawLock = 0x10, // one redraw once the install is done
    };
    Q_DECLARE_FLAGS(Ending, EndingStep)

    // `errorTitle`: the title of the selection errors, in the command's words.
    HxSelectionRunner(const QString& errorTitle, Prompts prompts);
    ~HxSelectionRunner();
    HxSelectionRunner(const HxSelectionRunner&) = delete;
    HxSelectionRunner& operator=(const HxSelectionRunner&) = delete;

    // The steps of the lookup; each is true when it found its piece.

    // The active tool, when it is a `toolClass` (an HxPolygonSelectionTool).
    bool findTool(const QMetaObject& toolClass, const QString& missing = QString());
    // The active tool, when it is the Geometry Editor; quiet when it is not.
    bool findEditor();
    // The tool's node, or its figure when it is a bone (hxFindActionNode).
    bool findNode(const QString& missing);
    // The tool's current object.
    bool findObject(const QString& missing);
    // The tool's current shape and its facet mesh, held while the run lives.
    bool findMesh(const QString& missing);
    // The mesh's selected facets (hxCollectSelectedFacets; `corners` grows around theirs).
    bool findSelectedFacets(const QString& missing, HxBox3* corners = nullptr);
    // The scene's primary selection.
    bool findSelectedNode(const QString& missing);
    // What the geometry editing commands edit: the scene's primary selection
    // (a bone's figure), its object, its current facet shape (not a shell)
    // and that shape's mesh, held while the run lives. confirmAndInstall()
    // checks it again with the same text.
    bool findSceneSubject(const QString& missing);
    // A condition of the command's own, reported like a missing piece.
    bool require(bool found, const QString& missing);

    // What the lookup found; null before its step.
    HxPolygonSelectionTool* tool() const;
    HxPolygonGroupEditorTool* editor() const;
    HxNode* node() const;
    HxObject* object() const;
    HxFacetShape* shape() const;
    HxFacetMesh* mesh() const;
    const QVector<int>& facets() const;

    // The parent of the command's prompts and dialogs.
    QWidget* promptParent() const;

    // Ends a destructive edit: asks `question` under `title` unless prompts
    // are off (and not AskAlways), and after a Yes checks the scene subject
    // again and `stillApplies`, reporting a change as the lookup reported a
    // missing subject; then runs `install` under what `ending` holds. True
    // when it installed.
    bool confirmAndInstall(const QString& title, const QString& question, Ending ending,
                           const std::function<void()>& install, const std::function<bool()>& stillApplies = {});
    // Puts `newMesh` into the scene subject's shape through `changes`, every
    // record renumbered, and marks the node's asset modified; false when the
    // host refused and nothing changed.
    bool installMesh(const HxIndexChangeSet& changes, HxFacetMesh* newMesh) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(HxSelectionRunner::Ending)

// A run whose selection errors are titled in the translation context of the calling class.
template <class Caller>
HxSelectionRunner hxSelectionRunner(HxSelectionRunner::Prompts prompts)
{
    return HxSelectionRunner(Caller::tr("Selection Error"), prompts);
}
