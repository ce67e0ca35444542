#include "actions/hxpgecreatematerialgroupfromselectionaction.h"

#include "tool/hxpolygongroupeditortool.h"

HxPGECreateMaterialGroupFromSelectionAction::HxPGECreateMaterialGroupFromSelectionAction()
    : HxCreateGroupCommand(tr("Create Surface from Selected..."), tr("Creates a new Surface from the selected faces."))
{
}

void HxPGECreateMaterialGroupFromSelectionAction::fill(HxPolygonGroupEditorTool& tool, const QString& name)
{
    tool.addSelectedFacetsToMaterialGroup(name);
}
