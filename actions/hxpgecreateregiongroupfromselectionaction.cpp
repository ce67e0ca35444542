#include "actions/hxpgecreateregiongroupfromselectionaction.h"

#include "tool/hxpolygongroupeditortool.h"

HxPGECreateRegionGroupFromSelectionAction::HxPGECreateRegionGroupFromSelectionAction()
    : HxCreateGroupCommand(tr("Create Region from Selected..."), tr("Creates a new Region from the selected faces."))
{
}

void HxPGECreateRegionGroupFromSelectionAction::fill(HxPolygonGroupEditorTool& tool, const QString& name)
{
    tool.addSelectedFacetsToRegion(name);
}
