/*
 * Opens the rigidity group editor on whatever the primary selection leads to. A figure, or the
 * figure a bone belongs to, is edited through its shape; a rigid follow node is edited through its
 * own group.
 */
#include "actions/hxpgeditrigiditygroupsaction.h"

#include "actions/hxselectionrunner.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxfitting.h>
#include <hx/hxnode.h>
#include <hx/hxrigiditygroupseditordlg.h>
#include <hx/hxshape.h>

HxPGEditRigidityGroupsAction::HxPGEditRigidityGroupsAction()
    : HxGroupedAction(tr("Rigidity Group Editor..."), tr("Allows you to edit the Rigidity Groups of the selected object."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryAssignment))
{
}

HxPGEditRigidityGroupsAction::~HxPGEditRigidityGroupsAction() = default;

void HxPGEditRigidityGroupsAction::executeAction()
{
    auto run = hxSelectionRunner<HxPGEditRigidityGroupsAction>(HxSelectionRunner::OverDialogParent);
    if (!run.findSelectedNode(tr("This action requires an object in the scene to be selected.")))
        return;
    HxNode* node = run.node();
    HxSkeleton* figure = qobject_cast<HxSkeleton*>(node);
    // A bone stands for its figure; with no skeleton behind it, figure is null and the figure
    // branch is skipped.
    if (qobject_cast<HxBone*>(node))
        figure = node->getSkeleton();
    if (figure) {
        HxShape* shape = HxShape::getCurrentShapeForNode(figure);
        // A shape alone is not enough: a figure without a skin binding is refused with the same
        // message.
        if (!run.require(shape && HxSkinBinding::findSkin(figure, nullptr),
                         tr("This action requires a figure in the scene, with geometry, to be selected.")))
            return;
        HxRigidityGroupsEditorDlg dialog(shape, figure, run.promptParent(), QStringLiteral("RigidityGroupsEditorDlg"));
        dialog.exec();
        return;
    }
    // Other kinds of node fall through here, and the command ends without a message.
    if (auto* follower = qobject_cast<HxRigidFollowNode*>(node)) {
        HxRigidityGroupsEditorDlg dialog(follower->getGroup(), run.promptParent(),
                                         QStringLiteral("RigidityGroupsEditorDlg"));
        dialog.exec();
    }
}
