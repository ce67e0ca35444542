#include "actions/hxpgeditrigiditygroupsaction.h"

#include "actions/hxpgactionhelpers.h"
#include "plugin/hxgeometryeditorconstants.h"

#include <hx/hxfitting.h>
#include <hx/hxrigiditygroupseditordlg.h>
#include <hx/hxscene.h>

HxPGEditRigidityGroupsAction::HxPGEditRigidityGroupsAction()
    : HxGroupedAction(tr("Rigidity Group Editor..."), tr("Allows you to edit the Rigidity Groups of the selected object."),
                      QLatin1String(HxGeometryEditor::c_groupGeometryAssignment))
{
}

HxPGEditRigidityGroupsAction::~HxPGEditRigidityGroupsAction() = default;

void HxPGEditRigidityGroupsAction::executeAction()
{
    HxNode* node = hxApp ? hxApp->getScene()->getPrimarySelection() : nullptr;
    if (!node) {
        hxShowSelectionError<HxPGEditRigidityGroupsAction>(
            hxPromptParent(), tr("This action requires an object in the scene to be selected."));
        return;
    }
    HxSkeleton* figure = qobject_cast<HxSkeleton*>(node);
    if (qobject_cast<HxBone*>(node))
        figure = node->getSkeleton();
    if (figure) {
        const QString figureText = tr("This action requires a figure in the scene, with geometry, to be selected.");
        HxShape* shape = HxShape::getCurrentShapeForNode(figure);
        if (!shape || !HxSkinBinding::findSkin(figure, nullptr)) {
            hxShowSelectionError<HxPGEditRigidityGroupsAction>(hxPromptParent(), figureText);
            return;
        }
        HxRigidityGroupsEditorDlg dialog(shape, figure, hxPromptParent(), QStringLiteral("RigidityGroupsEditorDlg"));
        dialog.exec();
        return;
    }
    if (auto* follower = qobject_cast<HxRigidFollowNode*>(node)) {
        HxRigidityGroupsEditorDlg dialog(follower->getGroup(), hxPromptParent(),
                                         QStringLiteral("RigidityGroupsEditorDlg"));
        dialog.exec();
    }
}
