#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>

class HxFacetMesh;
class HxFacetShape;
class HxGeometryRegion;
class HxModifier;
class HxNode;
class HxObject;
class HxRigidityGroup;
class HxScene;
class HxShape;

// The scene as a scene document (docs/scene-format.md), the values only: the
// text comes from HxJsonPrinter. Nodes are numbered 1, 2, 3 ... depth first;
// meshes are listed once each, in the order shapes first use them.
class HxSceneWriter
{
public:
    // Throws an HxJsonFailure for a shape of a kind the format lacks. One
    // writer writes one scene.
    QJsonObject write(const HxScene& scene);

private:
    void number(HxNode* n);
    QJsonValue nodeRef(const HxNode* n) const;
    QJsonObject node(HxNode* n);
    QJsonObject object(const HxObject* obj, const HxNode* n);
    QJsonObject shape(HxFacetShape* sh);
    QJsonObject modifier(const HxModifier* m, const HxNode* n) const;
    QJsonObject rigidityGroup(const HxRigidityGroup* g) const;
    // The group's facet lists per shape of the scene, by node id and shape index; participants only when asked.
    QJsonArray shapeFacets(const HxRigidityGroup* g, bool participants) const;
    QJsonObject region(const HxGeometryRegion* r) const;
    QJsonObject mesh(const HxFacetMesh* m) const;

    QHash<const HxNode*, int> m_ids;
    // Every shape of the scene by element id, with its node id and index.
    QHash<quint64, QPair<const HxShape*, QPair<int, int>>> m_shapes;
    QList<const HxFacetMesh*> m_meshes;
    QHash<const HxFacetMesh*, int> m_meshIndex;
};
