#pragma once

#include "plugin/hxpluginglobal.h"

#include "actions/hxpgdeletefacetsaction.h"

class HX_PLUGIN_EXPORT HxPGDeleteSelectedFacetsAction : public HxPGDeleteFacetsAction
{
    Q_OBJECT
public:
    HxPGDeleteSelectedFacetsAction();
    ~HxPGDeleteSelectedFacetsAction() override;


};
