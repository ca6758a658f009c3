"""Checks the generated sounds, music, clips and fonts of the runtime tree.

    check_media.py sounds DIR        the effect WAVs in DIR
    check_media.py music FILE        the background MP3 and its loop seam
    check_media.py clips DIR         the two AVI clips in DIR
    check_media.py fonts DIR         turkeys.ttf and MAIAN.TTF in DIR

Prints one line of figures per file and exits non-zero on the first fault.
"""
import json
import os
import struct
import subprocess
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import synth as s  # noqa: E402


class Fault(Exception):
    pass


def need(cond, msg):
    if not cond:
        raise Fault(msg)


def db(x):
    return 20 * np.log10(max(x, 1e-12))


# ---- effects ----------------------------------------------------------------

def ebur128_lufs(path):
    """Integrated loudness by ffmpeg's EBU R128 meter (0.1 LU steps)."""
    err = subprocess.run(["ffmpeg", "-nostats", "-hide_banner", "-i", path, "-af", "ebur128", "-f", "null", "-"],
                         check=True, capture_output=True, text=True).stderr
    summary = err[err.rindex("Summary:"):]
    return float(summary.split("I:")[1].split()[0])


def check_wav(path, rate, channels, min_s, max_s, peak_max_db=-2.9, peak_min_db=-16.0):
    need(os.path.isfile(path), f"{path}: missing")
    form, size, file_len, chunks = s.riff_chunks(path)
    need(form == b"WAVE", f"{path}: RIFF form is {form!r}, not WAVE")
    need(size + 8 == file_len, f"{path}: RIFF size {size} does not match the file ({file_len} bytes)")
    ids = {c[0]: c for c in chunks}
    need(b"fmt " in ids and b"data" in ids, f"{path}: no 'fmt ' or 'data' chunk")
    fmt = ids[b"fmt "][2]
    need(len(fmt) == 16, f"{path}: 'fmt ' is {len(fmt)} bytes, PCM wants 16")
    tag, ch, sr, bps, align, bits = struct.unpack("<HHIIHH", fmt)
    need(tag == 1, f"{path}: format tag {tag}, not PCM")
    need((ch, sr, bits) == (channels, rate, 16), f"{path}: {ch} ch {sr} Hz {bits} bit")
    need(align == ch * 2 and bps == sr * align, f"{path}: block align {align} / byte rate {bps} inconsistent")
    data = ids[b"data"][2]
    need(len(data) == ids[b"data"][1] and len(data) % align == 0, f"{path}: data chunk cut short")
    x = np.frombuffer(data, dtype="<i2").astype(float) / 32768.0
    secs = len(x) / ch / sr
    need(min_s <= secs <= max_s, f"{path}: {secs:.3f} s, expected {min_s} to {max_s} s")
    peak = np.max(np.abs(x))
    need(db(peak) <= peak_max_db, f"{path}: peak {db(peak):.2f} dBFS is too hot")
    need(db(peak) >= peak_min_db, f"{path}: peak {db(peak):.2f} dBFS is too quiet")
    dc = float(np.mean(x))
    need(abs(dc) < 0.002, f"{path}: DC offset {dc:.5f}")
    edge = max(np.max(np.abs(x[:ch])), np.max(np.abs(x[-ch:])))
    need(edge < 0.01, f"{path}: does not start and end on silence ({edge:.4f})")
    rms = s.active_rms(x[::ch], sr)
    return f"{os.path.basename(path)}: {secs:.3f} s, {sr} Hz {ch} ch 16 bit, peak {db(peak):.1f} dBFS, loudness {db(rms):.1f} dBFS, DC {dc:+.6f}"


def check_sounds(d):
    import gen_sounds
    lines = []
    for name, (_, lo, hi) in gen_sounds.EFFECTS.items():
        path = os.path.join(d, name)
        line = check_wav(path, gen_sounds.RATE, 1, lo, hi, gen_sounds.PEAK_DB + 0.1, -24.0)
        # The meter needs a 400 ms block: shorter sounds are measured by the kit's own.
        x, rate = s.read_wav(path)
        if len(x) >= 0.4 * rate:
            lufs, meter = ebur128_lufs(path), "ebur128"
        else:
            lufs, meter = s.loudness(x[:, 0], rate), "one block"
        target = gen_sounds.LUFS.get(name, gen_sounds.DEFAULT_LUFS)
        need(abs(lufs - target) <= 0.5, f"{path}: {lufs:.1f} LUFS, levelled for {target:.1f}")
        lines.append(f"{line}, {lufs:.1f} LUFS ({meter})")
    return lines


# ---- music ------------------------------------------------------------------

def ffprobe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_format", "-show_streams", "-count_frames",
                          "-of", "json", path], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def decode_pcm(path, rate, channels):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-ac", str(channels),
                          "-ar", str(rate), "-"], check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype="<f4").reshape(-1, channels).astype(float)


def seam_figures(x, rate, start, length):
    """How the loop jump from start + length back to start sounds.

    Returns (the difference between what plays after the jump and what would
    have played on, relative to the music, in dB; the high-frequency energy
    of the 6 ms round the splice against the same moment without the jump,
    in dB). A coded file is never sample-exact, so the first is near the
    coder's own noise, not minus infinity; a click would raise the second."""
    a, b = start, start + length
    w = int(1.0 * rate)
    before = x[b:b + w]          # what would play on without the jump
    after = x[a:a + w]           # what the jump brings
    diff = np.sqrt(np.mean((before - after) ** 2)) / max(np.sqrt(np.mean(after ** 2)), 1e-12)

    def hf_round_middle(y):
        hf = np.diff(y.mean(axis=1), 2)   # second difference: clicks stand out, tones do not
        m = len(y) // 2
        k = int(0.003 * rate)
        return np.sqrt(np.mean(hf[m - k:m + k] ** 2))

    spliced = np.concatenate([x[b - w:b], x[a:a + w]])
    natural = x[b - w:b + w]
    return db(diff), db(hf_round_middle(spliced) / max(hf_round_middle(natural), 1e-12))


def check_music(path, min_s=189.0, loop_from_ms=23, loop_ms=188877):
    need(os.path.isfile(path), f"{path}: missing")
    with open(path, "rb") as f:
        head = f.read(4)
    need(head[:3] == b"ID3" or (head[0] == 0xFF and (head[1] & 0xE0) == 0xE0), f"{path}: not an MP3 stream")
    info = ffprobe(path)
    st = [x for x in info["streams"] if x["codec_type"] == "audio"]
    need(len(st) == 1 and st[0]["codec_name"] == "mp3", f"{path}: expected one MP3 audio stream")
    rate = int(st[0]["sample_rate"])
    ch = int(st[0]["channels"])
    need(rate in (32000, 44100, 48000), f"{path}: {rate} Hz is not an MPEG-1 rate")
    x = decode_pcm(path, rate, ch)
    secs = len(x) / rate
    need(secs >= min_s, f"{path}: {secs:.3f} s decoded, at least {min_s} s needed")
    peak = float(np.max(np.abs(x)))
    import gen_sounds
    # The device adds the channels at full gain: the song's loudest peak and
    # two effects at their ceiling must stay under full scale together.
    effect_peak = 10 ** (gen_sounds.PEAK_DB / 20)
    need(peak + 2 * effect_peak < 0.99,
         f"{path}: decoded peak {db(peak):.2f} dBFS leaves no room for two effects at {gen_sounds.PEAK_DB} dBFS")
    lufs = ebur128_lufs(path)
    under = gen_sounds.DEFAULT_LUFS - lufs
    need(3.0 <= under <= 5.0, f"{path}: {lufs:.1f} LUFS is {under:.1f} LU under the effects, not about 4")
    start = loop_from_ms * rate // 1000
    length = loop_ms * rate // 1000
    need(start + length + rate // 2 <= len(x), f"{path}: too short for the loop seam check")
    diff_db, click_db = seam_figures(x, rate, start, length)
    need(diff_db < -12, f"{path}: the music after the loop end is not the music after its start ({diff_db:.1f} dB)")
    need(click_db < 3, f"{path}: the loop seam adds {click_db:.1f} dB of click to the music there")
    rms = np.sqrt(np.mean(x ** 2))
    return [f"{os.path.basename(path)}: {secs:.3f} s, {rate} Hz {ch} ch, {float(info['format']['bit_rate']) / 1000:.0f} kbit/s, "
            f"peak {db(peak):.1f} dBFS (with two effects at their ceiling {db(peak + 2 * effect_peak):.1f}), "
            f"RMS {db(rms):.1f} dBFS, {lufs:.1f} LUFS; seam {loop_from_ms}+{loop_ms} ms: "
            f"both sides differ by {diff_db:.1f} dB (coder noise), splice {click_db:+.1f} dB of high-frequency energy against no jump"]


# ---- clips ------------------------------------------------------------------

CLIPS = ("congratulations.avi", "gameover.avi")


def check_clip(path):
    need(os.path.isfile(path), f"{path}: missing")
    with open(path, "rb") as f:
        head = f.read(12)
    need(head[:4] == b"RIFF" and head[8:12] == b"AVI ", f"{path}: not a RIFF AVI file")
    info = ffprobe(path)
    v = [x for x in info["streams"] if x["codec_type"] == "video"]
    a = [x for x in info["streams"] if x["codec_type"] == "audio"]
    need(len(v) == 1, f"{path}: {len(v)} video streams")
    need(len(a) >= 1 and a[0]["codec_name"] == "pcm_s16le", f"{path}: the first sound track is not 16-bit PCM")
    v = v[0]
    w, h = int(v["width"]), int(v["height"])
    need(w <= 800 and h <= 600, f"{path}: {w}x{h} is larger than the screen")
    need(v["r_frame_rate"] == "30/1" and v["avg_frame_rate"] == "30/1", f"{path}: {v['r_frame_rate']} fps")
    frames = int(v["nb_read_frames"])
    secs = frames / 30
    need(3.0 <= secs <= 5.0, f"{path}: {frames} frames, {secs:.2f} s")
    # every frame must decode
    r = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "null", "-"], capture_output=True, text=True)
    need(r.returncode == 0 and not r.stderr.strip(), f"{path}: decoding errors: {r.stderr.strip()[:200]}")
    snd = decode_pcm(path, int(a[0]["sample_rate"]), int(a[0]["channels"]))
    audio_secs = len(snd) / int(a[0]["sample_rate"])
    need(abs(audio_secs - secs) < 0.1, f"{path}: sound {audio_secs:.2f} s against pictures {secs:.2f} s")
    peak = float(np.max(np.abs(snd)))
    need(-16 <= db(peak) <= -2.9, f"{path}: sound track peak {db(peak):.1f} dBFS")
    size = os.path.getsize(path)
    need(size < 4_000_000, f"{path}: {size} bytes is too big for a few seconds")
    return (f"{os.path.basename(path)}: {w}x{h}, {v['codec_name']} ({v.get('codec_tag_string', '')}), {frames} frames at 30 fps "
            f"= {secs:.2f} s, sound {a[0]['codec_name']} {a[0]['sample_rate']} Hz {a[0]['channels']} ch "
            f"{audio_secs:.2f} s peak {db(peak):.1f} dBFS, {size // 1024} KiB")


def check_clips(d):
    return [check_clip(os.path.join(d, c)) for c in CLIPS]


# ---- fonts ------------------------------------------------------------------

def font_names(path):
    from fontTools.ttLib import TTFont
    f = TTFont(path)
    names = {}
    for r in f["name"].names:
        if r.platformID == 3 and r.langID == 0x409:
            names[r.nameID] = r.toUnicode()
    return f, names


def check_font(path, family, licence):
    need(os.path.isfile(path), f"{path}: missing")
    with open(path, "rb") as fh:
        tag = fh.read(4)
    need(tag == b"\x00\x01\x00\x00", f"{path}: not a TrueType (glyf) font")
    f, names = font_names(path)
    need("glyf" in f and "CFF " not in f, f"{path}: no TrueType outlines")
    need(names.get(1) == family and names.get(16, family) == family, f"{path}: family {names.get(1)!r}")
    need(names.get(4, "").startswith(family), f"{path}: full name {names.get(4)!r}")
    need(" " not in names.get(6, " "), f"{path}: PostScript name {names.get(6)!r}")
    cmap = f.getBestCmap()
    for ch in "0123456789.£ABCabc?!":
        need(ord(ch) in cmap, f"{path}: no glyph for {ch!r}")
    fc = subprocess.run(["fc-scan", "--format", "%{family}\n", path], check=True, capture_output=True,
                        text=True).stdout.split("\n")[0]
    need(fc == family, f"{path}: fontconfig sees the family {fc!r}")
    need(os.path.isfile(licence) and os.path.getsize(licence) > 500, f"{licence}: missing licence")
    return f"{os.path.basename(path)}: family {fc!r}, full name {names.get(4)!r}, {len(f.getGlyphOrder())} glyphs, licence {os.path.basename(licence)}"


def check_fonts(d):
    return [check_font(os.path.join(d, "turkeys.ttf"), "Turkey Sandwich", os.path.join(d, "turkeys.LICENSE.txt")),
            check_font(os.path.join(d, "MAIAN.TTF"), "Maltkiln Sans", os.path.join(d, "MAIAN.LICENSE.txt"))]


def main(argv):
    kinds = {"sounds": check_sounds, "music": check_music, "clips": check_clips, "fonts": check_fonts}
    if len(argv) != 3 or argv[1] not in kinds:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        for line in kinds[argv[1]](argv[2]):
            print("check: " + line)
    except Fault as e:
        print(f"check failed: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
