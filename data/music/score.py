#!/usr/bin/env python3
"""The game's music, written as standard MIDI files.

    score.py <folder>

writes menu.mid, ingame.mid, win.mid, lose.mid and intro.mid into the folder,
and scores.txt, which says for each file how it is rendered: a loop
("loop <file> <start seconds> <end seconds>": the piece is written three
times in a row and the middle one is kept, so its start carries the tail of
the bar before and its end meets its start) or a piece of fixed length
("piece <file> <seconds>").

Melodies are written as text: a note name with its octave and a length in
beats ("E5/1", "F#4/0.5"), "r/1" a rest. Chords are named ("C", "Am", "G7").
Standard library only.
"""

import os
import struct
import sys

TICKS = 480  # per beat

# General MIDI programs and drum keys.
PIANO, CELESTA, GLOCKENSPIEL, MARIMBA, PIZZICATO, STRINGS, TRUMPET, TROMBONE, FLUTE, CLARINET = (
    0, 8, 9, 12, 45, 48, 56, 57, 73, 71)
KICK, SIDE_STICK, SNARE, CLOSED_HAT, SHAKER, TAMBOURINE, TRIANGLE, CRASH = (
    36, 37, 38, 42, 82, 54, 81, 49)
DRUMS = 9  # the percussion channel

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
CHORDS = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "maj7": (0, 4, 7, 11),
          "m7": (0, 3, 7, 10), "sus4": (0, 5, 7), "6": (0, 4, 7, 9)}


def pitch(name):
    """MIDI key of a name like "C4", "F#5", "Bb3"."""
    key = NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        key += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + key


def chord(name, octave=3):
    """Keys of a chord name ("Am", "G7", "C/E" is not used) from its root in octave."""
    root = name[0]
    quality = name[1:]
    if quality[:1] in ("#", "b"):
        root += quality[0]
        quality = quality[1:]
    base = pitch(root + str(octave))
    return [base + step for step in CHORDS[quality]]


class Track:
    def __init__(self, channel, program=None, volume=100, pan=64):
        self.channel = channel
        self.notes = []  # (start beat, length beats, key, velocity)
        self.program = program
        self.volume = volume
        self.pan = pan

    def note(self, start, length, key, velocity=80):
        self.notes.append((start, length, key, velocity))

    def melody(self, start, text, velocity=88, transpose=0):
        """Plays a melody written as text from `start`; gives its length in beats."""
        at = start
        for token in text.split():
            name, length = token.split("/")
            length = float(length)
            if name != "r":
                self.note(at, length * 0.92, pitch(name) + transpose, velocity)
            at += length
        return at - start

    def events(self):
        out = []
        if self.program is not None:
            out.append((0, 0, bytes([0xC0 | self.channel, self.program])))
        out.append((0, 0, bytes([0xB0 | self.channel, 7, self.volume])))
        out.append((0, 0, bytes([0xB0 | self.channel, 10, self.pan])))
        out.append((0, 0, bytes([0xB0 | self.channel, 91, 40])))  # a little room
        for start, length, key, velocity in self.notes:
            on = int(round(start * TICKS))
            off = int(round((start + length) * TICKS))
            out.append((on, 2, bytes([0x90 | self.channel, key, velocity])))
            out.append((off, 1, bytes([0x80 | self.channel, key, 0])))
        # Offs before ons at the same tick, so that a repeated key sounds again.
        out.sort(key=lambda e: (e[0], e[1]))
        return out


def variable_length(value):
    data = [value & 0x7F]
    value >>= 7
    while value:
        data.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(data)


def chunk(kind, body):
    return kind + struct.pack(">I", len(body)) + body


def write_midi(path, bpm, tracks, beats):
    """A format-1 file: a tempo track, then one track per instrument."""
    tempo = 60000000 // bpm
    tempo_track = (b"\x00\xff\x51\x03" + tempo.to_bytes(3, "big") +
                   b"\x00\xff\x58\x04\x04\x02\x18\x08" +
                   variable_length(int(beats * TICKS)) + b"\xff\x2f\x00")
    chunks = [chunk(b"MTrk", tempo_track)]
    for track in tracks:
        body = bytearray()
        now = 0
        for tick, _, data in track.events():
            body += variable_length(tick - now) + data
            now = tick
        end = max(now, int(beats * TICKS))
        body += variable_length(end - now) + b"\xff\x2f\x00"
        chunks.append(chunk(b"MTrk", bytes(body)))
    header = chunk(b"MThd", struct.pack(">HHH", 1, len(chunks), TICKS))
    with open(path, "wb") as out:
        out.write(header + b"".join(chunks))


# --- The menu theme: 100 bpm, C major, piano over pizzicato strings. -------

MENU_CHORDS = ("C Am F G C Am Dm G "        # A
               "F G Em Am F G C C "          # B
               "C Am F G C Am Dm G "         # A'
               "F G C C").split()            # close, 28 bars

MENU_MELODY = [
    # A: a walk to the post office
    "E5/1 G5/0.5 E5/0.5 C5/1 D5/1", "E5/1.5 D5/0.5 C5/1 A4/1",
    "F5/1 A5/0.5 F5/0.5 C5/1 F5/1", "D5/1 E5/0.5 F5/0.5 G5/2",
    "E5/1 G5/0.5 E5/0.5 C5/1 E5/1", "A5/1 G5/0.5 E5/0.5 C5/2",
    "D5/0.5 E5/0.5 F5/1 A5/1 F5/1", "D5/1 B4/1 G4/2",
    # B: letters in the air
    "A5/1.5 G5/0.5 F5/1 C5/1", "B4/1 D5/1 G5/1 F5/1",
    "E5/0.5 F5/0.5 G5/1 B5/1 G5/1", "A5/3 r/1",
    "C6/1 A5/0.5 F5/0.5 C5/1 A5/1", "G5/0.5 F5/0.5 E5/0.5 D5/0.5 B4/1 G5/1",
    "E5/1 D5/0.5 E5/0.5 G5/1 C6/1", "C6/2 G5/1 E5/1",
]
MENU_MELODY += [
    # A': the first phrase again, an octave of sparkle at its end
    MENU_MELODY[0], MENU_MELODY[1], MENU_MELODY[2], MENU_MELODY[3],
    MENU_MELODY[4], MENU_MELODY[5], MENU_MELODY[6], "D5/1 F5/1 B5/1 G5/1",
    # close
    "A5/1 C6/0.5 A5/0.5 F5/1 A5/1", "G5/1 F5/0.5 E5/0.5 D5/1 B4/1", "C5/2 E5/1 G5/1", "C6/3 r/1",
]


def menu(folder):
    bars = len(MENU_CHORDS)
    piano = Track(0, PIANO, 108, 70)
    left = Track(1, PIANO, 84, 58)
    pizz = Track(2, PIZZICATO, 104, 40)
    pad = Track(3, STRINGS, 52, 88)
    glock = Track(4, GLOCKENSPIEL, 60, 96)
    drums = Track(DRUMS, None, 80)
    for copy in range(3):
        for bar, name in enumerate(MENU_CHORDS):
            at = (copy * bars + bar) * 4
            piano.melody(at, MENU_MELODY[bar])
            keys = chord(name, 4)
            for k, offset in enumerate((0, 1, 2, 3)):  # broken chord, quarter notes
                left.note(at + offset, 0.9, keys[[0, 1, 2, 1][k] % len(keys)], 62)
            root = chord(name, 2)[0]
            for beat, key in ((0, root), (1, root + 7), (2, root + 12), (3, root + 7)):
                pizz.note(at + beat, 0.4, key, 86 if beat == 0 else 70)
            for key in chord(name, 4)[:3]:
                pad.note(at, 3.9, key, 40)
            if bar % 4 == 3:
                glock.melody(at + 2, "G6/0.5 C7/0.5 E7/1", 56)
            drums.note(at, 0.2, KICK, 70)
            drums.note(at + 2, 0.2, KICK, 56)
            for half in range(8):
                drums.note(at + half * 0.5, 0.1, SHAKER, 54 if half % 2 else 36)
            drums.note(at + 1, 0.2, SIDE_STICK, 48)
            drums.note(at + 3, 0.2, SIDE_STICK, 52)
    beats = 3 * bars * 4
    write_midi(os.path.join(folder, "menu.mid"), 100, [piano, left, pizz, pad, glock, drums],
               beats + 4)
    return bars * 4 * 0.6


# --- The in-game theme: 120 bpm, G major, busier. ---------------------------

INGAME_CHORDS = ("G C D G Em C D D "
                 "G C D G Em Am D G "
                 "C D Bm Em C D G G "
                 "Am D G Em C Am D D").split()  # 32 bars

INGAME_RIFFS = {
    "a": "G4/0.5 B4/0.5 D5/0.5 B4/0.5 G5/1 D5/1",
    "b": "C5/0.5 E5/0.5 G5/0.5 E5/0.5 C6/1 G5/1",
    "c": "D5/0.5 F#5/0.5 A5/0.5 F#5/0.5 D5/0.5 E5/0.5 F#5/1",
    "d": "B4/0.5 D5/0.5 E5/0.5 G5/0.5 B5/1 A5/1",
    "e": "E5/0.5 G5/0.5 B5/0.5 G5/0.5 E5/1 B4/1",
    "f": "A4/0.5 C5/0.5 E5/0.5 C5/0.5 A5/1 E5/1",
    "g": "A5/0.5 G5/0.5 F#5/0.5 E5/0.5 D5/2",
    "h": "F#5/0.5 D5/0.5 B4/0.5 D5/0.5 F#5/1 B5/1",
}
INGAME_PLAN = "a b c a e b g c  a b c d e f g a  b c h e b g a d  f c a e b f c g".split()


def ingame(folder):
    bars = len(INGAME_CHORDS)
    marimba = Track(0, MARIMBA, 104, 76)
    flute = Track(1, FLUTE, 82, 52)
    pizz = Track(2, PIZZICATO, 104, 40)
    piano = Track(3, PIANO, 76, 64)
    drums = Track(DRUMS, None, 86)
    for copy in range(3):
        for bar, name in enumerate(INGAME_CHORDS):
            at = (copy * bars + bar) * 4
            marimba.melody(at, INGAME_RIFFS[INGAME_PLAN[bar]], 84)
            if bar >= 8 and bar % 2 == 0:  # the flute answers from the second phrase on
                top = chord(name, 5)
                flute.melody(at + 2, "r/0.5", 0)
                flute.note(at + 2.5, 1.4, top[2], 70)
                flute.note(at + 4, 1.8, top[1], 66)
            root = chord(name, 2)[0]
            for eighth in range(8):
                key = (root, root + 12, root + 7, root + 12)[eighth % 4]
                pizz.note(at + eighth * 0.5, 0.3, key, 84 if eighth % 4 == 0 else 66)
            for beat in (1, 3):
                for key in chord(name, 4):
                    piano.note(at + beat, 0.45, key, 54)
            for beat in (0, 2):
                drums.note(at + beat, 0.2, KICK, 84)
            for beat in (1, 3):
                drums.note(at + beat, 0.2, SNARE, 58)
            for eighth in range(8):
                drums.note(at + eighth * 0.5, 0.1, CLOSED_HAT, 60 if eighth % 2 else 44)
            if bar % 8 == 7:
                drums.note(at + 3.5, 0.2, TAMBOURINE, 64)
    beats = 3 * bars * 4
    write_midi(os.path.join(folder, "ingame.mid"), 120, [marimba, flute, pizz, piano, drums],
               beats + 4)
    return bars * 4 * 0.5


# --- Jingles. ---------------------------------------------------------------

def win(folder):
    trumpet = Track(0, TRUMPET, 100, 64)
    piano = Track(1, PIANO, 90, 64)
    drums = Track(DRUMS, None, 90)
    trumpet.melody(0, "C5/0.5 E5/0.5 G5/0.5 C6/1.5 G5/0.5 C6/3", 96)
    for at, name in ((0, "C"), (1.5, "F"), (3, "C")):
        for key in chord(name, 4):
            piano.note(at, 1.4 if at < 3 else 3, key, 70)
    drums.note(0, 0.2, KICK, 90)
    drums.note(3, 0.2, KICK, 90)
    drums.note(3, 2, CRASH, 80)
    write_midi(os.path.join(folder, "win.mid"), 120, [trumpet, piano, drums], 8)
    return 3.2


def lose(folder):
    trombone = Track(0, TROMBONE, 100, 64)
    piano = Track(1, PIANO, 80, 64)
    trombone.melody(0, "G4/1 F#4/1 F4/1 E4/3", 90)
    for at, length in ((0, 1), (3, 3)):
        for key in chord("Cm", 3):
            piano.note(at, length, key, 60)
    write_midi(os.path.join(folder, "lose.mid"), 100, [trombone, piano], 8)
    return 3.6


def intro(folder):
    """Under the studio logo and the title: a celesta figure, then the title chord."""
    celesta = Track(0, CELESTA, 96, 70)
    strings = Track(1, STRINGS, 70, 64)
    glock = Track(2, GLOCKENSPIEL, 80, 90)
    pizz = Track(3, PIZZICATO, 90, 40)
    celesta.melody(0, "C5/0.5 E5/0.5 G5/0.5 C6/0.5 E6/1 D6/0.5 B5/0.5 G5/2", 84)
    for key in chord("C", 4):
        strings.note(0, 3.6, key, 56)
    for key in chord("Fmaj7", 4):
        strings.note(4, 1.9, key, 60)
    for key in chord("G", 4):
        strings.note(6, 1.9, key, 64)
    pizz.melody(4, "F2/1 C3/1 G2/1 D3/1", 80)
    glock.melody(6, "G5/0.5 B5/0.5 D6/0.5 G6/1.5", 76)
    for key in chord("C", 4) + [pitch("C6")]:
        strings.note(8, 2.5, key, 76)
    celesta.melody(8, "C6/0.5 G6/0.5 C7/2", 90)
    write_midi(os.path.join(folder, "intro.mid"), 100, [celesta, strings, glock, pizz], 12)
    return 5.0


def main(folder):
    os.makedirs(folder, exist_ok=True)
    lines = []
    for name, make in (("menu", menu), ("ingame", ingame)):
        loop = make(folder)
        lines.append("loop {}.mid {:.4f} {:.4f}".format(name, loop, 2 * loop))
    for name, make in (("win", win), ("lose", lose), ("intro", intro)):
        lines.append("piece {}.mid {:.4f}".format(name, make(folder)))
    with open(os.path.join(folder, "scores.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: score.py <folder>")
    main(sys.argv[1])
