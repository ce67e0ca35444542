#pragma once

#include <QString>
#include <QVector3D>
#include <QVector>

class HxFacetMesh;
class HxFacetShape;
class HxNode;
class HxScene;

// The sample figure's body built again at a resolution of one's choosing, so
// that two meshes of one shape and different topology can be compared: legs
// and torso as open tubes meeting at y 0.9 (their rings there coincide but
// are separate vertices), and a head closed by two caps, in design units
// times hxSampleSceneUnit, each tube `rings` rings of `around` quads and each
// cap a fan of `around` triangles. Every group is given by where its
// elements lie, so that it means the same at any resolution:
//   face groups "Legs", "Torso", "Head" by part;
//   surfaces: the legs on the default one, "Shirt" the torso, "Skin" the head;
//   regions: root "Actor", children "Lower" (legs) and "Upper" (torso), "Face" (head) under "Upper";
//   facet set "Chest Front": torso facets whose centre lies within 40 degrees of +z;
//   edge set "Neck Seam": the edges of the head's lowest ring;
//   vertex sets "Crown" (the centre of the top cap) and "Left Side" (every vertex at x < 0);
//   rigidity group "Head": participants the head's vertices, references the
//     torso's top ring; participant facets the head's, reference facets the
//     torso facets whose centre lies above y 1.7;
//   subdivision weights: 2 on the neck seam's edges, and on each torso vertex its height y.
struct HxBodyFixture
{
    enum Part { Legs, Torso, Head };

    HxNode* node = nullptr;
    HxFacetShape* shape = nullptr;
    HxFacetMesh* mesh = nullptr;
    int around = 0;
    int rings = 0;
    // Per facet and vertex, the part it belongs to (caps to their tube's).
    QVector<Part> facetParts;
    QVector<Part> vertexParts;
    // The torso's top ring and the head's lowest ring, by vertex.
    QVector<int> torsoTopRing;
    QVector<int> neckSeamRing;
    int crown = -1;

    // A node `name` with the body as its only object, added to `scene`; no groups yet.
    static HxBodyFixture build(HxScene* scene, const QString& name, int around, int rings);
    // Adds the groups and weights listed above.
    void addGroups() const;

    // Where a position lies, in design units: its height and its angle
    // around the y axis from +z, in degrees (-180 to 180).
    static float heightOf(const QVector3D& p);
    static float angleOf(const QVector3D& p);
    QVector3D facetCentre(int facet) const;
    // The edges of the ring of vertices `ring` (consecutive around), ascending.
    QVector<int> ringEdges(const QVector<int>& ring) const;
};
