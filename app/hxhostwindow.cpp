/*
 * Builds the application's main window around one 3D viewport and carries out its file, edit,
 * view, import and export commands. The constructor lays out panes, status bar and fixed menus;
 * installPlugins() later creates the tools and actions from which the remaining menus and tool
 * bars are made. Commands work on the global scene, the undo stack and the viewport manager's
 * active tool, whose signals in turn refresh the title, labels and greyed states. The interactive
 * commands ask their questions first and then hand over to methods that take a file name and
 * report on the status line.
 */
#include "app/hxhostwindow.h"

#include "app/hxcopygroupscommand.h"
#include "app/hxcoveredfacetscommand.h"
#include "app/hxtransfergroupscommand.h"
#include "app/hxfileio.h"
#include "app/hxlogpanel.h"
#include "app/hxmorphpanel.h"
#include "app/hxobjfile.h"
#include "app/hxprogressdialog.h"
#include "app/hxscenefile.h"
#include "app/hxscenetree.h"
#include "app/hxselectioncount.h"
#include "app/hxselectmenu.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxcamera.h>
#include <hx/hxaction.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxdrawstyle.h>
#include <hx/hxhostactions.h>
#include <hx/hxmenu.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxscene.h>
#include <hx/hxappsettings.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>
#include <hx/hxviewtool.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

// The keys below are read and written only after setGroupPath() with this group; a new window
// setting has to do the same to be stored beside them.
const char* const HxHostWindow::c_settingsGroup = "hxhost";
const char* const HxHostWindow::c_undoLimitKey = "UndoHistoryLimit";
// The folder of the last OBJ file imported or exported, kept by rememberFolder(). The scene file
// dialogs do not use it.
const char* const HxHostWindow::c_lastFolderKey = "LastFolder";
const char* const HxHostWindow::c_drawStyleKey = "DrawStyle";

HxHostWindow::HxHostWindow(QWidget* parent) : HxMainWindow(AllManagers, parent)
{
    m_viewport = new Hx3DViewport(getViewportMgr(), this);
    m_viewport->setObjectName(QStringLiteral("HxHostViewport"));
    setCentralWidget(m_viewport);
    connect(m_viewport, &Hx3DViewport::contextMenuRequested, this, &HxHostWindow::showContextMenu);

    m_toolDock = new QDockWidget(tr("Tool Settings"), this);
    // saveState() and restoreState() recognise docks and tool bars by their object names, so each
    // needs a name that is unique and stays the same between runs.
    m_toolDock->setObjectName(QStringLiteral("HxHostToolDock"));
    // Without DockWidgetClosable among the features, the pane's title bar offers no close button.
    m_toolDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, m_toolDock);
    connect(getViewportMgr(), &HxViewportMgr::activeToolChanged, this, &HxHostWindow::showToolSettings);

    auto* morphDock = new QDockWidget(tr("Morphs"), this);
    morphDock->setObjectName(QStringLiteral("HxHostMorphDock"));
    morphDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_morphPanel = new HxMorphPanel;
    morphDock->setWidget(m_morphPanel);
    addDockWidget(Qt::RightDockWidgetArea, morphDock);
    QDockWidget* logDock = HxLogPanel::addDock(this);
    QDockWidget* sceneDock = HxSceneTree::addDock(this);
    // The side docks reach the bottom: the Log takes its height from the viewport, never from the group tree.
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);

    m_status = new QLabel(this);
    // A long message is cut at the count, not laid under it; its tool tip has it whole.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status->setMinimumWidth(1);
    connect(hxApp, &HxApp::statusLineChanged, m_status, &QLabel::setToolTip);
    statusBar()->addWidget(m_status, 1);
    // The object the commands work on, named whatever the last message was.
    m_active = new QLabel(this);
    m_active->setObjectName(QStringLiteral("HxHostActiveObjectLbl"));
    statusBar()->addPermanentWidget(m_active);
    connect(hxScene, &HxScene::primarySelectionChanged, this, &HxHostWindow::showActiveObject);
    auto* count = new HxSelectionCountLabel(getViewportMgr(), this);
    statusBar()->addPermanentWidget(count);
    // Counted again after any change: the commands' availability follows too.
    connect(count, &HxSelectionCountLabel::counted, this, &HxHostWindow::updateCommandStates);
    connect(hxApp, &HxApp::statusLineChanged, m_status, &QLabel::setText);
    connect(hxScene, &HxScene::primarySelectionChanged, this, &HxHostWindow::updateSubdivisionControl);
    connect(hxScene, &HxScene::modifiedChanged, this, &HxHostWindow::sceneModifiedChanged);
    connect(hxScene, &HxScene::primarySelectionChanged, this, &HxHostWindow::updateMorphPanel);
    HxProgressDialog::showReportsOver(this);

    buildFileMenu();
    buildEditMenu();
    m_selectMenu = new HxSelectMenu(this, m_viewport);
    // Where a closed pane comes back.
    QMenu* view = menuBar()->addMenu(tr("&View"));
    for (QDockWidget* dock : {m_toolDock, morphDock, logDock, sceneDock})
        view->addAction(dock->toggleViewAction());
    buildDrawStyleCommands(view);
    buildViewCommands(view);
    // The signals connected above report changes only, so the title, the morph panel and the
    // active object's label are filled once by hand.
    setSceneFile(QString());
    updateMorphPanel();
    showActiveObject();
    resize(1280, 800);
    // Wide enough for a node's name and its kind side by side.
    resizeDocks({sceneDock}, {290}, Qt::Horizontal);
    // Taken only after the docks, corners and sizes above are set, because
    // resetLayoutAndSettings() restores exactly this state. A dock added further down would be
    // missing from it.
    m_defaultLayout = saveState();
    view->addSeparator();
    QAction* reset = view->addAction(tr("Reset &Layout and Settings"));
    reset->setObjectName(QStringLiteral("HxHostResetLayoutAction"));
    reset->setStatusTip(tr("Puts the panes back where they start and forgets every saved setting."));
    connect(reset, &QAction::triggered, this, &HxHostWindow::resetLayoutAndSettings);
    // Built last so that Tools follows View on the menu bar; menus that buildActionMenus() adds
    // for the action groups come after it.
    buildToolsMenu();
    // Installed on the application rather than on single fields, so eventFilter() also sees the
    // keys of fields that tools and plug-ins create later.
    qApp->installEventFilter(this);
}

HxHostWindow::~HxHostWindow()
{
    // Qt forgets a destroyed filter by itself, but only in ~QObject. Until then, events sent while
    // the base classes tear down would still be passed to this object.
    qApp->removeEventFilter(this);
    // The managers outlive this part of the window (the base deletes them):
    // nothing may call back into it meanwhile.
    disconnect(getViewportMgr(), nullptr, this, nullptr);
    disconnect(hxScene, nullptr, this, nullptr);
}

// An empty name means the scene has no file yet: save() then goes through saveAs(), and a new name
// is suggested for exports.
void HxHostWindow::setSceneFile(const QString& file)
{
    m_sceneFile = file;
    updateTitle();
}

void HxHostWindow::updateTitle()
{
    // With no file and no changes the title is plain "hxhost"; with no file but changes it is
    // "Untitled* - hxhost"; a changed scene in room.hxscene gives "room.hxscene* - hxhost".
    const QString name = m_sceneFile.isEmpty() ? tr("Untitled") : QFileInfo(m_sceneFile).fileName();
    const QString mark = hxScene && hxScene->isModified() ? QStringLiteral("*") : QString();
    setWindowTitle(m_sceneFile.isEmpty() && mark.isEmpty() ? tr("hxhost") : tr("%1%2 - hxhost").arg(name, mark));
}

void HxHostWindow::sceneModifiedChanged(bool modified)
{
    updateTitle();
    if (modified)
        hxApp->statusLine(tr("The scene has changes that are not saved."));
}

namespace {
// The tip is stored twice: as the status tip, and as the "tip" property from which setAvailable()
// brings it back after a reason has taken its place.
QAction* addCommand(QMenu* menu, const QString& text, const char* objectName, const QString& tip)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    action->setStatusTip(tip);
    action->setProperty("tip", tip);
    return action;
}

// Greys a command while there is a reason, with the reason as its status tip.
void setAvailable(QAction* action, const QString& reason)
{
    // Meant for actions made by addCommand(). Another action has no "tip" property, and enabling
    // it here would blank its status tip.
    action->setEnabled(reason.isEmpty());
    action->setStatusTip(reason.isEmpty() ? action->property("tip").toString() : reason);
}

} // namespace

// How the viewport shades the scene, one style on at a time, kept for the next start.
void HxHostWindow::buildDrawStyleCommands(QMenu* view)
{
    view->addSeparator();
    auto* styles = new QActionGroup(this);
    HxAppSettings settings;
    settings.setGroupPath(QLatin1String(c_settingsGroup));
    const int saved = settings.getIntValue(QLatin1String(c_drawStyleKey), HxDrawStyle::SMOOTH_SHADED);
    const struct
    {
        int style;
        QString text;
        const char* objectName;
        QString tip;
    } entries[] = {
        {HxDrawStyle::SMOOTH_SHADED, tr("&Smooth Shaded"), "HxHostSmoothShadedAction", tr("Shades the scene smoothly across facets.")},
        {HxDrawStyle::FLAT_SHADED, tr("&Flat Shaded"), "HxHostFlatShadedAction", tr("Shades each facet in one tone, showing the facets.")},
        {HxDrawStyle::WIREFRAME, tr("&Wireframe"), "HxHostWireframeAction", tr("Draws the edges only.")},
        {HxDrawStyle::RENDER_PREVIEW, tr("&Render Preview"), "HxHostRenderPreviewAction",
         tr("Shows the scene as it renders, without the tool's overlays.")},
    };
    for (const auto& e : entries) {
        QAction* a = addCommand(view, e.text, e.objectName, e.tip);
        a->setCheckable(true);
        styles->addAction(a);
        // The handler outlives the table of entries, so it captures this copy and not the loop's
        // reference.
        const int style = e.style;
        // triggered comes from a click or from trigger(), not from setChecked(). Ticking the saved
        // style below therefore does not write the setting again, and it has to pass the style to
        // the viewport itself.
        connect(a, &QAction::triggered, this, [this, style] {
            m_viewport->setDrawStyle(HxDrawStyle(style));
            HxAppSettings settings;
            settings.setGroupPath(QLatin1String(c_settingsGroup));
            settings.setIntValue(QLatin1String(c_drawStyleKey), style);
        });
        if (style == saved) {
            a->setChecked(true);
            m_viewport->setDrawStyle(HxDrawStyle(style));
        }
    }
    // A stored number that matches none of the entries would otherwise leave the group without any
    // tick.
    if (!styles->checkedAction())
        styles->actions().constFirst()->setChecked(true);

    // What the viewport draws over the shaded scene, kept for the next start.
    view->addSeparator();
    enum Toggle { FacetWires, ShowWeights };
    const struct
    {
        Toggle toggle;
        QString text;
        const char* objectName;
        const char* key;
        bool initial;
        QString tip;
    } toggles[] = {
        {FacetWires, tr("Wires in &Facet Mode"), "HxHostFacetWiresAction", "FacetWires", false,
         tr("Draws the edited mesh's edges over its surface while facets are picked too.")},
        {ShowWeights, tr("Subdivision &Weights"), "HxHostShowWeightsAction", "ShowWeights", true,
         tr("Colours weighted edges and vertices, with a key to the colours in the viewport's corner.")},
    };
    for (const auto& t : toggles) {
        QAction* a = addCommand(view, t.text, t.objectName, t.tip);
        a->setCheckable(true);
        const Toggle toggle = t.toggle;
        const QString key = QLatin1String(t.key);
        // Used both for the value read at the start and for later clicks, so the two cannot drift
        // apart. It is captured by value below because it outlives this loop.
        auto apply = [this, toggle](bool on) {
            if (toggle == FacetWires)
                m_viewport->setFacetWires(on);
            else
                m_viewport->setShowWeights(on);
        };
        // Stored as 0 or 1. With nothing stored, the table's initial value decides: FacetWires
        // starts off and ShowWeights on.
        const bool on = settings.getIntValue(key, t.initial ? 1 : 0) != 0;
        a->setChecked(on);
        apply(on);
        // Remembered with its initial value, which resetLayoutAndSettings() puts back without
        // knowing the single toggles.
        m_keptToggles.append({a, t.initial});
        // toggled, unlike triggered, also fires for setChecked(), so a reset reaches the viewport
        // through this handler. It is connected after the first setChecked() above, which keeps
        // the start from writing the setting.
        connect(a, &QAction::toggled, this, [apply, key](bool checked) {
            apply(checked);
            HxAppSettings settings;
            settings.setGroupPath(QLatin1String(c_settingsGroup));
            settings.setIntValue(key, checked ? 1 : 0);
        });
    }
}

// Views along the axes and the brush's size: keys that work on any desktop.
void HxHostWindow::buildViewCommands(QMenu* view)
{
    view->addSeparator();
    const struct
    {
        QString text;
        const char* objectName;
        // Where the camera stands as seen from its target: (0, 0, 1) puts it on the positive Z
        // side, looking back along Z.
        QVector3D direction;
        int key;
    } views[] = {
        {tr("&Front View"), "HxHostFrontViewAction", QVector3D(0, 0, 1), Qt::Key_1},
        {tr("S&ide View"), "HxHostSideViewAction", QVector3D(1, 0, 0), Qt::Key_3},
        {tr("&Top View"), "HxHostTopViewAction", QVector3D(0, 1, 0), Qt::Key_7},
    };
    for (const auto& v : views) {
        QAction* a = addCommand(view, v.text, v.objectName, tr("Looks at the scene along an axis, keeping the distance."));
        // The keypad modifier ties these to the number pad and leaves the plain digits free; the
        // message for the Delete key in buildActionMenus() names 1 as the key for Facets.
        a->setShortcut(QKeySequence(Qt::KeypadModifier | v.key));
        a->setToolTip(QStringLiteral("%1 (%2)").arg(QString(v.text).remove(QLatin1Char('&')), a->shortcut().toString(QKeySequence::NativeText)));
        const QVector3D direction = v.direction;
        connect(a, &QAction::triggered, this, [this, direction] {
            HxCamera* camera = m_viewport->getCamera();
            // Measured before the camera moves, so only its direction changes. With the target at
            // (1, 0, 0) and the camera 5 units away, Side View puts it at (6, 0, 0).
            const float distance = (camera->getWSPos() - camera->getTarget()).length();
            // Straight down would leave "up" undefined: a hair off the axis.
            const QVector3D along = direction.y() > 0.5f ? QVector3D(0, 1, 0.001f).normalized() : direction;
            camera->setWSPos(camera->getTarget() + along * distance);
            m_viewport->update();
        });
    }
    view->addSeparator();
    // Looked up anew at every key press, since the active tool changes while the window lives. The
    // cast gives null when that tool is not a brush.
    const auto brush = [this] { return qobject_cast<Hx3DBrushTool*>(getViewportMgr()->getActiveTool()); };
    const struct
    {
        // The member that receives the new action, through which updateCommandStates() greys it
        // later.
        QAction** action;
        QString text;
        const char* objectName;
        int key;
        // The two factors are reciprocal, so growing and then shrinking returns to the same radius
        // where the factor decides: 20 goes to 25 and back to 20.
        float factor;
        QString tip;
    } sizes[] = {
        {&m_shrinkBrush, tr("Shrink Brush"), "HxHostShrinkBrushAction", Qt::Key_BracketLeft, 1.0f / 1.25f, tr("Makes the brush smaller.")},
        {&m_growBrush, tr("Grow Brush"), "HxHostGrowBrushAction", Qt::Key_BracketRight, 1.25f, tr("Makes the brush larger.")},
    };
    for (const auto& b : sizes) {
        *b.action = addCommand(view, b.text, b.objectName, b.tip);
        (*b.action)->setShortcut(QKeySequence(b.key));
        (*b.action)->setToolTip(QStringLiteral("%1 (%2)").arg(b.text, (*b.action)->shortcut().toString(QKeySequence::NativeText)));
        const float factor = b.factor;
        connect(*b.action, &QAction::triggered, this, [brush, factor] {
            Hx3DBrushTool* tool = brush();
            if (!tool) {
                hxApp->statusLine(tr("The active tool has no brush."));
                return;
            }
            // At least a pixel's change each time, within what the pane offers.
            const float now = tool->getOuterRadius();
            // At radius 20 the factor decides, giving 25 or 16. At radius 2 the one-pixel step
            // does: growing takes max(2.5, 3) = 3 and shrinking min(1.6, 1) = 1. The clamp then
            // holds the result between 1 and 500.
            const float next = std::clamp(factor > 1 ? std::max(now * factor, now + 1) : std::min(now * factor, now - 1), 1.0f, 500.0f);
            tool->setOuterRadius(next);
            hxApp->statusLine(tr("Brush radius %1").arg(qRound(next)));
        });
    }
    connect(view, &QMenu::aboutToShow, this, [this, view] { updateMenu(view); });
}

// The order of the steps counts. The layout goes first, then the stored settings are removed, then
// the values held in memory are put back, and at last the settings are removed once more, because
// putting values back runs handlers that store them.
void HxHostWindow::resetLayoutAndSettings()
{
    restoreState(m_defaultLayout);
    for (QDockWidget* dock : findChildren<QDockWidget*>()) {
        // The Log shows again when something is logged.
        if (dock->objectName() != QLatin1String("HxHostLogDock"))
            dock->show();
        else
            HxLogPanel::forgetClosed(dock);
    }
    resize(1280, 800);
    // Forgotten after the docks moved: a pane that hides stores what it shows.
    {
        HxAppSettings settings;
        settings.remove(QString());
        settings.sync();
    }
    // Removing the stored limit does not reach the running stack, which was given its limit when
    // the Edit menu was built.
    hxApp->getUndoStack()->setHistoryLimit(c_defaultUndoLimit);
    // trigger() and not setChecked(), because only the triggered handler passes the style to the
    // viewport. The action is found by the object name set in buildDrawStyleCommands(), so the two
    // names must agree.
    if (QAction* smooth = findChild<QAction*>(QStringLiteral("HxHostSmoothShadedAction")))
        smooth->trigger();
    // Only a toggle whose tick really changes sends toggled; one that already has its initial
    // value needs no call to the viewport.
    for (const auto& [toggle, initial] : qAsConst(m_keptToggles))
        toggle->setChecked(initial);
    // The tools keep their options in memory too, the inactive ones as well.
    for (HxViewTool* tool : getViewportMgr()->getTools())
        tool->resetSettings();
    // Triggering the style wrote it back: a first start has nothing stored.
    HxAppSettings settings;
    settings.remove(QString());
    settings.sync();
    hxApp->statusLine(tr("The panes are back where they start, and the saved settings are forgotten."));
}

// Only Export and Frame All are kept as members, because updateCommandStates() greys them with a
// reason. The other commands here are not greyed and answer for themselves when they run.
void HxHostWindow::buildFileMenu()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    connect(file, &QMenu::aboutToShow, this, [this, file] { updateMenu(file); });
    QAction* a = addCommand(file, tr("&New"), "HxHostNewAction", tr("Starts an empty scene."));
    a->setShortcut(QKeySequence::New);
    connect(a, &QAction::triggered, this, &HxHostWindow::newScene);
    a = addCommand(file, tr("&Open..."), "HxHostOpenAction", tr("Opens a scene file in place of this scene."));
    a->setShortcut(QKeySequence::Open);
    connect(a, &QAction::triggered, this, &HxHostWindow::open);
    a = addCommand(file, tr("&Save"), "HxHostSaveAction", tr("Saves the scene to its file."));
    a->setShortcut(QKeySequence::Save);
    connect(a, &QAction::triggered, this, &HxHostWindow::save);
    a = addCommand(file, tr("Save &As..."), "HxHostSaveAsAction", tr("Saves the scene to another file."));
    a->setShortcut(QKeySequence::SaveAs);
    connect(a, &QAction::triggered, this, &HxHostWindow::saveAs);
    file->addSeparator();
    a = addCommand(file, tr("&Import OBJ..."), "HxHostImportAction",
                   tr("Reads a Wavefront OBJ file into the scene or as a new scene."));
    connect(a, &QAction::triggered, this, &HxHostWindow::importObj);
    m_export = addCommand(file, tr("&Export OBJ..."), "HxHostExportAction",
                          tr("Writes the selected object or all visible objects to a Wavefront OBJ file."));
    connect(m_export, &QAction::triggered, this, &HxHostWindow::exportObj);
    file->addSeparator();
    m_frameAll = addCommand(file, tr("Frame All"), "HxHostFrameAllAction", tr("Points the camera at the whole scene."));
    m_frameAll->setShortcut(QKeySequence(Qt::Key_F));
    connect(m_frameAll, &QAction::triggered, m_viewport, &Hx3DViewport::frameAll);
    file->addSeparator();
    a = addCommand(file, tr("&Quit"), "HxHostQuitAction", tr("Closes hxhost, asking first when there are changes not saved."));
    a->setShortcut(QKeySequence::Quit);
    // Quit closes the window and does not leave the application directly, so closeEvent() gets to
    // ask about unsaved changes and can still stop it.
    connect(a, &QAction::triggered, this, &QWidget::close);
}

// Runs just before a menu opens, so what it shows fits the moment. The window's own commands are
// plain QActions with states worked out centrally; plug-in actions are HxActions and are asked to
// update themselves.
void HxHostWindow::updateMenu(QMenu* menu)
{
    updateCommandStates();
    for (QAction* a : menu->actions()) {
        if (auto* action = qobject_cast<HxAction*>(a))
            action->updateAvailability();
    }
}

// Works out all states afresh from the scene and the active tool and remembers nothing between
// calls, so calling it too often costs only time. It needs the File and Edit menus and the brush
// actions to be built, as it uses those members untested.
void HxHostWindow::updateCommandStates()
{
    // The false argument also takes in objects that are not visible, unlike the list exportObj()
    // offers under All Visible Objects.
    const bool anyMesh = !HxObjFile::sceneObjects(*hxScene, false).isEmpty();
    setAvailable(m_export, anyMesh ? QString() : tr("The scene has no object with a mesh to export."));
    setAvailable(m_frameAll, hxScene->getNumNodes() > 0 ? QString() : tr("The scene is empty: there is nothing to frame."));

    HxPolygonSelectionTool* tool = hxActiveSelectionTool();
    const HxShape* shape = tool ? tool->getCurrentShape() : nullptr;
    const auto* mesh = shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
    // One reason shared by the commands that work on mesh elements, with the missing tool reported
    // before the missing mesh. An empty string means that there is a mesh to work on.
    const QString noSubject = !tool   ? tr("The active tool does not select facets, edges or vertices.")
                              : !mesh ? tr("Select an object with a mesh first.")
                                      : QString();
    bool selected = false;
    bool hidden = false;
    // Without a mesh the condition fails at once. With one, the loop only has to learn whether a
    // selected and a hidden facet exist, so it stops when both have turned up; otherwise it goes
    // through the whole mesh.
    for (int f = 0; mesh && f < mesh->getNumFacets() && !(selected && hidden); ++f) {
        hidden = hidden || mesh->hasElementFlag(HxFacetMesh::FacetElements, f, HxFacetMesh::c_facetHidden, false);
        selected = selected || mesh->hasElementFlag(HxFacetMesh::FacetElements, f, HxFacetMesh::c_facetSelected, true);
    }
    setAvailable(m_selectAll, noSubject);
    setAvailable(m_deselectAll, noSubject);
    // The general reason wins over the particular one: with no mesh to work on, "No facets are
    // selected." would send the person the wrong way.
    setAvailable(m_hideSelected, !noSubject.isEmpty() ? noSubject : selected ? QString() : tr("No facets are selected."));
    setAvailable(m_showAll, !noSubject.isEmpty() ? noSubject : hidden ? QString() : tr("No facets are hidden."));
    setAvailable(m_copyGroups, HxCopyGroupsCommand::unavailableReason());
    // The Tools menu is the last one built, after the selection count is already connected to this
    // method, so the action may not exist yet.
    if (m_findCovered)
        setAvailable(m_findCovered, HxCoveredFacetsCommand::unavailableReason());
    setAvailable(m_transferGroups, HxTransferGroupsCommand::unavailableReason());
    if (m_selectMenu)
        m_selectMenu->updateStates();
    const bool brush = qobject_cast<Hx3DBrushTool*>(getViewportMgr()->getActiveTool());
    for (QAction* a : {m_shrinkBrush, m_growBrush})
        setAvailable(a, brush ? QString() : tr("The active tool has no brush."));
}

void HxHostWindow::runSelectionCommand(const char* slot, const QString& name)
{
    HxPolygonSelectionTool* tool = hxActiveSelectionTool();
    // Looked up again when the command runs: the greyed states were worked out earlier, and the
    // active tool may have changed since.
    if (!tool)
        return;
    // Stays open until the method returns, so what the slot changes falls inside one gesture named
    // after the command.
    HxUndoGesture gesture(name, true);
    // With the default connection type and a tool living in this thread, the slot is called
    // directly and has finished before the gesture above ends.
    QMetaObject::invokeMethod(tool, slot);
}

void HxHostWindow::buildEditMenu()
{
    HxUndoStack* stack = hxApp->getUndoStack();
    {
        HxAppSettings settings;
        settings.setGroupPath(QLatin1String(c_settingsGroup));
        // With nothing stored the default applies. A stored 0 means no limit, as the dialog in
        // chooseUndoLimit() tells the person.
        stack->setHistoryLimit(settings.getIntValue(QLatin1String(c_undoLimitKey), c_defaultUndoLimit));
    }
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    connect(edit, &QMenu::aboutToShow, this, [this, edit] { updateMenu(edit); });
    m_undo = edit->addAction(tr("&Undo"), stack, &HxUndoStack::undo, QKeySequence::Undo);
    m_undo->setObjectName(QStringLiteral("HxHostUndoAction"));
    m_redo = edit->addAction(tr("&Redo"), stack, &HxUndoStack::redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    m_redo->setObjectName(QStringLiteral("HxHostRedoAction"));
    edit->addSeparator();
    // The selection tool's own commands, in the order of its context menu.
    struct Command
    {
        QAction** action;
        QString text;
        const char* name;
        // Looked up by name at run time in runSelectionCommand(), so it has to match a slot of the
        // tool exactly; the compiler does not notice a misspelling.
        const char* slot;
        QKeySequence keys;
        QString tip;
    };
    const Command commands[] = {
        {&m_selectAll, tr("Select All"), "HxHostSelectAllAction", "selectAll", QKeySequence::SelectAll,
         tr("Selects every element of the current type.")},
        {&m_deselectAll, tr("Deselect All"), "HxHostDeselectAllAction", "deselectAll", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
         tr("Deselects every facet, edge and vertex.")},
        {&m_hideSelected, tr("Hide Selected"), "HxHostHideSelectedAction", "hideSelectedFacets", QKeySequence(Qt::Key_H),
         tr("Hides the selected facets.")},
        {&m_showAll, tr("Show All"), "HxHostShowAllAction", "showAllFacets", QKeySequence(Qt::SHIFT | Qt::Key_H),
         tr("Shows every hidden facet.")},
    };
    for (const Command& c : commands) {
        *c.action = addCommand(edit, c.text, c.name, c.tip);
        (*c.action)->setShortcut(c.keys);
        const QString text = c.text;
        // Points at a string literal, so the pointer stays valid in the handler after the table of
        // commands is gone.
        const char* slot = c.slot;
        connect(*c.action, &QAction::triggered, this, [this, slot, text] { runSelectionCommand(slot, text); });
    }
    edit->addSeparator();
    m_copyGroups = addCommand(edit, tr("Copy Groups From..."), "HxHostCopyGroupsAction",
                              tr("Copies the selection, hidden facets and groups from an object of the same topology."));
    connect(m_copyGroups, &QAction::triggered, this, [this] { HxCopyGroupsCommand::run(this); });
    m_transferGroups = addCommand(edit, tr("Transfer Groups by Proximity..."), "HxHostTransferGroupsAction",
                                  tr("Carries the selection, hidden facets, groups and weights from the nearest "
                                     "elements of an object of any topology."));
    connect(m_transferGroups, &QAction::triggered, this, [this] { HxTransferGroupsCommand::run(this); });
    edit->addSeparator();
    QAction* limit = edit->addAction(tr("Undo History &Limit..."), this, &HxHostWindow::chooseUndoLimit);
    limit->setObjectName(QStringLiteral("HxHostUndoLimitAction"));
    limit->setStatusTip(tr("Sets how many steps Undo can go back."));
    // With nothing to take back, the keys still get an answer: the greyed
    // commands' shortcuts are off, these are on only then.
    m_nothingToUndo = new QShortcut(m_undo->shortcut(), this);
    connect(m_nothingToUndo, &QShortcut::activated, hxApp, [] { hxApp->statusLine(tr("Nothing to undo.")); });
    m_nothingToRedo = new QShortcut(m_redo->shortcut(), this);
    connect(m_nothingToRedo, &QShortcut::activated, hxApp, [] { hxApp->statusLine(tr("Nothing to redo.")); });
    // The index changes with a new step as well as with undo and redo, so this one connection
    // keeps the names and states of both commands current.
    connect(stack, &QUndoStack::indexChanged, this, &HxHostWindow::updateUndoActions);
    connect(stack, &HxUndoStack::stepRecorded, hxApp, [](const QString& text) { hxApp->statusLine(text); });
    connect(stack, &HxUndoStack::stepApplied, hxApp, [](const QString& text, bool undone) {
        hxApp->statusLine(undone ? tr("Undone: %1").arg(text) : tr("Redone: %1").arg(text));
    });
    // The stack has not signalled anything to this window yet; this call sets the first texts and
    // decides which of each pair of shortcuts is on.
    updateUndoActions();
}

// Commands that work out a result from the geometry for the person to check.
void HxHostWindow::buildToolsMenu()
{
    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    // Kept so that buildActionMenus() can merge a group of the same name into this menu, where it
    // would otherwise add a second Tools menu.
    m_toolsMenu = tools;
    connect(tools, &QMenu::aboutToShow, this, [this, tools] { updateMenu(tools); });
    m_findCovered = addCommand(tools, tr("Find Covered Facets..."), "HxHostFindCoveredFacetsAction",
                               tr("Selects the facets of the body that the selected fitted figure covers."));
    connect(m_findCovered, &QAction::triggered, this, [this] { HxCoveredFacetsCommand::run(this); });
}

void HxHostWindow::updateUndoActions()
{
    const HxUndoStack* stack = hxApp->getUndoStack();
    m_undo->setEnabled(stack->canUndo());
    m_undo->setText(stack->canUndo() ? tr("&Undo %1").arg(stack->undoText()) : tr("&Undo"));
    m_undo->setStatusTip(stack->canUndo() ? tr("Undoes \"%1\".").arg(stack->undoText()) : tr("Nothing to undo."));
    m_redo->setEnabled(stack->canRedo());
    m_redo->setText(stack->canRedo() ? tr("&Redo %1").arg(stack->redoText()) : tr("&Redo"));
    m_redo->setStatusTip(stack->canRedo() ? tr("Redoes \"%1\".").arg(stack->redoText()) : tr("Nothing to redo."));
    m_nothingToUndo->setEnabled(!stack->canUndo());
    m_nothingToRedo->setEnabled(!stack->canRedo());
}

// An accepted number goes to the running stack at once and to the settings for buildEditMenu() to
// read at the next start. Cancelling leaves `ok` false and changes neither.
void HxHostWindow::chooseUndoLimit()
{
    HxUndoStack* stack = hxApp->getUndoStack();
    bool ok = false;
    const int limit = QInputDialog::getInt(this, tr("Undo History Limit"), tr("Steps Undo can go back (0: no limit):"),
                                           stack->getHistoryLimit(), 0, 100000, 1, &ok);
    if (!ok)
        return;
    stack->setHistoryLimit(limit);
    HxAppSettings settings;
    settings.setGroupPath(QLatin1String(c_settingsGroup));
    settings.setIntValue(QLatin1String(c_undoLimitKey), limit);
    hxApp->statusLine(limit == 0 ? tr("Undo keeps every step.") : tr("Undo keeps the last %1 steps.").arg(limit));
}

// The order is fixed: the menus are built from what the managers hold, so an action created later
// would get no entry. Call this once per window, since each run of buildActionMenus() adds another
// View tool bar with its subdivision box.
void HxHostWindow::installPlugins(const HxPluginManager& plugins)
{
    const QList<HxClassFactory*> factories = plugins.getClassFactories();
    getViewportMgr()->createTools(factories);
    getActionMgr()->createActions(factories);
    buildActionMenus();
}

void HxHostWindow::buildActionMenus()
{
    // One menu per action group, in the order the groups first appear. The
    // tools' options menus give a group's order and separators, as the
    // context menus list them; actions they do not list follow, after a
    // separator. Tool bars for actions that name one.
    HxActionMenu order;
    // All tools write into this one menu, which is never shown; only the titles and entries of its
    // sub-menus are read below.
    for (HxViewTool* tool : getViewportMgr()->getTools())
        tool->buildOptionsMenu(&order);
    const QList<HxAction*> actions = getActionMgr()->getActions();
    QMap<QString, QMenu*> menus;
    // Actions that already have a place. It keeps an action listed by several tools from appearing
    // twice, and tells the second loop which ones are still to be added.
    QSet<HxAction*> placed;
    QList<QAction*> ownTools;
    for (HxAction* action : actions) {
        const QString group = action->getActionGroup();
        // An action without a group gets no menu, but the second loop still gives it its shortcut
        // and its tool bar. A group already in `menus` was completed when its first action came
        // up.
        if (group.isEmpty() || menus.contains(group))
            continue;
        // The tools' group fills the window's own Tools menu, its commands after them.
        const bool tools = m_toolsMenu && group == QLatin1String("Tools");
        if (tools) {
            ownTools = m_toolsMenu->actions();
            // removeAction() takes the commands off the menu without deleting them; `ownTools`
            // holds them in their old order until they are added again below.
            for (QAction* a : ownTools)
                m_toolsMenu->removeAction(a);
        }
        QMenu* menu = tools ? m_toolsMenu : menuBar()->addMenu(group);
        menus.insert(group, menu);
        if (!tools)
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { updateMenu(menu); });
        // Several tools may each list a sub-menu for the same group, so the search goes on after
        // the first match.
        for (int i = 0; i < order.getNumItems(); ++i) {
            const HxActionMenu* listed = order.getItem(i).subMenu;
            if (!listed || listed->getTitle() != group)
                continue;
            bool separate = false;
            for (int k = 0; k < listed->getNumItems(); ++k) {
                const HxActionMenu::Entry& entry = listed->getItem(k);
                HxAction* listedAction = entry.actionClassName.isEmpty() ? nullptr : getActionMgr()->findAction(entry.actionClassName);
                // An entry with neither a sub-menu nor an action's class name stands for a
                // separator.
                if (!entry.subMenu && entry.actionClassName.isEmpty())
                    separate = true;
                // Passes over entries whose action the manager does not have, actions placed
                // before, and actions that say they belong to another group than the one they are
                // listed under.
                if (!listedAction || placed.contains(listedAction) || listedAction->getActionGroup() != group)
                    continue;
                // A separator is held back until an action really follows, so skipped entries
                // leave no doubled or trailing lines. For the entries separator, skipped action,
                // separator, A, one line is drawn before A, and none if the menu is still empty.
                if (separate && !menu->isEmpty())
                    menu->addSeparator();
                separate = false;
                menu->addAction(listedAction);
                placed.insert(listedAction);
            }
        }
    }
    QSet<QMenu*> separated;
    QMap<QString, QToolBar*> bars;
    for (HxAction* action : actions) {
        const QString group = action->getActionGroup();
        if (!group.isEmpty() && !placed.contains(action)) {
            // Not null: the first loop made a menu for every group name that is not empty.
            QMenu* menu = menus.value(group);
            // The first leftover action draws the line that sets it off from the listed ones. The
            // menu is recorded even when it was empty, so a group that no tool lists gets no line
            // after its first action.
            if (!menu->isEmpty() && !separated.contains(menu))
                menu->addSeparator();
            separated.insert(menu);
            menu->addAction(action);
        }
        const QString bar = action->getDefaultToolBar();
        if (!bar.isEmpty()) {
            // A reference into the map: a new name gets a null entry, which is filled below, and
            // later actions with the same name find the bar already made.
            QToolBar*& toolBar = bars[bar];
            if (!toolBar) {
                toolBar = addToolBar(bar);
                toolBar->setObjectName(bar + QStringLiteral("ToolBar"));
            }
            toolBar->addAction(action);
        }
        addAction(action); // shortcuts work anywhere in the window
    }
    // Empty unless an action group named "Tools" was found; in that case the window's commands
    // never left the menu.
    if (!ownTools.isEmpty()) {
        m_toolsMenu->addSeparator();
        m_toolsMenu->addActions(ownTools);
    }
    // The Delete and X keys delete what is selected where that is facets.
    if (HxAction* deleteFacets = getActionMgr()->findAction(QStringLiteral("HxPGDeleteSelectedFacetsAction"))) {
        // Separate shortcuts instead of keys set on the action: the check of the selection type
        // runs first, and the action keeps whatever shortcut it has.
        for (const Qt::Key k : {Qt::Key_Delete, Qt::Key_X}) {
            auto* key = new QShortcut(QKeySequence(k), this);
            connect(key, &QShortcut::activated, deleteFacets, [deleteFacets] {
                HxPolygonSelectionTool* tool = hxActiveSelectionTool();
                // With edges or vertices as the type, the key explains itself and deletes nothing.
                // Without a selection tool the action is triggered all the same and left to decide
                // for itself.
                if (tool && tool->getSelectionGeometryType() != 0)
                    hxApp->statusLine(tr("Delete removes selected facets: choose Facets (1) as the selection type first."));
                else
                    deleteFacets->trigger();
            });
        }
        deleteFacets->setToolTip(deleteFacets->toolTip() + tr(" (Delete, X)"));
    }
    QToolBar* view = addToolBar(tr("View"));
    view->setObjectName(QStringLiteral("ViewToolBar"));
    view->addWidget(new QLabel(tr(" Subdivision: ")));
    m_subdivision = new QSpinBox;
    m_subdivision->setObjectName(QStringLiteral("HxHostSubdivisionSbx"));
    m_subdivision->setRange(0, 4);
    m_subdivision->setToolTip(tr("Subdivision level of the selected object"));
    view->addWidget(m_subdivision);
    connect(m_subdivision, QOverload<int>::of(&QSpinBox::valueChanged), this, [this](int level) {
        HxNode* node = hxScene->getPrimarySelection();
        if (HxObject* object = node ? node->getObject() : nullptr) {
            object->setSubDivisionLevel(level);
            m_viewport->update();
        }
    });
    // An object may be selected before the spin box exists, so its level is shown now without
    // waiting for the next change of selection.
    updateSubdivisionControl();

    // The brush's "Select Through", in the Selection Type menu and the View tool bar.
    auto* through = new QAction(tr("Select Through"), this);
    through->setObjectName(QStringLiteral("HxHostSelectThroughAct"));
    through->setCheckable(true);
    through->setStatusTip(tr("The brush also selects what lies hidden behind the mesh."));
    through->setToolTip(through->statusTip());
    // This menu exists only when some action names that group. Without it the toggle is still
    // reachable, from the View tool bar.
    if (QMenu* types = menus.value(QStringLiteral("Selection Type"))) {
        types->addSeparator();
        types->addAction(through);
    }
    view->addSeparator();
    view->addAction(through);
    auto follow = [this, through] {
        auto* brush = qobject_cast<Hx3DBrushTool*>(getViewportMgr()->getActiveTool());
        // Without the blocker, switching to a tool that is no brush would untick the toggle, and
        // the toggled handler below would then turn the option off in every brush.
        const QSignalBlocker block(through);
        through->setEnabled(brush);
        through->setChecked(brush && brush->selectsThrough());
    };
    connect(through, &QAction::toggled, this, [this](bool on) {
        // One choice for every brush: switching tools keeps it.
        for (HxViewTool* tool : getViewportMgr()->getTools()) {
            if (auto* brush = qobject_cast<Hx3DBrushTool*>(tool))
                brush->setSelectThrough(on);
        }
    });
    connect(getViewportMgr(), &HxViewportMgr::activeToolChanged, through, follow);
    // A change made on a brush itself reaches the toggle this way. When the toggle was the cause,
    // follow() runs with the toggle's signals blocked, so the two do not call each other without
    // end.
    for (HxViewTool* tool : getViewportMgr()->getTools()) {
        if (auto* brush = qobject_cast<Hx3DBrushTool*>(tool))
            connect(brush, &Hx3DBrushTool::selectThroughChanged, through, follow);
    }
    follow();
}

void HxHostWindow::updateSubdivisionControl()
{
    // The spin box is made in buildActionMenus(), while the selection signal is connected in the
    // constructor and can come earlier.
    if (!m_subdivision)
        return;
    HxNode* node = hxScene->getPrimarySelection();
    HxObject* object = node ? node->getObject() : nullptr;
    // Showing a level must not write it back. The box holds 0 to 4, so merely selecting an object
    // of level 6 would otherwise set that object to 4.
    QSignalBlocker block(m_subdivision);
    m_subdivision->setEnabled(object);
    // With nothing selected, or a node that has no object, the box is greyed and shows 0.
    m_subdivision->setValue(object ? object->getSubDivisionLevel() : 0);
    m_viewport->update();
}

void HxHostWindow::showActiveObject()
{
    // Only the current node's label is watched. If the earlier connection stayed, renaming a node
    // that is no longer selected would still call this method. On the first call the handle is
    // empty and there is nothing to disconnect.
    disconnect(m_activeLabelWatch);
    HxNode* node = hxScene ? hxScene->getPrimarySelection() : nullptr;
    m_active->setText(node ? tr("Active: %1").arg(node->getLabel()) : tr("No active object"));
    if (node)
        m_activeLabelWatch = connect(node, &HxElement::labelChanged, this, &HxHostWindow::showActiveObject);
}

void HxHostWindow::updateMorphPanel()
{
    HxNode* node = hxScene->getPrimarySelection();
    // Null is passed on when nothing suitable is selected, so the panel is not left with the
    // object of an earlier selection.
    m_morphPanel->setObject(node ? node->getObject() : nullptr);
}

// Runs on each change of tool and gives the dock a fresh holder with the tool's options above its
// assign widget. A tool that has neither leaves the dock empty.
void HxHostWindow::showToolSettings()
{
    if (QWidget* old = m_toolDock->widget()) {
        old->hide();
        old->setParent(nullptr);
        m_toolDock->setWidget(nullptr);
    }
    HxViewTool* tool = getViewportMgr()->getActiveTool();
    QWidget* options = tool ? tool->getOptionsWidget() : nullptr;
    QWidget* assign = tool ? tool->getAssignWidget() : nullptr;
    if (!options && !assign)
        return;
    auto* holder = new QWidget;
    // A click on the pane's background takes the keyboard from a field there.
    holder->setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (options)
        layout->addWidget(options, 1);
    // The assign widget may already sit inside the options pane.
    if (assign && !(options && options->isAncestorOf(assign)))
        layout->addWidget(assign);
    m_toolDock->setWidget(holder);
    if (options)
        options->show();
}

// The active tool fills the menu, so its entries depend on that tool and on the position. `pos` is
// in the viewport's own coordinates, hence the mapping before the menu is shown.
void HxHostWindow::showContextMenu(const QPoint& pos)
{
    HxViewTool* tool = getViewportMgr()->getActiveTool();
    if (!tool)
        return;
    HxMenu menu;
    tool->contextMenu(m_viewport, &menu, pos);
    if (!menu.isEmpty())
        menu.exec(m_viewport->mapToGlobal(pos));
}

// Opens `file`, or the newer copy beside it if the person picks that. On failure the reason goes
// to the status line, to `error` when given and, for a failed load, to a warning where prompts are
// shown; m_sceneFile then keeps its value. Unsaved changes are not asked about here: open() calls
// maybeSave() before it comes here.
bool HxHostWindow::openScene(const QString& file, QString* error, bool askAlways)
{
    QString why;
    const QString shown = QDir::toNativeSeparators(file);
    bool opened = false;
    // The same tidy as a save's: what killed saves left here goes, but a
    // complete copy newer than its file, which is the person's to choose.
    const QVector<HxLeftCopy> copies = hxTidyFolder(file);
    // Where nobody can be asked, the copy is only mentioned in the log and stays on disk while the
    // saved file opens. `askAlways` brings up the question even then.
    if (!copies.isEmpty() && !(askAlways || hxApp->showPrompts())) {
        hxApp->log(tr("A save of %1 that did not finish left a newer copy: %2")
                       .arg(shown, QDir::toNativeSeparators(copies.first().file)));
    } else if (!copies.isEmpty()) {
        // Only the first copy is offered, which is the newest, as hxTidyFolder() sorts them.
        // Choosing the saved file removes all of them.
        QMessageBox box(QMessageBox::Question, tr("Open Scene"),
                        tr("A save of \"%1\" that did not finish left a complete copy of it, newer than the file (%2).")
                            .arg(QFileInfo(file).fileName(), QLocale().toString(copies.first().modified, QLocale::ShortFormat)),
                        QMessageBox::NoButton, this);
        box.setInformativeText(tr("Open the copy? The file stays as it is until you save. "
                                  "Opening the saved file removes the copy."));
        QPushButton* copy = box.addButton(tr("Open Copy"), QMessageBox::AcceptRole);
        QPushButton* saved = box.addButton(tr("Open Saved File"), QMessageBox::RejectRole);
        box.setDefaultButton(copy);
        // Escape counts as choosing the saved file, so the last branch below is left for a box
        // that ends with no button at all.
        box.setEscapeButton(saved);
        box.exec();
        if (box.clickedButton() == copy) {
            QByteArray bytes;
            // Each step runs only if the one before succeeded, so the scene is not touched until
            // the copy has been read completely, and `why` comes from the step that failed.
            opened = hxReadWholeFile(copies.first().file, &bytes, &why)
                     && HxSceneFile::fromBytes(*hxScene, bytes, QDir::toNativeSeparators(copies.first().file), &why);
            if (opened) {
                // The nodes belong to the file; what they hold is not in it yet.
                HxSceneFile::adoptFile(*hxScene, file);
                // The scene now differs from its file on disk. The mark makes maybeSave() ask
                // before this recovered state is dropped.
                hxScene->setModified(true);
            } else {
                // `opened` is still false here, so the normal load below takes over; the copy
                // itself is not removed.
                hxApp->log(tr("The copy of %1 cannot be opened, the saved file opens instead: %2").arg(shown, why));
            }
        } else if (box.clickedButton() == saved) {
            for (const HxLeftCopy& left : copies)
                hxRemoveLeftCopy(left.file);
        } else {
            // Closed without an answer (a script stopping): nothing is opened, nothing removed.
            why = tr("Cannot load the scene file \"%1\": the question about the copy a save left was not answered").arg(shown);
            hxApp->statusLine(why);
            if (error)
                *error = why;
            return false;
        }
    }
    // When the copy was opened the load is skipped, as it would put the older saved state in its
    // place.
    if (!opened && !HxSceneFile::load(*hxScene, file, &why)) {
        hxApp->statusLine(why);
        if (hxApp->showPrompts())
            QMessageBox::warning(this, tr("Open Scene"), why);
        if (error)
            *error = why;
        return false;
    }
    // The scene takes the name of the saved file even when its content came from the copy, so Save
    // writes to that file and not to the copy.
    setSceneFile(file);
    hxApp->statusLine(opened ? tr("Opened the copy of %1 that a save which did not finish left; save to keep it").arg(shown)
                             : tr("Opened %1").arg(shown));
    m_viewport->frameAll();
    return true;
}

// True means that the file was written, even if some records had to be left out. False means that
// the save failed, and the scene then keeps the file name it had.
bool HxHostWindow::saveScene(const QString& file)
{
    // What is pending is saved too: it is the last step of what the file holds.
    hxApp->getUndoStack()->commit(QString(), true);
    QString error;
    QStringList leftOut;
    if (!HxSceneFile::save(*hxScene, file, &error, &leftOut)) {
        hxApp->statusLine(error);
        if (hxApp->showPrompts())
            QMessageBox::warning(this, tr("Save Scene"), error);
        return false;
    }
    // Done only after the save succeeded: from here on, the nodes and the window's title belong to
    // the file just written, which after Save As is another one than before.
    HxSceneFile::adoptFile(*hxScene, file);
    setSceneFile(file);
    const QString shown = QDir::toNativeSeparators(file);
    if (leftOut.isEmpty()) {
        hxApp->statusLine(tr("Saved %1").arg(shown));
        return true;
    }
    // Saved all the same: a record no file could load must not cost the rest of the work.
    for (const QString& record : qAsConst(leftOut))
        hxApp->log(tr("Save \"%1\": left out %2: its element numbers do not fit the mesh they index.").arg(shown, record));
    hxApp->statusLine(tr("Saved %1 without %n record(s) that do not fit their mesh (see the log)", nullptr, leftOut.size()).arg(shown));
    if (hxApp->showPrompts())
        QMessageBox::warning(this, tr("Save Scene"),
                             tr("\"%1\" is saved, but without these records: their element numbers do not fit "
                                "the mesh they index, and no file could load them.\n\n%2")
                                 .arg(shown, leftOut.join(QLatin1Char('\n'))));
    return true;
}

// Answers whether the caller may go on to replace or close the scene. Without prompts the answer
// is yes even with unsaved changes, so a run without a person is not held up by the question.
bool HxHostWindow::maybeSave()
{
    if (!hxScene->isModified() || !hxApp->showPrompts())
        return true;
    const QString name = m_sceneFile.isEmpty() ? tr("The new scene") : tr("The scene \"%1\"").arg(QFileInfo(m_sceneFile).fileName());
    QMessageBox box(QMessageBox::Warning, tr("Unsaved Changes"), tr("%1 has changes that are not saved.").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(tr("Save them first?"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        save();
        // Saving can fail or be cancelled: the changes are still there then.
        return !hxScene->isModified();
    case QMessageBox::Discard:
        return true;
    // Cancel ends here, and so does closing the box, for which QMessageBox answers with its escape
    // button, in this case Cancel.
    default:
        hxApp->statusLine(tr("Nothing was changed: the scene is as it was."));
        return false;
    }
}

// Gives the keyboard back to the viewport after Return, Enter or Escape in a text or number field
// of this window. It only watches: every path returns false, so the field receives its event as
// usual.
bool HxHostWindow::eventFilter(QObject* watched, QEvent* event)
{
    // On the release: the press has done its work in the field (the value taken, editingFinished sent).
    if (event->type() != QEvent::KeyRelease)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    auto* field = qobject_cast<QWidget*>(watched);
    // Comparing the window leaves out fields in dialogs, and the focus test leaves out a release
    // that arrives after the press has already moved the focus elsewhere.
    if (!field || field->window() != this || !field->hasFocus()
        || !(qobject_cast<QAbstractSpinBox*>(field) || qobject_cast<QLineEdit*>(field)))
        return false;
    // A view's own editor (a group's rename) ends its editing itself.
    for (QWidget* w = field->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w))
            return false;
    }
    // From here on, single-key shortcuts such as F and H work again; a focused line edit takes
    // those letters as text.
    m_viewport->setFocus(Qt::OtherFocusReason);
    return false;
}

void HxHostWindow::closeEvent(QCloseEvent* event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

// False when the person cancelled, or when the save they asked for did not go through; the scene
// and its undo steps are untouched then.
bool HxHostWindow::newScene()
{
    if (!maybeSave())
        return false;
    hxScene->clear();
    // The recorded steps belong to the scene that was just cleared, so they must not stay
    // available to Undo.
    hxApp->getUndoStack()->reset();
    setSceneFile(QString());
    hxApp->statusLine(tr("A new, empty scene."));
    return true;
}

void HxHostWindow::open()
{
    // Asked before the file dialog. Discard only gives permission and changes nothing, so
    // cancelling the dialog afterwards still leaves the scene as it was.
    if (!maybeSave())
        return;
    const QString file = QFileDialog::getOpenFileName(this, tr("Open Scene"), QString(), tr("Scenes (*.hxscene);;All files (*)"));
    if (!file.isEmpty())
        openScene(file);
}

// Gives no result. maybeSave() learns of a cancelled or failed save from the scene still being
// marked as modified.
void HxHostWindow::save()
{
    if (m_sceneFile.isEmpty())
        saveAs();
    else
        saveScene(m_sceneFile);
}

void HxHostWindow::saveAs()
{
    QString file = QFileDialog::getSaveFileName(this, tr("Save Scene"), m_sceneFile, tr("Scenes (*.hxscene)"));
    if (file.isEmpty())
        return;
    if (!file.endsWith(QLatin1String(".hxscene")))
        file += QLatin1String(".hxscene");
    saveScene(file);
}

// Empty before the first import or export; the file dialogs then start in the current folder.
QString HxHostWindow::lastFolder() const
{
    HxAppSettings settings;
    settings.setGroupPath(QLatin1String(c_settingsGroup));
    return settings.getStringValue(QLatin1String(c_lastFolderKey), QString());
}

void HxHostWindow::rememberFolder(const QString& file)
{
    HxAppSettings settings;
    settings.setGroupPath(QLatin1String(c_settingsGroup));
    settings.setStringValue(QLatin1String(c_lastFolderKey), QFileInfo(file).absolutePath());
}

void HxHostWindow::importObj()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Import OBJ"), lastFolder(), tr("Wavefront OBJ (*.obj)"));
    if (file.isEmpty())
        return;
    // Remembered as soon as a file is chosen, so the next dialog starts in this folder even if the
    // import is cancelled or fails.
    rememberFolder(file);
    bool asNewScene = false;
    // An empty scene leaves nothing to decide, so the question is skipped and the file is added,
    // which keeps the import undoable. The same happens where prompts are off.
    if (hxScene->getNumNodes() > 0 && hxApp->showPrompts()) {
        QMessageBox box(QMessageBox::Question, tr("Import OBJ"),
                        tr("Add the objects of \"%1\" to this scene, or open the file as a new scene?").arg(QFileInfo(file).fileName()),
                        QMessageBox::Cancel, this);
        QPushButton* add = box.addButton(tr("Add to Scene"), QMessageBox::AcceptRole);
        QPushButton* fresh = box.addButton(tr("Open as New Scene"), QMessageBox::AcceptRole);
        box.setInformativeText(tr("Added, the import is one step Undo takes back."));
        box.setDefaultButton(add);
        box.exec();
        if (box.clickedButton() == fresh) {
            // Only this choice replaces the scene, so only here are unsaved changes asked about;
            // adding to the scene loses nothing.
            if (!maybeSave())
                return;
            asNewScene = true;
        } else if (box.clickedButton() != add) {
            // Cancel or a closed box: the file is not read at all.
            return;
        }
    }
    importObjFile(file, asNewScene);
}

// Answers the new node, which the scene owns, or null with the reason in `error`. `leftOut`
// receives the reader's note on what it skipped, and is set before success is known, so after a
// failure too.
HxNode* HxHostWindow::importObjFile(const QString& file, bool asNewScene, QString* error, QString* leftOut)
{
    QString why;
    QString skipped;
    // Owned here until release() hands the node to the scene, so it is freed should the method end
    // before that.
    std::unique_ptr<HxNode> read(HxObjFile::importFile(file, &why, &skipped));
    if (leftOut)
        *leftOut = skipped;
    if (!read) {
        hxApp->statusLine(why);
        if (hxApp->showPrompts())
            QMessageBox::warning(this, tr("Import OBJ"), why);
        if (error)
            *error = why;
        return nullptr;
    }
    // Taken before release() empties `read`, because selecting, framing and counting below still
    // need the node.
    HxNode* node = read.get();
    const QString name = QFileInfo(file).fileName();
    if (asNewScene) {
        // The file has been read completely by now, so one that cannot be read leaves the old
        // scene in place.
        hxScene->clear();
        hxScene->addNode(read.release());
        // After both the clearing and the adding, so that neither can be undone and the new scene
        // starts without steps.
        hxApp->getUndoStack()->reset();
        setSceneFile(QString());
    } else {
        // The gesture lasts to the end of this block and covers the adding alone; selecting and
        // framing the node come after it.
        HxUndoGesture gesture(tr("Import %1").arg(name));
        hxScene->addNode(read.release());
    }
    hxScene->selectAllNodes(false);
    node->select(true);
    frameNode(node);
    const auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
    const HxFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
    auto count = [](int n, const QString& one, const QString& many) { return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many); };
    // A node without a facet shape is still reported, with zeros: "0 facets, 0 face groups, 0
    // surfaces". The singular is used for exactly 1.
    const QString what = tr("%1, %2, %3")
                             .arg(count(mesh ? mesh->getNumFacets() : 0, tr("facet"), tr("facets")),
                                  count(mesh ? mesh->getNumFaceGroups() : 0, tr("face group"), tr("face groups")),
                                  count(shape ? shape->getNumMaterials() : 0, tr("surface"), tr("surfaces")));
    hxApp->statusLine(asNewScene ? tr("Opened %1 as a new scene: %2.").arg(name, what)
                                 : tr("Imported %1 into the scene: %2.").arg(name, what));
    // What was left out, once for the whole file.
    if (!skipped.isEmpty() && hxApp->showPrompts())
        QMessageBox::warning(this, tr("Import OBJ"), skipped);
    return node;
}

// Points the camera at the box around the node's mesh. A node without a mesh, or with a mesh of no
// vertices, leaves the camera alone, since the first vertex is read to start the box.
void HxHostWindow::frameNode(HxNode* node)
{
    HxObject* object = node ? node->getObject() : nullptr;
    const auto* mesh = object ? qobject_cast<const HxFacetMesh*>(object->getCurrentGeometry()) : nullptr;
    if (!mesh || mesh->getNumVertices() == 0)
        return;
    const float* p = mesh->getVerticesPtr();
    // Both corners start at the first vertex and not at zero; otherwise a mesh far from the origin
    // would get a box stretched back to it.
    QVector3D lo(p[0], p[1], p[2]);
    QVector3D hi = lo;
    for (int v = 1; v < mesh->getNumVertices(); ++v) {
        // The coordinates lie packed as x, y, z, so vertex 2 is read from p[6], p[7] and p[8].
        const QVector3D q(p[3 * v], p[3 * v + 1], p[3 * v + 2]);
        lo = QVector3D(std::min(lo.x(), q.x()), std::min(lo.y(), q.y()), std::min(lo.z(), q.z()));
        hi = QVector3D(std::max(hi.x(), q.x()), std::max(hi.y(), q.y()), std::max(hi.z(), q.z()));
    }
    // The mesh shows where its node stands.
    const QVector3D at = node->getObjectWSPos();
    m_viewport->getCamera()->frame(lo + at, hi + at);
    m_viewport->update();
}

namespace {
// The object Export writes when asked for the selected one: the primary selection's.
QList<HxObjFile::Object> selectedObject()
{
    // Returned as a list so that one object and many take the same way through describing and
    // exporting; callers take an empty list to mean that nothing suitable is selected.
    return HxObjFile::nodeObject(hxScene->getPrimarySelection());
}

QString describeObjects(const QList<HxObjFile::Object>& objects)
{
    // Every object passed in must have a facet mesh, as it is used without a test. One object is
    // described by its name, as in "Hat (1200 facets)", several by their number, as in "3 objects
    // (5400 facets)".
    int facets = 0;
    for (const HxObjFile::Object& o : objects)
        facets += o.shape->getFacetMesh()->getNumFacets();
    if (objects.size() == 1)
        return QCoreApplication::translate("HxHostWindow", "%1 (%2 facets)").arg(objects.first().name).arg(facets);
    return QCoreApplication::translate("HxHostWindow", "%1 objects (%2 facets)").arg(objects.size()).arg(facets);
}
} // namespace

// Only settles what to write and where, offering just the choices that have something in them.
// exportObjFile() collects the objects again and writes them, so it also works without these
// dialogs.
void HxHostWindow::exportObj()
{
    const QList<HxObjFile::Object> selected = selectedObject();
    const QList<HxObjFile::Object> visible = HxObjFile::sceneObjects(*hxScene, true);
    if (selected.isEmpty() && visible.isEmpty()) {
        hxApp->statusLine(tr("The scene has no object with a mesh to export."));
        return;
    }
    // The answer where prompts are off: the selected object if there is one, otherwise everything
    // visible.
    bool allVisible = selected.isEmpty();
    if (hxApp->showPrompts()) {
        QMessageBox box(QMessageBox::Question, tr("Export OBJ"), tr("What should the OBJ file hold?"), QMessageBox::Cancel, this);
        QStringList lines;
        QPushButton* one = nullptr;
        QPushButton* all = nullptr;
        if (!selected.isEmpty()) {
            one = box.addButton(tr("Selected Object"), QMessageBox::AcceptRole);
            lines << tr("Selected Object: %1").arg(describeObjects(selected));
        }
        if (!visible.isEmpty()) {
            all = box.addButton(tr("All Visible Objects"), QMessageBox::AcceptRole);
            lines << tr("All Visible Objects: %1").arg(describeObjects(visible));
        }
        box.setInformativeText(lines.join(QLatin1Char('\n')) + tr("\nA material library (.mtl) with the surfaces goes beside it."));
        // The selected object comes first where it is offered. One of the two buttons exists,
        // because the case of both lists being empty has returned above.
        box.setDefaultButton(one ? one : all);
        box.exec();
        // `one` or `all` is null when its list was empty, so a null clicked button would match the
        // missing one. That is why it is tested first.
        if (!box.clickedButton() || (box.clickedButton() != one && box.clickedButton() != all))
            return;
        allVisible = box.clickedButton() == all;
    }
    // All visible objects take the scene's name, so room.v2.hxscene suggests room.v2.obj, or
    // "scene" when there is no file yet; a single object suggests its own name.
    const QString suggested = allVisible || selected.isEmpty() ? (m_sceneFile.isEmpty() ? tr("scene") : QFileInfo(m_sceneFile).completeBaseName())
                                                               : selected.first().name;
    const QString file = QFileDialog::getSaveFileName(this, tr("Export OBJ"), QDir(lastFolder()).filePath(suggested + QStringLiteral(".obj")),
                                                      tr("Wavefront OBJ (*.obj)"));
    if (!file.isEmpty())
        exportObjFile(file, allVisible);
}

// Answers the name really used, with .obj added where it was missing, or an empty string on
// failure. `file` is taken by value because the ending may be added to it.
QString HxHostWindow::exportObjFile(QString file, bool allVisible)
{
    // Case is ignored, so chair.OBJ stays as it is while chair.v2 becomes chair.v2.obj.
    if (!file.endsWith(QLatin1String(".obj"), Qt::CaseInsensitive))
        file += QLatin1String(".obj");
    const QList<HxObjFile::Object> objects = allVisible ? HxObjFile::sceneObjects(*hxScene, true) : selectedObject();
    QString error;
    QStringList grey;
    // Having nothing to write and a failed write both end up as text in `error`, which the next
    // test reports in one place. The folder is remembered only after a successful export.
    if (objects.isEmpty())
        error = tr("Cannot export \"%1\": %2").arg(QDir::toNativeSeparators(file), allVisible ? tr("no object is visible.") : tr("no object with a mesh is selected."));
    else if (HxObjFile::exportObjects(objects, file, &error, &grey))
        rememberFolder(file);
    if (!error.isEmpty()) {
        hxApp->statusLine(error);
        if (hxApp->showPrompts())
            QMessageBox::warning(this, tr("Export OBJ"), error);
        return QString();
    }
    QString text = tr("Exported %1 to %2 and %3.")
                       .arg(describeObjects(objects), QDir::toNativeSeparators(file),
                            QFileInfo(HxObjFile::materialLibraryFile(file)).fileName());
    if (!grey.isEmpty())
        text += tr(" Surfaces without a colour of their own are written in neutral grey: %1.").arg(grey.join(QStringLiteral(", ")));
    hxApp->statusLine(text);
    return file;
}
