#include "hxobjwriter.h"

#include "hxobjmaterials.h"
#include "hxobjsyntax.h"

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxshape.h>

namespace {

// Crease sharpness (edge weights) and corner sharpness (vertex weights) as
// `t crease` and `t corner` tags, vertices counted from 0 after `firstVertex`.
QByteArray sharpnessTags(const HxFacetMesh& mesh, int firstVertex)
{
    QByteArray out;
    for (int e = 0; e < mesh.getNumEdges(); ++e) {
        const HxEdge& edge = mesh.getEdge(e);
        if (const float w = mesh.getEdgeWeight(edge.m_vertIndices[0], edge.m_vertIndices[1]); w != 0.0f)
            out += "t crease 2/1/0 " + QByteArray::number(edge.m_vertIndices[0] + firstVertex) + ' '
                   + QByteArray::number(edge.m_vertIndices[1] + firstVertex) + ' ' + hxObjFloatText(w) + '\n';
    }
    for (int v = 0; v < mesh.getNumVertices(); ++v) {
        if (const float w = mesh.getVertexWeight(v); w != 0.0f)
            out += "t corner 1/1/0 " + QByteArray::number(v + firstVertex) + ' ' + hxObjFloatText(w) + '\n';
    }
    return out;
}

// The face line that starts at facet `f`: the polygon it starts, when its
// pieces agree on group, surface and smoothing group, else the facet alone.
// Returns the facet after the face; `corners` gets the face's corners.
int faceAt(const HxFacetMesh& mesh, int f, QVector<QPair<int, int>>* corners)
{
    const int end = mesh.getPolygonStart(f) == f ? mesh.getPolygonEnd(f) : f + 1;
    const HxFacet& first = mesh.getFacet(f);
    bool whole = end - f > 1;
    for (int i = f + 1; i < end && whole; ++i) {
        const HxFacet& piece = mesh.getFacet(i);
        whole = piece.m_faceGroupIndex == first.m_faceGroupIndex && piece.m_materialIndex == first.m_materialIndex
                && mesh.getSmoothingGroup(i) == mesh.getSmoothingGroup(f);
    }
    if (whole) {
        mesh.getPolygonCorners(f, corners);
        return end;
    }
    corners->clear();
    for (int k = 0; k < first.getNumVertices(); ++k)
        corners->append({f, k});
    return f + 1;
}

} // namespace

QByteArray HxObjWriter::objText(const QList<Object>& objects, const QString& libraryName)
{
    QByteArray obj = "# Written by hxhost\nmtllib " + libraryName.toUtf8() + '\n';
    int firstVertex = 1;
    int firstTexCoord = 1;
    int firstNormal = 1;
    // The smoothing group goes on from one object to the next, as a reader takes it.
    quint32 smoothing = 0;
    // Whether a `g` (`usemtl`) line was written: until then faces are in the default group (no surface).
    bool groupNamed = false;
    bool surfaceNamed = false;
    for (const Object& o : objects) {
        const HxFacetMesh* mesh = o.shape->getFacetMesh();
        const HxCornerAttributes* corners = mesh->getCornerAttributes();
        obj.reserve(obj.size() + mesh->getNumVertices() * 32 + mesh->getNumFacets() * (corners ? 64 : 24));
        if (objects.size() > 1)
            obj += "o " + hxObjNameText(o.name) + '\n';
        const float* p = mesh->getVerticesPtr();
        for (int v = 0; v < mesh->getNumVertices(); ++v, p += 3)
            obj += "v " + hxObjFloatText(p[0]) + ' ' + hxObjFloatText(p[1]) + ' ' + hxObjFloatText(p[2]) + '\n';
        if (corners) {
            for (int t = 0; t < corners->getNumTexCoords(); ++t)
                obj += "vt " + hxObjFloatText(corners->texCoords[2 * t]) + ' ' + hxObjFloatText(corners->texCoords[2 * t + 1]) + '\n';
            for (int n = 0; n < corners->getNumNormals(); ++n) {
                const float* x = corners->normals.constData() + 3 * n;
                obj += "vn " + hxObjFloatText(x[0]) + ' ' + hxObjFloatText(x[1]) + ' ' + hxObjFloatText(x[2]) + '\n';
            }
        }
        int faceGroup = -1;
        int material = -1;
        QVector<QPair<int, int>> polygon;
        for (int f = 0, next = 0; f < mesh->getNumFacets(); f = next) {
            next = faceAt(*mesh, f, &polygon);
            const HxFacet& facet = mesh->getFacet(f);
            if (facet.m_faceGroupIndex != faceGroup) {
                faceGroup = facet.m_faceGroupIndex;
                // What a file did not say stays unsaid: the default group
                // before any other is what faces without a `g` line are in.
                // After an `o` line it would be the object's.
                const QString& name = mesh->getFaceGroup(faceGroup)->getName();
                if (groupNamed || objects.size() > 1 || name != HxFacetMesh::c_defaultFaceGroupName) {
                    obj += "g " + hxObjNameText(name) + '\n';
                    groupNamed = true;
                }
            }
            if (facet.m_materialIndex != material) {
                material = facet.m_materialIndex;
                if (surfaceNamed || !HxObjMaterials::isUnnamed(*o.shape, material)) {
                    obj += "usemtl " + hxObjNameText(mesh->getMaterialGroup(material)->getName()) + '\n';
                    surfaceNamed = true;
                }
            }
            if (const quint32 group = mesh->getSmoothingGroup(f); group != smoothing) {
                smoothing = group;
                obj += group ? "s " + QByteArray::number(group) + '\n' : QByteArray("s off\n");
            }
            obj += 'f';
            for (const QPair<int, int>& corner : polygon) {
                const int k = corner.second;
                obj += ' ' + QByteArray::number(mesh->getFacet(corner.first).m_vertIndices[k] + firstVertex);
                const int t = mesh->getCornerTexCoord(corner.first, k);
                const int n = mesh->getCornerNormal(corner.first, k);
                if (t >= 0 || n >= 0)
                    obj += '/' + (t >= 0 ? QByteArray::number(t + firstTexCoord) : QByteArray());
                if (n >= 0)
                    obj += '/' + QByteArray::number(n + firstNormal);
            }
            obj += '\n';
        }
        obj += sharpnessTags(*mesh, firstVertex - 1);
        // The default rule goes unsaid; the tag counts as OpenSubdiv's shapes do (1: edges and corners, 2: edges only).
        if (const int rule = mesh->getBoundaryInterpolation(); rule != HxFacetMesh::BoundaryEdgeAndCorner)
            obj += rule == HxFacetMesh::BoundaryNone ? "t interpolateboundary 1/0/0 0\n" : "t interpolateboundary 1/0/0 2\n";
        firstVertex += mesh->getNumVertices();
        if (corners) {
            firstTexCoord += corners->getNumTexCoords();
            firstNormal += corners->getNumNormals();
        }
    }
    return obj;
}
