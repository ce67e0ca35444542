/*
 * A push button that keeps two custom style values and schedules a repaint whenever either is set.
 */
#include <hx/hxstyledbutton.h>

HxStyledButton::HxStyledButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}
HxStyledButton::~HxStyledButton() = default;

void HxStyledButton::setCustomPrimitive(unsigned primitive)
{
    m_primitive = primitive;
    update();
}

void HxStyledButton::setCustomTextStyle(unsigned textStyle)
{
    m_textStyle = textStyle;
    update();
}
