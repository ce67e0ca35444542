/*
 * Holds the frame's widgets, its pending flags and the saved expansion of the group tree. The
 * expansion bits are read from the view before the model is reset, applied to the new rows by row
 * number and then cleared.
 */
#pragma once

// The options frame's private record, shared by the source files of the frame.
#include "pane/hxpolygongroupeditorframe.h"
#include "tool/hxpolygongroupeditortool.h"

#include <QBitArray>
#include <QPointer>

class HxColorWgt;
class HxGeometryGroupListModel;
class HxMenuButton;
class HxSimpleTreeView;
class HxStyledButton;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QToolBar;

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
    // A set bit means a collapsed category; an empty array restores nothing.
    QBitArray collapsedCategories;
    // Kept apart from the categories because these bits must outlive a spell in which the rigidity
    // category is hidden.
    QBitArray collapsedRigidityGroups;
};
