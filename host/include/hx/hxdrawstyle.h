#pragma once

#include <hx/hxglobal.h>

// How a viewport draws one frame.
class HX_CORE_EXPORT HxDrawStyle
{
public:
    enum ShadeStyle {
        SMOOTH_SHADED = 0, // lit facets
        FLAT_SHADED = 1,   // lit facets, no smoothing
        WIREFRAME = 2,     // edges only
        // The picture as it renders: the scene without any tool overlay.
        RENDER_PREVIEW = 11,
    };

    explicit HxDrawStyle(int shadeStyle = SMOOTH_SHADED) : m_shadeStyle(shadeStyle) {}
    int shadeStyle() const { return m_shadeStyle; }

private:
    int m_shadeStyle;
};
