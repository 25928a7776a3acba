// Small shared types of the object model: creation modes, awake reasons, the memory label stand-in.
#pragma once

#include <cstdint>

// The memory label an object was allocated with (13 bits in the object's header word). Objects are
// allocated from the system heap until the memory manager's labels are wired in.
typedef int ObjectMemLabel;
const ObjectMemLabel kMemBaseObjectLabel = 0;

enum ObjectCreationMode
{
    kCreateOnMainThread = 0,     // entered in the identifier map under the creation lock
    kCreateOnLoadingThread = 1,  // not entered; the loader enters it when integrating it
    kCreateWithoutLock = 2,      // entered without taking the lock (the caller holds it)
};

// Why an object awakes (bits).
enum AwakeFromLoadMode
{
    kDefaultAwakeFromLoad = 0,
    kDidLoadFromDisk = 1,
    kDidLoadThreaded = 2,
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,
    kActivateAwakeFromLoad = 8,
};

// Event types passed to object listeners.
enum ObjectEventType
{
    kBecameVisibleEvent = 0,
    kBecameInvisibleEvent = 1,
    kWillDestroyEvent = 2,
    kAnimatorClearEvent = 3,
};

// The hide-flags value of objects that survive scene unloading.
const int kHideFlagsDontSave = 4;
