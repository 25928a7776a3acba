// AudioReverbFilter: a room reverb unit whose fields come from one of the shared presets, or are the
// user's own when the preset number is above 26.
#pragma once

#include "Runtime/Audio/AudioFilter.h"

class AudioReverbFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    AudioReverbFilter(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioReverbFilterClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioReverbFilterClassID; }

    void CheckConsistency() override;
    void Reset() override;
    // Selects the preset's values, then sends parameters 0 to 13.
    void Update() override;
    void AddToManager() override { Super::AddToManager(); }

    // Copies the selected preset into the fields it governs; other numbers change nothing.
    void ChangeProperties();

    // Levels in millibels, times in seconds, references in Hz, diffusion and density in percent.
    float m_DryLevel;
    float m_Room;
    float m_RoomHF;
    float m_RoomRolloff; // stored and range-checked; never sent to the unit
    float m_DecayTime;
    float m_DecayHFRatio;
    float m_ReflectionsLevel;
    float m_ReflectionsDelay;
    float m_ReverbLevel;
    float m_ReverbDelay;
    float m_Diffusion;
    float m_Density;
    float m_HFReference;
    float m_RoomLF;
    float m_LFReference;
    int m_ReverbPreset;

private:
    void SetDefaults();
};
