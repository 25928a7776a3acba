// The node pool and the open list of the searches.
#include "External/Recast/Detour/DetourNode.h"

#include <cstring>

#include "External/Recast/Detour/DetourAlloc.h"

// Hands out search nodes by polygon reference and keeps the open ones in a binary heap with the
// smallest total at the root. The hash mixes a reference's bits so that its low bits can pick a
// bucket, and each bucket heads a chain of indices running through m_next. Nodes are taken from
// one array in rising order and are given back all at once by clear.
unsigned int dtHashRef(dtPolyRef a)
{
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

dtNodePool::dtNodePool(int maxNodes, int hashSize)
    : m_nodes(nullptr), m_first(nullptr), m_next(nullptr), m_maxNodes(maxNodes), m_hashSize(hashSize), m_nodeCount(0)
{
    m_nodes = (dtNode*)dtAlloc(sizeof(dtNode) * (size_t)m_maxNodes);
    m_next = (dtNodeIndex*)dtAlloc(sizeof(dtNodeIndex) * (size_t)m_maxNodes);
    m_first = (dtNodeIndex*)dtAlloc(sizeof(dtNodeIndex) * (size_t)m_hashSize);
    // Bytes of 0xff make each 16-bit entry 0xffff, which is DT_NULL_IDX, so the buckets start
    // empty.
    if (m_first)
        std::memset(m_first, 0xff, sizeof(dtNodeIndex) * (size_t)m_hashSize);
    if (m_next)
        std::memset(m_next, 0xff, sizeof(dtNodeIndex) * (size_t)m_maxNodes);
}

dtNodePool::~dtNodePool()
{
    dtFree(m_nodes);
    dtFree(m_next);
    dtFree(m_first);
}

void dtNodePool::clear()
{
    std::memset(m_first, 0xff, sizeof(dtNodeIndex) * (size_t)m_hashSize);
    // Old links may stay in m_next, since getNode writes a node's link before a bucket leads to
    // it.
    m_nodeCount = 0;
}

dtNode* dtNodePool::findNode(dtPolyRef id)
{
    // The mask works as a modulo only for a power-of-two m_hashSize: 256 buckets keep the low 8
    // bits.
    const unsigned int bucket = dtHashRef(id) & (unsigned int)(m_hashSize - 1);
    dtNodeIndex i = m_first[bucket];
    while (i != DT_NULL_IDX)
    {
        if (m_nodes[i].id == id)
            return &m_nodes[i];
        i = m_next[i];
    }
    return nullptr;
}

dtNode* dtNodePool::getNode(dtPolyRef id)
{
    const unsigned int bucket = dtHashRef(id) & (unsigned int)(m_hashSize - 1);
    dtNodeIndex i = m_first[bucket];
    while (i != DT_NULL_IDX)
    {
        if (m_nodes[i].id == id)
            return &m_nodes[i];
        i = m_next[i];
    }
    // A full pool gives null for a new id, while ids already present are still found above.
    if (m_nodeCount >= m_maxNodes)
        return nullptr;
    i = (dtNodeIndex)m_nodeCount;
    m_nodeCount++;
    dtNode* node = &m_nodes[i];
    // pos is not set here, so a new node's position has to come from the caller.
    node->pidx = 0;
    node->cost = 0;
    node->total = 0;
    node->id = id;
    node->flags = 0;
    m_next[i] = m_first[bucket];
    m_first[bucket] = i;
    return node;
}

dtNodeQueue::dtNodeQueue(int n) : m_heap(nullptr), m_capacity(n), m_size(0)
{
    m_heap = (dtNode**)dtAlloc(sizeof(dtNode*) * (size_t)(m_capacity + 1));
}

dtNodeQueue::~dtNodeQueue()
{
    dtFree(m_heap);
}

dtNode* dtNodeQueue::pop()
{
    dtNode* result = m_heap[0];
    m_size--;
    trickleDown(0, m_heap[m_size]);
    return result;
}

void dtNodeQueue::push(dtNode* node)
{
    m_size++;
    bubbleUp(m_size - 1, node);
}

void dtNodeQueue::modify(dtNode* node)
{
    for (int i = 0; i < m_size; ++i)
    {
        if (m_heap[i] == node)
        {
            // Entries only move towards the root here, which suits a total that fell, not one that
            // rose.
            bubbleUp(i, node);
            return;
        }
    }
}

void dtNodeQueue::bubbleUp(int i, dtNode* node)
{
    int parent = (i - 1) / 2;
    while ((i > 0) && (m_heap[parent]->total > node->total))
    {
        m_heap[i] = m_heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_heap[i] = node;
}

void dtNodeQueue::trickleDown(int i, dtNode* node)
{
    int child = (i * 2) + 1;
    while (child < m_size)
    {
        if (((child + 1) < m_size) && (m_heap[child]->total > m_heap[child + 1]->total))
            child++;
        m_heap[i] = m_heap[child];
        i = child;
        child = (i * 2) + 1;
    }
    // The hole sank to a leaf without a look at node's total, so node may have to climb back up.
    bubbleUp(i, node);
}
