// The class-identifier table: identifier constants (kGameObjectClassID ...) and compile-time lookup of
// each class's registered name, super class and abstract flag.
#pragma once

#include <cstddef>

enum ClassIDType : int
{
#define CLASS_ID(id, name, super, isAbstract) k##name##ClassID = id,
#include "Runtime/BaseClasses/ClassIDs.inc"
#undef CLASS_ID
    kUndefinedClassID = -1,
};

// Class identifiers run from 0 to kMaxClassID - 1; the registry refuses anything else.
constexpr int kMaxClassID = 236;

struct ClassIDTableEntry
{
    int classID;
    const char* name;
    int superClassID;
    bool isAbstract;
};

constexpr ClassIDTableEntry kClassIDTable[] = {
#define CLASS_ID(id, name, super, isAbstract) {id, #name, super, isAbstract},
#include "Runtime/BaseClasses/ClassIDs.inc"
#undef CLASS_ID
};

constexpr size_t kClassIDTableSize = sizeof(kClassIDTable) / sizeof(kClassIDTable[0]);

// The table entry of a class identifier, or null when the table has none.
constexpr const ClassIDTableEntry* FindClassIDTableEntry(int classID)
{
    for (const ClassIDTableEntry& e : kClassIDTable)
        if (e.classID == classID)
            return &e;
    return nullptr;
}
