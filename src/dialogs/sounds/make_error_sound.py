#!/usr/bin/env python3
"""Writes erro.wav, the library's error sound: two short falling tones, 16-bit mono PCM."""
import math
import struct
import sys
import wave

RATE = 22050


def tone(freq, seconds, volume=0.45):
    n = int(RATE * seconds)
    fade = int(RATE * 0.01)
    out = []
    for i in range(n):
        env = min(1.0, i / fade, (n - 1 - i) / fade)
        s = math.sin(2 * math.pi * freq * i / RATE) + 0.3 * math.sin(4 * math.pi * freq * i / RATE)
        out.append(int(32767 * volume * env * s / 1.3))
    return out


samples = tone(880, 0.15) + [0] * int(RATE * 0.04) + tone(587, 0.22)
path = sys.argv[1] if len(sys.argv) > 1 else "erro.wav"
with wave.open(path, "wb") as w:
    w.setnchannels(1)
    w.setsampwidth(2)
    w.setframerate(RATE)
    w.writeframes(b"".join(struct.pack("<h", s) for s in samples))
