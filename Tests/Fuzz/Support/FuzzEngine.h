// Engine set-up the data-file harnesses share: the object registry with every engine class and one
// persistent manager, brought up once per process; objects a run leaves are destroyed after it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

inline void FuzzStartObjectRegistry()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    FuzzStartFoundation();
    RegisterEngineModules();
    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    InitPathNamePersistentManager();
}

// The bytes as the list of fixed-size blocks the memory readers take; the last block holds only what is
// left, so a read past the end is caught.
struct FuzzMemoryBlocks
{
    FuzzMemoryBlocks(const uint8_t* data, size_t size, size_t blockSize = 102400)
    {
        for (size_t start = 0; start < size || blocks.empty(); start += blockSize)
        {
            const size_t begin = std::min(start, size);
            blocks.emplace_back(data + begin, data + std::min(size, begin + blockSize));
            blocks.back().reserve(1);
            pointers.push_back(blocks.back().data());
        }
    }
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t*> pointers;
};

// Every object alive now, to tell a run's leftovers from what was there before it.
inline std::set<Object*> FuzzLiveObjects()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kObjectClassID, &all, false);
    return std::set<Object*>(all.begin(), all.end());
}

// Destroys what the run made. Components go with their game object, so the list is taken again after each.
inline void FuzzDestroyObjectsBut(const std::set<Object*>& keep)
{
    for (;;)
    {
        Object* victim = nullptr;
        for (Object* object : FuzzLiveObjects())
            if (!keep.count(object))
            {
                victim = object;
                break;
            }
        if (victim == nullptr)
            return;
        DestroySingleObject(victim);
    }
}
