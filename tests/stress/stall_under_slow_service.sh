#!/bin/sh
# The longest system call of the game's main thread (strace -T), with the
# release game under Xvfb while its credit service is stopped (SIGSTOP) at
# the menu and the player touches Start, or (late) while every money answer
# is held back 12 s by tests/stress/money_proxy.py: a stake, then the stake
# given back. A call much longer than a frame (15 ms) is a freeze.
#
# usage: stall_under_slow_service.sh [stopped|late]   (in a network
# namespace of its own; needs ./machine build, Xvfb, xdotool and strace)

MODE="${1:-stopped}"
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
W=$(mktemp -d /tmp/stall-XXXXXX)
cp -r "$ROOT/build/run/." "$W/"
rm -rf "$W/data" "$W/~system"
mkdir -p "$W/data"
Xvfb :77 -screen 0 800x600x24 -nolisten tcp 2>/dev/null &
XVFB=$!
sleep 1
PORT=6667
PROXY=
if [ "$MODE" = late ]; then
  PORT=6668
  python3 "$ROOT/tests/stress/money_proxy.py" --min-delay-s 12 --max-delay-s 12 &
  PROXY=$!
fi
"$ROOT/build/bin/credit-service" --state "$W/credit.state" --credit 100 --port $PORT 2>/dev/null &
SERVICE=$!
sleep 0.5
(cd "$W" && DISPLAY=:77 SDL_AUDIODRIVER=dummy exec ./quizzer >/dev/null 2>&1) &
GAME=$!
sleep 6
[ "$MODE" = stopped ] && kill -STOP $SERVICE
strace -T -p $GAME -o "$W/strace.txt" 2>/dev/null &
STRACE=$!
sleep 1
DISPLAY=:77 xdotool mousemove 721 519 click 1
[ "$MODE" = late ] && sleep 28 || sleep 18
[ "$MODE" = stopped ] && kill -CONT $SERVICE
sleep 2
kill $STRACE 2>/dev/null
sleep 0.3
echo "$MODE: $(wc -l < "$W/strace.txt") system calls of the main thread; the longest, in seconds:"
grep -o '<[0-9.]*>' "$W/strace.txt" | tr -d '<>' | sort -g | tail -1
echo "the log:"
sed -n '2,$p' "$W/~system/logs/Ledgewyn.txt"
echo "the service's books: $(tr '\n' ' ' < "$W/credit.state")"
kill $GAME $SERVICE $XVFB $PROXY 2>/dev/null || true
rm -rf "$W"
