"""Composes and renders the background tune: gen_music.py OUT.mp3 [OUT.wav]

"Over the Edge", an oom-pah pub tune in G for honky-tonk piano, accordion,
tin whistle, tuba and a small kit, 96 bars at about 122 beats a minute.

The menu loops the song from 23 ms for 188,877 ms, so the whole piece is one
period of exactly that length: it starts on its first downbeat at 23 ms, and
everything that rings past the end of the period (last notes, reverb) is
folded back onto its beginning. The rendered audio is therefore periodic, and
the jump from 23 ms + 188,877 ms back to 23 ms lands on the very same sound.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sounds"))
import synth as s  # noqa: E402

RATE = 48000                      # 23 ms and 188,877 ms are whole samples at this rate
LOOP_FROM = 23 * RATE // 1000     # 1104
PERIOD = 188877 * RATE // 1000    # 9,066,096
TOTAL = 190 * RATE                # a second past the loop end
BARS = 96
BAR = PERIOD / RATE / BARS        # seconds per bar
BEAT = BAR / 4

SCALE = [7, 9, 11, 0, 2, 4, 6]       # G major: G A B C D E F#

CHORDS = {
    "G": ["G", "B", "D"], "C": ["C", "E", "G"], "D7": ["D", "F#", "A", "C"], "Em": ["E", "G", "B"],
    "A7": ["A", "C#", "E", "G"], "Am": ["A", "C", "E"], "E7": ["E", "G#", "B", "D"], "B7": ["B", "D#", "F#", "A"],
    "G7": ["G", "B", "D", "F"], "D": ["D", "F#", "A"],
}


def pc(name):
    return s.note_midi(name + "4") % 12


# ---- the score -------------------------------------------------------------------

def parse(line):
    """'D4:.5 G4:.5 B4 r:2' to [(midi or None, beats)]."""
    out = []
    for tok in line.split():
        name, _, dur = tok.partition(":")
        beats = float(dur) if dur else 1.0
        out.append((None if name == "r" else s.note_midi(name), beats))
    return out


def bars_of(lines):
    bars = [parse(x) for x in lines]
    for i, b in enumerate(bars):
        assert abs(sum(d for _, d in b) - 4) < 1e-9, (lines[i], sum(d for _, d in b))
    return bars


INTRO = bars_of([
    "B4:.5 D5:.5 G5 G#4:.5 B4:.5 E5",
    "A4:.5 C#5:.5 E5 F#4:.5 A4:.5 D5",
    "G4 B4 D5 G5",
    "F#5 E5:.5 D5:.5 C5 A4:.5 D4:.5",
])
INTRO_CHORDS = [["G", "E7"], ["A7", "D7"], ["G"], ["D7"]]

A_FRONT = [
    "D4:.5 G4:.5 B4 B4:.5 A4:.5 G4",
    "A4:.5 B4:.5 A4:.5 G4:.5 E4 D4",
    "E4 G4:.5 C5:.5 C5 B4:.5 A4:.5",
    "B4:1.5 A4:.5 G4:2",
]
A_TUNE = bars_of(A_FRONT + [
    "D5 B4:.5 G4:.5 D5 B4:.5 G4:.5",
    "E5 D5:.5 B4:.5 G4:2",
    "A4 C#5:.5 E5:.5 G5 E5",
    "F#5 E5:.5 D5:.5 C5 A4",
] + A_FRONT + [
    "E5 C5:.5 E5:.5 G5 E5",
    "D5 C5:.5 A4:.5 F#4 A4",
    "G4 B4 D5 B4",
    "G4:2 r D4",
])
A_CHORDS = [[c] for c in "G G C G G Em A7 D7 G G C G C D7 G G".split()]

B_BODY = [
    "G5:1.5 E5:.5 C5 E5",
    "G5 A5:.5 G5:.5 E5:2",
    "D5:1.5 B4:.5 G4 B4",
    "D5 E5:.5 D5:.5 B4:2",
    "C5 A4 C5 E5",
    "D5 C5:.5 B4:.5 A4 F#4",
    "G4 A4:.5 B4:.5 D5 G5",
]
B_AGAIN = "G5:2 r D5:.5 F#5:.5"   # leads back into the chorus
B_TO_A = "G5:2 r D4"              # leads into the verse
B_STOP = "G5:2 r:2"               # before the bridge and the close
B_CHORDS = [[c] for c in "C C G Em Am D7 G G".split()]

TURN = bars_of([
    "G5 D5 B4 G4",
    "G#4 B4 D5 E5",
    "C#5 E5 G5 E5",
    "F#5 A5 C6:.5 A5:.5 F#5:.5 D5:.5",
])
TURN_CHORDS = [["G"], ["E7"], ["A7"], ["D7"]]

BRIDGE_CHORDS = [[c] for c in "Em Em Am Am D7 D7 G G Em Em Am Am C C D7 D7".split()]
BRIDGE = bars_of([
    "B5 G5:.5 A5:.5 B5:2",
    "E6:.5 D6:.5 B5:.5 G5:.5 E5 G5",
    "A5:1.5 B5:.5 C6 A5",
    "E5:2 r E5:.5 G5:.5",
    "F#5 A5:.5 F#5:.5 D5 F#5",
    "A5:.5 B5:.5 C6:.5 B5:.5 A5 F#5",
    "G5:1.5 A5:.5 B5 D6",
    "D6:2 r D6:.5 C6:.5",
    "B5 E6:.5 D6:.5 B5:2",
    "G5:.5 A5:.5 B5:.5 G5:.5 E5 B5",
    "C6:1.5 B5:.5 A5 E6",
    "C6:2 r A5:.5 B5:.5",
    "C6 E6 G5 C6",
    "E6:.5 D6:.5 C6:.5 B5:.5 C6 G5",
    "A5 D6 F#5 A5",
    "A5:2 r F#5:.5 A5:.5",
])


def scale_notes(lo, hi):
    return [m for m in range(lo, hi + 1) if m % 12 in SCALE]


def third_below(m):
    if m is None:
        return None
    if m % 12 in SCALE:
        notes = scale_notes(m - 6, m)
        return notes[-3]
    return m - 3


def chord_bars(per_bar):
    """[[chord, ...] per bar] to [(beat_in_bar, beats, chord)]."""
    out = []
    for chords in per_bar:
        span = 4 / len(chords)
        out.append([(j * span, span, c) for j, c in enumerate(chords)])
    return out


def build_form():
    """The song as a list of bars: melody parts, chords and the band's style per bar."""
    form = []

    def add(tunes, chords, style):
        for k in range(len(chords)):
            form.append({"tunes": {name: t[k] for name, t in tunes.items()}, "chords": chord_bars([chords[k]])[0],
                         "style": style})

    b1 = bars_of(B_BODY + [B_AGAIN])
    b2 = bars_of(B_BODY + [B_TO_A])
    b3 = bars_of(B_BODY + [B_STOP])
    harm = lambda bars: [[(third_below(m), d) for m, d in bar] for bar in bars]  # noqa: E731

    add({"piano_rh": INTRO}, INTRO_CHORDS, "intro")
    add({"accordion": A_TUNE}, A_CHORDS, "verse")
    add({"accordion": b1}, B_CHORDS, "chorus")
    add({"accordion": b2, "accordion2": harm(b2)}, B_CHORDS, "chorus")
    add({"piano_rh": A_TUNE, "pad": [[]] * 16}, A_CHORDS, "verse2")
    add({"whistle": BRIDGE, "pad": [[]] * 16}, BRIDGE_CHORDS, "bridge")
    add({"accordion": b1, "accordion2": harm(b1)}, B_CHORDS, "chorus_full")
    add({"accordion": b3, "accordion2": harm(b3), "whistle_hi": b3}, B_CHORDS, "chorus_full")
    add({"accordion": A_TUNE[8:15] + bars_of(["G4:2 r:2"]), "whistle": A_TUNE[8:15] + bars_of(["G4:2 r:2"])},
        A_CHORDS[8:], "verse")
    add({"piano_rh": TURN}, TURN_CHORDS, "turn")
    assert len(form) == BARS, len(form)
    return form


# ---- instruments --------------------------------------------------------------------

_cache = {}


def cached(kind, midi, dur, vel, fn):
    key = (kind, midi, round(dur * 64), round(vel * 16))
    if key not in _cache:
        _cache[key] = fn(midi, round(dur * 64) / 64, round(vel * 16) / 16)
    return _cache[key]


def piano(midi, dur, vel):
    """Honky-tonk upright: two slightly detuned strings, bright hammer, damper at note off."""
    f = float(s.midi_hz(midi))
    ring = min(2.5, max(0.4, 2.4 * (261.6 / f) ** 0.5))
    length = min(dur, ring) + 0.25
    n = int(length * RATE)
    t = np.arange(n) / RATE
    x = np.zeros(n)
    for k in range(1, 15):
        fk = k * f * np.sqrt(1 + 0.0003 * k * k)
        if fk > 11000:
            break
        amp = k ** -1.1 * np.exp(-(k - 1) * (1.1 - vel) * 0.35)
        tau = ring / (1 + 0.3 * (k - 1))
        e = np.exp(-t / tau)
        x += amp * e * (np.sin(2 * np.pi * fk * 0.9965 * t) + np.sin(2 * np.pi * fk * 1.0035 * t + 0.7))
    damp = np.where(t > dur, np.exp(-(t - dur) / 0.07), 1.0)
    x *= damp * np.clip(t / 0.002, 0, 1)
    return s.fade_edges(x * vel * 0.25, RATE, 0.0005, 0.02)


def accordion(midi, dur, vel):
    """Two reeds a few cents apart (the musette shimmer), the bellows easing in."""
    f = float(s.midi_hz(midi))
    n = int((dur + 0.06) * RATE)
    t = np.arange(n) / RATE
    x = np.zeros(n)
    for k in range(1, 13):
        if k * f > 10000:
            break
        amp = 1.0 / k * (1.4 if 2 <= k <= 4 else 1.0)
        x += amp * (np.sin(2 * np.pi * k * f * 0.997 * t) + np.sin(2 * np.pi * k * f * 1.003 * t + 1.3))
    env = s.env_adsr(n, RATE, 0.025, 0.08, 0.85, 0.06)
    return x * env * vel * 0.12


def whistle(midi, dur, vel):
    """Tin whistle: nearly pure, vibrato growing on long notes, a little breath."""
    f = float(s.midi_hz(midi))
    n = int((dur + 0.05) * RATE)
    t = np.arange(n) / RATE
    vib = 1 + 0.006 * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.12) / 0.2, 0, 1)
    ph = s.phase_of(f * vib, RATE)
    x = np.sin(ph) + 0.12 * np.sin(2 * ph) + 0.04 * np.sin(3 * ph)
    breath = s.spectral_filter(s.noise(n, midi), RATE, low=f, high=3 * f)
    x += 0.05 * breath / max(np.std(breath), 1e-9)
    env = s.env_adsr(n, RATE, 0.02, 0.05, 0.9, 0.05)
    return x * env * vel * 0.22


def tuba(midi, dur, vel):
    f = float(s.midi_hz(midi))
    n = int((dur + 0.05) * RATE)
    t = np.arange(n) / RATE
    x = np.zeros(n)
    for k in range(1, 9):
        bright = np.exp(-t / (0.12 + 0.05 * vel)) * 0.6 + 0.4
        x += (k ** -1.4) * (bright ** (k - 1)) * np.sin(2 * np.pi * k * f * t)
    env = s.env_adsr(n, RATE, 0.018, 0.12, 0.6, 0.05)
    return x * env * vel * 0.5


DRUM_LEVEL = 0.6   # the kit keeps time under the tune, it does not lead


def drum_kit():
    n = lambda d: int(d * RATE)  # noqa: E731
    k = {}
    t = np.arange(n(0.35)) / RATE
    k["kick"] = (np.sin(s.phase_of(45 + 70 * np.exp(-t / 0.03), RATE)) * np.exp(-t / 0.12)
                 + 0.3 * s.spectral_filter(s.noise(len(t), 1), RATE, low=1000, high=5000) * np.exp(-t / 0.004))
    t = np.arange(n(0.3)) / RATE
    k["snare"] = (0.6 * s.spectral_filter(s.noise(len(t), 2), RATE, low=900, high=7000) * np.exp(-t / 0.09)
                  + 0.5 * np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.04))
    k["brush"] = 0.5 * s.spectral_filter(s.noise(len(t), 3), RATE, low=700, high=5000) * np.exp(-t / 0.1) * np.clip(t / 0.01, 0, 1)
    t = np.arange(n(0.08)) / RATE
    k["hat"] = 0.3 * s.spectral_filter(s.noise(len(t), 4), RATE, low=7000) * np.exp(-t / 0.018)
    t = np.arange(n(0.2)) / RATE
    tam = np.zeros(len(t))
    for j, d in enumerate((0.0, 0.006, 0.013)):
        i = n(d)
        tam[i:] += (0.6 ** j) * np.exp(-t[:len(t) - i] / 0.07)
    k["tamb"] = 0.35 * s.spectral_filter(s.noise(len(t), 5), RATE, low=5500, high=12000) * tam
    t = np.arange(n(1.6)) / RATE
    k["crash"] = 0.3 * s.spectral_filter(s.noise(len(t), 6), RATE, low=3500, high=14000) * np.exp(-t / 0.55) * np.clip(t / 0.003, 0, 1)
    t = np.arange(n(0.1)) / RATE
    k["rim"] = 0.4 * (np.sin(2 * np.pi * 1750 * t) + 0.6 * np.sin(2 * np.pi * 820 * t)) * np.exp(-t / 0.015)
    return {name: DRUM_LEVEL * s.fade_edges(x, RATE, 0.0005, 0.01) for name, x in k.items()}


# ---- arranging -----------------------------------------------------------------------

class Mix:
    """A stereo loop of one period: everything placed in it wraps round."""

    def __init__(self):
        self.dry = np.zeros((PERIOD, 2))
        self.wet = np.zeros((PERIOD, 2))
        self.jitter = s.rng(2024)

    def add(self, x, at, pan=0.0, gain=1.0, send=0.2, humanise=True):
        if humanise:
            at += self.jitter.normal(0, 0.004)
        start = (LOOP_FROM + int(round(at * RATE))) % PERIOD
        g = np.array([np.cos((pan + 1) * np.pi / 4), np.sin((pan + 1) * np.pi / 4)]) * gain
        pos = 0
        while pos < len(x):
            i = (start + pos) % PERIOD
            m = min(len(x) - pos, PERIOD - i)
            seg = x[pos:pos + m, None] * g
            self.dry[i:i + m] += seg
            if send:
                self.wet[i:i + m] += seg * send
            pos += m


def voicing(chord, around):
    """Chord tones placed closest to a middle note, for the piano's and the accordion's chords."""
    out = []
    for name in CHORDS[chord][:4]:
        p = pc(name)
        cands = [m for m in range(around - 6, around + 7) if m % 12 == p]
        out.append(cands[0])
    return sorted(out)


def bass_note(chord, fifth=False):
    names = CHORDS[chord]
    p = pc(names[2] if fifth else names[0])
    return s.note_midi("E1") + ((p - 4) % 12)      # E1 to D#2


def arrange(form, mix):
    kit = drum_kit()
    lead = {"accordion": (accordion, 0.25, 1.15, 0.2), "accordion2": (accordion, 0.35, 0.55, 0.2),
            "piano_rh": (piano, -0.15, 1.0, 0.25), "whistle": (whistle, 0.3, 0.8, 0.3),
            "whistle_hi": (whistle, 0.4, 0.45, 0.3)}
    g = s.rng(99)
    for b, bar in enumerate(form):
        t0 = b * BAR
        style = bar["style"]
        # tunes
        for name, notes in bar["tunes"].items():
            if name == "pad":
                continue
            fn, pan, gain, send = lead[name]
            pos = 0.0
            for m, d in notes:
                if m is not None:
                    if name == "whistle_hi":
                        m += 12
                    accent = 1.0 if pos == 0 else (0.9 if pos == 2 else 0.8)
                    vel = min(1.0, accent * (0.92 + 0.08 * g.random()))
                    x = cached(name.rstrip("2").replace("_hi", ""), m, d * BEAT * 0.95, vel,
                               lambda mm, dd, vv, f=fn: f(mm, dd, vv))
                    mix.add(x, t0 + pos * BEAT, pan, gain, send)
                pos += d
        # the oom-pah: piano left hand and tuba
        quiet = style in ("intro", "bridge", "turn")
        for (start, span, chord) in bar["chords"]:
            for beat in np.arange(start, start + span, 1.0):
                on_bass = int(beat) % 2 == 0
                if on_bass:
                    fifth = int(beat) == 2 and span == 4
                    m = bass_note(chord, fifth)
                    vel = 0.85 if int(beat) == 0 else 0.75
                    mix.add(cached("piano", m + 12, BEAT * 0.9, vel, piano), t0 + beat * BEAT, -0.2, 0.55, 0.15)
                    if style != "intro":
                        mix.add(cached("tuba", m, BEAT * 0.8, vel, tuba), t0 + beat * BEAT, 0.0, 0.8 if not quiet else 0.55, 0.05)
                else:
                    for m in voicing(chord, s.note_midi("E4") if style != "verse2" else s.note_midi("B3")):
                        mix.add(cached("piano", m, BEAT * 0.45, 0.65, piano), t0 + beat * BEAT, -0.25, 0.32, 0.15)
            if "pad" in bar["tunes"]:
                for m in voicing(chord, s.note_midi("B3")):
                    mix.add(cached("accordion", m, span * BEAT * 0.97, 0.5, accordion), t0 + start * BEAT, 0.3, 0.35, 0.25)
        # drums
        phrase_end = (b + 1) % 8 == 0
        section_start = b in (4, 20, 36, 52, 68, 84)
        if section_start or b == 0:
            mix.add(kit["crash"], t0, 0.3, 0.6 if b else 0.35, 0.2)
        if style == "intro":
            for e in range(8):
                mix.add(kit["hat"], t0 + e * BEAT / 2, 0.35, 0.5 if e % 2 else 0.7, 0.05)
            continue
        if style == "bridge":
            mix.add(kit["kick"], t0, 0, 0.7, 0)
            for beat in (1, 3):
                mix.add(kit["rim"], t0 + beat * BEAT, -0.2, 0.6, 0.2)
            for e in range(8):
                mix.add(kit["tamb"], t0 + e * BEAT / 2, -0.4, 0.28 if e % 2 else 0.4, 0.1)
            continue
        full = style in ("chorus", "chorus_full")
        for beat in (0, 2):
            mix.add(kit["kick"], t0 + beat * BEAT, 0, 0.9, 0)
        if full and b % 2 == 1:
            mix.add(kit["kick"], t0 + 3.5 * BEAT, 0, 0.6, 0)
        snare = kit["snare"] if full else kit["brush"]
        for beat in (1, 3):
            if phrase_end and beat == 3:
                continue
            mix.add(snare, t0 + beat * BEAT, 0.05, 0.7 if full else 0.8, 0.2)
        for e in range(8):
            mix.add(kit["hat"], t0 + e * BEAT / 2, 0.35, 0.45 if e % 2 else 0.65, 0.05)
        if style == "chorus_full":
            for beat in (1, 3):
                mix.add(kit["tamb"], t0 + beat * BEAT, -0.45, 0.6, 0.1)
        if phrase_end:
            # a snare pickup into the next phrase
            for j in range(4):
                mix.add(kit["snare"], t0 + (3 + j / 4) * BEAT, 0.05, 0.35 + 0.12 * j, 0.2)


def reverb_ir(seconds=1.4):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    ir = np.zeros((n, 2))
    for c in range(2):
        tail = s.spectral_filter(s.noise(n, 300 + c), RATE, low=200, high=6000)
        ir[:, c] = tail * np.exp(-t / 0.32) * np.clip((t - 0.012) / 0.01, 0, 1)
        ir[:, c] /= np.sqrt(np.sum(ir[:, c] ** 2))
    return ir


def circular_reverb(wet):
    """The room, convolved round the loop so its tail at the end sounds at the start."""
    ir = reverb_ir()
    out = np.zeros_like(wet)
    for c in range(2):
        h = np.zeros(PERIOD)
        h[:len(ir)] = ir[:, c]
        out[:, c] = np.fft.irfft(np.fft.rfft(wet[:, c]) * np.fft.rfft(h), PERIOD)
    return out


# The tune sits about 4 LU under the effects (-22 LUFS) once decoded; the
# coder's low-pass takes about half a LU of it, so it is rendered that much
# louder. Its peaks stay low enough that two effects at their ceiling over it
# never reach full scale in the device's mix: -12 dBFS decoded, held half a
# dB lower here for the coder's overshoot.
LUFS = -25.5
PEAK_DB = -12.5


def circular_limit_gain(loop, ceiling):
    """The smooth gain that holds the drum peaks under the ceiling, computed round the
    loop (1 ms blocks, a 15 ms minimum then a 15 ms Hann smoothing, so no peak escapes)."""
    blk = RATE // 1000
    peaks = np.max(np.abs(loop), axis=1).reshape(-1, blk).max(axis=1)
    need = np.minimum(1.0, ceiling / np.maximum(peaks, 1e-12))
    held = need.copy()
    for k in range(1, 8):
        held = np.minimum(held, np.minimum(np.roll(need, k), np.roll(need, -k)))
    w = np.hanning(17)[1:-1]
    w /= w.sum()
    smooth = np.zeros_like(held)
    for k, wk in enumerate(w):
        smooth += wk * np.roll(held, k - len(w) // 2)
    centres = np.arange(len(smooth)) * blk + blk / 2
    pos = np.arange(len(loop))
    return np.interp(pos, centres, smooth, period=len(loop))[:, None]


def render():
    mix = Mix()
    arrange(build_form(), mix)
    loop = mix.dry + 0.5 * circular_reverb(mix.wet)
    loop -= loop.mean(axis=0)
    # The limiter takes a little off the loudest bars each time: level, limit, and
    # again. Its gain moves slowly, so the weighting is done once and the gain
    # applied to the weighted loop gives the loudness closely enough.
    weighted = s.k_weight(loop, RATE, periodic=True)
    gain = np.ones((len(loop), 1))
    for _ in range(3):
        gain *= 10 ** ((LUFS - s.weighted_loudness(weighted * gain, RATE)) / 20)
        gain *= circular_limit_gain(loop * gain, 10 ** (PEAK_DB / 20))
    loop = loop * gain
    assert np.max(np.abs(loop)) <= 10 ** (PEAK_DB / 20) * 1.001
    idx = np.arange(TOTAL) % PERIOD
    out = loop[idx]
    # the loop promise itself: the sound after the loop end is the sound after its start
    assert np.array_equal(out[LOOP_FROM + PERIOD:], out[LOOP_FROM:TOTAL - PERIOD])
    return out


def encode(x, mp3, wav=None):
    with tempfile.TemporaryDirectory() as d:
        tmp = wav or os.path.join(d, "music.wav")
        dither = s.rng(5).triangular(-1, 0, 1, x.shape) / 32768.0
        s.write_wav(tmp, x + dither, RATE)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", tmp, "-map_metadata", "-1", "-id3v2_version", "0",
                        "-write_xing", "1", "-c:a", "libmp3lame", "-b:a", "160k", "-ar", str(RATE), mp3], check=True)


def main(argv):
    out = argv[1]
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    encode(render(), out, argv[2] if len(argv) > 2 else None)


if __name__ == "__main__":
    main(sys.argv)
