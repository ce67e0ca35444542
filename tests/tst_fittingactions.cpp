// The four fitting commands (graft faces, auto-hide faces, create a rigid
// follow node, set its reference) driven through their real dialogs on the
// fixture's figure and the jacket fitted to it.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "actions/hxpgecreaterigidfollownodefromselectionaction.h"
#include "actions/hxpgesetautohidefacesaction.h"
#include "actions/hxpgesetgrafttargetfacesaction.h"
#include "actions/hxpgesetrigidfollowreferenceaction.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hx3dviewport.h>
#include <hx/hxcamera.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxnode.h>
#include <hx/hxnodedlg.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMessageBox>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The four commands share this warning title. These texts are compared verbatim in
// selectionErrors, so a wording change in an action has to be repeated here. The geometry message
// is the same for all commands, while the other two are split between the two figure commands and
// the two rigid follow commands.
const QString c_selectionError = QStringLiteral("Selection Error");
const QString c_needsFacets =
    QStringLiteral("This action requires a node with geometry, as well as some of its faces, to be selected.");
const QString c_needsFigureFacets =
    QStringLiteral("This action requires a single-skin figure with geometry, as well as some of its faces, to be selected.");
const QString c_needsGeometry = QStringLiteral("This action requires a node with geometry to be selected.");

// Unscoped on purpose of use: the values convert to int without a cast, so they pass through int
// test columns and back into makeAction without registering a metatype.
enum Command { Graft, AutoHide, CreateRigidFollow, SetReference };

std::unique_ptr<HxAction> makeAction(int command)
{
    // SetReference has no case of its own and is reached through default. A new enumerator without
    // its own case would therefore run the reference action instead of failing.
    switch (command) {
    case Graft:
        return std::make_unique<HxPGESetGraftTargetFacesAction>();
    case AutoHide:
        return std::make_unique<HxPGESetAutoHideFacesAction>();
    case CreateRigidFollow:
        return std::make_unique<HxPGECreateRigidFollowNodeFromSelectionAction>();
    default:
        return std::make_unique<HxPGESetRigidFollowReferenceAction>();
    }
}

// What one run of a command showed.
struct Seen
{
    // Message boxes are listed here as well, so comparing against a one-element list also proves
    // that no second dialog or warning followed the first.
    QStringList dialogs; // window titles, in the order they opened
    QString dialogName;
    QString className;
    QString labelText;
    // Filled from whichever of the two widgets the dialog contains, and left empty for the name
    // dialog, which has neither.
    QStringList rows; // list rows, or the picker's offered nodes
    QStringList greyed; // the picker's nodes shown but not offered
    QVector<int> rowData; // each list row's Qt::UserRole value
    bool singleSelection = false;
    QString warningText;
    // Kept only to compare addresses; the box may already be gone when the test looks at this, so
    // it must not be dereferenced.
    QWidget* warningParent = nullptr;
};

// Answers every dialog a command opens: a message box is recorded and
// closed with OK; the figure dialog, the name dialog and the node picker are
// recorded and handed to `answer`, which chooses and closes.
HxModalAnswer::Answer recorder(Seen& seen, std::function<void(QDialog*)> answer)
{
    // The record is captured by reference and must outlive the modal run, as it does in run(). The
    // answer is copied, so a temporary lambda may be passed in.
    return [&seen, answer](QWidget* modal) {
        seen.dialogs << modal->windowTitle();
        // A QMessageBox is a QDialog too, so this test has to come first. The early return keeps a
        // warning away from `answer`, which expects one of the command's own dialogs.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen.warningText = box->text();
            seen.warningParent = box->parentWidget();
            HxModalAnswer::press(QStringLiteral("OK"))(box);
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(modal);
        seen.dialogName = modal->objectName();
        seen.className = QLatin1String(modal->metaObject()->className());
        // Each lookup goes by object name and gives null in the other dialogs, so one recorder
        // serves them all and leaves the fields that do not apply at their defaults.
        if (auto* list = modal->findChild<QListWidget*>(QStringLiteral("FigureAndConditionalGraftDlgListView"))) {
            for (int i = 0; i < list->count(); ++i) {
                seen.rows << list->item(i)->text();
                seen.rowData << list->item(i)->data(Qt::UserRole).toInt();
            }
            seen.singleSelection = list->selectionMode() == QAbstractItemView::SingleSelection;
        }
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("FigureAndConditionalGraftDlgLbl")))
            seen.labelText = label->text();
        if (auto* tree = modal->findChild<QTreeWidget*>(QStringLiteral("HxNodeDlgTree"))) {
            // The iterator visits a parent before its children, so greyed lists ancestors from the
            // top down. The conditional yields a reference to one of the two lists, and the text
            // is appended to that one.
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                ((*it)->flags() & Qt::ItemIsSelectable ? seen.rows : seen.greyed) << (*it)->text(0);
        }
        // Runs last because it closes the dialog; the widgets have to be read while they still
        // show what was offered.
        answer(dialog);
    };
}

// Chooses the list row (or picker entry) of that text and presses OK; none: OK with nothing chosen.
std::function<void(QDialog*)> choose(const QString& text)
{
    return HxModalAnswer::chooseRow(text);
}

std::function<void(QDialog*)> cancel()
{
    // Needs nothing but a QDialog, so the same answer serves the figure dialog, the name dialog
    // and the node picker.
    return [](QDialog* dialog) { dialog->reject(); };
}

// Types a name into the rigid follow node dialog and presses OK.
std::function<void(QDialog*)> typeName(const QString& name)
{
    // The name is captured by value, since the returned function runs later, when the caller's
    // temporary string is gone.
    return [name](QDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("HxCreateRigidFollowNodeDlgNameLE"));
        // Without the edit field the dialog is still closed, so that the modal loop ends and the
        // test fails on its later checks rather than hanging.
        if (!edit) {
            dialog->reject();
            return;
        }
        edit->setText(name);
        HxModalAnswer::press(QStringLiteral("OK"))(dialog);
    };
}

// Flattens a fitting record into one line, so that a single string comparison covers every field
// and a failure prints the whole record. Welding vertices 0 and 1 on a mesh of 8 facets and 14
// vertices reads "counts 8/14 hidden {} weld {0,1} on 8/14".
QString fittingOf(const HxFittingData& data)
{
    auto list = [](const QVector<int>& v) {
        QStringList parts;
        for (int i : v)
            parts << QString::number(i);
        return parts.join(QLatin1Char(','));
    };
    // Each arg() call fills the lowest marker still open, so the order of the calls must match the
    // numbering. The two lists go in together through the two-string overload, which fills %3 and
    // %4 in one pass.
    return QStringLiteral("counts %1/%2 hidden {%3} weld {%4} on %5/%6")
        .arg(data.getFollowTargetFaceCount())
        .arg(data.getFollowTargetVertexCount())
        .arg(list(data.getFollowTargetHiddenFaces()), list(data.getWeldPoints()))
        .arg(data.getWeldPointsFaceCount())
        .arg(data.getWeldPointsVertexCount());
}

} // namespace

// Each test sets up a selection and perhaps modifiers, triggers a command through run(), then
// compares what the dialogs showed (Seen) and what the scene holds afterwards. Where nothing may
// change, records() is taken before and after and the two lists are compared whole.
class TestFittingActions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these around each data row, not just around each function, so every row starts
    // with a fresh environment, scene, tool and selection.
    void init();
    void cleanup();

    // A slot with the suffix _data fills the table for the slot of the same name without it; Qt
    // Test finds the pair by name, so both must be renamed together.
    void figureDialogRows_data();
    void figureDialogRows();
    void writePaths_data();
    void writePaths();
    void nothingWritten_data();
    void nothingWritten();
    void propAsCurrentNodeDoesNothing_data();
    void propAsCurrentNodeDoesNothing();
    void selectionErrors_data();
    void selectionErrors();
    void inactiveToolDoesNothing_data();
    void inactiveToolDoesNothing();

    void rigidFollowNodeCreated_data();
    void rigidFollowNodeCreated();
    void rigidFollowNameDialog();
    void sameNameGetsUniqueLabels();
    void createdNodeDeletedBeforeUse();
    void referencePickerOffersFollowersOfTarget_data();
    void referencePickerOffersFollowersOfTarget();

private:
    // Runs the command, answering its dialogs.
    Seen run(int command, std::function<void(QDialog*)> answer);
    // The jacket's modifiers, in list order: "S" a skin binding, any other
    // letter a conditional graft of that name whose enable label is "Enable <name>".
    void giveModifiers(HxFigure* figure, const QString& kinds);
    HxConditionalGraftModifier* graftNamed(HxFigure* figure, const QString& name) const;
    // Every fitting record of the scene, one line each, to see exactly what changed.
    QStringList records() const;

    // The scene's nodes are built inside this environment, so the pointers in m_scene are of use
    // only until cleanup() resets it.
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    HxPolygonGroupEditorTool* m_tool = nullptr;
};

void TestFittingActions::init()
{
    // The order counts: the scene is built in the environment, the fitted figure is added to that
    // scene, and the tool needs the figure for setNode.
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
    m_scene.addFittedFigure(m_env->scene());
    m_tool = new HxPolygonGroupEditorTool;
    HxViewportMgr* viewports = m_env->window()->getViewportMgr();
    viewports->addTool(m_tool);
    // The commands do nothing without an active tool, as inactiveToolDoesNothing checks, so the
    // tool is both registered and activated. Tests that want another node call setNode again.
    viewports->setActiveTool(m_tool);
    m_tool->setNode(m_scene.figure);
}

void TestFittingActions::cleanup()
{
    // Runs the event loop until no answer is outstanding or the wait times out, so that an answer
    // left over from one test does not reach into the next one's dialogs.
    QTRY_COMPARE(HxModalAnswer::pending(), 0);
    m_tool = nullptr;
    m_env.reset();
}

Seen TestFittingActions::run(int command, std::function<void(QDialog*)> answer)
{
    Seen seen;
    // A new action for each run, so two runs in one test, as in sameNameGetsUniqueLabels, share no
    // state except the scene itself.
    std::unique_ptr<HxAction> action = makeAction(command);
    HxModalAnswer::whileRunning([&] { action->trigger(); }, recorder(seen, answer));
    return seen;
}

void TestFittingActions::giveModifiers(HxFigure* figure, const QString& kinds)
{
    // The string is read left to right: "SAB" adds a skin binding, then graft A, then graft B. An
    // empty string adds nothing. The figure must already have an object, because the modifiers
    // hang on that.
    for (const QChar kind : kinds) {
        if (kind == QLatin1Char('S')) {
            figure->getObject()->addModifier(new HxSkinBinding);
            continue;
        }
        auto* graft = new HxConditionalGraftModifier(QString(kind));
        // Name and label differ deliberately: the dialog rows show the label ("Jacket : Enable
        // C"), while records() prints the name ("Jacket : C").
        graft->getEnableControl()->setLabel(QStringLiteral("Enable ") + kind);
        figure->getObject()->addModifier(graft);
    }
}

HxConditionalGraftModifier* TestFittingActions::graftNamed(HxFigure* figure, const QString& name) const
{
    const HxObject* object = figure->getObject();
    for (int i = 0; i < object->getNumModifiers(); ++i) {
        auto* graft = qobject_cast<HxConditionalGraftModifier*>(object->getModifier(i));
        if (graft && graft->getName() == name)
            return graft;
    }
    return nullptr;
}

// Gives one line per figure followed by one per conditional graft on it, in scene and modifier
// order, so the position of a line in the result is predictable. Skeletons that are not figures
// are skipped.
QStringList TestFittingActions::records() const
{
    QStringList out;
    for (QListIterator<HxSkeleton*> it = m_env->scene()->skeletonListIterator(); it.hasNext();) {
        auto* figure = qobject_cast<HxFigure*>(it.next());
        if (!figure)
            continue;
        out << figure->getName() + QStringLiteral(": ") + fittingOf(figure->getFittingData());
        const HxObject* object = figure->getObject();
        // The object is tested in the loop condition because a figure may have none, such as
        // "Empty" in selectionErrors; it then contributes just its own line.
        for (int i = 0; object && i < object->getNumModifiers(); ++i) {
            if (auto* graft = qobject_cast<HxConditionalGraftModifier*>(object->getModifier(i))) {
                QStringList cull;
                for (int f : graft->getSelfCullFaces())
                    cull << QString::number(f);
                // The four texts are filled in one pass and the count last. A written self-cull
                // reads "Figure : T: counts 0/0 hidden {} weld {} on 0/0 self-cull {0,6} on 8".
                out << QStringLiteral("%1 : %2: %3 self-cull {%4} on %5")
                           .arg(figure->getName(), graft->getName(), fittingOf(graft->getFittingData()), cull.join(QLatin1Char(',')))
                           .arg(graft->getSelfCullTargetFacetCount());
            }
        }
    }
    return out;
}

void TestFittingActions::figureDialogRows_data()
{
    QTest::addColumn<bool>("graft");
    QTest::addColumn<QString>("jacketModifiers");
    QTest::addColumn<QString>("figureModifiers");
    QTest::addColumn<bool>("secondFitted"); // a second fitted figure, "Gloves", after the jacket
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("graft: the fitted figure") << true << "" << "" << false << QStringList{"Jacket"};
    QTest::newRow("auto-hide: the fitted figure") << false << "" << "" << false << QStringList{"Jacket"};
    QTest::newRow("graft: never the target or its modifiers") << true << "" << "SAB" << false << QStringList{"Jacket"};
    // Auto-hide offers the target's modifiers ahead of the fitted figures, but has no row for the
    // target itself. The graft row above has the same modifiers and expects none of them.
    QTest::newRow("auto-hide: the target's own modifiers")
        << false << "" << "SAB" << false << QStringList{"Figure : Enable B", "Figure : Enable A", "Jacket"};
    // Modifiers are expected from the last one back to the skin binding: "SCD" holds the binding
    // at 0, C at 1 and D at 2, which gives D, then C.
    QTest::newRow("two modifiers below the figure's row")
        << true << "SCD" << "" << false << QStringList{"Jacket", "Jacket : Enable D", "Jacket : Enable C"};
    QTest::newRow("modifiers before the skin binding left out")
        << true << "ASBC" << "" << false << QStringList{"Jacket", "Jacket : Enable C", "Jacket : Enable B"};
    QTest::newRow("without a skin binding every modifier, last first")
        << false << "AB" << "" << false << QStringList{"Jacket", "Jacket : Enable B", "Jacket : Enable A"};
    QTest::newRow("a skin binding last: no modifier") << true << "AS" << "" << false << QStringList{"Jacket"};
    QTest::newRow("figures in scene order")
        << true << "SC" << "" << true << QStringList{"Jacket", "Jacket : Enable C", "Gloves"};
}

void TestFittingActions::figureDialogRows()
{
    QFETCH(bool, graft);
    QFETCH(QString, jacketModifiers);
    QFETCH(QString, figureModifiers);
    QFETCH(bool, secondFitted);
    QFETCH(QStringList, rows);

    giveModifiers(m_scene.jacket, jacketModifiers);
    giveModifiers(m_scene.figure, figureModifiers);
    if (secondFitted) {
        // Joins the scene after the jacket, so its row must come after the jacket's own modifiers:
        // Jacket, Jacket : Enable C, Gloves.
        auto* gloves = new HxFigure(QStringLiteral("Gloves"));
        gloves->setObject(new HxObject(QStringLiteral("GlovesObject")));
        gloves->setFollowTarget(m_scene.figure);
        m_env->scene()->addNode(gloves);
    }
    // A figure of the host's plain skeleton class is no fitted figure and is not offered.
    m_env->scene()->addNode(new HxSkeleton(QStringLiteral("Plain")));
    // The expected rows and the label text quote this string, so it is set here rather than left
    // to the fixture.
    m_scene.figure->setLabel(QStringLiteral("Figure"));
    m_scene.select(0, {1});

    // The rows are recorded before the answer runs, so cancelling is enough to inspect the list.
    const Seen seen = run(graft ? Graft : AutoHide, cancel());
    const QString kind = graft ? QStringLiteral("Graft Faces") : QStringLiteral("Auto-Hide Faces");
    QCOMPARE(seen.dialogs, QStringList{QStringLiteral("Set ") + kind});
    QCOMPARE(seen.dialogName, QStringLiteral("HxFigureAndConditionalGraftDlg"));
    QCOMPARE(seen.className, QStringLiteral("HxFigureAndConditionalGraftDlg"));
    // The kind is lower-cased inside the sentence but not in the title: "Set Graft Faces" goes
    // with "the selected graft faces on the "Figure" figure".
    QCOMPARE(seen.labelText, QStringLiteral("Select which item to assign the selected %1 on the \"Figure\" figure to:").arg(kind.toLower()));
    QCOMPARE(seen.rows, rows);
    // Each row must carry its own position in Qt::UserRole, so three rows give 0, 1, 2, modifier
    // rows counted along with figure rows.
    QVector<int> indices;
    for (int i = 0; i < rows.size(); ++i)
        indices << i;
    QCOMPARE(seen.rowData, indices);
    QVERIFY(seen.singleSelection);
}

void TestFittingActions::writePaths_data()
{
    QTest::addColumn<bool>("graft");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("expected"); // records() after the command

    // Selected: q0 (0, 1, 5, 4) and t6 (8, 9, 12) of the figure's 8 facets and 14 vertices.
    const QString none = QStringLiteral("counts 0/0 hidden {} weld {} on 0/0");
    const QString noCull = QStringLiteral(" self-cull {} on 0");
    const QString counts = QStringLiteral("counts 8/14 ");
    // Grafting stores vertices, not facets: the corners 0, 1, 5, 4 and 8, 9, 12 merge into one
    // ascending list. The facet and vertex counts of the target are written twice, once for
    // following and once for the weld points.
    const QString weld = QStringLiteral("hidden {} weld {0,1,4,5,8,9,12} on 8/14");
    // Auto-hide stores the facet indexes themselves and leaves the weld list and its counts at
    // zero.
    const QString hidden = QStringLiteral("hidden {0,6} weld {} on 0/0");
    // Records in scene order: the figure (the target) and its modifier T, then the jacket and its modifier C.
    QTest::newRow("graft on the figure") << true << "Jacket"
                                         << QStringList{"Figure: " + none, "Figure : T: " + none + noCull,
                                                        "Jacket: " + counts + weld, "Jacket : C: " + none + noCull};
    QTest::newRow("graft on a modifier") << true << "Jacket : Enable C"
                                         << QStringList{"Figure: " + none, "Figure : T: " + none + noCull, "Jacket: " + none,
                                                        "Jacket : C: " + counts + weld + noCull};
    QTest::newRow("auto-hide on the figure") << false << "Jacket"
                                             << QStringList{"Figure: " + none, "Figure : T: " + none + noCull,
                                                            "Jacket: " + counts + hidden, "Jacket : C: " + none + noCull};
    QTest::newRow("auto-hide on a modifier") << false << "Jacket : Enable C"
                                             << QStringList{"Figure: " + none, "Figure : T: " + none + noCull, "Jacket: " + none,
                                                            "Jacket : C: " + counts + hidden + noCull};
    // A modifier on the target itself does not follow another mesh, so its fitting record stays at
    // zero. The facets go into its self-cull list, together with the facet count 8.
    QTest::newRow("auto-hide on the target's modifier: self-cull")
        << false << "Figure : Enable T"
        << QStringList{"Figure: " + none, "Figure : T: " + none + " self-cull {0,6} on 8", "Jacket: " + none,
                       "Jacket : C: " + none + noCull};
}

void TestFittingActions::writePaths()
{
    QFETCH(bool, graft);
    QFETCH(QString, row);
    QFETCH(QStringList, expected);

    // The binding comes before C because a modifier ahead of it would not be offered. T stands on
    // a figure given no binding here, where it is offered as well.
    giveModifiers(m_scene.jacket, QStringLiteral("SC"));
    giveModifiers(m_scene.figure, QStringLiteral("T"));
    m_scene.figure->setLabel(QStringLiteral("Figure"));
    // Vertices and edges selected too: only the facets count.
    m_scene.select(0, {0, 6});
    // Edges 3 and 4 here, vertices on the next line. Vertices 2, 3 and 7 are not corners of facets
    // 0 or 6, so they would show up in the weld list if the command read the vertex selection.
    m_scene.select(1, {3, 4});
    m_scene.select(2, {2, 3, 7});

    const Seen seen = run(graft ? Graft : AutoHide, choose(row));
    // Checked before the records, so that a missing row fails with the offered rows printed
    // instead of as a puzzling difference in the written data.
    QVERIFY2(seen.rows.contains(row), qPrintable(seen.rows.join(QLatin1Char('|'))));
    QCOMPARE(records(), expected);
}

void TestFittingActions::nothingWritten_data()
{
    QTest::addColumn<int>("command");
    // True chooses a row and then cancels; false tries to press OK with no row selected.
    QTest::addColumn<bool>("chooseRow");
    QTest::newRow("graft: cancelled") << int(Graft) << true;
    QTest::newRow("graft: OK grey without a row") << int(Graft) << false;
    QTest::newRow("auto-hide: cancelled") << int(AutoHide) << true;
    QTest::newRow("auto-hide: OK grey without a row") << int(AutoHide) << false;
}

void TestFittingActions::nothingWritten()
{
    QFETCH(int, command);
    QFETCH(bool, chooseRow);

    giveModifiers(m_scene.jacket, QStringLiteral("SC"));
    m_scene.select(0, {2});
    const QStringList before = records();
    // Cancel with a row chosen; without one, OK is grey and says why.
    bool greyWithout = false;
    bool onWith = false;
    QString why;
    // The two lambdas have different types, so both are wrapped in std::function to give the
    // conditional expression a common one.
    const Seen seen = run(command, chooseRow ? std::function<void(QDialog*)>([](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        list->setCurrentRow(0);
        dialog->reject();
    })
                                             : std::function<void(QDialog*)>([&](QDialog* dialog) {
                                                   auto* list = dialog->findChild<QListWidget*>();
                                                   auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("HxFigureAndConditionalGraftDlgOkBtn"));
                                                   greyWithout = ok && !ok->isEnabled();
                                                   // The tooltip is read while no row is selected yet,
                                                   // as that is the state it has to explain.
                                                   why = ok ? ok->toolTip() : QString();
                                                   list->setCurrentRow(0);
                                                   onWith = ok && ok->isEnabled();
                                                   // Takes the selection away again, to show that OK
                                                   // follows it in both directions and not just on the
                                                   // first choice.
                                                   list->clearSelection();
                                                   greyWithout = greyWithout && !ok->isEnabled();
                                                   // Clicking a disabled button does nothing in Qt, so
                                                   // the dialog is still open afterwards and needs the
                                                   // reject below to end.
                                                   ok->click();
                                                   dialog->reject();
                                               }));
    // The flags are set just by the second answer; in the cancelled rows they keep their initial
    // values and mean nothing.
    if (!chooseRow) {
        QVERIFY(greyWithout);
        QVERIFY(onWith);
        QCOMPARE(why, QStringLiteral("Choose the figure or modifier to record the faces on."));
    }
    QCOMPARE(seen.dialogs.size(), 1);
    // Jacket and its modifier C. This also confirms that row 0 existed when the answers selected
    // it.
    QCOMPARE(seen.rows.size(), 2);
    QCOMPARE(records(), before);
}

void TestFittingActions::propAsCurrentNodeDoesNothing_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("graft") << int(Graft);
    QTest::newRow("auto-hide") << int(AutoHide);
}

void TestFittingActions::propAsCurrentNodeDoesNothing()
{
    QFETCH(int, command);
    m_tool->setNode(m_scene.prop);
    // A facet of the prop is marked directly in its mesh flags, so an empty selection cannot be
    // the reason why nothing opens. The OR keeps the facet's other flags.
    m_scene.propShape->getFacetMesh()->getFacetFlagsPtr()[0] |= HxFacetMesh::c_facetSelected;
    const QStringList before = records();
    std::unique_ptr<HxAction> action = makeAction(command);
    // Unlike the cases in selectionErrors, not even a warning may appear here.
    QVERIFY2(HxModalAnswer::noneOpens([&] { action->trigger(); }), qPrintable(HxModalAnswer::lastMismatch()));
    QCOMPARE(records(), before);
}

void TestFittingActions::selectionErrors_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("text");

    const struct
    {
        // A plain C string because addRow formats its row name printf-style with %s.
        const char* label;
        int command;
        QString noNode;
        QString noFacets;
    } commands[] = {
        {"graft", Graft, c_needsFigureFacets, c_needsFigureFacets},
        {"auto-hide", AutoHide, c_needsFigureFacets, c_needsFigureFacets},
        {"create rigid follow node", CreateRigidFollow, c_needsFacets, c_needsFacets},
        {"set reference", SetReference, c_needsFacets, c_needsFacets},
    };
    // Crosses the four commands with four situations, which makes 16 rows.
    for (const auto& c : commands) {
        QTest::addRow("%s: no node", c.label) << c.command << "no node" << c.noNode;
        QTest::addRow("%s: a figure without geometry", c.label) << c.command << "no geometry" << c_needsGeometry;
        QTest::addRow("%s: nothing selected", c.label) << c.command << "nothing selected" << c.noFacets;
        QTest::addRow("%s: only vertices and edges selected", c.label) << c.command << "no facets" << c.noFacets;
    }
}

void TestFittingActions::selectionErrors()
{
    QFETCH(int, command);
    QFETCH(QString, situation);
    QFETCH(QString, text);

    // "nothing selected" has no branch: the scene as init() leaves it, with the figure on the tool
    // and no selection, is already that case.
    if (situation == QLatin1String("no node")) {
        m_tool->setNode(nullptr);
    } else if (situation == QLatin1String("no geometry")) {
        // Never given an object, which is what makes it a figure without geometry.
        auto* empty = new HxFigure(QStringLiteral("Empty"));
        m_env->scene()->addNode(empty);
        m_tool->setNode(empty);
    } else if (situation == QLatin1String("no facets")) {
        m_scene.select(1, {0, 1});
        // Vertices 0, 1 and 5 are three of the four corners of facet 0, and still must not count
        // as a selected facet.
        m_scene.select(2, {0, 1, 5});
    }
    // Taken after the situation is set up, because the "Empty" figure adds both a node and a
    // record line of its own.
    const QStringList before = records();
    const int nodes = m_env->scene()->getNumNodes();

    // The warning is answered by the recorder itself; cancel() comes into play only if a command
    // wrongly gets as far as its own dialog, whose title would then fail the comparison.
    const Seen seen = run(command, cancel());
    QCOMPARE(seen.dialogs, QStringList{c_selectionError});
    QCOMPARE(seen.warningText, text);
    QCOMPARE(seen.warningParent, static_cast<QWidget*>(m_env->window()));
    QCOMPARE(records(), before);
    QCOMPARE(m_env->scene()->getNumNodes(), nodes);
}

void TestFittingActions::inactiveToolDoesNothing_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("graft") << int(Graft);
    QTest::newRow("auto-hide") << int(AutoHide);
    QTest::newRow("create rigid follow node") << int(CreateRigidFollow);
    QTest::newRow("set reference") << int(SetReference);
}

void TestFittingActions::inactiveToolDoesNothing()
{
    QFETCH(int, command);
    // With a facet selected and the node still on the tool, the missing active tool is the one
    // thing left to stop the command.
    m_scene.select(0, {0});
    m_env->window()->getViewportMgr()->setActiveTool(nullptr);
    const int nodes = m_env->scene()->getNumNodes();
    std::unique_ptr<HxAction> action = makeAction(command);
    QVERIFY2(HxModalAnswer::noneOpens([&] { action->trigger(); }), qPrintable(HxModalAnswer::lastMismatch()));
    QCOMPARE(m_env->scene()->getNumNodes(), nodes);
}

void TestFittingActions::rigidFollowNodeCreated_data()
{
    QTest::addColumn<QVector<int>>("facets");
    QTest::addColumn<bool>("onBone");
    QTest::addColumn<QVector3D>("figurePos");
    // Given relative to the figure. It is the middle of a bounding box, not the mean of the
    // corners, which for a triangle generally is a different point. Facet 0 alone centres at x -1;
    // adding facet 2 moves that to x 0.
    QTest::addColumn<QVector3D>("centre"); // of the box around the selected facets' corners

    QTest::newRow("a quad: four corners") << QVector<int>{0} << false << QVector3D() << QVector3D(-1, 0.5f, 0);
    QTest::newRow("a triangle: three corners") << QVector<int>{6} << false << QVector3D() << QVector3D(-1, 2.5f, 0);
    QTest::newRow("a quad and a triangle") << QVector<int>{5, 7} << false << QVector3D() << QVector3D(1, 2, 0);
    QTest::newRow("apart") << QVector<int>{0, 2} << false << QVector3D() << QVector3D(0, 0.5f, 0);
    QTest::newRow("a bone selected") << QVector<int>{6} << true << QVector3D() << QVector3D(-1, 2.5f, 0);
    // Placed at the centre relative to the figure, then handed to the bone where it stands.
    QTest::newRow("a bone of a moved figure") << QVector<int>{0} << true << QVector3D(2, 0, -1) << QVector3D(-1, 0.5f, 0);
    QTest::newRow("a moved figure") << QVector<int>{0} << false << QVector3D(3, 0, 0) << QVector3D(-1, 0.5f, 0);
}

void TestFittingActions::rigidFollowNodeCreated()
{
    QFETCH(QVector<int>, facets);
    QFETCH(bool, onBone);
    QFETCH(QVector3D, figurePos);
    QFETCH(QVector3D, centre);

    m_scene.figure->setWSPos(figurePos);
    // Set after the figure, so the bone's world position is known exactly whatever moving the
    // figure does to it.
    m_scene.chest->setWSPos(figurePos + QVector3D(0, 1.5f, 0));
    if (onBone)
        m_tool->setNode(m_scene.chest);
    m_scene.select(0, facets);
    m_scene.select(2, {3}); // a selected vertex outside the facets is no corner
    // Counts top-level nodes only, and before the run, so a new node left at the top level would
    // raise it by one.
    const int top = m_env->scene()->getNumNodes();

    const Seen seen = run(CreateRigidFollow, typeName(QStringLiteral("Hat")));
    QCOMPARE(seen.dialogs, QStringList{QStringLiteral("Create Rigid Follow Node")});
    QCOMPARE(seen.className, QStringLiteral("HxCreateRigidFollowNodeDlg"));

    auto* hat = qobject_cast<HxRigidFollowNode*>(m_env->scene()->findNode(QStringLiteral("Hat")));
    // Null if the node is missing or of another class; checking it here protects the calls that
    // follow.
    QVERIFY(hat);
    QCOMPARE(m_env->scene()->getNumNodes(), top); // no longer a top-level node
    QCOMPARE(hat->getNodeParent(), onBone ? static_cast<HxNode*>(m_scene.chest) : static_cast<HxNode*>(m_scene.figure));
    QCOMPARE(hat->getWSPos(), figurePos + centre);
    // For the bone of the moved figure: the chest is at (2, 1.5, -1) and the node at (1, 0.5, -1),
    // so its local position is (-1, -1, 0). Under the figure it is simply the centre.
    QCOMPARE(hat->getLocalPos(), onBone ? figurePos + centre - m_scene.chest->getWSPos() : centre);
    // The figure is followed even when a bone was the current node; the bone only becomes the
    // parent.
    QCOMPARE(hat->getFollowTarget(), static_cast<HxNode*>(m_scene.figure));
    // The vertex count of the whole figure mesh, not the number of corners of the chosen facets.
    QCOMPARE(hat->getVertexCount(), 14);
    QCOMPARE(hat->getGroup()->getReferenceFacetIndexes(m_scene.shape), facets);
    QVERIFY(hat->isFollowing());

    // It stands on the figure's mesh where the viewport shows it: seen from
    // behind (the prop hangs in front), what lies under it, its own marker
    // left out, is the figure.
    Hx3DViewport viewport;
    // At this size pixel (100, 100) is the middle of the view, which is where the camera's target
    // appears.
    viewport.resize(200, 200);
    viewport.getCamera()->setWSPos(hat->getWSPos() - QVector3D(0, 0, 10));
    viewport.getCamera()->setTarget(hat->getWSPos());
    hat->setVisible(false);
    const HxNode* under = viewport.pickOnNode(QPoint(100, 100));
    // A pick on the figure may return one of its bones instead, so a node whose skeleton is the
    // figure is accepted too.
    QVERIFY(under && (under == m_scene.figure || under->getSkeleton() == m_scene.figure));
}

void TestFittingActions::rigidFollowNameDialog()
{
    m_scene.select(0, {1});
    // Separate variables, because the refusal box opens while the name dialog is still being
    // answered and gets an inner handler of its own. That handler has to be in place before OK is
    // pressed, since the press does not return until the box is closed.
    QWidget* dialog = nullptr;
    QString warningTitle, warningText;
    QWidget* warningParent = nullptr;
    bool stayedOpen = false;
    QString labelText;
    Seen seen = run(CreateRigidFollow, [&](QDialog* d) {
        dialog = d;
        labelText = d->findChild<QLabel*>(QStringLiteral("HxCreateRigidFollowNodeDlgNameLbl"))->text();
        // An empty name is refused over the dialog, which stays open.
        HxModalAnswer::whileRunning([&] { HxModalAnswer::press(QStringLiteral("OK"))(d); }, [&](QWidget* box) {
            warningTitle = box->windowTitle();
            warningText = qobject_cast<QMessageBox*>(box)->text();
            warningParent = box->parentWidget();
            HxModalAnswer::press(QStringLiteral("OK"))(box);
        });
        // Has to be read before the reject, which hides the dialog in any case.
        stayedOpen = d->isVisible();
        d->reject();
    });
    QCOMPARE(seen.dialogName, QStringLiteral("HxCreateRigidFollowNodeDlg"));
    QCOMPARE(labelText, QStringLiteral("Name:"));
    QCOMPARE(warningTitle, QStringLiteral("Empty Name"));
    QCOMPARE(warningText, QStringLiteral("Please enter a name for the Rigid Follow Node."));
    // The box belongs to the name dialog here, whereas the selection errors belong to the main
    // window.
    QCOMPARE(warningParent, dialog);
    QVERIFY(stayedOpen);
    // Cancelled: no node was made.
    int followers = 0;
    // Walks the whole tree, because a created node ends up under the figure or a bone, where a
    // count of top-level nodes would miss it. It is a std::function so that the lambda can call
    // itself by name.
    std::function<void(HxNode*)> count = [&](HxNode* n) {
        followers += qobject_cast<HxRigidFollowNode*>(n) != nullptr;
        for (int i = 0; i < n->getNumNodeChildren(); ++i)
            count(n->getNodeChild(i));
    };
    for (int i = 0; i < m_env->scene()->getNumNodes(); ++i)
        count(m_env->scene()->getNode(i));
    QCOMPARE(followers, 0);
}

void TestFittingActions::sameNameGetsUniqueLabels()
{
    m_scene.select(0, {1});
    // A bone already carries the label asked for.
    run(CreateRigidFollow, typeName(QStringLiteral("chest")));
    // Same name and same selection again: the second node must avoid both the bone's label and the
    // first node's.
    run(CreateRigidFollow, typeName(QStringLiteral("chest")));
    QList<HxRigidFollowNode*> made = m_scene.figure->findChildren<HxRigidFollowNode*>();
    // Also guards the indexing below.
    QCOMPARE(made.size(), 2);
    QStringList labels{made[0]->getLabel(), made[1]->getLabel()};
    // Sorted so that the check does not depend on the order in which findChildren returns the two
    // nodes.
    labels.sort();
    // The outer parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    QCOMPARE(labels, (QStringList{"chest 2", "chest 3"}));
    // Only the label is made unique; the name stays as typed, even when it is shared.
    QCOMPARE(made[0]->getName(), QStringLiteral("chest"));
    QCOMPARE(made[1]->getName(), QStringLiteral("chest"));
}

void TestFittingActions::createdNodeDeletedBeforeUse()
{
    m_scene.select(0, {1});
    // The node already exists when the press on OK returns, while the command still waits for its
    // dialog to finish. Deleting it in between means the command must notice that the node is gone
    // before it sets position, parent or target.
    run(CreateRigidFollow, [](QDialog* d) {
        typeName(QStringLiteral("Gone"))(d);
        // Deleted once made, before the command places it.
        delete hxScene->findNode(QStringLiteral("Gone"));
    });
    QVERIFY(!m_env->scene()->findNode(QStringLiteral("Gone")));
    // Looks for followers of whatever name, so a replacement node under the figure would be caught
    // as well.
    QVERIFY(m_scene.figure->findChildren<HxRigidFollowNode*>().isEmpty());
}

void TestFittingActions::referencePickerOffersFollowersOfTarget_data()
{
    QTest::addColumn<bool>("onBone");
    QTest::addColumn<bool>("accept");
    QTest::newRow("figure, chosen") << false << true;
    QTest::newRow("bone: the figure's followers, chosen") << true << true;
    QTest::newRow("cancelled") << false << false;
}

void TestFittingActions::referencePickerOffersFollowersOfTarget()
{
    QFETCH(bool, onBone);
    QFETCH(bool, accept);

    // Ring follows the figure, Badge the jacket, Loose nothing; Ring sits
    // under a bone, the others at the top level.
    auto follower = [&](const QString& name, HxNode* target, HxNode* parent) {
        // The target is set last, once the node is in the scene. A null parent means top level,
        // and a null target leaves the node following nothing.
        auto* node = new HxRigidFollowNode(name);
        if (parent)
            parent->addNodeChild(node);
        else
            m_env->scene()->addNode(node);
        node->getFollowTargetControl()->setValue(target);
        return node;
    };
    HxRigidFollowNode* ring = follower(QStringLiteral("Ring"), m_scene.figure, m_scene.hip);
    // The jacket is itself fitted to the figure, so this shows that followers of a fitted figure
    // are not counted as followers of its target.
    follower(QStringLiteral("Badge"), m_scene.jacket, nullptr);
    follower(QStringLiteral("Loose"), nullptr, nullptr);
    // Facet 7 is not in the new selection {0, 6}, so the result tells replacing apart from adding.
    const int old[] = {7};
    ring->getGroup()->setReferenceFacetIndexes(m_scene.shape, old, 1);
    // Matches the figure's 14 vertices; the check below makes sure that Ring really follows before
    // the command runs.
    ring->setVertexCount(14);
    // An arbitrary spot, so that a command which moved the node to the selected facets would be
    // found out by the position check at the end.
    ring->setWSPos(QVector3D(4, 4, 4));
    QVERIFY(ring->isFollowing());

    if (onBone)
        m_tool->setNode(m_scene.hip);
    m_scene.select(0, {0, 6});
    const Seen seen = run(SetReference, accept ? choose(QStringLiteral("Ring")) : cancel());
    QCOMPARE(seen.dialogs, QStringList{QStringLiteral("Select Node")});
    QCOMPARE(seen.className, QStringLiteral("HxNodeDlg"));
    // Badge and Loose must be missing altogether: they are in neither this list nor the greyed
    // one.
    QCOMPARE(seen.rows, QStringList{QStringLiteral("Ring")});
    // The nodes above it show where it is.
    QCOMPARE(seen.greyed, (QStringList{QStringLiteral("Figure"), QStringLiteral("hip")}));
    // Accepting replaces the old reference completely, and cancelling leaves {7} in place.
    QCOMPARE(ring->getGroup()->getReferenceFacetIndexes(m_scene.shape), accept ? QVector<int>({0, 6}) : QVector<int>({7}));
    // Nothing else of it changes: it stays where it was, following the new facets.
    QCOMPARE(ring->getWSPos(), QVector3D(4, 4, 4));
    QCOMPARE(ring->getFollowTarget(), static_cast<HxNode*>(m_scene.figure));
    // Setting a reference does not reparent the node, in contrast to creating one.
    QCOMPARE(ring->getNodeParent(), static_cast<HxNode*>(m_scene.hip));
    QVERIFY(ring->isFollowing());
}

// Supplies main() with the Qt application the dialogs need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFittingActions)
#include "tst_fittingactions.moc"
