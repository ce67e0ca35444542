// The script host's answers to the dialogs that commands open while a script
// runs: every kind of dialog answered with Host.answer, cancelled, left
// unanswered or given an answer that does not fit it; dialogs outside a
// script left alone; and the mesh's selection slots ignoring bad element
// types from C++. (tests/scripts/ drive the same through hxhost and the
// plug-in's own dialogs.)
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "app/hxscripthost.h"

#include <hx/hxbasicdialog.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxpluginmanager.h>

#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QScriptEngine>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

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
        return buttonName(QMessageBox::question(nullptr, QStringLiteral("Delete Facets"), text));
    }
    QString twoQuestions()
    {
        const QString first = question(QStringLiteral("First?"));
        return first + QLatin1Char(',') + question(QStringLiteral("Second?"));
    }
    QString warning()
    {
        return buttonName(QMessageBox::warning(nullptr, QStringLiteral("Export OBJ"), QStringLiteral("Select a node.")));
    }
    // A warning with a choice and no button that cancels.
    QString saveOrDiscard()
    {
        return buttonName(QMessageBox::warning(nullptr, QStringLiteral("Save"), QStringLiteral("Save the changes?"),
                                               QMessageBox::Save | QMessageBox::Discard));
    }
    QVariant number(double low, double high)
    {
        bool ok = false;
        const double value = QInputDialog::getDouble(nullptr, QStringLiteral("Set Weight"), QStringLiteral("Weight :"), low,
                                                     low, high, 4, &ok);
        return orCancelled(ok, value);
    }
    QVariant whole(int low, int high)
    {
        bool ok = false;
        const int value = QInputDialog::getInt(nullptr, QStringLiteral("Subdivision Level"), QStringLiteral("Level:"), low,
                                               low, high, 1, &ok);
        return orCancelled(ok, value);
    }
    QVariant text()
    {
        bool ok = false;
        const QString value = QInputDialog::getText(nullptr, QStringLiteral("Rename Region"), QStringLiteral("Name:"),
                                                    QLineEdit::Normal, QStringLiteral("Region"), &ok);
        return orCancelled(ok, value);
    }
    QVariant item(bool editable)
    {
        bool ok = false;
        const QString value = QInputDialog::getItem(nullptr, QStringLiteral("Shape"), QStringLiteral("Shape:"),
                                                    {QStringLiteral("Cube"), QStringLiteral("Sphere"), QStringLiteral("Cone")},
                                                    0, editable, &ok);
        return orCancelled(ok, value);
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
        return orCancelled(accepted, list->currentRow());
    }
};

class TestScriptHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answers_data();
    void answers();
    void dialogsOutsideAScriptAreLeftAlone();
    void badElementTypesDoNothingForCpp();

private:
    // Evaluates `script` with Host and Ask (a DialogOpener); the uncaught
    // error or "", and the value. A dialog still open after 5 s is closed and
    // reported, so a fault fails the test instead of hanging it.
    QString run(QScriptEngine& engine, const QString& script, QString* value);

    std::unique_ptr<HxTestEnvironment> m_env;
    HxPluginManager m_plugins;
    DialogOpener m_opener;
};

void TestScriptHost::initTestCase()
{
    m_env = std::make_unique<HxTestEnvironment>();
}

QString TestScriptHost::run(QScriptEngine& engine, const QString& script, QString* value)
{
    engine.globalObject().setProperty(QStringLiteral("Ask"), engine.newQObject(&m_opener));
    QString hung;
    QTimer watchdog;
    watchdog.setInterval(5000);
    connect(&watchdog, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            hung = QStringLiteral("dialog \"%1\" left open").arg(dialog->windowTitle());
            dialog->done(QDialog::Rejected);
        }
    });
    watchdog.start();
    const QScriptValue result = engine.evaluate(script);
    *value = result.toString();
    if (!hung.isEmpty())
        return hung;
    return engine.hasUncaughtException() ? engine.uncaughtException().toString() : QString();
}

void TestScriptHost::answers_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result"); // when there is no error
    QTest::addColumn<QString>("error");

    const QString question = QStringLiteral("Ask.question(\"Delete 3 facets?\")");
    QTest::newRow("question, Yes") << "Host.answer('Yes'); " + question << "Yes" << "";
    QTest::newRow("question, No") << "Host.answer('No'); " + question << "No" << "";
    QTest::newRow("question, cancelled is No") << "Host.answerCancel(); " + question << "No" << "";
    QTest::newRow("question, unanswered") << question << ""
                                          << "Error: No answer for dialog \"Delete Facets\": Delete 3 facets?";
    QTest::newRow("question, a number") << "Host.answer(1); " + question << ""
                                        << "Error: Dialog \"Delete Facets\" takes a button text (Yes, No), not the number 1.";
    QTest::newRow("question, a button it lacks")
        << "Host.answer('OK'); " + question << ""
        << "Error: Dialog \"Delete Facets\" has no button \"OK\"; its buttons are Yes, No.";
    QTest::newRow("questions take answers in order") << "Host.answer('No'); Host.answer('Yes'); Ask.twoQuestions()"
                                                     << "No,Yes" << "";
    // The first failure closes the call's later dialogs unanswered: the queued Yes is left for the third question.
    QTest::newRow("a failure ends the call's dialogs")
        << "Host.answer('Maybe'); Host.answer('Yes'); var e = ''; try { Ask.twoQuestions(); } catch (x) { e = String(x); }"
           " e + ' / ' + Ask.question('Third?')"
        << "Error: Dialog \"Delete Facets\" has no button \"Maybe\"; its buttons are Yes, No. / Yes" << "";

    QTest::newRow("warning, unanswered") << "Ask.warning()" << "OK" << "";
    QTest::newRow("warning, OK") << "Host.answer('OK'); Ask.warning()" << "OK" << "";
    QTest::newRow("warning with a choice, unanswered") << "Ask.saveOrDiscard()" << ""
                                                       << "Error: No answer for dialog \"Save\": Save the changes?";
    QTest::newRow("warning with a choice, Discard") << "Host.answer('Discard'); Ask.saveOrDiscard()" << "Discard" << "";
    QTest::newRow("warning with a choice, cancelled")
        << "Host.answerCancel(); Ask.saveOrDiscard()" << ""
        << "Error: Dialog \"Save\" cannot be cancelled; its buttons are Save, Discard.";

    QTest::newRow("number") << "Host.answer(2.5); Ask.number(0, 10)" << "2.5" << "";
    QTest::newRow("number, the top of the range") << "Host.answer(10); Ask.number(0, 10)" << "10" << "";
    QTest::newRow("number, out of range") << "Host.answer(20); Ask.number(0, 10)" << ""
                                          << "Error: Dialog \"Set Weight\" takes a number from 0 to 10, not the number 20.";
    QTest::newRow("number, a text") << "Host.answer('2.5'); Ask.number(0, 10)" << ""
                                    << "Error: Dialog \"Set Weight\" takes a number from 0 to 10, not \"2.5\".";
    QTest::newRow("number, cancelled") << "Host.answerCancel(); Ask.number(0, 10)" << "cancelled" << "";
    QTest::newRow("number, unanswered") << "Ask.number(0, 10)" << ""
                                        << "Error: No answer for dialog \"Set Weight\": Weight :";
    QTest::newRow("whole number") << "Host.answer(3); Ask.whole(1, 5)" << "3" << "";
    QTest::newRow("whole number, a fraction")
        << "Host.answer(2.5); Ask.whole(1, 5)" << ""
        << "Error: Dialog \"Subdivision Level\" takes a whole number from 1 to 5, not the number 2.5.";

    QTest::newRow("text") << "Host.answer('Left Arm'); Ask.text()" << "Left Arm" << "";
    QTest::newRow("text, a number") << "Host.answer(3); Ask.text()" << ""
                                    << "Error: Dialog \"Rename Region\" takes a text, not the number 3.";
    QTest::newRow("text, unanswered") << "Ask.text()" << "" << "Error: No answer for dialog \"Rename Region\": Name:";

    QTest::newRow("item by text") << "Host.answer('Sphere'); Ask.item(false)" << "Sphere" << "";
    QTest::newRow("item by row") << "Host.answer(2); Ask.item(false)" << "Cone" << "";
    QTest::newRow("item, not in the list") << "Host.answer('Torus'); Ask.item(false)" << ""
                                           << "Error: Dialog \"Shape\" has no item \"Torus\".";
    QTest::newRow("item, a new one typed") << "Host.answer('Torus'); Ask.item(true)" << "Torus" << "";
    QTest::newRow("item, a row past the end") << "Host.answer(3); Ask.item(false)" << ""
                                              << "Error: Dialog \"Shape\" has no row 3; its rows are 0 to 2.";

    QTest::newRow("list picker, row") << "Host.answer(1); Ask.pick()" << "1" << "";
    QTest::newRow("list picker, item") << "Host.answer('Head'); Ask.pick()" << "2" << "";
    QTest::newRow("list picker, cancelled") << "Host.answerCancel(); Ask.pick()" << "cancelled" << "";
    QTest::newRow("list picker, unanswered") << "Ask.pick()" << "" << "Error: No answer for dialog \"Choose Bone\".";
    QTest::newRow("list picker, a row past the end") << "Host.answer(-1); Ask.pick()" << ""
                                                     << "Error: Dialog \"Choose Bone\" has no row -1; its rows are 0 to 2.";

    QTest::newRow("answer of no kind") << "Host.answer(null)" << ""
                                       << "TypeError: Host.answer takes a button text, a text, a number or a row, not nothing.";
}

void TestScriptHost::answers()
{
    QFETCH(QString, script);
    QFETCH(QString, result);
    QFETCH(QString, error);

    QScriptEngine engine;
    hxSetUpScriptEngine(engine, nullptr, m_plugins);
    QString value;
    QCOMPARE(run(engine, script, &value), error);
    if (error.isEmpty())
        QCOMPARE(value, result);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void TestScriptHost::dialogsOutsideAScriptAreLeftAlone()
{
    QScriptEngine engine;
    hxSetUpScriptEngine(engine, nullptr, m_plugins);
    QString value;
    QCOMPARE(run(engine, QStringLiteral("Host.answer('No'); 0"), &value), QString());

    // Between evaluations the queued No is kept, and a person answers.
    HxModalAnswer::next(HxModalAnswer::press(QStringLiteral("Yes")));
    QCOMPARE(m_opener.question(QStringLiteral("Delete 3 facets?")), QStringLiteral("Yes"));
    QCOMPARE(HxModalAnswer::pending(), 0);
    QCOMPARE(HxModalAnswer::lastMismatch(), QString());

    QCOMPARE(run(engine, QStringLiteral("Ask.question('Delete 3 facets?')"), &value), QString());
    QCOMPARE(value, QStringLiteral("No"));
}

void TestScriptHost::badElementTypesDoNothingForCpp()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxFacetMesh* mesh = scene.mesh;
    for (int type = 0; type <= 2; ++type)
        mesh->selectElements(type, {1, 3}, true);
    const QVariantList selected{1, 3};

    mesh->selectElements(3, {0, 2}, true);
    mesh->selectElements(-1, {1, 3}, false);
    mesh->clearSelection(4);
    QCOMPARE(mesh->getSelectedElements(7), QVariantList());
    for (int type = 0; type <= 2; ++type)
        QCOMPARE(mesh->getSelectedElements(type), selected);
}

QTEST_MAIN(TestScriptHost)
#include "tst_scripthost.moc"
