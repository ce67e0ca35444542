#pragma once

#include <hx/hxfacetmesh.h>

#include <utility>

// Fills `mesh` with a flat grid of side x side quads at z = 0, `spacing`
// apart; `groups(x, y)` gives each quad's (material index, face group index),
// groups the mesh must already have.
template <class Groups>
void hxFillGrid(HxFacetMesh* mesh, int side, float spacing, Groups groups)
{
    mesh->beginEdit(true);
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x)
            mesh->addVertex(QVector3D(x * spacing, y * spacing, 0));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int v = y * (side + 1) + x;
            const std::pair<int, int> g = groups(x, y);
            mesh->addFacet(v, v + 1, v + side + 2, v + side + 1, g.first, g.second);
        }
    }
    mesh->finishEdit();
}

// The baseline of per-facet work: one read of every facet record.
inline int hxReadFacetRecords(const HxFacetMesh* mesh)
{
    int sum = 0;
    const HxFacet* facets = mesh->getFacetsPtr();
    for (int f = 0; f < mesh->getNumFacets(); ++f)
        sum += facets[f].m_faceGroupIndex + facets[f].m_vertIndices[0];
    return sum;
}
