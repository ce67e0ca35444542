/*
 * Draws small icons in code and serves them through a proxy style, along with a palette and a few
 * pixel metrics. A standard icon request first tries the static lookup, which draws a lettered
 * badge or a multi-state cell icon and keeps it in a cache shared by all style objects. An id the
 * lookup does not know gives a null icon, and the request then passes to QProxyStyle. Metrics work
 * the same way: own ids first, the base style for the rest.
 */
#include <hx/hxstyle.h>

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>

namespace {
// The drawing coordinates below are written for 16 pixels, so changing this alone would not scale
// the icons.
constexpr int c_size = 16;

QPixmap canvas()
{
    QPixmap p(c_size, c_size);
    // A new pixmap's contents are undefined until filled.
    p.fill(Qt::transparent);
    return p;
}

// A group kind: a coloured badge with a letter; the category form is a stack of two.
QPixmap kindPixmap(QColor color, QChar letter, bool category)
{
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    if (category) {
        g.setPen(QPen(color.darker(140), 1));
        g.setBrush(color.lighter(150));
        // The back tile goes first, up and to the right, so that the front tile at (0.5, 4.5)
        // overlaps it; its right edge, 4.5 + 11 = 15.5, still fits the canvas.
        g.drawRoundedRect(QRectF(4.5, 0.5, 11, 11), 2, 2);
    }
    g.setPen(QPen(color.darker(160), 1));
    g.setBrush(color);
    g.drawRoundedRect(category ? QRectF(0.5, 4.5, 11, 11) : QRectF(1.5, 1.5, 13, 13), 2, 2);
    QFont f = g.font();
    f.setPixelSize(9);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(category ? QRectF(0.5, 4.5, 11, 11) : QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QString(letter));
    return p;
}

enum class Cell { Add, Sub, Vis };

// A cell icon: On is drawn in full colour, Off as a faint outline, Active
// (some but not all) half filled.
QPixmap cellPixmap(Cell cell, bool on, bool active)
{
    QPixmap p = canvas();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor colour = cell == Cell::Add ? QColor(40, 160, 60) : cell == Cell::Sub ? QColor(200, 60, 50) : QColor(60, 110, 210);
    const QColor ink = on ? colour : QColor(150, 150, 150, 140);
    const QRectF frame(1.5, 1.5, 13, 13);
    g.setPen(QPen(ink, 1.2));
    // The partial state stays unfilled here, so that the lower half painted further down stands
    // out.
    if (on && !active)
        g.setBrush(colour.lighter(170));
    else
        g.setBrush(Qt::NoBrush);
    if (cell == Cell::Vis) {
        QPainterPath eye;
        eye.moveTo(1.5, 8);
        eye.quadTo(8, 1, 14.5, 8);
        eye.quadTo(8, 15, 1.5, 8);
        g.drawPath(eye);
        g.setBrush(on ? colour : Qt::NoBrush);
        g.drawEllipse(QPointF(8, 8), 2.2, 2.2);
    } else {
        g.drawEllipse(frame);
    }
    if (on && active) {
        // Half filled: some of the group's elements.
        g.save();
        // Clips to y 8 to 16, so whole ellipses drawn next only show their lower half.
        g.setClipRect(QRectF(0, 8, c_size, 8));
        g.setBrush(colour.lighter(150));
        g.setPen(Qt::NoPen);
        if (cell == Cell::Vis)
            g.drawEllipse(QPointF(8, 8), 6.5, 4);
        else
            g.drawEllipse(frame.adjusted(1, 1, -1, -1));
        // Lifts the clip again; otherwise the plus sign's vertical stroke, y 5 to 11, would lose
        // its part above 8.
        g.restore();
    }
    if (cell != Cell::Vis) {
        g.setPen(QPen(ink, 2));
        g.drawLine(QPointF(5, 8), QPointF(11, 8));
        if (cell == Cell::Add)
            g.drawLine(QPointF(8, 5), QPointF(8, 11));
    }
    return p;
}

QIcon cellIcon(Cell cell)
{
    QIcon icon;
    // These three modes get the same pixmaps, so a selected or disabled cell looks like a normal
    // one.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Disabled}) {
        icon.addPixmap(cellPixmap(cell, false, false), mode, QIcon::Off);
        icon.addPixmap(cellPixmap(cell, true, false), mode, QIcon::On);
    }
    // Active mode carries the "some but not all" state rather than hovering. Only its On pixmap is
    // half filled; with `on` false, cellPixmap ignores `active` and draws the plain outline.
    icon.addPixmap(cellPixmap(cell, false, true), QIcon::Active, QIcon::Off);
    icon.addPixmap(cellPixmap(cell, true, true), QIcon::Active, QIcon::On);
    return icon;
}
// Icons live as long as the application: pixmaps must not outlive it.
struct IconCache : QObject
{
    using QObject::QObject;
    QHash<unsigned, QIcon> icons;
};
} // namespace

HxStyle::HxStyle() = default;
HxStyle::~HxStyle() = default;

QPalette HxStyle::getColors() const
{
    QPalette colors = standardPalette();
    colors.setColor(QPalette::Highlight, selectionColor());
    return colors;
}

QIcon HxStyle::icon(QStyle::StandardPixmap id)
{
    // QPointer turns null when the application deletes its child, so a later application gets a
    // fresh cache instead of a dangling pointer.
    static QPointer<IconCache> cache;
    if (!cache && QCoreApplication::instance())
        cache = new IconCache(QCoreApplication::instance());
    const unsigned key = unsigned(id);
    if (cache) {
        auto it = cache->icons.find(key);
        if (it != cache->icons.end())
            return it.value();
    }
    QIcon result;
    // Switches on the number because these ids are not enumerators of QStyle::StandardPixmap.
    switch (key) {
    case SP_FaceGroups: result = QIcon(kindPixmap(QColor(70, 130, 180), QLatin1Char('F'), true)); break;
    case SP_FaceGroup: result = QIcon(kindPixmap(QColor(70, 130, 180), QLatin1Char('F'), false)); break;
    case SP_Surfaces: result = QIcon(kindPixmap(QColor(190, 120, 40), QLatin1Char('S'), true)); break;
    case SP_Surface: result = QIcon(kindPixmap(QColor(190, 120, 40), QLatin1Char('S'), false)); break;
    case SP_Regions: result = QIcon(kindPixmap(QColor(110, 150, 60), QLatin1Char('R'), true)); break;
    case SP_Region: result = QIcon(kindPixmap(QColor(110, 150, 60), QLatin1Char('R'), false)); break;
    case SP_SelectionSets: result = QIcon(kindPixmap(QColor(140, 90, 170), QLatin1Char('E'), true)); break;
    case SP_SelectionSet: result = QIcon(kindPixmap(QColor(140, 90, 170), QLatin1Char('E'), false)); break;
    case SP_RigidityGroups: result = QIcon(kindPixmap(QColor(120, 120, 120), QLatin1Char('G'), true)); break;
    case SP_RigidityGroup: result = QIcon(kindPixmap(QColor(120, 120, 120), QLatin1Char('G'), false)); break;
    case SP_AddSelection: result = cellIcon(Cell::Add); break;
    case SP_SubSelection: result = cellIcon(Cell::Sub); break;
    case SP_Visible: result = cellIcon(Cell::Vis); break;
    // Returns before the insert, so unknown ids are never cached; the null icon is what sends
    // standardIcon to the base style.
    default: return QIcon();
    }
    if (cache)
        cache->icons.insert(key, result);
    return result;
}

QIcon HxStyle::icon(const QPixmap& normalOff, const QPixmap& normalOn, const QPixmap& activeOff,
                    const QPixmap& activeOn, const QPixmap& disabledOff, const QPixmap& disabledOn,
                    const QPixmap& selectedOff, const QPixmap& selectedOn)
{
    QIcon result;
    // QIcon skips null pixmaps, so a state passed as null is left for QIcon to derive from the
    // others.
    result.addPixmap(normalOff, QIcon::Normal, QIcon::Off);
    result.addPixmap(normalOn, QIcon::Normal, QIcon::On);
    result.addPixmap(activeOff, QIcon::Active, QIcon::Off);
    result.addPixmap(activeOn, QIcon::Active, QIcon::On);
    result.addPixmap(disabledOff, QIcon::Disabled, QIcon::Off);
    result.addPixmap(disabledOn, QIcon::Disabled, QIcon::On);
    result.addPixmap(selectedOff, QIcon::Selected, QIcon::Off);
    result.addPixmap(selectedOn, QIcon::Selected, QIcon::On);
    return result;
}

QIcon HxStyle::standardIcon(StandardPixmap id, const QStyleOption* option, const QWidget* widget) const
{
    const QIcon own = icon(id);
    return own.isNull() ? QProxyStyle::standardIcon(id, option, widget) : own;
}

int HxStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (unsigned(metric)) {
    case PM_PaneSpacing: return 4;
    case PM_PaneControlHeight: return 22;
    case PM_GroupRowHeight: return 20;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}
