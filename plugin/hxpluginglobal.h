#pragma once

// The plug-in's code is built with hidden visibility and its shipped library
// exports only the two entry points (plugin/exports.map); they carry this mark.
#define HX_PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))
