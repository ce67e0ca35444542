#include "hxtestfixture.h"

#include <hx/hxapp.h>
#include <hx/hxappsettings.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

HxTestEnvironment::HxTestEnvironment(bool withMainWindow, HxMainWindow::Managers managers)
{
    HxAppSettings::setStorageFile(m_dir.filePath(QStringLiteral("settings.ini")));
    m_app = std::make_unique<HxApp>();
    m_app->setShowPrompts(false);
    if (withMainWindow)
        m_window = std::make_unique<HxMainWindow>(managers);
}

HxTestEnvironment::~HxTestEnvironment()
{
    m_window.reset();
    m_app.reset();
    HxAppSettings::setStorageFile(QString());
}

HxScene* HxTestEnvironment::scene() const
{
    return m_app->getScene();
}

QString HxTestEnvironment::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("settings.ini"));
}

static HxFacetMesh* buildFigureMesh()
{
    auto* mesh = new HxFacetMesh(QStringLiteral("figureMesh"));
    mesh->beginEdit(true);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col)
            mesh->addVertex(QVector3D(-1.5f + col, float(row), 0.0f));
    }
    mesh->addVertex(QVector3D(-1.0f, 3.0f, 0.0f));
    mesh->addVertex(QVector3D(1.0f, 3.0f, 0.0f));
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int v = 4 * row + col;
            mesh->addFacet(v, v + 1, v + 5, v + 4);
        }
    }
    mesh->addFacet(8, 9, 12);
    mesh->addFacet(10, 11, 13);
    mesh->finishEdit();
    return mesh;
}

static HxFacetMesh* buildPropMesh()
{
    auto* mesh = new HxFacetMesh(QStringLiteral("propMesh"));
    mesh->beginEdit(true);
    mesh->addVertex(QVector3D(0, 0, 1));
    mesh->addVertex(QVector3D(1, 0, 1));
    mesh->addVertex(QVector3D(0, 1, 1));
    mesh->addFacet(0, 1, 2);
    mesh->finishEdit();
    return mesh;
}

HxTestScene HxTestScene::build(HxScene* scene)
{
    HxTestScene s;
    s.figure = new HxSkeleton(QStringLiteral("Figure"));
    s.mesh = buildFigureMesh();
    s.shape = new HxFacetShape(QStringLiteral("Default"), s.mesh);
    s.object = new HxObject(QStringLiteral("FigureObject"));
    s.object->addShape(s.shape);
    s.figure->setObject(s.object);
    s.hip = s.figure->addBone(QStringLiteral("hip"));
    s.chest = s.figure->addBone(QStringLiteral("chest"), s.hip);
    scene->addNode(s.figure);

    s.prop = new HxNode(QStringLiteral("Prop"));
    s.propShape = new HxFacetShape(QStringLiteral("Default"), buildPropMesh());
    auto* propObject = new HxObject(QStringLiteral("PropObject"));
    propObject->addShape(s.propShape);
    s.prop->setObject(propObject);
    scene->addNode(s.prop);
    return s;
}
