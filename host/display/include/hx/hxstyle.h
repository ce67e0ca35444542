#pragma once

#include <hx/hxglobal.h>

#include <QIcon>
#include <QPalette>
#include <QProxyStyle>

// The host's widget style. Besides Qt's own it answers custom pixmap
// identifiers (the group kinds and the Add, Sub and Vis cells of group lists)
// with icons of its own drawing, and custom pixel metrics of tool panes.
class HX_CORE_EXPORT HxStyle : public QProxyStyle
{
    Q_OBJECT
public:
    // Custom pixmap identifiers.
    enum CustomPixmap : unsigned {
        SP_FaceGroups = 0xF0000059,
        SP_FaceGroup = 0xF0000058,
        SP_Surfaces = 0xF000005A,
        SP_Surface = 0xF000005B,
        SP_Regions = 0xF000005C,
        SP_Region = 0xF000005D,
        SP_RigidityGroup = 0xF000005E,
        SP_RigidityGroups = 0xF000005F,
        SP_Visible = 0xF0000061,
        SP_AddSelection = 0xF0000062,
        SP_SubSelection = 0xF0000063,
        SP_SelectionSets = 0xF00000F7,
        SP_SelectionSet = 0xF00000F8,
    };
    // Custom pixel metrics.
    enum CustomMetric : unsigned {
        PM_PaneSpacing = 0xF0000000,
        PM_PaneControlHeight = 0xF0000001,
        PM_GroupRowHeight = 0xF000007D,
    };

    HxStyle();
    ~HxStyle() override;

    // The host's colour scheme: the widgets' palette, its Highlight the
    // viewport's selection colour (selectionColor()).
    QPalette getColors() const;

    // What viewports mark selected elements with: a saturated orange that no
    // surface colour of the scene is near, and the dark halo drawn under
    // selected edges and vertices so that they read on light surfaces too.
    static QColor selectionColor() { return QColor(255, 165, 30); }
    static QColor selectionHaloColor() { return QColor(20, 20, 24); }
    // The quiet colour of the mesh's wires over the shaded surface.
    static QColor wireColor() { return QColor(16, 16, 20, 140); }

    // The icon for a custom identifier (a null icon for others). The Add, Sub
    // and Vis icons look different On and Off, and again in Active mode (some,
    // not all); the kind icons are the same in every state.
    static QIcon icon(QStyle::StandardPixmap id);
    // An icon made of eight pixmaps: Normal, Active, Disabled and Selected mode, each Off then On.
    static QIcon icon(const QPixmap& normalOff, const QPixmap& normalOn, const QPixmap& activeOff,
                      const QPixmap& activeOn, const QPixmap& disabledOff, const QPixmap& disabledOn,
                      const QPixmap& selectedOff, const QPixmap& selectedOn);

    QIcon standardIcon(StandardPixmap id, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};
