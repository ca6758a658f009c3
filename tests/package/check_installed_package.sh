#!/bin/bash
# Runs as root inside a new Debian root into which the package was installed
# with its dependencies (./machine package-test), without network but
# loopback. usage: check_installed_package.sh NEWER_DEB
#
# Checks what the installation made; runs the credit service and the game
# from the installed files as their units do (the units' users, command
# lines and working folder; SDL's dummy video and audio drivers) through to
# the game's idle end with exit 0, and that nothing outside
# /var/lib/taproom-quizzer was written meanwhile; runs the kiosk session
# under cage on its headless backend the same way; then upgrades to
# NEWER_DEB and removes the package, which keep the record file, the log
# and the credit state, and purges it, which deletes them.
set -euo pipefail

PKG=taproom-quizzer
STATE=/var/lib/$PKG
LIB=/usr/lib/$PKG
UNITS=/usr/lib/systemd/system
NEWER_DEB="$1"

fail() {
  echo "package-test: FAILED: $*" >&2
  exit 1
}
step() { echo "package-test: $*" >&2; }

# The value of KEY in a unit file.
unit_value() { sed -n "s/^$2=//p" "$UNITS/$1" | head -n 1; }

step "what the installation made"
[ -x "$LIB/quizzer" ] || fail "no game in $LIB"
for u in taproom-quizzer taproom-credit; do
  getent passwd "$u" >/dev/null || fail "no user $u"
done
[ "$(stat -c %U:%a "$STATE")" = root:755 ] || fail "$STATE is not root's"
for d in data "~system/logs" "~system/upload"; do
  [ "$(stat -c %U "$STATE/$d")" = taproom-quizzer ] || fail "$STATE/$d is not the game's"
done
[ "$(stat -c %U:%a "$STATE/credit")" = taproom-credit:700 ] || fail "$STATE/credit is not the credit service's alone"
for entry in Graphic_resource sounds Questions turkeys.ttf MAIAN.TTF; do
  { [ -L "$STATE/$entry" ] && [ -e "$STATE/$entry" ]; } || fail "$STATE/$entry is no link into $LIB"
done
for page in man6/quizzer.6 man8/credit-service.8 man1/meters.1 man1/questions.1; do
  gzip -t "/usr/share/man/$page.gz" || fail "no manual page $page"
done
grep -q "SIL-OFL-1.1" "/usr/share/doc/$PKG/copyright" || fail "the copyright file lacks the OFL"
grep -q "Bitstream" "/usr/share/doc/$PKG/copyright" || fail "the copyright file lacks the Bitstream Vera licence"
[ -f /etc/pam.d/$PKG ] || fail "no PAM session for the kiosk"
for wants in multi-user.target.wants/$PKG-credit.service graphical.target.wants/$PKG-kiosk.service \
  timers.target.wants/$PKG-meters.timer paths.target.wants/$PKG-meters.path; do
  [ -L "/etc/systemd/system/$wants" ] || fail "not enabled: $wants"
done

# Everything written from here on must be below $STATE.
marker=/var/tmp/package-test.marker
touch "$marker"
sleep 1

step "the credit service and the game, as their units run them"
credit_user="$(unit_value $PKG-credit.service User)"
read -r -a credit_command <<<"$(unit_value $PKG-credit.service ExecStart)"
(umask 077 && exec setpriv --reuid="$credit_user" --regid="$credit_user" --init-groups \
  env -i PATH=/usr/bin:/bin HOME=/nonexistent "${credit_command[@]}") &
service=$!
for _ in $(seq 100); do
  [ -S "$STATE/credit/credit.state.ctl" ] && break
  sleep 0.1
done
[ -S "$STATE/credit/credit.state.ctl" ] || fail "the credit service did not start"

game_user="$(unit_value $PKG-kiosk.service User)"
workdir="$(unit_value $PKG-kiosk.service WorkingDirectory)"
[ "$workdir" = "$STATE" ] || fail "the kiosk runs in $workdir"
code=0
(cd "$workdir" && exec setpriv --reuid="$game_user" --regid="$game_user" --init-groups \
  env -i PATH=/usr/bin:/bin HOME=/nonexistent SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$LIB/kiosk-session") >/dev/null || code=$?
[ "$code" -eq 0 ] || fail "the game ended with $code"
tail -n 1 "$STATE/~system/logs/Ledgewyn.txt" | grep -q -- "-Closing log" || fail "the log does not end with Closing log"
[ -s "$STATE/credit/credit.state" ] || fail "no credit state"

written="$(find / -xdev -newer "$marker" ! -path "$STATE" ! -path "$STATE/*" 2>/dev/null || true)"
written+="$(find /tmp -newer "$marker" 2>/dev/null || true)"
[ -z "$written" ] || fail "written outside $STATE: $written"
find "$STATE" -newer "$marker" | sed "s|^|package-test:   written: |" >&2

step "the kiosk session under cage (headless backend, Wayland)"
runtime=/tmp/kiosk-runtime
install -d -o "$game_user" -g "$game_user" -m 0700 "$runtime"
read -r -a kiosk_command <<<"$(unit_value $PKG-kiosk.service ExecStart)"
code=0
(cd "$workdir" && exec setpriv --reuid="$game_user" --regid="$game_user" --init-groups \
  env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$runtime" \
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy "${kiosk_command[@]}") >/dev/null 2>"$runtime/cage.err" || code=$?
[ "$code" -eq 0 ] || fail "cage ended with $code: $(tail -n 5 "$runtime/cage.err")"
if grep -q "quizzer ended with code" "$runtime/cage.err"; then
  fail "under cage: $(grep "quizzer ended with code" "$runtime/cage.err")"
fi
tail -n 1 "$STATE/~system/logs/Ledgewyn.txt" | grep -q -- "-Closing log" || fail "under cage the game did not end normally"
kill "$service"
wait "$service" || true

step "the meters for node exporter, as their unit writes them"
# A record file as the game writes it: balances and meters 0, its texts and
# the date stamp.
{
  head -c 168 /dev/zero
  printf 'Brightcast Quillmoor V1.0.0.2  release date 29-01-2007 - Inf File Written 12/18/26'
} >"$STATE/data/quillmoor.rec"
chown taproom-quizzer: "$STATE/data/quillmoor.rec"
textfiles=/var/lib/prometheus/node-exporter
mkdir -p "$textfiles"
read -r -a meters_command <<<"$(unit_value $PKG-meters.service ExecStart)"
(umask 022 && "${meters_command[@]}") || fail "the meters unit's command failed"
grep -q '^quizzer_games_paid_total{machine=".*"} 0$' "$textfiles/taproom_quizzer.prom" ||
  fail "no games-paid sample in $textfiles/taproom_quizzer.prom"
[ "$(ls -A "$textfiles")" = taproom_quizzer.prom ] || fail "left beside the report: $(ls -A "$textfiles")"

step "an upgrade and a removal keep the record file, the log and the credit state"
kept=("$STATE/data/quillmoor.rec" "$STATE/~system/logs/Ledgewyn.txt" "$STATE/credit/credit.state")
sums_before="$(md5sum "${kept[@]}"; stat -c '%n %U %a' "${kept[@]}")"
dpkg -i "$NEWER_DEB" >/dev/null
[ "$(dpkg-query -W -f '${Version}' $PKG)" != "" ] || fail "not installed after the upgrade"
[ "$sums_before" = "$(md5sum "${kept[@]}"; stat -c '%n %U %a' "${kept[@]}")" ] || fail "the upgrade changed the state"
[ -e "$STATE/Graphic_resource" ] || fail "the links are gone after the upgrade"
dpkg -r $PKG >/dev/null
[ "$sums_before" = "$(md5sum "${kept[@]}"; stat -c '%n %U %a' "${kept[@]}")" ] || fail "the removal changed the state"
[ ! -e "$LIB" ] || fail "$LIB is left after the removal"
dpkg -P $PKG >/dev/null
[ ! -e "$STATE" ] || fail "$STATE is left after the purge"

step "passed"
