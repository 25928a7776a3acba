// Stack arena: strictly LIFO; a request that would overflow the arena is served by b2Alloc.
#include "External/Box2D/Box2D/Common/b2StackAllocator.h"

#include <cassert>

b2StackAllocator::b2StackAllocator() : m_index(0), m_allocation(0), m_maxAllocation(0), m_entryCount(0) {}

b2StackAllocator::~b2StackAllocator()
{
	// Entries left live are a caller bug; give heap blocks back rather than leak them.
	while (m_entryCount > 0)
	{
		b2StackEntry& entry = m_entries[--m_entryCount];
		if (entry.usedMalloc)
			b2Free(entry.data);
	}
}

void* b2StackAllocator::Allocate(int32 size)
{
	assert(m_entryCount < b2_maxStackEntries);
	if (m_entryCount >= b2_maxStackEntries)
		return nullptr;
	b2StackEntry* entry = m_entries + m_entryCount;
	entry->size = size;
	if (m_index + size > b2_stackSize)
	{
		entry->data = static_cast<char*>(b2Alloc(size));
		entry->usedMalloc = true;
	}
	else
	{
		entry->data = m_data + m_index;
		entry->usedMalloc = false;
		m_index += size;
	}
	m_allocation += size;
	if (m_allocation > m_maxAllocation)
		m_maxAllocation = m_allocation;
	++m_entryCount;
	return entry->data;
}

void b2StackAllocator::Free(void* p)
{
	assert(m_entryCount > 0);
	if (m_entryCount == 0)
		return;
	b2StackEntry* entry = m_entries + m_entryCount - 1;
	assert(p == entry->data);
	B2_NOT_USED(p);
	if (entry->usedMalloc)
		b2Free(entry->data);
	else
		m_index -= entry->size;
	m_allocation -= entry->size;
	--m_entryCount;
}

bool b2StackAllocator::InArena(const void* p) const
{
	const char* c = static_cast<const char*>(p);
	return c >= m_data && c < m_data + b2_stackSize;
}
