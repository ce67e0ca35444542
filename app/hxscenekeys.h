#pragma once

// Words of the scene document that the writer and the reader share.
namespace HxSceneKeys {

// Node types.
constexpr const char* c_figure = "figure";
constexpr const char* c_bone = "bone";
constexpr const char* c_rigidFollow = "rigidFollow";
constexpr const char* c_node = "node";

// Modifier types.
constexpr const char* c_morph = "morph";
constexpr const char* c_skinBinding = "skinBinding";
constexpr const char* c_conditionalGraft = "conditionalGraft";

// Selection set kinds, in the order of HxFacetShape::SelectionKind.
constexpr const char* c_selectionKinds[3] = {"facets", "edges", "vertices"};

} // namespace HxSceneKeys
