/*
 * Words a status line that counts the selected elements of the shape being edited and its hidden
 * facets. The label follows the viewport manager's active tool, and signals from that tool and
 * from the undo stack all end in requestUpdate. That queues a single update, which reads the flags
 * of the current mesh, has hxSelectionCountText word the numbers and emits counted. A tool of
 * another kind, or a shape without a facet mesh, leaves the label empty.
 */
#include "app/hxselectioncount.h"

#include <hx/hxapp.h>
#include <hx/hxfacetmesh.h>
#include <hx/hxpolygonselectiontool.h>
#include <hx/hxshape.h>
#include <hx/hxundostack.h>
#include <hx/hxviewportmgr.h>

#include <QCoreApplication>

// Type 1 with 1 selected and 2 hidden gives "1 edge selected · 2 facets hidden"; type 0 with none
// selected and 3 hidden gives "No facets selected · 3 hidden". A type outside 0 to 2 gives an
// empty string, since the type indexes the word tables.
QString hxSelectionCountText(int type, int selected, int hiddenFacets)
{
    // The macro only marks the words for translation; tr below looks them up at run time, so both
    // must name the same context.
    static const char* const ones[3] = {QT_TRANSLATE_NOOP("HxSelectionCountLabel", "facet"),
                                        QT_TRANSLATE_NOOP("HxSelectionCountLabel", "edge"),
                                        QT_TRANSLATE_NOOP("HxSelectionCountLabel", "vertex")};
    static const char* const manies[3] = {QT_TRANSLATE_NOOP("HxSelectionCountLabel", "facets"),
                                          QT_TRANSLATE_NOOP("HxSelectionCountLabel", "edges"),
                                          QT_TRANSLATE_NOOP("HxSelectionCountLabel", "vertices")};
    if (type < 0 || type > 2)
        return QString();
    auto tr = [](const char* text) { return QCoreApplication::translate("HxSelectionCountLabel", text); };
    const QString elements = tr(selected == 1 ? ones[type] : manies[type]);
    QString text = selected == 0 ? tr("No %1 selected").arg(tr(manies[type]))
                                 : tr("%1 %2 selected").arg(selected).arg(elements);
    if (hiddenFacets > 0) {
        // In facet mode "hidden" needs no noun: the count is of the same elements.
        text += type == 0 ? tr(" · %1 hidden").arg(hiddenFacets)
                          : tr(" · %1 %2 hidden").arg(hiddenFacets).arg(tr(hiddenFacets == 1 ? ones[0] : manies[0]));
    }
    return text;
}

HxSelectionCountLabel::HxSelectionCountLabel(HxViewportMgr* tools, QWidget* parent) : QLabel(parent), m_tools(tools)
{
    setObjectName(QStringLiteral("HxHostSelectionCountLbl"));
    setToolTip(tr("The selected elements of the object being edited, and its hidden facets."));
    if (tools)
        connect(tools, &HxViewportMgr::activeToolChanged, this, &HxSelectionCountLabel::followActiveTool);
    if (hxApp)
        connect(hxApp->getUndoStack(), &QUndoStack::indexChanged, this, &HxSelectionCountLabel::requestUpdate);
    followActiveTool();
}

HxSelectionCountLabel::~HxSelectionCountLabel() = default;

void HxSelectionCountLabel::followActiveTool()
{
    // Dropping the old tool's connections first keeps one connection per signal when the same tool
    // becomes active again. A destroyed tool reads as null here, and Qt has already dropped its
    // connections.
    if (m_tool)
        disconnect(m_tool, nullptr, this, nullptr);
    m_tool = m_tools ? qobject_cast<HxPolygonSelectionTool*>(m_tools->getActiveTool()) : nullptr;
    if (HxPolygonSelectionTool* tool = m_tool) {
        connect(tool, &HxPolygonSelectionTool::selectionChanged, this, &HxSelectionCountLabel::requestUpdate);
        connect(tool, &HxPolygonSelectionTool::visiblityChanged, this, &HxSelectionCountLabel::requestUpdate);
        connect(tool, &HxPolygonSelectionTool::currentShapeChanged, this, &HxSelectionCountLabel::requestUpdate);
        connect(tool, &HxPolygonSelectionTool::currentTopologyChanged, this, &HxSelectionCountLabel::requestUpdate);
        connect(tool, &HxPolygonSelectionTool::selectionGeometryTypeChanged, this, &HxSelectionCountLabel::requestUpdate);
    }
    requestUpdate();
}

void HxSelectionCountLabel::requestUpdate()
{
    // A brush stroke reports every move: the count is taken once the events are handled.
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &HxSelectionCountLabel::update, Qt::QueuedConnection);
}

void HxSelectionCountLabel::update()
{
    // Cleared before the count, so that a change reported while counted is being handled queues
    // another update.
    m_pending = false;
    const HxShape* shape = m_tool ? m_tool->getCurrentShape() : nullptr;
    const auto* mesh = shape ? qobject_cast<const HxFacetMesh*>(shape->getGeometry()) : nullptr;
    if (!mesh) {
        setText(QString());
        emit counted();
        return;
    }
    const int type = m_tool->getSelectionGeometryType();
    const int hidden = mesh->countElementsWithFlag(HxFacetMesh::FacetElements, HxFacetMesh::c_facetHidden, false);
    // Hidden facets are never counted as selected; edges and vertices do not hide.
    const int selected = mesh->countElementsWithFlag(type, HxFacetMesh::selectedBit(type), true);
    setText(hxSelectionCountText(type, selected, hidden));
    emit counted();
}
