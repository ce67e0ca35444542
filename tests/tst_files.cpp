// The host application's files: the JSON scene file (round trip, damaged
// files, the documented example) and Wavefront OBJ import and export.
#include "hxtestfixture.h"

#include <actions/hxpgdeleteselectedfacetsaction.h>
#include <app/hxobjfile.h>
#include <app/hxscenecodecs.h>
#include <app/hxscenefile.h>
#include <app/hxscenekeys.h>

#include <hx/hxcornerattributes.h>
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
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

using Corners = QVector<int>;

QString nodePath(const HxNode* node)
{
    if (!node)
        return QStringLiteral("<none>");
    QStringList names;
    for (const HxNode* n = node; n; n = n->getNodeParent())
        names.prepend(n->getName());
    return names.join(QLatin1Char('/'));
}

// Nine significant digits are enough to tell two different floats apart, so comparing the texts is
// as strict as comparing the values. With fewer digits a small loss in the file, say in 1/3 or
// 7e-8, could go unnoticed.
QString number(float f)
{
    return QString::number(double(f), 'g', 9);
}

// Keeps the order of the list, so {1,4} and {4,1} count as different. An empty list gives "{}",
// and saveLeavesOutRecordsThatDoNotFit() looks for exactly that ending to recognise a record that
// came back without elements.
QString indices(const QVector<int>& list)
{
    QStringList parts;
    for (int i : list)
        parts << QString::number(i);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Puts the two counts and the hidden facets beside the weld points with the counts those were
// taken with. A figure's fitting data and a graft modifier's both go through here, so a new
// fitting value added to this text is checked for both.
QString describeFitting(const HxFittingData& data)
{
    return QStringLiteral("counts=%1,%2 hidden=%3 weld=%4 on %5,%6")
        .arg(data.getFollowTargetFaceCount())
        .arg(data.getFollowTargetVertexCount())
        .arg(indices(data.getFollowTargetHiddenFaces()), indices(data.getWeldPoints()))
        .arg(data.getWeldPointsFaceCount())
        .arg(data.getWeldPointsVertexCount());
}

// Visits depth first, a parent before its children and top-level nodes in scene order. The node
// ids and the mesh order in the saved file agree with this walk: in the rich scene the figure is
// node 1, its two bones 2 and 3, the hat 4, the prop 5 and the jacket 6. A visitor may change a
// node but must not add or remove nodes, as the child count is read again at each step.
void forEachNode(const HxScene* scene, const std::function<void(HxNode*)>& visit)
{
    // A std::function, since a lambda has no name of its own to call itself by. It captures itself
    // by reference, which holds as the walk ends before this function returns.
    std::function<void(HxNode*)> walk = [&](HxNode* n) {
        visit(n);
        for (int i = 0; i < n->getNumNodeChildren(); ++i)
            walk(n->getNodeChild(i));
    };
    for (int i = 0; i < scene->getNumNodes(); ++i)
        walk(scene->getNode(i));
}

// Everything the scene holds, read through hxcore alone, one fact a line:
// the oracle the scene file is checked against. Nodes are named by path and
// meshes by the order they are met, so that sharing shows.
QStringList describe(const HxScene* scene)
{
    QStringList out;
    QList<const HxShape*> shapes;
    QStringList shapeNames;
    // A first pass collects the shapes of the whole scene before a line is written. Rigidity
    // groups and rigid follow nodes can refer to shapes of nodes met later: the figure's group
    // Hands has reference facets on the prop, which comes after it.
    forEachNode(scene, [&](HxNode* n) {
        // The qualified name calls HxNode's own getObject(), whatever the node's class may do in
        // an override, so this oracle reads the same accessor for every type of node.
        if (const HxObject* object = n->HxNode::getObject()) {
            for (int s = 0; s < object->getNumShapes(); ++s) {
                shapes << object->getShape(s);
                shapeNames << nodePath(n) + QStringLiteral("#%1").arg(s);
            }
        }
    });
    QList<const HxFacetMesh*> meshes;

    forEachNode(scene, [&](HxNode* n) {
        const QString path = nodePath(n);
        // The booleans come out as 1 or 0. The class name comes from the meta-object, so a node
        // that came back as its base class would show here although its name and position agree.
        out << QStringLiteral("node %1 class=%2 label=%3 pos=%4,%5,%6 selected=%7 visible=%8")
                   .arg(path, QLatin1String(n->metaObject()->className()), n->getLabel(), number(n->getWSPos().x()),
                        number(n->getWSPos().y()), number(n->getWSPos().z()))
                   .arg(n->isSelected())
                   .arg(n->isVisible());
        if (auto* figure = qobject_cast<HxSkeleton*>(n))
            out << path + QStringLiteral(" follows ") + nodePath(figure->getFollowTarget());
        // The casts are not exclusive. The figure passes as an HxSkeleton and as an HxFigure, and
        // so gets a line for its follow target as well as one for its fitting data.
        if (auto* fitted = qobject_cast<HxFigure*>(n))
            out << path + QStringLiteral(" fitting ") + describeFitting(fitted->getFittingData());
        if (auto* follower = qobject_cast<HxRigidFollowNode*>(n)) {
            out << QStringLiteral("%1 follows node %2 counts=%3,%4 following=%5")
                       .arg(path, nodePath(follower->getFollowTarget()))
                       .arg(follower->getVertexCount())
                       .arg(follower->getFacetCount())
                       .arg(follower->isFollowing());
            // The group is asked about each shape of the scene in turn, and a line is written
            // where the answer is not empty. A reference that moved to another shape while loading
            // therefore shows as a different line. For the rich scene's hat the one line is on the
            // figure's second shape, with {6,7}.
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
        // The current shape is noted by its index, as pointers differ after loading. It stays -1
        // when none of the object's shapes is the current one. In the rich scene it is 1, the
        // second shape.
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
            // Null for a modifier that is not a morph. The code below leans on that: the delta
            // loop then does not run, the value is an empty text and favorite is 0, so the line
            // for a skin binding still has the same form.
            const auto* morph = qobject_cast<const HxMorph*>(object->getModifier(m));
            QStringList deltas;
            for (int i = 0; morph && i < morph->getNumDeltas(); ++i) {
                // Offsets lie in one flat array, three floats a delta, beside an array with one
                // vertex number a delta. Smile's second delta, on vertex 13, therefore reads
                // floats 3, 4 and 5.
                const float* o = morph->getDeltaOffsetsPtr() + 3 * i;
                deltas << QStringLiteral("%1:%2,%3,%4").arg(morph->getDeltaVerticesPtr()[i]).arg(number(o[0]), number(o[1]), number(o[2]));
            }
            // The value is a double and gets 17 significant digits, enough to tell any two doubles
            // apart; 0.6 must come back as the same double and not merely as the nearest float.
            out << QStringLiteral("%1 modifier %2 %3 label=%4 value=%5 favorite=%6 deltas=%7")
                       .arg(path, QLatin1String(object->getModifier(m)->metaObject()->className()), object->getModifier(m)->getName(),
                            object->getModifier(m)->getLabel())
                       .arg(morph ? QString::number(morph->getValue(), 'g', 17) : QString())
                       .arg(morph && morph->isFavorite())
                       .arg(deltas.join(QLatin1Char(';')));
            // A graft modifier adds a second line for what the common one cannot hold: its enable
            // control, its own fitting data and its self-cull facets with the count they were
            // taken with.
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
            // The cast is used without a test below, so this function takes for granted that the
            // shapes of a described scene are facet shapes, as those of the fixture and the
            // importer are.
            auto* shape = qobject_cast<HxFacetShape*>(object->getShape(s));
            const QString at = path + QStringLiteral("#%1").arg(s);
            out << QStringLiteral("%1 shape %2 label=%3").arg(at, shape->getName(), shape->getLabel());
            for (int m = 0; m < shape->getNumMaterials(); ++m)
                out << QStringLiteral("%1 surface %2 label=%3 color=%4")
                           .arg(at, shape->getMaterial(m)->getName(), shape->getMaterial(m)->getLabel(),
                                shape->getMaterial(m)->getColor().isValid() ? shape->getMaterial(m)->getColor().name() : QStringLiteral("none"));
            const QHash<QString, QString>& types = shape->getMaterialTypes();
            // A QHash has no fixed order and may change it from run to run, so the keys are
            // sorted. Without that, two descriptions of equal scenes could differ.
            QStringList typeNames = types.keys();
            std::sort(typeNames.begin(), typeNames.end());
            for (const QString& key : typeNames)
                out << QStringLiteral("%1 type %2=%3").arg(at, key, types.value(key));
            // Asked with false the shape may answer null, which is handled here as having no sets.
            // buildRichScene() passes true and uses the answer at once.
            if (HxMaterialSelectionSets* sets = shape->getMaterialSelectionSets(false)) {
                for (const QString& name : sets->getSetNames())
                    out << QStringLiteral("%1 surface set %2=%3").arg(at, name, sets->getSet(name).join(QLatin1Char(',')));
            }
            for (const QString& name : shape->getSimulationSettingsProviderNames())
                out << QStringLiteral("%1 simulation %2=%3").arg(at, name, shape->findSimulationSettingsProvider(name)->getName());
            // Regions form a tree, written parent first with one dash for each level, so a region
            // at depth 2 starts with "--". The depth makes a region that was hung under another
            // parent show as a difference even if its facets are right.
            std::function<void(const HxGeometryRegion*, int)> region = [&](const HxGeometryRegion* r, int depth) {
                out << QStringLiteral("%1 region %2%3 label=%4 facets=%5")
                           .arg(at, QString(depth, QLatin1Char('-')), r->getName(), r->getLabel(), indices(r->getRegionFacetList()));
                for (int c = 0; c < r->getNumChildRegions(); ++c)
                    region(r->getChildRegion(c), depth + 1);
            };
            if (shape->getGeometryRegion())
                region(shape->getGeometryRegion(), 0);
            // Runs through the three selection kinds by number, 0 to 2, the numbers that the
            // fixture's select() is given as well. Kind 0 is facets:
            // deletedFacetsSurviveSaveAndOpen() selects two of them through it and deletes them.
            for (int kind = 0; kind < 3; ++kind) {
                for (const HxSelectionGroupPtr& g : shape->getSelectionGroups(HxFacetShape::SelectionKind(kind)))
                    out << QStringLiteral("%1 set %2 %3=%4").arg(at).arg(kind).arg(g->getName(), indices(g->getIndices()));
            }
            for (const HxRigidityGroup* g : shape->getRigidityGroups()) {
                out << QStringLiteral("%1 rigidity %2 participants=%3 references=%4")
                           .arg(at, g->getName(), indices(g->getRigidVertexIndexes()), indices(g->getReferenceVertexIndexes()));
                // A rigidity group can hold facets of several shapes, on other nodes too. A line
                // is written if either list has an entry, so for Hands there is one for the
                // figure's first shape with the rigid facets and one for the prop's shape with the
                // reference facet.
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
            // The index in this list is the mesh's number. The first shape to show a mesh prints
            // its contents, and a later one prints the same number and stops. The figure's two
            // shapes both say "mesh #0"; had loading made a copy, the second would say "#1" and
            // list its contents again.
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
            // Prints the four corner entries as stored, the fourth of a triangle included, so a
            // triangle cannot turn into a quad or back unnoticed. Texture coordinates, normals and
            // smoothing groups are not printed here; pythonReaderReadsSavedFile() and
            // objCornersSurviveEveryFile() look at corner data.
            for (int f = 0; f < mesh->getNumFacets(); ++f) {
                const HxFacet& facet = mesh->getFacet(f);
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
            // The edge number matters as much as the edge, since edge selection sets and edge
            // flags go by it. Flags are read by that number while the weight is looked up by the
            // two vertices, so a mix-up of the two ways of naming an edge shows.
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

// Every record of the table of a shape's data in the scene, element values
// too, one line each: "record | kind | owner | shape | type | limit | {indices}".
// Owners and shapes are named by node path, so that a loaded scene compares;
// sorted, since some entries keep their records in hashes (describe() checks
// the orders a file keeps).
QStringList describeTable(const HxScene* scene)
{
    const auto nodeOf = [](const QObject* o) -> const HxNode* {
        if (const auto* node = qobject_cast<const HxNode*>(o))
            return node;
        if (const auto* object = qobject_cast<const HxObject*>(o))
            return HxShapeData::nodeOf(object);
        const auto* shape = qobject_cast<const HxShape*>(o);
        return shape ? HxShapeData::nodeOf(qobject_cast<const HxObject*>(shape->parent())) : nullptr;
    };
    // Names a shape as path#index, for example the figure's second shape as its path with "#1".
    // The index is found by comparing pointers with the shapes of the parent object and is -1 if
    // the shape is not among them. A record that concerns no shape gets "-".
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
        // The owner's type shows in the text: a shape has "#index", an object has " object" after
        // the path and a node is the bare path. Two records with the same name but owners of
        // different types thus stay apart.
        const QString owner = qobject_cast<const HxShape*>(ref.owner) ? shapeName(qobject_cast<const HxShape*>(ref.owner))
                              : qobject_cast<const HxObject*>(ref.owner) ? nodePath(nodeOf(ref.owner)) + QStringLiteral(" object")
                                                                           : nodePath(nodeOf(ref.owner));
        // Other tests pick lines by this layout. everyKindHasACodecAndComesBack() looks for the
        // kind between two bars, and saveLeavesOutRecordsThatDoNotFit() for the record at the
        // start and "| {}" at the end. A change to the order or the separators has to be made
        // there too.
        out << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
                   .arg(ref.record, QLatin1String(ref.kind->key()), owner, shapeName(ref.shape))
                   .arg(ref.elementType)
                   .arg(ref.limit)
                   .arg(indices(ref.indices));
    }
    out.sort();
    return out;
}

// The fixture's scene with its groups and fitted figure, plus one of every
// other thing a scene file keeps, each set away from its default.
HxTestScene buildRichScene(HxScene* scene)
{
    // Much depends on the order in which this scene is built. The paths and ids in
    // damagedSceneFileRefused_data() count its nodes, shapes and modifiers, and olderVersionRead()
    // compares this scene with the one in data/rich-v3.hxscene. Something new is best added last,
    // and a value that describe() prints must change in that file as well.
    HxTestScene s = HxTestScene::build(scene);
    s.addGroups();
    s.addCornerAttributes();
    s.addFittedFigure(scene);

    s.figure->setLabel(QStringLiteral("Figure One"));
    s.hip->setWSPos(QVector3D(0.0f, 1.0f, 0.0f));
    s.chest->setWSPos(QVector3D(0.0f, 2.25f, 0.1f));
    s.prop->setWSPos(QVector3D(2.0f, 0.0f, -1.25f));
    // A rigid follow node three levels below the figure. Its place gives the long path
    // nodes/0/children/0/children/0/children/0 in the tests and the id 4.
    auto* hat = new HxRigidFollowNode(QStringLiteral("Hat"));
    s.chest->addNodeChild(hat);
    s.prop->setVisible(false);

    // The one edge weight of this mesh. The rows on edge weights count on that, as with "2 entries
    // for 1 edges" when a second weight is put beside a single edge.
    s.mesh->setEdgeWeight(0, 1, 2.5f);
    s.mesh->setVertexWeight(12, HxFacetMesh::getInfiniteSharpValueWeightValue());
    s.select(0, {1, 4});
    s.select(1, {2});
    s.select(2, {5});
    s.hideFacets({7});
    s.object->setSubDivisionLevel(2);
    // A second shape sharing the mesh, and current.
    s.object->addShape(new HxFacetShape(QStringLiteral("Bent"), s.mesh));
    // The second shape becomes the current one, while s.shape still points to the first. As both
    // use one mesh, the morph deltas below number the same 14 vertices, but the hat's reference
    // has to name the second shape explicitly.
    s.object->setCurrentShape(1);

    s.shape->setMaterialType(QStringLiteral("Skin"), QStringLiteral("skin"));
    s.shape->setMaterialType(QStringLiteral("Gone"), QStringLiteral("cloth")); // a surface since removed
    // Passing true is what allows the result to be used without a test for null; compare
    // describe(), which passes false.
    s.shape->getMaterialSelectionSets(true)->setSet(QStringLiteral("Body"), {QStringLiteral("default"), QStringLiteral("Skin")});
    s.shape->insertSimulationSettingsProvider(QStringLiteral("Skin"), new HxSimulationSettingsProvider(QStringLiteral("HX__SPS_Skin")), nullptr);
    // Text that JSON must escape, and text beyond ASCII.
    s.shape->getMaterial(1)->setLabel(QStringLiteral("Skin \"Label\"\t\\ \u00fc\u4e2d\n\x01"));
    // Written in the file as #rrggbb: 217, 166 and 140 give #d9a68c. The prop's surface and the
    // other one here keep no colour unless the fixture set it, so describe() can show "none" for a
    // colour that is not valid.
    s.shape->getMaterial(1)->setColor(QColor(217, 166, 140));
    s.shape->getGeometryRegion()->findRegion(QStringLiteral("Right"))->setName(QStringLiteral("RightInner"));

    HxRigidityGroup* hands = s.shape->findRigidityGroup(QStringLiteral("Hands"));
    const int rigid[] = {5, 1, 3};
    const int reference[] = {0};
    // The group has rigid facets on its own shape and, next, a reference facet on the prop's
    // shape. That second entry refers to a node written later in the file, so a reader has to know
    // all nodes before it can resolve it.
    hands->setRigidFacetIndexes(s.shape, rigid, 3);
    hands->setReferenceFacetIndexes(s.propShape, reference, 1);

    // Morphs: a labelled favourite with deltas, one without deltas at the bottom of
    // its range, and one on the prop. The figure's deltas number the current shape's mesh.
    auto* smile = new HxMorph(QStringLiteral("Smile"));
    smile->setLabel(QStringLiteral("Smile Lines"));
    smile->setDelta(0, QVector3D(0.0f, 0.0f, 0.1f));
    // Vertex 13 is the last of 14, the highest number a delta may have. Neither -1/3 nor 7e-8 is a
    // short decimal, so an offset written with too few digits would come back changed.
    smile->setDelta(13, QVector3D(0.25f, -1.0f / 3.0f, 7e-8f));
    smile->setValue(0.6);
    smile->setFavorite(true);
    s.object->addModifier(smile);
    auto* brow = new HxMorph(QStringLiteral("Brow"));
    // The lowest value the range from -1 to 1 allows, so the check on loading must include the end
    // of the range. Dent below does the same for the upper end.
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
    // Given as 5, 2, while the file accepts the list in ascending order alone. The round trip can
    // hold only because both sides of the comparison end up with the same ascending list.
    s.jacket->setFollowTargetHiddenFaces({5, 2});
    // The weld vertices are derived from facets 6 and 0 of the figure as it is at this moment. The
    // counts 8 and 14 set just before are the limits against which the saved hidden facets and
    // weld points are checked.
    s.jacket->setWeldPointsFromFaceList(s.figure, {6, 0});
    // Added before the collar, so the skin binding is modifier 0 and the graft modifier 1 of the
    // jacket. The rows on "nodes/2/object/modifiers/1/" rely on that order.
    s.jacket->getObject()->addModifier(new HxSkinBinding);
    auto* collar = new HxConditionalGraftModifier(QStringLiteral("Collar"));
    collar->setLabel(QStringLiteral("Collar Graft"));
    collar->getEnableControl()->setLabel(QStringLiteral("Open Collar"));
    collar->getEnableControl()->setValue(0.25);
    collar->setFollowTargetFaceCount(7); // taken before a facet was added: ignored now
    collar->setFollowTargetVertexCount(14);
    collar->setFollowTargetHiddenFaces({6});
    collar->setWeldPointsFromFaceList(s.figure, {7});
    // Self-cull facets are numbered in the jacket, not in the figure it is grafted to, and so come
    // with a count of their own. With 2 facets, 0 and 1 are allowed.
    collar->setSelfCullTargetFacetCount(2);
    collar->setSelfCullFaces({1});
    s.jacket->getObject()->addModifier(collar);
    // The hat follows facets of the figure's current shape, offset from their centre.
    hat->getFollowTargetControl()->setValue(s.figure);
    hat->setVertexCount(14);
    const int crown[] = {6, 7};
    // The reference is kept for the shape given here, the figure's second, which is the current
    // one. It is entry reference/0 in the file, the entry a row then tries to list a second time.
    hat->getGroup()->setReferenceFacetIndexes(s.object->getShape(1), crown, 2);
    hat->setWSPos(QVector3D(0.0f, 3.5f, 0.25f));

    // A pair without a node and not active, beside one on the prop that is active and points to
    // the figure. Between them they cover a null link and a link to a node that comes earlier in
    // the file.
    s.figure->getSelectionMap()->addPair(QStringLiteral("Skin"), nullptr, false);
    s.prop->getSelectionMap()->addPair(QStringLiteral("Body"), s.figure, true);

    // The prop's default groups renamed, its shape labelled, a position that is not a short binary fraction.
    HxFacetMesh* propMesh = s.propShape->getFacetMesh();
    propMesh->getFaceGroup(0)->setName(QStringLiteral("Body"));
    // The mesh's material group and the shape's surface with the same index are renamed together,
    // since a facet's material number leads to both and the names belong together.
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

// A file that cannot be opened gives the same empty array as an empty file. Where that difference
// matters, the caller checks for an empty result first.
QByteArray readAll(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing empties an existing file, so the result holds these bytes and nothing of an
// earlier content. False means the file could not be opened or took fewer bytes than given.
bool writeAll(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An entry named "values" is the whole test, so no other object of the description may use that
// name as long as these helpers are to work on it.
bool isUnpackedBlock(const QJsonValue& v)
{
    return v.isObject() && v.toObject().contains(QStringLiteral("values"));
}

// The document with the value at a slash-separated path replaced, or removed
// when `value` is undefined. In an unpacked block (see unpacked()) a number
// steps into its values, and an array replaces them.
QJsonValue replaced(const QJsonValue& in, QStringList path, const QJsonValue& value)
{
    // A step that starts with a digit goes into the block's values, any other to the block's own
    // entries. "meshes/0/facets/0/2" thus reaches the third entry of facet 0, while
    // "meshes/0/facetFlags/type" changes the type. An array at the end of the path replaces the
    // values but keeps type and components; an object replaces the whole block and can be a
    // hand-written reference.
    if (isUnpackedBlock(in) && ((path.isEmpty() && value.isArray()) || (!path.isEmpty() && path.first().at(0).isDigit()))) {
        QJsonObject o = in.toObject();
        o[QStringLiteral("values")] = replaced(o.value(QStringLiteral("values")), path, value);
        return o;
    }
    if (path.isEmpty())
        return value;
    const QString head = path.takeFirst();
    if (in.isArray()) {
        // An index equal to the size adds an element. The rows use this: entry 21 of the 21 edge
        // flags makes 22 of them, and "meshes/3" adds a fourth mesh to the three there are. The
        // removed element closes the gap, so the later ones move down by one.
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
    // A value that is not an object turns into an empty one here. That is how a path to something
    // that does not exist yet, such as "nodes/0/colour", creates the entry instead of failing.
    QJsonObject o = in.toObject();
    if (path.isEmpty() && value.isUndefined())
        o.remove(head);
    else
        o[head] = replaced(o.value(head), path, value);
    return o;
}

// A binary scene file taken apart, for a test to change it: its description,
// with every block reference replaced by the block's values as
// {"type", "components", "values"}, one value or one array per element.
// packed() puts it together again.
constexpr int c_headerSize = 12;

// The length of the description is four bytes at offset 8, after the eight magic bytes, and the
// description begins at byte 12. The length is copied in the machine's own byte order; the files
// written out in the rows have the lowest byte first. The caller must pass at least a whole
// header. The result includes the padding at the end of the description.
QByteArray descriptionOf(const QByteArray& file)
{
    quint32 length = 0;
    std::memcpy(&length, file.constData() + 8, sizeof length);
    return file.mid(c_headerSize, int(length));
}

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
    // A block reference is known by having exactly four entries, one of them "offset". Blocks
    // already taken apart have three entries and no offset, so the two forms cannot be confused.
    if (o.size() == 4 && o.contains(QStringLiteral("offset"))) {
        const QString type = o.value(QStringLiteral("type")).toString();
        const int components = o.value(QStringLiteral("components")).toInt();
        const int size = type == QStringLiteral("uint8") ? 1 : 4;
        // The pointer runs on through both loops below, as the values lie one after the other with
        // no gap between elements. For the facets it moves six values of four bytes, 24 bytes, for
        // each facet.
        const char* p = blocks.constData() + o.value(QStringLiteral("offset")).toInt();
        QJsonArray values;
        for (int i = 0; i < o.value(QStringLiteral("count")).toInt(); ++i) {
            QJsonArray element;
            for (int k = 0; k < components; ++k, p += size) {
                // Cleared for each value because a uint8 fills just the first byte of it. On a
                // machine that keeps the lowest byte first, the byte 200 then reads as 200;
                // leftover upper bytes would spoil it.
                qint32 n = 0;
                float f = 0;
                std::memcpy(type == QStringLiteral("float32") ? static_cast<void*>(&f) : &n, p, size_t(size));
                element.append(type == QStringLiteral("float32") ? QJsonValue(double(f)) : QJsonValue(n));
            }
            // With a single component the number stands in the list directly, with more there is
            // an array for each element. packedValue() accepts both, so a path ends one step
            // earlier for flags than for vertices.
            values.append(components == 1 ? element.at(0) : QJsonValue(element));
        }
        return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("components"), components}, {QStringLiteral("values"), values}};
    }
    for (auto it = o.begin(); it != o.end(); ++it)
        it.value() = unpackedValue(it.value(), blocks);
    return o;
}

// Offsets count from the end of the description, not from the start of the file, so the block data
// is cut off first and handed down as an array of its own.
QJsonObject unpacked(const QByteArray& file)
{
    const QByteArray description = descriptionOf(file);
    return unpackedValue(QJsonDocument::fromJson(description).object(), file.mid(c_headerSize + description.size())).toObject();
}

// Block references in place of unpacked blocks; a reference written out in the document stays as it is.
QJsonValue packedValue(const QJsonValue& v, QByteArray* blocks)
{
    if (v.isArray()) {
        QJsonArray a;
        for (const QJsonValue& e : v.toArray())
            a.append(packedValue(e, blocks));
        return a;
    }
    // Anything that is not a block is searched for blocks further down, and plain values are
    // returned as they are. A reference written by hand has no "values", passes through here
    // unchanged and reaches the file with its false count or offset intact.
    if (!isUnpackedBlock(v)) {
        QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = packedValue(it.value(), blocks);
        return v.isObject() ? QJsonValue(o) : v;
    }
    const QJsonObject o = v.toObject();
    const QString type = o.value(QStringLiteral("type")).toString();
    const QJsonArray values = o.value(QStringLiteral("values")).toArray();
    // Each block begins at a multiple of 8. After 13 bytes three zeros are added, making 16; after
    // 16 bytes none, which is what the second "% 8" is for.
    blocks->append(QByteArray((8 - blocks->size() % 8) % 8, '\0'));
    const int offset = blocks->size();
    for (const QJsonValue& element : values) {
        for (const QJsonValue& value : element.isArray() ? element.toArray() : QJsonArray{element}) {
            // Each value is converted three ways and the type picks one. A row's 1e39 is beyond
            // what a float can hold and becomes infinity here, which is how a block can hold the
            // "inf" that the messages speak of; JSON text itself has no way to write it.
            const qint32 n = qint32(value.toDouble());
            const float f = float(value.toDouble());
            const quint8 b = quint8(n);
            const void* p = type == QStringLiteral("float32") ? static_cast<const void*>(&f) : type == QStringLiteral("uint8") ? &b : static_cast<const void*>(&n);
            blocks->append(static_cast<const char*>(p), type == QStringLiteral("uint8") ? 1 : 4);
        }
    }
    // The count is taken from the values as they are now, so a shortened list gives a block that
    // is correct in itself. Replacing the flags by [0] therefore leads to "1 flag bytes for 8
    // facets" and not to a complaint about the block.
    return QJsonObject{{QStringLiteral("type"), type},
                       {QStringLiteral("components"), o.value(QStringLiteral("components"))},
                       {QStringLiteral("count"), values.size()},
                       {QStringLiteral("offset"), offset}};
}

QByteArray packed(const QJsonObject& document)
{
    QByteArray blocks;
    // Packing the values fills the block array as it goes, so this has to run before the file is
    // put together. As the offsets do not depend on the description's length, the description can
    // still be padded afterwards.
    QByteArray description = QJsonDocument(packedValue(document, &blocks).toObject()).toJson(QJsonDocument::Compact);
    // Spaces bring header and description together to a multiple of 8, so the blocks start aligned
    // in the file. For a description of 101 bytes the sum is 113 and seven spaces make it 120.
    // JSON permits blanks after the closing brace, and the length in the header includes them.
    description.append(QByteArray((8 - (c_headerSize + description.size()) % 8) % 8, ' '));
    const quint32 length = quint32(description.size());
    return QByteArray(HxSceneFile::c_magic, 8) + QByteArray(reinterpret_cast<const char*>(&length), 4) + description + blocks;
}

// The document as an older version wrote it: version 2 knew no fitting data,
// no hidden nodes, nothing of what a rigid follow node follows and no
// modifier but the morph; version 1 knew no modifiers at all.
QJsonValue asVersion(const QJsonValue& in, int version)
{
    if (in.isArray()) {
        QJsonArray a;
        for (const QJsonValue& v : in.toArray()) {
            // An element that is no object, such as a number in an index list, yields an undefined
            // type and is kept. Modifiers of a type unknown to the version are dropped, so those
            // after them move up, as they do in the scene that stripToVersion() makes.
            const QJsonValue type = v.toObject().value(QStringLiteral("type"));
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
        // These two names are removed wherever they occur, including inside a graft modifier,
        // which by then has been dropped from its list anyway.
        for (const char* key : {"visible", "fitting"})
            o.remove(QLatin1String(key));
        // Only a rigid follow node loses its follow target. A figure has an entry of the same name
        // that version 2 did know, so removing it by name alone would take away too much.
        if (o.value(QStringLiteral("type")) == QStringLiteral("rigidFollow")) {
            for (const char* key : {"vertexCount", "facetCount", "reference", "followTarget"})
                o.remove(QLatin1String(key));
        }
    }
    for (auto it = o.begin(); it != o.end(); ++it)
        it.value() = asVersion(it.value(), version);
    // "format" stands only in the outermost object of a scene file, which is thereby recognised
    // during the recursion as the one that carries the version number.
    if (o.contains(QStringLiteral("format")))
        o.insert(QStringLiteral("version"), version);
    return o;
}

// The scene as an older version can hold it (see asVersion).
void stripToVersion(HxScene* scene, int version)
{
    if (version >= 3)
        return;
    // Rigid follow nodes first: they stay where the file has them while the modifiers go.
    forEachNode(scene, [scene](HxNode* n) {
        // Visible is the state a node gets when the file says nothing about it. The prop, hidden
        // in the rich scene, has to be shown again here for the two descriptions to agree.
        n->setVisible(true);
        if (auto* figure = qobject_cast<HxFigure*>(n))
            figure->setFittingData(HxFittingData());
        if (auto* follower = qobject_cast<HxRigidFollowNode*>(n)) {
            follower->getFollowTargetControl()->setValue(nullptr);
            // The group keeps a list for each shape, and any shape of the scene may have one, so
            // each is set to an empty list. An inner walk inside the outer one is harmless, as
            // neither changes the tree.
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
        // Counts down because removing a modifier shifts the ones after it. A node without an
        // object starts at -1 and skips the loop. Version 1 loses all modifiers, version 2 those
        // that are not morphs.
        for (int m = object ? object->getNumModifiers() - 1 : -1; m >= 0; --m) {
            if (version < 2 || !qobject_cast<HxMorph*>(object->getModifier(m)))
                object->removeModifier(object->getModifier(m));
        }
    });
}

// Groups without facets are left out, and names rather than numbers are compared. An OBJ file says
// which group a face is in, so it cannot bring back an empty group, nor the numbers the groups had
// before.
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

// Gives each facet as a list of three or four vertex numbers. The order is kept, so a facet whose
// corners were rotated or reversed counts as different.
QVector<Corners> facetCorners(const HxFacetMesh* mesh)
{
    QVector<Corners> out;
    for (int f = 0; f < mesh->getNumFacets(); ++f) {
        const HxFacet& facet = mesh->getFacet(f);
        out << Corners(facet.m_vertIndices, facet.m_vertIndices + facet.getNumVertices());
    }
    return out;
}

// Writes a file of blocks until the filesystem holding `folder` has no room
// left, then gives back `leave` bytes of it. Empty, or why it could not.
QString fillDisk(const QString& folder, qint64 leave)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(QStringLiteral("filler")));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const QByteArray block(4096, 'x');
    qint64 size = 0;
    ssize_t written;
    // A write can take fewer bytes than offered when space runs short, so the size adds up what
    // was really written. The loop ends at the first failure, and errno is read right after it,
    // before another call can change it.
    while ((written = ::write(fd, block.constData(), size_t(block.size()))) > 0)
        size += written;
    QString why;
    // Running out of space is the expected end; another error is reported as the reason. Then the
    // file is shortened by `leave` bytes, but not below zero, which frees that much. With 4096 the
    // disk has one block left. The filler stays behind and shows in the folder's listing.
    if (errno != ENOSPC)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (::ftruncate(fd, std::max<qint64>(0, size - leave)) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    ::close(fd);
    return why;
}

// Includes hidden entries, so a temporary file left behind by a save shows even if its name begins
// with a dot. Sorted by name, two listings can be compared directly.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// Null for no node at all, for a current shape that is not a facet shape, and for a shape without
// a mesh, so a caller can check everything with one test.
const HxFacetMesh* meshOf(const HxNode* node)
{
    const auto* shape = node ? qobject_cast<const HxFacetShape*>(HxShape::getCurrentShapeForNode(node)) : nullptr;
    return shape ? shape->getFacetMesh() : nullptr;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each row of
// one with a _data() partner. No test therefore sees the scene, files or mount of another. A new
// test must be declared among the private slots, or it is not run.
class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sceneRoundTripKeepsEverything();
    void emptySceneReplacesOpenScene();
    void deletedFacetsSurviveSaveAndOpen();
    void damagedSceneFileRefused_data();
    void damagedSceneFileRefused();
    void everyKindHasACodecAndComesBack();
    void saveLeavesOutRecordsThatDoNotFit_data();
    void saveLeavesOutRecordsThatDoNotFit();
    void saveIntoAMissingFolderIsRefused();
    void documentedExampleLoads();
    void olderVersionRead_data();
    void olderVersionRead();
    void pythonReaderReadsSavedFile();

    void objImportGroupsSurfacesAndMissingNormals();
    void objImportWithoutDefaultGroup();
    void objExportSeveralObjects();
    void objImportSplitsPolygons_data();
    void objImportSplitsPolygons();
    void objImportRefused_data();
    void objImportRefused();
    void objImportExtremeNumbers_data();
    void objImportExtremeNumbers();
    void objExportThenImportKeepsGroups();
    void objCornersSurviveEveryFile_data();
    void objCornersSurviveEveryFile();
    void objRefusesBadCornerData_data();
    void objRefusesBadCornerData();
    void objExportRefused();
    void saveKeepsLinkAndPermissions();
    void saveOntoFullDiskKeepsOldFile_data();
    void saveOntoFullDiskKeepsOldFile();
    void objExportReplacesBothOrNeither_data();
    void objExportReplacesBothOrNeither();

private:
    // Gives a path in the current test's temporary folder. Nothing is created, so a test can use
    // it just as well for a file that must not exist.
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString mountSmallDisk();

    std::unique_ptr<HxTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_smallDisk; // mounted while a test runs on it
};

// A folder on a 64 KiB filesystem of its own; empty, with `m_smallDisk` set,
// or why there is none.
QString TestFiles::mountSmallDisk()
{
    // Mounting needs root rights. The caller gets the reason as text and skips the test, so that
    // an ordinary user still has a passing run.
    if (::geteuid() != 0)
        return QStringLiteral("mounting a small filesystem needs root");
    const QString folder = path(QStringLiteral("small"));
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make %1").arg(folder);
    // A tmpfs lives in memory and stops at its size, so a full disk can be produced quickly
    // without touching the real one. The size is small enough to be filled with few writes.
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
        return QStringLiteral("mounting a tmpfs was refused: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Set once the mount has succeeded, and not before: cleanup() takes a name here as the sign
    // that there is something to unmount.
    m_smallDisk = folder;
    return QString();
}

void TestFiles::init()
{
    // A new environment brings an empty scene, which the tests that count nodes from zero rely on.
    m_env = std::make_unique<HxTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFiles::cleanup()
{
    if (!m_smallDisk.isEmpty()) {
        const QByteArray folder = QFile::encodeName(m_smallDisk);
        // Must come before the temporary folder is removed, because a mount point cannot be
        // deleted while something is mounted on it. If the normal unmount fails, as it does while
        // a file there is still open, the second call detaches the disk at once and lets the
        // kernel finish when the last user is gone.
        if (::umount2(folder.constData(), 0) != 0)
            QVERIFY2(::umount2(folder.constData(), MNT_DETACH) == 0, std::strerror(errno));
        m_smallDisk.clear();
    }
    // The environment and its scene go first, the folder with their files after it.
    m_env.reset();
    m_dir.reset();
}

void TestFiles::sceneRoundTripKeepsEverything()
{
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    // Taken as text, since loading deletes the nodes and a comparison by pointers would have
    // nothing left to compare with.
    const QStringList before = describe(scene);
    const QString first = path(QStringLiteral("first.hxs"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, first, &error), qPrintable(error));

    // Loading replaces the scene: nothing of the old nodes is left to answer for the new ones.
    QPointer<HxNode> oldFigure = scene->getNode(0);
    // The QPointer turns null by itself when the node is destroyed. The check after this line thus
    // proves that the old figure was deleted and not merely taken out of the scene.
    QVERIFY2(HxSceneFile::load(*scene, first, &error), qPrintable(error));
    QVERIFY(oldFigure.isNull());
    QCOMPARE(describe(scene), before);

    // Links are to the loaded nodes themselves.
    auto* figure = qobject_cast<HxSkeleton*>(scene->findNode(QStringLiteral("Figure")));
    auto* jacket = qobject_cast<HxSkeleton*>(scene->findNode(QStringLiteral("Jacket")));
    auto* chest = scene->findNode(QStringLiteral("chest"));
    QVERIFY(figure && jacket && chest);
    // describe() compares links by path alone, so a link to a different node with the same path
    // would look right. Here the pointers themselves must be equal.
    QCOMPARE(jacket->getFollowTarget(), figure);
    QCOMPARE(figure->getSelectionMap()->getPairNode(0), chest);
    QCOMPARE(scene->getPrimarySelection(), chest);
    const HxObject* object = figure->getObject();
    // Equal contents would not do: a change to the mesh of one shape must show in the other, so
    // both have to hold the same object.
    QCOMPARE(qobject_cast<HxFacetShape*>(object->getShape(0))->getFacetMesh(),
             qobject_cast<HxFacetShape*>(object->getShape(1))->getFacetMesh());
    // A label never set keeps following the name; one set stays put.
    HxNode* prop = scene->findNode(QStringLiteral("Prop"));
    // The prop was given no label, so its label must follow a new name after loading. The figure's
    // "Figure One" was set and must not. If the file did not keep the difference, one of the two
    // checks would fail.
    prop->setName(QStringLiteral("Renamed"));
    QCOMPARE(prop->getLabel(), QStringLiteral("Renamed"));
    figure->setName(QStringLiteral("Renamed"));
    QCOMPARE(figure->getLabel(), QStringLiteral("Figure One"));
    // The old names are put back, since the second save below must give the same bytes as the
    // first.
    prop->setName(QStringLiteral("Prop"));
    figure->setName(QStringLiteral("Figure"));

    // load -> save -> load: the same bytes, the same data.
    const QString second = path(QStringLiteral("second.hxs"));
    QVERIFY2(HxSceneFile::save(*scene, second, &error), qPrintable(error));
    // Equal bytes mean that ids, mesh order and block positions depend on the contents of the
    // scene alone, not on pointers or on the order of a hash.
    QCOMPARE(readAll(second), readAll(first));
    QVERIFY2(HxSceneFile::load(*scene, second, &error), qPrintable(error));
    QCOMPARE(describe(scene), before);
}

void TestFiles::deletedFacetsSurviveSaveAndOpen()
{
    HxScene* scene = m_env->scene();
    HxTestScene s = HxTestScene::build(scene);
    s.addGroups();
    s.addTopologyRecords();
    const QString file = path(QStringLiteral("figure.hxs"));
    QString error;
    // Saved and loaded before anything is deleted, because it is loading that gives the figure a
    // source file. The deletion below then has something to clear.
    QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));
    QVERIFY2(HxSceneFile::load(*scene, file, &error), qPrintable(error));
    // Loading has destroyed the nodes that the fixture pointed to, so s.figure and the shapes and
    // mesh below are fetched anew before s is used again.
    s.figure = qobject_cast<HxFigure*>(scene->findNode(QStringLiteral("Figure")));
    QVERIFY(s.figure);
    QCOMPARE(HxSceneAssetData::getSource(s.figure), QFileInfo(file).absoluteFilePath());
    QVERIFY(!scene->isModified());

    s.shape = qobject_cast<HxFacetShape*>(s.figure->getObject()->getCurrentShape());
    s.propShape = qobject_cast<HxFacetShape*>(scene->findNode(QStringLiteral("Prop"))->getObject()->getCurrentShape());
    s.mesh = s.shape->getFacetMesh();
    // Two of the eight facets are selected, which leaves six. Facet 3 lies in the middle, so the
    // numbers after it shift and the records that hold them must follow.
    s.select(0, {3, 7});
    s.figure->select(true);
    HxPGDeleteSelectedFacetsAction().executeAction(); // prompts are off
    QCOMPARE(s.shape->getFacetMesh()->getNumFacets(), 6);
    // With facets gone the figure no longer matches the file it came from, so its source is
    // cleared and the scene counts as modified. Saving and opening the result sets both right
    // again.
    QVERIFY(HxSceneAssetData::getSource(s.figure).isEmpty());
    QVERIFY(scene->isModified());
    const QStringList deleted = s.describeRecords();

    const QString saved = path(QStringLiteral("deleted.hxs"));
    QVERIFY2(HxSceneFile::save(*scene, saved, &error), qPrintable(error));
    QVERIFY2(HxSceneFile::load(*scene, saved, &error), qPrintable(error));
    s.figure = qobject_cast<HxFigure*>(scene->findNode(QStringLiteral("Figure")));
    s.shape = qobject_cast<HxFacetShape*>(s.figure->getObject()->getCurrentShape());
    s.propShape = qobject_cast<HxFacetShape*>(scene->findNode(QStringLiteral("Prop"))->getObject()->getCurrentShape());
    // The same groups, sets and lists hold the same elements: edges numbered
    // afresh on loading agree with the numbers the deletion gave them.
    QCOMPARE(s.describeRecords(), deleted);
    QCOMPARE(HxSceneAssetData::getSource(s.figure), QFileInfo(saved).absoluteFilePath());
    QVERIFY(!scene->isModified());
}

void TestFiles::emptySceneReplacesOpenScene()
{
    // A fresh environment has no nodes, so this writes a file with an empty scene. It is then
    // loaded over the rich one, which must leave neither a node nor a primary selection.
    HxScene* scene = m_env->scene();
    const QString empty = path(QStringLiteral("empty.hxs"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, empty, &error), qPrintable(error));
    buildRichScene(scene);
    QVERIFY2(HxSceneFile::load(*scene, empty, &error), qPrintable(error));
    QCOMPARE(scene->getNumNodes(), 0);
    QCOMPARE(scene->getPrimarySelection(), static_cast<HxNode*>(nullptr));
}

void TestFiles::damagedSceneFileRefused_data()
{
    // Morph 0 of the figure is Smile, the one with deltas on vertices 0 and 13. Its deltas are two
    // blocks in version 4, "vertices" and "offsets"; the version 3 rows further down meet a list
    // of [vertex, x, y, z] instead.
    const QString morphAt = QStringLiteral("nodes/0/object/modifiers/0/");
    // `where` is a slash-separated path into the rich scene's file as
    // unpacked() shows it, or one of: #truncate (the first half of the file),
    // #cut (the file less its last `value` bytes), #raw (`value` is the
    // whole file), #regression (`value` names a file of
    // fuzz/regressions/scene), #missing (no file at all). A `value` of "-"
    // removes the entry. A `where` that begins "v3:" is about the rich
    // scene's file of version 3, JSON text (tests/data/rich-v3.hxscene).
    QTest::addColumn<QString>("where");
    QTest::addColumn<QByteArray>("value");
    // Part of the message, mostly with the place in the file. The place is what tells that the
    // intended check refused the file: a mistake in the row or in packed() would bring up some
    // other message.
    QTest::addColumn<QString>("expected");

    QTest::newRow("truncated") << "v3:#truncate" << QByteArray() << "not a JSON document";
    // The header survives the cut and still names the full length of the description, so the check
    // of that length against the file is what fails, before any JSON is read.
    QTest::newRow("description cut short") << "#truncate" << QByteArray() << "header: the description's";
    // The size is passed along because the text contains a zero byte, at which a QByteArray made
    // from the pointer alone would end. Here 8 + 2 bytes make 10, two short of the 12 a header
    // needs.
    QTest::newRow("header cut short") << "#raw" << QByteArray("\x89hxscene\x10\0", 10) << "header: the file ends within its header (10 bytes)";
    // One byte is enough, as the last block ends with the file. The header and description are
    // intact, and it is the check of the block's range that has to notice.
    QTest::newRow("last block cut short") << "#cut" << QByteArray("1") << "run past the end of the block data";
    // The length says 4 and four bytes follow, so the header is right and the text of the
    // description is wrong: 12 + 4 gives the 16 bytes passed as the size.
    QTest::newRow("description not JSON") << "#raw" << QByteArray("\x89hxscene\x04\0\0\0{{{{", 16) << "the description is not a JSON document";
    QTest::newRow("version 3 as binary") << "version" << QByteArray("3") << "version: a file of version 3 is JSON text, not a binary file";
    QTest::newRow("version 4 as text") << "v3:version" << QByteArray("4") << "version: a file of version 4 is a binary file, not JSON text";
    QTest::newRow("empty file") << "#raw" << QByteArray() << "not a JSON document";
    QTest::newRow("not JSON") << "#raw" << QByteArray("v 0 0 0\nf 1 2 3\n") << "not a JSON document";
    QTest::newRow("JSON array") << "#raw" << QByteArray("[1, 2]") << "not a scene file";
    QTest::newRow("foreign JSON") << "#raw" << QByteArray(R"({"name": "x", "nodes": []})") << "format: missing";
    QTest::newRow("missing file") << "#missing" << QByteArray() << "does not exist";
    QTest::newRow("other format") << "format" << QByteArray(R"("gltf")") << "this is not a scene file";
    QTest::newRow("unknown version") << "version" << QByteArray("5")
                                     << "version: version 5 is not supported; this build reads versions 1 to 4";
    QTest::newRow("version before the first") << "version" << QByteArray("0") << "version 0 is not supported";
    QTest::newRow("version as text") << "version" << QByteArray(R"("1")") << "version: expected a whole number";
    QTest::newRow("nodes missing") << "nodes" << QByteArray("-") << "nodes: missing";
    QTest::newRow("unknown entry") << "nodes/0/colour" << QByteArray("1") << "nodes[0].colour: not a known entry";
    QTest::newRow("name not text") << "nodes/0/name" << QByteArray("7") << "nodes[0].name: expected a string";
    QTest::newRow("selected not bool") << "nodes/1/selected" << QByteArray("1") << "nodes[1].selected: expected true or false";
    QTest::newRow("short position") << "nodes/1/position" << QByteArray("[1, 2]") << "nodes[1].position: expected 3 entries, not 2";
    QTest::newRow("unknown node type") << "nodes/1/type" << QByteArray(R"("camera")") << "\"camera\" is not a node type";
    QTest::newRow("id twice") << "nodes/1/id" << QByteArray("1") << "nodes[1].id: id 1 is used twice";
    // JSON knows one kind of number, so a text file can hold 1.5 where an index belongs. A block
    // of int32 cannot, which is why the checks for fractions are made on the version 3 file.
    QTest::newRow("fractional index") << "v3:meshes/0/facets/0/corners/1" << QByteArray("1.5") << "corners[1]: expected a whole number";
    QTest::newRow("corner out of range") << "v3:meshes/0/facets/0/corners/0" << QByteArray("14")
                                         << "meshes[0].facets[0].corners[0]: index 14 is out of range: there are 14 vertices";
    QTest::newRow("corner negative") << "v3:meshes/0/facets/0/corners/0" << QByteArray("-1") << "index -1 is out of range";
    QTest::newRow("corner twice") << "v3:meshes/0/facets/0/corners" << QByteArray("[0, 1, 1]") << "vertex 1 is used twice";
    QTest::newRow("five corners") << "v3:meshes/0/facets/0/corners" << QByteArray("[0, 1, 2, 3, 4]") << "3 or 4 corners, not 5";
    QTest::newRow("face group out of range") << "v3:meshes/0/facets/6/faceGroup" << QByteArray("2")
                                             << "facets[6].faceGroup: index 2 is out of range: there are 2 face groups";
    QTest::newRow("material out of range") << "v3:meshes/0/facets/0/material" << QByteArray("9") << "material groups";
    QTest::newRow("face group twice") << "meshes/0/faceGroups" << QByteArray(R"(["default", "default"])") << "unique";
    QTest::newRow("flags short") << "v3:meshes/0/facetFlags" << QByteArray("[0]") << "1 flag bytes for 8 facets";
    QTest::newRow("flag past a byte") << "v3:meshes/0/edgeFlags/3" << QByteArray("256") << "edgeFlags[3]: 256 is out of range";
    // The largest float is about 3.4e38, so 1e39 is a correct JSON number and yet no coordinate.
    // The same value in a block arrives as infinity and has a row of its own.
    QTest::newRow("vertex past float") << "v3:meshes/0/vertices/0/1" << QByteArray("1e39") << "vertices[0][1]";
    // Both vertices exist, since 13 is the last of 14, but no facet has an edge between them.
    // Checking the numbers' range is therefore not enough.
    QTest::newRow("weight on no edge") << "v3:meshes/0/edgeWeights/0" << QByteArray("[0, 13, 1]") << "vertices 0 and 13 share no edge";
    // The blocks of a binary file: each is what its place asks for and lies within the file.
    QTest::newRow("block corner out of range") << "meshes/0/facets/0/0" << QByteArray("14")
                                               << "meshes[0].facets[0][0]: index 14 is out of range: there are 14 vertices in the mesh";
    QTest::newRow("block corner twice") << "meshes/0/facets/0/2" << QByteArray("1") << "meshes[0].facets[0][2]: vertex 1 is used twice";
    QTest::newRow("block fourth corner") << "meshes/0/facets/0/3" << QByteArray("-2") << "facets[0][3]: index -2 is out of range";
    QTest::newRow("block face group") << "meshes/0/facets/6/4" << QByteArray("2")
                                      << "meshes[0].facets[6][4]: index 2 is out of range: there are 2 face groups";
    QTest::newRow("block material") << "meshes/0/facets/0/5" << QByteArray("9") << "facets[0][5]: index 9 is out of range: there are 2 material groups";
    QTest::newRow("block flags short") << "meshes/0/facetFlags" << QByteArray("[0]") << "meshes[0].facetFlags: 1 flag bytes for 8 facets";
    // The mesh has 21 edges, numbered 0 to 20. Entry 21 is appended, so this is the list that is
    // one too long, the counterpart of the short one above.
    QTest::newRow("block edge flags long") << "meshes/0/edgeFlags/21" << QByteArray("0") << "meshes[0].edgeFlags: 22 flag bytes for 21 edges";
    QTest::newRow("block vertex not finite") << "meshes/0/vertices/0/1" << QByteArray("1e39")
                                             << "meshes[0].vertices[0][1]: inf is not a finite single-precision number";
    QTest::newRow("block weight vertex") << "meshes/0/vertexWeights/vertices/0" << QByteArray("14")
                                         << "meshes[0].vertexWeights.vertices[0]: index 14 is out of range";
    QTest::newRow("block weight on no edge") << "meshes/0/edgeWeights/edges/0" << QByteArray("[0, 13]")
                                             << "meshes[0].edgeWeights.edges[0]: vertices 0 and 13 share no edge";
    QTest::newRow("block weights unpaired") << "meshes/0/edgeWeights/weights/1" << QByteArray("1")
                                            << "meshes[0].edgeWeights.weights: 2 entries for 1 edges";
    QTest::newRow("texture coordinate index out of range") << "meshes/0/cornerTexCoords/0/2" << QByteArray("29")
                                                           << "meshes[0].cornerTexCoords[0][2]: index 29 is out of range: there are 29 texture coordinates";
    // Facet 6 is a triangle. Its entry for a fourth corner has to be -1, so even the valid normal
    // 0 is refused there.
    QTest::newRow("normal for a triangle's fourth corner") << "meshes/0/cornerNormals/6/3" << QByteArray("0")
                                                           << "meshes[0].cornerNormals[6][3]: a triangle has no corner 3: the entry is -1";
    QTest::newRow("corner indices for too few facets") << "meshes/0/cornerTexCoords" << QByteArray("[[0, 1, 2, 3]]")
                                                       << "meshes[0].cornerTexCoords: 1 entries for 8 facets";
    // The normals and the corners that refer to them are stored apart. Removing either one leaves
    // the other without meaning, so a reader must find both or neither.
    QTest::newRow("normals without their corners") << "meshes/0/cornerNormals" << QByteArray("-")
                                                   << "meshes[0].cornerNormals: missing: \"normals\" and \"cornerNormals\" go together";
    QTest::newRow("texture coordinate not finite") << "meshes/0/texCoords/3/1" << QByteArray("1e39")
                                                   << "meshes[0].texCoords[3][1]: inf is not a finite single-precision number";
    QTest::newRow("smoothing group negative") << "meshes/0/smoothingGroups/2" << QByteArray("-1")
                                              << "meshes[0].smoothingGroups[2]: -1 is not a smoothing group";
    QTest::newRow("smoothing groups for too few facets") << "meshes/0/smoothingGroups" << QByteArray("[1]")
                                                         << "meshes[0].smoothingGroups: 1 entries for 8 facets";
    QTest::newRow("corner data in a text file") << "v3:meshes/0/smoothingGroups" << QByteArray("[1]")
                                                << "meshes[0].smoothingGroups: not a known entry";
    QTest::newRow("library entry not text") << "nodes/0/object/shapes/0/surfaces/1/libraryEntry" << QByteArray("5")
                                            << "surfaces[1].libraryEntry: expected a string";
    QTest::newRow("block of another type") << "meshes/0/facetFlags/type" << QByteArray(R"("int32")")
                                           << "meshes[0].facetFlags.type: expected \"uint8\" values here, not \"int32\"";
    QTest::newRow("block of another element size") << "meshes/0/vertices/components" << QByteArray("2")
                                                   << "meshes[0].vertices.components: expected 3 values per element here, not 2";
    // 2147483647 elements of 3 values with 4 bytes each make 25769803764 bytes. That is more than
    // 32 bits can hold, so the size has to be worked out in a wider type for the message, and the
    // check, to come out right.
    QTest::newRow("block count past the file")
        << "meshes/0/vertices" << QByteArray(R"({"type": "float32", "components": 3, "count": 2147483647, "offset": 0})")
        << "meshes[0].vertices: the block's 25769803764 bytes at offset 0 run past the end of the block data";
    QTest::newRow("block offset past the file")
        << "meshes/0/facetFlags" << QByteArray(R"({"type": "uint8", "components": 1, "count": 8, "offset": 1000000})")
        << "meshes[0].facetFlags: the block's 8 bytes at offset 1000000 run past the end of the block data";
    // With a negative offset the end of the block, -8 + 8 = 0, would lie within the data. The
    // start has to be checked as well as the end.
    QTest::newRow("block offset negative")
        << "meshes/0/facetFlags" << QByteArray(R"({"type": "uint8", "components": 1, "count": 8, "offset": -8})")
        << "meshes[0].facetFlags.offset: -8 is out of range";
    QTest::newRow("block entry missing") << "meshes/0/facetFlags" << QByteArray(R"({"type": "uint8", "components": 1, "offset": 0})")
                                         << "meshes[0].facetFlags.count: missing";
    QTest::newRow("index list not a block") << "nodes/0/object/shapes/0/selectionSets/edges/0/indices" << QByteArray(R"("21")")
                                            << "selectionSets.edges[0].indices: expected a block of int32 values";
    QTest::newRow("block delta vertex out of range")
        << morphAt + "deltas/vertices/1" << QByteArray("14")
        << "modifiers[0].deltas.vertices[1]: index 14 is out of range: there are 14 vertices in the object's current mesh";
    // A list of deltas must rise strictly. 5 before 3 breaks the order, and in the next row 5
    // after 5 breaks it too, so the one rule also excludes duplicates.
    QTest::newRow("block deltas out of order") << morphAt + "deltas/vertices" << QByteArray("[5, 3]")
                                               << "deltas.vertices[1]: vertex 3 comes after vertex 5: deltas are listed by ascending vertex";
    QTest::newRow("block delta listed twice") << morphAt + "deltas/vertices" << QByteArray("[5, 5]")
                                              << "deltas.vertices[1]: vertex 5 comes after vertex 5";
    QTest::newRow("block delta offsets missing") << morphAt + "deltas/offsets" << QByteArray("-") << "modifiers[0].deltas.offsets: missing";
    QTest::newRow("block delta offset not finite") << morphAt + "deltas/offsets/0/2" << QByteArray("1e39")
                                                   << "modifiers[0].deltas.offsets[0][2]: inf is not a finite single-precision number";
    // The same number is fine in the figure's mesh of 14 vertices. The limit is that of the object
    // the morph belongs to, and the prop has three.
    QTest::newRow("block delta past the prop's mesh") << "nodes/1/object/modifiers/0/deltas/vertices/0" << QByteArray("3")
                                                      << "nodes[1].object.modifiers[0].deltas.vertices[0]: index 3 is out of range: there are 3 vertices";
    // The mesh is valid in itself, though empty. It is refused because the three meshes before it
    // are the ones that shapes use, and nothing would hold this one after loading.
    QTest::newRow("mesh unused") << "v3:meshes/3" << QByteArray(R"({"name": "x", "vertices": [], "vertexFlags": [],
        "vertexWeights": [], "faceGroups": ["default"], "materialGroups": ["default"], "facets": [], "facetFlags": [],
        "edgeFlags": [], "edgeWeights": []})") << "meshes[3]: no shape uses this mesh";
    QTest::newRow("mesh out of range") << "nodes/0/object/shapes/0/mesh" << QByteArray("7") << "mesh: index 7 is out of range";
    QTest::newRow("subdivision level") << "nodes/0/object/subdivisionLevel" << QByteArray("9") << "subdivisionLevel: 9 is out of range";
    QTest::newRow("current shape") << "nodes/0/object/currentShape" << QByteArray("2") << "currentShape: index 2 is out of range";
    QTest::newRow("surface twice") << "nodes/0/object/shapes/0/surfaces/1/name" << QByteArray(R"("default")") << "surfaces[1].name";
    QTest::newRow("surface colour") << "nodes/0/object/shapes/0/surfaces/1/color" << QByteArray(R"("red")")
                                    << "surfaces[1].color: a colour is written #rrggbb";
    QTest::newRow("selection set index") << "nodes/0/object/shapes/0/selectionSets/edges/0/indices" << QByteArray("[21]")
                                         << "selectionSets.edges[0].indices[0]: index 21 is out of range: there are 21 edges";
    QTest::newRow("region facet") << "nodes/0/object/shapes/0/regions/children/1/children/0/facets" << QByteArray("[8]")
                                  << "regions.children[1].children[0].facets[0]: index 8 is out of range";
    QTest::newRow("rigidity vertex") << "nodes/0/object/shapes/0/rigidityGroups/0/referenceVertices/1" << QByteArray("99")
                                     << "referenceVertices[1]: index 99";
    QTest::newRow("rigidity shape dangling") << "nodes/0/object/shapes/0/rigidityGroups/0/shapeFacets/1/node" << QByteArray("99")
                                             << "shapeFacets[1].node: there is no node with id 99";
    // Node 5 is the prop, whose only shape is number 0. Index 1 would be valid for the figure, so
    // the check must ask the node named in the entry.
    QTest::newRow("rigidity shape index") << "nodes/0/object/shapes/0/rigidityGroups/0/shapeFacets/1/shape" << QByteArray("1")
                                          << "shapeFacets[1].shape: index 1 is out of range: node 5 has 1 shapes";
    // The prop's mesh has one facet: the other shape's list is checked against that shape's mesh.
    QTest::newRow("rigidity facet of other shape") << "nodes/0/object/shapes/0/rigidityGroups/0/shapeFacets/1/referenceFacets"
                                                   << QByteArray("[1]") << "referenceFacets[0]: index 1 is out of range: there are 1 facets";
    QTest::newRow("follow target dangling") << "nodes/2/followTarget" << QByteArray("99") << "nodes[2].followTarget: there is no node with id 99";
    // The node exists, as 5 is the prop, but it is of the wrong type. The row before it covers an
    // id that does not exist at all.
    QTest::newRow("follow target not a figure") << "nodes/2/followTarget" << QByteArray("5") << "node 5 is not a figure";
    QTest::newRow("follow bone not a bone") << "nodes/2/children/0/followBone" << QByteArray("1") << "node 1 is not a bone";
    QTest::newRow("follow target on a plain node") << "nodes/1/followTarget" << QByteArray("1") << "only figures and rigid follow nodes have a follow target";
    QTest::newRow("pair dangling") << "nodes/0/selectionMap/0/node" << QByteArray("42") << "selectionMap[0].node: there is no node with id 42";
    QTest::newRow("bone with a map") << "nodes/0/children/0/selectionMap" << QByteArray("[]") << "a bone has no selection map";
    const QString morph = QStringLiteral("nodes/0/object/modifiers/0/");
    // The same place in the version 3 file. The prefix is taken off by damagedSceneFileRefused()
    // before the path is split.
    const QString v3Morph = QStringLiteral("v3:") + morph;
    QTest::newRow("modifiers missing") << "nodes/0/object/modifiers" << QByteArray("-") << "nodes[0].object.modifiers: missing";
    QTest::newRow("modifier type") << morph + "type" << QByteArray(R"("bend")")
                                   << "nodes[0].object.modifiers[0].type: \"bend\" is not a modifier type (morph, skinBinding, conditionalGraft)";
    QTest::newRow("unknown morph entry") << morph + "weight" << QByteArray("1") << "modifiers[0].weight: not a known entry";
    QTest::newRow("morph label missing") << morph + "label" << QByteArray("-") << "modifiers[0].label: missing";
    QTest::newRow("morph value past its range") << morph + "value" << QByteArray("1.5")
                                                << "modifiers[0].value: 1.5 is out of range (-1 to 1)";
    QTest::newRow("morph value not a number") << morph + "value" << QByteArray(R"("high")") << "modifiers[0].value: expected a number";
    QTest::newRow("favourite not bool") << morph + "favorite" << QByteArray("1") << "modifiers[0].favorite: expected true or false";
    QTest::newRow("deltas not a list") << v3Morph + "deltas" << QByteArray("{}") << "modifiers[0].deltas: expected an array";
    QTest::newRow("delta vertex out of range")
        << v3Morph + "deltas/1/0" << QByteArray("14")
        << "modifiers[0].deltas[1][0]: index 14 is out of range: there are 14 vertices in the object's current mesh";
    QTest::newRow("delta vertex fractional") << v3Morph + "deltas/0/0" << QByteArray("0.5") << "deltas[0][0]: expected a whole number";
    QTest::newRow("deltas out of order") << v3Morph + "deltas" << QByteArray("[[5, 0, 0, 1], [3, 0, 0, 1]]")
                                         << "deltas[1][0]: vertex 3 comes after vertex 5: deltas are listed by ascending vertex";
    QTest::newRow("delta listed twice") << v3Morph + "deltas" << QByteArray("[[5, 0, 0, 1], [5, 0, 1, 0]]")
                                        << "deltas[1][0]: vertex 5 comes after vertex 5";
    QTest::newRow("delta short") << v3Morph + "deltas/0" << QByteArray("[1, 0, 0]") << "modifiers[0].deltas[0]: expected 4 entries, not 3";
    QTest::newRow("delta offset past float") << v3Morph + "deltas/0/3" << QByteArray("1e39") << "modifiers[0].deltas[0][3]";
    QTest::newRow("delta offset not a number") << v3Morph + "deltas/0/2" << QByteArray("null") << "modifiers[0].deltas[0][2]: expected a number";
    // The prop's mesh has three vertices.
    QTest::newRow("delta past the prop's mesh") << "v3:nodes/1/object/modifiers/0/deltas/0/0" << QByteArray("3")
                                                << "nodes[1].object.modifiers[0].deltas[0][0]: index 3 is out of range: there are 3 vertices";
    QTest::newRow("primary dangling") << "primarySelection" << QByteArray("8") << "primarySelection: there is no node with id 8";

    // Follow chains never loop, and nothing follows itself.
    QTest::newRow("figure follows itself") << "nodes/2/followTarget" << QByteArray("6") << "nodes[2].followTarget: a figure does not follow itself";
    // The jacket, node 6, already follows the figure, node 1. Letting the figure follow the jacket
    // closes the loop, and the message names the second of the two links, where it becomes
    // complete.
    QTest::newRow("figures follow each other") << "nodes/0/followTarget" << QByteArray("6")
                                               << "nodes[2].followTarget: node 1 follows this figure, directly or through others";
    QTest::newRow("bone follows itself") << "nodes/2/children/0/followBone" << QByteArray("7")
                                         << "nodes[2].children[0].followBone: a bone does not follow itself";
    // The same for bones: node 7, the jacket's bone, follows node 2 in the figure. With node 2 set
    // to follow 7 the chain returns to where it began.
    QTest::newRow("bones follow each other") << "nodes/0/children/0/followBone" << QByteArray("7")
                                             << "nodes[2].children[0].followBone: node 2 follows this bone, directly or through others";
    QTest::newRow("self-following figure and bone") << "#regression" << QByteArray("self_follow.hxscene")
                                                    << "nodes[1].followTarget: a figure does not follow itself";
    // The hat's place: below the figure, its first bone and the second bone. It is node 4, so the
    // value 4 in the first of these rows is the node itself.
    const QString hat = QStringLiteral("nodes/0/children/0/children/0/children/0/");
    QTest::newRow("rigid follow node follows itself") << hat + "followTarget" << QByteArray("4")
                                                      << "children[0].followTarget: a rigid follow node does not follow itself";
    QTest::newRow("rigid follow target dangling") << hat + "followTarget" << QByteArray("99") << "followTarget: there is no node with id 99";
    QTest::newRow("rigid follow count missing") << hat + "vertexCount" << QByteArray("-") << "children[0].vertexCount: missing";
    QTest::newRow("rigid follow count negative") << hat + "facetCount" << QByteArray("-1") << "facetCount: -1 is out of range";
    QTest::newRow("reference facet out of range") << hat + "reference/0/referenceFacets/1" << QByteArray("8")
                                                  << "reference[0].referenceFacets[1]: index 8 is out of range: there are 8 facets";
    // Node 4 exists and is the hat. A reference needs a shape to number facets in, and the hat has
    // no object that could hold one.
    QTest::newRow("reference on a node without object") << hat + "reference/0/node" << QByteArray("4")
                                                        << "reference[0].node: node 4 has no object";
    QTest::newRow("reference with participants") << hat + "reference/0/participantFacets" << QByteArray("[]")
                                                 << "reference[0].participantFacets: not a known entry";
    // There is one entry already, for shape 1 of node 1, so index 1 appends another for the same
    // shape. Accepting it would let one list overwrite the other without a word.
    QTest::newRow("reference shape twice") << hat + "reference/1" << QByteArray(R"({"node": 1, "shape": 1, "referenceFacets": [2]})")
                                           << "reference[1]: shape 1 of node 1 is listed twice";
    QTest::newRow("figure entry on a rigid follow node") << hat + "fitting" << QByteArray("{}") << "children[0].fitting: not a known entry";
    // Fitting data: the numbers lie within the counts they were taken with.
    QTest::newRow("fitting on a plain node") << "nodes/1/fitting" << QByteArray("{}") << "nodes[1].fitting: not a known entry";
    QTest::newRow("fitting entry missing") << "nodes/2/fitting/weldTargetVertices" << QByteArray("-")
                                           << "nodes[2].fitting.weldTargetVertices: missing";
    QTest::newRow("fitting count negative") << "nodes/2/fitting/targetFacets" << QByteArray("-1")
                                            << "nodes[2].fitting.targetFacets: -1 is out of range";
    // The limit is the count stored with the data, 8, and not the figure's mesh as it is now. The
    // graft row below has the limit 7 for the same figure, because its data was taken with 7.
    QTest::newRow("hidden facet past the count") << "nodes/2/fitting/hiddenFacets/1" << QByteArray("8")
                                                 << "fitting.hiddenFacets[1]: index 8 is out of range: there are 8 facets in the target then";
    QTest::newRow("hidden facets out of order") << "nodes/2/fitting/hiddenFacets" << QByteArray("[5, 2]")
                                                << "fitting.hiddenFacets[1]: 2 comes after 5: the list is ascending";
    QTest::newRow("hidden facet twice") << "nodes/2/fitting/hiddenFacets" << QByteArray("[2, 2]") << "hiddenFacets[1]: 2 comes after 2";
    QTest::newRow("weld point past the count") << "nodes/2/fitting/weldPoints/0" << QByteArray("14")
                                               << "fitting.weldPoints[0]: index 14 is out of range: there are 14 vertices in the target then";
    QTest::newRow("visible not bool") << "nodes/1/visible" << QByteArray("0") << "nodes[1].visible: expected true or false";
    const QString graft = QStringLiteral("nodes/2/object/modifiers/1/");
    QTest::newRow("skin binding entry") << "nodes/2/object/modifiers/0/value" << QByteArray("1")
                                        << "nodes[2].object.modifiers[0].value: not a known entry";
    QTest::newRow("graft enable past its range") << graft + "enable/value" << QByteArray("2")
                                                 << "modifiers[1].enable.value: 2 is out of range (0 to 1)";
    QTest::newRow("graft enable label missing") << graft + "enable/label" << QByteArray("-") << "modifiers[1].enable.label: missing";
    QTest::newRow("graft fitting missing") << graft + "fitting" << QByteArray("-") << "modifiers[1].fitting: missing";
    QTest::newRow("graft hidden facet past the count") << graft + "fitting/hiddenFacets/0" << QByteArray("7")
                                                       << "modifiers[1].fitting.hiddenFacets[0]: index 7 is out of range: there are 7 facets";
    QTest::newRow("self-cull facet past the count") << graft + "selfCull/facets/0" << QByteArray("2")
                                                    << "modifiers[1].selfCull.facets[0]: index 2 is out of range: there are 2 facets in the figure then";
}

void TestFiles::damagedSceneFileRefused()
{
    QFETCH(QString, where);
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    QString error;
    // The prefix chooses which file is damaged: the stored one of version 3, changed as JSON text,
    // or the bytes of the scene just built, changed in its unpacked form.
    const bool text = where.startsWith(QLatin1String("v3:"));
    where.remove(0, text ? 3 : 0);
    const QByteArray good = text ? readAll(QFINDTESTDATA("data/rich-v3.hxscene")) : HxSceneFile::toBytes(*scene, &error);
    QVERIFY2(!good.isEmpty(), qPrintable(error));

    QByteArray bad;
    if (where == QLatin1String("#truncate")) {
        bad = good.left(good.size() / 2);
    } else if (where == QLatin1String("#cut")) {
        bad = good.left(good.size() - value.toInt());
    } else if (where == QLatin1String("#raw")) {
        bad = value;
    } else if (where == QLatin1String("#regression")) {
        bad = readAll(QFINDTESTDATA(QStringLiteral("../fuzz/regressions/scene/") + QString::fromLatin1(value)));
        QVERIFY(!bad.isEmpty());
    } else if (where != QLatin1String("#missing")) {
        // Undefined is what replaced() takes as the order to remove an entry. The value is read
        // inside brackets because a JSON document must be an array or an object, while a row may
        // hold a bare number or a string.
        const QJsonValue replacement = value == "-" ? QJsonValue(QJsonValue::Undefined)
                                                    : QJsonDocument::fromJson("[" + value + "]").array().at(0);
        // A row with broken JSON would give undefined as well and quietly remove the entry. This
        // stops such a row instead of letting it test something else.
        QVERIFY2(value == "-" || !replacement.isUndefined(), "the row's value is not JSON");
        const QStringList steps = where.split(QLatin1Char('/'));
        // For version 4 the file is taken apart, changed and packed again, so its blocks have
        // other offsets than the original. Nothing but the entry at the path should be wrong in
        // it.
        bad = text ? QJsonDocument(replaced(QJsonDocument::fromJson(good).object(), steps, replacement).toObject()).toJson()
                   : packed(replaced(unpacked(good), steps, replacement).toObject());
    }
    const QString file = path(QStringLiteral("damaged.hxs"));
    if (where != QLatin1String("#missing"))
        QVERIFY(writeAll(file, bad));

    // The description records the data and the list below the nodes themselves. Together they tell
    // a load that left the scene alone from one that replaced it by an equal copy.
    const QStringList before = describe(scene);
    QList<HxNode*> nodes;
    for (int i = 0; i < scene->getNumNodes(); ++i)
        nodes << scene->getNode(i);
    HxNode* primary = scene->getPrimarySelection();

    error.clear();
    QVERIFY(!HxSceneFile::load(*scene, file, &error));
    // The user must see which file was refused, written with the separators of the platform.
    QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
    QVERIFY2(error.contains(expected), qPrintable(error));

    // The very same nodes, holding the very same data.
    QCOMPARE(scene->getNumNodes(), nodes.size());
    for (int i = 0; i < nodes.size(); ++i)
        QCOMPARE(scene->getNode(i), nodes[i]);
    QCOMPARE(scene->getPrimarySelection(), primary);
    QCOMPARE(describe(scene), before);
}

// The scene file walks the table of a shape's data: every entry has its
// codec, and every record of every entry comes back from a file.
void TestFiles::everyKindHasACodecAndComesBack()
{
    // Checked in both directions: a kind without a codec would be lost in saving, and a codec
    // without a kind would not be reached by a walk of the table.
    for (const HxShapeDataKind* kind : HxShapeData::kinds())
        QVERIFY2(hxSceneCodec(kind->key()), qPrintable(QStringLiteral("the scene file has no codec for \"%1\"").arg(QLatin1String(kind->key()))));
    for (const HxSceneCodec* codec : hxSceneCodecs())
        QVERIFY2(HxShapeData::find(codec->key()), qPrintable(QStringLiteral("codec \"%1\" is of no kind").arg(QLatin1String(codec->key()))));
    // Each modifier type but the skin binding (which keeps no records) is one codec's.
    for (const HxSceneKeys::ModifierType& type : HxSceneKeys::c_modifierTypes) {
        // A modifier type with no codec could not be written, and one with two would have its
        // records claimed twice. The skin binding must have none.
        const int codecs = int(std::count_if(hxSceneCodecs().begin(), hxSceneCodecs().end(), [&](const HxSceneCodec* c) {
            return c->modifierType() && std::strcmp(c->modifierType(), type.name) == 0;
        }));
        QCOMPARE(codecs, std::strcmp(type.name, HxSceneKeys::c_skinBinding) == 0 ? 0 : 1);
    }

    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    const QStringList before = describeTable(scene);
    // The comparison at the end proves nothing for a kind that has no records. A new kind
    // therefore also needs an example in buildRichScene(), and this loop names the kind that lacks
    // one.
    for (const HxShapeDataKind* kind : HxShapeData::kinds()) {
        const QString key = QStringLiteral(" | %1 | ").arg(QLatin1String(kind->key()));
        QVERIFY2(std::any_of(before.begin(), before.end(), [&](const QString& line) { return line.contains(key); }),
                 qPrintable(QStringLiteral("the rich scene holds no records of \"%1\"").arg(QLatin1String(kind->key()))));
    }
    const QString file = path(QStringLiteral("table.hxs"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));
    QVERIFY2(HxSceneFile::load(*scene, file, &error), qPrintable(error));
    QCOMPARE(describeTable(scene), before);
}

void TestFiles::saveLeavesOutRecordsThatDoNotFit_data()
{
    // The number selects a case in the switch of the test below; the other two columns are the two
    // parts of the message, joined there as "record (owner)".
    QTest::addColumn<int>("misfit");
    QTest::addColumn<QString>("record"); // as the table names it
    QTest::addColumn<QString>("owner");

    QTest::newRow("selection set past the mesh") << 0 << "facet selection set Front" << "shape \"Default\" of node \"Figure\"";
    QTest::newRow("region past the mesh") << 1 << "region Left" << "shape \"Default\" of node \"Figure\"";
    QTest::newRow("rigidity facets past another shape's mesh")
        << 2 << "rigidity group Hands reference facets of Default" << "shape \"Default\" of node \"Figure\"";
    QTest::newRow("morph deltas past the mesh") << 3 << "deltas of morph Smile" << "node \"Figure\"";
    QTest::newRow("hidden facets past their count") << 4 << "hidden faces of Jacket" << "node \"Jacket\"";
    QTest::newRow("rigid follow reference past its count") << 5 << "reference facets of Hat" << "node \"Hat\"";
    // Within the count it was taken with, but past the mesh as it is now: no file could load it either.
    QTest::newRow("rigid follow reference past the mesh") << 6 << "reference facets of Hat" << "node \"Hat\"";
}

void TestFiles::saveLeavesOutRecordsThatDoNotFit()
{
    QFETCH(int, misfit);
    QFETCH(QString, record);
    QFETCH(QString, owner);

    HxScene* scene = m_env->scene();
    HxTestScene s = buildRichScene(scene);
    const QString file = path(QStringLiteral("scene.hxs"));
    QString error;
    // Starts with an entry on purpose of the check that follows: a save that leaves nothing out
    // has to empty the list and not just add nothing to it.
    QStringList leftOut{QStringLiteral("stale")};
    QVERIFY2(HxSceneFile::save(*scene, file, &error, &leftOut), qPrintable(error));
    QCOMPARE(leftOut, QStringList());

    // hxcore keeps whatever numbers it is given; the file must not.
    auto* hat = qobject_cast<HxRigidFollowNode*>(scene->findNode(QStringLiteral("Hat")));
    QVERIFY(hat);
    switch (misfit) {
    case 0:
        // The mesh has facets 0 to 7, so 8 is the first number past it. Front's other facets are
        // valid, yet the whole record is reported and left out.
        s.shape->findFacetSelectionGroup(QStringLiteral("Front"))->addIndex(8);
        break;
    case 1:
        s.shape->getGeometryRegion()->findRegion(QStringLiteral("Left"))->setRegionFacetIndices({0, 3, 8});
        break;
    case 2: {
        const int past[] = {0, 40};
        s.shape->findRigidityGroup(QStringLiteral("Hands"))->setReferenceFacetIndexes(s.propShape, past, 2);
        break;
    }
    case 3:
        // Vertex 14 is one past the last of the 14. The delta is added to the two that Smile has.
        qobject_cast<HxMorph*>(s.object->getModifier(0))->setDelta(14, QVector3D(1.0f, 0.0f, 0.0f));
        break;
    case 4:
        // The data was taken with 8 facets, so 9 is past its own count, whatever the figure's mesh
        // looks like now.
        s.jacket->setFollowTargetHiddenFaces({2, 5, 9});
        break;
    case 5: {
        const int past[] = {1, 999};
        hat->getGroup()->setReferenceFacetIndexes(s.object->getShape(1), past, 2);
        break;
    }
    case 6: {
        // With the facet count raised to 20, 15 passes the check against the count. The mesh has 8
        // facets, though, and reading checks against the mesh as well, so the writer has to test
        // both limits.
        const int past[] = {6, 15};
        hat->getGroup()->setReferenceFacetIndexes(s.object->getShape(1), past, 2);
        hat->setFacetCount(20);
        break;
    }
    }
    const QStringList before = describeTable(scene);
    const QByteArray good = readAll(file);

    // Saving succeeds although a record does not fit. What is left out is reported to the caller
    // instead, so that the rest of the scene is not held back by one bad list.
    QVERIFY2(HxSceneFile::save(*scene, file, &error, &leftOut), qPrintable(error));
    QCOMPARE(leftOut, QStringList{QStringLiteral("%1 (%2)").arg(record, owner)});
    QVERIFY(readAll(file) != good);
    QVERIFY2(HxSceneFile::load(*scene, file, &error), qPrintable(error));
    // Everything else is back; the record is not, or is back without its elements.
    const auto without = [&](QStringList lines, bool onlyEmpty) {
        // Removes the lines of the misfit record, either wholly or just those with an empty index
        // list. The bar after the name keeps a record whose name merely begins the same way.
        lines.erase(std::remove_if(lines.begin(), lines.end(), [&](const QString& line) {
                        return line.startsWith(record + QStringLiteral(" | ")) && (!onlyEmpty || line.endsWith(QLatin1String("| {}")));
                    }),
                    lines.end());
        return lines;
    };
    const QStringList after = describeTable(scene);
    // The scene after loading, less empty lines of the record, must equal the scene before without
    // the record. Had some of its elements come back, its line would stay on the left and the two
    // would differ. The next check says the same about the loaded scene alone.
    QCOMPARE(without(after, true), without(before, false));
    QCOMPARE(without(after, false).size(), without(after, true).size());
    // What was loaded fits its meshes, so saving it again reports nothing: the loss happens once
    // and does not go on from save to save.
    QVERIFY(HxShapeData::misfits(scene).isEmpty());
    QVERIFY2(HxSceneFile::save(*scene, file, &error, &leftOut), qPrintable(error));
    QCOMPARE(leftOut, QStringList());
}

void TestFiles::saveIntoAMissingFolderIsRefused()
{
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    // None of the three folders exists. Saving must not create them, and the message has to name
    // the full path that was asked for.
    const QString nowhere = path(QStringLiteral("no/such/folder/scene.hxs"));
    QString error;
    QVERIFY(!HxSceneFile::save(*scene, nowhere, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(nowhere)), qPrintable(error));
    QVERIFY(!QFile::exists(nowhere));
}

void TestFiles::documentedExampleLoads()
{
    const QString doc = QFINDTESTDATA("../docs/scene-format.md");
    QVERIFY(!doc.isEmpty());
    const QByteArray text = readAll(doc);
    // The example as version 3 wrote it, then the description of the same scene in version 4.
    QList<QByteArray> examples;
    // The opening mark with its line end is 8 bytes long, so the text begins at start + 8. The + 1
    // in the length takes in the line end before the closing mark, and the comparison at the end
    // of the test expects it.
    for (int start = text.indexOf("```json\n"); start >= 0; start = text.indexOf("```json\n", start + 1)) {
        const int end = text.indexOf("\n```", start);
        examples << text.mid(start + 8, end - start - 8 + 1);
    }
    QCOMPARE(examples.size(), 2);
    const QByteArray& example = examples[0];

    HxScene* scene = m_env->scene();
    QString error;
    QVERIFY2(HxSceneFile::fromBytes(*scene, example, QStringLiteral("example"), &error), qPrintable(error));
    auto* figure = qobject_cast<HxSkeleton*>(scene->findNode(QStringLiteral("Figure")));
    QVERIFY(figure);
    const HxFacetMesh* mesh = meshOf(figure);
    QVERIFY(mesh);
    QCOMPARE(mesh->getFaceGroupNames(), QStringList({QStringLiteral("default"), QStringLiteral("Head")}));
    // The description shown is the writer's own, to the byte but the padding.
    const QByteArray description = descriptionOf(HxSceneFile::toBytes(*scene, &error));
    QVERIFY2(!description.isEmpty(), qPrintable(error));
    // The writer fills the description up with spaces, which the document does not show. They are
    // trimmed, and the one line end that the example keeps is added. Everything else must be
    // equal, so a change to the writer's output needs the same change in the document.
    QCOMPARE(QString::fromUtf8(description).trimmed() + QLatin1Char('\n'), QString::fromUtf8(examples[1]));
}

void TestFiles::olderVersionRead_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("where"); // an entry the version did not know, as in damagedSceneFileRefused
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    // In version 3 an index list is a plain array. The reference here would be well formed in
    // version 4, so it is the file's version that decides which form is right.
    QTest::newRow("version 3: lists are arrays") << 3 << "nodes/0/object/shapes/0/selectionSets/edges/0/indices"
                                                 << QByteArray(R"({"type": "int32", "components": 1, "count": 0, "offset": 0})")
                                                 << "selectionSets.edges[0].indices: expected an array";
    QTest::newRow("version 1: no modifiers") << 1 << "nodes/0/object/modifiers" << QByteArray("[]")
                                             << "nodes[0].object.modifiers: not a known entry";
    QTest::newRow("version 2: no fitting data") << 2 << "nodes/2/fitting" << QByteArray("{}") << "nodes[2].fitting: not a known entry";
    QTest::newRow("version 2: no hidden nodes") << 2 << "nodes/1/visible" << QByteArray("false") << "nodes[1].visible: not a known entry";
    QTest::newRow("version 2: rigid follow counts") << 2 << "nodes/0/children/0/children/0/children/0/vertexCount" << QByteArray("14")
                                                    << "nodes[0].children[0].children[0].children[0].vertexCount: not a known entry";
    // The message differs from that of version 3 and later, where rigid follow nodes are named
    // too: version 2 had follow targets for figures alone.
    QTest::newRow("version 2: rigid follow target") << 2 << "nodes/0/children/0/children/0/children/0/followTarget" << QByteArray("1")
                                                    << "children[0].followTarget: only figures have a follow target";
    // Replaces the whole first modifier, a morph, by a skin binding that is complete in itself.
    // The list of known types in the message has shrunk to one for this version.
    QTest::newRow("version 2: only morphs") << 2 << "nodes/0/object/modifiers/0"
                                            << QByteArray(R"({"type": "skinBinding", "name": "s", "label": "s"})")
                                            << "nodes[0].object.modifiers[0].type: \"skinBinding\" is not a modifier type (morph)";
}

void TestFiles::olderVersionRead()
{
    QFETCH(int, version);
    QFETCH(QString, where);
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    QString error;
    // The rich scene as version 3 wrote it, JSON text: older versions differ from it only by what they lack.
    QJsonObject document = QJsonDocument::fromJson(readAll(QFINDTESTDATA("data/rich-v3.hxscene"))).object();
    QVERIFY(!document.isEmpty());
    // For version 3 this leaves the contents as they are, and the file is read in the form it was
    // stored in.
    document = asVersion(document, version).toObject();
    const QByteArray oldFile = QJsonDocument(document).toJson();

    // What it holds: the scene without what the version could not keep.
    stripToVersion(scene, version);
    // Taken from the scene built in memory and reduced, not from the file, so that the reader is
    // measured against something it did not produce itself.
    const QStringList expectedScene = describe(scene);
    scene->clear();
    QVERIFY2(HxSceneFile::fromBytes(*scene, oldFile, QStringLiteral("old"), &error), qPrintable(error));
    QCOMPARE(describe(scene), expectedScene);
    // Saved again, it is a file of the newest version.
    QCOMPARE(unpacked(HxSceneFile::toBytes(*scene, &error)).value(QStringLiteral("version")).toInt(),
             HxSceneFile::c_version);

    // An entry the version did not know is refused like any unknown one.
    const QJsonValue entry = QJsonDocument::fromJson("[" + value + "]").array().at(0);
    // The document of this version with one entry added that is valid in a later one. The scene
    // loaded above must stay as it is when the file is refused, as the last check shows.
    const QJsonObject withEntry = replaced(document, where.split(QLatin1Char('/')), entry).toObject();
    QVERIFY(!HxSceneFile::fromBytes(*scene, QJsonDocument(withEntry).toJson(), QStringLiteral("old"), &error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    QCOMPARE(describe(scene), expectedScene);
}

// docs/hxscene_reader.py, the format's reader in another language, reads
// what the program saved: every mesh's arrays, a set's indices, a morph's deltas.
void TestFiles::pythonReaderReadsSavedFile()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QVERIFY2(!python.isEmpty(), "python3 is not installed (bash scripts/setup installs it)");
    const QString reader = QFINDTESTDATA("../docs/hxscene_reader.py");
    QVERIFY(!reader.isEmpty());
    HxScene* scene = m_env->scene();
    HxTestScene s = buildRichScene(scene);
    const QString file = path(QStringLiteral("rich.hxscene"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));

    QProcess process;
    process.start(python, {reader, file});
    QVERIFY(process.waitForFinished(30000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    // The script prints a single JSON object to its standard output, with the block values already
    // written out as arrays. Its errors go to the other channel and are shown if it fails.
    const QJsonObject read = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    QCOMPARE(read.value(QStringLiteral("version")).toInt(), HxSceneFile::c_version);

    // Meshes are listed in the order shapes first use them.
    QList<const HxFacetMesh*> meshes;
    // Rebuilds the writer's mesh order with the same walk, counting a shared mesh once. The scene
    // was not loaded again, so these are the original meshes and are compared with what the script
    // read.
    forEachNode(scene, [&meshes](HxNode* n) {
        const HxObject* object = n->HxNode::getObject();
        for (int i = 0; object && i < object->getNumShapes(); ++i) {
            const auto* shape = qobject_cast<const HxFacetShape*>(object->getShape(i));
            if (shape && shape->getFacetMesh() && !meshes.contains(shape->getFacetMesh()))
                meshes << shape->getFacetMesh();
        }
    });
    const QJsonArray readMeshes = read.value(QStringLiteral("meshes")).toArray();
    QCOMPARE(readMeshes.size(), meshes.size());
    for (int m = 0; m < meshes.size(); ++m) {
        const HxFacetMesh* mesh = meshes[m];
        const QJsonObject o = readMeshes.at(m).toObject();
        QCOMPARE(o.value(QStringLiteral("name")).toString(), mesh->getName());
        const QJsonArray vertices = o.value(QStringLiteral("vertices")).toArray();
        QCOMPARE(vertices.size(), mesh->getNumVertices());
        for (int v = 0; v < vertices.size(); ++v) {
            const QJsonArray p = vertices.at(v).toArray();
            // A float passes through a JSON double without loss, so casting back gives the same
            // float and the coordinates can be compared directly.
            QCOMPARE(QVector3D(float(p.at(0).toDouble()), float(p.at(1).toDouble()), float(p.at(2).toDouble())), mesh->getVertex(v));
        }
        const QJsonArray facets = o.value(QStringLiteral("facets")).toArray();
        QCOMPARE(facets.size(), mesh->getNumFacets());
        const QJsonArray facetFlags = o.value(QStringLiteral("facetFlags")).toArray();
        for (int f = 0; f < facets.size(); ++f) {
            const QJsonArray r = facets.at(f).toArray();
            const HxFacet& facet = mesh->getFacet(f);
            Corners corners;
            // Stops at the first negative entry, which for a triangle is the fourth. The record
            // has six numbers: the four corners, then the face group and the material group,
            // compared below as entries 4 and 5.
            for (int k = 0; k < 4 && r.at(k).toInt() >= 0; ++k)
                corners << r.at(k).toInt();
            QCOMPARE(corners, Corners(facet.m_vertIndices, facet.m_vertIndices + facet.getNumVertices()));
            QCOMPARE(r.at(4).toInt(), int(facet.m_faceGroupIndex));
            QCOMPARE(r.at(5).toInt(), int(facet.m_materialIndex));
            QCOMPARE(facetFlags.at(f).toInt(), int(mesh->getFacetFlagsPtr()[f]));
        }
        QCOMPARE(o.value(QStringLiteral("edgeFlags")).toArray().size(), mesh->getNumEdges());
        // Corner attributes: the texture coordinate of every corner, by value.
        const QJsonArray texCoords = o.value(QStringLiteral("texCoords")).toArray();
        const QJsonArray cornerTexCoords = o.value(QStringLiteral("cornerTexCoords")).toArray();
        // A mesh without corner attributes must leave the list out, and one with them must have
        // it. Without this check a missing list would simply make the loop below run zero times.
        QCOMPARE(cornerTexCoords.isEmpty(), !mesh->getCornerAttributes());
        for (int f = 0; f < cornerTexCoords.size(); ++f) {
            for (int k = 0; k < 4; ++k) {
                // The index must equal the mesh's own, -1 for no coordinate included. The mesh
                // keeps two floats for each coordinate, so the first part of coordinate t is at 2
                // * t, and that one is compared.
                const int t = cornerTexCoords.at(f).toArray().at(k).toInt();
                QCOMPARE(t, mesh->getCornerTexCoord(f, k));
                if (t >= 0)
                    QCOMPARE(float(texCoords.at(t).toArray().at(0).toDouble()), mesh->getCornerAttributes()->texCoords[2 * t]);
            }
        }
    }
    const QJsonObject shape = read.value(QStringLiteral("nodes")).toArray().at(0).toObject().value(QStringLiteral("object"))
                                  .toObject().value(QStringLiteral("shapes")).toArray().at(0).toObject();
    const QJsonObject set = shape.value(QStringLiteral("selectionSets")).toObject().value(QStringLiteral("facets")).toArray().at(0).toObject();
    QCOMPARE(set.value(QStringLiteral("name")).toString(), QStringLiteral("Front"));
    QVector<int> indices;
    for (const QJsonValue& i : set.value(QStringLiteral("indices")).toArray())
        indices << i.toInt();
    QCOMPARE(indices, s.shape->findFacetSelectionGroup(QStringLiteral("Front"))->getIndices());
    const QJsonObject deltas = read.value(QStringLiteral("nodes")).toArray().at(0).toObject().value(QStringLiteral("object"))
                                   .toObject().value(QStringLiteral("modifiers")).toArray().at(0).toObject().value(QStringLiteral("deltas")).toObject();
    // The scene still holds the objects that buildRichScene() made, as this test does not load the
    // file, so s may be used to the end.
    const auto* smile = qobject_cast<HxMorph*>(s.object->getModifier(0));
    QVERIFY(smile);
    const QJsonArray deltaVertices = deltas.value(QStringLiteral("vertices")).toArray();
    const QJsonArray offsets = deltas.value(QStringLiteral("offsets")).toArray();
    QCOMPARE(deltaVertices.size(), smile->getNumDeltas());
    QCOMPARE(offsets.size(), smile->getNumDeltas());
    for (int d = 0; d < smile->getNumDeltas(); ++d) {
        QCOMPARE(deltaVertices.at(d).toInt(), smile->getDeltaVerticesPtr()[d]);
        // Compares the third part of each offset, at 3 * d + 2. For Smile that is 0.1 on vertex 0
        // and 7e-8 on vertex 13.
        QCOMPARE(float(offsets.at(d).toArray().at(2).toDouble()), smile->getDeltaOffsetsPtr()[3 * d + 2]);
    }
}

void TestFiles::objImportGroupsSurfacesAndMissingNormals()
{
    const QString file = path(QStringLiteral("model.obj"));
    QVERIFY(writeAll(file, QByteArray(R"(# groups, surfaces, a hexagon, corners with and without normals
mtllib not-there.mtl
v 0 0 0
v 1 0 0
v 2 0 0
v 0 1 0
v 1 1 0
v 2 1 0
v 0 2 0
v 1 2 0
v 2 2 0
vt 0 0
vn 0 0 1
o Torso
usemtl Skin
f 1 2 5 4
f 2//1 3//1 6//1 5//1
g Left Arm
usemtl Cloth
f 4/1/1 5/1/1 6/1/1 9/1/1 8/1/1 7/1/1
g
f -3 -2 -1
g Torso
usemtl Skin
f 1/1 2/1 3/1
)")));

    HxScene* scene = m_env->scene();
    QString error;
    // This form of the import adds the node to the scene, which keeps it. The form without a
    // scene, used further down, hands the node to the caller.
    HxNode* node = HxObjFile::importFile(*scene, file, &error);
    QVERIFY2(node, qPrintable(error));
    QCOMPARE(scene->getNumNodes(), 1);
    QCOMPARE(scene->getNode(0), node);
    // The node is named after the file, less its extension. The "o Torso" line gives a face group
    // instead.
    QCOMPARE(node->getName(), QStringLiteral("model"));
    const auto* shape = qobject_cast<const HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
    QVERIFY(shape);
    const HxFacetMesh* mesh = shape->getFacetMesh();
    QCOMPARE(mesh->getNumVertices(), 9);
    QCOMPARE(mesh->getVertex(8), QVector3D(2, 2, 0));

    // OBJ counts from 1, the mesh from 0. The hexagon 4 5 6 9 8 7 becomes 3 4 5 8 7 6 and is split
    // into {3,4,5,8} and {3,8,7,6}. The face "-3 -2 -1" counts back from the nine vertices read so
    // far and gives {6,7,8}.
    QCOMPARE(facetCorners(mesh), QVector<Corners>({{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 5, 8}, {3, 8, 7, 6}, {6, 7, 8}, {0, 1, 2}}));
    // Face group 0 always exists; the rest in the order faces first use them.
    QCOMPARE(mesh->getFaceGroupNames(), QStringList({QStringLiteral("default"), QStringLiteral("Torso"), QStringLiteral("Left Arm")}));
    // The numbers are those of the facets after splitting, so the hexagon takes two of them, 2 and
    // 3. A "g" without a name leads back to the default group, and naming Torso again goes on with
    // the first group of that name instead of making another.
    QCOMPARE(groupMembers(mesh, true), (QMap<QString, QVector<int>>{{QStringLiteral("default"), {4}},
                                                                     {QStringLiteral("Torso"), {0, 1, 5}},
                                                                     {QStringLiteral("Left Arm"), {2, 3}}}));
    // Every face named its surface, so there is no empty default surface; usemtl outlasts g.
    QCOMPARE(shape->getMaterialNames(), QStringList({QStringLiteral("Skin"), QStringLiteral("Cloth")}));
    QCOMPARE(groupMembers(mesh, false), (QMap<QString, QVector<int>>{{QStringLiteral("Skin"), {0, 1, 5}},
                                                                      {QStringLiteral("Cloth"), {2, 3, 4}}}));
}

// Every face names its group: the first group takes the place of the default one, none is left empty.
void TestFiles::objImportWithoutDefaultGroup()
{
    const QString file = path(QStringLiteral("named.obj"));
    QVERIFY(writeAll(file, QByteArray("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
                                      "g Torso\nf 1 2 3 4\ng Arm\nf 2 5 6 3\ng Torso\nf 1 2 3\n")));
    QString error;
    // The caller owns the imported node here, so the unique_ptr deletes it at the end of the test
    // and no scene is involved.
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* mesh = meshOf(node.get());
    QCOMPARE(mesh->getFaceGroupNames(), QStringList({QStringLiteral("Torso"), QStringLiteral("Arm")}));
    QCOMPARE(groupMembers(mesh, true), (QMap<QString, QVector<int>>{{QStringLiteral("Torso"), {0, 2}},
                                                                     {QStringLiteral("Arm"), {1}}}));
}

void TestFiles::objExportSeveralObjects()
{
    HxTestScene s = HxTestScene::build(m_env->scene());
    s.addGroups();
    // A surface with a colour of its own keeps it; the others are grey, and said to be.
    s.shape->getMaterial(s.shape->findMaterialIndex(QStringLiteral("Skin")))->setColor(QColor(255, 0, 0));
    const QString file = path(QStringLiteral("both.obj"));
    QString error;
    QStringList grey;
    // The two objects go into one file. The last argument receives the surfaces that had no colour
    // of their own and were written grey.
    QVERIFY2(HxObjFile::exportObjects({{QStringLiteral("Figure"), s.shape}, {QStringLiteral("Prop"), s.propShape}}, file, &error, &grey),
             qPrintable(error));
    const QByteArray obj = readAll(file);
    const QByteArray mtl = readAll(HxObjFile::materialLibraryFile(file));
    QVERIFY(obj.contains("\no Figure\nv "));
    QVERIFY(obj.contains("\no Prop\nv "));
    // The prop's corners count on from the figure's 14 vertices.
    const QByteArray prop = obj.mid(obj.indexOf("\no Prop\n"));
    // Vertex numbers run through the whole file and start at 1, so the prop's vertices 0, 1 and 2
    // are written as 14 + 1, 14 + 2 and 14 + 3.
    QVERIFY2(prop.contains("\nf 15 16 17\n"), prop.constData());
    QVERIFY(mtl.contains("newmtl Skin\nKd 1 0 0\n"));
    QVERIFY(mtl.contains(QByteArray("newmtl default\nKd ") + HxObjFile::c_neutralGrey + '\n'));
    // Both objects have a surface named default. The library defines it once, and the list of grey
    // surfaces names it once too.
    QCOMPARE(mtl.count("newmtl default"), 1);
    QCOMPARE(grey, QStringList{QStringLiteral("default")});

    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    // Reading the file back gives a single node with a single mesh that holds the facets of both
    // objects.
    QCOMPARE(meshOf(node.get())->getNumFacets(), s.mesh->getNumFacets() + s.propShape->getFacetMesh()->getNumFacets());
}

void TestFiles::objImportSplitsPolygons_data()
{
    QTest::addColumn<int>("corners");
    // The expected split is a fan of quads from corner 0, each taking two new corners and sharing
    // one with the quad before. An odd number of corners ends in a triangle: five give {0,1,2,3}
    // and {0,3,4}. A face of n corners thus makes (n - 1) / 2 facets, rounded down, so ten give
    // four.
    QTest::addColumn<QVector<Corners>>("facets");
    QTest::newRow("triangle") << 3 << QVector<Corners>{{0, 1, 2}};
    QTest::newRow("quad") << 4 << QVector<Corners>{{0, 1, 2, 3}};
    QTest::newRow("pentagon") << 5 << QVector<Corners>{{0, 1, 2, 3}, {0, 3, 4}};
    QTest::newRow("hexagon") << 6 << QVector<Corners>{{0, 1, 2, 3}, {0, 3, 4, 5}};
    QTest::newRow("heptagon") << 7 << QVector<Corners>{{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6}};
    QTest::newRow("decagon") << 10 << QVector<Corners>{{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 7}, {0, 7, 8, 9}};
}

void TestFiles::objImportSplitsPolygons()
{
    QFETCH(int, corners);
    QFETCH(QVector<Corners>, facets);
    QByteArray obj = "g Ring\n";
    QByteArray face = "f";
    for (int i = 0; i < corners; ++i) {
        // Places the corners evenly on a circle, so the polygon is convex and its corners are all
        // different. The face lists them from 1 in order.
        const double angle = 2 * M_PI * i / corners;
        obj += "v " + QByteArray::number(std::cos(angle)) + ' ' + QByteArray::number(std::sin(angle)) + " 0\n";
        face += ' ' + QByteArray::number(i + 1);
    }
    const QString file = path(QStringLiteral("ring.obj"));
    QVERIFY(writeAll(file, obj + face + '\n'));

    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* mesh = meshOf(node.get());
    QCOMPARE(facetCorners(mesh), facets);
    // Every part of the split face must land in the face's group, not just the first.
    QCOMPARE(mesh->findFaceGroup(QStringLiteral("Ring"))->count(), facets.size());
}

void TestFiles::objImportRefused_data()
{
    // `content` is the file; "#missing" writes none, "#folder" makes a folder of that name.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    const QByteArray triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    QTest::newRow("missing") << QByteArray("#missing") << "the file does not exist";
    QTest::newRow("folder") << QByteArray("#folder") << "it is a folder";
    QTest::newRow("empty") << QByteArray() << "it holds no faces";
    QTest::newRow("vertices only") << triangle << "it holds no faces";
    // The text is split after \x7f because the E that follows would otherwise be read as another
    // hexadecimal digit. The size is given because of the zero bytes inside.
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe", 12) << "it holds no faces";
    // Checked against the vertices of the whole file, so the message can say how many there are.
    // The face is counted from 1, as the vertices are.
    QTest::newRow("vertex past the end") << triangle + "f 1 2 4\n" << "face 1 refers to vertex 4, but the file has 3 vertices";
    QTest::newRow("vertex zero") << triangle + "f 1 2 3\nf 0 1 2\n" << "face 2 has a corner without a valid vertex index";
    QTest::newRow("not a number") << triangle + "f a b c\n" << "face 1 has a corner without a valid vertex index";
    // With three vertices -3 is the first, and -4 would lie before it. Zero, in the row above, is
    // no valid index in either way of counting.
    QTest::newRow("relative too far") << triangle + "f -4 -2 -1\n" << "face 1 has a corner without a valid vertex index";
    QTest::newRow("corner twice") << triangle + "f 1 2 2\n" << "face 1 uses vertex 2 twice";
    QTest::newRow("two corners") << triangle + "f 1 2\n" << "face 1 has 2 corners";
}

void TestFiles::objImportRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    const QString file = path(QStringLiteral("broken.obj"));
    if (content == "#folder")
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("broken.obj")));
    else if (content != "#missing")
        QVERIFY(writeAll(file, content));

    HxScene* scene = m_env->scene();
    QString error;
    // A refused file must leave the scene empty, so no node may be added before the whole file has
    // been checked.
    QVERIFY(!HxObjFile::importFile(*scene, file, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    QCOMPARE(scene->getNumNodes(), 0);
}

void TestFiles::objImportExtremeNumbers_data()
{
    // `line` comes first, then a triangle and its face; `refusal` is empty
    // for a file that loads, with `first` its first vertex.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QVector3D>("first");
    // 2147483648 is one more than an int can hold. The number would be zero whatever its exponent,
    // and it is refused all the same, so the exponent is judged before the value.
    QTest::newRow("exponent past int") << QByteArray("v 0e2147483648 0 0") << "line 1: the number \"0e2147483648\" has an exponent out of range" << QVector3D();
    QTest::newRow("exponent below int") << QByteArray("v 1 -1e-2147483649 0") << "line 1: the number \"-1e-2147483649\" has an exponent out of range" << QVector3D();
    QTest::newRow("exponent far past int") << QByteArray("v 1 2 3e99999999999") << "line 1: the number \"3e99999999999\" has an exponent out of range" << QVector3D();
    QTest::newRow("past single precision") << QByteArray("v 0 1e39 0") << "line 1: vertex 1 is not a finite position" << QVector3D();
    QTest::newRow("later line, mixed line ends") << QByteArray("# numbers\r\n\r\nv 1 1 1\rv 1 1e39 1") << "line 4: vertex 2 is not a finite position" << QVector3D();
    QTest::newRow("long exponent") << QByteArray("v 1e+") + QByteArray(60, '7') << "line 1: the number \"1e+7777777777777777777777777777777777777...\" has an exponent out of range" << QVector3D();
    // Too small for a float, 2e-50 is rounded to zero and accepted. Too large is refused, as there
    // is no finite value to stand for it. The capital E is valid too, and 1.5E+2 is 150.
    QTest::newRow("below single precision") << QByteArray("v 2e-50 1.5E+2 0") << QString() << QVector3D(0, 150, 0);
    // The length of an exponent says nothing about its size: with its leading zeros this one is 2,
    // so the number is 100 and the file loads.
    QTest::newRow("exponent with leading zeros") << QByteArray("v 1e00000000000002 0 -4") << QString() << QVector3D(100, 0, -4);
    // Normals and texture coordinates are kept: their numbers are checked alike.
    QTest::newRow("normal's exponent past int") << QByteArray("vn 0e2147483648 0 1") << "line 1: the number \"0e2147483648\" has an exponent out of range" << QVector3D();
    QTest::newRow("texture coordinate past single precision") << QByteArray("vt 0.5 1e39") << "line 1: texture coordinate 1 is not finite" << QVector3D();
    QTest::newRow("normal past single precision, after one") << QByteArray("vn 0 0 1\nvn 0 -1e39 0") << "line 2: normal 2 is not finite" << QVector3D();
}

void TestFiles::objImportExtremeNumbers()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, refusal);
    QFETCH(QVector3D, first);
    const QString file = path(QStringLiteral("numbers.obj"));
    // The tested line comes first, so the line numbers in the messages are those of the row alone,
    // and the vertex it defines is vertex 0 of the mesh.
    QVERIFY(writeAll(file, line + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));

    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    if (!refusal.isEmpty()) {
        QVERIFY(!node);
        // The path of the file comes first in the message, so only the end of it can be compared
        // with the row.
        QVERIFY2(error.endsWith(refusal), qPrintable(error));
        return;
    }
    QVERIFY2(node, qPrintable(error));
    QCOMPARE(meshOf(node.get())->getVertex(0), first);
}

namespace {
// What an OBJ round trip must keep of a shape, corner by corner: every
// facet's corners with their texture coordinates, normals and smoothing
// group, the crease and corner sharpness, and the colour and library entry
// of the named surfaces.
QStringList cornerRecords(const HxFacetShape* shape, const QStringList& surfaces)
{
    const HxFacetMesh* mesh = shape->getFacetMesh();
    QStringList out = HxTestScene::describeCorners(mesh);
    for (int e = 0; e < mesh->getNumEdges(); ++e) {
        const HxEdge& edge = mesh->getEdge(e);
        // A weight of zero means there is no crease, and such edges are left out. The two vertices
        // are written in the order the mesh keeps them, which the expected lines have to follow:
        // it is "crease 3-2", not "2-3".
        if (const float w = mesh->getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1]))
            out << QStringLiteral("crease %1-%2 %3").arg(edge.m_vertIndices[0]).arg(edge.m_vertIndices[1]).arg(w);
    }
    for (int v = 0; v < mesh->getNumVertices(); ++v) {
        if (const float w = mesh->getVertexWeight(v))
            out << QStringLiteral("corner %1 %2").arg(v).arg(w);
    }
    // Surfaces of a library; one without comes back with the defaults an export writes.
    for (int m = 0; m < shape->getNumMaterials(); ++m) {
        const HxMaterial* surface = shape->getMaterial(m);
        if (!surfaces.contains(surface->getName()))
            continue;
        out << QStringLiteral("surface %1 %2 [%3]")
                   .arg(surface->getName(), surface->getColor().isValid() ? surface->getColor().name() : QStringLiteral("none"),
                        surface->getLibraryEntry());
    }
    return out;
}

// Takes a node that has an object with a current shape. Unlike meshOf() it makes no allowance for
// null, so the tests check the import before they call it.
const HxFacetShape* shapeOf(const HxNode* node)
{
    return qobject_cast<const HxFacetShape*>(node->getObject()->getCurrentShape());
}
} // namespace

void TestFiles::objCornersSurviveEveryFile_data()
{
    QTest::addColumn<QString>("source");
    // Lines the first import must show, to know the file was read as meant.
    QTest::addColumn<QStringList>("expected");
    // The expected lines follow HxTestScene::describeCorners(): for each corner the vertex, then
    // the texture coordinate and the normal, either of which can be missing, and the smoothing
    // group at the end. "6:/" is a corner with neither.
    QTest::addRow("every form of corner")
        << QStringLiteral("corners-mixed")
        << QStringList{QStringLiteral("0:(0,0)/(0,0,1) 1:(0.5,0)/(0,0,1) 3:(1,0.5)/(0,0.6,0.8) 4:(0.5,1)/(0,0.6,0.8) s2"),
                       QStringLiteral("0:(0,0)/(0,0,1) 4:(0.5,1)/(0,0.6,0.8) 5:(0,0.5)/(0.6,0,0.8) s2"),
                       QStringLiteral("1:/(0,0,1) 2:/(0.6,0,0.8) 3:/(0,0.6,0.8) s0"),
                       QStringLiteral("2:(0.25,0.25)/(0,-0.6,0.8) 6:(0,0.5)/(0.6,0,0.8) 7:(0.5,1)/(0,0.6,0.8) 3:(1,0.5)/(0,0,1) s7"),
                       QStringLiteral("6:/ 2:(0.5,0)/ 1:(1,0)/(0,0,1) s7")};
    QTest::addRow("cube with crease tags")
        << QStringLiteral("crease-cube")
        << QStringList{QStringLiteral("crease 3-2 2.5"), QStringLiteral("crease 3-5 2.5"), QStringLiteral("crease 5-4 10"),
                       QStringLiteral("crease 4-2 1.5"), QStringLiteral("corner 3 3")};
    // The colour of the light is its Kd of 0.78: times 255 that is 198.9, rounded to 199, or c7 in
    // hexadecimal. The replace() puts the Kd line in front of the others, so the whole library
    // entry is expected word for word. shortBlock has no colour of its own, yet its entry is kept.
    QTest::addRow("Cornell box with materials")
        << QStringLiteral("cornell-box")
        << QStringList{QStringLiteral("0:(0,0)/(0,1,0) 1:(1,0)/(0,1,0) 2:(1,1)/(0,1,0) 3:(0,1)/(0,1,0) s0"),
                       QStringLiteral("surface light #c7c7c7 [Ke 17 12 4\nillum 1\n]").replace(QStringLiteral("[Ke"), QStringLiteral("[Kd 0.78 0.78 0.78\nKe")),
                       QStringLiteral("surface shortBlock none [Ks 0.1 0.1 0.1\nNs 20\nmap_Kd textures/short block.png\n]")};
}

// Import, save the scene, open it, export, import the export: every corner
// as the first import had it.
void TestFiles::objCornersSurviveEveryFile()
{
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    const QString obj = QFINDTESTDATA(QStringLiteral("data/%1.obj").arg(source));
    QString error;
    std::unique_ptr<HxNode> imported(HxObjFile::importFile(obj, &error));
    QVERIFY2(imported, qPrintable(error));
    QStringList fromLibrary;
    for (int m = 0; m < shapeOf(imported.get())->getNumMaterials(); ++m) {
        if (!shapeOf(imported.get())->getMaterial(m)->getLibraryEntry().isEmpty())
            fromLibrary << shapeOf(imported.get())->getMaterial(m)->getName();
    }
    // This first import is the measure for everything below. It is kept as text because the node
    // goes to the scene and is deleted when the saved file is loaded.
    const QStringList first = cornerRecords(shapeOf(imported.get()), fromLibrary);
    for (const QString& line : expected)
        QVERIFY2(first.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + first.join('\n')));

    HxScene* scene = m_env->scene();
    // release() hands the node to the scene. From here on `imported` is empty and must not be
    // used.
    scene->addNode(imported.release());
    const QString saved = path(source + QStringLiteral(".hxscene"));
    QVERIFY2(HxSceneFile::save(*scene, saved, &error), qPrintable(error));
    QVERIFY2(HxSceneFile::load(*scene, saved, &error), qPrintable(error));
    QCOMPARE(scene->getNumNodes(), 1);
    const HxFacetShape* opened = shapeOf(scene->getNode(0));
    QCOMPARE(cornerRecords(opened, fromLibrary), first);
    // The scene file is written the same way each time.
    QCOMPARE(HxSceneFile::toBytes(*scene, &error), readAll(saved));

    // Written to the test's own folder under the same base name, so the source file among the test
    // data is not touched.
    const QString exported = path(source + QStringLiteral(".obj"));
    QVERIFY2(HxObjFile::exportFile(*opened, exported, &error), qPrintable(error));
    std::unique_ptr<HxNode> again(HxObjFile::importFile(exported, &error));
    QVERIFY2(again, qPrintable(error));
    // The export starts from the opened scene file and not from the first import, so this one
    // comparison covers the scene file and the OBJ export together.
    QCOMPARE(cornerRecords(shapeOf(again.get()), fromLibrary), first);
}

void TestFiles::objRefusesBadCornerData_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("refusal");
    const QByteArray triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";
    QTest::addRow("texture coordinate past the last") << triangle + "f 1/1 2/2 3/1\n" << "face 1 refers to texture coordinate 2, but the file has 1";
    QTest::addRow("normal past the last") << triangle + "f 1//1 2//1 3//4\n" << "face 1 refers to normal 4, but the file has 1";
    QTest::addRow("counted back past the first") << triangle + "f 1/-2 2/1 3/1\n" << "face 1 has a corner with a texture coordinate index before the first";
    QTest::addRow("smoothing group not a number") << triangle + "s soft\nf 1 2 3\n" << "line 6: the smoothing group \"soft\" is not a whole number from 0 to 2147483647 or \"off\"";
    QTest::addRow("crease between unjoined vertices") << triangle + "v 1 1 0\nf 1 2 3\nt crease 2/1/0 0 3 1\n" << "line 8: the crease tag joins vertices 0 and 3, which share no edge";
    QTest::addRow("crease past the vertices") << triangle + "f 1 2 3\nt crease 2/1/0 0 3 1\n" << "line 7: the crease tag names vertex 3, but the file has 3 vertices (tags count from 0)";
    QTest::addRow("crease with an odd vertex count") << triangle + "f 1 2 3\nt crease 3/1/0 0 1 2 1\n" << "line 7: the crease tag needs pairs of vertices";
    // The counts "2/1/0" announce two whole numbers, one float and no text. Only two values
    // follow, so the sharpness is missing.
    QTest::addRow("crease counts that lie") << triangle + "f 1 2 3\nt crease 2/1/0 0 1\n" << "line 7: the crease tag does not hold the values its counts \"2/1/0\" name";
    QTest::addRow("negative sharpness") << triangle + "f 1 2 3\nt corner 1/1/0 0 -1\n" << "line 7: the corner tag has the sharpness \"-1\"; a sharpness is a number of at least 0";
}

void TestFiles::objRefusesBadCornerData()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, refusal);
    const QString file = path(QStringLiteral("bad.obj"));
    QVERIFY(writeAll(file, lines));
    QString error;
    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY(!node);
    QVERIFY2(error.endsWith(refusal), qPrintable(error));
}

void TestFiles::objExportThenImportKeepsGroups()
{
    HxTestScene s = HxTestScene::build(m_env->scene());
    s.addGroups();
    // A name with a blank, and a default group that no facet is in any more.
    s.mesh->createFaceGroup(QStringLiteral("Left Arm"));
    // The groups are default 0, Top 1 and Left Arm 2. Facets 0 to 2 go to Left Arm and 3 to 5 to
    // Top, which leaves the default group empty.
    for (int f : {0, 1, 2, 3, 4, 5})
        s.mesh->setFacetFaceGroup(f, f < 3 ? 2 : 1);
    s.mesh->setVertex(3, QVector3D(1.5f, 0.1f, -0.3f));

    const QString file = path(QStringLiteral("figure.obj"));
    QString error;
    QVERIFY2(HxObjFile::exportFile(*s.shape, file, &error), qPrintable(error));

    const QString library = path(QStringLiteral("figure.mtl"));
    QCOMPARE(HxObjFile::materialLibraryFile(file), library);
    const QByteArray obj = readAll(file);
    const QByteArray mtl = readAll(library);
    QVERIFY(obj.contains("\nmtllib figure.mtl\n"));
    // Facet 0 has the corners 0, 1, 5 and 4 and is written as 1 2 6 5. The blank in the group's
    // name is kept as it is.
    QVERIFY(obj.contains("\ng Left Arm\nusemtl default\nf 1 2 6 5\n"));
    QVERIFY(obj.contains("\ng Top\nusemtl Skin\nf 5 6 10 9\n"));
    // The surface changes within the group, and no new "g" line is written for it: group and
    // surface are each written when they change.
    QVERIFY(obj.contains("\nusemtl default\nf 9 10 13\n"));
    QVERIFY(mtl.contains("newmtl default\nKd "));
    QVERIFY(mtl.contains("newmtl Skin\nKd "));

    std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
    QVERIFY2(node, qPrintable(error));
    const HxFacetMesh* mesh = meshOf(node.get());
    QCOMPARE(facetCorners(mesh), facetCorners(s.mesh));
    QCOMPARE(groupMembers(mesh, true), groupMembers(s.mesh, true));
    QCOMPARE(groupMembers(mesh, false), groupMembers(s.mesh, false));
    QCOMPARE(mesh->getNumVertices(), s.mesh->getNumVertices());
    // qFuzzyCompare() works relative to the size of the numbers and is of no use near zero. Adding
    // 10 to each coordinate moves them away from it, and the allowed difference becomes about 10 /
    // 100000, or 0.0001.
    for (int v = 0; v < mesh->getNumVertices(); ++v)
        QVERIFY2(qFuzzyCompare(mesh->getVertex(v) + QVector3D(10, 10, 10), s.mesh->getVertex(v) + QVector3D(10, 10, 10)),
                 qPrintable(QString::number(v)));
}

void TestFiles::objExportRefused()
{
    HxTestScene s = HxTestScene::build(m_env->scene());
    QString error;
    // A shape made without a mesh. Such an export must fail with a reason and create no file,
    // which the last check of this test confirms.
    const HxFacetShape empty(QStringLiteral("Empty"));
    const QString file = path(QStringLiteral("empty.obj"));
    QVERIFY(!HxObjFile::exportFile(empty, file, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(file)) && error.contains(QStringLiteral("the shape has no mesh")), qPrintable(error));

    const QString nowhere = path(QStringLiteral("no/such/folder/figure.obj"));
    QVERIFY(!HxObjFile::exportFile(*s.shape, nowhere, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(nowhere)), qPrintable(error));
    QVERIFY(!QFile::exists(nowhere));
    QVERIFY(!QFile::exists(file));
}

void TestFiles::saveKeepsLinkAndPermissions()
{
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    const QString target = path(QStringLiteral("target.hxs"));
    const QString link = path(QStringLiteral("link.hxs"));
    QVERIFY(writeAll(target, "old"));
    // Set to something other than what a new file would normally get. If saving put a new file in
    // place of the old one without carrying them over, the permissions read back below would
    // differ.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFile::permissions(target);
    QVERIFY(QFile::link(target, link));

    QString error;
    // Saves by way of the link. The link must stay a link and its target receive the new contents;
    // putting a new file at the link's own name would turn it into a plain file and leave the
    // target with "old".
    QVERIFY2(HxSceneFile::save(*scene, link, &error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(target), HxSceneFile::toBytes(*scene, &error));
    QCOMPARE(QFile::permissions(target), permissions);
    // The listing includes hidden files, so it also shows that no temporary file was left behind.
    QCOMPARE(filesIn(m_dir->path()), QStringList({QStringLiteral("link.hxs"), QStringLiteral("target.hxs")}));
}

void TestFiles::saveOntoFullDiskKeepsOldFile_data()
{
    // Qt buffers 16 KiB: a smaller file meets the full disk only when
    // flushed. `room` bytes are left free, for part of the file.
    QTest::addColumn<int>("addedNodes");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("room");
    QTest::newRow("small scene") << 1 << false << 0;
    // 400 nodes bring the file above 16 KiB, so the full disk is met during writing. The first row
    // adds a single node and stays below, so there the error appears at the flush.
    QTest::newRow("large scene") << 400 << true << 0;
    QTest::newRow("large scene, room for a part") << 400 << true << 8192;
}

void TestFiles::saveOntoFullDiskKeepsOldFile()
{
    QFETCH(int, addedNodes);
    QFETCH(bool, large);
    QFETCH(int, room);
    const QString noDisk = mountSmallDisk();
    if (!noDisk.isEmpty())
        QSKIP(qPrintable(noDisk));
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    const QString file = QDir(m_smallDisk).filePath(QStringLiteral("scene.hxs"));
    QString error;
    // The first save happens while there is still room. It provides the old file that the failed
    // save must leave as it was.
    QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));
    const QByteArray old = readAll(file);
    for (int i = 0; i < addedNodes; ++i)
        scene->addNode(new HxNode(QStringLiteral("Added %1").arg(i)));
    // Makes sure that the row tests what it is named for: should the format grow or shrink, the
    // small scene could pass the buffer's size or the large one fall below it.
    QCOMPARE(HxSceneFile::toBytes(*scene, &error).size() > 16 * 1024, large);
    const QString noFill = fillDisk(m_smallDisk, room);
    QVERIFY2(noFill.isEmpty(), qPrintable(noFill));

    QVERIFY(!HxSceneFile::save(*scene, file, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save the scene file \"%1\"").arg(QDir::toNativeSeparators(file))), qPrintable(error));
    // The reason given by the system must reach the message, not just the fact that saving failed.
    QVERIFY2(error.endsWith(QStringLiteral("No space left on device")), qPrintable(error));
    QVERIFY(readAll(file) == old);
    // Besides the filler only the scene file may be there: the part of the new file that did fit
    // has to be removed again.
    QCOMPARE(filesIn(m_smallDisk), QStringList({QStringLiteral("filler"), QStringLiteral("scene.hxs")}));
}

void TestFiles::objExportReplacesBothOrNeither_data()
{
    // `obstacle`: "full" fills the disk, "room for one" leaves a block that
    // holds either new file but not both, or the name of a folder put in the
    // place of one of the files.
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << "full" << "No space left on device";
    QTest::newRow("room for one file") << "room for one" << "No space left on device";
    QTest::newRow("obj is a folder") << "figure.obj" << "Is a directory";
    QTest::newRow("mtl is a folder") << "figure.mtl" << "Is a directory";
}

void TestFiles::objExportReplacesBothOrNeither()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    QString folder = m_dir->path();
    // Only these two rows need the small disk. The rows with a folder in the way run in the
    // ordinary temporary folder and so do not need root.
    if (obstacle == QLatin1String("full") || obstacle == QLatin1String("room for one")) {
        const QString noDisk = mountSmallDisk();
        if (!noDisk.isEmpty())
            QSKIP(qPrintable(noDisk));
        folder = m_smallDisk;
    }
    HxTestScene s = HxTestScene::build(m_env->scene());
    s.addGroups();
    const QString file = QDir(folder).filePath(QStringLiteral("figure.obj"));
    const QString library = HxObjFile::materialLibraryFile(file);
    const QByteArray oldObj = "# the old figure\n";
    const QByteArray oldMtl = "# the old surfaces\n";
    for (const QString& name : {file, library}) {
        // The folder gets another one inside it, so it is not empty and cannot simply be removed
        // or replaced by a file.
        if (QFileInfo(name).fileName() == obstacle)
            QVERIFY(QDir(name).mkpath(QStringLiteral("inside")));
        else
            QVERIFY(writeAll(name, name == file ? oldObj : oldMtl));
    }
    // Listed before the disk is filled, so the filler is not among the names; it is taken out of
    // the second listing below.
    const QStringList before = filesIn(folder);
    if (folder == m_smallDisk) {
        const QString noFill = fillDisk(folder, obstacle == QLatin1String("full") ? 0 : 4096);
        QVERIFY2(noFill.isEmpty(), qPrintable(noFill));
    }

    QString error;
    QVERIFY(!HxObjFile::exportFile(*s.shape, file, &error));
    // The message names the OBJ file even where the library is what could not be written, since
    // that is the file the user asked for.
    QVERIFY2(error.startsWith(QStringLiteral("Cannot export the OBJ file \"%1\"").arg(QDir::toNativeSeparators(file))), qPrintable(error));
    QVERIFY2(error.endsWith(reason), qPrintable(error));
    // Whichever of the two caused the failure, the other must still have its old contents. A new
    // OBJ file beside an old library, or the reverse, would give faces whose surfaces are not
    // defined.
    QVERIFY(QFileInfo(file).isDir() || readAll(file) == oldObj);
    QVERIFY(QFileInfo(library).isDir() || readAll(library) == oldMtl);
    QStringList after = filesIn(folder);
    after.removeOne(QStringLiteral("filler"));
    QCOMPARE(after, before);
}

// Provides main() with an application object and runs the private slots. The include after it is
// needed because the Q_OBJECT class is defined in this source file and not in a header, so its
// generated code has to be compiled here.
QTEST_MAIN(TestFiles)
#include "tst_files.moc"
