/*
 * Builds the Select menu of the main window and runs its commands on the active selection tool.
 * The constructor enters each command in a table with the element types it takes; a trigger
 * fetches the tool anew, hands it the settings through configure and then calls the command. The
 * More and Less mode, the Linked borders and the angle limit live in this menu, while the mirror
 * axis lives in the tool and is read back from it. updateStates walks the table before the menu
 * shows, greying out what cannot run and giving the reason in the status tip.
 */
#include "app/hxselectmenu.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxhostactions.h>
#include <hx/hxselectops.h>
#include <hx/hxshape.h>

#include <QActionGroup>
#include <QCursor>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {
using Tool = HxPolygonSelectionTool;
// One bit per element type, so that an entry can take several: with type 1 for edges, 1 << 1 is 2,
// and c_edges | c_vertices is 2 | 4 = 6.
constexpr int c_facets = 1 << HxFacetMesh::FacetElements;
constexpr int c_edges = 1 << HxFacetMesh::EdgeElements;
constexpr int c_vertices = 1 << HxFacetMesh::VertexElements;
constexpr int c_anyType = c_facets | c_edges | c_vertices;
// Similar compares within this angle (degrees) or this fraction of a size.
constexpr double c_similarAngle = 10.0;
constexpr double c_similarFraction = 0.1;
} // namespace

struct HxSelectMenu::Entry
{
    QAction* action;
    // The element types it takes (bits 1 << type), and why not another.
    int types;
    // Must have text when types leaves a type out: updateStates disables on a non-empty reason, so
    // an empty one would leave the action enabled.
    QString otherType;
    // Needs a tool that picks under the cursor.
    bool picks = false;
};

struct HxSelectMenu::Private
{
    // Guarded: it reads as null once the viewport is gone, which selectLinkedUnderCursor checks.
    QPointer<Hx3DViewport> viewport;
    std::vector<Entry> entries;
    QAction* throughEdges = nullptr;
    std::vector<std::pair<QAction*, int>> delimiters;
    QActionGroup* axes = nullptr;
    // In degrees. Kept here between dialogs; it reaches the tool with the next command that runs
    // configure.
    double angleLimit = 30.0;

    // Hands the menu's settings to the tool.
    void configure(Tool* tool) const
    {
        tool->setGrowMode(throughEdges->isChecked() ? HxSelectOps::ThroughEdges : HxSelectOps::ThroughVertices);
        int bits = 0;
        for (const auto& d : delimiters)
            bits |= d.first->isChecked() ? d.second : 0;
        tool->setLinkedDelimiters(bits);
        tool->setLinkedAngleLimit(angleLimit);
    }
};

// The commands are added before the Settings actions they depend on exist. That works because
// configure reads throughEdges and the delimiters when a command is triggered, not while the menu
// is being built.
HxSelectMenu::HxSelectMenu(QMainWindow* window, Hx3DViewport* viewport) : QObject(window), d(std::make_unique<Private>())
{
    d->viewport = viewport;
    m_menu = window->menuBar()->addMenu(tr("&Select"));
    m_menu->setObjectName(QStringLiteral("HxHostSelectMenu"));
    connect(m_menu, &QMenu::aboutToShow, this, &HxSelectMenu::updateStates);

    // Adds one command to a menu and to the table. The trigger takes a copy of run, as it outlives
    // this constructor, and looks the tool up each time because the active tool can change while
    // the menu stays.
    auto add = [this](QMenu* menu, const QString& text, const char* name, const QKeySequence& keys, const QString& tip,
                      int types, const QString& otherType, std::function<void(Tool*)> run) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        a->setStatusTip(tip);
        // The status tip gives way to a reason while the command is disabled, so the original is
        // kept in a property for updateStates to restore.
        a->setProperty("tip", tip);
        connect(a, &QAction::triggered, this, [this, run] {
            Tool* tool = hxActiveSelectionTool();
            if (!tool)
                return;
            // Settings go in before the command, so that it works with what the menu holds now
            // even if the tool became active later.
            d->configure(tool);
            run(tool);
        });
        d->entries.push_back({a, types, otherType});
        return a;
    };
    const QString noFacets = tr("It works on edges and vertices: switch the selection type.");
    add(m_menu, tr("&More"), "HxHostSelectMoreAction", QKeySequence(Qt::CTRL | Qt::Key_Plus),
        tr("Adds the neighbours of the selection."), c_anyType, QString(), [](Tool* t) { t->selectMore(); });
    add(m_menu, tr("&Less"), "HxHostSelectLessAction", QKeySequence(Qt::CTRL | Qt::Key_Minus),
        tr("Deselects the selected elements along the selection's border."), c_anyType, QString(),
        [](Tool* t) { t->selectLess(); });
    m_menu->addSeparator();
    add(m_menu, tr("Lin&ked"), "HxHostSelectLinkedAction", QKeySequence(Qt::CTRL | Qt::Key_L),
        tr("Adds everything connected to the selection, up to the borders chosen in Settings."), c_anyType, QString(),
        [](Tool* t) { t->selectLinked(); });
    QAction* under = add(m_menu, tr("Linked &Under Cursor"), "HxHostSelectLinkedUnderCursorAction", QKeySequence(Qt::Key_L),
                         tr("Adds everything connected to the element under the cursor in the viewport."), c_anyType,
                         QString(), [this](Tool*) { selectLinkedUnderCursor(); });
    // Marks the entry that add has just appended, so it must follow that call with no other add
    // between.
    d->entries.back().picks = true;
    Q_UNUSED(under);
    m_menu->addSeparator();
    add(m_menu, tr("Edge L&oops"), "HxHostSelectLoopsAction", QKeySequence(Qt::ALT | Qt::Key_L),
        tr("Adds the loops through the selected edges (the facet loops across pairs of selected facets); "
           "Alt+click picks one."),
        c_anyType, QString(), [](Tool* t) { t->selectLoops(); });
    add(m_menu, tr("Edge &Rings"), "HxHostSelectRingsAction", QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_L),
        tr("Adds the rings through the selected edges; Ctrl+Alt+click picks one."), c_edges | c_vertices, noFacets,
        [](Tool* t) { t->selectRings(); });
    m_menu->addSeparator();

    QMenu* similar = m_menu->addMenu(tr("S&imilar"));
    similar->setObjectName(QStringLiteral("HxHostSelectSimilarMenu"));
    const QString facetsOnly = tr("It compares facets: switch the selection type to facets.");
    const QString edgesOnly = tr("It compares edges: switch the selection type to edges.");
    const QString verticesOnly = tr("It compares vertices: switch the selection type to vertices.");
    // Each kind with its threshold: degrees for the angle kinds, a fraction for the sizes and 0
    // for those that compare by group or count. The tips are built from the same constants, so 0.1
    // appears as 10%.
    const struct
    {
        QString text;
        const char* name;
        int kind;
        double threshold;
        QString tip;
    } kinds[] = {
        {tr("&Normal"), "HxHostSelectSimilarNormalAction", HxSelectOps::FacetNormal, c_similarAngle,
         tr("Adds the facets facing within %1 degrees of a selected one.").arg(c_similarAngle)},
        {tr("&Area"), "HxHostSelectSimilarAreaAction", HxSelectOps::FacetArea, c_similarFraction,
         tr("Adds the facets whose area is within %1% of a selected one's.").arg(c_similarFraction * 100)},
        {tr("&Face Group"), "HxHostSelectSimilarFaceGroupAction", HxSelectOps::FacetFaceGroup, 0,
         tr("Adds the facets of the face groups of the selected facets.")},
        {tr("&Surface"), "HxHostSelectSimilarSurfaceAction", HxSelectOps::FacetSurface, 0,
         tr("Adds the facets of the surfaces of the selected facets.")},
        {tr("&Length"), "HxHostSelectSimilarLengthAction", HxSelectOps::EdgeLength, c_similarFraction,
         tr("Adds the edges whose length is within %1% of a selected one's.").arg(c_similarFraction * 100)},
        {tr("&Direction"), "HxHostSelectSimilarDirectionAction", HxSelectOps::EdgeDirection, c_similarAngle,
         tr("Adds the edges running within %1 degrees of a selected one.").arg(c_similarAngle)},
        {tr("Number of &Edges"), "HxHostSelectSimilarEdgeCountAction", HxSelectOps::VertexEdgeCount, 0,
         tr("Adds the vertices with as many edges as a selected one.")},
    };
    for (const auto& k : kinds) {
        // The kind decides the element type, and through it both the type bit and the reason shown
        // in other modes: a kind that compares edges gives c_edges and edgesOnly.
        const int type = HxSelectOps::similarKindType(k.kind);
        const int kind = k.kind;
        const double threshold = k.threshold;
        add(similar, k.text, k.name, QKeySequence(), k.tip, 1 << type,
            type == HxFacetMesh::FacetElements ? facetsOnly : type == HxFacetMesh::EdgeElements ? edgesOnly : verticesOnly,
            [kind, threshold](Tool* t) { t->selectSimilar(kind, threshold); });
    }
    // One key for every kind: the submenu at the cursor.
    auto* similarKey = new QAction(tr("Similar..."), window);
    similarKey->setObjectName(QStringLiteral("HxHostSelectSimilarMenuAction"));
    similarKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_G));
    // The action sits in no menu; adding it to the window is what makes its shortcut work.
    window->addAction(similarKey);
    connect(similarKey, &QAction::triggered, this, [this, similar] {
        // Opened this way the submenu does not go through the Select menu's aboutToShow, so the
        // states are brought up to date here.
        updateStates();
        similar->exec(QCursor::pos());
    });
    // A menu shows what follows a tab in the shortcut column, so the key appears beside the
    // submenu though it belongs to another action.
    similar->setTitle(similar->title() + QLatin1Char('\t') + similarKey->shortcut().toString(QKeySequence::NativeText));
    m_menu->addSeparator();
    add(m_menu, tr("Mi&rror"), "HxHostSelectMirrorAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M),
        tr("Selects the mirror partners of the selection in its place, across the axis chosen in Settings."), c_anyType,
        QString(), [](Tool* t) { t->mirrorSelection(false); });
    add(m_menu, tr("Mirror, &Extend"), "HxHostSelectMirrorExtendAction", QKeySequence(),
        tr("Adds the mirror partners of the selection."), c_anyType, QString(), [](Tool* t) { t->mirrorSelection(true); });
    add(m_menu, tr("&Invert"), "HxHostSelectInvertAction", QKeySequence(Qt::CTRL | Qt::Key_I),
        tr("Selects the visible elements that were not selected, and deselects the others."), c_anyType, QString(),
        [](Tool* t) { t->invertSelection(); });
    add(m_menu, tr("&Boundary"), "HxHostSelectBoundaryAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
        tr("From the selected facets: the facets along its border, or its border edges or vertices."), c_anyType,
        QString(), [](Tool* t) { t->selectBoundary(); });
    m_menu->addSeparator();

    QMenu* settings = m_menu->addMenu(tr("Se&ttings"));
    settings->setObjectName(QStringLiteral("HxHostSelectSettingsMenu"));
    d->throughEdges = settings->addAction(tr("More and Less Through &Edges"));
    d->throughEdges->setObjectName(QStringLiteral("HxHostSelectThroughEdgesAction"));
    d->throughEdges->setCheckable(true);
    d->throughEdges->setStatusTip(tr("On: neighbours share an edge. Off: they share a vertex."));
    QMenu* stops = settings->addMenu(tr("Linked &Stops At"));
    const struct
    {
        QString text;
        const char* name;
        int bit;
    } delimiters[] = {
        {tr("&Face Group Borders"), "HxHostLinkedFaceGroupsAction", Tool::LinkedFaceGroups},
        {tr("&Surface Borders"), "HxHostLinkedSurfacesAction", Tool::LinkedSurfaces},
        {tr("&Region Borders"), "HxHostLinkedRegionsAction", Tool::LinkedRegions},
        {tr("&UV Seams"), "HxHostLinkedUvSeamsAction", Tool::LinkedUvSeams},
        {tr("&Weighted Edges"), "HxHostLinkedWeightedEdgesAction", Tool::LinkedWeightedEdges},
        {tr("Sharp &Angles"), "HxHostLinkedAngleAction", Tool::LinkedAngle},
    };
    for (const auto& e : delimiters) {
        QAction* a = stops->addAction(e.text);
        a->setObjectName(QLatin1String(e.name));
        a->setCheckable(true);
        d->delimiters.emplace_back(a, e.bit);
    }
    QAction* angle = settings->addAction(tr("Sharp Angle &Limit..."));
    angle->setObjectName(QStringLiteral("HxHostLinkedAngleLimitAction"));
    angle->setStatusTip(tr("Sets the angle between neighbouring facets above which Linked stops at Sharp Angles."));
    connect(angle, &QAction::triggered, this, [this, window] {
        bool ok = false;
        const double value = QInputDialog::getDouble(window, tr("Sharp Angle Limit"), tr("Degrees:"), d->angleLimit, 0.1,
                                                     180.0, 1, &ok);
        if (ok)
            d->angleLimit = value;
    });
    QMenu* axisMenu = settings->addMenu(tr("Mirror &Axis"));
    d->axes = new QActionGroup(this);
    const char* const axisNames[3] = {"HxHostMirrorXAction", "HxHostMirrorYAction", "HxHostMirrorZAction"};
    for (int axis = 0; axis < 3; ++axis) {
        // Counts up from the letter: 0 gives X, 1 gives Y, 2 gives Z, the same numbers the tool
        // takes as its axis.
        QAction* a = axisMenu->addAction(QString(QChar('X' + axis)));
        a->setObjectName(QLatin1String(axisNames[axis]));
        a->setCheckable(true);
        a->setData(axis);
        d->axes->addAction(a);
        // triggered comes from the user's choice and not from setChecked, so marking the tool's
        // axis in updateStates does not write back to the tool.
        connect(a, &QAction::triggered, this, [axis] {
            if (Tool* tool = hxActiveSelectionTool())
                tool->setMirrorAxis(axis);
        });
    }
    d->axes->actions().constFirst()->setChecked(true);
}

HxSelectMenu::~HxSelectMenu() = default;

void HxSelectMenu::updateStates()
{
    Tool* tool = hxActiveSelectionTool();
    const HxShape* shape = tool ? tool->getCurrentShape() : nullptr;
    const bool mesh = shape && qobject_cast<const HxFacetMesh*>(shape->getGeometry());
    const QString noSubject = !tool ? tr("The active tool does not select facets, edges or vertices.")
                              : !mesh ? tr("Select an object with a mesh first.")
                                      : QString();
    const int type = tool ? tool->getSelectionGeometryType() : 0;
    // The first obstacle found is the one reported: no tool or mesh, then the wrong element type,
    // then a tool that cannot pick. In facet mode, type 0, the test bit is 1, so Edge Rings (2 |
    // 4) fails and shows its otherType text.
    for (const Entry& e : d->entries) {
        QString reason = noSubject;
        if (reason.isEmpty() && !(e.types & (1 << type)))
            reason = e.otherType;
        if (reason.isEmpty() && e.picks && !qobject_cast<Hx3DBrushTool*>(tool))
            reason = tr("The active tool cannot pick an element under the cursor.");
        e.action->setEnabled(reason.isEmpty());
        e.action->setStatusTip(reason.isEmpty() ? e.action->property("tip").toString() : reason);
    }
    // The actions were added in axis order, so the tool's axis, 0 to 2, is also the index in the
    // group.
    if (tool)
        d->axes->actions().at(tool->getMirrorAxis())->setChecked(true);
}

// False without a brush tool, a viewport or an element under the cursor, and when the tool returns
// a negative number; the user gets a hint only where no element was found.
bool HxSelectMenu::selectLinkedUnderCursor()
{
    auto* brush = qobject_cast<Hx3DBrushTool*>(hxActiveSelectionTool());
    Hx3DViewport* viewport = d->viewport;
    if (!brush || !viewport)
        return false;
    const QPoint at = viewport->mapFromGlobal(QCursor::pos());
    const int element = viewport->rect().contains(at)
                            ? brush->elementUnderCursor(viewport, at, brush->getSelectionGeometryType())
                            : -1;
    if (element < 0) {
        hxApp->statusLine(tr("Select Linked: point at the mesh in the viewport, then press L."));
        return false;
    }
    // From the menu action this repeats what the trigger has done; a direct call gets the menu's
    // settings too.
    d->configure(brush);
    return brush->selectLinkedFrom(element) >= 0;
}
