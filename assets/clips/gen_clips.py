"""Animates and encodes the two end-of-game clips: gen_clips.py OUTDIR [NAME...]

congratulations.avi: the player's team jumping for joy on the cliff top under
    a shower of confetti, "Congratulations!" bouncing in, to a fanfare and a
    cheering bar.
gameover.avi: the last man straining at the rope over the chasm until it
    snaps; he drops out of sight, "Game Over" falls in, to a creak, a twang,
    a slide whistle, a distant thump and a sad trombone.

Both: 800 x 600, 30 frames a second, 4 seconds, MPEG-4 video (XVID tag) and a
16-bit PCM stereo sound track at 44.1 kHz in an AVI file, made with ffmpeg.
"""
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "sounds"))
import synth as s  # noqa: E402
import gen_sounds as fx  # noqa: E402

W, H = 800, 600
FPS = 30
SECONDS = 4
FRAMES = FPS * SECONDS
RATE = fx.RATE
SS = 3  # supersampling of the sprites

DISPLAY_FONT = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"

INK = (34, 22, 18)
SKIN = (246, 196, 150)
BOOT = (60, 36, 24)
ROPE = (206, 160, 92)
TEAMS = {
    "good": dict(shirt=(44, 116, 228), dark=(20, 62, 150), trim=(255, 255, 255), trousers=(52, 52, 72)),
    "bad": dict(shirt=(220, 46, 40), dark=(138, 20, 20), trim=(255, 214, 60), trousers=(70, 50, 40)),
}


# ---- drawing helpers -----------------------------------------------------------------

def font(size):
    return ImageFont.truetype(DISPLAY_FONT, size)


def stroke(d, pts, width, fill, outline=INK, ow=2.0):
    """A limb: a thick line with round joints, outlined in ink."""
    pts = [(x * SS, y * SS) for x, y in pts]
    for w, col in ((width + 2 * ow, outline), (width, fill)):
        if col is None:
            continue
        r = w * SS / 2
        d.line(pts, fill=col, width=int(round(w * SS)))
        for x, y in pts:
            d.ellipse((x - r, y - r, x + r, y + r), fill=col)


def disc(d, x, y, r, fill, outline=INK, ow=2.0):
    R = (r + ow) * SS
    d.ellipse((x * SS - R, y * SS - R, x * SS + R, y * SS + R), fill=outline)
    R = r * SS
    d.ellipse((x * SS - R, y * SS - R, x * SS + R, y * SS + R), fill=fill)


def man_sprite(team, pose, t=0.0):
    """One of our cartoon men, about 90 x 110, feet at the bottom centre.

    pose: 'cheer' (arms up, waving with t), 'pull' (leaning back on a rope
    held in front), 'fall' (arms and legs flung out), 'sit' (knocked on his
    back)."""
    c = TEAMS[team]
    size = (110, 130)
    img = Image.new("RGBA", (size[0] * SS, size[1] * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    cx, feet = 55, 124
    if pose == "cheer":
        wave = math.sin(t * 2 * math.pi * 3)
        hip = (cx, feet - 42)
        sh = (cx, feet - 76)
        stroke(d, [hip, (cx - 8, feet - 20), (cx - 12, feet - 4)], 10, c["trousers"])
        stroke(d, [hip, (cx + 8, feet - 20), (cx + 12, feet - 4)], 10, c["trousers"])
        for fx_ in (cx - 14, cx + 14):
            d.ellipse(((fx_ - 9) * SS, (feet - 8) * SS, (fx_ + 9) * SS, (feet + 2) * SS), fill=INK)
            d.ellipse(((fx_ - 7.5) * SS, (feet - 6.5) * SS, (fx_ + 7.5) * SS, (feet + 0.5) * SS), fill=BOOT)
        stroke(d, [sh, (cx - 22, sh[1] - 14 + 4 * wave), (cx - 28 - 4 * wave, sh[1] - 36)], 8, c["dark"])
        stroke(d, [sh, (cx + 22, sh[1] - 14 - 4 * wave), (cx + 28 + 4 * wave, sh[1] - 36)], 8, c["shirt"])
        stroke(d, [hip, sh], 24, c["shirt"])
        stroke(d, [(cx - 1, hip[1] - 2), (cx - 1, sh[1] + 4)], 2.5, c["trim"], None)
        disc(d, cx - 28 - 4 * wave, sh[1] - 38, 5, SKIN)
        disc(d, cx + 28 + 4 * wave, sh[1] - 38, 5, SKIN)
        head(d, cx, sh[1] - 17, team, "happy")
    elif pose == "pull":
        hip = (cx + 14, feet - 40)
        sh = (cx + 30, feet - 72)
        stroke(d, [hip, (cx - 2, feet - 22), (cx - 18, feet - 4)], 10, c["trousers"])
        stroke(d, [hip, (cx + 14, feet - 18), (cx + 8, feet - 4)], 10, c["trousers"])
        stroke(d, [sh, (cx + 6, sh[1] + 14), (cx - 16, sh[1] + 18)], 8, c["dark"])
        stroke(d, [hip, sh], 24, c["shirt"])
        stroke(d, [sh, (cx + 8, sh[1] + 10), (cx - 12, sh[1] + 16)], 8, c["shirt"])
        disc(d, cx - 14, sh[1] + 17, 5, SKIN)
        head(d, sh[0] + 6, sh[1] - 16, team, "strain")
    elif pose == "fall":
        body = (cx, feet - 62)
        stroke(d, [(cx - 4, body[1] + 12), (cx - 18, body[1] + 28), (cx - 30, body[1] + 30)], 10, c["trousers"])
        stroke(d, [(cx + 4, body[1] + 12), (cx + 16, body[1] + 30), (cx + 12, body[1] + 44)], 10, c["trousers"])
        stroke(d, [(cx - 6, body[1] - 10), (cx - 22, body[1] - 22), (cx - 28, body[1] - 40)], 8, c["dark"])
        stroke(d, [(cx + 6, body[1] - 10), (cx + 24, body[1] - 20), (cx + 34, body[1] - 36)], 8, c["shirt"])
        stroke(d, [(cx, body[1] + 14), (cx, body[1] - 12)], 24, c["shirt"])
        disc(d, cx - 28, body[1] - 42, 5, SKIN)
        disc(d, cx + 35, body[1] - 38, 5, SKIN)
        head(d, cx, body[1] - 28, team, "yell")
    elif pose == "sit":
        hip = (cx - 6, feet - 12)
        sh = (cx - 26, feet - 38)
        stroke(d, [hip, (cx + 12, feet - 34), (cx + 30, feet - 40)], 10, c["trousers"])
        stroke(d, [hip, (cx + 16, feet - 20), (cx + 34, feet - 26)], 10, c["trousers"])
        stroke(d, [sh, (cx - 40, sh[1] - 14), (cx - 36, sh[1] - 32)], 8, c["dark"])
        stroke(d, [hip, sh], 24, c["shirt"])
        stroke(d, [sh, (cx - 6, sh[1] - 16), (cx + 4, sh[1] - 30)], 8, c["shirt"])
        head(d, sh[0] - 8, sh[1] - 16, team, "dizzy")
    small = img.resize(size, Image.LANCZOS)
    return small


def head(d, x, y, team, face):
    c = TEAMS[team]
    disc(d, x, y, 13, SKIN)
    # cap
    cap = [(x - 14, y - 3), (x - 12, y - 13), (x, y - 17), (x + 12, y - 13), (x + 14, y - 3)]
    d.polygon([(px * SS, py * SS) for px, py in cap], fill=c["shirt"], outline=INK)
    stroke(d, [(x - 14, y - 3), (x + 19, y - 3)], 3.5, c["dark"], INK, 1.0)
    eye = 2.2
    for ex in (x - 5, x + 5):
        if face == "dizzy":
            stroke(d, [(ex - 2.5, y + 1.5), (ex + 2.5, y - 2.5)], 1.2, INK, None)
            stroke(d, [(ex - 2.5, y - 2.5), (ex + 2.5, y + 1.5)], 1.2, INK, None)
        else:
            d.ellipse(((ex - eye) * SS, (y - 1 - eye) * SS, (ex + eye) * SS, (y - 1 + eye) * SS), fill=INK)
    if face == "happy":
        d.chord(((x - 7) * SS, (y + 1) * SS, (x + 7) * SS, (y + 11) * SS), 0, 180, fill=(150, 30, 30), outline=INK)
    elif face == "yell":
        d.ellipse(((x - 4) * SS, (y + 3) * SS, (x + 4) * SS, (y + 11) * SS), fill=(120, 20, 20), outline=INK)
    elif face == "strain":
        stroke(d, [(x - 5, y + 6), (x + 5, y + 6)], 2.5, (255, 255, 255), INK, 1.0)
    else:
        d.arc(((x - 5) * SS, (y + 4) * SS, (x + 5) * SS, (y + 10) * SS), 200, 340, fill=INK, width=2 * SS)


def polyline_points(corners, count):
    """count points evenly along a polyline."""
    seg = [math.dist(a, b) for a, b in zip(corners, corners[1:])]
    total = sum(seg)
    out = []
    for j in range(count):
        want = total * j / (count - 1)
        for (a, b), L in zip(zip(corners, corners[1:]), seg):
            if want <= L or (a, b) == (corners[-2], corners[-1]):
                u = min(1.0, want / L) if L else 0.0
                out.append((a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u))
                break
            want -= L
    return out


def paste_rotated(frame, sprite, x, y, angle=0.0):
    """Pastes a sprite with its centre at (x, y), turned by angle degrees."""
    if angle:
        sprite = sprite.rotate(angle, resample=Image.BICUBIC, expand=True)
    frame.alpha_composite(sprite, (int(round(x - sprite.width / 2)), int(round(y - sprite.height / 2))))


def sky(top=(70, 150, 228), bottom=(200, 236, 252)):
    y = np.linspace(0, 1, H)[:, None, None]
    col = np.array(top) + (np.array(bottom) - np.array(top)) * np.clip(y * 1.6, 0, 1)
    return np.broadcast_to(col, (H, W, 3)).astype(np.float32).copy()


def banner_text(frame, text, size, cx, cy, scale=1.0, angle=0.0, fill=(255, 255, 255), edge=INK, shadow=True):
    """Big outlined title, scaled and tilted about its centre."""
    f = font(max(8, int(size * scale)))
    bbox = f.getbbox(text, stroke_width=max(2, int(7 * scale)))
    tw, th = bbox[2] - bbox[0] + 20, bbox[3] - bbox[1] + 20
    layer = Image.new("RGBA", (tw, th), (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    d.text((10 - bbox[0], 10 - bbox[1]), text, font=f, fill=fill, stroke_width=max(2, int(7 * scale)),
           stroke_fill=edge)
    if shadow:
        sh = Image.new("RGBA", layer.size, (0, 0, 0, 0))
        sh.putalpha(layer.getchannel("A").point(lambda a: a * 0.45))
        sh = sh.filter(ImageFilter.GaussianBlur(4))
        paste_rotated(frame, sh, cx + 6, cy + 8, angle)
    paste_rotated(frame, layer, cx, cy, angle)


def cliff_top(draw, y0, colour=(96, 168, 74), earth=(150, 104, 60)):
    pts = [(0, H)] + [(x, y0 + 8 * math.sin(x / 60.0) + 4 * math.sin(x / 17.0)) for x in range(0, W + 1, 10)] + [(W, H)]
    draw.polygon(pts, fill=earth)
    grass = [(0, H)] + [(x, y0 - 4 + 8 * math.sin(x / 60.0) + 4 * math.sin(x / 17.0)) for x in range(0, W + 1, 10)]
    grass += [(W, y0 + 22)] + [(x, y0 + 22 + 5 * math.sin(x / 40.0)) for x in range(W, -1, -10)]
    draw.polygon(grass, fill=colour)
    draw.line(pts[1:-1], fill=INK, width=3)


# ---- congratulations ----------------------------------------------------------------------

CONFETTI_COLOURS = [(255, 214, 60), (235, 60, 60), (60, 170, 240), (90, 200, 90), (250, 140, 30), (230, 90, 200),
                    (255, 255, 255)]


def congratulations_frames():
    g = s.rng(9001)
    base = sky()
    # sunburst behind the title
    yy, xx = np.mgrid[0:H, 0:W]
    ang = np.arctan2(yy - 130, xx - 400)
    rad = np.hypot(yy - 130, xx - 400)
    bg = Image.new("RGB", (W, H))
    n_conf = 160
    conf = dict(x=g.uniform(-40, W + 40, n_conf), y=g.uniform(-700, -10, n_conf), vy=g.uniform(2.5, 6.0, n_conf),
                sway=g.uniform(0.5, 2.0, n_conf), ph=g.uniform(0, 6.3, n_conf), spin=g.uniform(-12, 12, n_conf),
                size=g.uniform(5, 11, n_conf), col=g.integers(0, len(CONFETTI_COLOURS), n_conf))
    stars = [(g.uniform(0, 2 * math.pi), g.uniform(6, 14)) for _ in range(18)]
    men_x = [230, 400, 570]
    big = lambda im: im.resize((int(im.width * 1.6), int(im.height * 1.6)), Image.LANCZOS)  # noqa: E731
    cheer = [[big(man_sprite("good", "cheer", k / 12)) for k in range(12)] for _ in men_x]
    for f in range(FRAMES):
        t = f / FPS
        rays = (np.sin(12 * ang + t * 1.2) > 0).astype(np.float32)
        glow = np.exp(-rad / 420.0)[..., None]
        img = base + rays[..., None] * glow * np.array([60, 50, 10], np.float32)
        bg = Image.fromarray(np.clip(img, 0, 255).astype(np.uint8), "RGB").convert("RGBA")
        d = ImageDraw.Draw(bg)
        cliff_top(d, 520)
        # three happy men bouncing out of step
        for i, x in enumerate(men_x):
            hop = abs(math.sin((t * 2.4 + i * 0.33) * math.pi)) * 34
            sp = cheer[i][(f // 2 + i * 4) % 12]
            shadow_w = 56 - hop * 0.5
            d.ellipse((x - shadow_w, 536, x + shadow_w, 548), fill=(60, 110, 50))
            bg.alpha_composite(sp, (x - sp.width // 2, int(548 - sp.height - hop)))
        # a burst of stars as the title lands
        if 0.25 <= t <= 1.6:
            k = (t - 0.25) / 1.35
            for a, sz in stars:
                r = 40 + 330 * k
                sx, sy = 400 + r * math.cos(a), 130 + r * math.sin(a) * 0.6
                star(d, sx, sy, sz * (1 - 0.5 * k), (255, 226, 90), a + t * 4)
        # confetti falling and fluttering
        for j in range(n_conf):
            cy = conf["y"][j] + conf["vy"][j] * f
            if cy < -20 or cy > H + 20:
                continue
            cx = conf["x"][j] + 20 * math.sin(conf["ph"][j] + t * conf["sway"][j] * 3)
            a = conf["spin"][j] * f * math.pi / 180
            w, h2 = conf["size"][j], conf["size"][j] * 0.45 * abs(math.cos(a * 1.7)) + 1
            pts = [(cx + math.cos(a) * dx - math.sin(a) * dy, cy + math.sin(a) * dx + math.cos(a) * dy)
                   for dx, dy in ((-w, -h2), (w, -h2), (w, h2), (-w, h2))]
            d.polygon(pts, fill=CONFETTI_COLOURS[conf["col"][j]])
        # the title: flies in, overshoots, settles, then sways gently
        if t < 0.2:
            scale = None
        elif t < 0.75:
            k = (t - 0.2) / 0.55
            scale = 0.2 + 0.8 * (1 - (1 - k) ** 3) + 0.18 * math.sin(k * math.pi)
        else:
            scale = 1.0 + 0.03 * math.sin((t - 0.75) * 5)
        if scale:
            banner_text(bg, "Congratulations!", 86, 400, 130, scale, 3 * math.sin(t * 2.2), (255, 236, 90))
        if t >= 1.3:
            k = min(1.0, (t - 1.3) / 0.4)
            banner_text(bg, "Well pulled!", 54, 400, 236 + 30 * (1 - k) ** 2, 0.6 + 0.4 * k, 0, (255, 255, 255))
        yield bg.convert("RGB")


def star(d, x, y, r, col, rot):
    pts = []
    for k in range(10):
        rr = r if k % 2 == 0 else r * 0.45
        a = rot + k * math.pi / 5
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    d.polygon(pts, fill=col, outline=INK)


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

SNAP_T = 1.1


def gameover_frames():
    base = sky((90, 120, 170), (190, 200, 215))   # the sky clouds over a little
    g = s.rng(666)
    bg0 = Image.fromarray(base.astype(np.uint8), "RGB").convert("RGBA")
    d = ImageDraw.Draw(bg0)
    # two cliffs and the chasm between them
    left = [(0, 330)] + [(x, 330 + 4 * math.sin(x / 23.0)) for x in range(0, 300, 10)] + [(300, 330), (285, 380), (300, 440),
                                                                                          (280, 520), (295, 600), (0, 600)]
    right = [(800, 330)] + [(x, 330 + 4 * math.sin(x / 19.0)) for x in range(800, 500, -10)] + [(500, 330), (515, 390), (498, 460),
                                                                                                 (518, 540), (505, 600), (800, 600)]
    d.rectangle((280, 330, 520, 600), fill=(40, 36, 52))
    for poly in (left, right):
        d.polygon(poly, fill=(150, 104, 60), outline=INK)
        top = [p for p in poly if p[1] <= 334]
        d.line(top, fill=(96, 168, 74), width=12)
    # the pulling pose faces left: our man on the left cliff is its mirror image
    pull = man_sprite("good", "pull").transpose(Image.FLIP_LEFT_RIGHT)
    fall = man_sprite("good", "fall")
    bad_pull = man_sprite("bad", "pull")
    bad_sit = man_sprite("bad", "sit").transpose(Image.FLIP_LEFT_RIGHT)
    dust = [(g.uniform(-1, 1), g.uniform(0.5, 1.5)) for _ in range(12)]
    rope_y = 279   # the height of the men's fists on the rope
    for f in range(FRAMES):
        t = f / FPS
        img = bg0.copy()
        d = ImageDraw.Draw(img)
        shake = 2 * math.sin(t * 40) if t < SNAP_T else 0
        # the man: straining, then flung into the chasm when the rope goes
        # (mx, my) is his middle; standing, his boots are on the cliff top at y 334
        if t < SNAP_T:
            mx, my, ang, sp = 262 + 8 * t + shake, 334 - 55, 0, pull
        else:
            k = t - SNAP_T
            mx, my, ang, sp = 270 + 120 * k, 279 - 160 * k + 520 * k * k, -300 * k, fall
        # the rope: taut and trembling, then two loose ends whipping down
        if t < SNAP_T:
            sag = 6 + 3 * math.sin(t * 31)
            x0 = mx + 14
            pts = [(x0, rope_y + shake)] + [(x, rope_y + sag * math.sin(math.pi * (x - x0) / (626 - x0)))
                                            for x in range(int(x0) + 20, 626, 20)] + [(626, rope_y), (760, rope_y)]
            d.line(pts, fill=INK, width=7)
            d.line(pts, fill=ROPE, width=4)
        else:
            k = min(1.0, (t - SNAP_T) / 0.6)
            # the winners' end drops to the ground and slithers over the edge
            taut = [(626 - 180 * j / 11, rope_y + math.sin(j / 11 * 3 + t * 25) * 14 * (1 - k) * j / 11) for j in range(12)]
            rest = polyline_points([(626, 331), (506, 333), (498, 420)], 12)
            pts = [(a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k) for a, b in zip(taut, rest)]
            d.line(pts, fill=INK, width=7)
            d.line(pts, fill=ROPE, width=4)
            # our end goes with him, trailing behind
            if my < 700:
                ax, ay = mx + 14, my
                a = math.radians(200 + 60 * k)
                pts = [(ax + 120 * u * math.cos(a) + 10 * math.sin(u * 6 + t * 20), ay - 120 * u * math.sin(a))
                       for u in np.linspace(0, 1, 10)]
                d.line(pts, fill=INK, width=7)
                d.line(pts, fill=ROPE, width=4)
        # the winners: hauling, then sent sprawling on their backs
        for i, x in enumerate((640, 700, 760)):
            if t < SNAP_T:
                sp2 = bad_pull
                img.alpha_composite(sp2, (int(x - sp2.width / 2 + shake), 334 - sp2.height))
            else:
                sp2 = bad_sit
                k = min(1.0, (t - SNAP_T) / 0.25)
                img.alpha_composite(sp2, (int(x + 30 * k - sp2.width / 2), 334 - sp2.height + 6))
        if t < SNAP_T:
            img.alpha_composite(sp, (int(mx - sp.width / 2), 334 - sp.height + 6))
        elif my < 700:
            paste_rotated(img, sp, mx, my, ang)
        # the snap itself: a flash of lines
        if SNAP_T <= t < SNAP_T + 0.2:
            for a in range(0, 360, 30):
                r0, r1 = 12, 40 + 100 * (t - SNAP_T)
                ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
                d.line((420 + r0 * ca, rope_y + r0 * sa, 420 + r1 * ca, rope_y + r1 * sa), fill=(255, 240, 120), width=4)
        # a puff of dust far below when he lands
        land = SNAP_T + 0.95
        if t >= land:
            k = t - land
            for dx, sz in dust:
                r = (20 + 60 * k) * sz
                x0, y0 = 400 + dx * 90 * (0.3 + k), 590 - 40 * k * sz
                a = int(max(0, 200 * (1 - k / 1.6)))
                puff = Image.new("RGBA", (int(2 * r) + 2, int(2 * r) + 2), (0, 0, 0, 0))
                ImageDraw.Draw(puff).ellipse((0, 0, 2 * r, 2 * r), fill=(200, 186, 160, a))
                img.alpha_composite(puff, (int(x0 - r), int(y0 - r)))
        # the sky darkens round the edges, and the title drops in and bounces
        if t >= 2.0:
            k = min(1.0, (t - 2.0) / 0.5)
            shade = Image.new("RGBA", (W, H), (20, 10, 30, int(110 * k)))
            img.alpha_composite(shade)
            u = t - 2.0
            y = -80 + 1500 * u * u if u < 0.36 else 116 + 250 - 90 * abs(math.sin((u - 0.36) * 7)) * math.exp(-(u - 0.36) * 4)
            y = min(y, 366)
            banner_text(img, "Game Over", 110, 400, y - 160, 1.0, 0, (255, 90, 70))
        yield img.convert("RGB")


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

    rope = fx.creak(SNAP_T, 20, 70, 7001)
    put(rope / np.max(np.abs(rope)) * np.linspace(0.3, 1.0, len(rope)), 0.0, 0.0, 0.45)
    groan = fx.team_groan(SNAP_T, 110, 150, 7002)
    put(groan / np.max(np.abs(groan)) * np.clip(np.arange(len(groan)) / RATE / 0.4, 0, 1), 0.0, -0.3, 0.35)
    # the snap: a crack and a twang
    m = int(0.5 * RATE)
    tt = np.arange(m) / RATE
    crack = s.spectral_filter(s.noise(m, 7003), RATE, low=600, high=12000) * s.env_perc(m, RATE, 0.0003, 0.012)
    twang = np.sin(s.phase_of(220 * (1 + 0.4 * np.exp(-tt / 0.05)) * (1 + 0.03 * np.sin(2 * np.pi * 18 * tt)), RATE))
    twang *= np.exp(-tt / 0.18)
    put(0.9 * crack + 0.5 * twang, SNAP_T, 0.1, 0.8)
    whistle = fx.fall_whistle()
    put(whistle / np.max(np.abs(whistle)), SNAP_T + 0.1, -0.2, 0.4)
    th = fx.thump()
    put(th / np.max(np.abs(th)), SNAP_T + 0.95, 0.0, 0.6)
    # the sad trombone: wah, wah, wah, waaah
    hz = lambda m_: float(s.midi_hz(s.note_midi(m_)))  # noqa: E731
    notes = (("D4", 0.3), ("C#4", 0.3), ("C4", 0.3), ("B3", 1.05))
    at = 2.05
    for k, (name, dur) in enumerate(notes):
        long = k == 3
        x = fx.brass(hz(name), dur, (300, 1500, 600), vibrato=0.025 if long else 0.004,
                     glide=hz(name) * (0.96 if long else 0.99))
        if long:
            x *= 0.55 + 0.45 * np.abs(np.cos(np.pi * np.arange(len(x)) / RATE / 0.2))
        put(x, at, 0.0, 0.5)
        at += dur + 0.02
    return out


CLIPS = {
    "congratulations.avi": (congratulations_frames, congratulations_sound),
    "gameover.avi": (gameover_frames, gameover_sound),
}


def encode(path, frames, sound):
    sound = sound - sound.mean(axis=0)
    # as loud as the effects where it can be: a gentle soft clip of the
    # fanfare's and the snap's peaks, then loudness -16 dBFS, peaks at most -3
    sound = np.tanh(1.8 * sound / np.max(np.abs(sound))) / np.tanh(1.8)
    loud = s.active_rms(sound.mean(axis=1), RATE)
    sound *= min(10 ** (-16.0 / 20) / loud, 10 ** (-3.0 / 20) / np.max(np.abs(sound)))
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


def main(argv):
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for name in argv[2:] or list(CLIPS):
        frames, sound = CLIPS[name]
        encode(os.path.join(out, name), frames(), sound())


if __name__ == "__main__":
    main(sys.argv)
