// Small shared types of the object model: creation modes, awake reasons, object event types.
#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"

// Older spellings of the object label, kept so that code written against them still builds; new code
// names MemLabelId and kMemBaseObject directly.
typedef MemLabelId ObjectMemLabel;
inline constexpr MemLabelId kMemBaseObjectLabel = kMemBaseObject;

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
    kRepeatedAwakeFromLoad = 16, // the 2D colliders re-create their shapes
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
