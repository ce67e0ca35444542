#pragma once

#include <hx/hxglobal.h>

class HxNode;

// Chooses the nodes a node list (the node picker) offers. The list calls
// nodeAddStarting() once, acceptNode() for each candidate node, then
// nodeAddEnded() once, each time it is filled.
class HX_CORE_EXPORT HxNodeListFilter
{
public:
    HxNodeListFilter();
    virtual ~HxNodeListFilter();
    HxNodeListFilter(const HxNodeListFilter&) = delete;
    HxNodeListFilter& operator=(const HxNodeListFilter&) = delete;

    // Does nothing here.
    virtual void nodeAddStarting();
    // True: every node is offered.
    virtual bool acceptNode(HxNode* node);
    // Does nothing here.
    virtual void nodeAddEnded();
};
