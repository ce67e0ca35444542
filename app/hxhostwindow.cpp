#include "app/hxhostwindow.h"

#include "app/hxmorphpanel.h"
#include "app/hxobjfile.h"
#include "app/hxprogressdialog.h"
#include "app/hxscenefile.h"

#include <hx/hx3dviewport.h>
#include <hx/hxcamera.h>
#include <hx/hxaction.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxmenu.h>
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

#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

const char* const HxHostWindow::c_settingsGroup = "hxhost";
const char* const HxHostWindow::c_undoLimitKey = "UndoHistoryLimit";

HxHostWindow::HxHostWindow(QWidget* parent) : HxMainWindow(AllManagers, parent)
{
    m_viewport = new Hx3DViewport(getViewportMgr(), this);
    m_viewport->setObjectName(QStringLiteral("HxHostViewport"));
    setCentralWidget(m_viewport);
    connect(m_viewport, &Hx3DViewport::contextMenuRequested, this, &HxHostWindow::showContextMenu);

    m_toolDock = new QDockWidget(tr("Tool Settings"), this);
    m_toolDock->setObjectName(QStringLiteral("HxHostToolDock"));
    m_toolDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, m_toolDock);
    connect(getViewportMgr(), &HxViewportMgr::activeToolChanged, this, &HxHostWindow::showToolSettings);

    auto* morphDock = new QDockWidget(tr("Morphs"), this);
    morphDock->setObjectName(QStringLiteral("HxHostMorphDock"));
    morphDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_morphPanel = new HxMorphPanel;
    morphDock->setWidget(m_morphPanel);
    addDockWidget(Qt::RightDockWidgetArea, morphDock);

    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);
    connect(hxApp, &HxApp::statusLineChanged, m_status, &QLabel::setText);
    connect(hxScene, &HxScene::primarySelectionChanged, this, &HxHostWindow::updateSubdivisionControl);
    connect(hxScene, &HxScene::modifiedChanged, this, &HxHostWindow::sceneModifiedChanged);
    connect(hxScene, &HxScene::primarySelectionChanged, this, &HxHostWindow::updateMorphPanel);
    HxProgressDialog::showReportsOver(this);

    buildFileMenu();
    buildEditMenu();
    setSceneFile(QString());
    updateMorphPanel();
    resize(1280, 800);
}

HxHostWindow::~HxHostWindow()
{
    // The managers outlive this part of the window (the base deletes them):
    // nothing may call back into it meanwhile.
    disconnect(getViewportMgr(), nullptr, this, nullptr);
    disconnect(hxScene, nullptr, this, nullptr);
}

void HxHostWindow::setSceneFile(const QString& file)
{
    m_sceneFile = file;
    updateTitle();
}

void HxHostWindow::updateTitle()
{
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

void HxHostWindow::buildFileMenu()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&New"), this, &HxHostWindow::newScene, QKeySequence::New);
    file->addAction(tr("&Open..."), this, &HxHostWindow::open, QKeySequence::Open);
    file->addAction(tr("&Save"), this, &HxHostWindow::save, QKeySequence::Save);
    file->addAction(tr("Save &As..."), this, &HxHostWindow::saveAs, QKeySequence::SaveAs);
    file->addSeparator();
    file->addAction(tr("&Import OBJ..."), this, &HxHostWindow::importObj);
    file->addAction(tr("&Export OBJ..."), this, &HxHostWindow::exportObj);
    file->addSeparator();
    file->addAction(tr("Frame All"), m_viewport, &Hx3DViewport::frameAll, QKeySequence(Qt::Key_F));
    file->addSeparator();
    file->addAction(tr("&Quit"), this, &QWidget::close, QKeySequence::Quit);
}

void HxHostWindow::buildEditMenu()
{
    HxUndoStack* stack = hxApp->getUndoStack();
    {
        HxAppSettings settings;
        settings.setGroupPath(QLatin1String(c_settingsGroup));
        stack->setHistoryLimit(settings.getIntValue(QLatin1String(c_undoLimitKey), c_defaultUndoLimit));
    }
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    m_undo = edit->addAction(tr("&Undo"), stack, &HxUndoStack::undo, QKeySequence::Undo);
    m_undo->setObjectName(QStringLiteral("HxHostUndoAction"));
    m_redo = edit->addAction(tr("&Redo"), stack, &HxUndoStack::redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    m_redo->setObjectName(QStringLiteral("HxHostRedoAction"));
    edit->addSeparator();
    QAction* limit = edit->addAction(tr("Undo History &Limit..."), this, &HxHostWindow::chooseUndoLimit);
    limit->setObjectName(QStringLiteral("HxHostUndoLimitAction"));
    limit->setStatusTip(tr("Sets how many steps Undo can go back."));
    connect(stack, &QUndoStack::indexChanged, this, &HxHostWindow::updateUndoActions);
    connect(stack, &HxUndoStack::stepRecorded, hxApp, [](const QString& text) { hxApp->statusLine(text); });
    connect(stack, &HxUndoStack::stepApplied, hxApp, [](const QString& text, bool undone) {
        hxApp->statusLine(undone ? tr("Undone: %1").arg(text) : tr("Redone: %1").arg(text));
    });
    updateUndoActions();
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
}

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

void HxHostWindow::installPlugins(const HxPluginManager& plugins)
{
    const QList<HxClassFactory*> factories = plugins.getClassFactories();
    getViewportMgr()->createTools(factories);
    getActionMgr()->createActions(factories);
    buildActionMenus();
}

void HxHostWindow::buildActionMenus()
{
    // One menu per action group, in the order the groups first appear; tool
    // bars for actions that name one.
    QMap<QString, QMenu*> menus;
    QMap<QString, QToolBar*> bars;
    for (HxAction* action : getActionMgr()->getActions()) {
        const QString group = action->getActionGroup();
        if (!group.isEmpty()) {
            QMenu*& menu = menus[group];
            if (!menu)
                menu = menuBar()->addMenu(group);
            menu->addAction(action);
        }
        const QString bar = action->getDefaultToolBar();
        if (!bar.isEmpty()) {
            QToolBar*& toolBar = bars[bar];
            if (!toolBar) {
                toolBar = addToolBar(bar);
                toolBar->setObjectName(bar + QStringLiteral("ToolBar"));
            }
            toolBar->addAction(action);
        }
        addAction(action); // shortcuts work anywhere in the window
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
    updateSubdivisionControl();
}

void HxHostWindow::updateSubdivisionControl()
{
    if (!m_subdivision)
        return;
    HxNode* node = hxScene->getPrimarySelection();
    HxObject* object = node ? node->getObject() : nullptr;
    QSignalBlocker block(m_subdivision);
    m_subdivision->setEnabled(object);
    m_subdivision->setValue(object ? object->getSubDivisionLevel() : 0);
    m_viewport->update();
}

void HxHostWindow::updateMorphPanel()
{
    HxNode* node = hxScene->getPrimarySelection();
    m_morphPanel->setObject(node ? node->getObject() : nullptr);
}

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

bool HxHostWindow::openScene(const QString& file)
{
    QString error;
    if (!HxSceneFile::load(*hxScene, file, &error)) {
        hxApp->statusLine(error);
        if (hxApp->showPrompts())
            QMessageBox::warning(this, tr("Open Scene"), error);
        return false;
    }
    setSceneFile(file);
    hxApp->statusLine(tr("Opened %1").arg(QDir::toNativeSeparators(file)));
    m_viewport->frameAll();
    return true;
}

bool HxHostWindow::saveScene(const QString& file)
{
    // What is pending is saved too: it is the last step of what the file holds.
    hxApp->getUndoStack()->commit(QString(), true);
    QString error;
    if (!HxSceneFile::save(*hxScene, file, &error)) {
        hxApp->statusLine(error);
        if (hxApp->showPrompts())
            QMessageBox::warning(this, tr("Save Scene"), error);
        return false;
    }
    HxSceneFile::adoptFile(*hxScene, file);
    setSceneFile(file);
    hxApp->statusLine(tr("Saved %1").arg(QDir::toNativeSeparators(file)));
    return true;
}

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
    default:
        hxApp->statusLine(tr("Nothing was changed: the scene is as it was."));
        return false;
    }
}

void HxHostWindow::closeEvent(QCloseEvent* event)
{
    if (maybeSave())
        event->accept();
    else
        event->ignore();
}

bool HxHostWindow::newScene()
{
    if (!maybeSave())
        return false;
    hxScene->clear();
    hxApp->getUndoStack()->reset();
    setSceneFile(QString());
    hxApp->statusLine(tr("A new, empty scene."));
    return true;
}

void HxHostWindow::open()
{
    if (!maybeSave())
        return;
    const QString file = QFileDialog::getOpenFileName(this, tr("Open Scene"), QString(), tr("Scenes (*.hxscene);;All files (*)"));
    if (!file.isEmpty())
        openScene(file);
}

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

void HxHostWindow::importObj()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Import OBJ"), QString(), tr("Wavefront OBJ (*.obj)"));
    if (file.isEmpty())
        return;
    importObjFile(file, false);
}

HxNode* HxHostWindow::importObjFile(const QString& file, bool asNewScene)
{
    QString error;
    std::unique_ptr<HxNode> read(HxObjFile::importFile(file, &error));
    if (!read) {
        hxApp->statusLine(error);
        if (hxApp->showPrompts())
            QMessageBox::warning(this, tr("Import OBJ"), error);
        return nullptr;
    }
    HxNode* node = read.get();
    const QString name = QFileInfo(file).fileName();
    if (asNewScene) {
        hxScene->clear();
        hxScene->addNode(read.release());
        hxApp->getUndoStack()->reset();
        setSceneFile(QString());
    } else {
        HxUndoGesture gesture(tr("Import %1").arg(name));
        hxScene->addNode(read.release());
    }
    hxScene->selectAllNodes(false);
    node->select(true);
    frameNode(node);
    const auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
    const HxFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
    const QString what = tr("%1 facets, %2 face groups, %3 surfaces")
                             .arg(mesh ? mesh->getNumFacets() : 0)
                             .arg(mesh ? mesh->getNumFaceGroups() : 0)
                             .arg(shape ? shape->getNumMaterials() : 0);
    hxApp->statusLine(asNewScene ? tr("Opened %1 as a new scene: %2.").arg(name, what)
                                 : tr("Imported %1 into the scene: %2.").arg(name, what));
    return node;
}

void HxHostWindow::frameNode(HxNode* node)
{
    HxObject* object = node ? node->getObject() : nullptr;
    const auto* mesh = object ? qobject_cast<const HxFacetMesh*>(object->getCurrentGeometry()) : nullptr;
    if (!mesh || mesh->getNumVertices() == 0)
        return;
    const float* p = mesh->getVerticesPtr();
    QVector3D lo(p[0], p[1], p[2]);
    QVector3D hi = lo;
    for (int v = 1; v < mesh->getNumVertices(); ++v) {
        const QVector3D q(p[3 * v], p[3 * v + 1], p[3 * v + 2]);
        lo = QVector3D(std::min(lo.x(), q.x()), std::min(lo.y(), q.y()), std::min(lo.z(), q.z()));
        hi = QVector3D(std::max(hi.x(), q.x()), std::max(hi.y(), q.y()), std::max(hi.z(), q.z()));
    }
    m_viewport->getCamera()->frame(lo, hi);
    m_viewport->update();
}

void HxHostWindow::exportObj()
{
    HxNode* node = hxScene->getPrimarySelection();
    auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
    if (!shape) {
        QMessageBox::warning(this, tr("Export OBJ"), tr("Select a node with a mesh to export."));
        return;
    }
    const QString file = QFileDialog::getSaveFileName(this, tr("Export OBJ"), QString(), tr("Wavefront OBJ (*.obj)"));
    if (file.isEmpty())
        return;
    QString error;
    if (!HxObjFile::exportFile(*shape, file, &error)) {
        hxApp->statusLine(error);
        QMessageBox::warning(this, tr("Export OBJ"), error);
    }
}
