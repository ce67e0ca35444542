#pragma once

#include <hx/hxglobal.h>

class HxScene;
class QString;

// What the scene's data asks of the application it runs in: the status line,
// the log, a redraw of the viewports, and the application's scene. The
// application installs itself; without one nothing is said or redrawn.
class HX_CORE_EXPORT HxSceneHost
{
public:
    // The installed host, or null.
    static HxSceneHost* instance();

    // Shows a message in the status line; `immediate` repaints it at once.
    virtual void statusLine(const QString& text, bool immediate = false) = 0;
    // Appends a line to the host's log.
    virtual void log(const QString& text) = 0;
    // Asks the viewports to redraw.
    virtual void requestViewportRedraw() = 0;
    // The application's scene.
    virtual HxScene* getScene() const = 0;

protected:
    HxSceneHost() = default;
    virtual ~HxSceneHost();
    // Makes `host` the installed one (null: none).
    static void install(HxSceneHost* host);
};
