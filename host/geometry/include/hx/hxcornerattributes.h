#pragma once

#include <hx/hxglobal.h>

#include <QVector>

struct HxFacet;

// What a facet mesh keeps of an imported model that the editor does not edit:
// texture coordinates and normals per facet corner, indexed into shared
// arrays as OBJ stores them, and a smoothing group per facet. A mesh holds
// one only while some facet has any of them, so that a mesh without them
// costs a pointer.
struct HX_CORE_EXPORT HxCornerAttributes
{
    // Shared values: (u, v) per texture coordinate, (x, y, z) per normal.
    QVector<float> texCoords;
    QVector<float> normals;
    // Four entries per facet, one per corner slot: the index of the corner's
    // texture coordinate (normal), or -1 for a corner without one and for the
    // fourth slot of a triangle. Empty when no corner has one.
    QVector<qint32> texCoordIndices;
    QVector<qint32> normalIndices;
    // Per facet, its smoothing group (0: off); empty when every facet has 0.
    QVector<quint32> smoothingGroups;

    int getNumTexCoords() const { return texCoords.size() / 2; }
    int getNumNormals() const { return normals.size() / 3; }
    // True when nothing is kept: no indices and no smoothing group.
    bool isEmpty() const;
    // Whether the arrays fit these facets: sizes, indices in range, -1 past
    // a facet's last corner, values finite. `why` (when given) gets the
    // first problem.
    bool fits(const HxFacet* facets, int numFacets, QString* why = nullptr) const;
    // Drops the facets whose `doomed` entry is not 0; the others keep their order.
    void removeFacets(const char* doomed, int numFacets);
    // Appends one facet with no corner data.
    void appendFacet();
    // The same arrays, value for value.
    bool operator==(const HxCornerAttributes& other) const;
    bool operator!=(const HxCornerAttributes& other) const { return !(*this == other); }
    // True when every array is shared with the other's (nothing was written since a copy).
    bool isSharedWith(const HxCornerAttributes& other) const;
};
