// AudioReverbFilter: presets, ranges, the fourteen unit parameters and the stored form.
#include "Runtime/Audio/AudioReverbFilter.h"

#include "Runtime/Audio/AudioReverbPresets.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Holds the settings of one reverb unit and pushes them to it as a single block of values. Update
// lets the selected preset overwrite the fields it governs, then sends the fields by position, so
// a change in either the preset copy or the send list alters what is heard. The constructor and
// Reset share one set of defaults, and the range check and the stored form work on those same
// fields.
AudioReverbFilter::AudioReverbFilter(ObjectMemLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_SFXREVERB)
{
    SetDefaults();
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbFilter::SetDefaults()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    // 27 is one past the last record, so GetReverbPreset gives null, ChangeProperties returns
    // early and the values above stay in force as user values.
    m_ReverbPreset = 27;
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryLevel = ClampToRange(m_DryLevel, -10000.0f, 0.0f);
    m_Room = ClampToRange(m_Room, -10000.0f, 0.0f);
    m_RoomHF = ClampToRange(m_RoomHF, -10000.0f, 0.0f);
    m_RoomRolloff = ClampToRange(m_RoomRolloff, 0.0f, 10.0f);
    m_DecayTime = ClampToRange(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = ClampToRange(m_DecayHFRatio, 0.1f, 2.0f);
    m_ReflectionsLevel = ClampToRange(m_ReflectionsLevel, -10000.0f, 1000.0f);
    m_ReverbLevel = ClampToRange(m_ReverbLevel, -10000.0f, 2000.0f);
    m_ReverbDelay = ClampToRange(m_ReverbDelay, 0.0f, 0.1f);
    m_Diffusion = ClampToRange(m_Diffusion, 0.0f, 100.0f);
    m_Density = ClampToRange(m_Density, 0.0f, 100.0f);
    m_HFReference = ClampToRange(m_HFReference, 20.0f, 20000.0f);
    m_RoomLF = ClampToRange(m_RoomLF, -10000.0f, 0.0f);
    m_LFReference = ClampToRange(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::ChangeProperties()
{
    const FMOD_REVERB_PROPERTIES* preset = GetReverbPreset(m_ReverbPreset);
    if (!preset)
        return;
    // The records hold their levels as whole numbers and the filter keeps floats, hence the casts.
    // The dry level is not part of the copy and keeps the user's value.
    m_Room = static_cast<float>(preset->Room);
    m_RoomHF = static_cast<float>(preset->RoomHF);
    m_RoomLF = static_cast<float>(preset->RoomLF);
    m_ReflectionsLevel = static_cast<float>(preset->Reflections);
    m_ReverbLevel = static_cast<float>(preset->Reverb);
    m_DecayTime = preset->DecayTime;
    m_DecayHFRatio = preset->DecayHFRatio;
    m_ReverbDelay = preset->ReverbDelay;
    m_HFReference = preset->HFReference;
    m_LFReference = preset->LFReference;
    m_Diffusion = preset->Diffusion;
    m_Density = preset->Density;
}

void AudioReverbFilter::Update()
{
    // The copy comes before the send, so with a preset from 0 to 26 an edit to a governed field
    // lasts only until the next update.
    ChangeProperties();
    // The place in this list is the parameter number: m_DryLevel is 0, m_RoomHF is 2 and
    // m_LFReference is 13. Because m_RoomRolloff is left out, m_DecayTime is number 3.
    SendParameters({m_DryLevel, m_Room, m_RoomHF, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel,
                    m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference,
                    m_RoomLF, m_LFReference});
}

template<class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)
