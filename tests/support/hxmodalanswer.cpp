/*
 * Answers modal widgets and popups that would otherwise hold up a test inside their own event
 * loop. Answers run from timers, so they must be set up before the blocking call and take effect
 * once an event loop runs. One route polls every 10 ms for an active widget until a time limit;
 * the other filters the application's Show events while a given call runs. Mismatches are left in
 * one shared message, to be read afterwards.
 */
#include "hxmodalanswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QVector>
#include <QDeadlineTimer>
#include <QtTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
int s_pending = 0;
QString s_mismatch;

// The timer is copied from poll to poll but keeps its start, so the limit covers the whole wait.
// The widget is looked for before the limit is checked: one that is up at a late poll is still
// answered.
void poll(const QString& title, HxModalAnswer::Answer answer, QElapsedTimer timer, int timeoutMs)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        if (timer.elapsed() > timeoutMs) {
            --s_pending;
            s_mismatch = QStringLiteral("no modal widget opened");
            return;
        }
        QTimer::singleShot(10, [=] { poll(title, answer, timer, timeoutMs); });
        return;
    }
    // Counted down before the answer runs, so pending() leaves out the widget being answered, even
    // if the answer runs an event loop itself.
    --s_pending;
    // A null title accepts any widget; otherwise the window title has to match exactly. A dialog
    // with the wrong title is rejected, so that its exec() returns and the test goes on.
    if (!title.isNull() && modal->windowTitle() != title) {
        s_mismatch = QStringLiteral("expected \"%1\", got \"%2\"").arg(title, modal->windowTitle());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        return;
    }
    answer(modal);
}
// Hands the modal widgets and popups that open while it lives to an answer.
// Only the innermost watcher answers: an answer that opens its own watcher
// (a warning raised by pressing OK) takes the widgets that opens.
class OpenWatcher : public QObject
{
public:
    explicit OpenWatcher(HxModalAnswer::Answer answer) : m_answer(std::move(answer))
    {
        s_watchers.append(this);
        qApp->installEventFilter(this);
    }
    ~OpenWatcher() override { s_watchers.removeOne(this); }

    int opened() const { return m_opened; }

    // Answers the widgets that were shown without an event loop of their own.
    void answerOpen()
    {
        // Loops over a copy, since answerOne() takes entries out of m_unanswered and an answer may
        // open further widgets.
        for (const QPointer<QWidget>& w : QVector<QPointer<QWidget>>(m_unanswered))
            answerOne(w);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the application and so sees the events of its objects; outer watchers
        // stay installed but pass while an inner one is last in the list.
        if (event->type() != QEvent::Show || s_watchers.last() != this)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || !(w->isModal() || w->windowType() == Qt::Popup))
            return false;
        ++m_opened;
        m_unanswered.append(w);
        // Shown from inside exec(): answer from the loop it is about to run.
        QPointer<QWidget> guard(w);
        // With this as context, the call is dropped if the watcher is gone by then.
        QTimer::singleShot(0, this, [this, guard] { answerOne(guard); });
        return false;
    }

private:
    void answerOne(const QPointer<QWidget>& w)
    {
        // The timer and answerOpen() may both come for the same widget; whichever is first removes
        // the entry, and the other finds none. The guard is null if the widget was deleted
        // meanwhile.
        if (!m_unanswered.removeOne(w) || !w || !w->isVisible())
            return;
        m_answer(w);
    }

    static QVector<OpenWatcher*> s_watchers;
    HxModalAnswer::Answer m_answer;
    QVector<QPointer<QWidget>> m_unanswered;
    int m_opened = 0;
};

QVector<OpenWatcher*> OpenWatcher::s_watchers;

} // namespace

void HxModalAnswer::next(Answer answer, int timeoutMs)
{
    nextTitled(QString(), std::move(answer), timeoutMs);
}

void HxModalAnswer::nextTitled(const QString& title, Answer answer, int timeoutMs)
{
    ++s_pending;
    s_mismatch.clear();
    QElapsedTimer timer;
    timer.start();
    QTimer::singleShot(0, [=] { poll(title, answer, timer, timeoutMs); });
}

int HxModalAnswer::whileRunning(const std::function<void()>& call, Answer answer)
{
    OpenWatcher watcher(std::move(answer));
    call();
    // Widgets opened with show() or popup() may have had no event loop to run their timer, so they
    // are answered here, before the count is read.
    watcher.answerOpen();
    return watcher.opened();
}

bool HxModalAnswer::noneOpens(const std::function<void()>& call)
{
    s_mismatch.clear();
    QWidget* const modalBefore = QApplication::activeModalWidget();
    QWidget* const popupBefore = QApplication::activePopupWidget();
    auto close = [](QWidget* w) {
        s_mismatch = QStringLiteral("\"%1\" (%2) opened").arg(w->windowTitle(), w->metaObject()->className());
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    };
    // The count is taken at the Show event, so a widget that closed itself again before its answer
    // ran still counts as opened.
    if (whileRunning(call, close) > 0)
        return false;
    // One the watcher missed but that is up now, and was not before, counts too.
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activePopupWidget()}) {
        if (w && w != modalBefore && w != popupBefore) {
            close(w);
            return false;
        }
    }
    return true;
}

int HxModalAnswer::pending()
{
    return s_pending;
}

QString HxModalAnswer::lastMismatch()
{
    return s_mismatch;
}

HxModalAnswer::Answer HxModalAnswer::typeAndAccept(const QString& lineEditName, const QString& text)
{
    return [=](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>(lineEditName);
        auto* dialog = qobject_cast<QDialog*>(modal);
        if (!edit || !dialog) {
            s_mismatch = QStringLiteral("no line edit %1").arg(lineEditName);
            if (dialog)
                dialog->reject();
            return;
        }
        edit->setText(text);
        dialog->accept();
    };
}

HxModalAnswer::Answer HxModalAnswer::chooseRow(const QString& text)
{
    return [text](QWidget* modal) {
        if (auto* list = modal->findChild<QListWidget*>()) {
            const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
            if (!found.isEmpty())
                list->setCurrentItem(found.first());
        }
        if (auto* tree = modal->findChild<QTreeWidget*>()) {
            // Without the recursive flag only top-level items would be found. If no row matches,
            // the current one stays and OK is pressed all the same.
            const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
            if (!found.isEmpty())
                tree->setCurrentItem(found.first());
        }
        press(QStringLiteral("OK"))(modal);
    };
}

HxModalAnswer::Answer HxModalAnswer::press(const QString& buttonText)
{
    return [=](QWidget* modal) {
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
            // text() returns a copy, so the button keeps its mnemonic: "&Cancel" is matched by
            // "Cancel".
            if (b->text().remove(QLatin1Char('&')) == buttonText) {
                b->click();
                // Stops at once, since the click may have closed the dialog and deleted the
                // remaining buttons.
                return;
            }
        }
        s_mismatch = QStringLiteral("no button %1").arg(buttonText);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
}

HxModalAnswer::Answer HxModalAnswer::cancel()
{
    return [](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
}

// Calls act at most once, with the first widget find returns. The 5 seconds count from this call;
// after them polling ends without a report.
void whenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
{
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
        QWidget* w = find();
        if (w)
            act(w);
        if (w || deadline->hasExpired()) {
            *poll = nullptr; // the timer runs a copy; this breaks the self-reference
            return;
        }
        QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Returns before any menu is up: the result is filled in later from the event loop, and seen stays
// false if no menu came.
std::shared_ptr<MenuAnswer> answerMenu(const QString& choose)
{
    auto answer = std::make_shared<MenuAnswer>();
    whenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
              [=](QWidget* w) {
                  auto* menu = static_cast<QMenu*>(w);
                  answer->seen = true;
                  QAction* chosen = nullptr;
                  for (QAction* a : menu->actions()) {
                      answer->entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
                      // Compared with any "&" still in the text, unlike press(). There is no
                      // break, as entries has to list the whole menu; of two equal texts the later
                      // is chosen.
                      if (!a->isSeparator() && a->text() == choose)
                          chosen = a;
                  }
                  if (chosen) {
                      menu->setActiveAction(chosen);
                      // The key goes through the menu's own handling, which closes it and makes
                      // exec() return the action; triggering the action directly would leave the
                      // menu open.
                      QTest::keyClick(menu, Qt::Key_Return);
                  } else {
                      menu->close();
                  }
              });
    return answer;
}
