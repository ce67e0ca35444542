#pragma once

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
// its menu), and the tool's menus name their sub-menus alike.
inline constexpr char c_groupGeometryEditing[] = "Geometry Editing";
inline constexpr char c_groupGeometryAssignment[] = "Geometry Assignment";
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

// Class names, as the host creates the classes by name and the menus name
// the actions; one row for each GUID below, in the same order.
namespace ClassName {
inline constexpr char Tool[] = "HxPolygonGroupEditorTool";
inline constexpr char ToolAction[] = "HxPolygonGroupEditorToolAction";
inline constexpr char CreateFaceGroup[] = "HxPGECreateFaceGroupAction";
inline constexpr char CreateMaterialGroup[] = "HxPGECreateMaterialGroupAction";
inline constexpr char CreateFaceGroupFromSelection[] = "HxPGECreateFaceGroupFromSelectionAction";
inline constexpr char CreateMaterialGroupFromSelection[] = "HxPGECreateMaterialGroupFromSelectionAction";
inline constexpr char CreateRegionGroup[] = "HxPGECreateRegionGroupAction";
inline constexpr char CreateRegionGroupFromSelection[] = "HxPGECreateRegionGroupFromSelectionAction";
inline constexpr char CreateRigidityGroup[] = "HxPGECreateRigidityGroupAction";
inline constexpr char CreateRigidityGroupFromSelection[] = "HxPGECreateRigidityGroupFromSelectionAction";
inline constexpr char SetGraftTargetFaces[] = "HxPGESetGraftTargetFacesAction";
inline constexpr char SetAutoHideFaces[] = "HxPGESetAutoHideFacesAction";
inline constexpr char EditRigidityGroups[] = "HxPGEditRigidityGroupsAction";
inline constexpr char DeleteSelectedFacets[] = "HxPGDeleteSelectedFacetsAction";
inline constexpr char DeleteHiddenFacets[] = "HxPGDeleteHiddenFacetsAction";
inline constexpr char DeleteUnusedVertices[] = "HxPGDeleteUnusedVerticesAction";
inline constexpr char ClearDeltasFromSelected[] = "HxPGClearDeltasFromSelectedAction";
inline constexpr char SetRigidFollowReference[] = "HxPGESetRigidFollowReferenceAction";
inline constexpr char CreateRigidFollowNodeFromSelection[] = "HxPGECreateRigidFollowNodeFromSelectionAction";
inline constexpr char CreateSelectionGroup[] = "HxPGECreateSelectionGroupAction";
inline constexpr char CreateSelectionGroupFromSelection[] = "HxPGECreateSelectionGroupFromSelectionAction";
inline constexpr char MergeFollowerFacets[] = "HxPGMergeFollowerFacetsAction";
inline constexpr char SetSubDWeight[] = "HxPGSetSubDWeightAction";
} // namespace ClassName

// Class GUIDs, as registered (letter case as given).
namespace Guid {
inline constexpr char Tool[] = "BCA7EAF3-EF04-464c-9FC5-69580B4BDAE5";
inline constexpr char ToolAction[] = "E4A665DE-CC80-4f6d-BD8C-08581B9D43DF";
inline constexpr char CreateFaceGroup[] = "28e6a708-f7b5-45f3-8cc7-3b6b89629bbf";
inline constexpr char CreateMaterialGroup[] = "bf93cfcf-9a36-476b-9258-e9db19c9afbd";
inline constexpr char CreateFaceGroupFromSelection[] = "cbcbb1d5-f9a4-4f6d-971d-4d656ea604c2";
inline constexpr char CreateMaterialGroupFromSelection[] = "c336193f-07b7-4251-81e7-017509eb789e";
inline constexpr char CreateRegionGroup[] = "cbd3f7e0-e7c1-4c08-82f1-89159d66c2bd";
inline constexpr char CreateRegionGroupFromSelection[] = "51ec957a-b56c-4d1f-9fc6-318de71af6b8";
inline constexpr char CreateRigidityGroup[] = "FCA58F29-A7EA-4CD7-A88D-F23DEC0F2622";
inline constexpr char CreateRigidityGroupFromSelection[] = "130ED2D9-EB33-47BC-8968-C5B2D9E77856";
inline constexpr char SetGraftTargetFaces[] = "C1FB052D-80A7-4EDF-8302-EE2E2BB4A4ED";
inline constexpr char SetAutoHideFaces[] = "48AE25B4-A211-4D7F-9B17-0950A0F8C334";
inline constexpr char EditRigidityGroups[] = "30F5A40C-C67B-46EF-83B3-18A4E2E23994";
inline constexpr char DeleteSelectedFacets[] = "B6A5F868-863F-4796-BD68-8EC67A7E1442";
inline constexpr char DeleteHiddenFacets[] = "847CCD71-AC37-47E3-8102-2D7239E09439";
inline constexpr char DeleteUnusedVertices[] = "01E21557-A452-4F17-9D8E-8A168491067B";
inline constexpr char ClearDeltasFromSelected[] = "EACFDD6E-A7C4-4DE6-8323-4DB15DAC65E8";
inline constexpr char SetRigidFollowReference[] = "A4C275E9-31DA-4C90-AEA2-E1067D83CEC3";
inline constexpr char CreateRigidFollowNodeFromSelection[] = "F708E72E-AE3E-4696-B3DE-16683C8AB1AF";
inline constexpr char CreateSelectionGroup[] = "510AC1D6-F32F-4F93-B3D7-84944477A13C";
inline constexpr char CreateSelectionGroupFromSelection[] = "4B848C11-80E7-4A23-AA4B-41706C00B257";
inline constexpr char MergeFollowerFacets[] = "13F4A7F0-473A-47D6-91DA-B3AB5B67124C";
inline constexpr char SetSubDWeight[] = "8B832CAB-9944-4C6E-82EB-581676EACB14";
} // namespace Guid

} // namespace HxGeometryEditor
