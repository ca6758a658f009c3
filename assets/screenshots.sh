#!/usr/bin/env bash
# Runs the real machine under Xvfb with its own credit service and takes
# screenshots of what a player sees (real_*.png): the loading screen, the
# menu (Insert Coins, then Play once coins are in), the rules page, and the
# first screens of a game. For the game screens that cannot be steered to
# from outside, build/bin/picture-screens lays the pictures out with the
# machine's own drawing code (machine_*.png: question screen, heave, lean,
# falls, dust, banner, win), and assets/pictures/compose_screens.py does the
# same in Python (composed/).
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
# the game screens drawn by the machine's own drawing code, without a display
if [ -x "$BIN/picture-screens" ]; then
  "$BIN/picture-screens" "$RUN" "$OUT"
  "$PY" - "$OUT" <<'PY'
import glob, os, sys
from PIL import Image
for f in glob.glob(sys.argv[1] + '/machine_*.bmp'):
    Image.open(f).save(f[:-4] + '.png')
    os.remove(f)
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

"$BIN/credit-service" --state "$WORK/credit.state" --credit 20 &
SERVICE=$!
for _ in $(seq 50); do port_busy && break; sleep 0.1; done

export OUT WORK BIN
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
  touch_at 721 519           # Start
  for i in 1 2 3 4 5 6 7 8; do sleep 1; shot "real_05_game_$i"; done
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
echo "screenshots in $OUT"
