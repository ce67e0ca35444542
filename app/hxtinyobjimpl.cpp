// The OBJ parser's implementation, compiled here from the package's header
// rather than taken from its library, so that it is built with our flags:
// -fwrapv makes the integer overflow of its exponent reading (a number like
// "0e2147483648") wrap, where it would be undefined. hxobjreader.cpp reads
// the value lines itself and gives the parser none, so that reading does
// not run on them; the flag keeps it defined wherever it would.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
