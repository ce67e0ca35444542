#pragma once

#include <hx/hxaction.h>

// Removes the selected vertices from every favourite morph of the object the
// active polygon selection tool edits.
class HxPGClearDeltasFromSelectedAction : public HxAction
{
    Q_OBJECT
public:
    HxPGClearDeltasFromSelectedAction();
    ~HxPGClearDeltasFromSelectedAction() override;

    QString getActionGroup() const override;

public slots:
    void executeAction() override;
};
