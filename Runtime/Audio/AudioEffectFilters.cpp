// The high-pass, echo, distortion and chorus filters: defaults, ranges, parameters and stored forms.
#include "Runtime/Audio/AudioEffectFilters.h"

#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Serialize/SerializeUtility.h"

// ---- High-pass ----

AudioHighPassFilter::AudioHighPassFilter(ObjectMemLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_HIGHPASS), m_CutoffFrequency(5000.0f), m_HighpassResonanceQ(1.0f)
{
}

// Brings both fields into range after the base has checked its own. A stored cutoff of 30000
// becomes 22000 and a resonance of 0.5 becomes 1. The unit receives the corrected values when
// Update runs.
void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = ClampToRange(m_CutoffFrequency, 10.0f, 22000.0f);
    m_HighpassResonanceQ = ClampToRange(m_HighpassResonanceQ, 1.0f, 10.0f);
}

// The numbers repeat those of the constructor, so a new default has to be changed in both places.
void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::Update()
{
    // The position in the list is the parameter index: the cutoff goes to 0 and the resonance to
    // 1. Swapping them would send a frequency as a resonance.
    SendParameters({m_CutoffFrequency, m_HighpassResonanceQ});
}

// The strings name the fields in stored data, so they have to stay as they are even if a member is
// renamed.
template<class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)

// ---- Echo ----

AudioEchoFilter::AudioEchoFilter(ObjectMemLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_ECHO), m_Delay(500), m_DecayRatio(0.5f), m_DryMix(1.0f), m_WetMix(1.0f)
{
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored delay with the top bit set reads as negative and is raised to the lower bound.
    const int32_t delay = static_cast<int32_t>(m_Delay);
    // The clamp works on the signed copy: 9000 becomes 5000, while 0xFFFFFFFF counts as -1 and
    // becomes 10, not 5000.
    m_Delay = static_cast<uint32_t>(delay < 10 ? 10 : delay > 5000 ? 5000 : delay);
    m_DecayRatio = ClampToRange(m_DecayRatio, 0.0f, 1.0f);
    m_DryMix = ClampToRange(m_DryMix, 0.0f, 1.0f);
    m_WetMix = ClampToRange(m_WetMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Reset()
{
    Super::Reset();
    // Half a second of delay, with each repeat at half the strength of the one before.
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
}

void AudioEchoFilter::Update()
{
    // SendParameters cannot be used here, because a plain list counting up from 0 would also write
    // index 2. Its check for a missing unit is therefore repeated.
    if (!m_DSP)
        return;
    // Parameter 2, the unit's channel count, is left as the kit set it.
    m_DSP->setParameter(FMOD_DSP_ECHO_DELAY, static_cast<float>(m_Delay));
    m_DSP->setParameter(FMOD_DSP_ECHO_DECAYRATIO, m_DecayRatio);
    m_DSP->setParameter(FMOD_DSP_ECHO_DRYMIX, m_DryMix);
    m_DSP->setParameter(FMOD_DSP_ECHO_WETMIX, m_WetMix);
}

template<class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    // The wet mix goes before the dry mix, the reverse of their order in the class. The sequence
    // is part of the stored form, so it must not be rearranged to match.
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)

// ---- Distortion ----

AudioDistortionFilter::AudioDistortionFilter(ObjectMemLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_DISTORTION), m_DistortionLevel(0.5f)
{
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // A level of 1.5 becomes 1, and one that is not a number becomes 0.
    m_DistortionLevel = ClampToRange(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::Update()
{
    // Does nothing while there is no unit, so it may run before Init has created one.
    SendParameters({m_DistortionLevel});
}

template<class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)

// ---- Chorus ----

AudioChorusFilter::AudioChorusFilter(ObjectMemLabel label, ObjectCreationMode mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_CHORUS), m_DryMix(0.5f), m_WetMix1(0.5f), m_WetMix2(0.5f),
      m_WetMix3(0.5f), m_Delay(40.0f), m_Rate(0.8f), m_Depth(0.03f)
{
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryMix = ClampToRange(m_DryMix, 0.0f, 1.0f);
    // Each tap is held to 1 on its own. Their sum is not limited, so three taps at 1 are accepted.
    m_WetMix1 = ClampToRange(m_WetMix1, 0.0f, 1.0f);
    m_WetMix2 = ClampToRange(m_WetMix2, 0.0f, 1.0f);
    m_WetMix3 = ClampToRange(m_WetMix3, 0.0f, 1.0f);
    // The lower bound is 0.1, so a stored delay of 0 turns into 0.1 ms.
    m_Delay = ClampToRange(m_Delay, 0.1f, 100.0f);
    m_Rate = ClampToRange(m_Rate, 0.0f, 20.0f);
    m_Depth = ClampToRange(m_Depth, 0.0f, 1.0f);
}

void AudioChorusFilter::Reset()
{
    Super::Reset();
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

// The seven values land on parameters 0 to 6: dry mix 0, the taps 1 to 3, delay 4, rate 5 and
// depth 6.
void AudioChorusFilter::Update()
{
    // Parameter 7, the feedback, is left as the kit set it.
    SendParameters({m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth});
}

template<class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)

void RegisterClass_AudioEffectFilters()
{
    // The third and fifth arguments are a class's set-up and clean-up hooks, as AudioListener
    // passes them; the five filters here need neither.
    RegisterInitializeClassCallback(kAudioHighPassFilterClassID, &RegisterClassWithSuper<AudioHighPassFilter>,
                                    nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(kAudioEchoFilterClassID, &RegisterClassWithSuper<AudioEchoFilter>, nullptr,
                                    nullptr, nullptr);
    RegisterInitializeClassCallback(kAudioDistortionFilterClassID, &RegisterClassWithSuper<AudioDistortionFilter>,
                                    nullptr, nullptr, nullptr);
    RegisterInitializeClassCallback(kAudioChorusFilterClassID, &RegisterClassWithSuper<AudioChorusFilter>, nullptr,
                                    nullptr, nullptr);
    RegisterInitializeClassCallback(kAudioReverbFilterClassID, &RegisterClassWithSuper<AudioReverbFilter>, nullptr,
                                    nullptr, nullptr);
}
