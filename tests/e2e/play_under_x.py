#!/usr/bin/env python3
"""The whole machine as a pub runs it, from outside: the release game under
Xvfb, the credit service, coins through ./machine coin, every touch a real
pointer click (xdotool). One game is played, then Main Menu: --game won
clicks the right answers (the answer beacon of quizzer-with-answer-beacon
says which box is right), --game lost wrong ones; between the answers the
player taps the screen away from every button, so that each hold a touch
may end is cut short, as a player in a hurry does. Afterwards it checks the
exit code, the log, the record file through build/bin/meters --json, what
crossed the wire to the credit service (the game talks to it through a tap
on port 6667 that records every line) and the service's own books.
--game symbols checks only that the shipped quizzer holds none of the
virtual machine room.

A game run takes a network namespace of its own (only loopback, brought up
here), as the port is fixed: the won and the lost game run side by side,
each with its own Xvfb display, runtime copy and record file. It fails when
no namespace can be made.

usage: play_under_x.py --game won|lost|symbols --source DIR --release DIR --runtime DIR --bin DIR [--out DIR]
Exit 0 when every check holds; the screenshots stay in --out.
"""
import argparse
import json
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'support'))
from xvfb_display import start_xvfb, stop_xvfb  # noqa: E402

CREDIT_PORT = 6667
START = (721, 519)
MAIN_MENU = (84, 519)
# Outside every button of the menu and the question screen: a touch here
# ends a hold that a touch may end, and presses nothing.
TAP = (790, 10)
# How often the player taps while the game holds or animates.
TAP_EVERY = 0.1
# The answer boxes' touch areas: x 177..622, y 253 + 88 * box, 85 high.
BOX_X, BOX_TOP, BOX_STEP, BOX_HEIGHT = 399, 253, 88, 85
TOP_PRIZE = 500
RECORD_VERSION = b'Brightcast Quillmoor V1.0.0.2  release date 29-01-2007'

failures = []


def check(condition, what):
    print(('ok    ' if condition else 'FAIL  ') + what, flush=True)
    if not condition:
        failures.append(what)


class WireTap:
    """Listens where the game expects the credit service and passes every
    line on to the real one, noting each line in both directions."""

    def __init__(self, service_port):
        self.service_port = service_port
        self.lines = []  # (direction, text): '>' from the game, '<' to it
        self.lock = threading.Lock()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(('127.0.0.1', CREDIT_PORT))
        self.listener.listen(4)
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                game, _ = self.listener.accept()
            except OSError:
                return
            service = socket.create_connection(('127.0.0.1', self.service_port))
            threading.Thread(target=self.pass_on, args=(game, service, '>'), daemon=True).start()
            threading.Thread(target=self.pass_on, args=(service, game, '<'), daemon=True).start()

    def pass_on(self, source, target, direction):
        pending = b''
        while True:
            try:
                data = source.recv(4096)
            except OSError:
                data = b''
            if not data:
                try:
                    target.shutdown(socket.SHUT_WR)
                except OSError:
                    pass
                return
            pending += data
            while b'\n' in pending:
                line, pending = pending.split(b'\n', 1)
                with self.lock:
                    self.lines.append((direction, line.rstrip(b'\r').decode('ascii', 'replace')))
            try:
                target.sendall(data)
            except OSError:
                return

    def requests(self):
        with self.lock:
            return [text for direction, text in self.lines if direction == '>']

    def wait_for_reply(self, reply, timeout):
        """True once the service has given the game this reply."""
        end = time.time() + timeout
        while time.time() < end:
            with self.lock:
                if ('<', reply) in self.lines:
                    return True
            time.sleep(0.01)
        return False

    def replies_to(self, request):
        """The replies that followed each sending of the request."""
        with self.lock:
            lines = list(self.lines)
        out = []
        for i, (direction, text) in enumerate(lines):
            if direction == '>' and text == request:
                out.extend(t for d, t in lines[i + 1:i + 3] if d == '<')
        return out


class Beacon:
    """The lines the answer beacon writes as each button wait begins."""

    def __init__(self, path):
        self.path = path
        self.seen = 0

    def next(self, timeout, while_waiting=None):
        """The next line, or None after timeout seconds; while_waiting (when
        given) is called every TAP_EVERY seconds until it comes."""
        end = time.time() + timeout
        next_call = time.time()
        while time.time() < end:
            try:
                with open(self.path) as f:
                    lines = f.read().splitlines()
            except OSError:
                lines = []
            if len(lines) > self.seen:
                self.seen += 1
                return lines[self.seen - 1].split()
            if while_waiting and time.time() >= next_call:
                while_waiting()
                next_call = time.time() + TAP_EVERY
            time.sleep(0.01)
        return None


def wait_for_port(port, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        with socket.socket() as s:
            if s.connect_ex(('127.0.0.1', port)) == 0:
                return True
        time.sleep(0.05)
    return False


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def record_file(balance_pence):
    """A record file whose payout balance puts the machine in its most
    generous band: three men, two passes and the ladder 2.00 to 5.00."""
    data = bytearray(250)
    data[0:4] = struct.pack('<f', balance_pence)
    data[168:168 + len(RECORD_VERSION)] = RECORD_VERSION
    data[222:242] = b' - Inf File Written '
    data[242:250] = time.strftime('%m/%d/%y').encode()
    return bytes(data)


def box_centre(box):
    return BOX_X, BOX_TOP + BOX_STEP * box + BOX_HEIGHT // 2


# Set in the environment of the run inside its own network namespace.
OWN_NETWORK_MARK = 'QUIZ_E2E_OWN_NETWORK'


def enter_own_network():
    """Runs this script again in a network namespace of its own with
    loopback up (as root a plain one; otherwise in a user namespace that maps
    this user to root); returns its exit code, or None when this is that run
    already."""
    if os.environ.get(OWN_NETWORK_MARK) == '1':
        return None
    unshare = ['unshare', '--net'] if os.geteuid() == 0 else ['unshare', '--net', '--map-root-user']
    if shutil.which('unshare') is None or shutil.which('ip') is None:
        print('end-to-end: FAIL  unshare (util-linux) and ip (iproute2) are needed for a network namespace')
        return 1
    env = dict(os.environ, **{OWN_NETWORK_MARK: '1'})
    run = subprocess.run(unshare + ['sh', '-c', 'ip link set lo up && exec "$0" "$@"',
                                    sys.executable, os.path.abspath(__file__)] + sys.argv[1:], env=env)
    if run.returncode == 0:
        return 0
    probe = subprocess.run(unshare + ['sh', '-c', 'ip link set lo up'], capture_output=True, text=True)
    if probe.returncode != 0:
        print('end-to-end: FAIL  no network namespace of its own could be made (%s): %s'
              % (' '.join(unshare), probe.stderr.strip()))
    return run.returncode or 1


def defined_symbols(objects):
    """The mangled names of the functions and data the object files define
    themselves (template code that any file may hold aside)."""
    names = set()
    if not objects:
        return names
    out = subprocess.run(['nm', '--defined-only'] + objects, capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[1] in 'TtDdBbRr' and not parts[2].startswith(('.', 'DW.')):
            names.add(parts[2])
    return names


def check_shipped_symbols(shipped, source, release):
    """The shipped game holds nothing of the virtual machine room: no function
    of its switches (room/virtual/machine_room.h) and nothing its own files
    define, functions and state alike, beyond the plain interfaces that the
    real room defines too; nor the answer beacon, a Note... callout or a
    piece of the platform's or presentation's room headers."""
    mangled = set(line.split()[-1] for line in
                  subprocess.run(['nm', shipped], capture_output=True, text=True).stdout.splitlines() if line.strip())
    functions = set(line.split(' ', 2)[-1].split('(')[0] for line in
                    subprocess.run(['nm', '-C', shipped], capture_output=True, text=True).stdout.splitlines())
    check('RunMachine' in functions, 'the shipped quizzer has its symbols, so the next checks mean something')
    with open(os.path.join(source, 'room', 'virtual', 'machine_room.h')) as f:
        switches = set(re.findall(r'^[A-Za-z][\w:<>*& ]*?\b(\w+)\(', f.read(), re.M))
    check(len(switches) > 30, 'the switches of the virtual room were found (%d)' % len(switches))
    for name in sorted(switches | {'TellOfButtonWait'}):
        check(name not in functions, 'the shipped quizzer holds no %s' % name)
    # Nor a callout that tells someone of what the game does, nor a question
    # the platform or presentation would put to a room.
    told = sorted(name for name in functions if re.search(r'(^|::)Note[A-Z]', name))
    check(not told, 'the shipped quizzer tells nobody of its doings (%s)' % ' '.join(told))
    for header in (('platform', 'room_pieces.h'), ('presentation', 'drawing_notes.h')):
        path = os.path.join(source, *header)
        if os.path.exists(path):
            with open(path) as f:
                pieces = set(re.findall(r'^[A-Za-z][\w:<>*& ]*?\b(\w+)\(', f.read(), re.M))
            for name in sorted(pieces & functions):
                check(False, 'the shipped quizzer holds no %s (%s)' % (name, '/'.join(header)))
    objects = {}
    for kind in ('real', 'virtual'):
        objects[kind] = []
        for root, _, files in os.walk(os.path.join(release, 'CMakeFiles')):
            if os.path.basename(root) == kind and ('quiz_%s_' % kind) in root:
                objects[kind] += [os.path.join(root, f) for f in files if f.endswith('.o')]
    check(len(objects['virtual']) >= 7, 'the virtual room\'s objects were found (%d)' % len(objects['virtual']))
    own = defined_symbols(objects['virtual']) - defined_symbols(objects['real'])
    check(len(own) > len(switches), 'the virtual room\'s own functions and state were found (%d)' % len(own))
    linked = sorted(own & mangled)
    check(not linked, 'the shipped quizzer holds nothing the virtual room defines (%s)' % ' '.join(linked))


def wrong_answers(i, right, answers):
    """The lost game's boxes: the first question of a game forgives two
    wrong answers (Try again), and the third box is then the right one; every
    later answer is wrong."""
    if i == 2:
        return right
    others = [b for b in range(answers) if b != right]
    return others[i % len(others)] if i < 2 else others[0]


def right_answers(i, right, answers):
    return right


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--game', required=True, choices=('won', 'lost', 'symbols'))
    ap.add_argument('--source', required=True)
    ap.add_argument('--release', required=True)
    ap.add_argument('--runtime', required=True)
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default=None)
    args = ap.parse_args()
    for name in ('source', 'release', 'runtime', 'bin'):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    won = args.game == 'won'
    game_program = os.path.join(args.release, 'tests', 'e2e', 'quizzer-with-answer-beacon')
    shipped = os.path.join(args.runtime, 'quizzer')
    for program in (game_program, shipped, os.path.join(args.bin, 'credit-service'), os.path.join(args.bin, 'meters')):
        if not os.access(program, os.X_OK):
            print('end-to-end: %s is missing: ./machine build first' % program)
            return 1
    if args.game == 'symbols':
        # The answer beacon and the virtual machine room are in the test's
        # build of the game only.
        check_shipped_symbols(shipped, args.source, args.release)
        return 1 if failures else 0
    rc = enter_own_network()
    if rc is not None:
        return rc
    with socket.socket() as probe:
        if probe.connect_ex(('127.0.0.1', CREDIT_PORT)) == 0:
            print('end-to-end: something listens on port %d already' % CREDIT_PORT)
            return 1

    work = tempfile.mkdtemp(prefix='quiz-e2e-%s-' % args.game)
    out = os.path.join(args.out, args.game) if args.out else os.path.join(work, 'screens')
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(args.runtime):
        if name not in ('data', '~system', 'quizzer'):
            os.symlink(os.path.join(args.runtime, name), os.path.join(work, name))
    os.makedirs(os.path.join(work, 'data'))
    with open(os.path.join(work, 'data', 'quillmoor.rec'), 'wb') as f:
        f.write(record_file(-3000.0))

    processes = []
    xvfb, display = start_xvfb()
    processes.append(xvfb)
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER='dummy', QUIZ_RUN=work,
               E2E_BEACON_FILE=os.path.join(work, 'beacon.txt'))
    service_port = free_port()
    service_log = open(os.path.join(work, 'credit-service.log'), 'w')
    service = subprocess.Popen([os.path.join(args.bin, 'credit-service'), '--state', 'data/credit.state', '--credit',
                                '0', '--port', str(service_port)], cwd=work, stderr=service_log)
    processes.append(service)
    try:
        if not wait_for_port(service_port):
            check(False, 'the credit service starts')
            return 1
        tap = WireTap(service_port)
        beacon = Beacon(env['E2E_BEACON_FILE'])

        def shot(name):
            subprocess.run(['import', '-window', 'root', os.path.join(out, name + '.png')], env=env,
                           stderr=subprocess.DEVNULL)

        def click(point):
            subprocess.run(['xdotool', 'mousemove', str(point[0]), str(point[1]), 'click', '1'], env=env, check=True)

        game = subprocess.Popen([game_program], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(work, 'game.err'), 'w'))
        processes.append(game)
        # The wait's first pass, which wrote the line, presents the menu; a
        # moment for the screenshot is enough.
        line = beacon.next(60)
        check(line == ['menu'], 'the menu comes up')
        time.sleep(0.2)
        shot('01_menu_insert_coins')
        coin = subprocess.run([os.path.join(args.source, 'machine'), 'coin', '50'], env=env, capture_output=True)
        check(coin.returncode == 0, './machine coin 50 credits the coins')
        # Play is live once the menu has read the credit: it draws it in
        # that pass and lets Start through from then on.
        check(tap.wait_for_reply('CTEL,50', 30), 'the menu reads the credit of 0.50')
        time.sleep(0.2)
        shot('02_menu_play')

        def tap_through():
            click(TAP)

        def play(answer_box):
            """Clicks Play, then a box at every answer wait until the menu
            is back; returns the answer waits seen. Between the waits the
            player taps the screen, as players do: a tap ends each hold that
            a touch may end (the opening scene's looks, the frames of the
            banners' and the prize box's pulses, the pause after a Take the
            strain round, the win's hold) and is thrown away everywhere
            else."""
            waits = []
            click(START)
            line = beacon.next(30, tap_through)
            if line == ['menu']:
                # The click came before the wait took touches: once more.
                click(START)
                line = beacon.next(30, tap_through)
            while line and line[0] == 'answer':
                right, answers, round_, lives = (int(v) for v in line[1:])
                waits.append((right, answers, round_, lives))
                # The wait takes touches from its first poll on, which wrote
                # the line: only the screenshot waits a moment.
                if len(waits) == 1:
                    time.sleep(0.1)
                    shot('03_first_question')
                box = answer_box(len(waits) - 1, right, answers)
                click(box_centre(box))
                line = beacon.next(60, tap_through)
            check(line == ['menu'], 'back on the menu after the game')
            return waits

        # Every answer right, or wrong ones until no man is left.
        waits = play(right_answers if won else wrong_answers)
        time.sleep(0.2)
        shot('04_menu_after_the_win' if won else '04_menu_after_the_loss')
        requests = tap.requests()
        check(requests.count('CUSE,50') == 1, 'the stake was taken with CUSE,50')
        if won:
            check(requests.count('BADD,%d' % TOP_PRIZE) == 1 and not any(r.startswith('CADD') for r in requests),
                  'the prize of 5.00 went to the bank as BADD,500, nothing to credit')
            check(tap.replies_to('BADD,%d' % TOP_PRIZE)[:1] == ['BTEL,%d' % TOP_PRIZE],
                  'the service confirmed it with BTEL,500')
            rounds = [w[2] for w in waits]
            check(rounds and max(rounds) == 7, 'played through to round 7')
        else:
            check(not any(r.startswith('BADD') or r.startswith('CADD') for r in requests),
                  'no prize: nothing to bank or credit')
            check(len(waits) > 3 and waits[-1][3] == 1 and len(waits) - 3 == waits[3][3],
                  'a man lost at each wrong answer until none was left')
        click(MAIN_MENU)
        try:
            rc = game.wait(30)
        except subprocess.TimeoutExpired:
            rc = None
        check(rc == 0, 'Main Menu ends the game with exit code 0 (got %s)' % rc)
    finally:
        for p in reversed(processes):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
        stop_xvfb(xvfb)

    requests = tap.requests()
    check(requests.count('CUSE,50') == 1, 'one stake on the wire')
    check(bool(requests) and requests[-1] == 'TERM', 'TERM was the last word on the wire')

    with open(os.path.join(work, '~system', 'logs', 'Ledgewyn.txt'), encoding='latin-1') as f:
        log = f.read()
    check(re.match(r'\d\d/\d\d/\d{4} \d\d:\d\d:\d\d -Ledgewyn Version 1\.0\.0\.1 - Start of Log\n\n', log) is not None,
          'the log starts with its stamped header')
    if won:
        check('QuestionsAnswered  = 5 RoundQuestionTarget[7] = 5\n' in log, 'the log has the last Take the strain line')
        check(log.count('QuestionsAnswered  = ') >= 19, 'the log has a Take the strain line for each right answer there')
    else:
        check('QuestionsAnswered  = ' not in log, 'the log has no Take the strain line: the game ended in round 1')
    check(log.endswith(' -Closing log\n'), 'the log ends with Closing log')
    check('error' not in log, 'no error in the log')

    report = subprocess.run([os.path.join(args.bin, 'meters'), '--json', os.path.join(work, 'data', 'quillmoor.rec')],
                            capture_output=True, text=True)
    check(report.returncode == 0, 'meters reads the record file')
    meters = {m['id']: m['value'] for m in json.loads(report.stdout)['meters']} if report.returncode == 0 else {}
    check(meters.get(0) == 1, 'meters: one game paid for')
    check(sum(meters.get(i, 0) for i in range(1, 8)) == 1, 'meters: counted by payout band')
    if won:
        check(meters.get(9) == len(waits), 'meters: right answers, every one of the game')
        check(meters.get(10) == 0, 'meters: no wrong answer')
    else:
        check(meters.get(9) == 1, 'meters: one right answer, the third try of the first question')
        check(meters.get(10) == len(waits) - 3, 'meters: a wrong answer for every man')
    check(meters.get(8) == 0, 'meters: no question ran out of time')
    prize = TOP_PRIZE if won else 0
    check(meters.get(15) == (1 if won else 0) and meters.get(33) == (1 if won else 0) and meters.get(25) == prize,
          'meters: one game won, with 5.00, and 5.00 of prizes' if won else 'meters: no game won, no prizes')
    check(sum(meters.get(i, 0) for i in range(26, 33)) == prize, 'meters: the prize counted by payout band')
    least = 60 if won else 10
    check(meters.get(37, 0) > least, 'meters: the play time of the game (%s s)' % meters.get(37))

    with open(os.path.join(work, 'data', 'credit.state')) as f:
        state = f.read()
    check(state == 'credit 0\nbank %d\n' % prize,
          "the service's books: credit 0.00, bank %.2f (%r)" % (prize / 100.0, state))

    print('screenshots in %s' % out)
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    else:
        print('end-to-end: %d checks failed; the run is in %s' % (len(failures), work))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
