#!/usr/bin/env bash
# Starts the machine ten times (or N) and prints the seeds it gives the
# random generator, read from outside through a small srand interposer, so
# that starts that would replay the same games show as repeated seeds.
#
# usage: tests/stress/start_seeds.sh [N]
# Needs ./machine build first, Xvfb and a C compiler. Uses port 6667: run it
# where no other credit service listens.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
RUN="$ROOT/build/run"
BIN="$ROOT/build/bin"
STARTS="${1:-10}"
WORK="$(mktemp -d)"
cleanup() {
  [ -n "${SERVICE:-}" ] && kill "$SERVICE" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

cat > "$WORK/srand_spy.c" <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
void srand(unsigned seed)
{
    void (*real)(unsigned) = (void (*)(unsigned))dlsym(RTLD_NEXT, "srand");
    FILE* f = fopen(getenv("SEED_LOG"), "a");
    if (f) {
        fprintf(f, "%u\n", seed);
        fclose(f);
    }
    real(seed);
}
C
cc -shared -fPIC -o "$WORK/srand_spy.so" "$WORK/srand_spy.c" -ldl

mkdir -p "$WORK/run"
cp -r "$RUN/." "$WORK/run/"
rm -rf "$WORK/run/data" "$WORK/run/~system"
"$BIN/credit-service" --state "$WORK/credit.state" --credit 0 2>/dev/null &
SERVICE=$!
for _ in $(seq 50); do [ -S "$WORK/credit.state.ctl" ] && break; sleep 0.1; done

export WORK STARTS
xvfb-run -a -s "-screen 0 800x600x24 -nolisten tcp" bash -c '
  cd "$WORK/run"
  for i in $(seq "$STARTS"); do
    SEED_LOG="$WORK/seeds.$i" LD_PRELOAD="$WORK/srand_spy.so" SDL_AUDIODRIVER=dummy ./quizzer >/dev/null 2>&1 &
    GAME=$!
    sleep 4
    kill "$GAME" 2>/dev/null || true
    wait "$GAME" 2>/dev/null || true
  done
'
# The last seed of each start is the one its games are played with.
for i in $(seq "$STARTS"); do tail -n 1 "$WORK/seeds.$i" 2>/dev/null || echo "none"; done > "$WORK/all"
echo "seeds: $(tr '\n' ' ' < "$WORK/all")"
echo "starts $STARTS, different seeds $(sort -u "$WORK/all" | grep -vc none)"
[ "$(sort -u "$WORK/all" | grep -vc none)" -eq "$STARTS" ]
