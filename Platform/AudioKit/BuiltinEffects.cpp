// The six built-in units: resonant low-pass and high-pass (biquads), echo, distortion, chorus and
// a room reverb.
#include <algorithm>
#include <cmath>

#include "Platform/AudioKit/DSPEffect.h"
#include "Platform/AudioKit/KitMemory.h"

namespace FMOD
{
namespace
{
// Processes interleaved float blocks through DSPEffect subclasses, which the factory at the end
// creates by type. Where a unit keeps history, Process first checks that its buffers fit the
// format of the block and sets them up again if not, then works sample by sample. The parameter
// lists passed to the base constructor are read back by position through Value(n), so their order
// must match the indexes used in the code. The biquads and the reverb derive coefficients only
// when m_Dirty is set or the format changes; the other units read their parameters as they run.
// Reset clears the audio history and leaves the parameters alone.
constexpr float kPi = 3.14159265358979f;

// Millibels are hundredths of a decibel, so -2000 mB is -20 dB and gives 10^-1 = 0.1. The bottom
// of the scale, -10000, returns exactly 0 rather than 0.00001, so that setting is true silence.
float MillibelsToGain(float mb)
{
    return mb <= -10000.0f ? 0.0f : std::pow(10.0f, mb / 2000.0f);
}

using DelayLine = KitVector<float, FMOD_MEMORY_DSP_OTHER>;

// Resonant second-order filter; the resonance is the filter's Q, so the response peaks near the
// cutoff once Q passes about 0.7.
class BiquadEffect : public DSPEffect
{
public:
    // Both filter types share the parameters and the recursion; the flag only changes the
    // numerator worked out in Design.
    explicit BiquadEffect(bool highPass)
        : DSPEffect({{"Cutoff freq", 10.0f, 22000.0f, 5000.0f}, {"Resonance", 1.0f, 10.0f, 1.0f}}),
          m_HighPass(highPass)
    {
    }

    void Process(const float* in, float* out, unsigned frames, int channels, int sampleRate) override
    {
        // m_Rate starts at 0, so the first block designs the filter whatever m_Dirty holds. A
        // redesign keeps the sample history, so a cutoff sweep carries on from the current signal.
        if (m_Dirty || sampleRate != m_Rate)
            Design(sampleRate);
        // Four history values per channel; a new channel count starts them all from zero because
        // the old layout no longer fits.
        if (m_State.size() != size_t(channels) * 4)
            m_State.assign(size_t(channels) * 4, 0.0f);
        for (int c = 0; c < channels; ++c)
        {
            float* s = &m_State[size_t(c) * 4]; // x1 x2 y1 y2
            for (unsigned i = 0; i < frames; ++i)
            {
                const float x = in[size_t(i) * channels + c];
                // Direct form I: two past inputs and two past outputs, with coefficients already
                // divided by a0.
                const float y = m_B0 * x + m_B1 * s[0] + m_B2 * s[1] - m_A1 * s[2] - m_A2 * s[3];
                // The older value has to move before the newer one is overwritten, or both slots
                // would hold the same sample.
                s[1] = s[0];
                s[0] = x;
                s[3] = s[2];
                s[2] = y;
                out[size_t(i) * channels + c] = y;
            }
        }
    }

    void Reset() override { std::fill(m_State.begin(), m_State.end(), 0.0f); }

private:
    // Turns cutoff and Q into biquad coefficients. At 48000 Hz, a 5000 Hz low-pass with Q 1 gives
    // w0 = 0.6545, alpha = 0.304, B0 = 0.0792, A1 = -1.216 and A2 = 0.533; at DC the gain is 4 *
    // 0.0792 / (1 - 1.216 + 0.533), which is 1.
    void Design(int sampleRate)
    {
        m_Rate = sampleRate;
        m_Dirty = false;
        // Keeps the cutoff below half the sample rate, where the formulas stop describing the
        // wanted filter. At 44100 Hz the top setting of 22000 becomes 21609.
        const float cutoff = std::min(Value(0), 0.49f * float(sampleRate));
        const float w0 = 2.0f * kPi * cutoff / float(sampleRate);
        const float alpha = std::sin(w0) / (2.0f * Value(1));
        const float cosw = std::cos(w0);
        const float a0 = 1.0f + alpha;
        const float side = m_HighPass ? (1.0f + cosw) / 2.0f : (1.0f - cosw) / 2.0f;
        m_B0 = side / a0;
        m_B1 = (m_HighPass ? -(1.0f + cosw) : (1.0f - cosw)) / a0;
        m_B2 = side / a0;
        m_A1 = -2.0f * cosw / a0;
        m_A2 = (1.0f - alpha) / a0;
    }

    bool m_HighPass;
    int m_Rate = 0;
    // Until Design runs, these defaults pass the input through unchanged.
    float m_B0 = 1, m_B1 = 0, m_B2 = 0, m_A1 = 0, m_A2 = 0;
    std::vector<float> m_State;
};

// Echo with feedback: the first repeat comes `delay` ms late at wet level, each further one is
// scaled by the decay ratio.
class EchoEffect : public DSPEffect
{
public:
    EchoEffect()
        : DSPEffect({{"Delay", 10.0f, 5000.0f, 500.0f},
                     {"Decay", 0.0f, 1.0f, 0.5f},
                     {"Max channels", 0.0f, 16.0f, 0.0f},
                     {"Drymix", 0.0f, 1.0f, 1.0f},
                     {"Wetmix", 0.0f, 1.0f, 1.0f}})
    {
    }

    void Process(const float* in, float* out, unsigned frames, int channels, int sampleRate) override
    {
        // Rounds to the nearest frame: 500 ms at 48000 Hz is 24000. The minimum of 1 keeps the
        // line from being empty, since the loop below reads it before advancing the index.
        const size_t delayFrames = std::max<size_t>(1, size_t(Value(0) * 0.001f * float(sampleRate) + 0.5f));
        // The line is exactly as long as the delay, so a new delay or channel count needs a new
        // line, and the repeats still in it are dropped.
        if (delayFrames != m_DelayFrames || channels != m_Channels)
        {
            m_DelayFrames = delayFrames;
            m_Channels = channels;
            m_Line.assign(delayFrames * size_t(channels), 0.0f);
            m_Index = 0;
        }
        const float decay = Value(1), dry = Value(3), wet = Value(4);
        for (unsigned i = 0; i < frames; ++i)
        {
            // The slot at m_Index was written m_DelayFrames ago; it is read first and then reused
            // for the current frame, which is what makes the delay.
            float* tap = &m_Line[m_Index * size_t(channels)];
            for (int c = 0; c < channels; ++c)
            {
                const float x = in[size_t(i) * channels + c];
                const float delayed = tap[c];
                out[size_t(i) * channels + c] = dry * x + wet * delayed;
                // Feeds the repeat back. With decay 0.5 and full wet mix, an impulse of 1 comes
                // back as 1, then 0.5, then 0.25; at decay 1 the repeats do not fade.
                tap[c] = x + decay * delayed;
            }
            if (++m_Index == m_DelayFrames)
                m_Index = 0;
        }
    }

    // m_Index can stay where it is, since any position in a silent ring is equivalent.
    void Reset() override { std::fill(m_Line.begin(), m_Line.end(), 0.0f); }

private:
    DelayLine m_Line;
    size_t m_DelayFrames = 0;
    size_t m_Index = 0;
    int m_Channels = 0;
};

// Soft clipping whose drive grows with the level; the output stays within [-1, 1] for inputs
// within it.
class DistortionEffect : public DSPEffect
{
public:
    DistortionEffect() : DSPEffect({{"Level", 0.0f, 1.0f, 0.5f}}) {}

    void Process(const float* in, float* out, unsigned frames, int channels, int) override
    {
        // Stopping at 0.99 keeps the divisor below away from zero; k then peaks at about 198.
        const float level = std::min(Value(0), 0.99f);
        // Level 0 gives k = 0, which leaves the signal unchanged. Level 0.5 gives k = 2, so an
        // input of 0.5 becomes 1.5 / 2 = 0.75 while an input of 1 stays 1.
        const float k = 2.0f * level / (1.0f - level);
        const size_t n = size_t(frames) * channels;
        for (size_t i = 0; i < n; ++i)
            out[i] = (1.0f + k) * in[i] / (1.0f + k * std::fabs(in[i]));
    }

    // Each output depends on its own input alone, so there is no history to clear.
    void Reset() override {}
};

// Three taps of one delay line, each swept by its own phase of a sine LFO.
class ChorusEffect : public DSPEffect
{
public:
    ChorusEffect()
        : DSPEffect({{"Dry mix", 0.0f, 1.0f, 0.5f},
                     {"Wet mix tap 1", 0.0f, 1.0f, 0.5f},
                     {"Wet mix tap 2", 0.0f, 1.0f, 0.5f},
                     {"Wet mix tap 3", 0.0f, 1.0f, 0.5f},
                     {"Delay", 0.1f, 100.0f, 40.0f},
                     {"Rate", 0.0f, 20.0f, 0.8f},
                     {"Depth", 0.0f, 1.0f, 0.03f},
                     {"Feedback", 0.0f, 1.0f, 0.0f}})
    {
    }

    void Process(const float* in, float* out, unsigned frames, int channels, int sampleRate) override
    {
        // Room for the longest delay at full depth.
        const size_t length = size_t(0.2f * float(sampleRate)) + 4;
        // The length depends on the sample rate only, so changing the delay, rate or depth never
        // clears the line.
        if (m_Length != length || channels != m_Channels)
        {
            m_Length = length;
            m_Channels = channels;
            m_Line.assign(length * size_t(channels), 0.0f);
            m_Write = 0;
        }
        // The centre delay in frames: 40 ms at 48000 Hz is 1920, and a depth of 0.03 sweeps it by
        // about 58 frames either way.
        const float base = Value(4) * 0.001f * float(sampleRate);
        const float depth = Value(6);
        const float step = 2.0f * kPi * Value(5) / float(sampleRate);
        for (unsigned i = 0; i < frames; ++i)
        {
            float taps[3];
            for (int t = 0; t < 3; ++t)
            {
                // The taps sit a quarter cycle apart. A delay of at least 1 keeps Read off the
                // slot at m_Write, which this frame has not filled yet; the upper bound keeps both
                // interpolation points inside the ring.
                const float d = std::clamp(base * (1.0f + depth * std::sin(m_Phase + float(t) * kPi / 2.0f)),
                                           1.0f, float(length - 2));
                taps[t] = d;
            }
            for (int c = 0; c < channels; ++c)
            {
                float sum = 0.0f;
                float first = 0.0f;
                for (int t = 0; t < 3; ++t)
                {
                    const float v = Read(taps[t], c);
                    // Only the first tap is fed back, and before its wet mix is applied, so
                    // feedback works even with that tap's mix at 0.
                    if (t == 0)
                        first = v;
                    sum += Value(1 + t) * v;
                }
                const float x = in[size_t(i) * channels + c];
                out[size_t(i) * channels + c] = Value(0) * x + sum;
                // Written after all three taps are read, since the slot still holds the oldest
                // frame until then.
                m_Line[m_Write * size_t(channels) + c] = x + Value(7) * first;
            }
            // Write position and phase advance once per frame, not per channel, so all channels
            // get the same sweep.
            m_Write = (m_Write + 1) % m_Length;
            m_Phase += step;
            // Wrapping keeps the phase small, where a float still resolves the tiny step. The step
            // is far below a full turn at audio rates, so one subtraction is enough.
            if (m_Phase > 2.0f * kPi)
                m_Phase -= 2.0f * kPi;
        }
    }

    void Reset() override { std::fill(m_Line.begin(), m_Line.end(), 0.0f); }

private:
    // Reads between two frames by linear interpolation. With m_Write 0, delay 1.5 and length 9604,
    // pos is 9602.5, so frames 9602 and 9603 are mixed half and half.
    float Read(float delay, int channel) const
    {
        // Adding the length keeps the position positive before the conversion to size_t.
        const float pos = float(m_Write) - delay + float(m_Length);
        const size_t i0 = size_t(pos) % m_Length;
        const size_t i1 = (i0 + 1) % m_Length;
        const float frac = pos - std::floor(pos);
        return m_Line[i0 * size_t(m_Channels) + channel] * (1.0f - frac) +
               m_Line[i1 * size_t(m_Channels) + channel] * frac;
    }

    DelayLine m_Line;
    size_t m_Length = 0;
    size_t m_Write = 0;
    int m_Channels = 0;
    float m_Phase = 0.0f;
};

// A room reverb: pre-delay, four damped feedback combs and two all-passes per channel. Decay time
// sets the comb feedback, the decay HF ratio their damping; levels are in millibels.
class ReverbEffect : public DSPEffect
{
public:
    ReverbEffect()
        : DSPEffect({{"Dry Level", -10000.0f, 0.0f, 0.0f},
                     {"Room", -10000.0f, 0.0f, -10000.0f},
                     {"Room HF", -10000.0f, 0.0f, 0.0f},
                     {"Decay Time", 0.1f, 20.0f, 1.0f},
                     {"Decay HF Ratio", 0.1f, 2.0f, 0.5f},
                     {"Reflections", -10000.0f, 1000.0f, -10000.0f},
                     {"Reflect Delay", 0.0f, 0.3f, 0.02f},
                     {"Reverb", -10000.0f, 2000.0f, 0.0f},
                     {"Reverb Delay", 0.0f, 0.1f, 0.04f},
                     {"Diffusion", 0.0f, 100.0f, 100.0f},
                     {"Density", 0.0f, 100.0f, 100.0f},
                     {"HF Reference", 20.0f, 20000.0f, 5000.0f},
                     {"Room LF", -10000.0f, 0.0f, 0.0f},
                     {"LF Reference", 20.0f, 1000.0f, 250.0f}})
    {
    }

    void Process(const float* in, float* out, unsigned frames, int channels, int sampleRate) override
    {
        // Build must come before Tune: it sets m_Dirty, and the comb feedback depends on the line
        // lengths it chooses.
        if (channels != m_Channels || sampleRate != m_Rate)
            Build(channels, sampleRate);
        if (m_Dirty)
            Tune();
        for (unsigned i = 0; i < frames; ++i)
        {
            for (int c = 0; c < channels; ++c)
            {
                Channel& ch = m_State[size_t(c)];
                const float x = in[size_t(i) * channels + c];
                const size_t size = ch.pre.size();
                // Stored before the taps are read, so a delay of 0 returns the current sample.
                ch.pre[ch.preIndex] = x;
                // Adding size before subtracting avoids unsigned wraparound when the tap lies
                // behind the start of the ring.
                const float pre = ch.pre[(ch.preIndex + size - m_ReverbFrames) % size];
                const float reflection = ch.pre[(ch.preIndex + size - m_ReflectFrames) % size];
                ch.preIndex = (ch.preIndex + 1) % size;
                float wet = 0.0f;
                for (Comb& comb : ch.combs)
                {
                    const float y = comb.line[comb.index];
                    // A one-pole low-pass inside the loop: the larger m_Damp is, the faster high
                    // frequencies die away with each pass.
                    comb.filter = y * (1.0f - m_Damp) + comb.filter * m_Damp;
                    comb.line[comb.index] = pre + comb.filter * comb.feedback;
                    comb.index = (comb.index + 1) % comb.line.size();
                    // The output is the undamped value read from the line; damping only affects
                    // what goes round again.
                    wet += y;
                }
                for (Allpass& ap : ch.allpasses)
                {
                    const float b = ap.line[ap.index];
                    const float y = -wet * m_Diffusion + b;
                    ap.line[ap.index] = wet + b * m_Diffusion;
                    ap.index = (ap.index + 1) % ap.line.size();
                    wet = y;
                }
                // The 0.25 averages the four combs. Reflections bypass combs and all-passes, and
                // m_Room scales both wet parts.
                out[size_t(i) * channels + c] =
                    m_Dry * x + m_Room * (m_ReverbGain * 0.25f * wet + m_ReflectGain * reflection);
            }
        }
    }

    void Reset() override
    {
        for (Channel& ch : m_State)
        {
            std::fill(ch.pre.begin(), ch.pre.end(), 0.0f);
            for (Comb& comb : ch.combs)
            {
                std::fill(comb.line.begin(), comb.line.end(), 0.0f);
                // The filter memory must go too, or it would leak old sound back into the cleared
                // line.
                comb.filter = 0.0f;
            }
            for (Allpass& ap : ch.allpasses)
                std::fill(ap.line.begin(), ap.line.end(), 0.0f);
        }
    }

private:
    struct Comb
    {
        DelayLine line;
        size_t index = 0;
        float filter = 0.0f;
        float feedback = 0.0f;
    };
    struct Allpass
    {
        DelayLine line;
        size_t index = 0;
    };
    struct Channel
    {
        DelayLine pre;
        size_t preIndex = 0;
        Comb combs[4];
        Allpass allpasses[2];
    };

    // Sizes all lines for the format and starts them silent. The tables hold lengths in frames at
    // 44100 Hz, scaled to the actual rate: 1116 becomes 1215 at 48000 Hz, including the extra
    // frame that keeps a line from being empty.
    void Build(int channels, int sampleRate)
    {
        static const int kCombs[4] = {1116, 1188, 1277, 1356};
        static const int kAllpasses[2] = {556, 441};
        m_Channels = channels;
        m_Rate = sampleRate;
        const float scale = float(sampleRate) / 44100.0f;
        // Clearing before resizing gives each channel fresh indexes and filter memory as well as
        // fresh lines.
        m_State.clear();
        m_State.resize(size_t(channels));
        for (int c = 0; c < channels; ++c)
        {
            // Offsetting each channel's lines decorrelates left and right.
            const int spread = c * 23;
            Channel& ch = m_State[size_t(c)];
            ch.pre.assign(size_t(0.4f * float(sampleRate)) + 1, 0.0f);
            for (int k = 0; k < 4; ++k)
                ch.combs[k].line.assign(size_t(float(kCombs[k] + spread) * scale) + 1, 0.0f);
            for (int k = 0; k < 2; ++k)
                ch.allpasses[k].line.assign(size_t(float(kAllpasses[k] + spread) * scale) + 1, 0.0f);
        }
        m_Dirty = true;
    }

    void Tune()
    {
        m_Dirty = false;
        m_Dry = MillibelsToGain(Value(0));
        // Room HF has no filter of its own; half its millibels go into the overall wet gain, so
        // -10000 lowers the wet signal by 50 dB. At the default Room of -10000 this gain is 0 and
        // only the dry signal is heard.
        m_Room = MillibelsToGain(Value(1)) * MillibelsToGain(Value(2) * 0.5f);
        m_ReflectGain = MillibelsToGain(Value(5));
        m_ReverbGain = MillibelsToGain(Value(7));
        // Ranges from 0 to 0.5; staying below 1 lets the all-pass feedback die out.
        m_Diffusion = 0.5f * Value(9) / 100.0f;
        // A higher HF ratio means less damping: 0.5 gives 0.375 and 2 gives 0, while 0.1 would
        // give 0.475 and is held at 0.45.
        m_Damp = std::clamp(0.5f - 0.25f * Value(4), 0.0f, 0.45f);
        const float decay = Value(3);
        for (Channel& ch : m_State)
        {
            for (Comb& comb : ch.combs)
            {
                const float seconds = float(comb.line.size()) / float(m_Rate);
                // Chosen so the loop falls by 60 dB in the decay time. A 1117-frame line at 44100
                // Hz lasts 25.3 ms, giving about 0.84 for a 1 s decay. The cap of 0.98 keeps long
                // decays fading; 20 s would otherwise give 0.991.
                comb.feedback = std::min(0.98f, std::pow(10.0f, -3.0f * seconds / decay));
            }
        }
        // Both delays are measured from the input; the line holds 0.4 s, more than either maximum.
        m_ReflectFrames = size_t(Value(6) * float(m_Rate));
        m_ReverbFrames = size_t(Value(8) * float(m_Rate));
    }

    std::vector<Channel> m_State;
    int m_Channels = 0;
    int m_Rate = 0;
    float m_Dry = 1.0f, m_Room = 0.0f, m_ReflectGain = 0.0f, m_ReverbGain = 1.0f;
    float m_Diffusion = 0.5f, m_Damp = 0.25f;
    size_t m_ReflectFrames = 0;
    size_t m_ReverbFrames = 0;
};
} // namespace

// The caller owns the new unit. Types without a case here return null, so the result has to be
// checked.
std::unique_ptr<DSPEffect> CreateBuiltinEffect(FMOD_DSP_TYPE type)
{
    switch (type)
    {
    case FMOD_DSP_TYPE_LOWPASS: return std::make_unique<BiquadEffect>(false);
    case FMOD_DSP_TYPE_HIGHPASS: return std::make_unique<BiquadEffect>(true);
    case FMOD_DSP_TYPE_ECHO: return std::make_unique<EchoEffect>();
    case FMOD_DSP_TYPE_DISTORTION: return std::make_unique<DistortionEffect>();
    case FMOD_DSP_TYPE_CHORUS: return std::make_unique<ChorusEffect>();
    case FMOD_DSP_TYPE_SFXREVERB: return std::make_unique<ReverbEffect>();
    default: return nullptr;
    }
}
} // namespace FMOD
