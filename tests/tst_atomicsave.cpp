// Saving without losing the old file: links and permissions kept, a full
// disk, a missing folder, an OBJ export that replaces both files or neither,
// and what a killed save leaves: tidied away, finished, or offered.

#include "hxfilefixture.h"
#include "hxmodalanswer.h"

#include <app/hxfileio.h>
#include <app/hxhostwindow.h>
#include <app/hxobjfile.h>
#include <app/hxscenefile.h>
#include <app/hxscripthost.h>

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfitting.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>

#include <sys/mount.h>
#include <unistd.h>


using namespace HxFileFixture;

// Saves scenes and exports OBJ files in a temporary folder, puts something in the way, and
// compares the folder with what it held before. The obstacles are missing folders, full disks,
// link chains and the remains of a save whose process is gone. The last kind is made by hand, with
// the names, sizes and times such a process would leave. Two rules run through the tests: a failed
// write leaves the old bytes and no extra file, and a finished one changes the real file and
// leaves the links alone. Rows needing a full disk are skipped when no small filesystem can be
// mounted.
class TestAtomicSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveIntoAMissingFolderIsRefused();
    void writeOfPartsWaitsForItsCheck_data();
    void writeOfPartsWaitsForItsCheck();
    void saveKeepsLinkAndPermissions();
    void saveOntoFullDiskKeepsOldFile_data();
    void saveOntoFullDiskKeepsOldFile();
    void objExportReplacesBothOrNeither_data();
    void objExportReplacesBothOrNeither();

    void saveFollowsEveryLink_data();
    void saveFollowsEveryLink();
    void saveThroughTooManyLinksIsRefused_data();
    void saveThroughTooManyLinksIsRefused();
    void objExportThroughALinkWritesBesideTheRealFile();

    void killedSavesAreTidied_data();
    void killedSavesAreTidied();
    void openOffersANewerCompleteCopy_data();
    void openOffersANewerCompleteCopy();
    void killedObjExportIsFinished_data();
    void killedObjExportIsFinished();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    // Returns an empty string on success, otherwise the reason, which the callers use as the text
    // of their skip.
    QString mountSmallDisk();
    // Makes each "link>target" of `links` (paths under the test's folder, the
    // target as the link holds it); false when one cannot be made.
    bool makeLinks(const QStringList& links);
    // Each link's target as it holds it, "link>target", to compare with makeLinks' list.
    QStringList linksNow(const QStringList& links);

    std::unique_ptr<HxTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_smallDisk; // mounted while a test runs on it
};


// When the check of the temporary folder fails, Qt Test does not run the test function, so the
// tests can use path() without checking the folder again.
void TestAtomicSave::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The small disk is mounted inside the temporary folder, so it has to be unmounted before m_dir is
// reset, which deletes that folder and could not remove a mount point.
void TestAtomicSave::cleanup()
{
    if (!m_smallDisk.isEmpty()) {
        const QByteArray folder = QFile::encodeName(m_smallDisk);
        // Tries a normal unmount first. If that fails, for instance because a file there is still
        // open, the second call detaches the mount now and lets the kernel finish once it is no
        // longer in use.
        if (::umount2(folder.constData(), 0) != 0)
            QVERIFY2(::umount2(folder.constData(), MNT_DETACH) == 0, std::strerror(errno));
        // The same test object serves the following rows, so the name is cleared to keep their
        // cleanup from unmounting again.
        m_smallDisk.clear();
    }
    m_env.reset();
    m_dir.reset();
}
QString TestAtomicSave::mountSmallDisk()
{
    // Checked before anything is created, so a run without root leaves no folder behind.
    if (::geteuid() != 0)
        return QStringLiteral("mounting a small filesystem needs root");
    const QString folder = path(QStringLiteral("small"));
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make %1").arg(folder);
    // A tmpfs limited to 64 KiB can be filled quickly and reports a full disk like a real one. A
    // refusal is possible even for root, as in some containers, and its errno text becomes the
    // reason for the skip.
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
        return QStringLiteral("mounting a tmpfs was refused: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    // Set after the mount has succeeded and not before, because cleanup() unmounts whatever is
    // named here.
    m_smallDisk = folder;
    return QString();
}

void TestAtomicSave::saveIntoAMissingFolderIsRefused()
{
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    const QString nowhere = path(QStringLiteral("no/such/folder/scene.hxs"));
    QString error;
    QVERIFY(!HxSceneFile::save(*scene, nowhere, &error));
    // The message has to name the path the person asked for, not that of some temporary copy, and
    // in the platform's own notation.
    QVERIFY2(error.contains(QDir::toNativeSeparators(nowhere)), qPrintable(error));
    QVERIFY(!QFile::exists(nowhere));
}

void TestAtomicSave::writeOfPartsWaitsForItsCheck_data()
{
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("name");
    // Does two jobs: an empty `why` means the write has to succeed, anything else is how the error
    // message has to end.
    QTest::addColumn<QString>("why");
    QTest::newRow("check passes") << true << QStringLiteral("scene.hxs") << QString();
    QTest::newRow("check refuses") << false << QStringLiteral("scene.hxs") << QStringLiteral("refused");
    // The refusal comes first: a save it refuses would not have been started.
    QTest::newRow("check refuses, folder missing") << false << QStringLiteral("no/scene.hxs") << QStringLiteral("refused");
    // The check agrees, so the write goes on and meets the missing folder. The text is the
    // system's own for ENOENT.
    QTest::newRow("check passes, folder missing") << true << QStringLiteral("no/scene.hxs") << QStringLiteral("No such file or directory");
}

// Writes a file from three parts, with a check that can still refuse it, and looks at whether the
// old content was replaced.
void TestAtomicSave::writeOfPartsWaitsForItsCheck()
{
    QFETCH(bool, passes);
    QFETCH(QString, name);
    QFETCH(QString, why);
    const QString file = path(name);
    const bool folder = QFileInfo(file).dir().exists();
    if (folder)
        QVERIFY(writeAll(file, "old"));
    const QByteArray head("head"), tail("tail");
    bool checked = false;
    QString error;
    // The middle part has a null pointer and a length of 5, which stands for five zero bytes. The
    // file therefore has 4 + 5 + 4 = 13 bytes.
    const bool written = hxWriteFileAtomically(file, {{head.constData(), head.size()}, {nullptr, 5}, {tail.constData(), tail.size()}},
                                               &error, [&](QString* refusal) {
                                                   checked = true;
                                                   if (!passes)
                                                       *refusal = QStringLiteral("refused");
                                                   return passes;
                                               });
    // Holds in the rows with a missing folder too, so the check has to be called even when the
    // write could not have worked.
    QVERIFY(checked);
    QCOMPARE(written, why.isEmpty());
    // For the row that succeeds `why` is empty, and each string ends with the empty string, so the
    // check passes there whatever `error` holds.
    QVERIFY2(error.endsWith(why), qPrintable(error));
    // The expected bytes are given with their length of 13, because the zeros would end the
    // literal early if it were read as a C string.
    if (folder)
        QCOMPARE(readAll(file), written ? QByteArray("head\0\0\0\0\0tail", 13) : QByteArray("old"));
    // Just the file itself may remain, so neither a success nor a refusal leaves a temporary copy
    // beside it.
    QCOMPARE(filesIn(m_dir->path()), folder ? QStringList{QStringLiteral("scene.hxs")} : QStringList());
}

void TestAtomicSave::saveKeepsLinkAndPermissions()
{
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    const QString target = path(QStringLiteral("target.hxs"));
    const QString link = path(QStringLiteral("link.hxs"));
    QVERIFY(writeAll(target, "old"));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Read back and not taken from the flags set above, because Qt also reports the rights of the
    // current user, which were not among them.
    const QFile::Permissions permissions = QFile::permissions(target);
    QVERIFY(QFile::link(target, link));

    QString error;
    QVERIFY2(HxSceneFile::save(*scene, link, &error), qPrintable(error));
    // Moving a new file onto the link's own name would have replaced the link with a plain file.
    // The save has to resolve the link and replace its target.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(target), HxSceneFile::toBytes(*scene, &error));
    QCOMPARE(QFile::permissions(target), permissions);
    QCOMPARE(filesIn(m_dir->path()), QStringList({QStringLiteral("link.hxs"), QStringLiteral("target.hxs")}));
}

void TestAtomicSave::saveOntoFullDiskKeepsOldFile_data()
{
    // Qt buffers 16 KiB: a smaller file meets the full disk only when
    // flushed. `room` bytes are left free, for part of the file.
    QTest::addColumn<int>("addedNodes");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("room");
    QTest::newRow("small scene") << 1 << false << 0;
    QTest::newRow("large scene") << 400 << true << 0;
    // The new scene is larger than 16 KiB, so with 8 KiB free the write begins and breaks off part
    // of the way, leaving a partial copy to clean up.
    QTest::newRow("large scene, room for a part") << 400 << true << 8192;
}

// Saves once while there is space, lets the scene grow, fills the disk and saves again. The second
// save must fail and leave the first one readable.
void TestAtomicSave::saveOntoFullDiskKeepsOldFile()
{
    QFETCH(int, addedNodes);
    QFETCH(bool, large);
    QFETCH(int, room);
    const QString noDisk = mountSmallDisk();
    if (!noDisk.isEmpty())
        QSKIP(qPrintable(noDisk));
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    const QString file = QDir(m_smallDisk).filePath(QStringLiteral("scene.hxs"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));
    // Taken before the scene changes, as the content that has to survive.
    const QByteArray old = readAll(file);
    for (int i = 0; i < addedNodes; ++i)
        scene->addNode(new HxNode(QStringLiteral("Added %1").arg(i)));
    // Guards the rows themselves: if the scene format grew or shrank past the buffer size, the
    // small and large cases would no longer test different moments of failure.
    QCOMPARE(HxSceneFile::toBytes(*scene, &error).size() > 16 * 1024, large);
    const QString noFill = fillDisk(m_smallDisk, room);
    QVERIFY2(noFill.isEmpty(), qPrintable(noFill));

    QVERIFY(!HxSceneFile::save(*scene, file, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save the scene file \"%1\"").arg(QDir::toNativeSeparators(file))), qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("No space left on device")), qPrintable(error));
    QVERIFY(readAll(file) == old);
    // The filler comes from fillDisk(). A third name would be a partial copy that was not removed,
    // still holding space on the full disk.
    QCOMPARE(filesIn(m_smallDisk), QStringList({QStringLiteral("filler"), QStringLiteral("scene.hxs")}));
}

void TestAtomicSave::objExportReplacesBothOrNeither_data()
{
    // `obstacle`: "full" fills the disk, "room for one" leaves a block that
    // holds either new file but not both, or the name of a folder put in the
    // place of one of the files.
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << "full" << "No space left on device";
    QTest::newRow("room for one file") << "room for one" << "No space left on device";
    // The folder rows run in the temporary folder and need no mount, so they also run without
    // root.
    QTest::newRow("obj is a folder") << "figure.obj" << "Is a directory";
    QTest::newRow("mtl is a folder") << "figure.mtl" << "Is a directory";
}

// The OBJ file and its material library belong together. Whichever of the two cannot be written,
// the other has to keep its old content as well.
void TestAtomicSave::objExportReplacesBothOrNeither()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    QString folder = m_dir->path();
    if (obstacle == QLatin1String("full") || obstacle == QLatin1String("room for one")) {
        const QString noDisk = mountSmallDisk();
        if (!noDisk.isEmpty())
            QSKIP(qPrintable(noDisk));
        folder = m_smallDisk;
    }
    HxTestScene s = HxTestScene::build(m_env->scene());
    s.addGroups();
    const QString file = QDir(folder).filePath(QStringLiteral("figure.obj"));
    const QString library = HxObjFile::materialLibraryFile(file);
    const QByteArray oldObj = "# the old figure\n";
    const QByteArray oldMtl = "# the old surfaces\n";
    for (const QString& name : {file, library}) {
        // When the row names this file, a folder with another folder inside takes its place, so it
        // is not even an empty folder that could be swapped out. The other file of the pair gets
        // old content to compare with.
        if (QFileInfo(name).fileName() == obstacle)
            QVERIFY(QDir(name).mkpath(QStringLiteral("inside")));
        else
            QVERIFY(writeAll(name, name == file ? oldObj : oldMtl));
    }
    const QStringList before = filesIn(folder);
    // In the folder rows m_smallDisk is empty and differs from `folder`, so nothing is filled
    // there.
    if (folder == m_smallDisk) {
        // With 4096 bytes left the first new file can be written and the second cannot. An export
        // that moved the first into place at once would leave a new file beside an old one.
        const QString noFill = fillDisk(folder, obstacle == QLatin1String("full") ? 0 : 4096);
        QVERIFY2(noFill.isEmpty(), qPrintable(noFill));
    }

    QString error;
    QVERIFY(!HxObjFile::exportFile(*s.shape, file, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot export the OBJ file \"%1\"").arg(QDir::toNativeSeparators(file))), qPrintable(error));
    QVERIFY2(error.endsWith(reason), qPrintable(error));
    // A folder has no content to compare, so it just has to be a folder still. With figure.mtl as
    // the folder, for example, figure.obj must hold its old line.
    QVERIFY(QFileInfo(file).isDir() || readAll(file) == oldObj);
    QVERIFY(QFileInfo(library).isDir() || readAll(library) == oldMtl);
    QStringList after = filesIn(folder);
    // `before` was listed ahead of the filling, so the filler has to come out of the later list.
    after.removeOne(QStringLiteral("filler"));
    QCOMPARE(after, before);
}

// Splits each entry at the first ">" and makes the folder of the link when needed. The target is
// stored as written and need not exist, which is what allows relative, dangling and circular
// links.
bool TestAtomicSave::makeLinks(const QStringList& links)
{
    for (const QString& entry : links) {
        const QString link = path(entry.section(QLatin1Char('>'), 0, 0));
        if (!QDir().mkpath(QFileInfo(link).path())
            || ::symlink(QFile::encodeName(entry.section(QLatin1Char('>'), 1)).constData(), QFile::encodeName(link).constData()) != 0)
            return false;
    }
    return true;
}

// Reads the links themselves and does not follow them, so a target rewritten from relative to
// absolute shows up as a difference.
QStringList TestAtomicSave::linksNow(const QStringList& links)
{
    QStringList now;
    for (const QString& entry : links) {
        const QString link = entry.section(QLatin1Char('>'), 0, 0);
        char target[4096];
        // readlink() does not end the text with a zero byte, so the returned length decides how
        // much of the buffer counts. A negative result means that the path is no longer a link or
        // is gone.
        const ssize_t n = ::readlink(QFile::encodeName(path(link)).constData(), target, sizeof target);
        now << link + QLatin1Char('>') + (n < 0 ? QStringLiteral("(not a link)") : QFile::decodeName(QByteArray(target, int(n))));
    }
    return now;
}

// A chain of `n` links in folder "c", c/l0 -> l1 -> ... -> l<n-1> -> `last`.
static QStringList chain(int n, const QString& last)
{
    QStringList links;
    // The last link gets `last`, the others the next name in the same folder. chain(3, "x") gives
    // "c/l0>l1", "c/l1>l2" and "c/l2>x".
    for (int i = 0; i < n; ++i)
        links << QStringLiteral("c/l%1>%2").arg(i).arg(i + 1 < n ? QStringLiteral("l%1").arg(i + 1) : last);
    return links;
}

void TestAtomicSave::saveFollowsEveryLink_data()
{
    // `links` as makeLinks takes them; `saveTo` the path saved to, `real` the
    // file that must get the bytes; `absolute` makes the targets starting with
    // "/" absolute under the test's folder.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("saveTo");
    QTest::addColumn<QString>("real");
    // A relative target counts from the folder of the link that holds it. a/link1 leads to
    // b/link2, whose "real.hxscene" then means b/real.hxscene and not a/real.hxscene.
    QTest::newRow("two links across folders") << QStringList{"a/link1>../b/link2", "b/link2>real.hxscene"} << "a/link1"
                                              << "b/real.hxscene";
    QTest::newRow("absolute link to a relative one") << QStringList{"a/link1>/b/link2", "b/link2>../b/real.hxscene"} << "a/link1"
                                                     << "b/real.hxscene";
    // d is a link to the folder b, so a/link1 reaches b/link2 by way of d. Here a folder in the
    // path has to be resolved, not just the last name.
    QTest::newRow("a linked folder on the way") << QStringList{"d>b", "a/link1>../d/link2", "b/link2>real.hxscene"} << "a/link1"
                                                << "b/real.hxscene";
    // As an editor does: the file the link names is made, the link stays.
    QTest::newRow("dangling link") << QStringList{"a/link1>../b/new.hxscene"} << "a/link1" << "b/new.hxscene";
    // Linux follows at most 40 links in one path. This chain has l0 to l39 and must still work,
    // while the refused rows use one more.
    QTest::newRow("40 levels") << chain(40, QStringLiteral("../b/real.hxscene")) << "c/l0" << "b/real.hxscene";
}

void TestAtomicSave::saveFollowsEveryLink()
{
    QFETCH(QStringList, links);
    QFETCH(QString, saveTo);
    QFETCH(QString, real);
    // Turns ">/b/link2" into ">" plus the test's folder plus "/b/link2". Relative targets do not
    // contain ">/" and stay as they are.
    for (QString& entry : links)
        entry.replace(QStringLiteral(">/"), QStringLiteral(">%1/").arg(m_dir->path()));
    QVERIFY(QDir().mkpath(path(QStringLiteral("b"))));
    // The word "new" in the name marks the dangling row, where the file must not exist yet. In the
    // others it gets old content to be replaced.
    if (!real.contains(QLatin1String("new")))
        QVERIFY(writeAll(path(real), "old"));
    QVERIFY(makeLinks(links));
    // Listed after the links are made, so they count as present. The one name that may be added is
    // new.hxscene, which is taken out again below and is simply not found in the other rows.
    const QStringList before = filesIn(path(QStringLiteral("a"))) + filesIn(path(QStringLiteral("b")));
    HxScene* scene = m_env->scene();
    buildRichScene(scene);

    QString error;
    QVERIFY2(HxSceneFile::save(*scene, path(saveTo), &error), qPrintable(error));
    QCOMPARE(readAll(path(real)), HxSceneFile::toBytes(*scene, &error));
    // The links must hold the same text as before, so neither a link on the way nor its target may
    // have been replaced.
    QCOMPARE(linksNow(links), links);
    QStringList after = filesIn(path(QStringLiteral("a"))) + filesIn(path(QStringLiteral("b")));
    after.removeOne(QStringLiteral("new.hxscene"));
    QCOMPARE(after, before);
}

void TestAtomicSave::saveThroughTooManyLinksIsRefused_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::newRow("loop of two") << QStringList{"a/link1>../b/link2", "b/link2>../a/link1"};
    QTest::newRow("link to itself") << QStringList{"a/link1>link1"};
    // The real file would be reachable but for the depth: with l0 to l40 the chain is one link
    // past the limit.
    QTest::newRow("41 levels") << chain(41, QStringLiteral("../b/real.hxscene"));
}

// A save through a loop or an overlong chain has to end with an error, and not run on or replace
// one of the links with a file.
void TestAtomicSave::saveThroughTooManyLinksIsRefused()
{
    QFETCH(QStringList, links);
    QVERIFY(QDir().mkpath(path(QStringLiteral("b"))));
    QVERIFY(makeLinks(links));
    const QString saveTo = path(links.first().section(QLatin1Char('>'), 0, 0));
    // The three folders together cover the places the rows use, so a temporary copy left in one of
    // them would show. A row that does not make one of them gets the same list before and after.
    const QStringList before = filesIn(path(QStringLiteral("a"))) + filesIn(path(QStringLiteral("b"))) + filesIn(path(QStringLiteral("c")));
    HxScene* scene = m_env->scene();
    buildRichScene(scene);

    QString error;
    QVERIFY(!HxSceneFile::save(*scene, saveTo, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save the scene file \"%1\"").arg(QDir::toNativeSeparators(saveTo))), qPrintable(error));
    // The system's text for ELOOP. Its capital letter depends on the C library, hence the
    // comparison without regard to case.
    QVERIFY2(error.contains(QLatin1String("too many levels of symbolic links"), Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(linksNow(links), links);
    QCOMPARE(filesIn(path(QStringLiteral("a"))) + filesIn(path(QStringLiteral("b"))) + filesIn(path(QStringLiteral("c"))), before);
}

void TestAtomicSave::objExportThroughALinkWritesBesideTheRealFile()
{
    HxTestScene s = HxTestScene::build(m_env->scene());
    s.addGroups();
    // The same export to a plain file, to compare with.
    QVERIFY(QDir().mkpath(path(QStringLiteral("plain"))));
    const QString plain = path(QStringLiteral("plain/figure.obj"));
    QString error;
    QVERIFY2(HxObjFile::exportFile(*s.shape, plain, &error), qPrintable(error));
    QVERIFY(QDir().mkpath(path(QStringLiteral("b"))));
    // The link's own name, shown.obj, differs from the real one on purpose of the comparison: it
    // shows which of the two names the library takes.
    QVERIFY(makeLinks({QStringLiteral("a/shown.obj>../b/figure.obj")}));
    const QString link = path(QStringLiteral("a/shown.obj"));
    // The library goes beside the real file and takes its base name, so the result is b/figure.mtl
    // and not a/shown.mtl.
    QCOMPARE(HxObjFile::materialLibraryFile(link), path(QStringLiteral("b/figure.mtl")));

    QVERIFY2(HxObjFile::exportFile(*s.shape, link, &error), qPrintable(error));
    QCOMPARE(filesIn(path(QStringLiteral("a"))), QStringList{QStringLiteral("shown.obj")});
    QCOMPARE(filesIn(path(QStringLiteral("b"))), QStringList({QStringLiteral("figure.mtl"), QStringLiteral("figure.obj")}));
    // The library is named as seen from the real file, and is the plain export's.
    QVERIFY(readAll(path(QStringLiteral("b/figure.obj"))).contains("\nmtllib figure.mtl\n"));
    // Both exports have the same file names and refer to the library without a folder, so they
    // have to agree byte for byte wherever they lie.
    QCOMPARE(readAll(path(QStringLiteral("b/figure.obj"))), readAll(plain));
    QCOMPARE(readAll(path(QStringLiteral("b/figure.mtl"))), readAll(HxObjFile::materialLibraryFile(plain)));
    QVERIFY(QFileInfo(link).isSymLink());
}

void TestAtomicSave::killedSavesAreTidied_data()
{
    // What a killed save may leave beside "scene.hxscene", or what only looks
    // like it: `name` with %1 the folder, %2 the number of a process gone,
    // %3 one still running; `size` bytes, the age against scene.hxscene in
    // seconds; whether the next save or open in the folder removes it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("removed");
    // The common start of a leftover's name: a dot, the name of the file being saved, and the
    // number of the process that wrote it. The endings with a letter and a number, such as c100,
    // also give the full size.
    const QString gone = QStringLiteral("%1/.scene.hxscene.hxsave-%2-");
    // The name announces 100 bytes and the file has 60, so the copy is incomplete and of no use.
    QTest::newRow("copy cut short") << gone + "c100-k7" << 60 << 10 << true;
    // Complete, but ten seconds older than the scene file, so it has nothing newer to offer.
    QTest::newRow("complete copy older than the file") << gone + "c100-k7" << 100 << -10 << true;
    QTest::newRow("part of several, no journal") << gone + "p100-k7" << 100 << 10 << true;
    QTest::newRow("old content kept") << gone + "ok7" << 100 << 10 << true;
    QTest::newRow("journal cut short") << gone + "jk7" << 10 << 10 << true;
    // Could still be offered when other.hxscene itself is opened, so work on scene.hxscene must
    // leave it alone.
    QTest::newRow("copy of another file, complete and newer") << "%1/.other.hxscene.hxsave-%2-c100-k7" << 100 << 10 << false;
    // Also cut short, like the first row, but its process still runs and may be in the middle of
    // writing. The process decides here, not the size.
    QTest::newRow("copy of a writer still running") << "%1/.scene.hxscene.hxsave-%3-c100-k7" << 60 << 10 << false;
    QTest::newRow("the person's: no dot first") << "%1/scene.hxscene.hxsave-%2-c100-k7" << 60 << 10 << false;
    QTest::newRow("the person's: another ending") << "%1/.scene.hxscene.hxsave-backup" << 60 << 10 << false;
    QTest::newRow("the person's: capitals") << "%1/.scene.hxscene.hxsave-%2-c100-K7" << 60 << 10 << false;
    QTest::newRow("a link of that name") << "link:%1/.scene.hxscene.hxsave-%2-c100-k7" << 100 << 10 << false;
}

// Places one leftover beside a saved scene, then saves or opens that scene and checks whether just
// the leftover has gone.
void TestAtomicSave::killedSavesAreTidied()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(int, age);
    QFETCH(bool, removed);
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    HxHostWindow window;
    const QString file = path(QStringLiteral("scene.hxscene"));
    const bool link = name.startsWith(QLatin1String("link:"));
    // Drops the five characters of "link:" and fills in the folder and the process numbers. The
    // parent of the test process serves as the one still running, since it waits for the test.
    const QString left = name.mid(link ? 5 : 0)
                             .replace(QLatin1String("%1"), m_dir->path())
                             .replace(QLatin1String("%2"), QString::number(goneProcessId()))
                             .replace(QLatin1String("%3"), QString::number(::getppid()));
    const QString victim = path(QStringLiteral("victim"));
    // Both actions tidy the folder, so each gets a fresh scene file and a fresh leftover.
    for (const QString& action : {QStringLiteral("save"), QStringLiteral("open")}) {
        QString error;
        QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));
        QVERIFY(writeAll(path(QStringLiteral("other.hxscene")), "other"));
        QVERIFY(setModified(file, -100) && setModified(path(QStringLiteral("other.hxscene")), -100));
        if (link) {
            QVERIFY(writeAll(victim, QByteArray(size, 'v')));
            QVERIFY(QFile::link(victim, left));
        } else {
            QVERIFY(writeAll(left, QByteArray(size, 'x')));
        }
        // The scene file is set 100 seconds back and the leftover counts from there: an age of 10
        // puts it at 90 seconds ago, newer than the scene, and -10 at 110 seconds ago, older.
        QVERIFY(setModified(left, -100 + age));

        if (action == QLatin1String("save"))
            QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));
        else
            QVERIFY2(window.openScene(file, &error), qPrintable(error));
        // Checks that the leftover is there or gone as the row says, and that a link which stays
        // is still a link and not a file in its place.
        QVERIFY2(QFileInfo::exists(left) == !removed && QFileInfo(left).isSymLink() == (link && !removed), qPrintable(action));
        // What the link points to must keep its bytes, as it belongs to somebody else.
        if (link)
            QCOMPARE(readAll(victim), QByteArray(size, 'v'));
        QStringList rest = filesIn(m_dir->path());
        rest.removeOne(QFileInfo(left).fileName());
        QCOMPARE(rest, QStringList({QStringLiteral("other.hxscene"), QStringLiteral("scene.hxscene")}) + (link ? QStringList{"victim"} : QStringList()));
        // Clears the way for the second action. For a link this removes the link and not the
        // victim, and when the leftover is already gone the call has no effect.
        QFile::remove(left);
    }
}

void TestAtomicSave::openOffersANewerCompleteCopy_data()
{
    // `answer`: the button pressed in the window, or with "script:" the
    // answer a script queues before Host.load ("script:" alone: none);
    // `cutShort`: the copy is missing its last bytes, and nothing is asked.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cutShort");
    QTest::addColumn<bool>("copyOpened");
    QTest::addColumn<bool>("copyKept");
    // The copy stays after it is opened, because until the next save it is the one place on disk
    // that holds the newer content.
    QTest::newRow("open the copy") << "Open Copy" << false << true << true;
    QTest::newRow("open the saved file") << "Open Saved File" << false << false << false;
    QTest::newRow("copy cut short") << "" << true << false << false;
    QTest::newRow("script opens the copy") << "script:Open Copy" << false << true << true;
    // Cancelling counts as an answer: the saved file is opened and the copy is dropped, as with
    // Open Saved File.
    QTest::newRow("script cancels") << "script:cancel" << false << false << false;
    // With no answer queued the load fails and the copy stays, so a script cannot lose the newer
    // content without deciding about it.
    QTest::newRow("script without an answer") << "script:" << false << false << true;
}

// Lays a newer copy beside an older scene file and opens the scene, through the window or from a
// script. Then it checks which content arrived and what became of the copy.
void TestAtomicSave::openOffersANewerCompleteCopy()
{
    QFETCH(QString, answer);
    QFETCH(bool, cutShort);
    QFETCH(bool, copyOpened);
    QFETCH(bool, copyKept);
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    HxHostWindow window;
    const QString file = path(QStringLiteral("scene.hxscene"));
    QString error;
    QVERIFY2(HxSceneFile::save(*scene, file, &error), qPrintable(error));
    const QStringList saved = describe(scene);
    // Sets the scene file back in time so that the copy written below is the newer one.
    QVERIFY(setModified(file, -100));
    // What the killed save was writing: the scene with one more node.
    scene->addNode(new HxNode(QStringLiteral("Added")));
    const QStringList changed = describe(scene);
    const QByteArray bytes = HxSceneFile::toBytes(*scene, &error);
    const QByteArray savedBytes = readAll(file);
    // The name carries the full size. A copy eight bytes short therefore no longer matches its own
    // name, which is how it can be told from a complete one.
    const QString copy = leftOverName(file, goneProcessId(), 'c', bytes.size());
    QVERIFY(writeAll(copy, cutShort ? bytes.left(bytes.size() - 8) : bytes));
    // Emptied so that what describe() finds later must have come from a file and not from the
    // nodes made above.
    scene->clear();

    bool opened = false;
    if (answer.startsWith(QLatin1String("script:"))) {
        const QString reply = answer.mid(7);
        const QString script = path(QStringLiteral("open.js"));
        // The answer has to be queued before Host.load, which uses it as the question arises. The
        // throw turns a failed load into a result other than 0 from the script runner.
        QVERIFY(writeAll(script, (reply == QLatin1String("cancel") ? QStringLiteral("Host.answerCancel();\n")
                                  : reply.isEmpty()                 ? QString()
                                                                    : QStringLiteral("Host.answer(\"%1\");\n").arg(reply))
                                         .toUtf8()
                                     + "if (!Host.load(\"" + file.toUtf8() + "\")) throw Host.lastError();\n"));
        HxPluginManager plugins;
        opened = hxRunScriptFile(script, &window, plugins) == 0;
        QCOMPARE(opened, !reply.isEmpty());
    } else {
        // Prompts on, as for a person at the window.
        m_env->app()->setShowPrompts(true);
        QString asked;
        // Returns how many dialogs came up. For the copy cut short it must be none, and the row's
        // empty answer is then not needed.
        const int shown = HxModalAnswer::whileRunning([&] { opened = window.openScene(file, &error); },
                                                      [&](QWidget* modal) {
                                                          auto* box = qobject_cast<QMessageBox*>(modal);
                                                          // A dialog that is not a message box leaves an empty
                                                          // text, which the comparison below reports.
                                                          asked = box ? box->windowTitle() + QLatin1String(": ") + box->text() : QString();
                                                          HxModalAnswer::press(answer)(modal);
                                                      });
        QCOMPARE(shown, cutShort ? 0 : 1);
        if (!cutShort)
            QVERIFY2(asked.startsWith(QLatin1String("Open Scene: A save of \"scene.hxscene\" that did not finish")), qPrintable(asked));
        QVERIFY2(opened, qPrintable(error));
    }
    if (opened) {
        QCOMPARE(describe(scene), copyOpened ? changed : saved);
        // After opening the copy the scene differs from its file on disk, so it has to count as
        // modified, or it could be closed without the person being asked to save.
        QCOMPARE(scene->isModified(), copyOpened);
        // The window keeps the name of the scene file, not that of the copy, so that the next save
        // goes to the right place.
        QCOMPARE(window.getSceneFile(), file);
    }
    QCOMPARE(QFileInfo::exists(copy), copyKept);
    QCOMPARE(readAll(file), savedBytes); // the file itself stays as it was
    if (copyOpened) {
        // Saving puts the copy's content in place, and the copy goes.
        QVERIFY(window.saveScene(file));
        QCOMPARE(readAll(file), bytes);
        QStringList left = filesIn(m_dir->path());
        // The script file is there in the script rows alone. In the others nothing is found to
        // remove.
        left.removeOne(QStringLiteral("open.js"));
        QCOMPARE(left, QStringList{QStringLiteral("scene.hxscene")});
    }
}

// The five states of the table are tried with an import and again with an export, since either may
// be what next comes upon the remains.
void TestAtomicSave::killedObjExportIsFinished_data()
{
    // Where the export of a new pair over an old one was killed: which of
    // the new files were already moved into place, which parts are left,
    // whether the journal is whole; `edited`: the library was changed by
    // hand after the kill, and keeps that change. `next`: the import or the
    // export that comes next in the folder.
    QTest::addColumn<bool>("objMoved");
    QTest::addColumn<bool>("mtlMoved");
    QTest::addColumn<bool>("journalWhole");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("pairIsNew");
    for (const char* next : {"import", "export"}) {
        QTest::addRow("%s, killed before the moves", next) << false << false << true << false << true;
        QTest::addRow("%s, killed between the moves", next) << true << false << true << false << true;
        QTest::addRow("%s, killed after the moves", next) << true << true << true << false << true;
        // A journal without its end cannot be relied on. No move had begun either, so the old pair
        // stays and the new parts are thrown away.
        QTest::addRow("%s, killed writing the journal", next) << false << false << false << false << false;
        // pairIsNew is false because the two files no longer match: the new OBJ is already in
        // place while the library keeps the hand edit.
        QTest::addRow("%s, library edited after the kill", next) << true << false << true << true << false;
    }
}

// Rebuilds the folder as the killed export left it, from real exports and a journal written by
// hand, and lets an import or a new export find it.
void TestAtomicSave::killedObjExportIsFinished()
{
    QFETCH(bool, objMoved);
    QFETCH(bool, mtlMoved);
    QFETCH(bool, journalWhole);
    QFETCH(bool, edited);
    QFETCH(bool, pairIsNew);
    // The next step is read from the start of the row's tag, so renaming the rows changes what the
    // test does.
    const bool exportNext = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("export"));
    HxTestScene s = HxTestScene::build(m_env->scene());
    s.addGroups();
    // The old pair and the new one (another colour), each as an export writes it.
    const QString file = path(QStringLiteral("figure.obj"));
    const QString library = HxObjFile::materialLibraryFile(file);
    QString error;
    QVERIFY2(HxObjFile::exportFile(*s.shape, file, &error), qPrintable(error));
    const QByteArray oldObj = readAll(file);
    const QByteArray oldMtl = readAll(library);
    s.shape->getMaterial(0)->setColor(QColor(10, 200, 30));
    QVERIFY2(HxObjFile::exportFile(*s.shape, file, &error), qPrintable(error));
    // The added line makes sure that the new OBJ differs from the old one, whatever effect the
    // colour has on it. The library is checked for a difference below.
    const QByteArray newObj = readAll(file) + "# the new figure\n";
    const QByteArray newMtl = readAll(library);
    QVERIFY(newMtl != oldMtl);

    const qint64 gone = goneProcessId();
    const QString objPart = leftOverName(file, gone, 'p', newObj.size());
    const QString mtlPart = leftOverName(library, gone, 'p', newMtl.size());
    // A file already moved holds the new bytes and has no part left. One not yet moved holds the
    // old bytes and has its part beside it, as moving a part takes away its old name.
    QVERIFY(writeAll(file, objMoved ? newObj : oldObj) && writeAll(library, mtlMoved ? newMtl : oldMtl));
    if (!objMoved)
        QVERIFY(writeAll(objPart, newObj));
    if (!mtlMoved)
        QVERIFY(writeAll(mtlPart, newMtl));
    // The folder is written as its real path, with links resolved, and percent-encoded. Spaces and
    // line breaks in it are escaped that way, so a space can separate the fields of a journal
    // line.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_dir->path()).canonicalFilePath()).toPercentEncoding();
    // After the heading comes one line for each file: the folder, the name of the part, and the
    // name it has to get. The line "end" shows that the journal was written to its end.
    QByteArray journal = "hxsave journal 1\n" + folder + ' ' + QFile::encodeName(QFileInfo(objPart).fileName()).toPercentEncoding()
                         + " figure.obj\n" + folder + ' ' + QFile::encodeName(QFileInfo(mtlPart).fileName()).toPercentEncoding()
                         + " figure.mtl\nend\n";
    // Cuts off the four bytes of "end" and its line break, so the entries are intact and just the
    // closing mark is missing.
    if (!journalWhole)
        journal.chop(4);
    const QString journalFile = leftOverName(file, gone, 'j');
    QVERIFY(writeAll(journalFile, journal));
    // Parts that were already moved do not exist, so setting their time fails and the result is
    // left unchecked.
    for (const QString& f : {file, library, objPart, mtlPart})
        setModified(f, -100);
    // The journal is 50 seconds younger than the files it lists. The hand edit below is written
    // now and so is younger than the journal.
    setModified(journalFile, -50);
    const QByteArray editedMtl = oldMtl + "# changed by hand\n";
    if (edited)
        QVERIFY(writeAll(library, editedMtl));

    if (exportNext) {
        // The fresh pair stands: the journal was finished before it, not over it.
        s.shape->getMaterial(0)->setColor(QColor(1, 2, 3));
        QVERIFY(QDir().mkpath(path(QStringLiteral("fresh"))));
        const QString fresh = path(QStringLiteral("fresh/figure.obj"));
        // The reference pair goes to a separate folder, where no leftovers can influence it. The
        // export after it has to give the same bytes in spite of the journal, and in place of the
        // hand edit too.
        QVERIFY2(HxObjFile::exportFile(*s.shape, fresh, &error), qPrintable(error));
        QVERIFY2(HxObjFile::exportFile(*s.shape, file, &error), qPrintable(error));
        QCOMPARE(readAll(file), readAll(fresh));
        QCOMPARE(readAll(library), readAll(HxObjFile::materialLibraryFile(fresh)));
        // Removed so that the final listing shows just what the exports to the main folder left.
        QVERIFY(QDir(path(QStringLiteral("fresh"))).removeRecursively());
    } else {
        std::unique_ptr<HxNode> node(HxObjFile::importFile(file, &error));
        QVERIFY2(node, qPrintable(error));
        // The condition reads as (pairIsNew || edited) ? newObj : oldObj. In the edited rows the
        // OBJ had already been moved, so it is the new one although the pair as a whole is not.
        QCOMPARE(readAll(file), pairIsNew || edited ? newObj : oldObj);
        // The hand edit comes first. Without it the library follows the pair: killed between the
        // moves gives newMtl, killed while writing the journal gives oldMtl.
        QCOMPARE(readAll(library), edited ? editedMtl : pairIsNew ? newMtl : oldMtl);
    }
    // In all rows the journal and the remaining parts must be gone, including the library part
    // that the hand edit kept from being used.
    QCOMPARE(filesIn(m_dir->path()), QStringList({QStringLiteral("figure.mtl"), QStringLiteral("figure.obj")}));
}

QTEST_MAIN(TestAtomicSave)
#include "tst_atomicsave.moc"
