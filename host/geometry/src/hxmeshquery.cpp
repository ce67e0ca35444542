// The queries on Embree: one BVH over the facets, each facet one quad
// primitive whose primID is the facet's index.
#include <hx/hxmeshquery.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxparallel.h>

#include "hxmeshqueryslot.h"

#include <embree3/rtcore.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

namespace {

// A ray starting on a facet must not meet it again at a distance that is
// only the rounding of its own start: the nearest distance a ray counts is
// this fraction of the larger of 1 and the largest coordinate of its origin,
// some hundred times float's precision there.
constexpr float c_rayStart = 1e-5f;
// Closest points within this fraction of the mesh's extent of one another
// count as equally near (the same point reached through two facets rounds
// differently in each): the lower facet index wins.
constexpr float c_tie = 1e-6f;

void reportError(void*, RTCError code, const char* message)
{
    qWarning("Embree error %d: %s", int(code), message ? message : "");
}

// One device for the process, made on first use; it lives as long as any
// scene made on it.
struct Device
{
    RTCDevice device = nullptr;
    Device()
    {
        device = rtcNewDevice(nullptr);
        if (device)
            rtcSetDeviceErrorFunction(device, reportError, nullptr);
        else
            qWarning("Embree device: error %d; every geometry query misses", int(rtcGetDeviceError(nullptr)));
    }
    ~Device()
    {
        if (device)
            rtcReleaseDevice(device);
    }
};

RTCDevice device()
{
    static Device d;
    return d.device;
}

float maxAbs(const QVector3D& p)
{
    return std::max({std::fabs(p.x()), std::fabs(p.y()), std::fabs(p.z())});
}

bool finite(const QVector3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

// Inline: Qt's own is a call into its library, and the closest-point search
// spends most of its time here.
inline float dot(const QVector3D& a, const QVector3D& b)
{
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

// The fraction n / d of a region test whose d is n plus a part not below 0:
// 0 where both are 0 (an edge of no length).
inline float fraction(float n, float d)
{
    return d > 0 ? n / d : 0.0f;
}

// The point of segment ab nearest p, with its weights.
QVector3D closestOnSegment(const QVector3D& p, const QVector3D& a, const QVector3D& b, float* wa, float* wb)
{
    const QVector3D ab = b - a;
    const float t = std::min(1.0f, std::max(0.0f, fraction(dot(p - a, ab), dot(ab, ab))));
    *wa = 1 - t;
    *wb = t;
    return a + t * ab;
}

// The point of the edges of triangle abc nearest p, with its weights.
QVector3D closestOnEdges(const QVector3D& p, const QVector3D& a, const QVector3D& b, const QVector3D& c, float w[3])
{
    float e[3][2];
    const QVector3D q[3] = {closestOnSegment(p, a, b, &e[0][0], &e[0][1]), closestOnSegment(p, b, c, &e[1][0], &e[1][1]),
                            closestOnSegment(p, a, c, &e[2][0], &e[2][1])};
    int best = 0;
    for (int k = 1; k < 3; ++k) {
        if (dot(q[k] - p, q[k] - p) < dot(q[best] - p, q[best] - p))
            best = k;
    }
    w[0] = best == 0 ? e[0][0] : best == 2 ? e[2][0] : 0.0f;
    w[1] = best == 0 ? e[0][1] : best == 1 ? e[1][0] : 0.0f;
    w[2] = best == 1 ? e[1][1] : best == 2 ? e[2][1] : 0.0f;
    return q[best];
}

// The point of triangle abc nearest p, with its barycentric weights (Ericson,
// 5.1.5). A triangle without area (a segment or a point), whose regions that
// method cannot tell apart, answers by its nearest edge.
QVector3D closestOnTriangle(const QVector3D& p, const QVector3D& a, const QVector3D& b, const QVector3D& c, float w[3])
{
    const QVector3D ab = b - a, ac = c - a, ap = p - a;
    const QVector3D n(ab.y() * ac.z() - ab.z() * ac.y(), ab.z() * ac.x() - ab.x() * ac.z(), ab.x() * ac.y() - ab.y() * ac.x());
    // Sides at an angle below about 1e-6 of each other, or of no length.
    if (!(dot(n, n) > 1e-12f * dot(ab, ab) * dot(ac, ac)))
        return closestOnEdges(p, a, b, c, w);
    const float d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) { w[0] = 1; w[1] = 0; w[2] = 0; return a; }
    const QVector3D bp = p - b;
    const float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) { w[0] = 0; w[1] = 1; w[2] = 0; return b; }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const float v = fraction(d1, d1 - d3);
        w[0] = 1 - v; w[1] = v; w[2] = 0;
        return a + v * ab;
    }
    const QVector3D cp = p - c;
    const float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) { w[0] = 0; w[1] = 0; w[2] = 1; return c; }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const float v = fraction(d2, d2 - d6);
        w[0] = 1 - v; w[1] = 0; w[2] = v;
        return a + v * ac;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        const float v = fraction(d4 - d3, (d4 - d3) + (d5 - d6));
        w[0] = 0; w[1] = 1 - v; w[2] = v;
        return b + v * (c - b);
    }
    const float sum = va + vb + vc;
    if (!(sum > 0))
        return closestOnEdges(p, a, b, c, w);
    const float v = vb / sum, u = vc / sum;
    w[0] = 1 - v - u; w[1] = v; w[2] = u;
    return a + ab * v + ac * u;
}

// The facets as Embree holds them (its copies, which the scene keeps): three
// floats a vertex, four corners a facet. A quad (c0 c1 c2 c3) is stored as
// (c1 c2 c3 c0): Embree splits a quad along its corners 1 and 3, which puts
// the split on our corners 0 and 2 and so gives the halves c0 c1 c2 and
// c0 c2 c3 that the weights name. A triangle is stored as (c0 c1 c2 c2).
struct Facets
{
    const float* positions = nullptr;
    const unsigned* corners = nullptr;

    QVector3D vertex(unsigned v) const { return QVector3D(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]); }
    bool isTriangle(int facet) const { return corners[4 * facet + 2] == corners[4 * facet + 3]; }
    // The vertex at corner slot k of the facet.
    unsigned corner(int facet, int k) const
    {
        const unsigned* c = corners + 4 * facet;
        return isTriangle(facet) ? c[k] : c[(k + 3) & 3];
    }
    QVector3D normal(int facet) const
    {
        const QVector3D a = vertex(corner(facet, 0)), b = vertex(corner(facet, 1)), c = vertex(corner(facet, 2));
        QVector3D n = QVector3D::crossProduct(b - a, c - a);
        if (!isTriangle(facet))
            n += QVector3D::crossProduct(c - a, vertex(corner(facet, 3)) - a);
        return n.normalized();
    }
    // The point of the facet nearest p, with its corner weights, in whichever
    // half lies nearer (the first on a tie).
    QVector3D closestOnFacet(int facet, const QVector3D& p, float weights[4]) const
    {
        const QVector3D a = vertex(corner(facet, 0)), c = vertex(corner(facet, 2));
        float w[3];
        QVector3D best = closestOnTriangle(p, a, vertex(corner(facet, 1)), c, w);
        weights[0] = w[0]; weights[1] = w[1]; weights[2] = w[2]; weights[3] = 0;
        if (isTriangle(facet))
            return best;
        const QVector3D other = closestOnTriangle(p, a, c, vertex(corner(facet, 3)), w);
        if (dot(other - p, other - p) < dot(best - p, best - p)) {
            best = other;
            weights[0] = w[0]; weights[1] = 0; weights[2] = w[1]; weights[3] = w[2];
        }
        return best;
    }
};

} // namespace

namespace {
// The facets with Embree's tree over them.
struct Tree : Facets
{
    RTCScene scene = nullptr;
    float extent = 0.0f;
    // The first radius a closest-point search tries: about a facet's size.
    float startRadius = 0.0f;
};
} // namespace

struct HxMeshQuery::Data : Tree
{
    quint64 revision = 0;
    int numFacets = 0;

    ~Data()
    {
        if (scene)
            rtcReleaseScene(scene);
    }
};

namespace {

struct ClosestSearch
{
    const Facets* d = nullptr;
    QVector3D point;
    float tie = 0.0f;
    int facet = -1;
    float distance = 0.0f;
    QVector3D closest;
    float weights[4] = {0, 0, 0, 0};
};

bool visitFacet(RTCPointQueryFunctionArguments* args)
{
    auto* s = static_cast<ClosestSearch*>(args->userPtr);
    const int facet = int(args->primID);
    const float radius = args->query->radius;
    // The tree hands over every facet of a leaf that reaches into the
    // radius; most lie farther: their corners' box says so at little cost.
    const unsigned* c = s->d->corners + 4 * facet;
    float gap2 = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float* p = s->d->positions;
        const float a = p[3 * c[0] + axis], b = p[3 * c[1] + axis], e = p[3 * c[2] + axis], f = p[3 * c[3] + axis];
        const float lo = std::min(std::min(a, b), std::min(e, f)), hi = std::max(std::max(a, b), std::max(e, f));
        const float x = s->point[axis];
        const float gap = x < lo ? lo - x : (x > hi ? x - hi : 0.0f);
        gap2 += gap * gap;
    }
    if (gap2 > radius * radius)
        return false;
    float w[4];
    const QVector3D q = s->d->closestOnFacet(facet, s->point, w);
    const QVector3D to = q - s->point;
    const float dist = std::sqrt(dot(to, to));
    if (dist > radius)
        return false;
    if (s->facet >= 0) {
        // Equally near within the tie: the lower index, whatever order the tree visits them in.
        const bool nearer = dist < s->distance - s->tie;
        const bool tied = !nearer && dist <= s->distance + s->tie;
        if (!nearer && !(tied && facet < s->facet))
            return false;
    }
    s->facet = facet;
    s->distance = dist;
    s->closest = q;
    std::copy(w, w + 4, s->weights);
    // Still wide enough for a tied facet; never wider than it was.
    const float shrunk = std::min(radius, dist + s->tie);
    args->query->radius = shrunk;
    return shrunk < radius;
}

} // namespace

std::shared_ptr<const HxMeshQuery> HxMeshQuery::of(const HxFacetMesh& mesh)
{
    // Inside an edit the revision has not moved yet, but the positions may have.
    if (mesh.isEditing())
        return std::make_shared<const HxMeshQuery>(mesh);
    HxMeshQuerySlot& slot = *mesh.m_querySlot;
    std::lock_guard<std::mutex> hold(slot.lock);
    if (!slot.query || slot.query->revision() != mesh.getRevision())
        slot.query = std::make_shared<const HxMeshQuery>(mesh);
    return slot.query;
}

HxMeshQuery::HxMeshQuery(const HxFacetMesh& mesh) : d(new Data)
{
    d->revision = mesh.getRevision();
    const int numFacets = mesh.getNumFacets();
    const int numVertices = mesh.getNumVertices();
    RTCDevice dev = numFacets > 0 ? device() : nullptr;
    if (!dev)
        return;
    RTCGeometry geometry = rtcNewGeometry(dev, RTC_GEOMETRY_TYPE_QUAD);
    if (!geometry)
        return;
    auto* positions = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                                  3 * sizeof(float), size_t(numVertices)));
    auto* corners = static_cast<unsigned*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT4,
                                                                   4 * sizeof(unsigned), size_t(numFacets)));
    if (!positions || !corners) {
        rtcReleaseGeometry(geometry);
        return;
    }
    const float* from = mesh.getVerticesPtr();
    HxParallel::forPieces(3LL * numVertices, 1 << 18, [&](long long b, long long e) {
        std::memcpy(positions + b, from + b, size_t(e - b) * sizeof(float));
    });
    const HxFacet* facets = mesh.getFacetsPtr();
    HxParallel::forPieces(numFacets, 1 << 16, [&](long long b, long long e) {
        for (long long f = b; f < e; ++f) {
            const qint32* c = facets[f].m_vertIndices;
            HX_ASSERT(c[0] >= 0 && c[0] < numVertices && c[1] >= 0 && c[1] < numVertices && c[2] >= 0
                      && c[2] < numVertices && c[3] < numVertices);
            unsigned* to = corners + 4 * f;
            if (c[3] < 0) {
                to[0] = unsigned(c[0]); to[1] = unsigned(c[1]); to[2] = unsigned(c[2]); to[3] = unsigned(c[2]);
            } else {
                to[0] = unsigned(c[1]); to[1] = unsigned(c[2]); to[2] = unsigned(c[3]); to[3] = unsigned(c[0]);
            }
        }
    });
    rtcSetGeometryBuildQuality(geometry, RTC_BUILD_QUALITY_MEDIUM);
    rtcCommitGeometry(geometry);

    RTCScene scene = rtcNewScene(dev);
    if (!scene) {
        rtcReleaseGeometry(geometry);
        return;
    }
    // Watertight: a ray along an edge or through a corner does not slip between the facets there.
    rtcSetSceneFlags(scene, RTC_SCENE_FLAG_ROBUST);
    rtcSetSceneBuildQuality(scene, RTC_BUILD_QUALITY_MEDIUM);
    const unsigned id = rtcAttachGeometry(scene, geometry);
    rtcReleaseGeometry(geometry); // the scene holds it
    rtcCommitScene(scene);
    if (id != 0 || rtcGetDeviceError(dev) != RTC_ERROR_NONE) {
        qWarning("Embree could not build the query of a mesh of %d facets; every query of it misses", numFacets);
        rtcReleaseScene(scene);
        return;
    }
    RTCBounds bounds;
    rtcGetSceneBounds(scene, &bounds);
    d->extent = std::max({std::fabs(bounds.lower_x), std::fabs(bounds.lower_y), std::fabs(bounds.lower_z),
                          std::fabs(bounds.upper_x), std::fabs(bounds.upper_y), std::fabs(bounds.upper_z)});
    if (!std::isfinite(d->extent))
        d->extent = 0.0f;
    d->scene = scene;
    d->positions = positions;
    d->corners = corners;
    d->numFacets = numFacets;
    // The facets' size from a sample of their diagonals.
    const int samples = std::min(numFacets, 1024);
    double diagonals = 0;
    for (int k = 0; k < samples; ++k) {
        const int f = int((long long)k * numFacets / samples);
        diagonals += (d->vertex(d->corner(f, 2)) - d->vertex(d->corner(f, 0))).length();
    }
    d->startRadius = float(2 * diagonals / samples);
}

HxMeshQuery::~HxMeshQuery() = default;

quint64 HxMeshQuery::revision() const { return d->revision; }
int HxMeshQuery::numFacets() const { return d->numFacets; }

namespace {

// The ray in Embree's terms; false when it can meet nothing.
bool makeRay(const HxMeshQuery::Ray& ray, RTCRay* r)
{
    const float length = ray.direction.length();
    if (!finite(ray.origin) || !finite(ray.direction) || !(length > 0.0f) || !(ray.maxDistance > 0.0f))
        return false;
    r->org_x = ray.origin.x();
    r->org_y = ray.origin.y();
    r->org_z = ray.origin.z();
    r->dir_x = ray.direction.x();
    r->dir_y = ray.direction.y();
    r->dir_z = ray.direction.z();
    r->tnear = c_rayStart * std::max(1.0f, maxAbs(ray.origin)) / length;
    r->tfar = ray.maxDistance;
    r->time = 0.0f;
    r->mask = ~0u;
    r->id = 0;
    r->flags = 0;
    return r->tnear < r->tfar;
}

} // namespace

HxMeshQuery::Hit HxMeshQuery::firstHit(const Ray& ray) const
{
    Hit hit;
    RTCRayHit rh;
    if (!d->scene || !makeRay(ray, &rh.ray))
        return hit;
    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    rh.hit.primID = RTC_INVALID_GEOMETRY_ID;
    rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcIntersect1(d->scene, &context, &rh);
    if (rh.hit.geomID == RTC_INVALID_GEOMETRY_ID)
        return hit;
    hit.facet = int(rh.hit.primID);
    hit.distance = rh.ray.tfar;
    hit.point = ray.origin + hit.distance * ray.direction;
    hit.normal = d->normal(hit.facet);
    // The weights of the point on the half it lies in; it lies on the facet
    // up to rounding, so the nearest point of the facet is it.
    d->closestOnFacet(hit.facet, hit.point, hit.weights);
    return hit;
}

bool HxMeshQuery::anyHit(const Ray& ray) const
{
    RTCRay r;
    if (!d->scene || !makeRay(ray, &r))
        return false;
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    rtcOccluded1(d->scene, &context, &r);
    // Embree marks an occluded ray with a tfar of -infinity.
    return r.tfar < 0.0f;
}

namespace {

// The closest point; `hint`, when not negative, a facet likely to be near
// (the answer for a neighbouring point), whose distance bounds the search.
HxMeshQuery::Hit closestPointOn(const Tree& d, const QVector3D& point, float maxDistance, int hint)
{
    HxMeshQuery::Hit hit;
    if (!d.scene || !finite(point) || !(maxDistance >= 0.0f))
        return hit;
    ClosestSearch s;
    s.d = &d;
    s.point = point;
    s.tie = c_tie * std::max(d.extent, maxAbs(point));
    // A search visits every facet whose bounds reach into its radius until
    // one shrinks it: start from the hint's distance, else near a facet's
    // size, and widen while none is found.
    float radius = d.startRadius > 0.0f && std::isfinite(d.startRadius) ? std::min(d.startRadius, maxDistance) : maxDistance;
    if (hint >= 0) {
        float w[4];
        const QVector3D to = d.closestOnFacet(hint, point, w) - point;
        const float bound = std::sqrt(dot(to, to)) + s.tie;
        if (bound <= maxDistance)
            radius = bound;
    }
    for (;;) {
        RTCPointQuery query;
        query.x = point.x();
        query.y = point.y();
        query.z = point.z();
        query.time = 0.0f;
        query.radius = radius;
        RTCPointQueryContext context;
        rtcInitPointQueryContext(&context);
        rtcPointQuery(d.scene, &query, &context, visitFacet, &s);
        if (s.facet >= 0 || radius >= maxDistance)
            break;
        radius = std::min(4 * radius, maxDistance);
    }
    if (s.facet < 0 || s.distance > maxDistance)
        return hit;
    hit.facet = s.facet;
    hit.distance = s.distance;
    hit.point = s.closest;
    hit.normal = d.normal(s.facet);
    std::copy(s.weights, s.weights + 4, hit.weights);
    return hit;
}

} // namespace

HxMeshQuery::Hit HxMeshQuery::closestPoint(const QVector3D& point, float maxDistance) const
{
    return closestPointOn(*d, point, maxDistance, -1);
}

void HxMeshQuery::firstHits(const Ray* rays, int count, Hit* out) const
{
    HxParallel::forPieces(count, 1024, [&](long long b, long long e) {
        for (long long i = b; i < e; ++i)
            out[i] = firstHit(rays[i]);
    });
}

void HxMeshQuery::closestPoints(const QVector3D* points, int count, float maxDistance, Hit* out) const
{
    HxParallel::forPieces(count, 1024, [&](long long b, long long e) {
        // Points asked for together tend to lie together: the last answer bounds the next search.
        int hint = -1;
        for (long long i = b; i < e; ++i) {
            out[i] = closestPointOn(*d, points[i], maxDistance, hint);
            if (out[i].isHit())
                hint = out[i].facet;
        }
    });
}
