#!/usr/bin/python3
"""Builds every picture of the machine into the runtime tree and checks each
file against manifest.json (it parses, and its size and frame count agree).

usage: make_pictures.py LAYOUT_JSON OUT_ROOT [STAMP]
"""
import json
import os
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import art  # noqa: E402
import contest_stage  # noqa: E402
import layout  # noqa: E402
import picfiles  # noqa: E402
import scene  # noqa: E402
import ui  # noqa: E402
from screen import Screen  # noqa: E402


def load_manifest():
    with open(os.path.join(HERE, 'manifest.json')) as f:
        return json.load(f)


def contest_still(bg, parts, lay):
    """The contest as the play screen shows it, for the framed picture on the
    menu and loading pages."""
    s = Screen()
    s.blit(bg)
    s.sprite(parts['Cloud1'], *lay['CLOUD1_START'])
    s.sprite(parts['Cloud3'], *lay['CLOUD3_START'])
    contest_stage.main_rope(s, parts, lay, 1)
    contest_stage.team(s, parts, lay, True, 3, lay['PlayerPos'], 2)
    contest_stage.team(s, parts, lay, False, 3, lay['OpponentPos'], 2)
    contest_stage.cliffs(s, parts, lay)
    s.sprite(parts['BadGeezerFall'], 400, 250, angle=-30)
    return s.px[70:440].copy()


def build(lay):
    """Returns {file: array} for every picture; RGBA for TGA, RGB otherwise."""
    out = {}
    G = 'Graphic_resource/'
    bg = scene.main_background()
    strip = scene.strip()
    out[G + 'Main/Main.BMP'] = bg
    out[G + 'Main/winplanback.tga'] = strip
    out[G + 'Main/FallMask.bmp'] = scene.fall_mask(bg, strip)
    sprites = contest_stage.parts()
    for name, path in contest_stage.FILES.items():
        out[G + path] = sprites[name]
    out[G + 'Main/BadGeezer2.tga'] = scene.team_sheet('bad2')
    out[G + 'Main/Cloud2.tga'] = scene.cloud(190, 74, 2, 7)
    out[G + 'Main/WinMan.tga'] = scene.win_man()
    plate = scene.plan_plate()
    out[G + 'Main/WinplanBlank.tga'] = plate
    out[G + 'Main/Values.bmp'] = ui.value_frames(plate)
    out[G + 'Main/ValuesGrey.bmp'] = ui.value_frames(plate, grey=True)
    out[G + 'Main/prizevalues.BMP'] = out[G + 'Main/Values.bmp']
    out[G + 'Main/RoundsGreen.bmp'] = ui.rounds_green()
    out[G + 'Main/WinValues.tga'] = ui.win_values()
    out[G + 'Main/Takethestrain.tga'] = ui.banner('TAKE THE STRAIN!', 'Win three rounds, then climb the prize ladder', ui.REDS)
    out[G + 'Main/Tugger.tga'] = ui.banner('EXTRA MAN!', 'A new man grabs the rope for your team', ui.NAVY)
    out[G + 'Main/TugOff.tga'] = ui.banner('TUG OFF!', 'A free pull: one of them goes over the edge', ui.BAIZE)
    out[G + 'Main/PrizeBox.tga'] = ui.prize_box()
    out[G + 'Main/PassBox.tga'] = ui.pass_box()
    out[G + 'Main/TryAgainBox.tga'] = ui.try_again_box()
    timer = ui.timer_sheet()
    out[G + 'Main/Timer.tga'] = timer
    dial_bmp = [art.keyed(timer[f * 110:(f + 1) * 110]) for f in (15, 0)]
    out[G + 'Main/Timer.BMP'] = art.stack(dial_bmp)
    out[G + 'Main/Hilite.tga'] = ui.hilite()
    out[G + 'Main/Border.tga'] = ui.border()

    blank = ui.answer_box()
    out[G + 'Questions/Answerbox.tga'] = blank
    out[G + 'Questions/Answerboxes.tga'] = ui.answer_boxes()
    out[G + 'Questions/Outcomes.bmp'] = ui.outcomes(blank)
    out[G + 'Questions/QBox.tga'] = ui.qbox()
    out[G + 'Questions/TimeOutText.tga'] = ui.qbox(timeout=True)
    out[G + 'Questions/QCounter.tga'] = ui.qcounter()
    out[G + 'Questions/PassText.tga'] = ui.word_plate(200, 60, 'PASS', 34, ui.BAIZE)
    out[G + 'Questions/TryAgainText.tga'] = ui.word_plate(300, 60, 'TRY AGAIN', 34, ui.AMBER)
    out[G + 'Questions/QuestionsRemaining.tga'] = ui.word_plate(260, 40, 'QUESTIONS LEFT', 20)
    out[G + 'Questions/Answerbuttons.tga'] = ui.answer_buttons()

    parts = {k.split('/')[-1].split('.')[0]: v for k, v in out.items()}
    still = contest_still(bg, parts, lay)
    base = ui.page_base()
    menu = ui.menu_background(still, base)
    # drawn opaque, and cross-faded keyed: no pixel may read as the key
    menu = art.avoid_key(menu)
    out[G + 'Menu/OptionBackgroundBLank.BMP'] = menu
    out[G + 'Menu/InfoScreen.BMP'] = art.avoid_key(ui.rules_page(base))
    out[G + 'Loading/LoadingScreen.BMP'] = art.avoid_key(ui.loading_screen(still, base))
    out[G + 'Loading/LoadingAnim.BMP'] = ui.loading_anim()
    credit = ui.credit_box('CREDIT')
    bank = ui.credit_box('BANK')
    out[G + 'Menu/Credit.tga'] = credit
    out[G + 'Menu/Bank.tga'] = bank
    # the credit box is copied opaque at (640, 0): its corners are the menu's own
    out[G + 'Menu/CreditBlank.BMP'] = art.avoid_key(art.flatten(credit, menu[0:90, 640:800]))
    # the bank box is keyed at (0, 0): smooth edges over the menu, magenta outside
    out[G + 'Menu/BankBlank.BMP'] = art.keyed(bank, menu[0:90, 0:160], threshold=1)
    for name, kind in (('Menu-Button', 'menu'), ('Rules-Button', 'rules'), ('Play-Button', 'play'),
                       ('InsertCoins', 'insert'), ('ExitRulesButton', 'exit')):
        size = 82 if kind == 'rules' else 116
        normal, lit, pressed = ui.button_sheet(kind, size)
        if kind == 'rules':
            x, y = ui.RULES_BUTTON_POS
            under = menu[y:y + size, x:x + size]
            normal, lit = (art.settled_rows(f, under, ui.RULES_HARD_ROWS) for f in (normal, lit))
        if kind == 'exit':
            out[G + 'Menu/ExitRulesButton.tga'] = normal
            out[G + 'Menu/ExitRules-Button_Pressed.tga'] = pressed
            continue
        out[G + 'Menu/%s.tga' % name] = art.stack([normal, lit])
        if kind == 'menu':
            out[G + 'Menu/Menu-Button-Press.tga'] = pressed
        if kind == 'rules':
            out[G + 'Menu/Rules-Button-Press.tga'] = pressed
        if kind == 'insert':
            wall = menu[461:577, 663:779]
            out[G + 'Menu/Insert.BMP'] = art.stack([art.keyed(normal, wall), art.keyed(lit, wall)])
    out[G + 'Main/WinBackGround.BMP'] = ui.win_frame(bg, np.zeros((90, 90, 4), np.uint8))
    out[G + 'Main/FinalWinFrame.bmp'] = ui.win_frame(bg, sprites['GoodGeezerCheer'])

    # sheets no screen draws, kept as real glyphs
    out[G + 'Font1.BMP'] = ui.glyph_sheet(16, 24, 'bold', 18, (255, 226, 110, 255), outline=art.INK)
    out[G + 'Font2.BMP'] = ui.glyph_sheet(12, 18, 'bold', 13, (255, 255, 255, 255))
    out[G + 'Menu/BankFont.BMP'] = ui.glyph_sheet(18, 26, 'bold', 20, (255, 244, 214, 255), outline=art.INK)
    out[G + 'Main/pointsboxfont.BMP'] = ui.glyph_sheet(14, 20, 'cond', 16, (255, 255, 255, 255))
    out[G + 'Main/winplanfont.BMP'] = ui.glyph_sheet(10, 14, 'cond', 11, (70, 40, 8, 255))
    out[G + 'Question/courierfontblueans.PCX'] = ui.glyph_sheet(14, 22, 'mono', 17, (60, 130, 255, 255),
                                                                back=(0, 0, 0))
    out[G + 'Menu/CreditNos.BMP'] = ui.digit_sheet()
    out[G + 'transparency.PCX'] = np.full((64, 64, 3), art.MAGENTA, np.uint8)
    return out


def write(root, pictures, manifest):
    for e in manifest:
        arr = pictures[e['file']]
        path = os.path.join(root, e['file'])
        os.makedirs(os.path.dirname(path), exist_ok=True)
        fmt = e['format']
        if fmt in ('tga', 'tga-rle'):
            picfiles.write_tga(path, arr, fmt == 'tga-rle')
        elif fmt == 'bmp':
            picfiles.write_bmp(path, arr[..., :3])
        elif fmt == 'pcx':
            picfiles.write_pcx(path, arr[..., :3])
        else:
            raise SystemExit('unknown format ' + fmt)


def check(root, pictures, manifest):
    """Reads every file back with the independent readers."""
    problems = []
    files = set()
    for e in manifest:
        files.add(e['file'])
        path = os.path.join(root, e['file'])
        fmt = e['format']
        try:
            if fmt in ('tga', 'tga-rle'):
                img, kind = picfiles.read_tga(path)
                if kind != (10 if fmt == 'tga-rle' else 2):
                    problems.append('%s: TGA type %d' % (e['file'], kind))
            elif fmt == 'bmp':
                img = picfiles.read_bmp(path)
            else:
                img = picfiles.read_pcx(path)
        except (OSError, ValueError) as x:
            problems.append('%s: %s' % (e['file'], x))
            continue
        h, w = img.shape[:2]
        if (w, h) != (e['width'], e['height']):
            problems.append('%s: %dx%d, the sheet says %dx%d' % (e['file'], w, h, e['width'], e['height']))
        if e['height'] != e['frames'] * e['frame_height']:
            problems.append('%s: %d frames of %d rows do not make %d' % (e['file'], e['frames'], e['frame_height'], h))
        src = pictures[e['file']]
        if not np.array_equal(img, src[..., :img.shape[2]]):
            problems.append('%s: read back differs from what was drawn' % e['file'])
        if img.shape[2] == 4 and not img[..., 3].any():
            problems.append('%s: wholly transparent' % e['file'])
        if fmt == 'pcx' and w % 2:
            problems.append('%s: odd PCX width' % e['file'])
    missing = set(pictures) - files
    if missing:
        problems.append('drawn but not in the manifest: ' + ', '.join(sorted(missing)))
    problems += rules(root, pictures)
    problems += sheet_agrees(manifest)
    return problems


def sheet_agrees(manifest):
    """The asset sheet's picture tables give the same size, frames and
    format as the manifest."""
    import re
    with open(os.path.join(HERE, '..', 'ASSET_SHEET.md')) as f:
        text = f.read().split('## Sounds, music, clips and fonts')[0]
    rows = {}
    for line in text.splitlines():
        m = re.match(r'\| ([^|]+?) \| ([^|]+) \| (\d+) x (\d+) \| (\d+)(?: of (\d+))? \|', line)
        if m:
            rows[m.group(1).split(' (')[0].split('/')[-1]] = (
                int(m.group(3)), int(m.group(4)), int(m.group(5)), m.group(2).strip())
    out = []
    kinds = {'tga': 'TGA raw', 'tga-rle': 'TGA RLE', 'bmp': 'BMP', 'pcx': 'PCX'}
    for e in manifest:
        b = os.path.basename(e['file'])
        if b not in rows:
            out.append('ASSET_SHEET.md has no row for ' + b)
            continue
        w, h, frames, fmt = rows[b]
        if (w, h, frames) != (e['width'], e['height'], e['frames']) or not fmt.startswith(kinds[e['format']]):
            out.append('ASSET_SHEET.md says %s is %s %d x %d in %d frames' % (b, fmt, w, h, frames))
    return out


def rules(root, p):
    """Pictures that must agree with how the machine draws them."""
    G = 'Graphic_resource/'
    out = []
    timer = p[G + 'Main/Timer.tga']
    for f in range(16):
        a = timer[f * 110:f * 110 + ui.DIAL_HARD_ROWS, :, 3]
        if not np.isin(a, (0, 255)).all():
            out.append('Timer.tga frame %d: soft alpha above screen row 78' % f)
        if f and not np.array_equal(a, timer[:ui.DIAL_HARD_ROWS, :, 3]):
            out.append('Timer.tga frame %d: covers a different area above row 78 than frame 0' % f)
    button = p[G + 'Menu/Rules-Button.tga']
    for f in range(2):
        if not np.isin(button[f * 82:f * 82 + ui.RULES_HARD_ROWS, :, 3], (0, 255)).all():
            out.append('Rules-Button.tga frame %d: soft alpha above screen row 425' % f)
    for name in ('Questions/QBox.tga', 'Questions/TimeOutText.tga', 'Main/PassBox.tga'):
        if not np.isin(p[G + name][..., 3], (0, 255)).all():
            out.append(name + ': drawn over itself, needs alpha of 0 or 255')
    if not np.array_equal(p[G + 'Questions/QBox.tga'][..., 3], p[G + 'Questions/TimeOutText.tga'][..., 3]):
        out.append('TimeOutText.tga must cover exactly what QBox.tga covers')
    fm, bg, strip = p[G + 'Main/FallMask.bmp'], p[G + 'Main/Main.BMP'], p[G + 'Main/winplanback.tga']
    key = (fm == art.MAGENTA).all(-1)
    want = np.zeros_like(key)
    rows = strip[scene.FALLMASK_Y - scene.STRIP_Y:, :, 3] > 0
    want[:rows.shape[0], scene.STRIP_X:scene.STRIP_X + scene.STRIP_W] = rows
    if not np.array_equal(key, want):
        out.append('FallMask.bmp: magenta is not exactly where the strip stands')
    if not np.array_equal(fm[~key], bg[scene.FALLMASK_Y:scene.FALLMASK_Y + scene.FALLMASK_H][~key]):
        out.append('FallMask.bmp: not the background\'s own pixels')
    lip = p[G + 'Main/Cliffs.tga']
    solid = lip[..., 3] == 255
    if not np.array_equal(lip[..., :3][solid], bg[213:272][solid]):
        out.append('Cliffs.tga: opaque pixels differ from the background under them')
    for name in ('Main/FinalWinFrame.bmp', 'Main/Main.BMP', 'Menu/OptionBackgroundBLank.BMP', 'Menu/InfoScreen.BMP',
                 'Menu/CreditBlank.BMP', 'Loading/LoadingScreen.BMP'):
        px = p[G + name]
        if ((px[..., 0] >= 248) & (px[..., 1] < 4) & (px[..., 2] >= 248)).any():
            out.append(name + ': holds the key colour (at some depth) but is drawn opaque')
    for name in ('Questions/Outcomes.bmp', 'Menu/BankBlank.BMP'):
        if not (p[G + name] == art.MAGENTA).all(-1).any():
            out.append(name + ': keyed but has no magenta')
    return out


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    lay = layout.load(sys.argv[1])
    root = sys.argv[2]
    t0 = time.time()
    manifest = load_manifest()
    pictures = build(lay)
    write(root, pictures, manifest)
    problems = check(root, pictures, manifest)
    if problems:
        for p in problems:
            print('picture check: ' + p, file=sys.stderr)
        raise SystemExit(1)
    if len(sys.argv) > 3:
        with open(sys.argv[3], 'w') as f:
            f.write('%d pictures\n' % len(manifest))
    print('pictures: %d files in %.1f s' % (len(manifest), time.time() - t0))


if __name__ == '__main__':
    main()
