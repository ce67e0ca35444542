#pragma once

#include <QScriptValue>

#include <QString>
#include <QVector>

class HxNode;
class QObject;
class QScriptContext;
class QScriptEngine;

// The scene and geometry as plain values for scripts: nodes as a list with
// their kind, parent and children; positions, facet corners, edge ends,
// facet centres and normals as flat arrays of numbers, built in one call;
// and whether a command can apply now.
// Each function is the body of a row of the table of script entries
// (hxscriptentries.cpp); `self` is the object called on, `args` converted by
// the row's kinds.

// What a node is, as scripts name it: "figure", "follower" (a figure fitted to
// another), "bone", "rigid follow node", "camera", "prop" (a node with an
// object) or "node".
QString hxScriptNodeKind(const HxNode* node);

// `value` (an array the row's kind has checked) as indices from 0 to
// count - 1; undefined or none gives 0 .. count - 1.
// False after throwing a RangeError naming `what`.
bool hxScriptIndexRange(QScriptContext* context, const QScriptValue& value, int count, const QString& what,
                        QVector<int>* out);

namespace HxScriptCalls {
// Scene.getNodes(): every node, depth first in scene order, bones included.
QScriptValue sceneNodes(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
// node.getKind(), getParent(), getChildren(), getPosition(), getLocalPosition().
QScriptValue nodeKind(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue nodeParent(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue nodeChildren(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue nodePosition(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue nodeLocalPosition(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
// node.getSubdivisionLevel(), setSubdivisionLevel(level), getDisplayMesh().
QScriptValue nodeSubdivisionLevel(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue nodeSetSubdivisionLevel(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue nodeDisplayMesh(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
// mesh.getPositions([vertices]), getFacetCorners([facets]), getEdgeEnds([edges]),
// getFacetCentres([facets]), getFacetNormals([facets]).
QScriptValue meshPositions(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue meshFacetCorners(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue meshEdgeEnds(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue meshFacetCentres(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue meshFacetNormals(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
// action.isAvailable(), getUnavailableReason(), getStatusTip(): brought up to
// date first, as before the host shows its menus.
QScriptValue actionAvailable(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue actionUnavailableReason(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
QScriptValue actionStatusTip(QScriptContext*, QScriptEngine*, QObject*, const QScriptValueList&);
} // namespace HxScriptCalls
