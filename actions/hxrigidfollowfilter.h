#pragma once

#include <hx/hxnodelistfilter.h>

#include <QPointer>

// Lets the node picker offer only the rigid follow nodes that follow the target node.
class HxRigidFollowFilter : public HxNodeListFilter
{
public:
    explicit HxRigidFollowFilter(HxNode* target);
    ~HxRigidFollowFilter() override;

    // True for a rigid follow node whose follow target is the target (never once the target is gone).
    bool acceptNode(HxNode* node) override;

private:
    QPointer<HxNode> m_target;
};
