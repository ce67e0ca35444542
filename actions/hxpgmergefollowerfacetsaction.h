#pragma once

#include "plugin/hxpluginglobal.h"

#include <hx/hxaction.h>

class HX_PLUGIN_EXPORT HxPGMergeFollowerFacetsAction : public HxAction
{
    Q_OBJECT
public:
    HxPGMergeFollowerFacetsAction();
    ~HxPGMergeFollowerFacetsAction() override;

    QString getActionGroup() const override;
};
