// The viewport context menu (through the real viewport's picking), menu
// results, node selection entries and the options menu.
#include "hxtestfixture.h"
#include "hxviewportfixture.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hx3dviewport.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxclassfactory.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxmenu.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxplugin.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxviewportmgr.h>

#include <QtTest>

// Checks which entries the polygon group editor tool puts into a context menu for a given node,
// selection type and picked point, and what activating an entry does. init() builds a scene, makes
// tools and actions from the plugin's class factories, activates the tool and shows a viewport. A
// test then sets the node and the selection type (0 facets, 1 edges, 2 vertices) and lets menuAt()
// fill a fresh menu. It compares that menu as flattened text lines, or finds an entry's id by its
// text with idOf() and activates it. The options menu is compared in the same line form.
extern "C" HxPlugin* getPluginDefinition();

namespace {
// The menu as lines: items by text, actions as [ClassName], separators as
// "-", submenus as "Title:" followed by their entries indented (to `depth`).
QStringList flatten(const HxMenu& menu, int depth = 99, int parent = 0, const QString& indent = QString())
{
    // One menu object holds the whole tree: a submenu is an item whose id serves as the parent of
    // its entries. `parent` therefore picks the level to list, 0 being the top.
    QStringList lines;
    for (const HxMenu::MenuItem& item : menu.getItems(parent)) {
        switch (item.kind) {
        case HxMenu::Separator: lines << indent + QLatin1Char('-'); break;
        case HxMenu::Action: lines << indent + QLatin1Char('[') + item.actionClassName + QLatin1Char(']'); break;
        case HxMenu::SubMenu:
            lines << indent + item.text + QLatin1Char(':');
            // Each level down uses up one step of depth. With 0 a submenu gives its title line
            // alone, with 1 its direct entries follow, two blanks further in.
            if (depth > 0)
                lines += flatten(menu, depth - 1, item.id, indent + QStringLiteral("  "));
            break;
        // Other kinds appear as bare text, which keeps an entry such as "Top" apart from an
        // action, whose class name stands in brackets.
        default: lines << indent + item.text; break;
        }
    }
    return lines;
}

QStringList flatten(const HxActionMenu& menu, const QString& indent = QString())
{
    // This menu type nests through pointers to further menus instead of ids, so the recursion
    // passes the submenu itself and has no depth limit.
    QStringList lines;
    for (int i = 0; i < menu.getNumItems(); ++i) {
        const HxActionMenu::Entry& e = menu.getItem(i);
        // A submenu is tested for first, so its class name plays no part. The title goes in ahead
        // of the lines from the recursive call. Without a submenu, an empty class name means a
        // separator.
        if (e.subMenu)
            lines << indent + e.subMenu->getTitle() + QLatin1Char(':') << flatten(*e.subMenu, indent + QStringLiteral("  "));
        else
            lines << indent + (e.actionClassName.isEmpty() ? QStringLiteral("-") : QLatin1Char('[') + e.actionClassName + QLatin1Char(']'));
    }
    return lines;
}

// Returns the id of the first entry with exactly this text, or -1. Without `underSubMenu` the top
// level is searched, otherwise that submenu of Geometry Assignment. The submenu matters because
// texts repeat: "Hands" stands both under As Participant and under As Reference.
int idOf(const HxMenu& menu, const QString& text, const QString& underSubMenu = QString())
{
    // A submenu that is not found must give -1 and not 0, because 0 would send the search to the
    // top-level entries.
    const int parent = underSubMenu.isEmpty() ? 0 : [&] {
        for (const HxMenu::MenuItem& sub : menu.getItems(menu.findSubMenu(QStringLiteral("Geometry Assignment"))))
            if (sub.kind == HxMenu::SubMenu && sub.text == underSubMenu)
                return sub.id;
        return -1;
    }();
    for (const HxMenu::MenuItem& item : menu.getItems(parent))
        if (item.text == text)
            return item.id;
    return -1;
}

// These lines follow "Selection Type:" in every expected top-level list that has a context. The
// closing "-" is part of the block, so the next submenu title can be appended directly.
const QStringList c_base{"Select All", "Deselect All", "Hide Selected", "Show All", "-"};
} // namespace

class TestContextMenu : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each data row, so a row starts from a newly built
    // scene whatever the row before it changed.
    void init();
    void cleanup();

    void topLevel_data();
    void topLevel();
    void nodeEntriesSelectTheirNode_data();
    void nodeEntriesSelectTheirNode();
    void assignmentByType_data();
    void assignmentByType();
    void chosenAssignments();
    void optionsMenu();

private:
    // An empty name stands for no current node, which is how the "No Context" row gets its null
    // pointer.
    HxNode* nodeNamed(const QString& name) const
    {
        return name.isEmpty() ? nullptr : m_env->scene()->findNode(name);
    }
    // The entries depend on the tool's state at the time of the call, so set the node and the
    // selection type first. Look ids up in the same menu that is later activated.
    std::unique_ptr<HxMenu> menuAt(const QPoint& p)
    {
        auto menu = std::make_unique<HxMenu>();
        m_tool->contextMenu(m_viewport.get(), menu.get(), p);
        return menu;
    }

    // The scene and the window come from this object, so m_scene and m_tool are usable only
    // between init() and cleanup().
    std::unique_ptr<HxTestEnvironment> m_env;
    HxTestScene m_scene;
    HxPolygonGroupEditorTool* m_tool = nullptr;
    HxViewportFixture m_viewport;
};

void TestContextMenu::init()
{
    m_env = std::make_unique<HxTestEnvironment>(true);
    m_scene = HxTestScene::build(m_env->scene());
    // The data rows rely on the groups made here, such as Top, Skin, Left and Hands, and on the
    // fitted figure added next, which they call Jacket.
    m_scene.addGroups();
    m_scene.addFittedFigure(m_env->scene());
    const QList<HxClassFactory*> factories = getPluginDefinition()->getClassFactories();
    HxViewportMgr* mgr = m_env->window()->getViewportMgr();
    // The same factory list feeds both managers: the first makes the tool that findTool() looks up
    // below, the second makes the actions. The lookup has to come after createTools().
    mgr->createTools(factories);
    m_env->window()->getActionMgr()->createActions(factories);
    m_tool = qobject_cast<HxPolygonGroupEditorTool*>(mgr->findTool(QStringLiteral("HxPolygonGroupEditorTool")));
    // A failed check in init() keeps QtTest from running the test function, so the tests can use
    // m_tool without testing for null.
    QVERIFY(m_tool);
    mgr->setActiveTool(m_tool);
    // The viewport is shown once the tool is active. screenOf() and the picking both go through
    // it, so a picked point in a data row has to lie within this view.
    QVERIFY(m_viewport.show(mgr, QSize(240, 240), QVector3D(0.5f, 1.5f, 12), QVector3D(0.5f, 1.5f, 0)));
}

void TestContextMenu::cleanup()
{
    // The viewport was shown with the viewport manager of the environment's window, so it is
    // released before the environment.
    m_viewport.reset();
    m_env.reset();
}

void TestContextMenu::topLevel_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector3D>("pick"); // z = 99: empty space
    QTest::addColumn<QStringList>("expected");

    // Only z counts here: topLevel() takes a z above 50 as empty space and uses pixel (2, 2)
    // instead of projecting the point.
    const QVector3D nothing(0, 0, 99);
    const QVector3D top(-1, 2.3f, 0);       // t6, face group Top: the chest
    const QVector3D plain(-1, 0.5f, 0);     // q0, no pair: the figure
    const QVector3D sleeve(2.5f, 0.5f, 0);  // Sleeve: the jacket's hip
    const QVector3D jacketTop(2.5f, 1.5f, 0);
    // The end of a facet menu, eight lines in all. A row puts its node entries in front and closes
    // each group of them with "-".
    const QStringList facetTail = QStringList{"Selection Type:"} + c_base + QStringList{"Geometry Editing:", "Geometry Assignment:"};

    QTest::newRow("empty space, no object") << "" << 0 << nothing << QStringList{"No Context"};
    QTest::newRow("bone of the current figure") << "Figure" << 0 << top
                                                << QStringList{"Select \"Figure\" : \"chest\"", "-"} + facetTail;
    // The figure is already current and q0 leads to no bone, so there are no node entries and no
    // leading separator.
    QTest::newRow("the current figure itself") << "Figure" << 0 << plain << facetTail;
    QTest::newRow("another figure") << "Prop" << 0 << plain << QStringList{"Select \"Figure\"", "-"} + facetTail;
    // A hit on the jacket gives two groups: the jacket with its own bone, then the figure it
    // follows with the matching bone. The figure is current, so it gets no plain entry, only the
    // one for "hip".
    QTest::newRow("fitted figure's bone") << "Figure" << 0 << sleeve
                                          << QStringList{"Select \"Jacket\"", "Select \"Jacket\" : \"jacketHip\"", "-",
                                                         "Select \"Figure\" : \"hip\"", "-"} + facetTail;
    // With the bone chest current, the figure is no longer the current node and gets its plain
    // entry. This jacket face leads to no bone, which leaves one entry in each group.
    QTest::newRow("fitted figure from a bone") << "chest" << 0 << jacketTop
                                               << QStringList{"Select \"Jacket\"", "-", "Select \"Figure\"", "-"} + facetTail;
    // Edge and vertex rows point at empty space. The current node alone is enough for the
    // selection and assignment parts, while Geometry Editing is expected for facets only.
    QTest::newRow("edge mode") << "Figure" << 1 << nothing
                               << QStringList{"Selection Type:"} + c_base + QStringList{"Geometry Assignment:", "-", "Subdivision Weight:"};
    QTest::newRow("vertex mode") << "Figure" << 2 << nothing
                                 << QStringList{"Selection Type:"} + c_base
                                        + QStringList{"Geometry Assignment:", "-", "Morph Editing:", "-", "Subdivision Weight:"};
}

void TestContextMenu::topLevel()
{
    QFETCH(QString, current);
    QFETCH(int, type);
    QFETCH(QVector3D, pick);
    QFETCH(QStringList, expected);

    m_tool->setNode(nodeNamed(current));
    m_tool->setSelectionGeometryType(type);
    const QPoint p = pick.z() > 50 ? QPoint(2, 2) : m_viewport.screenOf(pick);
    const auto menu = menuAt(p);
    QCOMPARE(flatten(*menu, 0), expected);
}

void TestContextMenu::nodeEntriesSelectTheirNode_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QVector3D>("pick");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("selected");
    QTest::newRow("bone of the current figure") << "Figure" << QVector3D(-1, 2.3f, 0) << "Select \"Figure\" : \"chest\""
                                                << "chest";
    QTest::newRow("another figure") << "Prop" << QVector3D(-1, 0.5f, 0) << "Select \"Figure\"" << "Figure";
    // From a bone, both jacket points must lead to the figure itself, whether the face that was
    // hit belongs to a bone (y 0.5) or not (y 1.5).
    QTest::newRow("follow target from a bone") << "chest" << QVector3D(2.5f, 0.5f, 0) << "Select \"Figure\"" << "Figure";
    QTest::newRow("follow target from the figure") << "chest" << QVector3D(2.5f, 1.5f, 0) << "Select \"Figure\"" << "Figure";
    QTest::newRow("follow bone") << "Figure" << QVector3D(2.5f, 0.5f, 0) << "Select \"Figure\" : \"hip\"" << "hip";
    QTest::newRow("fitted figure") << "Figure" << QVector3D(2.5f, 0.5f, 0) << "Select \"Jacket\"" << "Jacket";
}

void TestContextMenu::nodeEntriesSelectTheirNode()
{
    QFETCH(QString, current);
    QFETCH(QVector3D, pick);
    QFETCH(QString, entry);
    QFETCH(QString, selected);

    m_tool->setNode(nodeNamed(current));
    // Prop is selected beforehand so that the checks below can tell replacing the selection from
    // adding to it.
    m_scene.prop->select(true);
    const auto menu = menuAt(m_viewport.screenOf(pick));
    const int id = idOf(*menu, entry);
    // idOf() gives -1 for a missing entry. The failure message then shows the top-level lines
    // joined by "|".
    QVERIFY2(id > 0, qPrintable(flatten(*menu, 0).join(QLatin1Char('|'))));
    menu->activateItem(id);
    HxNode* node = nodeNamed(selected);
    QCOMPARE(m_env->scene()->getPrimarySelection(), node);
    QVERIFY(node->isSelected());
    // Exactly one node stays selected.
    QVERIFY(!m_scene.prop->isSelected() || node == m_scene.prop);
    // The figure may be selected only when it is the target: choosing "chest" must not select the
    // figure that the bone belongs to.
    QVERIFY(node == m_scene.figure || !m_scene.figure->isSelected());
}

void TestContextMenu::assignmentByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("rigidity");
    QTest::addColumn<QStringList>("expected");
    // Only sets of the matching element kind are offered: Front for facets, Seam for edges, Tips
    // for vertices. Regions are listed flat, so Tip stands beside Left although it lies deeper in
    // the region tree.
    QTest::newRow("facets") << 0 << true
                            << QStringList{"[HxPGECreateFaceGroupAction]", "[HxPGECreateFaceGroupFromSelectionAction]",
                                           "Assign To Face Group:", "  default", "  Top", "-",
                                           "[HxPGECreateMaterialGroupAction]", "[HxPGECreateMaterialGroupFromSelectionAction]",
                                           "Assign To Surface:", "  default", "  Skin", "-",
                                           "[HxPGECreateRegionGroupAction]", "[HxPGECreateRegionGroupFromSelectionAction]",
                                           "Assign To Region:", "  Actor", "  Left", "  Right", "  Tip", "-",
                                           "[HxFSRegionEditorAction]", "-", "[HxPGECreateSelectionGroupAction]",
                                           "[HxPGECreateSelectionGroupFromSelectionAction]", "Assign To Selection Set:",
                                           "  Front", "-", "[HxPGECreateRigidFollowNodeFromSelectionAction]",
                                           "[HxPGESetRigidFollowReferenceAction]", "-", "[HxPGESetGraftTargetFacesAction]",
                                           "[HxPGESetAutoHideFacesAction]"};
    QTest::newRow("edges") << 1 << true
                           << QStringList{"-", "[HxPGECreateSelectionGroupAction]",
                                          "[HxPGECreateSelectionGroupFromSelectionAction]", "Assign To Selection Set:", "  Seam"};
    QTest::newRow("vertices") << 2 << true
                              << QStringList{"-", "[HxPGECreateSelectionGroupAction]",
                                             "[HxPGECreateSelectionGroupFromSelectionAction]", "Assign To Selection Set:",
                                             "  Tips", "-", "[HxPGECreateRigidityGroupAction]",
                                             "[HxPGECreateRigidityGroupFromSelectionAction]", "-",
                                             "Assign To Rigidity Group As Participant:", "  Hands",
                                             "Assign To Rigidity Group As Reference:", "  Hands", "-",
                                             "[HxPGEditRigidityGroupsAction]"};
    // Without a rigidity group, both assignment submenus and the edit action are absent. The two
    // create actions remain, and so does the separator after them, so the list ends in "-".
    QTest::newRow("vertices without rigidity groups")
        << 2 << false
        << QStringList{"-", "[HxPGECreateSelectionGroupAction]", "[HxPGECreateSelectionGroupFromSelectionAction]",
                       "Assign To Selection Set:", "  Tips", "-", "[HxPGECreateRigidityGroupAction]",
                       "[HxPGECreateRigidityGroupFromSelectionAction]", "-"};
}

void TestContextMenu::assignmentByType()
{
    QFETCH(int, type);
    QFETCH(bool, rigidity);
    QFETCH(QStringList, expected);
    if (!rigidity)
        m_scene.shape->removeRigidityGroup(m_scene.shape->findRigidityGroup(QStringLiteral("Hands")));
    m_tool->setNode(m_scene.figure);
    m_tool->setSelectionGeometryType(type);
    const auto menu = menuAt(QPoint(2, 2));
    const int assignment = menu->findSubMenu(QStringLiteral("Geometry Assignment"));
    // Checked before use, because a parent of 0 would make flatten() list the top level instead of
    // this submenu.
    QVERIFY(assignment > 0);
    QCOMPARE(flatten(*menu, 99, assignment), expected);
    if (type == 1 || type == 2) {
        QCOMPARE(flatten(*menu, 99, menu->findSubMenu(QStringLiteral("Subdivision Weight"))),
                 QStringList({"[HxPGSetSubDWeightAction]"}));
    }
}

void TestContextMenu::chosenAssignments()
{
    m_tool->setNode(m_scene.figure);
    // Each assignment that takes effect must emit the signal once. The count goes to 1 and 2,
    // stays at 2 for the ids without effect, and reaches 5 after three vertex assignments.
    QSignalSpy grouping(m_tool, &HxPolygonGroupEditorTool::groupingChanged);

    // The second surface of the list gets the selected facets.
    m_scene.select(0, {0, 1});
    auto menu = menuAt(QPoint(2, 2));
    menu->activateItem(idOf(*menu, QStringLiteral("Skin"), QStringLiteral("Assign To Surface")));
    // The assignment adds to the surface: the selected facets 0 and 1 join 3, 4 and 5, which Skin
    // already held.
    QCOMPARE(m_scene.mesh->getMaterialGroup(m_scene.shape->findMaterialIndex(QStringLiteral("Skin")))->getIndices(),
             QVector<int>({0, 1, 3, 4, 5}));
    QCOMPARE(grouping.count(), 1);

    menu->activateItem(idOf(*menu, QStringLiteral("Left"), QStringLiteral("Assign To Region")));
    QCOMPARE(m_scene.shape->getGeometryRegion()->findRegion(QStringLiteral("Left"))->getNumRegionFacetIndices(), 3);
    QCOMPARE(grouping.count(), 2);

    // An id that no list holds, and the id of a submenu, do nothing.
    menu->activateItem(9999);
    menu->activateItem(menu->findSubMenu(QStringLiteral("Geometry Assignment")));
    QCOMPARE(grouping.count(), 2);

    // As Reference and As Participant fill their own lists.
    m_tool->setSelectionGeometryType(2);
    m_scene.select(2, {9, 10});
    // The earlier menu was built for facets and offers no vertex groups, so the switch to vertices
    // needs a new one.
    menu = menuAt(QPoint(2, 2));
    menu->activateItem(idOf(*menu, QStringLiteral("Hands"), QStringLiteral("Assign To Rigidity Group As Reference")));
    HxRigidityGroup* hands = m_scene.shape->findRigidityGroup(QStringLiteral("Hands"));
    QCOMPARE(hands->getReferenceVertexIndexes(), QVector<int>({4, 7, 9, 10}));
    QCOMPARE(hands->getRigidVertexIndexes(), QVector<int>({0, 3}));
    // An assignment leaves the selection alone: vertices 9 and 10 are selected once, then join the
    // reference list, the participants and the set Tips in turn.
    menu->activateItem(idOf(*menu, QStringLiteral("Hands"), QStringLiteral("Assign To Rigidity Group As Participant")));
    QCOMPARE(hands->getRigidVertexIndexes(), QVector<int>({0, 3, 9, 10}));
    menu->activateItem(idOf(*menu, QStringLiteral("Tips"), QStringLiteral("Assign To Selection Set")));
    QCOMPARE(m_scene.shape->findVertexSelectionGroup(QStringLiteral("Tips"))->getIndices(), QVector<int>({9, 10, 12, 13}));
    QCOMPARE(grouping.count(), 5);
}

void TestContextMenu::optionsMenu()
{
    HxActionMenu menu;
    // This menu holds actions but no group names, so its content does not depend on the groups in
    // the scene. The test sets no node before building it.
    m_tool->buildOptionsMenu(&menu);
    QCOMPARE(flatten(menu),
             QStringList({"Selection Type:", "  [Hx3DBrushFacetSelectionTypeAction]", "  [Hx3DBrushEdgeSelectionTypeAction]",
                          "  [Hx3DBrushVertexSelectionTypeAction]", "Geometry Editing:",
                          "  [HxPGMergeFollowerFacetsAction]", "  -", "  [HxFacetSelReverseWindingOrderAction]",
                          "  [HxFacetSelRotateWindingOrderAction]", "  -", "  [HxPGDeleteSelectedFacetsAction]",
                          "  [HxPGDeleteHiddenFacetsAction]", "  [HxPGDeleteUnusedVerticesAction]", "Geometry Assignment:",
                          "  [HxPGECreateFaceGroupAction]", "  [HxPGECreateFaceGroupFromSelectionAction]", "  -",
                          "  [HxPGECreateMaterialGroupAction]", "  [HxPGECreateMaterialGroupFromSelectionAction]", "  -",
                          "  [HxPGECreateRegionGroupAction]", "  [HxPGECreateRegionGroupFromSelectionAction]", "  -",
                          "  [HxFSRegionEditorAction]", "  -", "  [HxPGECreateSelectionGroupAction]",
                          "  [HxPGECreateSelectionGroupFromSelectionAction]", "  -", "  [HxPGECreateRigidityGroupAction]",
                          "  [HxPGECreateRigidityGroupFromSelectionAction]", "  -", "  [HxPGEditRigidityGroupsAction]", "  -",
                          "  [HxPGECreateRigidFollowNodeFromSelectionAction]", "  [HxPGESetRigidFollowReferenceAction]", "  -",
                          "  [HxPGESetGraftTargetFacesAction]", "  [HxPGESetAutoHideFacesAction]"}));
    // The same whatever the selection type.
    m_tool->setSelectionGeometryType(2);
    HxActionMenu again;
    m_tool->buildOptionsMenu(&again);
    QCOMPARE(flatten(again), flatten(menu));
}

// The class with Q_OBJECT is defined in this .cpp file, so the generated .moc file has to be
// included after it.
QTEST_MAIN(TestContextMenu)
#include "tst_contextmenu.moc"
