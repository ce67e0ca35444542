#pragma once

#include "plugin/hxpluginglobal.h"

#include <hx/hxaction.h>

class HX_PLUGIN_EXPORT HxPGDeleteUnusedVerticesAction : public HxAction
{
    Q_OBJECT
public:
    HxPGDeleteUnusedVerticesAction();
    ~HxPGDeleteUnusedVerticesAction() override;

    QString getActionGroup() const override;
};
