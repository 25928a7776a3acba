// 3D reverbs: a position with an inner and outer distance and a set of reverb properties.
#include <algorithm>
#include <cmath>

#include "Platform/AudioKit/KitInternal.h"

namespace FMOD
{
namespace
{
// Carries out the public Reverb calls on the ReverbImpl behind the handle, so a handle must really
// point to one. Setters and getters work under the lock of the owning system, the same one the
// outputs hold while mixing, and bad arguments are turned away before anything changes. release
// takes the object off the system's list and deletes it, after which the handle is dead.
ReverbImpl* Impl(Reverb* reverb) { return static_cast<ReverbImpl*>(reverb); }
} // namespace

FMOD_RESULT Reverb::release()
{
    ReverbImpl* self = Impl(this);
    // Fetched before the delete: the guard unlocks through the system after self is gone.
    SystemImpl* system = self->m_System;
    std::lock_guard<SystemLock> lock(system->m_Lock);
    auto& reverbs = system->m_Reverbs;
    reverbs.erase(std::remove(reverbs.begin(), reverbs.end(), self), reverbs.end());
    delete self;
    return FMOD_OK;
}

FMOD_RESULT Reverb::set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance)
{
    ReverbImpl* self = Impl(this);
    // The finite tests also catch NaN, which the comparisons would let through. Equal distances
    // pass: 5 and 5 is accepted, 5 and 4 is not.
    if (!std::isfinite(mindistance) || !std::isfinite(maxdistance) || mindistance < 0.0f ||
        maxdistance < mindistance)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    // A null position keeps the old one, so the distances can be changed alone.
    if (position)
        self->m_Position = *position;
    self->m_MinDistance = mindistance;
    self->m_MaxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::get3DAttributes(FMOD_VECTOR* position, float* mindistance, float* maxdistance)
{
    ReverbImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    // Each output is optional; null skips it.
    if (position)
        *position = self->m_Position;
    if (mindistance)
        *mindistance = self->m_MinDistance;
    if (maxdistance)
        *maxdistance = self->m_MaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setProperties(const FMOD_REVERB_PROPERTIES* properties)
{
    ReverbImpl* self = Impl(this);
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    self->m_Properties = *properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getProperties(FMOD_REVERB_PROPERTIES* properties)
{
    ReverbImpl* self = Impl(this);
    if (!properties)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *properties = self->m_Properties;
    return FMOD_OK;
}

FMOD_RESULT Reverb::setActive(bool active)
{
    ReverbImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    self->m_Active = active;
    return FMOD_OK;
}

FMOD_RESULT Reverb::getActive(bool* active)
{
    ReverbImpl* self = Impl(this);
    if (!active)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *active = self->m_Active;
    return FMOD_OK;
}
} // namespace FMOD
