#pragma once

#include <hx/hxglobal.h>

#include <QPointer>
#include <QSet>
#include <QUndoStack>

#include <memory>
#include <vector>

class HxScene;
class HxShape;

// The host's undo history. The host records it around each user gesture, so
// that nothing that changes the scene opens a step of its own: at each commit
// point (once a key press or the release of the last mouse button has been
// handled, a menu command or context menu entry has run, a modal dialog has
// closed, a host command has finished) the stack compares the scene with
// what it saw at the last one and pushes one step for what changed, named
// after it ("Assign 186 facets to Shirt"). A press of a mouse button starts a gesture that lasts
// until the last button is released (a brush stroke is one step), and a
// modal dialog belongs to the gesture that opened it.
//
// What a step holds (and costs): for each owner it touched (a shape, an
// object, a node), the other side of what changed in each entry of the table
// of a shape's data (HxShapeData), as that entry keeps it: the per-element
// arrays (flag bytes, vertex positions, edge and vertex weights, the facets'
// surface and face group indices) as runs of the positions that differ, with
// the values of the side not in the scene, so that a step costs what
// changed, not the mesh; the small structures (group lists, surfaces,
// material types and sets, the region tree, rigidity groups, selection sets,
// morphs, conditional grafts, fitting data, rigid follow references,
// selection maps) whole. Undo and redo swap them with the scene's; for the
// scene, the step also keeps the top-level nodes a gesture added (an
// import), out of the scene, while it is undone.
//
// Comparing is cheap: what the stack saw last shares the scene's arrays
// (Qt's implicit sharing), so an array nothing wrote is known by its identity
// and only a written one is compared; the first write after a commit copies
// the array once.
//
// Changes that cannot be recorded clear the history of what they touched,
// since the steps' element numbers would no longer mean the same elements: a
// change of topology (a new mesh, elements added or removed, facet corners
// changed), with every change found with it (records renumbered after it),
// and any change made while the stack is locked (HxUndoStackLock;
// scripts run locked). Such a change marks the scene modified. A dropped step takes with it the
// steps that write what it wrote, so that the rest still undo in order. The scene's modified mark follows
// the stack's clean state: undoing back to the saved state clears it. Once
// steps were dropped there is no saved state to return to; commands that
// change topology mark the scene modified themselves (HxSceneAsset).
class HX_CORE_EXPORT HxUndoStack : public QUndoStack
{
    Q_OBJECT
public:
    // Watches `scene`; installs itself as an application event filter to find
    // the ends of gestures.
    explicit HxUndoStack(HxScene* scene, QObject* parent = nullptr);
    ~HxUndoStack() override;

    // Records what changed since the last commit as one step, named `name`
    // or, when empty, after what changed; returns whether a step was pushed.
    // Does nothing while a gesture is open or a modal dialog is up, unless
    // `force`; while locked, the changes are taken in without a step.
    bool commit(const QString& name = QString(), bool force = false);
    // Starts again from the scene as it is now: no steps, clean (a scene
    // opened, made new or built by the host).
    void reset();

    // Gestures nest; only the outermost commits: at its start what was
    // pending, at its end what it changed, named `name` or, with
    // `nameIfUnclear`, named so only when what changed gives no name. See HxUndoGesture.
    void beginGesture();
    void endGesture(const QString& name = QString(), bool nameIfUnclear = false);
    bool isGestureOpen() const { return m_gestureDepth > 0; }

    // The application's history, which gestures and locks act on (HxApp
    // sets it); null when there is none.
    static HxUndoStack* current();
    static void setCurrent(HxUndoStack* stack);

    // Locks are counted (HxUndoStackLock); while locked, changes are taken
    // in without a step.
    void lock();
    void unlock();
    bool isLocked() const { return m_locks > 0; }
    // Called by lock() and unlock() when the count leaves and returns to 0.
    void locked();
    void unlocked();

    // The most steps kept (0: no limit); a lower limit drops the oldest.
    void setHistoryLimit(int limit);
    int getHistoryLimit() const { return undoLimit(); }
    // Bytes the step at `index` holds of scene data.
    qint64 getStepMemory(int index) const;

    // Per-step state for HxUndoCommand; not for general use.
    struct StepData;

public slots:
    // Commit what is pending, then undo or redo one step. Shadow QUndoStack's:
    // call these, not the base class's.
    void undo();
    void redo();
    // Commits once the current event has been handled (merged, posted).
    void requestCommit();

signals:
    // A gesture's step was pushed; `text` names it. (Not for changes found
    // pending when a gesture starts: those are not what the user just did.)
    void stepRecorded(const QString& text);
    // A step was undone (`undone` true) or redone.
    void stepApplied(const QString& text, bool undone);
    // A step undone or redone rewrote the records of `touched` (of
    // `regrouped` among them, their groups): the tools editing those shapes
    // hear of it as they would from the operation itself.
    void shapesRestored(const QSet<HxShape*>& touched, const QSet<HxShape*>& regrouped);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class HxUndoCommand;
    struct Private;
    std::unique_ptr<Private> d;
    // A step taken off the stack while it is rebuilt.
    struct Kept
    {
        std::unique_ptr<StepData> data;
        QString text;
    };

    // Compares the scene with what the last commit saw: `recording` pushes
    // one step for it, otherwise every change is taken in unrecorded.
    bool record(const QString& name, bool recording, bool announce, bool nameIfUnclear = false);
    // Records what changed before a gesture starts.
    bool commitPending();
    // Drops the steps that write to any of `touched`, those that write what
    // a dropped one wrote, and those whose subject is gone.
    void dropSteps(QSet<const QObject*> touched);
    // Rebuilds the stack from `kept` without touching the scene, at index
    // `at`, clean at `clean` (-1: nowhere), with at most `limit` steps.
    void replay(std::vector<Kept>& kept, int at, int clean, int limit);
    void applyStep(StepData& step, bool undo);
    void syncSceneModified();
    int m_gestureDepth = 0;
    int m_locks = 0;
};

// Opens a gesture of the current undo stack for its lifetime (nothing without
// one): what happens meanwhile becomes one step, named
// `name` or, with `nameIfUnclear` (a menu command's text), after what changed
// when that tells.
class HX_CORE_EXPORT HxUndoGesture
{
public:
    explicit HxUndoGesture(const QString& name = QString(), bool nameIfUnclear = false);
    ~HxUndoGesture();
    HxUndoGesture(const HxUndoGesture&) = delete;
    HxUndoGesture& operator=(const HxUndoGesture&) = delete;

private:
    QPointer<HxUndoStack> m_stack;
    QString m_name;
    bool m_nameIfUnclear;
};
