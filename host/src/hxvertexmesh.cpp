/*
 * Keeps vertices as a flat x, y, z array with a flag and a weight per vertex, and brackets every
 * change in beginEdit and finishEdit. Pairs nest: only the outermost finishEdit raises the
 * revision, updates derived data and emits signals.
 */
#include <hx/hxvertexmesh.h>

HxGeometry::HxGeometry(const QString& name) : HxBase(name) {}
HxGeometry::~HxGeometry() = default;

HxVertexMesh::HxVertexMesh(const QString& name) : HxGeometry(name) {}
HxVertexMesh::~HxVertexMesh() = default;

void HxVertexMesh::beginEdit(bool topology)
{
    ++m_editDepth;
    // Sticky: one topology edit nested among plain ones marks the whole batch.
    m_topologyEdit = m_topologyEdit || topology;
}

void HxVertexMesh::finishEdit()
{
    // An unmatched call returns before the decrement, so the depth cannot drop below zero.
    if (m_editDepth == 0 || --m_editDepth > 0)
        return;
    const bool topology = m_topologyEdit;
    m_topologyEdit = false;
    ++m_revision;
    // Runs before the signals, so directly connected slots find derived data updated.
    updateDerivedData(topology);
    if (topology)
        emit topologyChanged();
    emit meshChanged();
}

void HxVertexMesh::updateDerivedData(bool) {}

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
    // A bad index yields the origin, indistinguishable from a vertex really there.
    if (index < 0 || index >= getNumVertices())
        return QVector3D();
    const float* p = m_positions.constData() + 3 * index;
    return QVector3D(p[0], p[1], p[2]);
}

bool HxVertexMesh::setVertexWeight(int vertex, float weight)
{
    if (vertex < 0 || vertex >= getNumVertices())
        return false;
    beginEdit(false);
    m_vertexWeights[vertex] = weight;
    finishEdit();
    return true;
}
