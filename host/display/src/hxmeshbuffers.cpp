/*
 * Turns a facet mesh into OpenGL buffers and draws its facets, edges and vertices from them. An
 * update compares the source with the last build: changed geometry, shading mode or colours
 * rebuild the vertices and indices, while changed hidden flags rebuild the triangle indices alone.
 * Edge and point indices wait until they are drawn, then reuse the same vertex buffer and the
 * record of shown facets. Updating and drawing need a current OpenGL context, and mesh changes
 * appear only after an update.
 */
#include <hx/hxmeshbuffers.h>

#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>

#include <QHash>
#include <QVector3D>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace {
// Interleaved layout uploaded byte for byte. The stride and offsets in drawIndexed are taken from
// this struct, so a new field needs no change there unless it is to be drawn.
struct BufferVertex
{
    float position[3];
    float normal[3];
    std::array<quint8, 4> colour;
};

QVector3D at(const float* positions, int v)
{
    const float* p = positions + 3 * v;
    return QVector3D(p[0], p[1], p[2]);
}

// Twice the facet's area along its normal: a quad's from its diagonals.
QVector3D areaVector(const float* positions, const HxFacet& f)
{
    const QVector3D a = at(positions, f.m_vertIndices[0]);
    const QVector3D b = at(positions, f.m_vertIndices[1]);
    const QVector3D c = at(positions, f.m_vertIndices[2]);
    if (f.isTriangle())
        return QVector3D::crossProduct(b - a, c - a);
    // Equals the sum of the vectors of triangles 0,1,2 and 0,2,3, the same split buildIndices
    // uses, so a bent quad gets their combined direction.
    return QVector3D::crossProduct(c - a, at(positions, f.m_vertIndices[3]) - b);
}

void putNormal(float* out, QVector3D n)
{
    const float length = n.length();
    // Degenerate facets and vertices without facets arrive as a zero vector, and broken
    // coordinates as NaN or infinity. All of them get +Z instead of a division that would spread
    // NaN.
    n = length > 0.0f && std::isfinite(length) ? n / length : QVector3D(0, 0, 1);
    out[0] = n.x();
    out[1] = n.y();
    out[2] = n.z();
}

std::array<quint8, 4> rgba(QRgb c)
{
    // Alpha is dropped here and drawn opaque; in the palette it only serves update as a mark for
    // entries without a colour.
    return {quint8(qRed(c)), quint8(qGreen(c)), quint8(qBlue(c)), 255};
}

QRgb facetColour(const HxMeshBuffers::Source& s, const HxFacet& f)
{
    return f.m_materialIndex < s.colours.size() ? s.colours[f.m_materialIndex] : s.fallback;
}

// The buffers refuse what OpenGL's int sizes cannot hold.
bool fitsInt(qint64 bytes)
{
    return bytes <= std::numeric_limits<int>::max();
}
} // namespace

// Smooth normals, three floats per vertex. The facet vectors are summed before normalising, so
// larger facets weigh more: areas 3 and 1 contribute lengths 6 and 2.
QVector<float> hxVertexNormals(const HxFacetMesh& mesh)
{
    const int numVertices = mesh.getNumVertices();
    QVector<QVector3D> sums(numVertices);
    const float* positions = mesh.getVerticesPtr();
    const HxFacet* facets = mesh.getFacetsPtr();
    for (int f = 0; f < mesh.getNumFacets(); ++f) {
        const QVector3D area = areaVector(positions, facets[f]);
        for (int k = 0; k < facets[f].getNumVertices(); ++k)
            sums[facets[f].m_vertIndices[k]] += area;
    }
    QVector<float> normals(3 * numVertices);
    for (int v = 0; v < numVertices; ++v)
        putNormal(normals.data() + 3 * v, sums[v]);
    return normals;
}

HxMeshBuffers::HxMeshBuffers() = default;

HxMeshBuffers::~HxMeshBuffers() = default;

// Returns whether there are triangles to draw. Without a drawn mesh it returns early and leaves
// the earlier buffers as they are.
bool HxMeshBuffers::update(const Source& source)
{
    if (!source.drawn)
        return false;
    // Entries with zero alpha are resolved to the fallback in a copy, and that resolved palette is
    // what gets compared and remembered.
    QVector<QRgb> colours = source.colours;
    for (QRgb& c : colours) {
        if (qAlpha(c) == 0)
            c = source.fallback;
    }
    Source s = source;
    s.colours = colours;
    // Hidden flags are deliberately absent from this test, since they affect the indices and not
    // the vertices; updateHidden compares them.
    const bool stale = !m_built || m_drawn.data() != s.drawn || m_revision != s.drawn->getRevision()
                       || m_flat != s.flat || m_base.data() != s.base || m_colours != colours
                       || m_fallback != s.fallback;
    if (stale)
        buildVertices(s);
    // updateHidden must stay on the left so that short-circuiting cannot skip it. After
    // buildVertices has cleared the hidden arrays, buildIndices depends on them being refilled,
    // and it reads m_ownHidden without a bounds check.
    if (updateHidden(s) || stale)
        buildIndices(s);
    return m_numIndices > 0;
}

void HxMeshBuffers::buildVertices(const Source& s)
{
    const HxFacetMesh& mesh = *s.drawn;
    const int numFacets = mesh.getNumFacets();
    const HxFacet* facets = mesh.getFacetsPtr();
    const float* positions = mesh.getVerticesPtr();
    std::vector<BufferVertex> vertices;
    // An empty table means that each corner uses the mesh's own vertex index.
    m_cornerVertices.clear();
    // Flat shading gives every facet its own corners, laid out in facet order: a triangle followed
    // by a quad takes vertices 0 to 2 and 3 to 6. buildIndices and buildWires rely on that order
    // to find a facet's first corner by counting.
    if (s.flat) {
        qint64 corners = 0;
        for (int f = 0; f < numFacets; ++f)
            corners += facets[f].getNumVertices();
        // Zero corners skips the fill below and leaves m_numVertices at 0, so an oversized mesh
        // shows nothing and update returns false.
        if (!fitsInt(corners * qint64(sizeof(BufferVertex))))
            corners = 0;
        vertices.resize(size_t(corners));
        BufferVertex* out = vertices.data();
        for (int f = 0; f < numFacets && corners; ++f) {
            BufferVertex first;
            putNormal(first.normal, areaVector(positions, facets[f]));
            first.colour = rgba(facetColour(s, facets[f]));
            for (int k = 0; k < facets[f].getNumVertices(); ++k, ++out) {
                *out = first;
                std::copy_n(positions + 3 * facets[f].m_vertIndices[k], 3, out->position);
            }
        }
    } else {
        // Vertices shared, but one on the border of surfaces of different
        // colours gets a copy per colour: the normal stays the shared one.
        // Corners with imported normals (-1: none, the vertex normal) get a
        // copy per normal where the corners of a vertex differ.
        const QVector<float> normals = hxVertexNormals(mesh);
        const int numVertices = mesh.getNumVertices();
        const HxCornerAttributes* attributes = mesh.getCornerAttributes();
        const qint32* cornerNormals =
            attributes && !attributes->normalIndices.isEmpty() ? attributes->normalIndices.constData() : nullptr;
        const float* imported = cornerNormals ? attributes->normals.constData() : nullptr;
        // Records which imported normal the original slot of each vertex holds, with -1 for the
        // smooth one.
        QVector<qint32> ownNormal(cornerNormals ? numVertices : 0, -1);
        vertices.resize(size_t(numVertices));
        QVector<bool> coloured(numVertices, false);
        QHash<QPair<quint64, qint32>, int> copies;
        const auto setNormal = [&](BufferVertex& out, int v, int n) {
            if (n >= 0)
                putNormal(out.normal, at(imported, n));
            else
                std::copy_n(normals.constData() + 3 * v, 3, out.normal);
        };
        // Returns the buffer index for a corner at vertex v. The first corner to arrive claims the
        // original slot, matching ones share it, and others get one copy per colour and normal.
        // With a single normal, corners coloured red, blue, red, blue at vertex 7 give 7, a new
        // copy, 7, and that copy again.
        auto vertexFor = [&](int v, QRgb c, int n) {
            if (!coloured[v]) {
                coloured[v] = true;
                vertices[v].colour = rgba(c);
                if (n >= 0) {
                    ownNormal[v] = n;
                    setNormal(vertices[v], v, n);
                }
                return v;
            }
            if (vertices[v].colour == rgba(c) && (cornerNormals ? ownNormal[v] : -1) == n)
                return v;
            // The vertex fills the upper 32 bits and the colour the lower 32, so different pairs
            // cannot collide.
            const QPair<quint64, qint32> key((quint64(quint32(v)) << 32) | c, n);
            auto it = copies.find(key);
            if (it != copies.end())
                return it.value();
            // Held by value because push_back may reallocate the array and would invalidate a
            // reference into it.
            BufferVertex copy = vertices[v];
            copy.colour = rgba(c);
            setNormal(copy, v, n);
            vertices.push_back(copy);
            copies.insert(key, int(vertices.size()) - 1);
            return int(vertices.size()) - 1;
        };
        // The original slots must be filled first, as copies take their position from them. The
        // fallback colour survives only on vertices that no facet uses.
        for (int v = 0; v < numVertices; ++v) {
            std::copy_n(positions + 3 * v, 3, vertices[v].position);
            std::copy_n(normals.constData() + 3 * v, 3, vertices[v].normal);
            vertices[v].colour = rgba(s.fallback);
        }
        for (int f = 0; f < numFacets; ++f) {
            const QRgb c = facetColour(s, facets[f]);
            for (int k = 0; k < facets[f].getNumVertices(); ++k) {
                const int v = facets[f].m_vertIndices[k];
                // Corner tables reserve four slots per facet, triangles included, so facet 2
                // starts at slot 8.
                const int id = vertexFor(v, c, cornerNormals ? cornerNormals[4 * f + k] : -1);
                // The table is made only when a copy exists. It is seeded for all facets, and the
                // later corners are overwritten as the loop reaches them.
                if (id != v && m_cornerVertices.isEmpty()) {
                    // The first copy: every corner so far used its own vertex.
                    m_cornerVertices.resize(4 * numFacets);
                    for (int g = 0; g < numFacets; ++g)
                        std::copy_n(facets[g].m_vertIndices, 4, m_cornerVertices.data() + 4 * g);
                }
                if (!m_cornerVertices.isEmpty())
                    m_cornerVertices[4 * f + k] = id;
            }
        }
        // Checked at the end because the number of copies is not known earlier. Clearing has the
        // same effect as in the flat case: nothing is shown.
        if (!fitsInt(qint64(vertices.size()) * qint64(sizeof(BufferVertex))))
            vertices.clear();
    }

    if (!m_vertexBuffer.isCreated())
        m_vertexBuffer.create();
    m_vertexBuffer.bind();
    m_vertexBuffer.allocate(vertices.data(), int(vertices.size() * sizeof(BufferVertex)));
    m_vertexBuffer.release();
    m_numVertices = int(vertices.size());
    ++m_vertexBuilds;

    // Facets whose base facet the base mesh does not have show by their own flags.
    m_ownFlagFacets.clear();
    // The list comes out in ascending facet order, which buildIndices needs to walk it with a
    // single cursor.
    const int numBase = s.base ? s.base->getNumFacets() : 0;
    for (int f = 0; s.base && f < numFacets; ++f) {
        if (facets[f].m_baseFacetIndex < 0 || facets[f].m_baseFacetIndex >= numBase)
            m_ownFlagFacets.append(f);
    }
    m_ownHidden.clear();
    m_hidden.clear();

    // Remembers what was built for the comparison in the next update. The palette stored here is
    // the one with the fallback already filled in.
    m_drawn = s.drawn;
    m_base = s.base;
    m_revision = s.drawn->getRevision();
    m_flat = s.flat;
    m_colours = s.colours;
    m_fallback = s.fallback;
    m_built = true;
}

// Refreshes the stored hidden state and returns true if any of it differs, which is what triggers
// an index rebuild.
bool HxMeshBuffers::updateHidden(const Source& s)
{
    // Hidden flags live on the base mesh, or on the drawn one without a base.
    const HxFacetMesh* owner = s.base ? s.base : s.drawn;
    const int n = owner->getNumFacets();
    const quint8* flags = owner->getFacetFlagsPtr();
    // The automatic flags count only with a base mesh and exactly one entry per base facet; a list
    // of another size is ignored.
    const bool* autoHidden = s.base && s.autoHidden && s.autoHidden->size() == n ? s.autoHidden->constData() : nullptr;
    bool changed = m_hidden.size() != n;
    if (changed)
        m_hidden.fill(0, n);
    quint8* hidden = m_hidden.data();
    for (int i = 0; i < n; ++i) {
        // Reduced to 0 or 1, so changes in other flag bits do not cause a rebuild.
        const quint8 h = (flags[i] & HxFacetMesh::c_facetHidden) || (autoHidden && autoHidden[i]);
        if (hidden[i] != h) {
            hidden[i] = h;
            changed = true;
        }
    }
    // A new list size counts as a change even if all its facets turn out to be visible.
    if (m_ownHidden.size() != m_ownFlagFacets.size()) {
        m_ownHidden.fill(0, m_ownFlagFacets.size());
        changed = true;
    }
    const quint8* own = s.drawn->getFacetFlagsPtr();
    for (int i = 0; i < m_ownFlagFacets.size(); ++i) {
        const quint8 h = own[m_ownFlagFacets[i]] & HxFacetMesh::c_facetHidden;
        if (m_ownHidden[i] != h) {
            m_ownHidden[i] = h;
            changed = true;
        }
    }
    return changed;
}

void HxMeshBuffers::buildIndices(const Source& s)
{
    const HxFacetMesh& mesh = *s.drawn;
    const int numFacets = mesh.getNumFacets();
    const HxFacet* facets = mesh.getFacetsPtr();
    const quint8* hidden = m_hidden.constData();
    const int numHidden = m_hidden.size();
    const bool byBase = s.base != nullptr;
    const qint32* cornerVertices = m_cornerVertices.isEmpty() ? nullptr : m_cornerVertices.constData();

    m_facetShown.fill(0, numFacets);
    // The edge and point indices depend on which facets are shown, so they are now out of date as
    // well.
    m_wiresStale = true;
    // Six per facet is the upper bound, reached when all facets are visible quads. Only the part
    // actually written is uploaded.
    QVector<quint32> indices(6 * numFacets);
    quint32* out = indices.data();
    quint32 corner = 0; // the flat layout's first corner of facet f
    int own = 0;        // next entry of m_ownFlagFacets
    for (int f = 0; f < numFacets; ++f) {
        const HxFacet& facet = facets[f];
        const int count = facet.getNumVertices();
        bool isHidden;
        // The cursor moves on for hidden facets too, otherwise it would stick at that entry and
        // miss the later ones.
        if (own < m_ownFlagFacets.size() && m_ownFlagFacets[own] == f)
            isHidden = m_ownHidden[own++];
        else {
            const int b = byBase ? facet.m_baseFacetIndex : f;
            isHidden = b >= 0 && b < numHidden && hidden[b];
        }
        if (!isHidden && m_numVertices > 0) {
            m_facetShown[f] = 1;
            quint32 v[4];
            // Flat corners are numbered by position, split vertices come from the corner table,
            // and all others keep the mesh index.
            for (int k = 0; k < count; ++k)
                v[k] = m_flat ? corner + quint32(k) : quint32(cornerVertices ? cornerVertices[4 * f + k] : facet.m_vertIndices[k]);
            out[0] = v[0];
            out[1] = v[1];
            out[2] = v[2];
            out += 3;
            if (count == 4) {
                out[0] = v[0];
                out[1] = v[2];
                out[2] = v[3];
                out += 3;
            }
        }
        // Hidden facets still occupy vertices in the flat layout, so the count advances for them
        // as well.
        corner += quint32(count);
    }
    m_numIndices = int(out - indices.data());

    if (!m_indexBuffer.isCreated())
        m_indexBuffer.create();
    m_indexBuffer.bind();
    m_indexBuffer.allocate(indices.constData(), int(m_numIndices * sizeof(quint32)));
    m_indexBuffer.release();
    ++m_indexBuilds;
}

void HxMeshBuffers::draw()
{
    drawIndexed(m_indexBuffer, GL_TRIANGLES, m_numIndices, true, true);
}

// Without colours the current OpenGL colour applies. The pushed client state restores the caller's
// array settings afterwards.
void HxMeshBuffers::drawIndexed(QOpenGLBuffer& indices, GLenum mode, int count, bool coloured, bool lit)
{
    if (count <= 0 || !m_vertexBuffer.isCreated() || !indices.isCreated())
        return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // Must be bound before the pointer calls, which then read their last argument as a byte offset
    // into this buffer.
    m_vertexBuffer.bind();
    constexpr GLsizei stride = sizeof(BufferVertex);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(BufferVertex, position)));
    if (lit) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(BufferVertex, normal)));
    }
    if (coloured) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const void*>(offsetof(BufferVertex, colour)));
    }
    indices.bind();
    glDrawElements(mode, count, GL_UNSIGNED_INT, nullptr);
    indices.release();
    m_vertexBuffer.release();
    glPopClientAttrib();
}

void HxMeshBuffers::buildWires()
{
    // Cleared before the early return, so a failed attempt leaves both counts at zero and is not
    // repeated until the indices are rebuilt.
    m_wiresStale = false;
    const HxFacetMesh* mesh = m_drawn.data();
    m_numEdgeIndices = 0;
    m_numPointIndices = 0;
    // The shown record must match the mesh's current facet count, because it is indexed by facet
    // below.
    if (!mesh || m_numVertices <= 0 || m_facetShown.size() != mesh->getNumFacets())
        return;
    const int numFacets = mesh->getNumFacets();
    const int numEdges = mesh->getNumEdges();
    const HxFacet* facets = mesh->getFacetsPtr();
    const qint32* cornerVertices = m_cornerVertices.isEmpty() ? nullptr : m_cornerVertices.constData();
    // An edge between two shown facets is drawn once, from the first; one a
    // facet does not name (no edge table) from each facet that has it.
    std::vector<bool> edgeDone(size_t(numEdges), false);
    std::vector<bool> vertexDone(size_t(mesh->getNumVertices()), false);
    std::vector<quint32> lines;
    std::vector<quint32> points;
    lines.reserve(size_t(numEdges) * 2);
    quint32 corner = 0;
    for (int f = 0; f < numFacets; ++f) {
        const HxFacet& facet = facets[f];
        const int n = facet.getNumVertices();
        if (m_facetShown[f]) {
            quint32 v[4];
            for (int k = 0; k < n; ++k)
                v[k] = m_flat ? corner + quint32(k) : quint32(cornerVertices ? cornerVertices[4 * f + k] : facet.m_vertIndices[k]);
            for (int k = 0; k < n; ++k) {
                const int e = facet.m_edgeIndices[k];
                if (e >= 0 && e < numEdges) {
                    if (edgeDone[size_t(e)])
                        continue;
                    edgeDone[size_t(e)] = true;
                }
                lines.push_back(v[k]);
                // The modulo closes the outline: the last side of a quad joins corner 3 to corner
                // 0.
                lines.push_back(v[(k + 1) % n]);
            }
            for (int k = 0; k < n; ++k) {
                // Tracked by mesh vertex and not by buffer index, so a vertex split into several
                // copies still gives one point.
                const int mv = facet.m_vertIndices[k];
                if (!vertexDone[size_t(mv)]) {
                    vertexDone[size_t(mv)] = true;
                    points.push_back(v[k]);
                }
            }
        }
        corner += quint32(n);
    }
    if (!fitsInt(qint64(lines.size()) * qint64(sizeof(quint32))))
        lines.clear();
    for (auto* target : {&m_edgeBuffer, &m_pointBuffer}) {
        if (!target->isCreated())
            target->create();
    }
    m_edgeBuffer.bind();
    m_edgeBuffer.allocate(lines.data(), int(lines.size() * sizeof(quint32)));
    m_edgeBuffer.release();
    m_numEdgeIndices = int(lines.size());
    m_pointBuffer.bind();
    m_pointBuffer.allocate(points.data(), int(points.size() * sizeof(quint32)));
    m_pointBuffer.release();
    m_numPointIndices = int(points.size());
}

// Builds the wire indices on first use after an index rebuild, so a view that shows only facets
// does not pay for them.
void HxMeshBuffers::drawEdges(bool coloured)
{
    if (m_wiresStale)
        buildWires();
    drawIndexed(m_edgeBuffer, GL_LINES, m_numEdgeIndices, coloured, false);
}

void HxMeshBuffers::drawVertices()
{
    if (m_wiresStale)
        buildWires();
    drawIndexed(m_pointBuffer, GL_POINTS, m_numPointIndices, false, false);
}
