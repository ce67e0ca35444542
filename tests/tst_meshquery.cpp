// Geometry queries over a facet mesh: rays and closest points against
// answers worked out by hand on small meshes, a bumpy mesh against every
// facet tried in turn, and the query a mesh keeps.
#include <hx/hxfacetmesh.h>
#include <hx/hxmeshquery.h>
#include <hx/hxmorph.h>
#include <hx/hxobject.h>
#include <hx/hxshape.h>

#include <QtTest>

#include <cmath>
#include <random>
#include <thread>

namespace {

using Mesh = HxSharedPtr<HxFacetMesh>;

// The unit box [0,1]^3, vertex x + 2y + 4z at (x, y, z), its quads wound
// outwards:
//   0: -z (0 2 3 1)   1: +z (4 5 7 6)   2: -y (0 1 5 4)
//   3: +y (2 6 7 3)   4: -x (0 4 6 2)   5: +x (1 3 7 5)
Mesh box()
{
    Mesh mesh(new HxFacetMesh);
    for (int v = 0; v < 8; ++v)
        mesh->addVertex(QVector3D(v & 1, (v >> 1) & 1, (v >> 2) & 1));
    mesh->addFacet(0, 2, 3, 1);
    mesh->addFacet(4, 5, 7, 6);
    mesh->addFacet(0, 1, 5, 4);
    mesh->addFacet(2, 6, 7, 3);
    mesh->addFacet(0, 4, 6, 2);
    mesh->addFacet(1, 3, 7, 5);
    return mesh;
}

// Two unit squares facing each other: facet 0 at z = 0 (facing +z), facet 1
// at z = 1 (facing -z).
Mesh facingPlanes()
{
    Mesh mesh(new HxFacetMesh);
    for (float z : {0.0f, 1.0f}) {
        mesh->addVertex(QVector3D(0, 0, z));
        mesh->addVertex(QVector3D(1, 0, z));
        mesh->addVertex(QVector3D(1, 1, z));
        mesh->addVertex(QVector3D(0, 1, z));
    }
    mesh->addFacet(0, 1, 2, 3);
    mesh->addFacet(4, 7, 6, 5);
    return mesh;
}

// A 3 x 3 grid of unit quads at z = 0 over [0,3]^2 without its middle one:
// an opening over [1,2]^2. Facet index = row * 3 + column, skipping the middle.
Mesh opening()
{
    Mesh mesh(new HxFacetMesh);
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x)
            mesh->addVertex(QVector3D(x, y, 0));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1)
                continue;
            const int v = 4 * y + x;
            mesh->addFacet(v, v + 1, v + 5, v + 4);
        }
    }
    return mesh;
}

// A quad and a triangle at z = 0:
//   3 ---- 2
//   |  q0  | \  t1
//   0 ---- 1 - 4      (0,0) (1,0) (1,1) (0,1), 4 at (2,0)
Mesh mixed()
{
    Mesh mesh(new HxFacetMesh);
    for (const QVector3D& p : {QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(1, 1, 0), QVector3D(0, 1, 0),
                               QVector3D(2, 0, 0)})
        mesh->addVertex(p);
    mesh->addFacet(0, 1, 2, 3);
    mesh->addFacet(1, 4, 2);
    return mesh;
}

// 48 triangles round vertex 0 at the origin, in the plane z = 0, numbered in
// no order round it: facet i spans the angles of slot (i * 29) % 48.
Mesh fan()
{
    const int n = 48;
    Mesh mesh(new HxFacetMesh);
    mesh->addVertex(QVector3D(0, 0, 0));
    for (int k = 0; k < n; ++k)
        mesh->addVertex(QVector3D(std::cos(2 * float(M_PI) * k / n), std::sin(2 * float(M_PI) * k / n), 0));
    for (int i = 0; i < n; ++i) {
        const int k = (i * 29) % n;
        mesh->addFacet(0, 1 + k, 1 + (k + 1) % n);
    }
    return mesh;
}

// Facet 0 a triangle without area (corners 0 and 1 at the origin, 2 at
// (1,0,0)), facet 1 the unit square at z = 0 over [2,3] x [0,1].
Mesh degenerate()
{
    Mesh mesh(new HxFacetMesh);
    for (const QVector3D& p : {QVector3D(0, 0, 0), QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(2, 0, 0),
                               QVector3D(3, 0, 0), QVector3D(3, 1, 0), QVector3D(2, 1, 0)})
        mesh->addVertex(p);
    mesh->addFacet(0, 1, 2);
    mesh->addFacet(3, 4, 5, 6);
    return mesh;
}

Mesh meshNamed(const QString& name)
{
    if (name == QLatin1String("box"))
        return box();
    if (name == QLatin1String("planes"))
        return facingPlanes();
    if (name == QLatin1String("opening"))
        return opening();
    if (name == QLatin1String("mixed"))
        return mixed();
    if (name == QLatin1String("fan"))
        return fan();
    if (name == QLatin1String("degenerate"))
        return degenerate();
    // Vertices but no facets.
    Mesh mesh(new HxFacetMesh);
    mesh->addVertex(QVector3D(0, 0, 0));
    mesh->addVertex(QVector3D(1, 0, 0));
    return mesh;
}

// What every hit must hold: weights that add up to 1 and place the point
// among the facet's corners, and the facet's unit normal (none without area).
void checkHitIsConsistent(const HxFacetMesh& mesh, const HxMeshQuery::Hit& hit)
{
    QVERIFY(hit.facet >= 0 && hit.facet < mesh.getNumFacets());
    const HxFacet& f = mesh.getFacet(hit.facet);
    QVector3D sum;
    float total = 0;
    for (int k = 0; k < 4; ++k) {
        QVERIFY2(hit.weights[k] >= -1e-6f && hit.weights[k] <= 1 + 1e-6f, qPrintable(QString::number(hit.weights[k])));
        total += hit.weights[k];
        if (k < f.getNumVertices())
            sum += hit.weights[k] * mesh.getVertex(f.m_vertIndices[k]);
    }
    if (f.isTriangle())
        QCOMPARE(hit.weights[3], 0.0f);
    QVERIFY(qAbs(total - 1) < 1e-5f);
    QVERIFY2((sum - hit.point).length() < 1e-5f, qPrintable(QStringLiteral("weights give (%1 %2 %3)").arg(sum.x()).arg(sum.y()).arg(sum.z())));
    const QVector3D a = mesh.getVertex(f.m_vertIndices[0]), b = mesh.getVertex(f.m_vertIndices[1]),
                    c = mesh.getVertex(f.m_vertIndices[2]);
    const QVector3D n = QVector3D::crossProduct(b - a, c - a).normalized();
    if (n.isNull() && f.isTriangle()) {
        // No area, no normal.
        QCOMPARE(hit.normal, QVector3D());
        return;
    }
    QVERIFY(qAbs(hit.normal.length() - 1) < 1e-5f);
    // Near the first half's normal (a bumpy quad's halves differ a little).
    QVERIFY(QVector3D::dotProduct(n, hit.normal) > 0.5f);
}

bool near(const QVector3D& a, const QVector3D& b) { return (a - b).length() < 1e-5f; }

// Every facet tried, both halves of a quad (corners 0 1 2 and 0 2 3): what
// the tree must find. Only the distances: ties may pick either facet here.
float rayReference(const HxFacetMesh& mesh, const QVector3D& o, const QVector3D& d, int* facet)
{
    float best = std::numeric_limits<float>::infinity();
    *facet = -1;
    for (int i = 0; i < mesh.getNumFacets(); ++i) {
        const HxFacet& f = mesh.getFacet(i);
        for (int h = 0; h < (f.isTriangle() ? 1 : 2); ++h) {
            const QVector3D a = mesh.getVertex(f.m_vertIndices[0]), b = mesh.getVertex(f.m_vertIndices[1 + h]),
                            c = mesh.getVertex(f.m_vertIndices[2 + h]);
            const QVector3D e1 = b - a, e2 = c - a, p = QVector3D::crossProduct(d, e2);
            const float det = QVector3D::dotProduct(e1, p);
            if (std::fabs(det) < 1e-12f)
                continue;
            const QVector3D s = o - a, q = QVector3D::crossProduct(s, e1);
            const float u = QVector3D::dotProduct(s, p) / det, v = QVector3D::dotProduct(d, q) / det;
            const float t = QVector3D::dotProduct(e2, q) / det;
            if (u >= 0 && v >= 0 && u + v <= 1 && t > 0 && t < best) {
                best = t;
                *facet = i;
            }
        }
    }
    return best;
}

// The distance from p to triangle abc, by the plane or the nearest edge.
float triangleDistance(const QVector3D& p, const QVector3D& a, const QVector3D& b, const QVector3D& c)
{
    const QVector3D n = QVector3D::crossProduct(b - a, c - a).normalized();
    const QVector3D q = p - QVector3D::dotProduct(p - a, n) * n;
    const auto inside = [&](const QVector3D& x, const QVector3D& y) {
        return QVector3D::dotProduct(QVector3D::crossProduct(y - x, q - x), n) >= 0;
    };
    if (inside(a, b) && inside(b, c) && inside(c, a))
        return (p - q).length();
    const auto segment = [&](const QVector3D& x, const QVector3D& y) {
        const float t = qBound(0.0f, QVector3D::dotProduct(p - x, y - x) / (y - x).lengthSquared(), 1.0f);
        return (p - (x + t * (y - x))).length();
    };
    return std::min({segment(a, b), segment(b, c), segment(c, a)});
}

float closestReference(const HxFacetMesh& mesh, const QVector3D& p)
{
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < mesh.getNumFacets(); ++i) {
        const HxFacet& f = mesh.getFacet(i);
        for (int h = 0; h < (f.isTriangle() ? 1 : 2); ++h)
            best = std::min(best, triangleDistance(p, mesh.getVertex(f.m_vertIndices[0]), mesh.getVertex(f.m_vertIndices[1 + h]),
                                                   mesh.getVertex(f.m_vertIndices[2 + h])));
    }
    return best;
}

} // namespace

class TestMeshQuery : public QObject
{
    Q_OBJECT
private slots:
    void rays_data();
    void rays();
    void closestPoints_data();
    void closestPoints();
    void bumpyMeshAgreesWithEveryFacetTried();
    void badInputMisses();
    void meshKeepsItsQueryUntilAnEdit();
    void queryOutlivesItsMesh();
    void threadsAskAtOnce();
    void evaluatedMeshFollowsItsMorphs();
};

void TestMeshQuery::rays_data()
{
    QTest::addColumn<QString>("mesh");
    QTest::addColumn<QVector3D>("origin");
    QTest::addColumn<QVector3D>("direction");
    QTest::addColumn<float>("maxDistance");
    // The facets the ray may report (more than one where it meets them at one
    // point); none for a miss.
    QTest::addColumn<QVector<int>>("facets");
    QTest::addColumn<float>("distance");
    // Checked when given.
    QTest::addColumn<QVector<float>>("weights");

    const float far = 100.0f;
    const QVector<float> any;
    QTest::addRow("box from inside out") << "box" << QVector3D(0.5f, 0.5f, 0.5f) << QVector3D(1, 0, 0) << far << QVector<int>{5} << 0.5f << any;
    QTest::addRow("box from outside in") << "box" << QVector3D(2, 0.5f, 0.5f) << QVector3D(-1, 0, 0) << far << QVector<int>{5} << 1.0f << any;
    // +z is (0,0,1) (1,0,1) (1,1,1) (0,1,1): the point lies in the half 0 2 3.
    QTest::addRow("box top, its weights") << "box" << QVector3D(0.25f, 0.5f, 3) << QVector3D(0, 0, -1) << far << QVector<int>{1} << 2.0f
                                          << QVector<float>{0.5f, 0, 0.25f, 0.25f};
    QTest::addRow("direction of length 2") << "box" << QVector3D(2, 0.5f, 0.5f) << QVector3D(-2, 0, 0) << far << QVector<int>{5} << 0.5f << any;
    QTest::addRow("box pointing away") << "box" << QVector3D(2, 0.5f, 0.5f) << QVector3D(1, 0, 0) << far << QVector<int>{} << 0.0f << any;
    QTest::addRow("along an edge") << "box" << QVector3D(2, 2, 0.5f) << QVector3D(-1, -1, 0) << far << QVector<int>{3, 5} << 1.0f << any;
    QTest::addRow("through a corner") << "box" << QVector3D(2, 2, 2) << QVector3D(-1, -1, -1) << far << QVector<int>{1, 3, 5} << 1.0f << any;
    QTest::addRow("grazing above the top") << "box" << QVector3D(-1, 0.5f, 1.001f) << QVector3D(1, 0, 0) << far << QVector<int>{} << 0.0f << any;
    QTest::addRow("grazing below the top") << "box" << QVector3D(-1, 0.5f, 0.999f) << QVector3D(1, 0, 0) << far << QVector<int>{4} << 1.0f << any;
    // A ray leaving a facet does not meet it again at the rounding of its start.
    QTest::addRow("starting on a facet, outwards") << "box" << QVector3D(1, 0.5f, 0.5f) << QVector3D(1, 0, 0) << far << QVector<int>{} << 0.0f << any;
    QTest::addRow("starting on a facet, inwards") << "box" << QVector3D(1, 0.5f, 0.5f) << QVector3D(-1, 0, 0) << far << QVector<int>{4} << 1.0f << any;

    QTest::addRow("first hit is the near plane") << "planes" << QVector3D(0.5f, 0.5f, -1) << QVector3D(0, 0, 1) << far << QVector<int>{0} << 1.0f << any;
    QTest::addRow("from between the planes") << "planes" << QVector3D(0.5f, 0.5f, 0.25f) << QVector3D(0, 0, 1) << far << QVector<int>{1} << 0.75f << any;
    QTest::addRow("from above, the back of the far plane") << "planes" << QVector3D(0.5f, 0.5f, 2) << QVector3D(0, 0, -1) << far << QVector<int>{1} << 1.0f << any;
    QTest::addRow("just short of the near plane") << "planes" << QVector3D(0.5f, 0.5f, -1) << QVector3D(0, 0, 1) << 0.999f << QVector<int>{} << 0.0f << any;
    QTest::addRow("just past the near plane") << "planes" << QVector3D(0.5f, 0.5f, -1) << QVector3D(0, 0, 1) << 1.001f << QVector<int>{0} << 1.0f << any;
    QTest::addRow("exactly at the near plane") << "planes" << QVector3D(0.5f, 0.5f, -1) << QVector3D(0, 0, 1) << 1.0f << QVector<int>{0} << 1.0f << any;

    QTest::addRow("through the opening") << "opening" << QVector3D(1.5f, 1.5f, -1) << QVector3D(0, 0, 1) << far << QVector<int>{} << 0.0f << any;
    QTest::addRow("beside the opening") << "opening" << QVector3D(2.5f, 1.5f, -1) << QVector3D(0, 0, 1) << far << QVector<int>{4} << 1.0f << any;
    QTest::addRow("slanted through the opening") << "opening" << QVector3D(0.5f, 0.5f, -1) << QVector3D(1, 1, 1) << far << QVector<int>{} << 0.0f << any;

    // t1 is (1,0) (2,0) (1,1): (1.25, 0.25) = 0.5 a + 0.25 b + 0.25 c.
    QTest::addRow("onto the triangle") << "mixed" << QVector3D(1.25f, 0.25f, 1) << QVector3D(0, 0, -1) << far << QVector<int>{1} << 1.0f
                                       << QVector<float>{0.5f, 0.25f, 0.25f, 0};
    // q0 (0,0) (1,0) (1,1) (0,1): (0.75, 0.25) lies in the half 0 1 2.
    QTest::addRow("onto the quad") << "mixed" << QVector3D(0.75f, 0.25f, -1) << QVector3D(0, 0, 1) << far << QVector<int>{0} << 1.0f
                                   << QVector<float>{0.25f, 0.5f, 0.25f, 0};
    QTest::addRow("onto a facet without area") << "degenerate" << QVector3D(0.5f, 0, 1) << QVector3D(0, 0, -1) << far << QVector<int>{} << 0.0f << any;
    QTest::addRow("without facets") << "empty" << QVector3D(0, 0, -1) << QVector3D(0, 0, 1) << far << QVector<int>{} << 0.0f << any;
}

void TestMeshQuery::rays()
{
    QFETCH(QString, mesh);
    QFETCH(QVector3D, origin);
    QFETCH(QVector3D, direction);
    QFETCH(float, maxDistance);
    QFETCH(QVector<int>, facets);
    QFETCH(float, distance);
    QFETCH(QVector<float>, weights);

    const Mesh m = meshNamed(mesh);
    const HxMeshQuery query(*m);
    QCOMPARE(query.numFacets(), m->getNumFacets());
    const HxMeshQuery::Ray ray{origin, direction, maxDistance};
    const HxMeshQuery::Hit hit = query.firstHit(ray);
    QCOMPARE(query.anyHit(ray), !facets.isEmpty());
    if (facets.isEmpty()) {
        QVERIFY2(!hit.isHit(), qPrintable(QString::number(hit.facet)));
        return;
    }
    QVERIFY2(facets.contains(hit.facet), qPrintable(QString::number(hit.facet)));
    QVERIFY(qAbs(hit.distance - distance) < 1e-5f);
    QVERIFY(near(hit.point, origin + distance * direction));
    checkHitIsConsistent(*m, hit);
    for (int k = 0; k < weights.size(); ++k)
        QVERIFY2(qAbs(hit.weights[k] - weights[k]) < 1e-5f, qPrintable(QStringLiteral("weight %1: %2").arg(k).arg(hit.weights[k])));
}

void TestMeshQuery::closestPoints_data()
{
    QTest::addColumn<QString>("mesh");
    QTest::addColumn<QVector3D>("point");
    QTest::addColumn<float>("maxDistance");
    // -1 for a miss.
    QTest::addColumn<int>("facet");
    QTest::addColumn<QVector3D>("closest");
    QTest::addColumn<QVector<float>>("weights");

    const float far = 100.0f;
    QTest::addRow("over a face") << "box" << QVector3D(0.75f, 0.25f, 2) << far << 1 << QVector3D(0.75f, 0.25f, 1)
                                 << QVector<float>{0.25f, 0.5f, 0.25f, 0};
    QTest::addRow("over the other half of a face") << "box" << QVector3D(0.25f, 0.5f, 2) << far << 1 << QVector3D(0.25f, 0.5f, 1)
                                                   << QVector<float>{0.5f, 0, 0.25f, 0.25f};
    // +y (3) and +x (5) are as near: the lower index. +y is (0,1,0) (0,1,1) (1,1,1) (1,1,0).
    QTest::addRow("beside an edge") << "box" << QVector3D(2, 2, 0.5f) << far << 3 << QVector3D(1, 1, 0.5f)
                                    << QVector<float>{0, 0, 0.5f, 0.5f};
    QTest::addRow("beyond a corner") << "box" << QVector3D(2, 2, 2) << far << 1 << QVector3D(1, 1, 1)
                                     << QVector<float>{0, 0, 1, 0};
    // Every face as near as the others.
    QTest::addRow("at the centre") << "box" << QVector3D(0.5f, 0.5f, 0.5f) << far << 0 << QVector3D(0.5f, 0.5f, 0)
                                   << QVector<float>{0.5f, 0, 0.5f, 0};
    // Every triangle holds the nearest point: the lowest index, wherever the tree holds it.
    QTest::addRow("over a fan's shared corner") << "fan" << QVector3D(0, 0, 1) << far << 0 << QVector3D(0, 0, 0)
                                                << QVector<float>{1, 0, 0, 0};
    QTest::addRow("just beyond the distance") << "box" << QVector3D(0.75f, 0.25f, 2) << 0.999f << -1 << QVector3D() << QVector<float>{};
    QTest::addRow("at the distance") << "box" << QVector3D(0.75f, 0.25f, 2) << 1.0f << 1 << QVector3D(0.75f, 0.25f, 1)
                                     << QVector<float>{0.25f, 0.5f, 0.25f, 0};
    QTest::addRow("on the surface") << "box" << QVector3D(1, 0.25f, 0.75f) << 0.0f << 5 << QVector3D(1, 0.25f, 0.75f)
                                    << QVector<float>{0.25f, 0, 0.25f, 0.5f};
    QTest::addRow("between the planes, nearer the far one") << "planes" << QVector3D(0.5f, 0.5f, 0.75f) << far << 1
                                                             << QVector3D(0.5f, 0.5f, 1) << QVector<float>{};
    // Facets 3 and 4 border the opening on the left and right; 1 and 6 below and above.
    QTest::addRow("in the opening") << "opening" << QVector3D(1.5f, 1.2f, 0) << far << 1 << QVector3D(1.5f, 1, 0) << QVector<float>{};
    QTest::addRow("over the triangle") << "mixed" << QVector3D(1.25f, 0.25f, 1) << far << 1 << QVector3D(1.25f, 0.25f, 0)
                                       << QVector<float>{0.5f, 0.25f, 0.25f, 0};
    QTest::addRow("beyond the triangle's slanted edge") << "mixed" << QVector3D(2, 1, 0) << far << 1 << QVector3D(1.5f, 0.5f, 0)
                                                         << QVector<float>{0, 0.5f, 0.5f, 0};
    // A facet without area is a segment here; it must not hide the others.
    QTest::addRow("beside a facet without area") << "degenerate" << QVector3D(0.5f, 1, 0) << far << 0 << QVector3D(0.5f, 0, 0)
                                                 << QVector<float>{};
    QTest::addRow("past a facet without area") << "degenerate" << QVector3D(2.5f, 0.5f, 1) << far << 1 << QVector3D(2.5f, 0.5f, 0)
                                               << QVector<float>{};
    QTest::addRow("without facets") << "empty" << QVector3D(0, 0, 0) << far << -1 << QVector3D() << QVector<float>{};
}

void TestMeshQuery::closestPoints()
{
    QFETCH(QString, mesh);
    QFETCH(QVector3D, point);
    QFETCH(float, maxDistance);
    QFETCH(int, facet);
    QFETCH(QVector3D, closest);
    QFETCH(QVector<float>, weights);

    const Mesh m = meshNamed(mesh);
    const HxMeshQuery query(*m);
    const HxMeshQuery::Hit hit = query.closestPoint(point, maxDistance);
    QCOMPARE(hit.facet, facet);
    // Asked for in a batch after a neighbour, whose answer starts the search: the same answer.
    const QVector3D batch[2] = {point + QVector3D(0.3f, 0.2f, 0), point};
    HxMeshQuery::Hit batched[2];
    query.closestPoints(batch, 2, maxDistance, batched);
    QCOMPARE(batched[1].facet, facet);
    if (facet < 0)
        return;
    QVERIFY2(near(hit.point, closest), qPrintable(QStringLiteral("(%1 %2 %3)").arg(hit.point.x()).arg(hit.point.y()).arg(hit.point.z())));
    QVERIFY(qAbs(hit.distance - (closest - point).length()) < 1e-5f);
    checkHitIsConsistent(*m, hit);
    for (int k = 0; k < weights.size(); ++k)
        QVERIFY2(qAbs(hit.weights[k] - weights[k]) < 1e-5f, qPrintable(QStringLiteral("weight %1: %2").arg(k).arg(hit.weights[k])));
}

// Quads that are not flat: the tree must split them as the weights do
// (corners 0 2), and the batched calls answer as the single ones.
void TestMeshQuery::bumpyMeshAgreesWithEveryFacetTried()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int side = 12;
    Mesh mesh(new HxFacetMesh);
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            mesh->addVertex(QVector3D(x, y, 0.8f * unit(random)));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int v = y * (side + 1) + x;
            if ((x + y) % 5 == 0) {
                mesh->addFacet(v, v + 1, v + side + 2);
                mesh->addFacet(v, v + side + 2, v + side + 1);
            } else {
                mesh->addFacet(v, v + 1, v + side + 2, v + side + 1);
            }
        }
    }
    const HxMeshQuery query(*mesh);
    const int n = 2000;
    QVector<HxMeshQuery::Ray> rays;
    QVector<QVector3D> points;
    for (int i = 0; i < n; ++i) {
        const QVector3D o(side * unit(random), side * unit(random), 2 + unit(random));
        const QVector3D d(unit(random) - 0.5f, unit(random) - 0.5f, -1);
        rays.append({o, d, 100.0f});
        points.append(QVector3D(side * 1.2f * unit(random) - 1, side * 1.2f * unit(random) - 1, 2 * unit(random) - 0.6f));
    }
    QVector<HxMeshQuery::Hit> hits(n), nearest(n);
    query.firstHits(rays.constData(), n, hits.data());
    query.closestPoints(points.constData(), n, 100.0f, nearest.data());
    int hitCount = 0;
    for (int i = 0; i < n; ++i) {
        const HxMeshQuery::Hit closest = query.closestPoint(points[i], 100.0f);
        QCOMPARE(nearest[i].facet, closest.facet);
        const float reference = closestReference(*mesh, points[i]);
        QVERIFY2(closest.isHit() && qAbs(closest.distance - reference) < 1e-4f,
                 qPrintable(QStringLiteral("point %1: %2 for %3").arg(i).arg(closest.distance).arg(reference)));
        checkHitIsConsistent(*mesh, closest);

        const HxMeshQuery::Hit one = query.firstHit(rays[i]);
        QCOMPARE(hits[i].facet, one.facet);
        QCOMPARE(hits[i].distance, one.distance);
        int facet;
        const float t = rayReference(*mesh, rays[i].origin, rays[i].direction, &facet);
        if (facet < 0) {
            QVERIFY2(!one.isHit(), qPrintable(QStringLiteral("ray %1").arg(i)));
            continue;
        }
        ++hitCount;
        QVERIFY2(one.isHit() && qAbs(one.distance - t) < 1e-4f, qPrintable(QStringLiteral("ray %1: %2 for %3").arg(i).arg(one.distance).arg(t)));
        checkHitIsConsistent(*mesh, one);
    }
    QVERIFY(hitCount > n / 2);
}

void TestMeshQuery::badInputMisses()
{
    const Mesh m = box();
    const HxMeshQuery query(*m);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QVector3D o(0.5f, 0.5f, 0.5f);
    for (const HxMeshQuery::Ray& ray : {HxMeshQuery::Ray{o, QVector3D(), 10}, HxMeshQuery::Ray{o, QVector3D(1, 0, 0), 0},
                                        HxMeshQuery::Ray{o, QVector3D(1, 0, 0), -1}, HxMeshQuery::Ray{o, QVector3D(1, 0, 0), nan},
                                        HxMeshQuery::Ray{QVector3D(nan, 0.5f, 0.5f), QVector3D(1, 0, 0), 10},
                                        HxMeshQuery::Ray{o, QVector3D(inf, 0, 0), 10}}) {
        QVERIFY(!query.firstHit(ray).isHit());
        QVERIFY(!query.anyHit(ray));
    }
    QVERIFY(!query.closestPoint(o, -1).isHit());
    QVERIFY(!query.closestPoint(o, nan).isHit());
    QVERIFY(!query.closestPoint(QVector3D(nan, 0, 0), 10).isHit());
    // No limit is a limit too.
    QCOMPARE(query.firstHit({o, QVector3D(0, 1, 0), inf}).facet, 3);
    QCOMPARE(query.closestPoint(QVector3D(0.5f, 0.5f, 40), inf).facet, 1);
}

namespace {
// How far up from the box's centre the first facet lies.
float upFromCentre(const HxMeshQuery& query)
{
    return query.firstHit({QVector3D(0.5f, 0.5f, 0.5f), QVector3D(0, 0, 1), 100.0f}).distance;
}

void raiseTop(HxFacetMesh& mesh, float z)
{
    for (int v = 4; v < 8; ++v)
        mesh.setVertex(v, QVector3D(v & 1, (v >> 1) & 1, z));
}
} // namespace

void TestMeshQuery::meshKeepsItsQueryUntilAnEdit()
{
    const Mesh m = box();
    const std::shared_ptr<const HxMeshQuery> first = HxMeshQuery::of(*m);
    QCOMPARE(first->revision(), m->getRevision());
    QCOMPARE(HxMeshQuery::of(*m), first);
    // Flags are no geometry: no new revision, the same query.
    m->setElementsSelected(HxFacetMesh::FacetElements, {0, 1}, true);
    QCOMPARE(HxMeshQuery::of(*m), first);

    // Each setVertex outside an edit is an edit of its own.
    raiseTop(*m, 2);
    const std::shared_ptr<const HxMeshQuery> second = HxMeshQuery::of(*m);
    QVERIFY(second != first);
    QCOMPARE(second->revision(), m->getRevision());
    QCOMPARE(upFromCentre(*second), 1.5f);
    QCOMPARE(upFromCentre(*first), 0.5f);
    QCOMPARE(HxMeshQuery::of(*m), second);

    // Inside an edit the revision stands still while the positions move: the
    // query asked for then sees them, and the mesh does not keep it.
    m->beginEdit(false);
    raiseTop(*m, 3);
    const std::shared_ptr<const HxMeshQuery> during = HxMeshQuery::of(*m);
    QCOMPARE(upFromCentre(*during), 2.5f);
    QVERIFY(during != second && HxMeshQuery::of(*m) != during);
    m->finishEdit();
    const std::shared_ptr<const HxMeshQuery> after = HxMeshQuery::of(*m);
    QVERIFY(after != during && after != second);
    QCOMPARE(upFromCentre(*after), 2.5f);

    // A topology edit too.
    m->addFacet(4, 5, 6);
    QCOMPARE(HxMeshQuery::of(*m)->numFacets(), 7);
}

void TestMeshQuery::queryOutlivesItsMesh()
{
    Mesh m = box();
    const std::shared_ptr<const HxMeshQuery> query = HxMeshQuery::of(*m);
    QPointer<HxFacetMesh> watch(m.get());
    m = Mesh();
    QVERIFY(!watch);
    QCOMPARE(upFromCentre(*query), 0.5f);
    QCOMPARE(query->closestPoint(QVector3D(2, 2, 2), 10).point, QVector3D(1, 1, 1));
}

void TestMeshQuery::threadsAskAtOnce()
{
    // Large enough that the first build is still running when the others ask.
    const int side = 300;
    Mesh mesh(new HxFacetMesh);
    mesh->beginEdit(true);
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            mesh->addVertex(QVector3D(x, y, 0));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            mesh->addFacet(y * (side + 1) + x, y * (side + 1) + x + 1, (y + 1) * (side + 1) + x + 1, (y + 1) * (side + 1) + x);
    mesh->finishEdit();
    std::shared_ptr<const HxMeshQuery> got[4];
    std::vector<std::thread> threads;
    for (auto& g : got)
        threads.emplace_back([&g, &mesh] { g = HxMeshQuery::of(*mesh); });
    for (std::thread& t : threads)
        t.join();
    for (const auto& g : got)
        QCOMPARE(g, got[0]);
    QCOMPARE(got[0]->firstHit({QVector3D(10.5f, 20.5f, 1), QVector3D(0, 0, -1), 5}).facet, 20 * side + 10);
}

// The evaluated mesh of an object whose morphs move: a new mesh each time
// they change, each with a query of its own positions.
void TestMeshQuery::evaluatedMeshFollowsItsMorphs()
{
    HxObject object;
    const Mesh base = box();
    object.addShape(new HxFacetShape(QStringLiteral("Box"), base.get()));
    auto* raise = new HxMorph(QStringLiteral("Raise"));
    for (int v = 4; v < 8; ++v)
        raise->setDelta(v, QVector3D(0, 0, 2));
    object.addModifier(raise);
    raise->setValue(0.5);
    auto* drawn = qobject_cast<HxFacetMesh*>(object.getCurrentGeometry());
    QVERIFY(drawn && drawn != base.get());
    const std::shared_ptr<const HxMeshQuery> half = HxMeshQuery::of(*drawn);
    QCOMPARE(upFromCentre(*half), 1.5f);
    raise->setValue(1.0);
    drawn = qobject_cast<HxFacetMesh*>(object.getCurrentGeometry());
    QCOMPARE(upFromCentre(*HxMeshQuery::of(*drawn)), 2.5f);
    // The base mesh is queried as it is stored.
    QCOMPARE(upFromCentre(*HxMeshQuery::of(*base)), 0.5f);
}

QTEST_APPLESS_MAIN(TestMeshQuery)
#include "tst_meshquery.moc"
