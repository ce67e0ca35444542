#pragma once

#include <hx/hxactiongroups.h>

// Every identifier the host, its menus, scripts and settings know the
// Geometry Editor by, in one place.
namespace HxGeometryEditor {

// Plug-in definition.
inline constexpr char c_pluginName[] = "Polygon Group Editor Tool";
inline constexpr char c_pluginAuthor[] = "Geometry Editor developers";
inline constexpr char c_pluginDescription[] = "Provides the polygon grouping viewport tool.";
inline constexpr int c_pluginVersion[4] = {1, 15, 0, 15};
// The plug-in interface this library is built against.
inline constexpr int c_sdkVersion[4] = {4, 22, 0, 7};

// Action groups: the host files each command under its group (by default
// its menu), and the tool's menus name their sub-menus alike. The first two
// are the host's own groups.
inline constexpr const char* c_groupGeometryEditing = HxActionGroups::c_geometryEditing;
inline constexpr const char* c_groupGeometryAssignment = HxActionGroups::c_geometryAssignment;
inline constexpr char c_groupMorphEditing[] = "Morph Editing";

// Name and label of the root region the tool creates.
inline constexpr char c_rootRegionName[] = "Actor";

// Key of the host's node post-create scripts run when a surface is created.
inline constexpr char c_postCreateScriptKey[] = "GeometryEditorTool";

// Settings.
inline constexpr char c_settingsGroup[] = "GeometryEditorTool";
inline constexpr char c_keyGeometryType[] = "GeometryType";
inline constexpr char c_keyPointSize[] = "PointSize";
inline constexpr char c_keyHighlightColor[] = "HighlightColor";
inline constexpr char c_keyDetailVertexColor[] = "DetailVertexColor";
inline constexpr char c_keyDetailPointSize[] = "DetailPointSize";

// A class the host may create by name: its class name, which the menus also
// name an action by, and its GUID as registered (letter case as given).
struct ClassId
{
    const char* name;
    const char* guid;
};

// One row per class, in registration order.
namespace Class {
inline constexpr ClassId Tool{"HxPolygonGroupEditorTool", "BCA7EAF3-EF04-464c-9FC5-69580B4BDAE5"};
inline constexpr ClassId ToolAction{"HxPolygonGroupEditorToolAction", "E4A665DE-CC80-4f6d-BD8C-08581B9D43DF"};
inline constexpr ClassId CreateFaceGroup{"HxPGECreateFaceGroupAction", "28e6a708-f7b5-45f3-8cc7-3b6b89629bbf"};
inline constexpr ClassId CreateMaterialGroup{"HxPGECreateMaterialGroupAction", "bf93cfcf-9a36-476b-9258-e9db19c9afbd"};
inline constexpr ClassId CreateFaceGroupFromSelection{"HxPGECreateFaceGroupFromSelectionAction", "cbcbb1d5-f9a4-4f6d-971d-4d656ea604c2"};
inline constexpr ClassId CreateMaterialGroupFromSelection{"HxPGECreateMaterialGroupFromSelectionAction", "c336193f-07b7-4251-81e7-017509eb789e"};
inline constexpr ClassId CreateRegionGroup{"HxPGECreateRegionGroupAction", "cbd3f7e0-e7c1-4c08-82f1-89159d66c2bd"};
inline constexpr ClassId CreateRegionGroupFromSelection{"HxPGECreateRegionGroupFromSelectionAction", "51ec957a-b56c-4d1f-9fc6-318de71af6b8"};
inline constexpr ClassId CreateRigidityGroup{"HxPGECreateRigidityGroupAction", "FCA58F29-A7EA-4CD7-A88D-F23DEC0F2622"};
inline constexpr ClassId CreateRigidityGroupFromSelection{"HxPGECreateRigidityGroupFromSelectionAction", "130ED2D9-EB33-47BC-8968-C5B2D9E77856"};
inline constexpr ClassId SetGraftTargetFaces{"HxPGESetGraftTargetFacesAction", "C1FB052D-80A7-4EDF-8302-EE2E2BB4A4ED"};
inline constexpr ClassId SetAutoHideFaces{"HxPGESetAutoHideFacesAction", "48AE25B4-A211-4D7F-9B17-0950A0F8C334"};
inline constexpr ClassId EditRigidityGroups{"HxPGEditRigidityGroupsAction", "30F5A40C-C67B-46EF-83B3-18A4E2E23994"};
inline constexpr ClassId DeleteSelectedFacets{"HxPGDeleteSelectedFacetsAction", "B6A5F868-863F-4796-BD68-8EC67A7E1442"};
inline constexpr ClassId DeleteHiddenFacets{"HxPGDeleteHiddenFacetsAction", "847CCD71-AC37-47E3-8102-2D7239E09439"};
inline constexpr ClassId DeleteUnusedVertices{"HxPGDeleteUnusedVerticesAction", "01E21557-A452-4F17-9D8E-8A168491067B"};
inline constexpr ClassId ClearDeltasFromSelected{"HxPGClearDeltasFromSelectedAction", "EACFDD6E-A7C4-4DE6-8323-4DB15DAC65E8"};
inline constexpr ClassId SetRigidFollowReference{"HxPGESetRigidFollowReferenceAction", "A4C275E9-31DA-4C90-AEA2-E1067D83CEC3"};
inline constexpr ClassId CreateRigidFollowNodeFromSelection{"HxPGECreateRigidFollowNodeFromSelectionAction", "F708E72E-AE3E-4696-B3DE-16683C8AB1AF"};
inline constexpr ClassId CreateSelectionGroup{"HxPGECreateSelectionGroupAction", "510AC1D6-F32F-4F93-B3D7-84944477A13C"};
inline constexpr ClassId CreateSelectionGroupFromSelection{"HxPGECreateSelectionGroupFromSelectionAction", "4B848C11-80E7-4A23-AA4B-41706C00B257"};
inline constexpr ClassId MergeFollowerFacets{"HxPGMergeFollowerFacetsAction", "13F4A7F0-473A-47D6-91DA-B3AB5B67124C"};
inline constexpr ClassId SetSubDWeight{"HxPGSetSubDWeightAction", "8B832CAB-9944-4C6E-82EB-581676EACB14"};
} // namespace Class

} // namespace HxGeometryEditor
