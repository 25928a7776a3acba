#!/usr/bin/env python3
"""Writes StoredForms.inc: the stored forms of the audio classes, packed independently of the engine.

Run by hand from this folder: python3 make_stored_forms.py > StoredForms.inc
"""
import struct


def audio_manager():
    out = struct.pack("<f", 0.5)        # m_Volume
    out += struct.pack("<f", 2.0)       # Rolloff Scale
    out += struct.pack("<f", 300.0)     # m_SpeedOfSound
    out += struct.pack("<f", 0.75)      # Doppler Factor
    out += struct.pack("<i", 5)         # Default Speaker Mode (5.1)
    out += struct.pack("<i", 512)       # m_DSPBufferSize
    out += struct.pack("<?", True)      # m_DisableAudio, no padding after it
    return out


def audio_manager_short():
    # Build targets 18 and 20 keep only the volume, the rolloff scale and the disable flag.
    return struct.pack("<ff?", 0.5, 2.0, True)


def audio_clip():
    name = b"Tone"
    out = struct.pack("<I", len(name)) + name             # m_Name (already aligned)
    out += struct.pack("<ii", 0, 20)                      # m_Format, m_Type (WAV)
    out += struct.pack("<??2x", False, False)             # m_3D, m_UseHardware, alignment
    out += struct.pack("<i", 1)                           # m_Stream: compressed in memory
    data = bytes(range(1, 8))
    out += struct.pack("<I", len(data)) + data + b"\0"    # m_AudioData, alignment
    return out


def audio_clip_short(platform):
    # Build targets 18 and 20: the name, the sample count (no sound: 0), m_3D, for 20 an alignment,
    # then the bytes and an alignment.
    name = b"Tone"
    out = struct.pack("<I", len(name)) + name
    out += struct.pack("<I?", 0, False)
    if platform == 20:
        out += b"\0" * 3
    data = bytes(range(1, 8))
    out += struct.pack("<I", len(data)) + data
    return out + b"\0" * (-len(out) % 4)


def behaviour(enabled=True):
    # m_GameObject (file and path identifiers), m_Enabled, alignment
    return struct.pack("<iiB3x", 0, 0, 1 if enabled else 0)


def low_pass():
    out = behaviour() + struct.pack("<ff", 1200.0, 2.5)    # m_CutoffFrequency, m_LowpassResonanceQ
    out += struct.pack("<i", 2)                            # lowpassLevelCustomCurve: two keys
    out += struct.pack("<4f", 0.0, 1.0, 0.0, 0.0) + struct.pack("<4f", 1.0, 0.25, -0.5, -0.5)
    return out + struct.pack("<ii", 2, 2)                  # pre- and post-infinity: clamp


def high_pass():
    return behaviour() + struct.pack("<ff", 800.0, 3.0)


def echo():
    # m_Delay as unsigned, m_DecayRatio, then wet before dry
    return behaviour() + struct.pack("<Ifff", 250, 0.25, 0.75, 0.5)


def distortion():
    return behaviour(False) + struct.pack("<f", 0.8)


def chorus():
    return behaviour() + struct.pack("<7f", 0.4, 0.3, 0.2, 0.1, 55.0, 1.5, 0.2)


def reverb():
    out = behaviour()
    out += struct.pack("<15f", -100.0, -200.0, -300.0, 5.0, 2.0, 0.7, -500.0, 100.0, 0.05, 80.0, 70.0,
                       4000.0, -50.0, 300.0, 0.01)
    return out + struct.pack("<i", 27)                     # m_ReverbPreset: user-defined


def curve(keys):
    out = struct.pack("<i", len(keys))
    for key in keys:
        out += struct.pack("<4f", *key)
    return out + struct.pack("<ii", 2, 2)                  # pre- and post-infinity: clamp


def audio_source():
    out = behaviour() + struct.pack("<ii", 0, 0)           # m_audioClip: none
    out += struct.pack("<?3x", True)                       # m_PlayOnAwake, alignment
    out += struct.pack("<ff", 0.75, 1.5)                   # m_Volume, m_Pitch
    out += struct.pack("<??2x", True, False)               # Loop, Mute, alignment
    out += struct.pack("<i", 64)                           # Priority
    out += struct.pack("<4f", 2.0, 2.0, 40.0, -0.5)        # DopplerLevel, MinDistance, MaxDistance, Pan2D
    out += struct.pack("<i", 1)                            # rolloffMode: linear
    out += struct.pack("<???x", True, False, True)         # the three bypass flags, alignment
    out += curve([(0.0, 1.0, 0.0, 0.0), (1.0, 0.0, 0.0, 0.0)])
    out += curve([(0.0, 0.5, 0.0, 0.0)])
    out += curve([(0.0, 0.0, 0.0, 0.0), (1.0, 0.25, 0.0, 0.0)])
    return out


def audio_listener():
    return behaviour()


def reverb_zone():
    out = behaviour() + struct.pack("<ffi", 3.0, 12.0, 27)         # distances, user preset
    out += struct.pack("<ii", -300, -200)                          # m_Room, m_RoomHF
    out += struct.pack("<ffi", 2.0, 0.5, -1000)                    # decay time and HF ratio, reflections
    out += struct.pack("<fif", 0.02, 100, 0.03)                    # reflections delay, reverb, reverb delay
    out += struct.pack("<ffff", 4000.0, 4.0, 90.0, 80.0)           # HF reference, rolloff factor, diffusion, density
    out += struct.pack("<fi", 300.0, -20)                          # LF reference, m_RoomLF
    return out


def emit(name, data):
    print("const uint8_t %s[%d] = {" % (name, len(data)))
    for i in range(0, len(data), 16):
        print("    " + ", ".join("0x%02x" % b for b in data[i:i + 16]) + ",")
    print("};")


print("// Generated by make_stored_forms.py; do not edit. Test files that share a jumbo batch include it once.")
print("#pragma once")
emit("kStoredAudioManager", audio_manager())
emit("kStoredAudioManagerShort", audio_manager_short())
emit("kStoredAudioClip", audio_clip())
emit("kStoredAudioClip18", audio_clip_short(18))
emit("kStoredAudioClip20", audio_clip_short(20))
emit("kStoredLowPassFilter", low_pass())
emit("kStoredHighPassFilter", high_pass())
emit("kStoredEchoFilter", echo())
emit("kStoredDistortionFilter", distortion())
emit("kStoredChorusFilter", chorus())
emit("kStoredReverbFilter", reverb())
emit("kStoredAudioSource", audio_source())
emit("kStoredAudioListener", audio_listener())
emit("kStoredReverbZone", reverb_zone())
