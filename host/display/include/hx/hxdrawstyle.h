#pragma once

#include <hx/hxglobal.h>

// How a viewport draws one frame.
class HX_CORE_EXPORT HxDrawStyle
{
public:
    enum ShadeStyle {
        SMOOTH_SHADED = 0, // lit, blended across facets (area-weighted vertex normals)
        FLAT_SHADED = 1,   // lit, each facet in one shade (facet normals)
        WIREFRAME = 2,     // edges only
        // The picture as it renders: the scene without any tool overlay.
        RENDER_PREVIEW = 11,
    };

    explicit HxDrawStyle(int shadeStyle = SMOOTH_SHADED) : m_shadeStyle(shadeStyle) {}
    int shadeStyle() const { return m_shadeStyle; }

private:
    int m_shadeStyle;
};
