// The active colour space seam.
#include "Runtime/Math/ColorSpace.h"

#include <atomic>

namespace
{
std::atomic<ActiveColorSpaceQuery> s_ActiveColorSpaceQuery{nullptr};
}

int GetActiveColorSpace()
{
    const ActiveColorSpaceQuery query = s_ActiveColorSpaceQuery.load(std::memory_order_acquire);
    return query ? query() : kUninitializedColorSpace;
}

void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query)
{
    s_ActiveColorSpaceQuery.store(query, std::memory_order_release);
}

void InitFloatExceptions()
{
}
