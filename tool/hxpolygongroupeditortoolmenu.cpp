// The viewport context menu, the options menu, menu results and node picking.
#include "tool/hxpolygongroupeditortool.h"
#include "tool/hxpolygongroupeditortool_p.h"

#include <hx/hx3dviewport.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmainwindow.h>
#include <hx/hxmenu.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

namespace {
enum IdList { FaceGroupIds = 0, SurfaceIds, RegionIds, ParticipantIds, ReferenceIds, SelectionSetIds };

void addActions(HxMenu* menu, int parent, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (name)
            menu->addAction(QLatin1String(name), parent);
        else
            menu->addSeparator(parent);
    }
}

// Makes `node` the only selected node.
void selectOnly(HxNode* node)
{
    if (!node)
        return;
    if (HxScene* scene = hxScene)
        scene->selectAllNodes(false);
    node->select(true);
}
} // namespace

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
    addNodeEntries(viewport, menu, point);

    const bool withShape = getCurrentObject() && getCurrentShape();
    if (withShape) {
        const int types = menu->addSubMenu(tr("Selection Type"), 0);
        addActions(menu, types, {"Hx3DBrushFacetSelectionTypeAction", "Hx3DBrushEdgeSelectionTypeAction",
                                 "Hx3DBrushVertexSelectionTypeAction"});
    }
    HxPolygonSelectionTool::contextMenu(viewport, menu, point);

    if (!withShape) {
        if (qobject_cast<HxRigidFollowNode*>(getCurrentNode()))
            menu->addAction(QStringLiteral("HxPGEditRigidityGroupsAction"), 0);
    } else {
        const int type = getSelectionGeometryType();
        if (type == FACET_SELECTION) {
            int editing = menu->findSubMenu(tr("Geometry Editing"), 0);
            if (editing < 0)
                editing = menu->addSubMenu(tr("Geometry Editing"), 0);
            addActions(menu, editing, {"HxPGMergeFollowerFacetsAction", nullptr, "HxFacetSelReverseWindingOrderAction",
                                       "HxFacetSelRotateWindingOrderAction", nullptr, "HxPGDeleteSelectedFacetsAction",
                                       "HxPGDeleteHiddenFacetsAction", "HxPGDeleteUnusedVerticesAction"});
        }
        int assignment = menu->findSubMenu(tr("Geometry Assignment"), 0);
        if (assignment < 0)
            assignment = menu->addSubMenu(tr("Geometry Assignment"), 0);

        if (type == VERTEX_SELECTION) {
            HxMainWindow* window = HxApp::getInterface();
            HxActionMgr* actions = window ? window->getActionMgr() : nullptr;
            d->clearDeltasAction = actions ? actions->findAction(QStringLiteral("HxPGClearDeltasFromSelectedAction")) : nullptr;
            if (d->clearDeltasAction) {
                int morph = menu->findSubMenu(tr("Morph Editing"), 0);
                if (morph < 0) {
                    menu->addSeparator(0);
                    morph = menu->addSubMenu(tr("Morph Editing"), 0);
                }
                menu->addAction(QStringLiteral("HxPGClearDeltasFromSelectedAction"), morph);
            }
        }
        addAssignmentEntries(menu, assignment);
        if (type == EDGE_SELECTION || type == VERTEX_SELECTION) {
            menu->addSeparator(0);
            const int weights = menu->addSubMenu(tr("Subdivision Weight"), 0);
            menu->addAction(QStringLiteral("HxPGSetSubDWeightAction"), weights);
        }
    }
    if (menu->isEmpty())
        menu->addItem(tr("No Context"), 0);
    connect(menu, &HxMenu::activated, this, &HxPolygonGroupEditorTool::menuResult, Qt::UniqueConnection);
}

void HxPolygonGroupEditorTool::addNodeEntries(Hx3DViewport* viewport, HxMenu* menu, const QPoint& point)
{
    HxNode* picked = viewport ? viewport->pickOnNode(point) : nullptr;
    if (!picked)
        return;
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
        bone = qobject_cast<HxBone*>(current);
        followBone = bone ? bone->getFollowBone() : nullptr;
    }
    HxSkeleton* followTarget = figure ? figure->getFollowTarget() : nullptr;
    const QString select = tr("Select \"%1\"");
    const QString selectBone = tr("Select \"%1\" : \"%2\"");

    // Entries for the figure and its bone replace the plain entry for the picked node.
    bool followEntries = false;
    if (figure && figure == current) {
        if (bone && bone != current) {
            menu->addItem(selectBone.arg(figure->getLabel(), bone->getLabel()), this, SLOT(activatePickNode()), 0);
            menu->addSeparator(0);
            followEntries = true;
        }
    } else if (figure) {
        menu->addItem(select.arg(figure->getLabel()), this, SLOT(activatePickNodeSkeleton()), 0);
        if (bone && bone != current)
            menu->addItem(selectBone.arg(figure->getLabel(), bone->getLabel()), this, SLOT(activatePickNode()), 0);
        menu->addSeparator(0);
        followEntries = true;
    }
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

void HxPolygonGroupEditorTool::addAssignmentEntries(HxMenu* menu, int parent)
{
    for (int list : {FaceGroupIds, SurfaceIds, RegionIds, ParticipantIds, ReferenceIds})
        d->menuEntryIds[list].clear();
    const int type = getSelectionGeometryType();
    HxShape* shape = getCurrentShape();
    auto fill = [&](const QString& title, const QStringList& names, int list) {
        const int sub = menu->addSubMenu(title, parent);
        for (const QString& name : names)
            d->menuEntryIds[list].append(menu->addItem(name, sub));
    };

    if (type == FACET_SELECTION) {
        addActions(menu, parent, {"HxPGECreateFaceGroupAction", "HxPGECreateFaceGroupFromSelectionAction"});
        fill(tr("Assign To Face Group"), getFaceGroupList(), FaceGroupIds);
        menu->addSeparator(parent);
        addActions(menu, parent, {"HxPGECreateMaterialGroupAction", "HxPGECreateMaterialGroupFromSelectionAction"});
        fill(tr("Assign To Surface"), getMaterialGroupList(), SurfaceIds);
        menu->addSeparator(parent);
        addActions(menu, parent, {"HxPGECreateRegionGroupAction", "HxPGECreateRegionGroupFromSelectionAction"});
        if (shape->getGeometryRegion()) {
            const QStringList labels = regionLabels();
            fill(tr("Assign To Region"), labels, RegionIds);
            if (!labels.isEmpty()) {
                menu->addSeparator(parent);
                menu->addAction(QStringLiteral("HxFSRegionEditorAction"), parent);
            }
        }
    }

    menu->addSeparator(parent);
    addActions(menu, parent, {"HxPGECreateSelectionGroupAction", "HxPGECreateSelectionGroupFromSelectionAction"});
    d->menuEntryIds[SelectionSetIds].clear();
    const QStringList sets = type == FACET_SELECTION ? getFacetSelectionGroupList()
                             : type == EDGE_SELECTION ? getEdgeSelectionGroupList()
                             : type == VERTEX_SELECTION ? getVertexSelectionGroupList()
                                                        : QStringList();
    if (!sets.isEmpty())
        fill(tr("Assign To Selection Set"), sets, SelectionSetIds);

    if (type == FACET_SELECTION) {
        addActions(menu, parent, {nullptr, "HxPGECreateRigidFollowNodeFromSelectionAction",
                                  "HxPGESetRigidFollowReferenceAction", nullptr, "HxPGESetGraftTargetFacesAction",
                                  "HxPGESetAutoHideFacesAction"});
    }
    if (type == VERTEX_SELECTION) {
        addActions(menu, parent, {nullptr, "HxPGECreateRigidityGroupAction",
                                  "HxPGECreateRigidityGroupFromSelectionAction", nullptr});
        if (shape->getNumRigidityGroups() >= 1) {
            QStringList names;
            for (auto it = shape->rigidityGroupIterator(); it.hasNext();)
                names << it.next()->getName();
            fill(tr("Assign To Rigidity Group As Participant"), names, ParticipantIds);
            fill(tr("Assign To Rigidity Group As Reference"), names, ReferenceIds);
            menu->addSeparator(parent);
            menu->addAction(QStringLiteral("HxPGEditRigidityGroupsAction"), parent);
        }
    }
}

void HxPolygonGroupEditorTool::menuResult(int idx)
{
    if (int k = d->menuEntryIds[FaceGroupIds].indexOf(idx); k >= 0) {
        const QStringList names = getFaceGroupList();
        HxFacetMesh* mesh = geometryMesh();
        if (k < names.size() && mesh) {
            mesh->addSelectedFacetsToGroup(names[k]);
            emit groupingChanged();
        }
        return;
    }
    if (int k = d->menuEntryIds[SurfaceIds].indexOf(idx); k >= 0) {
        const QStringList names = getMaterialGroupList();
        if (k < names.size())
            addSelectedFacetsToMaterialGroup(names[k]);
        return;
    }
    HxShape* shape = getCurrentShape();
    if (shape && shape->getGeometryRegion()) {
        if (int k = d->menuEntryIds[RegionIds].indexOf(idx); k >= 0) {
            const QStringList labels = regionLabels();
            if (k < labels.size())
                addSelectedFacetsToRegion(labels[k]);
            return;
        }
    }
    if (int k = d->menuEntryIds[SelectionSetIds].indexOf(idx); k >= 0) {
        const int type = getSelectionGeometryType();
        const QStringList names = type == FACET_SELECTION ? getFacetSelectionGroupList()
                                  : type == EDGE_SELECTION ? getEdgeSelectionGroupList()
                                  : type == VERTEX_SELECTION ? getVertexSelectionGroupList()
                                                             : QStringList();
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
    for (const auto& [list, asRigid] : {std::pair{ParticipantIds, true}, {ReferenceIds, false}}) {
        if (int k = d->menuEntryIds[list].indexOf(idx); k >= 0) {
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
        selectOnly(figure ? figure : picked);
    }
}

void HxPolygonGroupEditorTool::activatePickNodeFollowSkeleton()
{
    HxNode* picked = d->pickedNode;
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
        if (auto* currentBone = qobject_cast<HxBone*>(getCurrentNode()))
            followBone = currentBone->getFollowBone();
    }
    selectOnly(followBone);
}

void HxPolygonGroupEditorTool::buildOptionsMenu(HxActionMenu* menu) const
{
    HxPolygonSelectionTool::buildOptionsMenu(menu);
    if (!menu)
        return;
    auto append = [](HxActionMenu* sub, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (name)
                sub->insertAction(QLatin1String(name), sub->getNumItems());
            else
                sub->insertSeparator(sub->getNumItems());
        }
    };
    append(menu->findOrCreateSubMenu(tr("Geometry Editing"), false),
           {"HxPGMergeFollowerFacetsAction", nullptr, "HxFacetSelReverseWindingOrderAction",
            "HxFacetSelRotateWindingOrderAction", nullptr, "HxPGDeleteSelectedFacetsAction",
            "HxPGDeleteHiddenFacetsAction", "HxPGDeleteUnusedVerticesAction"});
    append(menu->findOrCreateSubMenu(tr("Geometry Assignment"), false),
           {"HxPGECreateFaceGroupAction", "HxPGECreateFaceGroupFromSelectionAction", nullptr,
            "HxPGECreateMaterialGroupAction", "HxPGECreateMaterialGroupFromSelectionAction", nullptr,
            "HxPGECreateRegionGroupAction", "HxPGECreateRegionGroupFromSelectionAction", nullptr,
            "HxFSRegionEditorAction", nullptr, "HxPGECreateSelectionGroupAction",
            "HxPGECreateSelectionGroupFromSelectionAction", nullptr, "HxPGECreateRigidityGroupAction",
            "HxPGECreateRigidityGroupFromSelectionAction", nullptr, "HxPGEditRigidityGroupsAction", nullptr,
            "HxPGECreateRigidFollowNodeFromSelectionAction", "HxPGESetRigidFollowReferenceAction", nullptr,
            "HxPGESetGraftTargetFacesAction", "HxPGESetAutoHideFacesAction"});
}
