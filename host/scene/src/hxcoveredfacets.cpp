#include <hx/hxcoveredfacets.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxmeshquery.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxparallel.h>
#include <hx/hxrefcounteditem.h>
#include <hx/hxshape.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {
// Facets handled between two progress reports; the rays of one batch stay in the cache-friendly millions.
constexpr int c_batch = 1 << 16;
constexpr int c_grain = 4096;
// Corners are sampled this share of the way towards the centre sample, off
// the facet's edges and diagonals.
constexpr float c_cornerInset = 0.1f;
// The centre sample of a quad at these bilinear coordinates, of a triangle
// at these weights: a little off the diagonals and the middle, where a
// garment made from the body's own topology has its edges, so that the rays
// do not run along them.
constexpr float c_quadU = 0.55f, c_quadV = 0.5f;
constexpr float c_triangleWeights[3] = {0.36f, 0.33f, 0.31f};
// The lift off the surface, as a share of the distance.
constexpr float c_lift = 1e-3f;

QString tr(const char* text)
{
    return QCoreApplication::translate("HxCoveredFacets", text);
}

const HxFacetMesh* drawnMesh(const HxNode* node)
{
    const HxObject* object = node ? node->getObject() : nullptr;
    return object ? qobject_cast<const HxFacetMesh*>(object->getCurrentGeometry()) : nullptr;
}

const HxFacetMesh* ownMesh(const HxNode* node)
{
    const auto* shape = qobject_cast<const HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
    return shape ? shape->getFacetMesh() : nullptr;
}

// Samples of facets, each a point and the facet's unit normal, classified in
// batches of rays: first along the normal, then back for those that met nothing.
class Sampler
{
public:
    Sampler(const HxMeshQuery& garment, float distance) : m_garment(garment), m_distance(distance), m_lift(distance * c_lift) {}

    // covered[k] for each of `count` samples.
    void classify(const QVector3D* points, const QVector3D* normals, int count, char* covered)
    {
        m_rays.resize(count);
        m_hits.resize(count);
        HxParallel::forPieces(count, c_grain, [&](long long b, long long e) {
            for (long long k = b; k < e; ++k)
                m_rays[int(k)] = {points[k] + normals[k] * m_lift, normals[k], m_distance};
        });
        m_garment.firstHits(m_rays.constData(), count, m_hits.data());
        m_back.clear();
        for (int k = 0; k < count; ++k) {
            const HxMeshQuery::Hit& hit = m_hits[k];
            covered[k] = hit.isHit() && QVector3D::dotProduct(hit.normal, normals[k]) > 0.0f;
            if (!hit.isHit())
                m_back.append(k);
        }
        if (m_back.isEmpty())
            return;
        const int back = m_back.size();
        m_rays.resize(back);
        m_hits.resize(back);
        HxParallel::forPieces(back, c_grain, [&](long long b, long long e) {
            for (long long i = b; i < e; ++i) {
                const int k = m_back[int(i)];
                m_rays[int(i)] = {points[k] + normals[k] * m_lift, -normals[k], m_distance + m_lift};
            }
        });
        m_garment.firstHits(m_rays.constData(), back, m_hits.data());
        // Met from outside on the way back: the garment's normal faces the sample's way.
        for (int i = 0; i < back; ++i) {
            const HxMeshQuery::Hit& hit = m_hits[i];
            const int k = m_back[i];
            covered[k] = hit.isHit() && QVector3D::dotProduct(hit.normal, normals[k]) > 0.0f;
        }
    }

private:
    const HxMeshQuery& m_garment;
    float m_distance;
    float m_lift;
    QVector<HxMeshQuery::Ray> m_rays;
    QVector<HxMeshQuery::Hit> m_hits;
    QVector<int> m_back;
};
} // namespace

bool HxCoveredFacets::coveredMask(const HxFacetMesh& body, const QVector3D& bodyShift, const HxMeshQuery& garment,
                                  float distance, QVector<bool>* out, const Progress& progress)
{
    const int numFacets = body.getNumFacets();
    out->fill(false, numFacets);
    if (numFacets == 0 || !(distance > 0.0f) || garment.numFacets() == 0)
        return !progress || progress(numFacets, numFacets);
    const HxFacet* facets = body.getFacetsPtr();
    const float* positions = body.getVerticesPtr();
    const auto vertex = [&](int v) { return QVector3D(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]) + bodyShift; };

    Sampler sampler(garment, distance);
    const int batch = std::min(numFacets, c_batch);
    QVector<QVector3D> centres(batch), normals(batch), corners(4 * batch), cornerNormals(4 * batch);
    QVector<char> centreCovered(batch), cornerCovered(4 * batch);
    QVector<int> survivors;
    QVector<int> cornerStart(batch + 1);
    bool* result = out->data();

    for (int first = 0; first < numFacets; first += batch) {
        const int count = std::min(batch, numFacets - first);
        HxParallel::forPieces(count, c_grain, [&](long long b, long long e) {
            for (long long i = b; i < e; ++i) {
                const HxFacet& f = facets[first + i];
                const int n = f.getNumVertices();
                QVector3D p[4];
                for (int k = 0; k < n; ++k)
                    p[k] = vertex(f.m_vertIndices[k]);
                const QVector3D centre = n == 4 ? (1 - c_quadU) * (1 - c_quadV) * p[0] + c_quadU * (1 - c_quadV) * p[1]
                                                      + c_quadU * c_quadV * p[2] + (1 - c_quadU) * c_quadV * p[3]
                                                : c_triangleWeights[0] * p[0] + c_triangleWeights[1] * p[1]
                                                      + c_triangleWeights[2] * p[2];
                // A quad's normal from its diagonals: a bent quad gets the mean of its two halves.
                const QVector3D normal = n == 4 ? QVector3D::crossProduct(p[2] - p[0], p[3] - p[1])
                                                : QVector3D::crossProduct(p[1] - p[0], p[2] - p[0]);
                centres[int(i)] = centre;
                normals[int(i)] = normal.normalized();
                for (int k = 0; k < 4; ++k)
                    corners[int(4 * i + k)] = k < n ? p[k] + (centre - p[k]) * c_cornerInset : centre;
            }
        });
        sampler.classify(centres.constData(), normals.constData(), count, centreCovered.data());

        // Corners only of the facets whose centre is covered (a null normal covers nothing).
        survivors.clear();
        for (int i = 0; i < count; ++i) {
            if (centreCovered[i] && !normals[i].isNull())
                survivors.append(i);
        }
        int samples = 0;
        for (int s = 0; s < survivors.size(); ++s) {
            const int i = survivors[s];
            cornerStart[s] = samples;
            const int n = facets[first + i].getNumVertices();
            for (int k = 0; k < n; ++k) {
                corners[samples] = corners[4 * i + k];
                cornerNormals[samples] = normals[i];
                ++samples;
            }
        }
        cornerStart[survivors.size()] = samples;
        sampler.classify(corners.constData(), cornerNormals.constData(), samples, cornerCovered.data());
        for (int s = 0; s < survivors.size(); ++s) {
            int missed = 0;
            for (int k = cornerStart[s]; k < cornerStart[s + 1]; ++k)
                missed += cornerCovered[k] ? 0 : 1;
            // Half the corners may be out: a facet whose edge runs along the garment's hem or
            // the rim of a hole is under it; one with its centre out is not.
            const int corners = cornerStart[s + 1] - cornerStart[s];
            result[first + survivors[s]] = missed <= corners / 2;
        }
        if (progress && !progress(first + count, numFacets)) {
            out->fill(false, numFacets);
            return false;
        }
    }
    return true;
}

QString HxCoveredFacets::unavailableReason(const HxNode* node)
{
    const HxSkeleton* figure = node ? node->getSkeleton() : nullptr;
    if (!figure)
        return tr("Select a fitted figure first.");
    const HxSkeleton* target = figure->getFollowTarget();
    if (!target)
        return tr("%1 is not fitted to a figure: it follows none.").arg(figure->getName());
    if (!ownMesh(figure) || !drawnMesh(figure))
        return tr("%1 has no facet mesh.").arg(figure->getName());
    if (!ownMesh(target) || !drawnMesh(target))
        return tr("%1, which %2 follows, has no facet mesh.").arg(target->getName(), figure->getName());
    return QString();
}

QVector<int> HxCoveredFacets::find(const HxSkeleton& figure, float distance, const Progress& progress, bool* stopped)
{
    if (stopped)
        *stopped = false;
    if (!unavailableReason(&figure).isEmpty() || !(distance > 0.0f))
        return {};
    const HxSkeleton* target = figure.getFollowTarget();
    // Held: a progress report lets events run, which may delete either figure meanwhile.
    const HxSharedPtr<HxFacetMesh> bodyHeld(const_cast<HxFacetMesh*>(drawnMesh(target)));
    const HxSharedPtr<HxFacetMesh> baseHeld(const_cast<HxFacetMesh*>(ownMesh(target)));
    const HxFacetMesh* body = bodyHeld.get();
    const HxFacetMesh* base = baseHeld.get();
    const QVector3D shift = target->getObjectWSPos() - figure.getObjectWSPos();
    const std::shared_ptr<const HxMeshQuery> query = HxMeshQuery::of(*drawnMesh(&figure));
    QVector<bool> covered;
    if (!coveredMask(*body, shift, *query, distance, &covered, progress)) {
        if (stopped)
            *stopped = true;
        return {};
    }
    QVector<int> result;
    if (body == base) {
        for (int f = 0; f < covered.size(); ++f) {
            if (covered[f])
                result.append(f);
        }
        return result;
    }
    // A base facet is covered when every facet made from it is.
    QVector<char> state(base->getNumFacets(), 0); // 0 none seen, 1 all covered so far, 2 one not covered
    const HxFacet* facets = body->getFacetsPtr();
    for (int f = 0; f < covered.size(); ++f) {
        const int b = facets[f].m_baseFacetIndex;
        if (b < 0 || b >= state.size())
            continue;
        state[b] = covered[f] && state[b] != 2 ? 1 : 2;
    }
    for (int b = 0; b < state.size(); ++b) {
        if (state[b] == 1)
            result.append(b);
    }
    return result;
}
