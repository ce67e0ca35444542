/*
 * Builds one editable row per HxMorph among the modifiers of a chosen object, and keeps rows and
 * properties in step both ways through signals. setObject rebuilds at once; a modifier list change
 * or the object's destruction goes through requestRebuild, which posts a private event that
 * event() turns into a rebuild. Private holds what these share: the watched object, the current
 * rows and the pending flag.
 */
#include "app/hxmorphpanel.h"

#include <hx/hxmorph.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Slider steps per unit of value.
constexpr int c_sliderSteps = 1000;

const QEvent::Type c_rebuildEvent = QEvent::Type(QEvent::registerEventType());

// A five-pointed star, filled for a favourite and outlined otherwise.
QIcon starIcon()
{
    const int size = 16;
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top, since y grows downwards, and steps 36 degrees, alternating outer and
        // inner radius: point 0 lies at (8, 8.5 - 7.5) = (8, 1).
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? 7.5 : 3.2;
        const QPointF p(size / 2.0 + r * std::cos(angle), size / 2.0 + 0.5 + r * std::sin(angle));
        if (i == 0)
            star.moveTo(p);
        else
            star.lineTo(p);
    }
    star.closeSubpath();
    QIcon icon;
    for (const bool on : {false, true}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(on ? QColor(196, 140, 0) : QColor(150, 150, 150), 1.2));
        painter.setBrush(on ? QColor(255, 196, 32) : QColor(Qt::transparent));
        painter.drawPath(star);
        painter.end();
        icon.addPixmap(pixmap, QIcon::Normal, on ? QIcon::On : QIcon::Off);
    }
    return icon;
}

} // namespace

struct HxMorphPanel::Private
{
    // Becomes null by itself when the object is deleted, so a rebuild after that takes the empty
    // branch.
    QPointer<HxObject> object;
    QWidget* rows = nullptr;
    QLabel* empty = nullptr;
    bool rebuildPending = false;
};

HxMorphPanel::HxMorphPanel(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("HxMorphPanel"));
    auto* layout = new QVBoxLayout(this);
    d->empty = new QLabel;
    d->empty->setObjectName(QStringLiteral("HxMorphPanelEmptyLbl"));
    d->empty->setWordWrap(true);
    d->empty->setAlignment(Qt::AlignCenter);
    layout->addWidget(d->empty);
    layout->addStretch(1);
    rebuild();
}

HxMorphPanel::~HxMorphPanel() = default;

HxObject* HxMorphPanel::getObject() const
{
    return d->object.data();
}

void HxMorphPanel::setObject(HxObject* object)
{
    if (object == d->object)
        return;
    // Drops both connections to the former object, whose changes would otherwise still rebuild
    // this panel.
    if (d->object)
        disconnect(d->object, nullptr, this, nullptr);
    d->object = object;
    if (object) {
        connect(object, &HxObject::modifierListChanged, this, &HxMorphPanel::requestRebuild);
        connect(object, &QObject::destroyed, this, &HxMorphPanel::requestRebuild);
    }
    rebuild();
}

// The flag stays set until the event arrives, so several changes before then cost one rebuild.
// Posting also keeps the rows from being deleted inside the signal that reports the change.
void HxMorphPanel::requestRebuild()
{
    if (d->rebuildPending)
        return;
    d->rebuildPending = true;
    QApplication::postEvent(this, new QEvent(c_rebuildEvent));
}

bool HxMorphPanel::event(QEvent* event)
{
    if (event->type() != c_rebuildEvent)
        return QWidget::event(event);
    d->rebuildPending = false;
    rebuild();
    return true;
}

void HxMorphPanel::rebuild()
{
    // Deleting the container deletes the row widgets and with them their connections, so no former
    // row keeps listening to a property.
    delete d->rows;
    d->rows = nullptr;
    QList<HxMorph*> morphs;
    if (d->object) {
        for (HxModifierIterator it = d->object->modifierIterator(); it.hasNext();) {
            if (auto* morph = qobject_cast<HxMorph*>(it.next()))
                morphs << morph;
        }
    }
    d->empty->setText(!d->object ? tr("Select an object to dial its morphs.")
                                 : tr("%1 has no morphs.").arg(d->object->getName()));
    d->empty->setVisible(morphs.isEmpty());
    if (morphs.isEmpty())
        return;

    d->rows = new QWidget;
    auto* grid = new QGridLayout(d->rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    const QIcon star = starIcon();
    for (int r = 0; r < morphs.size(); ++r) {
        HxMorph* morph = morphs[r];
        HxProperty* value = morph->getValueControl();
        auto* label = new QLabel(morph->getLabel());
        label->setObjectName(QStringLiteral("HxMorphPanelLbl"));
        auto* slider = new QSlider(Qt::Horizontal);
        slider->setObjectName(QStringLiteral("HxMorphPanelSlider"));
        // The slider holds whole steps: a value of 0.25 is step 250. Rounding keeps a product just
        // below a whole step from losing one.
        slider->setRange(int(std::lround(value->getMinValue() * c_sliderSteps)),
                         int(std::lround(value->getMaxValue() * c_sliderSteps)));
        auto* number = new QDoubleSpinBox;
        number->setObjectName(QStringLiteral("HxMorphPanelValueSbx"));
        number->setRange(value->getMinValue(), value->getMaxValue());
        number->setDecimals(3);
        number->setSingleStep(0.05);
        // A typed value applies once, on Enter or on leaving the box: one undo step, not one per key.
        number->setKeyboardTracking(false);
        auto* favorite = new QToolButton;
        favorite->setObjectName(QStringLiteral("HxMorphPanelFavoriteBtn"));
        favorite->setCheckable(true);
        favorite->setAutoRaise(true);
        favorite->setIcon(star);
        favorite->setToolTip(tr("Favourite: the commands for favourite morphs work on it"));
        // Each row carries its morph's name, so that scripts and tests find it.
        for (QWidget* w : std::initializer_list<QWidget*>{label, slider, number, favorite})
            w->setProperty("morph", morph->getName());

        // The row shows the dial as it is, wherever it was changed; a widget
        // showing it already is left alone, so that typing is not overwritten.
        auto show = [slider, number](double v) {
            // Without the blockers, showing a value would write it back rounded: 0.1234 gives step
            // 123, which would set the property to 0.123.
            const QSignalBlocker blockSlider(slider);
            const QSignalBlocker blockNumber(number);
            slider->setValue(int(std::lround(v * c_sliderSteps)));
            // With three decimals the threshold is 0.0005: a box at 0.123 is left alone for 0.1234
            // but set for 0.1236.
            if (std::abs(number->value() - v) >= 0.5 * std::pow(10.0, -number->decimals()))
                number->setValue(v);
        };
        // The ranges and first values are set before the connections below, so building a row
        // writes nothing to the property.
        show(value->getValue());
        favorite->setChecked(value->isFavorite());
        connect(value, &HxProperty::valueChanged, slider, show);
        connect(value, &HxProperty::favoriteChanged, favorite, &QToolButton::setChecked);
        connect(morph, &HxElement::labelChanged, label, &QLabel::setText);
        // The division is in double; in whole numbers step 250 would give 0 instead of 0.25.
        connect(slider, &QSlider::valueChanged, value, [value](int step) { value->setValue(double(step) / c_sliderSteps); });
        connect(number, QOverload<double>::of(&QDoubleSpinBox::valueChanged), value, &HxProperty::setValue);
        connect(favorite, &QToolButton::toggled, value, &HxProperty::setFavorite);

        grid->addWidget(label, r, 0);
        grid->addWidget(slider, r, 1);
        grid->addWidget(number, r, 2);
        grid->addWidget(favorite, r, 3);
    }
    // The cast relies on the QVBoxLayout made in the constructor. Index 0 puts the rows above the
    // hidden label and the stretch, and the layout gives them this panel as parent.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, d->rows);
}
