// An optional record of a finished search: its ends and a snapshot of the search nodes.
#pragma once

#include "External/Recast/Detour/DetourNavMeshQuery.h"

struct dtPathQueryInfoRecord
{
    int agentIdx;
    dtPolyRef startRef;
    dtPolyRef endRef;
    float startPos[3];
    float endPos[3];
    unsigned int reserved;
    int* parents;
    float* positions;
    int nodeCount;
};

class dtPathQueryInfo
{
public:
    dtPathQueryInfo() : m_record(nullptr) {}
    ~dtPathQueryInfo() { purge(); }
    dtPathQueryInfo(const dtPathQueryInfo&) = delete;
    dtPathQueryInfo& operator=(const dtPathQueryInfo&) = delete;

    void set(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
             const dtNavMeshQuery* navquery);
    void setAgentIdx(int idx);
    void copyFrom(const dtPathQueryInfo& other);
    // Hands the record over, leaving `other` empty.
    void moveFrom(dtPathQueryInfo& other);
    void purge();
    const dtPathQueryInfoRecord* get() const { return m_record; }

private:
    dtPathQueryInfoRecord* m_record;
};

dtPathQueryInfo* dtAllocPathQueryInfo();
void dtFreePathQueryInfo(dtPathQueryInfo* info);
