#pragma once

#include <hx/hxglobal.h>

#include <QColor>
#include <QPushButton>

// A colour swatch. Clicking it opens a colour dialog; choosing a colour there
// sets the swatch's value.
class HX_CORE_EXPORT HxColorWgt : public QPushButton
{
    Q_OBJECT
public:
    // A swatch of opaque black.
    explicit HxColorWgt(QWidget* parent = nullptr);
    ~HxColorWgt() override;

    // The colour shown; opaque black until set.
    QColor getValue() const { return m_color; }

    // Wide enough to show the swatch.
    QSize sizeHint() const override;

public slots:
    // Shows `color`; emits colorChanged() when it differs from the colour shown.
    void setValue(const QColor& color);
    // Opens the modal colour dialog on the current colour (alpha included);
    // OK sets the chosen colour, Cancel changes nothing.
    void chooseColor();

signals:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_color = QColor(0, 0, 0);
};
