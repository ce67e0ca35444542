/*
 * Stores a push button's primitive and text style numbers and schedules a repaint whenever either
 * is set.
 */
#include <hx/hxstyledbutton.h>

HxStyledButton::HxStyledButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}
HxStyledButton::~HxStyledButton() = default;

void HxStyledButton::setCustomPrimitive(int primitive)
{
    m_primitive = primitive;
    update();
}

void HxStyledButton::setCustomTextStyle(int textStyle)
{
    m_textStyle = textStyle;
    update();
}
