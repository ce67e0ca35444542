#pragma once

#include <hx/hxglobal.h>
#include <hx/hxmenu.h>
#include <hx/hxscenehost.h>

#include <QObject>
#include <QPointer>
#include <QStringList>

class HxMainWindow;
class HxProgress;
class HxScene;
class HxStyle;
class HxUndoStack;
class QWidget;

// The host application's services. Construct one after the QApplication; it
// owns the scene and is the scene's host (HxSceneHost) and the menus' (HxMenuHost). The main window is
// optional (none when run from a script).
class HX_CORE_EXPORT HxApp : public QObject, public HxSceneHost, public HxMenuHost
{
    Q_OBJECT
public:
    explicit HxApp(QObject* parent = nullptr);
    ~HxApp() override;

    // The application object; null when none exists.
    static HxApp* instance();

    // The main window, or null.
    static HxMainWindow* getInterface();
    void setInterface(HxMainWindow* window);
    // The widget prompts are parented to: the active modal dialog, else the main window.
    QWidget* getDialogParent() const;

    HxScene* getScene() const override { return m_scene; }

    // The main window's actions, for the menus tools fill.
    QAction* findAction(const QString& className) const override;
    void updateAvailability(QAction* action) const override;
    const QAction* findWindowCommand(const QString& text) const override;

protected:
    // Message boxes size themselves to their text: they are widened to their whole title.
    bool eventFilter(QObject* watched, QEvent* event) override;

public:

    // Shows the busy cursor; calls are counted and balanced by clearBusyCursor().
    void setBusyCursor();
    void clearBusyCursor();
    int getBusyCursorDepth() const { return m_busyDepth; }

    // False suppresses confirmation prompts (scripts, tests).
    bool showPrompts() const { return m_showPrompts; }
    void setShowPrompts(bool show) { m_showPrompts = show; }

    // The scene's undo history.
    HxUndoStack* getUndoStack() const { return m_undoStack; }
    // While the undo stack is locked (HxUndoStackLock) the host records no
    // undo step; what changes meanwhile clears the history of what it touched.
    // Locks are counted.
    void lockUndoStack();
    void unlockUndoStack();
    bool isUndoLocked() const;

    // The host's style, or null when none was installed.
    HxStyle* getStyle() const;
    void setStyle(HxStyle* style);

    // True while the application shuts down.
    bool isClosing() const { return m_closing; }
    void setClosing(bool closing) { m_closing = closing; }

    // The host's log: lines written by host operations (the details of a
    // failure a prompt only summarises), oldest first.
    const QStringList& getLog() const { return m_log; }

public slots:
    // Appends a line to the log and emits logged().
    void log(const QString& text) override;
    // Shows a message in the status line; `immediate` repaints it at once, for
    // work that holds the event loop until it is done.
    void statusLine(const QString& text, bool immediate = false) override;
    // Asks the main window's viewport manager, if any, to redraw.
    void requestViewportRedraw() override;

signals:
    void statusLineChanged(const QString& text);
    void logged(const QString& text);
    // A progress report began; it emits its steps and finished() itself.
    void progressStarted(HxProgress* progress);

private:
    HxScene* m_scene;
    HxUndoStack* m_undoStack;
    QPointer<HxMainWindow> m_interface;
    QPointer<HxStyle> m_style;
    QStringList m_log;
    int m_busyDepth = 0;
    bool m_showPrompts = true;
    bool m_closing = false;
};

#define hxApp (HxApp::instance())
