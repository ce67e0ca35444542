/*
 * Sets up the application a test runs in and fills its scene with small hand-made meshes whose
 * element numbers are known in advance. HxTestScene::build() comes first and stores raw pointers
 * into the scene; the other non-static methods work through them. addTopologyRecords() builds on
 * what addGroups() leaves, and both use literal facet, edge and vertex numbers that hold only for
 * the mesh as built. The describe methods turn the state into text lines, so that a test can
 * compare it before and after an edit.
 */
#include "hxtestfixture.h"

#include <hx/hxapp.h>
#include <hx/hxappsettings.h>
#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

HxTestEnvironment::HxTestEnvironment(bool withMainWindow, HxMainWindow::Managers managers)
{
    // Set before HxApp is created, so that settings used while it starts already come from the
    // temporary folder.
    HxAppSettings::setStorageFile(m_dir.filePath(QStringLiteral("settings.ini")));
    m_app = std::make_unique<HxApp>();
    m_app->setShowPrompts(false);
    if (withMainWindow)
        m_window = std::make_unique<HxMainWindow>(managers);
}

HxTestEnvironment::~HxTestEnvironment()
{
    // The window goes before the application, and the storage path changes only once both are
    // gone. Leaving the two to member destruction would run them after the path had changed. m_dir
    // is declared first, so the folder outlives this body.
    m_window.reset();
    m_app.reset();
    HxAppSettings::setStorageFile(QString());
}

HxScene* HxTestEnvironment::scene() const
{
    return m_app->getScene();
}

QString HxTestEnvironment::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("settings.ini"));
}

// Vertex numbers follow the order of the addVertex() calls: the grid gives 4 * row + col, so row
// 2, col 1 is vertex 9 at (-0.5, 2, 0), and the apexes come next as 12 and 13. Other methods use
// these numbers literally, so the order of vertices and facets must not change.
static HxFacetMesh* buildFigureMesh()
{
    auto* mesh = new HxFacetMesh(QStringLiteral("figureMesh"));
    mesh->beginEdit(true);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col)
            mesh->addVertex(QVector3D(-1.5f + col, float(row), 0.0f));
    }
    mesh->addVertex(QVector3D(-1.0f, 3.0f, 0.0f));
    mesh->addVertex(QVector3D(1.0f, 3.0f, 0.0f));
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            // v is the quad's lower left corner and the corners run counter-clockwise seen from
            // +z. For row 1, col 2, v is 6 and the facet is (6, 7, 11, 10), which is q5.
            const int v = 4 * row + col;
            mesh->addFacet(v, v + 1, v + 5, v + 4);
        }
    }
    mesh->addFacet(8, 9, 12);
    mesh->addFacet(10, 11, 13);
    mesh->finishEdit();
    return mesh;
}

static HxFacetMesh* buildPropMesh()
{
    auto* mesh = new HxFacetMesh(QStringLiteral("propMesh"));
    mesh->beginEdit(true);
    mesh->addVertex(QVector3D(0, 0, 1));
    mesh->addVertex(QVector3D(1, 0, 1));
    mesh->addVertex(QVector3D(0, 1, 1));
    mesh->addFacet(0, 1, 2);
    mesh->finishEdit();
    return mesh;
}

// The returned struct holds plain pointers and frees nothing, so they are good only as long as the
// scene keeps the nodes. jacket and jacketHip stay null until addFittedFigure().
HxTestScene HxTestScene::build(HxScene* scene)
{
    HxTestScene s;
    s.figure = new HxFigure(QStringLiteral("Figure"));
    s.mesh = buildFigureMesh();
    s.shape = new HxFacetShape(QStringLiteral("Default"), s.mesh);
    s.object = new HxObject(QStringLiteral("FigureObject"));
    s.object->addShape(s.shape);
    s.figure->setObject(s.object);
    s.hip = s.figure->addBone(QStringLiteral("hip"));
    s.chest = s.figure->addBone(QStringLiteral("chest"), s.hip);
    scene->addNode(s.figure);

    s.prop = new HxNode(QStringLiteral("Prop"));
    s.propShape = new HxFacetShape(QStringLiteral("Default"), buildPropMesh());
    auto* propObject = new HxObject(QStringLiteral("PropObject"));
    propObject->addShape(s.propShape);
    s.prop->setObject(propObject);
    scene->addNode(s.prop);
    return s;
}

void HxTestScene::addGroups()
{
    mesh->createFaceGroup(QStringLiteral("Top"));
    // Facets are assigned by group index, which depends on the groups already in the mesh, so it
    // is looked up after the group is created.
    const int top = mesh->findFaceGroupIndex(QStringLiteral("Top"));
    mesh->setFacetFaceGroup(6, top);
    mesh->setFacetFaceGroup(7, top);

    shape->createMaterial(QStringLiteral("Skin"));
    // The material's index in the shape doubles as the material group's index in the mesh;
    // describeRecords() relies on the same pairing to print names.
    const int skin = shape->findMaterialIndex(QStringLiteral("Skin"));
    for (int f : {3, 4, 5})
        mesh->setFacetMaterialGroup(f, skin);

    // Together the four regions hold each of the 8 facets exactly once. Left and Right mirror each
    // other across x = 0.
    auto* root = new HxGeometryRegion(QStringLiteral("Actor"));
    root->setRegionFacetIndices({1, 4, 6});
    auto* left = new HxGeometryRegion(QStringLiteral("Left"));
    left->setRegionFacetIndices({0, 3});
    auto* right = new HxGeometryRegion(QStringLiteral("Right"));
    right->setRegionFacetIndices({2, 5});
    auto* tip = new HxGeometryRegion(QStringLiteral("Tip"));
    tip->setRegionFacetIndices({7});
    root->addChildRegion(left);
    root->addChildRegion(right);
    right->addChildRegion(tip);
    shape->setGeometryRegion(root);

    shape->findFacetSelectionGroup(QStringLiteral("Front"), true)->setIndices({0, 1});
    shape->findEdgeSelectionGroup(QStringLiteral("Seam"), true)->setIndices({0});
    shape->findVertexSelectionGroup(QStringLiteral("Tips"), true)->setIndices({12, 13});

    auto* hands = new HxRigidityGroup(QStringLiteral("Hands"));
    hands->setRigidVertexIndexes({0, 3});
    hands->setReferenceVertexIndexes({4, 7});
    shape->addRigidityGroup(hands);

    figure->getSelectionMap()->addPair(QStringLiteral("Top"), chest, true);
}

// Elements not listed lose the bit, so an empty list clears the selection of that kind, while the
// other flag bits stay. The loop runs over the mesh's own elements, so an index out of range is
// ignored. Example: select(0, {6, 7}) selects t6 and t7 and deselects facets 0 to 5.
void HxTestScene::select(int kind, const QVector<int>& indices) const
{
    quint8* flags = kind == 0 ? mesh->getFacetFlagsPtr() : kind == 1 ? mesh->getEdgeFlagsPtr() : mesh->getVertexFlagsPtr();
    const int n = kind == 0 ? mesh->getNumFacets() : kind == 1 ? mesh->getNumEdges() : mesh->getNumVertices();
    const quint8 bit = kind == 0 ? HxFacetMesh::c_facetSelected : 0x01;
    for (int i = 0; i < n; ++i)
        flags[i] = quint8(indices.contains(i) ? flags[i] | bit : flags[i] & ~bit);
}

// Replaces the hidden set instead of adding to it: facets left out become visible again, and their
// other flags are kept.
void HxTestScene::hideFacets(const QVector<int>& facets) const
{
    quint8* flags = mesh->getFacetFlagsPtr();
    for (int i = 0; i < mesh->getNumFacets(); ++i)
        flags[i] = quint8(facets.contains(i) ? flags[i] | HxFacetMesh::c_facetHidden : flags[i] & ~HxFacetMesh::c_facetHidden);
}

void HxTestScene::addFittedFigure(HxScene* scene)
{
    auto* mesh = new HxFacetMesh(QStringLiteral("jacketMesh"));
    mesh->beginEdit(true);
    for (int row = 0; row < 3; ++row) {
        mesh->addVertex(QVector3D(2, float(row), 0));
        mesh->addVertex(QVector3D(3, float(row), 0));
    }
    // Created before the facets because the first addFacet() refers to it by index: 1, the next
    // after the default group. The second facet names no group and stays in the default one.
    mesh->createFaceGroup(QStringLiteral("Sleeve"));
    mesh->addFacet(0, 1, 3, 2, 0, 1);
    mesh->addFacet(2, 3, 5, 4);
    mesh->finishEdit();
    jacket = new HxFigure(QStringLiteral("Jacket"));
    auto* object = new HxObject(QStringLiteral("JacketObject"));
    object->addShape(new HxFacetShape(QStringLiteral("Default"), mesh));
    jacket->setObject(object);
    jacketHip = jacket->addBone(QStringLiteral("jacketHip"));
    // Both links need the figure and hip that build() stored in this struct.
    jacket->setFollowTarget(figure);
    jacketHip->setFollowBone(hip);
    jacket->getSelectionMap()->addPair(QStringLiteral("Sleeve"), jacketHip, true);
    scene->addNode(jacket);
}

// The twin gets a mesh of its own from the same builder, so element numbers match the figure's
// while an edit to one leaves the other as it was.
HxFacetShape* HxTestScene::addTwin(HxScene* scene, const QString& name)
{
    auto* node = new HxNode(name);
    auto* twin = new HxFacetShape(QStringLiteral("Default"), buildFigureMesh());
    auto* object = new HxObject(name + QStringLiteral("Object"));
    object->addShape(twin);
    node->setObject(object);
    scene->addNode(node);
    return twin;
}

// Needs addGroups() first, since "Hands" is looked up and used without a check. Must also run
// before leaveVerticesUnused(), which moves t6 off vertex 12 and so takes away the edge (9, 12)
// that is flagged here.
void HxTestScene::addTopologyRecords()
{
    mesh->setEdgeWeight(4, 5, 0.5f);
    mesh->setEdgeWeight(8, 4, 1.5f);
    mesh->setEdgeWeight(10, 11, 3.0f);
    mesh->setEdgeWeight(9, 12, 2.0f);
    mesh->setVertexWeight(9, 1.0f);
    mesh->setVertexWeight(12, 2.5f);
    mesh->setVertexWeight(13, 4.0f);
    mesh->getEdgeFlagsPtr()[mesh->findEdge(9, 12)] |= HxFacetMesh::c_edgeSelected;
    mesh->getVertexFlagsPtr()[12] |= HxVertexMesh::c_vertexSelected;

    shape->findFacetSelectionGroup(QStringLiteral("Back"), true)->setIndices({3, 5, 7});
    // Counting edges in the order the facets first use them, which puts (9, 12) at 17, these are
    // (8, 9), (8, 4), (6, 10) and (11, 13).
    shape->findEdgeSelectionGroup(QStringLiteral("Rim"), true)->setIndices({11, 12, 13, 19});

    HxRigidityGroup* hands = shape->findRigidityGroup(QStringLiteral("Hands"));
    const int rigid[] = {5, 2, 7};
    const int reference[] = {3, 6};
    hands->setRigidFacetIndexes(shape, rigid, 3);
    hands->setReferenceFacetIndexes(shape, reference, 2);
    auto* crown = new HxRigidityGroup(QStringLiteral("Crown"));
    crown->setRigidVertexIndexes({13, 12, 8});
    crown->setReferenceVertexIndexes({11, 13});
    shape->addRigidityGroup(crown);

    // This group belongs to the prop's shape but names facets of the figure's, so an edit of the
    // figure's mesh has to renumber records held by another shape too.
    auto* grip = new HxRigidityGroup(QStringLiteral("Grip"));
    const int held[] = {7, 4};
    grip->setReferenceFacetIndexes(shape, held, 2);
    propShape->addRigidityGroup(grip);
}

// The copies sit at the old positions, so the surface keeps its form while the vertex numbers
// change. Each of 3, 12 and 13 is used by a single facet, so moving that one corner is enough to
// free it. The mesh goes from 14 to 19 vertices.
void HxTestScene::leaveVerticesUnused() const
{
    mesh->beginEdit(true);
    const int apex13 = mesh->addVertex(mesh->getVertex(13));
    const int apex12 = mesh->addVertex(mesh->getVertex(12));
    const int corner3 = mesh->addVertex(mesh->getVertex(3));
    mesh->setFacetVertices(6, 8, 9, apex12);
    mesh->setFacetVertices(7, 10, 11, apex13);
    mesh->setFacetVertices(2, 2, corner3, 7, 6);
    mesh->addVertex(QVector3D(4, 4, 0));
    mesh->addVertex(QVector3D(5, 5, 0));
    mesh->finishEdit();
}

namespace {
template <class List>
QString joined(const List& list)
{
    QStringList parts;
    for (const auto& i : list)
        parts << QString::number(i);
    return parts.join(QLatin1Char(' '));
}

// Writes a region before its children, depth first: after addGroups() the order is Actor, Left,
// Right, Tip.
void describeRegion(const HxGeometryRegion* region, QStringList& out)
{
    out << QStringLiteral("region %1: %2").arg(region->getLabel(), joined(region->getRegionFacetList()));
    for (int i = 0; i < region->getNumChildRegions(); ++i)
        describeRegion(region->getChildRegion(i), out);
}
} // namespace

void HxTestScene::addCornerAttributes() const
{
    HxCornerAttributes a;
    // Every facet has four slots, corner k of facet f at 4 * f + k, and -1 means no value. The
    // triangles therefore keep -1 in their last slot.
    a.texCoordIndices.fill(-1, 4 * mesh->getNumFacets());
    a.normalIndices.fill(-1, 4 * mesh->getNumFacets());
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        for (int k = 0; k < mesh->getFacet(f).getNumVertices(); ++k) {
            if (f == 1 && k == 1)
                continue;
            // The count is read before the values are appended, so it is the index of the new
            // entry. After the skipped corner the indices lag behind the slots: corner 2 of q1 is
            // slot 6 but gets entry 5.
            a.texCoordIndices[4 * f + k] = a.getNumTexCoords();
            a.texCoords << float(f) << float(k) / 4.0f;
            a.normalIndices[4 * f + k] = a.getNumNormals();
            a.normals << 0.0f << float(k) << float(f);
        }
        a.smoothingGroups << quint32(f % 3);
    }
    mesh->setCornerAttributes(a);
}

void HxTestScene::addPolygons() const
{
    QString why;
    // Entry f is the first facet of the polygon that facet f belongs to: 1, 1 joins q1 and q2, 4,
    // 4 joins q4 and q5, and the others stand alone. A refusal ends the test program with the
    // reason.
    if (!mesh->setPolygonStarts({0, 1, 1, 3, 4, 4, 6, 7}, &why))
        qFatal("the fixture's polygons: %s", qPrintable(why));
}

// Array indices are left out, so renumbered or merged entries still compare equal. With
// addCornerAttributes(), q1 reads "1:(1,0)/(0,0,1) 2:/ 6:(1,0.5)/(0,2,1) 5:(1,0.75)/(0,3,1) s1";
// the bare "2:/" is the corner without values.
QStringList HxTestScene::describeCorners(const HxFacetMesh* m)
{
    QStringList lines;
    const HxCornerAttributes* a = m->getCornerAttributes();
    for (int f = 0; f < m->getNumFacets(); ++f) {
        QString line;
        for (int k = 0; k < m->getFacet(f).getNumVertices(); ++k) {
            line += QStringLiteral("%1:").arg(m->getFacet(f).m_vertIndices[k]);
            if (const int t = m->getCornerTexCoord(f, k); t >= 0)
                line += QStringLiteral("(%1,%2)").arg(a->texCoords[2 * t]).arg(a->texCoords[2 * t + 1]);
            line += QLatin1Char('/');
            if (const int n = m->getCornerNormal(f, k); n >= 0)
                line += QStringLiteral("(%1,%2,%3)").arg(a->normals[3 * n]).arg(a->normals[3 * n + 1]).arg(a->normals[3 * n + 2]);
            line += QLatin1Char(' ');
        }
        lines << line + QStringLiteral("s%1").arg(m->getSmoothingGroup(f));
    }
    return lines;
}

QStringList HxTestScene::describeRecords(HxFacetShape* of) const
{
    const HxFacetMesh* m = of->getFacetMesh();
    QStringList out;
    QStringList facets;
    QVector<int> hidden, selected;
    for (int f = 0; f < m->getNumFacets(); ++f) {
        const HxFacet& facet = m->getFacet(f);
        facets << joined(QVector<int>(facet.m_vertIndices, facet.m_vertIndices + facet.getNumVertices()));
        if (m->getFacetFlagsPtr()[f] & HxFacetMesh::c_facetHidden)
            hidden << f;
        if (m->getFacetFlagsPtr()[f] & HxFacetMesh::c_facetSelected)
            selected << f;
    }
    out << QStringLiteral("facets: ") + facets.join(QStringLiteral(" | "));
    out << QStringLiteral("vertices: %1, edges: %2").arg(m->getNumVertices()).arg(m->getNumEdges());
    out << QStringLiteral("hidden facets: ") + joined(hidden);
    out << QStringLiteral("selected facets: ") + joined(selected);
    QStringList edges;
    for (int e = 0; e < m->getNumEdges(); ++e) {
        const HxEdge& edge = m->getEdge(e);
        const float w = m->getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1]);
        // Only edges with a weight or the selected flag are listed, a weight of 0 counting as
        // none. After addTopologyRecords() one entry is "17 (9,12) w2 sel".
        if ((m->getEdgeFlagsPtr()[e] & HxFacetMesh::c_edgeSelected) || w != 0.0f) {
            edges << QStringLiteral("%1 (%2,%3)%4%5")
                         .arg(e)
                         .arg(edge.m_vertIndices[0])
                         .arg(edge.m_vertIndices[1])
                         .arg(w != 0.0f ? QStringLiteral(" w%1").arg(double(w)) : QString())
                         .arg(m->getEdgeFlagsPtr()[e] & HxFacetMesh::c_edgeSelected ? QStringLiteral(" sel")
                                                                                    : QString());
        }
    }
    out << QStringLiteral("edges: ") + edges.join(QStringLiteral(", "));
    QStringList vertices;
    for (int v = 0; v < m->getNumVertices(); ++v) {
        const float w = m->getVertexWeight(v);
        const bool sel = m->getVertexFlagsPtr()[v] & HxVertexMesh::c_vertexSelected;
        if (w != 0.0f || sel)
            vertices << QStringLiteral("%1%2%3")
                            .arg(v)
                            .arg(w != 0.0f ? QStringLiteral(" w%1").arg(double(w)) : QString())
                            .arg(sel ? QStringLiteral(" sel") : QString());
    }
    out << QStringLiteral("vertices: ") + vertices.join(QStringLiteral(", "));
    for (int g = 0; g < m->getNumFaceGroups(); ++g)
        out << QStringLiteral("faceGroup %1: %2").arg(m->getFaceGroup(g)->getName(), joined(m->getFaceGroup(g)->getIndices()));
    for (int g = 0; g < m->getNumMaterialGroups(); ++g)
        out << QStringLiteral("surface %1: %2").arg(of->getMaterial(g) ? of->getMaterial(g)->getName() : QString(),
                                                    joined(m->getMaterialGroup(g)->getIndices()));
    if (const HxGeometryRegion* root = of->getGeometryRegion())
        describeRegion(root, out);
    // The names are indexed by the SelectionKind value, so they must stay in its order.
    const char* const kinds[] = {"facets", "edges", "vertices"};
    for (int kind = 0; kind < 3; ++kind) {
        for (const HxSelectionGroupPtr& set : of->getSelectionGroups(HxFacetShape::SelectionKind(kind)))
            out << QStringLiteral("%1 set %2: %3").arg(QLatin1String(kinds[kind]), set->getName(), joined(set->getIndices()));
    }
    // Facet lists are kept per shape, so they are printed only when the group has an entry for the
    // element ID of `of`.
    auto describeGroup = [&](const HxRigidityGroup* g) {
        QString line = QStringLiteral("rigidity %1: vertices %2 / %3").arg(g->getName(), joined(g->getRigidVertexIndexes()),
                                                                           joined(g->getReferenceVertexIndexes()));
        if (g->getRigidFacetShapeIDs().contains(of->getElementID()))
            line += QStringLiteral(", facets %1").arg(joined(g->getRigidFacetIndexes(of)));
        if (g->getReferenceFacetShapeIDs().contains(of->getElementID()))
            line += QStringLiteral(", reference facets %1").arg(joined(g->getReferenceFacetIndexes(of)));
        out << line;
    };
    for (const HxRigidityGroup* g : of->getRigidityGroups())
        describeGroup(g);
    for (const HxRigidityGroup* g : propShape->getRigidityGroups())
        describeGroup(g);
    return out;
}
