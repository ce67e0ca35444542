// The OBJ parser's implementation, compiled here from the package's header
// rather than taken from its library, so that it is built with our flags:
// -fwrapv makes the integer overflow of its exponent reading (a number like
// "0e2147483648") wrap, where it would be undefined. hxobjreader.cpp reads
// the numbers of value lines itself and refuses such ones; the parser's
// values are not used.
#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>
