#!/usr/bin/env python3
"""Copies a font file under another family name (for the font tests)."""
import sys
from fontTools.ttLib import TTFont

source, target, family = sys.argv[1], sys.argv[2], sys.argv[3]
font = TTFont(source)
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = family
    elif record.nameID == 6:
        record.string = family.replace(" ", "") + "-Regular"
    elif record.nameID == 2 or record.nameID == 17:
        record.string = "Regular"
font.save(target)
