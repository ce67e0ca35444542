// The scene file's codecs: for each entry of the table of a shape's data, the
// fields it keeps in a node's, an object's, a shape's or a mesh's object of
// the description (docs/scene-format.md), how they are written, and how they
// are read and checked. Every list of element numbers is checked against
// the mesh it indexes on the way out (HxSceneWriter::fits): one that does
// not fit is left out, and said, rather than written into a file that could
// not be loaded.
#include "hxscenecodecs.h"

#include "hxscenekeys.h"
#include "hxscenereader.h"
#include "hxscenewriter.h"

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxparallel.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>
#include <hx/hxsubdivision.h>

#include <QJsonArray>
#include <QRegularExpression>
#include <QVector3D>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

using namespace HxSceneKeys;
using At = HxJsonChecker::At;
using Block = HxJsonChecker::Block;
using BlockType = HxJsonChecker::BlockType;

HxSceneCodec::~HxSceneCodec() = default;

// The do-nothing bodies from here on let a codec override just the steps its entry takes part in.
// A shape, object or node record fills in write and read, a mesh record writeMesh with checkMesh
// and applyMesh as it needs them, and a modifier record the modifier methods. An entry that adds
// no key to either list asks nothing of the part it was asked about.
void HxSceneCodec::entries(Part, const HxSceneReader&, const QString&, QVector<const char*>&, QVector<const char*>&) const {}
void HxSceneCodec::write(HxSceneWriter&, const HxShapeDataKind&, const QObject*, QJsonObject&) const {}
void HxSceneCodec::read(HxSceneReader&, const QJsonObject&, QObject*) const {}
// Null stands for an entry that makes no modifiers; Morphs and Grafts are the two that override
// this, each beside a modifierType.
HxModifier* HxSceneCodec::newModifier(const QString&) const
{
    return nullptr;
}
// False means the modifier is not of this codec's kind and nothing was put into the object. Morphs
// and Grafts return it when their cast fails, so one codec after another can be tried on the same
// modifier.
bool HxSceneCodec::writeModifier(HxSceneWriter&, const HxShapeDataKind&, const HxObject&, const HxModifier&, QJsonObject&) const
{
    return false;
}
void HxSceneCodec::readModifier(HxSceneReader&, const QJsonObject&, HxObject&, HxModifier&) const {}
void HxSceneCodec::writeMesh(HxSceneWriter&, const HxShapeDataKind&, const HxFacetShape&, QJsonObject&) const {}
void HxSceneCodec::checkMesh(HxSceneMeshRead&) const {}
void HxSceneCodec::applyMesh(HxSceneMeshRead&) const {}

namespace {

// Gives null for an owner that is not a facet shape. The shape codecs use the result without a
// test, so their write must be called with a facet shape.
const HxFacetShape* asShape(const QObject* owner)
{
    return qobject_cast<const HxFacetShape*>(owner);
}

// Makes a copy, so the block does not depend on the caller's vector afterwards. The size is in
// bytes, not elements, and has to fit an int: callers pass 4 times the number of floats or ints.
QByteArray bytesOf(const void* data, qint64 size)
{
    return QByteArray(static_cast<const char*>(data), int(size));
}

// Fitting data, a figure's or a conditional graft's record of its target's
// mesh: the lists are of that mesh as it was, and fit below the counts kept with them.
QJsonObject writeFitting(HxSceneWriter& w, const HxShapeDataKind& kind, const QObject* owner, const HxShape* target,
                         const HxFittingData& data)
{
    const QVector<int>& hidden = data.getFollowTargetHiddenFaces();
    const QVector<int>& weld = data.getWeldPoints();
    // Hidden facets are held against the facet count stored with them, and weld points against
    // their own vertex count, since the target may have changed since either was taken. The
    // numbers 1 and 0 are the element types for facets and vertices.
    const bool hiddenFits = w.fits(kind, owner, target, 1, hidden, data.getFollowTargetFaceCount());
    const bool weldFits = w.fits(kind, owner, target, 0, weld, data.getWeldPointsVertexCount());
    QJsonObject o;
    o.insert(QLatin1String(c_targetFacets), data.getFollowTargetFaceCount());
    o.insert(QLatin1String(c_targetVertices), data.getFollowTargetVertexCount());
    // A list that does not fit becomes an empty list while its counts are written all the same,
    // because readFitting asks for all six fields. An empty list is within any count, so what is
    // written here passes the checks made on reading.
    o.insert(QLatin1String(c_hiddenFacets), w.indices(hiddenFits ? hidden : QVector<int>()));
    o.insert(QLatin1String(c_weldTargetFacets), data.getWeldPointsFaceCount());
    o.insert(QLatin1String(c_weldTargetVertices), data.getWeldPointsVertexCount());
    o.insert(QLatin1String(c_weldPoints), w.indices(weldFits ? weld : QVector<int>()));
    return o;
}

// The counts are the target's when the numbers were taken; they need not be
// the target's counts now (the data is then ignored), but the numbers must lie within them.
void readFitting(HxSceneReader& r, const QJsonObject& o, const char* key, HxFittingData* data)
{
    // An At marks the place in the file that a failure is reported at, for as long as the variable
    // lives. That is why they are declared in nested scopes in this code: the inner ones add to
    // the path and drop off again at the closing brace.
    At at(r, key);
    const QJsonObject f = r.object(o.value(QLatin1String(key)), {c_targetFacets, c_targetVertices, c_hiddenFacets,
                                                                 c_weldTargetFacets, c_weldTargetVertices, c_weldPoints});
    // Both counts are read ahead of the lists because they are the bounds for them. With a facet
    // count of 8, a hidden facet 7 is accepted and 8 is refused; with a count of 0 the list has to
    // be empty.
    const int facets = r.integerOf(f, c_targetFacets, 0, INT_MAX);
    const int vertices = r.integerOf(f, c_targetVertices, 0, INT_MAX);
    data->setFollowTargetFaceCount(facets);
    data->setFollowTargetVertexCount(vertices);
    data->setFollowTargetHiddenFaces(r.ascendingIndicesOf(f, c_hiddenFacets, facets, QStringLiteral("facets in the target then")));
    // Weld points carry a second pair of counts, independent of the first, so the two lists may
    // date from different states of the target. The vertex count is the one that bounds the
    // points.
    const int weldFacets = r.integerOf(f, c_weldTargetFacets, 0, INT_MAX);
    const int weldVertices = r.integerOf(f, c_weldTargetVertices, 0, INT_MAX);
    data->setWeldPoints(r.ascendingIndicesOf(f, c_weldPoints, weldVertices, QStringLiteral("vertices in the target then")),
                        weldFacets, weldVertices);
}

// ---- the shape's records ----------------------------------------------------

// Surfaces: the shape's list, and the names of the mesh's material groups they go with.
class Surfaces : public HxSceneCodec
{
public:
    const char* key() const override { return "surfaces"; }
    // One codec serves two parts of the description: the shape holds the surfaces themselves, the
    // mesh the names of its material groups. The part decides which of the two keys is asked for.
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        if (part == ShapePart)
            required << c_surfaces;
        else if (part == MeshPart)
            required << c_materialGroups;
    }
    // Before the mesh: setting the mesh adds a surface for every group the shape lacks.
    bool readsBeforeMesh() const override { return true; }

    void write(HxSceneWriter&, const HxShapeDataKind&, const QObject* owner, QJsonObject& o) const override
    {
        const HxFacetShape* sh = asShape(owner);
        QJsonArray surfaces;
        // Surfaces go out in index order, and read puts them back by position. Colour and library
        // entry are written just when set, which is why read lists these two as optional and the
        // name and label as required.
        for (int i = 0; i < sh->getNumMaterials(); ++i) {
            const HxMaterial* material = sh->getMaterial(i);
            QJsonObject surface{{QLatin1String(c_name), material->getName()},
                                {QLatin1String(c_label), material->getLabel()}};
            // QColor::name() gives the #rrggbb form that read insists on. Transparency is not part
            // of that form and so is not kept.
            if (material->getColor().isValid())
                surface.insert(QLatin1String(c_color), material->getColor().name());
            if (!material->getLibraryEntry().isEmpty())
                surface.insert(QLatin1String(c_libraryEntry), material->getLibraryEntry());
            surfaces.append(surface);
        }
        o.insert(QLatin1String(c_surfaces), surfaces);
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        auto* shape = qobject_cast<HxFacetShape*>(owner);
        const QJsonArray surfaces = r.arrayOf(o, c_surfaces);
        // Entry i of the list is taken to be material i of the shape. This holds when the shape
        // starts without surfaces and each entry adds exactly one, so a shape that already had
        // some would get its labels and colours on the wrong ones.
        for (int i = 0; i < surfaces.size(); ++i) {
            At at(r, c_surfaces, i);
            const QJsonObject surface = r.objectOf(HxSceneVersion::Surface, surfaces.at(i), {c_name, c_label},
                                                   {c_color, c_libraryEntry});
            const QString name = r.textOf(surface, c_name);
            // A result other than 0 means the name was refused. The code after a call of fail,
            // here and in the other readers, relies on the checked condition, so fail has to leave
            // the function rather than return.
            if (shape->createMaterial(name) != 0) {
                At at(r, c_name);
                r.fail(QStringLiteral("surface names are unique and not empty"));
            }
            r.readLabel(surface, shape->getMaterial(i));
            if (surface.contains(QLatin1String(c_color))) {
                At at(r, c_color);
                const QString name = r.text(surface.value(QLatin1String(c_color)));
                // The pattern is narrower than QColor's own parser, which also takes colour names
                // and short forms: "#5880a0" passes, "red" and "#fff" are refused. Being static,
                // it is compiled once for all surfaces.
                static const QRegularExpression rgb(QStringLiteral("^#[0-9a-fA-F]{6}$"));
                if (!rgb.match(name).hasMatch())
                    r.fail(QStringLiteral("a colour is written #rrggbb"));
                shape->getMaterial(i)->setColor(QColor(name));
            }
            if (surface.contains(QLatin1String(c_libraryEntry)))
                shape->getMaterial(i)->setLibraryEntry(r.textOf(surface, c_libraryEntry));
        }
    }

    void writeMesh(HxSceneWriter&, const HxShapeDataKind&, const HxFacetShape& shape, QJsonObject& o) const override
    {
        const HxFacetMesh* m = shape.getFacetMesh();
        QStringList names;
        // The order of the names matters as much as the names: the sixth number of a facet record
        // is an index into this list.
        for (int g = 0; g < m->getNumMaterialGroups(); ++g)
            names << m->getMaterialGroup(g)->getName();
        o.insert(QLatin1String(c_materialGroups), QJsonArray::fromStringList(names));
    }
    // The last argument tells the two kinds of group apart: false here for material groups, true
    // in FaceGroups. The groups are made in the mesh at this step, before any facets, so that the
    // facet check can ask the mesh how many there are.
    void checkMesh(HxSceneMeshRead& m) const override { m.reader.readGroupNames(m.o, c_materialGroups, m.mesh, false); }
};

// A map from one text to another, written as a JSON object with the shape's keys as its keys. It
// needs no check against the mesh, since it holds no element numbers.
class MaterialTypes : public HxSceneCodec
{
public:
    const char* key() const override { return "materialTypes"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        if (part == ShapePart)
            required << c_materialTypes;
    }
    void write(HxSceneWriter&, const HxShapeDataKind&, const QObject* owner, QJsonObject& o) const override
    {
        QJsonObject types;
        const QHash<QString, QString>& materialTypes = asShape(owner)->getMaterialTypes();
        // The hash may be walked in a different order from run to run, but QJsonObject keeps its
        // keys sorted, so equal maps still give equal text.
        for (auto it = materialTypes.begin(); it != materialTypes.end(); ++it)
            types.insert(it.key(), it.value());
        o.insert(QLatin1String(c_materialTypes), types);
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        auto* shape = qobject_cast<HxFacetShape*>(owner);
        At at(r, c_materialTypes);
        const QJsonObject types = r.map(o.value(QLatin1String(c_materialTypes)));
        for (auto it = types.begin(); it != types.end(); ++it) {
            // The key itself is made part of the place, so a value that is not text is reported
            // under the entry it belongs to.
            At at(r, it.key());
            shape->setMaterialType(it.key(), r.text(it.value()));
        }
    }
};

// Named sets of surface names. The field is optional in both directions: a shape without a
// collection writes none, and reading a file without the field leaves the shape without one.
class MaterialSelectionSets : public HxSceneCodec
{
public:
    const char* key() const override { return "materialSelectionSets"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>&,
                 QVector<const char*>& optional) const override
    {
        if (part == ShapePart)
            optional << c_materialSelectionSets;
    }
    void write(HxSceneWriter&, const HxShapeDataKind&, const QObject* owner, QJsonObject& o) const override
    {
        // Only a shape that has a collection of sets at all, empty or not, writes one.
        auto* shape = const_cast<HxFacetShape*>(asShape(owner));
        // False asks for the collection without making one, so that saving does not change the
        // shape. The getter is not const, hence the cast above it.
        if (const HxMaterialSelectionSets* sets = shape->getMaterialSelectionSets(false)) {
            QJsonObject s;
            for (const QString& name : sets->getSetNames())
                s.insert(name, QJsonArray::fromStringList(sets->getSet(name)));
            o.insert(QLatin1String(c_materialSelectionSets), s);
        }
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        if (!o.contains(QLatin1String(c_materialSelectionSets)))
            return;
        auto* shape = qobject_cast<HxFacetShape*>(owner);
        At at(r, c_materialSelectionSets);
        const QJsonObject sets = r.map(o.value(QLatin1String(c_materialSelectionSets)));
        // True makes the collection if there is none. It is asked for before the loop so that an
        // empty map in the file still leaves an empty collection, as the shape had when it was
        // saved.
        HxMaterialSelectionSets* target = shape->getMaterialSelectionSets(true);
        for (auto it = sets.begin(); it != sets.end(); ++it) {
            At at(r, it.key());
            target->setSet(it.key(), r.strings(it.value()));
        }
    }
};

// A list of pairs: the name an entry is filed under in the shape, and the provider's own name. The
// two may differ, so both are written and neither is derived from the other.
class SimulationSettings : public HxSceneCodec
{
public:
    const char* key() const override { return "simulationSettings"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        if (part == ShapePart)
            required << c_simulationSettings;
    }
    void write(HxSceneWriter&, const HxShapeDataKind&, const QObject* owner, QJsonObject& o) const override
    {
        const HxFacetShape* sh = asShape(owner);
        QJsonArray providers;
        for (const QString& name : sh->getSimulationSettingsProviderNames()) {
            // The lookup goes by a name the shape has just listed, so its result is used without a
            // test for null.
            providers.append(QJsonObject{{QLatin1String(c_name), name},
                                         {QLatin1String(c_provider), sh->findSimulationSettingsProvider(name)->getName()}});
        }
        o.insert(QLatin1String(c_simulationSettings), providers);
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        auto* shape = qobject_cast<HxFacetShape*>(owner);
        const QJsonArray providers = r.arrayOf(o, c_simulationSettings);
        for (int i = 0; i < providers.size(); ++i) {
            At at(r, c_simulationSettings, i);
            const QJsonObject p = r.object(providers.at(i), {c_name, c_provider});
            const QString name = r.textOf(p, c_name);
            // Looked up before the insert, so that a repeated name is reported instead of reaching
            // the shape a second time. The place is narrowed to the name field for the message.
            if (shape->findSimulationSettingsProvider(name)) {
                At at(r, c_name);
                r.fail(QStringLiteral("\"%1\" is listed twice").arg(name));
            }
            shape->insertSimulationSettingsProvider(name, new HxSimulationSettingsProvider(r.textOf(p, c_provider)), nullptr);
        }
    }
};

// Regions: the tree, each region with its facets. A region whose facets do
// not fit keeps its place in the tree, without them.
class Regions : public HxSceneCodec
{
public:
    const char* key() const override { return "regions"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>&,
                 QVector<const char*>& optional) const override
    {
        if (part == ShapePart)
            optional << c_regions;
    }
    void write(HxSceneWriter& w, const HxShapeDataKind& kind, const QObject* owner, QJsonObject& o) const override
    {
        // A shape without regions gets no field at all, and read then leaves the shape's region as
        // it is.
        if (const HxGeometryRegion* root = asShape(owner)->getGeometryRegion())
            o.insert(QLatin1String(c_regions), region(w, kind, asShape(owner), root));
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        if (!o.contains(QLatin1String(c_regions)))
            return;
        auto* shape = qobject_cast<HxFacetShape*>(owner);
        At at(r, c_regions);
        // The shape's mesh must be in place by now, since its facet count bounds the lists of all
        // regions in the tree. countsOf gives vertices, facets and edges in that order, so element
        // 1 is the facets. The finished tree is handed over with release().
        shape->setGeometryRegion(readRegion(r, o.value(QLatin1String(c_regions)), r.countsOf(shape->getFacetMesh())[1]).release());
    }

private:
    // Children first: their blocks lie before their parent's.
    static QJsonObject region(HxSceneWriter& w, const HxShapeDataKind& kind, const HxFacetShape* shape,
                              const HxGeometryRegion* r)
    {
        QJsonArray children;
        // For a root with children Lower and Upper, and Face below Upper, the facet lists are
        // written in the order Lower, Face, Upper, root. Moving the lines for this region's own
        // facets above the loop would change the layout of the blocks.
        for (int i = 0; i < r->getNumChildRegions(); ++i)
            children.append(region(w, kind, shape, r->getChildRegion(i)));
        // The list is fetched once into a local because it is both checked and written. If it does
        // not fit, an empty list takes its place, and the name, label and children are kept.
        const QVector<int> facets = r->getRegionFacetList();
        return QJsonObject{{QLatin1String(c_name), r->getName()},
                           {QLatin1String(c_label), r->getLabel()},
                           {QLatin1String(c_facets), w.indices(w.fits(kind, shape, shape, 1, facets) ? facets : QVector<int>())},
                           {QLatin1String(c_children), children}};
    }
    // Reads one region and, by recursion, everything below it. The tree is held by unique_ptr
    // until it is complete, so a failure deep in a branch frees what was built so far.
    static std::unique_ptr<HxGeometryRegion> readRegion(HxSceneReader& r, const QJsonValue& v, int numFacets)
    {
        const QJsonObject o = r.object(v, {c_name, c_label, c_facets, c_children});
        // A region's name follows its label; a name set apart from it is put back afterwards.
        auto region = std::make_unique<HxGeometryRegion>(r.textOf(o, c_label));
        const QString name = r.textOf(o, c_name);
        if (name != region->getName())
            region->setName(name);
        // Facet numbers need to lie within the mesh but may come in any order; the ascending form
        // of this check is used for fitting data and cull lists.
        region->setRegionFacetIndices(r.indicesOf(o, c_facets, numFacets, QStringLiteral("facets in the mesh")));
        const QJsonArray children = r.arrayOf(o, c_children);
        for (int i = 0; i < children.size(); ++i) {
            At at(r, c_children, i);
            // The child arrives with its own children attached, and release() passes it to the
            // parent in the same step.
            region->addChildRegion(readRegion(r, children.at(i), numFacets).release());
        }
        return region;
    }
};

// Selection sets of the three kinds; a set that does not fit is left out.
class SelectionSets : public HxSceneCodec
{
public:
    const char* key() const override { return "selectionSets"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        if (part == ShapePart)
            required << c_selectionSets;
    }
    void write(HxSceneWriter& w, const HxShapeDataKind& kind, const QObject* owner, QJsonObject& o) const override
    {
        const HxFacetShape* sh = asShape(owner);
        static const int elementTypes[3] = {1, 2, 0}; // facets, edges, vertices as HxRecordRef numbers them
        QJsonObject sets;
        for (int k = 0; k < 3; ++k) {
            QJsonArray list;
            for (const HxSelectionGroupPtr& g : sh->getSelectionGroups(HxFacetShape::SelectionKind(k))) {
                // Unlike a region, a set that does not fit is skipped as a whole, name included,
                // since it has no place in a tree to keep.
                if (!w.fits(kind, sh, sh, elementTypes[k], g->getIndices()))
                    continue;
                list.append(QJsonObject{{QLatin1String(c_name), g->getName()},
                                        {QLatin1String(c_indices), w.indices(g->getIndices())}});
            }
            // Written for each kind even when the list is empty, because read asks for all three
            // keys.
            sets.insert(QLatin1String(c_selectionKinds[k]), list);
        }
        o.insert(QLatin1String(c_selectionSets), sets);
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        auto* shape = qobject_cast<HxFacetShape*>(owner);
        const auto [numVertices, numFacets, numEdges] = r.countsOf(shape->getFacetMesh());
        // The counts are put into the order of the selection kinds: facets, edges, vertices, where
        // countsOf starts with vertices. For a mesh of one quad the counts come as 4, 1, 4 and are
        // stored here as 1, 4, 4.
        const int counts[3] = {numFacets, numEdges, numVertices};
        At at(r, c_selectionSets);
        const QJsonObject sets = r.object(o.value(QLatin1String(c_selectionSets)), {c_facets, c_edges, c_vertices});
        for (int k = 0; k < 3; ++k) {
            const QString things = QStringLiteral("%1 in the mesh").arg(QLatin1String(c_selectionKinds[k]));
            const QJsonArray list = r.arrayOf(sets, c_selectionKinds[k]);
            for (int i = 0; i < list.size(); ++i) {
                At at(r, c_selectionKinds[k], i);
                const QJsonObject set = r.object(list.at(i), {c_name, c_indices});
                const QString name = r.textOf(set, c_name);
                const auto kind = HxFacetShape::SelectionKind(k);
                // Names have to be unique within one kind; the lookup takes the kind, so a facet
                // set and an edge set may share a name.
                if (name.isEmpty() || shape->findSelectionGroup(kind, name)) {
                    At at(r, c_name);
                    r.fail(QStringLiteral("set names are unique and not empty"));
                }
                // The members are read and checked before the set is created on the next line,
                // where the last argument, true, makes the group that the lookup above did not
                // find.
                const QVector<int> members = r.indicesOf(set, c_indices, counts[k], things);
                shape->findSelectionGroup(kind, name, true)->setIndices(members);
            }
        }
    }
};

// Rigidity groups: their vertex lists on the shape, and the facet lists
// they keep of shapes of the scene. A list that does not fit is left out
// (a vertex list written empty).
class RigidityGroups : public HxSceneCodec
{
public:
    const char* key() const override { return "rigidityGroups"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        if (part == ShapePart)
            required << c_rigidityGroups;
    }
    void write(HxSceneWriter& w, const HxShapeDataKind& kind, const QObject* owner, QJsonObject& o) const override
    {
        const HxFacetShape* sh = asShape(owner);
        QJsonArray groups;
        for (const HxRigidityGroup* g : sh->getRigidityGroups()) {
            // Participants and reference vertices are checked separately, so one list that does
            // not fit does not cost the group the other.
            const QVector<int> rigid = g->getRigidVertexIndexes();
            const QVector<int> reference = g->getReferenceVertexIndexes();
            QJsonObject e;
            e.insert(QLatin1String(c_name), g->getName());
            e.insert(QLatin1String(c_participantVertices), w.indices(w.fits(kind, sh, sh, 0, rigid) ? rigid : QVector<int>()));
            e.insert(QLatin1String(c_referenceVertices), w.indices(w.fits(kind, sh, sh, 0, reference) ? reference : QVector<int>()));
            // The facet lists may belong to other shapes than the owner, so the callback checks
            // each against the shape it is given, while the owner is named as where the list is
            // kept. The vertex lists above are held against the owner's own mesh.
            e.insert(QLatin1String(c_shapeFacets), w.shapeFacets(g, true, [&](const HxShape* shape, const QVector<int>& list, bool) {
                         return w.fits(kind, sh, shape, 1, list);
                     }));
            groups.append(e);
        }
        o.insert(QLatin1String(c_rigidityGroups), groups);
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        auto* shape = qobject_cast<HxFacetShape*>(owner);
        const int numVertices = r.countsOf(shape->getFacetMesh())[0];
        const QJsonArray groups = r.arrayOf(o, c_rigidityGroups);
        for (int i = 0; i < groups.size(); ++i) {
            At at(r, c_rigidityGroups, i);
            const QJsonObject g = r.object(groups.at(i), {c_name, c_participantVertices, c_referenceVertices, c_shapeFacets});
            auto group = std::make_unique<HxRigidityGroup>(r.textOf(g, c_name));
            const QString things = QStringLiteral("vertices in the mesh");
            group->setRigidVertexIndexes(r.indicesOf(g, c_participantVertices, numVertices, things));
            group->setReferenceVertexIndexes(r.indicesOf(g, c_referenceVertices, numVertices, things));
            // The plain pointer is kept for the facet lists further down, which are read after the
            // group has changed hands.
            HxRigidityGroup* kept = group.get();
            // The group stays with the unique_ptr until the shape has accepted it. If the name is
            // taken, the failure frees the group; once it is accepted, release() must follow, or
            // it would be deleted while the shape still uses it.
            if (!shape->addRigidityGroup(group.get())) {
                At at(r, c_name);
                r.fail(QStringLiteral("rigidity group names are unique"));
            }
            group.release();
            const QJsonArray entries = r.arrayOf(g, c_shapeFacets);
            for (int e = 0; e < entries.size(); ++e) {
                At at(r, c_shapeFacets, e);
                const QJsonObject entry = r.object(entries.at(e), {c_nodeRef, c_shape}, {c_participantFacets, c_referenceFacets});
                // Node numbers in the file start at 1, so 0 is refused here, while shapes of a
                // node are counted from 0.
                const int node = r.integerOf(entry, c_nodeRef, 1, INT_MAX);
                const int index = r.integerOf(entry, c_shape, 0, INT_MAX);
                // The entry is handed on whole: it may hold participant facets, reference facets
                // or both, which is why the two keys are optional above.
                r.addShapeFacets(kept, node, index, entry);
            }
        }
    }
};

// ---- the mesh's records -------------------------------------------------------

class FaceGroups : public HxSceneCodec
{
public:
    const char* key() const override { return "faceGroups"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        if (part == MeshPart)
            required << c_faceGroups;
    }
    void writeMesh(HxSceneWriter&, const HxShapeDataKind&, const HxFacetShape& shape, QJsonObject& o) const override
    {
        const HxFacetMesh* m = shape.getFacetMesh();
        QStringList names;
        // Written in index order, since the fifth number of a facet record refers to a group by
        // its position in this list.
        for (int g = 0; g < m->getNumFaceGroups(); ++g)
            names << m->getFaceGroup(g)->getName();
        o.insert(QLatin1String(c_faceGroups), QJsonArray::fromStringList(names));
    }
    void checkMesh(HxSceneMeshRead& m) const override { m.reader.readGroupNames(m.o, c_faceGroups, m.mesh, true); }
};

// Facet records: four corners (the last -1 for a triangle), face group, material group.
class Facets : public HxSceneCodec
{
public:
    const char* key() const override { return "facets"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        if (part == MeshPart)
            required << c_facets;
    }
    void writeMesh(HxSceneWriter& w, const HxShapeDataKind&, const HxFacetShape& shape, QJsonObject& o) const override
    {
        const HxFacetMesh* m = shape.getFacetMesh();
        const int numFacets = m->getNumFacets();
        // Six 32-bit numbers make 24 bytes a facet. The buffer is left unfilled because the loop
        // below writes each of the six for each facet; a number skipped there would put stray
        // memory into the file.
        QByteArray bytes(HxSceneWriter::blockBytes(BlockType::Int32, 6, numFacets), Qt::Uninitialized);
        auto* records = reinterpret_cast<qint32*>(bytes.data());
        const HxFacet* facets = m->getFacetsPtr();
        HxParallel::claim(records, size_t(bytes.size()));
        // Work is split into pieces of 65536 facets. A piece writes just the records from its
        // begin to its end, so the pieces touch separate memory and need no lock.
        HxParallel::forPieces(numFacets, 1 << 16, [&](qint64 begin, qint64 end) {
            for (qint64 f = begin; f < end; ++f) {
                qint32* r = records + size_t(f) * 6;
                std::copy(facets[f].m_vertIndices, facets[f].m_vertIndices + 4, r);
                // The fourth place is overwritten for a triangle, whatever the mesh holds there,
                // so that -1 is the one mark readers need to look for. Triangle 5, 6, 7 in face
                // group 2 and material group 0 is written as 5 6 7 -1 2 0.
                if (facets[f].isTriangle())
                    r[3] = -1;
                r[4] = facets[f].m_faceGroupIndex;
                r[5] = facets[f].m_materialIndex;
            }
        });
        o.insert(QLatin1String(c_facets), w.block(BlockType::Int32, 6, std::move(bytes), numFacets));
    }
    void checkMesh(HxSceneMeshRead& m) const override
    {
        // Each call makes sure the named entry has been checked first. Positions supply the vertex
        // count and the two group entries fill the mesh's group lists, and all three are bounds
        // for the facet records. The table lists facets ahead of positions, so its order alone
        // would not do.
        m.need("positions");
        m.need("faceGroups");
        m.need("surfaces");
        HxSceneReader& r = m.reader;
        // The block is left in the shared read state, where the flags, corner attributes and
        // polygons compare their own lengths with its count.
        m.facets = r.blockOf(m.o, c_facets, BlockType::Int32, 6);
        checkBlock(r, m.facets, m.numVertices, m.mesh);
    }

private:
    static void checkBlock(HxSceneReader& r, const Block& facets, int numVertices, const HxFacetMesh* mesh)
    {
        At at(r, c_facets);
        const int numFaceGroups = mesh->getNumFaceGroups();
        const int numMaterials = mesh->getNumMaterialGroups();
        // The bytes are copied out because the block need not be aligned for 32-bit numbers. The
        // offset is worked out in 64 bits, as 24 times a large facet number can pass the range of
        // int.
        const auto record = [&](int f, qint32* c) { std::memcpy(c, facets.data + 24 * qint64(f), 6 * sizeof(qint32)); };
        // A corner is bad when it is outside the vertices or repeats one before it in the same
        // facet. For corners 4, 7, 4 the search at k = 2 looks through the first two, finds 4 at
        // once and so reports the third. At k = 0 there is nothing to search.
        const auto badCorner = [&](const qint32* c, int k) {
            return c[k] < 0 || c[k] >= numVertices || std::find(c, c + k, c[k]) != c + k;
        };
        const auto badGroup = [&](const qint32* c) {
            return c[4] < 0 || c[4] >= numFaceGroups || c[5] < 0 || c[5] >= numMaterials;
        };
        // The first bad facet, found in pieces at once; its fault is then named as a walk in order would.
        const qint64 f = hxFirstBad(facets.count, [&](qint64 i) {
            qint32 c[6];
            record(int(i), c);
            // Exactly -1 in the fourth place makes a triangle. Another negative number, such as
            // -2, counts as a fourth corner and is then refused as out of range.
            const int corners = c[3] == -1 ? 3 : 4;
            for (int k = 0; k < corners; ++k) {
                if (badCorner(c, k))
                    return true;
            }
            return badGroup(c);
        });
        if (f < 0)
            return;
        // The record is read again and walked corner by corner, because the search gave the
        // facet's number but not which of its numbers is at fault. Range is tested before
        // repetition, so a corner with both faults is reported as out of range.
        qint32 c[6];
        record(int(f), c);
        const int corners = c[3] == -1 ? 3 : 4;
        for (int k = 0; k < corners; ++k) {
            if (badCorner(c, k)) {
                At atFacet(r, int(f));
                At atCorner(r, k);
                if (c[k] < 0 || c[k] >= numVertices)
                    r.fail(QStringLiteral("index %1 is out of range: there are %2 vertices in the mesh").arg(c[k]).arg(numVertices));
                r.fail(QStringLiteral("vertex %1 is used twice").arg(c[k]));
            }
        }
        // With the corners found good, the fault must be in one of the two group numbers. The face
        // group is tested first; if it is in range, the material group in place 5 is the bad one.
        const bool faceGroup = c[4] < 0 || c[4] >= numFaceGroups;
        At atFacet(r, int(f));
        At atGroup(r, faceGroup ? 4 : 5);
        r.fail(QStringLiteral("index %1 is out of range: there are %2 %3")
                   .arg(c[faceGroup ? 4 : 5])
                   .arg(faceGroup ? numFaceGroups : numMaterials)
                   .arg(faceGroup ? QStringLiteral("face groups") : QStringLiteral("material groups")));
    }
};

// Flag bytes: one per vertex, facet and edge. Edges follow from the facets,
// so their bytes are checked once the mesh is built.
class Flags : public HxSceneCodec
{
public:
    const char* key() const override { return "flags"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        if (part == MeshPart)
            required << c_vertexFlags << c_facetFlags << c_edgeFlags;
    }
    void writeMesh(HxSceneWriter& w, const HxShapeDataKind&, const HxFacetShape& shape, QJsonObject& o) const override
    {
        const HxFacetMesh* m = shape.getFacetMesh();
        // The three blocks are the mesh's own arrays written as they stand, one byte an element,
        // in the mesh's vertex, facet and edge order.
        o.insert(QLatin1String(c_vertexFlags), w.block(BlockType::UInt8, 1, m->getVertexFlagsPtr(), m->getNumVertices()));
        o.insert(QLatin1String(c_facetFlags), w.block(BlockType::UInt8, 1, m->getFacetFlagsPtr(), m->getNumFacets()));
        o.insert(QLatin1String(c_edgeFlags), w.block(BlockType::UInt8, 1, m->getEdgeFlagsPtr(), m->getNumEdges()));
    }
    void checkMesh(HxSceneMeshRead& m) const override
    {
        // The counts compared below come from these two entries. Edge flags are not looked at yet,
        // as nothing checked so far tells how many edges the facets will make.
        m.need("positions");
        m.need("facets");
        flags(m, c_vertexFlags, m.numVertices, "vertices");
        flags(m, c_facetFlags, m.facets.count, "facets");
    }
    void applyMesh(HxSceneMeshRead& m) const override
    {
        HxFacetMesh* mesh = m.mesh;
        // This step has work both before and after the mesh is built. Before it, the length of the
        // edge flags gives the number of edges to expect; that number comes from the file alone
        // and is not yet compared with anything.
        if (!m.built) {
            // The writer wrote a flag byte for each edge.
            m.numEdges = flags(m, c_edgeFlags, -1, "edges").count;
            return;
        }
        // Now that the mesh has worked out its edges, the file must hold one byte for each. The
        // check comes ahead of the copies, so a wrong length fails before any flag of the mesh is
        // changed.
        const Block edgeFlags = flags(m, c_edgeFlags, mesh->getNumEdges(), "edges");
        // The -1 skips the length test, which checkMesh has already made for vertices and facets.
        // The copies rely on it: they take as many bytes as there are elements.
        std::memcpy(mesh->getVertexFlagsPtr(), flags(m, c_vertexFlags, -1, "vertices").data, size_t(m.numVertices));
        std::memcpy(mesh->getFacetFlagsPtr(), flags(m, c_facetFlags, -1, "facets").data, size_t(m.facets.count));
        std::memcpy(mesh->getEdgeFlagsPtr(), edgeFlags.data, size_t(edgeFlags.count));
    }

private:
    // Fetches a block of bytes and compares its length with `count`; a negative count asks for the
    // block without the comparison.
    static Block flags(HxSceneMeshRead& m, const char* key, int count, const char* things)
    {
        const Block b = m.reader.blockOf(m.o, key, BlockType::UInt8, 1);
        if (count >= 0 && b.count != count) {
            At at(m.reader, key);
            m.reader.fail(QStringLiteral("%1 flag bytes for %2 %3").arg(b.count).arg(count).arg(QLatin1String(things)));
        }
        return b;
    }
};

// Vertex positions, three 32-bit floats each. Nothing else has to be checked before them, and most
// other mesh entries are bounded by the vertex count they give.
class Positions : public HxSceneCodec
{
public:
    const char* key() const override { return "positions"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        if (part == MeshPart)
            required << c_vertices;
    }
    void writeMesh(HxSceneWriter& w, const HxShapeDataKind&, const HxFacetShape& shape, QJsonObject& o) const override
    {
        const HxFacetMesh* m = shape.getFacetMesh();
        o.insert(QLatin1String(c_vertices), w.block(BlockType::Float32, 3, m->getVerticesPtr(), m->getNumVertices()));
    }
    void checkMesh(HxSceneMeshRead& m) const override
    {
        HxSceneReader& r = m.reader;
        m.vertices = r.blockOf(m.o, c_vertices, BlockType::Float32, 3);
        At at(r, c_vertices);
        // Refuses values that are not finite, so that no infinity or NaN reaches the mesh.
        r.checkFinite(m.vertices, 3);
        // The number of vertices is not written as a field of its own; it follows from the length
        // of this block.
        m.numVertices = m.vertices.count;
    }
};

// Subdivision weights that are not 0: per vertex, and per edge by its two vertices.
class Weights : public HxSceneCodec
{
public:
    const char* key() const override { return "weights"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>& optional) const override
    {
        if (part == MeshPart) {
            required << c_vertexWeights << c_edgeWeights;
            optional << c_boundaryInterpolation;
        }
    }
    void writeMesh(HxSceneWriter& w, const HxShapeDataKind&, const HxFacetShape& shape, QJsonObject& o) const override
    {
        const HxFacetMesh* m = shape.getFacetMesh();
        QVector<int> weighted;
        QVector<float> weights;
        // Just the elements with a weight are written, as two lists that run side by side. Vertex
        // weights 0, 2.5, 0, 1 become the vertices 1, 3 and the weights 2.5, 1.
        gather(m->getNumVertices(), weighted, weights, [m](int v, QVector<int>& to, QVector<float>& weightsTo) {
            if (const float weight = m->getVertexWeight(v); weight != 0.0f) {
                to << v;
                weightsTo << weight;
            }
        });
        o.insert(QLatin1String(c_vertexWeights),
                 QJsonObject{{QLatin1String(c_vertices), w.indices(weighted)},
                             {QLatin1String(c_weights), w.block(BlockType::Float32, 1, bytesOf(weights.constData(), 4 * weights.size()), weights.size())}});
        QVector<int> ends;
        // The list is used again for the edges. gather appends to what it is given, so without
        // this the vertex weights would stand in front of the edge weights.
        weights.clear();
        const HxEdge* edges = m->getEdgesPtr();
        // By the edge's own number: a lookup by its two vertices finds the same edge.
        const float* edgeWeights = m->getEdgeWeightsPtr();
        gather(m->getNumEdges(), ends, weights, [edges, edgeWeights](int e, QVector<int>& to, QVector<float>& weightsTo) {
            if (const float weight = edgeWeights[e]; weight != 0.0f) {
                // An edge adds two numbers here for one weight, so `ends` is twice as long as
                // `weights`. The block below is therefore counted by weights.size(), with two
                // numbers to an entry.
                to << edges[e].m_vertIndices[0] << edges[e].m_vertIndices[1];
                weightsTo << weight;
            }
        });
        o.insert(QLatin1String(c_edgeWeights),
                 QJsonObject{{QLatin1String(c_edges), w.block(BlockType::Int32, 2, bytesOf(ends.constData(), 4 * ends.size()), weights.size())},
                             {QLatin1String(c_weights), w.block(BlockType::Float32, 1, bytesOf(weights.constData(), 4 * weights.size()), weights.size())}});
        // The default rule goes unsaid.
        if (m->getBoundaryInterpolation() != HxFacetMesh::BoundaryEdgeAndCorner)
            o.insert(QLatin1String(c_boundaryInterpolation), QLatin1String(c_boundaryRules[m->getBoundaryInterpolation()]));
    }
    // The rule a mesh names, as HxFacetMesh::BoundaryInterpolation numbers them; the default without one.
    static int boundaryRule(HxSceneReader& r, const QJsonObject& o)
    {
        // A missing field means the default rule, the counterpart of writeMesh leaving it out.
        if (!o.contains(QLatin1String(c_boundaryInterpolation)))
            return HxFacetMesh::BoundaryEdgeAndCorner;
        const QString rule = r.textOf(o, c_boundaryInterpolation);
        // The position of a name in the table is the number of the rule; writeMesh uses the same
        // table the other way round. Reordering it would change what a saved mesh means.
        for (int i = 0; i < 3; ++i) {
            if (rule == QLatin1String(c_boundaryRules[i]))
                return i;
        }
        At at(r, c_boundaryInterpolation);
        r.fail(QStringLiteral("\"%1\" is no boundary rule: \"%2\", \"%3\" or \"%4\"")
                   .arg(rule, QLatin1String(c_boundaryRules[0]), QLatin1String(c_boundaryRules[1]), QLatin1String(c_boundaryRules[2])));
        return HxFacetMesh::BoundaryEdgeAndCorner;
    }
    void checkMesh(HxSceneMeshRead& m) const override
    {
        HxSceneReader& r = m.reader;
        m.need("positions");
        const QString vertexThings = QStringLiteral("vertices in the mesh");
        // Indices and weights are fetched as a pair because applyMesh walks both with one counter.
        // Just the indices need checking here against the mesh.
        const Block weighted = r.pairedBlocks(m.o, c_vertexWeights, c_vertices, 1, c_weights, 1).first;
        {
            At at(r, c_vertexWeights);
            At atVertices(r, c_vertices);
            r.checkIndices(weighted, 1, m.numVertices, vertexThings);
        }
        {
            const Block edges = r.pairedBlocks(m.o, c_edgeWeights, c_edges, 2, c_weights, 1).first;
            At at(r, c_edgeWeights);
            At atEdges(r, c_edges);
            // Both ends of each edge must be existing vertices. Whether the two are joined by an
            // edge cannot be told until the mesh is built, so applyMesh finds that out.
            r.checkIndices(edges, 2, m.numVertices, vertexThings);
        }
        // Called for its check alone: an unknown rule is refused before the mesh is built, and the
        // value is read again when it is applied.
        boundaryRule(r, m.o);
    }
    // What `take(i, list, weights)` appends for each of `count` elements, in
    // element order, the elements looked at in pieces at once.
    template <class Take>
    static void gather(int count, QVector<int>& list, QVector<float>& weights, Take take)
    {
        constexpr qint64 c_grain = 1 << 16;
        // Rounds up, so a last short piece gets a list as well: 65536 elements make one piece,
        // 65537 make two, and none make none.
        const qint64 pieces = (count + c_grain - 1) / c_grain;
        std::vector<QVector<int>> lists(static_cast<size_t>(pieces));
        std::vector<QVector<float>> pieceWeights(static_cast<size_t>(pieces));
        HxParallel::forPieces(count, c_grain, [&](qint64 begin, qint64 end) {
            // Pieces begin at multiples of the grain, so the division gives the piece's number.
            // Each piece appends to lists of its own, which keeps the threads apart; the grain
            // here and the one given to forPieces must stay the same.
            const size_t p = size_t(begin / c_grain);
            for (qint64 i = begin; i < end; ++i)
                take(int(i), lists[p], pieceWeights[p]);
        });
        // Joined in the order of the pieces, whichever finished first, so the result equals that
        // of a single walk and the same mesh gives the same bytes.
        for (size_t p = 0; p < size_t(pieces); ++p) {
            list += lists[p];
            weights += pieceWeights[p];
        }
    }
    // One bracket: every weight set on its own would refresh the mesh each time.
    void applyMesh(HxSceneMeshRead& m) const override
    {
        HxSceneReader& r = m.reader;
        HxFacetMesh* mesh = m.mesh;
        // Weights need the finished mesh, as an edge is found by its two vertices; the call made
        // before that has nothing to do.
        if (!m.built)
            return;
        const auto [weighted, vertexWeights] = r.pairedBlocks(m.o, c_vertexWeights, c_vertices, 1, c_weights, 1);
        const auto [edges, edgeWeights] = r.pairedBlocks(m.o, c_edgeWeights, c_edges, 2, c_weights, 1);
        mesh->setBoundaryInterpolation(boundaryRule(r, m.o));
        mesh->beginEdit(false);
        for (int i = 0; i < weighted.count; ++i) {
            qint32 v;
            float w;
            // The numbers are copied out because the block need not be aligned for them. An index
            // and its weight take 4 bytes each here; an edge's two ends below take 8.
            std::memcpy(&v, weighted.data + 4 * qint64(i), sizeof v);
            std::memcpy(&w, vertexWeights.data + 4 * qint64(i), sizeof w);
            mesh->setVertexWeight(v, w);
        }
        for (int i = 0; i < edges.count; ++i) {
            qint32 ends[2];
            float w;
            std::memcpy(ends, edges.data + 8 * qint64(i), sizeof ends);
            std::memcpy(&w, edgeWeights.data + 4 * qint64(i), sizeof w);
            // False means there is no edge between the two vertices. The indices were found to be
            // in range earlier, so this is the one thing left to report, and the place names the
            // entry in the list.
            if (!mesh->setEdgeWeight(ends[0], ends[1], w)) {
                At at(r, c_edgeWeights);
                At atEdges(r, c_edges, i);
                r.fail(QStringLiteral("vertices %1 and %2 share no edge").arg(ends[0]).arg(ends[1]));
            }
        }
        mesh->finishEdit();
    }

};

// Texture coordinates, normals and smoothing groups, each only where the mesh
// has them (they came with version 4, the first of blocks).
class CornerAttributes : public HxSceneCodec
{
public:
    const char* key() const override { return "cornerAttributes"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>&,
                 QVector<const char*>& optional) const override
    {
        if (part == MeshPart)
            optional << c_texCoords << c_cornerTexCoords << c_normals << c_cornerNormals << c_smoothingGroups;
    }
    void writeMesh(HxSceneWriter& w, const HxShapeDataKind&, const HxFacetShape& shape, QJsonObject& o) const override
    {
        const HxFacetMesh* m = shape.getFacetMesh();
        const HxCornerAttributes* c = m->getCornerAttributes();
        // A mesh without these attributes writes none of the five fields, and all five are
        // optional on reading.
        if (!c)
            return;
        const int numFacets = m->getNumFacets();
        // Whether the mesh has a kind of value is decided by its per-corner list, and values and
        // corners are then written together. Writing one without the other would give a file that
        // read refuses.
        if (!c->texCoordIndices.isEmpty()) {
            o.insert(QLatin1String(c_texCoords), w.block(BlockType::Float32, 2, c->texCoords.constData(), c->getNumTexCoords()));
            // Four numbers a facet even for a triangle, whose fourth is -1, so that the entry for
            // facet f starts at place 4 * f.
            o.insert(QLatin1String(c_cornerTexCoords), w.block(BlockType::Int32, 4, c->texCoordIndices.constData(), numFacets));
        }
        if (!c->normalIndices.isEmpty()) {
            o.insert(QLatin1String(c_normals), w.block(BlockType::Float32, 3, c->normals.constData(), c->getNumNormals()));
            o.insert(QLatin1String(c_cornerNormals), w.block(BlockType::Int32, 4, c->normalIndices.constData(), numFacets));
        }
        if (!c->smoothingGroups.isEmpty())
            o.insert(QLatin1String(c_smoothingGroups), w.block(BlockType::Int32, 1, c->smoothingGroups.constData(), numFacets));
    }
    void checkMesh(HxSceneMeshRead& m) const override
    {
        // The facet records are needed for their number and to tell triangles from quads.
        m.need("facets");
        // The result waits in the shared read state, as this codec has no apply step of its own.
        // It stays null for a mesh with no such fields.
        m.corners = read(m.reader, m.o, m.facets);
    }

private:
    // One per-corner index block: an index into `count` values or -1 per
    // corner, -1 past a facet's last corner.
    static void checkCorners(HxSceneReader& r, const char* key, const Block& b, const Block& facets, int count,
                             const QString& things)
    {
        At at(r, key);
        // Tested before the loop, which reads a facet record for each entry and would run past the
        // facets if there were more entries than facets.
        if (b.count != facets.count)
            r.fail(QStringLiteral("%1 entries for %2 facets").arg(b.count).arg(facets.count));
        for (int f = 0; f < b.count; ++f) {
            qint32 rec[6];
            std::memcpy(rec, facets.data + 24 * qint64(f), sizeof rec);
            qint32 c[4];
            std::memcpy(c, b.data + 16 * qint64(f), sizeof c);
            for (int k = 0; k < 4; ++k) {
                // True for the fourth place of a triangle, where nothing but -1 is allowed. In the
                // other places -1 says that the corner has no value, and the highest index is
                // count - 1: with 10 normals, 9 passes and 10 fails.
                const bool past = k == 3 && rec[3] == -1;
                if ((past && c[k] != -1) || c[k] < -1 || c[k] >= count) {
                    At atFacet(r, f);
                    At atCorner(r, k);
                    if (past)
                        r.fail(QStringLiteral("a triangle has no corner 3: the entry is -1"));
                    r.fail(QStringLiteral("index %1 is out of range: there are %2 %3").arg(c[k]).arg(count).arg(things));
                }
            }
        }
    }
    // Checked against the facet records; null when the mesh has none.
    static std::unique_ptr<HxCornerAttributes> read(HxSceneReader& r, const QJsonObject& o, const Block& facets)
    {
        auto corners = std::make_unique<HxCornerAttributes>();
        // A kind of value and its per-corner indices go together.
        const auto values = [&](const char* key, const char* perCorner, int components, const QString& things,
                                QVector<float>& to, QVector<qint32>& indices) {
            const bool has = o.contains(QLatin1String(key));
            if (has != o.contains(QLatin1String(perCorner))) {
                // The place names the half that is missing: when the values are there it is the
                // per-corner list, and otherwise the values.
                At at(r, has ? perCorner : key);
                r.fail(QStringLiteral("missing: \"%1\" and \"%2\" go together").arg(QLatin1String(key), QLatin1String(perCorner)));
            }
            if (!has)
                return;
            const Block v = r.blockOf(o, key, BlockType::Float32, components);
            {
                At at(r, key);
                r.checkFinite(v, components);
            }
            const Block c = r.blockOf(o, perCorner, BlockType::Int32, 4);
            // The indices are checked before either array is filled, so the attributes hold no
            // index beyond the values read just above. The number of values, not of floats, is the
            // bound: 20 floats of texture coordinates allow indices up to 9.
            checkCorners(r, perCorner, c, facets, v.count, things);
            // Sized to the block first, since the copy writes straight into the array. The value
            // array counts single floats, hence the factor of 2 or 3 components.
            to.resize(v.count * components);
            std::memcpy(to.data(), v.data, size_t(to.size()) * sizeof(float));
            indices.resize(4 * c.count);
            std::memcpy(indices.data(), c.data, size_t(indices.size()) * sizeof(qint32));
        };
        values(c_texCoords, c_cornerTexCoords, 2, QStringLiteral("texture coordinates"), corners->texCoords,
               corners->texCoordIndices);
        values(c_normals, c_cornerNormals, 3, QStringLiteral("normals"), corners->normals, corners->normalIndices);
        if (o.contains(QLatin1String(c_smoothingGroups))) {
            const Block b = r.blockOf(o, c_smoothingGroups, BlockType::Int32, 1);
            At at(r, c_smoothingGroups);
            if (b.count != facets.count)
                r.fail(QStringLiteral("%1 entries for %2 facets").arg(b.count).arg(facets.count));
            corners->smoothingGroups.resize(b.count);
            std::memcpy(corners->smoothingGroups.data(), b.data, size_t(b.count) * sizeof(quint32));
            for (int f = 0; f < b.count; ++f) {
                // The groups are kept unsigned but the file's numbers are signed, so a negative
                // one shows up as a very large group after the copy. Read back as signed, it is
                // refused and reported as it stood in the file: -1, not 4294967295.
                if (qint32(corners->smoothingGroups[f]) < 0) {
                    At atFacet(r, f);
                    r.fail(QStringLiteral("%1 is not a smoothing group: a group is a whole number of at least 0")
                               .arg(qint32(corners->smoothingGroups[f])));
                }
            }
        }
        // With nothing in any of the lists, null is returned, so the mesh is not given an
        // attribute object that says nothing.
        if (corners->isEmpty())
            return nullptr;
        return corners;
    }
};

// Polygons kept as their pieces: per facet, the first facet of its polygon;
// only where the mesh has polygons of several facets.
class Polygons : public HxSceneCodec
{
public:
    const char* key() const override { return "polygons"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>&,
                 QVector<const char*>& optional) const override
    {
        if (part == MeshPart)
            optional << c_polygons;
    }
    void writeMesh(HxSceneWriter& w, const HxShapeDataKind&, const HxFacetShape& shape, QJsonObject& o) const override
    {
        // An empty list is how the mesh says that each facet is a polygon of its own, and then no
        // field is written.
        const QVector<qint32>& starts = shape.getFacetMesh()->getPolygonStarts();
        if (!starts.isEmpty())
            o.insert(QLatin1String(c_polygons), w.block(BlockType::Int32, 1, starts.constData(), starts.size()));
    }
    void checkMesh(HxSceneMeshRead& m) const override
    {
        m.need("facets");
        if (!m.o.contains(QLatin1String(c_polygons)))
            return;
        HxSceneReader& r = m.reader;
        const Block b = r.blockOf(m.o, c_polygons, BlockType::Int32, 1);
        At at(r, c_polygons);
        if (b.count != m.facets.count)
            r.fail(QStringLiteral("%1 entries for %2 facets").arg(b.count).arg(m.facets.count));
        qint32 before = -1;
        for (int f = 0; f < b.count; ++f) {
            qint32 start;
            std::memcpy(&start, b.data + 4 * qint64(f), sizeof start);
            // Each entry either starts a polygon at its own facet or repeats the entry before it,
            // which keeps the pieces of a polygon next to each other. 0 0 0 3 3 5 is accepted:
            // facets 0 to 2, 3 to 4, and 5. In 0 0 2 0 the last entry is refused, because it goes
            // back to a polygon that facet 2 has ended.
            if (start != f && start != before) {
                At atFacet(r, f);
                r.fail(QStringLiteral("%1 is neither the facet itself nor the first facet of the polygon before it").arg(start));
            }
            before = start;
        }
    }
    void applyMesh(HxSceneMeshRead& m) const override
    {
        if (!m.built || !m.o.contains(QLatin1String(c_polygons)))
            return;
        HxSceneReader& r = m.reader;
        const Block b = r.blockOf(m.o, c_polygons, BlockType::Int32, 1);
        QVector<qint32> starts(b.count);
        std::memcpy(starts.data(), b.data, size_t(b.count) * sizeof(qint32));
        QString why;
        // The order of the entries was checked before the build. What depends on the finished mesh
        // is left to the mesh itself, which gives its reason in `why`, and that becomes the
        // failure's text.
        if (!m.mesh->setPolygonStarts(starts, &why)) {
            At at(r, c_polygons);
            r.fail(why);
        }
    }
};

// ---- the object's records -----------------------------------------------------

class SubdivisionLevel : public HxSceneCodec
{
public:
    const char* key() const override { return "subdivisionLevel"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        if (part == ObjectPart)
            required << c_subdivisionLevel;
    }
    void write(HxSceneWriter&, const HxShapeDataKind&, const QObject* owner, QJsonObject& o) const override
    {
        o.insert(QLatin1String(c_subdivisionLevel), qobject_cast<const HxObject*>(owner)->getSubDivisionLevel());
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        // The level is held between 0 and the highest one supported, so a file cannot ask for a
        // finer subdivision than that.
        qobject_cast<HxObject*>(owner)->setSubDivisionLevel(r.integerOf(o, c_subdivisionLevel, 0, c_maxSubdivisionLevel));
    }
};

// Morphs: each one's dial and its deltas, which number the vertices of the
// mesh the object shows (its current shape's). Deltas that do not fit are
// left out; the morph stays.
class Morphs : public HxSceneCodec
{
public:
    const char* key() const override { return "morphs"; }
    const char* modifierType() const override { return c_morph; }
    // The fields a morph adds to those of modifiers in general; writeModifier must write each of
    // them.
    QVector<const char*> modifierEntries() const override { return {c_value, c_favorite, c_deltas}; }
    HxModifier* newModifier(const QString& name) const override { return new HxMorph(name); }

    bool writeModifier(HxSceneWriter& w, const HxShapeDataKind& kind, const HxObject& object, const HxModifier& m,
                       QJsonObject& o) const override
    {
        const auto* morph = qobject_cast<const HxMorph*>(&m);
        if (!morph)
            return false;
        const int n = morph->getNumDeltas();
        const QVector<int> vertices(morph->getDeltaVerticesPtr(), morph->getDeltaVerticesPtr() + n);
        // Both blocks are written with the same count, the full number of deltas or 0. The morph,
        // with its dial and favourite mark, is therefore saved even if its deltas no longer match
        // the mesh.
        const int kept = w.fits(kind, &object, object.getCurrentShape(), 0, vertices) ? n : 0;
        const QJsonObject deltas{
            {QLatin1String(c_vertices), w.block(BlockType::Int32, 1, morph->getDeltaVerticesPtr(), kept)},
            {QLatin1String(c_offsets), w.block(BlockType::Float32, 3, morph->getDeltaOffsetsPtr(), kept)}};
        const HxProperty* value = morph->getValueControl();
        o.insert(QLatin1String(c_value), value->getValue());
        o.insert(QLatin1String(c_favorite), value->isFavorite());
        o.insert(QLatin1String(c_deltas), deltas);
        return true;
    }
    void readModifier(HxSceneReader& r, const QJsonObject& m, HxObject& object, HxModifier& modifier) const override
    {
        // The cast is unchecked: the modifier has to be one that newModifier of this codec made.
        auto& morph = static_cast<HxMorph&>(modifier);
        HxProperty* value = morph.getValueControl();
        // The limits are those of the new morph's own dial, so a value outside them is refused.
        value->setValue(r.numberOf(m, c_value, value->getMinValue(), value->getMaxValue()));
        value->setFavorite(r.booleanOf(m, c_favorite));

        const HxShape* current = object.getCurrentShape();
        // The deltas number the vertices of the shape the object shows now, so its shapes must be
        // in place, with the right one current, before its morphs are read.
        const int numVertices = r.countsOf(current ? current->getGeometry() : nullptr)[0];
        const QString things = QStringLiteral("vertices in the object's current mesh");
        QVector<int> vertices;
        QVector<float> offsets;
        readDeltas(r, m, numVertices, things, vertices, offsets);
        morph.setDeltas(std::move(vertices), std::move(offsets));
    }

protected:
    // The deltas, indices into `numVertices` vertices, ascending.
    virtual void readDeltas(HxSceneReader& r, const QJsonObject& m, int numVertices, const QString& things,
                            QVector<int>& vertices, QVector<float>& offsets) const
    {
        // One index goes with three floats of movement. The pair is copied as it stands and
        // checked afterwards, which is harmless as the lists are still local to the caller:
        // setDeltas is reached when all checks have passed.
        const auto [indices, moves] = r.pairedBlocks(m, c_deltas, c_vertices, 1, c_offsets, 3);
        vertices.resize(indices.count);
        offsets.resize(3 * moves.count);
        std::memcpy(vertices.data(), indices.data, 4 * size_t(indices.count));
        std::memcpy(offsets.data(), moves.data, 12 * size_t(moves.count));
        At at(r, c_deltas);
        At atVertices(r, c_vertices);
        r.checkIndices(indices, 1, numVertices, things);
        // Starts at the second entry, as each is compared with the one before. Equal neighbours
        // fail as well, so 2 5 5 is refused at place 2 and a vertex can have one delta at most.
        for (int d = 1; d < vertices.size(); ++d) {
            if (vertices[d] <= vertices[d - 1]) {
                At atIndex(r, d);
                r.fail(QStringLiteral("vertex %1 comes after vertex %2: deltas are listed by ascending vertex, each once")
                           .arg(vertices[d])
                           .arg(vertices[d - 1]));
            }
        }
    }
};

// Conditional grafts: the enable dial, fitting data of their own, and
// self-cull facets of the figure's own mesh.
class Grafts : public HxSceneCodec
{
public:
    const char* key() const override { return "grafts"; }
    const char* modifierType() const override { return c_conditionalGraft; }
    QVector<const char*> modifierEntries() const override { return {c_enable, c_fitting, c_selfCull}; }
    HxModifier* newModifier(const QString& name) const override { return new HxConditionalGraftModifier(name); }

    bool writeModifier(HxSceneWriter& w, const HxShapeDataKind& kind, const HxObject& object, const HxModifier& m,
                       QJsonObject& o) const override
    {
        const auto* graft = qobject_cast<const HxConditionalGraftModifier*>(&m);
        if (!graft)
            return false;
        // The fitting data is about the mesh of the figure's follow target, reached from the
        // object through its node. If the node is no skeleton there is no target shape, and null
        // is passed on.
        const auto* figure = qobject_cast<const HxSkeleton*>(HxShapeData::nodeOf(&object));
        const HxShape* target = figure ? HxShapeData::currentShapeOf(figure->getFollowTarget()) : nullptr;
        const HxProperty* enable = graft->getEnableControl();
        o.insert(QLatin1String(c_enable), QJsonObject{{QLatin1String(c_name), enable->getName()},
                                                       {QLatin1String(c_label), enable->getLabel()},
                                                       {QLatin1String(c_value), enable->getValue()}});
        o.insert(QLatin1String(c_fitting), writeFitting(w, kind, &object, target, graft->getFittingData()));
        // Self-cull facets belong to the graft's own figure, so they are checked against the
        // object's current shape, not the target, and bounded by the facet count kept with them.
        const QVector<int>& cull = graft->getSelfCullFaces();
        const bool cullFits = w.fits(kind, &object, object.getCurrentShape(), 1, cull, graft->getSelfCullTargetFacetCount());
        o.insert(QLatin1String(c_selfCull),
                 QJsonObject{{QLatin1String(c_targetFacets), graft->getSelfCullTargetFacetCount()},
                             {QLatin1String(c_facets), w.indices(cullFits ? cull : QVector<int>())}});
        return true;
    }
    void readModifier(HxSceneReader& r, const QJsonObject& m, HxObject&, HxModifier& modifier) const override
    {
        auto& graft = static_cast<HxConditionalGraftModifier&>(modifier);
        {
            At at(r, c_enable);
            const QJsonObject e = r.object(m.value(QLatin1String(c_enable)), {c_name, c_label, c_value});
            // The control comes with the new modifier, so it is renamed and set in place. Its
            // value is read last, within the limits the control has.
            HxProperty* enable = graft.getEnableControl();
            enable->setName(r.textOf(e, c_name));
            r.readLabel(e, enable);
            enable->setValue(r.numberOf(e, c_value, enable->getMinValue(), enable->getMaxValue()));
        }
        // The data is filled in completely and then given to the graft in one step, so a failure
        // on the way leaves the graft's own data as it was.
        HxFittingData data;
        readFitting(r, m, c_fitting, &data);
        graft.setFittingData(data);
        At at(r, c_selfCull);
        const QJsonObject cull = r.object(m.value(QLatin1String(c_selfCull)), {c_targetFacets, c_facets});
        // Read first because it bounds the facet list. It is the count when the list was made and
        // need not be that of the figure's mesh today.
        const int facets = r.integerOf(cull, c_targetFacets, 0, INT_MAX);
        graft.setSelfCullTargetFacetCount(facets);
        graft.setSelfCullFaces(r.ascendingIndicesOf(cull, c_facets, facets, QStringLiteral("facets in the figure then")));
    }
};

// ---- the node's records -------------------------------------------------------

// A fitted figure's record of its follow target's mesh.
class Fitting : public HxSceneCodec
{
public:
    const char* key() const override { return "fitting"; }
    void entries(Part part, const HxSceneReader&, const QString& nodeType, QVector<const char*>&,
                 QVector<const char*>& optional) const override
    {
        // The node's type has to be given as well as the part: a fitting field on another type of
        // node is not among its known fields.
        if (part == NodePart && nodeType == QLatin1String(c_figure))
            optional << c_fitting;
    }
    void write(HxSceneWriter& w, const HxShapeDataKind& kind, const QObject* owner, QJsonObject& o) const override
    {
        const auto* figure = qobject_cast<const HxFigure*>(owner);
        // A node that is no figure, and a figure with no fitting data, write nothing; read takes a
        // missing field as no data.
        if (figure && !figure->getFittingData().isEmpty())
            o.insert(QLatin1String(c_fitting), writeFitting(w, kind, figure, HxShapeData::currentShapeOf(figure->getFollowTarget()),
                                                             figure->getFittingData()));
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        auto* figure = qobject_cast<HxFigure*>(owner);
        if (!figure || !o.contains(QLatin1String(c_fitting)))
            return;
        HxFittingData data;
        readFitting(r, o, c_fitting, &data);
        figure->setFittingData(data);
    }
};

// A rigid follow node's reference facets, with the counts of the followed
// mesh they were taken with. The file also checks them against that mesh
// as it is: a list that fits neither is left out.
class RigidFollow : public HxSceneCodec
{
public:
    const char* key() const override { return "rigidFollow"; }
    void entries(Part part, const HxSceneReader&, const QString& nodeType, QVector<const char*>& required,
                 QVector<const char*>&) const override
    {
        // All three fields are asked for together, and for this type of node alone. The counts say
        // which state of the followed mesh the reference facets belong to.
        if (part == NodePart && nodeType == QLatin1String(c_rigidFollow))
            required << c_vertexCount << c_facetCount << c_reference;
    }
    void write(HxSceneWriter& w, const HxShapeDataKind& kind, const QObject* owner, QJsonObject& o) const override
    {
        const auto* follower = qobject_cast<const HxRigidFollowNode*>(owner);
        o.insert(QLatin1String(c_vertexCount), follower->getVertexCount());
        o.insert(QLatin1String(c_facetCount), follower->getFacetCount());
        o.insert(QLatin1String(c_reference), w.shapeFacets(follower->getGroup(), false, [&](const HxShape* shape, const QVector<int>& list, bool) {
                     // The facet count kept by the follower is passed along as the limit, in
                     // addition to the shape the list refers to.
                     return w.fits(kind, follower, shape, 1, list, follower->getFacetCount(), true);
                 }));
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        auto* follower = qobject_cast<HxRigidFollowNode*>(owner);
        // A file older than rigid follow nodes' records has none (HxSceneVersion).
        if (!follower || !o.contains(QLatin1String(c_vertexCount)))
            return;
        const int vertexCount = r.integerOf(o, c_vertexCount, 0, INT_MAX);
        const int facetCount = r.integerOf(o, c_facetCount, 0, INT_MAX);
        // Set once the reference facets are in place: writing them records the mesh's facet count.
        r.whenResolved([follower, vertexCount, facetCount] {
            follower->setVertexCount(vertexCount);
            follower->setFacetCount(facetCount);
        });
        const QJsonArray entries = r.arrayOf(o, c_reference);
        for (int e = 0; e < entries.size(); ++e) {
            At at(r, c_reference, e);
            const QJsonObject entry = r.object(entries.at(e), {c_nodeRef, c_shape, c_referenceFacets});
            const int node = r.integerOf(entry, c_nodeRef, 1, INT_MAX);
            const int shape = r.integerOf(entry, c_shape, 0, INT_MAX);
            // The entry holds reference facets and no participant facets, since a follower just
            // needs to know what it sits on.
            r.addShapeFacets(follower->getGroup(), node, shape, entry);
        }
    }
};

// A node's selection map: face group names paired with nodes. A bone keeps
// none: its figure's holds its pairs.
class SelectionMap : public HxSceneCodec
{
public:
    const char* key() const override { return "selectionMap"; }
    void entries(Part part, const HxSceneReader&, const QString&, QVector<const char*>&,
                 QVector<const char*>& optional) const override
    {
        // Optional in this list because whether it is needed depends on the node: a bone must not
        // have it and the others must. read tells the two cases apart and reports both faults
        // itself.
        if (part == NodePart)
            optional << c_selectionMap;
    }
    void write(HxSceneWriter& w, const HxShapeDataKind&, const QObject* owner, QJsonObject& o) const override
    {
        const HxSelectionMap* map = const_cast<HxNode*>(qobject_cast<const HxNode*>(owner))->getSelectionMap();
        QJsonArray pairs;
        for (int i = 0; i < map->getNumPairs(); ++i) {
            QJsonObject pair;
            pair.insert(QLatin1String(c_faceGroup), map->getPairName(i));
            // Nodes are written as references by number, so a pair may name a node that comes
            // later in the file.
            pair.insert(QLatin1String(c_nodeRef), w.nodeRef(map->getPairNode(i)));
            pair.insert(QLatin1String(c_active), map->isPairActive(i));
            pairs.append(pair);
        }
        o.insert(QLatin1String(c_selectionMap), pairs);
    }
    void read(HxSceneReader& r, const QJsonObject& o, QObject* owner) const override
    {
        HxSelectionMap* map = qobject_cast<HxNode*>(owner)->getSelectionMap();
        At at(r, c_selectionMap);
        // A node without a map is a bone. The field is then refused rather than ignored, so that
        // pairs in the wrong place are not lost without a word.
        if (!map) {
            if (o.contains(QLatin1String(c_selectionMap)))
                r.fail(QStringLiteral("a bone has no selection map; its figure's holds its pairs"));
            return;
        }
        if (!o.contains(QLatin1String(c_selectionMap)))
            r.fail(QStringLiteral("missing"));
        const QJsonArray pairs = r.array(o.value(QLatin1String(c_selectionMap)));
        for (int i = 0; i < pairs.size(); ++i) {
            At at(r, i);
            const QJsonObject pair = r.object(pairs.at(i), {c_faceGroup, c_nodeRef, c_active});
            const QString name = r.textOf(pair, c_faceGroup);
            const bool active = r.booleanOf(pair, c_active);
            At atNode(r, c_nodeRef);
            const QJsonValue target = pair.value(QLatin1String(c_nodeRef));
            // A null reference stands for a pair without a node and becomes 0. Written numbers
            // start at 1, so 0 cannot be mistaken for a real node, and a 0 in the file is refused.
            const int id = target.isNull() ? 0 : r.integer(target, 1, INT_MAX);
            // The pair is added when the node is known, so the name and the active mark are
            // captured by value. The map's owner has to exist until then.
            r.resolveNode(id, [map, name, active](HxNode* node) { map->addPair(name, node, active); });
        }
    }
};


// ---- versions 1 to 3: JSON text -------------------------------------------------
//
// Files before the blocks held the same records as JSON arrays: positions as
// [x, y, z], facets as objects, flags as arrays of bytes, weights and deltas
// as arrays of [index..., value...]. Each entry whose form differs has a
// text codec of its own, the current one for everything else; what a text
// checks, and in which order, is what the reader of those versions checked.

class TextPositions : public Positions
{
public:
    // Reads JSON triples but leaves behind what the block reader does: a run of 12-byte positions
    // and their number. The later steps therefore work the same way for both kinds of file.
    // Writing is inherited and stays in blocks.
    void checkMesh(HxSceneMeshRead& m) const override
    {
        HxSceneReader& r = m.reader;
        const QJsonArray vertices = r.arrayOf(m.o, c_vertices);
        // Three floats a vertex. The array belongs to the shared read state and not to this
        // method, because the block made from it below points into it.
        m.textVertices.reserve(3 * vertices.size());
        for (int i = 0; i < vertices.size(); ++i) {
            At at(r, c_vertices, i);
            const QVector3D p = r.vector(vertices.at(i));
            m.textVertices << p.x() << p.y() << p.z();
        }
        m.numVertices = vertices.size();
        // The mesh is built from a block of them, as from a file's.
        m.vertices = {reinterpret_cast<const char*>(m.textVertices.constData()), m.numVertices};
    }
};

// Turns facets written as JSON objects into the six-number records of the block form, checking
// each as it is read. Since it inherits the key "facets", hxSceneTextCodec finds it in place of
// Facets.
class TextFacets : public Facets
{
public:
    void checkMesh(HxSceneMeshRead& m) const override
    {
        m.need("positions");
        m.need("faceGroups");
        m.need("surfaces");
        HxSceneReader& r = m.reader;
        const QString vertexThings = QStringLiteral("vertices in the mesh");
        const QJsonArray facets = r.arrayOf(m.o, c_facets);
        m.textFacets.reserve(size_t(facets.size()) * 6);
        for (int f = 0; f < facets.size(); ++f) {
            At at(r, c_facets, f);
            const QJsonObject facet = r.object(facets.at(f), {c_corners, c_faceGroup, c_material});
            const QVector<int> corners = r.indicesOf(facet, c_corners, m.numVertices, vertexThings);
            // The list comes back with as many corners as the file had, so the number is checked
            // before corners 0 to 2 are used below.
            if (corners.size() != 3 && corners.size() != 4) {
                At at(r, c_corners);
                r.fail(QStringLiteral("a facet has 3 or 4 corners, not %1").arg(corners.size()));
            }
            for (int k = 1; k < corners.size(); ++k) {
                // indexOf gives the first place a vertex appears at. If that is before k, the
                // vertex was used already: for 4, 7, 4 and k = 2 it gives 0. The first corner has
                // nothing before it, so the loop starts at 1.
                if (corners.indexOf(corners[k]) < k) {
                    At at(r, c_corners);
                    r.fail(QStringLiteral("vertex %1 is used twice").arg(corners[k]));
                }
            }
            const int faceGroup = r.indexOf(facet, c_faceGroup, m.mesh->getNumFaceGroups(), QStringLiteral("face groups"));
            const int material = r.indexOf(facet, c_material, m.mesh->getNumMaterialGroups(), QStringLiteral("material groups"));
            // A facet with three corners gets -1 in the fourth place from value(), the mark the
            // block form uses for a triangle.
            m.textFacets.insert(m.textFacets.end(), {corners[0], corners[1], corners[2], corners.value(3, -1), faceGroup, material});
        }
        // Taken after the loop, when the array has its full size: growing it could move the
        // records and leave this pointer behind. Nothing may be added to it later for the same
        // reason.
        m.facets = {reinterpret_cast<const char*>(m.textFacets.data()), facets.size()};
    }
};

// Flags are read once the mesh is built, each array against its count.
class TextFlags : public Flags
{
public:
    void checkMesh(HxSceneMeshRead&) const override {}
    // Has no test for a built mesh, unlike the block form, because it writes straight into the
    // mesh's arrays. It must be called when vertices, facets and edges exist.
    void applyMesh(HxSceneMeshRead& m) const override
    {
        HxFacetMesh* mesh = m.mesh;
        text(m, c_vertexFlags, mesh->getVertexFlagsPtr(), mesh->getNumVertices(), QStringLiteral("vertices"));
        text(m, c_facetFlags, mesh->getFacetFlagsPtr(), mesh->getNumFacets(), QStringLiteral("facets"));
        text(m, c_edgeFlags, mesh->getEdgeFlagsPtr(), mesh->getNumEdges(), QStringLiteral("edges"));
    }

private:
    static void text(HxSceneMeshRead& m, const char* key, quint8* flags, int count, const QString& things)
    {
        HxSceneReader& r = m.reader;
        At at(r, key);
        const QJsonArray a = r.array(m.o.value(QLatin1String(key)));
        // An exact match is required before the loop, which reads an array entry for each element
        // of the mesh.
        if (a.size() != count)
            r.fail(QStringLiteral("%1 flag bytes for %2 %3").arg(a.size()).arg(count).arg(things));
        for (int i = 0; i < count; ++i) {
            At at(r, i);
            // The range of 0 to 255 is checked first, so the cast to a byte loses nothing; 256 is
            // refused rather than stored as 0.
            flags[i] = quint8(r.integer(a.at(i), 0, 255));
        }
    }
};

// Weights are set on the built mesh as they are read.
class TextWeights : public Weights
{
public:
    void checkMesh(HxSceneMeshRead&) const override {}
    // Checks and sets each weight in turn, so the mesh must be built. No boundary rule is read
    // here, and the mesh keeps the one it has.
    void applyMesh(HxSceneMeshRead& m) const override
    {
        HxSceneReader& r = m.reader;
        HxFacetMesh* mesh = m.mesh;
        const int numVertices = mesh->getNumVertices();
        const QString vertexThings = QStringLiteral("vertices in the mesh");
        // The bracket spans both loops, so the mesh is brought up to date once at finishEdit and
        // not after each weight.
        mesh->beginEdit(false);
        const QJsonArray vertexWeights = r.arrayOf(m.o, c_vertexWeights);
        for (int i = 0; i < vertexWeights.size(); ++i) {
            At at(r, c_vertexWeights, i);
            // An entry has exactly two numbers here, the vertex and its weight, and three below,
            // the two ends of an edge and its weight.
            const QJsonArray entry = r.array(vertexWeights.at(i), 2);
            const int vertex = r.indexAt(entry, 0, numVertices, vertexThings);
            mesh->setVertexWeight(vertex, r.realAt(entry, 1));
        }
        const QJsonArray edgeWeights = r.arrayOf(m.o, c_edgeWeights);
        for (int i = 0; i < edgeWeights.size(); ++i) {
            At at(r, c_edgeWeights, i);
            const QJsonArray entry = r.array(edgeWeights.at(i), 3);
            const int from = r.indexAt(entry, 0, numVertices, vertexThings);
            const int to = r.indexAt(entry, 1, numVertices, vertexThings);
            const float weight = r.realAt(entry, 2);
            // Both vertices are known to be in range by now, so false can be reported as the two
            // having no edge in common.
            if (!mesh->setEdgeWeight(from, to, weight))
                r.fail(QStringLiteral("vertices %1 and %2 share no edge").arg(from).arg(to));
        }
        mesh->finishEdit();
    }
};

// Differs from Morphs in how the deltas are laid out, and in nothing else. The dial, the choice of
// mesh and the final setDeltas come from readModifier of the base, which calls readDeltas as a
// virtual method.
class TextMorphs : public Morphs
{
protected:
    void readDeltas(HxSceneReader& r, const QJsonObject& m, int numVertices, const QString& things,
                    QVector<int>& vertices, QVector<float>& offsets) const override
    {
        const QJsonArray deltas = r.arrayOf(m, c_deltas);
        vertices.reserve(deltas.size());
        offsets.reserve(3 * deltas.size());
        for (int d = 0; d < deltas.size(); ++d) {
            At at(r, c_deltas, d);
            // Each delta is one array of four numbers, the vertex and its movement in x, y and z,
            // where the block form keeps indices and movements apart.
            const QJsonArray entry = r.array(deltas.at(d), 4);
            const int vertex = r.indexAt(entry, 0, numVertices, things);
            // The order is checked before the vertex is added, so last() is still the one before
            // it. The test for an empty list comes first because last() needs an element. Equal
            // vertices fail too, as in the block form.
            if (!vertices.isEmpty() && vertex <= vertices.last()) {
                At at(r, 0);
                r.fail(QStringLiteral("vertex %1 comes after vertex %2: deltas are listed by ascending vertex, each once")
                           .arg(vertex)
                           .arg(vertices.last()));
            }
            vertices << vertex;
            offsets << r.realAt(entry, 1) << r.realAt(entry, 2) << r.realAt(entry, 3);
        }
    }
};

} // namespace

// The codecs hold no state of their own and are shared by all callers. They are made on the first
// call and live until the program ends, so the pointers in the table stay good. A new codec needs
// both a static here and a place in the table; without the second it is not found by its key.
const QVector<const HxSceneCodec*>& hxSceneCodecs()
{
    static const Surfaces surfaces;
    static const MaterialTypes materialTypes;
    static const MaterialSelectionSets materialSelectionSets;
    static const SimulationSettings simulationSettings;
    static const Regions regions;
    static const SelectionSets selectionSets;
    static const RigidityGroups rigidityGroups;
    static const FaceGroups faceGroups;
    static const Facets facets;
    static const Flags flags;
    static const Positions positions;
    static const Weights weights;
    static const CornerAttributes cornerAttributes;
    static const Polygons polygons;
    static const SubdivisionLevel subdivisionLevel;
    static const Morphs morphs;
    static const Grafts grafts;
    static const Fitting fitting;
    static const RigidFollow rigidFollow;
    static const SelectionMap selectionMap;
    static const QVector<const HxSceneCodec*> table{
        &surfaces, &materialTypes, &materialSelectionSets, &simulationSettings, &regions, &selectionSets,
        &rigidityGroups, &faceGroups, &facets, &flags, &positions, &weights, &cornerAttributes, &polygons, &subdivisionLevel,
        &morphs, &grafts, &fitting, &rigidFollow, &selectionMap};
    return table;
}

// Compares the text of the keys, not their addresses, so any string with the same letters will do;
// it must not be null. An unknown key gives null, which callers have to expect.
const HxSceneCodec* hxSceneCodec(const char* key)
{
    for (const HxSceneCodec* codec : hxSceneCodecs()) {
        if (std::strcmp(codec->key(), key) == 0)
            return codec;
    }
    return nullptr;
}

// Picks the codec for a file in the older text form. The five text codecs inherit their keys, so
// "facets" gives TextFacets here and Facets from hxSceneCodec, while "surfaces" is found in
// neither of the five and goes on to the common table.
const HxSceneCodec* hxSceneTextCodec(const char* key)
{
    static const TextPositions positions;
    static const TextFacets facets;
    static const TextFlags flags;
    static const TextWeights weights;
    static const TextMorphs morphs;
    // The list's type is spelled out because the five pointers are of different classes and no
    // common type could be worked out from them.
    for (const HxSceneCodec* codec : std::initializer_list<const HxSceneCodec*>{&positions, &facets, &flags, &weights, &morphs}) {
        if (std::strcmp(codec->key(), key) == 0)
            return codec;
    }
    return hxSceneCodec(key);
}
