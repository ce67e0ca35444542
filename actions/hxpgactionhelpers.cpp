#include "actions/hxpgactionhelpers.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxmainwindow.h>
#include <hx/hxnode.h>
#include <hx/hxviewportmgr.h>

HxPolygonGroupEditorTool* hxFindActiveGeometryEditor()
{
    HxMainWindow* window = HxApp::getInterface();
    HxViewportMgr* mgr = window ? window->getViewportMgr() : nullptr;
    return mgr ? qobject_cast<HxPolygonGroupEditorTool*>(mgr->getActiveTool()) : nullptr;
}

HxNode* hxFindActionNode(const HxPolygonGroupEditorTool* tool)
{
    HxNode* node = tool ? tool->getCurrentNode() : nullptr;
    if (qobject_cast<HxBone*>(node))
        return node->getSkeleton();
    return node;
}
