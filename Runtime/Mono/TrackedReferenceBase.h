// TrackedReferenceBase: the first member of a native record that is no engine object but has a script
// handle (an animation state): the GC handle of its script object, 0 while none exists.
#pragma once

#include <cstdint>

class TrackedReferenceBase
{
public:
    TrackedReferenceBase() = default;
    // Detaches the script object (its `m_Ptr` becomes null, so later script access fails cleanly) and
    // frees the handle.
    ~TrackedReferenceBase();
    TrackedReferenceBase(const TrackedReferenceBase&) = delete;
    TrackedReferenceBase& operator=(const TrackedReferenceBase&) = delete;

    uint32_t m_MonoObjectReference = 0;
};
