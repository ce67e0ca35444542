#include "actions/hxpgecreaterigiditygroupfromselectionaction.h"

#include "tool/hxpolygongroupeditortool.h"

HxPGECreateRigidityGroupFromSelectionAction::HxPGECreateRigidityGroupFromSelectionAction()
    : HxCreateGroupCommand(tr("Create Rigidity Group from Selected..."), tr("Creates a new Rigidity Group from the selected faces."))
{
}

void HxPGECreateRigidityGroupFromSelectionAction::fill(HxPolygonGroupEditorTool& tool, const QString& name)
{
    tool.addSelectedVerticesToRigidityGroup(name, true);
}
