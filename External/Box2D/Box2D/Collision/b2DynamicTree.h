// Dynamic bounding-volume tree of fat boxes: proxies, box queries and ray casts.
#pragma once

#include "External/Box2D/Box2D/Collision/b2Collision.h"
#include "External/Box2D/Box2D/Common/b2GrowableStack.h"

constexpr int32 b2_nullNode = -1;

struct b2TreeNode
{
	bool IsLeaf() const { return child1 == b2_nullNode; }

	b2AABB aabb;  // fat box
	void* userData;
	union
	{
		int32 parent;
		int32 next;  // free list
	};
	int32 child1;
	int32 child2;
	int32 height;  // leaf 0, free -1
};

class b2DynamicTree
{
public:
	b2DynamicTree();
	~b2DynamicTree();
	b2DynamicTree(const b2DynamicTree&) = delete;
	b2DynamicTree& operator=(const b2DynamicTree&) = delete;

	// Stores the box grown by the fat margin.
	int32 CreateProxy(const b2AABB& aabb, void* userData);
	void DestroyProxy(int32 proxyId);
	// False, and nothing changes, while the fat box still holds the tight box.
	bool MoveProxy(int32 proxyId, const b2AABB& aabb, const b2Vec2& displacement);

	void* GetUserData(int32 proxyId) const { return m_nodes[proxyId].userData; }
	const b2AABB& GetFatAABB(int32 proxyId) const { return m_nodes[proxyId].aabb; }

	// callback->QueryCallback(proxyId) → whether to go on.
	template <typename T> void Query(T* callback, const b2AABB& aabb) const;
	// callback->RayCastCallback(input, proxyId) → 0 stop, < 0 ignore, else the new maximum fraction.
	template <typename T> void RayCast(T* callback, const b2RayCastInput& input) const;

	int32 GetRoot() const { return m_root; }
	int32 GetHeight() const { return m_root == b2_nullNode ? 0 : m_nodes[m_root].height; }
	int32 GetNodeCount() const { return m_nodeCount; }
	int32 GetNodeCapacity() const { return m_nodeCapacity; }
	const b2TreeNode* GetNodes() const { return m_nodes; }
	// Checks the structural invariants (parents, heights, boxes); for tests.
	bool Validate() const;

private:
	int32 AllocateNode();
	void FreeNode(int32 node);
	void InsertLeaf(int32 node);
	void RemoveLeaf(int32 node);
	int32 Balance(int32 index);
	bool ValidateNode(int32 index) const;

	int32 m_root;
	b2TreeNode* m_nodes;
	int32 m_nodeCount;
	int32 m_nodeCapacity;
	int32 m_freeList;
	int32 m_insertionCount;
};

template <typename T> void b2DynamicTree::Query(T* callback, const b2AABB& aabb) const
{
	b2GrowableStack<int32, 256> stack;
	stack.Push(m_root);
	while (stack.GetCount() > 0)
	{
		int32 nodeId = stack.Pop();
		if (nodeId == b2_nullNode)
			continue;
		const b2TreeNode* node = m_nodes + nodeId;
		if (b2TestOverlap(node->aabb, aabb))
		{
			if (node->IsLeaf())
			{
				if (!callback->QueryCallback(nodeId))
					return;
			}
			else
			{
				stack.Push(node->child1);
				stack.Push(node->child2);
			}
		}
	}
}

template <typename T> void b2DynamicTree::RayCast(T* callback, const b2RayCastInput& input) const
{
	b2Vec2 p1 = input.p1;
	b2Vec2 p2 = input.p2;
	b2Vec2 r = p2 - p1;
	r.Normalize();

	// v is perpendicular to the segment.
	b2Vec2 v = b2Cross(1.0f, r);
	b2Vec2 abs_v = b2Abs(v);

	float maxFraction = input.maxFraction;
	b2AABB segmentAABB;
	{
		b2Vec2 t = p1 + maxFraction * (p2 - p1);
		segmentAABB.lowerBound = b2Min(p1, t);
		segmentAABB.upperBound = b2Max(p1, t);
	}

	b2GrowableStack<int32, 256> stack;
	stack.Push(m_root);
	while (stack.GetCount() > 0)
	{
		int32 nodeId = stack.Pop();
		if (nodeId == b2_nullNode)
			continue;
		const b2TreeNode* node = m_nodes + nodeId;
		if (!b2TestOverlap(node->aabb, segmentAABB))
			continue;

		// Separating axis for the segment: |dot(v, p1 - c)| > dot(|v|, h)
		b2Vec2 c = node->aabb.GetCenter();
		b2Vec2 h = node->aabb.GetExtents();
		float separation = b2Abs(b2Dot(v, p1 - c)) - b2Dot(abs_v, h);
		if (separation > 0.0f)
			continue;

		if (node->IsLeaf())
		{
			b2RayCastInput subInput;
			subInput.p1 = input.p1;
			subInput.p2 = input.p2;
			subInput.maxFraction = maxFraction;
			float value = callback->RayCastCallback(subInput, nodeId);
			if (value == 0.0f)
				return;
			if (value > 0.0f)
			{
				maxFraction = value;
				b2Vec2 t = p1 + maxFraction * (p2 - p1);
				segmentAABB.lowerBound = b2Min(p1, t);
				segmentAABB.upperBound = b2Max(p1, t);
			}
		}
		else
		{
			stack.Push(node->child1);
			stack.Push(node->child2);
		}
	}
}
