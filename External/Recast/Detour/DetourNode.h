// Search memory of the queries: a pool of nodes found by polygon reference, and a binary min-heap
// of open nodes ordered by their total cost.
#pragma once

#include <cstdint>

#include "External/Recast/Detour/DetourNavMesh.h"

// Ties the two classes together by pointer: dtNodePool owns the dtNode records, while dtNodeQueue
// holds only pointers to them, so the pool must outlive the queue's entries. Clearing the pool
// lets its nodes be handed out again, so the queue has to be cleared along with it. Both allocate
// in their constructors, and isValid tells whether that worked.
enum dtNodeFlags
{
    DT_NODE_OPEN = 0x01,
    DT_NODE_CLOSED = 0x02,
};

typedef unsigned short dtNodeIndex;
static const dtNodeIndex DT_NULL_IDX = (dtNodeIndex)~0;
// At this limit indices run from 0 to 65534, which leaves 65535 free for DT_NULL_IDX.
static const int DT_MAX_POOL_NODES = 65535;

struct dtNode
{
    float pos[3];
    float cost;
    float total;
    unsigned int pidx : 30; // index + 1 of the parent node, 0 for none
    unsigned int flags : 2;
    dtPolyRef id;
};
// 12 bytes of position, two floats, one word shared by pidx and flags, and a 4-byte dtPolyRef make
// 28.
static_assert(sizeof(dtNode) == 28, "node layout");

class dtNodePool
{
public:
    dtNodePool(int maxNodes, int hashSize);
    ~dtNodePool();
    dtNodePool(const dtNodePool&) = delete;
    dtNodePool& operator=(const dtNodePool&) = delete;
    bool isValid() const { return m_nodes && m_first && m_next; }

    void clear();
    dtNode* getNode(dtPolyRef id);
    dtNode* findNode(dtPolyRef id);
    // Numbers start at 1 so that 0 can stand for no node: the node at m_nodes[4] is number 5, and
    // getNodeAtIdx(5) returns it.
    unsigned int getNodeIdx(const dtNode* node) const { return node ? (unsigned int)(node - m_nodes) + 1 : 0; }
    dtNode* getNodeAtIdx(unsigned int idx) { return idx ? &m_nodes[idx - 1] : nullptr; }
    const dtNode* getNodeAtIdx(unsigned int idx) const { return idx ? &m_nodes[idx - 1] : nullptr; }
    int getMaxNodes() const { return m_maxNodes; }
    int getNodeCount() const { return m_nodeCount; }
    int getHashSize() const { return m_hashSize; }
    dtNodeIndex getFirst(int bucket) const { return m_first[bucket]; }
    dtNodeIndex getNext(int i) const { return m_next[i]; }

private:
    dtNode* m_nodes;
    dtNodeIndex* m_first;
    dtNodeIndex* m_next;
    int m_maxNodes;
    int m_hashSize;
    int m_nodeCount;
};

class dtNodeQueue
{
public:
    explicit dtNodeQueue(int n);
    ~dtNodeQueue();
    dtNodeQueue(const dtNodeQueue&) = delete;
    dtNodeQueue& operator=(const dtNodeQueue&) = delete;
    bool isValid() const { return m_heap != nullptr; }

    void clear() { m_size = 0; }
    dtNode* top() { return m_heap[0]; }
    dtNode* pop();
    void push(dtNode* node);
    void modify(dtNode* node);
    bool empty() const { return m_size == 0; }
    int getCapacity() const { return m_capacity; }

private:
    void bubbleUp(int i, dtNode* node);
    void trickleDown(int i, dtNode* node);

    dtNode** m_heap;
    int m_capacity;
    int m_size;
};

unsigned int dtHashRef(dtPolyRef a);
