#pragma once

#include <hx/hxglobal.h>

#include <QString>
#include <QVector3D>
#include <QVector>

#include <functional>

class HxFacetMesh;
class HxMeshQuery;
class HxNode;
class HxSkeleton;

// The facets of a body that a garment fitted to it covers: what a person
// would otherwise paint by hand before hiding them while the garment is worn.
//
// A facet of the body is sampled near its centre and at its corners (taken a
// little inside the facet, off its edges and diagonals, where a garment made
// from the body's topology has its own), each lifted a little off the surface
// along the facet's outward normal. A sample is covered when the ray from it along the normal
// meets the inside of the garment within the distance (the first garment
// facet met faces along the ray: the garment is seen from inside), or, where
// that ray meets nothing, when the ray back along the normal meets the
// garment's outside within the distance (the body pokes through the garment
// there, which is what hiding the facet mends). A ray that meets the
// garment's outside first, or leaves through an opening, is not covered.
// A facet is covered when its centre sample is and at least half its corner
// samples are (two of a quad's, two of a triangle's): a facet with an edge
// along the garment's hem or the rim of a hole is under it, one whose centre
// lies out is not.
//
// Both meshes are taken as drawn (morphs dialled in, subdivided), each at its
// node's world position; every facet counts, hidden or not, on either mesh.
namespace HxCoveredFacets {

// Scene units are centimetres. A loose garment sits a few centimetres off the
// body, and a body dialled fuller pokes through it by as much: 6 cm takes both.
constexpr float c_defaultDistance = 6.0f;

// Told now and then, on the calling thread, how many of `total` facets are
// done; answering false stops the work, which then finds nothing.
using Progress = std::function<bool(int done, int total)>;

// Facet i of `body` is covered by the garment whose query is `garment` when
// out[i] is true. `bodyShift` moves the body's positions into the garment's
// (the body's object position less the garment's). False when stopped.
HX_CORE_EXPORT bool coveredMask(const HxFacetMesh& body, const QVector3D& bodyShift, const HxMeshQuery& garment, float distance,
                 QVector<bool>* out, const Progress& progress = Progress());

// Why the covered facets of the figure `node` stands for (a bone stands for
// its figure) cannot be found now: no fitted figure, no follow target, no
// facet mesh on either. Empty when they can.
HX_CORE_EXPORT QString unavailableReason(const HxNode* node);

// The figure's follow target's facets (numbered as the target's current
// shape's own mesh) that the figure covers, as drawn, ascending. A facet of
// the target's base mesh stands for the facets its subdivision makes: it is
// covered when all of them are. Empty when unavailable (see above), when
// `distance` is not above 0, or when stopped.
HX_CORE_EXPORT QVector<int> find(const HxSkeleton& figure, float distance, const Progress& progress = Progress(),
                  bool* stopped = nullptr);

} // namespace HxCoveredFacets
