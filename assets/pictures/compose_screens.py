#!/usr/bin/python3
"""Composes the machine's screens from the generated picture files, at the
positions the screens draw them, into PNGs for a look by eye.

usage: compose_screens.py LAYOUT_JSON RUNTIME_ROOT OUT_DIR
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import layout  # noqa: E402
import picfiles  # noqa: E402
from screen import Screen  # noqa: E402

MONEY_FONT = 'comic'   # a stand-in for the machine's menu face
L = {}  # the game's layout tables, loaded by main()


def plan_scroll(taken):
    """How far the win plan has scrolled once the first steps are taken."""
    return sum(L['PLAN_SCROLL_PRIZE'] if k in L['PrizeSteps'] else L['PLAN_SCROLL_PLAIN'] for k in range(taken))


class Pictures:
    def __init__(self, root):
        self.root = root
        with open(os.path.join(HERE, 'manifest.json')) as f:
            self.entries = {os.path.basename(e['file']): e for e in json.load(f)}
        self.cache = {}

    def __getitem__(self, name):
        if name not in self.cache:
            e = self.entries[name]
            path = os.path.join(self.root, e['file'])
            if e['format'].startswith('tga'):
                img = picfiles.read_tga(path)[0]
            elif e['format'] == 'bmp':
                img = picfiles.read_bmp(path)
            else:
                img = picfiles.read_pcx(path)
            self.cache[name] = (img, e['frames'])
        return self.cache[name]


class Machine:
    def __init__(self, pics):
        self.p = pics
        self.s = Screen()

    def table(self, name, x=0, y=0, keyed=False, clip=None, frame=0):
        img, frames = self.p[name]
        fh = img.shape[0] // frames
        self.s.blit(img[frame * fh:(frame + 1) * fh], x, y, keyed, clip)

    def sprite(self, name, x, y, frame=0, whole=False, **kw):
        img, frames = self.p[name]
        if whole:
            self.s.sprite(img, x, y, 1, 0, **kw)
        else:
            self.s.sprite(img, x, y, frames, frame, **kw)

    # the contest ---------------------------------------------------
    def team(self, good, n, pos, pose, angle=0.0):
        for i in range(min(n, 3 if good or len(pos) < 4 else 4)):
            x, y = int(pos[i][0]), int(pos[i][1])
            side = 'PLAYER' if good else 'OPPONENT'
            piece = L[side + '_ROPE_PIECE_OFFSET']
            if i < n - 1:
                self.sprite('RopeBits.tga', x + piece[0], y + piece[1], 0 if good else 1)
            else:
                self.sprite('Rope.tga', x + L[side + '_ROPE_END_DX'], L['ROPE_END_Y'], 0)
            self.sprite('GoodGeezer.tga' if good else 'BadGeezer.tga', x, y, pose, angle=angle)

    def contest(self, lives, opponents, rope=0, clouds=None, pose=0, shown=3, angle=0.0):
        clouds = clouds or (L['CLOUD1_START'], L['CLOUD3_START'])
        self.table('Main.BMP', clip=L['CONTEST_BAND'])
        self.sprite('Cloud1.tga', *clouds[0], whole=True)
        self.sprite('Cloud3.tga', *clouds[1], whole=True)
        self.sprite('Rope.tga', *L['ROPE_POS'], rope)
        self.team(True, lives, L['PlayerPos'], pose)
        self.team(False, opponents, L['OpponentPos'][:shown], pose, angle)
        self.sprite('Cliffs.tga', *L['CLIFFS_POS'], whole=True)

    def win_plan(self, ladder, fallen=0, shift_override=None):
        self.table('Main.BMP', clip=L['WIN_PLAN_AREA'])
        self.sprite('winplanback.tga', *L['WIN_PLAN_BACK_POS'], whole=True)
        shift = plan_scroll(fallen)
        if shift_override is not None:
            shift = shift_override
        marker, value = L['PRIZE_MARKER_OFFSET'], L['PRIZE_VALUE_OFFSET']
        for i, (x, y) in enumerate(L['PlanPos']):
            if i < fallen:
                continue
            x -= shift
            if i in L['PrizeSteps']:
                v = ladder[L['PrizeSteps'].index(i)]
                self.sprite('WinMan.tga', x + marker[0], y + marker[1], 0)
                f = value_frame(v)
                if f != -1:
                    self.sprite('WinplanBlank.tga', x, y, whole=True)
                    self.sprite('Values.bmp', x + value[0], y + value[1], f, alpha=False)
            else:
                self.sprite('WinMan.tga', x, y, 0)

    def money(self, pence):
        self.sprite('PrizeBox.tga', *L['PRIZE_BOX_POS'], whole=True)
        self.s.text(L['MONEY_TEXT_BOX'], '%2.2f' % (pence / 100.0), MONEY_FONT, 26)

    def menu(self, credit, bank):
        self.table('OptionBackgroundBLank.BMP')
        self.sprite('Menu-Button.tga', 26, 461, 0)
        self.sprite('Rules-Button.tga', 77, 368, 0)
        self.sprite('Play-Button.tga' if credit + bank >= 50 else 'InsertCoins.tga', 663, 461, 0)
        self.table('BankBlank.BMP', 0, 0, keyed=True)
        self.s.text((32, 40, 128, 71), '%2.2f' % (bank / 100.0), MONEY_FONT, 26)
        self.table('CreditBlank.BMP', 640, 0)
        self.s.text((673, 40, 769, 71), '%2.2f' % (credit / 100.0), MONEY_FONT, 26)


def value_frame(v):
    if v in range(100, 1001, 100):
        return v // 100
    if v in (1200, 1400, 1600, 1800, 2000):
        return 11 + (v - 1200) // 200
    if v in (-4, -5, -6):
        return -1
    return 0


LADDER = [-1, -2, -3, 100, 200, 300, 400]


def question_screen(m, passes=3, states=(0, 0, 0, 0), seconds=15, answers=4, timeout=False):
    m.table('Main.BMP')
    m.contest(2, 30)
    m.win_plan(LADDER, 4)
    m.sprite('TimeOutText.tga' if timeout else 'QBox.tga', *L['QUESTION_BOX_POS'], whole=True)
    m.sprite('Timer.tga', *L['TIMER_POS'], seconds)
    if not timeout:
        m.s.text(L['QUESTION_TEXT_BOX'], 'Which river flows through the city of Gloucester on its way to the sea?',
                 'lib', 19)
    m.sprite('PassBox.tga', *L['PASS_BOX_POS'], passes)
    m.money(0)
    texts = ['The Severn', 'The Thames', 'The Trent', 'The Wye']
    w, h = L['ANSWER_TEXT_WIDTH'], L['ANSWER_TEXT_HEIGHT']
    for p in range(answers):
        m.sprite('Answerboxes.tga', *L['AnswerBoxPos'][p], p)
        if states[p] == 0:
            x, y = L['AnswerTextPos'][p]
            m.s.text((x, y, x + w, y + h), texts[p], 'narrow', 21)
        else:
            frame = {1: 0, 2: 1, 3: 3, 4: 2}[states[p]]
            m.sprite('Outcomes.bmp', *L['OutcomePos'][p], frame, alpha=False)


def tug_frame(m, step):
    """A frame of the correct-answer fall, drawn in the order the machine
    draws it: the marker of the step taken drops behind the fall mask."""
    k = 4
    shift = plan_scroll(k + 1)
    mx, my = L['PlanPos'][k][0] - shift, L['PlanPos'][k][1] + min(56, 8 * step)

    def band():
        m.sprite('WinMan.tga', mx, my, 0)
        m.table('FallMask.bmp', *L['FALL_MASK_POS'], keyed=True)
        tug_band(m, 610, 150, 3)
    m.table('Main.BMP')
    band()
    m.win_plan(LADDER, k + 1, shift_override=shift)
    band()
    m.money(0)
    fx, fy = L['OpponentFall'][0][0] - 0.6 * step, L['OpponentFall'][0][1] + 23 * step
    m.sprite('BadGeezerFall.tga', int(fx), int(fy), whole=True, angle=-10.0 * step)
    rx, ry = 528, 302 + 28 * step
    m.sprite('Rocks.tga', rx, ry, 0)
    m.sprite('Rocks.tga', rx - 21, ry + 10, 1)


def tug_band(m, cloud1_x, cloud3_x, opponents):
    """The clouds, the rope, both teams and the cliff lip, over what is there."""
    m.sprite('Cloud1.tga', cloud1_x, L['CLOUD1_START'][1], whole=True)
    m.sprite('Cloud3.tga', cloud3_x, L['CLOUD3_START'][1], whole=True)
    m.sprite('Rope.tga', *L['ROPE_POS'], 0)
    m.team(True, 3, L['PlayerPos'], 0)
    m.team(False, opponents, L['OpponentPos'][:3], 0)
    m.sprite('Cliffs.tga', *L['CLIFFS_POS'], whole=True)


def dust_frame(m):
    m.table('Main.BMP')
    tug_band(m, 610, 150, 2)
    m.win_plan(LADDER, 5)
    m.money(0)
    m.sprite('DustCloud.tga', 330, 420, whole=True, angle=40, fade=0.7)
    m.sprite('DustCloud.tga', 320, 420, whole=True, scale=0.4, fade=0.7)


def heave_frame(m, pose, lean_opponents=False):
    m.table('Main.BMP')
    m.contest(3, 30, pose=pose, shown=4, angle=10.0 if lean_opponents else 0.0)
    m.win_plan(LADDER, 0)
    m.money(0)


def banner_frame(m, name):
    m.table('Main.BMP')
    m.contest(3, 30, rope=1)
    m.win_plan(LADDER, 0)
    m.money(0)
    m.sprite(name, *L['BANNER_POS'], whole=True)


def win_scene(m, pence):
    m.table('Main.BMP')
    m.sprite('FinalWinFrame.bmp', 0, 0, whole=True, alpha=False)
    m.sprite('WinValues.tga', L['WIN_VALUE_END_X'], L['WIN_VALUE_Y'], value_frame(pence))


def main():
    L.update(layout.load(sys.argv[1]))
    root, out = sys.argv[2], sys.argv[3]
    os.makedirs(out, exist_ok=True)
    pics = Pictures(root)

    def shot(name, fn, *a, **kw):
        m = Machine(pics)
        fn(m, *a, **kw)
        m.s.save(os.path.join(out, name + '.png'))

    shot('01_loading', lambda m: m.table('LoadingScreen.BMP'))
    shot('02_menu', lambda m: m.menu(120, 300))
    shot('03_menu_insert_coins', lambda m: m.menu(20, 0))
    shot('04_rules', lambda m: (m.table('InfoScreen.BMP'), m.sprite('ExitRulesButton.tga', 663, 461, whole=True)))
    shot('05_question', question_screen)
    shot('06_question_marks', question_screen, passes=0, states=(3, 2, 1, 0), seconds=4)
    shot('07_question_passed', question_screen, passes=2, states=(4, 4, 4, 0), answers=3, seconds=9)
    shot('08_timeout', question_screen, seconds=0, timeout=True)
    shot('09_heave', heave_frame, 2)
    shot('10_lean', heave_frame, 3, lean_opponents=True)
    shot('11_fall', tug_frame, 5)
    shot('12_dust', dust_frame)
    shot('13_take_the_strain', banner_frame, 'Takethestrain.tga')
    shot('14_extra_man', banner_frame, 'Tugger.tga')
    shot('15_tug_off', banner_frame, 'TugOff.tga')
    shot('16_win', win_scene, 500)
    print('screens in ' + out)


if __name__ == '__main__':
    main()
