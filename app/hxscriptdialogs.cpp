#include "app/hxscriptdialogs.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScriptContext>
#include <QScriptEngine>
#include <QTimer>

#include <utility>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

bool isNumber(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isWhole(double x)
{
    return std::isfinite(x) && x == std::floor(x);
}

QString numberText(double x)
{
    return QString::number(x, 'g', 12);
}

// The answer as the error texts quote it.
QString describe(const QVariant& value)
{
    if (isNumber(value))
        return QStringLiteral("the number %1").arg(numberText(value.toDouble()));
    return QLatin1Char('"') + value.toString() + QLatin1Char('"');
}

// What the dialog says: a message box's text, an input dialog's label, else its labels.
QString dialogText(const QDialog* dialog)
{
    if (auto* box = qobject_cast<const QMessageBox*>(dialog)) {
        const QString more = box->informativeText();
        return more.isEmpty() ? box->text() : box->text() + QLatin1Char(' ') + more;
    }
    if (auto* input = qobject_cast<const QInputDialog*>(dialog))
        return input->labelText();
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QLatin1Char(' '));
}

// The dialog by its title and what it says: an error about it reads as the person would have seen it.
QString named(const QDialog* dialog)
{
    const QString text = dialogText(dialog);
    return text.isEmpty() ? QStringLiteral("Dialog \"%1\"").arg(dialog->windowTitle())
                          : QStringLiteral("Dialog \"%1\" (\"%2\")").arg(dialog->windowTitle(), text);
}

QString buttonText(const QAbstractButton* button)
{
    return button->text().remove(QLatin1Char('&'));
}

// The buttons a person could press: a message box's own, else the dialog's visible push buttons.
QList<QAbstractButton*> buttonsOf(QDialog* dialog)
{
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        return box->buttons();
    QList<QAbstractButton*> buttons;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->window() == dialog)
            buttons << button;
    }
    return buttons;
}

QString buttonList(QDialog* dialog)
{
    QStringList texts;
    for (const QAbstractButton* button : buttonsOf(dialog))
        texts << buttonText(button);
    return texts.join(QStringLiteral(", "));
}

QString pressButton(QDialog* dialog, const QString& text)
{
    for (QAbstractButton* button : buttonsOf(dialog)) {
        if (buttonText(button) == text) {
            button->click();
            return QString();
        }
    }
    return QStringLiteral("%1 has no button %2; its buttons are %3.").arg(named(dialog), describe(text), buttonList(dialog));
}

// A number or {text} for a dialog that has no field to take it.
QString noField(QDialog* dialog, const QVariant& value)
{
    if (isNumber(value))
        return QStringLiteral("%1 takes a button text (%2), not %3.").arg(named(dialog), buttonList(dialog), describe(value));
    return QStringLiteral("%1 has no text field or list for {text: %2}; its buttons are %3.")
        .arg(named(dialog), describe(value), buttonList(dialog));
}

// OK as a person presses it, so that a dialog checking its input sees the same path.
void pressOk(QDialog* dialog)
{
    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
        ok->click();
    else
        dialog->accept();
}

// The dialog's one text field, not counting those inside spin and combo boxes; null when it has none or several.
QLineEdit* onlyTextField(QDialog* dialog)
{
    QLineEdit* found = nullptr;
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        QWidget* owner = edit->parentWidget();
        if (edit->window() != dialog || qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner))
            continue;
        if (found)
            return nullptr;
        found = edit;
    }
    return found;
}

// The dialog's one list or tree, not counting a combo box's popup or a tree's
// header; null when it has none or several.
QAbstractItemView* onlyList(QDialog* dialog)
{
    QAbstractItemView* found = nullptr;
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
        if (view->window() != dialog || !view->model() || qobject_cast<QHeaderView*>(view))
            continue;
        if (found)
            return nullptr;
        found = view;
    }
    return found;
}

// A row number or an item's text chooses an entry of `items`; the error text when neither fits.
QString chooseItem(QDialog* dialog, const QVariant& value, int count, const std::function<bool(int)>& chooseRow,
                   const std::function<bool(const QString&)>& chooseText)
{
    if (isNumber(value)) {
        const double row = value.toDouble();
        if (isWhole(row) && row >= 0 && row < count && chooseRow(int(row)))
            return QString();
        const QString rows = count > 0 ? QStringLiteral("its rows are 0 to %1").arg(count - 1) : QStringLiteral("it has none");
        return QStringLiteral("%1 has no row %2; %3.").arg(named(dialog), numberText(row), rows);
    }
    if (!chooseText(value.toString()))
        return QStringLiteral("%1 has no item %2.").arg(named(dialog), describe(value));
    return QString();
}

QString answerInput(QInputDialog* input, const QVariant& value)
{
    switch (input->inputMode()) {
    case QInputDialog::DoubleInput:
    case QInputDialog::IntInput: {
        const bool whole = input->inputMode() == QInputDialog::IntInput;
        const double low = whole ? input->intMinimum() : input->doubleMinimum();
        const double high = whole ? input->intMaximum() : input->doubleMaximum();
        const double x = value.toDouble();
        if (!isNumber(value) || !std::isfinite(x) || x < low || x > high || (whole && !isWhole(x))) {
            return QStringLiteral("%1 takes a %2 from %3 to %4, not %5.")
                .arg(named(input), whole ? QStringLiteral("whole number") : QStringLiteral("number"), numberText(low),
                     numberText(high), describe(value));
        }
        if (whole)
            input->setIntValue(int(x));
        else
            input->setDoubleValue(x);
        break;
    }
    case QInputDialog::TextInput: {
        const QStringList items = input->comboBoxItems();
        if (items.isEmpty()) {
            if (isNumber(value))
                return QStringLiteral("%1 takes a text, not %2.").arg(named(input), describe(value));
            input->setTextValue(value.toString());
            break;
        }
        const QString error = chooseItem(
            input, value, items.size(), [&](int row) { input->setTextValue(items.at(row)); return true; },
            [&](const QString& text) {
                if (!input->isComboBoxEditable() && !items.contains(text))
                    return false;
                input->setTextValue(text);
                return true;
            });
        if (!error.isEmpty())
            return error;
        break;
    }
    }
    pressOk(input);
    return QString();
}

// The entries a person could choose, in the order shown (depth first in a
// tree): items that are enabled and selectable; those standing only to show
// where others are do not count.
QModelIndexList choosableEntries(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex())
{
    QModelIndexList entries;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const Qt::ItemFlags flags = model->flags(index);
        if ((flags & Qt::ItemIsEnabled) && (flags & Qt::ItemIsSelectable))
            entries << index;
        entries += choosableEntries(model, index);
    }
    return entries;
}

QString answerList(QDialog* dialog, QAbstractItemView* view, const QVariant& value)
{
    const QModelIndexList entries = choosableEntries(view->model());
    const auto choose = [view](const QModelIndex& index) {
        view->setCurrentIndex(index);
        return true;
    };
    const QString error = chooseItem(
        dialog, value, entries.size(), [&](int row) { return choose(entries.at(row)); },
        [&](const QString& text) {
            for (const QModelIndex& index : entries) {
                if (index.data(Qt::DisplayRole).toString() == text)
                    return choose(index);
            }
            return false;
        });
    if (error.isEmpty())
        pressOk(dialog);
    return error;
}

QString cancel(QDialog* dialog)
{
    // Escape presses a message box's escape button (Cancel, or No beside Yes) and rejects any other dialog.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &escape);
    if (qobject_cast<QMessageBox*>(dialog) && dialog->isVisible())
        return QStringLiteral("%1 cannot be cancelled; its buttons are %2.").arg(named(dialog), buttonList(dialog));
    return QString();
}

void closeCancelled(QDialog* dialog)
{
    dialog->reject();
    // A dialog may refuse to be rejected; the script cannot go on while it is open.
    if (dialog->isVisible())
        dialog->QDialog::done(QDialog::Rejected);
}

} // namespace

HxScriptDialogAnswerer::HxScriptDialogAnswerer(QScriptEngine* engine, QObject* parent) : QObject(parent), m_engine(engine)
{
    qApp->installEventFilter(this);
}

HxScriptDialogAnswerer::~HxScriptDialogAnswerer()
{
    qApp->removeEventFilter(this);
}

bool HxScriptDialogAnswerer::queueAnswer(const QVariant& value)
{
    Answer answer;
    const QVariantMap map = value.toMap();
    if (value.userType() == QMetaType::QString) {
        answer.form = Answer::Button;
        answer.text = value.toString();
    } else if (isNumber(value) && std::isfinite(value.toDouble())) {
        answer.form = Answer::Number;
        answer.number = value.toDouble();
    } else if (value.userType() == QMetaType::QVariantMap && map.size() == 1
               && map.firstKey() == QLatin1String("text") && map.first().userType() == QMetaType::QString) {
        answer.form = Answer::Text;
        answer.text = map.first().toString();
    } else {
        return false;
    }
    m_answers.enqueue(answer);
    return true;
}

void HxScriptDialogAnswerer::queueCancel()
{
    m_answers.enqueue(Answer());
}

bool HxScriptDialogAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && dialog->isModal() && m_engine && m_engine->isEvaluating())
            answerLater(dialog);
    }
    return QObject::eventFilter(watched, event);
}

void HxScriptDialogAnswerer::answerLater(QDialog* dialog)
{
    // exec() shows the dialog before it runs its event loop; closing it from
    // the show event would leave that loop running for ever.
    QTimer::singleShot(0, dialog, [self = QPointer<HxScriptDialogAnswerer>(this), dialog] {
        if (self)
            self->answer(dialog);
    });
}

void HxScriptDialogAnswerer::answer(QDialog* dialog)
{
    if (!dialog->isVisible() || !m_engine || !m_engine->isEvaluating())
        return;
    // A dialog opened after a failure in the same call gets no answer: the script is stopping.
    if (m_engine->hasUncaughtException()) {
        closeCancelled(dialog);
        return;
    }
    QPointer<QDialog> guard(dialog);
    Shown shown;
    shown.title = dialog->windowTitle();
    shown.text = dialogText(dialog);
    auto* box = qobject_cast<QMessageBox*>(dialog);
    shown.messageBox = box != nullptr;
    shown.warning = box && (box->icon() == QMessageBox::Warning || box->icon() == QMessageBox::Critical);
    const QString error = m_answers.isEmpty() ? closeUnanswered(dialog) : apply(dialog, m_answers.dequeue());
    if (m_recording) {
        if (!guard) {
            // Deleted as it closed: nothing tells how.
        } else if (box) {
            const QMessageBox::ButtonRole role = box->clickedButton() ? box->buttonRole(box->clickedButton()) : QMessageBox::RejectRole;
            shown.cancelled = role == QMessageBox::RejectRole || role == QMessageBox::NoRole;
        } else {
            shown.cancelled = dialog->result() == QDialog::Rejected && !dialog->isVisible();
        }
        m_record << shown;
    }
    if (!guard)
        return;
    if (!error.isEmpty())
        fail(dialog, error);
    else if (dialog->isVisible())
        answerLater(dialog); // it refused the answer and asks again
}

QString HxScriptDialogAnswerer::apply(QDialog* dialog, const Answer& answer)
{
    if (answer.form == Answer::Cancel)
        return cancel(dialog);
    if (answer.form == Answer::Button)
        return pressButton(dialog, answer.text);
    // A text or a number for the dialog's one field.
    const QVariant value = answer.form == Answer::Text ? QVariant(answer.text) : QVariant(answer.number);
    if (qobject_cast<QMessageBox*>(dialog))
        return noField(dialog, value);
    if (auto* input = qobject_cast<QInputDialog*>(dialog))
        return answerInput(input, value);
    if (QLineEdit* edit = onlyTextField(dialog)) {
        if (isNumber(value))
            return QStringLiteral("%1 takes a text, not %2.").arg(named(dialog), describe(value));
        edit->setText(answer.text);
        pressOk(dialog);
        return QString();
    }
    if (QAbstractItemView* view = onlyList(dialog))
        return answerList(dialog, view, value);
    return noField(dialog, value);
}

QString HxScriptDialogAnswerer::closeUnanswered(QDialog* dialog)
{
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
    if (!ok || box->buttons().size() != 1 || box->icon() == QMessageBox::Question) {
        const QString text = dialogText(dialog);
        return text.isEmpty() ? QStringLiteral("No answer for dialog \"%1\".").arg(dialog->windowTitle())
                              : QStringLiteral("No answer for dialog \"%1\": %2").arg(dialog->windowTitle(), text);
    }
    // Only informs: the script goes on, and the message is not lost.
    fprintf(stderr, "%s: %s\n", qPrintable(dialog->windowTitle()), qPrintable(dialogText(dialog)));
    fflush(stderr);
    ok->click();
    return QString();
}

void HxScriptDialogAnswerer::fail(QDialog* dialog, const QString& error)
{
    m_engine->currentContext()->throwError(error);
    closeCancelled(dialog);
}

void HxScriptDialogAnswerer::startRecording()
{
    ++m_recording;
    m_record.clear();
}

QList<HxScriptDialogAnswerer::Shown> HxScriptDialogAnswerer::takeRecord()
{
    m_recording = qMax(0, m_recording - 1);
    return std::exchange(m_record, {});
}
