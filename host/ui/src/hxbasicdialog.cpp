/*
 * Gives dialogs a shared frame: a content column filled through addWidget() above a row with OK
 * and Cancel. The buttons are made in the constructor, before any content exists, so the focus and
 * tab order are settled in showEvent(), once the content is known. requireChoice() can tie OK to a
 * selection in a view.
 */
#include <hx/hxbasicdialog.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HxBasicDialog::HxBasicDialog(QWidget* parent, const QString& name) : QDialog(parent)
{
    setObjectName(name);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_content = new QVBoxLayout;
    layout->addLayout(m_content);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The part names are built from the dialog's name: "HxRegionEditorDlg" gives
    // "HxRegionEditorDlgOkBtn" for OK.
    m_buttons->setObjectName(name + QStringLiteral("Buttons"));
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(name + QStringLiteral("OkBtn"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(name + QStringLiteral("CancelBtn"));
    layout->addWidget(m_buttons);
    m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &HxBasicDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &HxBasicDialog::reject);
}

HxBasicDialog::~HxBasicDialog() = default;

void HxBasicDialog::addWidget(QWidget* widget, int stretch, Qt::Alignment alignment)
{
    if (widget)
        m_content->addWidget(widget, stretch, alignment);
}

// Call this after the view has its model: setting another model gives the view a new selection
// model, which this connection does not follow. Without a selection model OK stays disabled and
// its tool tip says why.
void HxBasicDialog::requireChoice(QAbstractItemView* view, const QString& why)
{
    QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok);
    const auto follow = [ok, view, why] {
        const bool chosen = view->selectionModel() && view->selectionModel()->hasSelection();
        ok->setEnabled(chosen);
        ok->setToolTip(chosen ? QString() : why);
    };
    if (view->selectionModel())
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, ok, follow);
    // The first state is set by hand, since no signal comes until the selection changes.
    follow();
}

void HxBasicDialog::accept()
{
    QDialog::accept();
}

void HxBasicDialog::reject()
{
    QDialog::reject();
}

int HxBasicDialog::titleWidth(const QString& title)
{
    // The 140 pixels are room beside the text, so a title 200 pixels wide asks for 340.
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    return QFontMetrics(titleFont).horizontalAdvance(title) + 140;
}

void HxBasicDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const int wanted = titleWidth(windowTitle());
    if (width() < wanted)
        resize(wanted, height());
    // The content was added after the buttons were made: without this the
    // focus would start on OK and Tab would reach the field last.
    QWidget* first = nullptr;
    QWidget* last = nullptr;
    for (int i = 0; i < m_content->count(); ++i) {
        QWidget* w = m_content->itemAt(i)->widget();
        // Spacers and nested layouts have no widget, and hidden widgets cannot take the focus.
        // isVisibleTo() asks about the state relative to the dialog.
        if (!w || !w->isVisibleTo(this))
            continue;
        QList<QWidget*> candidates{w};
        candidates += w->findChildren<QWidget*>();
        for (QWidget* c : qAsConst(candidates)) {
            // The content widget and its descendants are searched alike, so a field inside a
            // container counts too.
            if (!(c->focusPolicy() & Qt::TabFocus) || !c->isEnabled() || !c->isVisibleTo(this))
                continue;
            if (!first)
                first = c;
            last = c;
        }
    }
    QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = m_buttons->button(QDialogButtonBox::Cancel);
    // The chain becomes last field, OK, Cancel. With no field that takes Tab, only the two buttons
    // are linked and the focus is left alone.
    if (last)
        setTabOrder(last, ok);
    setTabOrder(ok, cancel);
    if (!first)
        return;
    first->setFocus(Qt::TabFocusReason);
    // The text is selected so that typing replaces it.
    if (auto* edit = qobject_cast<QLineEdit*>(first))
        edit->selectAll();
}
