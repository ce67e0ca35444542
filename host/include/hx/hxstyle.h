#pragma once

#include <hx/hxglobal.h>

#include <QPalette>
#include <QProxyStyle>

// The host's widget style.
class HX_CORE_EXPORT HxStyle : public QProxyStyle
{
    Q_OBJECT
public:
    HxStyle();
    ~HxStyle() override;

    // The host's colour scheme.
    QPalette getColors() const { return standardPalette(); }
};
