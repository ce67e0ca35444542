// hxhost end to end: the main window on the sample scene, brushing facets
// with the mouse, a face group made from them through the pane's context menu
// and its name dialog, the scene saved and opened again.
#include "hxmodalanswer.h"
#include "hxtestfixture.h"

#include "app/hxhostwindow.h"
#include "app/hxmorphpanel.h"
#include "app/hxprogressdialog.h"
#include "app/hxsamplescene.h"
#include "app/hxscenefile.h"

#include <hx/hx3dbrushtool.h>
#include <hx/hx3dviewport.h>
#include <hx/hxapp.h>
#include <hx/hxcamera.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxmorph.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxprogress.h>
#include <hx/hxproperty.h>
#include <hx/hxpluginmanager.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {
QVector<int> toVector(const QVariantList& list)
{
    QVector<int> out;
    for (const QVariant& v : list)
        out << v.toInt();
    return out;
}

// The panel's widget of that object name in the row of the named morph.
template <class W>
W* rowWidget(const HxMorphPanel* panel, const char* objectName, const QString& morph)
{
    for (W* w : panel->findChildren<W*>(QLatin1String(objectName))) {
        if (w->property("morph").toString() == morph)
            return w;
    }
    return nullptr;
}

QStringList rowLabels(const HxMorphPanel* panel)
{
    QStringList out;
    for (const QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("HxMorphPanelLbl")))
        out << label->text();
    return out;
}

QProgressDialog* shownProgress(const QWidget* window)
{
    for (QProgressDialog* dialog : window->findChildren<QProgressDialog*>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}
} // namespace

class TestHostApp : public QObject
{
    Q_OBJECT

private slots:
    void brushGroupSaveAndOpen();
    void deletingFromTheMenuMarksTheSceneModified();
    void morphPanelDialsTheSelectedFigure();
    void progressDialogOnlyForLongWork();
    void changedSceneAsksBeforeGoing_data();
    void changedSceneAsksBeforeGoing();
};

void TestHostApp::brushGroupSaveAndOpen()
{
    HxTestEnvironment env;
    // As hxhost runs: the host style gives the pane its measures.
    auto* style = new HxStyle;
    QApplication::setStyle(style);
    env.app()->setStyle(style);
    HxHostWindow window;
    HxPluginManager plugins;
    QString error;
    QVERIFY2(plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error), qPrintable(error));
    window.installPlugins(plugins);
    HxSkeleton* figure = hxBuildSampleScene(hxScene);
    figure->select(true);
    QVERIFY(window.getViewportMgr()->activateTool(QStringLiteral("HxPolygonGroupEditorTool")));
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Hx3DViewport* viewport = window.getViewport();
    viewport->getCamera()->setWSPos(QVector3D(0, 1.35f, 6));
    viewport->getCamera()->setTarget(QVector3D(0, 1.35f, 0));
    viewport->grabFramebuffer(); // the first draw hands the selected figure to the tool
    auto* tool = qobject_cast<Hx3DBrushTool*>(window.getViewportMgr()->getActiveTool());
    QVERIFY(tool);
    QCOMPARE(tool->getCurrentNode(), static_cast<HxNode*>(figure));

    // Brush across the front of the torso.
    auto* mesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    mesh->clearSelection(0);
    tool->setOuterRadius(12);
    QPointF from, to;
    QVERIFY(viewport->worldToScreen(QVector3D(-0.1f, 1.3f, 0.43f), &from));
    QVERIFY(viewport->worldToScreen(QVector3D(0.1f, 1.3f, 0.43f), &to));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from.toPoint());
    for (int i = 1; i <= 8; ++i) {
        QMouseEvent move(QEvent::MouseMove, (from + (to - from) * i / 8.0).toPoint(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to.toPoint());
    const QVector<int> brushed = toVector(mesh->getSelectedElements(0));
    QVERIFY(!brushed.isEmpty());

    // The pane's context menu on "Face Groups" makes a group from the selection.
    auto* tree = window.findChild<QTreeView*>(QStringLiteral("GeometryEditorTreeView"));
    QVERIFY(tree);
    QVERIFY(tree->isVisible());
    const QModelIndex faceGroups = tree->model()->index(0, 0);
    QTRY_VERIFY(tree->visualRect(faceGroups).height() > 0);
    const QPoint at = tree->visualRect(faceGroups).center();
    const auto menu = answerMenu(QStringLiteral("Create Face Group from Selected..."));
    HxModalAnswer::nextTitled(QStringLiteral("Create Face Group"),
                              HxModalAnswer::typeAndAccept(QStringLiteral("HxCreateFaceGroupDlgNameLE"), QStringLiteral("Belly")));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    QTRY_COMPARE(HxModalAnswer::pending(), 0);
    QVERIFY2(menu->entries.contains(QStringLiteral("Create Face Group from Selected...")), qPrintable(menu->entries.join(QLatin1Char('|'))));
    QVERIFY2(HxModalAnswer::lastMismatch().isEmpty(), qPrintable(HxModalAnswer::lastMismatch()));
    QCOMPARE(toVector(mesh->getFaceGroupFacets(QStringLiteral("Belly"))), brushed);

    // Saved, and found again in a fresh scene.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("belly.hxscene"));
    QVERIFY(window.saveScene(file));
    hxScene->clear();
    QVERIFY2(HxSceneFile::load(*hxScene, file, &error), qPrintable(error));
    HxNode* reopened = hxScene->findNode(QStringLiteral("Mannequin"));
    QVERIFY(reopened && reopened != figure);
    auto* reopenedMesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(reopened)->getGeometry());
    QCOMPARE(toVector(reopenedMesh->getFaceGroupFacets(QStringLiteral("Belly"))), brushed);
}

void TestHostApp::deletingFromTheMenuMarksTheSceneModified()
{
    HxTestEnvironment env;
    HxHostWindow window;
    HxPluginManager plugins;
    QString error;
    QVERIFY2(plugins.loadPlugin(QStringLiteral(HX_PLUGIN_FILE), &error), qPrintable(error));
    window.installPlugins(plugins);
    hxBuildSampleScene(hxScene);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sample.hxscene"));
    QVERIFY(window.saveScene(file));
    QVERIFY(window.openScene(file));
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene - hxhost"));
    HxNode* figure = hxScene->findNode(QStringLiteral("Mannequin"));
    figure->select(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The three commands sit in the "Geometry Editing" menu.
    QMenu* editing = nullptr;
    for (QAction* a : window.menuBar()->actions()) {
        if (a->text() == QLatin1String("Geometry Editing"))
            editing = a->menu();
    }
    QVERIFY(editing);
    QMap<QString, QAction*> entries;
    for (QAction* a : editing->actions())
        entries.insert(a->text(), a);
    for (const char* label : {"Delete Selected Polygon(s)", "Delete Hidden Polygon(s)", "Delete Unused Vertices"})
        QVERIFY2(entries.contains(QLatin1String(label)), label);

    auto* mesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    const int facets = mesh->getNumFacets();
    mesh->clearSelection(0);
    mesh->selectElements(0, {0, 1, 2}, true);
    env.app()->setShowPrompts(true);
    int asked = HxModalAnswer::whileRunning([&] { entries.value(QStringLiteral("Delete Selected Polygon(s)"))->trigger(); },
                                            HxModalAnswer::press(QStringLiteral("Yes")));
    QCOMPARE(asked, 1);
    auto* now = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    QCOMPARE(now->getNumFacets(), facets - 3);
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene* - hxhost"));
    const QLabel* status = window.statusBar()->findChild<QLabel*>();
    QVERIFY(status);
    QCOMPARE(status->text(), QStringLiteral("The scene has changes that are not saved."));

    // The deletion left no vertex unused; the command says so.
    QStringList seen;
    asked = HxModalAnswer::whileRunning([&] { entries.value(QStringLiteral("Delete Unused Vertices"))->trigger(); },
                                        [&](QWidget* w) {
                                            seen << w->windowTitle();
                                            HxModalAnswer::press(QStringLiteral("OK"))(w);
                                        });
    QCOMPARE(seen, QStringList{QStringLiteral("Selection Error")});

    QVERIFY(window.saveScene(file));
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene - hxhost"));
}

void TestHostApp::morphPanelDialsTheSelectedFigure()
{
    HxTestEnvironment env;
    HxHostWindow window;
    HxSkeleton* figure = hxBuildSampleScene(hxScene);
    figure->select(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    HxMorphPanel* panel = window.getMorphPanel();
    QVERIFY(panel->isVisible());
    HxObject* object = figure->getObject();
    QCOMPARE(panel->getObject(), object);

    // The sample figure's morphs in order: two favourites, the first dialled in.
    QCOMPARE(rowLabels(panel), QStringList({"Belly", "Head Size", "Narrow Waist"}));
    QVector<bool> favorites;
    QVector<double> values;
    for (const char* name : {"Belly", "HeadSize", "Waist"}) {
        auto* star = rowWidget<QToolButton>(panel, "HxMorphPanelFavoriteBtn", QLatin1String(name));
        auto* number = rowWidget<QDoubleSpinBox>(panel, "HxMorphPanelValueSbx", QLatin1String(name));
        QVERIFY(star && number && star->isVisible());
        favorites << star->isChecked();
        values << number->value();
    }
    QCOMPARE(favorites, QVector<bool>({true, true, false}));
    QCOMPARE(values, QVector<double>({0.6, 0.0, 0.0}));

    // Dialling reshapes the figure at once: the crown rises with the head.
    auto* headSize = qobject_cast<HxMorph*>(object->getModifier(1));
    const auto* base = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(figure)->getGeometry());
    const int crown = base->getNumVertices() - 2;
    auto crownHeight = [object, crown] { return qobject_cast<HxFacetMesh*>(object->getCurrentGeometry())->getVertex(crown).y(); };
    QCOMPARE(crownHeight(), base->getVertex(crown).y());
    QSignalSpy redraws(window.getViewportMgr(), &HxViewportMgr::redraw);
    auto* slider = rowWidget<QSlider>(panel, "HxMorphPanelSlider", QStringLiteral("HeadSize"));
    auto* number = rowWidget<QDoubleSpinBox>(panel, "HxMorphPanelValueSbx", QStringLiteral("HeadSize"));
    QVERIFY(slider && number);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(headSize->getValue(), 1.0);
    QCOMPARE(number->value(), 1.0);
    QVERIFY(crownHeight() > base->getVertex(crown).y() + 0.05f);
    QVERIFY(redraws.count() > 0);
    number->selectAll();
    QTest::keyClicks(number, QStringLiteral("0.25"));
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(headSize->getValue(), 0.25);
    QCOMPARE(slider->value(), 250);
    // A change made elsewhere shows in the row.
    headSize->setValue(-0.5);
    QCOMPARE(slider->value(), -500);
    QCOMPARE(number->value(), -0.5);
    QCOMPARE(base->getVertex(crown).y(), 2.45f); // the stored mesh stays

    // The star marks a favourite, both ways.
    auto* waist = qobject_cast<HxMorph*>(object->getModifier(2));
    auto* star = rowWidget<QToolButton>(panel, "HxMorphPanelFavoriteBtn", QStringLiteral("Waist"));
    QTest::mouseClick(star, Qt::LeftButton);
    QVERIFY(waist->isFavorite());
    waist->setFavorite(false);
    QVERIFY(!star->isChecked());

    // Rows follow the modifier list.
    auto* added = new HxMorph(QStringLiteral("Smile"));
    object->insertModifier(0, added);
    QTRY_COMPARE(rowLabels(panel), QStringList({"Smile", "Belly", "Head Size", "Narrow Waist"}));
    delete waist;
    QTRY_COMPARE(rowLabels(panel), QStringList({"Smile", "Belly", "Head Size"}));

    hxScene->selectAllNodes(false);
    hxScene->setPrimarySelection(nullptr);
    QCOMPARE(panel->getObject(), static_cast<HxObject*>(nullptr));
    QCOMPARE(rowLabels(panel), QStringList());
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("HxMorphPanelEmptyLbl"))->text(),
             QStringLiteral("Select an object to dial its morphs."));
}

void TestHostApp::progressDialogOnlyForLongWork()
{
    HxTestEnvironment env;
    HxHostWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QLabel* status = window.statusBar()->findChild<QLabel*>();
    QVERIFY(status);

    // Short work shows nothing but the status line.
    {
        HxProgress quick(QStringLiteral("Quick work"), 3, false, true);
        for (int i = 0; i < 3; ++i) {
            quick.step(1);
            QVERIFY(!shownProgress(&window));
        }
        QCOMPARE(status->text(), QStringLiteral("Quick work"));
    }
    QVERIFY(!shownProgress(&window));

    // Work that lasts: the dialog comes up after a moment, with Cancel when the work can stop.
    {
        HxProgress slow(QStringLiteral("Slow work"), 2, true, true);
        slow.step(1);
        QVERIFY(!shownProgress(&window));
        QTest::qWait(HxProgressDialog::c_delayMs + 300);
        QProgressDialog* dialog = shownProgress(&window);
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), QStringLiteral("Slow work"));
        QCOMPARE(dialog->maximum(), 2);
        QCOMPARE(dialog->value(), 1);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        auto* cancel = dialog->findChild<QPushButton*>();
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(slow.wasCancelled());
    }
    QVERIFY(!shownProgress(&window));

    // Not delayed: at once, and without Cancel for work that cannot stop.
    {
        HxProgress now(QStringLiteral("Now"), 1, false, false);
        QProgressDialog* dialog = shownProgress(&window);
        QVERIFY(dialog);
        QVERIFY(!dialog->findChild<QPushButton*>());
    }
    QVERIFY(!shownProgress(&window));

    // A hidden window (a script runs) shows none.
    window.hide();
    const int dialogs = window.findChildren<QProgressDialog*>().size();
    HxProgress hidden(QStringLiteral("Headless"), 1, false, false);
    QCOMPARE(window.findChildren<QProgressDialog*>().size(), dialogs);
    QCOMPARE(status->text(), QStringLiteral("Headless"));
}

void TestHostApp::changedSceneAsksBeforeGoing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("goesOn");

    for (const char* command : {"&Quit", "&Open...", "&New"}) {
        QTest::addRow("%s, cancel", command + 1) << command << "Cancel" << false;
        QTest::addRow("%s, discard", command + 1) << command << "Discard" << true;
        QTest::addRow("%s, save", command + 1) << command << "Save" << true;
    }
}

// Quit, Open and New over a scene with changes not saved ask first, with the real dialog.
void TestHostApp::changedSceneAsksBeforeGoing()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(bool, goesOn);

    HxTestEnvironment env;
    HxHostWindow window;
    hxBuildSampleScene(hxScene);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sample.hxscene"));
    const QString other = dir.filePath(QStringLiteral("other.hxscene"));
    QVERIFY(window.saveScene(file));
    QVERIFY(QFile::copy(file, other));
    auto contents = [](const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    const QByteArray saved = contents(file);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* mesh = qobject_cast<HxFacetMesh*>(HxShape::getCurrentShapeForNode(hxScene->findNode(QStringLiteral("Mannequin")))->getGeometry());
    {
        HxUndoGesture gesture;
        mesh->selectElements(0, {0, 1}, true);
    }
    QCOMPARE(window.windowTitle(), QStringLiteral("sample.hxscene* - hxhost"));

    QAction* action = nullptr;
    for (QAction* a : window.menuBar()->actions().first()->menu()->actions()) {
        if (a->text() == command)
            action = a;
    }
    QVERIFY(action);
    env.app()->setShowPrompts(true);
    QStringList asked;
    HxModalAnswer::whileRunning([&] { action->trigger(); }, [&](QWidget* modal) {
        asked << modal->windowTitle();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(other);
            static_cast<QDialog*>(dialog)->accept();
            return;
        }
        const auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("The scene \"sample.hxscene\" has changes that are not saved."));
        HxModalAnswer::press(answer)(modal);
    });
    QStringList expected{QStringLiteral("Unsaved Changes")};
    if (command == QLatin1String("&Open...") && goesOn)
        expected << QStringLiteral("Open Scene");
    QCOMPARE(asked, expected);

    // Saved only when asked to; the scene goes only when the answer lets it.
    QCOMPARE(contents(file) != saved, answer == QLatin1String("Save"));
    if (command == QLatin1String("&Quit"))
        QCOMPARE(window.isVisible(), !goesOn);
    else if (command == QLatin1String("&Open..."))
        QCOMPARE(window.getSceneFile(), goesOn ? other : file);
    else
        QCOMPARE(hxScene->getNumNodes() == 0, goesOn);
    if (!goesOn) {
        QVERIFY(hxScene->isModified());
        QCOMPARE(mesh->getSelectedElements(0), (QVariantList{0, 1}));
    } else if (command != QLatin1String("&Quit")) {
        QVERIFY(!hxScene->isModified());
        QVERIFY(!env.app()->getUndoStack()->canUndo());
    }
}

QTEST_MAIN(TestHostApp)
#include "tst_hostapp.moc"
