#include <hx/hxrefcounteditem.h>

// Out of line: deleting through this secondary base is done by the virtual
// destructor, which inlining here would hide from the compiler.
void HxRefCountedItem::unref()
{
    if (--m_refCount <= 0)
        delete this;
}
