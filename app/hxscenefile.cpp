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

const char* const HxSceneFile::c_formatName = "hxscene";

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

QByteArray HxSceneFile::toJson(const HxScene& scene, QString* error)
{
    try {
        const QJsonObject document = HxSceneWriter().write(scene);
        // Read back what is about to be written, so that no file is saved that loading would refuse.
        HxSceneReader().read(document);
        return HxJsonPrinter::print(document);
    } catch (const HxJsonFailure& f) {
        setError(error, QStringLiteral("the scene holds data the file cannot keep: %1").arg(f.text()));
        return QByteArray();
    }
}

bool HxSceneFile::fromJson(HxScene& scene, const QByteArray& json, const QString& source, QString* error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError)
        return setError(error, loadError(source, QStringLiteral("not a JSON document (%1 at byte %2)")
                                                     .arg(parse.errorString()).arg(parse.offset)));
    if (!document.isObject())
        return setError(error, loadError(source, QStringLiteral("not a scene file (the document is not a JSON object)")));

    HxSceneReader reader;
    try {
        reader.read(document.object());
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

bool HxSceneFile::save(const HxScene& scene, const QString& file, QString* error)
{
    QString why;
    const QByteArray text = toJson(scene, &why);
    if (text.isEmpty() || !hxWriteFileAtomically(file, text, &why))
        return setError(error, saveError(file, why));
    return true;
}

bool HxSceneFile::load(HxScene& scene, const QString& file, QString* error)
{
    const QString source = QDir::toNativeSeparators(file);
    QByteArray json;
    QString why;
    if (!hxReadWholeFile(file, &json, &why))
        return setError(error, loadError(source, why));
    if (!fromJson(scene, json, source, error))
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
