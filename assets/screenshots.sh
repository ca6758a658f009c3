#!/usr/bin/env bash
# Runs the real machine under Xvfb with its own credit service and takes
# screenshots of what a player sees (real_*.png): the loading screen, the
# menu (Insert Coins, then Play once coins are in), the rules page, and three
# games played by pointer clicks: a win with the opening banner, Try again
# and pass marks, the climb through Take the strain with the ladder and the
# prize box pulse and a time-out flash; a loss; and the question screen with
# the machine's own questions. build/bin/picture-screens draws the question
# screen with the game's own drawing, without a display (machine_*.png: open,
# marked, passed), and assets/pictures/compose_screens.py lays the pictures
# out in Python (composed/). build/bin/record-animations plays the contest's
# animations and the end scenes with the game's own code and keeps every
# frame (animations/SCENE/): the heave, lean, slide, plan scroll, fall and
# settle (won_with_many, won_the_last), the player's fall and the dust
# (lost_with_three, lost_the_last), the Take the strain banner (opening), the
# pass flash (round_end_pass), the Tugger and TugOff banners (round_end_man,
# round_end_tug_off), the win and game-over scenes from the game's last fall
# through the cut into each clip (win, game_over).
#
# usage: assets/screenshots.sh [OUT_DIR]    (default build/screens)
# Needs ./machine build first. The machine's credit port is fixed (6667), so
# this waits while another run holds it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-$ROOT/build/screens}"
RUN="$ROOT/build/run"
BIN="$ROOT/build/bin"
PY=/usr/bin/python3
mkdir -p "$OUT"

[ -x "$RUN/quizzer" ] && [ -x "$BIN/credit-service" ] || { echo "screenshots: run ./machine build first" >&2; exit 2; }

"$BIN/picture-screens" --layout "$OUT/layout.json"
"$PY" "$ROOT/assets/pictures/compose_screens.py" "$OUT/layout.json" "$RUN" "$OUT/composed"
# the question screen drawn by the game's own drawing, without a display
rm -f "$OUT"/machine_*.png
"$BIN/picture-screens" "$RUN" "$OUT"
"$PY" - "$OUT" <<'PY'
import glob, os, sys
from PIL import Image
for f in glob.glob(sys.argv[1] + '/machine_*.ppm'):
    Image.open(f).save(f[:-4] + '.png')
    os.remove(f)
PY

# every frame of the tug of war's animations and the end scenes, played by
# the machine's own code at the real frame pace on a virtual clock:
# animations/SCENE/frame_NNN.png, and a contact sheet of each scene
if [ -x "$BIN/record-animations" ]; then
  rm -rf "$OUT/animations"
  "$BIN/record-animations" "$RUN" "$OUT/animations"
  "$PY" - "$OUT/animations" <<'PY'
import glob, os, sys
from PIL import Image
for scene in sorted(glob.glob(sys.argv[1] + '/*/')):
    names = sorted(glob.glob(scene + 'frame_*.ppm'))
    thumbs = []
    for f in names:
        im = Image.open(f)
        im.save(f[:-4] + '.png')
        os.remove(f)
        thumbs.append(im.resize((200, 150)))
    cols = 10
    sheet = Image.new('RGB', (cols * 200, (len(thumbs) + cols - 1) // cols * 150))
    for i, t in enumerate(thumbs):
        sheet.paste(t, (i % cols * 200, i // cols * 150))
    sheet.save(scene.rstrip('/') + '_sheet.png')
PY
fi

port_busy() { (exec 3<>/dev/tcp/127.0.0.1/6667) 2>/dev/null; }
for _ in $(seq 120); do port_busy || break; sleep 1; done
port_busy && { echo "screenshots: port 6667 stays busy" >&2; exit 1; }

# A scratch copy of the runtime tree, so the run leaves no records or logs
# in build/run.
WORK="$(mktemp -d)"
cleanup() {
  [ -n "${GAME:-}" ] && kill "$GAME" 2>/dev/null || true
  [ -n "${SERVICE:-}" ] && kill "$SERVICE" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
cp -r "$RUN/." "$WORK/"
mkdir -p "$WORK/data"
# The screenshot question set: the right answer is the long one, so the
# script can find it on the screen. And a record file that puts the machine
# in its most generous payout band: three men and two passes.
"$PY" - "$WORK" <<'PY'
import os, struct, sys
work = sys.argv[1]
cats = ['artAndLiterature', 'showbiz', 'peopleAndPlaces', 'foodAndDrink', 'popMusic',
        'scienceAndNature', 'sport', 'generalKnowledge']
for d in range(5):
    os.makedirs(f'{work}/shots_src/{d}', exist_ok=True)
    for c, cat in enumerate(cats):
        with open(f'{work}/shots_src/{d}/{cat}.txt', 'w') as f:
            for i in range(6):
                wrong = ['No', 'Nah', 'Nope'][:2 if d < 3 else 3]
                f.write('\t'.join([f'Screenshot question {d}-{c}-{i}: which of these is the longest?',
                                   'This long line is the right one'] + wrong) + '\n')
record = bytearray(250)
record[0:4] = struct.pack('<f', -3000.0)
record[168:168 + 54] = b'Brightcast Quillmoor V1.0.0.2  release date 29-01-2007'
record[222:242] = b' - Inf File Written '
record[242:250] = b'12/18/26'
open(f'{work}/data/quillmoor.rec', 'wb').write(bytes(record))
PY
"$BIN/questions" build "$WORK/shots_src" "$WORK/Questions.shots" >/dev/null

"$BIN/credit-service" --state "$WORK/credit.state" --credit 20 &
SERVICE=$!
for _ in $(seq 50); do port_busy && break; sleep 0.1; done

export OUT WORK BIN ROOT PY
xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" bash -c '
  set -u
  shot() { import -window root "$OUT/$1.png"; }
  touch_at() { xdotool mousemove "$1" "$2" click 1; }
  cd "$WORK"
  SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" ./quizzer &
  GAME=$!
  # the loading screen shows while the pictures and fonts load
  for i in 1 2 3 4 5 6 7 8 9 10; do sleep 0.15; shot "real_00_loading_$i"; done
  sleep 2.5
  shot real_01_menu_insert_coins
  "$BIN/credit-service" --state "$WORK/credit.state" --coin 100
  sleep 1.2
  shot real_02_menu_play
  touch_at 118 409           # Rules
  sleep 1.5
  shot real_03_rules
  touch_at 400 300           # any touch leaves the rules
  sleep 1.5
  shot real_04_menu_again
  # Game 1, from the screenshot question set, steered by what the screen
  # shows and recorded at 10 frames a second: the opening banner, Try again
  # and pass marks, the climb through Take the strain with its prize box
  # pulses, and a time-out flash (picked from the recording below).
  mv Questions Questions.bank && mv Questions.shots Questions
  ffmpeg -loglevel error -f x11grab -video_size 800x600 -framerate 10 -i "$DISPLAY" -c:v ffv1 "$WORK/game1.mkv" &
  REC=$!
  sleep 1
  T0=$(date +%s.%N)
  touch_at 721 519           # Start
  box() { import -window root "$WORK/probe.png"; "$PY" "$ROOT/assets/screen_answers.py" "$WORK/probe.png" "$1"; }
  wait_question() {
    # a question comes within 15 s of the last; after the game the menu
    # stays up for 30 s
    for _ in $(seq 25); do b=$(box right); [ "$b" -ge 0 ] && { echo "$b"; return; }; sleep 0.2; done
    echo -1
  }
  touch_box() { touch_at 399 $((295 + 88 * $1)); }
  b=$(wait_question)
  shot real_06_question_shots_set
  touch_box "$(box wrong)"   # the first question: Try again
  sleep 0.6; shot real_07_try_again
  touch_at 717 506           # Pass
  sleep 0.1; shot real_08_pass_marks
  for n in $(seq -w 1 40); do
    b=$(wait_question)
    [ "$b" -lt 0 ] && break
    shot "real_09_question_$n"
    if [ "$n" = 14 ]; then
      # left alone: the countdown runs out and the time-out text flashes
      awk "BEGIN { print $(date +%s.%N) - $T0 }" > "$WORK/time_out_at"
      sleep 17
      continue
    fi
    touch_box "$b"
    sleep 0.8
  done
  kill -INT $REC; wait $REC
  sleep 6
  # Game 2, lost: the first question right, then every one wrong.
  touch_at 721 519           # Start
  b=$(wait_question); touch_box "$b"
  for n in $(seq -w 1 6); do
    b=$(wait_question)
    [ "$b" -lt 0 ] && break
    touch_box "$(box wrong)"
    sleep 0.3; shot "real_12_wrong_$n"
  done
  sleep 2; shot real_13_after_the_loss
  # Game 3, from the real question bank: the question screen.
  mv Questions Questions.shots && mv Questions.bank Questions
  touch_at 721 519           # Start
  sleep 8; shot real_14_question
  kill $GAME 2>/dev/null
  wait $GAME 2>/dev/null
  true
'
# the first shots may be taken before the window shows anything: drop the black ones
"$PY" - "$OUT" <<'PY'
import glob, sys
import numpy as np
from PIL import Image
for f in sorted(glob.glob(sys.argv[1] + '/real_00_loading_*.png')):
    if not np.asarray(Image.open(f).convert('RGB')).any():
        import os
        os.remove(f)
PY
# From the recording of game 1: the opening banner (its first 5 s), the
# prize box pulses (frames in which the box moved) and the time-out flash.
mkdir -p "$WORK/frames"
ffmpeg -loglevel error -i "$WORK/game1.mkv" -vf fps=10 "$WORK/frames/%05d.png"
"$PY" - "$OUT" "$WORK" <<'PY'
import glob, shutil, sys
import numpy as np
from PIL import Image
out, work = sys.argv[1], sys.argv[2]
frames = sorted(glob.glob(work + '/frames/*.png'))
FPS, LEAD = 10, 1.0    # the recording starts 1 s before Start is touched
def at(seconds):
    return int((seconds + LEAD) * FPS)
for i, f in enumerate(frames[at(0):at(5):2]):
    shutil.copy(f, f'{out}/real_05_opening_{i:02d}.png')
def keep_changes(files, top, bottom, left, right, name, most):
    """Copies the frames in which the area differs from the frame before."""
    previous, kept = None, 0
    for f in files:
        area = np.asarray(Image.open(f).convert('RGB'))[top:bottom, left:right]
        if previous is not None and (area != previous).any() and kept < most:
            shutil.copy(f, f'{out}/{name}_{kept:02d}.png')
            kept += 1
        previous = area
keep_changes(frames, 454, 567, 0, 166, 'real_10_prize_pulse', 12)
# the question left alone runs out 15 s after its texts showed, which was
# shortly before the script noted the time
t = float(open(work + '/time_out_at').read())
keep_changes(frames[at(t + 10):at(t + 19)], 88, 250, 150, 645, 'real_11_time_out', 16)
PY
echo "screenshots in $OUT"
