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

QByteArray HxSceneFile::toBytes(const HxScene& scene, QString* error, QStringList* leftOut)
{
    if (leftOut)
        leftOut->clear();
    try {
        HxSceneWriter writer;
        const QJsonObject description = writer.write(scene);
        // Check what is about to be written, so that no file is saved that
        // loading would refuse; the meshes written are sound by their making
        // and are not built again.
        HxSceneReader check;
        check.checkOnly = true;
        check.read(description, &writer.blockData());

        QByteArray text = HxJsonPrinter::print(description);
        text.append(QByteArray((8 - (c_headerSize + text.size()) % 8) % 8, ' '));
        const quint32 length = qToLittleEndian(quint32(text.size()));
        QByteArray bytes;
        bytes.reserve(c_headerSize + text.size() + writer.blockData().size());
        bytes.append(c_magic, sizeof c_magic);
        bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
        bytes.append(text);
        bytes.append(writer.blockData());
        if (leftOut)
            *leftOut = writer.leftOut();
        return bytes;
    } catch (const HxJsonFailure& f) {
        setError(error, QStringLiteral("the scene holds data the file cannot keep: %1").arg(f.text()));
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
    QString why;
    QStringList left;
    const QByteArray bytes = toBytes(scene, &why, &left);
    if (leftOut)
        *leftOut = bytes.isEmpty() ? QStringList() : left;
    if (bytes.isEmpty() || !hxWriteFileAtomically(file, bytes, &why))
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
