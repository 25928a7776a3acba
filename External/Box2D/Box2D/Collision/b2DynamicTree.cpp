// Dynamic tree: node pool with free list, perimeter-cost insertion, removal and rotations.
#include "External/Box2D/Box2D/Collision/b2DynamicTree.h"

#include <cstring>

// Keeps boxes in a binary tree whose inner nodes enclose their two children, so that searches can
// skip whole branches. Nodes live in one growing array and refer to each other by index, with
// unused slots chained in a free list. Creating a proxy takes a node, enlarges its box and inserts
// it as a leaf; moving one takes the leaf out and inserts it again when its enlarged box no longer
// suffices. Each insertion or removal walks from the changed spot to the root, rotating and
// refreshing heights and boxes. With n proxies, n at least 1, the tree uses 2n - 1 nodes.
b2DynamicTree::b2DynamicTree()
{
	m_root = b2_nullNode;
	m_nodeCapacity = 16;
	m_nodeCount = 0;
	m_nodes = static_cast<b2TreeNode*>(b2Alloc(m_nodeCapacity * int32(sizeof(b2TreeNode))));
	std::memset(m_nodes, 0, size_t(m_nodeCapacity) * sizeof(b2TreeNode));
	for (int32 i = 0; i < m_nodeCapacity - 1; ++i)
	{
		m_nodes[i].next = i + 1;
		// A height of -1 marks a slot in the free list; leaves have 0.
		m_nodes[i].height = -1;
	}
	m_nodes[m_nodeCapacity - 1].next = b2_nullNode;
	m_nodes[m_nodeCapacity - 1].height = -1;
	m_freeList = 0;
	m_insertionCount = 0;
}

b2DynamicTree::~b2DynamicTree()
{
	b2Free(m_nodes);
}

int32 b2DynamicTree::AllocateNode()
{
	// An empty free list means each slot is in use, so m_nodeCount equals the old capacity.
	// Growing from 16 to 32 copies 16 nodes and chains slots 16 to 31, with 16 as the new head.
	if (m_freeList == b2_nullNode)
	{
		b2TreeNode* oldNodes = m_nodes;
		m_nodeCapacity *= 2;
		m_nodes = static_cast<b2TreeNode*>(b2Alloc(m_nodeCapacity * int32(sizeof(b2TreeNode))));
		std::memcpy(m_nodes, oldNodes, size_t(m_nodeCount) * sizeof(b2TreeNode));
		// Pointers into the old array end here, so callers must hold indices, not node pointers,
		// across AllocateNode.
		b2Free(oldNodes);

		for (int32 i = m_nodeCount; i < m_nodeCapacity - 1; ++i)
		{
			m_nodes[i].next = i + 1;
			m_nodes[i].height = -1;
		}
		m_nodes[m_nodeCapacity - 1].next = b2_nullNode;
		m_nodes[m_nodeCapacity - 1].height = -1;
		m_freeList = m_nodeCount;
	}

	int32 nodeId = m_freeList;
	// The head is unlinked before the slot's fields are reset. The box is not reset, so the caller
	// has to set it.
	m_freeList = m_nodes[nodeId].next;
	m_nodes[nodeId].parent = b2_nullNode;
	m_nodes[nodeId].child1 = b2_nullNode;
	m_nodes[nodeId].child2 = b2_nullNode;
	m_nodes[nodeId].height = 0;
	m_nodes[nodeId].userData = nullptr;
	++m_nodeCount;
	return nodeId;
}

void b2DynamicTree::FreeNode(int32 nodeId)
{
	// The slot goes to the front of the list and is the next one handed out.
	m_nodes[nodeId].next = m_freeList;
	m_nodes[nodeId].height = -1;
	m_freeList = nodeId;
	--m_nodeCount;
}

int32 b2DynamicTree::CreateProxy(const b2AABB& aabb, void* userData)
{
	int32 proxyId = AllocateNode();
	// The margin lets the object move a little without any change to the tree.
	b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
	m_nodes[proxyId].aabb.lowerBound = aabb.lowerBound - r;
	m_nodes[proxyId].aabb.upperBound = aabb.upperBound + r;
	m_nodes[proxyId].userData = userData;
	m_nodes[proxyId].height = 0;
	InsertLeaf(proxyId);
	// The id is the leaf's index. It stays the same through pool growth and rotations until
	// DestroyProxy, after which the slot may be reused.
	return proxyId;
}

void b2DynamicTree::DestroyProxy(int32 proxyId)
{
	// Must come before FreeNode, since it needs the leaf's parent link to detach it.
	RemoveLeaf(proxyId);
	FreeNode(proxyId);
}

bool b2DynamicTree::MoveProxy(int32 proxyId, const b2AABB& aabb, const b2Vec2& displacement)
{
	// Still covered by the enlarged box, so the tree stays as it is and false tells the caller
	// that nothing was inserted again.
	if (m_nodes[proxyId].aabb.Contains(aabb))
		return false;

	RemoveLeaf(proxyId);

	b2AABB b = aabb;
	b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
	b.lowerBound = b.lowerBound - r;
	b.upperBound = b.upperBound + r;

	// Stretch towards the motion.
	b2Vec2 d = b2_aabbMultiplier * displacement;
	// One side per axis is extended. With a positive multiplier, a displacement of (-3, 0) lowers
	// the left bound and leaves the other three as they are.
	if (d.x < 0.0f)
		b.lowerBound.x += d.x;
	else
		b.upperBound.x += d.x;
	if (d.y < 0.0f)
		b.lowerBound.y += d.y;
	else
		b.upperBound.y += d.y;

	m_nodes[proxyId].aabb = b;
	InsertLeaf(proxyId);
	return true;
}

void b2DynamicTree::InsertLeaf(int32 leaf)
{
	// Counts each insertion, including those made by MoveProxy.
	++m_insertionCount;

	if (m_root == b2_nullNode)
	{
		m_root = leaf;
		m_nodes[m_root].parent = b2_nullNode;
		return;
	}

	// Find the best sibling.
	b2AABB leafAABB = m_nodes[leaf].aabb;
	int32 index = m_root;
	while (!m_nodes[index].IsLeaf())
	{
		int32 child1 = m_nodes[index].child1;
		int32 child2 = m_nodes[index].child2;

		// Perimeter stands in for area as the cost measure. If this node grows from 20 to 24,
		// stopping here costs 48 and going down adds 8. A leaf child with a combined box of 16
		// costs 16 + 8 = 24; an inner child growing from 10 to 18 costs 8 + 8 = 16, so the walk
		// goes there.
		float area = m_nodes[index].aabb.GetPerimeter();
		b2AABB combinedAABB;
		combinedAABB.Combine(m_nodes[index].aabb, leafAABB);
		float combinedArea = combinedAABB.GetPerimeter();

		// Cost of a new parent for this node and the new leaf.
		float cost = 2.0f * combinedArea;
		// Minimum cost of pushing the leaf further down the tree.
		float inheritanceCost = 2.0f * (combinedArea - area);

		float cost1;
		{
			b2AABB aabb;
			aabb.Combine(leafAABB, m_nodes[child1].aabb);
			// Pairing with a leaf creates a new parent, so its full perimeter counts; an inner
			// child is charged for its growth alone.
			if (m_nodes[child1].IsLeaf())
				cost1 = aabb.GetPerimeter() + inheritanceCost;
			else
				cost1 = (aabb.GetPerimeter() - m_nodes[child1].aabb.GetPerimeter()) + inheritanceCost;
		}
		float cost2;
		{
			b2AABB aabb;
			aabb.Combine(leafAABB, m_nodes[child2].aabb);
			if (m_nodes[child2].IsLeaf())
				cost2 = aabb.GetPerimeter() + inheritanceCost;
			else
				cost2 = (aabb.GetPerimeter() - m_nodes[child2].aabb.GetPerimeter()) + inheritanceCost;
		}

		// Stopping must beat both children strictly; when the two children tie, child2 is taken.
		if (cost < cost1 && cost < cost2)
			break;
		index = cost1 < cost2 ? child1 : child2;
	}

	int32 sibling = index;

	int32 oldParent = m_nodes[sibling].parent;
	// May move the node array. The code around it uses indices and a copied leafAABB, so nothing
	// refers to the old storage.
	int32 newParent = AllocateNode();
	m_nodes[newParent].parent = oldParent;
	m_nodes[newParent].userData = nullptr;
	m_nodes[newParent].aabb.Combine(leafAABB, m_nodes[sibling].aabb);
	// The sibling's subtree is at least as high as the new leaf, so it alone sets the height.
	m_nodes[newParent].height = m_nodes[sibling].height + 1;

	if (oldParent != b2_nullNode)
	{
		if (m_nodes[oldParent].child1 == sibling)
			m_nodes[oldParent].child1 = newParent;
		else
			m_nodes[oldParent].child2 = newParent;
	}
	else
	{
		// The sibling was the root, so the new parent takes over that role.
		m_root = newParent;
	}
	m_nodes[newParent].child1 = sibling;
	m_nodes[newParent].child2 = leaf;
	m_nodes[sibling].parent = newParent;
	m_nodes[leaf].parent = newParent;

	// Walk back up fixing heights and boxes.
	index = m_nodes[leaf].parent;
	while (index != b2_nullNode)
	{
		// Balance may put another node at this position, so the walk goes on from the index it
		// returns. Going upward, both children already have correct heights when they are
		// compared.
		index = Balance(index);
		int32 child1 = m_nodes[index].child1;
		int32 child2 = m_nodes[index].child2;
		m_nodes[index].height = 1 + b2Max(m_nodes[child1].height, m_nodes[child2].height);
		m_nodes[index].aabb.Combine(m_nodes[child1].aabb, m_nodes[child2].aabb);
		index = m_nodes[index].parent;
	}
}

void b2DynamicTree::RemoveLeaf(int32 leaf)
{
	// The leaf is the sole proxy. Its node is not freed here, because DestroyProxy frees it and
	// MoveProxy inserts it again.
	if (leaf == m_root)
	{
		m_root = b2_nullNode;
		return;
	}

	int32 parent = m_nodes[leaf].parent;
	int32 grandParent = m_nodes[parent].parent;
	// An inner node has two children, so once the leaf is gone its parent has no use and the
	// sibling moves up into its place.
	int32 sibling = m_nodes[parent].child1 == leaf ? m_nodes[parent].child2 : m_nodes[parent].child1;

	if (grandParent != b2_nullNode)
	{
		if (m_nodes[grandParent].child1 == parent)
			m_nodes[grandParent].child1 = sibling;
		else
			m_nodes[grandParent].child2 = sibling;
		m_nodes[sibling].parent = grandParent;
		FreeNode(parent);

		// Boxes may shrink and heights may drop from here up to the root.
		int32 index = grandParent;
		while (index != b2_nullNode)
		{
			index = Balance(index);
			int32 child1 = m_nodes[index].child1;
			int32 child2 = m_nodes[index].child2;
			m_nodes[index].aabb.Combine(m_nodes[child1].aabb, m_nodes[child2].aabb);
			m_nodes[index].height = 1 + b2Max(m_nodes[child1].height, m_nodes[child2].height);
			index = m_nodes[index].parent;
		}
	}
	else
	{
		m_root = sibling;
		m_nodes[sibling].parent = b2_nullNode;
		FreeNode(parent);
	}
}

// Rotates a child up when the subtree at iA is out of balance; returns the subtree's new root.
int32 b2DynamicTree::Balance(int32 iA)
{
	b2TreeNode* A = m_nodes + iA;
	// A height below 2 means both children are leaves, which cannot be out of balance.
	if (A->IsLeaf() || A->height < 2)
		return iA;

	int32 iB = A->child1;
	int32 iC = A->child2;
	b2TreeNode* B = m_nodes + iB;
	b2TreeNode* C = m_nodes + iC;

	// A difference of one level is tolerated; two or more starts a rotation.
	int32 balance = C->height - B->height;

	// Rotate C up.
	if (balance > 1)
	{
		int32 iF = C->child1;
		int32 iG = C->child2;
		b2TreeNode* F = m_nodes + iF;
		b2TreeNode* G = m_nodes + iG;

		// C takes A's place and A becomes its first child. C's old children were saved above,
		// since one of them must move over to A.
		C->child1 = iA;
		C->parent = A->parent;
		A->parent = iC;

		// The node above still points at A and has to be redirected, or the root itself changes.
		if (C->parent != b2_nullNode)
		{
			if (m_nodes[C->parent].child1 == iA)
				m_nodes[C->parent].child1 = iC;
			else
				m_nodes[C->parent].child2 = iC;
		}
		else
		{
			m_root = iC;
		}

		// The higher grandchild stays near the top and the lower one goes to A. With heights B 0,
		// F 1 and G 0, A drops to 1 and C ends at 2, where A stood at 3 before.
		if (F->height > G->height)
		{
			C->child2 = iF;
			A->child2 = iG;
			G->parent = iA;
			// A has to be refreshed before C, because C's box and height are built from A's.
			A->aabb.Combine(B->aabb, G->aabb);
			C->aabb.Combine(A->aabb, F->aabb);
			A->height = 1 + b2Max(B->height, G->height);
			C->height = 1 + b2Max(A->height, F->height);
		}
		else
		{
			C->child2 = iG;
			A->child2 = iF;
			F->parent = iA;
			A->aabb.Combine(B->aabb, F->aabb);
			C->aabb.Combine(A->aabb, G->aabb);
			A->height = 1 + b2Max(B->height, F->height);
			C->height = 1 + b2Max(A->height, G->height);
		}
		return iC;
	}

	// Rotate B up.
	if (balance < -1)
	{
		// Mirror image of the case above: B rises, and A receives one of B's children in the
		// child1 slot that B left.
		int32 iD = B->child1;
		int32 iE = B->child2;
		b2TreeNode* D = m_nodes + iD;
		b2TreeNode* E = m_nodes + iE;

		B->child1 = iA;
		B->parent = A->parent;
		A->parent = iB;

		if (B->parent != b2_nullNode)
		{
			if (m_nodes[B->parent].child1 == iA)
				m_nodes[B->parent].child1 = iB;
			else
				m_nodes[B->parent].child2 = iB;
		}
		else
		{
			m_root = iB;
		}

		// Again the lower of the two grandchildren goes down to A, which shortens the longer path.
		if (D->height > E->height)
		{
			B->child2 = iD;
			A->child1 = iE;
			E->parent = iA;
			A->aabb.Combine(C->aabb, E->aabb);
			B->aabb.Combine(A->aabb, D->aabb);
			A->height = 1 + b2Max(C->height, E->height);
			B->height = 1 + b2Max(A->height, D->height);
		}
		else
		{
			B->child2 = iE;
			A->child1 = iD;
			D->parent = iA;
			A->aabb.Combine(C->aabb, D->aabb);
			B->aabb.Combine(A->aabb, E->aabb);
			A->height = 1 + b2Max(C->height, D->height);
			B->height = 1 + b2Max(A->height, E->height);
		}
		return iB;
	}

	return iA;
}

bool b2DynamicTree::ValidateNode(int32 index) const
{
	const b2TreeNode* node = m_nodes + index;
	if (node->IsLeaf())
		return node->child2 == b2_nullNode && node->height == 0;
	int32 child1 = node->child1;
	int32 child2 = node->child2;
	// Range check before the indices are used to read the children.
	if (child1 < 0 || child1 >= m_nodeCapacity || child2 < 0 || child2 >= m_nodeCapacity)
		return false;
	// Each child must point back here, which catches links missed in a rotation or removal.
	if (m_nodes[child1].parent != index || m_nodes[child2].parent != index)
		return false;
	if (node->height != 1 + b2Max(m_nodes[child1].height, m_nodes[child2].height))
		return false;
	b2AABB combined;
	combined.Combine(m_nodes[child1].aabb, m_nodes[child2].aabb);
	// Exact comparison works because Combine picks existing bounds by minimum and maximum, without
	// rounding.
	if (combined.lowerBound != node->aabb.lowerBound || combined.upperBound != node->aabb.upperBound)
		return false;
	return ValidateNode(child1) && ValidateNode(child2);
}

bool b2DynamicTree::Validate() const
{
	// An empty tree must have no node in use. Between RemoveLeaf and InsertLeaf this does not
	// hold, so the check belongs after a finished operation.
	if (m_root == b2_nullNode)
		return m_nodeCount == 0;
	if (m_nodes[m_root].parent != b2_nullNode)
		return false;
	int32 freeCount = 0;
	for (int32 freeIndex = m_freeList; freeIndex != b2_nullNode; freeIndex = m_nodes[freeIndex].next)
		++freeCount;
	// Used and free nodes must add up to the whole pool; a slot lost from both would show as a
	// shortfall.
	return ValidateNode(m_root) && m_nodeCount + freeCount == m_nodeCapacity;
}
