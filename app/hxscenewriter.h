#pragma once

#include "hxjsonchecker.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

class HxFacetMesh;
class HxFacetShape;
class HxFittingData;
class HxGeometryRegion;
class HxModifier;
class HxNode;
class HxObject;
class HxRigidityGroup;
class HxScene;
class HxShape;

// The scene as a scene file's description (docs/scene-format.md), the values
// only (the text comes from HxJsonPrinter), and the block data its index
// lists, positions, flags, weights and offsets point into. Nodes are numbered
// 1, 2, 3 ... depth first; meshes are listed once each, in the order shapes
// first use them; blocks follow one another in the order they are written.
class HxSceneWriter
{
public:
    // Throws an HxJsonFailure for a shape of a kind the format lacks. One
    // writer writes one scene.
    QJsonObject write(const HxScene& scene);
    // The block data of the description written.
    const QByteArray& blockData() const { return m_blocks; }

private:
    // Appends `count` elements of `components` values each and answers its reference.
    QJsonObject block(HxJsonChecker::BlockType type, int components, const void* values, int count);
    QJsonObject indices(const QVector<int>& list);
    QJsonObject fitting(const HxFittingData& data);

    void number(HxNode* n);
    QJsonValue nodeRef(const HxNode* n) const;
    QJsonObject node(HxNode* n);
    QJsonObject object(const HxObject* obj, const HxNode* n);
    QJsonObject shape(HxFacetShape* sh);
    QJsonObject modifier(const HxModifier* m, const HxNode* n);
    QJsonObject rigidityGroup(const HxRigidityGroup* g);
    // The group's facet lists per shape of the scene, by node id and shape index; participants only when asked.
    QJsonArray shapeFacets(const HxRigidityGroup* g, bool participants);
    QJsonObject region(const HxGeometryRegion* r);
    QJsonObject mesh(const HxFacetMesh* m);

    QHash<const HxNode*, int> m_ids;
    // Every shape of the scene by element id, with its node id and index.
    QHash<quint64, QPair<const HxShape*, QPair<int, int>>> m_shapes;
    QList<const HxFacetMesh*> m_meshes;
    QHash<const HxFacetMesh*, int> m_meshIndex;
    QByteArray m_blocks;
};
