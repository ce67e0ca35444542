// The script host's answers to the dialogs that commands open while a script
// runs: every kind of dialog answered with Host.answer, cancelled, left
// unanswered or given an answer that does not fit it; dialogs outside a
// script left alone; and the mesh's selection slots ignoring bad element
// types from C++. (tests/scripts/ drive the same through hxhost and the
// plug-in's own dialogs.)
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "app/hxscriptentries.h"
#include "app/hxscripthost.h"
#include "app/hxscriptparts.h"
#include "app/hxscriptshape.h"
#include "pane/hxgeometrygrouplistmodel.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxaction.h>
#include <hx/hxapp.h>
#include <hx/hxbasicdialog.h>
#include <hx/hxclassfactory.h>
#include <hx/hxcornerattributes.h>
#include <hx/hxplugin.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QScriptEngine>
#include <QTimer>
#include <QtTest>

#include <limits>
#include <memory>
#include <vector>

// Runs script text against the host's script API and compares the resulting text, value or error,
// with tables of expected strings; other tests call the C++ classes directly. Table rows travel
// from a _data slot to the test of the same name, which runs the script through run() when dialogs
// are involved or through evaluate() when scene objects are. buildScene() has to come before
// evaluate() and describeAll(), because it fills hxScene and the member pointers that both rely
// on. Comparing describeAll() before and after a script shows whether it changed the scene. The
// function declared here is the plug-in's C entry point, used to reach the class factories that
// scripts need.
extern "C" HxPlugin* getPluginDefinition();

namespace {

// Every signal of the watched objects, and which of them fired. A slot
// without arguments takes any signal, whatever its parameter types.
class SignalWatch : public QObject
{
    Q_OBJECT
public:
    // Connects each signal of the object to hit(), inherited ones included, since the loop starts
    // at method 0 and not at methodOffset(). Call it after the set-up is done, or the set-up's own
    // signals are recorded too.
    void watch(QObject* object)
    {
        const QMetaObject* meta = object->metaObject();
        // The slot is looked up by its text signature. If hit() is renamed or gains a parameter,
        // indexOfSlot() gives -1, no connection is made, and the watch stays empty whatever the
        // objects emit.
        const QMetaMethod hit = metaObject()->method(metaObject()->indexOfSlot("hit()"));
        for (int i = 0; i < meta->methodCount(); ++i) {
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                connect(object, meta->method(i), this, hit);
        }
    }
    QStringList fired() const { return m_fired; }

public slots:
    // Has to run as a direct slot call: sender() and senderSignalIndex() are only meaningful while
    // a signal is calling this slot.
    void hit()
    {
        const QMetaMethod signal = sender()->metaObject()->method(senderSignalIndex());
        // Records "Class.signal" with the class of the object itself, even if a base class
        // declares the signal. Parameter types are left out, so overloads of one signal look
        // alike.
        m_fired << sender()->metaObject()->className() + QStringLiteral(".") + QString::fromLatin1(signal.name());
    }

private:
    QStringList m_fired;
};

// Lists numbers in the order they are stored, so {5, 2} gives "5 2" and a changed order counts as
// a change in describeAll(). An empty vector gives an empty string.
QString joined(const QVector<int>& v)
{
    QStringList parts;
    for (int i : v)
        parts << QString::number(i);
    return parts.join(QLatin1Char(' '));
}

// Turns the button a message box returned into the text the tables expect. A button not listed
// here comes back as "none", so a dialog with other buttons needs a case of its own first.
QString buttonName(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Yes:
        return QStringLiteral("Yes");
    case QMessageBox::No:
        return QStringLiteral("No");
    case QMessageBox::Ok:
        return QStringLiteral("OK");
    case QMessageBox::Save:
        return QStringLiteral("Save");
    case QMessageBox::Discard:
        return QStringLiteral("Discard");
    default:
        return QStringLiteral("none");
    }
}

// Gives scripts a single value for both outcomes of a dialog. The word "cancelled" is an ordinary
// text, so a dialog whose accepted text is "cancelled" could not be told apart from one that was
// rejected.
QVariant orCancelled(bool ok, const QVariant& value)
{
    return ok ? value : QVariant(QStringLiteral("cancelled"));
}

} // namespace

// Opens each kind of modal dialog as commands do, and returns what was chosen.
class DialogOpener : public QObject
{
    Q_OBJECT
public slots:
    QString question(const QString& text)
    {
        // With no buttons named, QMessageBox::question() offers Yes and No. No is then the escape
        // button, which is why a cancelled question returns "No" and not "none".
        return buttonName(QMessageBox::question(nullptr, QStringLiteral("Delete Facets"), text));
    }
    QString twoQuestions()
    {
        // The first answer is stored before the second dialog opens. With both calls in one
        // expression C++ would not fix which operand runs first, and the test that answers are
        // taken in order would depend on the compiler.
        const QString first = question(QStringLiteral("First?"));
        return first + QLatin1Char(',') + question(QStringLiteral("Second?"));
    }
    QString warning()
    {
        // With no buttons named, the box has OK alone. There is nothing to decide, and the tables
        // expect such a warning to pass without an answer.
        return buttonName(QMessageBox::warning(nullptr, QStringLiteral("Export OBJ"), QStringLiteral("Select a node.")));
    }
    // A warning with a choice and no button that cancels.
    QString saveOrDiscard()
    {
        // Save has the accept role and Discard the destructive role. Neither is a reject or a No
        // button, so Qt finds no escape button and the dialog has no way to be cancelled.
        return buttonName(QMessageBox::warning(nullptr, QStringLiteral("Save"), QStringLiteral("Save the changes?"),
                                               QMessageBox::Save | QMessageBox::Discard));
    }
    // Returns the number entered or "cancelled". The dialog starts at the low end of the range, so
    // pressing OK without typing gives low.
    QVariant number(double low, double high)
    {
        bool ok = false;
        // The 4 is the number of decimals. On cancel getDouble() returns the starting value, which
        // could also be a real answer, so the ok flag is what tells the two apart.
        const double value = QInputDialog::getDouble(nullptr, QStringLiteral("Set Weight"), QStringLiteral("Weight :"), low,
                                                     low, high, 4, &ok);
        return orCancelled(ok, value);
    }
    QVariant whole(int low, int high)
    {
        bool ok = false;
        // The 1 is the step of the spin box, unlike the last number in number() above, which sets
        // the decimals.
        const int value = QInputDialog::getInt(nullptr, QStringLiteral("Subdivision Level"), QStringLiteral("Level:"), low,
                                               low, high, 1, &ok);
        return orCancelled(ok, value);
    }
    QVariant text()
    {
        bool ok = false;
        // The field is filled with "Region" beforehand, so pressing OK without entering a text
        // returns "Region". The table relies on this to tell a pressed button from a typed text.
        const QString value = QInputDialog::getText(nullptr, QStringLiteral("Rename Region"), QStringLiteral("Name:"),
                                                    QLineEdit::Normal, QStringLiteral("Region"), &ok);
        return orCancelled(ok, value);
    }
    // The result is the item's text even when the script answered with a row: row 2 comes back as
    // "Cone". With editable set, the dialog also accepts a text that is not one of the three.
    QVariant item(bool editable)
    {
        bool ok = false;
        const QString value = QInputDialog::getItem(nullptr, QStringLiteral("Shape"), QStringLiteral("Shape:"),
                                                    {QStringLiteral("Cube"), QStringLiteral("Sphere"), QStringLiteral("Cone")},
                                                    0, editable, &ok);
        return orCancelled(ok, value);
    }
    // A name dialog on the host's dialog base: one text field, OK and Cancel; the name.
    QVariant name()
    {
        HxBasicDialog dialog(nullptr, QStringLiteral("NameGroup"));
        dialog.setWindowTitle(QStringLiteral("Name Group"));
        auto* edit = new QLineEdit(QStringLiteral("Arm"));
        dialog.addWidget(edit);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // The field is read after exec() has returned but while the dialog is still in scope. It
        // is read on cancel too, where orCancelled() then drops the text.
        return orCancelled(accepted, edit->text());
    }
    // A list picker on the host's dialog base; the chosen row.
    QVariant pick()
    {
        HxBasicDialog dialog(nullptr, QStringLiteral("BonePicker"));
        dialog.setWindowTitle(QStringLiteral("Choose Bone"));
        auto* list = new QListWidget;
        list->addItems({QStringLiteral("Hip"), QStringLiteral("Chest"), QStringLiteral("Head")});
        dialog.addWidget(list);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // Returns the row number, counted from 0, so "Head" is 2. QListWidget reports -1 when no
        // item is current.
        return orCancelled(accepted, list->currentRow());
    }
};

// QtTest runs the private slots as tests in the order declared, and initTestCase() once before
// them. A slot named x_data fills the table for x, which then runs once per row; the names in
// QFETCH have to match the column names there. Helpers stay outside the slots section so that they
// are not run as tests.
class TestScriptHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void dialogsOutsideAScriptAreLeftAlone();
    void badElementTypesDoNothingForCpp();

    void readsGroups_data();
    void readsGroups();
    void groupCountsAreTheTrees_data();
    void groupCountsAreTheTrees();
    void writes_data();
    void writes();
    void shapeOfADeletedNodeThrows();

    void scriptObjectsCannotEndHostObjects_data();
    void scriptObjectsCannotEndHostObjects();
    void entriesRefuseInexactValues_data();
    void entriesRefuseInexactValues();
    void everyMethodForScriptsHasItsRow();
    void hostRefusesNonFiniteValues();
    void partKeepsWhatItsFacetsUse();
    void theGuideNamesEveryEntry();

private:
    // The fixture with every group kind, a fitted jacket with a graft
    // modifier "Hood", a morph "Smile" on the figure (deltas on 12 and 13), a
    // rigid follow node "Badge" on facet 1, facets 0 and 1, edge 3 and
    // vertex 12 selected and facets 2 and 7 hidden.
    void buildScene();
    // Everything the scripts may read or write, one line per record.
    QStringList describeAll() const;
    // Evaluates `script` in a fresh engine with S = Host.shape("Figure"),
    // M = the figure's morph and T = a Geometry Editor tool on the figure,
    // and the plug-in's classes; the value, or the uncaught error.
    QString evaluate(const QString& script);

    // Evaluates `script` with Host and Ask (a DialogOpener); the uncaught
    // error or "", and the value. A dialog still open after 5 s is closed and
    // reported, so a fault fails the test instead of hanging it.
    QString run(QScriptEngine& engine, const QString& script, QString* value);

    // First of the members, so it is destroyed last, after the scene record, the dialog opener and
    // the plug-in manager declared below it.
    std::unique_ptr<HxTestEnvironment> m_env;
    // Handed to each engine the tests set up, so the engines of different rows share one manager.
    HxPluginManager m_plugins;
    // Exposed to scripts as Ask by run(). It outlives the engines, which are locals of the tests.
    DialogOpener m_opener;
    // Raw pointers to what the last buildScene() made. They go stale when the scene is cleared or
    // a node is deleted, as shapeOfADeletedNodeThrows() does with prop, and are good again after
    // the next buildScene().
    HxTestScene m_scene;
    // This and the next two pointers are null until buildScene() sets them. describeAll() follows
    // them without a check.
    HxMorph* m_morph = nullptr;
    HxConditionalGraftModifier* m_hood = nullptr;
    HxRigidFollowNode* m_badge = nullptr;
};

void TestScriptHost::initTestCase()
{
    // Made once for the whole run and kept until the test object is destroyed, so the tests share
    // one environment and have to put the scene into a known state themselves.
    m_env = std::make_unique<HxTestEnvironment>();
}

QString TestScriptHost::run(QScriptEngine& engine, const QString& script, QString* value)
{
    // newQObject() leaves ownership with Qt by default, so the engine does not delete m_opener
    // when it goes away. Scripts can call its public slots by name.
    engine.globalObject().setProperty(QStringLiteral("Ask"), engine.newQObject(&m_opener));
    QString hung;
    // Declared after hung, so it is destroyed first, and its handler, which holds hung by
    // reference, can no longer run once hung is gone.
    QTimer watchdog;
    // evaluate() blocks this function, so the timer can fire only inside the event loop a modal
    // dialog runs. It repeats, so a script that opens a second dialog after the first was closed
    // still gets to its end.
    watchdog.setInterval(5000);
    connect(&watchdog, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            hung = QStringLiteral("dialog \"%1\" left open").arg(dialog->windowTitle());
            // Rejecting the dialog ends its exec(), which lets the script go on and evaluate()
            // return.
            dialog->done(QDialog::Rejected);
        }
    });
    watchdog.start();
    // After an uncaught exception evaluate() returns the exception itself, so value then holds the
    // error's text. This is why callers look at the returned error before they look at value.
    const QScriptValue result = engine.evaluate(script);
    *value = result.toString();
    // A hung dialog is reported ahead of a script error, because closing the dialog may itself
    // have led to that error.
    if (!hung.isEmpty())
        return hung;
    return engine.hasUncaughtException() ? engine.uncaughtException().toString() : QString();
}

void TestScriptHost::answers_data()
{
    // A row with an error leaves result empty, and answers() does not compare the value then. A
    // row without one has an empty error, which run() has to return exactly.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result"); // when there is no error
    QTest::addColumn<QString>("error");

    // Shared by the question rows. The text "Delete 3 facets?" and the title "Delete Facets" both
    // turn up in the expected messages, so changing either one means changing the errors below.
    const QString question = QStringLiteral("Ask.question(\"Delete 3 facets?\")");
    QTest::newRow("question, Yes") << "Host.answer('Yes'); " + question << "Yes" << "";
    QTest::newRow("question, No") << "Host.answer('No'); " + question << "No" << "";
    // Cancelling presses the escape button, and for a box with Yes and No that is No. The script
    // sees an ordinary "No", with no sign that the question was cancelled.
    QTest::newRow("question, cancelled is No") << "Host.answerCancel(); " + question << "No" << "";
    QTest::newRow("question, unanswered") << question << ""
                                          << "Error: No answer for dialog \"Delete Facets\": Delete 3 facets?";
    // A number is no way to pick a button, not even by position. The message names the kind of
    // answer expected and what was given.
    QTest::newRow("question, a number") << "Host.answer(1); " + question << ""
                                        << "Error: Dialog \"Delete Facets\" (\"Delete 3 facets?\") takes a button text (Yes, No), not the number 1.";
    QTest::newRow("question, a button it lacks")
        << "Host.answer('OK'); " + question << ""
        << "Error: Dialog \"Delete Facets\" (\"Delete 3 facets?\") has no button \"OK\"; its buttons are Yes, No.";
    // Answers form a queue: the first one given goes to the first dialog that opens.
    QTest::newRow("questions take answers in order") << "Host.answer('No'); Host.answer('Yes'); Ask.twoQuestions()"
                                                     << "No,Yes" << "";
    // The first failure closes the call's later dialogs unanswered: the queued Yes is left for the third question.
    QTest::newRow("a failure ends the call's dialogs")
        << "Host.answer('Maybe'); Host.answer('Yes'); var e = ''; try { Ask.twoQuestions(); } catch (x) { e = String(x); }"
           " e + ' / ' + Ask.question('Third?')"
        << "Error: Dialog \"Delete Facets\" (\"First?\") has no button \"Maybe\"; its buttons are Yes, No. / Yes" << "";

    // The single OK leaves no choice, so a missing answer is no error here. The row with Save and
    // Discard below has a choice and fails without one.
    QTest::newRow("warning, unanswered") << "Ask.warning()" << "OK" << "";
    QTest::newRow("warning, OK") << "Host.answer('OK'); Ask.warning()" << "OK" << "";
    QTest::newRow("warning with a choice, unanswered") << "Ask.saveOrDiscard()" << ""
                                                       << "Error: No answer for dialog \"Save\": Save the changes?";
    QTest::newRow("warning with a choice, Discard") << "Host.answer('Discard'); Ask.saveOrDiscard()" << "Discard" << "";
    // Fails because neither button cancels. Picking one of the two for the script would be a
    // decision it never made.
    QTest::newRow("warning with a choice, cancelled")
        << "Host.answerCancel(); Ask.saveOrDiscard()" << ""
        << "Error: Dialog \"Save\" (\"Save the changes?\") cannot be cancelled; its buttons are Save, Discard.";

    QTest::newRow("number") << "Host.answer(2.5); Ask.number(0, 10)" << "2.5" << "";
    // The ends of the range belong to it: 10 is accepted in 0 to 10.
    QTest::newRow("number, the top of the range") << "Host.answer(10); Ask.number(0, 10)" << "10" << "";
    // A value outside the range is refused and not moved to the nearest end, so the script learns
    // that 20 was not used.
    QTest::newRow("number, out of range") << "Host.answer(20); Ask.number(0, 10)" << ""
                                          << "Error: Dialog \"Set Weight\" (\"Weight :\") takes a number from 0 to 10, not the number 20.";
    // The text form is not read as a number, even when its characters spell one that would fit.
    QTest::newRow("number, a text") << "Host.answer({text: '2.5'}); Ask.number(0, 10)" << ""
                                    << "Error: Dialog \"Set Weight\" (\"Weight :\") takes a number from 0 to 10, not \"2.5\".";
    QTest::newRow("number, cancelled") << "Host.answerCancel(); Ask.number(0, 10)" << "cancelled" << "";
    QTest::newRow("number, unanswered") << "Ask.number(0, 10)" << ""
                                        << "Error: No answer for dialog \"Set Weight\": Weight :";
    QTest::newRow("whole number") << "Host.answer(3); Ask.whole(1, 5)" << "3" << "";
    // 2.5 lies within 1 to 5 but is refused, neither rounded nor cut to 2. The message says "whole
    // number", where the decimal dialog says "number".
    QTest::newRow("whole number, a fraction")
        << "Host.answer(2.5); Ask.whole(1, 5)" << ""
        << "Error: Dialog \"Subdivision Level\" (\"Level:\") takes a whole number from 1 to 5, not the number 2.5.";

    QTest::newRow("text") << "Host.answer({text: 'Left Arm'}); Ask.text()" << "Left Arm" << "";
    // The reverse of a text given to a number dialog: 3 is not turned into the text "3".
    QTest::newRow("text, a number") << "Host.answer(3); Ask.text()" << ""
                                    << "Error: Dialog \"Rename Region\" (\"Name:\") takes a text, not the number 3.";
    QTest::newRow("text, unanswered") << "Ask.text()" << "" << "Error: No answer for dialog \"Rename Region\": Name:";

    QTest::newRow("item by text") << "Host.answer({text: 'Sphere'}); Ask.item(false)" << "Sphere" << "";
    // Rows count from 0: Cube is 0, Sphere 1 and Cone 2. Row 3 is therefore the first one refused,
    // as the row further down expects.
    QTest::newRow("item by row") << "Host.answer(2); Ask.item(false)" << "Cone" << "";
    QTest::newRow("item, not in the list") << "Host.answer({text: 'Torus'}); Ask.item(false)" << ""
                                           << "Error: Dialog \"Shape\" (\"Shape:\") has no item \"Torus\".";
    // The same answer fails in the fixed list above. Only the editable flag passed to item()
    // differs.
    QTest::newRow("item, a new one typed") << "Host.answer({text: 'Torus'}); Ask.item(true)" << "Torus" << "";
    QTest::newRow("item, a row past the end") << "Host.answer(3); Ask.item(false)" << ""
                                              << "Error: Dialog \"Shape\" (\"Shape:\") has no row 3; its rows are 0 to 2.";

    QTest::newRow("list picker, row") << "Host.answer(1); Ask.pick()" << "1" << "";
    // A text picks the list item with that text, and pick() then reports its row, here 2 for Head.
    QTest::newRow("list picker, item") << "Host.answer({text: 'Head'}); Ask.pick()" << "2" << "";
    QTest::newRow("list picker, cancelled") << "Host.answerCancel(); Ask.pick()" << "cancelled" << "";
    // This dialog has a title but no message text, so the error ends after the title, without the
    // colon and text seen for the other dialogs.
    QTest::newRow("list picker, unanswered") << "Ask.pick()" << "" << "Error: No answer for dialog \"Choose Bone\".";
    // The answer here is -1, on the low side of the valid rows 0 to 2. A negative row is not taken
    // to mean "nothing selected".
    QTest::newRow("list picker, a row past the end") << "Host.answer(-1); Ask.pick()" << ""
                                                     << "Error: Dialog \"Choose Bone\" has no row -1; its rows are 0 to 2.";


    // A button's text presses that button whatever fields the dialog has; a text for a field has a form of its own.
    QTest::newRow("name dialog, its Cancel button") << "Host.answer('Cancel'); Ask.name()" << "cancelled" << "";
    // Pressing OK leaves the field as it was, so the name it started with, Arm, comes back.
    QTest::newRow("name dialog, its OK button") << "Host.answer('OK'); Ask.name()" << "Arm" << "";
    QTest::newRow("name dialog, a text") << "Host.answer({text: 'Leg'}); Ask.name()" << "Leg" << "";
    // A plain string names a button and is not typed into the field. To enter Leg the script has
    // to write {text: 'Leg'}, as in the row above.
    QTest::newRow("name dialog, a button it lacks")
        << "Host.answer('Leg'); Ask.name()" << ""
        << "Error: Dialog \"Name Group\" has no button \"Leg\"; its buttons are OK, Cancel.";
    QTest::newRow("text dialog, its Cancel button") << "Host.answer('Cancel'); Ask.text()" << "cancelled" << "";
    QTest::newRow("text dialog, its OK button") << "Host.answer('OK'); Ask.text()" << "Region" << "";
    QTest::newRow("number dialog, its Cancel button") << "Host.answer('Cancel'); Ask.number(0, 10)" << "cancelled" << "";
    QTest::newRow("list picker, its Cancel button") << "Host.answer('Cancel'); Ask.pick()" << "cancelled" << "";
    // The text form looks for a field or a list and does not fall back to pressing the button with
    // that text, although this dialog has a Yes button.
    QTest::newRow("question, a text for no field")
        << "Host.answer({text: 'Yes'}); " + question << ""
        << "Error: Dialog \"Delete Facets\" (\"Delete 3 facets?\") has no text field or list for {text: \"Yes\"}; its buttons are Yes, No.";
}

void TestScriptHost::answers()
{
    QFETCH(QString, script);
    QFETCH(QString, result);
    QFETCH(QString, error);

    // Each row gets an engine and host set-up of its own.
    QScriptEngine engine;
    hxSetUpScriptEngine(engine, nullptr, m_plugins);
    QString value;
    // The error is compared first, also in rows that expect none, so an unexpected error shows its
    // message and not just a wrong value.
    QCOMPARE(run(engine, script, &value), error);
    if (error.isEmpty())
        QCOMPARE(value, result);
    // Holds for failing rows too: a refused answer must not leave its dialog on the screen.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Queues an answer from a script, opens a dialog from C++ while no script is running, then opens
// one from a script again. The queued answer has to skip the middle dialog and reach the last.
void TestScriptHost::dialogsOutsideAScriptAreLeftAlone()
{
    QScriptEngine engine;
    hxSetUpScriptEngine(engine, nullptr, m_plugins);
    QString value;
    QCOMPARE(run(engine, QStringLiteral("Host.answer('No'); 0"), &value), QString());

    // Between evaluations the queued No is kept, and a person answers.
    HxModalAnswer::next(HxModalAnswer::press(QStringLiteral("Yes")));
    // The slot is called directly from C++, so the press prepared above stands in for the user.
    // Had the host used its queued No here, the result would be "No".
    QCOMPARE(m_opener.question(QStringLiteral("Delete 3 facets?")), QStringLiteral("Yes"));
    // Nothing pending means that the prepared press was used, so the dialog was really shown and
    // not answered behind the scenes.
    QCOMPARE(HxModalAnswer::pending(), 0);
    QCOMPARE(HxModalAnswer::lastMismatch(), QString());

    // Uses the same engine as the first run, and gives no answer of its own. The No queued there,
    // before the dialog from C++, is what answers this one.
    QCOMPARE(run(engine, QStringLiteral("Ask.question('Delete 3 facets?')"), &value), QString());
    QCOMPARE(value, QStringLiteral("No"));
}

// Uses a plain scene of its own with nothing hidden and no groups, so selecting elements 1 and 3
// of each type gives exactly that list.
void TestScriptHost::badElementTypesDoNothingForCpp()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxFacetMesh* mesh = scene.mesh;
    // Gives the three valid types, 0, 1 and 2, the same selection, so that a call with a bad type
    // that slipped into any of them would show.
    for (int type = 0; type <= 2; ++type)
        mesh->selectElements(type, {1, 3}, true);
    const QVariantList selected{1, 3};

    // Each call would leave a trace if its type were mapped to a valid one: the first would add 0
    // and 2, the second would remove 1 and 3, and the third would empty a list.
    mesh->selectElements(3, {0, 2}, true);
    mesh->selectElements(-1, {1, 3}, false);
    mesh->clearSelection(4);
    // Reading with a bad type gives an empty list, not the selection of another type.
    QCOMPARE(mesh->getSelectedElements(7), QVariantList());
    for (int type = 0; type <= 2; ++type)
        QCOMPARE(mesh->getSelectedElements(type), selected);
}

void TestScriptHost::buildScene()
{
    // Starting from an empty scene makes the rows independent of each other, as a row may have
    // renamed groups, moved nodes or deleted some. Pointers from an earlier call are stale from
    // here on.
    hxScene->clear();
    m_scene = HxTestScene::build(hxScene);
    m_scene.addGroups();
    // Makes the jacket that the hood modifier is added to further down, so it has to come first.
    m_scene.addFittedFigure(hxScene);
    HxRigidityGroup* hands = m_scene.shape->findRigidityGroup(QStringLiteral("Hands"));
    // Out of ascending order on purpose of the check: the readers are expected to return [5, 2],
    // which shows that a rigidity group's facet lists keep the order they were stored in.
    const int rigid[] = {5, 2};
    const int reference[] = {3, 6};
    hands->setRigidFacetIndexes(m_scene.shape, rigid, 2);
    hands->setReferenceFacetIndexes(m_scene.shape, reference, 2);
    // The selected facets 0 and 1 and the hidden facets 2 and 7 do not overlap. Expected
    // selections in the tables leave out 2 and 7, so changing either list here affects many rows.
    m_scene.select(0, {0, 1});
    m_scene.select(1, {3});
    m_scene.select(2, {12});
    m_scene.hideFacets({2, 7});

    m_morph = new HxMorph(QStringLiteral("Smile"));
    // The two offsets differ, (0, 0, 1) and (0, 0, 2), so swapped deltas would show in
    // describeAll().
    m_morph->setDelta(12, QVector3D(0, 0, 1));
    m_morph->setDelta(13, QVector3D(0, 0, 2));
    m_scene.object->addModifier(m_morph);
    m_hood = new HxConditionalGraftModifier(QStringLiteral("Hood"));
    m_scene.jacket->getObject()->addModifier(m_hood);
    m_badge = new HxRigidFollowNode(QStringLiteral("Badge"));
    m_badge->getFollowTargetControl()->setValue(m_scene.figure);
    // Records the size of the target mesh, 14 vertices, on the follow node. describeAll() prints
    // it, so a write that altered it would be noticed.
    m_badge->setVertexCount(m_scene.mesh->getNumVertices());
    const int badgeFacets[] = {1};
    m_badge->getGroup()->setReferenceFacetIndexes(m_scene.shape, badgeFacets, 1);
    hxScene->addNode(m_badge);
}

// Turns the scene into lines of text so that two states can be compared with one QCOMPARE, which
// also reports the first line that differs. Something that is not printed here can change without
// the refusal tests noticing.
QStringList TestScriptHost::describeAll() const
{
    QStringList out = m_scene.describeRecords();
    QStringList deltas;
    for (int k = 0; k < m_morph->getNumDeltas(); ++k) {
        // The pointer lists vertex numbers, and getDelta() takes such a number and not the
        // position k. For k = 0 in a fresh scene this gives vertex 12 and the entry "12 (0 0 1)".
        const int v = m_morph->getDeltaVerticesPtr()[k];
        const QVector3D d = m_morph->getDelta(v);
        deltas << QStringLiteral("%1 (%2 %3 %4)").arg(v).arg(d.x()).arg(d.y()).arg(d.z());
    }
    out << QStringLiteral("morph %1 %2: %3").arg(m_morph->getValue()).arg(m_morph->isFavorite()).arg(deltas.join(", "));
    // Formats either kind of fitting data used here, the jacket's own and the hood's. The target's
    // facet and vertex counts are included because setFitting() has to store them along with the
    // indices.
    auto fitting = [](const HxFittingData& f) {
        return QStringLiteral("%1/%2 hidden %3 weld %4 (%5/%6)")
            .arg(f.getFollowTargetFaceCount())
            .arg(f.getFollowTargetVertexCount())
            .arg(joined(f.getFollowTargetHiddenFaces()), joined(f.getWeldPoints()))
            .arg(f.getWeldPointsFaceCount())
            .arg(f.getWeldPointsVertexCount());
    };
    out << QStringLiteral("jacket: ") + fitting(m_scene.jacket->getFittingData());
    out << QStringLiteral("hood: %1, self-cull %2 of %3")
               .arg(fitting(m_hood->getFittingData()), joined(m_hood->getSelfCullFaces()))
               .arg(m_hood->getSelfCullTargetFacetCount());
    out << QStringLiteral("badge: %1 of %2 vertices")
               .arg(joined(m_badge->getGroup()->getReferenceFacetIndexes(m_scene.shape)))
               .arg(m_badge->getVertexCount());
    return out;
}

// Each call builds an engine and a tool of its own, so variables do not carry over to the next
// call. What a later call finds was stored in the scene or in settings, and writes() depends on
// that to check results.
QString TestScriptHost::evaluate(const QString& script)
{
    QScriptEngine engine;
    hxSetUpScriptEngine(engine, nullptr, m_plugins);
    // Registers the plug-in's classes, without which a script could not write new
    // HxPGECreateFaceGroupAction() or make a second tool.
    for (HxClassFactory* factory : getPluginDefinition()->getClassFactories())
        factory->registerClass(&engine);
    // Declared after the engine, so the tool is destroyed before it. T is valid during the
    // evaluation below but must not be kept beyond this function.
    HxPolygonGroupEditorTool tool;
    tool.setNode(hxScene->findNode(QStringLiteral("Figure")));
    // Wraps the tool with the plug-in's scriptObject() and not with newQObject(), so the tests
    // meet the same wrapper that limits what a script can reach on it.
    engine.globalObject().setProperty(QStringLiteral("T"), HxClassFactory::scriptObject(&engine, &tool));
    const QScriptValue value =
        engine.evaluate(QStringLiteral("var S = Host.shape('Figure'); var M = Host.morph('Figure', 'Smile');\n") + script);
    // Values are compared as text. Script arrays turn into comma lists, so [6, 7] reads "6,7" and
    // an empty array reads "". Errors read "TypeError: ..." and can share the result column with
    // values.
    return engine.hasUncaughtException() ? engine.uncaughtException().toString() : value.toString();
}

// The result column holds either the value's text or the text of the error, as evaluate() returns
// both the same way.
void TestScriptHost::readsGroups_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result");

    QTest::newRow("face groups") << "S.getFaceGroupNames() + '/' + S.getFaceGroupFacets('Top')" << "default,Top/6,7";
    // The two surfaces divide the mesh: Skin has 3, 4 and 5, and default has the other five of the
    // eight facets.
    QTest::newRow("surfaces") << "S.getSurfaceNames() + '/' + S.getSurfaceFacets('Skin') + '/' + S.getSurfaceFacets('default')"
                              << "default,Skin/3,4,5/0,1,2,6,7";
    QTest::newRow("hidden facets") << "S.getHiddenFacets()" << "2,7";
    // Each facet from 0 to 7 is listed in exactly one region, and a parent does not repeat its
    // children's facets: Right has 2 and 5, while 7 appears only under Tip.
    QTest::newRow("region tree") << "JSON.stringify(S.getRegionTree())"
                                 << "{\"children\":[{\"children\":[],\"facets\":[0,3],\"label\":\"Left\",\"name\":\"Left\"},"
                                    "{\"children\":[{\"children\":[],\"facets\":[7],\"label\":\"Tip\",\"name\":\"Tip\"}],"
                                    "\"facets\":[2,5],\"label\":\"Right\",\"name\":\"Right\"}],"
                                    "\"facets\":[1,4,6],\"label\":\"Actor\",\"name\":\"Actor\"}";
    QTest::newRow("a region") << "S.getRegionFacets('Right')" << "2,5";
    // A shape without regions answers null, which is not an error, so scripts can test for it.
    QTest::newRow("no region tree") << "String(Host.shape('Prop').getRegionTree())" << "null";
    // Asks for the members of the first set of each element type: facet set Front, edge set Seam
    // and vertex set Tips.
    QTest::newRow("selection sets") << "[0, 1, 2].map(function(t) { return S.getSelectionSetNames(t) + ':' + "
                                       "S.getSelectionSetMembers(t, S.getSelectionSetNames(t)[0]); }).join('/')"
                                    << "Front:0,1/Seam:0/Tips:12,13";
    // participantFacets comes back as [5,2], in the order buildScene() stored it and not sorted.
    QTest::newRow("rigidity group") << "S.getRigidityGroupNames() + ' ' + JSON.stringify(S.getRigidityGroup('Hands'))"
                                    << "Hands {\"participantFacets\":[5,2],\"participants\":[0,3],\"referenceFacets\":[3,6],"
                                       "\"references\":[4,7]}";
    QTest::newRow("selection map") << "JSON.stringify(S.getSelectionMap())"
                                   << "[{\"active\":true,\"faceGroup\":\"Top\",\"node\":\"chest\"}]";
    // A bone leads to the shape of the figure it belongs to: chest to Figure, and jacketHip to the
    // jacket, whose selection map names jacketHip.
    QTest::newRow("a bone reads its figure's") << "Host.shape('chest').getFaceGroupFacets('Top') + ' ' + "
                                                  "Host.shape('jacketHip').getSelectionMap()[0].node"
                                               << "6,7 jacketHip";
    QTest::newRow("the mesh") << "S.getMesh().getNumFacets() + ' ' + S.getNodeName()" << "8 Figure";
    QTest::newRow("no such node") << "String(Host.shape('Nobody'))" << "ReferenceError: Host.shape: there is no node \"Nobody\".";
    // A node that exists but has no mesh gives null. A name that matches no node, as in the row
    // above, throws.
    QTest::newRow("a node without a mesh") << "String(Host.shape('Badge'))" << "null";
    // Top has facets 6 and 7, and 7 is hidden, so 1 of 2 is visible and none is selected. Both
    // facets of Front, 0 and 1, are selected and visible.
    QTest::newRow("counts") << "var c = S.getGroupCounts(); JSON.stringify([c.faceGroups.Top, c.facetSets.Front, c.references.Hands])"
                            << "[{\"selected\":0,\"total\":2,\"visible\":1},{\"selected\":2,\"total\":2,\"visible\":2},"
                               "{\"selected\":0,\"total\":2,\"visible\":2}]";
    // One reader over the table of a shape's data: the shape's, its object's and its node's records, in table order.
    const QString records = QStringLiteral("S.getRecords().filter(function(r) { return r.kind == '%1'; })");
    // The filter keeps a kind only where it first occurs, so the list shows the order of the kinds
    // without repeating one that has several records.
    QTest::newRow("records: every kind held, in table order")
        << "S.getRecords().map(function(r) { return r.kind; }).filter(function(k, i, a) { return a.indexOf(k) == i; }).join()"
        << "surfaces,regions,faceGroups,facets,flags,selectionSets,rigidityGroups,subdivisionLevel,morphs,selectionMap";
    QTest::newRow("records: a selection set") << "JSON.stringify(" + records.arg("selectionSets") + "[0])"
                                              << "{\"kind\":\"selectionSets\",\"record\":\"facet selection set Front\",\"elementType\":\"facet\","
                                                 "\"node\":\"Figure\",\"shape\":\"Default\",\"indices\":[0,1]}";
    QTest::newRow("records: a morph's deltas") << "JSON.stringify(" + records.arg("morphs") + ")"
                                               << "[{\"kind\":\"morphs\",\"record\":\"deltas of morph Smile\",\"elementType\":\"vertex\","
                                                  "\"node\":\"Figure\",\"shape\":\"Default\",\"indices\":[12,13]}]";
    // Elements with the same flag value share a record. The hidden facets 2 and 7 and the selected
    // facets 0 and 1 therefore come as two facet records, followed by one for edge 3 and one for
    // vertex 12.
    QTest::newRow("records: flags by value") << records.arg("flags") + ".map(function(r) { return r.record + ':' + r.indices; }).join('/')"
                                             << "facet flags 0x02:2,7/facet flags 0x04:0,1/edge flags 0x01:3/vertex flags 0x01:12";
    // A selection map pair links a face group to a node, so its element type is null and its list
    // of indices empty.
    QTest::newRow("records: a pair names no elements") << "var p = " + records.arg("selectionMap") + "[0]; p.record + ' ' + p.elementType + ' ' + p.indices.length"
                                                       << "selection map pair Top -> chest null 0";
    // The 14 position records match the 14 vertices of the mesh. Without the argument there are
    // none, so a caller after groups alone does not pay for them.
    QTest::newRow("records: values only when asked")
        << "var v = function(r) { return r.kind == 'positions'; }; S.getRecords(true).filter(v).length + ' ' + S.getRecords().filter(v).length"
        << "14 0";
    QTest::newRow("records: a bone reads its figure's") << "Host.shape('chest').getRecords().length == S.getRecords().length" << "true";

    QTest::newRow("unknown face group") << "S.getFaceGroupFacets('Nope')" << "ReferenceError: There is no face group \"Nope\".";
    // Top exists as a face group, but each kind of group has its own names, so looking it up as a
    // surface fails.
    QTest::newRow("unknown surface") << "S.getSurfaceFacets('Top')" << "ReferenceError: There is no surface \"Top\".";
    QTest::newRow("unknown region") << "S.getRegionFacets('Elbow')" << "ReferenceError: There is no region \"Elbow\".";
    // Tips is a vertex set. The type is part of the lookup, and the message says which type was
    // searched.
    QTest::newRow("a set of another type") << "S.getSelectionSetMembers(1, 'Tips')"
                                           << "ReferenceError: There is no edge selection set \"Tips\".";
    QTest::newRow("a type not whole") << "S.getSelectionSetNames(1.5)"
                                      << "RangeError: Element type 1.5 is not 0 (facets), 1 (edges) or 2 (vertices).";
    // The text '1' is refused although script arithmetic would treat it as 1. The message prints
    // it without quotes.
    QTest::newRow("a type of text") << "S.getSelectionSetNames('1')"
                                    << "RangeError: Element type 1 is not 0 (facets), 1 (edges) or 2 (vertices).";
    QTest::newRow("unknown rigidity group") << "S.getRigidityGroup('Feet')" << "ReferenceError: There is no rigidity group \"Feet\".";
}

// Runs a reader and then checks three things: its result, that no watched object emitted a signal,
// and that the scene reads the same as before.
void TestScriptHost::readsGroups()
{
    QFETCH(QString, script);
    QFETCH(QString, result);
    buildScene();
    // A second tool, apart from the one evaluate() makes. It stands for a tool that is open on the
    // figure while a script reads, and it must not be disturbed.
    HxPolygonGroupEditorTool tool;
    tool.setNode(m_scene.figure);
    const QStringList before = describeAll();
    // Created after buildScene() and setNode(), so the signals of the set-up are not recorded.
    SignalWatch watch;
    for (QObject* o : std::initializer_list<QObject*>{m_scene.mesh, m_scene.shape, m_scene.figure, m_scene.object, &tool,
                                                      m_morph, m_scene.jacket, m_badge, m_badge->getGroup(),
                                                      m_scene.shape->findRigidityGroup(QStringLiteral("Hands"))})
        watch.watch(o);
    QCOMPARE(evaluate(script), result);
    QCOMPARE(watch.fired(), QStringList());
    QCOMPARE(describeAll(), before);
}

void TestScriptHost::groupCountsAreTheTrees_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("facets") << 0;
    QTest::newRow("edges") << 1;
    QTest::newRow("vertices") << 2;
}

// Compares the counts a script gets with those the group list shows, cell by cell. The list is
// read through its public model data, so both sides have to work out the same numbers on their
// own.
void TestScriptHost::groupCountsAreTheTrees()
{
    QFETCH(int, type);
    buildScene();
    // A facet in two regions and one past the mesh, counted as the tree counts them.
    m_scene.shape->getGeometryRegion()->findRegion(QStringLiteral("Right"))->setRegionFacetIndices({2, 5, 0, 99});
    // With vertices 0, 3, 4 and 12 selected below, Tips counts 2 of its 3 members as selected. The
    // participants 0 and 3 are both selected, and of the references 4 and 7 only 4 is.
    m_scene.shape->findVertexSelectionGroup(QStringLiteral("Tips"))->setIndices({0, 12, 13});
    m_scene.select(0, {0, 3, 5, 6});
    m_scene.select(2, {0, 3, 4, 12});
    QScriptEngine engine;
    hxSetUpScriptEngine(engine, nullptr, m_plugins);
    // A QVariantMap keeps its keys sorted, which is why the names read from the tree are sorted
    // before they are compared with keys() further down.
    const QVariantMap counts = engine.evaluate(QStringLiteral("Host.shape('Figure').getGroupCounts()")).toVariant().toMap();

    HxGeometryGroupListModel model(nullptr);
    model.setShape(m_scene.shape, type);
    const char* const setKinds[] = {"facetSets", "edgeSets", "vertexSets"};
    // Position k has to name the map entry that belongs to category k of the model. A new category
    // needs an entry here at the same position, or kinds[k] would run past the end.
    const QStringList kinds{"faceGroups", "surfaces", "regions", setKinds[type], "participants"};
    // The selected and visible counts are read out of the tool tips, as the cells carry them there
    // as text. Rewording those tips in the model means changing these two patterns.
    const QRegularExpression selectedText(QStringLiteral("Now (\\d+) of (\\d+) are selected"));
    const QRegularExpression visibleText(QStringLiteral("Now (\\d+) of (\\d+) facets show"));
    int rows = 0;
    // The check macros return from this lambda and not from the test. After a failed row the loop
    // goes on, and since ++rows is then skipped, the total at the end is off as well.
    auto compareRow = [&](const QModelIndex& row, const QVariantMap& group, const QString& what) {
        const QAbstractItemModel* m = row.model();
        auto cell = [&](int column) { return m->index(row.row(), column, row.parent()); };
        // A group that the script's counts lack arrives as an empty map. Checked first, since an
        // empty map would otherwise read as zeros and could match a group with no members.
        QVERIFY2(!group.isEmpty(), qPrintable(what + " is not counted"));
        QCOMPARE(cell(HxGeometryGroupListModel::CountColumn).data().toInt(), group.value("total").toInt());
        const QRegularExpressionMatch selected = selectedText.match(cell(HxGeometryGroupListModel::AddColumn).data(Qt::ToolTipRole).toString());
        QVERIFY(selected.hasMatch());
        QCOMPARE(selected.captured(1).toInt(), group.value("selected").toInt());
        const QRegularExpressionMatch visible = visibleText.match(cell(HxGeometryGroupListModel::VisColumn).data(Qt::ToolTipRole).toString());
        // Rows whose tip says nothing about facets showing are expected to count as fully visible:
        // visible equals total.
        if (visible.hasMatch())
            QCOMPARE(visible.captured(1).toInt(), group.value("visible").toInt());
        else
            QCOMPARE(group.value("visible").toInt(), group.value("total").toInt());
        ++rows;
    };
    for (int k = 0; k < HxGeometryGroupListModel::CategoryCount; ++k) {
        const QModelIndex category = model.index(k, 0);
        QStringList shown;
        for (int r = 0; r < model.rowCount(category); ++r) {
            const QModelIndex row = model.index(r, 0, category);
            const QString name = row.data().toString();
            shown << name;
            if (k == HxGeometryGroupListModel::CategoryRigidityGroups) {
                // A rigidity group has two child rows, participants first and references second,
                // and each is compared with its own part of the counts. The group's own row has no
                // comparison.
                compareRow(model.index(0, 0, row), counts.value("participants").toMap().value(name).toMap(), name);
                compareRow(model.index(1, 0, row), counts.value("references").toMap().value(name).toMap(), name);
            } else {
                compareRow(row, counts.value(kinds[k]).toMap().value(name).toMap(), kinds[k] + ' ' + name);
            }
        }
        // The tree lists a kind only for the types it belongs to, and then every group of it.
        if (!shown.isEmpty()) {
            // Compares whole lists of names, so a group that the script counts but the tree does
            // not show is found as well.
            shown.sort();
            QCOMPARE(shown, counts.value(kinds[k]).toMap().keys());
        }
    }
    // Keeps the test from passing on an empty tree. Facets have 2 face groups, 2 surfaces, 4
    // regions and 1 set, 9 rows in all; edges have 1 set; vertices have 1 set and the 2 rows of
    // Hands.
    QCOMPARE(rows, type == 0 ? 2 + 2 + 4 + 1 : type == 1 ? 1 : 1 + 2);
}

// A row either names an error, and then leaves check and result empty, or gives a second script
// that reads back what the first one wrote.
void TestScriptHost::writes_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error"); // empty for a write that takes
    QTest::addColumn<QString>("check"); // read after a write that takes
    QTest::addColumn<QString>("result");

    // Writes that take.
    QTest::newRow("set members") << "S.setSelectionSetMembers(0, 'Front', [5, 2, 2])" << ""
                                 << "S.getSelectionSetMembers(0, 'Front')" << "2,5";
    // An empty list is a valid value: the set stays, with no members.
    QTest::newRow("set emptied") << "S.setSelectionSetMembers(1, 'Seam', [])" << "" << "S.getSelectionSetMembers(1, 'Seam').length" << "0";
    // Lists that are not named keep their content. participants and referenceFacets change, while
    // participantFacets stays [5,2] and references stays [4,7].
    QTest::newRow("rigidity lists") << "S.setRigidityGroup('Hands', {participants: [1, 2], referenceFacets: [7]})" << ""
                                    << "JSON.stringify(S.getRigidityGroup('Hands'))"
                                    << "{\"participantFacets\":[5,2],\"participants\":[1,2],\"referenceFacets\":[7],\"references\":[4,7]}";
    // Facets 0 and 6 join the hidden 2 and 7. Facet 0 was selected and leaves the selection when
    // hidden, so only 1 remains.
    QTest::newRow("hide") << "S.setFacetsHidden([0, 6], true)" << "" << "S.getHiddenFacets() + '/' + S.getMesh().getSelectedElements(0)"
                          << "0,2,6,7/1";
    QTest::newRow("show") << "S.setFacetsHidden([2], false)" << "" << "S.getHiddenFacets()" << "7";
    QTest::newRow("morph delta") << "M.setDeltaOfVertex(3, [0, 0.5, 0])" << "" << "M.getDeltaVertices() + '/' + M.getDeltaOfVertex(3)"
                                 << "3,12,13/0,0.5,0";
    // An offset of zero removes the vertex from the morph, so a delta list does not collect
    // entries without effect.
    QTest::newRow("morph delta dropped") << "M.setDeltaOfVertex(12, [0, 0, 0])" << "" << "M.getDeltaVertices()" << "13";
    // The indices come back sorted, and the target's size, 8 facets and 14 vertices, is stored
    // with them.
    QTest::newRow("figure's hidden facets") << "Host.setFitting('Jacket', {hiddenFacets: [7, 6]})" << ""
                                            << "var f = Host.fitting('Jacket'); f.hiddenFacets + '/' + f.targetFacets + '/' + f.targetVertices"
                                            << "6,7/8/14";
    // graftFacets is turned into weld points: facet 6 is the triangle with vertices 8, 9 and 12.
    QTest::newRow("weld points from facets") << "Host.setFitting('Jacket', {graftFacets: [6]})" << ""
                                             << "Host.fitting('Jacket').weldPoints" << "8,9,12";
    // The third argument names the graft modifier, so the write goes to Hood and not to the
    // jacket's own fitting data.
    QTest::newRow("weld points") << "Host.setFitting('Jacket', {weldPoints: [13, 0]}, 'Hood')" << ""
                                 << "Host.fitting('Jacket', 'Hood').weldPoints + '/' + Host.fitting('Jacket', 'Hood').targetFacets"
                                 << "0,13/8";
    // Self-cull indices count the jacket's own facets, of which there are 2, not the 8 of the
    // figure it follows.
    QTest::newRow("self-cull facets") << "Host.setFitting('Jacket', {selfCullFacets: [1]}, 'Hood')" << ""
                                      << "var f = Host.fitting('Jacket', 'Hood'); f.selfCullFacets + '/' + f.selfCullTargetFacets"
                                      << "1/2";
    // The reference facets keep the order given, 5 before 4, unlike the hidden facets above.
    QTest::newRow("rigid follow reference") << "Host.setFitting('Badge', {referenceFacets: [5, 4]})" << ""
                                            << "Host.fitting('Badge').referenceFacets + ' ' + Host.fitting('Badge').following"
                                            << "5,4 true";

    // The Select menu's commands on the tool (facets 0 and 1 selected, 2 and 7
    // hidden). Tools share their selection type through the settings: each row sets it.
    const QString facets = QStringLiteral("S.getMesh().getSelectedElements(0)");
    // The facets around 0 and 1 join, apart from facet 2, which is hidden.
    QTest::newRow("select more") << "T.setSelectionGeometryType(0); T.selectMore()" << "" << facets << "0,1,3,4,5";
    // In grow mode 1 facet 5 stays out, as it touches the selection at a corner but shares no edge
    // with it. The && runs selectMore() only if the mode was really set.
    QTest::newRow("select more by edges") << "T.setSelectionGeometryType(0); T.setGrowMode(1); T.getGrowMode() == 1 && T.selectMore()" << "" << facets << "0,1,3,4";
    // The first step gives 0, 1, 3, 4 and 5, and the second adds 6. Now the six visible facets are
    // selected, so shrinking by one step finds no visible neighbour outside and removes nothing.
    QTest::newRow("select more by, less by") << "T.setSelectionGeometryType(0); T.selectMoreBy(2); T.selectLessBy(1)" << "" << facets << "0,1,3,4,5,6";
    // Both selected facets border on visible facets that are not selected, so one step leaves
    // nothing.
    QTest::newRow("select less") << "T.setSelectionGeometryType(0); T.selectLess()" << "" << facets << "";
    QTest::newRow("select linked") << "T.setSelectionGeometryType(0); T.selectLinked()" << "" << facets << "0,1,3,4,5,6";
    // Delimiter bit 1 is added to those already set. Facet 6 is in face group Top and the others
    // are in default, so linking stops short of it. Setting the angle limit to its own value must
    // change nothing.
    QTest::newRow("select linked by group")
        << "T.setSelectionGeometryType(0); T.setLinkedDelimiters(T.getLinkedDelimiters() | 1); T.setLinkedAngleLimit(T.getLinkedAngleLimit()); T.selectLinked()"
        << "" << facets << "0,1,3,4,5";
    // The selection is cleared first, so the result comes from facet 6 alone and not from what was
    // selected before.
    QTest::newRow("select linked from") << "T.setSelectionGeometryType(0); S.getMesh().clearSelection(0); T.selectLinkedFrom(6)" << "" << facets << "0,1,3,4,5,6";
    QTest::newRow("select loop through")
        << "T.setSelectionGeometryType(1); T.selectLoopThrough(S.getMesh().findEdge(4, 5))" << ""
        << "S.getMesh().getSelectedElements(1)" << "2,3,6";
    // Edge 3, which buildScene() selects, is in the expected list along with the ring's other
    // edges.
    QTest::newRow("select ring through")
        << "T.setSelectionGeometryType(1); T.selectRingThrough(S.getMesh().findEdge(1, 5))" << ""
        << "S.getMesh().getSelectedElements(1)" << "1,3,5";
    QTest::newRow("select loops, rings") << "T.setSelectionGeometryType(1); T.selectLoops(); T.selectRings()"
                                         << "" << "S.getMesh().getSelectedElements(1)" << "1,3,5";
    QTest::newRow("select similar") << "T.setSelectionGeometryType(0); T.selectSimilar(0, 5)" << "" << facets << "0,1,3,4,5,6";
    // The axis was just set to 0, so the comparison passes false to mirrorSelection(). The result
    // replaces the selection: facet 1 stays and facet 0 goes.
    QTest::newRow("mirror") << "T.setSelectionGeometryType(0); T.setMirrorAxis(0); T.mirrorSelection(T.getMirrorAxis() != 0)" << "" << facets << "1";
    // Inverts among the visible facets only: 2 and 7 are hidden and stay unselected.
    QTest::newRow("invert") << "T.setSelectionGeometryType(0); T.invertSelection()" << "" << facets << "3,4,5,6";
    // Works from the selected facets 0 and 1 although the type is vertices. Their corners are 0,
    // 1, 2, 4, 5 and 6, and vertex 12, selected before, is no longer in the list.
    QTest::newRow("boundary") << "T.setSelectionGeometryType(2); T.selectBoundary()" << ""
                              << "S.getMesh().getSelectedElements(2)" << "0,1,2,4,5,6";

    // Refusals: nothing is written.
    QTest::newRow("similar threshold not finite") << "T.selectSimilar(0, NaN)"
                                                  << "RangeError: tool.selectSimilar: threshold must be a finite number, not NaN."
                                                  << "" << "";
    const QString front = QStringLiteral("S.setSelectionSetMembers(0, 'Front', %1)");
    // The number in brackets is the position in the array, so 1.5 is reported as indices[1]. The
    // good entry ahead of it is not written either.
    QTest::newRow("member not whole") << front.arg("[1, 1.5]") << "TypeError: shape.setSelectionSetMembers: indices[1] must be a whole number, not 1.5." << "" << "";
    QTest::newRow("member a text") << front.arg("[1, '2']") << "TypeError: shape.setSelectionSetMembers: indices[1] must be a whole number, not \"2\"." << "" << "";
    // Out-of-range messages give the index itself, 8, and the valid range, where the type errors
    // give the position in the array.
    QTest::newRow("member past the end") << front.arg("[1, 8]") << "RangeError: The members of \"Front\": index 8 is out of range (0 to 7)." << "" << "";
    QTest::newRow("member negative") << front.arg("[-1]") << "RangeError: The members of \"Front\": index -1 is out of range (0 to 7)." << "" << "";
    QTest::newRow("members not an array") << front.arg("5") << "TypeError: shape.setSelectionSetMembers: indices must be an array of whole numbers, not 5." << "" << "";
    QTest::newRow("edge past the end") << "S.setSelectionSetMembers(1, 'Seam', [21])"
                                       << "RangeError: The members of \"Seam\": index 21 is out of range (0 to 20)." << "" << "";
    QTest::newRow("unknown set") << "S.setSelectionSetMembers(2, 'Front', [1])" << "ReferenceError: There is no vertex selection set \"Front\"." << "" << "";
    QTest::newRow("bad type") << "S.setSelectionSetMembers(3, 'Front', [1])"
                              << "RangeError: Element type 3 is not 0 (facets), 1 (edges) or 2 (vertices)." << "" << "";
    QTest::newRow("rigidity key misspelt") << "S.setRigidityGroup('Hands', {participant: [1]})"
                                           << "ReferenceError: The lists of \"Hands\": no key \"participant\"; the keys are "
                                              "participants, references, participantFacets, referenceFacets." << "" << "";
    // The first list is good and the last one is bad. Since writes() expects an unchanged scene,
    // the lists have to be checked in full before any of them is stored.
    QTest::newRow("rigidity: the last list bad") << "S.setRigidityGroup('Hands', {participants: [1], referenceFacets: [8]})"
                                                 << "RangeError: referenceFacets of \"Hands\": index 8 is out of range (0 to 7)." << "" << "";
    QTest::newRow("rigidity not an object") << "S.setRigidityGroup('Hands', [1])"
                                            << "TypeError: The lists of \"Hands\" must be an object with any of participants, "
                                               "references, participantFacets, referenceFacets." << "" << "";
    QTest::newRow("unknown rigidity group") << "S.setRigidityGroup('Feet', {})" << "ReferenceError: There is no rigidity group \"Feet\"." << "" << "";
    QTest::newRow("hide past the end") << "S.setFacetsHidden([0, 8], true)" << "RangeError: The facets: index 8 is out of range (0 to 7)." << "" << "";
    QTest::newRow("delta past the mesh") << "M.setDeltaOfVertex(14, [1, 0, 0])" << "RangeError: Smile: vertex 14 is not a vertex of the mesh (0 to 13)." << "" << "";
    QTest::newRow("delta vertex not whole") << "M.setDeltaOfVertex(2.5, [1, 0, 0])" << "TypeError: morph.setDeltaOfVertex: vertex must be a whole number, not 2.5." << "" << "";
    QTest::newRow("delta of two numbers") << "M.setDeltaOfVertex(2, [1, 0])"
                                          << "TypeError: morph.setDeltaOfVertex: offset must be an array of three numbers [x, y, z], not [1,0]." << "" << "";
    QTest::newRow("delta of texts") << "M.setDeltaOfVertex(2, ['1', 0, 0])"
                                    << "TypeError: morph.setDeltaOfVertex: offset[0] must be a number, not \"1\"." << "" << "";
    QTest::newRow("fitting key misspelt") << "Host.setFitting('Jacket', {hidden: [1]})"
                                          << "ReferenceError: Jacket: no key \"hidden\"; the keys are hiddenFacets, weldPoints, graftFacets." << "" << "";
    // Same rule as for rigidity lists: the valid graftFacets must not be stored when hiddenFacets
    // is refused.
    QTest::newRow("fitting past the target") << "Host.setFitting('Jacket', {graftFacets: [1], hiddenFacets: [8]})"
                                             << "RangeError: hiddenFacets of Jacket: index 8 is out of range (0 to 7)." << "" << "";
    QTest::newRow("weld points past the target") << "Host.setFitting('Jacket', {weldPoints: [14]}, 'Hood')"
                                                 << "RangeError: weldPoints of Jacket : Hood: index 14 is out of range (0 to 13)." << "" << "";
    // Both keys set the weld points, one directly and one by way of facets, so together they would
    // leave open which one counts.
    QTest::newRow("weld points two ways") << "Host.setFitting('Jacket', {weldPoints: [1], graftFacets: [1]})"
                                          << "TypeError: Jacket: give weldPoints or graftFacets, not both." << "" << "";
    QTest::newRow("self-cull past the figure") << "Host.setFitting('Jacket', {selfCullFacets: [2]}, 'Hood')"
                                               << "RangeError: selfCullFacets of Jacket : Hood: index 2 is out of range (0 to 1)." << "" << "";
    // Without a modifier name the write goes to the figure's own data, which has no self-cull
    // list, so the key is unknown there.
    QTest::newRow("self-cull without a graft") << "Host.setFitting('Jacket', {selfCullFacets: [1]})"
                                               << "ReferenceError: Jacket: no key \"selfCullFacets\"; the keys are hiddenFacets, weldPoints, graftFacets." << "" << "";
    // The modifier is looked up even though the object holds nothing to write.
    QTest::newRow("unknown graft") << "Host.setFitting('Jacket', {}, 'Cape')"
                                   << "ReferenceError: Figure \"Jacket\" has no conditional graft modifier \"Cape\"." << "" << "";
    QTest::newRow("a figure following none") << "Host.setFitting('Figure', {hiddenFacets: [0]})"
                                             << "ReferenceError: Figure follows no figure with a mesh, so it takes no hiddenFacets." << "" << "";
    QTest::newRow("no fitting data") << "Host.setFitting('Prop', {})" << "TypeError: Node \"Prop\" is neither a figure nor a rigid follow node." << "" << "";
    QTest::newRow("reference past the target") << "Host.setFitting('Badge', {referenceFacets: [3, 9]})"
                                               << "RangeError: referenceFacets of Badge: index 9 is out of range (0 to 7)." << "" << "";
}

// Rows that expect an error must leave the scene as it was. Other rows must change it and read
// back as expected.
void TestScriptHost::writes()
{
    QFETCH(QString, script);
    QFETCH(QString, error);
    QFETCH(QString, check);
    QFETCH(QString, result);
    buildScene();
    const QStringList before = describeAll();
    // Attached after buildScene(), so only signals caused by the script are counted.
    QSignalSpy meshChanged(m_scene.mesh, &HxFacetMesh::meshChanged);
    if (!error.isEmpty()) {
        QCOMPARE(evaluate(script), error);
        QCOMPARE(describeAll(), before);
        // Catches a refused write that changed the mesh and then put it back, which comparing the
        // two descriptions would miss.
        QCOMPARE(meshChanged.count(), 0);
        return;
    }
    // The added 'written' gives the script a known last value, whatever the writer returns. An
    // uncaught error would come back in its place and fail the comparison.
    QCOMPARE(evaluate(script + QStringLiteral("; 'written'")), QStringLiteral("written"));
    // Guards against a row whose check would already hold in the untouched scene.
    QVERIFY(describeAll() != before);
    // Runs in a new engine with a new tool, so the result is read from the scene and not from a
    // leftover script variable.
    QCOMPARE(evaluate(check), result);
}

void TestScriptHost::shapeOfADeletedNodeThrows()
{
    buildScene();
    // Uses one engine throughout and not evaluate(), because P has to survive from the first
    // script to the one after the deletion.
    QScriptEngine engine;
    hxSetUpScriptEngine(engine, nullptr, m_plugins);
    QCOMPARE(engine.evaluate(QStringLiteral("var P = Host.shape('Prop'); P.getSurfaceNames().join()")).toString(),
             QStringLiteral("default"));
    // Deletes the node from C++ while the script still holds its shape. m_scene.prop is left
    // dangling and must not be used until buildScene() runs again.
    delete m_scene.prop;
    engine.evaluate(QStringLiteral("P.getSurfaceNames()"));
    QVERIFY(engine.hasUncaughtException());
    // The message still gives the node's name, so the name cannot be fetched from the deleted
    // node.
    QCOMPARE(engine.uncaughtException().toString(), QStringLiteral("ReferenceError: The shape of node \"Prop\" is gone."));
}

void TestScriptHost::scriptObjectsCannotEndHostObjects_data()
{
    // Covers the different ways an object reaches a script: as a global, from a slot's return
    // value, inside a list and from a constructor, since each might hand out an object wrapped
    // differently.
    QTest::addColumn<QString>("object"); // a script expression for one object of each type scripts get

    QTest::newRow("Host") << "Host";
    QTest::newRow("Scene") << "Scene";
    QTest::newRow("App") << "App";
    QTest::newRow("figure") << "Scene.findNode('Figure')";
    QTest::newRow("bone") << "Scene.getPrimarySelection()";
    QTest::newRow("rigid follow node") << "Scene.findNode('Badge')";
    QTest::newRow("a bone's child, through a slot") << "Scene.findNode('Jacket').findNodeChild('jacketHip', true)";
    QTest::newRow("shape") << "S";
    QTest::newRow("mesh") << "Host.mesh('Figure')";
    QTest::newRow("the shape's mesh") << "S.getMesh()";
    QTest::newRow("morph") << "M";
    QTest::newRow("morph in a list") << "Host.morphs('Figure')[0]";
    QTest::newRow("tool") << "T";
    // This object is made by the script itself, so the test has to delete it at the end. The
    // others belong to the host or to the test.
    QTest::newRow("action") << "new HxPGECreateFaceGroupAction()";
}

void TestScriptHost::scriptObjectsCannotEndHostObjects()
{
    QFETCH(QString, object);
    buildScene();
    // The bone row asks for the primary selection, which would otherwise be whatever the scene
    // had.
    hxScene->setPrimarySelection(hxScene->findNode(QStringLiteral("chest")));
    // A null object would make the checks below meaningless, so each expression has to yield a
    // real one first.
    QCOMPARE(evaluate(QStringLiteral("var X = %1; String(X) != 'null'").arg(object)), QStringLiteral("true"));

    // Nothing of QObject's that ends an object or reaches its children
    // unwrapped: neither by name, nor by signature, nor as a child property.
    const QString reach = QStringLiteral(
        "var X = %1; var out = [];"
        "['deleteLater', 'deleteLater()', 'destroyed', 'destroyed()', 'destroyed(QObject*)', 'findChild', 'findChildren',"
        " 'objectNameChanged', 'Default', 'Smile', 'Hood'].forEach(function(k) { if (X[k] !== undefined) out.push(k); });"
        "out.join()");
    // Lists the names from the array that the object still answers to, so an empty text means
    // none. Default, Smile and Hood are names of objects in this scene, as QtScript can offer
    // named children as properties.
    QCOMPARE(evaluate(reach.arg(object)), QString());

    // The object a script tried to end outlives an event loop.
    QPointer<QObject> target;
    {
        // This engine is kept open past the script, so that events are processed while the object
        // is still wrapped.
        QScriptEngine engine;
        hxSetUpScriptEngine(engine, nullptr, m_plugins);
        for (HxClassFactory* factory : getPluginDefinition()->getClassFactories())
            factory->registerClass(&engine);
        HxPolygonGroupEditorTool tool;
        engine.globalObject().setProperty(QStringLiteral("T"), HxClassFactory::scriptObject(&engine, &tool));
        // Each attempt has a try of its own: a method that is not there throws, and without the
        // catch the later attempts would not be made. The closing X makes the object the script's
        // value.
        const QScriptValue value = engine.evaluate(
            QStringLiteral("var S = Host.shape('Figure'); var M = Host.morph('Figure', 'Smile'); var X = %1;"
                           "try { X.deleteLater(); } catch (e) {} try { X['deleteLater()'](); } catch (e) {}"
                           "try { X.destroyed(); } catch (e) {} X")
                .arg(object));
        // A QPointer becomes null when its object is deleted, so it can be tested after the event
        // loop without touching freed memory.
        target = value.toQObject();
        QVERIFY(target);
        auto nodes = [] {
            QSet<HxNode*> out;
            for (int i = 0; i < hxScene->getNumNodes(); ++i)
                out << hxScene->getNode(i);
            return out;
        };
        const QSet<HxNode*> before = nodes();
        // deleteLater() posts a DeferredDelete event, which processEvents() alone does not deliver
        // when called outside a running event loop. Sending it explicitly makes a pending deletion
        // happen here, so the next check can see it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(target);
        // Compares the whole set of nodes, so the loss of a node other than the target is noticed
        // too.
        QCOMPARE(nodes(), before);
        // Shows that the engine and the figure's mesh still work after the attempts.
        QCOMPARE(engine.evaluate(QStringLiteral("Host.mesh('Figure').getNumFacets()")).toInt32(), 8);
        if (qobject_cast<HxAction*>(target))
            delete target; // the script's own, made with Qt ownership
    }
}

// Rows whose expected text contains "Error: " are also checked for leaving the scene unchanged.
// The rows named "good" hold valid values close to those refused.
void TestScriptHost::entriesRefuseInexactValues_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result"); // the value, or the error

    // The end of the message for whole numbers that do not fit 32 bits, with the limits of a
    // signed int.
    const QString all32 = QStringLiteral("is out of range (-2147483648 to 2147483647).");
    // Indices: whole numbers that fit an int, nothing rounded or wrapped.
    QTest::newRow("index NaN") << "S.getMesh().findEdge(NaN, 1)" << "TypeError: mesh.findEdge: v0 must be a whole number, not NaN.";
    QTest::newRow("index not whole") << "S.getMesh().findEdge(0, 1.5)" << "TypeError: mesh.findEdge: v1 must be a whole number, not 1.5.";
    // 4294967296 is 2 to the power of 32. Cut to 32 bits it would become 0, and the call would
    // quietly answer for the edge from 0 to 1.
    QTest::newRow("index beyond 32 bits") << "S.getMesh().findEdge(4294967296, 1)" << "RangeError: mesh.findEdge: v0 4294967296 " + all32;
    QTest::newRow("index a text") << "S.getMesh().getVertex('1')" << "TypeError: mesh.getVertex: index must be a whole number, not \"1\".";
    QTest::newRow("index of an invokable") << "S.getMesh().getEdgeWeight(NaN, 1)" << "TypeError: mesh.getEdgeWeight: first must be a whole number, not NaN.";
    QTest::newRow("index of a base class's") << "S.getMesh().getVertexWeight(Infinity)"
                                             << "TypeError: mesh.getVertexWeight: vertex must be a whole number, not Infinity.";
    // Wraps to 1 in the same way, which is a valid facet, so a cut value would select the wrong
    // facet without a word.
    QTest::newRow("index list beyond 32 bits") << "S.getMesh().selectElements(0, [4294967297], true)"
                                               << "RangeError: mesh.selectElements: indices[0] 4294967297 " + all32;
    QTest::newRow("index list NaN") << "S.getMesh().selectElements(0, [NaN], true)"
                                    << "TypeError: mesh.selectElements: indices[0] must be a whole number, not NaN.";
    // Reports the first bad entry, 0.5 at position 1. The 1.7 after it is not mentioned, and the
    // valid 3 is not selected.
    QTest::newRow("index list not whole") << "S.getMesh().selectElements(0, [3, 0.5, 1.7], true)"
                                          << "TypeError: mesh.selectElements: indices[1] must be a whole number, not 0.5.";
    QTest::newRow("index list not a list") << "S.setFacetsHidden(3, true)"
                                           << "TypeError: shape.setFacetsHidden: facets must be an array of whole numbers, not 3.";
    QTest::newRow("element type not whole") << "S.getMesh().clearSelection(0.5)"
                                            << "RangeError: Element type 0.5 is not 0 (facets), 1 (edges) or 2 (vertices).";
    // Numbers: finite, and within single precision where they are kept so.
    QTest::newRow("delta beyond single precision") << "M.setDeltaOfVertex(0, [1e39, 0, 0])"
                                                   << "RangeError: morph.setDeltaOfVertex: offset[0] 1e+39 is beyond single precision (at most 3.40282347e+38).";
    QTest::newRow("delta infinite") << "M.setDeltaOfVertex(0, [0, -Infinity, 0])"
                                    << "RangeError: morph.setDeltaOfVertex: offset[1] must be a finite number, not -Infinity.";
    QTest::newRow("delta NaN") << "M.setDeltaOfVertex(0, [0, 0, NaN])" << "RangeError: morph.setDeltaOfVertex: offset[2] must be a finite number, not NaN.";
    QTest::newRow("morph value NaN") << "M.setValue(NaN)" << "RangeError: morph.setValue: value must be a finite number, not NaN.";
    QTest::newRow("point size infinite") << "T.setPointSize(Infinity)" << "RangeError: tool.setPointSize: size must be a finite number, not Infinity.";
    QTest::newRow("position NaN") << "Scene.findNode('Figure').setWSPos([NaN, 0, 0])"
                                  << "RangeError: node.setWSPos: pos[0] must be a finite number, not NaN.";
    QTest::newRow("position of two") << "Scene.findNode('Figure').setWSPos([1, 2])"
                                     << "TypeError: node.setWSPos: pos must be an array of three numbers [x, y, z], not [1,2].";
    // Dialog answers.
    QTest::newRow("answer NaN") << "Host.answer(NaN)" << "RangeError: Host.answer: value must be a finite number, not NaN.";
    QTest::newRow("answer infinite") << "Host.answer(Infinity)" << "RangeError: Host.answer: value must be a finite number, not Infinity.";
    QTest::newRow("answer null") << "Host.answer(null)"
                                 << "TypeError: Host.answer: value must be a button text, a number or {text: \"...\"}, not null.";
    // An object is accepted only when its text is a string, so 3 is not converted.
    QTest::newRow("answer text not a text") << "Host.answer({text: 3})"
                                            << "TypeError: Host.answer: value must be a button text, a number or {text: \"...\"}, not an object.";
    // An extra key is refused too, so the button the script asked for is not silently ignored.
    QTest::newRow("answer with more keys") << "Host.answer({text: 'Arm', button: 'OK'})"
                                           << "TypeError: Host.answer: value must be a button text, a number or {text: \"...\"}, not an object.";
    // Names, flags, lists of names, argument counts.
    QTest::newRow("name a number") << "Host.shape(5)" << "TypeError: Host.shape: nodeName must be a text, not 5.";
    // Numbers do not pass as flags, though a script would treat 1 as true in a condition.
    QTest::newRow("flag a number") << "S.getMesh().selectElements(0, [1], 1)"
                                   << "TypeError: mesh.selectElements: select must be true or false, not 1.";
    QTest::newRow("names not a list") << "T.removeFaceGroups('Top')" << "TypeError: tool.removeFaceGroups: names must be an array of texts, not \"Top\".";
    QTest::newRow("a colour it is not") << "T.setHighlightColor('reddish')"
                                        << "TypeError: tool.setHighlightColor: color must be a colour (\"#rrggbb\" or a colour name), not \"reddish\".";
    QTest::newRow("too many arguments") << "S.getMesh().getNumFacets(1)" << "SyntaxError: mesh.getNumFacets takes at most 0 arguments, not 1.";
    // The method stays tied to the mesh it was read from. With Host passed as this, it still
    // answers for the mesh, where edge 0 joins vertices 0 and 1.
    QTest::newRow("called on another object") << "S.getMesh().findEdge.call(Host, 0, 1)" << "0";

    // Group writers and tool slots name what they cannot find or use.
    QTest::newRow("tool: a face group taken") << "T.createFaceGroup('Top')"
                                              << "Error: tool.createFaceGroup: there is a face group \"Top\" already.";
    // The default group is taken like any other name, even though no script created it.
    QTest::newRow("tool: the default face group") << "T.createFaceGroup('default')"
                                                  << "Error: tool.createFaceGroup: there is a face group \"default\" already.";
    QTest::newRow("tool: no name") << "T.createMaterialGroup('')" << "Error: tool.createMaterialGroup: a material group (surface) needs a name.";
    QTest::newRow("tool: an unknown face group") << "T.addSelectedFacetsToFaceGroup('Nope')"
                                                 << "ReferenceError: tool.addSelectedFacetsToFaceGroup: there is no face group \"Nope\".";
    QTest::newRow("tool: an unknown surface") << "T.addSelectedFacetsToMaterialGroup('Nope')"
                                              << "ReferenceError: tool.addSelectedFacetsToMaterialGroup: there is no material group (surface) \"Nope\".";
    QTest::newRow("tool: an unknown rigidity group") << "T.removeSelectedVerticesFromRigidityGroup('Nope', true)"
                                                     << "ReferenceError: tool.removeSelectedVerticesFromRigidityGroup: there is no rigidity group \"Nope\".";
    // A tool that the script makes itself has no node yet, unlike T, which evaluate() gives the
    // figure.
    QTest::newRow("tool: no node") << "var t = new HxPolygonGroupEditorTool(); t.addSelectedFacetsToFaceGroup('Top')"
                                   << "Error: tool.addSelectedFacetsToFaceGroup: the tool has no node with a mesh; call Host.selectNode first.";
    QTest::newRow("mesh: an unknown face group, as the shape says") << "S.getMesh().getFaceGroupFacets('Nope')"
                                                                    << "ReferenceError: mesh.getFaceGroupFacets: there is no face group \"Nope\".";
    QTest::newRow("mesh: a facet past the end") << "S.getMesh().selectElements(0, [1, 99999], true)"
                                                << "RangeError: mesh.selectElements: indices[1] 99999 is out of range (0 to 7).";
    // Taking elements out of the selection is checked as strictly as adding them.
    QTest::newRow("mesh: a negative vertex") << "S.getMesh().selectElements(2, [-1], false)"
                                             << "RangeError: mesh.selectElements: indices[0] -1 is out of range (0 to 13).";
    QTest::newRow("tool: hiding an unknown group") << "T.setFaceGroupVisibility('Nope', true)"
                                                   << "ReferenceError: tool.setFaceGroupVisibility: there is no face group \"Nope\".";
    QTest::newRow("tool: selecting an unknown region") << "T.selectRegionFacets('Nope')"
                                                       << "ReferenceError: tool.selectRegionFacets: there is no region \"Nope\".";
    QTest::newRow("tool: an unknown vertex set") << "T.selectVertexSelectionGroup('Nope', true)"
                                                 << "ReferenceError: tool.selectVertexSelectionGroup: there is no vertex selection set \"Nope\".";
    QTest::newRow("shape: a face group taken") << "S.createFaceGroup('Top', [0])" << "Error: Node \"Figure\" has a face group \"Top\" already.";
    QTest::newRow("shape: a facet past the end") << "S.createFaceGroup('Low', [8])"
                                                 << "RangeError: shape.createFaceGroup: facets: index 8 is out of range (0 to 7).";
    QTest::newRow("shape: an unknown region") << "S.setRegionFacets('Nope', [0])" << "ReferenceError: There is no region \"Nope\".";
    QTest::newRow("shape: renaming an unknown surface") << "S.renameSurface('Nope', 'Cloth')" << "ReferenceError: There is no surface \"Nope\".";
    QTest::newRow("shape: renaming to a taken name") << "S.renameFaceGroup('Top', 'default')"
                                                     << "Error: Node \"Figure\" has a face group \"default\" already.";
    QTest::newRow("shape: renaming an unknown rigidity group") << "S.renameRigidityGroup('Nope', '')"
                                                              << "ReferenceError: There is no rigidity group \"Nope\".";
    QTest::newRow("shape: renaming to no name") << "S.renameFaceGroup('Top', '')" << "Error: A face group needs a name.";
    QTest::newRow("good: a renamed face group keeps its facets")
        << "var f = S.getFaceGroupFacets('Top').join(); S.renameFaceGroup('Top', 'Upper'); S.getFaceGroupFacets('Upper').join() == f" << "true";
    // The members move to the new name, and the -1 is indexOf() failing to find the old one.
    QTest::newRow("good: a renamed vertex set") << "S.createSelectionSet(2, 'Rim', [1, 3]); S.renameSelectionSet(2, 'Rim', 'Edge'); S.getSelectionSetMembers(2, 'Edge').join() + ' ' + S.getSelectionSetNames(2).indexOf('Rim')"
                                                << "1,3 -1";
    QTest::newRow("positions: a vertex past the end") << "S.getMesh().getPositions([14])"
                                                      << "RangeError: mesh.getPositions: vertices[0] 14 is out of range (0 to 13).";
    // One vertex needs 3 numbers and 4 are given. The surplus is refused and not dropped.
    QTest::newRow("positions: too few numbers") << "S.setPositions([1, 2, 3, 4], [0])"
                                                << "RangeError: shape.setPositions: positions holds 4 numbers, not 3 for each of 1 vertices.";
    QTest::newRow("positions: not numbers") << "S.setPositions(['1', 2, 3], [0])"
                                            << "TypeError: shape.setPositions: positions[0] must be a number, not \"1\".";
    QTest::newRow("subdivision level too deep") << "Scene.findNode('Figure').setSubdivisionLevel(5)"
                                                << "RangeError: node.setSubdivisionLevel (\"Figure\"): level 5 is not 0 to 4.";
    // Facets 2 and 7 are the hidden ones. Naming them by index puts them in the group, and they
    // stay hidden.
    QTest::newRow("good: a face group by index, hidden facets too") << "S.createFaceGroup('Low', [7, 2]); S.getFaceGroupFacets('Low') + ' ' + S.getHiddenFacets()"
                                                                    << "2,7 2,7";
    // Each facet takes four places. Facet 6 is a triangle, so its fourth is -1, and the corners of
    // facet 0 follow in the order asked for.
    QTest::newRow("good: facet corners by index") << "S.getMesh().getFacetCorners([6, 0]).join()" << "8,9,12,-1,0,1,5,4";
    // Goes from edge 5 to its end vertices and back, so the two calls have to agree on the
    // numbering.
    QTest::newRow("good: edge ends joined by findEdge") << "var m = S.getMesh(), e = m.getEdgeEnds([5]); m.findEdge(e[0], e[1])" << "5";
    QTest::newRow("good: a normal") << "S.getMesh().getFacetNormals([0]).join()" << "0,0,1";
    // Exact values still go through.
    QTest::newRow("selectNode names the node it lacks") << "Host.load('/nonexistent.hxscene'); Host.selectNode('Nobody') + ' ' + Host.lastError()"
                                                        << "false There is no node \"Nobody\".";
    QTest::newRow("selectNode clears the last error") << "Host.selectNode('Nobody'); Host.selectNode('Figure') + ' [' + Host.lastError() + ']'"
                                                      << "true []";
    // Facets 0 and 1 were selected already, and 5 joins them.
    QTest::newRow("good: indices") << "var m = S.getMesh(); m.selectElements(0, [2, 5], true); m.getSelectedElements(0) + ' ' + m.findEdge(0, 1)"
                                   << "0,1,5 0"; // facet 2 is hidden
    // -1 is an exact whole number, so it passes the argument check, and the mesh itself answers -1
    // for no such edge.
    QTest::newRow("good: negative index, answered by the mesh") << "S.getMesh().findEdge(-1, 1)" << "-1";
    // The first number is the largest a float can hold, the counterpart to 1e39 above, which is
    // refused. The second is tiny and close to the smallest a float can hold, and it is accepted
    // too.
    QTest::newRow("good: the largest float") << "M.setDeltaOfVertex(0, [3.4028234663852886e38, -1e-45, 0]); M.getDeltaOfVertex(0)[0] > 3.4e38"
                                             << "true";
    // 0.25 is exact in binary, so it reads back without rounding.
    QTest::newRow("good: morph value") << "M.setValue(0.25); M.getValue()" << "0.25";
    // A position read from a node can be passed straight back, although it is a wrapped vector and
    // not an array.
    QTest::newRow("good: a position as an array and as read") << "var n = Scene.findNode('Prop'); n.setWSPos([1, 2, 3]); n.setWSPos(n.getWSPos()); String(n.getWSPos())"
                                                              << "QVariant(QVector3D)";
    // Only queues the answers, -1 included. Whether a row exists can be judged only once a dialog
    // is open.
    QTest::newRow("good: answers") << "Host.answer('OK'); Host.answer(-1); Host.answer({text: 'Arm'}); 'queued'" << "queued";
    QTest::newRow("good: colour and names") << "T.setHighlightColor('#ff0000'); T.removeFaceGroups([]); T.getHighlightColor()"
                                            << "#ff0000";
    QTest::newRow("good: optional argument left off") << "S.getRecords().length == S.getRecords(false).length" << "true";
}

void TestScriptHost::entriesRefuseInexactValues()
{
    QFETCH(QString, script);
    QFETCH(QString, result);
    buildScene();
    const QStringList before = describeAll();
    QCOMPARE(evaluate(script), result);
    // "Error: " is also the end of "TypeError: " and "RangeError: ", so this one test covers the
    // different error types. Rows with plain values may change the scene.
    if (result.contains(QLatin1String("Error: ")))
        QCOMPARE(describeAll(), before);
}

// Checks the table of script entries against Qt's meta-objects in both directions: methods without
// a row, then rows without a method. A new public slot on one of these classes fails the test
// until it has a row.
void TestScriptHost::everyMethodForScriptsHasItsRow()
{
    // One object of every class scripts get; each of its own classes' public
    // slots and invokable methods must have a row of as many arguments.
    buildScene();
    HxPolygonGroupEditorTool tool;
    QScriptEngine engine;
    HxScriptHost host(nullptr, &engine);
    const HxScriptShape shape(m_scene.figure, m_scene.shape);
    // Objects are used where there are any, as metaObject() gives their real class. The viewport
    // manager is listed through its static meta-object, so no instance is needed.
    QList<const QMetaObject*> classes{host.metaObject(), shape.metaObject(), m_scene.mesh->metaObject(), m_morph->metaObject(),
                                      m_scene.figure->metaObject(), m_badge->metaObject(), hxScene->findNode(QStringLiteral("chest"))->metaObject(),
                                      hxScene->metaObject(), hxApp->metaObject(), tool.metaObject(), &HxViewportMgr::staticMetaObject};
    for (HxClassFactory* factory : getPluginDefinition()->getClassFactories())
        classes << factory->metaObject();
    QStringList missing;
    QSet<QByteArray> used;
    for (const QMetaObject* cls : qAsConst(classes)) {
        // Climbs from the class to its bases and stops at the first whose name does not start with
        // "Hx", so Qt's own methods are not asked for.
        for (const QMetaObject* meta = cls; meta && QByteArray(meta->className()).startsWith("Hx"); meta = meta->superClass()) {
            // Starts at methodOffset(), so each method is looked up under the class that declares
            // it and not under those that inherit it.
            for (int m = meta->methodOffset(); m < meta->methodCount(); ++m) {
                const QMetaMethod method = meta->method(m);
                if (method.access() != QMetaMethod::Public || method.methodType() == QMetaMethod::Signal)
                    continue;
                const HxScriptEntry* entry = hxScriptEntry(meta, method.name());
                // A row may allow more arguments than this method has: moc lists a method with
                // default arguments once for each shorter form, and these share the row of the
                // longest.
                if (!entry || entry->kinds.size() < method.parameterCount())
                    missing << QString::fromLatin1(QByteArray(meta->className()) + "::" + method.methodSignature());
                else
                    used << QByteArray(entry->className) + "::" + entry->name;
            }
        }
    }
    // Joined into one text so that a failure prints the missing methods, not just their number.
    QCOMPARE(missing.join(", "), QString());
    // And no row names a method that is not there; rows the script layer answers itself name none.
    QStringList stale;
    for (const HxScriptEntry& entry : hxScriptEntries()) {
        // HxHostWindow is not among the classes gathered above, so its rows cannot have been
        // marked as used and are passed over.
        if (!used.contains(QByteArray(entry.className) + "::" + entry.name) && qstrcmp(entry.className, "HxHostWindow") != 0
            && !entry.native)
            stale << QString::fromLatin1(entry.className) + QStringLiteral("::") + QString::fromLatin1(entry.name);
    }
    QCOMPARE(stale.join(", "), QString());
}

// The same limits as in the script tests, but called from C++, where no argument check of the
// script layer comes first.
void TestScriptHost::hostRefusesNonFiniteValues()
{
    buildScene();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QVERIFY(!m_morph->setDelta(3, QVector3D(inf, 0, 0)));
    QVERIFY(!m_morph->setDelta(3, QVector3D(0, 0, nan)));
    // Holds three numbers for each of two vertices, and only the second vertex's has a bad one.
    // The count of 2 below shows that the good delta for vertex 1 was not stored either.
    QVERIFY(!m_morph->setDeltas({1, 2}, {0, 0, 0, 0, inf, 0}));
    QCOMPARE(m_morph->getNumDeltas(), 2);
    QVERIFY(!m_scene.mesh->setVertexWeight(0, nan));
    QVERIFY(!m_scene.mesh->setEdgeWeight(0, 1, inf));
    // The weights keep their starting value of 0, so a refused call leaves nothing behind.
    QCOMPARE(m_scene.mesh->getVertexWeight(0), 0.0f);
    QCOMPARE(m_scene.mesh->getEdgeWeight(0, 1), 0.0f);
    // Finite values on the same objects are accepted, so the refusals above are due to the values.
    QVERIFY(m_morph->setDelta(3, QVector3D(0, 1, 0)));
    QVERIFY(m_scene.mesh->setVertexWeight(0, 2.5f));
}

void TestScriptHost::partKeepsWhatItsFacetsUse()
{
    // Each vertex gets a texture coordinate (x, y) of its own and the
    // triangles a normal each: a part of t6 and q4 keeps only theirs,
    // renumbered in order of first use, with its face groups and surfaces.
    buildScene();
    HxCornerAttributes corners;
    // Three floats per vertex, so p[3 * v] is x and p[3 * v + 1] is y.
    const float* p = m_scene.mesh->getVerticesPtr();
    for (int v = 0; v < m_scene.mesh->getNumVertices(); ++v)
        corners.texCoords << p[3 * v] << p[3 * v + 1];
    // Two normals, (0, 0, 1) at index 0 and (0, 1, 0) at index 1.
    corners.normals = {0, 0, 1, 0, 1, 0};
    for (int f = 0; f < m_scene.mesh->getNumFacets(); ++f) {
        const HxFacet& facet = m_scene.mesh->getFacet(f);
        // Index lists have four places per facet, for triangles too, so that corner c of facet f
        // is at 4 * f + c.
        for (int c = 0; c < 4; ++c) {
            // Texture coordinates were added in vertex order, so a vertex number is also the index
            // of its coordinate.
            corners.texCoordIndices << facet.m_vertIndices[c];
            // Facets 6 and 7 are the triangles, so f - 6 gives normals 0 and 1. Quads and a
            // triangle's fourth place get -1, for no normal.
            corners.normalIndices << (facet.isTriangle() && c < 3 ? f - 6 : -1);
        }
    }
    QVERIFY(m_scene.mesh->setCornerAttributes(corners));
    // The part numbers its facets anew in the order given: old facet 4 is now 0 and old facet 6 is
    // now 1.
    const std::unique_ptr<HxFacetShape> part = hxPartShape(*m_scene.shape, {4, 6});
    const HxFacetMesh* mesh = part->getFacetMesh();
    QCOMPARE(mesh->getNumFacets(), 2);
    // Four corners and three make seven, but both facets use vertex 9, which leaves six.
    QCOMPARE(mesh->getNumVertices(), 6); // q4 = 5, 6, 10, 9 and t6 = 8, 9, 12
    const HxCornerAttributes* kept = mesh->getCornerAttributes();
    QVERIFY(kept);
    QCOMPARE(kept->getNumTexCoords(), 6);
    // Only triangle 6 brings a normal along, the one at index 0. The normal of triangle 7 is
    // dropped.
    QCOMPARE(kept->getNumNormals(), 1);
    QCOMPARE(kept->normals, QVector<float>({0, 0, 1}));
    // Every corner's texture coordinate is still its vertex's (x, y).
    for (int f = 0; f < 2; ++f) {
        const HxFacet& facet = mesh->getFacet(f);
        for (int c = 0; c < (facet.isTriangle() ? 3 : 4); ++c) {
            // The number returned counts coordinate pairs, so the x of pair t is at 2 * t.
            const int t = mesh->getCornerTexCoord(f, c);
            const int v = facet.m_vertIndices[c];
            QCOMPARE(kept->texCoords[2 * t], mesh->getVerticesPtr()[3 * v]);
            QCOMPARE(kept->texCoords[2 * t + 1], mesh->getVerticesPtr()[3 * v + 1]);
        }
    }
    // Of the two facets in Top, 6 and 7, the part has only 6, under its new number 1.
    QCOMPARE(mesh->getFaceGroupFacets(QStringLiteral("Top")), QVariantList{1});
    QCOMPARE(part->getMaterialNames(), m_scene.shape->getMaterialNames());
}

void TestScriptHost::theGuideNamesEveryEntry()
{
    // HX_SCRIPTING_GUIDE has to be defined by the build as the path of the guide, written as a
    // string literal.
    QFile guide(QStringLiteral(HX_SCRIPTING_GUIDE));
    QVERIFY(guide.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(guide.readAll());
    QStringList missing;
    for (const HxScriptEntry& entry : hxScriptEntries()) {
        // Looks for the name as a whole word followed by an opening bracket, so a longer name
        // ending in the same letters does not count. Entries of the same name in different classes
        // are satisfied by a single mention.
        const QRegularExpression call(QStringLiteral("\\b%1\\(").arg(QLatin1String(entry.name)));
        if (!call.match(text).hasMatch())
            missing << QString::fromLatin1(entry.className) + QStringLiteral("::") + QLatin1String(entry.name);
    }
    QCOMPARE(missing.join(", "), QString());
}

// Creates the QApplication that the dialogs need and runs the tests. The include after it is
// needed because the Q_OBJECT classes are defined in a source file, where moc's output has to be
// compiled in.
QTEST_MAIN(TestScriptHost)
#include "tst_scripthost.moc"
