#pragma once

// Words of the scene document (docs/scene-format.md) that the writer, the
// reader and the codecs share: every key once, grouped by the object it
// belongs to. A key several objects have is declared with the first of them
// and named again, in a comment, where the others list their keys.
namespace HxSceneKeys {

// ---- keys ----------------------------------------------------------------

// Of several objects: nodes, shapes, meshes, modifiers, surfaces, regions, sets, ...
constexpr const char* c_name = "name";
constexpr const char* c_label = "label";
// A node's, a modifier's or a block reference's type.
constexpr const char* c_type = "type";
// A node's or a region's children.
constexpr const char* c_children = "children";

// The document.
constexpr const char* c_format = "format";
constexpr const char* c_version = "version";
constexpr const char* c_meshes = "meshes";
constexpr const char* c_nodes = "nodes";
constexpr const char* c_primarySelection = "primarySelection";

// A block reference: type, and
constexpr const char* c_components = "components";
constexpr const char* c_count = "count";
constexpr const char* c_offset = "offset";

// A node: id, type, name, label, children, and
constexpr const char* c_id = "id";
constexpr const char* c_position = "position";
constexpr const char* c_selected = "selected";
constexpr const char* c_visible = "visible";
constexpr const char* c_followTarget = "followTarget";
constexpr const char* c_followBone = "followBone";
constexpr const char* c_object = "object";
// A node's records: a figure's fitting, a rigid follow node's counts and reference facets, the selection map.
constexpr const char* c_fitting = "fitting";
constexpr const char* c_vertexCount = "vertexCount";
constexpr const char* c_facetCount = "facetCount";
constexpr const char* c_reference = "reference";
constexpr const char* c_selectionMap = "selectionMap";

// A pair of a selection map: node (c_nodeRef), and
constexpr const char* c_faceGroup = "faceGroup";
constexpr const char* c_active = "active";

// Fitting data (a figure's, a conditional graft's).
constexpr const char* c_targetFacets = "targetFacets";
constexpr const char* c_targetVertices = "targetVertices";
constexpr const char* c_hiddenFacets = "hiddenFacets";
constexpr const char* c_weldTargetFacets = "weldTargetFacets";
constexpr const char* c_weldTargetVertices = "weldTargetVertices";
constexpr const char* c_weldPoints = "weldPoints";

// An object: name, and
constexpr const char* c_shapes = "shapes";
constexpr const char* c_currentShape = "currentShape";
constexpr const char* c_modifiers = "modifiers";
constexpr const char* c_subdivisionLevel = "subdivisionLevel";

// A modifier: type, name, label; a morph's
constexpr const char* c_value = "value";
constexpr const char* c_favorite = "favorite";
constexpr const char* c_deltas = "deltas";
// a morph's deltas: vertices (c_vertices), and
constexpr const char* c_offsets = "offsets";
// a conditional graft's: fitting (c_fitting), and
constexpr const char* c_enable = "enable"; // name, label, value
constexpr const char* c_selfCull = "selfCull"; // targetFacets, facets

// A shape: name, label, and
constexpr const char* c_mesh = "mesh";
constexpr const char* c_surfaces = "surfaces";
constexpr const char* c_materialTypes = "materialTypes";
constexpr const char* c_materialSelectionSets = "materialSelectionSets";
constexpr const char* c_simulationSettings = "simulationSettings";
constexpr const char* c_regions = "regions";
constexpr const char* c_selectionSets = "selectionSets";
constexpr const char* c_rigidityGroups = "rigidityGroups";

// A surface: name, label, and
constexpr const char* c_color = "color";
constexpr const char* c_libraryEntry = "libraryEntry";

// A simulation settings entry: name, and
constexpr const char* c_provider = "provider";

// A region: name, label, facets (c_facets), children.

// A shape's selection sets: facets, edges, vertices (c_selectionKinds); each set: name, and
constexpr const char* c_indices = "indices";

// A rigidity group: name, and
constexpr const char* c_participantVertices = "participantVertices";
constexpr const char* c_referenceVertices = "referenceVertices";
constexpr const char* c_shapeFacets = "shapeFacets";
// an entry of its shape facets (or of a rigid follow node's reference):
constexpr const char* c_nodeRef = "node"; // the node's id
constexpr const char* c_shape = "shape";
constexpr const char* c_participantFacets = "participantFacets";
constexpr const char* c_referenceFacets = "referenceFacets";

// A mesh: name, and
constexpr const char* c_vertices = "vertices";
constexpr const char* c_vertexFlags = "vertexFlags";
constexpr const char* c_vertexWeights = "vertexWeights";
constexpr const char* c_faceGroups = "faceGroups";
constexpr const char* c_materialGroups = "materialGroups";
constexpr const char* c_facets = "facets";
constexpr const char* c_facetFlags = "facetFlags";
constexpr const char* c_edgeFlags = "edgeFlags";
constexpr const char* c_edgeWeights = "edgeWeights";
constexpr const char* c_texCoords = "texCoords";
constexpr const char* c_cornerTexCoords = "cornerTexCoords";
constexpr const char* c_normals = "normals";
constexpr const char* c_cornerNormals = "cornerNormals";
constexpr const char* c_smoothingGroups = "smoothingGroups";
constexpr const char* c_polygons = "polygons";
constexpr const char* c_boundaryInterpolation = "boundaryInterpolation";
// its weights: vertices (c_vertices) or edges, beside
constexpr const char* c_edges = "edges";
constexpr const char* c_weights = "weights";
// a facet of a JSON text (versions 1 to 3): faceGroup (c_faceGroup), and
constexpr const char* c_corners = "corners";
constexpr const char* c_material = "material";

// A mesh's fields in the format's order: the order its blocks lie in the
// block data, and the order a reader names the first missing one.
constexpr const char* c_meshFields[] = {c_name,         c_vertices,  c_vertexFlags, c_vertexWeights, c_faceGroups,
                                        c_materialGroups, c_facets,  c_facetFlags,  c_edgeFlags,     c_edgeWeights,
                                        c_texCoords,    c_cornerTexCoords, c_normals, c_cornerNormals, c_smoothingGroups,
                                        c_polygons,     c_boundaryInterpolation};

// ---- values --------------------------------------------------------------

// A mesh's boundaryInterpolation, as HxFacetMesh::BoundaryInterpolation numbers them.
constexpr const char* c_boundaryRules[] = {"none", "edgeOnly", "edgeAndCorner"};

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
constexpr const char* c_selectionKinds[3] = {c_facets, c_edges, c_vertices};

} // namespace HxSceneKeys
