/*
 * Runs a host command when its action is triggered and keeps its text, tips and enabled state in
 * step with whether it can run. The triggered handler set up in the constructor asks
 * getUnavailableReason() first, then calls toggleAction() or executeAction(), which subclasses
 * override. HxActionMgr::addAction() calls init() after construction, so that the virtual getters
 * answer for the finished class. HxViewToolAction is the variant that activates a view tool by
 * class name and takes its check mark from the viewport manager's active tool.
 */
#include <hx/hxaction.h>

#include <hx/hxanonymouslog.h>
#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>
#include <hx/hxviewtool.h>

#include <QRegularExpression>

HxAction::HxAction(const QString& text, const QString& description)
    : QAction(text, nullptr), m_description(description)
{
    connect(this, &QAction::triggered, this, [this](bool checked) {
        const QString unavailable = getUnavailableReason();
        if (!unavailable.isEmpty()) {
            // A shortcut reaches the command without its menu: say why nothing happens.
            if (hxApp)
                hxApp->statusLine(unavailable);
            // The action was still enabled, or it could not have fired, so its state is brought up
            // to date here.
            updateAvailability();
            return;
        }
        if (HxAnonymousLog* log = hxAnonymousLog)
            log->logEvent(QString::fromLatin1(metaObject()->className()));
        // What the command changes is one undo step, named after what changed.
        HxUndoGesture gesture(QString(this->text()).remove(QLatin1Char('&')).remove(QStringLiteral("...")), true);
        // The gesture lives until the lambda returns, so the changes made by either call fall
        // inside it.
        if (isCheckable())
            toggleAction(checked);
        else
            executeAction();
    });
}

HxAction::~HxAction() = default;

QString HxAction::getActionGroup() const
{
    return QString();
}

QString HxAction::getDefaultMenuPath() const
{
    return getActionGroup();
}

QString HxAction::getDefaultToolBar() const
{
    return QString();
}

QKeySequence HxAction::getDefaultAccel() const
{
    return QKeySequence();
}

void HxAction::init()
{
    // The shortcut is set before the help is built, because the tool tip quotes it.
    const QKeySequence accel = getDefaultAccel();
    if (!accel.isEmpty())
        setShortcut(accel);
    updateInlineHelp();
}

void HxAction::styleChange() {}

void HxAction::updateInlineHelp()
{
    setStatusTip(m_description);
    // The key is learnt where the command is met: in its tool tip.
    const QString tip = m_description.isEmpty() ? QString(text()).remove(QLatin1Char('&')) : m_description;
    // With the description "Select facets." and the shortcut 1, the tip reads "Select facets.
    // (1)".
    setToolTip(shortcut().isEmpty() ? tip : tip + QStringLiteral(" (%1)").arg(shortcut().toString(QKeySequence::NativeText)));
}

QString HxAction::getUnavailableReason() const
{
    return QString();
}

void HxAction::updateAvailability()
{
    const QString reason = getUnavailableReason();
    setEnabled(reason.isEmpty());
    // The reason replaces both tips while the command is unavailable; updateInlineHelp() puts the
    // usual ones back.
    if (reason.isEmpty()) {
        updateInlineHelp();
    } else {
        setStatusTip(reason);
        setToolTip(reason);
    }
}

void HxAction::executeAction() {}

void HxAction::toggleAction(bool)
{
    executeAction();
}

// "HxPolygonGroupEditorTool" -> "Polygon Group Editor": a label until the tool exists.
static QString labelFromClassName(QString name)
{
    if (name.startsWith(QLatin1String("Hx")))
        name.remove(0, 2);
    if (name.endsWith(QLatin1String("Tool")))
        name.chop(4);
    // A space goes in only where a small letter or digit meets a capital, so a run of capitals
    // stays whole: "HxFSRegionTool" gives "FSRegion".
    name.replace(QRegularExpression(QStringLiteral("([a-z0-9])([A-Z])")), QStringLiteral("\\1 \\2"));
    return name;
}

HxViewToolAction::HxViewToolAction(const char* toolClassName)
    : HxAction(labelFromClassName(QString::fromLatin1(toolClassName)), QString()),
      m_toolClassName(QString::fromLatin1(toolClassName))
{
    setCheckable(true);
}

HxViewToolAction::~HxViewToolAction() = default;

QString HxViewToolAction::getActionGroup() const
{
    return QStringLiteral("Tools");
}

QString HxViewToolAction::getDefaultToolBar() const
{
    return QStringLiteral("Tools");
}

static HxViewportMgr* viewportMgr()
{
    HxMainWindow* window = HxApp::getInterface();
    return window ? window->getViewportMgr() : nullptr;
}

void HxViewToolAction::init()
{
    // The tool is looked up only here, so a manager that cannot be reached yet leaves the class
    // name label and no link to tool changes.
    if (HxViewportMgr* mgr = viewportMgr()) {
        if (HxViewTool* tool = mgr->findTool(m_toolClassName)) {
            setText(tool->getName());
            setObjectName(m_toolClassName + QStringLiteral("Action"));
        }
        connect(mgr, &HxViewportMgr::activeToolChanged, this, &HxViewToolAction::syncWithActiveTool);
    }
    // The description quotes the text, so it follows setText() and precedes HxAction::init(),
    // which copies it into the tips.
    setDescription(tr("Activates the %1 tool.").arg(text()));
    HxAction::init();
    syncWithActiveTool();
}

void HxViewToolAction::executeAction()
{
    if (HxViewportMgr* mgr = viewportMgr())
        mgr->activateTool(m_toolClassName);
    // Qt flips the check mark before it emits triggered(), so choosing the tool that is already
    // active would leave it unchecked without this.
    syncWithActiveTool();
}

void HxViewToolAction::toggleAction(bool)
{
    // Triggering a tool's action always leaves that tool active.
    executeAction();
}

void HxViewToolAction::syncWithActiveTool()
{
    HxViewportMgr* mgr = viewportMgr();
    HxViewTool* active = mgr ? mgr->getActiveTool() : nullptr;
    // The exact class name is compared, so an active tool of a derived class does not check this
    // action.
    setChecked(active && QLatin1String(active->metaObject()->className()) == m_toolClassName);
}
