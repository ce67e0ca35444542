// The options frame: its widgets, the tool bar, the merged refreshes and the
// setting widgets that mirror the tool. The grouping page's handlers are in
// hxpolygongroupeditorframegrouping.cpp.
#include "pane/hxpolygongroupeditorframe.h"

#include "pane/hxgeometrygrouplistmodel.h"
#include "pane/hxgeometrygrouplistmodelitemdelegate.h"
#include "pane/hxgeometryweightdisplayview.h"
#include "pane/hxpolygongroupeditorframe_p.h"
#include "pane/hxrefreshevents.h"
#include "pane/hxsimpletreeview.h"
#include "tool/hxpolygongroupeditortool.h"

#include <hx/hxactionmgr.h>
#include <hx/hxapp.h>
#include <hx/hxcolorwgt.h>
#include <hx/hxextendedtabwidget.h>
#include <hx/hxhostactions.h>
#include <hx/hxmainwindow.h>
#include <hx/hxmenubutton.h>
#include <hx/hxstyle.h>
#include <hx/hxstyledbutton.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Where the group tree keeps the column widths a person gave it.
const char* const c_treeSettingsGroup = "GeometryEditorTool/GroupTree";
// Used together with the group above in two places, when the tree is built and after a settings
// reset; both must pass the same pair, or the two calls would refer to different stored widths.
const char* const c_treeWidthsKey = "ColumnWidths";
using Model = HxGeometryGroupListModel;

// The order here is the order of the buttons in the tool bar. Only the class names are used:
// fillToolBar looks each action up by its className(), so an action must be registered under
// exactly that name to be found.
const QMetaObject* const c_selectionTypeActions[] = {&Hx3DBrushFacetSelectionTypeAction::staticMetaObject,
                                                     &Hx3DBrushEdgeSelectionTypeAction::staticMetaObject,
                                                     &Hx3DBrushVertexSelectionTypeAction::staticMetaObject};

// The host style's spacing and control height, and the width of a spin box.
struct Metrics
{
    int S;
    int H;
    int W;
};

Metrics metricsOf(const QWidget* widget)
{
    // The host's metrics are values outside Qt's own enum as far as pixelMetric's signature goes,
    // hence the casts. The spin box width follows from the height: a control height of 20 gives a
    // width of 60.
    const int S = widget->style()->pixelMetric(QStyle::PixelMetric(HxStyle::PM_PaneSpacing));
    const int H = widget->style()->pixelMetric(QStyle::PixelMetric(HxStyle::PM_PaneControlHeight));
    return {S, H, 3 * H};
}

// Names a page of the tab widget and gives it its column.
QVBoxLayout* setUpPage(QWidget* page, const char* name, const Metrics& m)
{
    // Giving the page to the layout's constructor installs the layout on it, so widgets a caller
    // adds to the returned layout become children of the page, whatever parent they had before.
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(m.S, m.S, m.S, m.S);
    layout->setSpacing(m.S);
    return layout;
}

// A colour swatch and a point size box, as both pages have them.
struct PointRowNames
{
    // These are object names, not visible texts; the texts are the same on both pages. Callers
    // fill the struct by position, so changing the order of the fields silently swaps names.
    const char* colorLabel;
    const char* color;
    const char* sizeLabel;
    const char* size;
};

// The pointers do not own anything: the page is the parent of all three widgets. A caller may
// therefore drop the ones it has no use for, as buildDetailsPage does with sizeLabel.
struct PointRow
{
    HxColorWgt* color;
    QLabel* sizeLabel;
    QDoubleSpinBox* size;
};

// Adds the row, pushed to the right, to `pageLayout`; the widgets show
// `color` and `size` and are not connected yet.
PointRow addPointRow(QBoxLayout* pageLayout, QWidget* page, const Metrics& m, const PointRowNames& names,
                     const QColor& color, float size)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(m.S, m.S, m.S, m.S);
    row->setSpacing(m.S);
    // This stretch of 1 stands against the swatch's 2 further down, so spare width is shared about
    // one to two between the empty space on the left and the swatch.
    row->addStretch(1);
    auto* colorLabel = new QLabel(HxPolygonGroupEditorFrame::tr("Highlight Color :"), page);
    colorLabel->setObjectName(QLatin1String(names.colorLabel));
    row->addWidget(colorLabel, 0, Qt::AlignRight);
    PointRow out;
    out.color = new HxColorWgt(page);
    out.color->setObjectName(QLatin1String(names.color));
    out.color->setValue(color);
    out.color->setFixedHeight(m.H);
    row->addWidget(out.color, 2);
    row->addSpacing(m.S);
    out.sizeLabel = new QLabel(HxPolygonGroupEditorFrame::tr("Point Size :"), page);
    out.sizeLabel->setObjectName(QLatin1String(names.sizeLabel));
    row->addWidget(out.sizeLabel, 0, Qt::AlignRight);
    out.size = new QDoubleSpinBox(page);
    out.size->setObjectName(QLatin1String(names.size));
    out.size->setFixedSize(m.W, m.H);
    // The box limits what it shows to 1.00 to 10.00 in two decimals. A tool size of 12 is shown as
    // 10.00, and the tool keeps its 12, because no handler is connected while the row is being
    // built.
    out.size->setMinimum(1.0);
    out.size->setSingleStep(0.25);
    out.size->setMaximum(10.0);
    out.size->setDecimals(2);
    out.size->setAlignment(Qt::AlignCenter);
    out.size->setValue(double(size));
    row->addWidget(out.size);
    pageLayout->addLayout(row);
    return out;
}

// A value the tool reports is shown under a signal blocker: a spin box that
// rounds or clamps it must not write the changed value back. A spin box that
// already shows the tool's value is left alone, as setting it rewrites the
// text under the cursor of someone typing.
void showToolValue(QDoubleSpinBox* spin, float value)
{
    // The comparison is made in float because the tool stores floats. A size of 1.1f widens to
    // about 1.10000002 as a double while the box holds 1.10; compared as doubles they would differ
    // each time, but narrowed to float they are equal and the text stays untouched.
    if (float(spin->value()) == value)
        return;
    const QSignalBlocker blocker(spin);
    spin->setValue(double(value));
}

void showToolValue(HxColorWgt* swatch, const QColor& color)
{
    // There is no equality test here, as a swatch has no half-typed text to protect. The blocker
    // keeps a colorChanged sent during setValue from reaching the handler that writes to the tool.
    const QSignalBlocker blocker(swatch);
    swatch->setValue(color);
}
} // namespace

// The tool must not be null: building the pages reads its current settings without a check, and
// the connections below need it as sender. The later handlers do test it.
HxPolygonGroupEditorFrame::HxPolygonGroupEditorFrame(QWidget* parent, HxPolygonGroupEditorTool* tool)
    : QFrame(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("Geometry Editor Tool Settings"));
    d->tool = tool;
    // Before the widgets: the tree view is given it.
    d->model = new HxGeometryGroupListModel(this);
    // All widgets exist before the first connection to the refresh slots is made, so no signal of
    // the tool can reach a half-built frame through them.
    buildWidgets();

    // Shape and type changes pass through the cloned slot, which saves the expansion.
    connect(tool, SIGNAL(currentShapeChanged(HxShape*)), this, SLOT(updateCurrentShape()));
    // The string form is matched at run time, so renaming the signal or slot still compiles and
    // merely fails with a warning. It also drops the int argument; a pointer-to-member connection
    // would convert it to the slot's bool parameter instead.
    connect(tool, SIGNAL(selectionGeometryTypeChanged(int)), this, SLOT(updateCurrentShape()));
    // This signal and the two below often come in bursts, and each leads to updateState, which
    // merges them into one posted refresh of the counts.
    connect(tool, &HxPolygonSelectionTool::selectionChanged, this, &HxPolygonGroupEditorFrame::updateState);
    connect(tool, &HxPolygonSelectionTool::visiblityChanged, this, &HxPolygonGroupEditorFrame::updateState);
    connect(tool, &HxPolygonGroupEditorTool::groupingChanged, this, &HxPolygonGroupEditorFrame::updateState);
    // A topology change takes its own event because it needs the shape taken up again, not just
    // new counts.
    connect(tool, &HxPolygonSelectionTool::currentTopologyChanged, this,
            &HxPolygonGroupEditorFrame::handleCurrentTopologyChanged);
    // A refresh posted for a tool that is gone has nothing left to show.
    connect(tool, &QObject::destroyed, this, [this] { dropPendingRefreshes(); });

    // Called directly rather than posted, so the current shape is taken up before the constructor
    // returns.
    updateCurrentShape(true);
}

HxPolygonGroupEditorFrame::~HxPolygonGroupEditorFrame()
{
    // The body runs while d still exists, which the call needs in order to reset the flags.
    dropPendingRefreshes();
}

void HxPolygonGroupEditorFrame::dropPendingRefreshes()
{
    // Events and flags must be cleared together. If an event were removed with its flag left true,
    // updateState or handleCurrentTopologyChanged would return early from then on and no further
    // refresh would be posted.
    QCoreApplication::removePostedEvents(this, HxRefreshViewStateEvent::eventType());
    QCoreApplication::removePostedEvents(this, HxRefreshTopologyEvent::eventType());
    d->viewStatePending = false;
    d->topologyPending = false;
}

void HxPolygonGroupEditorFrame::buildWidgets()
{
    const Metrics m = metricsOf(this);
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(m.S);
    // The tool bar stays empty here; showEvent fills it the first time the frame is shown.
    d->toolBar = new QToolBar(this);
    d->toolBar->setObjectName(QStringLiteral("GeometryEditorToolBar"));
    d->toolBar->setMovable(false);
    d->toolBar->setFloatable(false);
    frameLayout->addWidget(d->toolBar);
    // Created without a parent: adding it to the frame's layout makes the frame its parent. The
    // pages are handed over in the same way by addTab.
    auto* tabs = new HxExtendedTabWidget(nullptr, true);
    tabs->setObjectName(QStringLiteral("GeometryEditorTabWgt"));
    frameLayout->addWidget(tabs);
    tabs->addTab(buildGroupingPage(), tr("Grouping"));
    tabs->addTab(buildDetailsPage(), tr("Details"));
}

QWidget* HxPolygonGroupEditorFrame::buildGroupingPage()
{
    HxPolygonGroupEditorTool* tool = d->tool;
    const Metrics m = metricsOf(this);
    auto* page = new QWidget;
    QVBoxLayout* pageLayout = setUpPage(page, "GeometryEditorGroupingPageWgt", m);

    d->symmetryBox = new QGroupBox(tr("Use Symmetry :"), page);
    d->symmetryBox->setObjectName(QStringLiteral("GeometryEditorUseSymmetryCbx"));
    d->symmetryBox->setCheckable(true);
    // Throughout this page a widget first gets the tool's value and is connected afterwards, so
    // showing the initial settings does not write them back to the tool.
    d->symmetryBox->setChecked(tool->symmetryEnabled());
    connect(d->symmetryBox, &QGroupBox::toggled, tool, &Hx3DBrushTool::enableSymmetry);
    auto* symmetryGrid = new QGridLayout(d->symmetryBox);
    symmetryGrid->setContentsMargins(m.S, m.S, m.S, m.S);
    symmetryGrid->setSpacing(m.S);
    symmetryGrid->setColumnStretch(1, 1);
    auto* axisLabel = new QLabel(tr("Axis :"), d->symmetryBox);
    axisLabel->setObjectName(QStringLiteral("GeometryEditorSymmetryAxisLbl"));
    symmetryGrid->addWidget(axisLabel, 0, 0, Qt::AlignRight);
    auto* axisOptions = new QWidget(d->symmetryBox);
    axisOptions->setObjectName(QStringLiteral("GeometryEditorSymmetryOptionsWgt"));
    auto* axisLayout = new QHBoxLayout(axisOptions);
    axisLayout->setContentsMargins(0, 0, 0, 0);
    axisLayout->setSpacing(m.S);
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
    // This runs before the buttons are connected, so the check is not reported to the tool. An
    // axis that matches no case leaves all three buttons unchecked.
    switch (tool->getSymmetryAxis()) {
    case HxPolygonSelectionTool::X_AXIS: d->axisX->setChecked(true); break;
    case HxPolygonSelectionTool::Y_AXIS: d->axisY->setChecked(true); break;
    case HxPolygonSelectionTool::Z_AXIS: d->axisZ->setChecked(true); break;
    default: break;
    }
    for (QRadioButton* button : {d->axisX, d->axisY, d->axisZ})
        connect(button, &QRadioButton::toggled, this, &HxPolygonGroupEditorFrame::handleSymmetryAxisChanged);
    // Changed elsewhere (a menu, a reset), the box and the buttons follow; the tool ignores a value it has.
    connect(tool, &Hx3DBrushTool::symmetryChanged, d->symmetryBox, &QGroupBox::setChecked);
    // The frame is the context object, so the connection ends with the frame and the captured
    // pointer cannot outlive it. Any axis other than Y or Z checks the X button.
    connect(tool, &Hx3DBrushTool::symmetryAxisChanged, this, [this](int axis) {
        QRadioButton* button = axis == HxPolygonSelectionTool::Y_AXIS ? d->axisY
                               : axis == HxPolygonSelectionTool::Z_AXIS ? d->axisZ
                                                                          : d->axisX;
        button->setChecked(true);
    });
    pageLayout->addWidget(d->symmetryBox);

    const PointRow highlight = addPointRow(pageLayout, page, m,
                                           {"GeometryEditorHighlightColorLbl", "GeometryEditorHighlightClrWgt",
                                            "GeometryEditorPointSizeLbl", "GeometryEditorPointSizeSbx"},
                                           tool->getHighlightColor(), tool->getPointSize());
    d->highlightColor = highlight.color;
    d->pointSizeLabel = highlight.sizeLabel;
    d->pointSizeSpin = highlight.size;
    connect(d->highlightColor, &HxColorWgt::colorChanged, this, &HxPolygonGroupEditorFrame::handleHighlightColorChanged);
    connect(tool, &HxPolygonGroupEditorTool::highlightColorChanged, this,
            &HxPolygonGroupEditorFrame::handleToolHighlightColorChanged);
    // With Qt's default keyboard tracking this fires while someone types: entering 2.5 sends 2 and
    // then 2.5. The tool's answering signal finds the box already at that value, and showToolValue
    // leaves the text alone.
    connect(d->pointSizeSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &HxPolygonGroupEditorFrame::handlePointSizeChanged);
    connect(tool, &HxPolygonGroupEditorTool::pointSizeChanged, this, &HxPolygonGroupEditorFrame::handleToolPointSizeChanged);

    auto* targetRow = new QHBoxLayout;
    targetRow->setContentsMargins(0, 0, 0, 0);
    targetRow->setSpacing(m.S);
    auto* targetLabel = new QLabel(tr("Target Group :"), page);
    targetLabel->setObjectName(QStringLiteral("GeometryEditorTargetGroupLbl"));
    targetRow->addWidget(targetLabel);
    d->typeSelector = new QComboBox(page);
    d->typeSelector->setObjectName(QStringLiteral("GeometryEditorTypeSelectBtn"));
    d->typeSelector->setFixedHeight(m.H);
    d->typeSelector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // One item per HxGroupKind, in its order.
    d->typeSelector->addItems({tr("Face Groups"), tr("Surfaces"), tr("Regions"), tr("Selection Sets"),
                               tr("Rigidity : Participants    "), tr("Rigidity : References")});
    d->typeSelector->setCurrentIndex(0);
    // Adding the items to the empty box already made the first one current, before this
    // connection, so updateGroupsForType is not called for the initial choice, only for later
    // changes.
    connect(d->typeSelector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &HxPolygonGroupEditorFrame::updateGroupsForType);
    targetRow->addWidget(d->typeSelector);
    d->groupSelector = new HxMenuButton(QStringLiteral("GeometryEditorGroupSelectBtn"), QString(), page);
    d->groupSelector->setIndeterminateText(tr("Choose Group..."), false);
    d->groupSelector->clear();
    targetRow->addWidget(d->groupSelector, 1);
    pageLayout->addLayout(targetRow);

    d->treeView = new HxSimpleTreeView(this);
    d->treeView->setObjectName(QStringLiteral("GeometryEditorTreeView"));
    d->treeView->setModel(d->model);
    d->treeView->setHeaderHidden(false);
    d->treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A group is renamed by double-clicking its name.
    d->treeView->setEditTriggers(QAbstractItemView::DoubleClicked);
    d->treeView->setProperty("OverrideAnimatedStyle", true);
    d->treeView->expandAll();
    // setItemDelegate does not take ownership; the delegate is freed with the view because the
    // view is its parent.
    d->treeView->setItemDelegate(new HxGeometryGroupListModelItemDelegate(d->treeView));
    // With this policy a right click is reported through customContextMenuRequested, which is
    // connected below, instead of going to the view's own contextMenuEvent.
    d->treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->treeView, &QAbstractItemView::clicked, this, &HxPolygonGroupEditorFrame::handlevVewItemClicked);
    connect(d->treeView, &QWidget::customContextMenuRequested, this,
            &HxPolygonGroupEditorFrame::handlevViewContextMenuRequested);
    // This must come after setModel, which gives the view a new selection model. Setting another
    // model later would leave this connection on the old selection model, so it would have to be
    // made again.
    connect(d->treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HxPolygonGroupEditorFrame::handleViewSelectionChanged);
    // A layout change can move or replace rows without a selectionChanged, so the same handler
    // runs for it too.
    connect(d->model, &QAbstractItemModel::layoutChanged, this, &HxPolygonGroupEditorFrame::handleViewSelectionChanged);
    QHeaderView* header = d->treeView->header();
    // The names take the free width, whole; the cell columns are at least as
    // wide as what they show, and keep the widths a person gives them.
    for (int section = Model::AddColumn; section <= Model::CountColumn; ++section)
        header->setSectionResizeMode(section, QHeaderView::Interactive);
    d->treeView->setFillColumn(Model::NameColumn);
    // The last, empty column takes no room: the names have it.
    header->setMinimumSectionSize(0);
    header->setSectionResizeMode(Model::FillerColumn, QHeaderView::Fixed);
    header->resizeSection(Model::FillerColumn, 0);
    d->treeView->keepColumnWidths(QLatin1String(c_treeSettingsGroup), QLatin1String(c_treeWidthsKey));
    // The view was created with the frame as parent; this moves it to the page. Its stretch of 1
    // gives it the height that the other rows leave over.
    pageLayout->addWidget(d->treeView, 1);

    auto* assignContainer = new QWidget(page);
    assignContainer->setObjectName(QStringLiteral("GeometryEditorAssignContainerWgt"));
    auto* assignLayout = new QHBoxLayout(assignContainer);
    assignLayout->setSpacing(m.S);
    assignLayout->setContentsMargins(m.S, m.S, m.S, m.S);
    // The button must remain a direct child of assignContainer, because getAssignContainer finds
    // the container through the button's parent.
    d->assignButton = new HxStyledButton(tr("   Assign To Target Group   "), assignContainer);
    d->assignButton->setObjectName(QStringLiteral("GeometryEditorAssignBtn"));
    d->assignButton->setCustomPrimitive(QStyle::PE_CustomBase + 0x12);
    d->assignButton->setCustomTextStyle(0xF000001A);
    assignLayout->addWidget(d->assignButton, 0, Qt::AlignCenter);
    connect(d->assignButton, &QPushButton::clicked, this, &HxPolygonGroupEditorFrame::handleAssignToGroupClicked);
    pageLayout->addWidget(assignContainer);
    return page;
}

QWidget* HxPolygonGroupEditorFrame::buildDetailsPage()
{
    HxPolygonGroupEditorTool* tool = d->tool;
    const Metrics m = metricsOf(this);
    auto* page = new QWidget;
    QVBoxLayout* pageLayout = setUpPage(page, "GeometryEditorDetailsPageWgt", m);

    // Same row as on the grouping page, but bound to the tool's detail vertex colour and detail
    // point size, which are separate values from the highlight ones.
    const PointRow detail = addPointRow(pageLayout, page, m,
                                        {"GeometryEditorDetailVertexColorLbl", "GeometryEditorDetailVertexClrWgt",
                                         "GeometryEditorDetailPointSizeLbl", "GeometryEditorDetailPointSizeSbx"},
                                        tool->getDetailVertexColor(), tool->getDetailPointSize());
    d->detailColor = detail.color;
    d->detailPointSizeSpin = detail.size;
    connect(d->detailColor, &HxColorWgt::colorChanged, this, &HxPolygonGroupEditorFrame::handleDetailVertexColorChanged);
    connect(tool, &HxPolygonGroupEditorTool::detailVertexColorChanged, this,
            &HxPolygonGroupEditorFrame::handleToolDetailVertexColorChanged);
    connect(d->detailPointSizeSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &HxPolygonGroupEditorFrame::handleDetailPointSizeChanged);
    connect(tool, &HxPolygonGroupEditorTool::detailPointSizeChanged, this,
            &HxPolygonGroupEditorFrame::handleToolDetailPointSizeChanged);

    // The view works with the tool directly, and the frame keeps no pointer to it: the button and
    // check box below are its only links to this page. Adding it to the layout gives it its
    // parent.
    auto* weightView = new HxGeometryWeightDisplayView(tool, nullptr);
    weightView->setObjectName(QStringLiteral("GeometryEditorDetailsTreeView"));
    pageLayout->addWidget(weightView, 1);

    auto* refreshRow = new QHBoxLayout;
    auto* refreshButton = new QPushButton(tr("Refresh"), page);
    refreshButton->setObjectName(QStringLiteral("GeometryEditorDetailsRefreshBtn"));
    auto* autoRefresh = new QCheckBox(tr("Auto-Refresh"), page);
    autoRefresh->setObjectName(QStringLiteral("GeometryEditorDetailsAutoRefreshCbx"));
    autoRefresh->setChecked(true);
    refreshRow->addWidget(refreshButton);
    refreshRow->addWidget(autoRefresh);
    connect(refreshButton, &QPushButton::clicked, weightView, &HxGeometryWeightDisplayView::refreshView);
    // The tick set above is not passed on, since clicked comes from a person's click and not from
    // setChecked. The box is right at the start only if the view itself begins with automatic
    // updates on.
    connect(autoRefresh, &QCheckBox::clicked, weightView, &HxGeometryWeightDisplayView::setAutoUpdatesEnabled);
    pageLayout->addLayout(refreshRow);
    return page;
}

void HxPolygonGroupEditorFrame::handleToolActivated()
{
    // The argument is true, as in the constructor, while collapsedCategories is empty, and false
    // as soon as it holds an entry.
    updateCurrentShape(d->collapsedCategories.isEmpty());
}

void HxPolygonGroupEditorFrame::handleToolDeactivated()
{
    // The collapsed state has to be stored first: the next line takes the shape away from the
    // model, and with it the rows whose expansion is to be remembered.
    storeCollapsedState();
    d->model->setShape(nullptr, HxPolygonSelectionTool::FACET_SELECTION);
}

QWidget* HxPolygonGroupEditorFrame::getAssignContainer() const
{
    // Relies on buildGroupingPage having made the button a direct child of the container, and so
    // is valid only once the widgets are built.
    return d->assignButton->parentWidget();
}

// Tool bar and refresh events

void HxPolygonGroupEditorFrame::showEvent(QShowEvent* e)
{
    // A frame can be shown many times. Without the flag each showing would add another set of
    // buttons and a second radius box.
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
    // On this early return the radius box is not created, and before the first showing it does not
    // exist either. That is why both radius handlers test radiusSpin.
    if (!actions || !d->tool)
        return;
    for (const QMetaObject* type : c_selectionTypeActions) {
        HxAction* action = actions->findAction(QLatin1String(type->className()));
        // An action that is not registered costs only its own button; the others are still added.
        if (!action)
            continue;
        auto* button = new QToolButton(d->toolBar);
        button->setObjectName(QLatin1String(action->metaObject()->className()) + QStringLiteral("ToolBtn"));
        // The button takes its icon, text and checked state from the action and triggers it when
        // clicked, so it needs no connection of its own.
        button->setDefaultAction(action);
        auto* typeAction = qobject_cast<HxSelectionTypeAction*>(action);
        // The cast gives null for an action of another class, and the button then keeps its
        // default style.
        if (typeAction && typeAction->getShowTextWithIcon())
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        d->toolBar->addWidget(button);
    }
    d->toolBar->addSeparator();
    // The expanding empty widget takes the free width and so pushes the radius label and box to
    // the right end of the bar.
    auto* spacer = new QWidget(d->toolBar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    d->toolBar->addWidget(spacer);
    auto* radiusLabel = new QLabel(tr("Selection Radius :"), d->toolBar);
    radiusLabel->setObjectName(QStringLiteral("GeometryEditorRadiusLbl"));
    d->toolBar->addWidget(radiusLabel);

    const Metrics m = metricsOf(this);
    d->radiusSpin = new QSpinBox(d->toolBar);
    d->radiusSpin->setObjectName(QStringLiteral("GeometryEditorRadiusSbx"));
    d->radiusSpin->setFixedSize(m.W, m.H);
    d->radiusSpin->setMinimum(0);
    d->radiusSpin->setMaximum(500);
    d->radiusSpin->setAlignment(Qt::AlignCenter);
    // The tool's radius is a float and the box holds whole numbers from 0 to 500: 12.7 is shown as
    // 12, and 600 as 500.
    d->radiusSpin->setValue(int(d->tool->getOuterRadius()));
    connect(d->tool, &Hx3DBrushTool::brushSizeChanged, this, &HxPolygonGroupEditorFrame::handleToolOuterRadiusChanged);
    // editingFinished comes at Enter or loss of focus, not with every key, so typing 250 does not
    // set the radius to 2 and 25 on the way.
    connect(d->radiusSpin, &QSpinBox::editingFinished, this, &HxPolygonGroupEditorFrame::handleOuterRadiusChanged);
    d->toolBar->addWidget(d->radiusSpin);
}

void HxPolygonGroupEditorFrame::updateState()
{
    // Three signals arriving before the event loop runs give one event: the first sets the flag
    // and posts, the other two return here.
    if (d->viewStatePending)
        return;
    d->viewStatePending = true;
    // The event must be on the heap, as the event queue takes ownership of it and deletes it after
    // delivery.
    QCoreApplication::postEvent(this, new HxRefreshViewStateEvent);
}

void HxPolygonGroupEditorFrame::handleCurrentTopologyChanged()
{
    // This flag is separate from viewStatePending, so one event of each kind can be waiting at the
    // same time and neither holds back the other.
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
        // Only topologyPending is set during this call, so a signal that leads to updateState
        // meanwhile can still post a refresh of the counts.
        updateCurrentShape(true);
        d->topologyPending = false;
        return true;
    }
    // Everything else has to reach the base class, which among other things dispatches show events
    // to showEvent.
    return QFrame::event(e);
}

// Setting widgets: each widget sets the tool's value, and each of the tool's
// change signals shows the new value in its widget (see showToolValue).

void HxPolygonGroupEditorFrame::handleSettingsReset()
{
    // Repeats the call made in buildGroupingPage with the same group and key, so the view takes up
    // the column widths again after the settings were reset.
    d->treeView->keepColumnWidths(QLatin1String(c_treeSettingsGroup), QLatin1String(c_treeWidthsKey));
}

void HxPolygonGroupEditorFrame::handleSymmetryAxisChanged()
{
    if (!d->tool)
        return;
    // Going from X to Y toggles both buttons, so this runs twice. It reads the buttons instead of
    // a signal argument; Y is already the checked one both times, and the second call hands the
    // tool a value it already has.
    if (d->axisX->isChecked())
        d->tool->setSymmetryAxis(HxPolygonSelectionTool::X_AXIS);
    else if (d->axisY->isChecked())
        d->tool->setSymmetryAxis(HxPolygonSelectionTool::Y_AXIS);
    else if (d->axisZ->isChecked())
        d->tool->setSymmetryAxis(HxPolygonSelectionTool::Z_AXIS);
}

void HxPolygonGroupEditorFrame::handleOuterRadiusChanged()
{
    if (!d->radiusSpin || !d->tool)
        return;
    d->tool->setOuterRadius(float(d->radiusSpin->value()));
    // The value is read back because the tool may keep a different one from what it was given. No
    // blocker is needed: setValue does not emit editingFinished, the one signal of this box that
    // is connected.
    d->radiusSpin->setValue(int(d->tool->getOuterRadius()));
}

void HxPolygonGroupEditorFrame::handleToolOuterRadiusChanged()
{
    // The box is set without writing back to the tool, so a radius of 12.7 shows as 12 here while
    // the tool keeps its fraction.
    if (d->radiusSpin && d->tool)
        d->radiusSpin->setValue(int(d->tool->getOuterRadius()));
}

void HxPolygonGroupEditorFrame::handleHighlightColorChanged()
{
    // If the tool answers with highlightColorChanged, the handler below sets the swatch under a
    // blocker, and the round trip ends there.
    if (d->tool)
        d->tool->setHighlightColor(d->highlightColor->getValue());
}

void HxPolygonGroupEditorFrame::handleToolHighlightColorChanged()
{
    // The colour is asked from the tool rather than taken from the signal, so the swatch shows
    // what the tool holds now.
    if (d->tool)
        showToolValue(d->highlightColor, d->tool->getHighlightColor());
}

void HxPolygonGroupEditorFrame::handlePointSizeChanged()
{
    if (d->tool)
        d->tool->setPointSize(float(d->pointSizeSpin->value()));
}

void HxPolygonGroupEditorFrame::handleToolPointSizeChanged()
{
    // A size outside the box's range is shown at its limit and not written back: the tool can hold
    // 12 while the box reads 10.00, until someone changes the box.
    if (d->tool)
        showToolValue(d->pointSizeSpin, d->tool->getPointSize());
}

void HxPolygonGroupEditorFrame::handleDetailVertexColorChanged()
{
    if (d->tool)
        d->tool->setDetailVertexColor(d->detailColor->getValue());
}

void HxPolygonGroupEditorFrame::handleToolDetailVertexColorChanged()
{
    if (d->tool)
        showToolValue(d->detailColor, d->tool->getDetailVertexColor());
}

void HxPolygonGroupEditorFrame::handleDetailPointSizeChanged()
{
    // One step up from 4.00 sends 4.25. Steps of a quarter are exact in float, so the value the
    // tool reports back compares equal in showToolValue.
    if (d->tool)
        d->tool->setDetailPointSize(float(d->detailPointSizeSpin->value()));
}

void HxPolygonGroupEditorFrame::handleToolDetailPointSizeChanged()
{
    // Follows the same rule as the highlight size: an equal value leaves the text being typed
    // alone, and a rounded or clamped one does not go back to the tool.
    if (d->tool)
        showToolValue(d->detailPointSizeSpin, d->tool->getDetailPointSize());
}
