// AudioFilter: a component that owns one kit DSP unit of a type fixed by its class. The component
// creates the unit, keeps it bypassed while disabled and pushes its fields into the unit's parameters;
// the listener or source on the same game object decides where the unit sits in the mixer.
#pragma once

#include <initializer_list>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/AnimationCurve.h"

class AudioFilter : public Behaviour
{
public:
    typedef Behaviour Super;
    AudioFilter(ObjectMemLabel label, ObjectCreationMode mode, int dspType = 0)
        : Behaviour(label, mode), m_DSPType(dspType), m_DSP(nullptr)
    {
    }
    ~AudioFilter() override;
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioFilterClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioFilterClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Creates the unit when there is none, bypassed unless enabled.
    void Init();
    void Cleanup();
    FMOD::DSP* GetDSP();
    FMOD::DSP* GetDSPIfCreated() const { return m_DSP; }

protected:
    // Clamps into [low, high]; a value that is not a number takes the lower bound.
    static float ClampToRange(float value, float low, float high)
    {
        if (!(value >= low))
            return low;
        return value > high ? high : value;
    }
    // Sends `values` as parameters 0, 1, ... in order; nothing without a unit.
    void SendParameters(std::initializer_list<float> values);

    int m_DSPType;
    FMOD::DSP* m_DSP;
};

class AudioLowPassFilter : public AudioFilter
{
public:
    typedef AudioFilter Super;
    AudioLowPassFilter(ObjectMemLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioLowPassFilterClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioLowPassFilterClassID; }

    void CheckConsistency() override;
    void Reset() override;
    void Update() override;
    void AddToManager() override { Super::AddToManager(); }

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value) { m_CutoffFrequency = value; Update(); }
    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float value) { m_LowpassResonanceQ = value; Update(); }
    const AnimationCurve& GetLevelCurve() const { return m_LowpassLevelCustomCurve; }
    AnimationCurve& GetLevelCurve() { return m_LowpassLevelCustomCurve; }

private:
    AnimationCurve m_LowpassLevelCustomCurve;
    float m_CutoffFrequency;
    float m_LowpassResonanceQ;
};

// The filter base and the low-pass filter: the player's class list.
void RegisterClass_AudioFilters();
// The high-pass, echo, distortion, chorus and reverb filters, which exist in the code but are not in
// the player's class list.
void RegisterClass_AudioEffectFilters();
