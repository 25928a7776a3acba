// Broad phase: proxies in a dynamic tree, a move buffer and the pair update that feeds new pairs to a callback.
#pragma once

#include "External/Box2D/Box2D/Collision/b2DynamicTree.h"

#include <algorithm>
#include <cstring>

// Couples a dynamic tree with a list of moved proxies to find overlapping pairs. Proxy changes
// fill the move buffer, and UpdatePairs turns it into tree queries, sorts the resulting id pairs
// and reports each distinct one through the callback. Pairs hold ids in ascending order, which
// both the sort and the duplicate check rely on. No pairs are remembered between updates, so one
// that still overlaps is reported again once either proxy is buffered.
struct b2Pair
{
	int32 proxyIdA;
	int32 proxyIdB;
};

// Orders by the first id, then the second, which puts equal pairs side by side for UpdatePairs.
inline bool b2PairLessThan(const b2Pair& pair1, const b2Pair& pair2)
{
	if (pair1.proxyIdA < pair2.proxyIdA)
		return true;
	if (pair1.proxyIdA == pair2.proxyIdA)
		return pair1.proxyIdB < pair2.proxyIdB;
	return false;
}

class b2BroadPhase
{
public:
	enum
	{
		e_nullProxy = -1
	};

	b2BroadPhase();
	~b2BroadPhase();
	b2BroadPhase(const b2BroadPhase&) = delete;
	b2BroadPhase& operator=(const b2BroadPhase&) = delete;

	int32 CreateProxy(const b2AABB& aabb, void* userData);
	void DestroyProxy(int32 proxyId);
	void MoveProxy(int32 proxyId, const b2AABB& aabb, const b2Vec2& displacement);
	// Looks for the proxy's pairs again at the next update.
	void TouchProxy(int32 proxyId);

	const b2AABB& GetFatAABB(int32 proxyId) const { return m_tree.GetFatAABB(proxyId); }
	void* GetUserData(int32 proxyId) const { return m_tree.GetUserData(proxyId); }
	bool TestOverlap(int32 proxyIdA, int32 proxyIdB) const
	{
		// Compares the enlarged boxes held by the tree, so true does not mean that the shapes
		// touch.
		return b2TestOverlap(m_tree.GetFatAABB(proxyIdA), m_tree.GetFatAABB(proxyIdB));
	}
	int32 GetProxyCount() const { return m_proxyCount; }
	int32 GetMoveCount() const { return m_moveCount; }
	int32 GetTreeHeight() const { return m_tree.GetHeight(); }
	const b2DynamicTree& GetTree() const { return m_tree; }

	// Hands each new pair once to callback->AddPair(userDataA, userDataB).
	template <typename T> void UpdatePairs(T* callback);
	template <typename T> void Query(T* callback, const b2AABB& aabb) const { m_tree.Query(callback, aabb); }
	template <typename T> void RayCast(T* callback, const b2RayCastInput& input) const
	{
		m_tree.RayCast(callback, input);
	}

	// Tree query callback of the pair update.
	bool QueryCallback(int32 proxyId);

private:
	void BufferMove(int32 proxyId);
	void UnBufferMove(int32 proxyId);

	b2DynamicTree m_tree;
	int32 m_proxyCount;
	int32* m_moveBuffer;
	int32 m_moveCapacity;
	int32 m_moveCount;
	b2Pair* m_pairBuffer;
	int32 m_pairCapacity;
	int32 m_pairCount;
	// Proxy whose query is running; QueryCallback reads it as the other half of the pair.
	int32 m_queryProxyId;
};

template <typename T> void b2BroadPhase::UpdatePairs(T* callback)
{
	m_pairCount = 0;

	for (int32 i = 0; i < m_moveCount; ++i)
	{
		m_queryProxyId = m_moveBuffer[i];
		if (m_queryProxyId == e_nullProxy)
			continue;
		const b2AABB& fatAABB = m_tree.GetFatAABB(m_queryProxyId);
		// Calls back into QueryCallback, which may reallocate m_pairBuffer, so no pointer into
		// that buffer is held across this loop.
		m_tree.Query(this, fatAABB);
	}

	// Cleared before the callbacks run, so a proxy touched from AddPair stays buffered for the
	// next update.
	m_moveCount = 0;

	// When both proxies of a pair moved, each query found the other and the pair is stored twice;
	// sorting makes the copies adjacent.
	std::sort(m_pairBuffer, m_pairBuffer + m_pairCount, b2PairLessThan);

	int32 i = 0;
	while (i < m_pairCount)
	{
		b2Pair* primaryPair = m_pairBuffer + i;
		void* userDataA = m_tree.GetUserData(primaryPair->proxyIdA);
		void* userDataB = m_tree.GetUserData(primaryPair->proxyIdB);
		callback->AddPair(userDataA, userDataB);
		++i;

		// Skip duplicates.
		while (i < m_pairCount)
		{
			b2Pair* pair = m_pairBuffer + i;
			if (pair->proxyIdA != primaryPair->proxyIdA || pair->proxyIdB != primaryPair->proxyIdB)
				break;
			++i;
		}
	}
}
