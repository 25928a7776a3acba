// DSP units: built-in effects and units driven by a host read callback, used in group chains or
// played as a channel's generator.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/AudioKit/KitInternal.h"

namespace FMOD
{
namespace
{
// Manages a unit's life from creation to release and runs its block processing. Both creation
// paths build a DSPImpl, one around a host description and one around a built-in effect, and hand
// it to Register, which publishes it in the system's list. A unit then sits in one group's chain
// or plays in a voice slot, and remove() undoes either. Calls that change or read live settings
// hold the system's lock, which the mixer holds too, so host callbacks made here run under it.
DSPImpl* Impl(DSP* dsp) { return static_cast<DSPImpl*>(dsp); }

// Takes ownership until the unit is listed. On failure the unique_ptr destroys it, so the caller
// has nothing to release.
FMOD_RESULT Register(SystemImpl* system, std::unique_ptr<DSPImpl> unit, DSP** dsp)
{
    // The system pointer and the handle in the state are set before the create callback runs, so
    // the callback can already find its unit through the state.
    unit->m_System = system;
    unit->m_State.instance = unit->AsHandle();
    std::lock_guard<SystemLock> lock(system->m_Lock);
    // Checked before the create callback, so a refused unit never reaches host code and needs no
    // matching release callback.
    if (!system->m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (unit->m_Description.create)
        unit->m_Description.create(&unit->m_State);
    // The list entry is made while the unique_ptr still owns the unit; if the push throws, the
    // unit is freed, not leaked.
    system->m_DSPs.push_back(unit.get());
    *dsp = unit.release();
    return FMOD_OK;
}
} // namespace

// Runs the effect or the host callback, whichever the unit has. Bypass and active flags are not
// looked at here; the mixer tests them before calling.
void DSPImpl::Process(float* in, float* out, unsigned frames, int channels)
{
    // A built-in effect has to fill the whole output itself, as nothing is copied for it.
    if (m_Effect)
    {
        m_Effect->Process(in, out, frames, channels, m_System->m_SampleRate);
        return;
    }
    // Starting from a copy of the input makes a unit without a read callback pass sound through,
    // and a callback that leaves the output alone does the same. For 1024 stereo frames this
    // copies 8192 bytes.
    std::memcpy(out, in, size_t(frames) * size_t(channels) * sizeof(float));
    if (m_Description.read)
        m_Description.read(&m_State, in, out, frames, channels, channels);
}

FMOD_RESULT CreateDSPImpl(SystemImpl* system, const FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    if (!description || !dsp)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = nullptr;
    auto unit = std::make_unique<DSPImpl>();
    // The description is copied, so the host's struct need not outlive this call.
    unit->m_Description = *description;
    unit->m_UserData = description->userdata;
    return Register(system, std::move(unit), dsp);
}

// The description stays zeroed for these units, so the create and release callback checks skip
// them.
FMOD_RESULT CreateDSPByTypeImpl(SystemImpl* system, FMOD_DSP_TYPE type, DSP** dsp)
{
    if (!dsp)
        return FMOD_ERR_INVALID_PARAM;
    *dsp = nullptr;
    auto unit = std::make_unique<DSPImpl>();
    unit->m_Effect = CreateBuiltinEffect(type);
    // An unknown type stops here, before anything is registered, and the caller's pointer stays
    // null.
    if (!unit->m_Effect)
        return FMOD_ERR_UNSUPPORTED;
    unit->m_Type = type;
    return Register(system, std::move(unit), dsp);
}

FMOD_RESULT DSP::release()
{
    DSPImpl* self = Impl(this);
    SystemImpl* system = self->m_System;
    std::lock_guard<SystemLock> lock(system->m_Lock);
    // Must come first: it takes the unit out of its chain or frees the voice playing it, so the
    // mixer has no route to it when it is deleted.
    remove();
    // The host frees its own data here, while the state is still valid.
    if (self->m_Description.release)
        self->m_Description.release(&self->m_State);
    auto& dsps = system->m_DSPs;
    dsps.erase(std::remove(dsps.begin(), dsps.end(), self), dsps.end());
    delete self;
    return FMOD_OK;
}

// Unhooks the unit from whatever uses it but keeps it alive and registered. Calling it on a unit
// in no chain and no voice does nothing and still returns FMOD_OK.
FMOD_RESULT DSP::remove()
{
    DSPImpl* self = Impl(this);
    SystemImpl* system = self->m_System;
    std::lock_guard<SystemLock> lock(system->m_Lock);
    if (self->m_Owner)
    {
        auto& chain = self->m_Owner->m_Chain;
        chain.erase(std::remove(chain.begin(), chain.end(), self), chain.end());
        // Cleared so that a later remove() or release() does not reach into a group that may be
        // gone by then.
        self->m_Owner = nullptr;
    }
    // A unit played as a generator leaves the mix with its channel.
    if (self->m_GeneratorSlot >= 0)
        system->FreeVoice(self->m_GeneratorSlot);
    return FMOD_OK;
}

// A bypassed unit in a chain lets the signal through unchanged. One played as a generator gives
// silence, because the mixer then leaves its cleared buffer as it is.
FMOD_RESULT DSP::setBypass(bool bypass)
{
    DSPImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    self->m_Bypass = bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::getBypass(bool* bypass)
{
    DSPImpl* self = Impl(this);
    if (!bypass)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *bypass = self->m_Bypass;
    return FMOD_OK;
}

FMOD_RESULT DSP::setActive(bool active)
{
    DSPImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    self->m_Active = active;
    return FMOD_OK;
}

FMOD_RESULT DSP::getActive(bool* active)
{
    DSPImpl* self = Impl(this);
    if (!active)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *active = self->m_Active;
    return FMOD_OK;
}

FMOD_RESULT DSP::setParameter(int index, float value)
{
    DSPImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    // Host-driven units have no parameter table, so every index is refused for them. SetParameter
    // indexes its vectors without a check and depends on this one.
    if (!self->m_Effect || index < 0 || index >= self->m_Effect->NumParameters())
        return FMOD_ERR_INVALID_PARAM;
    // Values outside the parameter's range are clamped by the effect, not refused.
    self->m_Effect->SetParameter(index, value);
    return FMOD_OK;
}

// Both outputs are optional; a caller may ask for the number, the text or neither. A value of
// 0.707 becomes the text "0.71".
FMOD_RESULT DSP::getParameter(int index, float* value, char* valuestr, int valuestrlen)
{
    DSPImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    if (!self->m_Effect || index < 0 || index >= self->m_Effect->NumParameters())
        return FMOD_ERR_INVALID_PARAM;
    const float v = self->m_Effect->GetParameter(index);
    if (value)
        *value = v;
    // snprintf cuts the text to the buffer and ends it with a zero, but needs room for at least
    // that one byte.
    if (valuestr && valuestrlen > 0)
        std::snprintf(valuestr, size_t(valuestrlen), "%.2f", double(v));
    return FMOD_OK;
}

FMOD_RESULT DSP::getNumParameters(int* numparams)
{
    DSPImpl* self = Impl(this);
    if (!numparams)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *numparams = self->m_Effect ? self->m_Effect->NumParameters() : 0;
    return FMOD_OK;
}

// Reads without the lock: the type is set before Register publishes the unit.
FMOD_RESULT DSP::getType(FMOD_DSP_TYPE* type)
{
    DSPImpl* self = Impl(this);
    if (!type)
        return FMOD_ERR_INVALID_PARAM;
    *type = self->m_Type;
    return FMOD_OK;
}

// Clears a built-in unit's signal history and keeps its parameters; a host unit gets its reset
// callback if it has one.
FMOD_RESULT DSP::reset()
{
    DSPImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    if (self->m_Effect)
        self->m_Effect->Reset();
    else if (self->m_Description.reset)
        self->m_Description.reset(&self->m_State);
    return FMOD_OK;
}

// Changes only the unit's own pointer, which began as a copy of the description's; the stored
// description keeps the original.
FMOD_RESULT DSP::setUserData(void* userdata)
{
    DSPImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    self->m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT DSP::getUserData(void** userdata)
{
    DSPImpl* self = Impl(this);
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *userdata = self->m_UserData;
    return FMOD_OK;
}
} // namespace FMOD
