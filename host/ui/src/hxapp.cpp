/*
 * Holds the application's shared state: the scene, the undo stack, the main window, the style, the
 * log and the busy cursor count. The constructor makes the object the current instance and
 * installs it as the host for scenes and menus, and the destructor takes those registrations back.
 * Windows and managers are reached through getInterface(), and the callers here accept a null
 * window or manager. An application-wide event filter also widens dialogs to fit their titles.
 */
#include <hx/hxapp.h>

#include <hx/hxaction.h>
#include <hx/hxactionmgr.h>
#include <hx/hxbasicdialog.h>
#include <hx/hxmainwindow.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxshape.h>
#include <hx/hxtypes.h>
#include <hx/hxviewtool.h>
#include <hx/hxscene.h>
#include <hx/hxstyle.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>
#include <QStatusBar>

static HxApp* s_app = nullptr;

HxApp::HxApp(QObject* parent)
    : QObject(parent), m_scene(new HxScene(this)), m_undoStack(new HxUndoStack(m_scene, this))
{
    s_app = this;
    HxSceneHost::install(this);
    HxMenuHost::install(this);
    HxUndoStack::setCurrent(m_undoStack);
    // The window is looked up at each call, so a window set or replaced later is found without
    // installing the source again.
    HxViewportToolSource::setDefault([]() -> HxViewportToolSource* {
        HxMainWindow* window = HxApp::getInterface();
        return window ? window->getViewportMgr() : nullptr;
    });
    // The tools editing a shape that changed hear of it as they would from the operation itself.
    connect(m_undoStack, &HxUndoStack::shapesRestored, this,
            [](const QSet<HxShape*>& touched, const QSet<HxShape*>& regrouped) {
                HxMainWindow* window = HxApp::getInterface();
                HxViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
                if (!mgr)
                    return;
                // Only polygon selection tools whose current shape was touched are told; the
                // others keep their state.
                for (HxViewTool* tool : mgr->getTools()) {
                    auto* selection = qobject_cast<HxPolygonSelectionTool*>(tool);
                    HxShape* shape = selection ? selection->getCurrentShape() : nullptr;
                    if (!shape || !touched.contains(shape))
                        continue;
                    // This signal is kept for shapes in the regrouped set and comes first, ahead
                    // of the visibility and selection signals.
                    if (regrouped.contains(shape))
                        emit selection->currentShapeChanged(shape);
                    emit selection->visiblityChanged();
                    emit selection->selectionChanged();
                    selection->drawnDataChanged();
                }
                mgr->requestRedraw();
            });
    // A filter on the application object sees the events of every object in its thread, so dialogs
    // need no code of their own for it.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    // Types that cross signals, queued events and scripts.
    qRegisterMetaType<HxNode*>();
    qRegisterMetaType<HxObject*>();
    qRegisterMetaType<HxShape*>();
    qRegisterMetaType<HxViewTool*>();
    qRegisterMetaType<HxIntList>("HxIntList");
}

HxApp::~HxApp()
{
    m_closing = true;
    // Calls to setBusyCursor() still open are unwound, so that the override cursor does not
    // outlive this object.
    while (m_busyDepth > 0)
        clearBusyCursor();
    // Steps may hold nodes out of the scene: they go while the application still exists.
    delete m_undoStack;
    // The scene goes after the undo stack, whose steps may refer to its nodes.
    delete m_scene;
    // A later HxApp may have taken over the instance pointer and the host roles, so each is
    // cleared only if it is still this object's.
    if (s_app == this)
        s_app = nullptr;
    if (HxSceneHost::instance() == this) {
        HxSceneHost::install(nullptr);
        HxViewportToolSource::setDefault(nullptr);
    }
    if (HxMenuHost::instance() == this)
        HxMenuHost::install(nullptr);
}

HxApp* HxApp::instance()
{
    return s_app;
}

namespace {
// Set on a message box once it holds the width of its title.
const char* const c_titleStrut = "hxTitleStrut";
} // namespace

bool HxApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            // The box fixes its size to its layout's as it shows, and again on
            // every later layout request: a strut in the layout holds the width.
            auto* grid = qobject_cast<QGridLayout*>(box->layout());
            // The width is taken at show time, when the title has been set.
            const int wanted = HxBasicDialog::titleWidth(box->windowTitle());
            if (grid && !box->property(c_titleStrut).toBool()) {
                // The layout adds its margins around the strut, so they are taken off first: for a
                // wanted width of 300 and margins of 10 on each side the strut is 280, and 10 +
                // 280 + 10 gives 300. It has no height and spans all columns in a new last row.
                const QMargins m = grid->contentsMargins();
                grid->addItem(new QSpacerItem(wanted - m.left() - m.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                              grid->rowCount(), 0, 1, grid->columnCount());
                // The mark keeps a box that is shown again from getting a second strut.
                box->setProperty(c_titleStrut, true);
            } else if (!grid) {
                // With no grid to hold a strut, the width is fixed once control is back in the
                // event loop, after the box has sized itself. The box is the timer's context, so
                // nothing runs if it is destroyed first.
                QTimer::singleShot(0, box, [box, wanted] {
                    if (box->width() < wanted)
                        box->setFixedWidth(wanted);
                });
            }
        } else if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
            // Qt's own dialogs (a number to type, a file to choose) are sized to their content alone.
            const int wanted = HxBasicDialog::titleWidth(dialog->windowTitle());
            // Dialogs are only ever widened here, and their height is kept.
            if (dialog->width() < wanted)
                dialog->resize(wanted, dialog->height());
        }
    }
    // The event is passed on, so the dialog still gets its own show handling.
    return QObject::eventFilter(watched, event);
}

QAction* HxApp::findAction(const QString& className) const
{
    HxMainWindow* window = getInterface();
    HxActionMgr* mgr = window ? window->getActionMgr() : nullptr;
    return mgr ? mgr->findAction(className) : nullptr;
}

void HxApp::updateAvailability(QAction* action) const
{
    if (auto* hostAction = qobject_cast<HxAction*>(action))
        hostAction->updateAvailability();
}

const QAction* HxApp::findWindowCommand(const QString& text) const
{
    const HxMainWindow* window = getInterface();
    if (!window)
        return nullptr;
    // The text must match exactly, including any & mnemonic mark. Actions without a shortcut and
    // those that open a submenu are passed over.
    for (const QAction* a : window->findChildren<QAction*>()) {
        if (!a->shortcut().isEmpty() && a->text() == text && !a->menu())
            return a;
    }
    return nullptr;
}

HxMainWindow* HxApp::getInterface()
{
    return s_app ? s_app->m_interface.data() : nullptr;
}

void HxApp::setInterface(HxMainWindow* window)
{
    m_interface = window;
}

QWidget* HxApp::getDialogParent() const
{
    // A dialog opened from another modal dialog gets that one as its parent, so that it stacks
    // above it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return m_interface.data();
}

void HxApp::setBusyCursor()
{
    // Calls nest, and only the first sets the cursor: after two calls the depth is 2, one
    // clearBusyCursor() leaves the wait cursor on at 1, and the next restores the old one at 0.
    // Without a QApplication only the depth is kept.
    if (m_busyDepth++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void HxApp::clearBusyCursor()
{
    // A surplus call is ignored, so the depth cannot go below zero.
    if (m_busyDepth == 0)
        return;
    if (--m_busyDepth == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

void HxApp::lockUndoStack()
{
    m_undoStack->lock();
}

void HxApp::unlockUndoStack()
{
    m_undoStack->unlock();
}

bool HxApp::isUndoLocked() const
{
    return m_undoStack->isLocked();
}

HxStyle* HxApp::getStyle() const
{
    return m_style.data();
}

void HxApp::setStyle(HxStyle* style)
{
    m_style = style;
}

void HxApp::log(const QString& text)
{
    // The text is stored before the signal, so a listener that reads the log finds it there.
    m_log.append(text);
    emit logged(text);
}

void HxApp::statusLine(const QString& text, bool immediate)
{
    emit statusLineChanged(text);
    // An immediate text is for work that holds the interface thread: an ordinary update would wait
    // for the event loop, while repaint() draws at once. A hidden window has nothing to draw.
    if (!immediate || !m_interface || !m_interface->isVisible())
        return;
    // Only the window's own status bar counts, not one nested deeper in a child widget.
    if (auto* bar = m_interface->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->repaint();
}

void HxApp::requestViewportRedraw()
{
    HxMainWindow* window = getInterface();
    if (HxViewportMgr* viewports = window ? window->getViewportMgr() : nullptr)
        viewports->requestRedraw();
}
