"""Small numpy synthesis kit shared by the effect, music and clip generators.

Everything is deterministic: noise comes from seeded generators, so the same
sources always give the same files.
"""
import struct
import wave

import numpy as np


def seconds(n, rate):
    return np.arange(int(round(n * rate))) / rate


def rng(seed):
    return np.random.default_rng(seed)


def env_adsr(n, rate, attack=0.005, decay=0.05, sustain=0.7, release=0.05):
    """Attack-decay-sustain envelope over n samples, released at the end."""
    t = np.arange(n) / rate
    e = np.full(n, sustain, dtype=float)
    a = t < attack
    e[a] = t[a] / max(attack, 1e-9)
    d = (t >= attack) & (t < attack + decay)
    e[d] = 1.0 - (1.0 - sustain) * (t[d] - attack) / max(decay, 1e-9)
    r = t > t[-1] - release if n else a
    if n:
        e[r] *= np.clip((t[-1] - t[r]) / max(release, 1e-9), 0.0, 1.0)
    return e


def env_perc(n, rate, attack=0.002, tau=0.2):
    """Fast attack, exponential decay."""
    t = np.arange(n) / rate
    e = np.exp(-t / tau)
    a = t < attack
    e[a] *= t[a] / attack
    return e


def fade_edges(x, rate, fin=0.002, fout=0.01):
    """Short fades so a sound starts and ends on silence (no clicks)."""
    x = x.copy()
    ni = min(len(x), int(fin * rate))
    no = min(len(x), int(fout * rate))
    if ni:
        x[:ni] *= np.linspace(0.0, 1.0, ni)
    if no:
        x[-no:] *= np.linspace(1.0, 0.0, no)
    return x


def phase_of(freq, rate):
    """Running phase (radians) of a frequency track given per sample."""
    return 2 * np.pi * np.cumsum(np.asarray(freq, dtype=float)) / rate


def additive(freq, rate, n, partials, phase=None):
    """Sum of harmonics: partials is a list of (multiple, amplitude, decay_tau or None)."""
    t = np.arange(n) / rate
    if phase is None:
        ph = 2 * np.pi * freq * t
    else:
        ph = phase
    out = np.zeros(n)
    for mult, amp, tau in partials:
        p = np.sin(mult * ph)
        if tau is not None:
            p *= np.exp(-t / tau)
        out += amp * p
    return out


def spectral_filter(x, rate, low=None, high=None, slope=2):
    """Zero-phase band limit in the frequency domain (smooth Butterworth-like skirts)."""
    n = len(x)
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(n, 1.0 / rate)
    g = np.ones_like(f)
    if high is not None:
        g /= np.sqrt(1 + (f / high) ** (2 * slope))
    if low is not None:
        with np.errstate(divide="ignore"):
            g /= np.sqrt(1 + (low / np.maximum(f, 1e-6)) ** (2 * slope))
    return np.fft.irfft(spectrum * g, n)


def resonator_bank(x, rate, modes):
    """Excites decaying sinusoidal modes (freq, amp, tau) by convolving x with them."""
    n = len(x)
    t = np.arange(n) / rate
    ir = np.zeros(n)
    for f, a, tau in modes:
        ir += a * np.sin(2 * np.pi * f * t) * np.exp(-t / tau)
    m = 1 << int(np.ceil(np.log2(2 * n)))
    return np.fft.irfft(np.fft.rfft(x, m) * np.fft.rfft(ir, m), m)[:n]


def noise(n, seed):
    return rng(seed).standard_normal(n)


def active_rms(x, rate, floor_db=-30.0, window=0.02):
    """RMS over the windows within floor_db of the loudest one (the sound, not its silence)."""
    w = max(1, int(window * rate))
    k = len(x) // w
    if k == 0:
        return float(np.sqrt(np.mean(x ** 2)))
    blocks = x[: k * w].reshape(k, w)
    r = np.sqrt(np.mean(blocks ** 2, axis=1))
    top = r.max()
    keep = r >= top * 10 ** (floor_db / 20)
    return float(np.sqrt(np.mean(r[keep] ** 2)))


def k_weighting(rate):
    """The two biquads of the loudness meter's K-weighting, (b, a) each, at any rate:
    a high shelf of +4 dB above about 1.7 kHz (the head) and a 38 Hz high pass."""
    k = np.tan(np.pi * 1681.974450955533 / rate)
    q = 0.7071752369554196
    vh = 10 ** (3.999843853973347 / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf = (np.array([vh + vb * k / q + k * k, 2 * (k * k - vh), vh - vb * k / q + k * k]) / a0,
             np.array([1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]))
    k = np.tan(np.pi * 38.13547087602444 / rate)
    q = 0.5003270373238773
    a0 = 1 + k / q + k * k
    high_pass = (np.array([1.0, -2.0, 1.0]), np.array([1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0]))
    return shelf, high_pass


def k_weight(x, rate, periodic=False):
    """x (samples, or samples x channels) through the K-weighting, done in the frequency
    domain: round the loop for a periodic x, else padded so the filters' tails fit."""
    x = np.asarray(x, dtype=float)
    n = len(x)
    m = n if periodic else 1 << int(np.ceil(np.log2(n + rate)))
    w = np.exp(-2j * np.pi * np.fft.rfftfreq(m))
    h = np.ones_like(w)
    for b, a in k_weighting(rate):
        h *= (b[0] + b[1] * w + b[2] * w * w) / (a[0] + a[1] * w + a[2] * w * w)
    if x.ndim > 1:
        h = h[:, None]
    return np.fft.irfft(np.fft.rfft(x, m, axis=0) * h, m, axis=0)[:n]


def loudness(x, rate, periodic=False):
    """Integrated loudness in LUFS as the EBU R128 meter gives it (ffmpeg's ebur128
    filter): K-weighted mean square in 400 ms blocks every 100 ms, summed over the
    channels, gated at -70 LUFS and then at 10 LU under the blocks' mean. A sound
    shorter than a block is measured as one block of its own length."""
    return weighted_loudness(k_weight(x, rate, periodic), rate)


def weighted_loudness(y, rate):
    """The gated loudness of an already K-weighted y (see loudness)."""
    if y.ndim == 1:
        y = y[:, None]
    power = np.sum(y ** 2, axis=1)
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if len(power) < block:
        z = np.array([np.mean(power)])
    else:
        starts = np.arange(0, len(power) - block + 1, hop)
        cum = np.concatenate([[0.0], np.cumsum(power)])
        z = (cum[starts + block] - cum[starts]) / block
    def lufs(p):
        return -0.691 + 10 * np.log10(max(p, 1e-20))
    z = z[[lufs(p) > -70 for p in z]]
    if len(z) == 0:
        return -70.0
    gate = lufs(np.mean(z)) - 10
    return float(lufs(np.mean(z[[lufs(p) > gate for p in z]])))


def level(x, rate, rms_db=-15.0, peak_db=-3.0):
    """Scale to a common loudness, never letting the peak pass peak_db."""
    x = x - np.mean(x)
    r = active_rms(x, rate)
    p = np.max(np.abs(x))
    if p == 0:
        return x
    g = min(10 ** (rms_db / 20) / max(r, 1e-12), 10 ** (peak_db / 20) / p)
    return x * g


def to_int16(x):
    return np.round(np.clip(x, -1.0, 1.0) * 32767).astype("<i2")


def write_wav(path, x, rate):
    """16-bit PCM WAV: RIFF, 'fmt ' (16 bytes) and 'data', nothing else."""
    x = np.asarray(x)
    channels = 1 if x.ndim == 1 else x.shape[1]
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(to_int16(x).tobytes())


def read_wav(path):
    """Reads a 16-bit PCM WAV back as floats (frames x channels) and its rate."""
    with wave.open(str(path), "rb") as w:
        ch, width, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        assert width == 2
        data = np.frombuffer(w.readframes(n), dtype="<i2").astype(float) / 32768.0
    return data.reshape(-1, ch), rate


def midi_hz(m):
    return 440.0 * 2 ** ((np.asarray(m, dtype=float) - 69) / 12)


NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note_midi(name):
    """'C4', 'F#5', 'Bb3' to a MIDI number."""
    letter = name[0].upper()
    rest = name[1:]
    acc = 0
    while rest and rest[0] in "#b":
        acc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + NOTE_INDEX[letter] + acc


def riff_chunks(path):
    """The chunk ids and sizes inside a RIFF file (for the checks)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF":
        raise ValueError("not RIFF")
    size = struct.unpack("<I", data[4:8])[0]
    form = data[8:12]
    chunks = []
    pos = 12
    while pos + 8 <= min(len(data), 8 + size):
        cid = data[pos:pos + 4]
        csize = struct.unpack("<I", data[pos + 4:pos + 8])[0]
        chunks.append((cid, csize, data[pos + 8:pos + 8 + csize]))
        pos += 8 + csize + (csize & 1)
    return form, size, len(data), chunks
