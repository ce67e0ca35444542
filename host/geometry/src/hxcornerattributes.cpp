/*
 * Checks and maintains optional per-facet data kept parallel to a mesh's facet list: four index
 * slots per facet into pools of texture coordinates and normals, and one smoothing group per
 * facet. An empty array means the mesh lacks that kind of data. Validation runs before a mesh
 * takes the data; afterwards, appending and removing must follow each change to the facet list, or
 * later facets would read their neighbours' entries.
 */
#include <hx/hxcornerattributes.h>

#include <hx/hxfacetmesh.h>

#include <cmath>

// Looks only at the per-facet arrays: pool values that no corner refers to still count as empty.
bool HxCornerAttributes::isEmpty() const
{
    return texCoordIndices.isEmpty() && normalIndices.isEmpty() && smoothingGroups.isEmpty();
}

namespace {
// Returns false so that a failed check can record its reason and return in one statement.
bool setWhy(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

bool allFinite(const QVector<float>& values)
{
    for (float v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

bool indicesFit(const QVector<qint32>& indices, int count, const HxFacet* facets, int numFacets, const char* what,
                QString* why)
{
    if (indices.isEmpty())
        return true;
    if (indices.size() != 4 * numFacets)
        return setWhy(why, QStringLiteral("%1 %2 indices for %3 facets").arg(indices.size()).arg(what).arg(numFacets));
    for (int f = 0; f < numFacets; ++f) {
        const int corners = facets[f].getNumVertices();
        for (int k = 0; k < 4; ++k) {
            const qint32 i = indices[4 * f + k];
            // -1 means no value, so a triangle must hold -1 in its fourth slot.
            if (k >= corners && i != -1)
                return setWhy(why, QStringLiteral("facet %1 has a %2 for corner %3, which it lacks").arg(f).arg(what).arg(k));
            if (i < -1 || i >= count)
                return setWhy(why, QStringLiteral("facet %1, corner %2: %3 %4 is out of range: there are %5")
                                       .arg(f).arg(k).arg(what).arg(i).arg(count));
        }
    }
    return true;
}

template <class T>
void dropDoomed(QVector<T>& values, int per, const char* doomed, int numFacets)
{
    if (values.isEmpty())
        return;
    T* v = values.data();
    int kept = 0;
    for (int f = 0; f < numFacets; ++f) {
        if (doomed[f])
            continue;
        // Compacts in place: the write position never passes the read position. With per 4 and
        // facet 1 of 3 doomed, entries 8 to 11 move to 4 to 7 and the size becomes 8.
        for (int k = 0; k < per; ++k)
            v[kept++] = v[per * f + k];
    }
    values.resize(kept);
}
} // namespace

bool HxCornerAttributes::fits(const HxFacet* facets, int numFacets, QString* why) const
{
    if (texCoords.size() % 2 != 0 || normals.size() % 3 != 0)
        return setWhy(why, QStringLiteral("a texture coordinate has two values and a normal three"));
    if (!allFinite(texCoords) || !allFinite(normals))
        return setWhy(why, QStringLiteral("a texture coordinate or normal is not finite"));
    if (!smoothingGroups.isEmpty() && smoothingGroups.size() != numFacets)
        return setWhy(why, QStringLiteral("%1 smoothing groups for %2 facets").arg(smoothingGroups.size()).arg(numFacets));
    // The first failure ends the check, so `why` describes that one; on success it is left
    // untouched.
    return indicesFit(texCoordIndices, getNumTexCoords(), facets, numFacets, "texture coordinate", why)
           && indicesFit(normalIndices, getNumNormals(), facets, numFacets, "normal", why);
}

// `numFacets` is the count before removal. The value pools stay whole, so surviving indices remain
// valid.
void HxCornerAttributes::removeFacets(const char* doomed, int numFacets)
{
    dropDoomed(texCoordIndices, 4, doomed, numFacets);
    dropDoomed(normalIndices, 4, doomed, numFacets);
    dropDoomed(smoothingGroups, 1, doomed, numFacets);
}

void HxCornerAttributes::appendFacet()
{
    for (QVector<qint32>* indices : {&texCoordIndices, &normalIndices}) {
        // An absent array stays absent; four lone entries would not match the facet count.
        if (!indices->isEmpty())
            indices->append({-1, -1, -1, -1});
    }
    if (!smoothingGroups.isEmpty())
        smoothingGroups.append(0);
}

bool HxCornerAttributes::operator==(const HxCornerAttributes& o) const
{
    return texCoords == o.texCoords && normals == o.normals && texCoordIndices == o.texCoordIndices
           && normalIndices == o.normalIndices && smoothingGroups == o.smoothingGroups;
}

// Compares storage rather than values, so equal contents held in separate buffers give false.
bool HxCornerAttributes::isSharedWith(const HxCornerAttributes& o) const
{
    return texCoords.isSharedWith(o.texCoords) && normals.isSharedWith(o.normals)
           && texCoordIndices.isSharedWith(o.texCoordIndices) && normalIndices.isSharedWith(o.normalIndices)
           && smoothingGroups.isSharedWith(o.smoothingGroups);
}
