// Stack of node indices for tree walks: N entries in place, doubling on the heap when full.
#pragma once

#include "External/Box2D/Box2D/Common/b2Settings.h"

#include <cstring>

// Keeps entries in a member array and moves them to a heap block of twice the size when full, so
// short walks allocate nothing. Growth copies raw bytes, so T must be trivially copyable.
template <typename T, int32 N>
class b2GrowableStack
{
public:
	b2GrowableStack() : m_stack(m_array), m_count(0), m_capacity(N) {}
	~b2GrowableStack()
	{
		if (m_stack != m_array)
			b2Free(m_stack);
	}
	b2GrowableStack(const b2GrowableStack&) = delete;
	b2GrowableStack& operator=(const b2GrowableStack&) = delete;

	void Push(const T& element)
	{
		if (m_count == m_capacity)
		{
			T* old = m_stack;
			m_capacity *= 2;
			m_stack = static_cast<T*>(b2Alloc(m_capacity * int32(sizeof(T))));
			std::memcpy(m_stack, old, size_t(m_count) * sizeof(T));
			// The first buffer is a member array, not heap memory.
			if (old != m_array)
				b2Free(old);
		}
		m_stack[m_count++] = element;
	}

	// The stack must not be empty.
	T Pop() { return m_stack[--m_count]; }
	int32 GetCount() const { return m_count; }

private:
	T* m_stack;
	T m_array[N];
	int32 m_count;
	int32 m_capacity;
};
