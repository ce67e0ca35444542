#pragma once

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QVariant>

class QDialog;
class QScriptEngine;

// Answers the modal dialogs that commands open while a script runs, since no
// one is there to close them. The script queues answers; each dialog that
// opens takes the next one. An answer is one of:
//   a text                   presses the dialog's button of that text ("OK",
//                            "Yes", "Cancel"; '&' ignored), whatever fields it has
//   {text: "..."}            typed into the dialog's one text field (a text
//                            input dialog, the name dialogs), or the item of
//                            that text chosen in its one choice or list; then OK
//   a number                 a number dialog's value within its range (a whole
//                            one for whole numbers), or a row of its one
//                            choice or list; then OK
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

    // Queues the answer of the next dialog; false (nothing queued) unless it
    // is a text, a finite number or a map holding only a text "text".
    bool queueAnswer(const QVariant& value);
    // Queues closing the next dialog as the Escape key does.
    void queueCancel();

    // A dialog answered or closed while recording: its title and text, and
    // whether it ended cancelled (Escape, a Cancel or No button) or warned
    // (a warning or error message box).
    struct Shown
    {
        QString title;
        QString text;
        bool cancelled = false;
        bool warning = false;
        bool messageBox = false;
    };
    // Starts a fresh record of the dialogs; takeRecord() ends it.
    void startRecording();
    QList<Shown> takeRecord();

    // A queued answer: a button's text, a text for the one field, a number, or Escape.
    struct Answer
    {
        enum Form { Button, Text, Number, Cancel };
        Form form = Cancel;
        QString text;
        double number = 0;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:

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
    QList<Shown> m_record;
    int m_recording = 0;
};
