#pragma once

#include <hx/hxglobal.h>

#include <QVector3D>

#include <memory>

class HxFacetMesh;

// Geometry queries over a facet mesh as it is now: rays (the first facet hit,
// or whether any is) and the closest point on the mesh within a distance.
// Every facet counts, hidden or not; a ray or point query reports the facet
// by its index in this mesh (an evaluated mesh's facets name their base facet
// through m_baseFacetIndex).
//
// A query is built over the mesh's positions and facets at one revision and
// never changes afterwards, so it can be read from many threads at once.
// HxMeshQuery::of keeps one per mesh: built on the first call, given again
// while the mesh's revision holds, built anew after an edit, and released
// with the mesh (a holder keeps its own). Inside an open edit it builds one
// that the mesh does not keep.
class HX_CORE_EXPORT HxMeshQuery
{
public:
    struct Hit
    {
        // -1: nothing within the distance.
        int facet = -1;
        // Along the ray, or from the query point.
        float distance = 0.0f;
        QVector3D point;
        // The facet's unit normal as it is wound (counter-clockwise seen from
        // the front); 0 for a facet without area.
        QVector3D normal;
        // Weights of the facet's corners whose weighted sum of corner
        // positions is `point`, linear inside the triangle half of a quad it
        // lies in; the fourth is 0 on a triangle. They add up to 1.
        float weights[4] = {0, 0, 0, 0};

        bool isHit() const { return facet >= 0; }
    };

    struct Ray
    {
        QVector3D origin;
        // Need not be of unit length; distances are measured in its units times its length.
        QVector3D direction;
        float maxDistance = 0.0f;
    };

    // The query of `mesh` at its current revision (see above). Never null;
    // on a mesh without facets every query misses. Threads may ask at once
    // (one builds, the others wait for it), but not while the mesh is edited.
    static std::shared_ptr<const HxMeshQuery> of(const HxFacetMesh& mesh);
    // A query of its own, not kept by the mesh (what `of` builds).
    explicit HxMeshQuery(const HxFacetMesh& mesh);
    ~HxMeshQuery();
    HxMeshQuery(const HxMeshQuery&) = delete;
    HxMeshQuery& operator=(const HxMeshQuery&) = delete;

    // The revision of the mesh it was built at (HxVertexMesh::getRevision).
    quint64 revision() const;
    int numFacets() const;

    // The nearest facet the ray meets at a distance in (0, maxDistance], from
    // either side. Distances are in units of the direction's length. The
    // start counts as a tiny distance on: 1e-5 times the larger of 1 and the
    // largest coordinate of the origin (in space), so that a ray leaving a
    // facet does not meet it again. A ray through a shared edge or corner
    // meets one of the facets there. A direction of length 0, a maxDistance
    // not above 0 or anything not a number misses.
    Hit firstHit(const Ray& ray) const;
    // Whether the ray meets any facet within (0, maxDistance], as above.
    bool anyHit(const Ray& ray) const;
    // The point of the mesh nearest `point`, when it lies within `maxDistance`
    // of it (infinity: any distance). Where facets are as near (within 1e-6 of
    // the mesh's largest coordinate), the lowest facet index wins, so the
    // answer does not depend on how the query was built.
    Hit closestPoint(const QVector3D& point, float maxDistance) const;

    // The same for many at once, run in parallel; `out` holds `count` answers.
    void firstHits(const Ray* rays, int count, Hit* out) const;
    void closestPoints(const QVector3D* points, int count, float maxDistance, Hit* out) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
