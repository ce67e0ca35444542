#include "app/hxsamplescene.h"

#include <hx/hxbox3.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QtMath>

#include <algorithm>

namespace {
constexpr int c_around = 48;
constexpr float c_unit = hxSampleSceneUnit;

// A closed tube from y0 to y1 with its radius given per ring, all in design
// units; returns the index of the first ring's first vertex. Rings are
// c_around vertices.
int addTube(HxFacetMesh* mesh, int rings, float y0, float y1, float (*radius)(float), int faceGroup, int material,
            QVector<int>* facets)
{
    const int first = mesh->getNumVertices();
    for (int r = 0; r <= rings; ++r) {
        const float t = float(r) / rings;
        const float y = y0 + (y1 - y0) * t;
        const float rad = radius(t);
        for (int a = 0; a < c_around; ++a) {
            const float angle = 2.0f * float(M_PI) * a / c_around;
            mesh->addVertex(QVector3D(rad * std::sin(angle), y, rad * std::cos(angle)) * c_unit);
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int a = 0; a < c_around; ++a) {
            const int v0 = first + r * c_around + a;
            const int v1 = first + r * c_around + (a + 1) % c_around;
            const int f = mesh->addFacet(v0, v1, v1 + c_around, v0 + c_around, material, faceGroup);
            if (facets)
                facets->append(f);
        }
    }
    return first;
}

// A morph moving the vertices first..last (inclusive) by `offset(position)`,
// both in design units.
template <class Offset>
HxMorph* addMorph(HxObject* object, const HxFacetMesh* mesh, const QString& name, const QString& label, int first,
                  int last, Offset offset)
{
    auto* morph = new HxMorph(name);
    morph->setLabel(label);
    QVector<int> vertices;
    QVector<float> offsets;
    for (int v = first; v <= last; ++v) {
        const QVector3D d = offset(mesh->getVertex(v) / c_unit) * c_unit;
        if (d.isNull())
            continue;
        vertices << v;
        offsets << d.x() << d.y() << d.z();
    }
    morph->setDeltas(vertices, offsets);
    object->addModifier(morph);
    return morph;
}

// Closes a ring with a fan of triangles around a new centre vertex at height y (design units).
void addCap(HxFacetMesh* mesh, int ringFirst, float y, bool up, int faceGroup, int material)
{
    const int centre = mesh->addVertex(QVector3D(0, y, 0) * c_unit);
    for (int a = 0; a < c_around; ++a) {
        const int v0 = ringFirst + a;
        const int v1 = ringFirst + (a + 1) % c_around;
        if (up)
            mesh->addFacet(v0, v1, centre, -1, material, faceGroup);
        else
            mesh->addFacet(v1, v0, centre, -1, material, faceGroup);
    }
}
// A shirt fitted to the figure: an open tube a little wider than the torso,
// following the figure, its bones following the figure's. The torso facets it
// covers are hidden while it is shown (the dialled-in belly would poke
// through). Its modifiers are a skin binding and a conditional graft, the
// collar, with nothing recorded yet.
void addShirt(HxScene* scene, HxFigure* body, const QVector<int>& torsoFacets)
{
    auto* mesh = new HxFacetMesh(QStringLiteral("Shirt"));
    mesh->beginEdit(true);
    constexpr float y0 = 0.95f, y1 = 1.75f;
    addTube(mesh, 12, y0, y1, [](float t) {
        const float y = y0 + (y1 - y0) * t;
        return 0.37f + 0.1f * std::sin(float(M_PI) * (y - 0.9f) / 0.9f);
    }, 0, 0, nullptr);
    mesh->finishEdit();
    auto* object = new HxObject(QStringLiteral("Shirt"));
    object->addShape(new HxFacetShape(QStringLiteral("Default"), mesh));
    object->getShape(0)->getMaterial(0)->setColor(QColor(88, 128, 160));
    object->addModifier(new HxSkinBinding);
    auto* collar = new HxConditionalGraftModifier(QStringLiteral("Collar"));
    collar->getEnableControl()->setLabel(QStringLiteral("Open Collar"));
    object->addModifier(collar);
    auto* shirt = new HxFigure(QStringLiteral("Shirt"));
    shirt->setObject(object);
    const QList<HxBone*> bodyBones = body->getBones();
    HxBone* hip = shirt->addBone(QStringLiteral("shirtHip"));
    HxBone* chest = shirt->addBone(QStringLiteral("shirtChest"), hip);
    hip->setWSPos(bodyBones.value(0)->getWSPos());
    chest->setWSPos(bodyBones.value(1)->getWSPos());
    hip->setFollowBone(bodyBones.value(0));
    chest->setFollowBone(bodyBones.value(1));
    shirt->setFollowTarget(body);

    const auto* bodyMesh = qobject_cast<const HxFacetMesh*>(HxShape::getCurrentShapeForNode(body)->getGeometry());
    QVector<int> covered;
    for (int f : torsoFacets) {
        const HxFacet& facet = bodyMesh->getFacet(f);
        bool inside = true;
        for (int k = 0; k < facet.getNumVertices(); ++k) {
            const float y = bodyMesh->getVertex(facet.m_vertIndices[k]).y() / c_unit;
            inside = inside && y >= y0 - 1e-4f && y <= y1 + 1e-4f;
        }
        if (inside)
            covered.append(f);
    }
    shirt->setFollowTargetFaceCount(bodyMesh->getNumFacets());
    shirt->setFollowTargetVertexCount(bodyMesh->getNumVertices());
    shirt->setFollowTargetHiddenFaces(covered);
    scene->addNode(shirt);
}

// A rigid follow node on the crown of the head, under the head bone, as the
// "Create Rigid Follow Node" command places one: it rises with the head.
void addHat(HxFigure* figure, HxBone* headBone, HxFacetShape* shape, int crownFirst, int crownEnd)
{
    const HxFacetMesh* mesh = shape->getFacetMesh();
    HxBox3 corners;
    QVector<int> crown;
    for (int f = crownFirst; f < crownEnd; ++f) {
        crown.append(f);
        const HxFacet& facet = mesh->getFacet(f);
        for (int k = 0; k < facet.getNumVertices(); ++k)
            corners.include(mesh->getVertex(facet.m_vertIndices[k]));
    }
    auto* hat = new HxRigidFollowNode(QStringLiteral("Hat"));
    figure->addNodeChild(hat, false);
    hat->setLocalPos(corners.getCenter());
    headBone->addNodeChild(hat, true);
    hat->setVertexCount(mesh->getNumVertices());
    hat->getGroup()->setReferenceFacetIndexes(shape, crown.constData(), crown.size());
    hat->getFollowTargetControl()->setValue(figure);
}
} // namespace

HxSkeleton* hxBuildSampleScene(HxScene* scene)
{
    auto* mesh = new HxFacetMesh(QStringLiteral("Mannequin"));
    mesh->createFaceGroup(QStringLiteral("Legs"));
    mesh->createFaceGroup(QStringLiteral("Torso"));
    mesh->createFaceGroup(QStringLiteral("Head"));
    mesh->createMaterialGroup(QStringLiteral("Skin"));
    mesh->createMaterialGroup(QStringLiteral("Shirt"));
    const int legs = 1, torso = 2, head = 3, skin = 1, shirt = 2;

    mesh->beginEdit(true);
    QVector<int> legFacets, torsoFacets, headFacets;
    const int legRing = addTube(mesh, 16, 0.0f, 0.9f, [](float) { return 0.32f; }, legs, 0, &legFacets);
    addCap(mesh, legRing, 0.0f, false, legs, 0);
    const int torsoRing = addTube(mesh, 16, 0.9f, 1.8f, [](float t) { return 0.32f + 0.1f * std::sin(float(M_PI) * t); },
                                  torso, shirt, &torsoFacets);
    // The torso's last ring and the head's first are separate vertices: a seam the tools can show.
    const int headRing = addTube(mesh, 16, 1.85f, 2.45f,
                                 [](float t) { return 0.05f + 0.22f * std::sin(float(M_PI) * (0.1f + 0.85f * t)); },
                                 head, skin, &headFacets);
    const int crownFirst = mesh->getNumFacets();
    addCap(mesh, headRing + 16 * c_around, 2.45f, true, head, skin);
    const int crownEnd = mesh->getNumFacets();
    addCap(mesh, headRing, 1.85f, false, head, skin);
    mesh->finishEdit();

    auto* shape = new HxFacetShape(QStringLiteral("Default"), mesh);
    auto* object = new HxObject(QStringLiteral("Mannequin"));
    object->addShape(shape);
    auto* figure = new HxFigure(QStringLiteral("Mannequin"));
    figure->setObject(object);
    HxBone* hip = figure->addBone(QStringLiteral("hip"));
    HxBone* chest = figure->addBone(QStringLiteral("chest"), hip);
    HxBone* neck = figure->addBone(QStringLiteral("neck"), chest);
    HxBone* headBone = figure->addBone(QStringLiteral("head"), neck);
    hip->setWSPos(QVector3D(0, 0.9f, 0) * c_unit);
    chest->setWSPos(QVector3D(0, 1.4f, 0) * c_unit);
    neck->setWSPos(QVector3D(0, 1.8f, 0) * c_unit);
    headBone->setWSPos(QVector3D(0, 2.1f, 0) * c_unit);
    figure->getSelectionMap()->addPair(QStringLiteral("Legs"), hip, true);
    figure->getSelectionMap()->addPair(QStringLiteral("Torso"), chest, true);
    figure->getSelectionMap()->addPair(QStringLiteral("Head"), headBone, true);

    // Regions: the body split into an upper and a lower part, the head under the upper.
    auto* root = new HxGeometryRegion(QStringLiteral("Actor"));
    auto* lower = new HxGeometryRegion(QStringLiteral("Lower"));
    auto* upper = new HxGeometryRegion(QStringLiteral("Upper"));
    auto* face = new HxGeometryRegion(QStringLiteral("Face"));
    lower->setRegionFacetIndices(legFacets);
    upper->setRegionFacetIndices(torsoFacets);
    face->setRegionFacetIndices(headFacets);
    root->addChildRegion(lower);
    root->addChildRegion(upper);
    upper->addChildRegion(face);
    shape->setGeometryRegion(root);

    // Selection sets of each kind.
    QVector<int> front;
    for (int f : torsoFacets) {
        const int a = (f - torsoFacets.first()) % c_around;
        if (a < 6 || a >= c_around - 6)
            front.append(f);
    }
    shape->findFacetSelectionGroup(QStringLiteral("Chest Front"), true)->setIndices(front);
    QVector<int> seam;
    for (int a = 0; a < c_around; ++a)
        seam.append(mesh->findEdge(headRing + a, headRing + (a + 1) % c_around));
    shape->findEdgeSelectionGroup(QStringLiteral("Neck Seam"), true)->setIndices(seam);
    QVector<int> crown{mesh->getNumVertices() - 2};
    shape->findVertexSelectionGroup(QStringLiteral("Crown"), true)->setIndices(crown);

    // The head moves as one piece: its vertices take part, the neck ring is the reference.
    auto* rigid = new HxRigidityGroup(QStringLiteral("Head"));
    QVector<int> headVertices, neckRing;
    for (int v = headRing; v < headRing + 17 * c_around; ++v)
        headVertices.append(v);
    for (int a = 0; a < c_around; ++a)
        neckRing.append(headRing - c_around + a);
    rigid->setRigidVertexIndexes(headVertices);
    rigid->setReferenceVertexIndexes(neckRing);
    shape->addRigidityGroup(rigid);

    shape->setMaterialType(QStringLiteral("Skin"), QStringLiteral("skin"));
    // Surfaces in colours of their own, so that the viewport tells them apart.
    shape->getMaterial(0)->setColor(QColor(72, 72, 84));
    shape->getMaterial(skin)->setColor(QColor(224, 182, 150));
    shape->getMaterial(shirt)->setColor(QColor(88, 128, 160));

    // Morphs: two favourites, the belly dialled in so that the figure shows it, and one that is not a favourite.
    const int torsoLast = torsoRing + 17 * c_around - 1;
    auto along = [](float y, float y0, float y1) { return std::sin(float(M_PI) * std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
    HxMorph* belly = addMorph(object, mesh, QStringLiteral("Belly"), QStringLiteral("Belly"), torsoRing, torsoLast,
                              [&](const QVector3D& p) {
                                  const float front = std::max(p.z(), 0.0f) / 0.42f;
                                  return QVector3D(0, 0, 0.22f * front * front * along(p.y(), 0.95f, 1.5f));
                              });
    belly->getValueControl()->setFavorite(true);
    belly->getValueControl()->setValue(0.6);
    const QVector3D headCentre(0, 2.15f, 0);
    HxMorph* headSize = addMorph(object, mesh, QStringLiteral("HeadSize"), QStringLiteral("Head Size"), headRing,
                                 mesh->getNumVertices() - 1, [&](const QVector3D& p) {
                                     return p.y() < 1.84f ? QVector3D() : (p - headCentre) * 0.3f;
                                 });
    headSize->getValueControl()->setFavorite(true);
    addMorph(object, mesh, QStringLiteral("Waist"), QStringLiteral("Narrow Waist"), torsoRing, torsoLast,
             [&](const QVector3D& p) { return QVector3D(-p.x(), 0, -p.z()) * 0.35f * along(p.y(), 0.9f, 1.5f); });
    // Bound to its bones as a figure is (the rigidity group editor asks for it), after the morphs.
    object->addModifier(new HxSkinBinding);

    scene->addNode(figure);
    addShirt(scene, figure, torsoFacets);
    addHat(figure, headBone, shape, crownFirst, crownEnd);
    return figure;
}
