#!/usr/bin/env python3
"""Writes the audio tests' sounds into a folder: WAV files from Python's wave module, OGG Vorbis and MP3
files made from them by sox, and lengths.txt with each file's sample count as `soxi -s` reports it.

    make_test_sounds.py OUTPUT_FOLDER
"""
import math
import os
import struct
import subprocess
import sys
import wave


def write_tone(path, seconds, channels=1, rate=44100, frequency=440.0):
    frames = int(round(seconds * rate))
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        data = bytearray()
        for i in range(frames):
            value = int(12000 * math.sin(2 * math.pi * frequency * i / rate))
            data += struct.pack("<h", value) * channels
        out.writeframes(bytes(data))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_tone(os.path.join(folder, "tone.wav"), 1.5)
    write_tone(os.path.join(folder, "stereo.wav"), 1.5, channels=2)
    write_tone(os.path.join(folder, "long.wav"), 10.0, channels=2)
    subprocess.run(["sox", os.path.join(folder, "stereo.wav"), os.path.join(folder, "tone.ogg")], check=True)
    subprocess.run(["sox", os.path.join(folder, "tone.wav"), os.path.join(folder, "tone.mp3")], check=True)
    with open(os.path.join(folder, "lengths.txt"), "w") as lengths:
        for name in ("tone.wav", "tone.ogg", "tone.mp3"):
            samples = subprocess.run(["soxi", "-s", os.path.join(folder, name)], check=True,
                                     capture_output=True, text=True).stdout.strip()
            lengths.write("%s %s\n" % (name, samples))


if __name__ == "__main__":
    main()
