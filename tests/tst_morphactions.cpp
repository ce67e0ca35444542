// The morph and weight commands on the fixture's figure: clearing the
// selected vertices' deltas from the favourite morphs, and setting one
// subdivision weight on the selected edges or vertices through the number
// dialog.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "actions/hxpgcleardeltasfromselectedaction.h"
#include "actions/hxpgsetsubdweightaction.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxanonymouslog.h>
#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxprogress.h>
#include <hx/hxproperty.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <stdexcept>

namespace {

// A polygon selection tool other than the Geometry Editor.
class OtherTool : public HxPolygonSelectionTool
{
public:
    // Being an HxPolygonSelectionTool is enough for the clear command, which works through this
    // tool too, while the weight command does nothing under it: neither a dialog nor a message.
    OtherTool() : HxPolygonSelectionTool(QStringLiteral("Other")) {}
};

// A modifier that is not a morph, which the clear command passes over.
class Bend : public HxModifier
{
public:
    Bend() : HxModifier(QStringLiteral("Bend")) {}
    // Inactive and with an empty apply(), it leaves the figure's geometry alone. It only takes a
    // place in the modifier list, between Smile and Brow.
    bool isActive() const override { return false; }
    void apply(float*, int) const override {}
};

// The vertices of a morph's deltas, as "1,5".
QString deltaVertices(const HxMorph* morph)
{
    // The order is the one the morph stores, unsorted, so the expected strings depend on it as
    // well as on the vertices. Smile starts as "0,1,4,5,12" and reads "1,5" once 0, 4 and 12 are
    // cleared. A morph without deltas gives an empty string.
    QStringList out;
    for (int i = 0; i < morph->getNumDeltas(); ++i)
        out << QString::number(morph->getDeltaVerticesPtr()[i]);
    return out.join(QLatin1Char(','));
}

// What the modal widgets of one run showed, one line each.
struct Seen
{
    QStringList lines;
    // Overwritten by each modal widget, so it holds the last one's parent. It stays null when
    // nothing opened, and also when the widget had no parent.
    QWidget* parent = nullptr;
};

// Answers message boxes with OK and the number dialog with `typed` (empty:
// Cancel), recording what each showed.
HxModalAnswer::Answer answerAndRecord(Seen* seen, const QString& typed)
{
    // The returned function runs after this one has returned, so it captures by value: `typed` as
    // a copy, `seen` as a pointer. The Seen object must therefore outlive the run that is being
    // answered.
    return [=](QWidget* modal) {
        seen->parent = modal->parentWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen->lines << QStringLiteral("message %1: %2").arg(box->windowTitle(), box->text());
            HxModalAnswer::press(QStringLiteral("OK"))(modal);
            return;
        }
        // A widget that is neither a message box nor an input dialog is still recorded and
        // cancelled. The modal loop then ends, and the test fails on the recorded line instead of
        // hanging.
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        if (!dialog) {
            seen->lines << QStringLiteral("unexpected %1").arg(modal->windowTitle());
            HxModalAnswer::cancel()(modal);
            return;
        }
        // The title and label go in with one call, so a percent sign in either is not taken for a
        // place marker. The numbers use the short default format: 2.5, 0, 10 and 4 give "2.5 in
        // 0..10, 4 decimals".
        seen->lines << QStringLiteral("dialog %1 | %2 | %3 in %4..%5, %6 decimals")
                           .arg(dialog->windowTitle(), dialog->labelText())
                           .arg(dialog->doubleValue())
                           .arg(dialog->doubleMinimum())
                           .arg(dialog->doubleMaximum())
                           .arg(dialog->doubleDecimals());
        // The dialog's parts are looked up by type, since QInputDialog gives no access to them. If
        // either is not found the dialog is rejected, because leaving it open would block the run.
        auto* field = dialog->findChild<QDoubleSpinBox*>();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (!field || !buttons) {
            dialog->reject();
            return;
        }
        if (typed.isEmpty()) {
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        // Without the selection the typed keys would be added to the text of the current value
        // instead of replacing it.
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    };
}

// The whole recorded line: kind, window title, ": " and text. clearDeltas() takes what follows the
// first ": " as the status line it expects, so the title part must not contain that separator.
const char* const c_clearFailure = "message Selection Error: This action requires geometry with favorite morphs to be "
                                   "selected in the geometry tool.";
const char* const c_weightFailure =
    "message Selection Error: This action requires the Geometry Editor to have type \"Edge Selection\" or \"Vertex "
    "Selection\" and to be acting on geometry that has selected edges or vertices.";

} // namespace

class TestMorphActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void clearDeltas_data();
    void clearDeltas();
    void clearDeltasUndoesTheHoldWhenLeftByAnException();
    void clearDeltasPassesOverAMorphDeletedOnTheWay();

    void setWeight_data();
    void setWeight();
    void setWeightDoesNothingWhileAnotherToolIsActive();

private:
    void activate(HxViewTool* tool, bool withNode);
    // Records status lines and progress reports into `events` while `call` runs.
    void recordRun(QStringList* events, const std::function<void()>& call);

    // Made anew by init() and destroyed by cleanup() for each test function and each data row. The
    // scene, tool and morph pointers below belong to that one run and are set again by the next
    // init().
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    HxPolygonGroupEditorTool* m_editor = nullptr;
    OtherTool* m_other = nullptr;
    HxViewTool* m_viewTool = nullptr;
    // The figure's modifiers, in order: Smile, Bend, Brow, Frown.
    HxMorph* m_smile = nullptr;
    HxMorph* m_brow = nullptr;
    // Its deltas sit on vertices 2 and 3 only, so it is the favourite that is visited but left
    // unchanged.
    HxMorph* m_frown = nullptr;
};

// Qt Test calls this once, before the first init(), so the default is in place before a number
// dialog is created and reads "0.1234".
void TestMorphActions::initTestCase()
{
    // Typed numbers use a decimal point.
    QLocale::setDefault(QLocale::c());
}

// Runs before each test function and again before each data row, so a row never sees deltas,
// weights or flags that another row changed.
void TestMorphActions::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    // The scene is built inside the environment's own scene, so the environment has to exist
    // first.
    m_scene = HxTestScene::build(m_env->scene());
    HxViewportMgr* viewports = m_env->window()->getViewportMgr();
    m_editor = new HxPolygonGroupEditorTool;
    m_other = new OtherTool;
    m_viewTool = new HxViewTool(QStringLiteral("Camera"));
    // All three tools are registered here, and activate() later chooses among them or makes none
    // active.
    viewports->addTool(m_editor);
    viewports->addTool(m_other);
    viewports->addTool(m_viewTool);

    // Smile and Frown are favourites; Frown has no delta on the usual selection {0, 4, 12}.
    auto morph = [this](const QString& name, const QString& label, const QVector<int>& vertices, bool favorite) {
        // Name and label differ on purpose for Smile ("Smile" and "Smile Lines"): the tests pick
        // favourites by name, while the command's status lines carry the label.
        auto* m = new HxMorph(name);
        m->setLabel(label);
        // The v + 1 keeps the delta of vertex 0 from being zero: vertex 0 moves by 0.1 and vertex
        // 12 by 1.3.
        for (int v : vertices)
            m->setDelta(v, QVector3D(0.0f, 0.0f, 0.1f * float(v + 1)));
        // The two tests without data rows rely on these flags. clearDeltas() overrides them for
        // each row.
        m->getValueControl()->setFavorite(favorite);
        m_scene.object->addModifier(m);
        return m;
    };
    m_smile = morph(QStringLiteral("Smile"), QStringLiteral("Smile Lines"), {0, 1, 4, 5, 12}, true);
    // Added between Smile and Brow, it makes the figure's fourth modifier; the deletion test
    // counts on that total.
    m_scene.object->addModifier(new Bend);
    m_brow = morph(QStringLiteral("Brow"), QStringLiteral("Brow Up"), {0, 1, 4}, false);
    m_frown = morph(QStringLiteral("Frown"), QStringLiteral("Frown"), {2, 3}, true);
}

void TestMorphActions::cleanup()
{
    // An answer still pending here was prepared for a modal widget that did not open, and it could
    // otherwise answer one in the next test.
    QCOMPARE(HxModalAnswer::pending(), 0);
    // The logs the tests install are local variables of the test functions, so the global instance
    // is cleared before the environment goes and before another test starts.
    HxAnonymousLog::setInstance(nullptr);
    // Destroyed here and not by the assignment in init(), which would build the new environment
    // while the old one still existed.
    m_env.reset();
}

// A null tool leaves none active. `withNode` matters only for polygon selection tools: the cast
// fails for the camera tool and for null, and no node is set then.
void TestMorphActions::activate(HxViewTool* tool, bool withNode)
{
    m_env->window()->getViewportMgr()->setActiveTool(tool);
    if (auto* selection = qobject_cast<HxPolygonSelectionTool*>(tool))
        selection->setNode(withNode ? m_scene.figure : nullptr);
}

void TestMorphActions::recordRun(QStringList* events, const std::function<void()>& call)
{
    HxViewportMgr* viewports = m_env->window()->getViewportMgr();
    QObject listening; // the connections end with the run
    // The lambdas copy what they capture, and a QObject cannot be copied, so they take this
    // pointer. It stays valid as long as `call` runs.
    QObject* context = &listening;
    // The slot runs inside the emission, so cursor depth, redraw lock and log state are those of
    // that very moment. With no log installed the last field reads "on", which is what the rows
    // with log 0 expect.
    connect(m_env->app(), &HxApp::statusLineChanged, context, [=](const QString& text) {
        // What holds the interface while the work runs.
        *events << QStringLiteral("status %1 (busy %2, locked %3, log %4)")
                       .arg(text)
                       .arg(m_env->app()->getBusyCursorDepth())
                       .arg(viewports->redrawsLocked())
                       .arg(hxAnonymousLog && hxAnonymousLog->isLoggingPaused() ? "paused" : "on");
    });
    // The "0/" is fixed text for the start, followed by the total: two favourites give "progress
    // Filtering morphs by selection... 0/2 cancel=0 delayed=1".
    connect(m_env->app(), &HxApp::progressStarted, context, [=](HxProgress* p) {
        *events << QStringLiteral("progress %1 0/%2 cancel=%3 delayed=%4")
                       .arg(p->getText())
                       .arg(p->getTotalSteps())
                       .arg(p->canCancel())
                       .arg(p->isDelayed());
        // Step and finish reports can only be connected once the progress object is known, that is
        // inside its start signal. Reports it sends after that signal are caught.
        connect(p, &HxProgress::stepped, context, [=](int done, int total) {
            *events << QStringLiteral("step %1/%2").arg(done).arg(total);
        });
        connect(p, &HxProgress::finished, context, [=] { *events << QStringLiteral("finished"); });
    });
    call();
}

void TestMorphActions::clearDeltas_data()
{
    QTest::addColumn<QString>("tool");      // editor, other, view, none
    QTest::addColumn<bool>("withNode");
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<QStringList>("favorites");
    QTest::addColumn<int>("log");            // 0 none, 1 installed, 2 installed and paused before
    QTest::addColumn<QStringList>("remaining"); // Smile, Brow, Frown
    QTest::addColumn<bool>("fails");

    // Names, not labels. Since Brow is left out, its deltas must stay even where they lie on
    // selected vertices.
    const QStringList usual{"Smile", "Frown"};
    // Smile loses 0, 4 and 12 and keeps 1 and 5. Brow is no favourite, and Frown has nothing on
    // the selection, so both stay whole.
    const QStringList cleared{"1,5", "0,1,4", "2,3"};
    const QStringList untouched{"0,1,4,5,12", "0,1,4", "2,3"};
    QTest::newRow("geometry editor") << "editor" << true << QVector<int>{0, 4, 12} << usual << 1 << cleared << false;
    QTest::newRow("another polygon selection tool")
        << "other" << true << QVector<int>{0, 4, 12} << usual << 0 << cleared << false;
    // Brow holds 0, 1 and 4, so as a favourite it keeps only 1. Three favourites also make the
    // step total 3.
    QTest::newRow("three favourites, in modifier order")
        << "editor" << true << QVector<int>{0, 4, 12} << QStringList{"Smile", "Brow", "Frown"} << 1
        << QStringList{"1,5", "1", "2,3"} << false;
    // An empty selection is no refusal: the command goes through the favourites with its progress,
    // changes nothing and asks for no redraw.
    QTest::newRow("no vertex selected") << "editor" << true << QVector<int>{} << usual << 1 << untouched << false;
    // Only vertex 5 is selected here, so Smile keeps 0, 1, 4 and 12.
    QTest::newRow("log paused before") << "editor" << true << QVector<int>{5} << usual << 2
                                       << QStringList{"0,1,4,12", "0,1,4", "2,3"} << false;
    QTest::newRow("no favourite") << "editor" << true << QVector<int>{0, 4, 12} << QStringList{} << 1 << untouched << true;
    QTest::newRow("no node") << "editor" << false << QVector<int>{0, 4, 12} << usual << 1 << untouched << true;
    // The node flag is true but has no effect, because the camera tool takes no node.
    QTest::newRow("not a polygon selection tool") << "view" << true << QVector<int>{0, 4, 12} << usual << 1 << untouched
                                                  << true;
    QTest::newRow("no active tool") << "none" << true << QVector<int>{0, 4, 12} << usual << 0 << untouched << true;
}

void TestMorphActions::clearDeltas()
{
    QFETCH(QString, tool);
    QFETCH(bool, withNode);
    QFETCH(QVector<int>, selected);
    QFETCH(QStringList, favorites);
    QFETCH(int, log);
    QFETCH(QStringList, remaining);
    QFETCH(bool, fails);

    for (HxMorph* m : {m_smile, m_brow, m_frown})
        m->setFavorite(favorites.contains(m->getName()));
    // "none" falls through to the null pointer, which leaves no tool active.
    activate(tool == "editor" ? static_cast<HxViewTool*>(m_editor)
             : tool == "other" ? m_other
             : tool == "view"  ? m_viewTool
                               : nullptr,
             withNode);
    // Type 2 selects vertices; 1 is edges and 0 facets. Vertex 1 is in no row's selection but has
    // deltas in Smile and Brow, so mistaking its extra flag bit for a selection would show as a
    // missing 1.
    m_scene.select(2, selected);
    // Other bits of a vertex's flag byte do not select it.
    m_scene.mesh->getVertexFlagsPtr()[1] |= 0x02;
    HxAnonymousLog usageLog;
    if (log > 0)
        HxAnonymousLog::setInstance(&usageLog);
    if (log == 2)
        usageLog.pauseLogging(true);
    // Created after the log may have been paused above, so it counts only the changes made by the
    // command itself.
    QSignalSpy paused(&usageLog, &HxAnonymousLog::loggingPausedChanged);
    QSignalSpy redraws(m_env->window()->getViewportMgr(), &HxViewportMgr::redraw);
    // No row selects vertex 2 or 3, so Frown must send no change signal even where it is a
    // favourite.
    QSignalSpy frownChanged(m_frown, &HxMorph::deltasChanged);
    QSignalSpy browChanged(m_brow, &HxMorph::deltasChanged);

    QStringList events;
    Seen seen;
    HxPGClearDeltasFromSelectedAction action;
    // The answering wraps the recording, so a box opened by the action is closed while its events
    // are still being collected. The empty text would cancel a number dialog, but this command
    // opens none.
    const int opened = HxModalAnswer::whileRunning([&] { recordRun(&events, [&] { action.executeAction(); }); },
                                                   answerAndRecord(&seen, QString()));

    QCOMPARE(QStringList({deltaVertices(m_smile), deltaVertices(m_brow), deltaVertices(m_frown)}), remaining);
    // A morph that is not a favourite, or has no delta on the selection, is not touched.
    if (!favorites.contains(QStringLiteral("Brow")))
        QCOMPARE(browChanged.count(), 0);
    QCOMPARE(frownChanged.count(), 0);
    // Checked for refused and successful runs alike: cursor, redraw lock and log must be back to
    // normal either way.
    QCOMPARE(m_env->app()->getBusyCursorDepth(), 0);
    QVERIFY(!m_env->window()->getViewportMgr()->redrawsLocked());
    QVERIFY(!usageLog.isLoggingPaused());

    if (fails) {
        QCOMPARE(opened, 1);
        QCOMPARE(seen.lines, QStringList{QLatin1String(c_clearFailure)});
        QCOMPARE(seen.parent, static_cast<QWidget*>(m_env->window()));
        // No progress: only the refusal, which stays on the status line once the box is closed.
        QCOMPARE(events, QStringList{QStringLiteral("status %1 (busy 0, locked 0, log on)")
                                         .arg(QString::fromLatin1(c_clearFailure).section(QStringLiteral(": "), 1))});
        // The refusal comes before any of the hold is taken, so the log was not even paused for a
        // moment.
        QCOMPARE(paused.count(), 0);
        QCOMPARE(redraws.count(), 0);
        return;
    }
    QCOMPARE(opened, 0);
    // Each favourite in modifier order, the work held still throughout; one redraw once it is done.
    const QString hold = log > 0 ? QStringLiteral("(busy 1, locked 1, log paused)") : QStringLiteral("(busy 1, locked 1, log on)");
    // The total counts the favourites, not the figure's four modifiers.
    const int n = favorites.size();
    QStringList expected{QStringLiteral("progress Filtering morphs by selection... 0/%1 cancel=0 delayed=1").arg(n),
                         QStringLiteral("status Filtering morphs by selection... ") + hold};
    int step = 0;
    // The fixed order of this list is the modifier order; the order of the names in `favorites`
    // plays no part.
    for (HxMorph* m : {m_smile, m_brow, m_frown}) {
        if (!favorites.contains(m->getName()))
            continue;
        // The step is reported before the status line of the same morph. Frown gets both although
        // it has nothing to clear, so the usual row ends at "step 2/2".
        expected << QStringLiteral("step %1/%2").arg(++step).arg(n)
                 << QStringLiteral("status Processing: %1 ").arg(m->getLabel()) + hold;
    }
    expected << QStringLiteral("finished");
    QCOMPARE(events, expected);
    QCOMPARE(redraws.count(), selected.isEmpty() ? 0 : 1);
    // Logging paused for the run and resumed after it, even when it had been paused before.
    if (log == 1)
        QCOMPARE(paused.count(), 2);
    // Already paused when the command began, the log changes once, from paused to running.
    if (log == 2) {
        QCOMPARE(paused.count(), 1);
        QCOMPARE(paused.at(0).at(0).toBool(), false);
    }
}

void TestMorphActions::clearDeltasUndoesTheHoldWhenLeftByAnException()
{
    activate(m_editor, true);
    m_scene.select(2, {0, 4, 12});
    HxAnonymousLog usageLog;
    HxAnonymousLog::setInstance(&usageLog);
    QSignalSpy redraws(m_env->window()->getViewportMgr(), &HxViewportMgr::redraw);
    // Something listening to the status line fails at the second morph.
    QObject listening;
    // The exception leaves through the signal emission and the action's own frames, so what
    // follows tests the clean-up during unwinding. Frown is the second favourite, so Smile has
    // been handled by then.
    connect(m_env->app(), &HxApp::statusLineChanged, &listening, [](const QString& text) {
        if (text == QLatin1String("Processing: Frown"))
            throw std::runtime_error("listener failed");
    });
    bool finished = false;
    // The inner connection has no context object and lasts as long as the progress object.
    // `finished` is a local of the test, so it is still there when the signal comes during
    // unwinding.
    connect(m_env->app(), &HxApp::progressStarted, &listening,
            [&finished](HxProgress* p) { connect(p, &HxProgress::finished, [&finished] { finished = true; }); });

    HxPGClearDeltasFromSelectedAction action;
    QVERIFY_EXCEPTION_THROWN(action.executeAction(), std::runtime_error);
    // What was cleared before the failure stays cleared; nothing is rolled back.
    QCOMPARE(deltaVertices(m_smile), QStringLiteral("1,5"));
    QVERIFY(!usageLog.isLoggingPaused());
    QCOMPARE(m_env->app()->getBusyCursorDepth(), 0);
    QVERIFY(!m_env->window()->getViewportMgr()->redrawsLocked());
    QCOMPARE(redraws.count(), 1); // the held one, for Smile
    QVERIFY(finished);
}

void TestMorphActions::clearDeltasPassesOverAMorphDeletedOnTheWay()
{
    activate(m_other, true);
    // Vertex 0 has a delta in Smile and vertex 2 one in Frown, so both favourites would change if
    // Frown were still there.
    m_scene.select(2, {0, 2});
    QObject listening;
    connect(m_env->app(), &HxApp::statusLineChanged, &listening, [this](const QString& text) {
        // Deleted while Smile is being handled, after the total of 2 has been fixed. m_frown
        // dangles from here on, so the rest of the test must not use it.
        if (text == QLatin1String("Processing: Smile Lines"))
            delete m_frown;
    });
    QStringList events;
    HxPGClearDeltasFromSelectedAction action;
    QVERIFY(HxModalAnswer::noneOpens([&] { recordRun(&events, [&] { action.executeAction(); }); }));
    QCOMPARE(deltaVertices(m_smile), QStringLiteral("1,4,5,12"));
    // The deleted morph gets no status line, yet its step is still counted, so the progress
    // reaches 2 of 2.
    QCOMPARE(events.filter(QStringLiteral("Processing")).size(), 1);
    QVERIFY(events.contains(QStringLiteral("step 2/2")));
    // Smile, Bend and Brow remain of the four.
    QCOMPARE(m_scene.object->getNumModifiers(), 3);
}

void TestMorphActions::setWeight_data()
{
    // 0 facets, 1 edges, 2 vertices; -1 leaves the tool without a node.
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector<int>>("selected");
    QTest::addColumn<float>("firstWeight"); // of edge 4 or vertex 3
    QTest::addColumn<QString>("typed");     // empty: Cancel
    QTest::addColumn<QString>("shown");
    QTest::addColumn<float>("expected");     // on both elements; NaN: both unchanged

    // The dialog offers the first selected element's weight, 2.5, and not the 0.5 of the second.
    const QString at25 = QStringLiteral("dialog Set Weight | Weight : | 2.5 in 0..10, 4 decimals");
    // NaN cannot be confused with a weight a row expects. It equals nothing, itself included, so
    // the test asks std::isnan() and never compares it.
    const float unchanged = std::numeric_limits<float>::quiet_NaN();
    // Edge 4 joins vertices 1 and 2, edge 9 vertices 7 and 6 (see the fixture).
    QTest::newRow("facet selection refused") << 0 << QVector<int>{1, 4} << 2.5f << "1.0" << c_weightFailure << unchanged;
    QTest::newRow("edges 4 and 9") << 1 << QVector<int>{4, 9} << 2.5f << "1.0" << at25 << 1.0f;
    QTest::newRow("vertices 3 and 8") << 2 << QVector<int>{3, 8} << 2.5f << "1.0" << at25 << 1.0f;
    QTest::newRow("four decimals kept") << 1 << QVector<int>{4, 9} << 2.5f << "0.1234" << at25 << 0.1234f;
    QTest::newRow("infinitely sharp") << 2 << QVector<int>{3, 8} << 2.5f << "10" << at25 << 10.0f;
    QTest::newRow("negative first weight refused") << 1 << QVector<int>{4, 9} << -1.0f << "1.0" << c_weightFailure
                                                   << unchanged;
    QTest::newRow("cancelled") << 1 << QVector<int>{4, 9} << 2.5f << "" << at25 << unchanged;
    // The typed text goes unused in the refused rows, where a message box opens in place of the
    // dialog.
    QTest::newRow("no edge selected") << 1 << QVector<int>{} << 2.5f << "1.0" << c_weightFailure << unchanged;
    QTest::newRow("no vertex selected") << 2 << QVector<int>{} << 2.5f << "1.0" << c_weightFailure << unchanged;
    QTest::newRow("no shape") << -1 << QVector<int>{4, 9} << 2.5f << "1.0" << c_weightFailure << unchanged;
}

void TestMorphActions::setWeight()
{
    QFETCH(int, type);
    QFETCH(QVector<int>, selected);
    QFETCH(float, firstWeight);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(float, expected);

    HxFacetMesh* mesh = m_scene.mesh;
    activate(m_editor, type >= 0);
    if (type == 0) {
        m_scene.select(1, {4, 9}); // edges selected too: facet selection still refuses
        m_scene.select(0, selected);
        m_editor->setSelectionGeometryType(0);
    } else {
        // Type -1 becomes 1 here, so edges are selected as usual and the missing node alone causes
        // the refusal.
        m_editor->setSelectionGeometryType(std::max(type, 1));
        m_scene.select(std::max(type, 1), selected);
    }
    // The first element's weight, and another on the second one; edge 0 and vertex 0 stay unselected.
    mesh->setEdgeWeight(1, 2, type == 1 || type < 0 ? firstWeight : 2.5f);
    mesh->setEdgeWeight(7, 6, 0.5f);
    mesh->setVertexWeight(3, type == 2 ? firstWeight : 2.5f);
    mesh->setVertexWeight(8, 0.5f);
    mesh->setEdgeWeight(0, 1, 3.0f);
    mesh->setVertexWeight(0, 3.0f);
    const float before[4] = {mesh->getEdgeWeight(1, 2), mesh->getEdgeWeight(7, 6), mesh->getVertexWeight(3),
                             mesh->getVertexWeight(8)};
    // Taken after the weights were set, and the spy below is created after them too, so only the
    // command's own edit counts.
    const quint64 revision = mesh->getRevision();
    QSignalSpy changed(mesh, &HxFacetMesh::meshChanged);

    Seen seen;
    HxPGSetSubDWeightAction action;
    HxModalAnswer::whileRunning([&] { action.executeAction(); }, answerAndRecord(&seen, typed));

    QCOMPARE(seen.lines, QStringList{shown});
    QCOMPARE(seen.parent, static_cast<QWidget*>(m_env->window()));
    const bool edges = type == 1;
    const float after[4] = {mesh->getEdgeWeight(1, 2), mesh->getEdgeWeight(7, 6), mesh->getVertexWeight(3),
                            mesh->getVertexWeight(8)};
    for (int i = 0; i < 4; ++i) {
        // Entries 0 and 1 are edges, 2 and 3 vertices. For a vertex row `edges` is false, so i = 2
        // and 3 match and must hold the new weight, while the edges keep theirs.
        const bool target = !std::isnan(expected) && (i < 2) == edges;
        QCOMPARE(after[i], target ? expected : before[i]);
    }
    QCOMPARE(mesh->getEdgeWeight(0, 1), 3.0f);
    QCOMPARE(mesh->getVertexWeight(0), 3.0f);
    // One edit around the whole change, none when nothing changed.
    const int edits = std::isnan(expected) ? 0 : 1;
    QCOMPARE(mesh->getRevision(), revision + edits);
    QCOMPARE(changed.count(), edits);
}

void TestMorphActions::setWeightDoesNothingWhileAnotherToolIsActive()
{
    activate(m_other, true);
    // Geometry type and edge selection are those of a row that succeeds under the Geometry Editor,
    // so only the kind of tool stands in the way.
    m_other->setSelectionGeometryType(1);
    m_scene.select(1, {4});
    const quint64 revision = m_scene.mesh->getRevision();
    HxPGSetSubDWeightAction action;
    QVERIFY2(HxModalAnswer::noneOpens([&] { action.executeAction(); }), qPrintable(HxModalAnswer::lastMismatch()));
    QCOMPARE(m_scene.mesh->getRevision(), revision);
}

QTEST_MAIN(TestMorphActions)
#include "tst_morphactions.moc"
