// Shared by the audio kit tests: a system on the capture output, sounds made from generated PCM,
// and the signal measurements the tests assert on.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

namespace audiokit_test
{
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

inline std::vector<float> Sine(double frequency, int frames, float amplitude = 1.0f, int channels = 1)
{
    std::vector<float> pcm(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[size_t(i) * size_t(channels) + size_t(c)] =
                amplitude * float(std::sin(2.0 * kPi * frequency * double(i) / kRate));
    return pcm;
}

// One channel of an interleaved stereo buffer.
inline std::vector<float> Side(const std::vector<float>& stereo, int channel, size_t from = 0)
{
    std::vector<float> out;
    for (size_t i = from * 2 + size_t(channel); i < stereo.size(); i += 2)
        out.push_back(stereo[i]);
    return out;
}

inline double Rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += double(v) * double(v);
    return x.empty() ? 0.0 : std::sqrt(sum / double(x.size()));
}

inline double Peak(const std::vector<float>& x)
{
    double peak = 0.0;
    for (float v : x)
        peak = std::max(peak, double(std::fabs(v)));
    return peak;
}

// Amplitude of the component at `frequency` (Goertzel), for a sine of amplitude A about A.
inline double ToneAmplitude(const std::vector<float>& x, double frequency)
{
    const double w = 2.0 * kPi * frequency / kRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (float v : x)
    {
        const double s0 = double(v) + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / double(x.size());
}

// Frequency from rising zero crossings.
inline double ZeroCrossingFrequency(const std::vector<float>& x)
{
    int first = -1, last = -1, count = 0;
    for (size_t i = 1; i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            if (first < 0)
                first = int(i);
            last = int(i);
            ++count;
        }
    }
    return count < 2 ? 0.0 : double(count - 1) * kRate / double(last - first);
}

inline size_t FirstNonZeroFrame(const std::vector<float>& stereo)
{
    for (size_t i = 0; i < stereo.size(); ++i)
        if (stereo[i] != 0.0f)
            return i / 2;
    return stereo.size() / 2;
}

// A sound over float PCM made by `system` (the kit copies the bytes); null, the test failed, when refused.
inline FMOD::Sound* MakeSound(FMOD::System* system, const std::vector<float>& pcm, int channels = 1,
                              FMOD_MODE extra = FMOD_2D, int rate = kRate)
{
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(pcm.size() * sizeof(float));
    info.numchannels = channels;
    info.defaultfrequency = rate;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(pcm.data()), FMOD_OPENMEMORY | FMOD_OPENRAW | extra,
                                  &info, &sound),
              FMOD_OK);
    return sound;
}

// A stereo system at 44100 Hz on the capture output, mixing 1024-frame blocks.
class CaptureSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(FMOD_System_Create(&m_System), FMOD_OK);
        ASSERT_EQ(m_System->setOutput(FMOD_OUTPUTTYPE_CAPTURE), FMOD_OK);
        ASSERT_EQ(m_System->init(64, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    }
    void TearDown() override
    {
        if (m_System)
            m_System->release();
    }

    // A sound over float PCM made by this system.
    FMOD::Sound* MakeSound(const std::vector<float>& pcm, int channels = 1, FMOD_MODE extra = FMOD_2D,
                           int rate = kRate)
    {
        return audiokit_test::MakeSound(m_System, pcm, channels, extra, rate);
    }

    FMOD::Channel* Play(FMOD::Sound* sound, bool paused = false)
    {
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, paused, &channel), FMOD_OK);
        return channel;
    }

    std::vector<float> Render(unsigned frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        EXPECT_EQ(m_System->renderCapture(out.data(), frames), FMOD_OK);
        return out;
    }

    uint64_t Clock()
    {
        unsigned hi = 0, lo = 0;
        m_System->getDSPClock(&hi, &lo);
        return uint64_t(hi) << 32 | lo;
    }

    FMOD::System* m_System = nullptr;
};
} // namespace audiokit_test
