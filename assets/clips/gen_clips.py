"""Animates and encodes the two end-of-game clips: gen_clips.py LAYOUT_JSON OUTDIR [NAME...]

Both are drawn in the contest's own world with the picture generator's
sprites (the sky, hills, chasm and cliffs, the men, rope and clouds of
assets/pictures/scene.py), placed where the game's layout tables put
them and drawn in the order the game draws the contest.

congratulations.avi: our three men let the rope drop and jump for joy on
    their cliff top, our flag runs up on the emptied far cliff, the
    "CONGRATULATIONS!" board flies in where the game's banners stand, stars
    burst from it and confetti showers down; to a fanfare and a cheering bar.
gameover.avi: takes up where the game's fall of our last man leaves the
    band (our cliff empty, our rope end loose, their three leaning on the
    rope, the dust settled), holds it while the game crosses into the clip,
    then they let the rope drop into the chasm and jump for joy, the world
    darkens and the "GAME OVER" board drops in and bounces; to the rope's
    slap, their cheering and clapping and a sad trombone.

Both: 800 x 600, 30 frames a second, 4 seconds, MPEG-4 video (XVID tag) and a
16-bit PCM stereo sound track at 44.1 kHz in an AVI file, made with ffmpeg.
"""
import math
import multiprocessing
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sounds"))
sys.path.insert(0, os.path.join(HERE, "..", "pictures"))
import synth as s  # noqa: E402
import gen_sounds as fx  # noqa: E402
import contest_stage as stage  # noqa: E402
import layout  # noqa: E402
import ui  # noqa: E402
from art import Canvas, INK  # noqa: E402
from screen import Screen  # noqa: E402

W, H = 800, 600
FPS = 30
SECONDS = 4
FRAMES = FPS * SECONDS
RATE = fx.RATE

# the clouds drift as the contest's do: a pixel every 60 and every 120 ms
CLOUD_STEP_MS = (60, 120)


# ---- the contest's world --------------------------------------------------------------

def world(p, lay, t):
    """The background and the drifting clouds at t seconds."""
    sc = Screen()
    sc.blit(p['Main'])
    for name, start, step in (('Cloud1', lay['CLOUD1_START'], CLOUD_STEP_MS[0]),
                              ('Cloud3', lay['CLOUD3_START'], CLOUD_STEP_MS[1])):
        sc.sprite(p[name], start[0] - int(t * 1000 / step), start[1])
    return sc


def turned(sc, img, x, y, angle, frames=1, frame=0, fade=0.0):
    """A sprite frame whose top left is (x, y), turned clockwise by angle
    degrees about its centre (premultiplied, so its edges stay clean)."""
    fh = img.shape[0] // frames
    f = img[frame * fh:(frame + 1) * fh]
    h, w = f.shape[:2]
    im = Image.fromarray(f, 'RGBA').convert('RGBa').rotate(-angle, resample=Image.BILINEAR, expand=True)
    r = np.asarray(im.convert('RGBA'))
    sc.sprite(r, int(round(x + w / 2 - r.shape[1] / 2)), int(round(y + h / 2 - r.shape[0] / 2)), fade=fade)


def board(sc, img, centre, scale=1.0):
    """One of the game's banner boards, scaled about its centre."""
    h, w = img.shape[:2]
    sc.sprite(img, int(round(centre[0] - w * scale / 2)), int(round(centre[1] - h * scale / 2)), scale=scale)


def banner_centre(lay, banner):
    h, w = banner.shape[:2]
    return lay['BANNER_POS'][0] + w // 2, lay['BANNER_POS'][1] + h // 2


def star(d, x, y, r, col, rot):
    pts = []
    for k in range(10):
        rr = r if k % 2 == 0 else r * 0.45
        a = rot + k * math.pi / 5
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    d.polygon(pts, fill=col, outline=INK[:3])


# ---- congratulations ----------------------------------------------------------------------

# the winner's frame's confetti colours
CONFETTI_COLOURS = [(236, 60, 50), (255, 210, 40), (60, 160, 240), (90, 200, 90), (255, 255, 255)]
LET_GO_T = 0.3
ROPE_DROP = 8             # from the fists to the grass
FLAG_X, FLAG_FOOT, FLAG_TOP = 700, 204, 90   # where the winner's frame plants it
FLAG_UP = (0.9, 1.7)
ROPE_PIVOT_X = 246        # the lip of our cliff, where the dropped rope hangs from
ROPE_HANG = 84


def hanging_rope(sc, p, y, angle):
    """The main rope, its top at y, hanging from the lip of our cliff, turned
    down by angle degrees about its end there."""
    rope = p['Rope']
    h, w = rope.shape[0] // 2, rope.shape[1]
    py = y + h // 2
    a = math.radians(angle)
    cx, cy = ROPE_PIVOT_X + w / 2 * math.cos(a), py + w / 2 * math.sin(a)
    turned(sc, rope, cx - w / 2, cy - h / 2, angle, 2, 0)


def flag_sprite(lowered):
    """Our flag on its pole, as a sprite whose top left is (FLAG_X - 10, FLAG_TOP - 10)."""
    c = Canvas(90, FLAG_FOOT - FLAG_TOP + 14, 2)
    ui.team_flag(c, 10, FLAG_FOOT - FLAG_TOP + 10, 10, lowered)
    return c.done()


def congratulations_frames(lay):
    p = stage.parts()
    g = s.rng(9001)
    n_conf = 160
    conf = dict(x=g.uniform(-40, W + 40, n_conf), y=g.uniform(-700, -10, n_conf), vy=g.uniform(2.5, 6.0, n_conf),
                sway=g.uniform(0.5, 2.0, n_conf), ph=g.uniform(0, 6.3, n_conf), spin=g.uniform(-12, 12, n_conf),
                size=g.uniform(4, 7, n_conf), col=g.integers(0, len(CONFETTI_COLOURS), n_conf))
    stars = [(g.uniform(0, 2 * math.pi), g.uniform(6, 14)) for _ in range(18)]
    banner = ui.banner('CONGRATULATIONS!', 'Well pulled! The prize is yours', ui.REDS)
    bx, by = banner_centre(lay, banner)
    flags = {}
    flag_run = FLAG_FOOT - FLAG_TOP - 56
    men = lay['PlayerPos']
    cheer = p['GoodGeezerCheer']
    for f in range(FRAMES):
        t = f / FPS
        sc = world(p, lay, t)
        if t < LET_GO_T:
            # the band as the last of them has gone: our men on the rope, theirs lying loose
            stage.main_rope(sc, p, lay, 0)
            stage.loose_rope_end(sc, p, lay['LOOSE_OPPONENT_ROPE_END'])
            stage.team(sc, p, lay, True, len(men), men, 0)
        else:
            # let go, the pieces drop on the grass
            k = min(1.0, (t - LET_GO_T) / 0.15)
            dy = int(ROPE_DROP * k * k)
            loose, piece = lay['LOOSE_OPPONENT_ROPE_END'], lay['PLAYER_ROPE_PIECE_OFFSET']
            stage.loose_rope_end(sc, p, (loose[0], loose[1] + dy))
            for x, y in men[:-1]:
                sc.sprite(p['RopeBits'], x + piece[0], y + piece[1] + dy, 2, stage.PLAYER_PIECE_FRAME)
        # our flag run up the pole on their cliff
        k = min(1.0, max(0.0, (t - FLAG_UP[0]) / (FLAG_UP[1] - FLAG_UP[0])))
        lowered = int(round(flag_run * (1 - k) ** 1.5))
        if lowered not in flags:
            flags[lowered] = flag_sprite(lowered)
        sc.sprite(flags[lowered], FLAG_X - 10, FLAG_TOP - 10)
        stage.cliffs(sc, p, lay)
        if t >= LET_GO_T:
            # the rope over the chasm swings down over our edge and dangles;
            # our men jump for joy out of step, arms flung up, feet on the grass
            u = t - LET_GO_T
            hang = min(100.0, ROPE_HANG * (1 - math.exp(-5 * u) * math.cos(7 * u)))
            hanging_rope(sc, p, lay['ROPE_POS'][1] + ROPE_DROP, hang)
            for i, (x, y) in enumerate(men):
                phase = (t - LET_GO_T) * 2.4 + i * 0.33
                hop = abs(math.sin(phase * math.pi)) * 26
                tilt = 8 * math.sin(phase * math.pi * 0.5 + i)
                turned(sc, cheer, x - 2, y + 98 - 88 - hop, tilt)
        # confetti falling and fluttering
        im = Image.fromarray(sc.px)
        d = ImageDraw.Draw(im)
        for j in range(n_conf):
            cy = conf["y"][j] + conf["vy"][j] * f
            if cy < -20 or cy > H + 20:
                continue
            cx = conf["x"][j] + 20 * math.sin(conf["ph"][j] + t * conf["sway"][j] * 3)
            a = conf["spin"][j] * f * math.pi / 180
            w, h2 = conf["size"][j], conf["size"][j] * 0.5 * abs(math.cos(a * 1.7)) + 1
            pts = [(cx + math.cos(a) * dx - math.sin(a) * dy_, cy + math.sin(a) * dx + math.cos(a) * dy_)
                   for dx, dy_ in ((-w, -h2), (w, -h2), (w, h2), (-w, h2))]
            d.polygon(pts, fill=CONFETTI_COLOURS[conf["col"][j]], outline=INK[:3])
        sc.px = np.asarray(im).copy()
        # the board flies in, overshoots and settles where the game's banners stand, then breathes
        if t >= 0.2:
            if t < 0.75:
                k = (t - 0.2) / 0.55
                scale = 0.2 + 0.8 * (1 - (1 - k) ** 3) + 0.18 * math.sin(k * math.pi)
            else:
                scale = 1.0 + 0.02 * math.sin((t - 0.75) * 5)
            board(sc, banner, (bx, by), scale)
        if 0.25 <= t <= 1.6:
            k = (t - 0.25) / 1.35
            im = Image.fromarray(sc.px)
            d = ImageDraw.Draw(im)
            for a, sz in stars:
                r = 60 + 380 * k
                star(d, bx + r * math.cos(a), by + r * math.sin(a) * 0.6, sz * (1 - 0.5 * k), (255, 226, 90), a + t * 4)
            sc.px = np.asarray(im).copy()
        yield sc.px

def congratulations_sound():
    n = SECONDS * RATE
    out = np.zeros((n, 2))

    def put(x, at, pan=0.0, gain=1.0):
        i = int(at * RATE)
        m = min(len(x), n - i)
        g = (math.cos((pan + 1) * math.pi / 4), math.sin((pan + 1) * math.pi / 4))
        out[i:i + m, 0] += x[:m] * g[0] * gain
        out[i:i + m, 1] += x[:m] * g[1] * gain

    # fanfare: ta-ta-ta-taaa on brass in G
    hz = lambda m: float(s.midi_hz(s.note_midi(m)))  # noqa: E731
    for at, dur, notes in ((0.15, 0.14, ["D4", "G4", "B4"]), (0.32, 0.14, ["D4", "G4", "B4"]),
                           (0.49, 0.14, ["D4", "G4", "B4"]), (0.66, 1.4, ["G3", "D4", "G4", "B4", "D5"])):
        for k, m in enumerate(notes):
            put(fx.brass(hz(m), dur, (600, 4200, 1500), vibrato=0.006 if dur > 1 else 0), at, -0.3 + 0.15 * k, 0.22)
    # party poppers as the stars burst
    for at, pan in ((0.25, -0.6), (0.3, 0.6), (0.42, 0.1)):
        pop = s.spectral_filter(s.noise(int(0.08 * RATE), int(at * 100)), RATE, low=800, high=9000)
        put(pop * s.env_perc(len(pop), RATE, 0.0005, 0.012), at, pan, 0.5)
    # the bar cheering: a crowd of voices and clapping
    g = s.rng(4242)
    voices = ["en-gb", "en-gb-x-gbclan", "en-gb-scotland", "en-gb-x-gbcwmd", "en-gb-x-rp"]
    for k in range(10):
        word = ["Hooray!", "Yay!", "Woo!", "Hooray!", "Get in!"][k % 5]
        v = fx.speak(word, voice=voices[k % len(voices)], speed=int(g.uniform(130, 170)), pitch=int(g.uniform(30, 80)))
        put(v / np.max(np.abs(v)), 0.9 + g.uniform(0, 1.2), g.uniform(-0.8, 0.8), 0.16)
    crowd = s.spectral_filter(s.noise(n, 77), RATE, low=300, high=3500)
    tt = np.arange(n) / RATE
    swell = np.clip((tt - 0.8) / 0.6, 0, 1) * np.clip((SECONDS - tt) / 0.8, 0, 1)
    put(crowd / np.std(crowd) * swell * (0.8 + 0.2 * np.sin(2 * np.pi * 1.3 * tt)), 0.0, 0.0, 0.035)
    claps = np.zeros(n)
    for _ in range(90):
        at = g.uniform(1.0, 3.6)
        i = int(at * RATE)
        c = s.spectral_filter(s.noise(int(0.03 * RATE), int(at * 1000)), RATE, low=900, high=5000)
        c *= s.env_perc(len(c), RATE, 0.0005, 0.006)
        claps[i:i + len(c)] += c[:n - i] * g.uniform(0.3, 1.0)
    put(claps, 0.0, 0.2, 0.12)
    # a bell to close
    put(fx.bell(hz("G6"), 1.2, 0.8), 2.1, 0.3, 0.25)
    return out



# ---- game over ----------------------------------------------------------------------------

# The clip takes up where the player's fall left the band: our cliff empty,
# our rope end lying loose, theirs leaning back on the rope with the dust
# settled. It holds that picture while the game's last frame crosses into it,
# then they let the rope go and jump for joy, the world darkens and the
# board drops in.
LOST_LET_GO_T = 0.7
STAND_S = 0.15            # standing up straight before the first jump
THEIR_LIP_X = 525         # the lip of their cliff, where the dropped rope hangs from
DARK_T = 2.0


def dropped_rope(sc, p, lay, angle):
    """The main rope let go, hanging from the lip of their cliff, its left
    end turned down into the chasm by angle degrees."""
    rope = p['Rope']
    h, w = rope.shape[0] // 2, rope.shape[1]
    x0, y0 = lay['ROPE_POS']
    dx = x0 + w / 2 - THEIR_LIP_X
    a = math.radians(-angle)
    cx, cy = THEIR_LIP_X + dx * math.cos(a), y0 + h / 2 + dx * math.sin(a)
    turned(sc, rope, cx - w / 2, cy - h / 2, -angle, 2, 0)


def gameover_frames(lay):
    p = stage.parts()
    them = lay['OpponentPos'][:stage.OPPONENTS_DRAWN]
    cheer = p['BadGeezerCheer']
    man_w = p['BadGeezer'].shape[1]
    piece, end_dx = lay['OPPONENT_ROPE_PIECE_OFFSET'], lay['OPPONENT_ROPE_END_DX']
    banner = ui.banner('GAME OVER', 'Your last man has gone over the edge', ui.REDS)
    bx, by = banner_centre(lay, banner)
    for f in range(FRAMES):
        t = f / FPS
        sc = world(p, lay, t)
        stage.loose_rope_end(sc, p, lay['LOOSE_PLAYER_ROPE_END'])
        if t < LOST_LET_GO_T:
            # the band as the game leaves it after our last man's fall
            stage.main_rope(sc, p, lay, 0)
            stage.team(sc, p, lay, False, len(them), them, 3, piece_behind_last=True)
            stage.cliffs(sc, p, lay)
        else:
            # they let go: the pieces drop on the grass and the rope swings
            # down into the chasm from their lip
            u = t - LOST_LET_GO_T
            k = min(1.0, u / 0.15)
            dy = int(ROPE_DROP * k * k)
            for i, (x, y) in enumerate(them):
                sc.sprite(p['RopeBits'], x + piece[0], y + piece[1] + dy, 2, stage.OPPONENT_PIECE_FRAME)
            last = them[-1]
            stage.loose_rope_end(sc, p, (last[0] + end_dx, lay['ROPE_END_Y'] + dy))
            hang = min(100.0, ROPE_HANG * (1 - math.exp(-5 * u) * math.cos(7 * u)))
            dropped_rope(sc, p, lay, hang)
            stage.cliffs(sc, p, lay)
            for i, (x, y) in enumerate(them):
                if u < STAND_S:
                    sc.sprite(p['BadGeezer'], x, y, stage.POSES, 0)
                    continue
                # jumping for joy out of step, arms flung up
                phase = (u - STAND_S) * 2.4 + i * 0.33
                hop = abs(math.sin(phase * math.pi)) * 26
                tilt = -8 * math.sin(phase * math.pi * 0.5 + i)
                turned(sc, cheer, x + man_w - cheer.shape[1] + 2, y + 98 - 88 - hop, tilt)
        if t >= DARK_T:
            # the world darkens, the board drops in from the top and bounces
            k = min(1.0, (t - DARK_T) / 0.5)
            a = 0.43 * k
            sc.px = (sc.px * (1 - a) + np.array([20, 10, 30], np.float32) * a).astype(np.uint8)
            u = t - DARK_T
            fall_to = by
            if u < 0.36:
                y = -90 + (fall_to + 90) * (u / 0.36) ** 2
            else:
                y = fall_to - 90 * abs(math.sin((u - 0.36) * 7)) * math.exp(-(u - 0.36) * 4)
            board(sc, banner, (bx, min(y, fall_to)))
        yield sc.px

def gameover_sound():
    n = SECONDS * RATE
    out = np.zeros((n, 2))

    def put(x, at, pan=0.0, gain=1.0):
        i = int(at * RATE)
        m = min(len(x), n - i)
        if m <= 0:
            return
        g = (math.cos((pan + 1) * math.pi / 4), math.sin((pan + 1) * math.pi / 4))
        out[i:i + m, 0] += x[:m] * g[0] * gain
        out[i:i + m, 1] += x[:m] * g[1] * gain

    # the rope let go: a slap on the grass, and its swish into the chasm
    m = int(0.25 * RATE)
    slap = s.spectral_filter(s.noise(m, 7101), RATE, low=150, high=2500) * s.env_perc(m, RATE, 0.001, 0.03)
    put(slap, LOST_LET_GO_T + 0.1, 0.5, 0.6)
    swish = s.spectral_filter(s.noise(int(0.4 * RATE), 7102), RATE, low=400, high=4000)
    swish *= np.sin(np.linspace(0, np.pi, len(swish))) ** 2
    put(swish / np.max(np.abs(swish)), LOST_LET_GO_T, -0.2, 0.15)
    # their team's cheering, from their side of the chasm
    g = s.rng(7103)
    voices = ["en-gb", "en-gb-x-gbclan", "en-gb-scotland", "en-gb-x-rp"]
    for k in range(7):
        word = ["Yes!", "Hooray!", "Ha ha!", "Get in!"][k % 4]
        v = fx.speak(word, voice=voices[k % len(voices)], speed=int(g.uniform(130, 170)), pitch=int(g.uniform(15, 45)))
        put(v / np.max(np.abs(v)), LOST_LET_GO_T + 0.15 + g.uniform(0, 1.0), g.uniform(0.3, 0.9), 0.4)
    claps = np.zeros(n)
    for _ in range(40):
        at = g.uniform(LOST_LET_GO_T + 0.2, DARK_T)
        i = int(at * RATE)
        c = s.spectral_filter(s.noise(int(0.03 * RATE), int(at * 1000)), RATE, low=900, high=5000)
        c *= s.env_perc(len(c), RATE, 0.0005, 0.006)
        claps[i:i + len(c)] += c[:n - i] * g.uniform(0.3, 1.0)
    put(claps, 0.0, 0.6, 0.3)
    # the sad trombone: wah, wah, wah, waaah
    hz = lambda m_: float(s.midi_hz(s.note_midi(m_)))  # noqa: E731
    # the last note dies away over its last quarter second, before the clip
    # ends, so the held last frame follows silence rather than a cut
    notes = (("D4", 0.3), ("C#4", 0.3), ("C4", 0.3), ("B3", 0.75))
    at = 2.05
    for k, (name, dur) in enumerate(notes):
        long = k == 3
        x = fx.brass(hz(name), dur, (300, 1500, 600), vibrato=0.025 if long else 0.004,
                     glide=hz(name) * (0.96 if long else 0.99))
        if long:
            x *= 0.55 + 0.45 * np.abs(np.cos(np.pi * np.arange(len(x)) / RATE / 0.2))
            fade = int(TROMBONE_FADE_S * RATE)
            x[-fade:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, fade))
        put(x, at, 0.0, 0.5)
        at += dur + 0.02
    return out


# Integrated loudness (EBU R128, both channels) and peak ceiling of the
# clips' sound tracks: about the game's own mix, a little over the song.
CLIP_LUFS = -21.0
CLIP_PEAK_DB = -9.0
TROMBONE_FADE_S = 0.25

CLIPS = {
    "congratulations.avi": (congratulations_frames, congratulations_sound),
    "gameover.avi": (gameover_frames, gameover_sound),
}


def encode(path, frames, sound):
    sound = sound - sound.mean(axis=0)
    # As loud as the game just before it (the effects and the song are
    # silenced for the clip): a gentle soft clip of the fanfare's and the
    # snap's peaks, then the loudness of CLIP_LUFS under the effects' peak
    # ceiling.
    sound = np.tanh(1.8 * sound / np.max(np.abs(sound))) / np.tanh(1.8)
    sound *= 10 ** ((CLIP_LUFS - s.loudness(sound, RATE)) / 20)
    sound *= min(1.0, 10 ** (CLIP_PEAK_DB / 20) / np.max(np.abs(sound)))
    sound[:int(0.003 * RATE)] *= np.linspace(0, 1, int(0.003 * RATE))[:, None]
    sound[-int(0.02 * RATE):] *= np.linspace(1, 0, int(0.02 * RATE))[:, None]
    with tempfile.TemporaryDirectory() as d:
        wav = os.path.join(d, "sound.wav")
        s.write_wav(wav, sound, RATE)
        cmd = ["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", f"{W}x{H}", "-r", str(FPS),
               "-i", "-", "-i", wav, "-map", "0:v", "-map", "1:a", "-c:v", "mpeg4", "-vtag", "XVID", "-q:v", "6",
               "-g", "30", "-pix_fmt", "yuv420p", "-threads", "1", "-c:a", "pcm_s16le",
               "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-map_metadata", "-1", path]
        p = subprocess.Popen(cmd, stdin=subprocess.PIPE)
        count = 0
        for img in frames:
            p.stdin.write(img.tobytes())
            count += 1
        p.stdin.close()
        if p.wait() != 0:
            raise SystemExit(f"ffmpeg failed for {path}")
        assert count == FRAMES


def make(lay, out, name):
    frames, sound = CLIPS[name]
    encode(os.path.join(out, name), frames(lay), sound())


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    lay = layout.load(argv[1])
    out = argv[2]
    os.makedirs(out, exist_ok=True)
    names = argv[3:] or list(CLIPS)
    # the sprites drawn once, then each clip animated in a process of its own
    stage.parts()
    fork = multiprocessing.get_context("fork")
    makers = [fork.Process(target=make, args=(lay, out, name)) for name in names]
    for m in makers:
        m.start()
    for m in makers:
        m.join()
    failed = [name for name, m in zip(names, makers) if m.exitcode != 0]
    if failed:
        raise SystemExit("clips not made: " + ", ".join(failed))


if __name__ == "__main__":
    main(sys.argv)
