#pragma once

#include <hx/hxglobal.h>

class QString;

// What a look at a file's ELF headers found, before the dynamic loader sees it.
enum class HxElfCheck
{
    Loadable, // a complete shared object for this machine
    NotElf, // no ELF magic, or the file cannot be read: the loader names the reason
    Damaged, // ELF magic, but not a complete shared object for this machine
};

// Checks, reading with bounds checks only, that `path` is a shared object of
// this machine's word size, byte order and architecture whose program header
// table, section header table, loadable segments and dynamic segment all lie
// inside the file: the loader maps a truncated file and faults on the missing pages.
HX_CORE_EXPORT HxElfCheck hxCheckElfLibrary(const QString& path);
