// The options pane in a real window: its widgets, the settings mirrored both
// ways with the tool, the merged refreshes, the tool bar, the group tree per
// selection type with its kept expansion, the target group and assign
// button, cell clicks, the tree's context menu and its commands, and the
// highlight of the selected rows.
#include "hxtestfixture.h"
#include "hxmodalanswer.h"

#include "pane/hxgeometrygrouplistmodel.h"
#include "pane/hxpolygongroupeditorframe.h"
#include "pane/hxrefreshevents.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hx3dviewport.h>
#include <hx/hxaction.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxappsettings.h>
#include <hx/hxcamera.h>
#include <hx/hxclassfactory.h>
#include <hx/hxcolorwgt.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmenubutton.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxplugin.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxstyledbutton.h>
#include <hx/hxviewportmgr.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScriptEngine>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

// Drives the pane in a shown window through mouse, key and context menu events, then compares what
// reached the tool, the mesh and the shape. The plugin definition supplies the factories from
// which setUpPane() creates the tool and the actions; init() calls it for each data row, so a test
// may delete or reconfigure what it gets. Widgets are found by object name and rows by display
// text, while members(), selected() and hidden() read the scene directly. The pane's refreshes are
// posted events, so a test calls flush() before it reads what such a refresh changes.
extern "C" HxPlugin* getPluginDefinition();

namespace {
// Delivers what is posted, as the host's event loop would before the next input.
void flush()
{
    // Posted events go first, so the pane's queued refreshes run even when the window system has
    // nothing to report; processEvents() then handles window events and whatever the refreshes
    // posted in turn.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Counts the events of one type delivered to one object.
class EventCounter : public QObject
{
public:
    // The filter sees an event when it is delivered, not when it is posted. A request that is
    // merged into another one or dropped before delivery therefore leaves the count as it was,
    // which is what the merge tests measure.
    EventCounter(QObject* watched, QEvent::Type type) : m_watched(watched), m_type(type)
    {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (obj == m_watched && e->type() == m_type)
            ++count;
        // Returning false passes the event on, so the watched object still does the refresh that
        // is being counted.
        return false;
    }

private:
    QObject* m_watched;
    QEvent::Type m_type;
};

// Collects, in ascending order, the indices of the flag bytes that contain the bit; other bits in
// a byte don't matter. With the flags 2, 0, 3 and the bit 2 the result is 0 and 2.
QVector<int> flagged(const quint8* flags, int n, quint8 bit)
{
    QVector<int> out;
    for (int i = 0; i < n; ++i) {
        if (flags[i] & bit)
            out << i;
    }
    return out;
}
} // namespace

// QtTest runs the private slots in the order of their declaration and calls init() and cleanup()
// around each data row, so nothing a test does to the scene reaches the next one. A slot named
// like a test with _data appended supplies that test's rows.
class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toolCreatesFrameOnce();
    void toolDeletedBeforePaneRefresh();
    void paneDeletedBeforeActivation();
    void widgetTree_data();
    void widgetTree();
    void pagesAndSymmetry();
    void toolValuesReachWidgets_data();
    void toolValuesReachWidgets();
    void widgetValuesReachTool();
    void toolValueOutsideSpinRangeIsKept();
    void colorDialog_data();
    void colorDialog();
    void radius_data();
    void radius();
    void refreshesMerge();
    void toolBarFilledOnce();
    void toolBarWithoutActionManager();
    void toolBarWithoutSelectionTypeActions();

    void categoriesAndColumnsPerType_data();
    void categoriesAndColumnsPerType();
    void expansionKeptAcrossShapeChangeAndReactivation();
    void newRigidityGroupShownExpanded();
    void targetGroupLists_data();
    void targetGroupLists();
    void assign_data();
    void assign();
    void assignWithoutChoiceDoesNothing_data();
    void assignWithoutChoiceDoesNothing();
    void cellClicks_data();
    void cellClicks();

    void contextMenuEntries_data();
    void contextMenuEntries();
    void contextMenuAssignsToSelectedRow();
    void menuCommands_data();
    void menuCommands();
    void removeMixedSelection();
    void highlightFromSelectedRows();
    void namesTakeTheFreeWidthWhole();
    void columnWidthsKeptAndNeverWidenThePane();

private:
    // The tool, its frame in the main window and, when `show`, the window shown.
    void setUpPane(HxMainWindow::Managers managers, bool show);
    // Looks through all descendants of the frame and gives null when the name or the type does not
    // match. Tests use that null on purpose, for instance to show that the radius spin box does
    // not exist before the first show.
    template <class T>
    T* widget(const char* name) const
    {
        return m_frame->findChild<T*>(QLatin1String(name));
    }
    QTreeView* tree() const { return widget<QTreeView>("GeometryEditorTreeView"); }
    // Asked from the view at each call, so callers need not keep a model pointer when a test
    // rebuilds the pane.
    QAbstractItemModel* model() const { return tree()->model(); }
    // The row reached through these display texts of column 0, from the top.
    QModelIndex row(const QStringList& path) const;
    // Clicks the cell in the given column of the row, whichever column the index itself is in. The
    // modifiers let selectRows() extend a selection with Ctrl.
    void clickCell(const QModelIndex& row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Selects exactly these rows by clicking their names (Ctrl for the second and later).
    void selectRows(const QList<QStringList>& paths);
    // Right-clicks the row's name cell.
    void rightClick(const QModelIndex& row);
    // Chooses a target group from the drop-down as a user would.
    bool chooseTarget(const QString& text);
    // Members of a group named "kind:name": face, surface, region (own facets),
    // fset, eset, vset, rigid, ref.
    QVector<int> members(const QString& key) const;
    // The list as the group stores it, or a single -1 when the group does not exist. As no element
    // has that index, a missing group cannot pass for an empty one in a comparison.
    QVector<int> unsortedMembers(const QString& key) const;
    // The type is the tool's selection type: 0 reads the facet flags, 1 the edge flags, and any
    // other value the vertex flags.
    QVector<int> selected(int type) const;
    QVector<int> hidden() const;
    // Renames the region "Right" so that its name and label differ.
    void renameRightRegion();

    // The environment is the one thing owned here. The tool and the frame are borrowed pointers
    // into it, so they are cleared before it is reset, and a test that deletes one of them also
    // sets its pointer to null.
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    HxPolygonGroupEditorTool* m_tool = nullptr;
    HxPolygonGroupEditorFrame* m_frame = nullptr;
};

void TestFrame::initTestCase()
{
    // The host style answers the pane's spacing and control height.
    QApplication::setStyle(new HxStyle);
    // Spin boxes parse and print with the locale they get at construction, so the default is set
    // before any pane exists. Under a locale with a decimal comma the typed "6.35" would not be
    // read as 6.35.
    QLocale::setDefault(QLocale::c());
}

void TestFrame::init()
{
    setUpPane(HxMainWindow::AllManagers, true);
}

void TestFrame::cleanup()
{
    // An answer that was queued for a dialog or menu that did not open is caught in the test that
    // queued it, before it could answer a window of the next test.
    QCOMPARE(HxModalAnswer::pending(), 0);
    m_frame = nullptr;
    m_tool = nullptr;
    m_env.reset();
    // Runs what the teardown posted, so that it does not arrive in the middle of the next test's
    // setup.
    flush();
}

// Builds the whole setting from nothing. Some tests call it again in their body with other
// managers or without showing the window, and every widget, tool or index taken before that call
// is then dangling.
void TestFrame::setUpPane(HxMainWindow::Managers managers, bool show)
{
    m_frame = nullptr;
    m_tool = nullptr;
    // Without this reset the new environment would be constructed before the assignment destroys
    // the old one, and both would exist for a while. It also clears up when a failed comparison
    // made cleanup() return early.
    m_env.reset();
    m_env = std::make_unique<HxTestEnvironment>(true, managers);
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addGroups();
    const QList<HxClassFactory*> factories = getPluginDefinition()->getClassFactories();
    HxViewportMgr* tools = m_env->window()->getViewportMgr();
    tools->createTools(factories);
    // The same factories supply tools and actions. With only the viewport manager requested there
    // is no action manager, and the pane has to work without its actions.
    if (HxActionMgr* actions = m_env->window()->getActionMgr())
        actions->createActions(factories);
    m_tool = qobject_cast<HxPolygonGroupEditorTool*>(tools->findTool(QStringLiteral("HxPolygonGroupEditorTool")));
    QVERIFY(m_tool);
    // The node is set before the frame is asked for, so the pane is built for a tool that already
    // has a shape.
    m_tool->setNode(m_scene.figure);
    m_frame = qobject_cast<HxPolygonGroupEditorFrame*>(m_tool->getOptionsWidget());
    QVERIFY(m_frame);
    // Activation comes after the frame exists, because a tool without a frame runs only the base
    // class's activation and the pane would not take part in it.
    tools->setActiveTool(m_tool);
    m_env->window()->setCentralWidget(m_frame);
    // The fixed size leaves free viewport space below the rows, which the tests that click or
    // right-click on empty space depend on, and spare width in the name column for the width
    // tests.
    m_env->window()->resize(560, 760);
    if (show) {
        m_env->window()->show();
        // Waits until the window is really on screen, as clicks, focus, visibility checks and the
        // filling of the tool bar on the first show depend on it.
        QVERIFY(QTest::qWaitForWindowExposed(m_env->window()));
    }
    flush();
}

// Descends one level for each text and takes the first row that matches. A text that is not found
// gives an invalid index, and so does an empty path. An invalid index stands for the root, so
// rowCount() of a missing category counts the top-level rows; check isValid() where that matters.
QModelIndex TestFrame::row(const QStringList& path) const
{
    QModelIndex parent;
    for (const QString& text : path) {
        QModelIndex found;
        for (int r = 0; r < model()->rowCount(parent) && !found.isValid(); ++r) {
            const QModelIndex candidate = model()->index(r, 0, parent);
            if (candidate.data().toString() == text)
                found = candidate;
        }
        if (!found.isValid())
            return QModelIndex();
        parent = found;
    }
    return parent;
}

void TestFrame::clickCell(const QModelIndex& row, int column, Qt::KeyboardModifiers modifiers)
{
    // The given index may be in any column; the sibling in the same row is the cell to hit. It is
    // scrolled into view first, since a click outside the viewport's visible part would not reach
    // it.
    const QModelIndex cell = row.sibling(row.row(), column);
    tree()->scrollTo(cell);
    const QRect rect = tree()->visualRect(cell);
    // A hidden row or column has no rectangle. Failing here with the cell's text is clearer than a
    // click at a meaningless position, although the macro leaves only this helper and not the
    // calling test.
    QVERIFY2(rect.isValid(), qPrintable(cell.data().toString()));
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers, rect.center());
}

void TestFrame::selectRows(const QList<QStringList>& paths)
{
    // Starts from no selection, so the result depends on the paths alone. With an empty list
    // nothing is clicked and nothing stays selected, which the context menu rows with an empty
    // selection use.
    tree()->clearSelection();
    for (int i = 0; i < paths.size(); ++i) {
        const QModelIndex r = row(paths[i]);
        QVERIFY2(r.isValid(), qPrintable(paths[i].join('/')));
        // The first click is plain and replaces the selection, the others hold Ctrl and add to it.
        // Ctrl toggles, so a path listed twice would be deselected again and the count below would
        // not match.
        clickCell(r, 0, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    QCOMPARE(tree()->selectionModel()->selectedRows(0).size(), paths.size());
}

void TestFrame::rightClick(const QModelIndex& row)
{
    tree()->scrollTo(row);
    const QPoint pos = tree()->visualRect(row).center();
    // The press goes to the viewport first, as it does under a user's hand, so whatever the view
    // does to its selection on a right press has happened before the menu is asked for.
    QTest::mouseClick(tree()->viewport(), Qt::RightButton, Qt::NoModifier, pos);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree()->viewport()->mapToGlobal(pos));
    // The simulated click brings no context menu event of its own, so one is sent with the same
    // position. It is handled before sendEvent() returns, which is why callers queue the menu's
    // answer beforehand.
    QApplication::sendEvent(tree()->viewport(), &event);
}

bool TestFrame::chooseTarget(const QString& text)
{
    auto* button = widget<HxMenuButton>("GeometryEditorGroupSelectBtn");
    // The answer has to be waiting before the click, since the click itself opens the menu.
    auto answer = answerMenu(text);
    QTest::mouseClick(button, Qt::LeftButton);
    // True only if the menu opened and the button now shows the chosen text. A text that is not in
    // the menu leaves the button as it was and gives false.
    return answer->seen && button->getButtonText() == text;
}

QVector<int> TestFrame::members(const QString& key) const
{
    // Sorted, because the tests care about which elements a group has and not about the order they
    // were added in: 6, 7, 0 and 0, 6, 7 both compare as 0, 6, 7.
    QVector<int> list = unsortedMembers(key);
    std::sort(list.begin(), list.end());
    return list;
}

QVector<int> TestFrame::unsortedMembers(const QString& key) const
{
    // The key is split at its first colon: "region:rightRegion" gives the kind "region" and the
    // name "rightRegion". The name takes everything after that colon, so it may contain further
    // colons.
    const QString kind = key.section(':', 0, 0);
    const QString name = key.section(':', 1);
    HxFacetShape* shape = m_scene.shape;
    HxFacetMesh* mesh = m_scene.mesh;
    if (kind == "face")
        return mesh->findFaceGroup(name) ? mesh->findFaceGroup(name)->getIndices() : QVector<int>{-1};
    if (kind == "surface") {
        // A surface is stored by material index, so the name is first turned into an index and the
        // group is fetched with that.
        const HxSelectionGroup* g = mesh->getMaterialGroup(shape->findMaterialIndex(name));
        return g ? g->getIndices() : QVector<int>{-1};
    }
    if (kind == "region") {
        // The root region can be null, as one test removes the region tree. The search is by name
        // and not by label, so after renameRightRegion() the key must say "rightRegion".
        HxGeometryRegion* region = shape->getGeometryRegion() ? shape->getGeometryRegion()->findRegion(name) : nullptr;
        return region ? region->getRegionFacetList() : QVector<int>{-1};
    }
    if (kind == "fset" || kind == "eset" || kind == "vset") {
        // The set kinds have the numbers of the selection types: 0 for facets, 1 for edges, 2 for
        // vertices.
        const auto k = HxFacetShape::SelectionKind(kind == "fset" ? 0 : kind == "eset" ? 1 : 2);
        const HxSelectionGroup* set = shape->findSelectionGroup(k, name);
        return set ? set->getIndices() : QVector<int>{-1};
    }
    // Every kind not handled above ends here as a rigidity group. "rigid" reads the participants
    // and any other word the references, so a misspelt kind is looked up here too and does not
    // fail by itself.
    const HxRigidityGroup* group = shape->findRigidityGroup(name);
    if (!group)
        return {-1};
    return kind == "rigid" ? group->getRigidVertexIndexes() : group->getReferenceVertexIndexes();
}

QVector<int> TestFrame::selected(int type) const
{
    HxFacetMesh* mesh = m_scene.mesh;
    if (type == 0)
        return flagged(mesh->getFacetFlagsPtr(), mesh->getNumFacets(), HxFacetMesh::c_facetSelected);
    if (type == 1)
        return flagged(mesh->getEdgeFlagsPtr(), mesh->getNumEdges(), HxFacetMesh::c_edgeSelected);
    return flagged(mesh->getVertexFlagsPtr(), mesh->getNumVertices(), HxVertexMesh::c_vertexSelected);
}

QVector<int> TestFrame::hidden() const
{
    return flagged(m_scene.mesh->getFacetFlagsPtr(), m_scene.mesh->getNumFacets(), HxFacetMesh::c_facetHidden);
}

void TestFrame::renameRightRegion()
{
    // A region's label is set with its name; renaming it afterwards leaves the label.
    HxGeometryRegion* right = m_scene.shape->getGeometryRegion()->findRegion(QStringLiteral("Right"));
    // With the name and the label now different, a test can tell which of them the pane used: the
    // tree lists this region as "rightRegion", while the target menu lists it as "Right".
    right->setName(QStringLiteral("rightRegion"));
    QCOMPARE(right->getLabel(), QStringLiteral("Right"));
    // The rename was made behind the tool's back, so the signal is sent by hand to let the tree
    // and the target menu read the region again.
    m_tool->emitCurrentShapeChanged();
}

// The tool side

void TestFrame::toolCreatesFrameOnce()
{
    // setUpPane() asked for the options widget already; a second request has to give the same
    // frame and not build another.
    QCOMPARE(m_tool->getOptionsWidget(), static_cast<QWidget*>(m_frame));
    QCOMPARE(m_frame->objectName(), QStringLiteral("Geometry Editor Tool Settings"));
    QCOMPARE(m_tool->getAssignWidget(), widget<QWidget>("GeometryEditorAssignContainerWgt"));
    QCOMPARE(widget<QPushButton>("GeometryEditorAssignBtn")->parentWidget(), m_tool->getAssignWidget());

    // A second tool before its frame exists: no assign widget, and activation
    // and deactivation only run the base class's.
    HxPolygonGroupEditorTool other;
    QSignalSpy activated(&other, &HxViewTool::activated);
    QSignalSpy deactivated(&other, &HxViewTool::deactivated);
    // Neither call finds a frame to fill or to empty, so the signals counted below come from the
    // base class.
    other.activate();
    other.deactivate();
    QCOMPARE(activated.count(), 1);
    QCOMPARE(deactivated.count(), 1);
    QVERIFY(!other.getAssignWidget());
    QWidget* frame = other.getOptionsWidget();
    // The new frame is parented to the main window even though this tool was made on the stack and
    // not by the viewport manager.
    QCOMPARE(frame->parentWidget(), static_cast<QWidget*>(m_env->window()));
    QCOMPARE(other.getOptionsWidget(), frame);
    // The window, not the tool, is the frame's parent, so the frame would outlive this local tool.
    // It is deleted here, while the tool still exists.
    delete frame;
}

void TestFrame::toolDeletedBeforePaneRefresh()
{
    // Both counters are installed before any signal is sent, so that zero after the flush means
    // that neither refresh was delivered.
    EventCounter viewState(m_frame, HxRefreshViewStateEvent::eventType());
    EventCounter topology(m_frame, HxRefreshTopologyEvent::eventType());
    selectRows({{"Face Groups", "Top"}});
    // A refresh of each kind is pending when the tool goes: both are dropped.
    emit m_tool->selectionChanged();
    emit m_tool->currentTopologyChanged();
    // The two requests above are still in the queue at this point. The order of signal, delete and
    // flush is the whole test: a flush in between would deliver them with the tool alive.
    delete m_tool;
    m_tool = nullptr;
    flush();
    QCOMPARE(topology.count, 0);
    QCOMPARE(viewState.count, 0);
    // Nothing stays pending: a later request is delivered.
    m_frame->updateState();
    // Updating without a tool still posts and delivers one event. If dropping the earlier requests
    // had left them marked as pending, this one would have been merged into them and never
    // arrived.
    flush();
    QCOMPARE(viewState.count, 1);

    // Every control that would reach the tool does nothing.
    const QStringList faceGroups = m_scene.mesh->getFaceGroupNames();
    // Kept for the comparison at the end: the controls below try to assign, select, hide and
    // remove, and this group has to come out with the same facets.
    const QVector<int> top = members("face:Top");
    widget<QDoubleSpinBox>("GeometryEditorPointSizeSbx")->setValue(3.0);
    widget<QDoubleSpinBox>("GeometryEditorDetailPointSizeSbx")->setValue(3.0);
    widget<HxColorWgt>("GeometryEditorHighlightClrWgt")->setValue(QColor(0, 0, 255));
    widget<HxColorWgt>("GeometryEditorDetailVertexClrWgt")->setValue(QColor(0, 0, 255));
    QTest::mouseClick(widget<QRadioButton>("GeometryEditorSymmetryYAxisBtn"), Qt::LeftButton);
    auto* radius = widget<QSpinBox>("GeometryEditorRadiusSbx");
    radius->setFocus();
    radius->selectAll();
    QTest::keyClicks(radius, QStringLiteral("30"));
    QTest::keyClick(radius, Qt::Key_Enter);
    auto* kinds = widget<QComboBox>("GeometryEditorTypeSelectBtn");
    // Runs from the last kind down to the first, so every kind is switched to and the box ends on
    // Face Groups, the kind whose menu offers "Top" in the next step.
    for (int kind = kinds->count() - 1; kind >= 0; --kind)
        kinds->setCurrentIndex(kind);
    QVERIFY(chooseTarget(QStringLiteral("Top")));
    // Selects a facet straight in the mesh, so that the assign button would have something to move
    // if it still reached a tool.
    m_scene.select(0, {0});
    QTest::mouseClick(widget<QPushButton>("GeometryEditorAssignBtn"), Qt::LeftButton);
    // Columns 1, 2 and 3 are Add, Sub and Vis. If they worked they would select facets 6 and 7,
    // deselect them again and hide them, which the last two checks would show.
    for (int column : {1, 2, 3})
        clickCell(row({"Face Groups", "Top"}), column);
    selectRows({{"Face Groups", "Top"}});
    for (const char* command : {"handleAssignToSelectedClicked", "handleRemoveFromSelectedClicked",
                                "handleRemoveSelectedClicked", "updateCurrentShape", "updateRegions",
                                "updateSelectionSets", "updateRigidityGroups"})
        QVERIFY2(QMetaObject::invokeMethod(m_frame, command), command);
    QCOMPARE(m_frame->getRegionLabel(QStringLiteral("Right")), QStringLiteral("Right"));
    flush();
    QCOMPARE(m_scene.mesh->getFaceGroupNames(), faceGroups);
    QCOMPARE(members("face:Top"), top);
    QCOMPARE(selected(0), (QVector<int>{0}));
    QVERIFY(hidden().isEmpty());
}

void TestFrame::paneDeletedBeforeActivation()
{
    QWidget* window = m_env->window();
    // The frame is the window's central widget at this point and is deleted directly. The tool has
    // to notice, since the activation below would otherwise use a dead pointer.
    delete m_frame;
    m_frame = nullptr;
    // The tool goes on without its pane: (de)activation runs the base class's only.
    QSignalSpy activated(m_tool, &HxViewTool::activated);
    QSignalSpy deactivated(m_tool, &HxViewTool::deactivated);
    HxViewportMgr* tools = m_env->window()->getViewportMgr();
    tools->setActiveTool(nullptr);
    // Taking the tool away and giving it back produces one deactivation and one activation, which
    // the two spies count.
    tools->setActiveTool(m_tool);
    QCOMPARE(deactivated.count(), 1);
    QCOMPARE(activated.count(), 1);
    QVERIFY(!m_tool->getAssignWidget());

    // Asked again, the tool builds a new pane for the current shape and keeps it.
    m_frame = qobject_cast<HxPolygonGroupEditorFrame*>(m_tool->getOptionsWidget());
    QVERIFY(m_frame);
    QCOMPARE(m_frame->parentWidget(), window);
    QCOMPARE(m_tool->getOptionsWidget(), static_cast<QWidget*>(m_frame));
    QCOMPARE(m_tool->getAssignWidget(), widget<QWidget>("GeometryEditorAssignContainerWgt"));
    // The figure has two surfaces, "default" and "Skin". The new pane lists them without another
    // activation, because the tool is already the active one when the pane is built.
    QCOMPARE(model()->rowCount(row({"Surfaces"})), 2);
    tools->setActiveTool(nullptr);
    // The second pane is connected like the first: deactivating the tool empties its categories.
    QCOMPARE(model()->rowCount(row({"Surfaces"})), 0);
}

void TestFrame::widgetTree_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");

    // The object name doubles as the row's tag, so a failure names the widget. The class name is
    // compared exactly, so a subclass or a replacement type fails even if it behaves the same.
    auto row = [](const char* name, const char* cls, const char* text) { QTest::newRow(name) << name << cls << text; };
    row("GeometryEditorToolBar", "QToolBar", "");
    row("GeometryEditorTabWgt", "HxExtendedTabWidget", "");
    row("GeometryEditorGroupingPageWgt", "QWidget", "");
    row("GeometryEditorUseSymmetryCbx", "QGroupBox", "Use Symmetry :");
    row("GeometryEditorSymmetryAxisLbl", "QLabel", "Axis :");
    row("GeometryEditorSymmetryOptionsWgt", "QWidget", "");
    // The trailing space belongs to the caption and is compared with it; the same holds for the
    // spaces around the assign button's text.
    row("GeometryEditorSymmetryXAxisBtn", "QRadioButton", "X ");
    row("GeometryEditorSymmetryYAxisBtn", "QRadioButton", "Y ");
    row("GeometryEditorSymmetryZAxisBtn", "QRadioButton", "Z ");
    row("GeometryEditorHighlightColorLbl", "QLabel", "Highlight Color :");
    row("GeometryEditorHighlightClrWgt", "HxColorWgt", "");
    row("GeometryEditorPointSizeLbl", "QLabel", "Point Size :");
    row("GeometryEditorPointSizeSbx", "QDoubleSpinBox", "");
    row("GeometryEditorTargetGroupLbl", "QLabel", "Target Group :");
    row("GeometryEditorTypeSelectBtn", "QComboBox", "Face Groups");
    row("GeometryEditorGroupSelectBtn", "HxMenuButton", "Choose Group...");
    row("GeometryEditorTreeView", "HxSimpleTreeView", "");
    row("GeometryEditorAssignContainerWgt", "QWidget", "");
    row("GeometryEditorAssignBtn", "HxStyledButton", "   Assign To Target Group   ");
    row("GeometryEditorDetailsPageWgt", "QWidget", "");
    row("GeometryEditorDetailVertexColorLbl", "QLabel", "Highlight Color :");
    row("GeometryEditorDetailVertexClrWgt", "HxColorWgt", "");
    row("GeometryEditorDetailPointSizeLbl", "QLabel", "Point Size :");
    row("GeometryEditorDetailPointSizeSbx", "QDoubleSpinBox", "");
    row("GeometryEditorDetailsTreeView", "HxGeometryWeightDisplayView", "");
    row("GeometryEditorDetailsRefreshBtn", "QPushButton", "Refresh");
    row("GeometryEditorDetailsAutoRefreshCbx", "QCheckBox", "Auto-Refresh");
    row("GeometryEditorRadiusLbl", "QLabel", "Selection Radius :");
    // The radius label and spin box live in the tool bar, which stays empty until the first show.
    // These two rows pass because init() shows the window.
    row("GeometryEditorRadiusSbx", "QSpinBox", "");
}

void TestFrame::widgetTree()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);

    // Demands exactly one widget for each name. The other tests use findChild(), which returns
    // just one match and would hide a duplicate.
    const QList<QWidget*> found = m_frame->findChildren<QWidget*>(name);
    QCOMPARE(found.size(), 1);
    QWidget* w = found.first();
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
    // Stays a null string for widgets that have no caption, and a null string equals the empty
    // text in the table. Colour swatches are left out even if they are buttons, as they have no
    // caption to compare.
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(w))
        shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !qobject_cast<HxColorWgt*>(w))
        shown = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        shown = box->title();
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        shown = combo->currentText();
    QCOMPARE(shown, text);
}

void TestFrame::pagesAndSymmetry()
{
    auto* tabs = widget<QTabWidget>("GeometryEditorTabWgt");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Grouping"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Details"));
    QCOMPARE(tabs->widget(1), widget<QWidget>("GeometryEditorDetailsPageWgt"));
    auto* combo = widget<QComboBox>("GeometryEditorTypeSelectBtn");
    QStringList kinds;
    for (int i = 0; i < combo->count(); ++i)
        kinds << combo->itemText(i);
    // The order matters beyond the captions: other tests choose a kind by its index, with 0 for
    // face groups, 2 for regions, 3 for selection sets, 4 for participants and 5 for references.
    QCOMPARE(kinds, (QStringList{"Face Groups", "Surfaces", "Regions", "Selection Sets", "Rigidity : Participants    ",
                                 "Rigidity : References"}));
    auto* assign = widget<HxStyledButton>("GeometryEditorAssignBtn");
    QCOMPARE(assign->getCustomPrimitive(), 0x0F000012u);
    QCOMPARE(assign->getCustomTextStyle(), 0xF000001Au);
    QCOMPARE(tree()->property("OverrideAnimatedStyle"), QVariant(true));
    // Names are edited on a double click, so the single clicks of clickCell() do not open an
    // editor.
    QCOMPARE(tree()->editTriggers(), QAbstractItemView::DoubleClicked);
    // Extended selection is what makes a Ctrl click add a row, which selectRows() needs.
    QCOMPARE(tree()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(widget<QDoubleSpinBox>("GeometryEditorPointSizeSbx")->height(), 22);
    QCOMPARE(widget<QDoubleSpinBox>("GeometryEditorPointSizeSbx")->width(), 66);

    // The box and the axis buttons start from the tool and drive it.
    auto* box = widget<QGroupBox>("GeometryEditorUseSymmetryCbx");
    QVERIFY(box->isCheckable());
    QCOMPARE(box->isChecked(), m_tool->symmetryEnabled());
    QVERIFY(widget<QRadioButton>("GeometryEditorSymmetryXAxisBtn")->isChecked());
    // Flips the box from whatever state the tool started in, so the check holds whether symmetry
    // is on or off by default.
    box->setChecked(!m_tool->symmetryEnabled());
    QCOMPARE(m_tool->symmetryEnabled(), box->isChecked());
    // An unchecked group box disables its children, and a disabled button ignores clicks, so the
    // box is switched on before the axis buttons are tried.
    box->setChecked(true);
    QSignalSpy axisChanges(m_tool, &Hx3DBrushTool::symmetryAxisChanged);
    QTest::mouseClick(widget<QRadioButton>("GeometryEditorSymmetryYAxisBtn"), Qt::LeftButton);
    QCOMPARE(m_tool->getSymmetryAxis(), 1);
    QTest::mouseClick(widget<QRadioButton>("GeometryEditorSymmetryZAxisBtn"), Qt::LeftButton);
    QCOMPARE(m_tool->getSymmetryAxis(), 2);
    QVERIFY(!widget<QRadioButton>("GeometryEditorSymmetryYAxisBtn")->isChecked());
    // Two clicks give two signals. More would mean that the button state is written back to the
    // tool a second time.
    QCOMPARE(axisChanges.count(), 2);
}

// Settings mirrored both ways

void TestFrame::toolValuesReachWidgets_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<QString>("unchanged");

    // 7.5 and 2.25 are inside the spin boxes' range, need no more than two decimals and are exact
    // as floats, so the value shown can be compared without a tolerance.
    QTest::newRow("point size") << "setPointSize" << QVariant(7.5) << "GeometryEditorPointSizeSbx"
                                << "GeometryEditorDetailPointSizeSbx";
    QTest::newRow("detail point size") << "setDetailPointSize" << QVariant(2.25) << "GeometryEditorDetailPointSizeSbx"
                                       << "GeometryEditorPointSizeSbx";
    QTest::newRow("highlight colour") << "setHighlightColor" << QVariant(QColor(0, 255, 128))
                                      << "GeometryEditorHighlightClrWgt" << "GeometryEditorDetailVertexClrWgt";
    QTest::newRow("detail vertex colour") << "setDetailVertexColor" << QVariant(QColor(18, 52, 86))
                                          << "GeometryEditorDetailVertexClrWgt" << "GeometryEditorHighlightClrWgt";
}

void TestFrame::toolValuesReachWidgets()
{
    QFETCH(QString, slot);
    QFETCH(QVariant, value);
    QFETCH(QString, changed);
    QFETCH(QString, unchanged);

    // Gives a double or a colour in a variant, so one comparison serves both kinds of widget. A
    // name that matches neither kind gives an invalid variant.
    auto shown = [this](const QString& name) -> QVariant {
        QWidget* w = m_frame->findChild<QWidget*>(name);
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(w))
            return spin->value();
        if (auto* color = qobject_cast<HxColorWgt*>(w))
            return color->getValue();
        return QVariant();
    };
    const QVariant other = shown(unchanged);
    // The new value must differ from the one shown, or the tool would have nothing to change and
    // the signal count below would prove nothing.
    QVERIFY(shown(changed) != value);
    // All four signals are watched and their counts summed, so a value that also changed the other
    // page's setting would be noticed.
    QSignalSpy pointSize(m_tool, &HxPolygonGroupEditorTool::pointSizeChanged);
    QSignalSpy detailPointSize(m_tool, &HxPolygonGroupEditorTool::detailPointSizeChanged);
    QSignalSpy highlight(m_tool, &HxPolygonGroupEditorTool::highlightColorChanged);
    QSignalSpy detailColor(m_tool, &HxPolygonGroupEditorTool::detailVertexColorChanged);

    // From a script, as the host's script runner would.
    QScriptEngine engine;
    // By default the engine does not take ownership of the wrapped object, so the tool survives
    // the engine at the end of the test.
    engine.globalObject().setProperty(QStringLiteral("Tool"), engine.newQObject(m_tool));
    engine.globalObject().setProperty(QStringLiteral("value"), engine.newVariant(value));
    // Builds a call such as Tool.setPointSize(value). It works only as long as the setter can be
    // reached through the meta-object; otherwise the next check reports the script's exception.
    engine.evaluate(QStringLiteral("Tool.%1(value)").arg(slot));
    QVERIFY2(!engine.hasUncaughtException(), qPrintable(engine.uncaughtException().toString()));
    flush();

    QCOMPARE(shown(changed), value);
    QCOMPARE(shown(unchanged), other);
    // One change, and nothing written back from the widget.
    QCOMPARE(pointSize.count() + detailPointSize.count() + highlight.count() + detailColor.count(), 1);
}

void TestFrame::widgetValuesReachTool()
{
    auto* spin = widget<QDoubleSpinBox>("GeometryEditorPointSizeSbx");
    auto* detailSpin = widget<QDoubleSpinBox>("GeometryEditorDetailPointSizeSbx");
    QCOMPARE(spin->minimum(), 1.0);
    QCOMPARE(spin->maximum(), 10.0);
    QCOMPARE(spin->singleStep(), 0.25);
    QCOMPARE(spin->decimals(), 2);
    QCOMPARE(detailSpin->minimum(), 1.0);
    QCOMPARE(detailSpin->maximum(), 10.0);
    QCOMPARE(detailSpin->singleStep(), 0.25);

    // The Grouping page's spin box shows in vertex mode.
    m_tool->setSelectionGeometryType(2);
    QVERIFY(spin->isVisible());
    QSignalSpy changes(m_tool, &HxPolygonGroupEditorTool::pointSizeChanged);
    spin->setFocus();
    // Selecting the old text first makes the typed characters replace it instead of being inserted
    // into it.
    spin->selectAll();
    // Every keystroke reaches the tool; what is typed stays as typed.
    QTest::keyClicks(spin, QStringLiteral("6.35"));
    QTest::keyClick(spin, Qt::Key_Enter);
    QCOMPARE(m_tool->getPointSize(), 6.35f);
    // The number of changes while typing depends on the intermediate texts "6", "6.", "6.3" and
    // "6.35", so only a minimum is required; the exact count is then the base for the next check.
    const int afterTyping = changes.count();
    QVERIFY(afterTyping >= 1);
    // Confirming or setting the value shown again changes nothing.
    QTest::keyClick(spin, Qt::Key_Enter);
    spin->setValue(6.35);
    QCOMPARE(changes.count(), afterTyping);
    // One step up is a quarter.
    QTest::keyClick(spin, Qt::Key_Up);
    // 6.35 plus the step of 0.25 is 6.6; the step is not rounded to a multiple of a quarter.
    QCOMPARE(m_tool->getPointSize(), 6.6f);

    // The second spin box is on the Details page, which has to be the current page before the box
    // can take the focus.
    widget<QTabWidget>("GeometryEditorTabWgt")->setCurrentIndex(1);
    QSignalSpy detailChanges(m_tool, &HxPolygonGroupEditorTool::detailPointSizeChanged);
    detailSpin->setFocus();
    QTest::keyClick(detailSpin, Qt::Key_Down);
    // Compares with the box and not with a fixed number, so the test does not depend on the
    // default. The cast matches the float the tool stores.
    QCOMPARE(m_tool->getDetailPointSize(), float(detailSpin->value()));
    QCOMPARE(detailChanges.count(), 1);
}

void TestFrame::toolValueOutsideSpinRangeIsKept()
{
    // The spin boxes show 1 to 10 with two decimals; a value from elsewhere
    // outside that is shown clamped or rounded, and not written back.
    QSignalSpy changes(m_tool, &HxPolygonGroupEditorTool::pointSizeChanged);
    m_tool->setPointSize(12.0f);
    QCOMPARE(widget<QDoubleSpinBox>("GeometryEditorPointSizeSbx")->value(), 10.0);
    QCOMPARE(m_tool->getPointSize(), 12.0f);
    m_tool->setDetailPointSize(3.333f);
    QCOMPARE(widget<QDoubleSpinBox>("GeometryEditorDetailPointSizeSbx")->value(), 3.33);
    QCOMPARE(m_tool->getDetailPointSize(), 3.333f);
    // One change for the one call: had the box sent its clamped 10 back, there would be a second
    // signal and the tool would no longer hold 12. The detail size has its own signal and does not
    // count here.
    QCOMPARE(changes.count(), 1);
}

void TestFrame::colorDialog_data()
{
    QTest::addColumn<QString>("widgetName");
    QTest::addColumn<bool>("accept");

    QTest::newRow("highlight, OK") << "GeometryEditorHighlightClrWgt" << true;
    QTest::newRow("highlight, Cancel") << "GeometryEditorHighlightClrWgt" << false;
    QTest::newRow("detail vertex, OK") << "GeometryEditorDetailVertexClrWgt" << true;
}

void TestFrame::colorDialog()
{
    QFETCH(QString, widgetName);
    QFETCH(bool, accept);

    const bool detail = widgetName.contains("Detail");
    if (detail)
        widget<QTabWidget>("GeometryEditorTabWgt")->setCurrentIndex(1);
    // Here the name comes from the data row as a QString, so the lookup is made directly and not
    // through widget().
    auto* swatch = m_frame->findChild<HxColorWgt*>(widgetName);
    const QColor before = detail ? m_tool->getDetailVertexColor() : m_tool->getHighlightColor();
    QCOMPARE(swatch->getValue(), before);
    // The alpha of 128 takes part in the comparison, so a path that dropped the transparency would
    // fail the accepted rows.
    const QColor chosen(10, 200, 30, 128);
    QColor offered;
    // Queued before the click that opens the dialog. The function holds references to this test's
    // local variables, which are still alive because it runs while the click is being handled.
    HxModalAnswer::next([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        // Some other modal window is closed at once, so the click returns and the test fails on
        // the offered colour instead of waiting.
        if (!dialog) {
            modal->close();
            return;
        }
        // Read before the new colour is set, as it has to be the colour the swatch showed when it
        // was clicked.
        offered = dialog->currentColor();
        dialog->setCurrentColor(chosen);
        accept ? dialog->accept() : dialog->reject();
    });
    QSignalSpy widgetChanges(swatch, &HxColorWgt::colorChanged);
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(offered, before);
    const QColor expected = accept ? chosen : before;
    QCOMPARE(swatch->getValue(), expected);
    QCOMPARE(detail ? m_tool->getDetailVertexColor() : m_tool->getHighlightColor(), expected);
    // Cancelling must not signal a change even though the dialog already held another colour when
    // it was rejected.
    QCOMPARE(widgetChanges.count(), accept ? 1 : 0);
    // Setting the colour shown again is no change.
    swatch->setValue(expected);
    QCOMPARE(widgetChanges.count(), accept ? 1 : 0);
}

void TestFrame::radius_data()
{
    QTest::addColumn<float>("toolRadius");
    QTest::addColumn<QString>("typed"); // empty: nothing typed
    QTest::addColumn<int>("shown");
    QTest::addColumn<float>("result");

    // The spin box holds whole numbers, so 12.9 is shown as 12. The tool keeps 12.9, which shows
    // that the truncated value is not written back.
    QTest::newRow("tool radius truncated") << 12.9f << "" << 12 << 12.9f;
    QTest::newRow("typed radius") << 12.9f << "40" << 40 << 40.0f;
    // The box accepts 0, the tool turns it into 1, and the box then has to show the tool's 1 and
    // not the 0 that was typed.
    QTest::newRow("typed 0, the tool's 1 read back") << 12.9f << "0" << 1 << 1.0f;
    // The characters are taken one by one: 9 and 90 are within the limit, and the last 0 would
    // make 900, which is above 500 and is refused. The box and the tool stay at 90.
    QTest::newRow("above 500 refused") << 30.0f << "900" << 90 << 90.0f;
}

void TestFrame::radius()
{
    QFETCH(float, toolRadius);
    QFETCH(QString, typed);
    QFETCH(int, shown);
    QFETCH(float, result);

    auto* spin = widget<QSpinBox>("GeometryEditorRadiusSbx");
    // The spin box is created with the tool bar's contents on the first show, so this also checks
    // that the show has filled the bar.
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), 500);
    m_tool->setOuterRadius(toolRadius);
    if (!typed.isEmpty()) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QTest::keyClick(spin, Qt::Key_Enter);
    }
    QCOMPARE(spin->value(), shown);
    QCOMPARE(m_tool->getOuterRadius(), result);
}

void TestFrame::refreshesMerge()
{
    EventCounter viewState(m_frame, HxRefreshViewStateEvent::eventType());
    EventCounter topology(m_frame, HxRefreshTopologyEvent::eventType());
    QVERIFY(HxRefreshViewStateEvent::eventType() != HxRefreshTopologyEvent::eventType());
    QVERIFY(HxRefreshViewStateEvent::eventType() >= QEvent::User);
    QSignalSpy recounts(model(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    const QModelIndex top = row({"Face Groups", "Top"});
    // The state of the Add cell is 0 while none of the group's facets is selected; after facets 6
    // and 7, the whole of "Top", are selected it is 2.
    QCOMPARE(top.sibling(top.row(), 1).data(HxGeometryGroupListModel::GroupStateRole).toInt(), 0);

    // Ten changes in one turn of the event loop, of all three kinds.
    for (int i = 0; i < 10; ++i) {
        // The flags are set directly in the mesh, and the pane learns of it only through the
        // signals below. Over ten rounds these are four selection, three visibility and three
        // grouping changes.
        m_scene.select(0, {6, 7});
        if (i % 3 == 0)
            emit m_tool->selectionChanged();
        else if (i % 3 == 1)
            emit m_tool->visiblityChanged();
        else
            emit m_tool->groupingChanged();
    }
    // Nothing may be recounted inside the signals themselves, since the work belongs to the one
    // event that is delivered by the flush.
    QCOMPARE(recounts.count(), 0);
    flush();
    QCOMPARE(viewState.count, 1);
    QVERIFY(recounts.count() > 0);
    // A view state refresh updates cells in place. A model reset would drop the view's selection
    // and expansion, so it is left to topology changes.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(row({"Face Groups", "Top"}).sibling(top.row(), 1).data(HxGeometryGroupListModel::GroupStateRole).toInt(), 2);

    // Later changes post again; topology changes merge into one rebuild.
    emit m_tool->selectionChanged();
    for (int i = 0; i < 5; ++i)
        emit m_tool->currentTopologyChanged();
    flush();
    QCOMPARE(viewState.count, 2);
    // Five topology requests give one event and one reset, while the selection change posted
    // before them still gets its own view state event.
    QCOMPARE(topology.count, 1);
    QCOMPARE(resets.count(), 1);
}

void TestFrame::toolBarFilledOnce()
{
    auto* bar = widget<QToolBar>("GeometryEditorToolBar");
    QVERIFY(!bar->isMovable());
    QVERIFY(!bar->isFloatable());
    // Describes the bar as a list of names, with "-" for a separator and "spacer" for a widget
    // that has no object name, so order and contents are checked in one comparison.
    auto layoutOf = [bar] {
        QStringList items;
        for (QAction* a : bar->actions()) {
            QWidget* w = bar->widgetForAction(a);
            items << (a->isSeparator() ? QStringLiteral("-") : w->objectName().isEmpty() ? QStringLiteral("spacer") : w->objectName());
        }
        return items;
    };
    // Each button is named after its action with "ToolBtn" appended. The other tests rely on these
    // names to switch the selection type.
    const QStringList expected{"Hx3DBrushFacetSelectionTypeActionToolBtn", "Hx3DBrushEdgeSelectionTypeActionToolBtn",
                               "Hx3DBrushVertexSelectionTypeActionToolBtn", "-", "spacer", "GeometryEditorRadiusLbl",
                               "GeometryEditorRadiusSbx"};
    QCOMPARE(layoutOf(), expected);
    auto* edges = widget<QToolButton>("Hx3DBrushEdgeSelectionTypeActionToolBtn");
    QCOMPARE(edges->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    QCOMPARE(edges->defaultAction(), m_env->window()->getActionMgr()->findAction("Hx3DBrushEdgeSelectionTypeAction"));

    // Hiding and showing again runs the show handling a second time, which must not append the
    // items once more.
    m_env->window()->hide();
    m_env->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_env->window()));
    QCOMPARE(layoutOf(), expected);

    // The tool bar's buttons switch the tool's selection type.
    QTest::mouseClick(edges, Qt::LeftButton);
    QCOMPARE(m_tool->getSelectionGeometryType(), 1);

    // Until the first show the tool bar is empty.
    setUpPane(HxMainWindow::AllManagers, false);
    QVERIFY(widget<QToolBar>("GeometryEditorToolBar")->actions().isEmpty());
    QVERIFY(!widget<QSpinBox>("GeometryEditorRadiusSbx"));
}

void TestFrame::toolBarWithoutActionManager()
{
    setUpPane(HxMainWindow::ViewportManager, true);
    QVERIFY(m_frame->isVisible());
    // Without an action manager even the radius spin box is left out, although it needs no action
    // of its own.
    QVERIFY(widget<QToolBar>("GeometryEditorToolBar")->actions().isEmpty());
    QVERIFY(!widget<QSpinBox>("GeometryEditorRadiusSbx"));
    // The radius has no spin box to follow.
    m_tool->setOuterRadius(40.0f);
    QCOMPARE(m_tool->getOuterRadius(), 40.0f);
}

void TestFrame::toolBarWithoutSelectionTypeActions()
{
    // Not shown yet, because the actions have to be gone before the first show fills the bar.
    setUpPane(HxMainWindow::AllManagers, false);
    HxActionMgr* actions = m_env->window()->getActionMgr();
    for (const char* name : {"Hx3DBrushFacetSelectionTypeAction", "Hx3DBrushEdgeSelectionTypeAction",
                             "Hx3DBrushVertexSelectionTypeAction"})
        QVERIFY(actions->removeAction(QLatin1String(name)));
    m_env->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_env->window()));
    // Only the separator, the spacer, the label and the radius spin box.
    const QList<QAction*> items = widget<QToolBar>("GeometryEditorToolBar")->actions();
    // Each missing action is skipped by itself: the separator, the spacer and the two radius
    // widgets are still added.
    QCOMPARE(items.size(), 4);
    QVERIFY(items[0]->isSeparator());
    for (const QToolButton* b : m_frame->findChildren<QToolButton*>())
        QVERIFY2(!b->objectName().endsWith(QLatin1String("ToolBtn")), qPrintable(b->objectName()));
    QVERIFY(widget<QLabel>("GeometryEditorRadiusLbl"));
    QVERIFY(widget<QSpinBox>("GeometryEditorRadiusSbx"));
}

// The group tree

void TestFrame::categoriesAndColumnsPerType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("visColumn");
    QTest::addColumn<bool>("pointSize");

    QTest::newRow("facets") << 0 << QStringList{"Face Groups", "Surfaces", "Regions", "Selection Sets"} << true << false;
    QTest::newRow("edges") << 1 << QStringList{"Selection Sets"} << false << false;
    QTest::newRow("vertices") << 2 << QStringList{"Selection Sets", "Rigidity Groups"} << false << true;
}

void TestFrame::categoriesAndColumnsPerType()
{
    QFETCH(int, type);
    QFETCH(QStringList, shown);
    QFETCH(bool, visColumn);
    QFETCH(bool, pointSize);

    // Through the tool bar, as a user switches.
    const char* buttons[] = {"Hx3DBrushFacetSelectionTypeActionToolBtn", "Hx3DBrushEdgeSelectionTypeActionToolBtn",
                             "Hx3DBrushVertexSelectionTypeActionToolBtn"};
    // Goes to vertex mode first, so that the click on the facet button is a real switch even if
    // the tool is already in facet mode.
    if (type == 0)
        QTest::mouseClick(widget<QToolButton>(buttons[2]), Qt::LeftButton);
    QTest::mouseClick(widget<QToolButton>(buttons[type]), Qt::LeftButton);
    QCOMPARE(m_tool->getSelectionGeometryType(), type);

    QStringList visible;
    // Categories that don't belong to the type are hidden in the view but stay in the model, so
    // the rows are filtered by what the tree shows.
    for (int r = 0; r < model()->rowCount(); ++r) {
        if (!tree()->isRowHidden(r, QModelIndex()))
            visible << model()->index(r, 0).data().toString();
    }
    QCOMPARE(visible, shown);
    // Column 3 shows and hides facets, so it is offered only in facet mode.
    QCOMPARE(!tree()->isColumnHidden(3), visColumn);
    QCOMPARE(widget<QLabel>("GeometryEditorPointSizeLbl")->isVisible(), pointSize);
    QCOMPARE(widget<QDoubleSpinBox>("GeometryEditorPointSizeSbx")->isVisible(), pointSize);
    // The shown categories are filled for the type and expanded.
    const QModelIndex sets = row({"Selection Sets"});
    // The scene has one set for each type, "Front", "Seam" and "Tips". A count of one shows that
    // the sets of the other types are not listed along with it.
    QCOMPARE(model()->rowCount(sets), 1);
    QVERIFY(tree()->isExpanded(sets));
    QVERIFY(tree()->isEnabled());

    // Without a shape the tree shows the empty categories, disabled.
    m_tool->setNode(nullptr);
    QVERIFY(!tree()->isEnabled());
    QCOMPARE(model()->rowCount(sets), 0);
}

void TestFrame::expansionKeptAcrossShapeChangeAndReactivation()
{
    const QModelIndex surfaces = row({"Surfaces"});
    QVERIFY(tree()->isExpanded(surfaces));
    // Collapsed by the keyboard, as a user would.
    clickCell(surfaces, 0);
    // The click before made the row current, and the Left key collapses the current row when it is
    // open.
    QTest::keyClick(tree(), Qt::Key_Left);
    QVERIFY(!tree()->isExpanded(row({"Surfaces"})));

    // Looks the rows up again at each call, as indexes taken before a rebuild cannot be used after
    // it.
    auto expansion = [this] {
        QStringList open;
        for (const char* c : {"Face Groups", "Surfaces", "Regions", "Selection Sets"}) {
            if (tree()->isExpanded(row({c})))
                open << c;
        }
        return open;
    };
    const QStringList expected{"Face Groups", "Regions", "Selection Sets"};
    m_tool->setNode(m_scene.prop);
    // The prop has one surface and the figure two, so the counts prove that the tree was really
    // rebuilt for each shape before its expansion is compared.
    QCOMPARE(model()->rowCount(row({"Surfaces"})), 1);
    m_tool->setNode(m_scene.figure);
    QCOMPARE(model()->rowCount(row({"Surfaces"})), 2);
    QCOMPARE(expansion(), expected);

    HxViewportMgr* tools = m_env->window()->getViewportMgr();
    tools->setActiveTool(nullptr);
    // Inactive: empty categories.
    QCOMPARE(model()->rowCount(row({"Surfaces"})), 0);
    tools->setActiveTool(m_tool);
    QCOMPARE(model()->rowCount(row({"Surfaces"})), 2);
    QCOMPARE(expansion(), expected);
    // And once more: the state saved at deactivation is used up by activation.
    tools->setActiveTool(nullptr);
    tools->setActiveTool(m_tool);
    QCOMPARE(expansion(), expected);
}

void TestFrame::newRigidityGroupShownExpanded()
{
    m_tool->setSelectionGeometryType(2);
    const QModelIndex hands = row({"Rigidity Groups", "Hands"});
    QVERIFY(tree()->isExpanded(hands));
    // The existing group is collapsed so that the two cases can be told apart after the rebuild: a
    // known group keeps its state, and one that was not there before starts open.
    tree()->collapse(hands);
    m_tool->createRigidityGroup(QStringLiteral("Zeta"));
    QVERIFY(row({"Rigidity Groups", "Zeta"}).isValid());
    QVERIFY(!tree()->isExpanded(row({"Rigidity Groups", "Hands"})));
    QVERIFY(tree()->isExpanded(row({"Rigidity Groups", "Zeta"})));
    QVERIFY(tree()->isExpanded(row({"Rigidity Groups"})));

    // The rigidity state waits through facet mode, where the category is hidden.
    m_tool->setSelectionGeometryType(0);
    m_tool->setSelectionGeometryType(2);
    QVERIFY(!tree()->isExpanded(row({"Rigidity Groups", "Hands"})));
    QVERIFY(tree()->isExpanded(row({"Rigidity Groups", "Zeta"})));
}

// Target group and assign button

void TestFrame::targetGroupLists_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("face groups") << 0 << 0 << QStringList{"default", "Top"};
    // The table pairs a kind with a selection type because only the sets depend on the type: kind
    // 3 offers "Front", "Seam" or "Tips". The last row shows that rigidity groups can be targets
    // outside vertex mode too.
    QTest::newRow("surfaces") << 1 << 0 << QStringList{"default", "Skin"};
    QTest::newRow("regions: labels, pre-order") << 2 << 0 << QStringList{"Actor", "Left", "Right", "Tip"};
    QTest::newRow("facet selection sets") << 3 << 0 << QStringList{"Front"};
    QTest::newRow("edge selection sets") << 3 << 1 << QStringList{"Seam"};
    QTest::newRow("vertex selection sets") << 3 << 2 << QStringList{"Tips"};
    QTest::newRow("participants") << 4 << 2 << QStringList{"Hands"};
    QTest::newRow("references, facet mode") << 5 << 0 << QStringList{"Hands"};
}

void TestFrame::targetGroupLists()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(QStringList, items);

    renameRightRegion();
    m_tool->setSelectionGeometryType(type);
    auto* button = widget<HxMenuButton>("GeometryEditorGroupSelectBtn");
    widget<QComboBox>("GeometryEditorTypeSelectBtn")->setCurrentIndex(kind);
    QCOMPARE(button->getItemTexts(), items);
    // An ID of -1 means that nothing is chosen; the caption then is the prompt and not a group's
    // name.
    QCOMPARE(button->getSelectionID(), -1);
    QCOMPARE(button->getButtonText(), QStringLiteral("Choose Group..."));

    // A chosen item is dropped when the shape changes.
    QVERIFY(chooseTarget(items.last()));
    QVERIFY(button->getSelectionID() >= 0);
    m_tool->setNode(m_scene.prop);
    // The old choice names a group of the figure. If it stayed, the assign button would act on the
    // prop with a target from another shape.
    QCOMPARE(button->getSelectionID(), -1);
    QCOMPARE(button->getButtonText(), QStringLiteral("Choose Group..."));
}

void TestFrame::assign_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QVector<int>>("selection");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QVector<int>>("expected");

    // The expected list is the group's own elements together with the selection: "Top" has 6 and
    // 7, facet 0 is selected, so 0, 6 and 7 come out. The other rows follow the same sum.
    QTest::newRow("face group") << 0 << 0 << "Top" << QVector<int>{0} << "face:Top" << QVector<int>{0, 6, 7};
    QTest::newRow("surface") << 1 << 0 << "Skin" << QVector<int>{0} << "surface:Skin" << QVector<int>{0, 3, 4, 5};
    // The menu offers the label "Right" while the result is read under the name "rightRegion", so
    // the row passes only if the label was resolved to the right region.
    QTest::newRow("region by label") << 2 << 0 << "Right" << QVector<int>{7} << "region:rightRegion"
                                     << QVector<int>{2, 5, 7};
    QTest::newRow("edge selection set") << 3 << 1 << "Seam" << QVector<int>{3} << "eset:Seam" << QVector<int>{0, 3};
    QTest::newRow("vertex selection set") << 3 << 2 << "Tips" << QVector<int>{1} << "vset:Tips"
                                          << QVector<int>{1, 12, 13};
    QTest::newRow("participants") << 4 << 2 << "Hands" << QVector<int>{5} << "rigid:Hands" << QVector<int>{0, 3, 5};
    QTest::newRow("references") << 5 << 2 << "Hands" << QVector<int>{5, 6} << "ref:Hands" << QVector<int>{4, 5, 6, 7};
}

void TestFrame::assign()
{
    QFETCH(int, kind);
    QFETCH(int, type);
    QFETCH(QString, target);
    QFETCH(QVector<int>, selection);
    QFETCH(QString, group);
    QFETCH(QVector<int>, expected);

    renameRightRegion();
    m_tool->setSelectionGeometryType(type);
    m_scene.select(type, selection);
    widget<QComboBox>("GeometryEditorTypeSelectBtn")->setCurrentIndex(kind);
    QVERIFY(chooseTarget(target));
    // Taken before the click, because assigning references must leave the participants of the same
    // group as they were.
    const QVector<int> participants = members("rigid:Hands");
    QSignalSpy grouping(m_tool, &HxPolygonGroupEditorTool::groupingChanged);
    QTest::mouseClick(widget<QPushButton>("GeometryEditorAssignBtn"), Qt::LeftButton);
    QCOMPARE(members(group), expected);
    QVERIFY(grouping.count() >= 1);
    if (kind == 5)
        QCOMPARE(members("rigid:Hands"), participants);
}

void TestFrame::assignWithoutChoiceDoesNothing_data()
{
    QTest::addColumn<bool>("regionTree");
    QTest::addColumn<bool>("choose");

    QTest::newRow("no item chosen") << true << false;
    QTest::newRow("no region tree: the placeholder") << false << true;
}

void TestFrame::assignWithoutChoiceDoesNothing()
{
    QFETCH(bool, regionTree);
    QFETCH(bool, choose);

    if (!regionTree) {
        // Without a region tree the menu has a single entry, "None". It can be chosen like any
        // other, but there is no region behind it to assign to.
        m_scene.shape->setGeometryRegion(nullptr);
        m_tool->emitCurrentShapeChanged();
    }
    m_scene.select(0, {0, 1});
    widget<QComboBox>("GeometryEditorTypeSelectBtn")->setCurrentIndex(2);
    auto* button = widget<HxMenuButton>("GeometryEditorGroupSelectBtn");
    if (!regionTree)
        QCOMPARE(button->getItemTexts(), QStringList{"None"});
    if (choose)
        QVERIFY(chooseTarget(button->getItemTexts().first()));
    QSignalSpy grouping(m_tool, &HxPolygonGroupEditorTool::groupingChanged);
    QSignalSpy shapes(m_tool, &HxPolygonSelectionTool::currentShapeChanged);
    QTest::mouseClick(widget<QPushButton>("GeometryEditorAssignBtn"), Qt::LeftButton);
    QCOMPARE(grouping.count(), 0);
    QCOMPARE(shapes.count(), 0);
    // Facets 0 and 1 are selected and the region owns 1, 4 and 6, so an assignment would show up
    // as an added 0.
    if (regionTree)
        QCOMPARE(members("region:Actor"), (QVector<int>{1, 4, 6}));
    else
        QVERIFY(!m_scene.shape->getGeometryRegion());
}

// Cells

void TestFrame::cellClicks_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVector<int>>("selectedBefore");
    QTest::addColumn<QVector<int>>("hiddenBefore");
    QTest::addColumn<QVector<int>>("selectedAfter");
    QTest::addColumn<QVector<int>>("hiddenAfter");

    using V = QVector<int>;
    // Column 1 is Add, 2 is Sub and 3 is Vis. Here facet 0 is selected and the group has 6 and 7:
    // Add keeps the 0 and gives 0, 6, 7, so the click extends the selection and does not replace
    // it.
    QTest::newRow("face group Add") << 0 << QStringList{"Face Groups", "Top"} << 1 << V{0} << V{} << V{0, 6, 7} << V{};
    // With facet 7 hidden, Add selects only 6, so elements that cannot be seen are not selected
    // unnoticed.
    QTest::newRow("face group Add skips hidden") << 0 << QStringList{"Face Groups", "Top"} << 1 << V{} << V{7} << V{6}
                                                 << V{7};
    QTest::newRow("face group Sub") << 0 << QStringList{"Face Groups", "Top"} << 2 << V{0, 6, 7} << V{} << V{0} << V{};
    QTest::newRow("surface Add") << 0 << QStringList{"Surfaces", "Skin"} << 1 << V{} << V{} << V{3, 4, 5} << V{};
    QTest::newRow("region Add by label") << 0 << QStringList{"Regions", "rightRegion"} << 1 << V{} << V{} << V{2, 5}
                                         << V{};
    QTest::newRow("region Sub by label") << 0 << QStringList{"Regions", "rightRegion"} << 2 << V{1, 2, 5} << V{} << V{1}
                                         << V{};
    QTest::newRow("facet set Add") << 0 << QStringList{"Selection Sets", "Front"} << 1 << V{} << V{} << V{0, 1} << V{};
    QTest::newRow("edge set Add") << 1 << QStringList{"Selection Sets", "Seam"} << 1 << V{} << V{} << V{0} << V{};
    QTest::newRow("vertex set Sub") << 2 << QStringList{"Selection Sets", "Tips"} << 2 << V{0, 12, 13} << V{} << V{0}
                                    << V{};
    QTest::newRow("participants Add") << 2 << QStringList{"Rigidity Groups", "Hands", "Participants"} << 1 << V{}
                                      << V{} << V{0, 3} << V{};
    QTest::newRow("references Add") << 2 << QStringList{"Rigidity Groups", "Hands", "References"} << 1 << V{} << V{}
                                    << V{4, 7} << V{};
    QTest::newRow("references Sub") << 2 << QStringList{"Rigidity Groups", "Hands", "References"} << 2
                                    << V{0, 4, 7} << V{} << V{0} << V{};
    // Hiding also clears the selection of what it hides: facet 6 was selected, and after the click
    // 6 and 7 are hidden and nothing is selected.
    QTest::newRow("visible face group hides and deselects") << 0 << QStringList{"Face Groups", "Top"} << 3 << V{6}
                                                            << V{} << V{} << V{6, 7};
    // A group counts as hidden only when all of its facets are. With just 6 hidden, the click
    // hides 7 as well; the next row, with both hidden, shows them again.
    QTest::newRow("partly visible face group hides") << 0 << QStringList{"Face Groups", "Top"} << 3 << V{} << V{6}
                                                     << V{} << V{6, 7};
    QTest::newRow("hidden face group shows") << 0 << QStringList{"Face Groups", "Top"} << 3 << V{} << V{6, 7} << V{}
                                             << V{};
    QTest::newRow("surface Vis") << 0 << QStringList{"Surfaces", "Skin"} << 3 << V{} << V{} << V{} << V{3, 4, 5};
    QTest::newRow("region Vis by label") << 0 << QStringList{"Regions", "rightRegion"} << 3 << V{} << V{2} << V{}
                                         << V{2, 5};
    QTest::newRow("hidden region shows") << 0 << QStringList{"Regions", "rightRegion"} << 3 << V{} << V{2, 5} << V{}
                                         << V{};
    QTest::newRow("facet set Vis") << 0 << QStringList{"Selection Sets", "Front"} << 3 << V{} << V{} << V{} << V{0, 1};
    QTest::newRow("category row ignored") << 0 << QStringList{"Face Groups"} << 1 << V{} << V{} << V{} << V{};
    // This row has elements only in its Participants and References children, so a click on the
    // group row itself has nothing definite to select.
    QTest::newRow("rigidity group row ignored") << 2 << QStringList{"Rigidity Groups", "Hands"} << 1 << V{} << V{}
                                                << V{} << V{};
    QTest::newRow("count column ignored") << 0 << QStringList{"Face Groups", "Top"} << 4 << V{} << V{} << V{} << V{};
    QTest::newRow("name column ignored") << 0 << QStringList{"Surfaces", "Skin"} << 0 << V{} << V{} << V{} << V{};
}

void TestFrame::cellClicks()
{
    QFETCH(int, type);
    QFETCH(QStringList, path);
    QFETCH(int, column);
    QFETCH(QVector<int>, selectedBefore);
    QFETCH(QVector<int>, hiddenBefore);
    QFETCH(QVector<int>, selectedAfter);
    QFETCH(QVector<int>, hiddenAfter);

    renameRightRegion();
    m_tool->setSelectionGeometryType(type);
    m_scene.hideFacets(hiddenBefore);
    m_scene.select(type, selectedBefore);
    // The flags were set in the mesh directly. The signal and the flush bring the cells up to date
    // first, so the click acts on a tree that matches the mesh.
    emit m_tool->visiblityChanged();
    flush();
    const QModelIndex r = row(path);
    QVERIFY(r.isValid());
    clickCell(r, column);
    // Checked before the next flush: the click changes the mesh at once, and only the cells are
    // updated later.
    QCOMPARE(selected(type), selectedAfter);
    QCOMPARE(hidden(), hiddenAfter);

    // The cells follow on the next turn of the event loop.
    flush();
    // Applies to the rows where a click on the Vis cell left facets hidden. Their group is hidden
    // as a whole, which the cell reports as 0.
    if (column == 3 && !hiddenAfter.isEmpty())
        QCOMPARE(row(path).sibling(row(path).row(), 3).data(HxGeometryGroupListModel::GroupStateRole).toInt(), 0);
}

// Context menu and its commands

void TestFrame::contextMenuEntries_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("under");
    QTest::addColumn<QList<QStringList>>("selection");
    QTest::addColumn<QStringList>("entries"); // "@Class": that action's text

    using Sel = QList<QStringList>;
    const QStringList top{"Face Groups", "Top"};
    const QStringList skin{"Surfaces", "Skin"};
    const QStringList front{"Selection Sets", "Front"};
    const QStringList hands{"Rigidity Groups", "Hands"};
    const QStringList participants{"Rigidity Groups", "Hands", "Participants"};

    QTest::newRow("Face Groups") << 0 << QStringList{"Face Groups"} << Sel{}
                                 << QStringList{"@HxPGECreateFaceGroupAction", "@HxPGECreateFaceGroupFromSelectionAction"};
    QTest::newRow("Surfaces") << 0 << QStringList{"Surfaces"} << Sel{top}
                              << QStringList{"@HxPGECreateMaterialGroupAction",
                                             "@HxPGECreateMaterialGroupFromSelectionAction"};
    QTest::newRow("Regions") << 0 << QStringList{"Regions"} << Sel{}
                             << QStringList{"@HxPGECreateRegionGroupAction", "@HxPGECreateRegionGroupFromSelectionAction"};
    QTest::newRow("Selection Sets") << 1 << QStringList{"Selection Sets"} << Sel{}
                                    << QStringList{"@HxPGECreateSelectionGroupAction",
                                                   "@HxPGECreateSelectionGroupFromSelectionAction"};
    QTest::newRow("Rigidity Groups") << 2 << QStringList{"Rigidity Groups"} << Sel{}
                                     << QStringList{"@HxPGECreateRigidityGroupAction",
                                                    "@HxPGECreateRigidityGroupFromSelectionAction"};
    QTest::newRow("face group, one row") << 0 << top << Sel{top}
                                         << QStringList{"Assign Selected Faces to Group", "Remove Selected Group(s)"};
    // Assigning needs a single target, so the entry goes away with a second row, while removing
    // works for several rows of different kinds at once.
    QTest::newRow("face group, two rows") << 0 << top << Sel{top, skin} << QStringList{"Remove Selected Group(s)"};
    // The group row under the pointer becomes the selection when it is not in it.
    QTest::newRow("face group, nothing selected: that row") << 0 << top << Sel{}
                                                            << QStringList{"Assign Selected Faces to Group", "Remove Selected Group(s)"};
    QTest::newRow("region, one other row: that row") << 0 << QStringList{"Regions", "Left"} << Sel{front}
                                                     << QStringList{"Assign Selected Faces to Group", "Remove Selected Group(s)"};
    QTest::newRow("face group outside two rows: that row") << 0 << top << Sel{front, skin}
                                                           << QStringList{"Assign Selected Faces to Group", "Remove Selected Group(s)"};
    // Sets can lose single elements, so they have an entry for that which the face group menu does
    // not have; "-" stands for the separator.
    QTest::newRow("selection set, one row") << 0 << front << Sel{front}
                                            << QStringList{"Assign Selected to Set", "Remove Selected From Set", "-",
                                                           "Remove Selected Set(s)"};
    QTest::newRow("selection set, two rows") << 0 << front << Sel{front, top} << QStringList{"Remove Selected Set(s)"};
    QTest::newRow("rigidity group") << 2 << hands << Sel{hands} << QStringList{"Remove Selected Group(s)"};
    QTest::newRow("participants, one row") << 2 << participants << Sel{participants}
                                           << QStringList{"Assign Selected Vertices to Group",
                                                          "Remove Selected Vertices From Group"};
    // With two rows there is no single target, and participants cannot be removed as a group, so
    // no entry is left.
    QTest::newRow("participants, two rows") << 2 << participants << Sel{participants, hands} << QStringList{};
}

void TestFrame::contextMenuEntries()
{
    QFETCH(int, type);
    QFETCH(QStringList, under);
    QFETCH(QList<QStringList>, selection);
    QFETCH(QStringList, entries);

    m_tool->setSelectionGeometryType(type);
    selectRows(selection);
    // Replaces each "@" entry with the text of the action of that name, so the table does not
    // repeat texts that belong to the actions.
    for (QString& e : entries) {
        if (e.startsWith('@'))
            e = m_env->window()->getActionMgr()->findAction(e.mid(1))->text();
    }
    const QModelIndexList before = tree()->selectionModel()->selectedRows(0);
    // No text is given, so the menu's entries are recorded without choosing one, and the selection
    // afterwards is the effect of the right click alone.
    auto answer = answerMenu();
    rightClick(row(under));
    QVERIFY(answer->seen);
    QCOMPARE(answer->entries, entries);
    // A category row or a row already selected leaves the selection alone;
    // another group row becomes the selection, alone.
    const QModelIndexList after = tree()->selectionModel()->selectedRows(0);
    // A path of one text is a category row. Those, like rows already in the selection, must not
    // change it, or a right click could not act on several rows.
    if (under.size() == 1 || selection.contains(under))
        QCOMPARE(after, before);
    else
        QCOMPARE(after, QModelIndexList{row(under)});
}

void TestFrame::contextMenuAssignsToSelectedRow()
{
    // The command acts on the row under the pointer, not on a row selected before.
    m_scene.select(0, {4, 5});
    selectRows({{"Selection Sets", "Front"}});
    const QVector<int> front = members("fset:Front");
    auto answer = answerMenu(QStringLiteral("Assign Selected Faces to Group"));
    rightClick(row({"Face Groups", "Top"}));
    QVERIFY(answer->seen);
    QCOMPARE(members("fset:Front"), front);
    QCOMPARE(members("face:Top"), (QVector<int>{4, 5, 6, 7}));

    // Below the rows there is no menu.
    const QPoint below(10, tree()->viewport()->height() - 3);
    QVERIFY(!tree()->indexAt(below).isValid());
    QContextMenuEvent event(QContextMenuEvent::Mouse, below, tree()->viewport()->mapToGlobal(below));
    QVERIFY2(HxModalAnswer::noneOpens([&] { QApplication::sendEvent(tree()->viewport(), &event); }),
             qPrintable(HxModalAnswer::lastMismatch()));
}

void TestFrame::menuCommands_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<QStringList>>("selection");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVector<int>>("elements");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QVector<int>>("expected");

    using Sel = QList<QStringList>;
    using V = QVector<int>;
    // The slots are called directly and not through the menu, so combinations that the menu does
    // not offer can be tried too, such as assigning with two rows selected.
    const QString assign = QStringLiteral("handleAssignToSelectedClicked");
    const QString removeFrom = QStringLiteral("handleRemoveFromSelectedClicked");
    QTest::newRow("assign: face group") << 0 << Sel{{"Face Groups", "Top"}} << assign << V{2} << "face:Top"
                                        << V{2, 6, 7};
    QTest::newRow("assign: surface") << 0 << Sel{{"Surfaces", "Skin"}} << assign << V{2} << "surface:Skin"
                                     << V{2, 3, 4, 5};
    QTest::newRow("assign: region by label") << 0 << Sel{{"Regions", "rightRegion"}} << assign << V{0} << "region:rightRegion"
                                             << V{0, 2, 5};
    QTest::newRow("assign: edge set") << 1 << Sel{{"Selection Sets", "Seam"}} << assign << V{2} << "eset:Seam"
                                      << V{0, 2};
    QTest::newRow("assign: references") << 2 << Sel{{"Rigidity Groups", "Hands", "References"}} << assign << V{9}
                                        << "ref:Hands" << V{4, 7, 9};
    QTest::newRow("assign: rigidity group row does nothing") << 2 << Sel{{"Rigidity Groups", "Hands"}} << assign
                                                             << V{9} << "rigid:Hands" << V{0, 3};
    QTest::newRow("assign: two rows do nothing") << 0 << Sel{{"Face Groups", "Top"}, {"Surfaces", "Skin"}} << assign
                                                 << V{2} << "face:Top" << V{6, 7};
    // Takes the selected elements out of the set: "Front" has 0 and 1, facet 1 is selected, and 0
    // is left.
    QTest::newRow("remove from: facet set") << 0 << Sel{{"Selection Sets", "Front"}} << removeFrom << V{1}
                                            << "fset:Front" << V{0};
    QTest::newRow("remove from: vertex set") << 2 << Sel{{"Selection Sets", "Tips"}} << removeFrom << V{13}
                                             << "vset:Tips" << V{12};
    QTest::newRow("remove from: participants") << 2 << Sel{{"Rigidity Groups", "Hands", "Participants"}} << removeFrom
                                               << V{3} << "rigid:Hands" << V{0};
    // Taking elements out is meant for sets and rigidity lists; a face group keeps 6 and 7 even
    // though 6 is selected.
    QTest::newRow("remove from: face group does nothing") << 0 << Sel{{"Face Groups", "Top"}} << removeFrom << V{6}
                                                          << "face:Top" << V{6, 7};
}

void TestFrame::menuCommands()
{
    QFETCH(int, type);
    QFETCH(QList<QStringList>, selection);
    QFETCH(QString, command);
    QFETCH(QVector<int>, elements);
    QFETCH(QString, group);
    QFETCH(QVector<int>, expected);

    renameRightRegion();
    m_tool->setSelectionGeometryType(type);
    m_scene.select(type, elements);
    // Selecting rows after the elements is fine, because a click in the name column leaves the
    // mesh's selection alone.
    selectRows(selection);
    QVERIFY(QMetaObject::invokeMethod(m_frame, command.toLatin1().constData()));
    QCOMPARE(members(group), expected);
}

void TestFrame::removeMixedSelection()
{
    // Adds a second face group, so that one kind appears twice in the selection and the count of
    // calls below can be told from the count of groups.
    m_tool->createFaceGroup(QStringLiteral("Arms"));
    renameRightRegion();
    selectRows({{"Face Groups", "Top"}, {"Face Groups", "Arms"}, {"Surfaces", "Skin"}, {"Regions", "rightRegion"},
                {"Selection Sets", "Front"}});
    QSignalSpy shapes(m_tool, &HxPolygonSelectionTool::currentShapeChanged);
    auto answer = answerMenu(QStringLiteral("Remove Selected Group(s)"));
    // The row under the pointer is one of those selected, so the right click keeps all five rows
    // for the command.
    rightClick(row({"Surfaces", "Skin"}));
    QVERIFY(answer->seen);
    QCOMPARE(m_scene.mesh->getFaceGroupNames(), QStringList{"default"});
    QCOMPARE(m_scene.shape->getMaterialNames(), QStringList{"default"});
    // The region went by its label; its facets moved to the root.
    QVERIFY(!m_scene.shape->getGeometryRegion()->findRegion(QStringLiteral("rightRegion")));
    // Removing a region must not take the others with it; this one has to survive.
    QVERIFY(m_scene.shape->getGeometryRegion()->findRegion(QStringLiteral("Tip")));
    QVERIFY(!m_scene.shape->findFacetSelectionGroup(QStringLiteral("Front")));
    // One call per kind: face groups, surfaces, regions, selection sets.
    QCOMPARE(shapes.count(), 4);
    QCOMPARE(model()->rowCount(row({"Face Groups"})), 1);
}

void TestFrame::highlightFromSelectedRows()
{
    HxViewportMgr* tools = m_env->window()->getViewportMgr();
    Hx3DViewport viewport(tools);
    viewport.resize(240, 240);
    // The camera looks straight along the z axis at height 1.5, from ten units away, so the
    // elements compared below are drawn in the picture.
    viewport.getCamera()->setWSPos(QVector3D(0, 1.5f, 10));
    viewport.getCamera()->setTarget(QVector3D(0, 1.5f, 0));
    viewport.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewport));
    m_env->scene()->setPrimarySelection(m_scene.figure);
    viewport.grabFramebuffer();
    QCOMPARE(m_tool->getCurrentNode(), static_cast<HxNode*>(m_scene.figure));
    // Projects the vertex to the screen and reads the picture there. The tests compare two
    // pictures at the same point, so they need not know the highlight's colour or the shading.
    auto pixel = [&](const QImage& image, int vertex) {
        QPointF p;
        viewport.worldToScreen(m_scene.mesh->getVertex(vertex), &p);
        return image.pixel(p.toPoint());
    };
    auto facetPixel = [&](const QImage& image, int facet) {
        const HxFacet& f = m_scene.mesh->getFacet(facet);
        // The average of the corner positions, a point inside a convex facet and away from its
        // edges, where neighbouring facets or lines could change the pixel.
        QVector3D centre;
        for (int k = 0; k < f.getNumVertices(); ++k)
            centre += m_scene.mesh->getVertex(f.m_vertIndices[k]);
        QPointF p;
        viewport.worldToScreen(centre / float(f.getNumVertices()), &p);
        return image.pixel(p.toPoint());
    };

    m_tool->setSelectionGeometryType(2);
    // The reference picture in vertex mode with no row selected; the later pictures are compared
    // with it.
    const QImage plain = viewport.grabFramebuffer();
    selectRows({{"Rigidity Groups", "Hands"}});
    // The row of a rigidity group has no elements of its own, so selecting it must not change a
    // single pixel.
    QCOMPARE(viewport.grabFramebuffer(), plain);
    selectRows({{"Rigidity Groups", "Hands", "References"}});
    const QImage references = viewport.grabFramebuffer();
    for (int v : {4, 7})
        QVERIFY(pixel(references, v) != pixel(plain, v));
    // Vertices 0 and 3 are the participants of the same group. They stay as they were, so only the
    // selected list is highlighted and not the whole group.
    for (int v : {0, 3})
        QCOMPARE(pixel(references, v), pixel(plain, v));
    // Clicking empty space below the rows clears the selection and the highlight.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(10, tree()->viewport()->height() - 3));
    QVERIFY(tree()->selectionModel()->selectedRows(0).isEmpty());
    QCOMPARE(viewport.grabFramebuffer(), plain);

    // Facet mode: a face group and a (leaf) region.
    m_tool->setSelectionGeometryType(0);
    const QImage facets = viewport.grabFramebuffer();
    // "Top" has facets 6 and 7, and the region "Left" has 0 and 3. These four must change, and the
    // facets 1, 2, 4 and 5, which belong to neither, must not.
    selectRows({{"Face Groups", "Top"}, {"Regions", "Left"}});
    const QImage highlighted = viewport.grabFramebuffer();
    for (int f : {6, 7, 0, 3})
        QVERIFY2(facetPixel(highlighted, f) != facetPixel(facets, f), qPrintable(QString::number(f)));
    for (int f : {1, 2, 4, 5})
        QCOMPARE(facetPixel(highlighted, f), facetPixel(facets, f));
}

using Model = HxGeometryGroupListModel;

// The name column takes the width the others leave and never cuts a name;
// when names need more than there is, the tree scrolls.
void TestFrame::namesTakeTheFreeWidthWhole()
{
    QHeaderView* header = tree()->header();
    flush();
    const int name = header->sectionSize(Model::NameColumn);
    // The columns fill the viewport exactly, with no gap on the right and nothing to scroll to.
    QCOMPARE(header->length(), tree()->viewport()->width());
    QVERIFY(name > 0);
    for (const QString& group : {QStringLiteral("default"), QStringLiteral("Top")}) {
        const QModelIndex cell = row({"Face Groups", group});
        const int textWidth = tree()->fontMetrics().horizontalAdvance(group);
        // The cell's rectangle starts after the tree's indentation, so this checks the space the
        // text really has and not the width of the whole column.
        QVERIFY2(tree()->visualRect(cell).width() > textWidth, qPrintable(group));
    }
    // A name longer than the free width: the column grows to it, the pane stays as it is.
    const QString longName(QStringLiteral("A face group whose name is much longer than the pane is wide"));
    const int paneWidth = m_frame->width();
    m_tool->createFaceGroup(longName);
    flush();
    QVERIFY(header->sectionSize(Model::NameColumn) >= tree()->fontMetrics().horizontalAdvance(longName));
    // The header is now wider than the viewport, so the surplus is reached by scrolling and does
    // not push the pane wider, as the next check confirms.
    QVERIFY(header->length() > tree()->viewport()->width());
    QCOMPARE(m_frame->width(), paneWidth);
}

void TestFrame::columnWidthsKeptAndNeverWidenThePane()
{
    QHeaderView* header = tree()->header();
    flush();
    const int paneWidth = m_frame->width();
    // The hint is kept as well as the width: a hint that grew with the columns would widen the
    // pane at the next layout even if it looks unchanged now.
    const QSize paneHint = m_frame->sizeHint();
    const int name = header->sectionSize(Model::NameColumn);
    // Widened as a person drags it: the name column gives way, the pane keeps its width.
    header->resizeSection(Model::CountColumn, header->sectionSize(Model::CountColumn) + 60);
    flush();
    QCOMPARE(header->sectionSize(Model::NameColumn), name - 60);
    QCOMPARE(m_frame->width(), paneWidth);
    QCOMPARE(m_frame->sizeHint(), paneHint);
    const int count = header->sectionSize(Model::CountColumn);

    // Kept in the settings when the pane goes, and given to the next one.
    m_env->window()->hide();
    HxAppSettings settings;
    settings.setGroupPath(QStringLiteral("GeometryEditorTool/GroupTree"));
    const QStringList widths = settings.getStringValue(QStringLiteral("ColumnWidths"), QString()).split(QLatin1Char(' '));
    // The setting is one text with the widths separated by spaces, in column order. value() gives
    // an empty text when the list is too short, so a missing entry fails the comparison instead of
    // reading past the end.
    QCOMPARE(widths.value(Model::CountColumn), QString::number(count));
    HxPolygonGroupEditorTool other;
    other.setNode(m_scene.figure);
    // This tool is never activated and its pane never shown, so the width has to be applied while
    // the pane is being built.
    auto* otherTree = other.getOptionsWidget()->findChild<QTreeView*>(QStringLiteral("GeometryEditorTreeView"));
    QVERIFY(otherTree);
    QCOMPARE(otherTree->header()->sectionSize(Model::CountColumn), count);
}

// Supplies main() with the application object that the widgets need. The generated file included
// below holds the meta-object code of the test class, which is declared in this source file and
// not in a header.
QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
