/*
 * Imports an OBJ file as a node, and exports shapes as an OBJ file with its material library. On
 * import, records go from the reader to the mesh builder, the shape made from the mesh then takes
 * its colours from the libraries, and the notes of these stages are joined into one message.
 * Export refuses what it can before it makes the two texts in memory and hands them over as a
 * pair. A failure returns null or false, with a message naming the file as the caller gave it.
 */
#include "hxobjfile.h"

#include "hxfileio.h"
#include "hxobjmaterials.h"
#include "hxobjmeshbuilder.h"
#include "hxobjreader.h"

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxsceneassetdata.h>
#include <hx/hxshape.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace {

QString importError(const QString& file, const QString& what)
{
    return QStringLiteral("Cannot import the OBJ file \"%1\": %2").arg(QDir::toNativeSeparators(file), what);
}

QString exportError(const QString& file, const QString& what)
{
    return QStringLiteral("Cannot export the OBJ file \"%1\": %2").arg(QDir::toNativeSeparators(file), what);
}

// Returns null so that a failing import can set its message and return in one statement.
std::nullptr_t setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return nullptr;
}

bool exportFailed(QString* error, const QString& file, const QString& what)
{
    setError(error, exportError(file, what));
    return false;
}

// The file the links lead to, where its library lies; a loop is refused by the write itself.
QString realFile(const QString& file)
{
    QString real;
    QString why;
    return hxRealFile(file, &real, &why) ? real : file;
}

} // namespace

const char* const HxObjFile::c_neutralGrey = HxObjMaterials::c_neutralGrey;

HxNode* HxObjFile::importFile(const QString& file, QString* error, QString* leftOut)
{
    // Emptied before any check, so that a failed import does not leave an earlier import's message
    // in a reused string.
    if (leftOut)
        leftOut->clear();
    HxObjRecords records;
    QString problem;
    // An export killed between its two files is finished before either is read.
    hxTidyFolder(file);
    {
        // The text is not needed once read: the mesh is built without it at hand.
        QByteArray text;
        if (!hxReadWholeFile(file, &text, &problem))
            return setError(error, importError(file, problem));
        if (!HxObjReader::read(text, &records, &problem))
            return setError(error, importError(file, problem));
    }
    // Drops the last suffix alone: "chair.v2.obj" gives "chair.v2", while ".obj" gives an empty
    // name and so "Object".
    const QString baseName = QFileInfo(file).completeBaseName();
    const QString name = baseName.isEmpty() ? QStringLiteral("Object") : baseName;
    HxObjNotes notes = records.notes;
    HxObjNotes built;
    const HxSharedPtr<HxFacetMesh> mesh = HxObjMeshBuilder::build(records, name, &problem, &built);
    // Joined before the mesh is tested, so that a refusal lists what the reader left out as well
    // as what the builder did.
    notes.append(built);
    if (!mesh)
        return setError(error, importError(file, notes.isEmpty() ? problem : problem + QStringLiteral(":\n") + notes.text()));
    // No step from here on refuses the file, so the objects made with new need no release on an
    // error path.
    auto* shape = new HxFacetShape(QStringLiteral("Default"), mesh.get());
    HxObjNotes libraries;
    // Libraries are found from the real file: an export through a link writes them there.
    HxObjMaterials::read(realFile(file), records.libraries, shape, &libraries);
    notes.append(libraries);
    if (leftOut && !notes.isEmpty())
        *leftOut = QStringLiteral("Imported the OBJ file \"%1\" without what could not be read:\n%2")
                       .arg(QDir::toNativeSeparators(file), notes.text());
    auto* object = new HxObject(name);
    object->addShape(shape);
    auto* node = new HxNode(name);
    node->setObject(object);
    HxSceneAssetData::setSource(node, QFileInfo(file).absoluteFilePath());
    return node;
}

HxNode* HxObjFile::importFile(HxScene& scene, const QString& file, QString* error, QString* leftOut)
{
    HxNode* node = importFile(file, error, leftOut);
    if (node)
        scene.addNode(node);
    return node;
}

QString HxObjFile::materialLibraryFile(const QString& file)
{
    return HxObjMaterials::libraryFile(realFile(file));
}

bool HxObjFile::exportFile(const HxFacetShape& shape, const QString& file, QString* error)
{
    return exportObjects({Object{QString(), &shape}}, file, error);
}

QList<HxObjFile::Object> HxObjFile::sceneObjects(const HxScene& scene, bool visibleOnly)
{
    QList<Object> out;
    std::function<void(HxNode*)> walk = [&](HxNode* node) {
        // Bones show their figure's object: the figure is written once.
        if (!qobject_cast<HxBone*>(node)) {
            const auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
            const HxFacetMesh* mesh = shape ? shape->getFacetMesh() : nullptr;
            bool shown = false;
            // Stops at the first facet that is not hidden. A mesh without facets counts as not
            // shown, so it is listed only when `visibleOnly` is false.
            for (int f = 0; mesh && f < mesh->getNumFacets() && !shown; ++f)
                shown = !(mesh->getFacetFlagsPtr()[f] & HxFacetMesh::c_facetHidden);
            if (mesh && (!visibleOnly || shown))
                out.append({node->getName(), shape});
        }
        // Runs for a skipped bone too, so that objects attached below bones are still found.
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            walk(node->getNodeChild(i));
    };
    for (int i = 0; i < scene.getNumNodes(); ++i)
        walk(scene.getNode(i));
    return out;
}

QList<HxObjFile::Object> HxObjFile::nodeObject(HxNode* node)
{
    // From here the skeleton takes the bone's place, so the entry carries the skeleton's name too.
    if (auto* bone = qobject_cast<HxBone*>(node))
        node = bone->getSkeleton();
    const auto* shape = qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node));
    if (!shape || !shape->getFacetMesh())
        return {};
    return {Object{node->getName(), shape}};
}

bool HxObjFile::exportObjects(const QList<Object>& objects, const QString& file, QString* error, QStringList* uncoloured)
{
    // `libraryText` reads the mesh of each shape without a test, so a shape lacking one must be
    // refused here.
    for (const Object& o : objects) {
        if (!o.shape || !o.shape->getFacetMesh())
            return exportFailed(error, file, QStringLiteral("the shape has no mesh"));
    }
    if (objects.isEmpty())
        return exportFailed(error, file, QStringLiteral("there is no object to write"));
    // Beside the file the links lead to, named as seen from there.
    QString real;
    QString why;
    if (!hxRealFile(file, &real, &why))
        return exportFailed(error, file, why);
    const QString library = materialLibraryFile(real);
    // Exporting to "chair.mtl" gives "chair.mtl" as the library as well, and both texts would go
    // to one file.
    if (QFileInfo(library).absoluteFilePath() == QFileInfo(real).absoluteFilePath())
        return exportFailed(error, file, QStringLiteral("the material library would overwrite the file itself"));
    const QString libraryName = QFileInfo(library).fileName();
    // The name is put into the OBJ text, where a line break would cut its line in two.
    if (std::any_of(libraryName.begin(), libraryName.end(), [](QChar ch) { return ch.unicode() < 0x20; }))
        return exportFailed(error, file, QStringLiteral("the file name holds a control character"));

    QList<const HxFacetShape*> shapes;
    for (const Object& o : objects)
        shapes << o.shape;
    // Fills `uncoloured` before anything is written, so it can hold names even when the export
    // then fails.
    const QByteArray mtl = HxObjMaterials::libraryText(shapes, uncoloured);
    const QByteArray obj = HxObjWriter::objText(objects, libraryName);

    // The file names its library: one is never replaced without the other.
    int failed = 0;
    // `failed` is a place in this list, where 1 is the library, so the order here must match the
    // test below.
    if (hxWriteFilesTogether({HxFileContent{real, obj}, HxFileContent{library, mtl}}, &failed, &why))
        return true;
    if (failed == 1)
        return exportFailed(error, file, QStringLiteral("the material library \"%1\" cannot be written: %2")
                                             .arg(QDir::toNativeSeparators(library), why));
    return exportFailed(error, file, why);
}
