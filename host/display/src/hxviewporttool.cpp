/*
 * Keeps one process-wide lookup function for the default tool source and calls it afresh on each
 * request, so the answer is not cached here.
 */
#include <hx/hxviewporttool.h>

static std::function<HxViewportToolSource*()> s_defaultSource;

HxViewportTool::~HxViewportTool() = default;

HxViewportToolSource::HxViewportToolSource(QObject* parent) : QObject(parent) {}
HxViewportToolSource::~HxViewportToolSource() = default;

HxViewportToolSource* HxViewportToolSource::getDefault()
{
    // Calling an empty std::function would throw, hence null while no lookup is set.
    return s_defaultSource ? s_defaultSource() : nullptr;
}

void HxViewportToolSource::setDefault(std::function<HxViewportToolSource*()> lookup)
{
    s_defaultSource = std::move(lookup);
}
