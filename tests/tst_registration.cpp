// The plug-in as a host sees it: loaded from its file through the plug-in
// manager, read through its definition and factories, registered with
// script engines.
#include "hxtestfixture.h"

#include <hx/hxapp.h>
#include <hx/hxclassfactory.h>
#include <hx/hxplugin.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxversion.h>

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QMetaType>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QtTest>

#include <elf.h>

namespace {
// The names of the symbols an ELF64 shared object defines for others to use,
// read from its dynamic symbol table as the dynamic loader sees it.
QStringList definedDynamicSymbols(const QString& path, QString* error)
{
    // An empty list alone does not mean failure, since a valid object may export nothing. The
    // caller has to look at `error`, which is written only when the file can't be read or isn't
    // usable.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    const QByteArray image = file.readAll();
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(image.constData());
    // The size test stands first because the others read fields of the header, which must be
    // wholly there. The last one makes sure the section table ends inside the file, as the loop
    // below indexes it freely: 30 sections of 64 bytes at offset 10000 end at 11920, so the image
    // needs at least that many bytes.
    if (image.size() < qsizetype(sizeof(Elf64_Ehdr)) || memcmp(header->e_ident, ELFMAG, SELFMAG) != 0
        || header->e_ident[EI_CLASS] != ELFCLASS64
        || header->e_shoff + quint64(header->e_shnum) * sizeof(Elf64_Shdr) > quint64(image.size())) {
        *error = QStringLiteral("not an ELF64 file");
        return {};
    }
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.constData() + header->e_shoff);
    QStringList names;
    for (int i = 0; i < header->e_shnum; ++i) {
        // Only the dynamic symbol table counts. The ordinary one may also list names that are
        // hidden from the loader.
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        // For a symbol table, sh_link is the index of the section with its names, and each st_name
        // is a byte offset into that section.
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(image.constData() + sections[i].sh_offset);
        // The number of symbols follows from the size of the section: 240 bytes at 24 bytes a
        // symbol are 10 entries. Entry 0 is the reserved null symbol; it is undefined, so the test
        // below drops it.
        for (quint64 k = 0; k < sections[i].sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym& sym = symbols[k];
            const int bind = ELF64_ST_BIND(sym.st_info);
            // Undefined symbols are imports, and local ones can't be used by others. Unique
            // symbols are a GNU binding that compilers give to some template and inline data; they
            // are exported too, so leaving them out would hide a leak.
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE))
                continue;
            names << QString::fromLatin1(image.constData() + strings.sh_offset + sym.st_name);
        }
    }
    // Sorted, so that callers can compare with a fixed list whatever the order of the table.
    names.sort();
    return names;
}

// A copy of the file at `source` with its first `size` bytes (all of them if
// negative), and `patch` written over it at `offset`.
QString damagedCopy(const QString& source, const QString& target, qint64 size, qint64 offset = 0,
                    const QByteArray& patch = {})
{
    // Returns the path of the copy, or an empty string if reading or writing failed.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray image = in.readAll();
    // The cut comes before the patch, so `offset` refers to the shortened image.
    if (size >= 0)
        image.truncate(int(size));
    // As many bytes are taken out as are put in, so the patch overwrites and nothing behind it
    // moves. With the default empty patch this changes nothing.
    image.replace(int(offset), patch.size(), patch);
    QFile out(target);
    // A short write, as on a full disk, counts as a failure too; otherwise a row could test damage
    // other than the one it names.
    if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size())
        return {};
    return target;
}

// Where in the file the first program header of `type` is, or -1.
qint64 programHeaderOffset(const QString& path, Elf64_Word type)
{
    // The result is a position and not the header itself, because callers add the offset of a
    // field to it and patch the file there. An unreadable or short file gives -1, just like a type
    // that isn't found.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray image = file.readAll();
    Elf64_Ehdr header;
    if (image.size() < qsizetype(sizeof(header)))
        return -1;
    memcpy(&header, image.constData(), sizeof(header));
    for (int i = 0; i < header.e_phnum; ++i) {
        // Program headers lie in a row: with e_phoff 64 and 56 bytes each, the one with index 2 is
        // at 64 + 2 * 56 = 176.
        const qint64 at = qint64(header.e_phoff) + i * qint64(sizeof(Elf64_Phdr));
        Elf64_Phdr segment;
        // Checked for each header before it is copied, so a table that runs past the end stops the
        // search.
        if (at + qint64(sizeof(segment)) > image.size())
            return -1;
        memcpy(&segment, image.constData() + at, sizeof(segment));
        if (segment.p_type == type)
            return at;
    }
    return -1;
}

// The bytes are in the order of the machine running the test, the same order in which the headers
// are read above. The type of the argument sets the length of the patch, so callers cast to the
// type of the field: Elf64_Half gives 2 bytes, Elf64_Off gives 8.
template <typename T>
QByteArray bytesOf(T value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(value));
}
} // namespace

// The plug-in is loaded once, in initTestCase, and the other tests share that one manager and
// plug-in. Qt Test runs the slots in the order of declaration and skips them all if initTestCase
// fails, so they use m_plugin without checking it. Tests that try further loads must leave the
// manager as it was, since the factory counts are checked against a fixed number.
class TestRegistration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void definition();
    void sdkVersion();
    void exportsOnlyEntryPoints();
    void factories_data();
    void factories();
    void instancesAreDistinct();
    void twoScriptEngines();
    void scriptConstructorOfTool();
    void refusedFiles_data();
    void refusedFiles();
    void secondLoadRefused();

private:
    // Declared before the manager, so it is destroyed after it.
    std::unique_ptr<HxTestEnvironment> m_env;
    HxPluginManager m_manager;
    HxPlugin* m_plugin = nullptr;
    // A second handle on the file the manager loads. It serves to resolve the entry points by
    // name, as a host would; the loader keeps one image per file, so they belong to the plug-in in
    // m_plugin.
    QLibrary m_library{QStringLiteral(HX_PLUGIN_FILE)};
};

void TestRegistration::initTestCase()
{
    m_env = std::make_unique<HxTestEnvironment>();
    QString error;
    m_plugin = m_manager.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error);
    QVERIFY2(m_plugin, qPrintable(error));
    // A successful load must leave no message behind either.
    QVERIFY(error.isEmpty());
    QVERIFY(m_library.load());
}

void TestRegistration::definition()
{
    // resolve() gives null for a name that isn't exported, and finds only the plain, unmangled
    // name. The cast has to match the real signature, as nothing checks it.
    auto getDefinition = reinterpret_cast<HxGetPluginDefinitionFn>(m_library.resolve("getPluginDefinition"));
    QVERIFY(getDefinition);
    HxPlugin* first = getDefinition();
    QVERIFY(first);
    // Repeated calls give the same object, and it is the one the manager holds, so pointers to the
    // plug-in can be compared.
    QCOMPARE(getDefinition(), first);
    QCOMPARE(first, m_plugin);

    QCOMPARE(first->getName(), QStringLiteral("Polygon Group Editor Tool"));
    QCOMPARE(first->getDescription(), QStringLiteral("Provides the polygon grouping viewport tool."));
    QVERIFY(!first->getAuthor().isEmpty());
    QCOMPARE(first->getVersion(), HxVersion(1, 15, 0, 15));
    QCOMPARE(first->getNumClassFactories(), 23);
    // This is the only plug-in in the manager, so both counts agree.
    QCOMPARE(m_manager.getClassFactories().size(), 23);
}

void TestRegistration::sdkVersion()
{
    auto getVersion = reinterpret_cast<HxGetSDKVersionFn>(m_library.resolve("getSDKVersion"));
    QVERIFY(getVersion);
    QCOMPARE(getVersion(), HxVersion(4, 22, 0, 7));
    // Asked again to see that the answer stays the same from call to call.
    QCOMPARE(getVersion(), HxVersion(4, 22, 0, 7));
}

void TestRegistration::exportsOnlyEntryPoints()
{
    QString error;
    const QStringList exported = definedDynamicSymbols(QStringLiteral(HX_PLUGIN_FILE), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The whole list is compared, in sorted order, so one more visible symbol, such as a class or
    // a helper function, fails the test just as a missing entry point does.
    QCOMPARE(exported, (QStringList{QStringLiteral("getPluginDefinition"), QStringLiteral("getSDKVersion")}));
}

void TestRegistration::factories_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("guid");

    // The order matters: the position of an entry is the index at which the plug-in must return
    // that factory. A factory added in the middle of the plug-in's list needs its row at the same
    // place here.
    const char* table[][2] = {
        {"HxPolygonGroupEditorTool", "BCA7EAF3-EF04-464c-9FC5-69580B4BDAE5"},
        {"HxPolygonGroupEditorToolAction", "E4A665DE-CC80-4f6d-BD8C-08581B9D43DF"},
        {"HxPGECreateFaceGroupAction", "28e6a708-f7b5-45f3-8cc7-3b6b89629bbf"},
        {"HxPGECreateMaterialGroupAction", "bf93cfcf-9a36-476b-9258-e9db19c9afbd"},
        {"HxPGECreateFaceGroupFromSelectionAction", "cbcbb1d5-f9a4-4f6d-971d-4d656ea604c2"},
        {"HxPGECreateMaterialGroupFromSelectionAction", "c336193f-07b7-4251-81e7-017509eb789e"},
        {"HxPGECreateRegionGroupAction", "cbd3f7e0-e7c1-4c08-82f1-89159d66c2bd"},
        {"HxPGECreateRegionGroupFromSelectionAction", "51ec957a-b56c-4d1f-9fc6-318de71af6b8"},
        {"HxPGECreateRigidityGroupAction", "FCA58F29-A7EA-4CD7-A88D-F23DEC0F2622"},
        {"HxPGECreateRigidityGroupFromSelectionAction", "130ED2D9-EB33-47BC-8968-C5B2D9E77856"},
        {"HxPGESetGraftTargetFacesAction", "C1FB052D-80A7-4EDF-8302-EE2E2BB4A4ED"},
        {"HxPGESetAutoHideFacesAction", "48AE25B4-A211-4D7F-9B17-0950A0F8C334"},
        {"HxPGEditRigidityGroupsAction", "30F5A40C-C67B-46EF-83B3-18A4E2E23994"},
        {"HxPGDeleteSelectedFacetsAction", "B6A5F868-863F-4796-BD68-8EC67A7E1442"},
        {"HxPGDeleteHiddenFacetsAction", "847CCD71-AC37-47E3-8102-2D7239E09439"},
        {"HxPGDeleteUnusedVerticesAction", "01E21557-A452-4F17-9D8E-8A168491067B"},
        {"HxPGClearDeltasFromSelectedAction", "EACFDD6E-A7C4-4DE6-8323-4DB15DAC65E8"},
        {"HxPGESetRigidFollowReferenceAction", "A4C275E9-31DA-4C90-AEA2-E1067D83CEC3"},
        {"HxPGECreateRigidFollowNodeFromSelectionAction", "F708E72E-AE3E-4696-B3DE-16683C8AB1AF"},
        {"HxPGECreateSelectionGroupAction", "510AC1D6-F32F-4F93-B3D7-84944477A13C"},
        {"HxPGECreateSelectionGroupFromSelectionAction", "4B848C11-80E7-4A23-AA4B-41706C00B257"},
        {"HxPGMergeFollowerFacetsAction", "13F4A7F0-473A-47D6-91DA-B3AB5B67124C"},
        {"HxPGSetSubDWeightAction", "8B832CAB-9944-4C6E-82EB-581676EACB14"},
    };
    int row = 0;
    for (const auto& entry : table) {
        // The row's title counts from 1 and the index from 0, so "1 HxPolygonGroupEditorTool"
        // tests factory 0.
        QTest::addRow("%d %s", row + 1, entry[0]) << row << QString::fromLatin1(entry[0])
                                                 << QString::fromLatin1(entry[1]);
        ++row;
    }
}

void TestRegistration::factories()
{
    QFETCH(int, row);
    QFETCH(QString, className);
    QFETCH(QString, guid);

    HxClassFactory* f = m_plugin->getClassFactory(row);
    QVERIFY(f);
    QCOMPARE(QString::fromLatin1(f->className()), className);
    // The factory's meta object is that of the class it creates, not of the factory.
    QCOMPARE(QString::fromLatin1(f->metaObject()->className()), className);
    QVERIFY(!f->guid().isNull());
    // Compared once as a value and once as text, because the text form is upper case whatever the
    // case in the table: "28e6a708-..." comes back as "28E6A708-...".
    QCOMPARE(f->guid(), HxGuid::fromString(guid));
    QCOMPARE(f->guid().toString(), guid.toUpper());
    // Looking it up by name must lead to the very factory found by index.
    QCOMPARE(m_manager.findClassFactory(className), f);

    // The pointer type is known to Qt under "ClassName*".
    QVERIFY(QMetaType::type(qPrintable(className + QLatin1Char('*'))) != QMetaType::UnknownType);
}

void TestRegistration::instancesAreDistinct()
{
    for (HxClassFactory* f : m_plugin->getClassFactories()) {
        std::unique_ptr<QObject> a(f->createInstance());
        std::unique_ptr<QObject> b(f->createInstance());
        // Arguments given to createInstance must not keep the object from being made.
        std::unique_ptr<QObject> c(f->createInstance(QVariantList{1, QStringLiteral("ignored")}));
        QVERIFY2(a && b && c, f->className());
        QVERIFY(a.get() != b.get() && b.get() != c.get() && a.get() != c.get());
        // Meta objects are compared by address, so an instance of a base class would not pass.
        for (QObject* o : {a.get(), b.get(), c.get()})
            QCOMPARE(o->metaObject(), f->metaObject());
    }
}

void TestRegistration::twoScriptEngines()
{
    QScriptEngine first;
    QScriptEngine second;
    QHash<QString, int> ids;
    for (HxClassFactory* f : m_plugin->getClassFactories()) {
        const QByteArray typeName = QByteArray(f->className()) + '*';
        // The type ids are noted before the class is registered with either engine, and compared
        // in the second loop once all registrations are done. A registration that gave the pointer
        // type a new id would show there.
        ids.insert(QString::fromLatin1(f->className()), QMetaType::type(typeName));
        f->registerClass(&first);
        f->registerClass(&second);
    }
    for (HxClassFactory* f : m_plugin->getClassFactories()) {
        const QString name = QString::fromLatin1(f->className());
        QCOMPARE(QMetaType::type(qPrintable(name + QLatin1Char('*'))), ids.value(name));
        for (QScriptEngine* engine : {&first, &second}) {
            // Registration puts the constructor on the global object of the engine under the class
            // name. Each engine has its own global object, so both are looked at.
            const QScriptValue ctor = engine->globalObject().property(name);
            QVERIFY2(ctor.isQMetaObject(), qPrintable(name));
            QCOMPARE(ctor.toQMetaObject(), f->metaObject());
        }
    }

    // Objects of a registered class cross into scripts as wrapped QObjects in both engines.
    for (QScriptEngine* engine : {&first, &second}) {
        QScriptValue v = engine->evaluate(QStringLiteral("new HxPGECreateFaceGroupAction()"));
        QVERIFY(!engine->hasUncaughtException());
        QVERIFY(v.isQObject());
        // The test takes the object over, so it is deleted at the end of each turn, while its
        // engine still exists.
        std::unique_ptr<QObject> owned(v.toQObject());
        QCOMPARE(owned->metaObject()->className(), "HxPGECreateFaceGroupAction");
    }
}

void TestRegistration::scriptConstructorOfTool()
{
    QScriptEngine engine;
    HxClassFactory* f = m_manager.findClassFactory(QStringLiteral("HxPolygonGroupEditorTool"));
    QVERIFY(f);
    f->registerClass(&engine);

    QScriptValue tool = engine.evaluate(QStringLiteral("new HxPolygonGroupEditorTool()"));
    QVERIFY2(!engine.hasUncaughtException(), qPrintable(engine.uncaughtException().toString()));
    QVERIFY(tool.isQObject());
    std::unique_ptr<QObject> owned(tool.toQObject());
    QCOMPARE(owned->metaObject()->className(), "HxPolygonGroupEditorTool");
    // The enumerations of the class and its bases are on the value.
    QCOMPARE(tool.property(QStringLiteral("VERTEX_SELECTION")).toInt32(), 2);
    QCOMPARE(tool.property(QStringLiteral("Z_AXIS")).toInt32(), 2);
    // Its slots are the script interface.
    engine.globalObject().setProperty(QStringLiteral("tool"), tool);
    // The script's result is that of its last statement, the getter. 7.5 is exact in binary, so it
    // comes back equal even through a float.
    QCOMPARE(engine.evaluate(QStringLiteral("tool.setPointSize(7.5); tool.getPointSize()")).toNumber(), 7.5);

    QScriptValue other = engine.evaluate(QStringLiteral("new HxPolygonGroupEditorTool()"));
    std::unique_ptr<QObject> ownedOther(other.toQObject());
    // The first tool is still alive here, so a different address proves a second object.
    QVERIFY(ownedOther && ownedOther.get() != owned.get());
}

void TestRegistration::refusedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    // Static, because the rows are run after this function has returned and still need the files
    // in the directory.
    static QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("libnotes.so"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("these are notes, not a library\n");
    f.close();

    QTest::newRow("not a library") << text << QStringLiteral("it is not a library");
    QTest::newRow("no exports") << QStringLiteral(HX_NO_EXPORTS_FILE)
                                << QStringLiteral("it does not export getSDKVersion");
    QTest::newRow("wrong version") << QStringLiteral(HX_WRONG_VERSION_FILE)
                                   << QStringLiteral("built for plug-in interface 3.0.0.0");
    QTest::newRow("missing file") << dir.filePath(QStringLiteral("libabsent.so")) << QStringLiteral("no such file");

    // Copies of the shipped plug-in that a failed download or a full disk leaves behind, and headers that
    // point outside the file. None of them may reach the dynamic loader.
    const QString shipped = QStringLiteral(HX_PLUGIN_FILE);
    const qint64 size = QFileInfo(shipped).size();
    const qint64 load = programHeaderOffset(shipped, PT_LOAD);
    const qint64 dynamic = programHeaderOffset(shipped, PT_DYNAMIC);
    // -1 would mean that the header wasn't found. Offset 0 can't be one either, as the ELF header
    // lies there.
    QVERIFY(load > 0 && dynamic > 0);
    // The value is 2^64 - 17. Adding the 56 bytes of one program header gives 39, which a plain
    // "offset + size <= file size" test would let through.
    const Elf64_Off wraps = ~Elf64_Off(0) - 16; // offset plus any size wraps round to a small number
    // The name of the row also names the file, with blanks made underscores: "cut to half" becomes
    // libcut_to_half.so. Each row thus has a file of its own. A negative `cut` keeps the full
    // length, for the rows that only patch.
    auto copy = [&](const char* row, qint64 cut, qint64 offset = 0, const QByteArray& patch = {}) {
        const QString target = dir.filePath(QStringLiteral("lib%1.so").arg(QString::fromLatin1(row).replace(' ', '_')));
        const QString path = damagedCopy(shipped, target, cut, offset, patch);
        QVERIFY2(!path.isEmpty(), row);
        QTest::newRow(row) << path << QStringLiteral("the file is damaged or incomplete");
    };
    // The cuts keep the start of the file, so the magic still looks right and only the offsets and
    // sizes set against the file's length give the damage away.
    copy("cut to 4 KiB", 4096);
    copy("cut to half", size / 2);
    copy("cut to 90%", size * 9 / 10);
    // Four bytes: the magic matches, but there is no complete header to read.
    copy("only the ELF magic", SELFMAG);
    copy("other machine", -1, offsetof(Elf64_Ehdr, e_machine), bytesOf(Elf64_Half(EM_NONE)));
    // The table would start exactly at the end of the file, the first offset at which nothing is
    // left to read.
    copy("program headers past the end", -1, offsetof(Elf64_Ehdr, e_phoff), bytesOf(Elf64_Off(size)));
    copy("program header offset wraps", -1, offsetof(Elf64_Ehdr, e_phoff), bytesOf(wraps));
    copy("section header offset wraps", -1, offsetof(Elf64_Ehdr, e_shoff), bytesOf(wraps));
    // One byte more than the whole file, so the segment ends outside it wherever it starts.
    copy("load segment past the end", -1, load + offsetof(Elf64_Phdr, p_filesz), bytesOf(Elf64_Xword(size + 1)));
    copy("load segment offset wraps", -1, load + offsetof(Elf64_Phdr, p_offset), bytesOf(wraps));
    copy("dynamic segment offset wraps", -1, dynamic + offsetof(Elf64_Phdr, p_offset), bytesOf(wraps));
}

void TestRegistration::refusedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);

    // Counts are taken first, so the checks below show that a refused file leaves neither a
    // plug-in nor a factory behind.
    const int factoriesBefore = m_manager.getClassFactories().size();
    const int pluginsBefore = m_manager.getPlugins().size();
    QString error;
    QVERIFY(!m_manager.loadPlugin(file, &error));
    // The message has to name the file as well as the reason, so that a host loading several can
    // tell which one failed.
    QVERIFY2(error.contains(file), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(m_manager.getClassFactories().size(), factoriesBefore);
    QCOMPARE(m_manager.getPlugins().size(), pluginsBefore);
    QVERIFY(!m_manager.findClassFactory(QStringLiteral("HxWrongVersionThing")));
}

void TestRegistration::secondLoadRefused()
{
    QString error;
    // initTestCase has loaded this file already. The count below stays 23; a second registration
    // would make it 46.
    QVERIFY(!m_manager.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error));
    QVERIFY2(error.contains(QStringLiteral("already loaded")), qPrintable(error));
    QCOMPARE(m_manager.getClassFactories().size(), 23);
}

QTEST_MAIN(TestRegistration)
#include "tst_registration.moc"
