// The mixer: one block at a time, every playing voice is resampled into its group, groups are
// summed up the tree through their unit chains, and the 3D reverb adds its share at the end.
//
// Panning: a mono sound pans with constant power (centre = 0.707 on each side); a sound with two
// or more channels pans as a balance. In 3D, the pan comes from the direction to the sound in
// the listener's frame (right = up × forward), blended with the 2D pan by the 3D pan level.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/AudioKit/KitInternal.h"

namespace FMOD
{
namespace
{
// Renders one block through a chain of calls that starts in MixBlock, whose caller must hold the
// system lock. MixBlock picks a reverb, then MixGroup recurses from the master and leaves each
// group's result in that group's own buffer. MixVoice adds one voice to its group's buffer, with
// gains and pitch from VoiceGains, which in turn uses Rolloff and PanGains. Voices also add to a
// shared send buffer that feeds the reverb after the tree is done. The DSP clock moves on only
// after the block, so all voices in it see the same start time.
constexpr float kMixerPi = 3.14159265358979f;
// Multiplied by the system's distance factor before use: a factor of 100 gives 34000 world units
// per second.
constexpr float kSpeedOfSound = 340.0f;
// Room for 16 source by 16 output channels. MixVoice's frame arrays also hold 16 channels, so the
// limits must change together.
constexpr int kMaxGainEntries = 16 * 16;

FMOD_VECTOR Sub(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const FMOD_VECTOR& a, const FMOD_VECTOR& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const FMOD_VECTOR& a) { return std::sqrt(Dot(a, a)); }
// Argument order sets the sign: up (0,1,0) cross forward (0,0,1) gives (1,0,0), the listener's
// right. Swapping them would swap left and right.
FMOD_VECTOR Cross(const FMOD_VECTOR& a, const FMOD_VECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
FMOD_VECTOR Scale(const FMOD_VECTOR& a, float s) { return {a.x * s, a.y * s, a.z * s}; }

// Millibels are hundredths of a decibel: 0 gives 1.0 and -600 gives about 0.5. The bottom of the
// scale is made exactly zero, not just very small.
float MillibelsToGain(int mb) { return mb <= -10000 ? 0.0f : std::pow(10.0f, float(mb) / 2000.0f); }

// Fills gains[out * sources + source] for a pan in [-1, 1].
void PanGains(float volume, float pan, int sources, int outputs, float* gains)
{
    // Entries not set below must be zero, because the mixer multiplies every source by every
    // output. The caller provides outputs × sources floats.
    std::fill(gains, gains + outputs * sources, 0.0f);
    // With one output the pan has no effect. A mono source keeps its full volume, while each side
    // of a stereo source is halved, so two equal sides add up to the original level.
    if (outputs == 1)
    {
        for (int s = 0; s < sources; ++s)
            gains[s] = volume / float(std::min(sources, 2));
        return;
    }
    // A mono source goes to the first two outputs only. A pan of 0.5 gives about 0.38 left and
    // 0.92 right, whose squares still add up to 1.
    if (sources == 1)
    {
        // Hard left and right are exact: cos(pi/2) in floats is not quite zero.
        const float theta = (pan + 1.0f) * kMixerPi / 4.0f;
        gains[0] = pan >= 1.0f ? 0.0f : volume * std::cos(theta);
        gains[1] = pan <= -1.0f ? 0.0f : volume * std::sin(theta);
        return;
    }
    // Balance only turns the far side down and never moves sound across: a pan of 0.25 gives 0.75
    // left and 1.0 right.
    gains[0 * sources + 0] = volume * std::min(1.0f, 1.0f - pan);
    gains[1 * sources + 1] = volume * std::min(1.0f, 1.0f + pan);
    // Further channels go straight to the output of the same number and ignore the pan. Source
    // channels beyond the outputs are dropped.
    for (int s = 2; s < std::min(sources, outputs); ++s)
        gains[s * sources + s] = volume;
}
} // namespace

// Turns a distance into a volume factor from 0 to 1. The custom flag without an installed callback
// falls through to the built-in curves.
float SystemImpl::Rolloff(int slot, float distance)
{
    const Voice& v = m_Voices[size_t(slot)];
    if ((v.m_Mode & FMOD_3D_CUSTOMROLLOFF) && m_RolloffCallback)
    {
        const float level = m_RolloffCallback(reinterpret_cast<FMOD_CHANNEL*>(HandleFor(slot)), distance);
        // The host's result is not taken as it comes: NaN or infinity counts as silence, and the
        // rest is clamped.
        return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
    }
    const float minimum = v.m_MinDistance, maximum = v.m_MaxDistance;
    if (distance <= minimum)
        return 1.0f;
    // With a minimum of 10 and a maximum of 110, a distance of 60 gives 50 / 100 = 0.5. If the two
    // limits are equal, any distance that gets here is already at or past the maximum, so the
    // division is never by zero.
    if (v.m_Mode & FMOD_3D_LINEARROLLOFF)
        return distance >= maximum ? 0.0f : (maximum - distance) / (maximum - minimum);
    // Inverse-distance rolloff that stops falling at the max distance.
    const float d = std::min(distance, maximum);
    // A minimum of 1 and a distance of 4 give 1/4 at scale 1, and 1/7 at scale 2.
    const float denominator = minimum + m_RolloffScale * (d - minimum);
    // The denominator can be zero when both the minimum and the rolloff scale are zero; the voice
    // then stays at full volume.
    return denominator > 0.0f ? std::clamp(minimum / denominator, 0.0f, 1.0f) : 1.0f;
}

void SystemImpl::VoiceGains(int slot, int sourceChannels, float* gains, float* doppler)
{
    const Voice& v = m_Voices[size_t(slot)];
    // Mute only zeroes the gain. The voice is still mixed, so its position moves on and unmuting
    // picks it up at the right place.
    float volume = v.m_Mute ? 0.0f : v.m_Volume;
    float pan = v.m_Pan;
    *doppler = 1.0f;
    if (v.m_Mode & FMOD_3D)
    {
        const bool headRelative = (v.m_Mode & FMOD_3D_HEADRELATIVE) != 0;
        // A head-relative position is already in the listener's frame, so the listener's place and
        // orientation are left out.
        const FMOD_VECTOR offset = headRelative ? v.m_Pos3D : Sub(v.m_Pos3D, m_ListenerPos);
        const float distance = Length(offset);
        volume *= Rolloff(slot, distance);

        float pan3D = 0.0f;
        // A sound right at the listener has no direction. Its 3D pan stays centred, and cone and
        // Doppler are skipped, which also avoids dividing by zero.
        if (distance > 1e-6f)
        {
            const FMOD_VECTOR direction = Scale(offset, 1.0f / distance);
            FMOD_VECTOR right = headRelative ? FMOD_VECTOR{1.0f, 0.0f, 0.0f} : Cross(m_ListenerUp, m_ListenerForward);
            const float rightLength = Length(right);
            // Up and forward that are parallel or zero give no right vector; the sound is then
            // centred.
            if (rightLength > 1e-6f)
                pan3D = std::clamp(Dot(direction, Scale(right, 1.0f / rightLength)), -1.0f, 1.0f);
            // A wider spread pulls the sound towards the middle; 360 degrees mirrors it.
            pan3D *= std::cos(v.m_Spread * kMixerPi / 360.0f);

            // Cone: full inside half the inner angle, outside volume beyond half the outer one.
            const float coneLength = Length(v.m_ConeOrientation);
            // An inner angle of 360 degrees, the default, covers every direction, so the cone has
            // no effect.
            if (coneLength > 1e-6f && v.m_ConeInside < 360.0f)
            {
                // The direction runs from listener to sound, so the minus turns it round: the
                // angle is 0 when the sound faces the listener.
                const float cosAngle = std::clamp(-Dot(direction, v.m_ConeOrientation) / coneLength, -1.0f, 1.0f);
                // Multiplying by 360 instead of 180 doubles the off-axis angle to match the full
                // cone angles: 45 degrees off axis becomes 90. With an inner angle of 60, an outer
                // one of 120 and an outside volume of 0.2, that 90 gives a factor of 0.6.
                const float angle = std::acos(cosAngle) * 360.0f / kMixerPi; // full cone angle in degrees
                float cone = 1.0f;
                // Testing the outer angle first means the blend below runs only when the outer
                // angle is larger than the inner one, so its divisor is positive.
                if (angle >= v.m_ConeOutside)
                    cone = v.m_ConeOutsideVolume;
                else if (angle > v.m_ConeInside)
                    cone = 1.0f + (v.m_ConeOutsideVolume - 1.0f) * (angle - v.m_ConeInside) /
                                      (v.m_ConeOutside - v.m_ConeInside);
                volume *= cone;
            }

            const float k = m_DopplerScale * v.m_DopplerLevel;
            if (k > 0.0f && !headRelative)
            {
                const float c = kSpeedOfSound * m_DistanceFactor;
                // Positive when the listener moves towards the sound, which raises the pitch.
                const float toward = c + k * Dot(m_ListenerVel, direction);
                // A sound moving away raises this value and lowers the pitch. Approaching at 34
                // with c = 340 gives 340 / 306, about 1.11. The floor at a tenth of c keeps the
                // divisor positive for sounds faster than c.
                const float away = std::max(0.1f * c, c + k * Dot(v.m_Vel3D, direction));
                *doppler = std::clamp(toward / away, 0.1f, 10.0f);
            }
        }
        // The pan level blends the pan only; distance and cone have already changed the volume. A
        // level of 0.25 with a 3D pan of 0.8 and a 2D pan of -0.4 gives -0.1.
        pan = v.m_PanLevel * pan3D + (1.0f - v.m_PanLevel) * v.m_Pan;
    }
    PanGains(volume, pan, sourceChannels, OutputChannels(), gains);
}

// Picks one reverb by the listener's position, not the voices'. Overlapping zones are not blended.
// The pointer is null exactly when the returned weight is 0.
float SystemImpl::ReverbWeight(const ReverbImpl** strongest) const
{
    float best = 0.0f;
    *strongest = nullptr;
    for (const ReverbImpl* reverb : m_Reverbs)
    {
        if (!reverb->m_Active || reverb->m_Properties.Room <= -10000)
            continue;
        const float d = Length(Sub(m_ListenerPos, reverb->m_Position));
        float weight = 0.0f;
        // Full weight inside the minimum distance, then a straight fade: limits of 5 and 15 with
        // the listener at 10 give 0.5. The branch order keeps the divisor above zero.
        if (d <= reverb->m_MinDistance)
            weight = 1.0f;
        else if (d < reverb->m_MaxDistance)
            weight = (reverb->m_MaxDistance - d) / (reverb->m_MaxDistance - reverb->m_MinDistance);
        // The strict comparison lets the first reverb in the list win a tie.
        if (weight > best)
        {
            best = weight;
            *strongest = reverb;
        }
    }
    return best;
}

void SystemImpl::MixVoice(int slot, float* dst, unsigned frames, uint64_t clock, float* sendBuffer)
{
    Voice& v = m_Voices[size_t(slot)];
    // Tested before the clocks, so a paused voice neither advances nor ends; an end time that
    // passes meanwhile takes effect at the first block after unpausing.
    if (v.m_Paused || (v.m_Group && v.m_Group->IsPausedInTree()))
        return;
    // The part of the block in which the voice sounds. For a block at clock 10240 with 1024
    // frames, a start at 10500 gives begin 260 and an end at 11000 gives end 760.
    unsigned begin = 0, end = frames;
    if (v.m_HasStart && v.m_StartClock > clock)
    {
        if (v.m_StartClock >= clock + frames)
            return; // not yet: the playback waits without advancing
        begin = unsigned(v.m_StartClock - clock);
    }
    bool endsHere = false;
    // An end exactly at the block's last edge is left to the next block, where the test below
    // frees the voice before it sounds.
    if (v.m_HasEnd && v.m_EndClock < clock + frames)
    {
        // Covers an end that has already passed and one that is not after the start, so what
        // remains has end greater than begin.
        if (v.m_EndClock <= clock + begin)
        {
            FreeVoice(slot);
            return;
        }
        end = unsigned(v.m_EndClock - clock);
        endsHere = true;
    }

    const int outputs = OutputChannels();
    SoundImpl* sound = v.m_Sound;
    // A generator produces a full output-format block, so its source count is the output count.
    const int sources = sound ? sound->m_Channels : outputs;
    float gains[kMaxGainEntries];
    float doppler = 1.0f;
    VoiceGains(slot, sources, gains, &doppler);
    // The voice's own send level in millibels; the default of 0 sends at full gain.
    const float send = sendBuffer ? MillibelsToGain(v.m_ReverbSend.Room) : 0.0f;
    const size_t count = size_t(end - begin);

    if (v.m_Generator)
    {
        // A generator has nothing to process, so it gets silence as input. The output is cleared
        // as well, so a bypassed or inactive unit is heard as silence.
        m_GeneratorIn.assign(count * size_t(outputs), 0.0f);
        m_VoiceScratch.assign(count * size_t(outputs), 0.0f);
        if (!v.m_Generator->m_Bypass && v.m_Generator->m_Active)
            v.m_Generator->Process(m_GeneratorIn.data(), m_VoiceScratch.data(), unsigned(count), outputs);
        for (size_t i = 0; i < count; ++i)
        {
            for (int o = 0; o < outputs; ++o)
            {
                const float sample = m_VoiceScratch[i * size_t(outputs) + size_t(o)];
                // Each output channel keeps its own signal, scaled by its side's gain.
                const float gain = gains[o * sources + o];
                dst[(begin + i) * size_t(outputs) + size_t(o)] += gain * sample;
                if (sendBuffer)
                    sendBuffer[(begin + i) * size_t(outputs) + size_t(o)] += send * gain * sample;
            }
        }
        if (endsHere)
            FreeVoice(slot);
        return;
    }

    // An endless stream gets a length no position will reach. It cannot loop, as there is no end
    // to wrap from.
    const double length = sound->m_LengthFrames == SoundImpl::kEndless ? 1e300 : double(sound->m_LengthFrames);
    const bool loop = (v.m_Mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) != 0 && length < 1e300 && length > 0;
    // Source frames per output frame: a 22050 Hz sound on a 44100 Hz mix moves by 0.5, and Doppler
    // scales that.
    const double step = double(v.m_Frequency) * double(doppler) / double(m_SampleRate);
    float a[16], b[16];
    double position = v.m_Position;
    for (size_t i = 0; i < count; ++i)
    {
        if (position >= length || position < 0.0)
        {
            if (!loop)
            {
                FreeVoice(slot);
                return;
            }
            // The remainder keeps the overshoot: position 1000.25 in a loop of 1000 frames goes on
            // at 0.25, so pitch and timing hold across the seam. A negative position is brought
            // back from the end.
            position = std::fmod(position, length);
            if (position < 0.0)
                position += length;
        }
        const uint64_t index = uint64_t(position);
        const float frac = float(position - double(index));
        // A stream or a short sound may run out before its stated length; the voice ends there.
        if (!sound->FetchFrame(index, a))
        {
            FreeVoice(slot);
            return;
        }
        // At the loop's last frame the neighbour is frame 0, so interpolation runs smoothly across
        // the seam.
        uint64_t next = index + 1;
        if (loop && double(next) >= length)
            next = 0;
        // No neighbour is needed on a whole frame, and none may exist at the end of the data.
        // Copying the current frame makes the blend below return it unchanged.
        if (frac == 0.0f || !sound->FetchFrame(next, b))
            std::memcpy(b, a, sizeof(float) * size_t(sources));
        float* out = dst + (begin + i) * size_t(outputs);
        float* sendOut = sendBuffer ? sendBuffer + (begin + i) * size_t(outputs) : nullptr;
        for (int s = 0; s < sources; ++s)
        {
            // Linear interpolation: at position 10.25 the sample is three quarters of frame 10 and
            // one quarter of frame 11.
            const float sample = a[s] + (b[s] - a[s]) * frac;
            for (int o = 0; o < outputs; ++o)
            {
                const float contribution = gains[o * sources + s] * sample;
                out[o] += contribution;
                if (sendOut)
                    sendOut[o] += send * contribution;
            }
        }
        position += step;
    }
    // Stored once at the end; the early returns above have freed the slot, so they must not write
    // to it.
    v.m_Position = position;
    if (endsHere)
        FreeVoice(slot);
}

// Handles voices first, then sub-groups, then the chain, then volume. The reverb send is filled
// per voice, before any group's chain or volume applies.
void SystemImpl::MixGroup(GroupImpl* group, unsigned frames, uint64_t clock, float* sendBuffer)
{
    const size_t samples = size_t(frames) * size_t(OutputChannels());
    // Voices and sub-groups add into this buffer, so it must start at zero in each block.
    group->m_Buffer.assign(samples, 0.0f);
    for (size_t slot = 0; slot < m_Voices.size(); ++slot)
        if (m_Voices[slot].m_InUse && m_Voices[slot].m_Group == group)
            MixVoice(int(slot), group->m_Buffer.data(), frames, clock, sendBuffer);
    // Copies: a unit's callback may rearrange the tree while it runs.
    const std::vector<GroupImpl*> children = group->m_Children;
    // When a child's buffer is added here it already carries that child's units, volume and mute.
    for (GroupImpl* child : children)
    {
        MixGroup(child, frames, clock, sendBuffer);
        for (size_t i = 0; i < samples; ++i)
            group->m_Buffer[i] += child->m_Buffer[i];
    }
    const std::vector<DSPImpl*> chain = group->m_Chain;
    for (DSPImpl* dsp : chain)
    {
        if (dsp->m_Bypass || !dsp->m_Active)
            continue;
        group->m_Scratch.resize(samples);
        dsp->Process(group->m_Buffer.data(), group->m_Scratch.data(), frames, OutputChannels());
        // The swap makes this unit's output the next one's input without a copy. Skipped units do
        // not swap, so the signal passes them untouched.
        std::swap(group->m_Buffer, group->m_Scratch);
    }
    // Mute applies after the chain, so units keep running and their delay lines stay current while
    // the group is silent.
    const float gain = group->m_Mute ? 0.0f : group->m_Volume;
    if (gain != 1.0f)
        for (float& sample : group->m_Buffer)
            sample *= gain;
}

void SystemImpl::MixBlock(float* out, unsigned frames)
{
    const int outputs = OutputChannels();
    const size_t samples = size_t(frames) * size_t(outputs);
    // Cleared first, so the early return for a paused or missing master leaves silence and not old
    // data.
    std::fill(out, out + samples, 0.0f);
    // Counts paused blocks too, unlike the DSP clock.
    ++m_MixedBlocks;
    // A paused master stops everything, the clock included.
    if (!m_Master || m_Master->m_Paused)
        return;
    const uint64_t clock = m_DSPClock.load();

    const ReverbImpl* reverb = nullptr;
    const float weight = ReverbWeight(&reverb);
    float* send = nullptr;
    // Without a reverb in reach the send stays null, which tells the voices to skip it and skips
    // the reverb pass below.
    if (reverb && m_ReverbEffect)
    {
        m_ReverbSend.assign(samples, 0.0f);
        send = m_ReverbSend.data();
    }
    MixGroup(m_Master, frames, clock, send);
    std::memcpy(out, m_Master->m_Buffer.data(), samples * sizeof(float));

    if (send)
    {
        const FMOD_REVERB_PROPERTIES& p = reverb->m_Properties;
        // The order must match the reverb unit's parameter indexes, since the loop below writes
        // them by position.
        const float values[14] = {-10000.0f,           float(p.Room),   float(p.RoomHF),     p.DecayTime,
                                  p.DecayHFRatio,      float(p.Reflections), p.ReflectionsDelay, float(p.Reverb),
                                  p.ReverbDelay,       p.Diffusion,     p.Density,           p.HFReference,
                                  float(p.RoomLF),     p.LFReference};
        // SetParameter marks the unit as changed even for an equal value, so only values that
        // differ are written.
        for (int i = 0; i < 14; ++i)
            if (m_ReverbEffect->GetParameter(i) != values[i])
                m_ReverbEffect->SetParameter(i, values[i]);
        m_ReverbOut.resize(samples);
        m_ReverbEffect->Process(send, m_ReverbOut.data(), frames, outputs, m_SampleRate);
        // The weight scales the reverb's output, so it fades as the listener leaves the zone while
        // the dry mix stays as it is.
        for (size_t i = 0; i < samples; ++i)
            out[i] += weight * m_ReverbOut[i];
    }
    // Advances by whole blocks; voice start and end clocks are measured against this count of
    // output frames.
    m_DSPClock.store(clock + frames);
}
} // namespace FMOD
