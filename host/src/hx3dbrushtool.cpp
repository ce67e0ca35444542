#include <hx/hx3dbrushtool.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxobject.h>
#include <hx/hxshape.h>

#include <QHash>

#include <array>
#include <cmath>

Hx3DBrushTool::Hx3DBrushTool(const QString& name, bool showBrush)
    : HxPolygonSelectionTool(name), m_showBrush(showBrush)
{
    // A map of another object is meaningless; subclasses rebuild it as they need.
    connect(this, &HxPolygonSelectionTool::currentObjectChanged, this, [this] { m_symmetryMap.clear(); });
}

Hx3DBrushTool::~Hx3DBrushTool() = default;

void Hx3DBrushTool::setBrushMode(int mode)
{
    if (m_brushModeLocked || mode < BRUSH_SELECT || mode > BRUSH_HIDE)
        return;
    m_brushMode = mode;
}

void Hx3DBrushTool::setOuterRadius(float radius)
{
    radius = std::max(radius, 1.0f);
    if (radius == m_outerRadius)
        return;
    m_outerRadius = radius;
    emit brushSizeChanged();
    drawnDataChanged();
}

void Hx3DBrushTool::enableSymmetry(bool enable)
{
    if (enable == m_symmetry)
        return;
    m_symmetry = enable;
    if (enable)
        doBuildSymmetryMap(getCurrentObject());
    else
        m_symmetryMap.clear();
    emit symmetryChanged(enable);
}

void Hx3DBrushTool::setSymmetryAxis(int axis)
{
    if (axis < X_AXIS || axis > Z_AXIS || axis == m_symmetryAxis)
        return;
    m_symmetryAxis = axis;
    if (m_symmetry)
        doBuildSymmetryMap(getCurrentObject());
    emit symmetryAxisChanged(axis);
}

int Hx3DBrushTool::getSymmetricVertex(int vertex) const
{
    return m_symmetryMap.value(vertex, -1);
}

void Hx3DBrushTool::doBuildSymmetryMap(HxObject* object)
{
    m_symmetryMap.clear();
    HxShape* shape = object ? object->getCurrentShape() : nullptr;
    const auto* mesh = shape ? qobject_cast<HxVertexMesh*>(shape->getGeometry()) : nullptr;
    if (!mesh || mesh->getNumVertices() == 0)
        return;

    const int n = mesh->getNumVertices();
    const float* p = mesh->getVerticesPtr();
    float lo[3] = {p[0], p[1], p[2]}, hi[3] = {p[0], p[1], p[2]};
    for (int i = 1; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[3 * i + k]);
            hi[k] = std::max(hi[k], p[3 * i + k]);
        }
    }
    const double size = std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
    const double cell = std::max(size * 1e-6, 1e-9);

    using Key = std::array<qint64, 3>;
    auto keyOf = [cell](double x, double y, double z) {
        return Key{qint64(std::floor(x / cell)), qint64(std::floor(y / cell)), qint64(std::floor(z / cell))};
    };
    QHash<QByteArray, int> cells;
    cells.reserve(n);
    auto hashKey = [](const Key& k) { return QByteArray(reinterpret_cast<const char*>(k.data()), sizeof(Key)); };
    for (int i = 0; i < n; ++i)
        cells.insert(hashKey(keyOf(p[3 * i], p[3 * i + 1], p[3 * i + 2])), i);

    m_symmetryMap.fill(-1, n);
    for (int i = 0; i < n; ++i) {
        double m[3] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
        m[m_symmetryAxis] = -m[m_symmetryAxis];
        const Key k = keyOf(m[0], m[1], m[2]);
        // The mirror point may round into a neighbouring cell.
        for (int dx = -1; dx <= 1 && m_symmetryMap[i] < 0; ++dx)
            for (int dy = -1; dy <= 1 && m_symmetryMap[i] < 0; ++dy)
                for (int dz = -1; dz <= 1 && m_symmetryMap[i] < 0; ++dz)
                    m_symmetryMap[i] = cells.value(hashKey({k[0] + dx, k[1] + dy, k[2] + dz}), -1);
    }
}
