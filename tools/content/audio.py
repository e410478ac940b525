"""Sound for the banks: scores rendered by FluidSynth, loops cut so that
their end meets their start, effects taken from the sound theme or
synthesized, all written as 16-bit PCM WAV at one rate.
"""

import array
import math
import os
import random
import sys
import wave

from cache import file_bytes, run, tool_version

RATE = 22050
PEAK = 0.89  # about -1 dBFS


def read_wav(path):
    with wave.open(path, "rb") as source:
        if source.getsampwidth() != 2:
            raise RuntimeError(path + ": not 16-bit PCM")
        channels = source.getnchannels()
        samples = array.array("h", source.readframes(source.getnframes()))
    if sys.byteorder == "big":
        samples.byteswap()
    return channels, source.getframerate(), samples


def write_wav(path, channels, samples, rate=RATE):
    data = array.array("h", samples)
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(data.tobytes())


def normalised(samples, peak=PEAK):
    """16-bit samples scaled so that the loudest one sits at `peak`."""
    loudest = max(1, max(samples), -min(samples))
    gain = peak * 32767 / loudest
    return array.array("h", (int(round(s * gain)) for s in samples))


def fade_edges(samples, channels, fade_in, fade_out):
    """Ramps the first and last frames so that a sound starts and ends in silence."""
    frames = len(samples) // channels
    out = array.array("h", samples)
    for edge, count in (("in", fade_in), ("out", fade_out)):
        count = min(count, frames)
        for k in range(count):
            gain = k / count
            frame = k if edge == "in" else frames - 1 - k
            for c in range(channels):
                out[frame * channels + c] = int(out[frame * channels + c] * gain)
    return out


class SoundMaker:
    def __init__(self, cache, soundfont):
        self.cache = cache
        self.soundfont = soundfont
        self.fluidsynth = tool_version(["fluidsynth", "--version"])
        self.ffmpeg = tool_version(["ffmpeg", "-version"])

    def render_midi(self, midi_path, output, cut=None, length=None):
        """A score as stereo WAV. cut = (start, end) in seconds keeps only that
        stretch (a loop taken from the middle of a piece written three times,
        so that its start already carries the tail of the bar before);
        length ends a piece after so many seconds, fading its last 50 ms."""
        midi = file_bytes(midi_path)
        soundfont = file_bytes(self.soundfont)

        def produce(path):
            raw = path + ".raw.wav"
            run(["fluidsynth", "-n", "-i", "-q", "-r", str(RATE), "-g", "0.5",
                 "-o", "synth.cpu-cores=1", "-o", "synth.chorus.active=0",
                 "-T", "wav", "-O", "s16", "-F", raw, self.soundfont, midi_path])
            channels, rate, samples = read_wav(raw)
            os.remove(raw)
            if cut:
                first, last = (int(round(s * rate)) * channels for s in cut)
                samples = samples[first:last]
            if length:
                samples = fade_edges(samples[:int(length * rate) * channels], channels, 0,
                                     rate // 20)
            write_wav(path, channels, normalised(samples), rate)
        self.cache.make(["midi", self.fluidsynth, midi, soundfont, repr(cut), repr(length)],
                        output, produce)

    def convert_theme_sound(self, source, output, seconds):
        """A recorded sound of the sound theme, mono, cut to `seconds` with a
        short fade at its end, normalised."""
        def produce(path):
            raw = path + ".raw.wav"
            fade = min(0.08, seconds / 4)
            run(["ffmpeg", "-v", "error", "-nostdin", "-y", "-i", source,
                 "-af", "atrim=0:{0},afade=t=out:st={1}:d={2}".format(seconds, seconds - fade, fade),
                 "-ac", "1", "-ar", str(RATE), "-c:a", "pcm_s16le", "-fflags", "+bitexact",
                 "-flags", "+bitexact", "-map_metadata", "-1", raw])
            channels, rate, samples = read_wav(raw)
            os.remove(raw)
            write_wav(path, channels, normalised(samples), rate)
        self.cache.make(["theme", self.ffmpeg, file_bytes(source), repr(seconds)], output,
                        produce)

    def synthesize(self, recipe, output):
        """A short effect made from a recipe of tones (see tone())."""
        def produce(path):
            samples = [0.0] * int(RATE * max(n["at"] + n["seconds"] for n in recipe))
            for note in recipe:
                tone(samples, **note)
            scaled = array.array("h", (max(-32767, min(32767, int(s * 32767))) for s in samples))
            write_wav(path, 1, normalised(scaled, 0.7))
        self.cache.make(["synth", repr(recipe)], output, produce)


def tone(samples, at, seconds, hz, to_hz=None, shape="sine", decay=8.0, noise=0.0):
    """Adds one tone: a pitch gliding from hz to to_hz, a sharp attack and an
    exponential decay, optionally mixed with seeded noise (a puff, a thud)."""
    noise_source = random.Random(int(hz * 1000 + at * 1000))
    start = int(at * RATE)
    count = int(seconds * RATE)
    phase = 0.0
    for k in range(count):
        progress = k / count
        frequency = hz + ((to_hz or hz) - hz) * progress
        phase += 2 * math.pi * frequency / RATE
        wave_value = math.sin(phase) if shape == "sine" else (1.0 if math.sin(phase) >= 0 else -1.0) * 0.5
        envelope = min(1.0, k / (RATE * 0.003)) * math.exp(-decay * progress) * min(1.0, (count - k) / (RATE * 0.005))
        value = (1 - noise) * wave_value + noise * (noise_source.random() * 2 - 1)
        if start + k < len(samples):
            samples[start + k] += 0.5 * envelope * value
