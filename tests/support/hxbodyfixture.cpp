/*
 * Generates a figure from three tubes and three caps, then sorts its elements into groups by where
 * they lie. build() appends to facetParts and vertexParts in step with the mesh, so that a facet
 * or vertex number indexes both alike, and it records the rings and the crown that addGroups()
 * needs later. addGroups() therefore works on a fixture that build() returned. Mesh positions are
 * design units times c_unit; heightOf() divides that out again, so thresholds such as 1.7 are in
 * design units.
 */
#include "hxbodyfixture.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QtMath>

#include <cmath>

namespace {
// Centimetres per design unit, as the sample scene builds its figure.
constexpr float c_unit = 70.0f;

// One tube from height y0 up to y1. radius() takes the fraction of the way up, from 0 at y0 to 1
// at y1, and gives design units.
struct Tube
{
    float y0, y1;
    float (*radius)(float);
};

// The sample figure's tubes.
const Tube c_tubes[3] = {
    {0.0f, 0.9f, [](float) { return 0.32f; }},
    {0.9f, 1.8f, [](float t) { return 0.32f + 0.1f * std::sin(float(M_PI) * t); }},
    {1.85f, 2.45f, [](float t) { return 0.05f + 0.22f * std::sin(float(M_PI) * (0.1f + 0.85f * t)); }},
};
} // namespace

// Needs rings of at least 1, because the height fraction divides by it, and around of at least 3
// for the tubes to enclose a space.
HxBodyFixture HxBodyFixture::build(HxScene* scene, const QString& name, int around, int rings)
{
    HxBodyFixture b;
    b.around = around;
    b.rings = rings;
    auto* mesh = new HxFacetMesh(name);
    mesh->beginEdit(true);
    auto facet = [&](int a, int bb, int c, int d, Part part) {
        mesh->addFacet(a, bb, c, d);
        b.facetParts << part;
    };
    int ringFirst[3] = {};
    for (int part = 0; part < 3; ++part) {
        const Tube& tube = c_tubes[part];
        const int first = ringFirst[part] = mesh->getNumVertices();
        // One more ring of vertices than of quads. With around 8 and rings 4 a tube has 40
        // vertices, so the tubes start at 0, 40 and 80.
        for (int r = 0; r <= rings; ++r) {
            const float t = float(r) / rings;
            const float y = tube.y0 + (tube.y1 - tube.y0) * t;
            const float rad = tube.radius(t);
            for (int a = 0; a < around; ++a) {
                // Angle 0 points to +z and grows towards +x, the convention angleOf() reads back.
                const float angle = 2.0f * float(M_PI) * a / around;
                mesh->addVertex(QVector3D(rad * std::sin(angle), y, rad * std::cos(angle)) * c_unit);
                b.vertexParts << Part(part);
            }
        }
        for (int r = 0; r < rings; ++r) {
            for (int a = 0; a < around; ++a) {
                const int v0 = first + r * around + a;
                const int v1 = first + r * around + (a + 1) % around;
                // The corners run counter-clockwise seen from outside. The modulo above joins the
                // last column to the first: with around 8, column 7 is followed by column 0.
                facet(v0, v1, v1 + around, v0 + around, Part(part));
            }
        }
    }
    // Caps: the legs' bottom, and the head's top and bottom.
    auto cap = [&](int ring, float y, bool up, Part part) {
        const int centre = mesh->addVertex(QVector3D(0, y, 0) * c_unit);
        b.vertexParts << part;
        for (int a = 0; a < around; ++a) {
            const int v0 = ring + a;
            const int v1 = ring + (a + 1) % around;
            // The two cases wind the fan opposite ways, so that a top cap faces up and a bottom
            // cap faces down. The -1 in the fourth corner makes a triangle.
            if (up)
                facet(v0, v1, centre, -1, part);
            else
                facet(v1, v0, centre, -1, part);
        }
        return centre;
    };
    cap(ringFirst[Legs], 0.0f, false, Legs);
    b.crown = cap(ringFirst[Head] + rings * around, 2.45f, true, Head);
    cap(ringFirst[Head], 1.85f, false, Head);
    mesh->finishEdit();
    // With around 8 and rings 4 the torso's top ring is 72 to 79 and the head's lowest ring 80 to
    // 87.
    for (int a = 0; a < around; ++a) {
        b.torsoTopRing << ringFirst[Torso] + rings * around + a;
        b.neckSeamRing << ringFirst[Head] + a;
    }

    b.mesh = mesh;
    b.shape = new HxFacetShape(QStringLiteral("Default"), mesh);
    auto* object = new HxObject(name + QStringLiteral("Object"));
    object->addShape(b.shape);
    b.node = new HxNode(name);
    b.node->setObject(object);
    scene->addNode(b.node);
    return b;
}

float HxBodyFixture::heightOf(const QVector3D& p)
{
    return p.y() / c_unit;
}

// The x component comes first, so +x gives 90 degrees and -x gives -90.
float HxBodyFixture::angleOf(const QVector3D& p)
{
    return float(qRadiansToDegrees(std::atan2(p.x(), p.z())));
}

QVector3D HxBodyFixture::facetCentre(int facet) const
{
    // Averages the corners in use, three or four, so a triangle's -1 is not read as a vertex.
    const HxFacet& f = mesh->getFacet(facet);
    QVector3D c;
    for (int k = 0; k < f.getNumVertices(); ++k)
        c += mesh->getVertex(f.m_vertIndices[k]);
    return c / float(f.getNumVertices());
}

QVector<int> HxBodyFixture::ringEdges(const QVector<int>& ring) const
{
    QVector<int> out;
    // The modulo adds the closing edge from the last vertex back to the first, so a ring of 8
    // yields 8 edges.
    for (int i = 0; i < ring.size(); ++i)
        out << mesh->findEdge(ring[i], ring[(i + 1) % ring.size()]);
    std::sort(out.begin(), out.end());
    return out;
}

void HxBodyFixture::addGroups() const
{
    static const char* const parts[3] = {"Legs", "Torso", "Head"};
    mesh->beginEdit(false);
    for (const char* part : parts)
        mesh->createFaceGroup(QLatin1String(part));
    shape->createMaterial(QStringLiteral("Shirt"));
    shape->createMaterial(QStringLiteral("Skin"));
    const int shirt = shape->findMaterialIndex(QStringLiteral("Shirt"));
    const int skin = shape->findMaterialIndex(QStringLiteral("Skin"));
    QVector<int> byPart[3], front, upperTorso;
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        const Part part = facetParts[f];
        byPart[part] << f;
        // Counts on the three new groups being numbered 1 to 3, after one that already exists:
        // Legs, part 0, goes into group 1.
        mesh->setFacetFaceGroup(f, 1 + part);
        mesh->setFacetMaterialGroup(f, part == Legs ? 0 : part == Torso ? shirt : skin);
        const QVector3D c = facetCentre(f);
        if (part == Torso && std::fabs(angleOf(c)) < 40.0f)
            front << f;
        if (part == Torso && heightOf(c) > 1.7f)
            upperTorso << f;
    }

    auto* root = new HxGeometryRegion(QStringLiteral("Actor"));
    auto* lower = new HxGeometryRegion(QStringLiteral("Lower"));
    auto* upper = new HxGeometryRegion(QStringLiteral("Upper"));
    auto* face = new HxGeometryRegion(QStringLiteral("Face"));
    lower->setRegionFacetIndices(byPart[Legs]);
    upper->setRegionFacetIndices(byPart[Torso]);
    face->setRegionFacetIndices(byPart[Head]);
    root->addChildRegion(lower);
    root->addChildRegion(upper);
    upper->addChildRegion(face);
    shape->setGeometryRegion(root);

    shape->findFacetSelectionGroup(QStringLiteral("Chest Front"), true)->setIndices(front);
    const QVector<int> seam = ringEdges(neckSeamRing);
    shape->findEdgeSelectionGroup(QStringLiteral("Neck Seam"), true)->setIndices(seam);
    shape->findVertexSelectionGroup(QStringLiteral("Crown"), true)->setIndices({crown});
    QVector<int> left, head;
    for (int v = 0; v < mesh->getNumVertices(); ++v) {
        if (mesh->getVertex(v).x() < 0.0f)
            left << v;
        if (vertexParts[v] == Head)
            head << v;
        // Weights run with the height from 0.9 to 1.8, so they vary from ring to ring.
        if (vertexParts[v] == Torso)
            mesh->setVertexWeight(v, heightOf(mesh->getVertex(v)));
    }
    shape->findVertexSelectionGroup(QStringLiteral("Left Side"), true)->setIndices(left);

    auto* rigid = new HxRigidityGroup(QStringLiteral("Head"));
    rigid->setRigidVertexIndexes(head);
    rigid->setReferenceVertexIndexes(torsoTopRing);
    rigid->setRigidFacetIndexes(shape, byPart[Head].constData(), byPart[Head].size());
    rigid->setReferenceFacetIndexes(shape, upperTorso.constData(), upperTorso.size());
    shape->addRigidityGroup(rigid);

    for (int e : seam) {
        const HxEdge& edge = mesh->getEdge(e);
        mesh->setEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1], 2.0f);
    }
    mesh->finishEdit();
}
