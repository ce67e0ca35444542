#pragma once

#include "plugin/hxpluginglobal.h"

#include <hx/hxaction.h>

class HX_PLUGIN_EXPORT HxPGEditRigidityGroupsAction : public HxAction
{
    Q_OBJECT
public:
    HxPGEditRigidityGroupsAction();
    ~HxPGEditRigidityGroupsAction() override;

    QString getActionGroup() const override;
};
