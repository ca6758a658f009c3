"""A small drawing kit for the machine's cartoon pictures.

Everything is drawn on an oversampled RGBA canvas (coordinates are given in
final pixels) and reduced at the end with premultiplied alpha, so edges are
antialiased without dark fringes.
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = '/usr/share/fonts/truetype'
FONTS = {
    'bold': FONT_DIR + '/dejavu/DejaVuSans-Bold.ttf',
    'cond': FONT_DIR + '/dejavu/DejaVuSansCondensed-Bold.ttf',
    'sans': FONT_DIR + '/dejavu/DejaVuSans.ttf',
    'mono': FONT_DIR + '/dejavu/DejaVuSansMono-Bold.ttf',
    'serif': FONT_DIR + '/dejavu/DejaVuSerif-Bold.ttf',
    'lib': FONT_DIR + '/liberation/LiberationSans-Bold.ttf',
    'narrow': FONT_DIR + '/liberation/LiberationSansNarrow-Bold.ttf',
    'comic': '/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf',
}
_font_cache = {}


def font(name, px):
    key = (name, int(round(px)))
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(FONTS[name], max(1, key[1]))
    return _font_cache[key]


# Shared palette: a warm pub look (dark wood, brass, cream) with bold team
# colours for the contest.
INK = (34, 22, 18, 255)
WOOD_D = (74, 36, 20, 255)
WOOD = (120, 62, 30, 255)
WOOD_L = (168, 98, 48, 255)
BRASS_D = (150, 96, 18, 255)
BRASS = (226, 168, 44, 255)
BRASS_L = (255, 226, 120, 255)
CREAM = (255, 244, 214, 255)
GREEN_D = (16, 70, 44, 255)
GREEN = (34, 120, 70, 255)
PANEL_D = (22, 36, 78, 255)
PANEL = (40, 66, 140, 255)
PANEL_L = (78, 112, 200, 255)
BEER = (244, 170, 40, 255)
FOAM = (255, 252, 236, 255)
RED = (210, 40, 36, 255)
BLUE = (36, 110, 220, 255)
MAGENTA = (255, 0, 255)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


class Canvas:
    def __init__(self, w, h, ss=4):
        self.w, self.h, self.ss = w, h, ss
        self.img = Image.new('RGBA', (w * ss, h * ss), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    # coordinates -------------------------------------------------------
    def _p(self, pts):
        s = self.ss
        return [(x * s, y * s) for x, y in pts]

    def _b(self, box):
        s = self.ss
        x0, y0, x1, y1 = box
        return [x0 * s, y0 * s, x1 * s - 1, y1 * s - 1]

    # primitives --------------------------------------------------------
    # ImageDraw writes colours as they are; a translucent colour is drawn on
    # a layer of its own and composited, so it blends like paint.
    def _layered(fn):
        def wrap(self, *a, **kw):
            cols = [a[i] for i in range(len(a)) if isinstance(a[i], tuple) and len(a[i]) == 4 and isinstance(a[i][0], int)]
            cols += [v for v in kw.values() if isinstance(v, tuple) and len(v) == 4]
            if any(c[3] < 255 for c in cols) and not getattr(self, '_in_layer', False):
                keep = self.d
                layer = Image.new('RGBA', self.img.size, (0, 0, 0, 0))
                self.d = ImageDraw.Draw(layer)
                self._in_layer = True
                try:
                    fn(self, *a, **kw)
                finally:
                    self._in_layer = False
                    self.d = keep
                self.img.alpha_composite(layer)
            else:
                fn(self, *a, **kw)
        return wrap

    @_layered
    def poly(self, pts, fill=None, outline=None, ow=0):
        if outline and ow:
            self.d.polygon(self._p(pts), fill=outline)
            self.line(list(pts) + [pts[0]], ow * 2, outline)
        if fill:
            self.d.polygon(self._p(pts), fill=fill)

    @_layered
    def ellipse(self, box, fill=None, outline=None, ow=0):
        if outline and ow:
            x0, y0, x1, y1 = box
            self.d.ellipse(self._b((x0 - ow, y0 - ow, x1 + ow, y1 + ow)), fill=outline)
        if fill:
            self.d.ellipse(self._b(box), fill=fill)

    @_layered
    def circle(self, cx, cy, r, fill=None, outline=None, ow=0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, ow)

    @_layered
    def rrect(self, box, r, fill=None, outline=None, ow=0):
        x0, y0, x1, y1 = box
        s = self.ss
        if outline and ow:
            self.d.rounded_rectangle(self._b((x0 - ow, y0 - ow, x1 + ow, y1 + ow)), radius=(r + ow) * s, fill=outline)
        if fill:
            self.d.rounded_rectangle(self._b(box), radius=r * s, fill=fill)

    @_layered
    def line(self, pts, width, fill, outline=None, ow=0):
        s = self.ss
        pp = self._p(pts)
        if outline and ow:
            self._thick(pp, (width + 2 * ow) * s, outline)
        self._thick(pp, width * s, fill)

    def _thick(self, pp, w, fill):
        self.d.line(pp, fill=fill, width=int(round(w)), joint='curve')
        r = w / 2.0
        for x, y in (pp[0], pp[-1]):
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def text(self, xy, s, fname, px, fill, anchor='mm', stroke=0, stroke_fill=None, spacing=0, align='center'):
        f = font(fname, px * self.ss)
        x, y = xy
        kw = {}
        if stroke:
            kw = dict(stroke_width=int(round(stroke * self.ss)), stroke_fill=stroke_fill)
        if '\n' in s:
            self.d.multiline_text((x * self.ss, y * self.ss), s, font=f, fill=fill, anchor=anchor,
                                  spacing=spacing * self.ss, align=align, **kw)
        else:
            self.d.text((x * self.ss, y * self.ss), s, font=f, fill=fill, anchor=anchor, **kw)

    def text_width(self, s, fname, px):
        return font(fname, px * self.ss).getlength(s) / self.ss

    # masks and fills ---------------------------------------------------
    def mask(self):
        """A blank full-size L mask and a drawer on it (oversampled coords)."""
        m = Image.new('L', self.img.size, 0)
        return m, ImageDraw.Draw(m)

    def shape_mask(self, kind, *args, **kw):
        sub = Canvas.__new__(Canvas)
        sub.w, sub.h, sub.ss = self.w, self.h, self.ss
        sub.img = Image.new('RGBA', self.img.size, (0, 0, 0, 0))
        sub.d = ImageDraw.Draw(sub.img)
        getattr(sub, kind)(*args, fill=(255, 255, 255, 255), **kw)
        return sub.img.getchannel('A')

    def fill_mask(self, m, colour):
        """colour: an RGBA tuple, or an RGBA PIL image of canvas size."""
        if isinstance(colour, tuple):
            layer = Image.new('RGBA', self.img.size, colour)
        else:
            layer = colour.copy()
        a = np.asarray(layer.getchannel('A'), np.uint16) * np.asarray(m, np.uint16) // 255
        layer.putalpha(Image.fromarray(a.astype(np.uint8)))
        self.img.alpha_composite(layer)

    def vgrad(self, stops, y0=0, y1=None):
        """A full-canvas RGBA image with a vertical gradient between y0, y1."""
        if y1 is None:
            y1 = self.h
        H, W = self.img.size[1], self.img.size[0]
        ys = (np.arange(H) / self.ss - y0) / max(1e-6, (y1 - y0))
        ys = np.clip(ys, 0, 1)
        pos = [p for p, _ in stops]
        cols = np.array([c for _, c in stops], np.float32)
        out = np.zeros((H, 4), np.float32)
        for ch in range(4):
            out[:, ch] = np.interp(ys, pos, cols[:, ch])
        arr = np.broadcast_to(out[:, None, :], (H, W, 4)).astype(np.uint8)
        return Image.fromarray(np.ascontiguousarray(arr), 'RGBA')

    def shadow(self, m, dx, dy, blur, alpha=110, colour=(0, 0, 0)):
        sm = m.filter(ImageFilter.GaussianBlur(blur * self.ss)) if blur else m
        sm = Image.fromarray((np.asarray(sm, np.uint16) * alpha // 255).astype(np.uint8))
        off = Image.new('L', self.img.size, 0)
        off.paste(sm, (int(dx * self.ss), int(dy * self.ss)))
        self.fill_mask(off, colour + (255,))

    def paste(self, other, x=0, y=0):
        """Composite another canvas (same ss) at (x, y) final pixels."""
        self.img.alpha_composite(other.img, (int(x * self.ss), int(y * self.ss)))

    # result ------------------------------------------------------------
    def done(self):
        im = self.img.convert('RGBa').reduce(self.ss).convert('RGBA')
        return np.asarray(im, np.uint8).copy()


# ---------------------------------------------------------------- arrays

def over(top, bottom):
    """Straight-alpha 'over' of two (h, w, 4) uint8 arrays."""
    ta = top[..., 3:4].astype(np.float32) / 255
    ba = bottom[..., 3:4].astype(np.float32) / 255
    oa = ta + ba * (1 - ta)
    oc = top[..., :3] * ta + bottom[..., :3] * ba * (1 - ta)
    oc = np.where(oa > 0, oc / np.maximum(oa, 1e-6), 0)
    return np.concatenate([oc, oa * 255], axis=-1).round().astype(np.uint8)


def flatten(rgba, back):
    """RGBA over an opaque background (RGB array or colour): RGB array."""
    a = rgba[..., 3:4].astype(np.float32) / 255
    if not isinstance(back, np.ndarray):
        back = np.broadcast_to(np.array(back[:3], np.float32), rgba[..., :3].shape)
    return (rgba[..., :3] * a + back[..., :3] * (1 - a)).round().astype(np.uint8)


def keyed(rgba, back=None, threshold=128):
    """An opaque RGB picture with magenta where the alpha is low; partly
    covered edge pixels are blended over `back` (what the picture will be
    drawn on, when known) so the outline stays smooth."""
    rgb = rgba[..., :3] if back is None else flatten(rgba, back)
    out = avoid_key(rgb)
    out[rgba[..., 3] < threshold] = MAGENTA
    return out


def avoid_key(rgb):
    """No opaque pixel may read as the key colour, also once a 16-bit display
    has dropped its low bits (red and blue 248 and up, green below 4)."""
    out = rgb.copy()
    near = (out[..., 0] >= 248) & (out[..., 1] < 4) & (out[..., 2] >= 248)
    out[near] = (240, 16, 240)
    return out


def hard_alpha(rgba, threshold=128):
    """Alpha made 0 or 255, for pictures drawn over themselves."""
    out = rgba.copy()
    out[..., 3] = np.where(rgba[..., 3] >= threshold, 255, 0)
    out[out[..., 3] == 0, :3] = 0
    return out


def settled_rows(rgba, back, rows, threshold=8):
    """The first `rows` rows made wholly opaque or wholly clear: soft edge
    pixels are blended over `back` (what the picture always stands on), so
    the edge stays smooth and drawing it again over itself changes nothing."""
    out = rgba.copy()
    top = out[:rows]
    solid = top[..., 3] >= threshold
    top[..., :3] = np.where(solid[..., None], flatten(top, back[:rows]), 0)
    top[..., 3] = np.where(solid, 255, 0)
    return out


def stack(frames):
    return np.concatenate(frames, axis=0)


def noise(h, w, seed, scale=1.0):
    rng = np.random.default_rng(seed)
    return rng.standard_normal((h, w)).astype(np.float32) * scale


def smooth_noise(h, w, seed, cell):
    """Value noise with cells of about `cell` pixels."""
    rng = np.random.default_rng(seed)
    gh, gw = h // cell + 2, w // cell + 2
    g = rng.random((gh, gw)).astype(np.float32)
    im = Image.fromarray((g * 255).astype(np.uint8), 'L').resize((gw * cell, gh * cell), Image.BICUBIC)
    return np.asarray(im, np.float32)[:h, :w] / 255.0


def rot(pt, ang, about=(0, 0)):
    a = math.radians(ang)
    x, y = pt[0] - about[0], pt[1] - about[1]
    return (about[0] + x * math.cos(a) - y * math.sin(a), about[1] + x * math.sin(a) + y * math.cos(a))
