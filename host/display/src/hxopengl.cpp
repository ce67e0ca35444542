/*
 * Reports the OpenGL major version: a positive override wins, otherwise the current context's, or
 * 0 without one.
 */
#include <hx/hxopengl.h>

#include <QOpenGLContext>

HxOpenGL* HxOpenGL::instance()
{
    static HxOpenGL gl;
    return &gl;
}

int HxOpenGL::getMajorVersion() const
{
    if (m_override > 0)
        return m_override;
    const QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->format().majorVersion() : 0;
}
