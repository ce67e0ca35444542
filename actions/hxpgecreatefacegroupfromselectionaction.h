#pragma once

#include "plugin/hxpluginglobal.h"

#include "actions/hxpolygongroupeditoraction.h"

class HX_PLUGIN_EXPORT HxPGECreateFaceGroupFromSelectionAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGECreateFaceGroupFromSelectionAction();

    QString getActionGroup() const override;
    QString getDefaultMenuPath() const override;
    QString getDefaultToolBar() const override;
    QKeySequence getDefaultAccel() const override;
    void executeAction() override;
};
