#pragma once

#include <hx/hxaction.h>

class HxPGClearDeltasFromSelectedAction : public HxAction
{
    Q_OBJECT
public:
    HxPGClearDeltasFromSelectedAction();
    ~HxPGClearDeltasFromSelectedAction() override;

    QString getActionGroup() const override;
};
