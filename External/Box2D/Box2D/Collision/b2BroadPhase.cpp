// Broad phase: proxy bookkeeping, move buffer and pair collection.
#include "External/Box2D/Box2D/Collision/b2BroadPhase.h"

// Records which proxies need their pairs looked up again and collects the overlaps found for them.
// Creating, touching or effectively moving a proxy appends its id to the move buffer, and
// UpdatePairs later runs a tree query for each live entry, which lands in QueryCallback. Both
// buffers double when full and never shrink.
b2BroadPhase::b2BroadPhase()
{
	m_proxyCount = 0;

	m_pairCapacity = 16;
	m_pairCount = 0;
	m_pairBuffer = static_cast<b2Pair*>(b2Alloc(m_pairCapacity * int32(sizeof(b2Pair))));

	m_moveCapacity = 16;
	m_moveCount = 0;
	m_moveBuffer = static_cast<int32*>(b2Alloc(m_moveCapacity * int32(sizeof(int32))));
	m_queryProxyId = e_nullProxy;
}

b2BroadPhase::~b2BroadPhase()
{
	b2Free(m_moveBuffer);
	b2Free(m_pairBuffer);
}

int32 b2BroadPhase::CreateProxy(const b2AABB& aabb, void* userData)
{
	int32 proxyId = m_tree.CreateProxy(aabb, userData);
	++m_proxyCount;
	BufferMove(proxyId);
	return proxyId;
}

void b2BroadPhase::DestroyProxy(int32 proxyId)
{
	// A destroyed id left in the buffer would make UpdatePairs ask the tree for its box.
	UnBufferMove(proxyId);
	--m_proxyCount;
	m_tree.DestroyProxy(proxyId);
}

void b2BroadPhase::MoveProxy(int32 proxyId, const b2AABB& aabb, const b2Vec2& displacement)
{
	// Moves the tree absorbs without a change are not buffered, which spares a pair search.
	if (m_tree.MoveProxy(proxyId, aabb, displacement))
		BufferMove(proxyId);
}

void b2BroadPhase::TouchProxy(int32 proxyId)
{
	BufferMove(proxyId);
}

void b2BroadPhase::BufferMove(int32 proxyId)
{
	if (m_moveCount == m_moveCapacity)
	{
		int32* oldBuffer = m_moveBuffer;
		m_moveCapacity *= 2;
		m_moveBuffer = static_cast<int32*>(b2Alloc(m_moveCapacity * int32(sizeof(int32))));
		std::memcpy(m_moveBuffer, oldBuffer, size_t(m_moveCount) * sizeof(int32));
		b2Free(oldBuffer);
	}
	m_moveBuffer[m_moveCount] = proxyId;
	++m_moveCount;
}

void b2BroadPhase::UnBufferMove(int32 proxyId)
{
	for (int32 i = 0; i < m_moveCount; ++i)
	{
		// The scan goes on after a match because the same id may have been buffered more than
		// once. Entries are blanked, not removed, and UpdatePairs skips them.
		if (m_moveBuffer[i] == proxyId)
			m_moveBuffer[i] = e_nullProxy;
	}
}

bool b2BroadPhase::QueryCallback(int32 proxyId)
{
	// A proxy does not pair with itself.
	if (proxyId == m_queryProxyId)
		return true;

	if (m_pairCount == m_pairCapacity)
	{
		b2Pair* oldBuffer = m_pairBuffer;
		m_pairCapacity *= 2;
		m_pairBuffer = static_cast<b2Pair*>(b2Alloc(m_pairCapacity * int32(sizeof(b2Pair))));
		std::memcpy(m_pairBuffer, oldBuffer, size_t(m_pairCount) * sizeof(b2Pair));
		b2Free(oldBuffer);
	}

	// The smaller id goes first, so proxies 7 and 2 give (2, 7) whichever was queried, and
	// duplicates compare equal.
	m_pairBuffer[m_pairCount].proxyIdA = b2Min(proxyId, m_queryProxyId);
	m_pairBuffer[m_pairCount].proxyIdB = b2Max(proxyId, m_queryProxyId);
	++m_pairCount;
	return true;
}
