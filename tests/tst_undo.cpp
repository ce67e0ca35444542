// Undo and redo in hxhost: each kind of user gesture, made as a person makes
// it (the mouse in the viewport, the pane's widgets, menu commands and their
// dialogs, an import), becomes one named step that undoes to the scene as it
// was and redoes to the scene as the gesture left it; what the lock and a
// change of topology do to the history; the clean state and the title's mark.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"
#include "hxviewportfixture.h"

#include "app/hxhostwindow.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxaction.h>
#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxcamera.h>
#include <hx/hxcornerattributes.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxfigure.h>
#include <hx/hxmenubutton.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxproperty.h>
#include <hx/hxscene.h>
#include <hx/hxselectionmap.h>
#include <hx/hxshape.h>
#include <hx/hxshapedata.h>
#include <hx/hxstyle.h>
#include <hx/hxundostack.h>
#include <hx/hxundostacklock.h>
#include <hx/hxviewportmgr.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// Delivers the events already posted, then handles whatever else is pending, so that work the host
// queued has run before a test reads the scene, the stack or a title.
void flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The values serve as rows in gestures_data() and as cases in perform(). A new one needs both, and
// a setup branch in gestures() if it acts on something the common scene lacks.
enum Gesture { BrushStroke, Assign, Create, Remove, Rename, Weight, Hide, Import, MorphDial, RigidFollow, AutoHide, Graft, RigidReference };

} // namespace

// Lets a Gesture travel in a QVariant, which addColumn and QFETCH need. The macro specialises a Qt
// template, so it has to stand at global scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Gesture)

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void gestures_data();
    void gestures();
    void stepsUndoInOrder();
    void lockedChangesClearTheirShapesHistory();
    void topologyChangeClearsThatShapesHistory();
    void otherStepsKeepCornersAndSurfaces();
    void cleanStateFollowsTheStack();
    void historyLimitKeepsTheNewest();
    void editMenuNamesTheSteps();

private:
    HxUndoStack* stack() const { return hxApp->getUndoStack(); }
    // Searches the window's whole child tree by object name and type. The result is null when
    // nothing matches, and the callers use it unchecked, so a widget renamed in the pane has to be
    // renamed in these tests too.
    template <class T>
    T* paneWidget(const char* name) const
    {
        return m_window->findChild<T*>(QLatin1String(name));
    }
    HxAction* action(const char* className) const;
    QTreeView* tree() const { return paneWidget<QTreeView>("GeometryEditorTreeView"); }
    QModelIndex row(const QStringList& path) const;
    // What the host holds: the figure's records, the scene's nodes, the figure's selection map.
    QStringList describe() const;
    // Makes the gesture and lets the host settle, but checks neither the history nor the scene.
    // The caller prepares whatever the gesture acts on: selection, brush radius, target group,
    // morph or fitted figure.
    void perform(Gesture gesture);
    void brushAcross(const QVector<int>& facets);

    // cleanup() releases these three by hand: window, plugins, environment. That is not the
    // reverse of the order here, so leaving it to the members' destructors would release the
    // plugins before the window.
    std::unique_ptr<HxTestEnvironment> m_env;
    std::unique_ptr<HxHostWindow> m_window;
    std::unique_ptr<HxPluginManager> m_plugins;
    // Built anew by init(), so its pointers to the figure, shapes and mesh belong to the running
    // test. Once a test deletes facets or installs a mesh, it reads the mesh through the shape
    // instead.
    HxTestScene m_scene;
    // Borrowed from the window's viewport manager and not to be used once that window has gone.
    Hx3DBrushTool* m_tool = nullptr;
    // Shared by all the tests of a run and removed with this object. Files outlive the test that
    // wrote them, so two tests should not count on the same name being absent.
    QTemporaryDir m_dir;
};

// Qt Test runs this once, before the first init(). The application takes ownership of the style,
// and the C locale keeps default number formatting the same on machines with other regional
// settings.
void TestUndo::initTestCase()
{
    QApplication::setStyle(new HxStyle);
    QLocale::setDefault(QLocale::c());
}

// Runs before each test function and, for gestures(), before each data row, so no row sees the
// scene, window or selection left by another.
void TestUndo::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
    m_window = std::make_unique<HxHostWindow>();
    m_plugins = std::make_unique<HxPluginManager>();
    QString error;
    QVERIFY2(m_plugins->loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error), qPrintable(error));
    m_window->installPlugins(*m_plugins);
    m_scene = HxTestScene::build(hxScene);
    m_scene.addGroups();
    m_scene.addTopologyRecords();
    m_scene.figure->select(true);
    // The tool has to be active before the next line, which takes whatever tool the manager
    // reports and casts it. The cast gives null if that is not a brush tool.
    QVERIFY(m_window->getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool")));
    m_tool = qobject_cast<Hx3DBrushTool*>(m_window->getViewportMgr()->getActiveTool());
    QVERIFY(m_tool);
    m_tool->setNode(m_scene.figure);
    m_window->resize(1200, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    Hx3DViewport* viewport = m_window->getViewport();
    // Camera and window size are fixed because brushAcross() turns facet centres into pixels. The
    // camera stands 6 units along Z from its target at the same height, so it looks straight along
    // the axis.
    viewport->getCamera()->setWSPos(QVector3D(0, 1.5f, 6));
    viewport->getCamera()->setTarget(QVector3D(0, 1.5f, 0));
    viewport->grabFramebuffer();
    flush();
    // Comes last, after the flush, so that steps caused by the setup itself are dropped and a test
    // counts from zero.
    stack()->reset();
}

void TestUndo::cleanup()
{
    // An answer still queued means a dialog the test expected did not open. That fails the test
    // here, even if its own checks passed.
    QCOMPARE(HxModalAnswer::pending(), 0);
    m_tool = nullptr;
    // The window goes while the plugins installed in it are still loaded, and the environment goes
    // after both. The closing flush handles events that the teardown posted.
    m_window.reset();
    m_plugins.reset();
    m_env.reset();
    flush();
}

// Compares the exact class name from the meta-object, so an action of a derived class does not
// match, and the test needs no header for the action. The result is null when there is no such
// action.
HxAction* TestUndo::action(const char* className) const
{
    for (HxAction* a : m_window->getActionMgr()->getActions()) {
        if (QLatin1String(a->metaObject()->className()) == QLatin1String(className))
            return a;
    }
    return nullptr;
}

// Walks down the tree one text at a time: {"Face Groups", "Top"} finds "Face Groups" at the top
// level, then "Top" among its children. The first match in column 0 wins. A missing text gives an
// invalid index, and so does an empty path.
QModelIndex TestUndo::row(const QStringList& path) const
{
    QAbstractItemModel* model = tree()->model();
    QModelIndex parent;
    for (const QString& text : path) {
        QModelIndex found;
        for (int r = 0; r < model->rowCount(parent) && !found.isValid(); ++r) {
            if (model->index(r, 0, parent).data().toString() == text)
                found = model->index(r, 0, parent);
        }
        if (!found.isValid())
            return QModelIndex();
        parent = found;
    }
    return parent;
}

// The tests compare these lines as text before and after a step, so an effect that leaves no trace
// here goes unnoticed. gestures() guards against that by demanding that the lines change. A new
// kind of gesture may need a new line.
QStringList TestUndo::describe() const
{
    QStringList out = m_scene.describeRecords();
    // Every node with its parent: nodes made under another node count too.
    QStringList nodes;
    // A std::function, because the lambda calls itself by name and captures that name by
    // reference. A root A with a child B yields "/A" and "/A/B", so moving B elsewhere shows up as
    // well as removing it.
    std::function<void(const HxNode*, const QString&)> list = [&](const HxNode* node, const QString& parent) {
        nodes << parent + QLatin1Char('/') + node->getName();
        for (int i = 0; i < node->getNumNodeChildren(); ++i)
            list(node->getNodeChild(i), parent + QLatin1Char('/') + node->getName());
    };
    for (int i = 0; i < hxScene->getNumNodes(); ++i)
        list(hxScene->getNode(i), QString());
    out << QStringLiteral("nodes: ") + nodes.join(QLatin1Char(' '));
    for (int i = 0; i < m_scene.object->getNumModifiers(); ++i) {
        if (auto* morph = qobject_cast<HxMorph*>(m_scene.object->getModifier(i)))
            out << QStringLiteral("morph %1: %2").arg(morph->getName()).arg(morph->getValue());
    }
    const HxSelectionMap* map = m_scene.figure->getSelectionMap();
    // A pair without a node is listed with an empty name, so clearing a pair differs from removing
    // it. Passing both strings to one arg() call keeps a percent sign in the first from being
    // taken for a placeholder.
    for (int i = 0; i < map->getNumPairs(); ++i)
        out << QStringLiteral("pair %1: %2").arg(map->getPairName(i), map->getPairNode(i) ? map->getPairNode(i)->getName() : QString());
    // What fitted figures and rigid follow nodes record of the figure's mesh.
    for (const HxRecordRef& r : HxShapeData::references(hxScene)) {
        // Records of other owners are passed over. The limit is printed beside the indices, so a
        // change in either one shows.
        if (qobject_cast<const HxFigure*>(r.owner) || qobject_cast<const HxRigidFollowNode*>(r.owner)) {
            QStringList numbers;
            for (int i : r.indices)
                numbers << QString::number(i);
            out << QStringLiteral("%1: %2 below %3").arg(r.record, numbers.join(QLatin1Char(' '))).arg(r.limit);
        }
    }
    return out;
}

// Makes one stroke through the centres of the given facets, in order. The list must not be empty,
// since the press and the release use its first and last points.
void TestUndo::brushAcross(const QVector<int>& facets)
{
    Hx3DViewport* viewport = m_window->getViewport();
    QVector<QPoint> points;
    for (int f : facets) {
        QPointF p;
        // A centre that cannot be projected fails the test before the button goes down. QVERIFY
        // returns from this helper alone, so the calling code still runs on.
        QVERIFY(viewport->worldToScreen(hxFacetCentroid(m_scene.mesh, f), &p));
        points << p.toPoint();
    }
    QTest::mousePress(viewport, Qt::LeftButton, {}, points.first());
    for (int i = 1; i < points.size(); ++i) {
        for (int k = 1; k <= 6; ++k) {
            // Six moves per stretch, as a real drag passes over the ground between two facets.
            // From x = 100 to x = 160 they fall at 110, 120 and so on up to 160, so the last one
            // lands exactly on the next centre.
            const QPoint at = points[i - 1] + (points[i] - points[i - 1]) * k / 6;
            // Built by hand to state the held button. A move event has no button of its own, hence
            // NoButton, while LeftButton in the second place marks it as part of a drag.
            QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            // The host's event loop runs between the moves of a stroke.
            flush();
        }
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, points.last());
}

// Answers to dialogs and menus are queued before the call that opens them, because that call does
// not return until the dialog or menu is closed. Queued afterwards, they would come too late and
// the test would hang.
void TestUndo::perform(Gesture gesture)
{
    switch (gesture) {
    case BrushStroke:
        // Both callers that check the step set the outer radius to 4 first. The expected text,
        // "Select 3 facets", counts just the three facets named here, so a wider brush that caught
        // neighbours would break it.
        brushAcross({0, 1, 4});
        break;
    case Assign:
        // Assigns to the target group chosen earlier in the group button's menu, so the caller has
        // to pick "Top" there first.
        QTest::mouseClick(paneWidget<QPushButton>("GeometryEditorAssignBtn"), Qt::LeftButton);
        break;
    case Create: {
        HxModalAnswer::nextTitled(QStringLiteral("Create Face Group"),
                                  HxModalAnswer::typeAndAccept(QStringLiteral("HxCreateFaceGroupDlgNameLE"), QStringLiteral("Shirt")));
        action("HxPGECreateFaceGroupAction")->trigger();
        break;
    }
    case Remove: {
        const QModelIndex top = row({QStringLiteral("Face Groups"), QStringLiteral("Top")});
        const QPoint at = tree()->visualRect(top).center();
        // The click selects the row, which the command then removes. visualRect() is in the
        // coordinates of the tree's viewport, so the events go to that viewport and not to the
        // tree itself.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        auto answer = answerMenu(QStringLiteral("Remove Selected Group(s)"));
        // Sent directly, since a simulated mouse click on a widget does not bring a context menu
        // event with it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree()->viewport(), &event);
        QVERIFY(answer->seen);
        break;
    }
    case Rename: {
        // Opens the in-place editor, which Qt makes a child of the tree's viewport. Selecting all
        // first makes the typed name replace the old one instead of joining it, and Return commits
        // it.
        tree()->edit(row({QStringLiteral("Face Groups"), QStringLiteral("Top")}));
        auto* editor = tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Crown"));
        QTest::keyClick(editor, Qt::Key_Return);
        break;
    }
    case Weight:
        HxModalAnswer::nextTitled(QStringLiteral("Set Weight"), [](QWidget* modal) {
            modal->findChild<QDoubleSpinBox*>()->setValue(2.5);
            static_cast<QDialog*>(modal)->accept();
        });
        action("HxPGSetSubDWeightAction")->trigger();
        break;
    case Hide: {
        // The viewport's context menu, as a right click opens it.
        auto answer = answerMenu(QStringLiteral("Hide Selected"));
        Hx3DViewport* viewport = m_window->getViewport();
        const QPoint at(viewport->width() / 2, viewport->height() / 2);
        QTest::mousePress(viewport, Qt::RightButton, {}, at);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, at);
        QVERIFY(answer->seen);
        break;
    }
    case MorphDial: {
        // The morph panel's slider, as a person moves it with the keyboard.
        QSlider* slider = nullptr;
        // The panel's sliders share one object name, so the right one is told by its "morph"
        // property. It exists because gestures() adds the morph and waits for the panel
        // beforehand.
        for (QSlider* s : m_window->findChildren<QSlider*>(QStringLiteral("HxMorphPanelSlider"))) {
            if (s->property("morph").toString() == QLatin1String("Smile"))
                slider = s;
        }
        QVERIFY(slider);
        slider->setFocus();
        // End takes a slider to its maximum in a single change. The expected step, "Set morph
        // Smile to 1", relies on that maximum standing for the value 1.
        QTest::keyClick(slider, Qt::Key_End);
        break;
    }
    case Import: {
        const QString file = m_dir.filePath(QStringLiteral("part.obj"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // A square as one four-cornered face in one group; OBJ counts vertices from 1. This is
        // where the "1 facet, 1 face group" in the expected status comes from.
        out.write("v 4 0 0\nv 5 0 0\nv 5 1 0\nv 4 1 0\ng Plate\nf 1 2 3 4\n");
        // Closing writes the buffered text to disk before the import opens the same file.
        out.close();
        QVERIFY(m_window->importObjFile(file, false));
        break;
    }
    case AutoHide:
        // "Jacket" is offered because gestures() adds the fitted figure first. The same holds for
        // the graft case below.
        HxModalAnswer::nextTitled(QStringLiteral("Set Auto-Hide Faces"), HxModalAnswer::chooseRow(QStringLiteral("Jacket")));
        action("HxPGESetAutoHideFacesAction")->trigger();
        break;
    case Graft:
        HxModalAnswer::nextTitled(QStringLiteral("Set Graft Faces"), HxModalAnswer::chooseRow(QStringLiteral("Jacket")));
        action("HxPGESetGraftTargetFacesAction")->trigger();
        break;
    case RigidReference:
        HxModalAnswer::next(HxModalAnswer::chooseRow(QStringLiteral("Pin")));
        action("HxPGESetRigidFollowReferenceAction")->trigger();
        break;
    case RigidFollow:
        HxModalAnswer::nextTitled(QStringLiteral("Create Rigid Follow Node"),
                                  HxModalAnswer::typeAndAccept(QStringLiteral("HxCreateRigidFollowNodeDlgNameLE"), QStringLiteral("Hat")));
        action("HxPGECreateRigidFollowNodeFromSelectionAction")->trigger();
        break;
    }
    // Updates the gesture queued run before the caller describes the scene or counts steps.
    flush();
}

void TestUndo::gestures_data()
{
    // The selection type is 0 for facets and 1 for edges, and the selection is made before the
    // gesture. The step is the exact text expected in the history and, except for the import, in
    // the status line.
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("selectionType");
    QTest::addColumn<QVector<int>>("selection");
    QTest::addColumn<QString>("step");

    QTest::newRow("brush stroke") << BrushStroke << 0 << QVector<int>{} << "Select 3 facets";
    QTest::newRow("assign with the pane's button") << Assign << 0 << QVector<int>{0, 1} << "Assign 2 facets to Top";
    QTest::newRow("create with the command's dialog") << Create << 0 << QVector<int>{} << "Create face group Shirt";
    QTest::newRow("remove from the tree's menu") << Remove << 0 << QVector<int>{} << "Remove face group Top";
    QTest::newRow("rename in the tree") << Rename << 0 << QVector<int>{} << "Rename face group Top to Crown";
    QTest::newRow("weight with the command's dialog") << Weight << 1 << QVector<int>{0, 3} << "Set the weight of 2 edges";
    QTest::newRow("hide from the viewport's menu") << Hide << 0 << QVector<int>{2, 3} << "Hide 2 facets";
    QTest::newRow("import") << Import << 0 << QVector<int>{} << "Import part.obj";
    QTest::newRow("morph dial in the panel") << MorphDial << 0 << QVector<int>{} << "Set morph Smile to 1";
    QTest::newRow("rigid follow node under a bone") << RigidFollow << 0 << QVector<int>{1} << "Add Hat";
    QTest::newRow("auto-hide faces of a fitted figure") << AutoHide << 0 << QVector<int>{1, 4} << "Set the auto-hide faces of Jacket";
    QTest::newRow("graft faces of a fitted figure") << Graft << 0 << QVector<int>{6} << "Set the graft faces of Jacket";
    QTest::newRow("reference of a rigid follow node") << RigidReference << 0 << QVector<int>{2, 5} << "Set the reference faces of Pin";
}

void TestUndo::gestures()
{
    QFETCH(Gesture, gesture);
    QFETCH(int, selectionType);
    QFETCH(QVector<int>, selection);
    QFETCH(QString, step);

    // The tool is switched to the same kind of element that is then selected, so that commands
    // working on the selection and the tool agree.
    m_tool->setSelectionGeometryType(selectionType);
    m_scene.select(selectionType, selection);
    m_tool->setOuterRadius(4);
    // The morph is added before the stack is reset, so that turning the dial is the one step
    // recorded. The panel may build its slider later, hence the wait.
    if (gesture == MorphDial) {
        auto* smile = new HxMorph(QStringLiteral("Smile"));
        smile->setDelta(12, QVector3D(0, 0.5f, 0));
        m_scene.object->addModifier(smile);
        QTRY_VERIFY(m_window->findChild<QSlider*>(QStringLiteral("HxMorphPanelSlider")));
    }
    if (gesture == AutoHide || gesture == Graft)
        m_scene.addFittedFigure(hxScene);
    if (gesture == RigidReference) {
        auto* pin = new HxRigidFollowNode(QStringLiteral("Pin"));
        hxScene->addNode(pin);
        pin->getFollowTargetControl()->setValue(m_scene.figure);
    }
    if (gesture == Assign) {
        paneWidget<QComboBox>("GeometryEditorTypeSelectBtn")->setCurrentIndex(0);
        // The menu answer is set up before the click that opens the menu. Choosing the target is
        // preparation too, and the reset below drops whatever it recorded.
        auto answer = answerMenu(QStringLiteral("Top"));
        QTest::mouseClick(paneWidget<HxMenuButton>("GeometryEditorGroupSelectBtn"), Qt::LeftButton);
        QVERIFY(answer->seen);
    }
    flush();
    // From here the history is empty and the scene counts as unmodified, which the check two lines
    // down confirms. The description is taken after the flush, so late updates do not pass for the
    // gesture's effect.
    stack()->reset();
    const QStringList before = describe();
    QVERIFY(!hxScene->isModified());

    perform(gesture);
    QVERIFY2(HxModalAnswer::lastMismatch().isEmpty(), qPrintable(HxModalAnswer::lastMismatch()));
    const QStringList after = describe();
    // Without this, a gesture that did nothing, or whose effect describe() misses, would pass the
    // undo check below for the wrong reason.
    QVERIFY(after != before);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), step);
    QVERIFY(hxScene->isModified());
    // The status line says what the gesture did (an import says more of it).
    const QString status = m_window->statusBar()->findChild<QLabel*>()->text();
    if (gesture == Import)
        QVERIFY2(status.startsWith(QStringLiteral("Imported part.obj into the scene: 1 facet, 1 face group, 1 surface.")), qPrintable(status));
    else
        QCOMPARE(status, step);

    stack()->undo();
    QCOMPARE(describe(), before);
    // Undoing the one step leads back to the reset, so the modified flag clears without a save.
    QVERIFY(!hxScene->isModified());
    stack()->redo();
    QCOMPARE(describe(), after);
    // Again: a step swaps what it holds, so both ways work more than once.
    stack()->undo();
    QCOMPARE(describe(), before);
    stack()->redo();
    QCOMPARE(describe(), after);
    // Undo and redo move along the history without adding to it or taking from it.
    QCOMPARE(stack()->count(), 1);
}

// states[i] holds the scene after i gestures, with states[0] as the start. With three steps done,
// the first undo must give states[2], the next states[1], then states[0]; the redo loop climbs
// from states[1] to states[3].
void TestUndo::stepsUndoInOrder()
{
    // A stroke, an assignment of what it selected, and a rename: back to the start one by one.
    m_tool->setOuterRadius(4);
    paneWidget<QComboBox>("GeometryEditorTypeSelectBtn")->setCurrentIndex(0);
    auto answer = answerMenu(QStringLiteral("Top"));
    QTest::mouseClick(paneWidget<HxMenuButton>("GeometryEditorGroupSelectBtn"), Qt::LeftButton);
    flush();
    stack()->reset();
    QList<QStringList> states{describe()};
    for (Gesture g : {BrushStroke, Assign, Rename}) {
        perform(g);
        states << describe();
    }
    QCOMPARE(stack()->count(), 3);
    QCOMPARE(m_scene.mesh->getFaceGroupNames(), (QStringList{"default", "Crown"}));
    for (int i = 2; i >= 0; --i) {
        stack()->undo();
        QCOMPARE(describe(), states[i]);
    }
    QVERIFY(!stack()->canUndo());
    for (int i = 1; i <= 3; ++i) {
        stack()->redo();
        QCOMPARE(describe(), states[i]);
    }
}

void TestUndo::lockedChangesClearTheirShapesHistory()
{
    HxFacetMesh* propMesh = m_scene.propShape->getFacetMesh();
    {
        // The gesture object marks out one step by its scope: the step is complete when the braces
        // close, which is why the count is read outside them.
        HxUndoGesture gesture;
        m_scene.select(0, {5});
    }
    {
        HxUndoGesture gesture;
        propMesh->selectElements(0, {0}, true);
    }
    QCOMPARE(stack()->count(), 2);
    {
        // The lock is declared first, so it is destroyed last: the gesture ends while the stack is
        // still locked.
        HxUndoStackLock lock;
        HxUndoGesture gesture; // no step while locked, whatever the gesture
        m_scene.select(0, {6});
    }
    // The figure's step went with the change made under the lock; the prop's stays and still undoes.
    QCOMPARE(stack()->count(), 1);
    // Both selections had this same text, so it cannot tell which step is left. The undo below
    // can: it clears the prop's selection and leaves facet 6 selected on the figure.
    QCOMPARE(stack()->text(0), QStringLiteral("Select 1 facet"));
    QCOMPARE(m_scene.mesh->getSelectedElements(0), (QVariantList{6}));
    stack()->undo();
    QCOMPARE(propMesh->getSelectedElements(0), QVariantList());
    QCOMPARE(m_scene.mesh->getSelectedElements(0), (QVariantList{6}));
}

void TestUndo::topologyChangeClearsThatShapesHistory()
{
    // A node of its own: the prop's rigidity group lists figure facets, so a deletion renumbers it too.
    auto* lamp = new HxNode(QStringLiteral("Lamp"));
    lamp->setObject(new HxObject(QStringLiteral("LampObject")));
    // A duplicate, so that selecting a facet of the lamp touches neither the prop nor the figure.
    auto* propMesh = qobject_cast<HxFacetMesh*>(m_scene.propShape->getFacetMesh()->duplicate(0, "lamp"));
    lamp->getObject()->addShape(new HxFacetShape(QStringLiteral("Default"), propMesh));
    hxScene->addNode(lamp);
    stack()->reset();
    {
        HxUndoGesture gesture;
        m_scene.select(0, {5, 7});
    }
    {
        HxUndoGesture gesture;
        propMesh->selectElements(0, {0}, true);
    }
    // Deleting the figure's selected facets (the command holds the lock) renumbers its facets.
    action("HxPGDeleteSelectedFacetsAction")->trigger();
    flush();
    // Facets 5 and 7 went, leaving 6 of 8. The history is left with the lamp's step alone, because
    // the figure's recorded facet numbers no longer fit.
    QCOMPARE(m_scene.shape->getFacetMesh()->getNumFacets(), 6);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Select 1 facet"));

    // A new mesh installed directly does the same.
    {
        HxUndoGesture gesture;
        m_scene.shape->getFacetMesh()->selectElements(0, {1}, true);
    }
    QCOMPARE(stack()->count(), 2);
    HxSharedPtr<HxFacetMesh> copy(qobject_cast<HxFacetMesh*>(m_scene.shape->getFacetMesh()->duplicate(0, nullptr)));
    // The copy has the same facets, yet installing it still clears the figure's steps: a new mesh
    // counts as a change whatever it contains. The lamp's step survives again.
    m_scene.shape->setFacetMesh(copy.get());
    // The mesh was installed outside a gesture, so no closing scope marks the end of the change.
    // Committing settles it before the count is read.
    stack()->commit();
    QCOMPARE(stack()->count(), 1);
    stack()->undo();
    QCOMPARE(propMesh->getSelectedElements(0), QVariantList());
    QVERIFY(!stack()->canUndo());
}

void TestUndo::otherStepsKeepCornersAndSurfaces()
{
    m_scene.addCornerAttributes();
    HxMaterial* skin = m_scene.shape->findMaterial(QStringLiteral("Skin"));
    skin->setColor(QColor(1, 2, 3));
    // Colour and library entry are kept separately, so both are set and both are checked. They
    // describe the same colour: 1, 2 and 3 out of 255 are about 0.004, 0.008 and 0.012.
    skin->setLibraryEntry(QStringLiteral("Kd 0.004 0.008 0.012\nmap_Kd skin.png\n"));
    stack()->reset();
    // A copy by value, to compare against after the mesh has been changed and restored.
    const HxCornerAttributes corners = *m_scene.mesh->getCornerAttributes();
    {
        HxUndoGesture gesture;
        m_scene.select(0, {0, 1});
        // "Top" starts with facets 6 and 7 and becomes {0, 1, 6, 7}. The selection and the
        // assignment share one gesture, so together they make one step.
        m_scene.mesh->addSelectedFacetsToGroup(QStringLiteral("Top"));
    }
    {
        HxUndoGesture gesture;
        QCOMPARE(m_scene.shape->removeMaterial(QStringLiteral("Skin"), QString()), 0);
    }
    QCOMPARE(stack()->count(), 2);
    // The steps come back newest first: this undo restores the surface and the next one the group.
    stack()->undo();
    stack()->undo();
    QVERIFY(*m_scene.mesh->getCornerAttributes() == corners);
    QCOMPARE(m_scene.mesh->getFaceGroupFacets(QStringLiteral("Top")), (QVariantList{6, 7}));
    // The surface comes back as it was, colour and library entry with it.
    skin = m_scene.shape->findMaterial(QStringLiteral("Skin"));
    QVERIFY(skin);
    QCOMPARE(skin->getColor(), QColor(1, 2, 3));
    QCOMPARE(skin->getLibraryEntry(), QStringLiteral("Kd 0.004 0.008 0.012\nmap_Kd skin.png\n"));
    stack()->redo();
    stack()->redo();
    QVERIFY(*m_scene.mesh->getCornerAttributes() == corners);
    QCOMPARE(m_scene.mesh->getFaceGroupFacets(QStringLiteral("Top")), (QVariantList{0, 1, 6, 7}));

    // Changing the corner attributes themselves starts the shape's history afresh.
    {
        HxUndoGesture gesture;
        m_scene.mesh->setCornerAttributes(HxCornerAttributes());
    }
    // The two redone steps are gone, and the change itself was not recorded either, so nothing is
    // left to undo.
    QCOMPARE(stack()->count(), 0);
}

void TestUndo::cleanStateFollowsTheStack()
{
    const QString file = m_dir.filePath(QStringLiteral("clean.hxscene"));
    // Saving makes the current place in the history the clean one. The star shows whenever the
    // stack is elsewhere, whichever way it moved.
    QVERIFY(m_window->saveScene(file));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("clean.hxscene - hxhost"));
    m_tool->setOuterRadius(4);
    perform(BrushStroke);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("clean.hxscene* - hxhost"));
    stack()->undo();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("clean.hxscene - hxhost"));
    stack()->redo();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("clean.hxscene* - hxhost"));
    // Saved after the stroke: now that is the state without the mark, both ways.
    QVERIFY(m_window->saveScene(file));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("clean.hxscene - hxhost"));
    // The clean place is now after the stroke, so undoing leads away from it: the scene counts as
    // modified although no step is done.
    stack()->undo();
    QVERIFY(hxScene->isModified());
    stack()->redo();
    QVERIFY(!hxScene->isModified());
}

void TestUndo::historyLimitKeepsTheNewest()
{
    for (int f = 0; f < 5; ++f) {
        HxUndoGesture gesture;
        m_scene.select(0, {f});
    }
    QCOMPARE(stack()->count(), 5);
    stack()->undo();
    // Five steps select facets 0 to 4 and the last is undone, so four are done. A limit of 3 drops
    // the two oldest, leaving those for facets 2 and 3 done and the one for 4 undone: count 3,
    // index 2.
    stack()->setHistoryLimit(3);
    // The oldest done steps go; the undone one stays redoable.
    QCOMPARE(stack()->count(), 3);
    QCOMPARE(stack()->index(), 2);
    stack()->redo();
    QCOMPARE(m_scene.mesh->getSelectedElements(0), (QVariantList{4}));
    stack()->undo();
    stack()->undo();
    stack()->undo();
    // After the redo, three undos use up what is left and stop at the state after the second
    // dropped step, with facet 1 selected. Dropped steps keep their effect but can no longer be
    // undone.
    QCOMPARE(m_scene.mesh->getSelectedElements(0), (QVariantList{1}));
    QVERIFY(!stack()->canUndo());

    // The limit lives in the settings; a new window reads it.
    HxModalAnswer::next([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        dialog->setIntValue(7);
        dialog->accept();
    });
    m_window->chooseUndoLimit();
    QCOMPARE(stack()->getHistoryLimit(), 7);
    m_window.reset();
    // The stack belongs to the application and outlives the window, so it would still hold 7.
    // Setting 0 first proves that the 7 read below came from the new window. m_tool came from the
    // old window and must not be used from here on.
    stack()->setHistoryLimit(0);
    m_window = std::make_unique<HxHostWindow>();
    QCOMPARE(stack()->getHistoryLimit(), 7);
}

void TestUndo::editMenuNamesTheSteps()
{
    auto* undo = m_window->findChild<QAction*>(QStringLiteral("HxHostUndoAction"));
    auto* redo = m_window->findChild<QAction*>(QStringLiteral("HxHostRedoAction"));
    QVERIFY(undo && redo);
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->statusTip(), QStringLiteral("Nothing to undo."));
    // This selection is made outside a gesture and wiped from the history by the reset, so the
    // assignment is the step the menu names.
    m_scene.select(0, {0, 1});
    flush();
    stack()->reset();
    paneWidget<QComboBox>("GeometryEditorTypeSelectBtn")->setCurrentIndex(0);
    auto answer = answerMenu(QStringLiteral("Top"));
    QTest::mouseClick(paneWidget<HxMenuButton>("GeometryEditorGroupSelectBtn"), Qt::LeftButton);
    QTest::mouseClick(paneWidget<QPushButton>("GeometryEditorAssignBtn"), Qt::LeftButton);
    flush();
    QTRY_VERIFY(!QApplication::activePopupWidget()); // the target menu has gone
    // Shortcuts go to the active window. The suites share one display, where
    // another suite's window may take the focus, so the window is made active
    // as the window system would make it, just before each key; the keys come
    // from the viewport, not a text field, which keeps Ctrl+Z for its own text.
    auto activate = [this] {
        QApplication::setActiveWindow(m_window.get());
        m_window->getViewport()->setFocus();
    };
    QVERIFY(undo->isEnabled());
    // The ampersand marks the menu's mnemonic letter, and the rest is the word followed by the
    // step's text. After the undo the same text moves to the redo entry.
    QCOMPARE(undo->text(), QStringLiteral("&Undo Assign 2 facets to Top"));
    // Ctrl+Z in the window undoes it, Ctrl+Shift+Z redoes it.
    activate();
    QTest::keyClick(m_window->getViewport(), Qt::Key_Z, Qt::ControlModifier);
    flush();
    QCOMPARE(m_scene.mesh->getFaceGroupFacets(QStringLiteral("Top")), (QVariantList{6, 7}));
    QCOMPARE(redo->text(), QStringLiteral("&Redo Assign 2 facets to Top"));
    activate();
    QTest::keyClick(m_window->getViewport(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    flush();
    QCOMPARE(m_scene.mesh->getFaceGroupFacets(QStringLiteral("Top")), (QVariantList{0, 1, 6, 7}));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
