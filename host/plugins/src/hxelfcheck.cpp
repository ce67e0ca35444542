#include <hx/hxelfcheck.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstring>
#include <elf.h>

namespace {
#if QT_POINTER_SIZE == 8
using Ehdr = Elf64_Ehdr;
using Phdr = Elf64_Phdr;
using Shdr = Elf64_Shdr;
constexpr unsigned char hostClass = ELFCLASS64;
#else
using Ehdr = Elf32_Ehdr;
using Phdr = Elf32_Phdr;
using Shdr = Elf32_Shdr;
constexpr unsigned char hostClass = ELFCLASS32;
#endif

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr unsigned char hostByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char hostByteOrder = ELFDATA2MSB;
#endif

#if defined(__x86_64__)
constexpr int hostMachine = EM_X86_64;
#elif defined(__i386__)
constexpr int hostMachine = EM_386;
#elif defined(__aarch64__)
constexpr int hostMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr int hostMachine = EM_ARM;
#elif defined(__riscv)
constexpr int hostMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr int hostMachine = EM_PPC64;
#elif defined(__powerpc__)
constexpr int hostMachine = EM_PPC;
#elif defined(__s390__)
constexpr int hostMachine = EM_S390;
#elif defined(__mips__)
constexpr int hostMachine = EM_MIPS;
#else
constexpr int hostMachine = EM_NONE; // not known here: the loader refuses a foreign machine itself
#endif

// True when `count` entries of `entrySize` bytes from `offset` lie inside a
// file of `size` bytes. The header is untrusted: no sum or product is formed,
// so nothing can wrap round.
bool fits(quint64 offset, quint64 count, quint64 entrySize, quint64 size)
{
    return offset <= size && (entrySize == 0 || count <= (size - offset) / entrySize);
}

// Reads `length` bytes at `offset` that fits() has already placed inside the file.
bool readAt(QFile& file, quint64 offset, void* to, qint64 length)
{
    return file.seek(qint64(offset)) && file.read(static_cast<char*>(to), length) == length;
}

// The number of section headers; a large count is kept in the first header.
bool sectionCount(QFile& file, const Ehdr& header, quint64 size, quint64* count)
{
    *count = header.e_shnum;
    if (header.e_shnum != 0 || header.e_shoff == 0)
        return true;
    Shdr first;
    if (!fits(header.e_shoff, 1, sizeof(first), size) || !readAt(file, header.e_shoff, &first, sizeof(first)))
        return false;
    *count = first.sh_size;
    return true;
}
} // namespace

HxElfCheck hxCheckElfLibrary(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return HxElfCheck::NotElf;
    const quint64 size = quint64(file.size());

    Ehdr header;
    const qint64 got = file.read(reinterpret_cast<char*>(&header), sizeof(header));
    if (got < SELFMAG || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return HxElfCheck::NotElf;
    if (got != qint64(sizeof(header)))
        return HxElfCheck::Damaged;

    if (header.e_ident[EI_CLASS] != hostClass || header.e_ident[EI_DATA] != hostByteOrder
        || header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT
        || header.e_type != ET_DYN || (hostMachine != EM_NONE && header.e_machine != hostMachine))
        return HxElfCheck::Damaged;

    if (header.e_phnum == 0 || header.e_phentsize != sizeof(Phdr)
        || !fits(header.e_phoff, header.e_phnum, sizeof(Phdr), size))
        return HxElfCheck::Damaged;

    quint64 sections = 0;
    if (!sectionCount(file, header, size, &sections))
        return HxElfCheck::Damaged;
    if (sections != 0 && (header.e_shentsize != sizeof(Shdr) || !fits(header.e_shoff, sections, sizeof(Shdr), size)))
        return HxElfCheck::Damaged;

    QByteArray table(int(header.e_phnum * sizeof(Phdr)), Qt::Uninitialized);
    if (!readAt(file, header.e_phoff, table.data(), table.size()))
        return HxElfCheck::Damaged;
    bool loads = false;
    bool dynamic = false;
    for (int i = 0; i < header.e_phnum; ++i) {
        Phdr segment;
        memcpy(&segment, table.constData() + i * sizeof(Phdr), sizeof(segment));
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC)
            continue;
        if (!fits(segment.p_offset, segment.p_filesz, 1, size))
            return HxElfCheck::Damaged;
        loads = loads || segment.p_type == PT_LOAD;
        dynamic = dynamic || segment.p_type == PT_DYNAMIC;
    }
    // Without both there is nothing to map or no exports to find.
    return loads && dynamic ? HxElfCheck::Loadable : HxElfCheck::Damaged;
}
