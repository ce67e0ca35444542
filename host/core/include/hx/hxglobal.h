#pragma once

// Symbols of the host library that plug-ins and the host application may use;
// everything else stays inside the library (it is built with hidden visibility).
#define HX_CORE_EXPORT __attribute__((visibility("default")))

// Checks what the code assumes its callers promise (an index in range, counts
// that match, a record that fits its mesh). On in Debug and sanitizer builds
// (HX_ASSERTIONS), where a broken invariant stops the program at once with
// the place and the condition; compiled out otherwise.
#ifdef HX_ASSERTIONS
#define HX_ASSERT(condition) ((condition) ? void(0) : hxAssertFailed(#condition, __FILE__, __LINE__))
[[noreturn]] HX_CORE_EXPORT void hxAssertFailed(const char* condition, const char* file, int line);
#else
#define HX_ASSERT(condition) void(0)
#endif
