/*
 * Reports the failed condition and its place through qFatal(), which does not return.
 */
#include <hx/hxglobal.h>

#include <QtGlobal>

#ifdef HX_ASSERTIONS
void hxAssertFailed(const char* condition, const char* file, int line)
{
    qFatal("Invariant broken at %s:%d: %s", file, line, condition);
}
#endif
