/*
 * Keeps vertex positions, flags and weights in parallel arrays, with three floats per vertex in
 * the first and one entry per vertex in the others. Mutations run between beginEdit() and
 * finishEdit(), which nest: the outermost finish alone raises the revision, refreshes derived data
 * and emits the signals. Wrapping many addVertex() calls in one outer edit therefore gives one
 * notification instead of one per vertex.
 */
#include <hx/hxvertexmesh.h>

#include <cmath>

HxGeometry::HxGeometry(const QString& name) : HxBase(name) {}
HxGeometry::~HxGeometry() = default;

HxGeometry* HxGeometry::duplicate(int, const char*) const
{
    return nullptr;
}

HxVertexMesh::HxVertexMesh(const QString& name) : HxGeometry(name) {}
HxVertexMesh::~HxVertexMesh() = default;

void HxVertexMesh::beginEdit(bool topology)
{
    ++m_editDepth;
    // Sticky across nesting: one inner topology edit turns the whole outer edit into one, even if
    // that was opened with false.
    m_topologyEdit = m_topologyEdit || topology;
}

void HxVertexMesh::finishEdit()
{
    // An unmatched finish is ignored, and an inner one just lowers the depth.
    if (m_editDepth == 0 || --m_editDepth > 0)
        return;
    const bool topology = m_topologyEdit;
    // Reset before the signals go out, so that an edit opened by a connected slot doesn't inherit
    // this one's topology flag.
    m_topologyEdit = false;
    ++m_revision;
    updateDerivedData(topology);
    if (topology)
        emit topologyChanged();
    emit meshChanged();
}

void HxVertexMesh::updateDerivedData(bool topology)
{
    if (!topology)
        return;
    trimArray(m_positions);
    trimArray(m_vertexFlags);
    trimArray(m_vertexWeights);
}

int HxVertexMesh::addVertex(const QVector3D& position)
{
    beginEdit(true);
    m_positions << position.x() << position.y() << position.z();
    m_vertexFlags.append(0);
    m_vertexWeights.append(0.0f);
    finishEdit();
    return m_vertexFlags.size() - 1;
}

void HxVertexMesh::setVertex(int index, const QVector3D& position)
{
    if (index < 0 || index >= getNumVertices())
        return;
    beginEdit(false);
    m_positions[3 * index] = position.x();
    m_positions[3 * index + 1] = position.y();
    m_positions[3 * index + 2] = position.z();
    finishEdit();
}

QVector3D HxVertexMesh::getVertex(int index) const
{
    if (index < 0 || index >= getNumVertices())
        return QVector3D();
    const float* p = m_positions.constData() + 3 * index;
    return QVector3D(p[0], p[1], p[2]);
}

bool HxVertexMesh::setVertexWeight(int vertex, float weight)
{
    if (vertex < 0 || vertex >= getNumVertices() || !std::isfinite(weight))
        return false;
    beginEdit(false);
    m_vertexWeights[vertex] = weight;
    finishEdit();
    return true;
}

HxGeometry* HxVertexMesh::duplicate(int options, const char* name) const
{
    auto* copy = new HxVertexMesh(name ? QString::fromUtf8(name) : getName());
    copy->copyVerticesFrom(*this, !(options & DuplicateWithoutFlags));
    return copy;
}

void HxVertexMesh::copyVerticesFrom(const HxVertexMesh& other, bool withFlags)
{
    beginEdit(true);
    // Shared until either side writes.
    m_positions = other.m_positions;
    m_vertexWeights = other.m_vertexWeights;
    // Without flags the array still gets one zero per vertex, to stay parallel to the weights.
    if (withFlags)
        m_vertexFlags = other.m_vertexFlags;
    else
        m_vertexFlags.fill(0, other.m_vertexFlags.size());
    finishEdit();
}

// Entry v of the map is the new index of old vertex v, negative to drop it. With map {0, -1, 1}
// and newCount 2, old vertex 2 moves its floats 6 to 8 into 3 to 5. Entries must be below
// newCount, and the map no longer than the old vertex count.
void HxVertexMesh::compactVertices(const QVector<int>& map, int newCount)
{
    beginEdit(true);
    QVector<float> positions(3 * newCount);
    QVector<quint8> flags(newCount);
    QVector<float> weights(newCount);
    const float* p = m_positions.constData();
    float* out = positions.data();
    for (int v = 0; v < map.size(); ++v) {
        const int n = map[v];
        if (n < 0)
            continue;
        std::copy(p + 3 * v, p + 3 * v + 3, out + 3 * n);
        flags[n] = m_vertexFlags[v];
        weights[n] = m_vertexWeights[v];
    }
    m_positions = std::move(positions);
    m_vertexFlags = std::move(flags);
    m_vertexWeights = std::move(weights);
    finishEdit();
}
