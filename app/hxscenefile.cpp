#include "hxscenefile.h"

#include "hxfileio.h"
#include "hxjsonfailure.h"
#include "hxjsonprinter.h"
#include "hxscenereader.h"
#include "hxscenewriter.h"

#include <hx/hxapp.h>
#include <hx/hxnode.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxundostack.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QtEndian>

#include <cstring>

const char* const HxSceneFile::c_formatName = "hxscene";
const char HxSceneFile::c_magic[8] = {'\x89', 'h', 'x', 's', 'c', 'e', 'n', 'e'};

namespace {

bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString loadError(const QString& source, const QString& what)
{
    return QStringLiteral("Cannot load the scene file \"%1\": %2").arg(source, what);
}

QString saveError(const QString& file, const QString& what)
{
    return QStringLiteral("Cannot save the scene file \"%1\": %2").arg(QDir::toNativeSeparators(file), what);
}

} // namespace

// A binary file: the magic, the description's length (uint32), the
// description, padded with spaces to a multiple of 8 bytes from the file's
// start, then the blocks.
static constexpr int c_headerSize = 12;

namespace {

// The scene's file, written (HxSceneWriter) but not yet checked: its header
// and description, then the blocks, which point into the scene's own arrays.
struct Written
{
    HxSceneWriter writer;
    QJsonObject description;
    QByteArray head;
    QStringList leftOut;

    void write(const HxScene& scene)
    {
        description = writer.write(scene);
        QByteArray text = HxJsonPrinter::print(description);
        text.append(QByteArray((8 - (c_headerSize + text.size()) % 8) % 8, ' '));
        const quint32 length = qToLittleEndian(quint32(text.size()));
        head.reserve(c_headerSize + text.size());
        head.append(HxSceneFile::c_magic, sizeof HxSceneFile::c_magic);
        head.append(reinterpret_cast<const char*>(&length), sizeof length);
        head.append(text);
        leftOut = writer.leftOut();
    }
    // Checks what is about to be written, so that no file is saved that
    // loading would refuse; the meshes written are sound by their making
    // and are not built again. Throws an HxJsonFailure.
    void check() const
    {
        HxSceneReader check;
        check.checkOnly = true;
        check.read(description, writer.blockPieces(), writer.blockDataSize());
    }
    // The file's bytes, the blocks written from where they lie, zeros between them.
    QVector<HxFilePart> parts() const
    {
        QVector<HxFilePart> out{{head.constData(), head.size()}};
        qint64 at = 0;
        for (const HxSceneWriter::Block& b : writer.blocks()) {
            if (b.offset > at)
                out.append({nullptr, b.offset - at});
            out.append({b.bytes.constData(), b.bytes.size()});
            at = b.offset + b.bytes.size();
        }
        if (writer.blockDataSize() > at)
            out.append({nullptr, writer.blockDataSize() - at});
        return out;
    }
};

QString cannotKeep(const HxJsonFailure& f)
{
    return QStringLiteral("the scene holds data the file cannot keep: %1").arg(f.text());
}

} // namespace

QByteArray HxSceneFile::toBytes(const HxScene& scene, QString* error, QStringList* leftOut)
{
    if (leftOut)
        leftOut->clear();
    try {
        Written w;
        w.write(scene);
        w.check();
        QByteArray bytes;
        bytes.reserve(int(w.head.size() + w.writer.blockDataSize()));
        bytes.append(w.head);
        bytes.append(w.writer.blockData());
        if (leftOut)
            *leftOut = w.leftOut;
        return bytes;
    } catch (const HxJsonFailure& f) {
        setError(error, cannotKeep(f));
        return QByteArray();
    }
}

bool HxSceneFile::fromBytes(HxScene& scene, const QByteArray& bytes, const QString& source, QString* error)
{
    // Everything up to the blocks is the description, JSON text in every version.
    QByteArray json = bytes;
    QByteArray blocks;
    const bool binary = bytes.startsWith(QByteArray::fromRawData(c_magic, sizeof c_magic));
    if (binary) {
        if (bytes.size() < c_headerSize)
            return setError(error, loadError(source, QStringLiteral("header: the file ends within its header (%1 bytes)").arg(bytes.size())));
        quint32 length;
        std::memcpy(&length, bytes.constData() + sizeof c_magic, sizeof length);
        length = qFromLittleEndian(length);
        if (length > quint32(bytes.size() - c_headerSize))
            return setError(error, loadError(source, QStringLiteral("header: the description's %1 bytes run past the end of the file (%2 bytes)")
                                                         .arg(length).arg(bytes.size())));
        json = QByteArray::fromRawData(bytes.constData() + c_headerSize, int(length));
        blocks = QByteArray::fromRawData(bytes.constData() + c_headerSize + length, bytes.size() - c_headerSize - int(length));
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError)
        return setError(error, loadError(source, QStringLiteral("%1 (%2 at byte %3)")
                                                     .arg(binary ? QStringLiteral("the description is not a JSON document")
                                                                 : QStringLiteral("not a JSON document"),
                                                          parse.errorString())
                                                     .arg(parse.offset + (binary ? c_headerSize : 0))));
    if (!document.isObject())
        return setError(error, loadError(source, QStringLiteral("not a scene file (the document is not a JSON object)")));

    HxSceneReader reader;
    try {
        reader.read(document.object(), binary ? &blocks : nullptr);
    } catch (const HxJsonFailure& f) {
        return setError(error, loadError(source, f.text()));
    }

    // Everything is sound: only now does the open scene change.
    scene.clear();
    // Selection flags go on before the nodes join the scene: replacing the
    // primary selection drops every connection from the replaced node's
    // destroyed() to the scene, the one that keeps the scene's node list
    // right included.
    for (HxNode* node : qAsConst(reader.selected))
        node->select(true);
    scene.setPrimarySelection(nullptr);
    for (std::unique_ptr<HxNode>& node : reader.roots)
        scene.addNode(node.release());
    scene.setPrimarySelection(reader.primary);
    // Another scene: the steps of the old one mean nothing in it.
    if (hxApp && hxApp->getScene() == &scene)
        hxApp->getUndoStack()->reset();
    return true;
}

bool HxSceneFile::save(const HxScene& scene, const QString& file, QString* error, QStringList* leftOut)
{
    if (leftOut)
        leftOut->clear();
    Written w;
    try {
        w.write(scene);
    } catch (const HxJsonFailure& f) {
        return setError(error, saveError(file, cannotKeep(f)));
    }
    // The check reads while the blocks are written: the file replaces the
    // old one only once both are done and the check has passed.
    QString why;
    bool sound = false;
    const bool saved = hxWriteFileAtomically(file, w.parts(), &why, [&w, &sound](QString* refusal) {
        try {
            w.check();
            return sound = true;
        } catch (const HxJsonFailure& f) {
            *refusal = cannotKeep(f);
            return false;
        }
    });
    // What was left out is named whenever the scene was sound to save, saved or not.
    if (leftOut && sound)
        *leftOut = w.leftOut;
    if (!saved)
        return setError(error, saveError(file, why));
    return true;
}

bool HxSceneFile::load(HxScene& scene, const QString& file, QString* error)
{
    const QString source = QDir::toNativeSeparators(file);
    HxFileBytes bytes;
    QString why;
    if (!bytes.open(file, &why))
        return setError(error, loadError(source, why));
    if (!fromBytes(scene, bytes.bytes(), source, error))
        return false;
    adoptFile(scene, file);
    return true;
}

static void adoptNode(HxNode* node, const QString& file)
{
    HxSceneAssetData::setSource(node, file);
    for (int i = 0; i < node->getNumNodeChildren(); ++i)
        adoptNode(node->getNodeChild(i), file);
}

void HxSceneFile::adoptFile(HxScene& scene, const QString& file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    for (int i = 0; i < scene.getNumNodes(); ++i)
        adoptNode(scene.getNode(i), path);
    scene.setModified(false);
}
