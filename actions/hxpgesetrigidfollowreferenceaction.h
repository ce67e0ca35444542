#pragma once

#include "plugin/hxpluginglobal.h"

#include "actions/hxpolygongroupeditoraction.h"

class HX_PLUGIN_EXPORT HxPGESetRigidFollowReferenceAction : public HxPolygonGroupEditorAction
{
    Q_OBJECT
public:
    HxPGESetRigidFollowReferenceAction();
    ~HxPGESetRigidFollowReferenceAction() override;

    QString getActionGroup() const override;
};
