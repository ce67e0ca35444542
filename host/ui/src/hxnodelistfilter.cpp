/*
 * Default hooks for filling a node list: no preparation, every node accepted, no cleanup.
 */
#include <hx/hxnodelistfilter.h>

HxNodeListFilter::HxNodeListFilter() = default;
HxNodeListFilter::~HxNodeListFilter() = default;

void HxNodeListFilter::nodeAddStarting() {}

bool HxNodeListFilter::acceptNode(HxNode*)
{
    return true;
}

void HxNodeListFilter::nodeAddEnded() {}
