"""The contest band drawn on a Screen the way the machine draws it: the main
rope, each team by the one rule (a rope piece behind every man but the last,
who holds the rope's end), the cliff lip in front. The menu pages' framed
still and the end-of-game clips show the contest with it."""
import scene

PLAYERS_DRAWN = 3
OPPONENTS_DRAWN = 3
PLAYER_PIECE_FRAME, OPPONENT_PIECE_FRAME = 0, 1
ROPE_END_FRAME = 0
POSES = 4

# The contest's sprites, by the picture files that hold them.
FILES = {
    'Cliffs': 'Main/Cliffs.tga',
    'GoodGeezer': 'Main/GoodGeezer.tga',
    'BadGeezer': 'Main/BadGeezer.tga',
    'GoodGeezerFall': 'Main/GoodGeezerFall.tga',
    'BadGeezerFall': 'Main/BadGeezerFall.tga',
    'Rope': 'Main/Rope.tga',
    'RopeBits': 'Main/RopeBits.tga',
    'Cloud1': 'Main/Cloud1.tga',
    'Cloud3': 'Main/Cloud3.tga',
    'Rocks': 'Main/Rocks.tga',
    'DustCloud': 'Main/DustCloud.tga',
}
_parts = {}


def parts():
    """The contest's sprites, drawn by the picture generator's scene once:
    those of FILES, the background ('Main'), our man jumping for joy
    ('GoodGeezerCheer', which the winner's frame shows) and theirs
    ('BadGeezerCheer', which the game-over clip shows)."""
    if not _parts:
        bg, _ = scene.background_layers()
        _parts.update({
            'Main': bg,
            'Cliffs': scene.cliffs_foreground(),
            'GoodGeezer': scene.team_sheet('good'),
            'BadGeezer': scene.team_sheet('bad'),
            'GoodGeezerFall': scene.falling_man('good'),
            'GoodGeezerCheer': scene.falling_man('good', happy=True),
            'BadGeezerFall': scene.falling_man('bad')[:, ::-1].copy(),
            'BadGeezerCheer': scene.falling_man('bad', happy=True)[:, ::-1].copy(),
            'Rope': scene.rope_sheet(),
            'RopeBits': scene.rope_bits_sheet(),
            'Cloud1': scene.cloud(138, 72, 1, 6),
            'Cloud3': scene.low_cloud(248, 77, 7, 9),
            'Rocks': scene.rocks_sheet(),
            'DustCloud': scene.dust(),
        })
    return _parts


def main_rope(s, p, lay, frame):
    s.sprite(p['Rope'], *lay['ROPE_POS'], 2, frame)


def loose_rope_end(s, p, at):
    s.sprite(p['Rope'], *at, 2, ROPE_END_FRAME)


def cliffs(s, p, lay):
    s.sprite(p['Cliffs'], *lay['CLIFFS_POS'])


def team(s, p, lay, good, n, where, pose, angle=0.0, piece_behind_last=False):
    """n men of a team at where[i] (top left corners, cut to pixels)."""
    side = 'PLAYER' if good else 'OPPONENT'
    piece, end_dx = lay[side + '_ROPE_PIECE_OFFSET'], lay[side + '_ROPE_END_DX']
    frame = PLAYER_PIECE_FRAME if good else OPPONENT_PIECE_FRAME
    sheet = p['GoodGeezer'] if good else p['BadGeezer']
    for i in range(min(n, PLAYERS_DRAWN if good else OPPONENTS_DRAWN)):
        x, y = int(where[i][0]), int(where[i][1])
        if i < n - 1 or piece_behind_last:
            s.sprite(p['RopeBits'], x + piece[0], y + piece[1], 2, frame)
        if i == n - 1:
            s.sprite(p['Rope'], x + end_dx, lay['ROPE_END_Y'], 2, ROPE_END_FRAME)
        s.sprite(sheet, x, y, POSES, pose, angle=angle)
