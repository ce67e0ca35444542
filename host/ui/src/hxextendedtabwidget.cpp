/*
 * A tab widget whose pane mode switches on Qt's document mode.
 */
#include <hx/hxextendedtabwidget.h>

HxExtendedTabWidget::HxExtendedTabWidget(QWidget* parent, bool paneMode) : QTabWidget(parent)
{
    setDocumentMode(paneMode);
}

HxExtendedTabWidget::~HxExtendedTabWidget() = default;
