/*
 * Facet deletion command whose mask picks the facets flagged as hidden.
 */
#pragma once

#include "actions/hxpgdeletefacetsaction.h"

class HxPGDeleteHiddenFacetsAction : public HxPGDeleteFacetsAction
{
    Q_OBJECT
public:
    HxPGDeleteHiddenFacetsAction();
    ~HxPGDeleteHiddenFacetsAction() override;


};
