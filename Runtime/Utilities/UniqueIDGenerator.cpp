// Small reusable integer ids over a free list kept in an array.
#include "Runtime/Utilities/UniqueIDGenerator.h"

#include "Runtime/Utilities/LogAssert.h"

uint32_t UniqueIDGenerator::AllocateID()
{
    const uint32_t id = m_Head;
    if (id == m_Entries.size())
        m_Entries.push_back(id + 1);
    m_Head = m_Entries[id];
    return id;
}

void UniqueIDGenerator::RemoveID(uint32_t id)
{
    // An id outside the handed-out range would write past the array or hand out 0 later.
    if (id == 0 || id >= m_Entries.size())
    {
        AssertString("UniqueIDGenerator::RemoveID of an id that was never allocated");
        return;
    }
    m_Entries[id] = m_Head;
    m_Head = id;
}
