// The viewport context menu, the options menu, menu results and node picking.
#include "tool/hxpolygongroupeditortool.h"

#include "plugin/hxgeometryeditorconstants.h"
#include "tool/hxgroupkind.h"
#include "tool/hxpolygongroupeditortool_p.h"

#include <hx/hx3dviewport.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxhostactions.h>
#include <hx/hxmainwindow.h>
#include <hx/hxmenu.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

namespace {
namespace Class = HxGeometryEditor::Class;

// Menu entries by action class name; null for a separator.
using ActionList = std::initializer_list<const char*>;

// A host action's class name.
template <class Action>
const char* hostAction()
{
    // The class name comes from Qt's static meta-object, so the pointer stays valid for as long as
    // the program runs and the lists can keep it without a copy.
    return Action::staticMetaObject.className();
}

// The "Geometry Editing" entries, the same in the context and the options menu.
const ActionList c_geometryEditingActions{Class::MergeFollowerFacets.name,
                                          nullptr,
                                          hostAction<HxFacetSelReverseWindingOrderAction>(),
                                          hostAction<HxFacetSelRotateWindingOrderAction>(),
                                          nullptr,
                                          Class::DeleteSelectedFacets.name,
                                          Class::DeleteHiddenFacets.name,
                                          Class::DeleteUnusedVertices.name};

// Appends in list order under the submenu id `parent`, where 0 stands for the top level. Each null
// becomes a separator, so a leading or trailing null sets the group apart from its neighbours.
void addActions(HxMenu* menu, int parent, ActionList actions)
{
    for (const char* action : actions) {
        if (action)
            menu->addAction(QLatin1String(action), parent);
        else
            menu->addSeparator(parent);
    }
}

// Makes `node` the only selected node.
void selectOnly(HxNode* node)
{
    // Must come before the deselection: a lookup that found no node then leaves the present
    // selection as it was instead of emptying it.
    if (!node)
        return;
    // Clearing has to precede the select call, or the new node would be deselected along with the
    // rest.
    if (HxScene* scene = hxScene)
        scene->selectAllNodes(false);
    node->select(true);
}
} // namespace

// Used both to fill the region submenu and to turn a chosen position back into a label in
// menuResult, so both sides see the same order. Gives an empty list without a shape or a root
// region.
QStringList HxPolygonGroupEditorTool::regionLabels() const
{
    const HxShape* shape = getCurrentShape();
    const HxGeometryRegion* root = shape ? shape->getGeometryRegion() : nullptr;
    return root ? root->getLabels() : QStringList();
}

void HxPolygonGroupEditorTool::contextMenu(Hx3DViewport* viewport, HxMenu* menu, const QPoint& point)
{
    if (!menu)
        return;
    // Runs first so that the entries for the node under the pointer stand at the top of the menu.
    addNodeEntries(viewport, menu, point);

    // Without both an object and a shape there is no geometry to edit; the menu then offers at
    // most the rigidity group editor, and that only for a rigid follow node.
    const bool withShape = getCurrentObject() && getCurrentShape();
    if (withShape) {
        const int types = menu->addSubMenu(tr("Selection Type"), 0);
        addActions(menu, types, {hostAction<Hx3DBrushFacetSelectionTypeAction>(),
                                 hostAction<Hx3DBrushEdgeSelectionTypeAction>(),
                                 hostAction<Hx3DBrushVertexSelectionTypeAction>()});
    }
    // Called before the submenu lookups below, so a submenu that exists by then is reused and not
    // added a second time.
    HxPolygonSelectionTool::contextMenu(viewport, menu, point);

    if (!withShape) {
        if (qobject_cast<HxRigidFollowNode*>(getCurrentNode()))
            menu->addAction(QLatin1String(Class::EditRigidityGroups.name), 0);
    } else {
        const int type = getSelectionGeometryType();
        if (type == FACET_SELECTION) {
            // A negative result means the submenu does not exist yet; ids from 0 upwards are
            // usable.
            int editing = menu->findSubMenu(tr(HxGeometryEditor::c_groupGeometryEditing), 0);
            if (editing < 0)
                editing = menu->addSubMenu(tr(HxGeometryEditor::c_groupGeometryEditing), 0);
            addActions(menu, editing, c_geometryEditingActions);
        }
        int assignment = menu->findSubMenu(tr(HxGeometryEditor::c_groupGeometryAssignment), 0);
        if (assignment < 0)
            assignment = menu->addSubMenu(tr(HxGeometryEditor::c_groupGeometryAssignment), 0);

        if (type == VERTEX_SELECTION) {
            HxMainWindow* window = HxApp::getInterface();
            HxActionMgr* actions = window ? window->getActionMgr() : nullptr;
            const QString clearDeltas = QLatin1String(Class::ClearDeltasFromSelected.name);
            // Looked up anew for each vertex menu. The result is null without a main window, an
            // action manager or the registered action, and the morph submenu is then left out
            // altogether.
            d->clearDeltasAction = actions ? actions->findAction(clearDeltas) : nullptr;
            if (d->clearDeltasAction) {
                int morph = menu->findSubMenu(tr(HxGeometryEditor::c_groupMorphEditing), 0);
                if (morph < 0) {
                    menu->addSeparator(0);
                    morph = menu->addSubMenu(tr(HxGeometryEditor::c_groupMorphEditing), 0);
                }
                menu->addAction(clearDeltas, morph);
            }
        }
        addAssignmentEntries(menu, assignment);
        if (type == EDGE_SELECTION || type == VERTEX_SELECTION) {
            menu->addSeparator(0);
            const int weights = menu->addSubMenu(tr("Subdivision Weight"), 0);
            menu->addAction(QLatin1String(Class::SetSubDWeight.name), weights);
        }
    }
    // Checked last, so the placeholder appears only if neither the base class nor any step above
    // added an entry.
    if (menu->isEmpty())
        menu->addItem(tr("No Context"), 0);
    // The same menu object may be passed in again; a unique connection keeps one choice from
    // running menuResult twice.
    connect(menu, &HxMenu::activated, this, &HxPolygonGroupEditorTool::menuResult, Qt::UniqueConnection);
}

// Works out up to four related nodes from the one under the pointer: the figure, its bone, the
// figure's follow target and the matching follow bone. Each gets a select entry unless it is
// already the current node. The slots behind the entries derive their node again from the stored
// pick, so a change to the rules here must be repeated there.
void HxPolygonGroupEditorTool::addNodeEntries(Hx3DViewport* viewport, HxMenu* menu, const QPoint& point)
{
    HxNode* picked = viewport ? viewport->pickOnNode(point) : nullptr;
    if (!picked)
        return;
    // The slots take no arguments, so this stored node is how they learn what was picked.
    d->pickedNode = picked;
    HxNode* current = getCurrentNode();

    HxBone* bone = nullptr;
    HxSkeleton* figure = nullptr;
    HxBone* followBone = nullptr;
    if (auto* pickedBone = qobject_cast<HxBone*>(picked)) {
        bone = pickedBone;
        figure = pickedBone->getSkeleton();
        followBone = pickedBone->getFollowBone();
    } else if (auto* pickedFigure = qobject_cast<HxSkeleton*>(picked)) {
        figure = pickedFigure;
        // When a figure was picked, the bone comes from the current selection. It is then null or
        // equal to `current`, so it yields no bone entry of its own below and serves only to find
        // the follow bone.
        bone = qobject_cast<HxBone*>(current);
        followBone = bone ? bone->getFollowBone() : nullptr;
    }
    HxSkeleton* followTarget = figure ? figure->getFollowTarget() : nullptr;
    const QString select = tr("Select \"%1\"");
    const QString selectBone = tr("Select \"%1\" : \"%2\"");

    // Entries for the figure and its bone replace the plain entry for the picked node.
    bool followEntries = false;
    // The figure is already selected, so only its bone is offered. If the figure itself was
    // picked, nothing is added here, and the plain entry is skipped too because picked equals
    // current.
    if (figure && figure == current) {
        if (bone && bone != current) {
            menu->addItem(selectBone.arg(figure->getLabel(), bone->getLabel()), this, SLOT(activatePickNode()), 0);
            menu->addSeparator(0);
            followEntries = true;
        }
    } else if (figure) {
        // Example: with bone B of figure F picked and a light selected, the menu offers F and then
        // F : B. If B is already current, only F is offered.
        menu->addItem(select.arg(figure->getLabel()), this, SLOT(activatePickNodeSkeleton()), 0);
        if (bone && bone != current)
            menu->addItem(selectBone.arg(figure->getLabel(), bone->getLabel()), this, SLOT(activatePickNode()), 0);
        menu->addSeparator(0);
        followEntries = true;
    }
    // Reached for nodes that are neither bone nor figure, and for a bone without a skeleton.
    if (!followEntries) {
        if (picked != current) {
            menu->addItem(select.arg(picked->getLabel()), this, SLOT(activatePickNode()), 0);
            menu->addSeparator(0);
        }
    }
    if (followTarget) {
        if (followTarget != current)
            menu->addItem(select.arg(followTarget->getLabel()), this, SLOT(activatePickNodeFollowSkeleton()), 0);
        if (followBone && followBone != current)
            menu->addItem(selectBone.arg(followTarget->getLabel(), followBone->getLabel()), this,
                          SLOT(activatePickFollowNode()), 0);
        menu->addSeparator(0);
    }
}

// Needs a current shape, which contextMenu checks before the call. Item ids are recorded per group
// kind in the order of the names, and menuResult uses the position of an id to find the name
// again.
void HxPolygonGroupEditorTool::addAssignmentEntries(HxMenu* menu, int parent)
{
    // Ids from an earlier menu must go first, since they would shift the positions of the new ones
    // and a choice would land on the wrong group.
    for (int kind : {HxGroupKind::FaceGroups, HxGroupKind::Surfaces, HxGroupKind::Regions, HxGroupKind::Participants,
                     HxGroupKind::References})
        d->menuEntryIds[kind].clear();
    const int type = getSelectionGeometryType();
    HxShape* shape = getCurrentShape();
    // Example: names A, B, C receive ids 12, 13, 14. When menuResult gets 13, it finds position 1
    // and so picks B. The names must therefore be listed in the same order in both places.
    auto fill = [&](const QString& title, const QStringList& names, HxGroupKind::Kind kind) {
        const int sub = menu->addSubMenu(title, parent);
        for (const QString& name : names)
            d->menuEntryIds[kind].append(menu->addItem(name, sub));
    };

    if (type == FACET_SELECTION) {
        addActions(menu, parent, {Class::CreateFaceGroup.name, Class::CreateFaceGroupFromSelection.name});
        fill(tr("Assign To Face Group"), getFaceGroupList(), HxGroupKind::FaceGroups);
        menu->addSeparator(parent);
        addActions(menu, parent, {Class::CreateMaterialGroup.name, Class::CreateMaterialGroupFromSelection.name});
        fill(tr("Assign To Surface"), getMaterialGroupList(), HxGroupKind::Surfaces);
        menu->addSeparator(parent);
        addActions(menu, parent, {Class::CreateRegionGroup.name, Class::CreateRegionGroupFromSelection.name});
        if (shape->getGeometryRegion()) {
            const QStringList labels = regionLabels();
            fill(tr("Assign To Region"), labels, HxGroupKind::Regions);
            if (!labels.isEmpty()) {
                menu->addSeparator(parent);
                menu->addAction(QLatin1String(hostAction<HxFSRegionEditorAction>()), parent);
            }
        }
    }

    menu->addSeparator(parent);
    addActions(menu, parent, {Class::CreateSelectionGroup.name, Class::CreateSelectionGroupFromSelection.name});
    // This kind is not in the clearing loop at the top, so it is emptied here, even when there are
    // no sets to list.
    d->menuEntryIds[HxGroupKind::SelectionSets].clear();
    const QStringList sets = getSelectionGroupList(type);
    if (!sets.isEmpty())
        fill(tr("Assign To Selection Set"), sets, HxGroupKind::SelectionSets);

    if (type == FACET_SELECTION) {
        addActions(menu, parent,
                   {nullptr, Class::CreateRigidFollowNodeFromSelection.name, Class::SetRigidFollowReference.name, nullptr,
                    Class::SetGraftTargetFaces.name, Class::SetAutoHideFaces.name});
    }
    if (type == VERTEX_SELECTION) {
        addActions(menu, parent,
                   {nullptr, Class::CreateRigidityGroup.name, Class::CreateRigidityGroupFromSelection.name, nullptr});
        if (shape->getNumRigidityGroups() >= 1) {
            QStringList names;
            // menuResult passes the position straight to getRigidityGroup, so the iterator order
            // has to agree with that index order.
            for (auto it = shape->rigidityGroupIterator(); it.hasNext();)
                names << it.next()->getName();
            // Both submenus show the same names but hold separate ids, and the id list that
            // contains the choice decides the role.
            fill(tr("Assign To Rigidity Group As Participant"), names, HxGroupKind::Participants);
            fill(tr("Assign To Rigidity Group As Reference"), names, HxGroupKind::References);
            menu->addSeparator(parent);
            menu->addAction(QLatin1String(Class::EditRigidityGroups.name), parent);
        }
    }
}

// Finds the kind whose id list holds `idx`, then maps the position to a name from a freshly
// fetched list. A position past the end of that list is ignored, and an id found in no list has no
// effect.
void HxPolygonGroupEditorTool::menuResult(int idx)
{
    if (int k = d->menuEntryIds[HxGroupKind::FaceGroups].indexOf(idx); k >= 0) {
        const QStringList names = getFaceGroupList();
        HxFacetMesh* mesh = geometryMesh();
        if (k < names.size() && mesh) {
            mesh->addSelectedFacetsToGroup(names[k]);
            // The mesh is changed directly in this branch, while the others go through the tool's
            // own functions, so the signal is sent from here.
            emit groupingChanged();
        }
        return;
    }
    if (int k = d->menuEntryIds[HxGroupKind::Surfaces].indexOf(idx); k >= 0) {
        const QStringList names = getMaterialGroupList();
        if (k < names.size())
            addSelectedFacetsToMaterialGroup(names[k]);
        return;
    }
    HxShape* shape = getCurrentShape();
    if (shape && shape->getGeometryRegion()) {
        if (int k = d->menuEntryIds[HxGroupKind::Regions].indexOf(idx); k >= 0) {
            const QStringList labels = regionLabels();
            if (k < labels.size())
                addSelectedFacetsToRegion(labels[k]);
            return;
        }
    }
    if (int k = d->menuEntryIds[HxGroupKind::SelectionSets].indexOf(idx); k >= 0) {
        // The selection type picks both the list of names and the function to call, so it must
        // still be the type for which the menu was built.
        const int type = getSelectionGeometryType();
        const QStringList names = getSelectionGroupList(type);
        if (k >= names.size())
            return;
        if (type == FACET_SELECTION)
            addSelectedFacetsToFacetSelectionGroup(names[k]);
        else if (type == EDGE_SELECTION)
            addSelectedEdgesToEdgeSelectionGroup(names[k]);
        else
            addSelectedVerticesToVertexSelectionGroup(names[k]);
        return;
    }
    if (!shape)
        return;
    // The flag passed on is true for participants and false for references.
    for (const auto& [kind, asRigid] : {std::pair{HxGroupKind::Participants, true}, {HxGroupKind::References, false}}) {
        if (int k = d->menuEntryIds[kind].indexOf(idx); k >= 0) {
            if (HxRigidityGroup* group = shape->getRigidityGroup(k))
                addSelectedVerticesToRigidityGroup(group->getName(), asRigid);
            return;
        }
    }
}

void HxPolygonGroupEditorTool::activatePickNode()
{
    selectOnly(d->pickedNode);
}

void HxPolygonGroupEditorTool::activatePickNodeSkeleton()
{
    if (HxNode* picked = d->pickedNode) {
        HxNode* figure = picked->getSkeleton();
        // Falls back to the picked node itself when it reports no skeleton.
        selectOnly(figure ? figure : picked);
    }
}

void HxPolygonGroupEditorTool::activatePickNodeFollowSkeleton()
{
    HxNode* picked = d->pickedNode;
    // Follows the same rule as addNodeEntries: a bone leads to its skeleton, a figure stands for
    // itself, and anything else gives null and leaves the selection alone.
    HxSkeleton* figure = qobject_cast<HxBone*>(picked) ? picked->getSkeleton() : qobject_cast<HxSkeleton*>(picked);
    if (figure && figure->getFollowTarget())
        selectOnly(figure->getFollowTarget());
}

void HxPolygonGroupEditorTool::activatePickFollowNode()
{
    HxNode* picked = d->pickedNode;
    HxBone* followBone = nullptr;
    if (auto* bone = qobject_cast<HxBone*>(picked))
        followBone = bone->getFollowBone();
    else if (qobject_cast<HxSkeleton*>(picked)) {
        // For a picked figure the bone is read from the selection at the time of the click, as
        // addNodeEntries did when it built the entry.
        if (auto* currentBone = qobject_cast<HxBone*>(getCurrentNode()))
            followBone = currentBone->getFollowBone();
    }
    selectOnly(followBone);
}

// Unlike the context menu, these entries do not depend on the selection type or the shape, and no
// group names are listed, so no ids are recorded for menuResult.
void HxPolygonGroupEditorTool::buildOptionsMenu(HxActionMenu* menu) const
{
    HxPolygonSelectionTool::buildOptionsMenu(menu);
    if (!menu)
        return;
    // Inserting at the current item count appends: with 3 items the next goes to position 3, the
    // one after to 4. The count is read anew each time because every insertion raises it.
    auto append = [](HxActionMenu* sub, ActionList actions) {
        for (const char* action : actions) {
            if (action)
                sub->insertAction(QLatin1String(action), sub->getNumItems());
            else
                sub->insertSeparator(sub->getNumItems());
        }
    };
    append(menu->findOrCreateSubMenu(tr(HxGeometryEditor::c_groupGeometryEditing), false), c_geometryEditingActions);
    append(menu->findOrCreateSubMenu(tr(HxGeometryEditor::c_groupGeometryAssignment), false),
           {Class::CreateFaceGroup.name,
            Class::CreateFaceGroupFromSelection.name,
            nullptr,
            Class::CreateMaterialGroup.name,
            Class::CreateMaterialGroupFromSelection.name,
            nullptr,
            Class::CreateRegionGroup.name,
            Class::CreateRegionGroupFromSelection.name,
            nullptr,
            hostAction<HxFSRegionEditorAction>(),
            nullptr,
            Class::CreateSelectionGroup.name,
            Class::CreateSelectionGroupFromSelection.name,
            nullptr,
            Class::CreateRigidityGroup.name,
            Class::CreateRigidityGroupFromSelection.name,
            nullptr,
            Class::EditRigidityGroups.name,
            nullptr,
            Class::CreateRigidFollowNodeFromSelection.name,
            Class::SetRigidFollowReference.name,
            nullptr,
            Class::SetGraftTargetFaces.name,
            Class::SetAutoHideFaces.name});
}
