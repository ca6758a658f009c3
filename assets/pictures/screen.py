"""A stand-in for the machine's drawing, used to look at pictures together:
an 800 x 600 back buffer with opaque, keyed and alpha sprite drawing (frames
stacked vertically, scaling and rotation about the unscaled frame centre)."""
import numpy as np
from PIL import Image

import art


class Screen:
    def __init__(self, w=800, h=600):
        self.px = np.zeros((h, w, 3), np.uint8)

    def blit(self, rgb, x=0, y=0, keyed=False, clip=None):
        """A table picture: opaque, or with magenta left out; clip = (l, t, r, b)."""
        h, w = rgb.shape[:2]
        l, t, r, b = clip if clip else (0, 0, self.px.shape[1], self.px.shape[0])
        x0, y0, x1, y1 = max(l, x), max(t, y), min(r, x + w), min(b, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        src = rgb[y0 - y:y1 - y, x0 - x:x1 - x]
        dst = self.px[y0:y1, x0:x1]
        if keyed:
            m = ~(src == art.MAGENTA).all(-1)
            dst[m] = src[m]
        else:
            dst[:] = src

    def sprite(self, img, x, y, frames=1, frame=0, alpha=True, scale=1.0, angle=0.0, fade=0.0):
        fh = img.shape[0] // frames
        f = img[frame * fh:(frame + 1) * fh]
        if f.shape[2] == 3:
            a = np.where((f == art.MAGENTA).all(-1), 0, 255).astype(np.uint8)[..., None]
            f = np.concatenate([f, a], -1)
        elif not alpha:
            key = (f[..., :3] == art.MAGENTA).all(-1)
            f = f.copy()
            f[..., 3] = np.where(key, 0, 255)
        h, w = f.shape[:2]
        im = Image.fromarray(f, 'RGBA')
        cx, cy = x + (w >> 1), y + (h >> 1)
        if scale != 1.0:
            im = im.resize((max(1, int(w * scale)), max(1, int(h * scale))), Image.BILINEAR)
        ox, oy = x, y
        if angle:
            # rotate about the unscaled frame's centre
            S = 2 * int(np.hypot(im.width, im.height)) + 4
            big = Image.new('RGBA', (S, S), (0, 0, 0, 0))
            big.paste(im, (x - (cx - S // 2), y - (cy - S // 2)))
            im = big.rotate(-angle, resample=Image.BILINEAR)
            ox, oy = cx - S // 2, cy - S // 2
        arr = np.asarray(im, np.uint8)
        if fade:
            arr = arr.copy()
            arr[..., 3] = (arr[..., 3] * min(1.0, fade)).astype(np.uint8)
        self._over(arr, ox, oy)

    def _over(self, arr, x, y):
        H, W = self.px.shape[:2]
        h, w = arr.shape[:2]
        x0, y0, x1, y1 = max(0, x), max(0, y), min(W, x + w), min(H, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        sub = arr[y0 - y:y1 - y, x0 - x:x1 - x]
        self.px[y0:y1, x0:x1] = art.flatten(sub, self.px[y0:y1, x0:x1])

    def text(self, box, s, fname, px, colour=(255, 255, 255)):
        """White centred text in a box, as the machine draws amounts and questions."""
        from PIL import ImageDraw
        im = Image.fromarray(self.px)
        d = ImageDraw.Draw(im)
        l, t, r, b = box
        f = art.font(fname, px)
        words, lines, cur = s.split(), [], ''
        for wd in words:
            trial = (cur + ' ' + wd).strip()
            if f.getlength(trial) <= r - l or not cur:
                cur = trial
            else:
                lines.append(cur)
                cur = wd
        if cur:
            lines.append(cur)
        lh = int(px * 1.15)
        y = t + max(0, ((b - t) - lh * len(lines)) // 2)
        for ln in lines:
            d.text(((l + r) / 2, y), ln, font=f, fill=colour, anchor='mt')
            y += lh
        self.px = np.asarray(im).copy()

    def save(self, path):
        Image.fromarray(self.px).save(path)
