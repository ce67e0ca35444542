// The Host slots for groups, their transfer and fitting data.
#include "app/hxcoveredfacetscommand.h"
#include "app/hxscripthost.h"
#include "app/hxscriptshape.h"

#include <hx/hxclassfactory.h>
#include <hx/hxcoveredfacets.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxfitting.h>
#include <hx/hxgrouptransfer.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproximitytransfer.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <QScriptContext>
#include <QScriptEngine>

#include <cmath>

namespace {
// The node's current facet shape with a mesh; null after throwing.
HxFacetShape* facetShapeOf(QScriptContext* context, const QString& nodeName, HxNode** node = nullptr)
{
    // The out pointer is set before the check, so after an unknown name the caller's node is null
    // rather than stale.
    HxNode* found = hxScene->findNode(nodeName);
    if (node)
        *node = found;
    if (!found) {
        hxScriptRefuse(context, QScriptContext::ReferenceError, QStringLiteral("There is no node \"%1\".").arg(nodeName));
        return nullptr;
    }
    // qobject_cast passes a null through, so a node without a shape and a node whose shape is of
    // another kind both end in the "has no mesh" refusal below.
    auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(found));
    if (!shape || !shape->getFacetMesh()) {
        hxScriptRefuse(context, QScriptContext::ReferenceError, QStringLiteral("Node \"%1\" has no mesh.").arg(nodeName));
        return nullptr;
    }
    return shape;
}

// `value` as the groups of a copy: "all", or an array of {kind, name}.
bool readGroups(QScriptContext* context, const QVariant& value, const HxFacetShape& from, QVector<HxGroupTransfer::Group>* out)
{
    // The type is tested as well as the text because QVariant also turns other types into strings:
    // a string list holding just "all" would read as "all" too.
    if (value.toString() == QLatin1String("all") && value.userType() == QMetaType::QString) {
        *out = HxGroupTransfer::groupsOf(from);
        return true;
    }
    if (value.userType() != QMetaType::QVariantList)
        return hxScriptRefuse(context, QScriptContext::TypeError, QStringLiteral("groups must be \"all\" or an array of {kind, name}."));
    const QStringList keys{QStringLiteral("kind"), QStringLiteral("name")};
    // Groups are appended as they are read, duplicates included. A bad entry returns false with
    // the earlier ones already in `out`, so callers must drop the request on false, as copyGroups
    // and transferGroups do.
    for (const QVariant& entry : value.toList()) {
        QVariantMap map;
        if (!hxScriptKeys(context, entry, keys, QStringLiteral("A group"), &map))
            return false;
        // An entry without a kind is looked up as an empty name. A negative answer means no such
        // kind.
        const int kind = HxGroupTransfer::kindFromName(map.value(keys[0]).toString());
        if (kind < 0) {
            // The message builds its list from the same enum the copy uses, so a new kind shows up
            // here by itself.
            QStringList kinds;
            for (int k = 0; k < HxGroupTransfer::KindCount; ++k)
                kinds << HxGroupTransfer::kindName(HxGroupTransfer::Kind(k));
            return hxScriptRefuse(context, QScriptContext::TypeError,
                                  QStringLiteral("\"%1\" is not a kind of group; the kinds are %2.")
                                      .arg(map.value(keys[0]).toString(), kinds.join(QStringLiteral(", "))));
        }
        // Only the kind is checked here; the name goes on as given, and is empty when the entry
        // has none.
        out->append({HxGroupTransfer::Kind(kind), map.value(keys[1]).toString()});
    }
    return true;
}

// Answers null without throwing, unlike facetShapeOf, so the caller decides whether a missing mesh
// matters.
const HxFacetMesh* facetMeshOf(const HxNode* node)
{
    const HxShape* shape = HxShape::getCurrentShapeForNode(node);
    return shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
}

// Checked fitting lists, ready to write.
struct FittingLists
{
    // The flags tell a list given as empty from one not given: an empty hiddenFacets is still
    // written, a missing one leaves the stored value alone.
    bool hasHidden = false, hasWeld = false, hasGraft = false, hasSelfCull = false;
    QVector<int> hidden, weld, graft, selfCull;
};

// Fills `out` from the script's object and writes nothing to the scene, so setFitting can refuse
// before it changes anything. Both meshes may be null: without `target` the three lists about the
// followed mesh are refused when given, and without `own` selfCullFacets is not among the keys
// offered.
bool readFittingLists(QScriptContext* context, const QVariant& values, const QString& what, const HxFacetMesh* target,
                      const HxFacetMesh* own, FittingLists* out)
{
    QStringList keys{QStringLiteral("hiddenFacets"), QStringLiteral("weldPoints"), QStringLiteral("graftFacets")};
    if (own)
        keys << QStringLiteral("selfCullFacets");
    QVariantMap map;
    if (!hxScriptKeys(context, values, keys, what, &map))
        return false;
    struct Entry
    {
        // Held by reference, so `keys` must not change once the entries are built. The last
        // entry's key is a temporary, which the brace initialisation keeps alive as long as the
        // array.
        const QString& key;
        bool* has;
        QVector<int>* list;
        int count;
    };
    // Each list is checked against the count of what it indexes: hidden and graft facets against
    // the target's facets, weld points against the target's vertices, self-cull facets against the
    // figure's own facets.
    const int facets = target ? target->getNumFacets() : 0;
    const Entry entries[] = {{keys[0], &out->hasHidden, &out->hidden, facets},
                             {keys[1], &out->hasWeld, &out->weld, target ? target->getNumVertices() : 0},
                             {keys[2], &out->hasGraft, &out->graft, facets},
                             {QStringLiteral("selfCullFacets"), &out->hasSelfCull, &out->selfCull, own ? own->getNumFacets() : 0}};
    for (const Entry& e : entries) {
        *e.has = map.contains(e.key);
        // Entries are told apart by the address of their list; the self-cull list is the one that
        // does not need a target.
        if (*e.has && !target && e.list != &out->selfCull)
            return hxScriptRefuse(context, QScriptContext::ReferenceError,
                                  QStringLiteral("%1 follows no figure with a mesh, so it takes no %2.").arg(what, e.key));
        if (*e.has && !hxScriptIndices(context, map.value(e.key), e.count, QStringLiteral("%1 of %2").arg(e.key, what), e.list))
            return false;
    }
    // Both lists set weld points in writeFitting, where the second would follow on the first.
    // Presence is what counts, so an empty weldPoints beside graftFacets is refused as well.
    if (out->hasWeld && out->hasGraft)
        return hxScriptRefuse(context, QScriptContext::TypeError,
                              QStringLiteral("%1: give weldPoints or graftFacets, not both.").arg(what));
    return true;
}

// Writes the lists the way the fitting commands do: with the target's counts.
template <class Fitted>
void writeFitting(Fitted* fitted, const HxFacetMesh* target, const HxNode* targetNode, const FittingLists& lists)
{
    // This return also guards the null target: readFittingLists lets none of these three lists
    // through without a mesh, so `target` can be used from here on.
    if (!lists.hasHidden && !lists.hasWeld && !lists.hasGraft)
        return;
    // Both counts are written even when a single list is given, so that the stored list goes with
    // the mesh it was checked against.
    fitted->setFollowTargetFaceCount(target->getNumFacets());
    fitted->setFollowTargetVertexCount(target->getNumVertices());
    if (lists.hasHidden)
        fitted->setFollowTargetHiddenFaces(lists.hidden);
    if (lists.hasGraft)
        fitted->setWeldPointsFromFaceList(targetNode, lists.graft);
    if (lists.hasWeld) {
        // The fitting data is taken out as a copy, changed and put back, so its other contents
        // stay as they were. Without the last call the change would be lost.
        HxFittingData data = fitted->getFittingData();
        data.setWeldPoints(lists.weld, target->getNumFacets(), target->getNumVertices());
        fitted->setFittingData(data);
    }
}
} // namespace

// Wraps the node's current facet shape for the script. An unknown node throws, while a node
// without a facet shape answers null, so a script can test for it. Unlike facetShapeOf, this does
// not ask for a mesh.
QScriptValue HxScriptHost::shape(const QString& nodeName)
{
    HxNode* node = hxScene->findNode(nodeName);
    if (!node) {
        // context() is null when the slot is called from C++ rather than from a script; there is
        // then nothing to throw into, and null is returned.
        return context() ? context()->throwError(QScriptContext::ReferenceError, QStringLiteral("Host.shape: there is no node \"%1\".").arg(nodeName))
                         : QScriptValue(QScriptValue::NullValue);
    }
    auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
    if (!shape)
        return QScriptValue(QScriptValue::NullValue);
    if (!engine())
        return QScriptValue();
    // Each call makes a new wrapper, handed over with script ownership so that the engine's
    // garbage collector deletes it.
    return HxClassFactory::scriptObject(engine(), new HxScriptShape(node, shape), QScriptEngine::ScriptOwnership);
}

// Checks run in order: both shapes, then the keys of `what`, then the groups. The copy starts only
// when all of them pass, and an error text it returns is thrown to the script.
void HxScriptHost::copyGroups(const QString& fromNode, const QString& toNode, const QVariant& what)
{
    HxFacetShape* from = facetShapeOf(context(), fromNode);
    // The second node is looked up only if the first was found, so one call raises one error and
    // not two.
    HxFacetShape* to = from ? facetShapeOf(context(), toNode) : nullptr;
    QVariantMap map;
    const QStringList keys{QStringLiteral("selection"), QStringLiteral("hidden"), QStringLiteral("groups")};
    if (!to || !hxScriptKeys(context(), what, keys, QStringLiteral("What to copy"), &map))
        return;
    HxGroupTransfer::Request request;
    // A key that is not given yields an invalid variant, which reads as false, so an empty object
    // asks for neither selection nor hidden.
    request.selection = map.value(keys[0]).toBool();
    request.hidden = map.value(keys[1]).toBool();
    if (map.contains(keys[2]) && !readGroups(context(), map.value(keys[2]), *from, &request.groups))
        return;
    const QString error = HxGroupTransfer::copy(*from, *to, request);
    if (!error.isEmpty())
        hxScriptRefuse(context(), QScriptContext::UnknownError,
                       QStringLiteral("Cannot copy from \"%1\" to \"%2\": %3").arg(fromNode, toNode, error));
}

// Works as copyGroups does up to the request, then adds weights, a distance limit and the offset
// between the nodes, and returns the report's counts as a map. Every refusal returns an empty map.
QVariantMap HxScriptHost::transferGroups(const QString& fromNode, const QString& toNode, const QVariant& what)
{
    HxNode* fromFound = nullptr;
    HxNode* toFound = nullptr;
    HxFacetShape* from = facetShapeOf(context(), fromNode, &fromFound);
    HxFacetShape* to = from ? facetShapeOf(context(), toNode, &toFound) : nullptr;
    QVariantMap map;
    const QStringList keys{QStringLiteral("selection"), QStringLiteral("hidden"), QStringLiteral("groups"),
                           QStringLiteral("weights"), QStringLiteral("maxDistance")};
    if (!to || !hxScriptKeys(context(), what, keys, QStringLiteral("What to transfer"), &map))
        return {};
    HxProximityTransfer::Request request;
    request.what.selection = map.value(keys[0]).toBool();
    request.what.hidden = map.value(keys[1]).toBool();
    if (map.contains(keys[2]) && !readGroups(context(), map.value(keys[2]), *from, &request.what.groups))
        return {};
    if (map.value(keys[3]).toBool())
        request.values << QStringLiteral("weights");
    if (map.contains(keys[4])) {
        const QVariant distance = map.value(keys[4]);
        bool number = false;
        const double d = distance.toDouble(&number);
        if (!number || distance.userType() == QMetaType::QString || distance.userType() == QMetaType::Bool || std::isnan(d)) {
            hxScriptRefuse(context(), QScriptContext::TypeError, QStringLiteral("maxDistance must be a number."));
            return {};
        }
        request.maxDistance = float(d);
    }
    // Both node pointers are set here, since `to` is non-null only after both lookups succeeded.
    // With the source at x = 1 and the target at x = 4, the offset is 3 along x.
    request.targetOffset = toFound->getObjectWSPos() - fromFound->getObjectWSPos();
    const HxProximityTransfer::Report report = HxProximityTransfer::transfer(*from, *to, request);
    if (!report.ok()) {
        hxScriptRefuse(context(), QScriptContext::UnknownError,
                       QStringLiteral("Cannot transfer from \"%1\" to \"%2\": %3").arg(fromNode, toNode, report.error));
        return {};
    }
    QVariantMap out;
    out.insert(QStringLiteral("facets"), report.facets);
    out.insert(QStringLiteral("edges"), report.edges);
    out.insert(QStringLiteral("vertices"), report.vertices);
    QVariantMap took;
    for (int k = 0; k < HxGroupTransfer::KindCount; ++k) {
        // A negative count leaves the kind out of the result; 0 is kept, so a script can see that
        // a kind was handled and gave nothing.
        if (report.took[k] >= 0)
            took.insert(HxGroupTransfer::kindName(HxGroupTransfer::Kind(k)), report.took[k]);
    }
    if (request.what.selection)
        took.insert(QStringLiteral("selection"), QVariantList{report.selection[0], report.selection[1], report.selection[2]});
    if (request.what.hidden)
        took.insert(QStringLiteral("hidden"), report.hidden);
    // "weights" is the only value name this method ever requests, so its counts are at index 0.
    if (!report.valueCounts.isEmpty())
        took.insert(QStringLiteral("weights"), QVariantList{report.valueCounts[0][0], report.valueCounts[0][1]});
    out.insert(QStringLiteral("took"), took);
    out.insert(QStringLiteral("farFacets"), report.farFacets);
    out.insert(QStringLiteral("farEdges"), report.farEdges);
    out.insert(QStringLiteral("farVertices"), report.farVertices);
    out.insert(QStringLiteral("text"), report.text(fromNode, toNode));
    return out;
}

// Takes one of three routes: a rigid follow node gets reference facets, a figure gets its own
// fitting lists, and a figure with a modifier name gets them on that modifier. Input is checked in
// full before the first setter runs, so a refused call leaves the node unchanged.
void HxScriptHost::setFitting(const QString& nodeName, const QVariant& values, const QString& modifierName)
{
    HxNode* node = hxScene->findNode(nodeName);
    if (!node) {
        hxScriptRefuse(context(), QScriptContext::ReferenceError, QStringLiteral("There is no node \"%1\".").arg(nodeName));
        return;
    }
    // Tested first and left by its own return; modifierName plays no part for these nodes.
    if (auto* follower = qobject_cast<HxRigidFollowNode*>(node)) {
        // The facets are those of the followed node's shape, so they are checked against that mesh
        // and stored in the group under that shape.
        HxShape* shape = HxShape::getCurrentShapeForNode(follower->getFollowTarget());
        const auto* mesh = shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
        QVariantMap map;
        QVector<int> facets;
        if (!mesh) {
            // The conditions after this branch run in order and stop at the first that fails. A
            // missing referenceFacets is read as an empty list, passes the index check and then
            // fails the last test, so nothing is written; an empty list given by the script is
            // written.
            hxScriptRefuse(context(), QScriptContext::ReferenceError,
                           QStringLiteral("Node \"%1\" follows no node with a mesh.").arg(nodeName));
        } else if (hxScriptKeys(context(), values, {QStringLiteral("referenceFacets")}, nodeName, &map)
                   && hxScriptIndices(context(), map.value(QStringLiteral("referenceFacets"), QVariantList()),
                                      mesh->getNumFacets(), QStringLiteral("referenceFacets of %1").arg(nodeName), &facets)
                   && map.contains(QStringLiteral("referenceFacets"))) {
            follower->setVertexCount(mesh->getNumVertices());
            follower->getGroup()->setReferenceFacetIndexes(shape, facets.constData(), facets.size());
        }
        return;
    }
    auto* figure = qobject_cast<HxFigure*>(node);
    if (!figure) {
        hxScriptRefuse(context(), QScriptContext::TypeError,
                       QStringLiteral("Node \"%1\" is neither a figure nor a rigid follow node.").arg(nodeName));
        return;
    }
    HxConditionalGraftModifier* graft = nullptr;
    const HxObject* object = figure->getObject();
    // An empty modifier name skips the search and leaves `graft` null, which means the figure
    // itself. Otherwise the first conditional graft modifier of that name wins, and one with
    // another name is reset to null so the loop goes on.
    for (int i = 0; !modifierName.isEmpty() && object && i < object->getNumModifiers() && !graft; ++i) {
        graft = qobject_cast<HxConditionalGraftModifier*>(object->getModifier(i));
        if (graft && graft->getName() != modifierName)
            graft = nullptr;
    }
    if (!modifierName.isEmpty() && !graft) {
        hxScriptRefuse(context(), QScriptContext::ReferenceError,
                       QStringLiteral("Figure \"%1\" has no conditional graft modifier \"%2\".").arg(nodeName, modifierName));
        return;
    }
    const HxFacetMesh* target = facetMeshOf(figure->getFollowTarget());
    // Looked up for a modifier only, which is why selfCullFacets is not offered for the figure
    // itself.
    const HxFacetMesh* own = graft ? facetMeshOf(figure) : nullptr;
    const QString what = graft ? QStringLiteral("%1 : %2").arg(nodeName, modifierName) : nodeName;
    FittingLists lists;
    if (!readFittingLists(context(), values, what, target, own, &lists))
        return;
    if (!graft) {
        // `target` may still be null here if none of the lists was given; writeFitting then
        // returns at once.
        writeFitting(figure, target, figure->getFollowTarget(), lists);
        return;
    }
    writeFitting(graft, target, figure->getFollowTarget(), lists);
    if (lists.hasSelfCull) {
        // Self-cull facets belong to the figure's own mesh, so the count stored with them is that
        // mesh's and not the target's.
        graft->setSelfCullTargetFacetCount(own->getNumFacets());
        graft->setSelfCullFaces(lists.selfCull);
    }
}

// Returns what the command answers, where 0 is a normal result, or -1 after any refusal. The
// options are read first, then the node is asked whether the search is possible, and only then
// does the command run.
int HxScriptHost::findCoveredFacets(const QString& figureName, const QVariant& options)
{
    HxNode* node = knownNode(figureName, "findCoveredFacets");
    if (!node)
        return -1;
    const QString label = QStringLiteral("Host.findCoveredFacets");
    QVariantMap map;
    const QString distanceKey = QStringLiteral("distance");
    // Options left out, undefined or null skip the key check and keep the default distance.
    if (options.isValid() && !options.isNull() && !hxScriptKeys(context(), options, {distanceKey}, label, &map))
        return -1;
    float distance = HxCoveredFacets::c_defaultDistance;
    if (map.contains(distanceKey)) {
        bool ok = false;
        const double value = map.value(distanceKey).toDouble(&ok);
        // The finite test comes with the sign test because infinity is above 0, and NaN would slip
        // past `value <= 0.0`.
        if (!ok || !std::isfinite(value) || value <= 0.0) {
            hxScriptRefuse(context(), QScriptContext::RangeError,
                           QStringLiteral("%1: distance must be a number above 0.").arg(label));
            return -1;
        }
        distance = float(value);
    }
    const QString reason = HxCoveredFacets::unavailableReason(node);
    if (!reason.isEmpty()) {
        hxScriptRefuse(context(), QScriptContext::TypeError, QStringLiteral("%1: %2").arg(label, reason));
        return -1;
    }
    QString error;
    // The command works on the skeleton the named node reports, not on the node itself.
    const int found = HxCoveredFacetsCommand::apply(node->getSkeleton(), distance, &error);
    // A negative answer may come without a text; the message then says "stopped." instead of
    // ending in nothing.
    if (found < 0)
        hxScriptRefuse(context(), QScriptContext::UnknownError,
                       QStringLiteral("%1: %2").arg(label, error.isEmpty() ? QStringLiteral("stopped.") : error));
    return found;
}
