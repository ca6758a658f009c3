#!/bin/bash
# Runs as root inside a booted Debian 12 system (systemd-nspawn -b, private
# network, a pseudo-terminal standing in for tty1), entered from outside by
# ./machine package-test; the package's dependencies are installed, the
# package is not. usage: check_installed_package.sh DEB NEWER_DEB
#
# Everything goes through the package's own units, with one drop-in that
# puts cage on its headless backend and SDL on its dummy audio (the
# container has no screen, input or sound): install, the credit service
# answering the game's user and refusing others, coins, the game's log in
# the journal, the game's idle end and the next game in the same session,
# the meters reaching node exporter, the operator's question bank, a cage
# that cannot start, then upgrade during a game, remove, install again,
# purge and an install from tty1, each row with its units and files.
set -uo pipefail

PKG=taproom-quizzer
STATE=/var/lib/$PKG
LIB=/usr/lib/$PKG
KIOSK=$PKG-kiosk.service
CREDIT=$PKG-credit.service
UNITS=("$CREDIT" "$KIOSK" $PKG-meters.path $PKG-meters.timer)
DEB="$1"
NEWER_DEB="$2"
HEADLESS=/etc/systemd/system/$KIOSK.d/headless.conf
OWN_BANK=/etc/$PKG/questions
export DEBIAN_FRONTEND=noninteractive SYSTEMD_PAGER= SYSTEMD_COLORS=0

failures=0
say() { echo "package-test: $*" >&2; }
fail() {
  say "FAILED: $*"
  failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: a row of the output, failed or passed.
check() {
  local what="$1"
  shift
  if "$@"; then say "  ok: $what"; else fail "$what"; fi
}
# wait_until SECONDS COMMAND...: true once the command is.
wait_until() {
  local n=$(($1 * 5))
  shift
  while [ "$n" -gt 0 ]; do
    "$@" && return 0
    sleep 0.2
    n=$((n - 1))
  done
  return 1
}
active() { systemctl --quiet is-active "$1"; }
inactive() { ! systemctl --quiet is-active "$1"; }
prop() { systemctl show -P "$2" "$1"; }
journal_since() { journalctl --no-pager -q --since "@$1" "${@:2}"; }
game_lines() { journal_since "$1" -t $PKG -o cat; }
starts_since() { game_lines "$1" | grep -c "Start of Log"; }
game_pid() { pgrep -u $PKG -x quizzer | head -n 1; }

# One request on the game's port as USER: prints the reply line (empty when
# the service closed the connection unanswered). The service serves one
# client at a time, so this waits for the running game to end (its idle end
# comes within 30 s).
request_as() {
  runuser -u "$1" -- bash -c '
    exec 3<>/dev/tcp/127.0.0.1/6667 || exit 9
    printf "%s\r\n" "$0" >&3
    IFS= read -r -t 60 line <&3
    printf "%s" "$line" | tr -d "\r"' "$2"
}

# The state of the units and files after a row of the table.
UNIT_HEAD="$(printf '%-9s %-9s %-9s %-9s' credit kiosk path timer)"
row_state() {
  local u s=""
  for u in "${UNITS[@]}"; do
    s+="$(printf '%-9s ' "$(systemctl is-active "$u" 2>/dev/null | head -n 1)")"
  done
  local f files=""
  for f in "$STATE/data/quillmoor.rec" "$STATE/~system/logs/Ledgewyn.txt" "$STATE/credit/credit.state" \
    /var/lib/prometheus/node-exporter/taproom_quizzer.prom "$LIB/quizzer"; do
    if [ -e "$f" ]; then files+="yes "; else files+="no  "; fi
  done
  printf '%s %s' "$s" "$files"
}
TABLE=()
table_row() { TABLE+=("$(printf '%-22s %s %s' "$1" "$(row_state)" "$2")"); }

# Files an upgrade, a removal and an install again must keep as they were
# (the log too is kept, but each start of the game writes it anew).
KEPT=("$STATE/data/quillmoor.rec" "$STATE/credit/credit.state")
LOG="$STATE/~system/logs/Ledgewyn.txt"
kept_sums() { md5sum "${KEPT[@]}" 2>&1; stat -c '%n %U %a' "${KEPT[@]}" "$LOG" 2>&1; }

apt_install() { apt-get install -y -q "$1" >/tmp/apt.out 2>&1; }

t_begin=$(date +%s)
mkdir -p "$(dirname "$HEADLESS")"
cat >"$HEADLESS" <<'EOF'
# The test's container has no screen, input or sound card.
[Service]
Environment=WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 SDL_AUDIODRIVER=dummy
EOF

say "install (apt, from another terminal than tty1)"
t0=$(date +%s)
check "apt-get install ends with 0" apt_install "$DEB"
for u in "${UNITS[@]}"; do
  check "enabled: $u" systemctl --quiet is-enabled "$u"
done
check "the credit service runs" wait_until 10 active "$CREDIT"
check "the kiosk runs (the game came up)" wait_until 40 active "$KIOSK"
check "the meters' path unit runs" active $PKG-meters.path
check "users taproom-quizzer, taproom-credit, taproom-meters" \
  getent passwd taproom-quizzer taproom-credit taproom-meters >/dev/null
check "$STATE/credit is the credit service's alone" test "$(stat -c %U:%a "$STATE/credit")" = taproom-credit:700
for page in man7/taproom-quizzer.7 man6/quizzer.6 man8/credit-service.8 man1/meters.1 man1/questions.1; do
  check "manual page $page" gzip -t "/usr/share/man/$page.gz"
done
check "README.Debian" gzip -t /usr/share/doc/$PKG/README.Debian.gz
wait_until 10 test "$(starts_since "$t0")" -ge 1
say "the game's lines under journalctl -t $PKG:"
game_lines "$t0" | sed 's/^/package-test:   | /' >&2
check "\"Start of Log\" under journalctl -t $PKG" test "$(starts_since "$t0")" -ge 1
check "nothing failed: systemctl --failed is empty" test -z "$(systemctl --failed --no-legend --plain)"
table_row install ""

say "the credit service answers the game's user, refuses another"
session="$(loginctl list-sessions --no-legend | awk '$3 == "taproom-quizzer" { print $1 }')"
kiosk_pid="$(prop $KIOSK MainPID)"
first_game="$(game_pid)"
t1=$(date +%s)
s0=$SECONDS
reply="$(request_as taproom-quizzer CGET)"
say "  CGET as taproom-quizzer: \"$reply\" (after $((SECONDS - s0)) s)"
check "CGET from the game's user is served" test "${reply%%,*}" = CTEL
credit_before="${reply#CTEL,}"
s0=$SECONDS
reply="$(request_as nobody CGET 2>/dev/null)"
say "  CGET as nobody: \"$reply\" (connection closed unanswered, after $((SECONDS - s0)) s)"
check "CGET from another user gets no answer" test -z "$reply"
journal_since "$t1" -u $CREDIT -o cat | sed 's/^/package-test:   | /' >&2

say "coins"
said="$(runuser -u taproom-credit -- credit-service --coin 50 2>&1)"
rc=$?
say "  coin 50 as taproom-credit: exit $rc: $said"
check "a coin as the service's user is credited" test "$rc" -eq 0
reply="$(request_as taproom-quizzer CGET)"
say "  CGET as taproom-quizzer after the coin: \"$reply\""
check "the game's user reads the credit raised by 50" test "$reply" = "CTEL,$((credit_before + 50))"
said="$(credit-service --coin 50 2>&1)"
rc=$?
say "  coin 50 as root: exit $rc: $said"
check "a coin as root is refused (exit 4, \"coins refused\", \"nothing was credited\")" \
  bash -c '[ "$0" -eq 4 ] && [[ "$1" == *"coins refused"* ]] && [[ "$1" == *"nothing was credited"* ]]' "$rc" "$said"

say "the game's idle end and the next game, in the same session"
idle_ended() { [ "$(game_lines "$t1" | grep -c "Closing log")" -ge 1 ]; }
check "the game ended idle (\"Closing log\")" wait_until 40 idle_ended
if ! wait_until 45 test "$(starts_since "$t1")" -ge 1; then
  pid="$(game_pid)"
  say "  the next game ($pid) has not logged its start; it waits in $(cat /proc/"$pid"/wchan 2>/dev/null); its lines:"
  game_lines "$t1" | sed 's/^/package-test:   | /' >&2
fi
check "and ran again (\"Start of Log\")" test "$(starts_since "$t1")" -ge 1
check "the game is a new process ($first_game, now $(game_pid))" test "$(game_pid)" != "$first_game"
check "one logind session ($session) throughout" \
  test "$(loginctl list-sessions --no-legend | awk '$3 == "taproom-quizzer" { print $1 }')" = "$session"
check "the same cage ($kiosk_pid), never restarted" \
  test "$(prop $KIOSK MainPID):$(prop $KIOSK NRestarts)" = "$kiosk_pid:0"
lines="$(journal_since "$t1" | wc -l)"
ends="$(game_lines "$t1" | grep -c "Closing log")"
say "  $lines journal lines over $ends idle ends and the requests above"
check "no fontconfig complaint" bash -c '! journalctl -q -t '$PKG' -o cat | grep -q Fontconfig'

say "the meters reach node exporter"
# A record file as the game writes it after a game: balances and meters 0,
# its texts and the date stamp (no game is played here: cage's headless
# backend has no pointer).
check "the meters timer was skipped only once so far" \
  test "$(journal_since "$t_begin" -o cat | grep -c "taproom-quizzer-meters.* skipped")" -le 2
{
  head -c 168 /dev/zero
  printf 'Brightcast Quillmoor V1.0.0.2  release date 29-01-2007 - Inf File Written 12/18/26'
} >/tmp/quillmoor.rec
install -o taproom-quizzer -g taproom-quizzer -m 0644 /tmp/quillmoor.rec "$STATE/data/quillmoor.rec"
prom=/var/lib/prometheus/node-exporter/taproom_quizzer.prom
check "the .prom file is written after the record file changed" wait_until 10 test -s "$prom"
check "it is the meters user's, readable by the exporter's group only" \
  test "$(stat -L -c %U:%G:%a "$prom")" = taproom-meters:prometheus:640
check "the minutely timer runs now" active $PKG-meters.timer
scrape="$(runuser -u prometheus -- bash -c 'exec 3<>/dev/tcp/127.0.0.1/9100 && printf "GET /metrics HTTP/1.0\r\n\r\n" >&3 && cat <&3' 2>/dev/null | grep '^quizzer_games_paid_total')"
say "  node exporter serves: $scrape"
check "node exporter serves the machine's meters" test -n "$scrape"

say "the operator's own question bank"
restart_kiosk() {
  systemctl restart "$KIOSK" && wait_until 40 active "$KIOSK"
}
bank_mounted() {
  local pid
  pid="$(game_pid)"
  [ -n "$pid" ] && [ "$(stat -L -c %i "/proc/$pid/root$LIB/Questions/0/sport.kbq")" = "$(stat -c %i "$OWN_BANK/0/sport.kbq")" ]
}
mkdir -p "$OWN_BANK"
cp -r "$LIB/Questions/." "$OWN_BANK/"
t2=$(date +%s)
check "the kiosk starts with a sound bank of the operator's" restart_kiosk
game_lines "$t2" | grep "question bank" | sed 's/^/package-test:   | /' >&2
check "the game reads the operator's bank" wait_until 5 bank_mounted
head -c 100 "$LIB/Questions/0/sport.kbq" >"$OWN_BANK/0/sport.kbq"
t2=$(date +%s)
check "the kiosk starts with a broken bank of the operator's" restart_kiosk
game_lines "$t2" | grep "question bank" | sed 's/^/package-test:   | /' >&2
check "the broken bank is logged" bash -c "journalctl -q -t $PKG -o cat --since @$t2 | grep -q 'cannot be used: .*sport.kbq.*the packaged bank is used'"
check "the game reads the packaged bank" bash -c "! { pid=\$(pgrep -u $PKG -x quizzer | head -n 1); [ \"\$(stat -L -c %i /proc/\$pid/root$LIB/Questions/0/sport.kbq)\" = \"\$(stat -c %i $OWN_BANK/0/sport.kbq)\" ]; }"
rm -rf "/etc/$PKG"

say "a cage that cannot start (no headless backend: it finds no screen it may take)"
mv "$HEADLESS" /tmp/headless.conf
systemctl daemon-reload
sleep 2
t3=$(date +%s)
systemctl restart --no-block "$KIOSK"
# The first minute, and the second, when the pauses have begun to grow.
sleep 60
t4=$(date +%s)
sleep 60
lines="$(journalctl -q --since "@$t3" --until "@$t4" | wc -l)"
lines2="$(journal_since "$t4" | wc -l)"
starts="$(journal_since "$t3" -o cat | grep -c "Starting taproom-quizzer-kiosk.service")"
say "  journal lines of a failing cage: $lines in the first minute, $lines2 in the second ($starts starts in all):"
journal_since "$t3" -o short-monotonic | sed 's/^/package-test:   | /' >&2
check "a failing cage does not flood the journal (at most 60 lines in the second minute)" test "$lines2" -le 60
check "it was not taken for a running game" inactive "$KIOSK"
s0=$(date +%s%N)
systemctl stop "$KIOSK"
stop_ms=$((($(date +%s%N) - s0) / 1000000))
say "  systemctl stop took $stop_ms ms"
check "it stops within seconds" test "$stop_ms" -le 10000
check "nothing of its session is left" wait_until 5 bash -c "! ps -u $PKG -o comm= | grep -q -x -e cage -e quizzer -e kiosk-session -e Xwayland"
mv /tmp/headless.conf "$HEADLESS"
systemctl daemon-reload
systemctl reset-failed "$KIOSK" 2>/dev/null
check "started by hand again, it comes up at once" bash -c "systemctl start $KIOSK && systemctl --quiet is-active $KIOSK"
check "nothing failed: systemctl --failed is empty" test -z "$(systemctl --failed --no-legend --plain)"

say "upgrade during a game"
wait_until 40 test -n "$(game_pid)"
game="$(game_pid)"
credit_pid="$(prop $CREDIT MainPID)"
sums="$(kept_sums)"
t4=$(date +%s)
check "apt-get install of a later version ends with 0" apt_install "$NEWER_DEB"
check "the game under way goes on ($game)" test "$(game_pid)" = "$game"
check "the credit service was not restarted" test "$(prop $CREDIT MainPID)" = "$credit_pid"
check "record file and credit state unchanged, the log kept" test "$sums" = "$(kept_sums)"
table_row "upgrade during a game" "game $game kept"
check "after the game's end the new game runs" \
  wait_until 60 bash -c "p=\$(pgrep -u $PKG -x quizzer | head -n 1); [ -n \"\$p\" ] && [ \"\$p\" != $game ] && ! readlink /proc/\$p/exe | grep -q deleted"

say "remove"
sums="$(kept_sums)"
check "apt-get remove ends with 0" bash -c "apt-get remove -y -q $PKG >/tmp/apt.out 2>&1"
for u in "${UNITS[@]}"; do
  check "stopped: $u" inactive "$u"
done
check "no process of the kiosk is left" wait_until 5 bash -c "! ps -u $PKG -o comm= | grep -q -x -e cage -e quizzer -e kiosk-session -e Xwayland"
check "record file, log and credit state kept" test "$sums" = "$(kept_sums)"
sums="$(md5sum "${KEPT[@]}")"
check "the exporter no longer serves the machine" test ! -e "$prom" -a ! -L "$prom"
table_row remove ""

say "install again"
check "apt-get install ends with 0" apt_install "$DEB"
check "the credit service runs again" wait_until 10 active "$CREDIT"
check "the kiosk runs again" wait_until 40 active "$KIOSK"
check "record file and credit state still as they were, the log there" \
  bash -c '[ "$0" = "$(md5sum "${@:2}")" ] && [ -s "$1" ]' "$sums" "$LOG" "${KEPT[@]}"
reply="$(request_as taproom-quizzer CGET)"
check "the credit is the one before the removal, root's coin not in it ($reply)" \
  test "$reply" = "CTEL,$((credit_before + 50))"
table_row "install again" ""

say "purge"
check "apt-get purge ends with 0" bash -c "apt-get purge -y -q $PKG >/tmp/apt.out 2>&1"
check "$STATE is gone" test ! -e "$STATE"
check "the fonts' cache is gone" test ! -e /var/cache/$PKG
check "no unit is enabled any more" bash -c "! ls /etc/systemd/system/*.wants/$PKG-* 2>/dev/null"
table_row purge ""

say "install from tty1 (the console the kiosk takes)"
rm -f /tmp/tty1.rc
setsid -w bash -c "apt-get install -y -q $DEB </dev/tty1 >/dev/tty1 2>&1; echo \$? >/tmp/tty1.rc"
check "apt-get install on tty1 ends with 0" test "$(cat /tmp/tty1.rc 2>/dev/null)" = 0
check "the credit service runs" active "$CREDIT"
check "the kiosk was left stopped" inactive "$KIOSK"
table_row "install from tty1" "(the installer's words are in the tty1 log)"
check "started from another terminal, the kiosk comes up" bash -c "systemctl start $KIOSK && systemctl --quiet is-active $KIOSK"
check "nothing failed: systemctl --failed is empty" test -z "$(systemctl --failed --no-legend --plain)"

say "the table (units: is-active; files: record, log, credit state, .prom, game)"
say "$(printf '%-22s %s %s' row "$UNIT_HEAD" "rec log crd prom game")"
for r in "${TABLE[@]}"; do say "$r"; done
say "inside the booted system: $(($(date +%s) - t_begin)) s, $failures failed"
[ "$failures" -eq 0 ]
