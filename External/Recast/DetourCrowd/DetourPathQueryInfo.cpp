// Search records.
#include "External/Recast/DetourCrowd/DetourPathQueryInfo.h"

#include <cstring>
#include <new>

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNode.h"

// Manages the heap memory of a search record: one block for the record and two arrays for its
// nodes, all released together by purge(). A record is built from a query's node pool by set(),
// duplicated by copyFrom(), or passed on without copying by moveFrom(). Each of these purges the
// old record before installing a new one. When the record can't be allocated, the holder ends up
// empty and get() returns null.
dtPathQueryInfo* dtAllocPathQueryInfo()
{
    void* mem = dtAlloc(sizeof(dtPathQueryInfo));
    return mem ? new (mem) dtPathQueryInfo : nullptr;
}

void dtFreePathQueryInfo(dtPathQueryInfo* info)
{
    if (!info)
        return;
    info->~dtPathQueryInfo();
    dtFree(info);
}

void dtPathQueryInfo::purge()
{
    // The pointer is cleared at the end, so a second purge, such as the destructor's, stops here.
    if (!m_record)
        return;
    dtFree(m_record->parents);
    dtFree(m_record->positions);
    dtFree(m_record);
    m_record = nullptr;
}

namespace
{
dtPathQueryInfoRecord* NewRecord(int agentIdx, int nodeCount)
{
    dtPathQueryInfoRecord* r = (dtPathQueryInfoRecord*)dtAlloc(sizeof(dtPathQueryInfoRecord));
    if (!r)
        return nullptr;
    // Zeroing leaves both array pointers null when there are no nodes to store.
    std::memset(r, 0, sizeof(*r));
    r->agentIdx = agentIdx;
    if (nodeCount > 0)
    {
        r->parents = (int*)dtAlloc(sizeof(int) * (size_t)nodeCount);
        r->positions = (float*)dtAlloc(sizeof(float) * 3 * (size_t)nodeCount);
        // A record exists with both arrays or not at all; if one allocation fails, everything
        // obtained so far is given back.
        if (!r->parents || !r->positions)
        {
            dtFree(r->parents);
            dtFree(r->positions);
            dtFree(r);
            return nullptr;
        }
    }
    r->nodeCount = nodeCount;
    return r;
}
} // namespace

void dtPathQueryInfo::set(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                          const dtNavMeshQuery* navquery)
{
    // Read before purge() frees the old record, so the agent index survives a new search; -1 means
    // none was set.
    const int agentIdx = m_record ? m_record->agentIdx : -1;
    purge();
    const dtNodePool* pool = navquery ? navquery->getNodePool() : nullptr;
    const int count = pool ? pool->getNodeCount() : 0;
    m_record = NewRecord(agentIdx, count);
    if (!m_record)
        return;
    m_record->startRef = startRef;
    m_record->endRef = endRef;
    dtVcopy(m_record->startPos, startPos);
    dtVcopy(m_record->endPos, endPos);
    // Without nodes the record still holds the two ends of the search.
    if (!count)
        return;
    // Nodes bucket by bucket; parents as indices into this snapshot.
    int* order = (int*)dtAlloc(sizeof(int) * (size_t)pool->getMaxNodes());
    if (!order)
        return;
    int n = 0;
    // Numbers all nodes first, since a parent may come later in the walk than its child. If the
    // walk meets pool indices 5 then 2, order[5] is 0 and order[2] is 1.
    for (int b = 0; b < pool->getHashSize(); ++b)
        for (dtNodeIndex i = pool->getFirst(b); i != DT_NULL_IDX; i = pool->getNext(i))
            order[i] = n++;
    n = 0;
    for (int b = 0; b < pool->getHashSize(); ++b)
        for (dtNodeIndex i = pool->getFirst(b); i != DT_NULL_IDX; i = pool->getNext(i))
        {
            const dtNode* node = pool->getNodeAtIdx(i + 1);
            dtVcopy(&m_record->positions[n * 3], node->pos);
            // pidx is one-based with 0 for no parent: pidx 3 means pool index 2, which the
            // numbering above turns into 1. The root gets -1.
            m_record->parents[n] = node->pidx ? order[node->pidx - 1] : -1;
            n++;
        }
    dtFree(order);
}

void dtPathQueryInfo::setAgentIdx(int idx)
{
    // Without a record the index is dropped, so call this after set() or copyFrom().
    if (m_record)
        m_record->agentIdx = idx;
}

void dtPathQueryInfo::copyFrom(const dtPathQueryInfo& other)
{
    purge();
    if (!other.m_record)
        return;
    // The copy starts with agent index -1; the source's index is not carried over.
    m_record = NewRecord(-1, other.m_record->nodeCount);
    if (!m_record)
        return;
    const dtPathQueryInfoRecord& o = *other.m_record;
    m_record->startRef = o.startRef;
    m_record->endRef = o.endRef;
    dtVcopy(m_record->startPos, o.startPos);
    dtVcopy(m_record->endPos, o.endPos);
    if (o.nodeCount > 0)
    {
        std::memcpy(m_record->parents, o.parents, sizeof(int) * (size_t)o.nodeCount);
        std::memcpy(m_record->positions, o.positions, sizeof(float) * 3 * (size_t)o.nodeCount);
    }
}

void dtPathQueryInfo::moveFrom(dtPathQueryInfo& other)
{
    // Without this check, moving onto itself would purge the very record it is about to take.
    if (&other == this)
        return;
    purge();
    m_record = other.m_record;
    other.m_record = nullptr;
}
