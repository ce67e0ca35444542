#include <hx/hxapp.h>

#include <hx/hxmainwindow.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxshape.h>
#include <hx/hxtypes.h>
#include <hx/hxviewtool.h>
#include <hx/hxscene.h>
#include <hx/hxstyle.h>
#include <hx/hxundostack.h>

#include <QApplication>
#include <QCursor>
#include <QStatusBar>

static HxApp* s_app = nullptr;

HxApp::HxApp(QObject* parent)
    : QObject(parent), m_scene(new HxScene(this)), m_undoStack(new HxUndoStack(m_scene, this))
{
    s_app = this;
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
    while (m_busyDepth > 0)
        clearBusyCursor();
    // Steps may hold nodes out of the scene: they go while the application still exists.
    delete m_undoStack;
    delete m_scene;
    if (s_app == this)
        s_app = nullptr;
}

HxApp* HxApp::instance()
{
    return s_app;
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
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return m_interface.data();
}

void HxApp::setBusyCursor()
{
    if (m_busyDepth++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void HxApp::clearBusyCursor()
{
    if (m_busyDepth == 0)
        return;
    if (--m_busyDepth == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

void HxApp::lockUndoStack()
{
    if (m_undoLocks++ == 0)
        m_undoStack->locked();
}

void HxApp::unlockUndoStack()
{
    if (m_undoLocks > 0 && --m_undoLocks == 0)
        m_undoStack->unlocked();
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
    m_log.append(text);
    emit logged(text);
}

void HxApp::statusLine(const QString& text, bool immediate)
{
    emit statusLineChanged(text);
    if (!immediate || !m_interface || !m_interface->isVisible())
        return;
    if (auto* bar = m_interface->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
        bar->repaint();
}
