#pragma once

#include "hxjsonchecker.h"

#include <hx/hxrefcounteditem.h>

#include <QHash>
#include <QList>

#include <array>
#include <memory>
#include <utility>
#include <vector>

class HxElement;
struct HxCornerAttributes;
class HxFacetMesh;
class HxFacetShape;
class HxFittingData;
class HxGeometry;
class HxGeometryRegion;
class HxNode;
class HxObject;
class HxRigidFollowNode;
class HxRigidityGroup;
class HxSelectionMap;

// Builds new nodes from a scene document (docs/scene-format.md), off any
// scene, checking everything on the way: a type, a range, an unknown entry
// or a reference to nothing throws an HxJsonFailure naming the place in the
// document, and the nodes built so far are deleted with the reader.
class HxSceneReader : private HxJsonChecker
{
public:
    HxSceneReader();
    ~HxSceneReader();

    // One reader reads one document: a version 1 to 3 text, or the
    // description of a version 4 file with the block data that follows it.
    void read(const QJsonObject& document, const QByteArray* blockData = nullptr);

    // Checks a document without building its meshes (the writer's check of
    // what it is about to save): their counts come from the blocks, and only
    // what the mesh itself would check (an edge weight on no edge) goes unchecked.
    bool checkOnly = false;

    // Nodes built from the document, not yet in any scene.
    std::vector<std::unique_ptr<HxNode>> roots;
    // Nodes the document has selected, to select once they are in the scene.
    QList<HxNode*> selected;
    HxNode* primary = nullptr;

private:
    // Sets the label only when it differs, so that a label never set keeps following the name.
    void readLabel(const QJsonObject& o, HxElement* element);

    void readMesh(const QJsonValue& v);
    void readGroupNames(const QJsonObject& o, const char* key, HxFacetMesh* mesh, bool faceGroups);
    void readFacets(const QJsonObject& o, HxFacetMesh* mesh);
    void readFlags(const QJsonObject& o, const char* key, quint8* flags, int count, const QString& things);
    void readWeights(const QJsonObject& o, HxFacetMesh* mesh);
    // A version 4 mesh, from its blocks.
    void readMeshBlocks(const QJsonObject& o, HxFacetMesh* mesh);
    void checkFacetBlock(const Block& facets, int numVertices, const HxFacetMesh* mesh);
    // The optional corner attribute blocks of a mesh, checked against its
    // facet records; null when the mesh has none.
    std::unique_ptr<HxCornerAttributes> readCornerBlocks(const QJsonObject& o, const Block& facets);
    // One per-corner index block: an index into `count` values or -1 per
    // corner, -1 past a facet's last corner.
    void checkCornerBlock(const char* key, const Block& b, const Block& facets, int count, const QString& things);
    // Two blocks of one count at `key`: `first` of int32 values, `components` per element, beside `second` of floats.
    std::pair<Block, Block> pairedBlocks(const QJsonObject& o, const char* key, const char* first, int components,
                                         const char* second, int secondComponents);
    // How many vertices, facets and edges a mesh of the document has (0 for none).
    std::array<int, 3> countsOf(const HxGeometry* mesh) const;

    void readNode(const QJsonValue& v, HxNode* parent);
    // A figure's or a conditional graft's record of its target's mesh, at `key` of `o`.
    void readFitting(const QJsonObject& o, const char* key, HxFittingData* data);
    void readRigidFollow(const QJsonObject& o, HxRigidFollowNode* node);
    // Indices below `count`, ascending and each once.
    QVector<int> ascendingIndicesOf(const QJsonObject& o, const char* key, int count, const QString& things);
    void readSelectionMap(const QJsonObject& o, HxNode* node);
    void readObject(const QJsonValue& v, HxNode* node, int nodeId);
    void readShape(const QJsonValue& v, HxObject* obj);
    // `numVertices`: how many vertices the object's current shape's mesh has.
    void readModifiers(const QJsonObject& o, HxObject* obj, int numVertices);
    void readSurfaces(const QJsonObject& o, HxFacetShape* shape);
    // `counts`: how many facets, edges and vertices the shape's mesh has.
    void readSelectionSets(const QJsonObject& o, HxFacetShape* shape, const std::array<int, 3>& counts);
    void readRigidityGroups(const QJsonObject& o, HxFacetShape* shape, int numVertices);
    std::unique_ptr<HxGeometryRegion> readRegion(const QJsonValue& v, int numFacets);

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
    struct PairReference
    {
        Path path;
        HxSelectionMap* map;
        QString name;
        int id; // 0: the pair names no node
        bool active;
    };
    struct ShapeFacets
    {
        Path path;
        HxRigidityGroup* group;
        int nodeId;
        int shapeIndex;
        QJsonObject entry;
    };

    int m_version = 0;
    std::vector<HxSharedPtr<HxFacetMesh>> m_meshes;
    QHash<const HxGeometry*, std::array<int, 3>> m_counts;
    QVector<bool> m_meshUsed;
    QHash<int, HxNode*> m_nodes;
    QHash<int, HxObject*> m_objects; // a node's own object, by node id
    std::vector<NodeReference> m_references;
    std::vector<PairReference> m_pairs;
    std::vector<ShapeFacets> m_shapeFacets;
    // A rigid follow node's counts, set once its reference facets are in place
    // (writing them records the mesh's facet count).
    struct FollowCounts
    {
        HxRigidFollowNode* node;
        int vertexCount;
        int facetCount;
    };
    std::vector<FollowCounts> m_followCounts;
};
