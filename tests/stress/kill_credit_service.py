#!/usr/bin/env python3
"""Kills the credit service with SIGKILL again and again under a random
client and checks that no confirmed change is lost.

Each round starts the service on the same state file, runs random requests
(CGET, BGET, CUSE, CADD, BADD, and coins through the coin channel) until the
service is killed at a random moment, restarts it and compares credit and
bank with what the service had confirmed. The one request that was under way
at the kill may or may not have been applied; anything else is a fault.

usage: kill_credit_service.py [--rounds N] [--service PATH]
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stress_support import add_service_options, ask, ask_books, coin, connect, start_service, stop_service  # noqa: E402


def effect(request, credit, bank):
    """The books after request is applied."""
    name, _, amount = request.partition(",")
    amount = int(amount or 0)
    if name == "CADD" or name == "COIN":
        return credit + amount, bank
    if name == "BADD":
        return credit, bank + amount
    if name == "CUSE":
        from_credit = min(amount, credit)
        return credit - from_credit, bank - (amount - from_credit)
    return credit, bank


# The most the service keeps: credit the game can show, a bank it reads whole.
MAX_CREDIT = 9999
MAX_BANK = 65534


def pick_request(rng, credit, bank):
    kind = rng.choice(["CGET", "BGET", "CUSE", "CADD", "BADD", "COIN"])
    if kind in ("CGET", "BGET"):
        return kind
    room = (MAX_CREDIT - credit) if kind in ("CADD", "COIN") else (MAX_BANK - bank)
    if kind == "CUSE" or room < 10:
        # A full bank is drawn on by a stake larger than the credit.
        amount = 50 if kind == "CUSE" else credit + min(bank, 500)
        return "CUSE,%d" % amount if 0 < amount <= credit + bank else "BGET"
    if kind == "COIN":
        return "COIN,%d" % rng.randint(1, min(200, room))
    return "%s,%d" % (kind, rng.randint(1, min(500, room)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=1000)
    add_service_options(parser)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    work = tempfile.mkdtemp(prefix="kill-credit-")
    state = os.path.join(work, "credit.state")
    ctl = state + ".ctl"
    credit, bank = 0, 0
    confirmed_changes = 0
    pending_applied = 0
    faults = 0
    for round_no in range(args.rounds):
        # Not waiting for the coin channel: a killed service leaves its file.
        proc = start_service(state, args.port, service=args.service, wait=False)
        sock = connect(args.port, deadline_s=5.0)
        killer = threading.Timer(rng.uniform(0.001, 0.040), lambda: proc.send_signal(signal.SIGKILL))
        killer.start()
        pending = None
        try:
            while True:
                request = pick_request(rng, credit, bank)
                pending = request
                reply = coin(ctl, int(request[5:])) if request.startswith("COIN") else ask(sock, request)
                if reply.startswith("FAIL"):
                    print("round %d: %s refused (%s)" % (round_no, request, reply), file=sys.stderr)
                    faults += 1
                elif request[:4] in ("CUSE", "CADD", "BADD", "COIN"):
                    credit, bank = effect(request, credit, bank)
                    confirmed_changes += 1
                pending = None
        except (OSError, ConnectionError, IndexError):
            pass
        killer.join()
        proc.wait()
        sock.close()

        after = read_books_with_service(args, state)
        allowed = [(credit, bank)]
        if pending:
            allowed.append(effect(pending, credit, bank))
        if after not in allowed:
            print("round %d: books %s, expected one of %s (pending %s)" % (round_no, after, allowed, pending),
                  file=sys.stderr)
            faults += 1
        elif after != (credit, bank):
            pending_applied += 1
        credit, bank = after
    print("rounds %d, confirmed changes %d, unconfirmed requests found applied %d, faults %d, final credit %d bank %d"
          % (args.rounds, confirmed_changes, pending_applied, faults, credit, bank))
    subprocess.run(["rm", "-rf", work])
    return 1 if faults else 0


def read_books_with_service(args, state):
    proc = start_service(state, args.port, service=args.service, wait=False)
    try:
        return ask_books(args.port)
    finally:
        stop_service(proc)


if __name__ == "__main__":
    sys.exit(main())
