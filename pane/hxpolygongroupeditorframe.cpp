#include "pane/hxpolygongroupeditorframe.h"

#include "pane/hxgeometrygrouplistmodel.h"
#include "pane/hxgeometrygrouplistmodelitemdelegate.h"
#include "pane/hxgeometryweightdisplayview.h"
#include "pane/hxrefreshevents.h"
#include "pane/hxsimpletreeview.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxcolorwgt.h>
#include <hx/hxextendedtabwidget.h>
#include <hx/hxgeometryregion.h>
#include <hx/hxhostactions.h>
#include <hx/hxmainwindow.h>
#include <hx/hxmenu.h>
#include <hx/hxmenubutton.h>
#include <hx/hxrigiditygroup.h>
#include <hx/hxshape.h>
#include <hx/hxstyle.h>
#include <hx/hxstyledbutton.h>

#include <QBitArray>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Indexes of the group kind selector.
enum { KindFaceGroups = 0, KindSurfaces = 1, KindRegions = 2, KindSelectionSets = 3, KindParticipants = 4, KindReferences = 5 };

const char* const c_selectionTypeActions[] = {"Hx3DBrushFacetSelectionTypeAction", "Hx3DBrushEdgeSelectionTypeAction",
                                              "Hx3DBrushVertexSelectionTypeAction"};

QString nameOf(const QModelIndex& row)
{
    return row.sibling(row.row(), 0).data(Qt::DisplayRole).toString();
}

// The rigidity group a "Participants" or "References" row belongs to.
QString rigidityGroupOf(const QModelIndex& partRow)
{
    return nameOf(partRow.parent());
}

bool isRigidityPart(const QModelIndex& row)
{
    return row.internalId() >= HxGeometryGroupListModel::FirstRigidityPartRow;
}
} // namespace

struct HxPolygonGroupEditorFrame::Private
{
    // Guarded: the host may delete the tool while the pane lives on.
    QPointer<HxPolygonGroupEditorTool> tool;
    QComboBox* typeSelector = nullptr;
    HxMenuButton* groupSelector = nullptr;
    QGroupBox* symmetryBox = nullptr;
    QRadioButton* axisX = nullptr;
    QRadioButton* axisY = nullptr;
    QRadioButton* axisZ = nullptr;
    HxSimpleTreeView* treeView = nullptr;
    HxStyledButton* assignButton = nullptr;
    HxGeometryGroupListModel* model = nullptr;
    QToolBar* toolBar = nullptr;
    QSpinBox* radiusSpin = nullptr;
    HxColorWgt* highlightColor = nullptr;
    QLabel* pointSizeLabel = nullptr;
    QDoubleSpinBox* pointSizeSpin = nullptr;
    HxColorWgt* detailColor = nullptr;
    QDoubleSpinBox* detailPointSizeSpin = nullptr;
    bool toolBarFilled = false;
    bool viewStatePending = false;
    bool topologyPending = false;
    QBitArray collapsedCategories;
    QBitArray collapsedRigidityGroups;
};

HxPolygonGroupEditorFrame::HxPolygonGroupEditorFrame(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : QFrame(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("Geometry Editor Tool Settings"));
    d->tool = tool;
    // Before the widgets: the tree view is given it.
    d->model = new HxGeometryGroupListModel(this);
    buildWidgets();

    // Shape and type changes pass through the cloned slot, which saves the expansion.
    connect(tool, SIGNAL(currentShapeChanged(HxShape*)), this, SLOT(updateCurrentShape()));
    connect(tool, SIGNAL(selectionGeometryTypeChanged(int)), this, SLOT(updateCurrentShape()));
    connect(tool, &HxPolygonSelectionTool::selectionChanged, this, &HxPolygonGroupEditorFrame::updateState);
    connect(tool, &HxPolygonSelectionTool::visiblityChanged, this, &HxPolygonGroupEditorFrame::updateState);
    connect(tool, &HxPolygonGroupEditorTool::groupingChanged, this, &HxPolygonGroupEditorFrame::updateState);
    connect(tool, &HxPolygonSelectionTool::currentTopologyChanged, this,
            &HxPolygonGroupEditorFrame::handleCurrentTopologyChanged);
    // A refresh posted for a tool that is gone has nothing left to show.
    connect(tool, &QObject::destroyed, this, [this] { dropPendingRefreshes(); });

    updateCurrentShape(true);
}

HxPolygonGroupEditorFrame::~HxPolygonGroupEditorFrame()
{
    dropPendingRefreshes();
}

void HxPolygonGroupEditorFrame::dropPendingRefreshes()
{
    QCoreApplication::removePostedEvents(this, HxRefreshViewStateEvent::eventType());
    QCoreApplication::removePostedEvents(this, HxRefreshTopologyEvent::eventType());
    d->viewStatePending = false;
    d->topologyPending = false;
}

void HxPolygonGroupEditorFrame::buildWidgets()
{
    HxPolygonGroupEditorTool* tool = d->tool;
    const int S = style()->pixelMetric(QStyle::PixelMetric(HxStyle::PM_PaneSpacing));
    const int H = style()->pixelMetric(QStyle::PixelMetric(HxStyle::PM_PaneControlHeight));
    const int W = 3 * H;

    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(S);
    d->toolBar = new QToolBar(this);
    d->toolBar->setObjectName(QStringLiteral("GeometryEditorToolBar"));
    d->toolBar->setMovable(false);
    d->toolBar->setFloatable(false);
    frameLayout->addWidget(d->toolBar);
    auto* tabs = new HxExtendedTabWidget(nullptr, true);
    tabs->setObjectName(QStringLiteral("GeometryEditorTabWgt"));
    frameLayout->addWidget(tabs);

    // Grouping page.
    auto* groupingPage = new QWidget;
    groupingPage->setObjectName(QStringLiteral("GeometryEditorGroupingPageWgt"));
    auto* groupingLayout = new QVBoxLayout(groupingPage);
    groupingLayout->setContentsMargins(S, S, S, S);
    groupingLayout->setSpacing(S);

    d->symmetryBox = new QGroupBox(tr("Use Symmetry :"), groupingPage);
    d->symmetryBox->setObjectName(QStringLiteral("GeometryEditorUseSymmetryCbx"));
    d->symmetryBox->setCheckable(true);
    d->symmetryBox->setChecked(tool->symmetryEnabled());
    connect(d->symmetryBox, &QGroupBox::toggled, tool, &Hx3DBrushTool::enableSymmetry);
    auto* symmetryGrid = new QGridLayout(d->symmetryBox);
    symmetryGrid->setContentsMargins(S, S, S, S);
    symmetryGrid->setSpacing(S);
    symmetryGrid->setColumnStretch(1, 1);
    auto* axisLabel = new QLabel(tr("Axis :"), d->symmetryBox);
    axisLabel->setObjectName(QStringLiteral("GeometryEditorSymmetryAxisLbl"));
    symmetryGrid->addWidget(axisLabel, 0, 0, Qt::AlignRight);
    auto* axisOptions = new QWidget(d->symmetryBox);
    axisOptions->setObjectName(QStringLiteral("GeometryEditorSymmetryOptionsWgt"));
    auto* axisLayout = new QHBoxLayout(axisOptions);
    axisLayout->setContentsMargins(0, 0, 0, 0);
    axisLayout->setSpacing(S);
    // Siblings under one parent, so the buttons are exclusive.
    d->axisX = new QRadioButton(tr("X "), axisOptions);
    d->axisX->setObjectName(QStringLiteral("GeometryEditorSymmetryXAxisBtn"));
    d->axisY = new QRadioButton(tr("Y "), axisOptions);
    d->axisY->setObjectName(QStringLiteral("GeometryEditorSymmetryYAxisBtn"));
    d->axisZ = new QRadioButton(tr("Z "), axisOptions);
    d->axisZ->setObjectName(QStringLiteral("GeometryEditorSymmetryZAxisBtn"));
    axisLayout->addWidget(d->axisX);
    axisLayout->addWidget(d->axisY);
    axisLayout->addWidget(d->axisZ);
    axisLayout->addStretch(1);
    symmetryGrid->addWidget(axisOptions, 0, 1);
    switch (tool->getSymmetryAxis()) {
    case 0: d->axisX->setChecked(true); break;
    case 1: d->axisY->setChecked(true); break;
    case 2: d->axisZ->setChecked(true); break;
    default: break;
    }
    for (QRadioButton* button : {d->axisX, d->axisY, d->axisZ})
        connect(button, &QRadioButton::toggled, this, &HxPolygonGroupEditorFrame::handleSymmetryAxisChanged);
    groupingLayout->addWidget(d->symmetryBox);

    auto* highlightRow = new QHBoxLayout;
    highlightRow->setContentsMargins(S, S, S, S);
    highlightRow->setSpacing(S);
    highlightRow->addStretch(1);
    auto* highlightLabel = new QLabel(tr("Highlight Color :"), groupingPage);
    highlightLabel->setObjectName(QStringLiteral("GeometryEditorHighlightColorLbl"));
    highlightRow->addWidget(highlightLabel, 0, Qt::AlignRight);
    d->highlightColor = new HxColorWgt(groupingPage);
    d->highlightColor->setObjectName(QStringLiteral("GeometryEditorHighlightClrWgt"));
    d->highlightColor->setValue(tool->getHighlightColor());
    d->highlightColor->setFixedHeight(H);
    highlightRow->addWidget(d->highlightColor, 2);
    connect(d->highlightColor, &HxColorWgt::colorChanged, this, &HxPolygonGroupEditorFrame::handleHighlightColorChanged);
    connect(tool, &HxPolygonGroupEditorTool::highlightColorChanged, this,
            &HxPolygonGroupEditorFrame::handleToolHighlightColorChanged);
    highlightRow->addSpacing(S);
    d->pointSizeLabel = new QLabel(tr("Point Size :"), groupingPage);
    d->pointSizeLabel->setObjectName(QStringLiteral("GeometryEditorPointSizeLbl"));
    highlightRow->addWidget(d->pointSizeLabel, 0, Qt::AlignRight);
    d->pointSizeSpin = new QDoubleSpinBox(groupingPage);
    d->pointSizeSpin->setObjectName(QStringLiteral("GeometryEditorPointSizeSbx"));
    d->pointSizeSpin->setFixedSize(W, H);
    d->pointSizeSpin->setMinimum(1.0);
    d->pointSizeSpin->setSingleStep(0.25);
    d->pointSizeSpin->setMaximum(10.0);
    d->pointSizeSpin->setDecimals(2);
    d->pointSizeSpin->setAlignment(Qt::AlignCenter);
    d->pointSizeSpin->setValue(double(tool->getPointSize()));
    highlightRow->addWidget(d->pointSizeSpin);
    connect(d->pointSizeSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &HxPolygonGroupEditorFrame::handlePointSizeChanged);
    connect(tool, &HxPolygonGroupEditorTool::pointSizeChanged, this, &HxPolygonGroupEditorFrame::handleToolPointSizeChanged);
    groupingLayout->addLayout(highlightRow);

    auto* targetRow = new QHBoxLayout;
    targetRow->setContentsMargins(0, 0, 0, 0);
    targetRow->setSpacing(S);
    auto* targetLabel = new QLabel(tr("Target Group :"), groupingPage);
    targetLabel->setObjectName(QStringLiteral("GeometryEditorTargetGroupLbl"));
    targetRow->addWidget(targetLabel);
    d->typeSelector = new QComboBox(groupingPage);
    d->typeSelector->setObjectName(QStringLiteral("GeometryEditorTypeSelectBtn"));
    d->typeSelector->setFixedHeight(H);
    d->typeSelector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    d->typeSelector->addItems({tr("Face Groups"), tr("Surfaces"), tr("Regions"), tr("Selection Sets"),
                               tr("Rigidity : Participants    "), tr("Rigidity : References")});
    d->typeSelector->setCurrentIndex(0);
    connect(d->typeSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &HxPolygonGroupEditorFrame::updateGroupsForType);
    targetRow->addWidget(d->typeSelector);
    d->groupSelector = new HxMenuButton(QStringLiteral("GeometryEditorGroupSelectBtn"), QString(), groupingPage);
    d->groupSelector->setIndeterminateText(tr("Choose Group..."), false);
    d->groupSelector->clear();
    targetRow->addWidget(d->groupSelector, 1);
    groupingLayout->addLayout(targetRow);

    d->treeView = new HxSimpleTreeView(this);
    d->treeView->setObjectName(QStringLiteral("GeometryEditorTreeView"));
    d->treeView->setModel(d->model);
    d->treeView->setHeaderHidden(false);
    d->treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A group is renamed by double-clicking its name.
    d->treeView->setEditTriggers(QAbstractItemView::DoubleClicked);
    d->treeView->setProperty("OverrideAnimatedStyle", true);
    d->treeView->expandAll();
    d->treeView->setItemDelegate(new HxGeometryGroupListModelItemDelegate(d->treeView));
    d->treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->treeView, &QAbstractItemView::clicked, this, &HxPolygonGroupEditorFrame::handlevVewItemClicked);
    connect(d->treeView, &QWidget::customContextMenuRequested, this,
            &HxPolygonGroupEditorFrame::handlevViewContextMenuRequested);
    connect(d->treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HxPolygonGroupEditorFrame::handleViewSelectionChanged);
    connect(d->model, &QAbstractItemModel::layoutChanged, this, &HxPolygonGroupEditorFrame::handleViewSelectionChanged);
    QHeaderView* header = d->treeView->header();
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    for (int section = 1; section <= 4; ++section)
        header->setSectionResizeMode(section, QHeaderView::ResizeToContents);
    groupingLayout->addWidget(d->treeView, 1);

    auto* assignContainer = new QWidget(groupingPage);
    assignContainer->setObjectName(QStringLiteral("GeometryEditorAssignContainerWgt"));
    auto* assignLayout = new QHBoxLayout(assignContainer);
    assignLayout->setSpacing(S);
    assignLayout->setContentsMargins(S, S, S, S);
    d->assignButton = new HxStyledButton(tr("   Assign To Target Group   "), assignContainer);
    d->assignButton->setObjectName(QStringLiteral("GeometryEditorAssignBtn"));
    d->assignButton->setCustomPrimitive(QStyle::PE_CustomBase + 0x12);
    d->assignButton->setCustomTextStyle(0xF000001A);
    assignLayout->addWidget(d->assignButton, 0, Qt::AlignCenter);
    connect(d->assignButton, &QPushButton::clicked, this, &HxPolygonGroupEditorFrame::handleAssignToGroupClicked);
    groupingLayout->addWidget(assignContainer);
    tabs->addTab(groupingPage, tr("Grouping"));

    // Details page.
    auto* detailsPage = new QWidget;
    detailsPage->setObjectName(QStringLiteral("GeometryEditorDetailsPageWgt"));
    auto* detailsLayout = new QVBoxLayout(detailsPage);
    detailsLayout->setContentsMargins(S, S, S, S);
    detailsLayout->setSpacing(S);

    auto* detailRow = new QHBoxLayout;
    detailRow->setContentsMargins(S, S, S, S);
    detailRow->setSpacing(S);
    detailRow->addStretch(1);
    auto* detailColorLabel = new QLabel(tr("Highlight Color :"), detailsPage);
    detailColorLabel->setObjectName(QStringLiteral("GeometryEditorDetailVertexColorLbl"));
    detailRow->addWidget(detailColorLabel, 0, Qt::AlignRight);
    d->detailColor = new HxColorWgt(detailsPage);
    d->detailColor->setObjectName(QStringLiteral("GeometryEditorDetailVertexClrWgt"));
    d->detailColor->setValue(tool->getDetailVertexColor());
    d->detailColor->setFixedHeight(H);
    detailRow->addWidget(d->detailColor, 2);
    connect(d->detailColor, &HxColorWgt::colorChanged, this, &HxPolygonGroupEditorFrame::handleDetailVertexColorChanged);
    connect(tool, &HxPolygonGroupEditorTool::detailVertexColorChanged, this,
            &HxPolygonGroupEditorFrame::handleToolDetailVertexColorChanged);
    detailRow->addSpacing(S);
    auto* detailPointSizeLabel = new QLabel(tr("Point Size :"), detailsPage);
    detailPointSizeLabel->setObjectName(QStringLiteral("GeometryEditorDetailPointSizeLbl"));
    detailRow->addWidget(detailPointSizeLabel, 0, Qt::AlignRight);
    d->detailPointSizeSpin = new QDoubleSpinBox(detailsPage);
    d->detailPointSizeSpin->setObjectName(QStringLiteral("GeometryEditorDetailPointSizeSbx"));
    d->detailPointSizeSpin->setFixedSize(W, H);
    d->detailPointSizeSpin->setMinimum(1.0);
    d->detailPointSizeSpin->setSingleStep(0.25);
    d->detailPointSizeSpin->setMaximum(10.0);
    d->detailPointSizeSpin->setDecimals(2);
    d->detailPointSizeSpin->setAlignment(Qt::AlignCenter);
    d->detailPointSizeSpin->setValue(double(tool->getDetailPointSize()));
    detailRow->addWidget(d->detailPointSizeSpin);
    connect(d->detailPointSizeSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &HxPolygonGroupEditorFrame::handleDetailPointSizeChanged);
    connect(tool, &HxPolygonGroupEditorTool::detailPointSizeChanged, this,
            &HxPolygonGroupEditorFrame::handleToolDetailPointSizeChanged);
    detailsLayout->addLayout(detailRow);

    auto* weightView = new HxGeometryWeightDisplayView(tool, nullptr);
    weightView->setObjectName(QStringLiteral("GeometryEditorDetailsTreeView"));
    detailsLayout->addWidget(weightView, 1);

    auto* refreshRow = new QHBoxLayout;
    auto* refreshButton = new QPushButton(tr("Refresh"), detailsPage);
    refreshButton->setObjectName(QStringLiteral("GeometryEditorDetailsRefreshBtn"));
    auto* autoRefresh = new QCheckBox(tr("Auto-Refresh"), detailsPage);
    autoRefresh->setObjectName(QStringLiteral("GeometryEditorDetailsAutoRefreshCbx"));
    autoRefresh->setChecked(true);
    refreshRow->addWidget(refreshButton);
    refreshRow->addWidget(autoRefresh);
    connect(refreshButton, &QPushButton::clicked, weightView, &HxGeometryWeightDisplayView::refreshView);
    connect(autoRefresh, &QCheckBox::clicked, weightView, &HxGeometryWeightDisplayView::setAutoUpdatesEnabled);
    detailsLayout->addLayout(refreshRow);
    tabs->addTab(detailsPage, tr("Details"));
}

void HxPolygonGroupEditorFrame::handleToolActivated()
{
    updateCurrentShape(d->collapsedCategories.isEmpty());
}

void HxPolygonGroupEditorFrame::handleToolDeactivated()
{
    storeCollapsedState();
    d->model->setShape(nullptr, 0);
}

QWidget* HxPolygonGroupEditorFrame::getAssignContainer() const
{
    return d->assignButton->parentWidget();
}

// Tool bar and refresh events

void HxPolygonGroupEditorFrame::showEvent(QShowEvent* e)
{
    if (!d->toolBarFilled) {
        fillToolBar();
        d->toolBarFilled = true;
    }
    QFrame::showEvent(e);
}

void HxPolygonGroupEditorFrame::fillToolBar()
{
    HxMainWindow* window = HxApp::getInterface();
    HxActionMgr* actions = window ? window->getActionMgr() : nullptr;
    if (!actions || !d->tool)
        return;
    for (const char* name : c_selectionTypeActions) {
        HxAction* action = actions->findAction(QLatin1String(name));
        if (!action)
            continue;
        auto* button = new QToolButton(d->toolBar);
        button->setObjectName(QLatin1String(action->metaObject()->className()) + QStringLiteral("ToolBtn"));
        button->setDefaultAction(action);
        auto* typeAction = qobject_cast<HxSelectionTypeAction*>(action);
        if (typeAction && typeAction->getShowTextWithIcon())
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        d->toolBar->addWidget(button);
    }
    d->toolBar->addSeparator();
    auto* spacer = new QWidget(d->toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    d->toolBar->addWidget(spacer);
    auto* radiusLabel = new QLabel(tr("Selection Radius :"), d->toolBar);
    radiusLabel->setObjectName(QStringLiteral("GeometryEditorRadiusLbl"));
    d->toolBar->addWidget(radiusLabel);

    const int H = style()->pixelMetric(QStyle::PixelMetric(HxStyle::PM_PaneControlHeight));
    d->radiusSpin = new QSpinBox(d->toolBar);
    d->radiusSpin->setObjectName(QStringLiteral("GeometryEditorRadiusSbx"));
    d->radiusSpin->setFixedSize(3 * H, H);
    d->radiusSpin->setMinimum(0);
    d->radiusSpin->setMaximum(500);
    d->radiusSpin->setAlignment(Qt::AlignCenter);
    d->radiusSpin->setValue(int(d->tool->getOuterRadius()));
    connect(d->tool, &Hx3DBrushTool::brushSizeChanged, this, &HxPolygonGroupEditorFrame::handleToolOuterRadiusChanged);
    connect(d->radiusSpin, &QSpinBox::editingFinished, this, &HxPolygonGroupEditorFrame::handleOuterRadiusChanged);
    d->toolBar->addWidget(d->radiusSpin);
}

void HxPolygonGroupEditorFrame::updateState()
{
    if (d->viewStatePending)
        return;
    d->viewStatePending = true;
    QCoreApplication::postEvent(this, new HxRefreshViewStateEvent);
}

void HxPolygonGroupEditorFrame::handleCurrentTopologyChanged()
{
    if (d->topologyPending)
        return;
    d->topologyPending = true;
    QCoreApplication::postEvent(this, new HxRefreshTopologyEvent);
}

bool HxPolygonGroupEditorFrame::event(QEvent* e)
{
    // The flags clear after the work, so a change signalled by the work itself posts nothing.
    if (e->type() == HxRefreshViewStateEvent::eventType()) {
        d->model->refreshCounts();
        d->viewStatePending = false;
        return true;
    }
    if (e->type() == HxRefreshTopologyEvent::eventType()) {
        updateCurrentShape(true);
        d->topologyPending = false;
        return true;
    }
    return QFrame::event(e);
}

// Setting widgets. A value the tool reports is shown under a signal blocker:
// a spin box that rounds or clamps it must not write the changed value back.
// A spin box that already shows the tool's value is left alone, as setting it
// rewrites the text under the cursor of someone typing.

void HxPolygonGroupEditorFrame::handleSymmetryAxisChanged()
{
    if (!d->tool)
        return;
    if (d->axisX->isChecked())
        d->tool->setSymmetryAxis(0);
    else if (d->axisY->isChecked())
        d->tool->setSymmetryAxis(1);
    else if (d->axisZ->isChecked())
        d->tool->setSymmetryAxis(2);
}

void HxPolygonGroupEditorFrame::handleOuterRadiusChanged()
{
    if (!d->radiusSpin || !d->tool)
        return;
    d->tool->setOuterRadius(float(d->radiusSpin->value()));
    d->radiusSpin->setValue(int(d->tool->getOuterRadius()));
}

void HxPolygonGroupEditorFrame::handleToolOuterRadiusChanged()
{
    if (d->radiusSpin && d->tool)
        d->radiusSpin->setValue(int(d->tool->getOuterRadius()));
}

void HxPolygonGroupEditorFrame::handleHighlightColorChanged()
{
    if (!d->tool)
        return;
    d->tool->setHighlightColor(d->highlightColor->getValue());
}

void HxPolygonGroupEditorFrame::handleToolHighlightColorChanged()
{
    if (!d->tool)
        return;
    const QSignalBlocker blocker(d->highlightColor);
    d->highlightColor->setValue(d->tool->getHighlightColor());
}

void HxPolygonGroupEditorFrame::handlePointSizeChanged()
{
    if (!d->tool)
        return;
    d->tool->setPointSize(float(d->pointSizeSpin->value()));
}

void HxPolygonGroupEditorFrame::handleToolPointSizeChanged()
{
    if (!d->tool)
        return;
    const float value = d->tool->getPointSize();
    if (float(d->pointSizeSpin->value()) == value)
        return;
    const QSignalBlocker blocker(d->pointSizeSpin);
    d->pointSizeSpin->setValue(double(value));
}

void HxPolygonGroupEditorFrame::handleDetailVertexColorChanged()
{
    if (!d->tool)
        return;
    d->tool->setDetailVertexColor(d->detailColor->getValue());
}

void HxPolygonGroupEditorFrame::handleToolDetailVertexColorChanged()
{
    if (!d->tool)
        return;
    const QSignalBlocker blocker(d->detailColor);
    d->detailColor->setValue(d->tool->getDetailVertexColor());
}

void HxPolygonGroupEditorFrame::handleDetailPointSizeChanged()
{
    if (!d->tool)
        return;
    d->tool->setDetailPointSize(float(d->detailPointSizeSpin->value()));
}

void HxPolygonGroupEditorFrame::handleToolDetailPointSizeChanged()
{
    if (!d->tool)
        return;
    const float value = d->tool->getDetailPointSize();
    if (float(d->detailPointSizeSpin->value()) == value)
        return;
    const QSignalBlocker blocker(d->detailPointSizeSpin);
    d->detailPointSizeSpin->setValue(double(value));
}

// Grouping page: the tree for the current shape

void HxPolygonGroupEditorFrame::updateCurrentShape(bool storeCollapsed)
{
    if (!d->tool)
        return;
    d->groupSelector->clear();
    if (storeCollapsed)
        storeCollapsedState();

    HxShape* shape = d->tool->getCurrentShape();
    const int type = d->tool->getSelectionGeometryType();
    // The model signals a reset, which collapses every row of the view.
    d->model->setShape(shape, type);

    const QModelIndex root;
    const int categories = d->model->rowCount(root);
    if (type >= 0 && type <= 2) {
        for (int r = 0; r < categories; ++r) {
            const auto row = quintptr(r);
            const bool shown = type == 0 ? row <= HxGeometryGroupListModel::CategorySelectionSets
                               : type == 1 ? row == HxGeometryGroupListModel::CategorySelectionSets
                                           : row == HxGeometryGroupListModel::CategorySelectionSets || row == HxGeometryGroupListModel::CategoryRigidityGroups;
            d->treeView->setRowHidden(r, root, !shown);
        }
        d->treeView->setColumnHidden(3, type != 0);
        d->pointSizeLabel->setVisible(type == 2);
        d->pointSizeSpin->setVisible(type == 2);
    }

    const int restored = std::min(categories, int(d->collapsedCategories.size()));
    for (int r = 0; r < restored; ++r) {
        const QModelIndex category = d->model->index(r, 0, root);
        d->treeView->setExpanded(category, !d->collapsedCategories.testBit(r));
        if (quintptr(r) != HxGeometryGroupListModel::CategoryRigidityGroups || d->treeView->isRowHidden(r, root))
            continue;
        const int groups = d->model->rowCount(category);
        const int known = std::min(groups, int(d->collapsedRigidityGroups.size()));
        for (int c = 0; c < groups; ++c) {
            // A group added since the state was saved shows expanded.
            const bool collapsed = c < known && d->collapsedRigidityGroups.testBit(c);
            d->treeView->setExpanded(d->model->index(c, 0, category), !collapsed);
        }
        d->collapsedRigidityGroups.clear();
    }
    d->collapsedCategories.clear();

    updateGroupsForType();
    d->treeView->setEnabled(shape != nullptr);
}

void HxPolygonGroupEditorFrame::storeCollapsedState()
{
    const QModelIndex root;
    const int categories = d->model->rowCount(root);
    d->collapsedCategories = QBitArray(categories);
    for (int r = 0; r < categories; ++r) {
        const QModelIndex category = d->model->index(r, 0, root);
        if (!d->treeView->isExpanded(category)) {
            d->collapsedCategories.setBit(r);
        } else if (quintptr(r) == HxGeometryGroupListModel::CategoryRigidityGroups && !d->treeView->isRowHidden(r, root)) {
            d->collapsedRigidityGroups.clear();
            const int groups = d->model->rowCount(category);
            if (groups > 0) {
                d->collapsedRigidityGroups = QBitArray(groups);
                for (int c = 0; c < groups; ++c) {
                    if (!d->treeView->isExpanded(d->model->index(c, 0, category)))
                        d->collapsedRigidityGroups.setBit(c);
                }
            }
        }
    }
}

// Target group list

void HxPolygonGroupEditorFrame::setTargetGroups(const QStringList& texts)
{
    d->groupSelector->clear();
    if (texts.isEmpty()) {
        d->groupSelector->insertItem(tr("None"), -1, -1);
        return;
    }
    for (const QString& text : texts)
        d->groupSelector->insertItem(text, -1, -1);
}

void HxPolygonGroupEditorFrame::updateGroupsForType()
{
    switch (d->typeSelector->currentIndex()) {
    case KindSurfaces: updateMaterialGroups(); break;
    case KindRegions: updateRegions(); break;
    case KindSelectionSets: updateSelectionSets(); break;
    case KindParticipants:
    case KindReferences: updateRigidityGroups(); break;
    default: updateFaceGroups(); break;
    }
}

void HxPolygonGroupEditorFrame::updateFaceGroups()
{
    if (!d->tool)
        return;
    setTargetGroups(d->tool->getFaceGroupList());
}

void HxPolygonGroupEditorFrame::updateMaterialGroups()
{
    if (!d->tool)
        return;
    setTargetGroups(d->tool->getMaterialGroupList());
}

void HxPolygonGroupEditorFrame::updateRegions()
{
    if (!d->tool)
        return;
    const HxShape* shape = d->tool->getCurrentShape();
    const HxGeometryRegion* root = shape ? shape->getGeometryRegion() : nullptr;
    setTargetGroups(root ? root->getLabels() : QStringList());
}

void HxPolygonGroupEditorFrame::updateSelectionSets()
{
    if (!d->tool)
        return;
    const auto* shape = qobject_cast<const HxFacetShape*>(d->tool->getCurrentShape());
    const int type = d->tool->getSelectionGeometryType();
    QStringList names;
    if (shape && type >= 0 && type <= 2) {
        const HxSelectionGroupList& sets = type == 0 ? shape->getFacetSelectionGroups()
                                           : type == 1 ? shape->getEdgeSelectionGroups()
                                                       : shape->getVertexSelectionGroups();
        for (const HxSelectionGroupPtr& set : sets)
            names << set->getName();
    }
    setTargetGroups(names);
}

void HxPolygonGroupEditorFrame::updateRigidityGroups()
{
    if (!d->tool)
        return;
    const HxShape* shape = d->tool->getCurrentShape();
    QStringList names;
    if (shape) {
        for (const HxRigidityGroup* group : shape->getRigidityGroups())
            names << group->getName();
    }
    setTargetGroups(names);
}

QString HxPolygonGroupEditorFrame::getRegionLabel(QString grp)
{
    const HxShape* shape = d->tool ? d->tool->getCurrentShape() : nullptr;
    HxGeometryRegion* root = shape ? shape->getGeometryRegion() : nullptr;
    const HxGeometryRegion* region = root ? root->findRegion(grp) : nullptr;
    return region ? region->getLabel() : grp;
}

void HxPolygonGroupEditorFrame::handleAssignToGroupClicked()
{
    if (!d->tool)
        return;
    if (d->groupSelector->getSelectionID() == -1)
        return;
    const QString name = d->groupSelector->getButtonText();
    if (name == tr("None"))
        return;
    HxPolygonGroupEditorTool* tool = d->tool;
    switch (d->typeSelector->currentIndex()) {
    case KindSurfaces: tool->addSelectedFacetsToMaterialGroup(name); break;
    // Region items carry labels, as the tool's region slot takes.
    case KindRegions: tool->addSelectedFacetsToRegion(name); break;
    case KindSelectionSets:
        switch (tool->getSelectionGeometryType()) {
        case 0: tool->addSelectedFacetsToFacetSelectionGroup(name); break;
        case 1: tool->addSelectedEdgesToEdgeSelectionGroup(name); break;
        case 2: tool->addSelectedVerticesToVertexSelectionGroup(name); break;
        default: break;
        }
        break;
    case KindParticipants: tool->addSelectedVerticesToRigidityGroup(name, true); break;
    case KindReferences: tool->addSelectedVerticesToRigidityGroup(name, false); break;
    default: tool->addSelectedFacetsToFaceGroup(name); break;
    }
}

// Group tree: cells, context menu, highlight

void HxPolygonGroupEditorFrame::handlevVewItemClicked(QModelIndex index)
{
    if (!d->tool)
        return;
    const QModelIndex parent = index.parent();
    const int column = index.column();
    if (!parent.isValid() || column < 1 || column > 3)
        return;
    const bool part = isRigidityPart(index);
    QString name = part ? rigidityGroupOf(index) : nameOf(index);
    if (name.isEmpty())
        return;
    const quintptr parentId = parent.internalId();
    if (parentId == HxGeometryGroupListModel::CategoryRegions)
        name = getRegionLabel(name);

    HxPolygonGroupEditorTool* tool = d->tool;
    const int type = tool->getSelectionGeometryType();
    if (column == 1 || column == 2) {
        const bool select = column == 1;
        switch (parentId) {
        case HxGeometryGroupListModel::CategoryFaceGroups:
            select ? tool->selectFaceGroupFacets(name) : tool->deselectFaceGroupFacets(name);
            break;
        case HxGeometryGroupListModel::CategorySurfaces:
            select ? tool->selectMaterialGroupFacets(name) : tool->deselectMaterialGroupFacets(name);
            break;
        case HxGeometryGroupListModel::CategoryRegions:
            select ? tool->selectRegionFacets(name) : tool->deselectRegionFacets(name);
            break;
        case HxGeometryGroupListModel::CategorySelectionSets:
            if (type == 0)
                tool->selectFacetSelectionGroup(name, select);
            else if (type == 1)
                tool->selectEdgeSelectionGroup(name, select);
            else if (type == 2)
                tool->selectVertexSelectionGroup(name, select);
            break;
        case HxGeometryGroupListModel::RigidityGroupRow:
            // Row 0 "Participants", row 1 "References".
            tool->selectRigidityGroupVertices(name, index.row() == 0, select);
            break;
        default:
            break;
        }
        return;
    }

    // Shown now, in part or whole: the host's setters toggle from there.
    const bool visible = index.data(HxGeometryGroupListModel::GroupStateRole).toInt() != 0;
    switch (parentId) {
    case HxGeometryGroupListModel::CategoryFaceGroups: tool->setFaceGroupVisibility(name, visible); break;
    case HxGeometryGroupListModel::CategorySurfaces: tool->setMaterialGroupVisibility(name, visible); break;
    case HxGeometryGroupListModel::CategoryRegions: tool->setRegionVisibility(name, visible); break;
    case HxGeometryGroupListModel::CategorySelectionSets:
        if (type == 0)
            tool->setFacetSelectionGroupVisibility(name, visible);
        break;
    default: break;
    }
}

void HxPolygonGroupEditorFrame::handlevViewContextMenuRequested(QPoint pnt)
{
    const QModelIndex index = d->treeView->indexAt(pnt);
    if (!index.isValid())
        return;
    const QPoint global = d->treeView->viewport()->mapToGlobal(pnt);
    QItemSelectionModel* selection = d->treeView->selectionModel();
    const bool oneRow = selection->selectedRows(0).size() == 1;
    const bool anySelected = !selection->selectedIndexes().isEmpty();

    HxMenu menu;
    auto addActions = [&](const char* create, const char* fromSelection) {
        menu.addAction(QLatin1String(create), 0);
        menu.addAction(QLatin1String(fromSelection), 0);
    };
    const quintptr id = index.internalId();
    switch (id) {
    case HxGeometryGroupListModel::CategoryFaceGroups:
        addActions("HxPGECreateFaceGroupAction", "HxPGECreateFaceGroupFromSelectionAction");
        break;
    case HxGeometryGroupListModel::CategorySurfaces:
        addActions("HxPGECreateMaterialGroupAction", "HxPGECreateMaterialGroupFromSelectionAction");
        break;
    case HxGeometryGroupListModel::CategoryRegions:
        addActions("HxPGECreateRegionGroupAction", "HxPGECreateRegionGroupFromSelectionAction");
        break;
    case HxGeometryGroupListModel::CategorySelectionSets:
        addActions("HxPGECreateSelectionGroupAction", "HxPGECreateSelectionGroupFromSelectionAction");
        break;
    case HxGeometryGroupListModel::CategoryRigidityGroups:
        addActions("HxPGECreateRigidityGroupAction", "HxPGECreateRigidityGroupFromSelectionAction");
        break;
    case HxGeometryGroupListModel::FaceGroupRow:
    case HxGeometryGroupListModel::SurfaceRow:
    case HxGeometryGroupListModel::RegionRow:
        if (oneRow)
            menu.addItem(tr("Assign Selected Faces to Group"), this, SLOT(handleAssignToSelectedClicked()), 0);
        if (anySelected)
            menu.addItem(tr("Remove Selected Group(s)"), this, SLOT(handleRemoveSelectedClicked()), 0);
        break;
    case HxGeometryGroupListModel::SelectionSetRow:
        if (oneRow) {
            menu.addItem(tr("Assign Selected to Set"), this, SLOT(handleAssignToSelectedClicked()), 0);
            menu.addItem(tr("Remove Selected From Set"), this, SLOT(handleRemoveFromSelectedClicked()), 0);
            menu.addSeparator(0);
        }
        if (anySelected)
            menu.addItem(tr("Remove Selected Set(s)"), this, SLOT(handleRemoveSelectedClicked()), 0);
        break;
    case HxGeometryGroupListModel::RigidityGroupRow:
        if (anySelected)
            menu.addItem(tr("Remove Selected Group(s)"), this, SLOT(handleRemoveSelectedClicked()), 0);
        break;
    default:
        if (oneRow) {
            menu.addItem(tr("Assign Selected Vertices to Group"), this, SLOT(handleAssignToSelectedClicked()), 0);
            menu.addItem(tr("Remove Selected Vertices From Group"), this, SLOT(handleRemoveFromSelectedClicked()), 0);
        }
        break;
    }
    // Run even when empty, as the host's menus are.
    menu.exec(global);
}

void HxPolygonGroupEditorFrame::handleAssignToSelectedClicked()
{
    if (!d->tool)
        return;
    const QModelIndexList rows = d->treeView->selectionModel()->selectedRows(0);
    if (rows.size() != 1)
        return;
    const QModelIndex row = rows.first();
    const QString name = nameOf(row);
    HxPolygonGroupEditorTool* tool = d->tool;
    switch (row.internalId()) {
    case HxGeometryGroupListModel::FaceGroupRow: tool->addSelectedFacetsToFaceGroup(name); break;
    case HxGeometryGroupListModel::SurfaceRow: tool->addSelectedFacetsToMaterialGroup(name); break;
    case HxGeometryGroupListModel::RegionRow: tool->addSelectedFacetsToRegion(getRegionLabel(name)); break;
    case HxGeometryGroupListModel::SelectionSetRow:
        switch (tool->getSelectionGeometryType()) {
        case 0: tool->addSelectedFacetsToFacetSelectionGroup(name); break;
        case 1: tool->addSelectedEdgesToEdgeSelectionGroup(name); break;
        case 2: tool->addSelectedVerticesToVertexSelectionGroup(name); break;
        default: break;
        }
        break;
    case HxGeometryGroupListModel::RigidityGroupRow: break;
    default:
        if (isRigidityPart(row))
            tool->addSelectedVerticesToRigidityGroup(rigidityGroupOf(row), row.row() == 0);
        break;
    }
}

void HxPolygonGroupEditorFrame::handleRemoveFromSelectedClicked()
{
    if (!d->tool)
        return;
    const QModelIndexList rows = d->treeView->selectionModel()->selectedRows(0);
    if (rows.size() != 1)
        return;
    const QModelIndex row = rows.first();
    HxPolygonGroupEditorTool* tool = d->tool;
    if (row.internalId() == HxGeometryGroupListModel::SelectionSetRow) {
        const QString name = nameOf(row);
        switch (tool->getSelectionGeometryType()) {
        case 0: tool->removeSelectedFacetsFromFacetSelectionGroup(name); break;
        case 1: tool->removeSelectedEdgesFromEdgeSelectionGroup(name); break;
        case 2: tool->removeSelectedVerticesFromVertexSelectionGroup(name); break;
        default: break;
        }
    } else if (isRigidityPart(row)) {
        tool->removeSelectedVerticesFromRigidityGroup(rigidityGroupOf(row), row.row() == 0);
    }
}

void HxPolygonGroupEditorFrame::handleRemoveSelectedClicked()
{
    if (!d->tool)
        return;
    const QModelIndexList rows = d->treeView->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    // Every name first: each remove rebuilds the tree and drops these indexes.
    QStringList faceGroups, surfaces, regions, rigidityGroups, selectionSets;
    for (const QModelIndex& row : rows) {
        const QString name = nameOf(row);
        switch (row.internalId()) {
        case HxGeometryGroupListModel::FaceGroupRow: faceGroups << name; break;
        case HxGeometryGroupListModel::SurfaceRow: surfaces << name; break;
        case HxGeometryGroupListModel::RegionRow: regions << getRegionLabel(name); break;
        case HxGeometryGroupListModel::RigidityGroupRow: rigidityGroups << name; break;
        case HxGeometryGroupListModel::SelectionSetRow: selectionSets << name; break;
        default: break;
        }
    }
    HxPolygonGroupEditorTool* tool = d->tool;
    if (!faceGroups.isEmpty())
        tool->removeFaceGroups(faceGroups);
    if (!surfaces.isEmpty())
        tool->removeMaterialGroups(surfaces);
    if (!regions.isEmpty())
        tool->removeRegions(regions);
    if (!rigidityGroups.isEmpty())
        tool->removeRigidityGroups(rigidityGroups);
    if (!selectionSets.isEmpty()) {
        switch (tool->getSelectionGeometryType()) {
        case 0: tool->removeFacetSelectionGroups(selectionSets); break;
        case 1: tool->removeEdgeSelectionGroups(selectionSets); break;
        case 2: tool->removeVertexSelectionGroups(selectionSets); break;
        default: break;
        }
    }
}

void HxPolygonGroupEditorFrame::handleViewSelectionChanged()
{
    if (!d->tool)
        return;
    QStringList faceGroups, surfaces, regions, selectionSets, rigid, reference;
    for (const QModelIndex& row : d->treeView->selectionModel()->selectedRows(0)) {
        switch (row.internalId()) {
        case HxGeometryGroupListModel::FaceGroupRow: faceGroups << nameOf(row); break;
        case HxGeometryGroupListModel::SurfaceRow: surfaces << nameOf(row); break;
        // The highlight works with region names, not labels.
        case HxGeometryGroupListModel::RegionRow: regions << nameOf(row); break;
        case HxGeometryGroupListModel::SelectionSetRow: selectionSets << nameOf(row); break;
        default:
            if (isRigidityPart(row))
                (row.row() == 0 ? rigid : reference) << rigidityGroupOf(row);
            break;
        }
    }
    d->tool->setHighlightGeometry(faceGroups, surfaces, regions, selectionSets, rigid, reference);
}
