#pragma once

#include <hx/hxaction.h>

// Removes the vertices no facet uses from the base mesh of the selected
// object, after asking; records no undo step.
class HxPGDeleteUnusedVerticesAction : public HxAction
{
    Q_OBJECT
public:
    HxPGDeleteUnusedVerticesAction();
    ~HxPGDeleteUnusedVerticesAction() override;

    QString getActionGroup() const override;

public slots:
    void executeAction() override;
};
