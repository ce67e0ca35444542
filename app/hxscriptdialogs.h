#pragma once

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QVariant>

class QDialog;
class QScriptEngine;

// Answers the modal dialogs that commands open while a script runs, since no
// one is there to close them. The script queues answers; each dialog that
// opens takes the next one:
//   a message box            a button text ("OK", "Yes", "No", "Cancel"; '&' ignored)
//   a number input dialog    a number within its range (a whole one for whole numbers)
//   a text input dialog, or
//   a dialog with one text field (the name dialogs)   the text, typed in, then OK
//   a choice of items, or
//   a dialog with one list (list pickers)   a row number or an item's text, then OK
//   any other dialog         a button text
// A cancel answer closes any dialog as the Escape key does. Without an answer
// a message box whose only button is OK (a warning, information or error) is
// written to standard error as "title: text" and closed with OK; any other
// dialog fails the script. An answer that does not fit also fails it. Failing
// closes the dialog as cancelled and throws a script error naming the dialog,
// which the script can catch; uncaught, it ends the script. A dialog still
// open after its answer (it refused it) takes the next answer the same way.
// Dialogs are answered only while the engine evaluates.
class HxScriptDialogAnswerer : public QObject
{
    Q_OBJECT
public:
    // Watches the application's dialogs until destroyed.
    explicit HxScriptDialogAnswerer(QScriptEngine* engine, QObject* parent = nullptr);
    ~HxScriptDialogAnswerer() override;

    // Queues the answer of the next dialog; false (nothing queued) unless it is a text or a number.
    bool queueAnswer(const QVariant& value);
    // Queues closing the next dialog as the Escape key does.
    void queueCancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Answer
    {
        bool cancel = false;
        QVariant value;
    };

    // Answers a dialog from the event loop of its exec(), once it is open.
    void answerLater(QDialog* dialog);
    void answer(QDialog* dialog);
    // Applies `answer`; the error text when it does not fit, else empty.
    QString apply(QDialog* dialog, const Answer& answer);
    // Closes a dialog no answer was queued for; the error text when it must not be.
    QString closeUnanswered(QDialog* dialog);
    // Throws the script error and closes the dialog as cancelled.
    void fail(QDialog* dialog, const QString& error);

    QPointer<QScriptEngine> m_engine;
    QQueue<Answer> m_answers;
};
