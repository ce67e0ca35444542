// The scene reader, fed arbitrary files. A refused document leaves the
// open scene exactly as it was; an accepted one saves to a document that
// reads back and saves to the same bytes.
#include "hxfuzzhost.h"

#include <app/hxscenefile.h>

#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

#include <cstddef>
#include <cstdint>

namespace {

// The scene every input is read into: small, so that comparing it is cheap,
// with a group and a selection, so that a partial change would show.
QByteArray s_start;

void buildStartScene(HxScene& scene)
{
    auto* mesh = new HxFacetMesh(QStringLiteral("keeperMesh"));
    mesh->beginEdit(true);
    for (const QVector3D& v : {QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(1, 1, 0), QVector3D(0, 1, 0),
                               QVector3D(0.5f, 1.5f, 0)})
        mesh->addVertex(v);
    mesh->addFacet(0, 1, 2, 3);
    mesh->addFacet(3, 2, 4);
    mesh->finishEdit();
    mesh->createFaceGroup(QStringLiteral("Top"));
    mesh->setFacetFaceGroup(1, mesh->findFaceGroupIndex(QStringLiteral("Top")));

    auto* figure = new HxSkeleton(QStringLiteral("Keeper"));
    auto* object = new HxObject(QStringLiteral("KeeperObject"));
    object->addShape(new HxFacetShape(QStringLiteral("Default"), mesh));
    figure->setObject(object);
    figure->addBone(QStringLiteral("hip"));
    scene.addNode(figure);
    scene.addNode(new HxNode(QStringLiteral("Prop")));
    figure->select(true);
}

QList<HxNode*> nodesOf(const HxScene& scene)
{
    QList<HxNode*> nodes;
    for (int i = 0; i < scene.getNumNodes(); ++i)
        nodes << scene.getNode(i);
    return nodes;
}

// Two saved documents, for a report.
QString bothTexts(const QByteArray& a, const QByteArray& b, const QString& error)
{
    const QString got = b.isEmpty() ? QStringLiteral("(not saved: %1)").arg(error) : QString::fromUtf8(b);
    return QStringLiteral("expected:\n%1\ngot:\n%2").arg(QString::fromUtf8(a), got);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    hxFuzzInitialize((*argv)[0]);
    buildStartScene(*hxScene);
    QString error;
    s_start = HxSceneFile::toBytes(*hxScene, &error);
    if (s_start.isEmpty())
        hxFuzzFail("the starting scene saves", error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HxScene& scene = *hxScene;
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const QList<HxNode*> before = nodesOf(scene);
    HxNode* primary = scene.getPrimarySelection();

    QString refusal;
    QString error;
    if (!HxSceneFile::fromBytes(scene, input, QStringLiteral("input"), &refusal)) {
        if (refusal.isEmpty())
            hxFuzzFail("a refused document says why", QString());
        if (nodesOf(scene) != before || scene.getPrimarySelection() != primary)
            hxFuzzFail("a refused document keeps the scene's nodes", refusal);
        const QByteArray after = HxSceneFile::toBytes(scene, &error);
        if (after != s_start)
            hxFuzzFail("a refused document keeps the scene as it was", bothTexts(s_start, after, error));
        hxFuzzReport(QStringLiteral("refused: %1").arg(refusal));
        return 0;
    }

    const QByteArray first = HxSceneFile::toBytes(scene, &error);
    if (first.isEmpty())
        hxFuzzFail("an accepted document saves", error);
    if (!HxSceneFile::fromBytes(scene, first, QStringLiteral("saved"), &error))
        hxFuzzFail("a saved document opens", error);
    const QByteArray second = HxSceneFile::toBytes(scene, &error);
    if (second != first)
        hxFuzzFail("a reopened document saves to the same bytes", bothTexts(first, second, error));
    hxFuzzReport(QStringLiteral("accepted: %1 top-level nodes, %2 bytes saved")
                     .arg(scene.getNumNodes()).arg(first.size()));

    // Back to the starting scene for the next input.
    if (!HxSceneFile::fromBytes(scene, s_start, QStringLiteral("start"), &error))
        hxFuzzFail("the starting scene opens", error);
    return 0;
}
