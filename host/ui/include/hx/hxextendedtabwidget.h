#pragma once

#include <hx/hxglobal.h>

#include <QTabWidget>

// The host's tab widget for tool panes.
class HX_CORE_EXPORT HxExtendedTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    // `paneMode` true draws the pages without a frame, as a tool pane shows
    // them (Qt's document mode).
    HxExtendedTabWidget(QWidget* parent, bool paneMode);
    ~HxExtendedTabWidget() override;
};
