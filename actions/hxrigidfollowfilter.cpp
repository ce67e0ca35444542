/*
 * Accepts a node by casting it to the follower type and comparing pointers; a null node is
 * refused.
 */
#include "actions/hxrigidfollowfilter.h"

#include <hx/hxnode.h>

HxRigidFollowFilter::HxRigidFollowFilter(HxNode* target) : m_target(target) {}
HxRigidFollowFilter::~HxRigidFollowFilter() = default;

bool HxRigidFollowFilter::acceptNode(HxNode* node)
{
    auto* follower = qobject_cast<HxRigidFollowNode*>(node);
    return follower && m_target && follower->getFollowTarget() == m_target;
}
