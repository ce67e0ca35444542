#pragma once

// Words of the scene document that the writer, the reader and the codecs share.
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

// Every modifier type, in the format's order, with the version it came with.
// An entry of an object's modifiers without a type reads as the first.
struct ModifierType
{
    const char* name;
    int since;
};
constexpr ModifierType c_modifierTypes[] = {{c_morph, 2}, {c_skinBinding, 3}, {c_conditionalGraft, 3}};

// Selection set kinds, in the order of HxFacetShape::SelectionKind.
constexpr const char* c_selectionKinds[3] = {"facets", "edges", "vertices"};

// A mesh's fields in the format's order: the order its blocks lie in the
// block data, and the order a reader names the first missing one.
constexpr const char* c_meshFields[] = {"name", "vertices", "vertexFlags", "vertexWeights", "faceGroups",
                                        "materialGroups", "facets", "facetFlags", "edgeFlags", "edgeWeights",
                                        "texCoords", "cornerTexCoords", "normals", "cornerNormals", "smoothingGroups"};

} // namespace HxSceneKeys
