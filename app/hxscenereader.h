#pragma once

#include "hxjsonchecker.h"
#include "hxscenecodecs.h"
#include "hxsceneversion.h"

#include <hx/hxrefcounteditem.h>

#include <QHash>
#include <QList>
#include <QSet>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class HxElement;
struct HxCornerAttributes;
class HxFacetMesh;
class HxGeometry;
class HxNode;
class HxObject;
class HxRigidityGroup;
class HxSceneReader;

// A mesh's object being read (HxSceneCodec::checkMesh, applyMesh): what the
// mesh is built from, as its codecs find it.
struct HxSceneMeshRead
{
    HxSceneMeshRead(HxSceneReader& r, const QJsonObject& object, HxFacetMesh* m);
    ~HxSceneMeshRead();

    HxSceneReader& reader;
    const QJsonObject& o;
    HxFacetMesh* mesh;
    // Whether the mesh is built (not when the writer's check reads blocks).
    bool built = false;

    // Vertex positions: a float32 block of 3 (in a text, of the values read, kept in textVertices).
    int numVertices = 0;
    HxJsonChecker::Block vertices{nullptr, 0};
    QVector<float> textVertices;
    // Facet records, int32 by 6: four corners (-1 past a triangle's), face group, material group.
    HxJsonChecker::Block facets{nullptr, 0};
    std::vector<qint32> textFacets;
    std::unique_ptr<HxCornerAttributes> corners;
    // The edge count, from the edge flags when the mesh is not built.
    int numEdges = 0;

    // Runs the check of the codec of `key` now unless it has run: for a
    // check that needs what another finds.
    void need(const char* key);

    QSet<const HxSceneCodec*> checked;
};

// Builds new nodes from a scene document (docs/scene-format.md), off any
// scene, checking everything on the way: a type, a range, an unknown entry
// or a reference to nothing throws an HxJsonFailure naming the place in the
// document, and the nodes built so far are deleted with the reader. The
// records of each owner are read by the codecs of the table of a shape's
// data (hxscenecodecs.h); the reader reads the structure around them.
class HxSceneReader : public HxJsonChecker
{
public:
    HxSceneReader();
    ~HxSceneReader();

    // One reader reads one document: a version 1 to 3 text, or the
    // description of a version 4 file with the block data that follows it.
    void read(const QJsonObject& document, const QByteArray* blockData = nullptr);
    // The same for block data in pieces (HxJsonChecker::setBlockPieces).
    void read(const QJsonObject& document, QVector<Piece> pieces, qint64 size);

    // Checks a document without building its meshes (the writer's check of
    // what it is about to save): their counts come from the blocks, and only
    // what the mesh itself would check (an edge weight on no edge) goes unchecked.
    bool checkOnly = false;

    // Nodes built from the document, not yet in any scene.
    std::vector<std::unique_ptr<HxNode>> roots;
    // Nodes the document has selected, to select once they are in the scene.
    QList<HxNode*> selected;
    HxNode* primary = nullptr;

    // For the codecs.
    // The version of the document, and what it lacks beside the current one.
    const HxSceneVersion& format() const { return m_format; }
    // An object of `owner`'s entries: the current version's, less those the document's version lacks.
    QJsonObject objectOf(HxSceneVersion::Owner owner, const QJsonValue& v, QVector<const char*> required,
                         QVector<const char*> optional = {});
    // How many vertices, facets and edges a mesh of the document has (0 for none).
    std::array<int, 3> countsOf(const HxGeometry* mesh) const;
    // Sets the label only when it differs, so that a label never set keeps following the name.
    void readLabel(const QJsonObject& o, HxElement* element);
    // Indices below `count`, ascending and each once.
    QVector<int> ascendingIndicesOf(const QJsonObject& o, const char* key, int count, const QString& things);
    // Two blocks of one count at `key`: `first` of int32 values, `components` per element, beside `second` of floats.
    std::pair<Block, Block> pairedBlocks(const QJsonObject& o, const char* key, const char* first, int components,
                                         const char* second, int secondComponents);
    // Group 0 of each kind exists in every mesh; the file may have renamed it.
    void readGroupNames(const QJsonObject& o, const char* key, HxFacetMesh* mesh, bool faceGroups);
    // Facet lists `entry` ({"node", "shape", lists}) keeps for a shape of the
    // document, set on `group` once every node exists; the place is the current one.
    void addShapeFacets(HxRigidityGroup* group, int nodeId, int shapeIndex, const QJsonObject& entry);
    // The node of id `id` (0: none), handed to `then` once every node exists;
    // a dangling id is refused at the current place.
    void resolveNode(int id, std::function<void(HxNode*)> then);
    // Runs once every reference is in place.
    void whenResolved(std::function<void()> then);

private:
    void readDocument(const QJsonObject& document, bool binary);
    void readMesh(const QJsonValue& v);
    // The mesh from what its codecs found.
    void buildMesh(HxSceneMeshRead& m);

    void readNode(const QJsonValue& v, HxNode* parent);
    void readObject(const QJsonValue& v, HxNode* node, int nodeId);
    void readShape(const QJsonValue& v, HxObject* obj);
    void readModifiers(const QJsonObject& o, HxObject* obj);

    // The fields an owner of `part` may have: its own, then its codecs' in table order.
    void codecEntries(HxSceneCodec::Part part, const QString& nodeType, QVector<const char*>& required,
                      QVector<const char*>& optional) const;
    // The codecs of the table for owners of `part`, of the document's form (blocks or text).
    const QVector<const HxSceneCodec*>& codecsOf(HxSceneCodec::Part part) const;

    // References, once every node exists.
    HxNode* nodeById(int id) const;
    void resolveReferences();

    // What refers to a node by id, with the place it says so.
    struct NodeReference
    {
        Path path;
        HxNode* node; // the node following: a figure, a bone or a rigid follow node
        int id;
    };
    struct DeferredNode
    {
        Path path;
        int id;
        std::function<void(HxNode*)> then;
    };
    struct ShapeFacets
    {
        Path path;
        HxRigidityGroup* group;
        int nodeId;
        int shapeIndex;
        QJsonObject entry;
    };

    HxSceneVersion m_format;
    std::vector<HxSharedPtr<HxFacetMesh>> m_meshes;
    QHash<const HxGeometry*, std::array<int, 3>> m_counts;
    QVector<bool> m_meshUsed;
    QHash<int, HxNode*> m_nodes;
    QHash<int, HxObject*> m_objects; // a node's own object, by node id
    std::vector<NodeReference> m_references;
    std::vector<DeferredNode> m_deferredNodes;
    std::vector<ShapeFacets> m_shapeFacets;
    std::vector<std::function<void()>> m_whenResolved;
};
