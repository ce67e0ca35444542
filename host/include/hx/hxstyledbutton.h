#pragma once

#include <hx/hxglobal.h>

#include <QPushButton>

// A push button that carries two values for the host style: the primitive it
// is drawn with and the style of its text. Both are 0 (the plain button)
// until set; a style that does not know them draws a plain button.
class HX_CORE_EXPORT HxStyledButton : public QPushButton
{
    Q_OBJECT
public:
    explicit HxStyledButton(const QString& text, QWidget* parent = nullptr);
    ~HxStyledButton() override;

    // A QStyle::PrimitiveElement in the custom range, or 0.
    int getCustomPrimitive() const { return m_primitive; }
    void setCustomPrimitive(int primitive);
    // A custom text style identifier, or 0.
    int getCustomTextStyle() const { return m_textStyle; }
    void setCustomTextStyle(int textStyle);

private:
    int m_primitive = 0;
    int m_textStyle = 0;
};
