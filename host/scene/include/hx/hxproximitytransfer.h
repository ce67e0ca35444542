#pragma once

#include <hx/hxglobal.h>
#include <hx/hxgrouptransfer.h>

#include <QString>
#include <QStringList>
#include <QVector3D>
#include <QVector>

#include <array>
#include <functional>
#include <limits>

class HxFacetMesh;
class HxFacetShape;

// Where each element of a target mesh finds its counterpart on a source mesh
// of any topology, both base meshes as they are (what a person edits groups
// on; a subdivided mesh's facets name their base facets anyway):
//   a facet the source facet nearest its centre;
//   a vertex the nearest corner of the source facet nearest it (the corner
//     of the closest point's facet nearest the vertex: one closest-point
//     query per vertex, and the weights of that point come with it);
//   an edge the source edge its two ends agree on: the source edge joining
//     the two ends' source vertices, or, when both ends found the same
//     source vertex (a target finer than the source), the edge at that
//     vertex, on the source facet nearest the edge's middle, that runs the
//     way the target edge does.
// Elements farther from the source than the distance asked for are far, and
// an edge with a far end is far too.
struct HX_CORE_EXPORT HxProximityMap
{
    // A far element; an edge whose ends agree on no source edge.
    static constexpr int c_far = -1;
    static constexpr int c_noEdge = -2;

    // By target element: the source facet, vertex or edge (or the codes above).
    QVector<int> facets;
    QVector<int> vertices;
    QVector<int> edges;
    // By target vertex: the source facet of its closest point and that
    // point's corner weights (HxMeshQuery::Hit::weights); -1 for a far vertex.
    QVector<int> vertexFacets;
    QVector<std::array<float, 4>> vertexWeights;

    // How many target elements of each type (facets, edges, vertices) are far.
    int farFacets() const;
    int farVertices() const;
    int farEdges() const;

    // The members a target group has after a transfer: the near target
    // elements whose counterpart (by `map`, one entry per target element) is
    // among `sourceMembers` (numbers below `sourceCount`), and the far ones
    // among `targetMembers`; ascending. Each is marked in `took` when given.
    static QVector<int> carry(const QVector<int>& sourceMembers, int sourceCount, const QVector<int>& targetMembers,
                              const QVector<int>& map, QVector<char>* took);

    // Builds the map of `to` onto `from`, `to`'s positions moved by
    // `offset` (where its stored positions lie in `from`'s); elements farther
    // than `maxDistance` are far. `progress`, when given, is told each part
    // of the work done as (done, 3).
    static HxProximityMap build(const HxFacetMesh& from, const HxFacetMesh& to, float maxDistance,
                                const QVector3D& offset = QVector3D(), const std::function<void(int, int)>& progress = {});
};

// Carries chosen groups, the selection and hidden state, and per-element
// values (subdivision weights) from one facet shape to another of any
// topology by proximity (HxProximityMap). Each kind of data says in the table
// of a shape's data how it is carried (HxShapeDataKind::transferByProximity).
// Scripts and the host's "Transfer Groups by Proximity..." command use it.
class HX_CORE_EXPORT HxProximityTransfer
{
public:
    struct Request
    {
        // The selection, hidden facets and groups, as a same-topology copy names them.
        HxGroupTransfer::Request what;
        // Keys of the table's entries whose per-element values to carry
        // (HxShapeDataKind::transfersValuesByProximity): "weights".
        QStringList values;
        // Elements farther from the source are left as they were.
        float maxDistance = std::numeric_limits<float>::infinity();
        // Where the target's stored positions lie among the source's: the
        // difference of the nodes' object positions (HxNode::getObjectWSPos,
        // target minus source), so that objects placed apart are compared where they are shown.
        QVector3D targetOffset;
        // Told the work's progress as (done, total).
        std::function<void(int, int)> progress;
    };

    struct Report
    {
        // Empty on success; otherwise why nothing was changed.
        QString error;
        // Counts of the target.
        int facets = 0, edges = 0, vertices = 0;
        // Target elements that are members, after the transfer, of some
        // carried group of each kind (each element counted once a kind); -1
        // for a kind none was asked of.
        int took[HxGroupTransfer::KindCount] = {-1, -1, -1, -1, -1, -1, -1};
        // Facets, edges and vertices whose selection (hidden state) was carried.
        int selection[3] = {}; // facets, edges, vertices
        int hidden = 0;
        // Edges and vertices that took values, by value entry key.
        QStringList valueKeys;
        QVector<std::array<int, 2>> valueCounts; // edges, vertices
        // Elements left as they were for being too far.
        int farFacets = 0, farEdges = 0, farVertices = 0;

        bool ok() const { return error.isEmpty(); }
        // "Transferred from Body to Body 2: 4,800 facets took face groups ...; 12 facets were too far."
        QString text(const QString& from, const QString& to) const;
    };

    // The per-element values the table's entries carry by proximity, as
    // pairs of key and label ("weights", "Subdivision weights").
    static QVector<QPair<QString, QString>> valueKinds();

    // Carries what `request` names from `from` to `to`. On failure the
    // report's error says why and nothing was changed: a shape without a
    // mesh, the same shape or mesh twice, a source without facets, a group
    // the source does not have, an unknown value key or a negative distance.
    //
    // Near target elements take their counterpart's membership: a target
    // group of the same kind and name (made when missing, as a copy makes it)
    // gets the near elements whose counterparts are in the source group and
    // loses the other near ones (facets leaving a face group or surface go to
    // the default one); far elements keep theirs. The selection and the
    // hidden state of near elements are replaced likewise. The target's mesh
    // reports one change.
    static Report transfer(const HxFacetShape& from, HxFacetShape& to, const Request& request);
};
