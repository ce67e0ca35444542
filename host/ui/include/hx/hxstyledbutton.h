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
    // A button showing `text`.
    explicit HxStyledButton(const QString& text, QWidget* parent = nullptr);
    ~HxStyledButton() override;

    // The primitive the button is drawn with: a QStyle::PrimitiveElement in
    // the custom range, or 0.
    unsigned getCustomPrimitive() const { return m_primitive; }
    // Sets the primitive and repaints.
    void setCustomPrimitive(unsigned primitive);
    // The style of the button's text: a custom identifier, or 0.
    unsigned getCustomTextStyle() const { return m_textStyle; }
    // Sets the text style and repaints.
    void setCustomTextStyle(unsigned textStyle);

private:
    unsigned m_primitive = 0;
    unsigned m_textStyle = 0;
};
