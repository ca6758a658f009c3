"""Boxes, buttons, the countdown dial, banners and the full-screen pages
(menu, rules, loading, win) in the machine's one pub style: dark wood,
brass rims, navy or baize panels and cream lettering with ink outlines."""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import art
from art import Canvas, INK, CREAM, BRASS, BRASS_D, BRASS_L

W, H = 800, 600


def panel(c, box, r, stops, rim=True, gloss=True, ow=1.6, rim_w=3.5):
    x0, y0, x1, y1 = box
    c.rrect(box, r, fill=INK)
    inner = (x0 + ow, y0 + ow, x1 - ow, y1 - ow)
    if rim:
        c.fill_mask(c.shape_mask('rrect', inner, r - ow),
                    c.vgrad([(0, BRASS_L), (0.45, BRASS), (1, BRASS_D)], y0, y1))
        inner = (inner[0] + rim_w, inner[1] + rim_w, inner[2] - rim_w, inner[3] - rim_w)
        c.rrect((inner[0] - 0.9, inner[1] - 0.9, inner[2] + 0.9, inner[3] + 0.9), max(1, r - ow - rim_w + 0.9),
                fill=(90, 56, 10, 255))
    ri = max(1, r - ow - (rim_w if rim else 0))
    c.fill_mask(c.shape_mask('rrect', inner, ri), c.vgrad(stops, inner[1], inner[3]))
    if gloss:
        gy = inner[1] + (inner[3] - inner[1]) * 0.45
        c.fill_mask(c.shape_mask('rrect', (inner[0] + 2, inner[1] + 2, inner[2] - 2, gy), max(1, ri - 2)),
                    c.vgrad([(0, (255, 255, 255, 70)), (1, (255, 255, 255, 8))], inner[1], gy))
    return inner


NAVY = [(0, (56, 90, 178, 255)), (1, (18, 30, 84, 255))]
BAIZE = [(0, (40, 140, 84, 255)), (1, (12, 64, 38, 255))]
REDS = [(0, (236, 80, 60, 255)), (1, (140, 20, 20, 255))]
AMBER = [(0, (252, 184, 60, 255)), (1, (190, 98, 10, 255))]
GREYS = [(0, (150, 160, 180, 255)), (1, (70, 78, 96, 255))]
GREENS = [(0, (96, 206, 90, 255)), (1, (22, 120, 40, 255))]
WOODS = [(0, (170, 100, 50, 255)), (1, (96, 48, 22, 255))]
DARK = [(0, (14, 22, 52, 255)), (1, (30, 46, 96, 255))]


def say(c, xy, text, px, fill=CREAM, fname='bold', stroke=None, anchor='mm', spacing=0):
    if stroke is None:
        stroke = max(1.0, px / 12.0)
    c.text(xy, text, fname, px, fill, anchor=anchor, stroke=stroke, stroke_fill=INK, spacing=spacing)


def fit(c, text, fname, px, width):
    while px > 6 and c.text_width(text, fname, px) > width:
        px -= 1
    return px


# ------------------------------------------------------------------ question screen

# The question's text is centred on screen row 159, 71 rows into the box.
QBOX_OPEN_CENTRE = 159 - 88


def qbox(timeout=False):
    c = Canvas(500, 162, 4)
    if not timeout:
        inner = panel(c, (4, 4, 496, 158), 24, NAVY)
        # A darker foot under a brass rule, so that the open panel above it
        # centres on the question's text (QBOX_OPEN_CENTRE).
        band = inner[1] + 2 * (QBOX_OPEN_CENTRE - inner[1])
        m = np.asarray(c.shape_mask('rrect', inner, 24 - 1.6 - 3.5)).copy()
        m[:int(band * c.ss)] = 0
        c.fill_mask(Image.fromarray(m), c.vgrad([(0, (10, 16, 46, 255)), (1, (24, 36, 92, 255))], band, inner[3]))
        c.line([(inner[0] + 1, band), (inner[2] - 1, band)], 2.2, BRASS, INK, 0.7)
        c.line([(inner[0] + 2, band - 0.4), (inner[2] - 2, band - 0.4)], 0.6, BRASS_L)
        for x in (inner[0] + 26, (inner[0] + inner[2]) / 2, inner[2] - 26):
            c.circle(x, (band + inner[3]) / 2 + 1, 2.8, BRASS, INK, 0.8)
    else:
        panel(c, (4, 4, 496, 158), 24, REDS)
        # a stopwatch beside the words
        cx, cy = 86, 86
        c.circle(cx, cy - 38, 6, BRASS, INK, 1.5)
        c.circle(cx, cy, 34, CREAM, INK, 2)
        c.circle(cx, cy, 28, (255, 255, 255, 255), BRASS_D, 2)
        for k in range(12):
            a = math.radians(k * 30)
            c.line([(cx + 23 * math.sin(a), cy - 23 * math.cos(a)), (cx + 27 * math.sin(a), cy - 27 * math.cos(a))], 1.6, INK)
        c.line([(cx, cy), (cx, cy - 20)], 3, INK)
        c.line([(cx, cy), (cx + 12, cy + 6)], 3, INK)
        c.circle(cx, cy, 3.2, (200, 30, 30, 255))
        say(c, (296, 70), "TIME'S UP!", 50, (255, 236, 120, 255), stroke=4)
        say(c, (296, 118), 'Too slow: that pull goes to them', 19, CREAM, 'cond', stroke=1.6)
    return art.hard_alpha(c.done())


ANSWER_W, ANSWER_H = 438, 82
ANSWER_SHAPE = (3, 3, 435, 79)


def answer_box(letter=None, stops=NAVY):
    c = Canvas(ANSWER_W, ANSWER_H, 4)
    panel(c, ANSWER_SHAPE, 30, stops, rim_w=3.2)
    if letter is not None:
        cx, cy = 31, 41
        c.circle(cx, cy, 22, INK)
        c.fill_mask(c.shape_mask('circle', cx, cy, 20.5), c.vgrad([(0, BRASS_L), (1, BRASS_D)], cy - 21, cy + 21))
        c.circle(cx, cy, 16.5, (255, 248, 220, 255), (120, 76, 12, 255), 1)
        say(c, (cx, cy + 1), letter, 25, (40, 40, 90, 255), stroke=0.01)
    return c.done()


def answer_boxes():
    return art.stack([answer_box(l) for l in 'ABCD'])


def hilite():
    """A glow ring the shape of an answer box, clear in the middle."""
    c = Canvas(ANSWER_W, ANSWER_H, 4)
    m = c.shape_mask('rrect', ANSWER_SHAPE, 30)
    c.fill_mask(m.filter(ImageFilter.MaxFilter(9)).filter(ImageFilter.GaussianBlur(6)), (255, 230, 90, 220))
    rgba = c.done()
    inner = np.asarray(c.shape_mask('rrect', (7, 7, ANSWER_W - 7, ANSWER_H - 7), 26).reduce(c.ss), np.uint16)
    rgba[..., 3] = (rgba[..., 3].astype(np.uint16) * (255 - inner) // 255).astype(np.uint8)
    return rgba


def tick(c, cx, cy, s, col):
    c.line([(cx - s, cy), (cx - s * 0.3, cy + s * 0.7), (cx + s, cy - s * 0.8)], s * 0.42, col, INK, 1.6)


def cross(c, cx, cy, s, col):
    c.line([(cx - s, cy - s), (cx + s, cy + s)], s * 0.42, col, INK, 1.6)
    c.line([(cx - s, cy + s), (cx + s, cy - s)], s * 0.42, col, INK, 1.6)


def outcome(kind, under):
    """One outcome mark, the size of an answer box, keyed on magenta. Its edge
    is blended over the answer box it covers (`under`)."""
    stops = {'correct': GREENS, 'wrong': REDS, 'passed': GREYS, 'again': AMBER}[kind]
    c = Canvas(ANSWER_W, ANSWER_H, 4)
    panel(c, ANSWER_SHAPE, 30, stops, rim_w=3.2)
    cx, cy = 31, 41
    c.circle(cx, cy, 22, INK)
    c.circle(cx, cy, 20.5, (255, 248, 220, 255))
    if kind == 'correct':
        tick(c, cx, cy + 1, 12, (40, 170, 60, 255))
        words = 'CORRECT!'
    elif kind == 'wrong':
        cross(c, cx, cy, 10, (220, 40, 30, 255))
        words = 'WRONG!'
    elif kind == 'passed':
        c.line([(cx - 11, cy), (cx + 6, cy)], 5, (80, 90, 120, 255), INK, 1.2)
        c.poly([(cx + 3, cy - 9), (cx + 14, cy), (cx + 3, cy + 9)], fill=(80, 90, 120, 255), outline=INK, ow=1.2)
        words = 'PASSED'
    else:
        c.line([(cx + 9, cy - 8), (cx + 11, cy + 2), (cx + 3, cy + 11), (cx - 8, cy + 9), (cx - 12, cy - 2), (cx - 5, cy - 10)],
               4, (230, 120, 10, 255), INK, 1.0)
        c.poly([(cx - 10, cy - 16), (cx - 2, cy - 10), (cx - 10, cy - 4)], fill=(230, 120, 10, 255), outline=INK, ow=1.0)
        words = 'TRY AGAIN'
    say(c, (238, 42), words, 38, CREAM, stroke=3.2)
    rgba = c.done()
    back = art.flatten(under, (30, 22, 40))
    out = art.keyed(art.over(rgba, under), back)
    # The box's own outline shows through the top of the mark: on the last
    # box, where the mark stands 2 pixels lower, the box's outline and rim
    # then run on into the mark's rim as one, instead of two outlines.
    x0, y0, x1, y1 = ANSWER_SHAPE
    outer = np.asarray(c.shape_mask('rrect', ANSWER_SHAPE, 30).reduce(c.ss))
    inner = np.asarray(c.shape_mask('rrect', (x0 + 1.6, y0 + 1.6, x1 - 1.6, y1 - 1.6), 30 - 1.6).reduce(c.ss))
    outline = (outer > 0) & (inner < 255) & (rgba == under).all(-1)
    outline[ANSWER_H // 2:] = False
    out[outline] = art.MAGENTA
    return out


def outcomes(blank):
    return art.stack([outcome(k, blank) for k in ('correct', 'wrong', 'passed', 'again')])


def counter_box(n, title, stops, size=115, max_n=5):
    c = Canvas(size, size, 4)
    panel(c, (3, 3, size - 3, size - 3), 20, stops)
    say(c, (size / 2, 22), title, fit(c, title, 'bold', 19, size - 26), CREAM, stroke=1.8)
    say(c, (size / 2, 62), str(n), 46, (255, 236, 120, 255) if n else (200, 200, 200, 255), stroke=3.5)
    for k in range(max_n):
        x = size / 2 + (k - (max_n - 1) / 2) * 17
        lit = k < n
        c.circle(x, 95, 6, (255, 200, 40, 255) if lit else (40, 50, 40, 255), INK, 1.3)
        if lit:
            c.circle(x - 1.8, 93, 2, (255, 250, 210, 255))
    return art.hard_alpha(c.done())


def pass_box():
    return art.stack([counter_box(n, 'PASSES', BAIZE) for n in range(6)])


def try_again_box():
    return art.stack([counter_box(n, 'TRY AGAIN', AMBER) for n in range(6)])


def qcounter():
    frames = []
    for n in range(6):
        c = Canvas(60, 60, 4)
        c.circle(30, 30, 27, INK)
        c.fill_mask(c.shape_mask('circle', 30, 30, 25.5), c.vgrad([(0, BRASS_L), (1, BRASS_D)], 4, 56))
        c.circle(30, 30, 20, (30, 50, 120, 255), (90, 56, 10, 255), 1)
        say(c, (30, 31), str(n), 24, CREAM, stroke=2)
        frames.append(c.done())
    return art.stack(frames)


def word_plate(w, h, text, px, stops=NAVY, col=CREAM):
    c = Canvas(w, h, 4)
    panel(c, (2, 2, w - 2, h - 2), min(h / 2 - 2, 16), stops, rim_w=2.5)
    say(c, (w / 2, h / 2 + 1), text, fit(c, text, 'bold', px, w - 24), col, stroke=max(1.5, px / 14))
    return c.done()


def answer_buttons():
    frames = []
    for pressed in (0, 1):
        for l in 'ABCD':
            c = Canvas(56, 56, 4)
            c.circle(28, 28, 26, INK)
            c.fill_mask(c.shape_mask('circle', 28, 28, 24.5), c.vgrad([(0, BRASS_L), (1, BRASS_D)], 3, 53))
            face = [(0, (255, 250, 226, 255)), (1, (226, 214, 180, 255))] if not pressed else \
                [(0, (255, 226, 110, 255)), (1, (236, 170, 30, 255))]
            c.fill_mask(c.shape_mask('circle', 28, 28 + pressed, 19), c.vgrad(face, 8, 48))
            say(c, (28, 29 + pressed), l, 26, (40, 40, 90, 255), stroke=0.01)
            frames.append(c.done())
    return art.stack(frames)


# ------------------------------------------------------------------ countdown dial

DIAL_W, DIAL_H = 116, 110
# Drawn at y 1. Rows above screen y 78 are never restored under it, and in
# the time-out flash only the question box (from y 88) is redrawn under it:
# down to there the dial covers a pixel wholly or not at all, so drawing it
# again and again changes nothing.
DIAL_HARD_ROWS = 87


def dial(n, total=15):
    c = Canvas(DIAL_W, DIAL_H, 4)
    cx, cy, r = 58, 58, 48
    # crown and the two side lugs of a stopwatch
    c.rrect((50, 0.5, 66, 9), 3, fill=BRASS, outline=INK, ow=1.5)
    c.rrect((54, 7, 62, 13), 1, fill=BRASS_D, outline=INK, ow=1.2)
    for a in (-40, 40):
        x, y = cx + (r + 3) * math.sin(math.radians(a)), cy - (r + 3) * math.cos(math.radians(a))
        c.circle(x, y, 5, BRASS, INK, 1.5)
    c.circle(cx, cy, r + 1.5, INK)
    c.fill_mask(c.shape_mask('circle', cx, cy, r), c.vgrad([(0, BRASS_L), (0.5, BRASS), (1, BRASS_D)], cy - r, cy + r))
    face_r = r - 6
    c.circle(cx, cy, face_r + 1, (90, 56, 10, 255))
    c.circle(cx, cy, face_r, (255, 250, 232, 255))
    # the time left as a coloured wedge
    col = (60, 180, 70, 255) if n >= 6 else ((246, 170, 30, 255) if n >= 3 else (226, 44, 36, 255))
    if n > 0:
        s = c.ss
        m, dm = c.mask()
        extent = 360.0 * n / total
        dm.pieslice([(cx - face_r + 3) * s, (cy - face_r + 3) * s, (cx + face_r - 3) * s, (cy + face_r - 3) * s],
                    -90, -90 + extent, fill=255)
        c.fill_mask(m, col)
    for k in range(15):
        a = math.radians(k * 24)
        r0 = face_r - (7 if k % 5 == 0 else 4)
        c.line([(cx + r0 * math.sin(a), cy - r0 * math.cos(a)), (cx + (face_r - 1) * math.sin(a), cy - (face_r - 1) * math.cos(a))],
               2.2 if k % 5 == 0 else 1.3, INK)
    c.circle(cx, cy, 23, (255, 255, 255, 255), INK, 2)
    say(c, (cx, cy + 1), str(n), 32 if n < 10 else 29, (30, 30, 60, 255) if n > 2 else (200, 20, 20, 255), stroke=0.01)
    rgba = c.done()
    top = rgba[:DIAL_HARD_ROWS]
    rgba[:DIAL_HARD_ROWS] = art.hard_alpha(top)
    return rgba


def timer_sheet():
    return art.stack([dial(n) for n in range(16)])


# ------------------------------------------------------------------ money boxes

def money_box(w, h, title, window, pound, stops=WOODS):
    """A box with a dark window for an amount, and a small gold pound sign
    standing on the amount's baseline with its right edge at `pound`."""
    c = Canvas(w, h, 4)
    panel(c, (3, 3, w - 3, h - 3), 16, stops)
    say(c, (w / 2, window[1] / 2 + 2), title, 20, (255, 236, 150, 255), stroke=2)
    x0, y0, x1, y1 = window
    c.rrect((x0 - 2, y0 - 2, x1 + 2, y1 + 2), 9, fill=(230, 176, 60, 255))
    c.rrect((x0 - 0.5, y0 - 0.5, x1 + 0.5, y1 + 0.5), 8, fill=INK)
    c.fill_mask(c.shape_mask('rrect', window, 8), c.vgrad(DARK, y0, y1))
    right, baseline = pound
    c.text((right - c.text_width('£', AMOUNT_FACE, POUND_PX), baseline), '£', AMOUNT_FACE, POUND_PX,
           (255, 226, 110, 255), anchor='ls')
    return c.done()


# The machine prints the amounts in the menu face (Comic Neue Bold, 32
# pixels), centred in their rectangles; the widest, "50.00", is 78 pixels.
# The pound sign keeps 5 pixels clear of it (7 in the prize box, which is
# pulsed at 96 % under the amount) and stands on the amounts' baseline.
AMOUNT_FACE = 'comic'
POUND_PX = 16


def prize_box():
    # the amount is drawn into (21, 41)-(128, 69) of the box: at its widest
    # from x 35.7
    return money_box(150, 100, 'PRIZE', (15, 37, 135, 73), (28.5, 65))


def credit_box(title):
    # amounts are drawn into (33, 40)-(129, 71) (credit) and (32, 40)-(128, 71)
    # (bank): at their widest from x 42.2 and 41.2
    return money_box(160, 90, title, (24, 36, 136, 76), (36, 65.5))


# ------------------------------------------------------------------ buttons

# The Rules button stands at (77, 368) on the menu, and the menu's idle pass
# restores only the strip from y 425 under it: above that the button is drawn
# over itself, so it covers a pixel wholly or not at all there.
RULES_BUTTON_POS = (77, 368)
RULES_HARD_ROWS = 425 - 368

def round_button(size, label, stops, lit=False, pressed=False, sub=None, icon=None):
    c = Canvas(size, size, 4)
    cx = cy = size / 2
    r = size / 2 - 3
    if lit:
        m = c.shape_mask('circle', cx, cy, r)
        c.fill_mask(m.filter(ImageFilter.GaussianBlur(3 * c.ss)), (255, 236, 110, 255))
    c.circle(cx, cy, r, INK)
    ring = max(4, size * 0.05)
    c.fill_mask(c.shape_mask('circle', cx, cy, r - 1.6), c.vgrad([(0, BRASS_L), (0.5, BRASS), (1, BRASS_D)], 3, size - 3))
    fr = r - 1.6 - ring
    c.circle(cx, cy, fr + 0.9, (90, 56, 10, 255))
    if pressed:
        stops = [(p, art.mix(col, (0, 0, 0, 255), 0.25)) for p, col in stops]
    if lit:
        stops = [(p, art.mix(col, (255, 255, 255, 255), 0.22)) for p, col in stops]
    dy = 2 if pressed else 0
    c.fill_mask(c.shape_mask('circle', cx, cy, fr), c.vgrad(stops, cy - fr, cy + fr))
    if not pressed:
        c.fill_mask(c.shape_mask('ellipse', (cx - fr * 0.7, cy - fr * 0.92, cx + fr * 0.7, cy - fr * 0.05)),
                    c.vgrad([(0, (255, 255, 255, 110)), (1, (255, 255, 255, 0))], cy - fr, cy))
    if icon:
        icon(c, cx, cy + dy)
    lines = label.split('\n')
    px = size * (0.2 if len(lines) == 1 else 0.16)
    for ln in lines:
        px = min(px, fit(c, ln, 'bold', px, fr * 1.75))
    yc = cy + dy + (size * 0.1 if sub else 0) - (0 if icon is None else -size * 0.14)
    if len(lines) == 1:
        say(c, (cx, yc - (size * 0.08 if sub else 0)), lines[0], px, CREAM, stroke=px / 9)
    else:
        for i, ln in enumerate(lines):
            say(c, (cx, yc + (i - (len(lines) - 1) / 2) * px * 1.1), ln, px, CREAM, stroke=px / 9)
    if sub:
        say(c, (cx, cy + dy + size * 0.24), sub, size * 0.12, (255, 236, 120, 255), stroke=1.2)
    return c.done()


def coin_icon(c, cx, cy):
    x, y = cx, cy - 26
    c.circle(x, y, 14, (240, 190, 50, 255), INK, 1.6)
    c.circle(x, y, 10, (255, 220, 100, 255), (170, 110, 20, 255), 1)
    say(c, (x, y + 1), '50', 10, (120, 70, 10, 255), stroke=0.01)


def button_sheet(kind, size=116):
    label, stops, sub, icon = {
        'menu': ('MAIN\nMENU', REDS, None, None),
        'rules': ('RULES', NAVY, None, None),
        'play': ('PLAY', GREENS, '50p a go', None),
        'insert': ('INSERT\nCOINS', AMBER, None, coin_icon),
        'exit': ('BACK', REDS, None, None),
    }[kind]
    return [round_button(size, label, stops, lit=False, sub=sub, icon=icon),
            round_button(size, label, stops, lit=True, sub=sub, icon=icon),
            round_button(size, label, stops, pressed=True, sub=sub, icon=icon)]


# ------------------------------------------------------------------ banners

def banner(title, sub, stops):
    w, h = 501, 159
    c = Canvas(w, h, 3)
    # ribbon tails behind the board, short enough that drawn at the banners'
    # place the left one clears the prize box below it
    for side in (0, 1):
        def X(x):
            return x if side == 0 else w - x
        tail = [(X(12), 48), (X(64), 48), (X(64), 132), (X(12), 132), (X(24), 90)]
        c.poly(tail, fill=art.mix(stops[1][1], (0, 0, 0, 255), 0.15), outline=INK, ow=1.6)
        c.poly([(X(44), 132), (X(64), 132), (X(64), 150)], fill=art.mix(stops[1][1], (0, 0, 0, 255), 0.45),
               outline=INK, ow=1.4)
    m = c.shape_mask('rrect', (44, 10, w - 44, 136), 20)
    c.shadow(m, 0, 5, 4, 120)
    panel(c, (44, 10, w - 44, 136), 20, stops, rim_w=4.5)
    px = fit(c, title, 'bold', 52, w - 130)
    say(c, (w / 2, 60), title, px, (255, 240, 150, 255), stroke=4)
    say(c, (w / 2, 108), sub, fit(c, sub, 'cond', 21, w - 124), CREAM, 'cond', stroke=1.8)
    # a star on each ribbon tail, clear of the widest title
    for x in (35, w - 35):
        star(c, x, 90, 10, (255, 226, 90, 255))
    return c.done()


def star(c, cx, cy, r, col):
    pts = []
    for k in range(10):
        rr = r if k % 2 == 0 else r * 0.45
        a = math.radians(k * 36 - 90)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    c.poly(pts, fill=col, outline=INK, ow=1.2)


# ------------------------------------------------------------------ value pictures

VALUE_TEXT = {1: '£1', 2: '£2', 3: '£3', 4: '£4', 5: '£5', 6: '£6', 7: '£7', 8: '£8', 9: '£9', 10: '£10',
              11: '£12', 12: '£14', 13: '£16', 14: '£18', 15: '£20'}


def value_frames(plate, grey=False):
    """Values.bmp: 21 x 22 frames drawn keyed at (x + 2, y + 7) of the plate;
    each frame is painted over the plate's own pixels so its lettering is
    smooth. Frame 0 is the round marker (a star)."""
    under = plate[7:29, 2:23]
    frames = []
    for f in range(16):
        c = Canvas(21, 22, 6)
        ink = (70, 40, 8, 255) if not grey else (60, 60, 60, 255)
        if f == 0:
            star(c, 10.5, 11, 9, (220, 40, 40, 255) if not grey else (150, 150, 150, 255))
        else:
            t = VALUE_TEXT[f]
            px = fit(c, t, 'cond', 15, 20)
            c.text((10.5, 11.5), t, 'cond', px, ink, anchor='mm')
        top = c.done()
        base = under.copy()
        if grey:
            g = base[..., :3].mean(-1, keepdims=True)
            base[..., :3] = np.repeat(g, 3, -1).astype(np.uint8)
        frames.append(art.keyed(art.over(top, base), (120, 80, 40)))
    return art.stack(frames)


def rounds_green():
    frames = []
    for n in range(1, 8):
        c = Canvas(40, 40, 5)
        c.circle(20, 20, 18, INK)
        c.fill_mask(c.shape_mask('circle', 20, 20, 16.6), c.vgrad(GREENS, 3, 37))
        say(c, (20, 21), str(n), 20, CREAM, stroke=1.6)
        frames.append(art.keyed(c.done(), (30, 60, 30)))
    return art.stack(frames)


def coin(text, marker=False):
    c = Canvas(114, 114, 4)
    cx = cy = 57
    c.circle(cx, cy, 55, INK)
    c.fill_mask(c.shape_mask('circle', cx, cy, 53.4), c.vgrad([(0, (255, 236, 140, 255)), (1, (196, 128, 20, 255))], 3, 111))
    c.circle(cx, cy, 44, (160, 100, 14, 255))
    c.fill_mask(c.shape_mask('circle', cx, cy, 42.5), c.vgrad([(0, (255, 214, 90, 255)), (1, (230, 160, 40, 255))], 14, 100))
    for k in range(24):
        a = math.radians(k * 15)
        c.line([(cx + 47 * math.cos(a), cy + 47 * math.sin(a)), (cx + 51 * math.cos(a), cy + 51 * math.sin(a))], 1.4,
               (176, 116, 20, 255))
    if marker:
        star(c, cx, cy, 30, (230, 50, 40, 255))
    else:
        say(c, (cx, cy - 6), text, fit(c, text, 'bold', 40, 76), (255, 248, 220, 255), stroke=3)
        say(c, (cx, cy + 27), 'PRIZE', 13, (120, 70, 10, 255), stroke=0.01)
    # shine
    c.fill_mask(c.shape_mask('ellipse', (cx - 34, cy - 44, cx + 10, cy - 22)), (255, 255, 255, 70))
    return c.done()


def win_values():
    frames = [coin('', marker=True)] + [coin('£%d.00' % v) for v in range(1, 11)]
    return art.stack(frames)


# ------------------------------------------------------------------ pages

def wood_wall(seed=3):
    y = np.arange(H, dtype=np.float32)[:, None]
    x = np.arange(W, dtype=np.float32)[None, :]
    plank = (x // 66).astype(np.int32)
    rng = np.random.default_rng(seed)
    tint = rng.uniform(0.86, 1.1, 20)[plank]
    # long vertical grain: noise stretched along the planks
    g = art.smooth_noise(H // 12 + 2, W, seed, 3)
    grain = np.asarray(Image.fromarray((g * 255).astype(np.uint8)).resize((W, H), Image.BICUBIC), np.float32) / 255
    n2 = art.smooth_noise(H, W, seed + 5, 60)
    stripes = np.sin((x % 66) / 2.2 + grain * 3.0 + n2 * 2.0) * 0.5 + 0.5
    stripes = 0.65 + 0.35 * stripes
    base = np.array([112, 58, 28], np.float32)
    light = np.array([150, 86, 44], np.float32)
    col = base + (light - base) * stripes[..., None]
    col *= tint[..., None]
    seam = ((x % 66) < 2)
    col = np.where(seam[..., None], col * 0.45, col)
    # darker towards the floor
    col *= (1.0 - 0.25 * np.clip((y - 300) / 300, 0, 1))[..., None]
    # a warm lamp glow at the top centre
    g = np.exp(-(((x - 400) / 330.0) ** 2 + ((y - 120) / 260.0) ** 2))
    col = col * (0.72 + 0.45 * g[..., None])
    return np.clip(col, 0, 255).astype(np.uint8)


def wainscot(c):
    c.rrect((-10, 422, 810, 610), 0, fill=(58, 28, 14, 255))
    c.fill_mask(c.shape_mask('rrect', (-10, 428, 810, 610), 0), c.vgrad([(0, (86, 42, 20, 255)), (1, (40, 18, 8, 255))], 428, 600))
    for x in range(-20, 820, 134):
        c.rrect((x + 10, 446, x + 124, 640), 8, fill=(70, 34, 16, 255), outline=(30, 12, 6, 255), ow=1.5)
    c.rrect((-10, 416, 810, 430), 3, fill=BRASS, outline=INK, ow=1.5)
    c.line([(-10, 420), (810, 420)], 1.4, BRASS_L)


def title_sign(c, box=(150, 24, 650, 178), small='THE TUG-OF-WAR PUB QUIZ'):
    x0, y0, x1, y1 = box
    for x in (x0 + 60, x1 - 60):
        for k in range(0, int(y0) + 6, 7):
            c.ellipse((x - 3, k - 1, x + 3, k + 7), None, (200, 190, 170, 255), 1.4)
    m = c.shape_mask('rrect', box, 22)
    c.shadow(m, 6, 8, 6, 140)
    panel(c, box, 22, BAIZE, rim_w=6)
    cx = (x0 + x1) / 2
    say(c, (cx, y0 + 50), 'TAPROOM', 60, (255, 226, 110, 255), stroke=5)
    say(c, (cx, y0 + 102), 'QUIZZER', 48, CREAM, stroke=4.5)
    say(c, (cx, y1 - 19), small, 15, (255, 236, 180, 255), 'cond', stroke=1.4)
    star(c, x0 + 32, y0 + 52, 12, (255, 226, 90, 255))
    star(c, x1 - 32, y0 + 52, 12, (255, 226, 90, 255))


def picture_frame(c, box, still):
    x0, y0, x1, y1 = box
    m = c.shape_mask('rrect', box, 6)
    c.shadow(m, 5, 7, 5, 140)
    c.rrect(box, 6, fill=INK)
    c.fill_mask(c.shape_mask('rrect', (x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5), 5),
                c.vgrad([(0, BRASS_L), (0.5, BRASS), (1, BRASS_D)], y0, y1))
    iw, ih = int(x1 - x0 - 20), int(y1 - y0 - 20)
    im = Image.fromarray(still).convert('RGBA').resize((iw * c.ss, ih * c.ss), Image.LANCZOS)
    c.rrect((x0 + 9, y0 + 9, x1 - 9, y1 - 9), 2, fill=INK)
    c.img.alpha_composite(im, (int((x0 + 10) * c.ss), int((y0 + 10) * c.ss)))


def page_base():
    """Wall and wainscot, shared by the menu, the rules and the loading screen."""
    wall = wood_wall()
    c = Canvas(W, H, 2)
    wainscot(c)
    return art.flatten(c.done(), wall)


def dartboard(c, cx, cy, r):
    m = c.shape_mask('circle', cx, cy, r + 4)
    c.shadow(m, 4, 6, 4, 130)
    c.circle(cx, cy, r + 4, (30, 24, 20, 255), INK, 1.5)
    for k in range(20):
        a0, a1 = math.radians(k * 18 - 99), math.radians(k * 18 - 81)
        for r0, r1, dark, light in ((r * 0.95, r * 0.86, (200, 30, 30, 255), (30, 140, 60, 255)),
                                    (r * 0.86, r * 0.56, (24, 20, 18, 255), (240, 226, 190, 255)),
                                    (r * 0.56, r * 0.48, (200, 30, 30, 255), (30, 140, 60, 255)),
                                    (r * 0.48, r * 0.12, (24, 20, 18, 255), (240, 226, 190, 255))):
            col = dark if k % 2 == 0 else light
            pts = [(cx + r0 * math.cos(a0), cy + r0 * math.sin(a0)), (cx + r0 * math.cos(a1), cy + r0 * math.sin(a1)),
                   (cx + r1 * math.cos(a1), cy + r1 * math.sin(a1)), (cx + r1 * math.cos(a0), cy + r1 * math.sin(a0))]
            c.poly(pts, fill=col)
    c.circle(cx, cy, r * 0.12, (30, 140, 60, 255), INK, 0.8)
    c.circle(cx, cy, r * 0.05, (200, 30, 30, 255))
    # a dart in the treble twenty
    tx, ty = cx + 4, cy - r * 0.52
    c.line([(tx, ty), (tx + 26, ty - 20)], 2.2, (200, 200, 210, 255), INK, 0.8)
    c.poly([(tx + 24, ty - 18), (tx + 36, ty - 30), (tx + 38, ty - 20), (tx + 30, ty - 14)], fill=(255, 210, 40, 255),
           outline=INK, ow=0.8)


def menu_background(still, base):
    c = Canvas(W, H, 2)
    title_sign(c)
    dartboard(c, 688, 292, 62)
    picture_frame(c, (232, 196, 568, 404), still)
    say(c, (400, 466), 'PULL THEM OFF THE CLIFF!', 28, (255, 226, 110, 255), stroke=2.6)
    say(c, (400, 506), 'Answer right to win the tug of war', 20, CREAM, 'cond', stroke=1.6)
    say(c, (400, 546), '50p a game  \u2022  prizes up to £5.00', 22, CREAM, 'bold', stroke=1.8)
    say(c, (118, 356), 'How to play', 15, (255, 236, 180, 255), 'cond', stroke=1.3)
    return art.flatten(c.done(), base)


RULES = [
    ('A game costs 50p, taken from your credit.', None),
    ('Your team and theirs pull one rope across the chasm.', None),
    ('Every RIGHT answer pulls one of their men off his cliff.', None),
    ('A WRONG answer, or running out of the 15 seconds,', None),
    ('   pulls one of your men in. Lose them all: game over.', 'cont'),
    ('Stuck? Touch PASS for a fresh question while', None),
    ('   the Pass box still shows passes.', 'cont'),
    ('Miss the very first question? You may try again.', None),
    ('Win three rounds to reach TAKE THE STRAIN: four', None),
    ('   more rounds, each a step up the prize ladder.', 'cont'),
    ('Prizes go up to £5.00, paid to your bank and credit.', None),
]


def rules_page(base):
    c = Canvas(W, H, 2)
    box = (22, 16, 778, 452)
    m = c.shape_mask('rrect', box, 14)
    c.shadow(m, 6, 8, 6, 150)
    panel(c, box, 14, [(0, (44, 64, 52, 255)), (1, (22, 36, 30, 255))], rim_w=8, gloss=False)
    say(c, (400, 56), 'HOW TO PLAY', 40, (255, 230, 120, 255), 'comic', stroke=2.5)
    c.line([(260, 82), (540, 82)], 2.4, (255, 230, 120, 200))
    y = 110
    for text, kind in RULES:
        if kind is None:
            c.circle(62, y + 1, 5, (255, 230, 120, 255))
        c.text((80, y), text.strip(), 'comic', 23, (250, 250, 240, 255), anchor='lm')
        y += 29 if kind is None else 31
    say(c, (340, 490), 'Touch the screen to go back', 24, CREAM, stroke=2)
    say(c, (340, 534), 'Good luck, and keep pulling!', 20, (255, 226, 110, 255), 'cond', stroke=1.6)
    return art.flatten(c.done(), base)


def beer_glass(c, cx, bottom, h, fill_level, foam=True):
    w_top, w_bot = h * 0.62, h * 0.48
    top = bottom - h
    glass = [(cx - w_top / 2, top), (cx + w_top / 2, top), (cx + w_bot / 2, bottom), (cx - w_bot / 2, bottom)]
    c.poly(glass, fill=(220, 236, 240, 120), outline=INK, ow=1.6)
    if fill_level > 0:
        ly = bottom - 3 - (h - 6) * fill_level
        t = (ly - top) / h
        wl = w_top + (w_bot - w_top) * t
        beer = [(cx - wl / 2 + 2, ly), (cx + wl / 2 - 2, ly), (cx + w_bot / 2 - 2, bottom - 3), (cx - w_bot / 2 + 2, bottom - 3)]
        c.poly(beer, fill=(236, 160, 30, 255))
        c.line([(cx - wl / 2 + 8, ly + 6), (cx - w_bot / 2 + 8, bottom - 8)], 3, (255, 210, 110, 200))
        if foam and fill_level > 0.15:
            c.rrect((cx - wl / 2 + 1, ly - h * 0.08, cx + wl / 2 - 1, ly + 3), h * 0.05, fill=(255, 250, 236, 255))
    c.line([(cx - w_top / 2 + 5, top + 6), (cx - w_bot / 2 + 5, bottom - 6)], 2, (255, 255, 255, 170))


def loading_screen(still, base):
    c = Canvas(W, H, 2)
    title_sign(c)
    picture_frame(c, (232, 196, 568, 404), still)
    say(c, (400, 470), 'LOADING...', 40, (255, 226, 110, 255), stroke=3.5)
    say(c, (400, 520), 'Pulling the pints and tying the rope', 21, CREAM, 'cond', stroke=1.6)
    beer_glass(c, 120, 392, 120, 0.75)
    beer_glass(c, 680, 392, 120, 0.45)
    return art.flatten(c.done(), base)


def loading_anim(base_colour=(86, 44, 22)):
    frames = []
    for f in range(6):
        c = Canvas(64, 80, 4)
        c.rrect((0, 0, 64, 80), 0, fill=base_colour + (255,))
        beer_glass(c, 32, 76, 66, f / 5.0)
        frames.append(art.flatten(c.done(), base_colour))
    return art.stack(frames)


def team_flag(c, x, foot, top, lowered=0):
    """Our team's flag on a pole from foot up to the brass knob at top; the
    flag itself lowered by some pixels from the top while it is run up."""
    c.line([(x, foot), (x, top + 2)], 4, (230, 220, 200, 255), INK, 1.4)
    c.circle(x, top, 5, BRASS, INK, 1.2)
    y = top + 8 + lowered
    c.poly([(x + 2, y), (x + 70, y + 12), (x + 48, y + 28), (x + 74, y + 44), (x + 2, y + 42)], fill=(44, 116, 228, 255),
           outline=INK, ow=1.6)
    star(c, x + 28, y + 21, 10, (255, 236, 120, 255))


def win_frame(bg, cheer):
    c = Canvas(W, H, 2)
    # confetti
    rng = np.random.default_rng(4)
    cols = [(236, 60, 50, 255), (255, 210, 40, 255), (60, 160, 240, 255), (90, 200, 90, 255), (255, 255, 255, 255)]
    for k in range(160):
        x, y = rng.uniform(0, 800), rng.uniform(0, 600)
        if 300 < x < 500 and 380 < y < 590:
            continue
        a = rng.uniform(0, 180)
        p = [art.rot(q, a, (x, y)) for q in ((x - 4, y - 2), (x + 4, y - 2), (x + 4, y + 2), (x - 4, y + 2))]
        c.poly(p, fill=cols[k % 5], outline=INK, ow=0.5)
    # the team jumping for joy on their cliff top (the ground is at y 203-213)
    for x, y in ((2, 98), (70, 90), (138, 100)):
        im = Image.fromarray(cheer).resize((108 * c.ss, 108 * c.ss), Image.LANCZOS)
        c.img.alpha_composite(im, (x * c.ss, y * c.ss))
    # the team's flag planted on the emptied far cliff
    team_flag(c, 700, 204, 90)
    # banner
    m = c.shape_mask('rrect', (262, 24, 598, 146), 24)
    c.shadow(m, 5, 8, 6, 150)
    panel(c, (262, 24, 598, 146), 24, REDS, rim_w=6)
    say(c, (430, 76), 'WINNER!', fit(c, 'WINNER!', 'bold', 64, 290), (255, 236, 120, 255), stroke=5)
    say(c, (430, 124), 'You pulled your way to a prize', fit(c, 'You pulled your way to a prize', 'cond', 22, 300),
        CREAM, 'cond', stroke=1.8)
    # a soft beam of light from above onto the plinth the prize coin lands
    # on at (343, 412), and a warm glow behind the coin
    beam = c.shape_mask('poly', [(372, 150), (428, 150), (496, 524), (304, 524)])
    beam = Image.fromarray((np.asarray(beam.filter(ImageFilter.GaussianBlur(14 * c.ss)), np.float32) *
                            np.clip((np.arange(H * c.ss, dtype=np.float32)[:, None] / c.ss - 150) / 300, 0, 1))
                           .astype(np.uint8))
    c.fill_mask(beam, (255, 246, 210, 70))
    glow = c.shape_mask('circle', 400, 469, 70).filter(ImageFilter.GaussianBlur(16 * c.ss))
    c.fill_mask(glow, (255, 226, 120, 150))
    c.poly([(330, 526), (470, 526), (490, 590), (310, 590)], fill=(120, 62, 30, 255), outline=INK, ow=1.6)
    c.rrect((320, 520, 480, 532), 4, fill=BRASS, outline=INK, ow=1.4)
    c.rrect((346, 546, 454, 576), 6, fill=BRASS_L, outline=INK, ow=1.4)
    say(c, (400, 562), 'YOUR PRIZE', 14, (90, 50, 10, 255), stroke=0.01)
    say(c, (400, 366), 'Paid to your bank and credit', 20, CREAM, 'cond', stroke=1.8)
    dim = (bg.astype(np.float32) * 0.8 + np.array([30, 10, 0], np.float32)).clip(0, 255).astype(np.uint8)
    return art.avoid_key(art.flatten(c.done(), dim))


def border():
    c = Canvas(W, H, 2)
    c.rrect((0, 0, W, H), 0, fill=INK)
    c.fill_mask(c.shape_mask('rrect', (2, 2, W - 2, H - 2), 0), c.vgrad([(0, BRASS_L), (0.5, BRASS), (1, BRASS_D)]))
    m = c.shape_mask('rrect', (12, 12, W - 12, H - 12), 16)
    a = np.asarray(c.img).copy()
    a[..., 3] = (a[..., 3].astype(np.uint16) * (255 - np.asarray(m, np.uint16)) // 255).astype(np.uint8)
    c.img = Image.fromarray(a, 'RGBA')
    c.d = ImageDraw.Draw(c.img)
    for x, y in ((6, 6), (W - 6, 6), (6, H - 6), (W - 6, H - 6)):
        c.circle(x, y, 3, BRASS_L, INK, 1)
    return c.done()


# ------------------------------------------------------------------ glyph sheets

def glyph_sheet(cw, ch, fname, px, colour, back=art.MAGENTA, outline=None):
    """96 frames, one for each character from space (32) to 127."""
    frames = []
    for code in range(32, 128):
        c = Canvas(cw, ch, 4)
        chs = chr(code) if code < 127 else '\u2588'
        if code > 32:
            size = min(px, fit(c, chs, fname, px, cw - 1))
            if outline:
                c.text((cw / 2, ch / 2), chs, fname, size, colour, anchor='mm', stroke=1, stroke_fill=outline)
            else:
                c.text((cw / 2, ch / 2), chs, fname, size, colour, anchor='mm')
        rgba = c.done()
        frames.append(art.keyed(rgba, (40, 30, 30)) if back == art.MAGENTA else art.flatten(rgba, back))
    return art.stack(frames)


def digit_sheet(cw=20, ch=32):
    frames = []
    for s in list('0123456789') + ['.', '£']:
        c = Canvas(cw, ch, 4)
        c.text((cw / 2, ch / 2), s, 'bold', 24, (255, 236, 120, 255), anchor='mm', stroke=1.5, stroke_fill=INK)
        frames.append(art.keyed(c.done(), (40, 30, 30)))
    return art.stack(frames)
