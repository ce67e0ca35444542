#pragma once

#include <memory>
#include <mutex>

class HxMeshQuery;

// Where a facet mesh keeps its query (HxMeshQuery::of): the lock lets two
// threads ask at once, the second waiting for the first one's build.
struct HxMeshQuerySlot
{
    std::mutex lock;
    std::shared_ptr<const HxMeshQuery> query;
};
