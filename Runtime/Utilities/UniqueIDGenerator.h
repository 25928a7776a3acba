// Small reusable integer ids: 1, 2, 3 … handed out, freed ids reused last-freed-first.
#pragma once

#include <cstdint>
#include <vector>

class UniqueIDGenerator
{
public:
    UniqueIDGenerator() : m_Entries(1, 0), m_Head(1) {}

    // Never 0.
    uint32_t AllocateID();
    // Gives an id back; ids never handed out (0 included) are ignored.
    void RemoveID(uint32_t id);

private:
    // Entry i of a free id holds the next free id; the list ends at the array's size.
    std::vector<uint32_t> m_Entries;
    uint32_t m_Head;
};
