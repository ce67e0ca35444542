#pragma once

#include "plugin/hxpluginglobal.h"

#include "actions/hxpgdeletefacetsaction.h"

class HX_PLUGIN_EXPORT HxPGDeleteHiddenFacetsAction : public HxPGDeleteFacetsAction
{
    Q_OBJECT
public:
    HxPGDeleteHiddenFacetsAction();
    ~HxPGDeleteHiddenFacetsAction() override;


};
