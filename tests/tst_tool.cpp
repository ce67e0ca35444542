// The Geometry Editor tool object: construction, settings, display
// properties and the tracking of the current object.
#include "hxtestfixture.h"

#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxapp.h>
#include <hx/hxappsettings.h>
#include <hx/hxclassfactory.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxplugin.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>
#include <hx/hxweightcolortable.h>

#include <QScriptEngine>
#include <QtTest>

// Declared by hand because the test calls the plugin's entry function directly. The C linkage must
// match the definition or the name will not link.
extern "C" HxPlugin* getPluginDefinition();

namespace {
// Group path under which the tool keeps its settings; the tests have to use the same one to be
// seen by it.
const QString c_group = QStringLiteral("GeometryEditorTool");

// Picks the setter from the variant's type, and what is neither a colour nor a double is stored as
// an int. Pass sizes as double: 7.25f would make a float variant and be stored as 7.
void storeSetting(const QString& key, const QVariant& value)
{
    HxAppSettings settings;
    settings.setGroupPath(c_group);
    if (value.type() == QVariant::Color)
        settings.setColorValue(key, value.value<QColor>());
    else if (value.type() == QVariant::Double)
        settings.setFloatValue(key, value.toDouble());
    else
        settings.setIntValue(key, value.toInt());
}
} // namespace

class TestTool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaultsWithoutSettings();
    void geometryTypeSetting_data();
    void geometryTypeSetting();
    void storedValuesAreRead();
    void settingsWrittenOnDestruction();

    void propertySignals_data();
    void propertySignals();
    void setDetailVerticesRequestsRedraw();

    void brushModeLockedAtZero();
    void optionsMenuVersion();
    void weightColorGradient();
    void detailVerticesFollowCurrentObject();
    void emitCurrentShapeChangedClearsDetail();
    void primarySelectionChangeRequestsRedraw();
    void pickedNodeTakesPrimarySelection();
    void scriptConversionNeverCastsWrongly();

private:
    // Created anew for each test function and data row, so settings stored by one do not reach the
    // next.
    std::unique_ptr<HxTestEnvironment> m_env;
};

void TestTool::init()
{
    m_env = std::make_unique<HxTestEnvironment>();
}

void TestTool::cleanup()
{
    m_env.reset();
}

void TestTool::defaultsWithoutSettings()
{
    // Checked before the tool is constructed. With a settings file present, the values below might
    // not be the built-in defaults.
    QVERIFY(!QFile::exists(m_env->settingsFile()));
    HxPolygonGroupEditorTool tool;
    QCOMPARE(tool.getName(), QStringLiteral("Geometry Editor"));
    QCOMPARE(tool.getPointSize(), 5.0f);
    QCOMPARE(tool.getDetailPointSize(), 5.0f);
    QCOMPARE(tool.getHighlightColor(), QColor(255, 0, 0, 255));
    QCOMPARE(tool.getDetailVertexColor(), QColor(255, 0, 0, 255));
    QCOMPARE(tool.getSelectionGeometryType(), 0);
    QVERIFY(tool.getDetailVertices().isEmpty());
    QVERIFY(!tool.getCurrentNode());
}

void TestTool::geometryTypeSetting_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("facets") << 0 << 0;
    QTest::newRow("edges") << 1 << 1;
    QTest::newRow("vertices") << 2 << 2;
    // A stored type outside 0 to 2 is not clamped to the nearest valid one: 3 gives the default 0
    // and not 2.
    QTest::newRow("3 ignored") << 3 << 0;
    QTest::newRow("-1 ignored") << -1 << 0;
}

void TestTool::geometryTypeSetting()
{
    QFETCH(int, stored);
    QFETCH(int, expected);
    // The value must be stored before the tool is constructed, as that is when it reads its
    // settings.
    storeSetting(QStringLiteral("GeometryType"), stored);
    HxPolygonGroupEditorTool tool;
    QCOMPARE(tool.getSelectionGeometryType(), expected);
}

void TestTool::storedValuesAreRead()
{
    storeSetting(QStringLiteral("PointSize"), 7.25);
    storeSetting(QStringLiteral("HighlightColor"), QColor(10, 20, 30, 40));
    storeSetting(QStringLiteral("DetailVertexColor"), QColor(0, 128, 255));
    // No range check: a negative size is stored as it is.
    storeSetting(QStringLiteral("DetailPointSize"), -2.5);

    HxPolygonGroupEditorTool tool;
    QCOMPARE(tool.getPointSize(), 7.25f);
    QCOMPARE(tool.getHighlightColor(), QColor(10, 20, 30, 40));
    QCOMPARE(tool.getDetailVertexColor(), QColor(0, 128, 255));
    QCOMPARE(tool.getDetailPointSize(), -2.5f);
}

void TestTool::settingsWrittenOnDestruction()
{
    {
        // The inner scope ends the tool's life, and with it triggers the writing that the rest of
        // the test reads back.
        HxPolygonGroupEditorTool tool;
        tool.setHighlightColor(QColor(0, 255, 0, 128));
        tool.setPointSize(3.5f);
        tool.setDetailPointSize(9.0f);
        tool.setDetailVertexColor(QColor(Qt::blue));
        tool.setSelectionGeometryType(1);
        // Nothing is written before the tool goes.
        HxAppSettings settings;
        settings.setGroupPath(c_group);
        QVERIFY(!settings.contains(QStringLiteral("HighlightColor")));
    }
    HxAppSettings settings;
    settings.setGroupPath(c_group);
    // The fallbacks (an invalid colour, 0, -1) differ from the values set above, so a key that was
    // not written cannot pass by accident.
    QCOMPARE(settings.getColorValue(QStringLiteral("HighlightColor"), QColor()), QColor(0, 255, 0, 128));
    QCOMPARE(settings.getFloatValue(QStringLiteral("PointSize"), 0), 3.5);
    QCOMPARE(settings.getFloatValue(QStringLiteral("DetailPointSize"), 0), 9.0);
    QCOMPARE(settings.getColorValue(QStringLiteral("DetailVertexColor"), QColor()), QColor(Qt::blue));
    QCOMPARE(settings.getIntValue(QStringLiteral("GeometryType"), -1), 1);

    // A new tool starts from what the last one wrote.
    HxPolygonGroupEditorTool next;
    QCOMPARE(next.getHighlightColor(), QColor(0, 255, 0, 128));
    QCOMPARE(next.getSelectionGeometryType(), 1);
}

void TestTool::propertySignals_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("same");
    QTest::addColumn<QVariant>("other");
    // The "same" column holds the default of a new tool, so setting it changes nothing. The
    // variants use float to match what the getters return.
    QTest::newRow("pointSize") << "pointSize" << QVariant(5.0f) << QVariant(6.0f);
    QTest::newRow("highlightColor") << "highlightColor" << QVariant(QColor(255, 0, 0)) << QVariant(QColor(Qt::green));
    QTest::newRow("detailPointSize") << "detailPointSize" << QVariant(5.0f) << QVariant(0.5f);
    QTest::newRow("detailVertexColor") << "detailVertexColor" << QVariant(QColor(255, 0, 0)) << QVariant(QColor(1, 2, 3, 4));
}

void TestTool::propertySignals()
{
    QFETCH(QString, property);
    QFETCH(QVariant, same);
    QFETCH(QVariant, other);

    HxPolygonGroupEditorTool tool;
    // One log for five signals, so that their order can be checked; separate spies would give
    // counts alone.
    QStringList log;
    const QStringList properties = {"pointSize", "highlightColor", "detailPointSize", "detailVertexColor"};
    connect(&tool, &HxPolygonGroupEditorTool::pointSizeChanged, this, [&] { log << "pointSize"; });
    connect(&tool, &HxPolygonGroupEditorTool::highlightColorChanged, this, [&] { log << "highlightColor"; });
    connect(&tool, &HxPolygonGroupEditorTool::detailPointSizeChanged, this, [&] { log << "detailPointSize"; });
    connect(&tool, &HxPolygonGroupEditorTool::detailVertexColorChanged, this, [&] { log << "detailVertexColor"; });
    connect(&tool, &HxViewTool::redrawRequested, this, [&] { log << "redraw"; });

    // Maps the row's property name to its setter, and get() does the same for the getter. A new
    // property needs a branch in both, as the last case takes any other name.
    auto set = [&](const QVariant& v) {
        if (property == "pointSize")
            tool.setPointSize(v.toFloat());
        else if (property == "highlightColor")
            tool.setHighlightColor(v.value<QColor>());
        else if (property == "detailPointSize")
            tool.setDetailPointSize(v.toFloat());
        else
            tool.setDetailVertexColor(v.value<QColor>());
    };
    auto get = [&]() -> QVariant {
        if (property == "pointSize")
            return tool.getPointSize();
        if (property == "highlightColor")
            return tool.getHighlightColor();
        if (property == "detailPointSize")
            return tool.getDetailPointSize();
        return tool.getDetailVertexColor();
    };

    set(same);
    // Setting the current value must be silent, without even a redraw request.
    QCOMPARE(log, QStringList());

    set(other);
    // The change signal comes before the redraw request, and no other property's signal.
    QCOMPARE(log, QStringList({property, "redraw"}));
    QCOMPARE(get(), other);

    log.clear();
    set(other);
    // The same holds for a value that was set earlier and is not the default.
    QCOMPARE(log, QStringList());
}

void TestTool::setDetailVerticesRequestsRedraw()
{
    HxPolygonGroupEditorTool tool;
    QSignalSpy redraw(&tool, &HxViewTool::redrawRequested);
    QSignalSpy pointSize(&tool, &HxPolygonGroupEditorTool::pointSizeChanged);
    tool.setDetailVertices({3, 1, 2});
    // The list comes back in the order given; it is not sorted.
    QCOMPARE(tool.getDetailVertices(), HxIntList({3, 1, 2}));
    QCOMPARE(redraw.count(), 1);
    // There is no property change to announce here, just the redraw.
    QCOMPARE(pointSize.count(), 0);
}

void TestTool::brushModeLockedAtZero()
{
    HxPolygonGroupEditorTool tool;
    QCOMPARE(tool.getBrushMode(), 0);
    // The lock makes setBrushMode() without effect: BRUSH_HIDE is ignored and the brush stays
    // visible.
    QVERIFY(tool.isBrushModeLocked());
    QVERIFY(tool.showsBrush());
    tool.setBrushMode(Hx3DBrushTool::BRUSH_HIDE);
    QCOMPARE(tool.getBrushMode(), 0);
}

void TestTool::optionsMenuVersion()
{
    HxPolygonGroupEditorTool tool;
    // The qualified call bypasses the override and gets the base class's version. The tool adds a
    // fixed 9 to it, so a change in the base still changes the sum.
    QCOMPARE(tool.getOptionsMenuVersion(), tool.HxPolygonSelectionTool::getOptionsMenuVersion() + 9);
}

void TestTool::weightColorGradient()
{
    HxPolygonGroupEditorTool tool;
    HxColorGradient* gradient = tool.getWeightColorGradient();
    QVERIFY(gradient);
    // Repeated calls return the same gradient, so the tool keeps it and does not build one per
    // call.
    QCOMPARE(tool.getWeightColorGradient(), gradient);
    QCOMPARE(gradient->colorAt(0.0), QColor(0, 0, 255));
    QCOMPARE(gradient->colorAt(1.0), QColor(255, 0, 0));
}

void TestTool::detailVerticesFollowCurrentObject()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxPolygonGroupEditorTool tool;
    QSignalSpy objectChanged(&tool, &HxPolygonSelectionTool::currentObjectChanged);

    // The signal comes once for the switch from no object to the figure's object.
    tool.setNode(scene.figure);
    QCOMPARE(objectChanged.count(), 1);
    QCOMPARE(tool.getCurrentObject(), scene.object);
    tool.setDetailVertices({1, 2});

    // A bone shows its figure's object: the same object, so the vertices stay.
    tool.setNode(scene.hip);
    QCOMPARE(tool.getCurrentObject(), scene.object);
    QCOMPARE(tool.getDetailVertices(), HxIntList({1, 2}));

    // Created after the earlier calls so that it counts just the switch below.
    QSignalSpy redraw(&tool, &HxViewTool::redrawRequested);
    tool.setNode(scene.prop);
    QVERIFY(tool.getCurrentObject() != scene.object);
    QVERIFY(tool.getDetailVertices().isEmpty());
    // A lower bound, because both the change of node and the clearing of the vertices may ask for
    // a redraw.
    QVERIFY(redraw.count() >= 1);
}

void TestTool::emitCurrentShapeChangedClearsDetail()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxPolygonGroupEditorTool tool;
    tool.setNode(scene.figure);
    tool.setDetailVertices({4});
    QSignalSpy shapeChanged(&tool, &HxPolygonSelectionTool::currentShapeChanged);
    // The current shape has not changed here. Emitting the signal is enough to drop the detail
    // vertices, whose indices belong to a particular mesh.
    tool.emitCurrentShapeChanged();
    QCOMPARE(shapeChanged.count(), 1);
    QCOMPARE(shapeChanged.at(0).at(0).value<HxShape*>(), static_cast<HxShape*>(scene.shape));
    QVERIFY(tool.getDetailVertices().isEmpty());
}

void TestTool::primarySelectionChangeRequestsRedraw()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxPolygonGroupEditorTool tool;
    QSignalSpy redraw(&tool, &HxViewTool::redrawRequested);
    // The tool was not given the scene or a node, so it must be listening to the scene's selection
    // by itself from construction on.
    m_env->scene()->setPrimarySelection(scene.prop);
    QCOMPARE(redraw.count(), 1);
    // The node itself is taken up at the next draw, not now.
    QVERIFY(!tool.getCurrentNode());
}

void TestTool::pickedNodeTakesPrimarySelection()
{
    HxTestScene scene = HxTestScene::build(m_env->scene());
    HxPolygonGroupEditorTool tool;
    // Chest is selected and prop is named by the pick, so the result shows which of the two the
    // tool follows.
    m_env->scene()->setPrimarySelection(scene.chest);
    // The node the pick names is ignored: the scene's primary selection is what the tool edits.
    emit tool.pickChangedNode(scene.prop);
    QCOMPARE(tool.getCurrentNode(), static_cast<HxNode*>(scene.chest));
    // Selecting a bone leads to the shape of the figure it belongs to.
    QCOMPARE(tool.getCurrentShape(), static_cast<HxShape*>(scene.shape));
}

void TestTool::scriptConversionNeverCastsWrongly()
{
    QScriptEngine engine;
    HxPlugin* plugin = getPluginDefinition();
    // Must come before the tool is converted, since it registers the conversion with the engine.
    plugin->getClassFactory(0)->registerClass(&engine);

    HxPolygonGroupEditorTool tool;
    QObject plain;
    // An object of another class of the same plugin. The typed pointer is used for the script
    // wrapper while the unique_ptr owns it; newQObject() leaves ownership with C++ by default.
    auto* action = plugin->getClassFactory(2)->createInstance();
    std::unique_ptr<QObject> ownedAction(action);

    QScriptValue toolValue = engine.toScriptValue(&tool);
    QVERIFY(toolValue.isQObject());
    // The enum is visible to scripts through the tool object, with the same value 1 that the
    // geometry type uses for edges.
    QCOMPARE(toolValue.property(QStringLiteral("EDGE_SELECTION")).toInt32(), 1);
    QCOMPARE(qscriptvalue_cast<HxPolygonGroupEditorTool*>(toolValue), &tool);
    // The three casts below try a plain QObject, another plugin class and a number. Each must give
    // null, because a pointer of the wrong type would be used as a tool.
    QCOMPARE(qscriptvalue_cast<HxPolygonGroupEditorTool*>(engine.newQObject(&plain)),
             static_cast<HxPolygonGroupEditorTool*>(nullptr));
    QCOMPARE(qscriptvalue_cast<HxPolygonGroupEditorTool*>(engine.newQObject(action)),
             static_cast<HxPolygonGroupEditorTool*>(nullptr));
    QCOMPARE(qscriptvalue_cast<HxPolygonGroupEditorTool*>(QScriptValue(42)),
             static_cast<HxPolygonGroupEditorTool*>(nullptr));
}

// As the class is declared in this source file, its moc output is included below.
QTEST_MAIN(TestTool)
#include "tst_tool.moc"
