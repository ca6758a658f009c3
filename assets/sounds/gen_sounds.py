"""Makes the machine's sound effects: gen_sounds.py OUTDIR [NAME...]

Each effect is synthesised here (numpy), the spoken lines by espeak-ng.
All are 16-bit PCM mono at 44.1 kHz, levelled to a common loudness (EBU R128)
with the peaks kept at or below -9 dBFS.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import synth as s  # noqa: E402

RATE = 44100
# The team's "Heave!" starts this long after the voice that says a man is lost.
LEFT_UN_SECONDS = 0.5


def t_of(dur):
    return s.seconds(dur, RATE)


def place(buf, x, at):
    """Adds x into buf starting at time `at` seconds (grows nothing: cut at the end)."""
    i = int(round(at * RATE))
    n = min(len(x), len(buf) - i)
    if n > 0:
        buf[i:i + n] += x[:n]
    return buf


# ---- instruments -------------------------------------------------------------

def bell(freq, dur, bright=1.0):
    """Glockenspiel-like bar: inharmonic partials, the high ones dying first."""
    n = int(dur * RATE)
    parts = [(1.0, 1.0, 0.9 * dur), (2.76, 0.45 * bright, 0.25 * dur),
             (5.40, 0.22 * bright, 0.10 * dur), (8.93, 0.10 * bright, 0.05 * dur)]
    x = s.additive(freq, RATE, n, parts)
    return s.fade_edges(x * s.env_perc(n, RATE, 0.001, 10.0), RATE, 0.001, 0.02)


def pluck(freq, dur):
    n = int(dur * RATE)
    parts = [(k, 1.0 / k, 0.35 * dur / k ** 0.7) for k in range(1, 9)]
    return s.fade_edges(s.additive(freq, RATE, n, parts) * s.env_perc(n, RATE, 0.002, 10.0), RATE)


def brass(freq, dur, cutoff=(400.0, 3000.0, 1500.0), vibrato=0.0, glide=None, seed=0):
    """Harmonic tone whose brightness follows a cutoff envelope (start, peak, end)."""
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    f0 = np.full(n, float(freq))
    if glide is not None:
        f0 = freq * (glide / freq) ** (t / dur)
    if vibrato:
        f0 = f0 * (1 + vibrato * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.15, 0, 1))
    ph = s.phase_of(f0, RATE)
    a, p, e = cutoff
    rise = np.clip(t / 0.04, 0, 1)
    fc = np.where(t < 0.04, a + (p - a) * rise, p + (e - p) * np.clip((t - 0.04) / max(dur - 0.04, 1e-3), 0, 1))
    x = np.zeros(n)
    for k in range(1, 16):
        g = 1.0 / (1.0 + (k * f0 / fc) ** 4)
        x += g * np.sin(k * ph) / k ** 0.6
    env = s.env_adsr(n, RATE, 0.015, 0.08, 0.8, 0.06)
    return x * env


def vowel(f0_track, formants, seed=0, breath=0.05):
    """A sung or shouted vowel: glottal pulses through formant resonators."""
    n = len(f0_track)
    ph = np.cumsum(f0_track) / RATE
    # band-limited sawtooth-like glottal source
    src = np.zeros(n)
    for k in range(1, 30):
        mask = k * f0_track < RATE / 2.2
        src += mask * np.sin(2 * np.pi * k * ph) / k
    src += breath * s.noise(n, seed)
    modes = [(f, a, 1.0 / (np.pi * bw)) for f, a, bw in formants]
    return s.resonator_bank(src, RATE, modes)


def speak(text, voice="en-gb-x-gbclan", speed=160, pitch=55, amp=120):
    """espeak-ng speech resampled to our rate."""
    with tempfile.TemporaryDirectory() as d:
        raw = os.path.join(d, "raw.wav")
        out = os.path.join(d, "out.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-a", str(amp),
                        "-w", raw, text], check=True)
        subprocess.run(["sox", "-R", "-D", raw, "-r", str(RATE), "-b", "16", out, "gain", "-3", "silence", "1", "0.01", "0.5%",
                        "reverse", "silence", "1", "0.01", "0.5%", "reverse"], check=True)
        x, _ = s.read_wav(out)
    return x[:, 0]


def creak(dur, rate_from, rate_to, seed, modes=((320, 1.0, 0.02), (690, 0.7, 0.015), (1150, 0.5, 0.01), (1830, 0.3, 0.008))):
    """Rope and timber under load: stick-slip clicks through wooden resonances."""
    n = int(dur * RATE)
    g = s.rng(seed)
    imp = np.zeros(n)
    tpos = 0.0
    while tpos < dur:
        frac = tpos / dur
        rate = rate_from + (rate_to - rate_from) * frac
        i = int(tpos * RATE)
        if i < n:
            imp[i] = 0.6 + 0.4 * g.random()
        tpos += (1.0 / rate) * (0.8 + 0.4 * g.random())
    return s.fade_edges(s.resonator_bank(imp, RATE, list(modes)), RATE, 0.001, 0.03)


def clatter(dur, count, seed, start=0.0):
    """Small rocks and grit bouncing: scattered bright ticks."""
    n = int(dur * RATE)
    g = s.rng(seed)
    out = np.zeros(n)
    for _ in range(count):
        at = start + g.random() * (dur - start) * 0.8
        f = 1800 + 3500 * g.random()
        tick = s.resonator_bank(np.r_[1.0, np.zeros(int(0.04 * RATE))], RATE,
                                [(f, 1.0, 0.008), (f * 1.7, 0.5, 0.005)])
        amp = (0.3 + 0.7 * g.random()) * np.exp(-(at - start) / (0.5 * dur))
        place(out, amp * tick, at)
    return out


# ---- the effects ---------------------------------------------------------------

def press():
    # A soft, woody pop: short enough to be heard on every touch without tiring.
    dur = 0.11
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    f = 700 + 800 * np.exp(-t / 0.012)
    x = np.sin(s.phase_of(f, RATE)) * s.env_perc(n, RATE, 0.001, 0.022)
    x += 0.35 * np.sin(2 * s.phase_of(f, RATE)) * s.env_perc(n, RATE, 0.001, 0.01)
    click = s.spectral_filter(s.noise(n, 51), RATE, low=2000, high=6000) * s.env_perc(n, RATE, 0.0005, 0.002)
    return s.fade_edges(x + 0.4 * click, RATE, 0.0005, 0.02)


def correct_chime():
    # Ascending G major arpeggio on bells, the top note left to ring.
    out = np.zeros(int(1.0 * RATE))
    for i, m in enumerate(["G5", "B5", "D6", "G6"]):
        place(out, (0.8 if i < 3 else 1.0) * bell(s.midi_hz(s.note_midi(m)), 0.85 - 0.1 * i), 0.07 * i)
    return out


def correct_fanfare():
    # "Ta-daa!" on brass: a short C major chord, then a long one with the octave on top.
    out = np.zeros(int(1.05 * RATE))
    for m in ["C4", "E4", "G4", "C5"]:
        place(out, 0.3 * brass(s.midi_hz(s.note_midi(m)), 0.13, (600, 3500, 2500)), 0.0)
    for m in ["C4", "G4", "E5", "C5", "G5"]:
        place(out, 0.3 * brass(s.midi_hz(s.note_midi(m)), 0.85, (500, 4000, 1200), vibrato=0.006), 0.17)
    return s.fade_edges(out, RATE)


def correct_run():
    # A quick pentatonic run up on plucked strings, with a bell to finish.
    out = np.zeros(int(1.0 * RATE))
    notes = ["C5", "D5", "E5", "G5", "A5", "C6"]
    for i, m in enumerate(notes):
        place(out, 0.7 * pluck(s.midi_hz(s.note_midi(m)), 0.5), 0.055 * i)
    place(out, 0.6 * bell(s.midi_hz(s.note_midi("C7")), 0.6, 0.6), 0.055 * len(notes))
    place(out, 0.5 * pluck(s.midi_hz(s.note_midi("E6")), 0.6), 0.055 * len(notes))
    return s.fade_edges(out, RATE)


def wrong_trombone():
    # Two drooping trombone notes, the second one wah-ing down.
    out = np.zeros(int(1.0 * RATE))
    place(out, brass(s.midi_hz(s.note_midi("A3")), 0.26, (300, 1600, 900)), 0.0)
    n = int(0.7 * RATE)
    t = np.arange(n) / RATE
    x = brass(s.midi_hz(s.note_midi("G#3")), 0.7, (300, 1400, 500), vibrato=0.02,
              glide=s.midi_hz(s.note_midi("G3")) * 0.94)
    # the "wah": the bell of the horn opened and closed twice
    x *= 0.6 + 0.4 * np.abs(np.sin(np.pi * t / 0.35))
    place(out, x, 0.28)
    return s.fade_edges(out, RATE)


def wrong_buzzer():
    # The quiz-show buzzer: two detuned square-ish tones beating together.
    dur = 0.6
    n = int(dur * RATE)
    x = np.zeros(n)
    for f in (98.0, 103.5):
        x += s.additive(f, RATE, n, [(k, 1.0 / k, None) for k in range(1, 26, 2)])
    x = s.spectral_filter(x, RATE, low=80, high=2500)
    return s.fade_edges(x * s.env_adsr(n, RATE, 0.005, 0.05, 0.85, 0.05), RATE)


def wrong_slide():
    # A clarinet-like "bwoooop" sliding down with a wobble: the cartoon let-down.
    dur = 0.8
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    f0 = 330 * (90 / 330) ** (t / dur) * (1 + 0.03 * np.sin(2 * np.pi * 7 * t))
    ph = s.phase_of(f0, RATE)
    x = sum(np.sin(k * ph) / k for k in (1, 3, 5, 7, 9))
    x *= s.env_adsr(n, RATE, 0.01, 0.1, 0.8, 0.15)
    return s.fade_edges(x, RATE)


def left_one():
    # The cheeky voice at the bar when an answer costs a man. The team's
    # "Heave!" follows half a second after it starts, so the line is said
    # quickly and is gone, room and all, by then.
    x = speak("Overboard!", voice="en-gb-x-gbclan", speed=230, pitch=62)
    # a touch of room so it sounds like a pub, not a telephone
    room = np.zeros(min(len(x) + int(0.03 * RATE), int(LEFT_UN_SECONDS * RATE)))
    place(room, x, 0.0)
    for d, a in ((0.013, 0.16), (0.021, 0.11), (0.029, 0.07)):
        place(room, a * x, d)
    return s.fade_edges(room, RATE, 0.002, 0.06)


def glass_down():
    # A pint set down on the bar: a wooden knock, the glass's ring and a little bounce.
    dur = 0.8
    n = int(dur * RATE)
    tt = np.arange(n) / RATE
    out = np.zeros(n)
    # the bar top: a low knock that settles from 210 to 150 Hz, with the
    # board's own higher modes so a small speaker still hears it
    knock = np.sin(s.phase_of(150 + 60 * np.exp(-tt / 0.02), RATE)) * s.env_perc(n, RATE, 0.001, 0.03)
    out += 0.45 * knock
    wood = np.zeros(n)
    wood[0] = 1.0
    out += 0.5 * s.resonator_bank(wood, RATE, [(420, 1.0, 0.018), (760, 0.7, 0.012), (1240, 0.4, 0.008)])
    modes = [(1870, 0.6, 0.25), (3310, 0.45, 0.18), (4620, 0.3, 0.12), (6150, 0.2, 0.08), (2480, 0.25, 0.2)]
    hit = np.zeros(n)
    hit[0] = 1.0
    hit[int(0.065 * RATE)] = 0.35
    hit[int(0.105 * RATE)] = 0.12
    out += 0.3 * s.resonator_bank(hit, RATE, modes)
    slosh = s.spectral_filter(s.noise(n, 32), RATE, low=250, high=1400)
    out += 0.08 * slosh * np.exp(-tt / 0.15) * (1 + np.sin(2 * np.pi * 11 * tt)) * np.clip(tt / 0.03, 0, 1)
    return s.fade_edges(out, RATE)


def team_groan(dur, f_from, f_to, seed):
    """Several men straining together on an 'uh' vowel."""
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    g = s.rng(seed)
    for i, base in enumerate((1.0, 1.19, 0.84)):
        jitter = 1 + 0.015 * np.sin(2 * np.pi * (4 + g.random() * 3) * t + g.random() * 6)
        f0 = base * (f_from + (f_to - f_from) * t / dur) * jitter
        v = vowel(f0, [(620, 1.0, 90), (1080, 0.5, 110), (2450, 0.2, 160)], seed=seed + i, breath=0.3)
        out += v * (0.8 + 0.2 * np.sin(2 * np.pi * 0.7 * t + i))
    return out


def strain():
    # The whole team takes the strain: a swelling groan over a creaking rope.
    dur = 1.7
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    swell = np.clip(t / 0.5, 0, 1) ** 1.5
    groan = team_groan(dur, 105, 135, 46)
    groan = groan / np.max(np.abs(groan))
    rope = creak(dur, 18, 55, 460)
    rope = rope / np.max(np.abs(rope))
    x = swell * (0.75 * groan + 0.55 * rope)
    return s.fade_edges(x, RATE, 0.01, 0.25)


def heave():
    # "Heave!" shouted by the team, a few voices a moment apart, and the rope taking it.
    voices = [("en-gb-x-gbclan", 48, 0.0), ("en-gb", 35, 0.018), ("en-gb-scotland", 58, 0.031),
              ("en-gb-x-gbcwmd", 42, 0.012)]
    parts = []
    for v, p, d in voices:
        parts.append((speak("Heave!", voice=v, speed=150, pitch=p, amp=140), d))
    n = max(len(x) + int(d * RATE) for x, d in parts) + int(0.25 * RATE)
    out = np.zeros(n)
    for x, d in parts:
        place(out, 0.5 * x / np.max(np.abs(x)), d)
    rope = creak(0.5, 40, 90, 470)
    place(out, 0.3 * rope / np.max(np.abs(rope)), 0.1)
    return s.fade_edges(out, RATE)


def fall_whistle():
    # The cartoon slide whistle, high to low, with a bit of breath in it.
    dur = 0.75
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    f0 = 1900 * (380 / 1900) ** ((t / dur) ** 1.3) * (1 + 0.01 * np.sin(2 * np.pi * 6 * t))
    x = np.sin(s.phase_of(f0, RATE)) + 0.08 * np.sin(2 * s.phase_of(f0, RATE))
    breath = s.spectral_filter(s.noise(n, 48), RATE, low=1500, high=5000)
    x = (x + 0.05 * breath) * s.env_adsr(n, RATE, 0.02, 0.05, 0.9, 0.12)
    return s.fade_edges(x, RATE)


def fall_yell():
    # A man's "Aaaah!" dropping away into the chasm.
    dur = 0.85
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    f0 = 310 * (150 / 310) ** (t / dur) * (1 + 0.02 * np.sin(2 * np.pi * 6.5 * t))
    x = vowel(f0, [(800, 1.0, 80), (1250, 0.6, 100), (2600, 0.25, 150)], seed=49, breath=0.15)
    x = x / np.max(np.abs(x))
    x *= s.env_adsr(n, RATE, 0.03, 0.1, 0.9, 0.1) * np.exp(-t / 0.6)
    return s.fade_edges(x, RATE)


def fall_rocks():
    # A warbling whistle down, with rocks breaking away from the edge.
    dur = 0.8
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    f0 = 1500 * (300 / 1500) ** (t / dur) * (1 + 0.04 * np.sin(2 * np.pi * 9 * t))
    x = np.sin(s.phase_of(f0, RATE)) * s.env_adsr(n, RATE, 0.02, 0.05, 0.8, 0.15)
    rocks = clatter(dur, 14, 50)
    return s.fade_edges(0.7 * x + 0.6 * rocks / np.max(np.abs(rocks)), RATE)


def thump():
    # Landing far below: a body thud on hard ground, a puff of dust, gravel
    # and a few stones after. The thud's weight is in its 150-800 Hz body,
    # not in the deep boom alone, so that a cabinet's small speaker plays it.
    dur = 0.7
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    f = 55 + 45 * np.exp(-t / 0.04)
    boom = np.sin(s.phase_of(f, RATE)) * s.env_perc(n, RATE, 0.002, 0.09)
    hit = np.zeros(n)
    hit[0] = 1.0
    hit[int(0.012 * RATE)] = 0.4
    body = s.resonator_bank(hit, RATE, [(190, 1.0, 0.05), (310, 0.8, 0.035), (470, 0.6, 0.025), (720, 0.35, 0.015)])
    puff = s.spectral_filter(s.noise(n, 52), RATE, low=150, high=900) * s.env_perc(n, RATE, 0.002, 0.07)
    gravel = s.spectral_filter(s.noise(n, 53), RATE, low=1200, high=5000) * s.env_perc(n, RATE, 0.004, 0.05)
    stones = clatter(dur, 8, 520, start=0.07)

    def unit(y):
        return y / np.max(np.abs(y))
    x = 0.3 * unit(boom) + 0.8 * unit(body) + 0.45 * unit(puff) + 0.12 * unit(gravel) + 0.22 * unit(stones)
    return s.fade_edges(x, RATE, 0.001, 0.05)


def bike():
    # The prize rolls in on a freewheel ticking round, then a bicycle bell: ring-ring!
    dur = 1.1
    n = int(dur * RATE)
    out = np.zeros(n)
    tpos, rate = 0.0, 14.0
    while tpos < 0.5:
        tick = s.resonator_bank(np.r_[1.0, np.zeros(int(0.02 * RATE))], RATE,
                                [(3200, 1.0, 0.004), (5100, 0.6, 0.003)])
        place(out, 0.25 * tick, tpos)
        tpos += 1.0 / rate
        rate = min(rate * 1.12, 40.0)
    ring = np.zeros(n)
    for at in (0.5, 0.56, 0.72, 0.78):
        ring[int(at * RATE)] = 1.0
    modes = [(2900, 0.8, 0.35), (3010, 0.6, 0.33), (5650, 0.3, 0.15), (7900, 0.12, 0.08)]
    out += 0.18 * s.resonator_bank(ring, RATE, modes)
    return s.fade_edges(out, RATE)


# File name under sounds/, the generator, and the length range (seconds) the checks expect.
EFFECTS = {
    "Press.wav": (press, 0.05, 0.3),
    "Correct2.wav": (correct_chime, 0.4, 1.5),
    "Correct3.wav": (correct_fanfare, 0.4, 1.5),
    "Correct4.wav": (correct_run, 0.4, 1.5),
    "InCorrect2.wav": (wrong_trombone, 0.4, 1.5),
    "InCorrect3.wav": (wrong_buzzer, 0.3, 1.5),
    "InCorrect4.wav": (wrong_slide, 0.4, 1.5),
    "LeftUn.wav": (left_one, 0.3, LEFT_UN_SECONDS),
    "GlassDown.wav": (glass_down, 0.3, 1.2),
    "Strain.wav": (strain, 1.0, 2.5),
    "Heave.wav": (heave, 0.3, 1.2),
    "Fall.wav": (fall_whistle, 0.4, 1.2),
    "Fall2.wav": (fall_yell, 0.4, 1.2),
    "Fall3.wav": (fall_rocks, 0.4, 1.2),
    "Thump.wav": (thump, 0.3, 1.0),
    "Bike.wav": (bike, 0.6, 1.5),
}

# Integrated loudness (EBU R128, of the mono file) every effect is levelled
# to; the button press sits a little lower. The peak ceiling leaves the mix
# its headroom: the device adds the channels at full gain, and two effects
# at the ceiling over the music's loudest peak (-12 dBFS) still stay under
# full scale.
LUFS = {"Press.wav": -24.0}
DEFAULT_LUFS = -22.0
PEAK_DB = -9.0


# Knocks, thuds and shouts are peaky: a gentle soft clip of their peaks
# lets them sit as loud as the tonal stings without passing the peak limit.
DRIVE = {"GlassDown.wav": 3.0, "Thump.wav": 2.5, "LeftUn.wav": 1.8, "Heave.wav": 1.8}


def make(name):
    fn = EFFECTS[name][0]
    x = fn()
    x = x - np.mean(x)
    if name in DRIVE:
        k = DRIVE[name]
        x = np.tanh(k * x / np.max(np.abs(x))) / np.tanh(k)
    target = LUFS.get(name, DEFAULT_LUFS)
    ceiling = 10 ** (PEAK_DB / 20)
    x = x * 10 ** ((target - s.loudness(x, RATE)) / 20)
    # A sound whose peaks still stand above the ceiling at that loudness has
    # them rounded off above half the ceiling (the rest is untouched) and is
    # levelled again; a few passes settle it.
    knee = ceiling / 2
    for _ in range(8):
        if np.max(np.abs(x)) <= ceiling:
            break
        over = np.maximum(np.abs(x) - knee, 0)
        x = np.sign(x) * (np.minimum(np.abs(x), knee) + knee * np.tanh(over / knee))
        x = x * 10 ** ((target - s.loudness(x, RATE)) / 20)
    # The rounding is lopsided on a lopsided wave: take the offset it left out
    # where the sound is, so the ends stay silent.
    w = np.convolve(np.abs(x), np.ones(RATE // 100), "same")
    x = x - w * (np.sum(x) / np.sum(w))
    x = x * min(1.0, ceiling / np.max(np.abs(x)))
    return s.fade_edges(x, RATE, 0.0005, 0.003)


def main(argv):
    out = argv[1]
    names = argv[2:] or list(EFFECTS)
    os.makedirs(out, exist_ok=True)
    for name in names:
        s.write_wav(os.path.join(out, name), make(name), RATE)


if __name__ == "__main__":
    main(sys.argv)
