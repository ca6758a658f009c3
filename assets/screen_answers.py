#!/usr/bin/env python3
"""Reads a screenshot of the question screen posed from the screenshot
question set (one long right answer, short wrong ones) and prints the box
to touch: "right" or "wrong" as asked, or -1 when no question is open.

usage: screen_answers.py SHOT.png right|wrong
"""
import sys

import numpy as np
from PIL import Image

# The answer texts' areas (x 237 to 557, 55 rows from 5 above each corner).
TEXT_TOPS = [266, 354, 442, 530]
TEXT_LEFT, TEXT_RIGHT, TEXT_ROWS = 237, 557, 55

shot = np.asarray(Image.open(sys.argv[1]).convert('RGB')).astype(int)
bright = (shot > 200).all(axis=2)
counts = [int(bright[t:t + TEXT_ROWS, TEXT_LEFT:TEXT_RIGHT].sum()) for t in TEXT_TOPS]
order = sorted(range(4), key=lambda p: -counts[p])
right, second = order[0], order[1]
# An open answer box is dark blue beside its text; a mark is not.
def is_open_box(t):
    r, g, b = shot[t + 10:t + 40, 570:600].reshape(-1, 3).mean(axis=0)
    return b > r + 40 and b > g + 20
if not all(is_open_box(t) for t in TEXT_TOPS[:3]) or \
        counts[right] < 150 or counts[right] < 2 * counts[second] or counts[second] == 0:
    print(-1)
elif sys.argv[2] == 'right':
    print(right)
else:
    print(second)
