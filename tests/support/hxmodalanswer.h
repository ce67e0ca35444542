#pragma once

#include <QString>

#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

// Answers the next modal widget that opens (a message box, an input dialog,
// a name dialog): waits for QApplication::activeModalWidget() from the event
// loop of the modal exec(), then hands it to `answer`, which checks, fills
// and closes it. Call before the code that opens the dialog.
class HxModalAnswer
{
public:
    using Answer = std::function<void(QWidget* modal)>;

    // Answers the next modal widget; `timeoutMs` bounds the wait.
    static void next(Answer answer, int timeoutMs = 5000);
    // Answers the next modal widget whose window title is `title`; a widget
    // with another title is recorded in lastMismatch() and rejected.
    static void nextTitled(const QString& title, Answer answer, int timeoutMs = 5000);

    // Runs `call` and hands each modal widget or popup menu that opens while
    // it runs to `answer`, from the event loop the widget's exec() runs; one
    // still open when `call` returns is answered then. Returns how many
    // opened. Nothing is waited for: a call that opens nothing returns at once.
    static int whileRunning(const std::function<void()>& call, Answer answer);
    // Runs `call` and checks that no modal widget or popup menu opened while it
    // ran or is open after it. One that did is named in lastMismatch() and
    // closed, so that `call` returns.
    static bool noneOpens(const std::function<void()>& call);

    // Whether every scheduled answer ran; a pending one at test end is a failure.
    static int pending();
    static QString lastMismatch();

    // Common answers.
    // Types `text` into the line edit of that object name and presses OK.
    static Answer typeAndAccept(const QString& lineEditName, const QString& text);
    // Presses the button with that text (a message box's "OK", "Yes" ...).
    static Answer press(const QString& buttonText);
    // Rejects the dialog (Escape).
    static Answer cancel();
    // Chooses the row of that text in the dialog's list or tree (a command's
    // list, the node picker) and presses OK; no such row: OK with nothing chosen.
    static Answer chooseRow(const QString& text);
};

// Runs `act` on the first widget `find` returns, polling from the event loop
// that the code under test runs while it waits for the user (5 s at most).
void whenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act);

// What the answered popup menu offered ("-" for a separator).
struct MenuAnswer
{
    bool seen = false;
    QStringList entries;
};

// Answers the next popup menu: chooses the entry `choose`, or closes the menu
// when it has none of that text.
std::shared_ptr<MenuAnswer> answerMenu(const QString& choose = QString());
