"""The contest: sky, cliffs and chasm, the teams, rope, clouds, rocks, dust and
the win plan strip. The play-screen background, the foreground cliff lip and
the fall mask all come from the one scene built here."""
import math

import numpy as np
from PIL import Image, ImageFilter

import art
from art import Canvas, INK

W, H = 800, 600
GROUND_Y = 213           # the front men's feet
LIP_TOP, LIP_BOTTOM = 213, 272   # what the foreground cliff lip covers
STRIP_X, STRIP_Y, STRIP_W, STRIP_H = 8, 8, 785, 69
FALLMASK_Y, FALLMASK_H = 55, 80


def left_ground(x):
    # rises away from the chasm: 5 pixels for each rank of 85
    return GROUND_Y - max(0.0, 190.0 - x) * 5.0 / 85.0


def right_ground(x):
    return GROUND_Y - 1 - max(0.0, x - 594.0) * 5.0 / 85.0


LEFT_FACE = [(252, 214), (246, 236), (255, 262), (243, 300), (251, 345), (236, 400), (246, 452),
             (231, 505), (240, 555), (228, 600)]
RIGHT_FACE = [(524, 213), (531, 240), (519, 276), (533, 322), (523, 372), (541, 430), (531, 486),
              (548, 540), (538, 600)]


def cliff_outlines():
    left = [(x, left_ground(x)) for x in range(-2, 253, 4)] + LEFT_FACE + [(-2, 600)]
    right = [(x, right_ground(x)) for x in range(524, 803, 4)] + [(802, 600)] + list(reversed(RIGHT_FACE))
    return left, right


def sky():
    y = np.arange(H, dtype=np.float32)[:, None]
    t = np.clip(y / 230.0, 0, 1)
    top = np.array([70, 150, 228], np.float32)
    bot = np.array([200, 236, 252], np.float32)
    col = top + (bot - top) * t[..., None]
    img = np.broadcast_to(col, (H, W, 3)).copy()
    # a warm glow low in the sky behind the chasm
    xx = np.arange(W, dtype=np.float32)[None, :]
    g = np.exp(-(((xx - 390) / 260.0) ** 2 + ((y - 205) / 70.0) ** 2))
    img += g[..., None] * np.array([40, 22, -10], np.float32)
    return np.clip(img, 0, 255)


def hills():
    c = Canvas(W, H, 2)
    far = [(0, 176)] + [(x, 170 + 10 * math.sin(x / 70.0) + 6 * math.sin(x / 23.0 + 1)) for x in range(0, 801, 10)] + [(800, 260), (0, 260)]
    c.poly(far, fill=(150, 186, 206, 255))
    near = [(x, 190 + 8 * math.sin(x / 55.0 + 2) + 4 * math.sin(x / 17.0)) for x in range(0, 801, 10)] + [(800, 260), (0, 260)]
    c.poly(near, fill=(112, 160, 120, 255))
    # a tiny pub on the far hill, for the bar-room eye
    c.rrect((372, 164, 406, 182), 2, fill=(236, 226, 200, 255), outline=(90, 80, 70, 255), ow=1)
    c.poly([(368, 166), (389, 152), (410, 166)], fill=(150, 60, 40, 255), outline=(90, 50, 40, 255), ow=1)
    c.rrect((386, 172, 392, 182), 1, fill=(90, 60, 40, 255))
    return c.done()


def chasm():
    y = np.arange(H, dtype=np.float32)[:, None]
    x = np.arange(W, dtype=np.float32)[None, :]
    t = np.clip((y - 200) / 400.0, 0, 1)
    top = np.array([112, 84, 104], np.float32)
    bot = np.array([26, 16, 34], np.float32)
    col = top + (bot - top) * t[..., None] ** 0.7
    img = np.broadcast_to(col, (H, W, 3)).copy()
    n = art.smooth_noise(H, W, 7, 24)
    img *= (0.85 + 0.3 * n)[..., None]
    # mist bands drifting in the depths
    for yy, a in ((330, 0.22), (440, 0.16), (540, 0.12)):
        band = np.exp(-((y - yy - 8 * np.sin(x / 40.0)) / 16.0) ** 2) * a
        img = img + band[..., None] * (np.array([210, 200, 220], np.float32) - img)
    return np.clip(img, 0, 255)


def rock_texture(seed):
    """Sandstone in bold cartoon strata: flat bands of three tones with a
    darker line where they meet, a little mottling inside."""
    y = np.arange(H, dtype=np.float32)[:, None]
    x = np.arange(W, dtype=np.float32)[None, :]
    n1 = art.smooth_noise(H, W, seed, 40)
    n2 = art.smooth_noise(H, W, seed + 1, 6)
    v = (y + 22 * n1 + 4 * np.sin(x / 37.0)) / 26.0
    band = np.floor(v)
    frac = v - band
    tones = np.array([[204, 128, 66], [178, 104, 54], [222, 150, 84], [190, 116, 60]], np.float32)
    col = tones[(band.astype(np.int64) % 4)]
    # the lower edge of each band in shadow, a thin dark seam on top
    col = col * (1.0 - 0.16 * np.clip((frac - 0.7) / 0.3, 0, 1))[..., None]
    seam = (frac < 0.06)
    col = np.where(seam[..., None], col * 0.62, col)
    col = col * (0.93 + 0.12 * n2)[..., None]
    depth = np.clip((y - 213) / 387.0, 0, 1)
    col *= (1.0 - 0.35 * depth)[..., None]
    return np.clip(col, 0, 255)


def cliff_layer():
    """RGBA of both cliffs (grass cap, rock faces, outlines)."""
    left, right = cliff_outlines()
    ss = 3
    c = Canvas(W, H, ss)
    ml = c.shape_mask('poly', left)
    mr = c.shape_mask('poly', right)
    both = Image.fromarray(np.maximum(np.asarray(ml), np.asarray(mr)))
    mask = np.asarray(both.reduce(ss), np.float32) / 255.0
    tex = rock_texture(11)
    # shade towards the chasm edge (the faces turn away from the light)
    x = np.arange(W, dtype=np.float32)[None, :]
    shade_l = np.clip((x - 170) / 85.0, 0, 1)
    shade_r = np.clip((600 - x) / 80.0, 0, 1)
    shade = np.where(x < 400, shade_l, shade_r)
    tex *= (1.0 - 0.38 * shade)[..., None]
    rgba = np.concatenate([tex, mask[..., None] * 255], -1).astype(np.uint8)

    # grass cap, face cracks and the ink outline, drawn on top
    d = Canvas(W, H, ss)
    grass_l = [(x, left_ground(x) - 1) for x in range(-2, 256, 4)] + [(256, 216), (250, 222)] + \
              [(x, left_ground(x) + 8 + 2 * math.sin(x / 9.0)) for x in range(250, -3, -4)]
    grass_r = [(520, 222), (521, 213)] + [(x, right_ground(x) - 1) for x in range(524, 803, 4)] + \
              [(x, right_ground(x) + 8 + 2 * math.sin(x / 8.0)) for x in range(802, 523, -4)]
    for g in (grass_l, grass_r):
        d.poly(g, fill=(76, 164, 60, 255))
    for x in range(2, 252, 7):
        yb = left_ground(x) + 1
        d.poly([(x - 2, yb), (x + 1, yb - 5 - (x * 7) % 4), (x + 3, yb)], fill=(96, 186, 72, 255))
    for x in range(528, 800, 7):
        yb = right_ground(x) + 1
        d.poly([(x - 2, yb), (x + 1, yb - 5 - (x * 5) % 4), (x + 3, yb)], fill=(96, 186, 72, 255))
    # cracks
    rng = np.random.default_rng(5)
    for side in (0, 1):
        for k in range(14):
            if side == 0:
                x0 = rng.uniform(10, 230)
                y0 = rng.uniform(max(left_ground(x0) + 20, 230), 590)
            else:
                x0 = rng.uniform(550, 790)
                y0 = rng.uniform(max(right_ground(x0) + 20, 230), 590)
            pts = [(x0, y0)]
            for j in range(3):
                x0 += rng.uniform(-8, 8)
                y0 += rng.uniform(6, 14)
                pts.append((x0, y0))
            d.line(pts, 1.4, (96, 50, 28, 200))
    d.line([(x, left_ground(x)) for x in range(-2, 253, 4)] + LEFT_FACE, 2.6, INK)
    d.line([(x, right_ground(x)) for x in range(802, 523, -4)] + RIGHT_FACE, 2.6, INK)
    top = d.done()
    # the outline may stand a little outside the rock mask: keep it
    return art.over(top, rgba)


_scene_cache = {}


def background_layers():
    if 'bg' in _scene_cache:
        return _scene_cache['bg']
    base = sky()
    hl = hills()
    base = art.flatten(hl, base.astype(np.uint8)).astype(np.float32)
    ch = chasm()
    # the chasm shows below the horizon between the cliffs
    y = np.arange(H)[:, None]
    below = (y >= 214)
    base = np.where(below[..., None], ch, base)
    cl = cliff_layer()
    # restored keyed (under the clouds): it must hold no key colour
    rgb = art.avoid_key(art.flatten(cl, base.astype(np.uint8)))
    _scene_cache['bg'] = (rgb, cl)
    return rgb, cl


def main_background():
    return background_layers()[0]


def cliffs_foreground():
    """The lip of both cliffs, drawn over the men so that a man sliding over
    the edge sinks behind it."""
    cl = background_layers()[1]
    return cl[LIP_TOP:LIP_BOTTOM].copy()


# ------------------------------------------------------------------ men

TEAMS = {
    'good': dict(shirt=(44, 116, 228), shirt_d=(20, 62, 150), trim=(255, 255, 255), hat=(30, 84, 190),
                 hat_trim=(255, 255, 255), trousers=(52, 52, 72), cap='cap'),
    'bad': dict(shirt=(220, 46, 40), shirt_d=(138, 20, 20), trim=(255, 214, 60), hat=(196, 30, 30),
                hat_trim=(255, 214, 60), trousers=(70, 50, 40), cap='beanie'),
    'bad2': dict(shirt=(136, 64, 186), shirt_d=(78, 30, 120), trim=(255, 214, 60), hat=(110, 50, 160),
                 hat_trim=(255, 214, 60), trousers=(60, 50, 50), cap='beanie'),
}
SKIN = (246, 196, 150, 255)
SKIN_D = (214, 150, 108, 255)
BOOT = (60, 36, 24, 255)
ROPE = (206, 160, 92, 255)
ROPE_D = (150, 104, 50, 255)
ROPE_L = (240, 206, 140, 255)
ROPE_Y = 85
# Each man of a team stands 5 pixels higher than the one in front of him,
# 85 pixels further back: the rope through all their fists falls by as much
# towards the chasm. A man holds it where his fists are (ROPE_FIST_X, ROPE_Y).
ROPE_SLOPE = 5.0 / 85.0
ROPE_FIST_X = 73


def rope_strip(c, x0, x1, y, thick=7.0, phase=0.0, taut=False, slope=0.0):
    """Rope from x0 to x1, through (x0, y) and falling by `slope` pixels for
    each pixel to the right."""
    def Y(x):
        return y + (x - x0) * slope
    c.line([(x0, Y(x0)), (x1, Y(x1))], thick, ROPE, INK, 1.2)
    # twist of the strands
    step = 5.0
    x = x0 - (phase % step)
    while x < x1 + step:
        a, b = max(x0, x), min(x1, x + 3.2)
        if b > a:
            c.line([(a, Y(a) + thick / 2 - 1.2), (b, Y(b) - thick / 2 + 1.2)], 1.3, ROPE_D)
        x += step
    c.line([(x0, Y(x0) - thick / 2 + 1.6), (x1, Y(x1) - thick / 2 + 1.6)], 1.0,
           ROPE_L if not taut else (255, 236, 180, 255))


def head(c, cx, cy, r, team, pose, tilt):
    t = TEAMS[team]
    # ear behind
    ex, ey = art.rot((cx - r * 0.55, cy + 1), tilt, (cx, cy))
    c.circle(ex, ey, r * 0.28, SKIN_D, INK, 1.2)
    c.circle(cx, cy, r, SKIN, INK, 1.6)
    # nose, eye, brow, mouth (the man looks to the right, towards the chasm)
    nx, ny = art.rot((cx + r * 0.9, cy + 2), tilt, (cx, cy))
    c.circle(nx, ny, r * 0.32, (236, 150, 120, 255), INK, 1.2)
    exx, eyy = art.rot((cx + r * 0.38, cy - r * 0.18), tilt, (cx, cy))
    if pose == 3:
        c.line([(exx - 2.4, eyy - 1.5), (exx + 2.4, eyy + 0.5)], 1.6, INK)
    else:
        c.circle(exx, eyy, 1.9, (255, 255, 255, 255), INK, 0.9)
        c.circle(exx + 0.6, eyy, 0.9, INK)
    bx, by = art.rot((cx + r * 0.36, cy - r * 0.48), tilt, (cx, cy))
    c.line([(bx - 3, by - (1 if pose else 0)), (bx + 3, by + (1.5 if pose else 0))], 1.5, INK)
    mx, my = art.rot((cx + r * 0.45, cy + r * 0.55), tilt, (cx, cy))
    if pose == 0:
        c.line([(mx - 3.5, my - 1), (mx, my + 1.2), (mx + 2.5, my - 0.5)], 1.3, INK)
    else:
        c.rrect((mx - 4, my - 2, mx + 3, my + 2), 1.5, fill=(255, 255, 255, 255), outline=INK, ow=1)
        c.line([(mx - 4, my), (mx + 3, my)], 0.7, INK)
    # headwear
    if t['cap'] == 'cap':
        pts = [art.rot(p, tilt, (cx, cy)) for p in
               [(cx - r * 1.02, cy - r * 0.15), (cx - r * 0.8, cy - r * 0.85), (cx, cy - r * 1.12),
                (cx + r * 0.8, cy - r * 0.8), (cx + r * 1.0, cy - r * 0.3)]]
        c.poly(pts, fill=t['hat'] + (255,), outline=INK, ow=0.8)
        brim = [art.rot(p, tilt, (cx, cy)) for p in
                [(cx + r * 0.5, cy - r * 0.42), (cx + r * 1.55, cy - r * 0.2), (cx + r * 1.5, cy - r * 0.02),
                 (cx + r * 0.6, cy - r * 0.18)]]
        c.poly(brim, fill=t['hat'] + (255,), outline=INK, ow=0.8)
        bx2, by2 = art.rot((cx, cy - r * 1.1), tilt, (cx, cy))
        c.circle(bx2, by2, 1.8, t['hat_trim'] + (255,), INK, 0.7)
    else:
        pts = [art.rot(p, tilt, (cx, cy)) for p in
               [(cx - r * 1.05, cy - r * 0.2), (cx - r * 0.85, cy - r * 0.95), (cx, cy - r * 1.2),
                (cx + r * 0.85, cy - r * 0.95), (cx + r * 1.02, cy - r * 0.35)]]
        c.poly(pts, fill=t['hat'] + (255,), outline=INK, ow=0.8)
        band = [art.rot(p, tilt, (cx, cy)) for p in
                [(cx - r * 1.08, cy - r * 0.18), (cx + r * 1.05, cy - r * 0.33), (cx + r * 1.0, cy - r * 0.6),
                 (cx - r * 1.02, cy - r * 0.45)]]
        c.poly(band, fill=t['hat_trim'] + (255,), outline=INK, ow=0.6)
        px, py = art.rot((cx - r * 0.1, cy - r * 1.3), tilt, (cx, cy))
        c.circle(px, py, 3.2, t['hat_trim'] + (255,), INK, 0.9)
    if pose == 3:
        sx, sy = art.rot((cx - r * 0.2, cy - r * 0.9), tilt, (cx, cy))
        c.poly([(sx - 7, sy), (sx - 9, sy + 4), (sx - 7, sy + 5.5), (sx - 5, sy + 4)], fill=(150, 210, 255, 255),
               outline=(40, 80, 140, 255), ow=0.6)


def man(team, pose):
    """85 x 98, facing right, rope in hand at row ROPE_Y; feet on the bottom row."""
    t = TEAMS[team]
    c = Canvas(85, 98, 4)
    lean = [6, 14, 22, 30][pose]
    s, co = math.sin(math.radians(lean)), math.cos(math.radians(lean))
    hip = (45 - 2.0 * pose, 60 + 3.0 * pose)
    front_foot = (66 + 1.5 * pose, 94)
    back_foot = (42 + 1.0 * pose, 94)
    knee_f = ((hip[0] + front_foot[0]) / 2 + 4, (hip[1] + front_foot[1]) / 2 - 6 + pose)
    knee_b = ((hip[0] + back_foot[0]) / 2 + 3, (hip[1] + back_foot[1]) / 2 - 2)
    shoulder = (hip[0] - 26 * s, hip[1] - 26 * co)
    neck = (shoulder[0] - 4 * s, shoulder[1] - 4 * co)
    hc = (neck[0] - 10 * s + 2, neck[1] - 10 * co)
    hands = [(69, ROPE_Y), (77, ROPE_Y)]

    # the rope runs through the whole frame behind the body, on the line
    # through the whole team's fists; behind the last man it ends round
    rope_strip(c, 2.5, 87, ROPE_Y + (2.5 - ROPE_FIST_X) * ROPE_SLOPE, phase=pose * 1.3 + 4.5, slope=ROPE_SLOPE)
    trou = t['trousers'] + (255,)
    # back leg
    c.line([hip, knee_b, back_foot], 9, art.mix(trou, (0, 0, 0, 255), 0.3), INK, 1.4)
    c.ellipse((back_foot[0] - 6, back_foot[1] - 5, back_foot[0] + 9, back_foot[1] + 3.6), BOOT, INK, 1.2)
    # back arm
    elbow_b = ((shoulder[0] + hands[0][0]) / 2 - 2, (shoulder[1] + hands[0][1]) / 2 + 3)
    # rolled-up sleeves: shirt to the elbow, bare forearm to the fist
    c.line([elbow_b, hands[0]], 5.5, SKIN_D, INK, 1.3)
    c.line([shoulder, elbow_b], 7, t['shirt_d'] + (255,), INK, 1.3)
    # torso
    belly = ((hip[0] + shoulder[0]) / 2 + 5, (hip[1] + shoulder[1]) / 2 + 1)
    c.line([hip, belly, shoulder], 19, t['shirt'] + (255,), INK, 1.5)
    # shirt stripes / trim
    c.line([(hip[0] - 7 * co + 1, hip[1] + 7 * s - 7), (shoulder[0] - 7 * co + 2, shoulder[1] + 7 * s + 2)], 1.8,
           t['trim'] + (255,))
    c.line([(hip[0] - 3, hip[1] + 4), (hip[0] + 8, hip[1] + 2)], 3.5, (40, 30, 30, 255))  # belt
    # front leg over the torso
    c.line([hip, knee_f, front_foot], 9.5, trou, INK, 1.4)
    c.ellipse((front_foot[0] - 6, front_foot[1] - 5, front_foot[0] + 10, front_foot[1] + 3.6), BOOT, INK, 1.2)
    # head
    head(c, hc[0], hc[1], 11.5, team, pose, -lean * 0.5)
    # front arm and fists on the rope
    elbow_f = ((shoulder[0] + hands[1][0]) / 2 + 1, (shoulder[1] + hands[1][1]) / 2 + 2)
    c.line([elbow_f, hands[1]], 6, SKIN, INK, 1.3)
    c.line([shoulder, elbow_f], 7.5, art.mix(t['shirt'] + (255,), (255, 255, 255, 255), 0.12), INK, 1.3)
    for hx, hy in hands:
        c.circle(hx, hy, 4.3, SKIN, INK, 1.2)
    if pose in (1, 2):
        # effort marks
        for k in range(2):
            c.line([(hc[0] - 14 - 3 * k, hc[1] - 6 + 5 * k), (hc[0] - 19 - 3 * k, hc[1] - 8 + 6 * k)], 1.3,
                   (255, 255, 255, 230), INK, 0.5)
    return c.done()


def team_sheet(team):
    frames = [man(team, p) for p in range(4)]
    if team != 'good':
        frames = [f[:, ::-1].copy() for f in frames]
    return art.stack(frames)


def falling_man(team, happy=False):
    """Arms flung up and legs kicking: falling, with a scream, or (happy)
    jumping for joy, with a grin and eyes shut tight with laughing."""
    t = TEAMS[team]
    c = Canvas(90, 90, 4)
    trou = t['trousers'] + (255,)
    cx, cy = 45, 48
    # legs kicking
    c.line([(cx - 5, cy + 12), (cx - 16, cy + 24), (cx - 26, cy + 26)], 9, trou, INK, 1.4)
    c.line([(cx + 5, cy + 12), (cx + 14, cy + 28), (cx + 11, cy + 38)], 9, trou, INK, 1.4)
    c.ellipse((cx - 36, cy + 20, cx - 22, cy + 31), BOOT, INK, 1.2)
    c.ellipse((cx + 4, cy + 34, cx + 18, cy + 43), BOOT, INK, 1.2)
    # arms flung up
    c.line([(cx - 7, cy - 10), (cx - 20, cy - 20), (cx - 26, cy - 36)], 7, t['shirt_d'] + (255,), INK, 1.3)
    c.line([(cx + 7, cy - 10), (cx + 22, cy - 18), (cx + 32, cy - 32)], 7, t['shirt'] + (255,), INK, 1.3)
    c.circle(cx - 26, cy - 37, 4.5, SKIN, INK, 1.2)
    c.circle(cx + 33, cy - 33, 4.5, SKIN, INK, 1.2)
    c.line([(cx, cy + 12), (cx, cy - 10)], 20, t['shirt'] + (255,), INK, 1.5)
    c.line([(cx - 6, cy - 6), (cx - 6, cy + 10)], 1.8, t['trim'] + (255,))
    hx, hy = cx + 2, cy - 24
    c.circle(hx, hy, 11.5, SKIN, INK, 1.6)
    if happy:
        # eyes screwed up with laughing, rosy cheeks and a wide grin
        for ex in (hx - 4.5, hx + 4.5):
            c.line([(ex - 2.6, hy - 2), (ex, hy - 4.6), (ex + 2.6, hy - 2)], 1.5, INK)
            c.circle(ex + (-1.5 if ex < hx else 1.5), hy + 2.2, 2.2, (240, 140, 130, 150))
        grin = [(hx - 6, hy + 2), (hx + 6, hy + 2), (hx + 4.2, hy + 6.4), (hx, hy + 8.2), (hx - 4.2, hy + 6.4)]
        c.poly(grin, fill=(150, 36, 40, 255), outline=INK, ow=0.9)
        c.poly([(hx - 5.2, hy + 2.6), (hx + 5.2, hy + 2.6), (hx + 4.6, hy + 4), (hx - 4.6, hy + 4)],
               fill=(255, 255, 255, 255))
        c.ellipse((hx - 2.4, hy + 5.4, hx + 2.4, hy + 8), (236, 110, 110, 255))
    else:
        # a wide-open mouth
        c.circle(hx - 4, hy - 3, 2.6, (255, 255, 255, 255), INK, 0.9)
        c.circle(hx + 4, hy - 3, 2.6, (255, 255, 255, 255), INK, 0.9)
        c.circle(hx - 4, hy - 3, 1.0, INK)
        c.circle(hx + 4, hy - 3, 1.0, INK)
        c.ellipse((hx - 3.5, hy + 2, hx + 3.5, hy + 9), (120, 20, 30, 255), INK, 1.0)
    if t['cap'] == 'cap':
        c.ellipse((hx - 10, hy - 16, hx + 10, hy - 7), t['hat'] + (255,), INK, 0.9)
    else:
        c.ellipse((hx - 10, hy - 17, hx + 10, hy - 7), t['hat'] + (255,), INK, 0.9)
        c.circle(hx, hy - 18, 3.2, t['hat_trim'] + (255,), INK, 0.9)
    # sweat flying off
    for dx, dy in (() if happy else ((-15, -36), (17, -38))):
        c.poly([(hx + dx, hy + dy + 6), (hx + dx - 2.5, hy + dy + 10), (hx + dx, hy + dy + 12), (hx + dx + 2.5, hy + dy + 10)],
               fill=(150, 210, 255, 255), outline=(40, 80, 140, 255), ow=0.6)
    return c.done()


def rope_sheet():
    frames = []
    for f in range(2):
        c = Canvas(330, 12, 4)
        rope_strip(c, -3, 333, 6, thick=7.0 if f == 0 else 6.4, phase=f * 2.5, taut=f == 1)
        frames.append(c.done())
    return art.stack(frames)


def rope_bits_sheet():
    """The rope between two men, on the line through their fists: frame 0
    at (x + 7, y + 78) of a player's man, under him; frame 1 at (x + 86,
    y + 78) of an opponent, under the man behind him."""
    frames = []
    c = Canvas(85, 12, 4)
    y0 = ROPE_Y - 78 + (-3 + 7 - ROPE_FIST_X) * ROPE_SLOPE
    rope_strip(c, -3, 88, y0, phase=2.0, slope=ROPE_SLOPE)
    frames.append(c.done())
    c = Canvas(85, 12, 4)
    # The opponents' frames are mirrored, their fists at x 84 - 73. Here the
    # line runs along the frame's top rows, under the man behind; only its
    # first pixels can show, and they fade out, so that behind the last
    # opponent (nobody behind him) no loose stub of rope hangs in the air.
    y0 = ROPE_Y - 78 + (84 - ROPE_FIST_X - (-3 + 86)) * ROPE_SLOPE
    rope_strip(c, -3, 88, y0, phase=1.7, slope=-ROPE_SLOPE)
    rgba = c.done()
    fade = np.clip((10.0 - np.arange(85, dtype=np.float32)) / 8.0, 0, 1)
    rgba[..., 3] = (rgba[..., 3] * fade[None, :]).astype(np.uint8)
    frames.append(rgba)
    return art.stack(frames)


def cloud(w, h, seed, puffs):
    c = Canvas(w, h, 3)
    rng = np.random.default_rng(seed)
    shapes = []
    for i in range(puffs):
        t = (i + 0.5) / puffs
        cx = 12 + t * (w - 24) + rng.uniform(-4, 4)
        r = (h * 0.28) * (1.0 - 0.9 * abs(t - 0.5)) + rng.uniform(2, 7)
        cy = h - 10 - r * rng.uniform(0.55, 0.9)
        shapes.append((cx, cy, r))
    return cloud_body(c, shapes, (10, h - 20, w - 10, h - 3), 8)


# The low cloud drifts at y 180 across the whole contest. Its body keeps to
# screen rows 213 to 245: over the cliffs the cliff lip covers those rows, in
# the chasm it lies below the cliff tops, and it stays above the gap between
# the question box (down to row 245) and the first answer box.
LOW_CLOUD_ROWS = (213 - 180, 246 - 180)


def low_cloud(w, h, seed, puffs):
    """A long flat cloud bank lying in the chasm, clear above and below its
    rows (LOW_CLOUD_ROWS)."""
    top, bottom = LOW_CLOUD_ROWS
    c = Canvas(w, h, 3)
    rng = np.random.default_rng(seed)
    shapes = []
    for i in range(puffs):
        t = (i + 0.5) / puffs
        cx = 16 + t * (w - 32) + rng.uniform(-6, 6)
        r = rng.uniform(7.5, 14.0) * (1.0 - 0.35 * abs(t - 0.5))
        cy = bottom - 12 - rng.uniform(0, 7)
        cy = min(max(cy, top + 2 + r), bottom - 4 - r)
        shapes.append((cx, cy, r))
    return cloud_body(c, shapes, (12, bottom - 16, w - 12, bottom - 3.5), 6, (top, bottom))


def cloud_body(c, shapes, base, radius, shade_rows=(0, None)):
    m, dm = c.mask()
    s = c.ss
    for cx, cy, r in shapes:
        dm.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=255)
    x0, y0, x1, y1 = base
    dm.rounded_rectangle([x0 * s, y0 * s, x1 * s, y1 * s], radius=radius * s, fill=255)
    outline = m.filter(ImageFilter.MaxFilter(2 * int(1.6 * s) + 1))
    c.fill_mask(outline, (150, 170, 196, 230))
    c.fill_mask(m, c.vgrad([(0, (255, 255, 255, 250)), (0.55, (246, 250, 255, 250)), (1, (196, 212, 236, 250))],
                           *shade_rows))
    # highlight puffs
    for cx, cy, r in shapes:
        c.circle(cx - r * 0.25, cy - r * 0.3, r * 0.45, (255, 255, 255, 90))
    return c.done()


def rocks_sheet():
    frames = []
    for f in range(2):
        c = Canvas(32, 28, 4)
        if f == 0:
            pts = [(4, 14), (9, 4), (20, 2), (29, 9), (28, 21), (17, 26), (6, 23)]
        else:
            pts = [(6, 12), (12, 6), (20, 8), (22, 16), (14, 21), (7, 19)]
        c.poly(pts, fill=(150, 92, 54, 255), outline=INK, ow=1.3)
        hl = [(x * 0.6 + 5, y * 0.6 + 2) for x, y in pts[:4]]
        c.poly(hl, fill=(196, 134, 80, 255))
        c.line([(12, 14), (17, 18), (22, 15)], 1.2, (98, 56, 30, 255))
        if f == 1:
            c.poly([(22, 22), (26, 19), (30, 23), (26, 27)], fill=(150, 92, 54, 255), outline=INK, ow=1.0)
        frames.append(c.done())
    return art.stack(frames)


def dust():
    c = Canvas(140, 100, 3)
    rng = np.random.default_rng(21)
    m, dm = c.mask()
    s = c.ss
    for i in range(16):
        ang = rng.uniform(0, 2 * math.pi)
        rr = rng.uniform(0, 28)
        cx, cy = 70 + rr * math.cos(ang) * 1.4, 52 + rr * math.sin(ang) * 0.8
        r = rng.uniform(14, 24)
        dm.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s], fill=255)
    soft = m.filter(ImageFilter.GaussianBlur(3 * s))
    c.fill_mask(soft, c.vgrad([(0, (236, 214, 176, 215)), (1, (168, 128, 88, 215))]))
    for i in range(7):
        cx, cy = rng.uniform(40, 100), rng.uniform(30, 64)
        c.circle(cx, cy, rng.uniform(6, 10), (250, 236, 206, 70))
    return c.done()


# ------------------------------------------------------------------ win plan

STEP_XS = [35, 58, 84, 111, 134, 160, 187, 210, 233, 259, 286, 309, 332, 355, 381, 408, 431, 454, 477, 503,
           530, 553, 576, 599, 625, 652, 675, 698, 721, 747]
PRIZE_STEPS = (2, 5, 9, 14, 19, 24, 29)


def strip():
    """winplanback: a wooden board with a green baize track the markers stand on."""
    c = Canvas(STRIP_W, STRIP_H, 4)
    c.rrect((1, 1, STRIP_W - 1, STRIP_H - 1), 13, fill=INK)
    c.fill_mask(c.shape_mask('rrect', (3, 3, STRIP_W - 3, STRIP_H - 3), 11),
                c.vgrad([(0, (190, 116, 58, 255)), (0.5, (140, 74, 34, 255)), (1, (96, 46, 22, 255))]))
    # plank grain
    for k, y in enumerate((12, 30, 50)):
        c.line([(14, y), (STRIP_W - 14, y + (k % 2))], 0.8, (110, 56, 26, 120))
    c.rrect((9, 5, STRIP_W - 9, STRIP_H - 5), 8, fill=(24, 74, 46, 255), outline=(230, 176, 60, 255), ow=1.6)
    c.fill_mask(c.shape_mask('rrect', (9, 5, STRIP_W - 9, 24), 8), (255, 255, 255, 22))
    # the track: a chalk line under the markers' feet and tick marks between steps
    c.line([(24, 44), (STRIP_W - 30, 44)], 1.2, (220, 236, 220, 120))
    # a start flag at the left end; the right end is the last prize step's
    c.line([(16, 54), (16, 14)], 1.6, (240, 232, 210, 255), INK, 0.6)
    c.poly([(17, 14), (26, 18), (17, 22)], fill=(230, 40, 40, 255), outline=INK, ow=0.6)
    rgba = c.done()
    rgba[..., 3] = np.where(rgba[..., 3] >= 128, 255, 0)   # a crisp edge: the fall mask keys on it
    return rgba


def fall_mask(bg, strip_rgba):
    """The background's own pixels below the strip, magenta where the strip
    stands (so a dropping marker shows over the strip and vanishes below)."""
    out = art.avoid_key(bg[FALLMASK_Y:FALLMASK_Y + FALLMASK_H])
    a = np.zeros((FALLMASK_H, W), bool)
    sy0 = FALLMASK_Y - STRIP_Y            # strip row at the mask's top
    rows = strip_rgba[sy0:, :, 3] > 0
    a[:rows.shape[0], STRIP_X:STRIP_X + STRIP_W] = rows
    out[a] = art.MAGENTA
    return out


def win_man():
    """The step marker: a little opponent in red; frames: standing, next up
    (lit), greyed (out of play), toppling."""
    frames = []
    for f in range(4):
        c = Canvas(21, 34, 5)
        shirt = (220, 46, 40, 255) if f != 2 else (150, 150, 150, 255)
        hat = (196, 30, 30, 255) if f != 2 else (120, 120, 120, 255)
        skin = SKIN if f != 2 else (210, 210, 210, 255)
        ang = 25 if f == 3 else 0
        piv = (10.5, 33)
        if f == 1:
            c.circle(10.5, 17, 10, (255, 236, 120, 120))
        def R(p):
            return art.rot(p, ang, piv)
        c.line([R((8, 24)), R((7, 32))], 3.6, (60, 50, 40, 255), INK, 0.9)
        c.line([R((13, 24)), R((14, 32))], 3.6, (60, 50, 40, 255), INK, 0.9)
        c.line([R((10.5, 14)), R((10.5, 24))], 8.5, shirt, INK, 1.0)
        c.line([R((6.5, 16)), R((3.5, 23))], 2.8, shirt, INK, 0.8)
        c.line([R((14.5, 16)), R((17.5, 23))], 2.8, shirt, INK, 0.8)
        hx, hy = R((10.5, 8.5))
        c.circle(hx, hy, 5.2, skin, INK, 1.0)
        c.ellipse((hx - 5.4, hy - 7, hx + 5.4, hy - 2), hat, INK, 0.7)
        c.circle(hx, hy - 7.2, 1.6, (255, 214, 60, 255), INK, 0.5)
        c.circle(hx - 1.8, hy + 0.3, 0.8, INK)
        c.circle(hx + 1.8, hy + 0.3, 0.8, INK)
        frames.append(c.done())
    return art.stack(frames)


def plan_plate():
    c = Canvas(25, 36, 5)
    c.rrect((1, 1, 24, 35), 4, fill=(96, 58, 14, 255))
    c.rrect((1.8, 1.8, 23.2, 34.2), 3.4, fill=(236, 180, 52, 255))
    c.fill_mask(c.shape_mask('rrect', (3, 3, 22, 33), 3),
                c.vgrad([(0, (255, 230, 128, 255)), (1, (214, 150, 36, 255))], 3, 33))
    for x, y in ((4.5, 4.5), (20.5, 4.5), (4.5, 31.5), (20.5, 31.5)):
        c.circle(x, y, 1.1, (130, 84, 20, 255))
    return c.done()
