#pragma once

#include <hx/hxglobal.h>

class HxFacetMesh;

// Subdivision schemes, as a refined mesh reports them (getSubDAlgorithm()).
enum HxSubDAlgorithm {
    HX_SUBD_CATMULL_CLARK = 0,
    HX_SUBD_LOOP = 1,
    HX_SUBD_BILINEAR = 2,
    // Feature-adaptive refinement: refined edges carry no base edge slots.
    HX_SUBD_ADAPTIVE = 3,
};

// The highest level the host refines to.
constexpr int c_maxSubdivisionLevel = 4;

// Refines `base` `level` times (1 to c_maxSubdivisionLevel) with Catmull-Clark,
// edge weights as crease sharpness and vertex weights as corner sharpness;
// open boundaries as the base's boundary rule says (by default smooth edges
// with their corners fixed). A polygon kept as pieces is refined whole, as
// one face of its corners; its refined facets record the piece that holds
// the polygon's edge from the corner they lie at.
// Vertex i of the result is the refined position of base vertex i, for every
// base vertex; each facet records its base facet, material and face group;
// each edge lying on a base edge records 1 + that edge's slot in the base
// facet of its bordering facet, other edges 0. Returns a new mesh nobody
// holds yet, or null for a bad level or an empty or invalid base.
// `positions`, when given, holds three floats per base vertex that stand in
// for the base mesh's own positions (a shape moved by modifiers).
// The refined mesh has no corner attributes: imported normals describe the
// base surface, so a refined one is shaded by its own vertex normals.
HX_CORE_EXPORT HxFacetMesh* hxBuildSubdividedMesh(const HxFacetMesh& base, int level,
                                                  const float* positions = nullptr);

// A copy of `base` at level 0 with its vertices at `positions` (three floats
// per vertex; the base's own when null): the same vertices, facets, groups,
// edges, weights and corner attributes, each facet its own base facet, and no flags. A new mesh
// nobody holds yet.
HX_CORE_EXPORT HxFacetMesh* hxBuildMovedMesh(const HxFacetMesh& base, const float* positions);
