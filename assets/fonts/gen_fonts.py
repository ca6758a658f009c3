"""Makes the machine's two font files from openly licensed Debian fonts:
gen_fonts.py OUTDIR

turkeys.ttf  "Turkey Sandwich": Comic Neue Bold (SIL Open Font License 1.1),
             its cubic outlines converted to TrueType quadratics, renamed and
             declared as the family's one regular face (the money display asks
             for normal weight and must get this design, not a synthetic bold),
             with a Windows ascent that keeps the amounts inside their boxes.
MAIAN.TTF    "Maltkiln Sans": DejaVu Sans (Bitstream Vera licence, DejaVu
             changes public domain), renamed.

Both licences demand a new name for a modified font (the OFL's Reserved Font
Names, Vera's "not containing Bitstream or Vera"); the copyright notices and
licence records stay, and each licence is copied beside its font.
"""
import os
import sys

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

FONTS = [
    dict(out="turkeys.ttf", licence="turkeys.LICENSE.txt",
         source="/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
         source_licence="/usr/share/doc/fonts-comic-neue/copyright",
         family="Turkey Sandwich", postscript="TurkeySandwich-Regular", origin="Comic Neue Bold",
         # Windows lays a line out by these: Comic Neue's own 1000 would put
         # the baseline a whole em down, and the digits of the prize box
         # (a 28-row box at 32 px) would lose their bottom rows.
         win_ascent=800, win_descent=350),
    dict(out="MAIAN.TTF", licence="MAIAN.LICENSE.txt",
         source="/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         source_licence="/usr/share/doc/fonts-dejavu-core/copyright",
         family="Maltkiln Sans", postscript="MaltkilnSans-Regular", origin="DejaVu Sans"),
]

RENAMED_IDS = (1, 2, 3, 4, 6, 16, 17, 18, 21, 22, 25)


def cff_to_glyf(font, max_err=1.0):
    """Replaces the CFF outlines by TrueType ones (cubic curves split into quadratics)."""
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in order:
        tt = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(tt, max_err, reverse_direction=True))
        glyphs[name] = tt.glyph()
    font["loca"] = newTable("loca")
    glyf = font["glyf"] = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    del font["CFF "]
    for t in ("VORG",):
        if t in font:
            del font[t]
    glyf.compile(font)
    hmtx = font["hmtx"]
    for name, g in glyphs.items():
        hmtx[name] = (hmtx[name][0], getattr(g, "xMin", 0))
    maxp = font["maxp"] = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones",):
        setattr(maxp, field, 1)
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\x00\x01\x00\x00"


def rename(font, family, postscript, origin):
    name = font["name"]
    version = font["head"].fontRevision
    name.names = [r for r in name.names if r.nameID not in RENAMED_IDS]
    records = {
        1: family, 2: "Regular", 4: family, 6: postscript,
        3: f"1.000;TAPROOM;{postscript}",
    }
    for nid, text in records.items():
        name.setName(text, nid, 3, 1, 0x409)
        name.setName(text, nid, 1, 0, 0)
    old5 = name.getDebugName(5) or f"Version {version:.3f}"
    for plat, enc, lang in ((3, 1, 0x409), (1, 0, 0)):
        name.setName(f"Version 1.000; renamed from {origin} ({old5})", 5, plat, enc, lang)
    os2 = font["OS/2"]
    os2.usWeightClass = 400
    os2.fsSelection = (os2.fsSelection & ~0b1100001) | 0b1000000   # not bold or italic; regular
    font["head"].macStyle = 0


def main(argv):
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    for face in FONTS:
        font = TTFont(face["source"], recalcTimestamp=False)
        if "CFF " in font:
            cff_to_glyf(font)
        rename(font, face["family"], face["postscript"], face["origin"])
        if "win_ascent" in face:
            font["OS/2"].usWinAscent = face["win_ascent"]
            font["OS/2"].usWinDescent = face["win_descent"]
        # a fixed modification date keeps the file the same from build to build
        font["head"].modified = font["head"].created
        font.save(os.path.join(out, face["out"]), reorderTables=True)
        with open(face["source_licence"], encoding="utf-8") as f:
            text = f.read()
        with open(os.path.join(out, face["licence"]), "w", encoding="utf-8") as f:
            f.write(f"{face['out']} (family \"{face['family']}\") is a modified version of {face['origin']},\n"
                    f"renamed as its licence requires. Its licence and copyright, as Debian ships them:\n\n")
            f.write(text)


if __name__ == "__main__":
    main(sys.argv)
