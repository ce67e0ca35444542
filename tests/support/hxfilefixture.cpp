/*
 * Gives scene file tests a scene with many kinds of data, text dumps to compare scenes by, and
 * tools to take a file apart and put it together. buildRichScene() fills a scene; describe() and
 * describeTable() turn one into lists of lines. unpacked() turns a file's bytes into JSON with its
 * binary blocks as plain numbers, replaced() or asVersion() changes that, and packed() makes bytes
 * of it with fresh counts and offsets. stripToVersion() takes from a scene what asVersion() takes
 * from a document. The remaining helpers set up conditions on disk: a full file system, left-over
 * files, file times and a process id no longer running.
 */
#include "hxfilefixture.h"

#include <app/hxscenefile.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxfitting.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>


namespace HxFileFixture {


// Walks up the parents and prepends each name, so the topmost node comes first, as in
// "Figure/Hip/Chest". Siblings with equal names get equal paths.
QString nodePath(const HxNode* node)
{
    if (!node)
        return QStringLiteral("<none>");
    QStringList names;
    for (const HxNode* n = node; n; n = n->getNodeParent())
        names.prepend(n->getName());
    return names.join(QLatin1Char('/'));
}

// Nine significant digits are enough to tell any two different floats apart, so equal text means
// equal values and a change in the last bit shows.
QString number(float f)
{
    return QString::number(double(f), 'g', 9);
}

// Keeps the order of the list, so two lists with the same numbers in a different order differ in
// the dump. An empty list gives {}.
QString indices(const QVector<int>& list)
{
    QStringList parts;
    for (int i : list)
        parts << QString::number(i);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Strings given to one arg() call are put in together, so a percent sign inside one of them is not
// taken for a place marker. That is why neighbouring strings share a call here and below.
QString describeFitting(const HxFittingData& data)
{
    return QStringLiteral("counts=%1,%2 hidden=%3 weld=%4 on %5,%6")
        .arg(data.getFollowTargetFaceCount())
        .arg(data.getFollowTargetVertexCount())
        .arg(indices(data.getFollowTargetHiddenFaces()), indices(data.getWeldPoints()))
        .arg(data.getWeldPointsFaceCount())
        .arg(data.getWeldPointsVertexCount());
}

// Visits a node before its children, in child order, which makes the order of the dump repeatable.
// The child count is read again after each visit.
void forEachNode(const HxScene* scene, const std::function<void(HxNode*)>& visit)
{
    // A std::function rather than a plain lambda, because the walk has to call itself by name.
    std::function<void(HxNode*)> walk = [&](HxNode* n) {
        visit(n);
        for (int i = 0; i < n->getNumNodeChildren(); ++i)
            walk(n->getNodeChild(i));
    };
    for (int i = 0; i < scene->getNumNodes(); ++i)
        walk(scene->getNode(i));
}

// Two passes: the first lists the shapes of the whole scene with their names, the second writes
// the lines. A node may refer to facets of a shape that comes later in the walk, so the names must
// be complete before the first line is written.
QStringList describe(const HxScene* scene)
{
    QStringList out;
    QList<const HxShape*> shapes;
    QStringList shapeNames;
    forEachNode(scene, [&](HxNode* n) {
        // The qualified call takes HxNode's own version of getObject(), even for a node whose
        // class overrides it.
        if (const HxObject* object = n->HxNode::getObject()) {
            for (int s = 0; s < object->getNumShapes(); ++s) {
                shapes << object->getShape(s);
                shapeNames << nodePath(n) + QStringLiteral("#%1").arg(s);
            }
        }
    });
    // Meshes are numbered in the order they are first met. The number shows which shapes share a
    // mesh, without printing an address that would differ between runs.
    QList<const HxFacetMesh*> meshes;

    forEachNode(scene, [&](HxNode* n) {
        const QString path = nodePath(n);
        out << QStringLiteral("node %1 class=%2 label=%3 pos=%4,%5,%6 selected=%7 visible=%8")
                   .arg(path, QLatin1String(n->metaObject()->className()), n->getLabel(), number(n->getWSPos().x()),
                        number(n->getWSPos().y()), number(n->getWSPos().z()))
                   .arg(n->isSelected())
                   .arg(n->isVisible());
        if (auto* figure = qobject_cast<HxSkeleton*>(n))
            out << path + QStringLiteral(" follows ") + nodePath(figure->getFollowTarget());
        if (auto* fitted = qobject_cast<HxFigure*>(n))
            out << path + QStringLiteral(" fitting ") + describeFitting(fitted->getFittingData());
        if (auto* follower = qobject_cast<HxRigidFollowNode*>(n)) {
            out << QStringLiteral("%1 follows node %2 counts=%3,%4 following=%5")
                       .arg(path, nodePath(follower->getFollowTarget()))
                       .arg(follower->getVertexCount())
                       .arg(follower->getFacetCount())
                       .arg(follower->isFollowing());
            for (int i = 0; i < shapes.size(); ++i) {
                if (!follower->getGroup()->getReferenceFacetIndexes(shapes[i]).isEmpty())
                    out << QStringLiteral("%1 reference on %2: %3")
                               .arg(path, shapeNames[i], indices(follower->getGroup()->getReferenceFacetIndexes(shapes[i])));
            }
        }
        if (auto* bone = qobject_cast<HxBone*>(n))
            out << path + QStringLiteral(" follows bone ") + nodePath(bone->getFollowBone());
        if (const HxSelectionMap* map = n->getSelectionMap()) {
            for (int i = 0; i < map->getNumPairs(); ++i)
                out << QStringLiteral("%1 pair %2 -> %3 active=%4")
                           .arg(path, map->getPairName(i), nodePath(map->getPairNode(i)))
                           .arg(map->isPairActive(i));
        }
        const HxObject* object = n->HxNode::getObject();
        if (!object)
            return;
        // Stays -1 when the object's current shape is not among its shapes, which includes having
        // none.
        int current = -1;
        for (int s = 0; s < object->getNumShapes(); ++s) {
            if (object->getShape(s) == object->getCurrentShape())
                current = s;
        }
        out << QStringLiteral("%1 object %2 level=%3 current=%4")
                   .arg(path, object->getName())
                   .arg(object->getSubDivisionLevel())
                   .arg(current);
        for (int m = 0; m < object->getNumModifiers(); ++m) {
            const auto* morph = qobject_cast<const HxMorph*>(object->getModifier(m));
            QStringList deltas;
            // Modifiers other than morphs leave morph null: the loop then does not run, and the
            // line shows an empty value, favorite=0 and no deltas.
            for (int i = 0; morph && i < morph->getNumDeltas(); ++i) {
                // Offsets lie three floats to a delta, so delta 2 starts at float 6.
                const float* o = morph->getDeltaOffsetsPtr() + 3 * i;
                deltas << QStringLiteral("%1:%2,%3,%4").arg(morph->getDeltaVerticesPtr()[i]).arg(number(o[0]), number(o[1]), number(o[2]));
            }
            // The value is a double and gets 17 significant digits, enough to tell any two doubles
            // apart, where number() with 9 would hide small differences.
            out << QStringLiteral("%1 modifier %2 %3 label=%4 value=%5 favorite=%6 deltas=%7")
                       .arg(path, QLatin1String(object->getModifier(m)->metaObject()->className()), object->getModifier(m)->getName(),
                            object->getModifier(m)->getLabel())
                       .arg(morph ? QString::number(morph->getValue(), 'g', 17) : QString())
                       .arg(morph && morph->isFavorite())
                       .arg(deltas.join(QLatin1Char(';')));
            if (const auto* graft = qobject_cast<const HxConditionalGraftModifier*>(object->getModifier(m))) {
                const HxProperty* enable = graft->getEnableControl();
                out << QStringLiteral("%1 graft %2 enable %3 label=%4 value=%5 fitting %6 self-cull %7 on %8")
                           .arg(path, graft->getName(), enable->getName(), enable->getLabel())
                           .arg(QString::number(enable->getValue(), 'g', 17), describeFitting(graft->getFittingData()),
                                indices(graft->getSelfCullFaces()))
                           .arg(graft->getSelfCullTargetFacetCount());
            }
        }
        for (int s = 0; s < object->getNumShapes(); ++s) {
            auto* shape = qobject_cast<HxFacetShape*>(object->getShape(s));
            const QString at = path + QStringLiteral("#%1").arg(s);
            out << QStringLiteral("%1 shape %2 label=%3").arg(at, shape->getName(), shape->getLabel());
            for (int m = 0; m < shape->getNumMaterials(); ++m)
                out << QStringLiteral("%1 surface %2 label=%3 color=%4")
                           .arg(at, shape->getMaterial(m)->getName(), shape->getMaterial(m)->getLabel(),
                                shape->getMaterial(m)->getColor().isValid() ? shape->getMaterial(m)->getColor().name() : QStringLiteral("none"));
            const QHash<QString, QString>& types = shape->getMaterialTypes();
            QStringList typeNames = types.keys();
            // QHash gives its keys in no fixed order. Without sorting, two equal scenes could
            // produce different lists.
            std::sort(typeNames.begin(), typeNames.end());
            for (const QString& key : typeNames)
                out << QStringLiteral("%1 type %2=%3").arg(at, key, types.value(key));
            if (HxMaterialSelectionSets* sets = shape->getMaterialSelectionSets(false)) {
                for (const QString& name : sets->getSetNames())
                    out << QStringLiteral("%1 surface set %2=%3").arg(at, name, sets->getSet(name).join(QLatin1Char(',')));
            }
            for (const QString& name : shape->getSimulationSettingsProviderNames())
                out << QStringLiteral("%1 simulation %2=%3").arg(at, name, shape->findSimulationSettingsProvider(name)->getName());
            // Writes one dash for each level below the root, so a grandchild of the root appears
            // as "--Face". The depth shows the tree in a flat list.
            std::function<void(const HxGeometryRegion*, int)> region = [&](const HxGeometryRegion* r, int depth) {
                out << QStringLiteral("%1 region %2%3 label=%4 facets=%5")
                           .arg(at, QString(depth, QLatin1Char('-')), r->getName(), r->getLabel(), indices(r->getRegionFacetList()));
                for (int c = 0; c < r->getNumChildRegions(); ++c)
                    region(r->getChildRegion(c), depth + 1);
            };
            if (shape->getGeometryRegion())
                region(shape->getGeometryRegion(), 0);
            for (int kind = 0; kind < 3; ++kind) {
                for (const HxSelectionGroupPtr& g : shape->getSelectionGroups(HxFacetShape::SelectionKind(kind)))
                    out << QStringLiteral("%1 set %2 %3=%4").arg(at).arg(kind).arg(g->getName(), indices(g->getIndices()));
            }
            for (const HxRigidityGroup* g : shape->getRigidityGroups()) {
                out << QStringLiteral("%1 rigidity %2 participants=%3 references=%4")
                           .arg(at, g->getName(), indices(g->getRigidVertexIndexes()), indices(g->getReferenceVertexIndexes()));
                // Asks the group about every shape in the scene, not just its own, since its
                // facets may lie on another node's shape, as with the group "Hands" in
                // buildRichScene().
                for (int i = 0; i < shapes.size(); ++i) {
                    if (!g->getRigidFacetIndexes(shapes[i]).isEmpty() || !g->getReferenceFacetIndexes(shapes[i]).isEmpty())
                        out << QStringLiteral("%1 rigidity %2 on %3: %4 %5")
                                   .arg(at, g->getName(), shapeNames[i], indices(g->getRigidFacetIndexes(shapes[i])),
                                        indices(g->getReferenceFacetIndexes(shapes[i])));
                }
            }
            const HxFacetMesh* mesh = shape->getFacetMesh();
            if (!mesh)
                continue;
            // A mesh's content is written once, under the first shape that uses it. Later shapes
            // get the line with the mesh number and nothing more, so sharing lost by a copy shows
            // up as a second full listing.
            const bool seen = meshes.contains(mesh);
            if (!seen)
                meshes << mesh;
            out << QStringLiteral("%1 mesh #%2 %3").arg(at).arg(meshes.indexOf(mesh)).arg(mesh->getName());
            if (seen)
                continue;
            for (int v = 0; v < mesh->getNumVertices(); ++v) {
                const QVector3D p = mesh->getVertex(v);
                out << QStringLiteral("  v%1 %2,%3,%4 flags=%5 weight=%6")
                           .arg(v)
                           .arg(number(p.x()), number(p.y()), number(p.z()))
                           .arg(mesh->getVertexFlagsPtr()[v])
                           .arg(number(mesh->getVertexWeight(v)));
            }
            for (int f = 0; f < mesh->getNumFacets(); ++f) {
                const HxFacet& facet = mesh->getFacet(f);
                // Writes the four corner slots as stored, including the unused fourth one of a
                // triangle.
                out << QStringLiteral("  f%1 %2,%3,%4,%5 group=%6 material=%7 flags=%8")
                           .arg(f)
                           .arg(facet.m_vertIndices[0])
                           .arg(facet.m_vertIndices[1])
                           .arg(facet.m_vertIndices[2])
                           .arg(facet.m_vertIndices[3])
                           .arg(facet.m_faceGroupIndex)
                           .arg(facet.m_materialIndex)
                           .arg(mesh->getFacetFlagsPtr()[f]);
            }
            for (int e = 0; e < mesh->getNumEdges(); ++e) {
                const HxEdge& edge = mesh->getEdge(e);
                out << QStringLiteral("  e%1 %2-%3 flags=%4 weight=%5")
                           .arg(e)
                           .arg(edge.m_vertIndices[0])
                           .arg(edge.m_vertIndices[1])
                           .arg(mesh->getEdgeFlagsPtr()[e])
                           .arg(number(mesh->getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1])));
            }
            for (int g = 0; g < mesh->getNumFaceGroups(); ++g)
                out << QStringLiteral("  face group %1 %2").arg(mesh->getFaceGroup(g)->getName(), indices(mesh->getFaceGroup(g)->getIndices()));
            for (int g = 0; g < mesh->getNumMaterialGroups(); ++g)
                out << QStringLiteral("  material group %1 %2").arg(mesh->getMaterialGroup(g)->getName(), indices(mesh->getMaterialGroup(g)->getIndices()));
        }
    });
    out << QStringLiteral("primary %1").arg(nodePath(scene->getPrimarySelection()));
    return out;
}

// Writes one line for each reference that HxShapeData reports, naming its owner and shape by path,
// so that tables from two scenes can be compared although their pointers differ.
QStringList describeTable(const HxScene* scene)
{
    // Finds the node for a node, an object or a shape; a shape is traced through its parent
    // object. The result is null for other types.
    const auto nodeOf = [](const QObject* o) -> const HxNode* {
        if (const auto* node = qobject_cast<const HxNode*>(o))
            return node;
        if (const auto* object = qobject_cast<const HxObject*>(o))
            return HxShapeData::nodeOf(object);
        const auto* shape = qobject_cast<const HxShape*>(o);
        return shape ? HxShapeData::nodeOf(qobject_cast<const HxObject*>(shape->parent())) : nullptr;
    };
    // Names a shape as describe() does, by node path and index, as in "Figure#1". A null shape
    // gives "-", and one missing from its parent object's list gets index -1.
    const auto shapeName = [&](const HxShape* shape) {
        const auto* object = shape ? qobject_cast<const HxObject*>(shape->parent()) : nullptr;
        int index = -1;
        for (int i = 0; object && i < object->getNumShapes(); ++i) {
            if (object->getShape(i) == shape)
                index = i;
        }
        return shape ? QStringLiteral("%1#%2").arg(nodePath(nodeOf(shape))).arg(index) : QStringLiteral("-");
    };
    QStringList out;
    for (const HxRecordRef& ref : HxShapeData::references(scene, true)) {
        const QString owner = qobject_cast<const HxShape*>(ref.owner) ? shapeName(qobject_cast<const HxShape*>(ref.owner))
                              : qobject_cast<const HxObject*>(ref.owner) ? nodePath(nodeOf(ref.owner)) + QStringLiteral(" object")
                                                                           : nodePath(nodeOf(ref.owner));
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
                   .arg(ref.record, QLatin1String(ref.kind->key()), owner, shapeName(ref.shape))
                   .arg(ref.elementType)
                   .arg(ref.limit)
                   .arg(indices(ref.indices));
    }
    // Sorting makes the comparison independent of the order in which the references were
    // collected.
    out.sort();
    return out;
}

// Adds to the basic test scene values that a careless writer or reader would lose: unsorted lists,
// references between nodes, a shared mesh, null targets and awkward numbers. Steps that name
// facets, vertices or shapes rely on the earlier steps that made them.
HxTestScene buildRichScene(HxScene* scene)
{
    HxTestScene s = HxTestScene::build(scene);
    s.addGroups();
    s.addCornerAttributes();
    s.addPolygons();
    s.addFittedFigure(scene);

    s.figure->setLabel(QStringLiteral("Figure One"));
    s.hip->setWSPos(QVector3D(0.0f, 1.0f, 0.0f));
    s.chest->setWSPos(QVector3D(0.0f, 2.25f, 0.1f));
    s.prop->setWSPos(QVector3D(2.0f, 0.0f, -1.25f));
    // Created here for its place in the tree. Its target and reference facets are set further
    // down, once the second shape exists.
    auto* hat = new HxRigidFollowNode(QStringLiteral("Hat"));
    s.chest->addNodeChild(hat);
    s.prop->setVisible(false);

    s.mesh->setEdgeWeight(0, 1, 2.5f);
    s.mesh->setVertexWeight(12, HxFacetMesh::getInfiniteSharpValueWeightValue());
    s.select(0, {1, 4});
    s.select(1, {2});
    s.select(2, {5});
    s.hideFacets({7});
    s.object->setSubDivisionLevel(2);
    // A second shape sharing the mesh, and current.
    s.object->addShape(new HxFacetShape(QStringLiteral("Bent"), s.mesh));
    // Index 1 is the shape just added, so the current shape is not the first one and its index has
    // to be kept to be restored.
    s.object->setCurrentShape(1);

    s.shape->setMaterialType(QStringLiteral("Skin"), QStringLiteral("skin"));
    s.shape->setMaterialType(QStringLiteral("Gone"), QStringLiteral("cloth")); // a surface since removed
    s.shape->getMaterialSelectionSets(true)->setSet(QStringLiteral("Body"), {QStringLiteral("default"), QStringLiteral("Skin")});
    s.shape->insertSimulationSettingsProvider(QStringLiteral("Skin"), new HxSimulationSettingsProvider(QStringLiteral("HX__SPS_Skin")), nullptr);
    // Text that JSON must escape, and text beyond ASCII.
    s.shape->getMaterial(1)->setLabel(QStringLiteral("Skin \"Label\"\t\\ \u00fc\u4e2d\n\x01"));
    s.shape->getMaterial(1)->setColor(QColor(217, 166, 140));
    s.shape->getGeometryRegion()->findRegion(QStringLiteral("Right"))->setName(QStringLiteral("RightInner"));

    HxRigidityGroup* hands = s.shape->findRigidityGroup(QStringLiteral("Hands"));
    // Deliberately out of order, so a list that gets sorted on the way differs in the dump. The
    // reference facet is on the prop's shape, so this group spans the shapes of two nodes.
    const int rigid[] = {5, 1, 3};
    const int reference[] = {0};
    hands->setRigidFacetIndexes(s.shape, rigid, 3);
    hands->setReferenceFacetIndexes(s.propShape, reference, 1);

    // Morphs: a labelled favourite with deltas, one without deltas at the bottom of
    // its range, and one on the prop. The figure's deltas number the current shape's mesh.
    auto* smile = new HxMorph(QStringLiteral("Smile"));
    smile->setLabel(QStringLiteral("Smile Lines"));
    smile->setDelta(0, QVector3D(0.0f, 0.0f, 0.1f));
    // Neither -1/3 nor 7e-8 is exact in binary, so a value written with too few digits comes back
    // changed.
    smile->setDelta(13, QVector3D(0.25f, -1.0f / 3.0f, 7e-8f));
    smile->setValue(0.6);
    smile->setFavorite(true);
    s.object->addModifier(smile);
    auto* brow = new HxMorph(QStringLiteral("Brow"));
    brow->setValue(-1.0);
    s.object->addModifier(brow);
    auto* dent = new HxMorph(QStringLiteral("Dent"));
    dent->setDelta(2, QVector3D(0.0f, 0.0f, -0.5f));
    dent->setValue(1.0);
    s.prop->getObject()->addModifier(dent);

    // Fitting: the jacket hides two of the figure's facets and grafts to two
    // more; its graft modifier (after its skin binding) has data of its own, and
    // self-cull facets of the jacket.
    s.jacket->setFollowTargetFaceCount(8);
    s.jacket->setFollowTargetVertexCount(14);
    // Descending, so that sorting these facets would be noticed.
    s.jacket->setFollowTargetHiddenFaces({5, 2});
    s.jacket->setWeldPointsFromFaceList(s.figure, {6, 0});
    s.jacket->getObject()->addModifier(new HxSkinBinding);
    auto* collar = new HxConditionalGraftModifier(QStringLiteral("Collar"));
    collar->setLabel(QStringLiteral("Collar Graft"));
    collar->getEnableControl()->setLabel(QStringLiteral("Open Collar"));
    collar->getEnableControl()->setValue(0.25);
    collar->setFollowTargetFaceCount(7); // taken before a facet was added: ignored now
    collar->setFollowTargetVertexCount(14);
    collar->setFollowTargetHiddenFaces({6});
    collar->setWeldPointsFromFaceList(s.figure, {7});
    collar->setSelfCullTargetFacetCount(2);
    collar->setSelfCullFaces({1});
    s.jacket->getObject()->addModifier(collar);
    // The hat follows facets of the figure's current shape, offset from their centre.
    hat->getFollowTargetControl()->setValue(s.figure);
    hat->setVertexCount(14);
    // These facet numbers belong to shape 1, the figure's current shape; it shares its mesh with
    // shape 0, but the reference is held by shape.
    const int crown[] = {6, 7};
    hat->getGroup()->setReferenceFacetIndexes(s.object->getShape(1), crown, 2);
    hat->setWSPos(QVector3D(0.0f, 3.5f, 0.25f));

    s.figure->getSelectionMap()->addPair(QStringLiteral("Skin"), nullptr, false);
    s.prop->getSelectionMap()->addPair(QStringLiteral("Body"), s.figure, true);

    // The prop's default groups renamed, its shape labelled, a position that is not a short binary fraction.
    HxFacetMesh* propMesh = s.propShape->getFacetMesh();
    propMesh->getFaceGroup(0)->setName(QStringLiteral("Body"));
    propMesh->getMaterialGroup(0)->setName(QStringLiteral("Paint"));
    s.propShape->getMaterial(0)->setName(QStringLiteral("Paint"));
    s.propShape->setLabel(QStringLiteral("Prop Shape"));
    propMesh->setVertex(2, QVector3D(0.1f, 1.0f / 3.0f, -7e-8f));

    // Only bones selected: HxScene::clear() leaves a deleted node on its list
    // when a top-level node was ever replaced as the primary selection.
    s.hip->select(true);
    s.chest->select(true); // primary
    return s;
}

// Returns empty bytes both for an empty file and for one that cannot be opened; a caller that must
// tell them apart has to check first.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. False means that it could not be opened or that fewer bytes
// were accepted than given.
bool writeAll(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Tells the form made by unpackedValue() by its "values" key; the packed form has "count" and
// "offset" instead.
bool isUnpackedBlock(const QJsonValue& v)
{
    return v.isObject() && v.toObject().contains(QStringLiteral("values"));
}

// Returns a copy of the input with the value at the path exchanged; the input stays as it is. A
// step is a key in an object or a number in an array. An undefined value removes the entry, a
// missing key is created along with the objects below it, and an index equal to the array's size
// appends.
QJsonValue replaced(const QJsonValue& in, QStringList path, const QJsonValue& value)
{
    // Lets a path pass through a block as if it were an array: in a block of three-component
    // elements, steps "2" and "1" reach values[2][1]. An empty path with an array exchanges the
    // numbers and keeps type and components, while a step such as "type" falls through to the
    // block's own field. Path steps must not be empty here, as the first character is read.
    if (isUnpackedBlock(in) && ((path.isEmpty() && value.isArray()) || (!path.isEmpty() && path.first().at(0).isDigit()))) {
        QJsonObject o = in.toObject();
        o[QStringLiteral("values")] = replaced(o.value(QStringLiteral("values")), path, value);
        return o;
    }
    if (path.isEmpty())
        return value;
    const QString head = path.takeFirst();
    if (in.isArray()) {
        QJsonArray a = in.toArray();
        const int i = head.toInt();
        if (path.isEmpty() && value.isUndefined())
            a.removeAt(i);
        else if (i == a.size())
            a.append(replaced(QJsonValue(), path, value));
        else
            a[i] = replaced(a.at(i), path, value);
        return a;
    }
    QJsonObject o = in.toObject();
    if (path.isEmpty() && value.isUndefined())
        o.remove(head);
    else
        o[head] = replaced(o.value(head), path, value);
    return o;
}


QByteArray descriptionOf(const QByteArray& file)
{
    // The length sits after the 8 magic bytes, in the byte order of the machine. It is copied out
    // rather than read through a cast pointer, which could be misaligned. The file must hold at
    // least these 12 bytes.
    quint32 length = 0;
    std::memcpy(&length, file.constData() + 8, sizeof length);
    return file.mid(c_headerSize, int(length));
}

// Walks the JSON and swaps each block reference for the numbers it points to. Other values are
// copied as they are.
QJsonValue unpackedValue(const QJsonValue& v, const QByteArray& blocks)
{
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue& e : v.toArray())
            a.append(unpackedValue(e, blocks));
        return a;
    }
    if (!v.isObject())
        return v;
    QJsonObject o = v.toObject();
    // A block reference is known by having exactly four keys, one of them "offset"; the others
    // read here are type, components and count. An ordinary object of that form would be mistaken
    // for one.
    if (o.size() == 4 && o.contains(QStringLiteral("offset"))) {
        const QString type = o.value(QStringLiteral("type")).toString();
        const int components = o.value(QStringLiteral("components")).toInt();
        const int size = type == QStringLiteral("uint8") ? 1 : 4;
        // Offsets count from the first byte after the description, not from the start of the file.
        const char* p = blocks.constData() + o.value(QStringLiteral("offset")).toInt();
        QJsonArray values;
        for (int i = 0; i < o.value(QStringLiteral("count")).toInt(); ++i) {
            QJsonArray element;
            for (int k = 0; k < components; ++k, p += size) {
                // Set to zero for each number because a uint8 fills one byte of it; on a
                // little-endian machine the byte 200 then reads as 200.
                qint32 n = 0;
                float f = 0;
                std::memcpy(type == QStringLiteral("float32") ? static_cast<void*>(&f) : &n, p, size_t(size));
                element.append(type == QStringLiteral("float32") ? QJsonValue(double(f)) : QJsonValue(n));
            }
            // Elements with one component become plain numbers and others become arrays, so three
            // indices give [4,5,6] and two positions give [[x,y,z],[x,y,z]].
            values.append(components == 1 ? element.at(0) : QJsonValue(element));
        }
        // Count and offset are left out because packedValue() works them out anew. A test can thus
        // lengthen or shorten the values without correcting anything else.
        return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("components"), components}, {QStringLiteral("values"), values}};
    }
    for (auto it = o.begin(); it != o.end(); ++it)
        it.value() = unpackedValue(it.value(), blocks);
    return o;
}

QJsonObject unpacked(const QByteArray& file)
{
    const QByteArray description = descriptionOf(file);
    return unpackedValue(QJsonDocument::fromJson(description).object(), file.mid(c_headerSize + description.size())).toObject();
}

// Reverses unpackedValue(): appends the numbers of each block to the output bytes and returns the
// JSON with a reference in their place. Blocks follow one another in the order in which the walk
// meets them.
QJsonValue packedValue(const QJsonValue& v, QByteArray* blocks)
{
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue& e : v.toArray())
            a.append(packedValue(e, blocks));
        return a;
    }
    if (!isUnpackedBlock(v)) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = packedValue(it.value(), blocks);
        return v.isObject() ? QJsonValue(o) : v;
    }
    const QJsonObject o = v.toObject();
    const QString type = o.value(QStringLiteral("type")).toString();
    const QJsonArray values = o.value(QStringLiteral("values")).toArray();
    // Pads so that the block starts at a multiple of 8: after 13 bytes it adds 3, after 16 none.
    // The offset is taken after the padding.
    blocks->append(QByteArray((8 - blocks->size() % 8) % 8, '\0'));
    const int offset = blocks->size();
    for (const QJsonValue& element : values) {
        // Wraps a plain number in an array of one, so that flat and nested elements take the same
        // path.
        for (const QJsonValue& value : element.isArray() ? element.toArray() : QJsonArray{element}) {
            const qint32 n = qint32(value.toDouble());
            const float f = float(value.toDouble());
            // Keeps the low 8 bits, so 300 in a uint8 block is written as 44.
            const quint8 b = quint8(n);
            const void* p = type == QStringLiteral("float32") ? static_cast<const void*>(&f) : type == QStringLiteral("uint8") ? &b : static_cast<const void*>(&n);
            blocks->append(static_cast<const char*>(p), type == QStringLiteral("uint8") ? 1 : 4);
        }
    }
    // The count is of elements, not single numbers: 8 positions of 3 components give 8, with 96
    // bytes of float32.
    return QJsonObject{{QStringLiteral("type"), type},
                       {QStringLiteral("components"), o.value(QStringLiteral("components"))},
                       {QStringLiteral("count"), values.size()},
                       {QStringLiteral("offset"), offset}};
}

QByteArray packed(const QJsonObject& document)
{
    QByteArray blocks;
    // This call also fills blocks, so it has to come before they are joined to the result below.
    QByteArray description = QJsonDocument(packedValue(document, &blocks).toObject()).toJson(QJsonDocument::Compact);
    // Spaces are valid after a JSON document, so they can pad it until the blocks begin at a
    // multiple of 8 in the file. A description of 50 bytes after a 12-byte header ends at 62 and
    // gets 2 spaces. The length written next includes them.
    description.append(QByteArray((8 - (c_headerSize + description.size()) % 8) % 8, ' '));
    const quint32 length = quint32(description.size());
    return QByteArray(HxSceneFile::c_magic, 8) + QByteArray(reinterpret_cast<const char*>(&length), 4) + description + blocks;
}

// Returns a copy of the document without what older versions lack, at whatever depth it occurs.
// For version 3 and above nothing but the version number changes.
QJsonValue asVersion(const QJsonValue& in, int version)
{
    if (in.isArray()) {
        QJsonArray a;
        for (const QJsonValue& v : in.toArray()) {
            const QJsonValue type = v.toObject().value(QStringLiteral("type"));
            // Drops the whole array entry, so later modifiers move up. Entries that are not
            // objects have an undefined type and are kept.
            if (version < 3 && (type == QStringLiteral("skinBinding") || type == QStringLiteral("conditionalGraft")))
                continue;
            a.append(asVersion(v, version));
        }
        return a;
    }
    if (!in.isObject())
        return in;
    QJsonObject o = in.toObject();
    if (version < 2)
        o.remove(QStringLiteral("modifiers"));
    if (version < 3) {
        for (const char* key : {"visible", "fitting"})
            o.remove(QLatin1String(key));
        // These keys are removed from rigid follow nodes alone, so a "followTarget" elsewhere in
        // the document survives.
        if (o.value(QStringLiteral("type")) == QStringLiteral("rigidFollow")) {
            for (const char* key : {"vertexCount", "facetCount", "reference", "followTarget"})
                o.remove(QLatin1String(key));
        }
    }
    for (auto it = o.begin(); it != o.end(); ++it)
        it.value() = asVersion(it.value(), version);
    // The object holding "format" is the one that carries the version number, so nested objects do
    // not gain one.
    if (o.contains(QStringLiteral("format")))
        o.insert(QStringLiteral("version"), version);
    return o;
}

// Brings a scene to what is left after loading its file as an older version, for comparison with
// describe(). It resets what asVersion() removes: below 3 the visibility, fitting and follow data,
// and the modifiers that version does not know.
void stripToVersion(HxScene* scene, int version)
{
    if (version >= 3)
        return;
    // Rigid follow nodes first: they stay where the file has them while the modifiers go.
    forEachNode(scene, [scene](HxNode* n) {
        n->setVisible(true);
        if (auto* figure = qobject_cast<HxFigure*>(n))
            figure->setFittingData(HxFittingData());
        if (auto* follower = qobject_cast<HxRigidFollowNode*>(n)) {
            follower->getFollowTargetControl()->setValue(nullptr);
            // The follower's group keeps facets per shape, so clearing it means going through the
            // shapes of the whole scene and giving each an empty list.
            forEachNode(scene, [follower](HxNode* other) {
                const HxObject* object = other->HxNode::getObject();
                for (int s = 0; object && s < object->getNumShapes(); ++s)
                    follower->getGroup()->setReferenceFacetIndexes(object->getShape(s), nullptr, 0);
            });
            follower->setVertexCount(0);
            follower->setFacetCount(0);
        }
    });
    forEachNode(scene, [version](HxNode* n) {
        HxObject* object = n->HxNode::getObject();
        // Runs from the last modifier down, because a removal shifts those after it. Without an
        // object it starts at -1 and does nothing.
        for (int m = object ? object->getNumModifiers() - 1 : -1; m >= 0; --m) {
            // Version 1 keeps no modifiers; version 2 keeps the morphs and loses the rest.
            if (version < 2 || !qobject_cast<HxMorph*>(object->getModifier(m)))
                object->removeModifier(object->getModifier(m));
        }
    });
}

// Maps group names to their members, so meshes can be compared whatever the order of their groups.
// Empty groups are left out, and of two groups with one name the later replaces the earlier.
QMap<QString, QVector<int>> groupMembers(const HxFacetMesh* mesh, bool faceGroups)
{
    QMap<QString, QVector<int>> members;
    const int n = faceGroups ? mesh->getNumFaceGroups() : mesh->getNumMaterialGroups();
    for (int g = 0; g < n; ++g) {
        const HxSelectionGroup* group = faceGroups ? mesh->getFaceGroup(g) : mesh->getMaterialGroup(g);
        if (group->count() > 0)
            members.insert(group->getName(), group->getIndices());
    }
    return members;
}

QVector<Corners> facetCorners(const HxFacetMesh* mesh)
{
    QVector<Corners> out;
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        const HxFacet& facet = mesh->getFacet(f);
        // Copies as many corners as the facet uses, so a triangle gives three numbers, without the
        // unused slot.
        out << Corners(facet.m_vertIndices, facet.m_vertIndices + facet.getNumVertices());
    }
    return out;
}

// Writes a file "filler" until the file system is full, then cuts it back by `leave` bytes.
// Returns an empty string on success and otherwise the system's message. The file stays behind,
// and deleting it frees the space. Use a folder on a small file system of its own.
QString fillDisk(const QString& folder, qint64 leave)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("filler")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const QByteArray block(4096, 'x');
    qint64 size = 0;
    ssize_t written;
    // Near the end a write may take just part of a block, so the size adds up what was really
    // written. The loop ends at the first write that fails.
    while ((written = ::write(fd, block.constData(), size_t(block.size()))) > 0)
        size += written;
    QString why;
    // Running out of space is the expected end; another error means that the disk is not known to
    // be full. After 40960 bytes with 8192 to leave, the file is cut to 32768; asking for more
    // than was written cuts it to 0.
    if (errno != ENOSPC)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (::ftruncate(fd, std::max<qint64>(0, size - leave)) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return why;
}

// Includes hidden files, and with QDir::System also broken links, so that left-overs starting with
// a dot are listed. Sorted by name for comparison.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Gives the id of a child that has already ended, for names that should seem to come from a dead
// process. The system may hand the id out again later.
qint64 goneProcessId()
{
    const pid_t child = ::fork();
    // _exit() leaves at once, without running the exit handlers or flushing the output buffers
    // that the child copied from the test.
    if (child == 0)
        ::_exit(0);
    // Waiting for the child removes its entry from the process table; until then its id would
    // still count as existing.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// Builds a hidden name beside the file: for "a.scene", process 123, kind 'w' and size 50 it is
// ".a.scene.hxsave-123-w50-k7". A negative size leaves out the number and its dash, giving "-wk7"
// at the end.
QString leftOverName(const QString& file, qint64 pid, char kind, qint64 size)
{
    const QFileInfo info(file);
    QString tail = QChar::fromLatin1(kind);
    if (size >= 0)
        tail += QString::number(size) + QLatin1Char('-');
    return info.dir().filePath(QStringLiteral(".%1.hxsave-%2-%3k7").arg(info.fileName()).arg(pid).arg(tail));
}

// Sets the modification time to now plus `seconds`, so a negative number makes the file older. The
// access time is left alone, and for a symbolic link the link itself is changed, not its target.
bool setModified(const QString& file, int seconds)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Returns null for a null node, for a node without a current shape and for a shape that is not a
// facet shape, so callers can pass on the result of a failed lookup.
const HxFacetMesh* meshOf(const HxNode* node)
{
    const auto* shape = node ? qobject_cast<const HxFacetShape*>(HxShape::getCurrentShapeForNode(node)) : nullptr;
    return shape ? shape->getFacetMesh() : nullptr;
}

} // namespace HxFileFixture
