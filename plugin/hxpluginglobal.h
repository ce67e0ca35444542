#pragma once

// Classes of the plug-in that the host's tests and scripts reach directly. The
// library is built with hidden visibility; only these and the two entry
// points are exported.
#define HX_PLUGIN_EXPORT __attribute__((visibility("default")))
