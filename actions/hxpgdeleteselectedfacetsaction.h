/*
 * Facet deletion command whose mask picks the facets flagged as selected.
 */
#pragma once

#include "actions/hxpgdeletefacetsaction.h"

class HxPGDeleteSelectedFacetsAction : public HxPGDeleteFacetsAction
{
    Q_OBJECT
public:
    HxPGDeleteSelectedFacetsAction();
    ~HxPGDeleteSelectedFacetsAction() override;


};
