// Last-in first-out arena for the per-step arrays of islands and solvers; overflow goes to the heap.
#pragma once

#include "External/Box2D/Box2D/Common/b2Settings.h"

constexpr int32 b2_stackSize = 100 * 1024;
constexpr int32 b2_maxStackEntries = 32;

struct b2StackEntry
{
	char* data;
	int32 size;
	bool usedMalloc;
};

class b2StackAllocator
{
public:
	b2StackAllocator();
	~b2StackAllocator();
	b2StackAllocator(const b2StackAllocator&) = delete;
	b2StackAllocator& operator=(const b2StackAllocator&) = delete;

	void* Allocate(int32 size);
	// Releases the most recent live entry; p must be it.
	void Free(void* p);

	int32 GetMaxAllocation() const { return m_maxAllocation; }
	int32 GetAllocation() const { return m_allocation; }
	int32 GetEntryCount() const { return m_entryCount; }
	// Whether p lies in the fixed arena.
	bool InArena(const void* p) const;

private:
	char m_data[b2_stackSize];
	int32 m_index;
	int32 m_allocation;
	int32 m_maxAllocation;
	b2StackEntry m_entries[b2_maxStackEntries];
	int32 m_entryCount;
};
