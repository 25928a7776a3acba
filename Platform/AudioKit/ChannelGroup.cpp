// Channel groups: a tree whose every group sums its channels and sub-groups, runs its chain of
// units in order, then applies its volume and mute.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/AudioKit/KitInternal.h"

namespace FMOD
{
namespace
{
// Edits the group tree that the mixer walks and keeps its links consistent in both directions:
// parent and child, unit and owner, voice and group. The public methods cast to GroupImpl and hold
// the system's lock while they touch shared state, so an edit falls between mixed blocks or, from
// a unit callback on the mixing thread, re-enters the recursive lock. IsPausedInTree and Detach
// take no lock and rely on the caller holding it. Setters only store values; the mixer reads them
// at the next block.
GroupImpl* Impl(ChannelGroup* group) { return static_cast<GroupImpl*>(group); }
} // namespace

// A pause on any ancestor counts, so the flag is never copied down the tree: unpausing a parent
// leaves a child's own pause as it was. The mixer asks this for each voice it is about to mix.
bool GroupImpl::IsPausedInTree() const
{
    for (const GroupImpl* g = this; g; g = g->m_Parent)
        if (g->m_Paused)
            return true;
    return false;
}

// Cuts both directions of the link to the parent. The group keeps its own children, voices and
// units, so a whole subtree moves with it.
void GroupImpl::Detach()
{
    // A group without a parent, such as a root, has nothing to unlink.
    if (!m_Parent)
        return;
    auto& siblings = m_Parent->m_Children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_Parent = nullptr;
}

FMOD_RESULT ChannelGroup::release()
{
    GroupImpl* self = Impl(this);
    // Copied out first because the group is deleted below; the lock lives in the system and so
    // outlasts it.
    SystemImpl* system = self->m_System;
    std::lock_guard<SystemLock> lock(system->m_Lock);
    // The master is where orphaned children and voices go, so it cannot be released itself.
    if (self == system->m_Master)
        return FMOD_ERR_INVALID_HANDLE;
    // What hung below the group moves up to the master, so nothing goes silent by surprise.
    for (GroupImpl* child : self->m_Children)
    {
        child->m_Parent = system->m_Master;
        system->m_Master->m_Children.push_back(child);
    }
    // The children now name the master as their parent, so the old list must not keep a second
    // link to them.
    self->m_Children.clear();
    for (Voice& voice : system->m_Voices)
        if (voice.m_InUse && voice.m_Group == self)
            voice.m_Group = system->m_Master;
    // Units are not destroyed with the group. They lose their owner, stay registered with the
    // system and can be added to another group later.
    for (DSPImpl* dsp : self->m_Chain)
        dsp->m_Owner = nullptr;
    // The parent's child list and the system's group list must both drop the pointer before the
    // delete, or the next walk would reach freed memory.
    self->Detach();
    auto& groups = system->m_Groups;
    groups.erase(std::remove(groups.begin(), groups.end(), self), groups.end());
    delete self;
    return FMOD_OK;
}

// Moves a group below this one. A child that already hangs here is detached and appended again, so
// it ends up last instead of being listed twice.
FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group)
{
    GroupImpl* self = Impl(this);
    GroupImpl* child = Impl(group);
    if (!child || child == self)
        return FMOD_ERR_INVALID_PARAM;
    // Taken before the ancestor walk, so the tree cannot change between the check and the move.
    // With A above B above C, adding A to C walks C, B, A and is refused; such a loop would make
    // the mixer recurse without end.
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    // A group cannot hang below itself.
    for (GroupImpl* g = self; g; g = g->m_Parent)
        if (g == child)
            return FMOD_ERR_INVALID_PARAM;
    child->Detach();
    child->m_Parent = self;
    self->m_Children.push_back(child);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumGroups(int* numgroups)
{
    GroupImpl* self = Impl(this);
    if (!numgroups)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *numgroups = int(self->m_Children.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getGroup(int index, ChannelGroup** group)
{
    GroupImpl* self = Impl(this);
    if (!group)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    // Checked under the lock, since the list may have shrunk after the caller asked for its size.
    // With three children the valid indexes are 0 to 2.
    if (index < 0 || index >= int(self->m_Children.size()))
        return FMOD_ERR_INVALID_PARAM;
    *group = self->m_Children[size_t(index)];
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group)
{
    GroupImpl* self = Impl(this);
    if (!group)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *group = self->m_Parent;
    return FMOD_OK;
}

// Appends the unit to the end of the chain, so it processes what the units added before it put
// out.
FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, void** connection)
{
    GroupImpl* self = Impl(this);
    DSPImpl* unit = static_cast<DSPImpl*>(dsp);
    if (!unit)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    if (unit->m_GeneratorSlot >= 0)
        return FMOD_ERR_INVALID_PARAM; // playing as a channel's generator
    // A unit has one owner at most, so it leaves its old chain first. Adding it again to the same
    // group moves it to the end. The nested lock inside remove() works because the mutex is
    // recursive.
    unit->remove();
    unit->m_Owner = self;
    self->m_Chain.push_back(unit);
    // No connection object exists here, so a caller that asks for one gets null along with
    // FMOD_OK.
    if (connection)
        *connection = nullptr;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getNumDSPs(int* count)
{
    GroupImpl* self = Impl(this);
    if (!count)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *count = int(self->m_Chain.size());
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setVolume(float volume)
{
    GroupImpl* self = Impl(this);
    // A NaN would pass through the clamp unchanged and spoil the whole group's sum, so it is
    // refused here. Finite values are clamped: 1.5 is stored as 1.0 and -0.2 as 0.
    if (!std::isfinite(volume))
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    self->m_Volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getVolume(float* volume)
{
    GroupImpl* self = Impl(this);
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *volume = self->m_Volume;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setMute(bool mute)
{
    GroupImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    self->m_Mute = mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getMute(bool* mute)
{
    GroupImpl* self = Impl(this);
    if (!mute)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *mute = self->m_Mute;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setPaused(bool paused)
{
    GroupImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    self->m_Paused = paused;
    return FMOD_OK;
}

// Reports this group's own flag only; it can be false while a paused ancestor keeps the group
// silent.
FMOD_RESULT ChannelGroup::getPaused(bool* paused)
{
    GroupImpl* self = Impl(this);
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *paused = self->m_Paused;
    return FMOD_OK;
}

// Ends the voices of the whole subtree by walking up from each voice's group until it meets this
// one. The groups and their units stay in place.
FMOD_RESULT ChannelGroup::stop()
{
    GroupImpl* self = Impl(this);
    SystemImpl* system = self->m_System;
    std::lock_guard<SystemLock> lock(system->m_Lock);
    for (size_t slot = 0; slot < system->m_Voices.size(); ++slot)
    {
        const Voice& voice = system->m_Voices[slot];
        if (!voice.m_InUse)
            continue;
        for (const GroupImpl* g = voice.m_Group; g; g = g->m_Parent)
        {
            if (g == self)
            {
                system->FreeVoice(int(slot));
                // The slot has just been freed, so the walk must not go on from it.
                break;
            }
        }
    }
    return FMOD_OK;
}

// Counts voices attached directly to this group, not those in sub-groups, unlike stop(), which
// reaches the whole subtree. Paused voices count too.
FMOD_RESULT ChannelGroup::getNumChannels(int* numchannels)
{
    GroupImpl* self = Impl(this);
    if (!numchannels)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    int count = 0;
    for (const Voice& voice : self->m_System->m_Voices)
        count += voice.m_InUse && voice.m_Group == self;
    *numchannels = count;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getName(char* name, int namelen)
{
    GroupImpl* self = Impl(this);
    if (!name || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    // One byte is kept for the terminator: a nine-letter name with namelen 8 yields seven letters
    // and the final zero. The check above rules out namelen 0, which would make the subtraction
    // negative.
    const size_t n = std::min(self->m_Name.size(), size_t(namelen - 1));
    std::memcpy(name, self->m_Name.data(), n);
    name[n] = '\0';
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::setUserData(void* userdata)
{
    GroupImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    self->m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getUserData(void** userdata)
{
    GroupImpl* self = Impl(this);
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *userdata = self->m_UserData;
    return FMOD_OK;
}
} // namespace FMOD
