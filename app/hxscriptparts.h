#pragma once

#include <QString>
#include <QVector>

#include <memory>

class HxFacetShape;
class HxNode;

// Part of an object, and a copy of one, for scripts.

// A shape holding only the listed facets of `shape` (ascending, each once)
// with the vertices, texture coordinates and normals they use, renumbered in
// order, and every surface with its colour; face groups and surfaces travel
// with the facets.
std::unique_ptr<HxFacetShape> hxPartShape(const HxFacetShape& shape, const QVector<int>& facets);

// A copy of `node`, a node with an object (a prop), named `name`, beside it
// (under the same parent, at the same place): every facet shape with its
// mesh, groups of every kind, selection and hidden facets, surface colours
// and types, morphs and the subdivision level. Null, with `error` saying
// why, for another kind of node.
HxNode* hxDuplicateNode(HxNode* node, const QString& name, QString* error);
