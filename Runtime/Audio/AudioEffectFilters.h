// The high-pass, echo, distortion and chorus filters: each owns one kit unit of its kind and pushes its
// fields into the unit's parameters in index order.
#pragma once

#include <cstdint>

#include "Runtime/Audio/AudioFilter.h"

// Four filter components share the life cycle of AudioFilter: the constructor fixes the unit type,
// the base creates and bypasses the unit, and each class adds its own numbers. Stored values
// arrive through Transfer, CheckConsistency brings them into range and Update sends them to the
// unit. The fields are public, so a direct write stays unheard until Update runs. Adding a field
// means extending the defaults, the ranges, the stored form and the parameters together.
class AudioHighPassFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    AudioHighPassFilter(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioHighPassFilterClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioHighPassFilterClassID; }

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override { Super::AddToManager(); }

    float m_CutoffFrequency;    // Hz, 10 to 22000
    float m_HighpassResonanceQ; // 1 to 10
};

// Sends its fields by named parameter index, since the unit has a parameter between them that
// stays untouched.
class AudioEchoFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    AudioEchoFilter(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioEchoFilterClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioEchoFilterClassID; }

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override { Super::AddToManager(); }

    // Held and stored as an unsigned integer, but sent to the unit as a float.
    uint32_t m_Delay;    // ms, 10 to 5000 as a signed value
    float m_DecayRatio;  // 0 to 1
    float m_DryMix;      // 0 to 1
    float m_WetMix;      // 0 to 1
};

class AudioDistortionFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    AudioDistortionFilter(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioDistortionFilterClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioDistortionFilterClassID; }

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override { Super::AddToManager(); }

    float m_DistortionLevel; // 0 to 1
};

// The fields stand in the order of parameters 0 to 6, which is also the order in which they are
// sent and stored.
class AudioChorusFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    AudioChorusFilter(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioChorusFilterClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioChorusFilterClassID; }

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override { Super::AddToManager(); }

    float m_DryMix;  // 0 to 1
    float m_WetMix1; // 0 to 1, each tap
    float m_WetMix2;
    float m_WetMix3;
    float m_Delay;   // ms, 0.1 to 100
    float m_Rate;    // Hz, 0 to 20
    float m_Depth;   // 0 to 1
};
