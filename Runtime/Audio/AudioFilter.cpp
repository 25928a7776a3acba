// AudioFilter and the built-in filter units: unit creation, bypass on enable and disable, parameter
// pushing, ranges and defaults.
#include "Runtime/Audio/AudioFilter.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"

// A unit lives between Init and Cleanup, and a null m_DSP tells the rest of the code that there is
// none. Creation is lazy: enabling the component or calling GetDSP triggers it, and it is skipped
// quietly while the sound system is down. Values flow from the fields through the virtual Update
// into the unit. Disabling merely bypasses the unit, while Cleanup releases it, after which Init
// can create a new one.
AudioFilter::~AudioFilter()
{
    Cleanup();
}

void AudioFilter::Init()
{
    if (m_DSP)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager || !manager->GetFMODSystem())
        return;
    // If no unit comes back, the pointer stays null and the next Init tries again.
    manager->GetFMODSystem()->createDSPByType(static_cast<FMOD_DSP_TYPE>(m_DSPType), &m_DSP);
    if (m_DSP)
        m_DSP->setBypass(!GetEnabled());
}

void AudioFilter::Cleanup()
{
    if (m_DSP)
        m_DSP->release();
    // Clearing the pointer makes a second Cleanup do nothing and lets Init build a new unit after
    // the sound system restarts.
    m_DSP = nullptr;
}

FMOD::DSP* AudioFilter::GetDSP()
{
    Init();
    return m_DSP;
}

void AudioFilter::SendParameters(std::initializer_list<float> values)
{
    if (!m_DSP)
        return;
    int index = 0;
    for (float value : values)
        m_DSP->setParameter(index++, value);
}

void AudioFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Stored values changed: the unit follows them.
    Update();
}

void AudioFilter::AddToManager()
{
    // The parameters go in before the bypass is lifted, so the first processed block already uses
    // the current values.
    Init();
    Update();
    if (m_DSP)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (m_DSP)
        m_DSP->setBypass(true);
}

template<class TransferFunction>
void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)

AudioLowPassFilter::AudioLowPassFilter(ObjectMemLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_LOWPASS), m_CutoffFrequency(5000.0f), m_LowpassResonanceQ(1.0f)
{
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // The cutoff has to be clamped before the key below is made from it. A cutoff of 5000 gives 1
    // - 5000 / 22000, about 0.77, and 22000 gives 0.
    m_CutoffFrequency = ClampToRange(m_CutoffFrequency, 10.0f, 22000.0f);
    m_LowpassResonanceQ = ClampToRange(m_LowpassResonanceQ, 1.0f, 10.0f);
    // The single key is the level of the stored cutoff, so the curve does not drive it.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f - m_CutoffFrequency / 22000.0f, 0.0f, 0.0f));
}

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    // CheckConsistency adds a key to an empty curve alone, so without this removal the level of
    // the old cutoff would remain.
    m_LowpassLevelCustomCurve.RemoveKeys(0, m_LowpassLevelCustomCurve.GetKeyCount());
    CheckConsistency();
}

void AudioLowPassFilter::Update()
{
    SendParameters({m_CutoffFrequency, m_LowpassResonanceQ});
}

template<class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

void RegisterClass_AudioFilters()
{
    RegisterInitializeClassCallback(kAudioFilterClassID, &RegisterClassWithSuper<AudioFilter>, nullptr, nullptr,
                                    nullptr);
    RegisterInitializeClassCallback(kAudioLowPassFilterClassID, &RegisterClassWithSuper<AudioLowPassFilter>, nullptr,
                                    nullptr, nullptr);
}
