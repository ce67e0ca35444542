#pragma once

#include <hx/hxglobal.h>

#include <QString>
#include <QStringList>
#include <QVector>

class HxFacetMesh;
class HxFacetShape;

// Carries a stored selection, the hidden state and chosen groups from one
// facet shape to another whose mesh has the same topology: the same facet and
// vertex counts and the same corners, in order, for every facet (so that the
// edges, derived from the facets, are numbered alike too). Scripts and the
// host's "Copy Groups From..." command both use it.
class HX_CORE_EXPORT HxGroupTransfer
{
public:
    // The kinds of group that can be copied, by name.
    enum Kind { FaceGroup, Surface, Region, FacetSet, EdgeSet, VertexSet, RigidityGroup, KindCount };

    struct Group
    {
        Kind kind = FaceGroup;
        QString name;
        bool operator==(const Group& o) const { return kind == o.kind && name == o.name; }
    };

    // What to copy: the selected bits of facets, edges and vertices; the
    // facets' hidden bits; and groups by kind and name.
    struct Request
    {
        bool selection = false;
        bool hidden = false;
        QVector<Group> groups;
    };

    // The kind's name as scripts write it ("faceGroup", "surface", "region",
    // "facetSet", "edgeSet", "vertexSet", "rigidityGroup"), and the kind of
    // such a name (-1 for any other text).
    static QString kindName(Kind kind);
    static int kindFromName(const QString& name);
    // The kind's name as people read it ("Face group", "Surface" ...).
    static QString kindLabel(Kind kind);

    // Why the two meshes are not of the same topology ("The facet counts
    // differ: 8 and 9."); empty when they are.
    static QString topologyMismatch(const HxFacetMesh& from, const HxFacetMesh& to);

    // The groups of `shape` that can be copied, kind by kind, each kind in
    // the shape's order (regions depth first).
    static QVector<Group> groupsOf(const HxFacetShape& shape);

    // Copies what `request` names from `from` to `to`. Returns an empty text
    // on success; otherwise the reason, with nothing changed: a shape without
    // a mesh, the same shape twice, meshes of different topology, or a group
    // the source does not have.
    //
    // The selection and the hidden state replace the target's (a facet hidden
    // there is never selected). A group of the target with the same kind and
    // name (made when missing) gets the source group's members:
    //   a face group or surface its facets, the facets it had besides them
    //   going to the target's default face group or first surface;
    //   a region its facet list (a missing region is made under the region
    //   named as the source's parent, made too when missing; the source's
    //   root, when missing, becomes the target's root or, when the target has
    //   another, a child of it);
    //   a selection set its elements;
    //   a rigidity group its participant and reference vertices and the
    //   participant and reference facets it lists for the source shape, for
    //   the target shape.
    // The target's mesh reports one change.
    static QString copy(const HxFacetShape& from, HxFacetShape& to, const Request& request);
};
