#pragma once

// Symbols of the host library that plug-ins and the host application may use;
// everything else stays inside the library (it is built with hidden visibility).
#define HX_CORE_EXPORT __attribute__((visibility("default")))
