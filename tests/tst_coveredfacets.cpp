// Finding the facets of a body that a fitted garment covers: a sleeve over an
// arm (inside yes, the hand and the arm under a hole no, the distance limit,
// both meshes as drawn and where their nodes stand), the sample scene's shirt
// against the torso facets its height span takes, Tools > Find Covered
// Facets... in hxhost (greyed with the reason, the dialog, one undo step,
// either figure deleted while the dialog is open) and the script call.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "app/hxcoveredfacetscommand.h"
#include "app/hxhostwindow.h"
#include "app/hxsamplescene.h"
#include "app/hxscripthost.h"

#include <hx/hxapp.h>
#include <hx/hxcoveredfacets.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxmorph.h>
#include <hx/hxobject.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxproperty.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScriptEngine>
#include <QStatusBar>
#include <QtMath>
#include <QtTest>

#include <memory>

namespace {
// An arm along x with a sleeve over it, both open tubes of c_around facets
// round with rings every 5 cm:
//
//   x:       -5    0         20     35         55   60           80
//   sleeve    |====|==========|hole |===========|                    radius 6 (rows 0..11)
//   arm            |--------------------------------|----hand-----|  radius 4 (rows 0..15)
//
// Arm facet = row * c_around + segment, row r spanning x 5r..5r+5; the hand
// is rows 12..15. The hole leaves out the sleeve's facets of segments 0..2 in
// its rows 5..7 (x 20..35), above the arm's rows 4..6.
constexpr int c_around = 16;
// Rows of 5 cm from x 0, so the arm ends at x 80, 25 past the sleeve's end at x 55. c_armRows *
// c_around = 256 facets is also the total that progressAndStop() expects to be told.
constexpr int c_armRows = 16;
// Shared by build(), which leaves these segments out of the sleeve, and expected(), which leaves
// them out of the arm's result; the two agree only while both use it.
constexpr int c_holeSegments = 3;

// Posted events are delivered first and then the rest of the queue is processed, so the checks
// after a command see whatever it left queued.
void flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A tube along x from `x0`, `rows` rings of facets 5 apart, wound outwards; `keep(row, segment)` false leaves a facet out.
HxFacetMesh* tube(const QString& name, float x0, int rows, float radius, const std::function<bool(int, int)>& keep = {})
{
    // Vertices come first, because facets name them by number. Vertex number = ring * c_around +
    // segment, the same for a tube with a hole as for a whole one.
    auto* mesh = new HxFacetMesh(name);
    mesh->beginEdit(true);
    // One ring more than there are facet rows: 16 rows need 17 rings, 272 vertices. The seam has
    // no doubled vertices; the last segment wraps round to the first.
    for (int r = 0; r <= rows; ++r) {
        for (int a = 0; a < c_around; ++a) {
            const float angle = 2.0f * float(M_PI) * a / c_around;
            mesh->addVertex(QVector3D(x0 + 5.0f * r, radius * std::cos(angle), radius * std::sin(angle)));
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int a = 0; a < c_around; ++a) {
            // A facet left out shifts the number of the ones after it, so row * c_around + segment
            // holds only for a tube made without `keep`, here the arm. The vertices stay: inside
            // the sleeve's hole four of them are used by no facet.
            if (keep && !keep(r, a))
                continue;
            // The modulo closes the ring: row 0, segment 15 gives v0 = 15, v1 = 0 and the facet 15
            // 0 16 31. Going round by rising angle first and then along +x makes the normal point
            // away from the axis; swapping v0 and v1 would turn the tube inside out.
            const int v0 = r * c_around + a, v1 = r * c_around + (a + 1) % c_around;
            mesh->addFacet(v0, v1, v1 + c_around, v0 + c_around);
        }
    }
    mesh->finishEdit();
    return mesh;
}

// Wraps a mesh the way the library expects to find it: mesh in a facet shape, shape in an object,
// object on a figure. meshOf() walks the same chain back.
HxFigure* figureOf(const QString& name, HxFacetMesh* mesh)
{
    auto* object = new HxObject(name);
    object->addShape(new HxFacetShape(QStringLiteral("Default"), mesh));
    auto* figure = new HxFigure(name);
    figure->setObject(object);
    return figure;
}

// The arm and sleeve pair most cases here start from, with the arm's facets that the sleeve should
// be found to cover.
struct Sleeve
{
    HxFigure* arm = nullptr;
    HxFigure* sleeve = nullptr;

    static Sleeve build(HxScene* scene, float sleeveRadius)
    {
        Sleeve s;
        s.arm = figureOf(QStringLiteral("Arm"), tube(QStringLiteral("Arm"), 0.0f, c_armRows, 4.0f));
        // Twelve rows from x -5 end at x 55. Sleeve row 5 begins at -5 + 5 * 5 = 20, so leaving
        // out rows 5..7 opens the hole over x 20..35.
        s.sleeve = figureOf(QStringLiteral("Sleeve"), tube(QStringLiteral("Sleeve"), -5.0f, 12, sleeveRadius, [](int r, int a) {
                                return !(r >= 5 && r <= 7 && a < c_holeSegments);
                            }));
        scene->addNode(s.arm);
        scene->addNode(s.sleeve);
        // Following the arm is what makes the sleeve a fitted figure. find() is handed the sleeve
        // alone and reaches the arm through this link.
        s.sleeve->setFollowTarget(s.arm);
        return s;
    }

    // Arm rows 0..10 lie under the sleeve, but for those under the hole.
    static QVector<int> expected()
    {
        // Built in rising facet order, because comparing two QVectors compares their order too.
        // Row 10 spans x 50..55 and is the last under the sleeve. Of 11 * 16 = 176 facets the 3 *
        // 3 under the hole go, which leaves 167.
        QVector<int> facets;
        for (int r = 0; r <= 10; ++r) {
            for (int a = 0; a < c_around; ++a) {
                if (!(r >= 4 && r <= 6 && a < c_holeSegments))
                    facets.append(r * c_around + a);
            }
        }
        return facets;
    }
};

// The base mesh, on which facet numbers and flags are kept. Only for a node whose current shape is
// a facet shape: the result of the cast is used straight away.
HxFacetMesh* meshOf(const HxNode* node)
{
    return qobject_cast<HxFacetShape*>(HxShape::getCurrentShapeForNode(node))->getFacetMesh();
}

// Clicks the button itself, so the dialog's own accept or reject handling runs as it would for a
// user. The dialog must have a button box that holds the button asked for.
void pressButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}
} // namespace

// init() gives each test a new environment, so nodes, selections and undo steps do not carry over
// from one test to the next.
class TestCoveredFacets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sleeveOverArm_data();
    void sleeveOverArm();
    void whyUnavailable();
    void progressAndStop();
    void sampleShirtCoversItsTorso();
    void commandInTheWindow();
    void figureDeletedWhileDialogOpen_data();
    void figureDeletedWhileDialogOpen();
    void scriptFindsAndRefuses();

private:
    // The host window with the plug-in's tool active and the sample scene, the shirt selected.
    void openSampleWindow(HxHostWindow& window, HxPluginManager& plugins);
    // Puts the Tools menu in *menu, or null when the bar has none, and returns the command's
    // action, which may be null as well; commandInTheWindow() checks both before it goes on.
    QAction* findCommand(HxHostWindow& window, QMenu** menu);

    std::unique_ptr<HxTestEnvironment> m_env;
};

void TestCoveredFacets::initTestCase()
{
    // Set once, before a test makes its widgets. The application takes ownership of the style, so
    // it is not deleted here.
    QApplication::setStyle(new HxStyle);
}

void TestCoveredFacets::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
}

void TestCoveredFacets::cleanup()
{
    // A test must not leave an answer waiting: it would be given to a dialog of the next test.
    QCOMPARE(HxModalAnswer::pending(), 0);
    m_env.reset();
}

void TestCoveredFacets::sleeveOverArm_data()
{
    QTest::addColumn<float>("sleeveRadius");
    QTest::addColumn<float>("distance");
    QTest::addColumn<QVector3D>("armAt");
    QTest::addColumn<QVector3D>("sleeveAt");
    QTest::addColumn<double>("inflate");
    QTest::addColumn<int>("armLevel");
    // True asks for exactly Sleeve::expected(), false for an empty result; no row here expects
    // something in between.
    QTest::addColumn<bool>("covers");

    // A default QVector3D is the origin.
    const QVector3D here;
    const QVector3D away(0, 20, 0);
    QTest::addRow("loose sleeve") << 6.0f << 5.0f << here << here << 0.0 << 0 << true;
    // The arm pokes through a sleeve too tight for it: that is what hiding its facets mends.
    QTest::addRow("arm poking through") << 3.6f << 5.0f << here << here << 0.0 << 0 << true;
    // The gap between the two stays as it was, so the result must too: distances are taken where
    // the nodes stand, and a common move cancels out.
    QTest::addRow("both moved together") << 6.0f << 5.0f << away << away << 0.0 << 0 << true;
    // The arm is drawn with more facets than its base mesh has, yet the numbers expected are those
    // of the base mesh, the only ones a selection can use.
    QTest::addRow("arm subdivided") << 6.0f << 5.0f << here << here << 0.0 << 1 << true;
    // The gap is 6 - 4 = 2, so a limit of 1.5 does not reach the sleeve.
    QTest::addRow("nearer than the gap") << 6.0f << 1.5f << here << here << 0.0 << 0 << false;
    // The gap is 12 - 4 = 8, past the limit of 5.
    QTest::addRow("sleeve beyond the distance") << 12.0f << 5.0f << here << here << 0.0 << 0 << false;
    // The sleeve's lowest point is at y 20 - 6 = 14 and the arm's highest at y 4. They are 10
    // apart, twice the limit, though the meshes in their own coordinates still fit.
    QTest::addRow("sleeve moved off the arm") << 6.0f << 5.0f << here << away << 0.0 << 0 << false;
    // Drawn as its morph makes it: twice as wide, beyond the distance.
    QTest::addRow("sleeve morphed wide") << 6.0f << 5.0f << here << here << 1.0 << 0 << false;
    // The morph is on the sleeve in every row; this one names the case where it is there at value
    // 0 and must change nothing.
    QTest::addRow("sleeve morph dialled out") << 6.0f << 5.0f << here << here << 0.0 << 0 << true;
}

void TestCoveredFacets::sleeveOverArm()
{
    QFETCH(float, sleeveRadius);
    QFETCH(float, distance);
    QFETCH(QVector3D, armAt);
    QFETCH(QVector3D, sleeveAt);
    QFETCH(double, inflate);
    QFETCH(int, armLevel);
    QFETCH(bool, covers);

    Sleeve s = Sleeve::build(m_env->scene(), sleeveRadius);
    s.arm->setWSPos(armAt);
    s.sleeve->setWSPos(sleeveAt);
    s.arm->getObject()->setSubDivisionLevel(armLevel);
    // A morph that doubles the sleeve's radius, dialled to `inflate`.
    const HxFacetMesh* sleeveMesh = meshOf(s.sleeve);
    auto* morph = new HxMorph(QStringLiteral("Wide"));
    QVector<int> vertices;
    QVector<float> offsets;
    // Three offsets for each vertex, in the order of `vertices`. Each is the vertex's own y and z,
    // so at value v the radius becomes 6 * (1 + v). A vertex at (0, 6, 0) goes to (0, 12, 0) at
    // 1.0, which leaves the arm 8 away, beyond the limit of 5.
    for (int v = 0; v < sleeveMesh->getNumVertices(); ++v) {
        const QVector3D p = sleeveMesh->getVertex(v);
        vertices << v;
        offsets << 0.0f << p.y() << p.z();
    }
    morph->setDeltas(vertices, offsets);
    s.sleeve->getObject()->addModifier(morph);
    morph->getValueControl()->setValue(inflate);
    // A hidden facet counts as any other.
    meshOf(s.arm)->setFacetsHidden({0}, true);

    // Facet 0, hidden just above, is the first entry of expected(), so passing over hidden facets
    // would fail the covered rows.
    const QVector<int> found = HxCoveredFacets::find(*s.sleeve, distance);
    QCOMPARE(found, covers ? Sleeve::expected() : QVector<int>());
}

void TestCoveredFacets::whyUnavailable()
{
    // One scene gives both answers: an empty reason means the command can run, and any other text
    // is what the user is shown.
    Sleeve s = Sleeve::build(m_env->scene(), 6.0f);
    auto* prop = new HxNode(QStringLiteral("Prop"));
    m_env->scene()->addNode(prop);
    auto* bare = new HxFigure(QStringLiteral("Bare"));
    m_env->scene()->addNode(bare);
    const struct
    {
        const HxNode* node;
        QString reason;
    } rows[] = {
        {nullptr, "Select a fitted figure first."},
        {prop, "Select a fitted figure first."},
        {s.arm, "Arm is not fitted to a figure: it follows none."},
        {s.sleeve, ""},
        {s.sleeve->addBone(QStringLiteral("elbow")), ""},
    };
    // The bone row shows that a part of a fitted figure stands for the figure: it has no follow
    // target of its own set here, and still gets no reason.
    for (const auto& r : rows)
        QCOMPARE(HxCoveredFacets::unavailableReason(r.node), r.reason);
    // With a target to follow, the first objection is met and the next one shows: the figure
    // itself has nothing to cover with.
    bare->setFollowTarget(s.arm);
    QCOMPARE(HxCoveredFacets::unavailableReason(bare), QStringLiteral("Bare has no facet mesh."));
    // Now the sleeve has its mesh, but the figure it follows has none. The text names both, since
    // the one at fault is not the one selected.
    s.sleeve->setFollowTarget(bare);
    QCOMPARE(HxCoveredFacets::unavailableReason(s.sleeve), QStringLiteral("Bare, which Sleeve follows, has no facet mesh."));
    // find() called in spite of a reason returns an empty result; it does not depend on the caller
    // having asked unavailableReason() first.
    QVERIFY(HxCoveredFacets::find(*s.sleeve, 5.0f).isEmpty());
}

void TestCoveredFacets::progressAndStop()
{
    Sleeve s = Sleeve::build(m_env->scene(), 6.0f);
    QVector<int> told;
    // Starts true, so the check below passes only if find() itself writes false after a full run.
    bool stopped = true;
    QCOMPARE(HxCoveredFacets::find(*s.sleeve, 5.0f, [&](int done, int total) { told << done << total; return true; }, &stopped),
             Sleeve::expected());
    QVERIFY(!stopped);
    // `told` holds done and total in turn. The last pair must be 256, 256: the total counts the
    // arm's facets, not the sleeve's, and progress reaches the end.
    QCOMPARE(told.mid(told.size() - 2), QVector<int>({c_armRows * c_around, c_armRows * c_around}));
    // Stopped: nothing found, and it says so.
    QVERIFY(HxCoveredFacets::find(*s.sleeve, 5.0f, [](int, int) { return false; }, &stopped).isEmpty());
    // It was false after the first run, so this true comes from the second call. It tells a
    // stopped search apart from one that found nothing.
    QVERIFY(stopped);
}

void TestCoveredFacets::sampleShirtCoversItsTorso()
{
    hxBuildSampleScene(m_env->scene());
    auto* shirt = qobject_cast<HxFigure*>(m_env->scene()->findNode(QStringLiteral("Shirt")));
    QVERIFY(shirt);
    // Facet numbers from the hand list and from find() both refer to this mesh, that of the figure
    // the shirt follows.
    const HxFacetMesh* body = meshOf(shirt->getFollowTarget());
    // By hand: the torso facets whose corners all lie within the shirt's height span.
    const QVector<int> hand = shirt->getFollowTargetHiddenFaces();
    QVERIFY(!hand.isEmpty());
    // The rings at the shirt's border: those its hem and collar cross (some
    // corners within its height span, some out) and the rings beside them.
    const float y0 = 0.95f * hxSampleSceneUnit, y1 = 1.75f * hxSampleSceneUnit;
    QSet<int> crossing;
    // A facet crosses the border when some of its corners are in the span, but not all. The 1e-3
    // margin counts a corner that lies on the hem or collar height as inside, so rounding cannot
    // turn a ring just inside into a crossing one.
    for (int f = 0; f < body->getNumFacets(); ++f) {
        const HxFacet& facet = body->getFacet(f);
        int in = 0;
        for (int k = 0; k < facet.getNumVertices(); ++k) {
            const float y = body->getVertex(facet.m_vertIndices[k]).y();
            in += y >= y0 - 1e-3f && y <= y1 + 1e-3f ? 1 : 0;
        }
        if (in > 0 && in < facet.getNumVertices())
            crossing.insert(f);
    }
    // One ring of 48 facets at the hem and one at the collar. A sample scene with other
    // proportions fails here, before the comparison below loses its meaning.
    QCOMPARE(crossing.size(), 2 * 48);
    // The border is widened by one step: a facet belongs to it if it shares a vertex with a
    // crossing facet, and that includes the crossing facets themselves.
    QSet<int> borderVertices;
    for (int f : crossing) {
        for (int k = 0; k < body->getFacet(f).getNumVertices(); ++k)
            borderVertices.insert(body->getFacet(f).m_vertIndices[k]);
    }
    QSet<int> border;
    for (int f = 0; f < body->getNumFacets(); ++f) {
        for (int k = 0; k < body->getFacet(f).getNumVertices(); ++k) {
            if (borderVertices.contains(body->getFacet(f).m_vertIndices[k]))
                border.insert(f);
        }
    }
    // The two crossing rings and the two next to them that the hand list takes, which are the 14 -
    // 12 rings named further down.
    QCOMPARE(border.size(), 4 * 48);

    const QVector<int> found = HxCoveredFacets::find(*shirt, HxCoveredFacets::c_defaultDistance);
    const QSet<int> foundSet(found.cbegin(), found.cend());
    const QSet<int> handSet(hand.cbegin(), hand.cend());
    // The facets that only one of the two lists has, less the border. By distance or by height the
    // rings at the hem and collar may come out differently; away from them the lists must agree
    // exactly.
    const QSet<int> offBorder = ((foundSet - handSet) + (handSet - foundSet)) - border;
    QVERIFY2(offBorder.isEmpty(), qPrintable(QStringLiteral("%1 facets differ off the border rings").arg(offBorder.size())));
    // Not by finding nothing: the hand takes 14 rings, 12 of them off the border.
    QCOMPARE((foundSet - border).size(), 12 * 48);
}

QAction* TestCoveredFacets::findCommand(HxHostWindow& window, QMenu** menu)
{
    *menu = nullptr;
    // Compares the text with its mnemonic mark, so a menu titled plain \"Tools\" is not taken.
    // commandInTheWindow() counts both spellings to catch a second menu.
    for (QAction* a : window.menuBar()->actions()) {
        if (a->text() == QLatin1String("&Tools"))
            *menu = a->menu();
    }
    // Looked up by object name through the whole window, not through the menu, so a test can check
    // separately that the menu holds it.
    return window.findChild<QAction*>(QStringLiteral("HxHostFindCoveredFacetsAction"));
}

void TestCoveredFacets::openSampleWindow(HxHostWindow& window, HxPluginManager& plugins)
{
    QString error;
    QVERIFY2(plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error), qPrintable(error));
    // The order matters: the plug-in has to be loaded and installed before its tool can be
    // activated by name.
    window.installPlugins(plugins);
    QVERIFY(window.getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool")));
    hxBuildSampleScene(hxScene);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    flush();
    // Last, so that building the scene leaves nothing to undo, and a step found later was made by
    // the test or the command.
    hxApp->getUndoStack()->reset();
}

void TestCoveredFacets::commandInTheWindow()
{
    HxHostWindow window;
    HxPluginManager plugins;
    openSampleWindow(window, plugins);
    QMenu* tools = nullptr;
    QAction* command = findCommand(window, &tools);
    QVERIFY(command && tools && tools->actions().contains(command));
    // One Tools menu: the plug-in's tool first, the command after a separator.
    int toolsMenus = 0;
    // The mark is removed first, so \"Tools\" and \"&Tools\" count alike: a plug-in menu and a
    // host menu side by side would give 2.
    for (QAction* a : window.menuBar()->actions())
        toolsMenus += a->text().remove(QLatin1Char('&')) == QLatin1String("Tools") ? 1 : 0;
    QCOMPARE(toolsMenus, 1);
    const QList<QAction*> items = tools->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.first()->objectName(), QStringLiteral("HxPolygonGroupEditorToolAction"));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items.last(), command);
    // Kept to check later that the tool turns to the body when the command selects it.
    auto* tool = qobject_cast<HxPolygonSelectionTool*>(window.getViewportMgr()->getActiveTool());
    QVERIFY(tool);
    HxNode* shirt = hxScene->findNode(QStringLiteral("Shirt"));
    HxNode* body = hxScene->findNode(QStringLiteral("Mannequin"));

    // Greyed, with the reason, until a fitted figure is selected.
    const struct
    {
        HxNode* node;
        QString reason;
    } greyed[] = {{nullptr, "Select a fitted figure first."}, {body, "Mannequin is not fitted to a figure: it follows none."}};
    // The menu is never opened, so aboutToShow is emitted by hand; that is when the command works
    // out whether it can run. The row with a null node leaves nothing selected.
    for (const auto& g : greyed) {
        hxScene->selectAllNodes(false);
        if (g.node)
            g.node->select(true);
        emit tools->aboutToShow();
        QVERIFY(!command->isEnabled());
        QCOMPARE(command->statusTip(), g.reason);
    }
    // The last row above left the body selected; with the shirt selected too, the command must
    // become available.
    shirt->select(true);
    emit tools->aboutToShow();
    QVERIFY2(command->isEnabled(), qPrintable(command->statusTip()));

    // A selection of its own on the body, which the result replaces and undo brings back.
    HxFacetMesh* mesh = meshOf(body);
    mesh->setElementsSelected(HxFacetMesh::FacetElements, {0, 1, 2}, true);
    // Drops whatever step the selection just made, so that the only one on the stack after the
    // command is the command's.
    hxApp->getUndoStack()->reset();
    const QVariantList before = mesh->getSelectedElements(HxFacetMesh::FacetElements);
    // The same call at the same distance as the dialog's default, so the test compares the command
    // with the search and does not repeat the expected facets by hand.
    QVector<int> expected = HxCoveredFacets::find(*qobject_cast<HxSkeleton*>(shirt), HxCoveredFacets::c_defaultDistance);
    QVERIFY(!expected.isEmpty());
    // A hidden facet is found but cannot be selected: the status line says so.
    const int hiddenFacet = expected.takeLast();
    mesh->setFacetsHidden({hiddenFacet}, true);
    hxApp->getUndoStack()->reset();

    QString suffix;
    double shown = 0;
    // trigger() does not return while the dialog is open, so the second function works the dialog
    // from inside its event loop. A modal of another kind is closed, so that the checks fail
    // instead of the test waiting for ever.
    const int opened = HxModalAnswer::whileRunning([&] { command->trigger(); }, [&](QWidget* modal) {
        auto* dialog = qobject_cast<HxCoveredFacetsDlg*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        shown = dialog->getDistanceBox()->value();
        suffix = dialog->getDistanceBox()->suffix();
        pressButton(dialog, QDialogButtonBox::Ok);
    });
    QCOMPARE(opened, 1);
    QCOMPARE(shown, double(HxCoveredFacets::c_defaultDistance));
    QCOMPARE(suffix, QStringLiteral(" cm"));
    flush();

    // Facets 0, 1 and 2 may appear here only if the search found them: the result replaces the old
    // selection and is not added to it.
    QVariantList selected;
    for (int f : expected)
        selected << f;
    QCOMPARE(mesh->getSelectedElements(HxFacetMesh::FacetElements), selected);
    // The shirt was selected to run the command, but its result is on the body, so both the scene
    // and the tool must now point there.
    QCOMPARE(hxScene->getPrimarySelection(), body);
    QCOMPARE(tool->getCurrentNode(), body);
    const QString status = QStringLiteral("Found %1 facets of Mannequin covered by Shirt (1 of them hidden, so not selected).")
                               .arg(QLocale().toString(expected.size() + 1));
    QCOMPARE(window.statusBar()->findChild<QLabel*>()->text(), status);

    auto* undo = window.findChild<QAction*>(QStringLiteral("HxHostUndoAction"));
    QCOMPARE(undo->text(), QStringLiteral("&Undo Find Covered Facets"));
    // One undo brings back the facets selected before, and the action then greys because nothing
    // is left: the command made a single step, not one for the facets and another for the node.
    undo->trigger();
    flush();
    QCOMPARE(mesh->getSelectedElements(HxFacetMesh::FacetElements), before);
    QVERIFY(!undo->isEnabled());
}

// Deleting either end of the link must stop the command: the figure it was started on, or the one
// whose facets it would select.
void TestCoveredFacets::figureDeletedWhileDialogOpen_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addRow("the figure") << QStringLiteral("Shirt");
    QTest::addRow("its follow target") << QStringLiteral("Mannequin");
}

void TestCoveredFacets::figureDeletedWhileDialogOpen()
{
    QFETCH(QString, deleted);
    hxApp->setShowPrompts(true);
    HxHostWindow window;
    HxPluginManager plugins;
    openSampleWindow(window, plugins);
    QMenu* tools = nullptr;
    QAction* command = findCommand(window, &tools);
    hxScene->findNode(QStringLiteral("Shirt"))->select(true);
    emit tools->aboutToShow();
    QVERIFY(command->isEnabled());
    // Turns null in the row that deletes the Mannequin, which the check after the dialog relies
    // on.
    const QPointer<HxNode> body = hxScene->findNode(QStringLiteral("Mannequin"));
    const QVariantList before = meshOf(body)->getSelectedElements(HxFacetMesh::FacetElements);

    QString warning;
    bool dialogClosedItself = false;
    // Called for two modals in turn: the command's dialog, where the node is deleted, and then the
    // message box that reports it.
    const int opened = HxModalAnswer::whileRunning([&] { command->trigger(); }, [&](QWidget* modal) {
        if (auto* dialog = qobject_cast<HxCoveredFacetsDlg*>(modal)) {
            // The deletion may close the dialog and destroy it as well, so it is looked at only
            // through this guard afterwards.
            QPointer<HxCoveredFacetsDlg> guard = dialog;
            HxNode* node = hxScene->findNode(deleted);
            // Taken out of the scene before it is deleted, so the scene does not hold a node that
            // no longer exists.
            hxScene->takeNode(node);
            delete node;
            // Checked straight after the deletion: the dialog has to go at once and not wait for a
            // button.
            dialogClosedItself = !guard || !guard->isVisible();
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            warning = box->text();
            box->close();
        } else {
            modal->close();
        }
    });
    QCOMPARE(opened, 2);
    QVERIFY(dialogClosedItself);
    QCOMPARE(warning, QStringLiteral("%1 was deleted while the dialog was open. Nothing was changed.").arg(deleted));
    // Only the row that deletes the Shirt leaves a body to compare.
    if (body)
        QCOMPARE(meshOf(body)->getSelectedElements(HxFacetMesh::FacetElements), before);
    QVERIFY(!hxApp->getUndoStack()->canUndo());
    // The command greys again: the selection it needs is gone.
    emit tools->aboutToShow();
    QVERIFY(!command->isEnabled());
}

void TestCoveredFacets::scriptFindsAndRefuses()
{
    hxBuildSampleScene(m_env->scene());
    HxPluginManager plugins;
    QScriptEngine engine;
    // No host window is made in this test; the script call has to work without one.
    hxSetUpScriptEngine(engine, nullptr, plugins);
    // Returns the script's value as text, or the error's text if it was not caught, so a broken
    // script shows up in the comparison instead of as an empty result.
    auto run = [&](const QString& script) {
        const QScriptValue value = engine.evaluate(script);
        return engine.hasUncaughtException() ? engine.uncaughtException().toString() : value.toString();
    };
    // The catch turns the error into a string, so its type, such as RangeError, is compared
    // together with its message.
    const QString call = QStringLiteral("try { Host.findCoveredFacets(%1) } catch (e) { String(e) }");
    const struct
    {
        QString args, error;
    } refused[] = {
        {"'Nobody'", "ReferenceError: Host.findCoveredFacets: there is no node \"Nobody\"."},
        {"'Mannequin'", "TypeError: Host.findCoveredFacets: Mannequin is not fitted to a figure: it follows none."},
        {"'Shirt', {distanse: 5}", "ReferenceError: Host.findCoveredFacets: no key \"distanse\"; the keys are distance."},
        {"'Shirt', {distance: -1}", "RangeError: Host.findCoveredFacets: distance must be a number above 0."},
        {"'Shirt', {distance: 'far'}", "RangeError: Host.findCoveredFacets: distance must be a number above 0."},
    };
    HxFacetMesh* mesh = meshOf(m_env->scene()->findNode(QStringLiteral("Mannequin")));
    // A refused call must also leave the body's selection empty, so arguments have to be checked
    // before anything is selected. A misspelt key is refused too: ignoring it would quietly use
    // the default distance.
    for (const auto& r : refused) {
        QCOMPARE(run(call.arg(r.args)), r.error);
        QVERIFY(mesh->getSelectedElements(HxFacetMesh::FacetElements).isEmpty());
    }

    auto* shirt = qobject_cast<HxSkeleton*>(m_env->scene()->findNode(QStringLiteral("Shirt")));
    const QVector<int> expected = HxCoveredFacets::find(*shirt, HxCoveredFacets::c_defaultDistance);
    // The call's value is the number of facets found. None is hidden here, so the selection has
    // the same size.
    QCOMPARE(run(call.arg("'Shirt'")), QString::number(expected.size()));
    QCOMPARE(mesh->getSelectedElements(HxFacetMesh::FacetElements).size(), expected.size());
    // Nearer than the shirt sits: only where the belly crosses it. A bone names its figure.
    const int near = HxCoveredFacets::find(*shirt, 0.5f).size();
    QVERIFY(near < expected.size());
    QCOMPARE(run(call.arg("'shirtChest', {distance: 0.5}")), QString::number(near));
    // Fewer than the call before selected, so a second call replaces the first one's selection;
    // adding to it would keep the larger count.
    QCOMPARE(mesh->getSelectedElements(HxFacetMesh::FacetElements).size(), near);
}

QTEST_MAIN(TestCoveredFacets)
#include "tst_coveredfacets.moc"
