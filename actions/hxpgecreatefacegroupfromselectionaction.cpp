#include "actions/hxpgecreatefacegroupfromselectionaction.h"

#include "tool/hxpolygongroupeditortool.h"

HxPGECreateFaceGroupFromSelectionAction::HxPGECreateFaceGroupFromSelectionAction()
    : HxCreateGroupCommand(tr("Create Face Group from Selected..."), tr("Creates a new Face Group from the selected faces."))
{
}

void HxPGECreateFaceGroupFromSelectionAction::fill(HxPolygonGroupEditorTool& tool, const QString& name)
{
    tool.addSelectedFacetsToFaceGroup(name);
}
