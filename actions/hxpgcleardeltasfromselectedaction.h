#pragma once

#include "plugin/hxpluginglobal.h"

#include <hx/hxaction.h>

class HX_PLUGIN_EXPORT HxPGClearDeltasFromSelectedAction : public HxAction
{
    Q_OBJECT
public:
    HxPGClearDeltasFromSelectedAction();
    ~HxPGClearDeltasFromSelectedAction() override;

    QString getActionGroup() const override;
};
