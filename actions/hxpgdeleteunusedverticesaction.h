#pragma once

#include <hx/hxaction.h>

class HxPGDeleteUnusedVerticesAction : public HxAction
{
    Q_OBJECT
public:
    HxPGDeleteUnusedVerticesAction();
    ~HxPGDeleteUnusedVerticesAction() override;

    QString getActionGroup() const override;
};
