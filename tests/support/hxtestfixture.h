#pragma once

#include <hx/hxfigure.h>
#include <hx/hxmainwindow.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

class HxApp;
class HxBone;
class HxFacetMesh;
class HxFacetShape;
class HxNode;
class HxObject;
class HxScene;
class HxSkeleton;

// The host services a test runs against: settings in a temporary folder, the
// application object with its scene, and optionally a main window.
class HxTestEnvironment
{
public:
    explicit HxTestEnvironment(bool withMainWindow = false,
                               HxMainWindow::Managers managers = HxMainWindow::AllManagers);
    ~HxTestEnvironment();

    HxApp* app() const { return m_app.get(); }
    HxScene* scene() const;
    // Null unless built with a main window.
    HxMainWindow* window() const { return m_window.get(); }
    QString settingsFile() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<HxApp> m_app;
    std::unique_ptr<HxMainWindow> m_window;
};

// A figure with two bones and a mesh of quads and triangles, and a prop with
// a mesh of its own. The figure's mesh is mirror-symmetric across x = 0:
//
//   y=3          12              13
//   y=2     8 ---- 9 ---- 10 ---- 11      t6 = (8, 9, 12), t7 = (10, 11, 13)
//           | q3   |  q4  |  q5  |
//   y=1     4 ---- 5 ---- 6 ----- 7
//           | q0   |  q1  |  q2  |
//   y=0     0 ---- 1 ---- 2 ----- 3       x = -1.5, -0.5, 0.5, 1.5 (apexes at -1, 1)
//
// 14 vertices, 8 facets (q0..q5 = 0..5, t6, t7), 21 edges.
struct HxTestScene
{
    HxFigure* figure = nullptr;
    HxBone* hip = nullptr;
    HxBone* chest = nullptr;
    HxObject* object = nullptr;
    HxFacetShape* shape = nullptr;
    HxFacetMesh* mesh = nullptr;
    HxNode* prop = nullptr;
    HxFacetShape* propShape = nullptr;

    // Builds the scene into `scene`, which owns it.
    static HxTestScene build(HxScene* scene);

    // Adds groups of every kind to the figure's shape:
    //   face group "Top" = t6, t7 (the rest stay in the default group);
    //   surface "Skin" = q3, q4, q5 (the rest on the default surface);
    //   regions: root "Actor" {1, 4, 6} with children "Left" {0, 3} and
    //     "Right" {2, 5}, and "Tip" {7} under "Right";
    //   selection sets: facets "Front" {0, 1}, edges "Seam" {0}, vertices "Tips" {12, 13};
    //   rigidity group "Hands": participants {0, 3}, references {4, 7};
    //   the figure's selection map pairs "Top" with the chest.
    void addGroups();

    // Adds, on top of addGroups(), the records a topology edit renumbers
    // (edges named by their vertices; see the drawing for the numbers):
    //   edge weights (4,5) 0.5, (8,4) 1.5, (10,11) 3, (9,12) 2; vertex weights 9: 1, 12: 2.5, 13: 4;
    //   edge (9,12) = 17 and vertex 12 selected;
    //   selection sets: facets "Back" {3, 5, 7}, edges "Rim" {11, 12, 13, 19};
    //   "Hands" gets participant facets {5, 2, 7} and reference facets {3, 6};
    //   rigidity group "Crown": participants {13, 12, 8}, references {11, 13};
    //   the prop's rigidity group "Grip" lists the figure's facets {7, 4} as references.
    void addTopologyRecords();
    // Leaves five vertices unused: 3, 12 and 13, whose facets move to copies
    // at 14, 15 and 16 (q2 = 2, 16, 7, 6; t6 = 8, 9, 15; t7 = 10, 11, 14),
    // and 17 and 18, added without facets.
    void leaveVerticesUnused() const;
    // Gives the figure's mesh corner attributes: corner k of facet f gets
    // texture coordinate (f, k / 4) and normal (0, k, f) of its own, except
    // corner 1 of q1, which has neither; facets get smoothing group f % 3.
    void addCornerAttributes() const;
    // Makes q1 and q2 one polygon (the hexagon 1 2 3 7 6 5), and q4 and q5 another.
    void addPolygons() const;
    // Per facet, its corners' vertices with their texture coordinates and
    // normals by value, and its smoothing group ("1:(1,0)/(0,0,1) ... s1"):
    // what an edit must keep, whatever it does to the shared arrays.
    static QStringList describeCorners(const HxFacetMesh* mesh);
    // Every element number the figure's shape keeps, one line per record
    // ("faceGroup Top: 6 7"), for comparing whole states at once.
    QStringList describeRecords() const { return describeRecords(shape); }
    // The same with `of` in the figure's place (the prop's rigidity groups still listed).
    QStringList describeRecords(HxFacetShape* of) const;

    // Adds "Jacket", a figure fitted to the figure: its bone "jacketHip"
    // follows the hip. Its mesh is two quads at x 2..3, y 0..1 and 1..2; the
    // lower one is face group "Sleeve", which its selection map pairs with
    // jacketHip.
    void addFittedFigure(HxScene* scene);
    HxFigure* jacket = nullptr;
    HxBone* jacketHip = nullptr;

    // Adds a node of that name whose mesh is the figure's mesh as build()
    // makes it (same vertices and facets, so the same topology), without
    // groups, flags or weights; returns its shape.
    static HxFacetShape* addTwin(HxScene* scene, const QString& name);

    // Sets the selected bit of exactly these elements (facets, edges or
    // vertices of the figure's mesh), and the hidden bit of these facets.
    void select(int kind, const QVector<int>& indices) const;
    void hideFacets(const QVector<int>& facets) const;
};
