// Saving without losing the old file: links and permissions kept, a full
// disk, a missing folder, and an OBJ export that replaces both files or neither.

#include "hxfilefixture.h"

#include <app/hxobjfile.h>
#include <app/hxscenefile.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxfitting.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxproperty.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

class TestAtomicSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveIntoAMissingFolderIsRefused();
    void saveKeepsLinkAndPermissions();
    void saveOntoFullDiskKeepsOldFile_data();
    void saveOntoFullDiskKeepsOldFile();
    void objExportReplacesBothOrNeither_data();
    void objExportReplacesBothOrNeither();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString mountSmallDisk();

    std::unique_ptr<HxTestEnvironment> m_env;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_smallDisk; // mounted while a test runs on it
};


void TestAtomicSave::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAtomicSave::cleanup()
{
    if (!m_smallDisk.isEmpty()) {
        const QByteArray folder = QFile::encodeName(m_smallDisk);
        if (::umount2(folder.constData(), 0) != 0)
            QVERIFY2(::umount2(folder.constData(), MNT_DETACH) == 0, std::strerror(errno));
        m_smallDisk.clear();
    }
    m_env.reset();
    m_dir.reset();
}
QString TestAtomicSave::mountSmallDisk()
{
    if (::geteuid() != 0)
        return QStringLiteral("mounting a small filesystem needs root");
    const QString folder = path(QStringLiteral("small"));
    if (!QDir().mkpath(folder))
        return QStringLiteral("cannot make %1").arg(folder);
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
        return QStringLiteral("mounting a tmpfs was refused: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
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
    QVERIFY2(error.contains(QDir::toNativeSeparators(nowhere)), qPrintable(error));
    QVERIFY(!QFile::exists(nowhere));
}

void TestAtomicSave::saveKeepsLinkAndPermissions()
{
    HxScene* scene = m_env->scene();
    buildRichScene(scene);
    const QString target = path(QStringLiteral("target.hxs"));
    const QString link = path(QStringLiteral("link.hxs"));
    QVERIFY(writeAll(target, "old"));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QFile::Permissions permissions = QFile::permissions(target);
    QVERIFY(QFile::link(target, link));

    QString error;
    QVERIFY2(HxSceneFile::save(*scene, link, &error), qPrintable(error));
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
    QTest::newRow("large scene, room for a part") << 400 << true << 8192;
}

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
    const QByteArray old = readAll(file);
    for (int i = 0; i < addedNodes; ++i)
        scene->addNode(new HxNode(QStringLiteral("Added %1").arg(i)));
    QCOMPARE(HxSceneFile::toBytes(*scene, &error).size() > 16 * 1024, large);
    const QString noFill = fillDisk(m_smallDisk, room);
    QVERIFY2(noFill.isEmpty(), qPrintable(noFill));

    QVERIFY(!HxSceneFile::save(*scene, file, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot save the scene file \"%1\"").arg(QDir::toNativeSeparators(file))), qPrintable(error));
    QVERIFY2(error.endsWith(QStringLiteral("No space left on device")), qPrintable(error));
    QVERIFY(readAll(file) == old);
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
    QTest::newRow("obj is a folder") << "figure.obj" << "Is a directory";
    QTest::newRow("mtl is a folder") << "figure.mtl" << "Is a directory";
}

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
        if (QFileInfo(name).fileName() == obstacle)
            QVERIFY(QDir(name).mkpath(QStringLiteral("inside")));
        else
            QVERIFY(writeAll(name, name == file ? oldObj : oldMtl));
    }
    const QStringList before = filesIn(folder);
    if (folder == m_smallDisk) {
        const QString noFill = fillDisk(folder, obstacle == QLatin1String("full") ? 0 : 4096);
        QVERIFY2(noFill.isEmpty(), qPrintable(noFill));
    }

    QString error;
    QVERIFY(!HxObjFile::exportFile(*s.shape, file, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot export the OBJ file \"%1\"").arg(QDir::toNativeSeparators(file))), qPrintable(error));
    QVERIFY2(error.endsWith(reason), qPrintable(error));
    QVERIFY(QFileInfo(file).isDir() || readAll(file) == oldObj);
    QVERIFY(QFileInfo(library).isDir() || readAll(library) == oldMtl);
    QStringList after = filesIn(folder);
    after.removeOne(QStringLiteral("filler"));
    QCOMPARE(after, before);
}

QTEST_MAIN(TestAtomicSave)
#include "tst_atomicsave.moc"
