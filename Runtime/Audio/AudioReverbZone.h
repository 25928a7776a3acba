// AudioReverbZone: one 3D reverb of the kit at the game object's position, with an inner and an outer
// distance, set from one of the 27 reverb presets or from the zone's own values.
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/BaseClasses/Behaviour.h"

class AudioReverbZone : public Behaviour
{
public:
    typedef Behaviour Super;
    AudioReverbZone(ObjectMemLabel label, ObjectCreationMode mode);
    ~AudioReverbZone() override;
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioReverbZoneClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioReverbZoneClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The preset's record for 0 to 26; any other number gives the zone's own values.
    FMOD_REVERB_PROPERTIES GetReverbProperty(int preset) const;
    void ChangeProperties();
    void VerifyValues();
    void Init();
    void SetFMODValues();
    void Cleanup();

    FMOD::Reverb* GetReverb() const { return m_FMODReverb; }
    AudioListNode<AudioReverbZone>& GetNode() { return m_Node; }

    float m_MinDistance;
    float m_MaxDistance;
    int m_ReverbPreset;
    int m_Room;
    int m_RoomHF;
    int m_RoomLF;
    float m_DecayTime;
    float m_DecayHFRatio;
    int m_Reflections;
    float m_ReflectionsDelay;
    int m_Reverb;
    float m_ReverbDelay;
    float m_HFReference;
    float m_LFReference;
    float m_RoomRolloffFactor;
    float m_Diffusion;
    float m_Density;

private:
    AudioListNode<AudioReverbZone> m_Node;
    FMOD::Reverb* m_FMODReverb;
};

void RegisterClass_AudioReverbZone();
