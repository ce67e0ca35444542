/*
 * Shows a colour as a swatch on a push button and lets the user change it in a colour dialog. A
 * click leads to chooseColor(), which hands the choice to setValue(), the one place that stores,
 * repaints and announces it.
 */
#include <hx/hxcolorwgt.h>

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

HxColorWgt::HxColorWgt(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &HxColorWgt::chooseColor);
}

HxColorWgt::~HxColorWgt() = default;

QSize HxColorWgt::sizeHint() const
{
    // The button has no caption to size it, so the width is fixed and only the height follows the
    // style.
    return QSize(48, QPushButton::sizeHint().height());
}

void HxColorWgt::setValue(const QColor& color)
{
    // An equal colour emits nothing, so two linked widgets do not call each other endlessly.
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged(m_color);
}

void HxColorWgt::chooseColor()
{
    // Qt's own dialog: a platform dialog could not be answered by scripts and tests.
    const QColor chosen = QColorDialog::getColor(m_color, this, tr("Select Color"),
                                                 QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    // A cancelled dialog returns an invalid colour, which leaves the value alone.
    if (chosen.isValid())
        setValue(chosen);
}

void HxColorWgt::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect swatch = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(2, 2, -2, -2);
    painter.fillRect(swatch, m_color);
    painter.setPen(palette().color(QPalette::Dark));
    // A one pixel outline reaches one pixel beyond its rectangle at the right and bottom, hence
    // the smaller size.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}
