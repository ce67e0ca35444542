#pragma once

#include <hx/hxmainwindow.h>

class Hx3DViewport;
class HxMorphPanel;
class HxNode;
class HxPluginManager;
class HxSelectMenu;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QShortcut;
class QSpinBox;

// hxhost's main window: the viewport in the middle, the active tool's
// settings in a dock and the selected object's morphs in another, menus and a
// tool bar made from the actions the action manager holds, a status line with
// a progress dialog for long work, and a subdivision level for the selected object.
class HxHostWindow : public HxMainWindow
{
    Q_OBJECT
public:
    explicit HxHostWindow(QWidget* parent = nullptr);
    ~HxHostWindow() override;

    Hx3DViewport* getViewport() const { return m_viewport; }
    HxMorphPanel* getMorphPanel() const { return m_morphPanel; }
    // Creates the tools and actions the plug-ins define and builds menus and tool bars for them.
    void installPlugins(const HxPluginManager& plugins);
    // The file shown in the title and used by Save; empty for a new scene.
    // The title ends the file name with "*" while the scene has changes not saved.
    QString getSceneFile() const { return m_sceneFile; }
    void setSceneFile(const QString& file);

    // The settings group of the window's own settings, and the key of the most undo steps kept.
    static const char* const c_settingsGroup;
    static const char* const c_undoLimitKey;
    // The folder Import and Export last used.
    static const char* const c_lastFolderKey;
    static const char* const c_drawStyleKey;
    static constexpr int c_defaultUndoLimit = 100;

    // When the scene has changes that are not saved, asks whether to save
    // them, discard them or cancel; true when the caller may go on. Without
    // prompts (scripts) it goes on without asking.
    bool maybeSave();
    // The panes where a first start puts them, the settings file emptied, and
    // what the window keeps (draw style, undo limit, selection type) at their defaults.
    void resetLayoutAndSettings();

public slots:
    // Opens a scene file. A complete copy newer than the file, left beside it
    // by a save that did not finish, is offered in a question ("Open Copy",
    // "Open Saved File", which removes the copies) when prompts are shown or
    // `askAlways` (a script, whose answers take the question); otherwise the
    // status line names it and the file opens. A copy opened counts as
    // changes not saved to the file.
    bool openScene(const QString& file, QString* error = nullptr, bool askAlways = false);
    bool saveScene(const QString& file);
    // An empty scene with a history of its own, after maybeSave().
    bool newScene();
    // Asks for the most undo steps kept and stores it in the settings.
    void chooseUndoLimit();
    // Reads an OBJ file into a node, selected and framed: added to the scene
    // as one undo step, or with `asNewScene` in place of the scene, whose
    // history then starts again. Null, with the reason on the status line
    // (and in a warning when prompts are shown, and in `error` when given),
    // when the file cannot be read. What was left out of the file is said in
    // one warning (when prompts are shown) and given in `leftOut`.
    HxNode* importObjFile(const QString& file, bool asNewScene, QString* error = nullptr, QString* leftOut = nullptr);
    // Points the camera at the node's geometry.
    void frameNode(HxNode* node);
    // Writes the selected object (a bone's figure), or with `allVisible`
    // every object with a facet shown, to `file`, ending it in ".obj" when it
    // does not, and says on the status line what it wrote. The file written;
    // empty, with the reason on the status line, when nothing was.
    QString exportObjFile(QString file, bool allVisible);

protected:
    // Quitting asks maybeSave() first.
    void closeEvent(QCloseEvent* event) override;
    // Enter or Escape in a field of the window hands the keyboard back to the
    // viewport, so that the next key is a command again.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void showToolSettings();
    void showContextMenu(const QPoint& pos);
    void updateSubdivisionControl();
    void updateTitle();
    void sceneModifiedChanged(bool modified);
    void updateMorphPanel();
    void showActiveObject();
    void open();
    void save();
    void saveAs();
    void importObj();
    void exportObj();

private:
    void buildFileMenu();
    void buildEditMenu();
    void buildToolsMenu();
    void buildDrawStyleCommands(QMenu* view);
    void buildViewCommands(QMenu* view);
    void buildActionMenus();
    void updateUndoActions();
    // Greys the commands that cannot apply now, with the reason as status tip.
    void updateMenu(QMenu* menu);
    void updateCommandStates();
    QString lastFolder() const;
    void rememberFolder(const QString& file);
    // Runs a slot of the active selection tool as one undo step.
    void runSelectionCommand(const char* slot, const QString& name);

    Hx3DViewport* m_viewport;
    QDockWidget* m_toolDock;
    HxMorphPanel* m_morphPanel;
    QSpinBox* m_subdivision = nullptr;
    QLabel* m_status;
    QLabel* m_active = nullptr;
    QMetaObject::Connection m_activeLabelWatch;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QShortcut* m_nothingToUndo = nullptr;
    QShortcut* m_nothingToRedo = nullptr;
    QAction* m_export = nullptr;
    QAction* m_frameAll = nullptr;
    QAction* m_selectAll = nullptr;
    QAction* m_deselectAll = nullptr;
    QAction* m_hideSelected = nullptr;
    QAction* m_showAll = nullptr;
    QAction* m_copyGroups = nullptr;
    QAction* m_findCovered = nullptr;
    // The menu bar's Tools menu; the tools' own actions join it.
    QMenu* m_toolsMenu = nullptr;
    QAction* m_transferGroups = nullptr;
    HxSelectMenu* m_selectMenu = nullptr;
    QAction* m_shrinkBrush = nullptr;
    QAction* m_growBrush = nullptr;
    // The View menu's kept toggles with the state a first start gives them, for a reset.
    QList<QPair<QAction*, bool>> m_keptToggles;
    QString m_sceneFile;
    QByteArray m_defaultLayout;
};
