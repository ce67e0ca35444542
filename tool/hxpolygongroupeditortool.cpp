/*
 * Keeps the tool's display state and ties it to settings, scene signals and the options pane.
 * Settings are read once the connections stand, read again after a reset, and written back on
 * destruction. Colours and sizes go through setters that drop an unchanged value, otherwise store
 * it, emit a signal and request a redraw. Highlighting has two layers in the private record: the
 * names chosen by the user, and caches derived from them. A topology edit discards only the
 * caches, while a change of shape discards the names as well.
 */
#include "tool/hxpolygongroupeditortool.h"

#include "pane/hxpolygongroupeditorframe.h"
#include "plugin/hxgeometryeditorconstants.h"
#include "tool/hxpolygongroupeditortool_p.h"

#include <hx/hxapp.h>
#include <hx/hxappsettings.h>
#include <hx/hxindexchangeset.h>
#include <hx/hxmainwindow.h>
#include <hx/hxnode.h>
#include <hx/hxobject.h>
#include <hx/hxscene.h>
#include <hx/hxshape.h>

using namespace HxGeometryEditor;

HxPolygonGroupEditorTool::HxPolygonGroupEditorTool()
    : Hx3DBrushTool(tr("Geometry Editor"), true), d(std::make_unique<Private>())
{
    // The mode is chosen first and then locked, so the brush stays a selection brush.
    setBrushMode(BRUSH_SELECT);
    setLockBrushMode(true);

    connect(this, &HxPolygonSelectionTool::currentShapeChanged, this, &HxPolygonGroupEditorTool::clearMapSets);
    // Without a scene at construction this connection is not made, and nothing later in this
    // constructor retries it.
    if (hxScene)
        connect(hxScene, &HxScene::primarySelectionChanged, this, &HxPolygonGroupEditorTool::invalidateNode);
    connect(this, &HxPolygonSelectionTool::pickChangedNode, this, &HxPolygonGroupEditorTool::pickNode);
    connect(this, &HxPolygonSelectionTool::currentObjectChanged, this,
            &HxPolygonGroupEditorTool::doCurrentObjectChanged);
    // The cached bits are per element of one type, and a selection set name means the set of the current
    // type: the next draw rebuilds them. A switch of type asks for no redraw of its own, as before.
    connect(this, &HxPolygonSelectionTool::selectionGeometryTypeChanged, this, [this] { d->highlightDirty = true; });

    readSettings();
}

HxPolygonGroupEditorTool::~HxPolygonGroupEditorTool()
{
    // Runs while the private record still exists, since members are destroyed only after the
    // destructor body. The writer reads its values from that record.
    writeSettings();
}

void HxPolygonGroupEditorTool::readSettings()
{
    HxAppSettings settings;
    settings.setGroupPath(QLatin1String(c_settingsGroup));
    const int type = settings.getIntValue(QLatin1String(c_keyGeometryType), FACET_SELECTION);
    // A stored number outside the facet to vertex range is ignored and the current type stays, so
    // a damaged setting cannot select an unknown element type.
    if (type >= FACET_SELECTION && type <= VERTEX_SELECTION)
        setSelectionGeometryType(type);
    // Through the setters: after a reset the pane follows.
    setPointSize(float(settings.getFloatValue(QLatin1String(c_keyPointSize), 5.0)));
    // The fallbacks here match the initial values in the private record. With nothing stored, a
    // new tool's setters therefore see no change and emit nothing, while a reset after the user
    // picked blue does emit and redraw. Change both places together.
    setHighlightColor(settings.getColorValue(QLatin1String(c_keyHighlightColor), QColor(255, 0, 0, 255)));
    setDetailVertexColor(settings.getColorValue(QLatin1String(c_keyDetailVertexColor), QColor(255, 0, 0, 255)));
    setDetailPointSize(float(settings.getFloatValue(QLatin1String(c_keyDetailPointSize), 5.0)));
}

void HxPolygonGroupEditorTool::resetSettings()
{
    Hx3DBrushTool::resetSettings();
    // Must follow the base reset, so that the tool's own values are read from the state it leaves.
    // The pane is told last, when the setters have already run.
    readSettings();
    if (d->optionsFrame)
        d->optionsFrame->handleSettingsReset();
}

void HxPolygonGroupEditorTool::writeSettings()
{
    HxAppSettings settings;
    settings.setGroupPath(QLatin1String(c_settingsGroup));
    settings.setIntValue(QLatin1String(c_keyGeometryType), getSelectionGeometryType());
    settings.setFloatValue(QLatin1String(c_keyPointSize), double(d->pointSize));
    settings.setColorValue(QLatin1String(c_keyHighlightColor), d->highlightColor);
    settings.setColorValue(QLatin1String(c_keyDetailVertexColor), d->detailVertexColor);
    settings.setFloatValue(QLatin1String(c_keyDetailPointSize), double(d->detailPointSize));
}

void HxPolygonGroupEditorTool::activate()
{
    if (d->optionsFrame)
        d->optionsFrame->handleToolActivated();
    Hx3DBrushTool::activate();
}

void HxPolygonGroupEditorTool::deactivate()
{
    if (d->optionsFrame)
        d->optionsFrame->handleToolDeactivated();
    Hx3DBrushTool::deactivate();
}

QWidget* HxPolygonGroupEditorTool::getOptionsWidget()
{
    // The guarded pointer turns null when the host deletes the frame, so this one test covers both
    // the first call and a lost frame.
    if (!d->optionsFrame)
        d->optionsFrame = new HxPolygonGroupEditorFrame(HxApp::getInterface(), this);
    return d->optionsFrame;
}

QWidget* HxPolygonGroupEditorTool::getAssignWidget()
{
    return d->optionsFrame ? d->optionsFrame->getAssignContainer() : nullptr;
}

int HxPolygonGroupEditorTool::getOptionsMenuVersion() const
{
    // The offset is added to the base's number, so a change in the base version still shows here:
    // a base of 3 gives 12, a base of 4 gives 13.
    return HxPolygonSelectionTool::getOptionsMenuVersion() + 9;
}

HxColorGradient* HxPolygonGroupEditorTool::getWeightColorGradient()
{
    return d->weightColorTable.getColorGradient();
}

void HxPolygonGroupEditorTool::setPointSize(float size)
{
    // The comparison is exact. Returning early also ends the loop that would arise if a listener
    // answered the signal by setting the same size again.
    if (size == d->pointSize)
        return;
    d->pointSize = size;
    emit pointSizeChanged();
    drawnDataChanged();
}

float HxPolygonGroupEditorTool::getPointSize()
{
    return d->pointSize;
}

void HxPolygonGroupEditorTool::setHighlightColor(QColor color)
{
    if (color == d->highlightColor)
        return;
    d->highlightColor = color;
    emit highlightColorChanged();
    drawnDataChanged();
}

QColor HxPolygonGroupEditorTool::getHighlightColor()
{
    return d->highlightColor;
}

HxIntList HxPolygonGroupEditorTool::getDetailVertices() const
{
    return d->detailVertices;
}

void HxPolygonGroupEditorTool::setDetailVertices(HxIntList verts)
{
    // Unlike the colour and size setters, this one compares nothing and emits no signal; each call
    // replaces the list and requests a redraw.
    d->detailVertices = verts;
    drawnDataChanged();
}

void HxPolygonGroupEditorTool::setDetailVertexColor(QColor color)
{
    if (color == d->detailVertexColor)
        return;
    d->detailVertexColor = color;
    emit detailVertexColorChanged();
    drawnDataChanged();
}

QColor HxPolygonGroupEditorTool::getDetailVertexColor()
{
    return d->detailVertexColor;
}

void HxPolygonGroupEditorTool::setDetailPointSize(float size)
{
    if (size == d->detailPointSize)
        return;
    d->detailPointSize = size;
    emit detailPointSizeChanged();
    drawnDataChanged();
}

float HxPolygonGroupEditorTool::getDetailPointSize()
{
    return d->detailPointSize;
}

void HxPolygonGroupEditorTool::emitCurrentShapeChanged()
{
    // Announces the same shape again. Because the constructor connects this signal to
    // clearMapSets, the call also empties the highlighted names and the detail vertices.
    emit currentShapeChanged(getCurrentShape());
}

void HxPolygonGroupEditorTool::invalidateHighlight()
{
    // Only derived data goes; the highlighted names stay, so the dirty flag lets the caches be
    // rebuilt from them.
    d->faceGroupFlags.clear();
    d->regionFlags.clear();
    d->surfaceFlags.clear();
    d->elementBits.clear();
    d->highlightDirty = true;
    drawnDataChanged();
}

void HxPolygonGroupEditorTool::remapTopology(const HxIndexChangeSet& changes)
{
    // No vertex map means the vertex numbering is unchanged, and the list is kept as it is.
    // Otherwise each index is translated and removed ones drop out: with 2 kept, 5 removed and 7
    // renumbered to 6, the list 2, 5, 7 becomes 2, 6.
    if (const HxIndexChangeMap* vertices = changes.getChangeMap(HxIndexChangeMap::VertexMap)) {
        HxIntList kept;
        for (int v : qAsConst(d->detailVertices)) {
            const int n = vertices->getNewIndex(v);
            if (n != HxIndexChangeMap::c_removed)
                kept.append(n);
        }
        d->detailVertices = kept;
    }
    // Needed even without a vertex map, because the caches also hold data for other element types.
    invalidateHighlight();
}

void HxPolygonGroupEditorTool::clearMapSets()
{
    d->highlightFaceGroups.clear();
    d->highlightRegions.clear();
    d->highlightSurfaces.clear();
    d->highlightSelectionSets.clear();
    d->highlightRigidParticipants.clear();
    d->highlightRigidReferences.clear();
    invalidateHighlight();
    d->detailVertices.clear();
}

void HxPolygonGroupEditorTool::invalidateNode()
{
    // Marks the primary selection as not yet handed to setNode, so a later pass has to apply it
    // again.
    d->nodeApplied = false;
    drawnDataChanged();
}

void HxPolygonGroupEditorTool::doCurrentObjectChanged(HxObject* obj)
{
    if (obj == d->currentObject)
        return;
    // The indices refer to the previous object's vertices and would mark unrelated points on the
    // new one. The highlighted names are left alone here.
    d->detailVertices.clear();
    d->currentObject = obj;
    if (symmetryEnabled())
        doBuildSymmetryMap(obj);
    drawnDataChanged();
}

void HxPolygonGroupEditorTool::pickNode(HxNode*)
{
    // The picked node reaches the tool through the scene's primary selection.
    setNode(hxScene ? hxScene->getPrimarySelection() : nullptr);
}
