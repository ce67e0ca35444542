#pragma once

#include <hx/hxglobal.h>

#include <QDialog>

class QAbstractItemView;
class QDialogButtonBox;
class QVBoxLayout;

// The host's modal dialog: a column of content above OK and Cancel. OK calls
// accept() and Cancel reject(), both virtual, so a dialog can check its
// input and stay open. It opens with the first field of the content focused
// (a line edit's text selected, so typing replaces it), Enter presses OK, and
// Tab goes from the content to OK, then Cancel.
class HX_CORE_EXPORT HxBasicDialog : public QDialog
{
    Q_OBJECT
public:
    // `name` becomes the object name (style sheets and scripts find dialogs by it).
    HxBasicDialog(QWidget* parent, const QString& name);
    ~HxBasicDialog() override;

    // Appends a widget to the content column, taking ownership.
    void addWidget(QWidget* widget, int stretch = 0, Qt::Alignment alignment = Qt::Alignment());
    QDialogButtonBox* getButtonBox() const { return m_buttons; }
    // OK stays grey while nothing is selected in `view`, with `why` as its
    // tool tip: a choice is needed, and OK without one would do nothing.
    void requireChoice(QAbstractItemView* view, const QString& why);

    // The width a window needs for its whole title beside the title bar's buttons.
    static int titleWidth(const QString& title);

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* m_content;
    QDialogButtonBox* m_buttons;
};
