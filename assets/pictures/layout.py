"""The game's layout tables, as tools/picture_screens writes them out of
game/layout.h: positions as (x, y) tuples, lines as pairs of them, boxes as
(left, top, right, bottom)."""
import json


def _tuples(v):
    if isinstance(v, list):
        return tuple(_tuples(e) for e in v)
    return v


def load(path):
    with open(path) as f:
        return {k: _tuples(v) for k, v in json.load(f).items()}
