#pragma once

#include <hx/hxglobal.h>

#include <QOpenGLBuffer>
#include <qopengl.h>
#include <QPointer>
#include <QRgb>
#include <QVector>

class HxFacetMesh;

// Area-weighted vertex normals of a mesh, three floats per vertex: the sum of
// the facets' area vectors at each vertex, normalised; (0, 0, 1) at a vertex
// no facet with an area uses.
HX_CORE_EXPORT QVector<float> hxVertexNormals(const HxFacetMesh& mesh);

// The vertex and index buffers a viewport draws one display mesh from:
// positions, normals and colours interleaved in a vertex buffer, the visible
// facets' triangles (quads split from their first corner) in an index buffer.
// Smooth shading uses a corner's imported normal where the mesh has one
// (HxCornerAttributes), splitting a vertex whose corners' normals differ;
// other corners take the area-weighted vertex normal.
//
// update() compares what the buffers were built from with the mesh as it is:
// the vertex buffer is rebuilt when the display mesh, its revision, the
// layout, the base mesh or a surface colour changed; the index buffer when
// that happened or a facet was hidden or shown. Nothing else (a selection)
// rebuilds anything. The meshes are held through guards and only compared:
// one deleted reads as changed.
//
// Buffers live in the OpenGL context current at update(); call update() and
// draw() with that context current, and destroy the buffers there too (or
// after the context is gone).
class HX_CORE_EXPORT HxMeshBuffers
{
public:
    struct Source
    {
        // The mesh drawn (a display mesh) and the base mesh its facets came
        // from, whose hidden flags count (null: the drawn mesh's own flags).
        const HxFacetMesh* drawn = nullptr;
        const HxFacetMesh* base = nullptr;
        // Per base facet, hidden by a figure fitted to it; empty when none is.
        const QVector<bool>* autoHidden = nullptr;
        // Per surface (material index), the colour its facets are drawn in;
        // an invalid colour, or a surface past the end, takes `fallback`.
        QVector<QRgb> colours;
        QRgb fallback = qRgb(184, 184, 179);
        // Facet normals, each facet with corners of its own; else vertex normals shared.
        bool flat = false;
    };

    HxMeshBuffers();
    ~HxMeshBuffers();
    HxMeshBuffers(const HxMeshBuffers&) = delete;
    HxMeshBuffers& operator=(const HxMeshBuffers&) = delete;

    // Brings the buffers up to date with `source`; false when there is nothing to draw.
    bool update(const Source& source);
    // Draws the indexed triangles with the current lighting and polygon state;
    // client arrays and buffer bindings are left as they were.
    void draw();

    // The mesh's edges as lines (each edge of a shown facet once, never a
    // triangle's diagonal), in the buffer's colours (`coloured`) or in the
    // current colour; the shown facets' vertices as points, once each. Their
    // index buffers are made at the first call after the facet index buffer
    // was rebuilt: a frame that draws no wires costs nothing for them.
    void drawEdges(bool coloured);
    void drawVertices();

    // How often each buffer was filled.
    int getVertexBuilds() const { return m_vertexBuilds; }
    int getIndexBuilds() const { return m_indexBuilds; }
    int getNumIndices() const { return m_numIndices; }
    int getNumEdgeIndices() const { return m_numEdgeIndices; }
    int getNumBufferVertices() const { return m_numVertices; }

private:
    void buildVertices(const Source& source);
    void buildIndices(const Source& source);
    // Refreshes the hidden mask; true when it changed.
    bool updateHidden(const Source& source);
    void buildWires();
    // Binds the vertex buffer's arrays (colours when `coloured`), draws, unbinds.
    void drawIndexed(QOpenGLBuffer& indices, GLenum mode, int count, bool coloured, bool lit);

    QOpenGLBuffer m_vertexBuffer{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer m_indexBuffer{QOpenGLBuffer::IndexBuffer};
    int m_numVertices = 0;
    int m_numIndices = 0;
    int m_vertexBuilds = 0;
    int m_indexBuilds = 0;
    QOpenGLBuffer m_edgeBuffer{QOpenGLBuffer::IndexBuffer};
    QOpenGLBuffer m_pointBuffer{QOpenGLBuffer::IndexBuffer};
    int m_numEdgeIndices = 0;
    int m_numPointIndices = 0;
    bool m_wiresStale = true;
    // What the wires are made from: the shown facets and the mesh drawn.
    QVector<quint8> m_facetShown;

    // What the vertex buffer was built from.
    QPointer<const HxFacetMesh> m_drawn;
    QPointer<const HxFacetMesh> m_base;
    quint64 m_revision = 0;
    bool m_flat = false;
    QVector<QRgb> m_colours;
    QRgb m_fallback = 0;
    bool m_built = false;

    // Per corner (4 per facet), its vertex in the buffer where a vertex was
    // split between surfaces of different colours; empty when none was.
    QVector<qint32> m_cornerVertices;
    // Hidden state per base facet (per drawn facet without a base mesh), as the index buffer has it.
    QVector<quint8> m_hidden;
    // Drawn facets whose base facet is out of range: their own flags count.
    QVector<qint32> m_ownFlagFacets;
    QVector<quint8> m_ownHidden;
};
