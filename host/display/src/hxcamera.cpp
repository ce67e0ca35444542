/*
 * Keeps a look-at camera as a world position, stored through the base node, plus a target point
 * and a field of view. The matrices and the pixel size are derived from these on each call, so a
 * move needs no refresh step. Orbiting and dollying move the position around a fixed target,
 * panning shifts both by the same vector, and framing re-aims at a box along the current viewing
 * direction.
 */
#include <hx/hxcamera.h>

#include <QtMath>

#include <algorithm>

HxCamera::HxCamera(const QString& name, QObject* parent) : HxNode(name, parent)
{
    setWSPos(QVector3D(0, 0, 10));
}

HxCamera::~HxCamera() = default;

QMatrix4x4 HxCamera::getViewMatrix() const
{
    QMatrix4x4 m;
    m.lookAt(getWSPos(), m_target, QVector3D(0, 1, 0));
    return m;
}

QMatrix4x4 HxCamera::getProjectionMatrix(float aspect) const
{
    const float distance = (getWSPos() - m_target).length();
    QMatrix4x4 m;
    // The clip planes follow the distance: at 10 units they lie at 0.1 and 1001. The floor and the
    // added 1 keep near positive and below far even at distance zero.
    m.perspective(m_fov, aspect > 0 ? aspect : 1.0f, std::max(distance * 0.01f, 0.001f), distance * 100.0f + 1.0f);
    return m;
}

float HxCamera::getPixelSizeAt(const QVector3D& at, int viewHeight) const
{
    const QVector3D forward = (m_target - getWSPos()).normalized();
    const float depth = std::max(QVector3D::dotProduct(at - getWSPos(), forward), 0.0f);
    return 2.0f * depth * std::tan(qDegreesToRadians(m_fov * 0.5f)) / float(std::max(viewHeight, 1));
}

void HxCamera::orbit(float yawDegrees, float pitchDegrees)
{
    QVector3D offset = getWSPos() - m_target;
    const float distance = offset.length();
    float yaw = qRadiansToDegrees(std::atan2(offset.x(), offset.z())) + yawDegrees;
    float pitch = qRadiansToDegrees(std::asin(std::clamp(offset.y() / std::max(distance, 1e-6f), -1.0f, 1.0f)));
    // Stopping short of the poles keeps the view direction from becoming parallel to the fixed Y
    // up vector.
    pitch = std::clamp(pitch + pitchDegrees, -89.0f, 89.0f);
    const float y = qDegreesToRadians(yaw), p = qDegreesToRadians(pitch);
    offset = distance * QVector3D(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
    setWSPos(m_target + offset);
}

void HxCamera::pan(float dx, float dy)
{
    const QVector3D forward = (m_target - getWSPos()).normalized();
    const QVector3D right = QVector3D::crossProduct(forward, QVector3D(0, 1, 0)).normalized();
    const QVector3D up = QVector3D::crossProduct(right, forward);
    const float distance = (m_target - getWSPos()).length();
    const QVector3D move = (right * dx + up * dy) * distance;
    m_target += move;
    setWSPos(getWSPos() + move);
}

void HxCamera::dolly(float factor)
{
    const QVector3D offset = getWSPos() - m_target;
    if (factor > 0)
        setWSPos(m_target + offset * factor);
}

void HxCamera::frame(const QVector3D& boxMin, const QVector3D& boxMax)
{
    const QVector3D centre = (boxMin + boxMax) * 0.5f;
    const float radius = std::max((boxMax - boxMin).length() * 0.5f, 0.01f);
    QVector3D direction = getWSPos() - m_target;
    if (direction.lengthSquared() < 1e-12f)
        direction = QVector3D(0, 0, 1);
    // The sine fits the bounding sphere inside the cone: radius 1 at 60 degrees gives distance 2.
    const float distance = radius / std::sin(qDegreesToRadians(m_fov * 0.5f));
    m_target = centre;
    setWSPos(centre + direction.normalized() * distance);
}
