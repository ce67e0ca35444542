#pragma once

#include "actions/hxpolygongroupeditoraction.h"

// Gives every selected edge, or every selected vertex, of the Geometry
// Editor's mesh one subdivision weight, asked for in a number dialog.
class HxPGSetSubDWeightAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGSetSubDWeightAction();
    ~HxPGSetSubDWeightAction() override;

    QString getActionGroup() const override;

public slots:
    void executeAction() override;
};
