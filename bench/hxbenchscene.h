#pragma once

// The million-facet scene of the file and memory benchmarks: a 1000 x 1000
// quad grid in a node, with four face groups (bands of rows) and two surfaces
// (the left and right halves).
#include "app/hxobjfile.h"
#include "bench/hxbenchgrid.h"

#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxshape.h>

#include <QFileInfo>
#include <QTemporaryDir>

constexpr int c_benchSceneSide = 1000;

// A new node (the caller owns it) holding the grid, `side` quads square.
inline HxNode* hxNewBenchSceneNode(int side = c_benchSceneSide)
{
    auto* mesh = new HxFacetMesh(QStringLiteral("Grid"));
    for (int g = 1; g < 4; ++g)
        mesh->createFaceGroup(QStringLiteral("Band%1").arg(g));
    mesh->createMaterialGroup(QStringLiteral("Right"));
    hxFillGrid(mesh, side, 0.01f, [side](int x, int y) {
        return std::pair<int, int>(x < side / 2 ? 0 : 1, (y * 4) / side);
    });
    auto* shape = new HxFacetShape(QStringLiteral("Default"), mesh);
    auto* object = new HxObject(QStringLiteral("Grid"));
    object->addShape(shape);
    auto* node = new HxNode(QStringLiteral("Grid"));
    node->setObject(object);
    return node;
}

// The grid written as an OBJ file (about 40 MB), once per run, in a folder
// that goes when the run ends; or at the path HX_BENCH_GRID_OBJ names, kept
// (and written only when missing), so that another program can read the same
// file (bench/peer).
inline const QString& hxBenchSceneObjFile()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString named = qEnvironmentVariable("HX_BENCH_GRID_OBJ");
        const QString path = named.isEmpty() ? dir.filePath(QStringLiteral("grid.obj")) : named;
        if (!named.isEmpty() && QFileInfo::exists(path))
            return path;
        HxNode* node = hxNewBenchSceneNode();
        QString error;
        const auto* shape = static_cast<const HxFacetShape*>(node->getObject()->getCurrentShape());
        if (!HxObjFile::exportFile(*shape, path, &error))
            qFatal("%s", qPrintable(error));
        delete node;
        return path;
    }();
    return file;
}
