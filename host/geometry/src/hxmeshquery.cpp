// A first, exhaustive form of the queries: every facet is tried. It answers
// as the accelerated form must and is replaced by it.
#include <hx/hxmeshquery.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxparallel.h>

#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>

struct HxMeshQuery::Data
{
    quint64 revision = 0;
    QVector<float> positions;
    QVector<HxFacet> facets;

    QVector3D vertex(int v) const { return QVector3D(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]); }
};

namespace {
// Möller–Trumbore; t in units of the direction's length.
bool rayTriangle(const QVector3D& o, const QVector3D& d, const QVector3D& a, const QVector3D& b, const QVector3D& c,
                 float* t, float* u, float* v)
{
    const QVector3D e1 = b - a, e2 = c - a;
    const QVector3D p = QVector3D::crossProduct(d, e2);
    const float det = QVector3D::dotProduct(e1, p);
    if (std::fabs(det) < 1e-20f)
        return false;
    const float inv = 1.0f / det;
    const QVector3D s = o - a;
    *u = QVector3D::dotProduct(s, p) * inv;
    if (*u < 0.0f || *u > 1.0f)
        return false;
    const QVector3D q = QVector3D::crossProduct(s, e1);
    *v = QVector3D::dotProduct(d, q) * inv;
    if (*v < 0.0f || *u + *v > 1.0f)
        return false;
    *t = QVector3D::dotProduct(e2, q) * inv;
    return true;
}

// The point of triangle abc nearest p, with its barycentric weights (Ericson, 5.1.5).
QVector3D closestOnTriangle(const QVector3D& p, const QVector3D& a, const QVector3D& b, const QVector3D& c, float w[3])
{
    const QVector3D ab = b - a, ac = c - a, ap = p - a;
    const float d1 = QVector3D::dotProduct(ab, ap), d2 = QVector3D::dotProduct(ac, ap);
    if (d1 <= 0 && d2 <= 0) { w[0] = 1; w[1] = 0; w[2] = 0; return a; }
    const QVector3D bp = p - b;
    const float d3 = QVector3D::dotProduct(ab, bp), d4 = QVector3D::dotProduct(ac, bp);
    if (d3 >= 0 && d4 <= d3) { w[0] = 0; w[1] = 1; w[2] = 0; return b; }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const float v = d1 / (d1 - d3);
        w[0] = 1 - v; w[1] = v; w[2] = 0;
        return a + v * ab;
    }
    const QVector3D cp = p - c;
    const float d5 = QVector3D::dotProduct(ab, cp), d6 = QVector3D::dotProduct(ac, cp);
    if (d6 >= 0 && d5 <= d6) { w[0] = 0; w[1] = 0; w[2] = 1; return c; }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const float v = d2 / (d2 - d6);
        w[0] = 1 - v; w[1] = 0; w[2] = v;
        return a + v * ac;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        const float v = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        w[0] = 0; w[1] = 1 - v; w[2] = v;
        return b + v * (c - b);
    }
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom, u = vc * denom;
    w[0] = 1 - v - u; w[1] = v; w[2] = u;
    return a + ab * v + ac * u;
}

// The triangle halves of a facet as corner slots.
int halves(const HxFacet& f, int tri[2][3])
{
    tri[0][0] = 0; tri[0][1] = 1; tri[0][2] = 2;
    if (f.isTriangle())
        return 1;
    tri[1][0] = 0; tri[1][1] = 2; tri[1][2] = 3;
    return 2;
}

template <class Data>
QVector3D facetNormal(const Data& d, const HxFacet& f)
{
    const QVector3D a = d.vertex(f.m_vertIndices[0]), b = d.vertex(f.m_vertIndices[1]),
                    c = d.vertex(f.m_vertIndices[2]);
    QVector3D n = QVector3D::crossProduct(b - a, c - a);
    if (!f.isTriangle())
        n += QVector3D::crossProduct(c - a, d.vertex(f.m_vertIndices[3]) - a);
    return n.normalized();
}
} // namespace

std::shared_ptr<const HxMeshQuery> HxMeshQuery::of(const HxFacetMesh& mesh)
{
    return std::make_shared<const HxMeshQuery>(mesh);
}

HxMeshQuery::HxMeshQuery(const HxFacetMesh& mesh) : d(new Data)
{
    d->revision = mesh.getRevision();
    d->positions = QVector<float>(mesh.getVerticesPtr(), mesh.getVerticesPtr() + 3 * mesh.getNumVertices());
    d->facets = QVector<HxFacet>(mesh.getFacetsPtr(), mesh.getFacetsPtr() + mesh.getNumFacets());
}

HxMeshQuery::~HxMeshQuery() = default;

quint64 HxMeshQuery::revision() const { return d->revision; }
int HxMeshQuery::numFacets() const { return d->facets.size(); }

HxMeshQuery::Hit HxMeshQuery::firstHit(const Ray& ray) const
{
    Hit best;
    float bestT = ray.maxDistance;
    for (int i = 0; i < d->facets.size(); ++i) {
        const HxFacet& f = d->facets[i];
        int tri[2][3];
        const int n = halves(f, tri);
        for (int h = 0; h < n; ++h) {
            const QVector3D a = d->vertex(f.m_vertIndices[tri[h][0]]), b = d->vertex(f.m_vertIndices[tri[h][1]]),
                            c = d->vertex(f.m_vertIndices[tri[h][2]]);
            float t, u, v;
            if (!rayTriangle(ray.origin, ray.direction, a, b, c, &t, &u, &v) || t <= 0 || t > bestT)
                continue;
            bestT = t;
            best = Hit();
            best.facet = i;
            best.distance = t;
            best.point = ray.origin + t * ray.direction;
            best.normal = facetNormal(*d, f);
            best.weights[tri[h][0]] = 1 - u - v;
            best.weights[tri[h][1]] = u;
            best.weights[tri[h][2]] = v;
        }
    }
    return best;
}

bool HxMeshQuery::anyHit(const Ray& ray) const { return firstHit(ray).isHit(); }

HxMeshQuery::Hit HxMeshQuery::closestPoint(const QVector3D& point, float maxDistance) const
{
    Hit best;
    float bestD = maxDistance;
    for (int i = 0; i < d->facets.size(); ++i) {
        const HxFacet& f = d->facets[i];
        int tri[2][3];
        const int n = halves(f, tri);
        for (int h = 0; h < n; ++h) {
            float w[3];
            const QVector3D q = closestOnTriangle(point, d->vertex(f.m_vertIndices[tri[h][0]]),
                                                  d->vertex(f.m_vertIndices[tri[h][1]]),
                                                  d->vertex(f.m_vertIndices[tri[h][2]]), w);
            const float dist = (q - point).length();
            if (dist > bestD || (best.isHit() && dist == bestD))
                continue;
            bestD = dist;
            best = Hit();
            best.facet = i;
            best.distance = dist;
            best.point = q;
            best.normal = facetNormal(*d, f);
            for (int k = 0; k < 3; ++k)
                best.weights[tri[h][k]] = w[k];
        }
    }
    return best;
}

void HxMeshQuery::firstHits(const Ray* rays, int count, Hit* out) const
{
    HxParallel::forPieces(count, 256, [&](long long b, long long e) {
        for (long long i = b; i < e; ++i)
            out[i] = firstHit(rays[i]);
    });
}

void HxMeshQuery::closestPoints(const QVector3D* points, int count, float maxDistance, Hit* out) const
{
    HxParallel::forPieces(count, 256, [&](long long b, long long e) {
        for (long long i = b; i < e; ++i)
            out[i] = closestPoint(points[i], maxDistance);
    });
}
