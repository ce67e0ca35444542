// The Details page: the list of selected facets, edges and vertices with their
// subdivision weights, its merged rebuilds, the weight cells, the context menu
// with its input dialogs, and the detail vertices of selected rows.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "pane/hxedgeweightitem.h"
#include "pane/hxfacetweightitem.h"
#include "pane/hxgeometryweightdisplayview.h"
#include "pane/hxpolygonweightdisplayfullrebuildevent.h"
#include "pane/hxvertexweightitem.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {
// These texts are compared exactly with the entries the menu shows and are handed to answerMenu to
// name the entry to choose. changeSelectedWeights also tells adding from setting by them, so a
// renamed entry has to be changed here too.
const QString c_selectAll = QStringLiteral("Select All Indices");
const QString c_setWeight = QStringLiteral("Set Selected Weight...");
const QString c_addWeight = QStringLiteral("Add To Selected Weight...");

// Delivers what is posted, as the host's event loop would before the next input.
void flush()
{
    // The first call delivers events already posted in this thread, such as a rebuild request; the
    // second handles what is left, including window system events.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Counts the rebuild events delivered to one object.
class RebuildEventCounter : public QObject
{
public:
    // The counter has to be created before the events of interest are delivered, but not before
    // they are posted: an event still in the queue is counted as well.
    explicit RebuildEventCounter(QObject* watched) : m_watched(watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // A filter sees the event before the watched object does, so the count rises even when the
        // view receives a request while hidden and does not rebuild yet. Tests therefore count
        // events here and actual rebuilds through modelReset. Returning false lets the event
        // travel on to the view.
        if (obj == m_watched && e->type() == HxPolygonWeightDisplayFullRebuildEvent::eventType())
            ++count;
        return false;
    }

private:
    QObject* m_watched;
};

// What the answered number dialog showed.
struct DialogAnswer
{
    // Stays false until the dialog has been up, so a test that checks it first can tell a missing
    // dialog from one with wrong settings.
    bool seen = false;
    QString title;
    QString label;
    double minimum = 0.0;
    double maximum = 0.0;
    int decimals = 0;
};

// Answers the next modal number dialog: types `text` into its field and
// presses OK (accept) or Cancel. `before` runs first, while the dialog is up.
std::shared_ptr<DialogAnswer> answerNumberDialog(const QString& text, bool accept,
                                                 std::function<void()> before = {})
{
    // The function returns before any dialog is up, so the result is shared: the caller keeps one
    // reference and the callback another, and the fields are filled in later. The callback
    // captures by value, which also copies `text`, since the caller's string may be gone by then.
    auto answer = std::make_shared<DialogAnswer>();
    // The finder yields null unless the active modal widget is a QInputDialog, which is what makes
    // the static_cast in the callback valid.
    whenShown([] { return qobject_cast<QInputDialog*>(QApplication::activeModalWidget()); },
              [=](QWidget* w) {
                  auto* dialog = static_cast<QInputDialog*>(w);
                  if (before)
                      before();
                  answer->seen = true;
                  answer->title = dialog->windowTitle();
                  answer->label = dialog->labelText();
                  answer->minimum = dialog->doubleMinimum();
                  answer->maximum = dialog->doubleMaximum();
                  answer->decimals = dialog->doubleDecimals();
                  // QInputDialog offers no access to its spin box and buttons, so they are looked
                  // up by type among its children. If one is missing the dialog is rejected,
                  // because a modal dialog left open would block the test.
                  auto* field = dialog->findChild<QDoubleSpinBox*>();
                  auto* buttons = dialog->findChild<QDialogButtonBox*>();
                  if (!field || !buttons) {
                      dialog->reject();
                      return;
                  }
                  // Selecting the old value first makes the typed text replace it instead of being
                  // inserted into it.
                  field->selectAll();
                  QTest::keyClicks(field, text);
                  QTest::mouseClick(buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                                    Qt::LeftButton);
              });
    return answer;
}

// sendEvent is synchronous: the call returns only after the view has handled the event, including
// a menu or dialog that runs its own loop in the handler. The callers therefore set up answerMenu
// and answerNumberDialog before they come here.
void openContextMenu(QAbstractItemView* view)
{
    // The event needs the same point twice, in viewport and in screen coordinates. It goes to the
    // viewport because that is the widget of an item view that receives mouse input.
    const QPoint pos = view->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view->viewport(), &event);
}

// Reads the top-level rows in model order, so comparing the result checks both the texts and their
// order. An empty model gives an empty list.
QStringList columnTexts(const QAbstractItemModel* model, int column)
{
    QStringList texts;
    for (int r = 0; r < model->rowCount(); ++r)
        texts << model->index(r, column).data().toString();
    return texts;
}

// Takes a copy, so the caller's list keeps its order. Sorting makes a comparison independent of
// the order of the vertices, but a vertex listed twice still shows up as a difference.
HxIntList sorted(HxIntList list)
{
    std::sort(list.begin(), list.end());
    return list;
}
} // namespace

// Qt Test pairs each test with the slot of the same name ending in _data and runs init and cleanup
// around every data row, so no row sees the scene, tool or view of another. The view is not built
// in init: a test calls makeView when its mesh is prepared, or builds the view itself when it
// needs it hidden or without a tool.
class TestDetails : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rebuildEventTypeIsRegistered();
    void rebuildTriggers_data();
    void rebuildTriggers();
    void requestsMergeIntoOneRebuild();
    void hiddenTabRebuildsWhenShown();
    void autoRefreshOffKeepsList();
    void listEmptyWithoutShapeOrMesh();
    void withoutToolNothingIsListed();

    void rows_data();
    void rows();
    void menuEntries_data();
    void menuEntries();

    void weightCellSetData_data();
    void weightCellSetData();
    void weightTypedIntoCell_data();
    void weightTypedIntoCell();

    void detailVertices_data();
    void detailVertices();

    void changeSelectedWeights_data();
    void changeSelectedWeights();
    void rebuildWhileDialogOpenChangesNothing();

private:
    // A view on the tool, shown in a window, with the first rebuild done.
    void makeView();
    // Selects these elements of the figure's mesh in selection type `type` and lists them.
    void list(int type, const QVector<int>& elements);
    // Goes through m_view, so it may be called only while m_view holds a view.
    // hiddenTabRebuildsWhenShown gives its view away and from then on uses its own pointer.
    QStandardItemModel* model() const { return static_cast<QStandardItemModel*>(m_view->model()); }
    void selectRows(const QVector<int>& rows);

    // The order of these members matters: they are destroyed from the last to the first, so the
    // view goes before the tool it was built on, and the tool before the environment whose scene
    // holds its node.
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    std::unique_ptr<HxPolygonGroupEditorTool> m_tool;
    std::unique_ptr<HxGeometryWeightDisplayView> m_view;
};

// Runs once, before a test builds any widget. The number field takes its locale from the default,
// and with a decimal comma a typed "7.5" would not be read as seven and a half.
void TestDetails::initTestCase()
{
    // Typed numbers use a decimal point.
    QLocale::setDefault(QLocale::c());
}

// The environment comes first because the test scene is built inside its scene, and the tool needs
// the finished figure node.
void TestDetails::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    m_scene = HxTestScene::build(m_env->scene());
    m_tool = std::make_unique<HxPolygonGroupEditorTool>();
    m_tool->setNode(m_scene.figure);
}

// Takes things down in the reverse order of their creation. m_view may already be empty, when a
// test built no view or handed it to a tab widget, and resetting it then does nothing. The last
// flush keeps leftover events from reaching the next row.
void TestDetails::cleanup()
{
    m_view.reset();
    m_tool.reset();
    m_env.reset();
    flush();
}

// The view has to be visible, since a hidden one keeps its rebuild pending. The closing flush runs
// the rebuild the constructor asked for, so that it is not counted among those a test provokes
// later.
void TestDetails::makeView()
{
    m_view = std::make_unique<HxGeometryWeightDisplayView>(m_tool.get(), nullptr);
    m_view->setObjectName(QStringLiteral("GeometryEditorDetailsTreeView"));
    m_view->resize(420, 320);
    m_view->show();
    if (!QTest::qWaitForWindowExposed(m_view.get()))
        qWarning("the Details view was not exposed");
    flush();
}

// Selection and type are both set before anything is delivered, so the rebuild reads the final
// state. The explicit refreshView brings the list up to date even with auto-refresh off.
void TestDetails::list(int type, const QVector<int>& elements)
{
    m_scene.select(type, elements);
    m_tool->setSelectionGeometryType(type);
    m_view->refreshView();
    flush();
}

// Select without a clear adds each row to those already selected, so {0, 1} ends with both. The
// Rows flag takes in all columns, which selectedRows() requires before it reports a row.
void TestDetails::selectRows(const QVector<int>& rows)
{
    for (int r : rows)
        m_view->selectionModel()->select(model()->index(r, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The type has to be the same number at each call, because RebuildEventCounter recognises the
// events by comparing with it. The range check also catches a failed registration, which Qt
// reports as -1.
void TestDetails::rebuildEventTypeIsRegistered()
{
    const QEvent::Type type = HxPolygonWeightDisplayFullRebuildEvent::eventType();
    QVERIFY(type >= QEvent::User && type <= QEvent::MaxUser);
    QCOMPARE(HxPolygonWeightDisplayFullRebuildEvent().type(), type);
    // Taken already: asking for the same number gets another one.
    QVERIFY(QEvent::registerEventType(type) != type);
}

// The second column is the auto-refresh state before the trigger. The rows fix the rule that this
// state holds back only selection and topology changes; another type, another shape, deactivation,
// a refresh and switching auto-refresh on rebuild regardless. News about the shape already shown
// rebuilds nothing.
void TestDetails::rebuildTriggers_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("autoUpdates");
    QTest::addColumn<int>("rebuilds");

    QTest::newRow("selection, auto on") << "selection" << true << 1;
    QTest::newRow("selection, auto off") << "selection" << false << 0;
    QTest::newRow("topology, auto on") << "topology" << true << 1;
    QTest::newRow("topology, auto off") << "topology" << false << 0;
    QTest::newRow("selection type, auto off") << "type" << false << 1;
    QTest::newRow("other shape, auto off") << "shape" << false << 1;
    QTest::newRow("same shape again") << "sameShape" << true << 0;
    QTest::newRow("activated on the same shape") << "activated" << true << 0;
    QTest::newRow("deactivated, auto off") << "deactivated" << false << 1;
    QTest::newRow("refresh, auto off") << "refresh" << false << 1;
    QTest::newRow("auto-refresh turned on") << "autoOn" << false << 1;
    QTest::newRow("auto-refresh on while on") << "autoOn" << true << 0;
    QTest::newRow("selection while closing") << "closing" << true << 0;
}

void TestDetails::rebuildTriggers()
{
    QFETCH(QString, trigger);
    QFETCH(bool, autoUpdates);
    QFETCH(int, rebuilds);

    makeView();
    // Changing the setting can itself ask for a rebuild, as the "autoOn" rows show. It is flushed
    // out before the counters below exist, so they start at zero for the trigger alone.
    m_view->setAutoUpdatesEnabled(autoUpdates);
    flush();
    RebuildEventCounter events(m_view.get());
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);

    // A trigger name without a branch here does nothing and would pass as a row that expects 0
    // rebuilds, so a new row needs its own branch.
    if (trigger == "selection")
        emit m_tool->selectionChanged();
    else if (trigger == "topology")
        m_scene.mesh->addVertex(QVector3D(0, 4, 0));
    else if (trigger == "type")
        m_tool->setSelectionGeometryType(2);
    else if (trigger == "shape")
        m_tool->setNode(m_scene.prop);
    else if (trigger == "sameShape")
        m_tool->emitCurrentShapeChanged();
    else if (trigger == "activated")
        m_tool->activate();
    else if (trigger == "deactivated")
        m_tool->deactivate();
    else if (trigger == "refresh")
        m_view->refreshView();
    else if (trigger == "autoOn")
        m_view->setAutoUpdatesEnabled(true);
    else if (trigger == "closing") {
        // The flag is back to false before the events are flushed. A request that was merely
        // posted during closing would thus still be seen, so the row proves that the request is
        // dropped when the signal arrives.
        m_env->app()->setClosing(true);
        emit m_tool->selectionChanged();
        m_env->app()->setClosing(false);
    }

    // Never inside the signal that asked for it.
    QCOMPARE(resets.count(), 0);
    flush();
    // With a visible view each event leads to exactly one rebuild, so both counts have to match.
    QCOMPARE(events.count, rebuilds);
    QCOMPARE(resets.count(), rebuilds);
    QVERIFY(m_view->autoUpdatesEnabled() == (autoUpdates || trigger == "autoOn"));
}

void TestDetails::requestsMergeIntoOneRebuild()
{
    makeView();
    RebuildEventCounter events(m_view.get());
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    // The rebuild clears the detail vertices first; see the cursor it runs under.
    QList<int> busyDepths;
    // Records the cursor depth at each redraw the tool asks for, which shows how many redraws the
    // rebuild causes and whether the busy cursor is up at that moment.
    connect(m_tool.get(), &HxViewTool::redrawRequested, this,
            [&] { busyDepths << m_env->app()->getBusyCursorDepth(); });

    m_scene.select(1, {0, 3});
    // Requests of different kinds follow each other with no event delivery in between. While one
    // is pending, the others must not add a second event. The type is set after the signals, so
    // only a rebuild that reads the state when it runs can list edges 0 and 3.
    emit m_tool->selectionChanged();
    emit m_tool->selectionChanged();
    emit m_tool->currentTopologyChanged();
    m_tool->setSelectionGeometryType(1);
    m_view->refreshView();
    QCOMPARE(resets.count(), 0);

    flush();
    QCOMPARE(events.count, 1);
    QCOMPARE(resets.count(), 1);
    // A single entry of 1 means one redraw, made under one level of busy cursor. The depth of 0
    // afterwards shows that the rebuild took its cursor back.
    QCOMPARE(busyDepths, QList<int>({1}));
    QCOMPARE(m_env->app()->getBusyCursorDepth(), 0);
    // The one rebuild shows the state after the last request.
    QCOMPARE(columnTexts(model(), 0), QStringList({"Edge-0 (0, 1)", "Edge-3 (4, 0)"}));

    // The merged request is spent: the next one posts again.
    emit m_tool->selectionChanged();
    flush();
    QCOMPARE(events.count, 2);
}

void TestDetails::hiddenTabRebuildsWhenShown()
{
    QTabWidget tabs;
    // The first tab added becomes the current one, so this empty page keeps the Details page
    // hidden when the tab widget is shown.
    tabs.addTab(new QWidget, QStringLiteral("Grouping"));
    m_view = std::make_unique<HxGeometryWeightDisplayView>(m_tool.get(), nullptr);
    // A plain pointer is kept because m_view is empty after the release below. The spy must also
    // be set up before the release, since model() goes through m_view.
    HxGeometryWeightDisplayView* view = m_view.get();
    RebuildEventCounter events(view);
    QSignalSpy resets(model(), &QAbstractItemModel::modelReset);
    m_view.release(); // the tab widget owns it now
    tabs.addTab(view, QStringLiteral("Details"));
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    flush();

    // The constructor's request arrived while hidden and was kept.
    QCOMPARE(events.count, 1);
    QCOMPARE(resets.count(), 0);

    // The type goes to 2 and back to 0 while the view is hidden. The later rebuild must show only
    // the end state, facet 6, and no trace of the step in between.
    m_scene.select(0, {6});
    emit m_tool->selectionChanged();
    m_tool->setSelectionGeometryType(2);
    m_tool->setSelectionGeometryType(0);
    flush();
    // Still pending: nothing more was posted and nothing rebuilt.
    QCOMPARE(events.count, 1);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(view->model()->rowCount(), 0);

    // No events are flushed before the next check: showing the page has to run the pending rebuild
    // at once, so the user never sees the old list. The flush after it shows that no second
    // rebuild follows.
    tabs.setCurrentIndex(1);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(columnTexts(view->model(), 0), QStringList({"Facet-6 (8, 9, 12)"}));
    flush();
    QCOMPARE(resets.count(), 1);

    // Visible now: a request is run when its event arrives.
    emit m_tool->selectionChanged();
    flush();
    // The two events are the constructor's and this last one. The two rebuilds are the one run on
    // showing the page and the one run for this event.
    QCOMPARE(events.count, 2);
    QCOMPARE(resets.count(), 2);
}

void TestDetails::autoRefreshOffKeepsList()
{
    makeView();
    list(1, {0});
    QCOMPARE(columnTexts(model(), 0), QStringList({"Edge-0 (0, 1)"}));

    m_view->setAutoUpdatesEnabled(false);
    m_scene.select(1, {0, 3});
    emit m_tool->selectionChanged();
    flush();
    QCOMPARE(columnTexts(model(), 0), QStringList({"Edge-0 (0, 1)"}));

    m_view->refreshView();
    flush();
    QCOMPARE(columnTexts(model(), 0), QStringList({"Edge-0 (0, 1)", "Edge-3 (4, 0)"}));

    // One edge is selected now, yet the list must keep its two rows, because the earlier manual
    // refresh did not turn auto-refresh back on.
    m_scene.select(1, {3});
    emit m_tool->selectionChanged();
    flush();
    QCOMPARE(model()->rowCount(), 2);

    // No new signal is sent after this. Switching on has to catch up by itself with the selection
    // missed in the meantime.
    m_view->setAutoUpdatesEnabled(true);
    flush();
    QCOMPARE(columnTexts(model(), 0), QStringList({"Edge-3 (4, 0)"}));
}

void TestDetails::listEmptyWithoutShapeOrMesh()
{
    makeView();
    list(1, {0, 3});
    QCOMPARE(model()->rowCount(), 2);

    // A node whose shape has no mesh.
    auto* bare = new HxNode(QStringLiteral("Bare"));
    // The object does have a shape, but its mesh pointer is null, so this checks another case than
    // the null node further down.
    auto* object = new HxObject(QStringLiteral("BareObject"));
    object->addShape(new HxFacetShape(QStringLiteral("Default"), nullptr));
    bare->setObject(object);
    m_env->scene()->addNode(bare);
    m_tool->setNode(bare);
    flush();
    QCOMPARE(model()->rowCount(), 0);
    // Without a mesh the headers go too. That differs from a mesh with nothing selected, where the
    // "no edge selected" row of rows_data expects both headers to stay.
    QCOMPARE(model()->columnCount(), 0);

    // The selection lives with the figure and not in the list, so returning to the node brings
    // back both edges without selecting them again.
    m_tool->setNode(m_scene.figure);
    flush();
    QCOMPARE(model()->rowCount(), 2);

    m_tool->setNode(nullptr);
    flush();
    QCOMPARE(model()->rowCount(), 0);
    QCOMPARE(model()->columnCount(), 0);
}

// The tool from init still exists and sends its signal, but this view was not given it. Neither
// that signal nor refreshView may post an event. The counter is installed before any event is
// delivered, so a request made in the constructor would be counted as well.
void TestDetails::withoutToolNothingIsListed()
{
    m_view = std::make_unique<HxGeometryWeightDisplayView>(nullptr, nullptr);
    RebuildEventCounter events(m_view.get());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_scene.select(1, {0});
    m_view->refreshView();
    emit m_tool->selectionChanged();
    flush();
    QCOMPARE(events.count, 0);
    QCOMPARE(m_view->model()->rowCount(), 0);
    QCOMPARE(m_view->model()->columnCount(), 0);
}

void TestDetails::rows_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QList<float>>("weights");

    // Facets carry no weight, so their list has the index column only.
    const QStringList both = {"Indices", "SubD Weight"};
    QTest::newRow("quad and triangle")
        << 0 << QVector<int>{0, 6} << QStringList{"Facet-0 (0, 1, 5, 4)", "Facet-6 (8, 9, 12)"}
        << QStringList{"Indices"} << QList<float>{};
    QTest::newRow("edges") << 1 << QVector<int>{0, 3, 20}
                           << QStringList{"Edge-0 (0, 1)", "Edge-3 (4, 0)", "Edge-20 (13, 10)"} << both
                           << QList<float>{2.5f, 0.0f, 10.0f};
    QTest::newRow("vertices") << 2 << QVector<int>{3, 12} << QStringList{"Vertex-3", "Vertex-12"} << both
                              << QList<float>{1.25f, 0.0f};
    QTest::newRow("no edge selected") << 1 << QVector<int>{} << QStringList{} << both << QList<float>{};
}

void TestDetails::rows()
{
    QFETCH(int, type);
    QFETCH(QVector<int>, selected);
    QFETCH(QStringList, names);
    QFETCH(QStringList, headers);
    QFETCH(QList<float>, weights);

    // Here and for (10, 13) the ends are given in the opposite order to the one the list shows,
    // Edge-0 (0, 1) and Edge-20 (13, 10). The weight has to be found whichever end comes first.
    m_scene.mesh->setEdgeWeight(1, 0, 2.5f);
    m_scene.mesh->setEdgeWeight(10, 13, 10.0f);
    m_scene.mesh->setVertexWeight(3, 1.25f);
    makeView();
    list(type, selected);

    QCOMPARE(columnTexts(model(), 0), names);
    QCOMPARE(model()->columnCount(), headers.size());
    QStringList shownHeaders;
    for (int c = 0; c < model()->columnCount(); ++c)
        shownHeaders << model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shownHeaders, headers);

    // The special item type marks the facet item in column 0, but for edges and vertices it marks
    // the weight cell in column 1, next to a plain item with the name.
    const int cellType = type == 0 ? 1141 : type == 1 ? 1142 : 1143;
    for (int r = 0; r < model()->rowCount(); ++r) {
        const QStandardItem* first = model()->item(r, 0);
        // A QStandardItem is editable and can be dragged by default. The exact comparison makes
        // sure the names are neither.
        QCOMPARE(first->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        if (type == 0) {
            QCOMPARE(first->type(), cellType);
            // A facet row ends here because it has no column 1 to look at.
            continue;
        }
        QCOMPARE(first->type(), int(QStandardItem::Type));
        const QStandardItem* weight = model()->item(r, 1);
        QCOMPARE(weight->type(), cellType);
        QVERIFY(weight->flags() & Qt::ItemIsEditable);
        // The cell must hold a real float and not text, so that views sort and edit it as a
        // number.
        QCOMPARE(weight->data(Qt::DisplayRole).userType(), int(QMetaType::Float));
        QCOMPARE(weight->data(Qt::DisplayRole).toFloat(), weights.at(r));
        QCOMPARE(weight->data(Qt::EditRole).toFloat(), weights.at(r));
    }
}

void TestDetails::menuEntries_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("rowsSelected");
    QTest::addColumn<QStringList>("entries");

    // The weight entries need both a type that has weights and at least one selected row. Facets
    // get the first entry alone even with a row selected.
    const QStringList all = {c_selectAll, "-", c_setWeight, c_addWeight};
    QTest::newRow("facets, rows selected") << 0 << true << QStringList{c_selectAll};
    QTest::newRow("edges, rows selected") << 1 << true << all;
    QTest::newRow("vertices, rows selected") << 2 << true << all;
    QTest::newRow("edges, none selected") << 1 << false << QStringList{c_selectAll};
}

void TestDetails::menuEntries()
{
    QFETCH(int, type);
    QFETCH(bool, rowsSelected);
    QFETCH(QStringList, entries);

    makeView();
    list(type, {0, 3});
    if (rowsSelected)
        selectRows({0});
    auto menu = answerMenu(QString());
    openContextMenu(m_view.get());
    QVERIFY(menu->seen);
    QCOMPARE(menu->entries, entries);
}

void TestDetails::weightCellSetData_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("accepted");

    // An accepted value is a number of at least 0, given directly or as text, in the display or
    // edit role, for an element that exists in a living mesh.
    const int edit = Qt::EditRole;
    QTest::newRow("number") << QVariant(2.5) << int(Qt::DisplayRole) << "present" << true;
    QTest::newRow("text of a number") << QVariant("3.25") << edit << "present" << true;
    QTest::newRow("zero") << QVariant(0.0) << edit << "present" << true;
    QTest::newRow("negative") << QVariant(-1.0) << edit << "present" << false;
    QTest::newRow("negative text") << QVariant("-0.5") << edit << "present" << false;
    // NaN needs its own check in the cell, since every comparison with it is false and a plain
    // test for less than 0 lets it pass. The text "nan" also converts without an error, so a
    // successful conversion is not enough.
    QTest::newRow("NaN") << QVariant(std::nan("")) << edit << "present" << false;
    QTest::newRow("NaN text") << QVariant("nan") << edit << "present" << false;
    QTest::newRow("unparsable") << QVariant("abc") << edit << "present" << false;
    QTest::newRow("empty text") << QVariant(QString()) << edit << "present" << false;
    QTest::newRow("no value") << QVariant() << edit << "present" << false;
    QTest::newRow("other role") << QVariant(3.0) << int(Qt::ToolTipRole) << "present" << false;
    QTest::newRow("mesh gone") << QVariant(3.0) << edit << "meshGone" << false;
    QTest::newRow("negative index") << QVariant(3.0) << edit << "negativeIndex" << false;
    QTest::newRow("element not in the mesh") << QVariant(3.0) << edit << "absent" << false;
}

void TestDetails::weightCellSetData()
{
    QFETCH(QVariant, value);
    QFETCH(int, role);
    QFETCH(QString, target);
    QFETCH(bool, accepted);

    m_scene.mesh->setEdgeWeight(0, 1, 1.5f);
    m_scene.mesh->setVertexWeight(1, 1.5f);
    HxFacetMesh* mesh = m_scene.mesh;
    // A second mesh that can be destroyed while the items still refer to it, leaving the scene's
    // mesh intact. It gets the same weight of 1.5 on the same edge and vertex, so the items start
    // out like those of the other rows.
    std::unique_ptr<HxFacetMesh> doomed;
    if (target == "meshGone") {
        doomed = std::make_unique<HxFacetMesh>(QStringLiteral("doomed"));
        for (int i = 0; i < 3; ++i)
            doomed->addVertex(QVector3D(i, i % 2, 0));
        doomed->addFacet(0, 1, 2);
        doomed->setEdgeWeight(0, 1, 1.5f);
        doomed->setVertexWeight(1, 1.5f);
        mesh = doomed.get();
    }

    // Edge (0, 5) is a diagonal of a quad, vertex 99 is past the end.
    const int first = target == "negativeIndex" ? -1 : 0;
    const int second = target == "absent" ? 5 : 1;
    const int vertex = target == "negativeIndex" ? -1 : target == "absent" ? 99 : 1;
    HxEdgeWeightItem edge(mesh, first, second);
    HxVertexWeightItem point(mesh, vertex);
    // Taken from the item instead of assuming 1.5, because an item for an element that does not
    // exist has no such weight to show. Both kinds of item must agree on it.
    const QVariant before = edge.data(Qt::DisplayRole);
    QCOMPARE(point.data(Qt::DisplayRole), before);
    if (doomed)
        doomed.reset();
    // Read only after the setup, so that the difference at the end comes from the setData calls
    // alone.
    const quint64 revision = m_scene.mesh->getRevision();

    for (QStandardItem* item : {static_cast<QStandardItem*>(&edge), static_cast<QStandardItem*>(&point)}) {
        item->setData(value, role);
        if (accepted) {
            QCOMPARE(item->data(Qt::DisplayRole).toDouble(), value.toDouble());
            QCOMPARE(item->data(Qt::EditRole).toDouble(), value.toDouble());
        } else {
            QCOMPARE(item->data(Qt::DisplayRole), before);
            // A refused value must leave no trace under its own role either: the tool tip stays
            // unset, while the display and edit roles still give the old weight.
            QCOMPARE(item->data(role), role == Qt::ToolTipRole ? QVariant() : before);
        }
    }

    // For "3.25" both the items and the mesh end at 3.25. For a refused value the mesh keeps 1.5
    // and the items keep what they showed before.
    const float expected = accepted ? value.toFloat() : 1.5f;
    QCOMPARE(edge.getWeight(), accepted ? expected : before.toFloat());
    QCOMPARE(point.getWeight(), accepted ? expected : before.toFloat());
    QCOMPARE(m_scene.mesh->getEdgeWeight(0, 1), expected);
    QCOMPARE(m_scene.mesh->getVertexWeight(1), expected);
    // Writing to the diagonal must not give it a weight, as it is no edge of the mesh.
    QCOMPARE(m_scene.mesh->getEdgeWeight(0, 5), 0.0f);
    // An accepted value raises the revision by one for the edge and one for the vertex, hence 2. A
    // refused one must not count as a change.
    QCOMPARE(m_scene.mesh->getRevision(), revision + (accepted ? 2 : 0));
}

// The cell starts at 2, so an expected 2 means that the typed text was refused and the old weight
// came back.
void TestDetails::weightTypedIntoCell_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("expected");

    QTest::newRow("number") << "4.5" << 4.5f;
    QTest::newRow("negative") << "-3" << 2.0f;
    QTest::newRow("NaN") << "nan" << 2.0f;
    QTest::newRow("unparsable") << "4,5x" << 2.0f;
}

void TestDetails::weightTypedIntoCell()
{
    QFETCH(QString, typed);
    QFETCH(float, expected);

    m_scene.mesh->setEdgeWeight(0, 1, 2.0f);
    makeView();
    list(1, {0});
    const QModelIndex cell = model()->index(0, 1);

    // Through the view's own editor, as a user types into the cell.
    m_view->setCurrentIndex(cell);
    m_view->edit(cell);
    // Qt's default editor factory opens a line edit for a float but a spin box for a double, so
    // the type stored in the cell matters here.
    auto* editor = qobject_cast<QLineEdit*>(m_view->indexWidget(cell));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's delegate commits on Return through a queued call, so the new value arrives and the
    // editor closes only once events have been delivered.
    flush();
    QVERIFY(!m_view->indexWidget(cell));

    QCOMPARE(cell.data().toFloat(), expected);
    QCOMPARE(m_scene.mesh->getEdgeWeight(1, 0), expected);
}

void TestDetails::detailVertices_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector<int>>("rows");
    QTest::addColumn<bool>("selectAll");
    // `rows` counts lines of the list and not elements of the mesh: row 1 of the facets is facet
    // 6. Edges 0 and 1 share vertex 1, so their four ends give only {0, 1, 5}.
    QTest::addColumn<HxIntList>("vertices");

    // Listed: facets 0 and 6, edges 0 (0, 1) and 1 (1, 5), vertices 3 and 12.
    QTest::newRow("edge row") << 1 << QVector<int>{0} << false << HxIntList{0, 1};
    QTest::newRow("edges sharing a vertex") << 1 << QVector<int>{0, 1} << false << HxIntList{0, 1, 5};
    QTest::newRow("quad row") << 0 << QVector<int>{0} << false << HxIntList{0, 1, 4, 5};
    QTest::newRow("triangle row") << 0 << QVector<int>{1} << false << HxIntList{8, 9, 12};
    QTest::newRow("vertex rows") << 2 << QVector<int>{0, 1} << false << HxIntList{3, 12};
    QTest::newRow("select all facets") << 0 << QVector<int>{} << true << HxIntList{0, 1, 4, 5, 8, 9, 12};
    QTest::newRow("select all edges") << 1 << QVector<int>{} << true << HxIntList{0, 1, 5};
    QTest::newRow("select all vertices") << 2 << QVector<int>{} << true << HxIntList{3, 12};
}

void TestDetails::detailVertices()
{
    QFETCH(int, type);
    QFETCH(QVector<int>, rows);
    QFETCH(bool, selectAll);
    QFETCH(HxIntList, vertices);

    makeView();
    list(type, type == 0 ? QVector<int>{0, 6} : type == 1 ? QVector<int>{0, 1} : QVector<int>{3, 12});
    QCOMPARE(model()->rowCount(), 2);
    // Listing elements must not mark any vertices; only selecting rows does.
    QVERIFY(m_tool->getDetailVertices().isEmpty());

    if (selectAll) {
        auto menu = answerMenu(c_selectAll);
        openContextMenu(m_view.get());
        QVERIFY(menu->seen);
        QCOMPARE(m_view->selectionModel()->selectedRows().size(), 2);
    } else {
        selectRows(rows);
    }
    // Sorted, and no vertex twice.
    QCOMPARE(sorted(m_tool->getDetailVertices()), vertices);

    // A rebuild drops the row selection and, with it, the detail vertices.
    m_view->refreshView();
    flush();
    QVERIFY(m_tool->getDetailVertices().isEmpty());
}

void TestDetails::changeSelectedWeights_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<float>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<float>("expected");
    // The number of steps the mesh revision takes: 1 for an applied change, however many rows it
    // covers, and 0 when the dialog is cancelled or nothing is added.
    QTest::addColumn<int>("edits");

    QTest::newRow("set edges") << 1 << c_setWeight << 2.0f << "7.5" << true << 7.5f << 1;
    QTest::newRow("set vertices to zero") << 2 << c_setWeight << 2.0f << "0" << true << 0.0f << 1;
    QTest::newRow("set cancelled") << 1 << c_setWeight << 2.0f << "7.5" << false << 2.0f << 0;
    QTest::newRow("add to edges") << 1 << c_addWeight << 2.0f << "1.25" << true << 3.25f << 1;
    // The sum is limited to 0 to 10: 2 - 5 = -3 becomes 0, and further down 9.5 + 3 = 12.5 becomes
    // 10. For "1000" the field itself goes no higher than 10, and 2 + 10 = 12 still ends at 10.
    QTest::newRow("add -5 on 2 stops at 0") << 1 << c_addWeight << 2.0f << "-5" << true << 0.0f << 1;
    QTest::newRow("add large stops at infinitely sharp") << 1 << c_addWeight << 2.0f << "1000" << true << 10.0f << 1;
    QTest::newRow("add 3 on 9.5 stops at infinitely sharp") << 2 << c_addWeight << 9.5f << "3" << true << 10.0f << 1;
    QTest::newRow("add 0 opens no edit") << 1 << c_addWeight << 2.0f << "0" << true << 2.0f << 0;
    QTest::newRow("add cancelled") << 2 << c_addWeight << 2.0f << "1" << false << 2.0f << 0;
}

void TestDetails::changeSelectedWeights()
{
    QFETCH(int, type);
    QFETCH(QString, entry);
    QFETCH(float, start);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(float, expected);
    QFETCH(int, edits);

    HxFacetMesh* mesh = m_scene.mesh;
    // Edges 0 (0, 1) and 3 (4, 0), or vertices 3 and 12.
    auto weights = [&] {
        return type == 1 ? QList<float>{mesh->getEdgeWeight(0, 1), mesh->getEdgeWeight(4, 0)}
                         : QList<float>{mesh->getVertexWeight(3), mesh->getVertexWeight(12)};
    };
    // Edges and vertices all get the start weight, so the same setup serves both types. This has
    // to come before the revision is read, or these four edits would be counted too.
    mesh->setEdgeWeight(0, 1, start);
    mesh->setEdgeWeight(4, 0, start);
    mesh->setVertexWeight(3, start);
    mesh->setVertexWeight(12, start);
    makeView();
    list(type, type == 1 ? QVector<int>{0, 3} : QVector<int>{3, 12});
    selectRows({0, 1});
    const quint64 revision = mesh->getRevision();

    // Both answers are prepared before the menu opens, because choosing the entry brings up the
    // dialog within the same call. When openContextMenu returns, menu and dialog are closed and
    // the weights are final.
    auto menu = answerMenu(entry);
    auto dialog = answerNumberDialog(typed, accept);
    openContextMenu(m_view.get());
    QVERIFY(menu->seen);
    QVERIFY(dialog->seen);

    const bool add = entry == c_addWeight;
    QCOMPARE(dialog->title, add ? QStringLiteral("Add Weight") : QStringLiteral("Set Weight"));
    QCOMPARE(dialog->label, QStringLiteral("Weight :"));
    // An amount to add may be negative, down to -10, which is enough to bring the highest weight
    // of 10 to 0. A weight that is set directly cannot be below 0.
    QCOMPARE(dialog->minimum, add ? -10.0 : 0.0);
    QCOMPARE(dialog->maximum, 10.0);
    QCOMPARE(dialog->decimals, 4);

    QCOMPARE(weights(), QList<float>({expected, expected}));
    // The cells are read before any event is delivered, so they must have been updated directly
    // and not by a rebuild.
    for (int r = 0; r < 2; ++r)
        QCOMPARE(model()->index(r, 1).data().toFloat(), expected);
    // Many rows, one edit of the mesh.
    QCOMPARE(mesh->getRevision(), revision + edits);
    QVERIFY(!mesh->isEditing());

    // A weight change is no change of topology: the list and its selection stay.
    flush();
    // A rebuild would have dropped the row selection, as detailVertices shows, so two rows still
    // selected mean that none took place.
    QCOMPARE(m_view->selectionModel()->selectedRows().size(), 2);
}

void TestDetails::rebuildWhileDialogOpenChangesNothing()
{
    HxFacetMesh* mesh = m_scene.mesh;
    mesh->setEdgeWeight(0, 1, 2.0f);
    makeView();
    list(1, {0, 3});
    selectRows({0, 1});

    // The host reports a selection change while the dialog is up and the
    // rebuild runs: the rows the menu was opened on are gone.
    auto menu = answerMenu(c_setWeight);
    auto dialog = answerNumberDialog(QStringLiteral("7"), true, [this] {
        emit m_tool->selectionChanged();
        // Delivers only what is posted to the view, so the rebuild runs while the dialog is still
        // open and before 7 is typed and accepted.
        QCoreApplication::sendPostedEvents(m_view.get());
    });
    openContextMenu(m_view.get());
    QVERIFY(menu->seen);
    QVERIFY(dialog->seen);

    // The rebuilt list shows the same two edges, but its rows are new and not those the user had
    // selected. The accepted 7 must therefore go nowhere: edge 0 keeps 2 and edge 3 keeps 0.
    QCOMPARE(mesh->getEdgeWeight(0, 1), 2.0f);
    QCOMPARE(mesh->getEdgeWeight(4, 0), 0.0f);
    QCOMPARE(model()->rowCount(), 2);
    QCOMPARE(model()->index(0, 1).data().toFloat(), 2.0f);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because a class with Q_OBJECT that is defined in a .cpp file needs its generated code in the
// same file.
QTEST_MAIN(TestDetails)
#include "tst_details.moc"
