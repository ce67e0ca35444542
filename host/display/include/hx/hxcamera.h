#pragma once

#include <hx/hxnode.h>

#include <QMatrix4x4>

// A viewport's camera: a node at its world position looking at a target.
class HX_CORE_EXPORT HxCamera : public HxNode
{
    Q_OBJECT
public:
    explicit HxCamera(const QString& name = QStringLiteral("Camera"), QObject* parent = nullptr);
    ~HxCamera() override;

    QVector3D getTarget() const { return m_target; }
    void setTarget(const QVector3D& target) { m_target = target; }
    // Vertical field of view in degrees.
    float getFieldOfView() const { return m_fov; }
    void setFieldOfView(float degrees) { m_fov = degrees; }

    QMatrix4x4 getViewMatrix() const;
    QMatrix4x4 getProjectionMatrix(float aspect) const;
    // The world length one pixel covers at `at`, in a view `viewHeight` pixels high.
    float getPixelSizeAt(const QVector3D& at, int viewHeight) const;

    // Turns the camera around its target by yaw and pitch in degrees.
    void orbit(float yawDegrees, float pitchDegrees);
    // Moves camera and target along the view plane by a fraction of the distance.
    void pan(float dx, float dy);
    // Moves the camera toward the target by a factor (below 1 comes closer).
    void dolly(float factor);
    // Looks at the box from the current direction so that all of it shows.
    void frame(const QVector3D& boxMin, const QVector3D& boxMax);

private:
    QVector3D m_target;
    float m_fov = 35.0f;
};
