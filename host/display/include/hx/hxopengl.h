#pragma once

#include <hx/hxglobal.h>

// Facts about the OpenGL implementation the viewports draw with.
class HX_CORE_EXPORT HxOpenGL
{
public:
    static HxOpenGL* instance();

    // Major version of the current context's OpenGL (0 without a current
    // context), or the override when one is set.
    int getMajorVersion() const;
    // Makes getMajorVersion() answer `major` (0 clears it); for checking the
    // paths an older implementation takes.
    void setMajorVersionOverride(int major) { m_override = major; }

private:
    int m_override = 0;
};

#define hxOGL (HxOpenGL::instance())
