#pragma once

#include <QJsonObject>
#include <QVector>

class HxFacetShape;
class HxModifier;
class HxObject;
class HxSceneReader;
class HxSceneWriter;
class HxShapeDataKind;
class QObject;
class QString;
struct HxSceneMeshRead;

// What the scene file keeps of each entry of the table of a shape's data
// (hx/hxshapedata.h): one codec per entry, found by the entry's key. The
// writer and the reader walk the table for each owner they meet (a node, its
// object, the object's shapes) and hand every entry of that owner's level to
// its codec; the structure around the records (ids, names, positions, the
// node tree, the shape and modifier lists) is theirs.
//
// An owner's entries lie in its object of the description; the records a
// facet shape's mesh carries lie in the mesh's object, which the first shape
// using the mesh writes. Modifiers a kind keeps (morphs, grafts) are entries
// of the object's modifier list, of the type the codec names.
class HxSceneCodec
{
public:
    // Where in the description an entry lies.
    enum Part { NodePart, ObjectPart, ShapePart, MeshPart };

    virtual ~HxSceneCodec();
    // The key of the table's entry (HxShapeDataKind::key()).
    virtual const char* key() const = 0;

    // The fields of `part` it keeps in the current version; for a node, one
    // of type `nodeType`. The reader leaves out those that came after the
    // version of the document it reads (HxSceneVersion).
    virtual void entries(Part part, const HxSceneReader& reader, const QString& nodeType,
                         QVector<const char*>& required, QVector<const char*>& optional) const;

    // The owner's records (a node's, an object's or a facet shape's, as the
    // kind's owner() says): written for an owner the kind holds, read for
    // every owner of the level just built, so that a codec can refuse its
    // fields where the owner cannot hold them.
    virtual void write(HxSceneWriter& writer, const HxShapeDataKind& kind, const QObject* owner, QJsonObject& o) const;
    virtual void read(HxSceneReader& reader, const QJsonObject& o, QObject* owner) const;
    // Whether a shape's part is read before the shape gets its mesh (which
    // fills in what the shape lacks of it).
    virtual bool readsBeforeMesh() const { return false; }

    // Modifiers: the type of those it keeps (null: none), their fields
    // besides type, name and label, a new one, and its fields. writeModifier
    // answers false, writing nothing, for a modifier not of its kind.
    virtual const char* modifierType() const { return nullptr; }
    virtual QVector<const char*> modifierEntries() const { return {}; }
    virtual HxModifier* newModifier(const QString& name) const;
    virtual bool writeModifier(HxSceneWriter& writer, const HxShapeDataKind& kind, const HxObject& object,
                               const HxModifier& modifier, QJsonObject& o) const;
    virtual void readModifier(HxSceneReader& reader, const QJsonObject& o, HxObject& object,
                              HxModifier& modifier) const;

    // The mesh's object: written for the shape that lists the mesh first.
    // Read in two passes in table order: checkMesh before the mesh is built
    // (what the mesh is built from goes into `m`), applyMesh after it.
    virtual void writeMesh(HxSceneWriter& writer, const HxShapeDataKind& kind, const HxFacetShape& shape,
                           QJsonObject& o) const;
    virtual void checkMesh(HxSceneMeshRead& m) const;
    virtual void applyMesh(HxSceneMeshRead& m) const;
};

// Every codec, one per entry of the table.
const QVector<const HxSceneCodec*>& hxSceneCodecs();
// The codec of the entry of that key, or null.
const HxSceneCodec* hxSceneCodec(const char* key);
// The codec that reads the entry of that key from a JSON text of the
// versions before blocks: one of its own where the text's form differs
// (positions, facets, flags, weights, morph deltas), else hxSceneCodec(key).
const HxSceneCodec* hxSceneTextCodec(const char* key);
