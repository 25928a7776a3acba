// AudioReverbZone: preset selection, ranges, and the kit reverb that follows the game object.
#include "Runtime/Audio/AudioReverbZone.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Ties one reverb object of the sound system to a game object. Init creates it, SetFMODValues
// pushes position and properties, and Update pushes the position alone. GetReverbProperty turns
// the preset number into values, both for the copy into the fields and for what is sent. A null
// m_FMODReverb means "not created", and the methods that use the object test for it first.
AudioReverbZone::AudioReverbZone(ObjectMemLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_MinDistance(10.0f), m_MaxDistance(15.0f), m_ReverbPreset(1), m_Room(0), m_RoomHF(0),
      m_RoomLF(0), m_DecayTime(0.0f), m_DecayHFRatio(0.0f), m_Reflections(0), m_ReflectionsDelay(0.0f), m_Reverb(0),
      m_ReverbDelay(0.0f), m_HFReference(0.0f), m_LFReference(0.0f), m_RoomRolloffFactor(0.0f), m_Diffusion(0.0f),
      m_Density(0.0f), m_Node(this), m_FMODReverb(nullptr)
{
    // The zeros in the initialiser list are replaced here by the record of preset 1, so this call
    // must follow the setting of m_ReverbPreset.
    ChangeProperties();
}

AudioReverbZone::~AudioReverbZone()
{
    if (m_FMODReverb)
        m_FMODReverb->release();
    m_FMODReverb = nullptr;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioReverbZone(this);
    // Unlinks the node directly as well, which covers the case where no manager is left to do it.
    m_Node.RemoveFromList();
}

FMOD_REVERB_PROPERTIES AudioReverbZone::GetReverbProperty(int preset) const
{
    if (const FMOD_REVERB_PROPERTIES* record = GetReverbPreset(preset))
        return *record;
    // Reached for numbers such as -1 or 27. The braces zero the whole record first, so a property
    // not named below goes out as zero.
    FMOD_REVERB_PROPERTIES p{};
    p.Instance = 0;
    p.Environment = -1;
    p.EnvDiffusion = 1.0f;
    p.Room = m_Room;
    p.RoomHF = m_RoomHF;
    p.RoomLF = m_RoomLF;
    p.DecayTime = m_DecayTime;
    p.DecayHFRatio = m_DecayHFRatio;
    p.DecayLFRatio = 1.0f;
    p.Reflections = m_Reflections;
    p.ReflectionsDelay = m_ReflectionsDelay;
    p.Reverb = m_Reverb;
    p.ReverbDelay = m_ReverbDelay;
    p.ModulationTime = 0.25f;
    p.ModulationDepth = 0.0f;
    p.HFReference = m_HFReference;
    p.LFReference = m_LFReference;
    p.Diffusion = m_Diffusion;
    p.Density = m_Density;
    p.Flags = 0x33F;
    return p;
}

void AudioReverbZone::ChangeProperties()
{
    // For a user number the record was just built from these same fields, so the copy leaves them
    // as they were. For 0 to 26 it replaces them.
    const FMOD_REVERB_PROPERTIES r = GetReverbProperty(m_ReverbPreset);
    m_Room = r.Room;
    m_RoomHF = r.RoomHF;
    m_RoomLF = r.RoomLF;
    m_DecayTime = r.DecayTime;
    m_DecayHFRatio = r.DecayHFRatio;
    m_Reflections = r.Reflections;
    m_ReflectionsDelay = r.ReflectionsDelay;
    m_Reverb = r.Reverb;
    m_ReverbDelay = r.ReverbDelay;
    m_HFReference = r.HFReference;
    m_LFReference = r.LFReference;
    m_Diffusion = r.Diffusion;
    m_Density = r.Density;
    m_RoomRolloffFactor = 0.0f;
}

namespace
{
// A value that is not a number takes the lower bound.
float ZoneClamp(float value, float low, float high)
{
    // Every comparison with NaN is false, so the negated test catches it; a plain "value < low"
    // would let it through.
    if (!(value >= low))
        return low;
    return std::min(value, high);
}
} // namespace

void AudioReverbZone::VerifyValues()
{
    m_MinDistance = ZoneClamp(m_MinDistance, 0.0f, INFINITY);
    // The minimum must be settled first because it is the lower bound here: a minimum of 10 with a
    // maximum of 4 gives a maximum of 10.
    m_MaxDistance = ZoneClamp(m_MaxDistance, m_MinDistance, INFINITY);
    m_Room = std::clamp(m_Room, -10000, 0);
    m_RoomHF = std::clamp(m_RoomHF, -10000, 0);
    m_RoomLF = std::clamp(m_RoomLF, -10000, 0);
    m_DecayTime = ZoneClamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = ZoneClamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = ZoneClamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = ZoneClamp(m_ReverbDelay, 0.0f, 0.1f);
    // With this range and the next, the low reference can reach 1000 at most and the high one
    // starts there, so the two cannot cross.
    m_HFReference = ZoneClamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = ZoneClamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = ZoneClamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = ZoneClamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = ZoneClamp(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    // m_ReverbPreset is not limited, since every number has a meaning: outside 0 to 26 it selects
    // the zone's own values.
    VerifyValues();
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = 1;
    ChangeProperties();
}

void AudioReverbZone::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // With a preset from 0 to 26 its record wins over the stored values. The push that follows
    // does nothing until Init has created the reverb.
    ChangeProperties();
    SetFMODValues();
}

void AudioReverbZone::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager || !manager->GetFMODSystem())
        return;
    // RemoveFromManager only switches the reverb off, so a zone that is added again reuses the
    // object it already has.
    if (!m_FMODReverb)
        manager->ValidateFMODResult(manager->GetFMODSystem()->createReverb(&m_FMODReverb), "");
    if (!m_FMODReverb)
        return;
    // Needed on reuse as well as on creation, because RemoveFromManager left the reverb inactive.
    m_FMODReverb->setActive(true);
    SetFMODValues();
    // The kit applies 3D changes in its own update, so this makes the new zone count at once.
    manager->GetFMODSystem()->update();
}

void AudioReverbZone::SetFMODValues()
{
    if (!m_FMODReverb)
        return;
    Update();
    const FMOD_REVERB_PROPERTIES properties = GetReverbProperty(m_ReverbPreset);
    // The values come from the preset number again, not straight from the fields, so the fields
    // matter here only for a user number.
    m_FMODReverb->setProperties(&properties);
}

void AudioReverbZone::Update()
{
    if (!m_FMODReverb)
        return;
    Velto::GameObject* go = GetGameObjectPtr();
    Transform* transform = go ? go->QueryComponentTransform() : nullptr;
    if (!transform)
        return;
    const Vector3f p = transform->GetPosition();
    const FMOD_VECTOR position = {p.x, p.y, p.z};
    // The reverb is full up to the minimum distance and gone beyond the maximum: with the
    // defaults, full within 10 units and absent past 15.
    m_FMODReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::AddToManager()
{
    // The zone joins the manager's list even when Init could not create a reverb; the null tests
    // then turn its updates into no-ops.
    Init();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioReverbZone(this);
}

void AudioReverbZone::RemoveFromManager()
{
    if (m_FMODReverb)
        m_FMODReverb->setActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioReverbZone(this);
}

void AudioReverbZone::Cleanup()
{
    if (m_FMODReverb)
        m_FMODReverb->release();
    // Clearing the pointer keeps the destructor from releasing the object twice and lets a later
    // Init create a new one.
    m_FMODReverb = nullptr;
}

template<class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

void RegisterClass_AudioReverbZone()
{
    RegisterInitializeClassCallback(kAudioReverbZoneClassID, &RegisterClassWithSuper<AudioReverbZone>, nullptr,
                                    nullptr, nullptr);
}
