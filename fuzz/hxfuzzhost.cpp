#include "hxfuzzhost.h"

#include <hx/hxapp.h>
#include <hx/hxappsettings.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Kept for the life of the process: libFuzzer leaves by exit(), and the
// folder goes with the destructor then.
std::unique_ptr<QTemporaryDir> s_dir;
bool s_verbose = false;

} // namespace

// Qt 5.15's JSON parser loses the earlier value of a key given twice when
// that value is an array or an object. Its own frames carry no names, and a
// full unwind on every allocation slows fuzzing many times over, so Qt Core's
// own allocations are let go by module; an object our code leaks is still
// reported, its stack starting in our frames.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Core.so\n";
}

void hxFuzzInitialize(const char* program)
{
    // Qt gets argument lists of its own: libFuzzer reads its flags after this.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(program), nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);

    // The OBJ files are written through QSaveFile, which syncs to disk:
    // memory keeps a run fast. A TMPDIR given wins (scripts/fuzz gives one in
    // memory and removes it, also after a crash).
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const bool useShm = !qEnvironmentVariableIsSet("TMPDIR") && shm.isDir() && shm.isWritable();
    const QString parent = useShm ? shm.filePath() : QDir::tempPath();
    s_dir = std::make_unique<QTemporaryDir>(QDir(parent).filePath(QStringLiteral("hxfuzz-XXXXXX")));
    if (!s_dir->isValid())
        hxFuzzFail("a private folder can be made", s_dir->errorString());

    s_verbose = qEnvironmentVariableIntValue("HX_FUZZ_VERBOSE") == 1;
    HxAppSettings::setStorageFile(hxFuzzPath(QStringLiteral("settings.ini")));
    static HxApp* hx = new HxApp;
    hx->setShowPrompts(false);
}

QString hxFuzzPath(const QString& name)
{
    return s_dir->filePath(name);
}

void hxFuzzReport(const QString& outcome)
{
    if (s_verbose)
        std::fprintf(stderr, "%s\n", qUtf8Printable(outcome));
}

void hxFuzzFail(const char* property, const QString& detail)
{
    std::fprintf(stderr, "\n*** Broken: %s\n%s\n\n", property, qUtf8Printable(detail));
    if (s_dir)
        s_dir->remove();
    std::abort();
}
