/*
 * Shares one host pointer, which is null until install() sets it.
 */
#include <hx/hxscenehost.h>

static HxSceneHost* s_host = nullptr;

HxSceneHost* HxSceneHost::instance()
{
    return s_host;
}

HxSceneHost::~HxSceneHost() = default;

void HxSceneHost::install(HxSceneHost* host)
{
    s_host = host;
}
