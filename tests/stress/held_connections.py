#!/usr/bin/env python3
"""Times honest requests and coins while other clients hold connections to
the credit service: idle ones that never send a byte, and ones that keep
sending the partial line "CAD" (each reconnecting whenever it is dropped).

The honest client works as the game does: one connection kept for its
requests (CGET, BGET, CUSE,50, CADD,50 in turn), and every tenth request on
a fresh connection, as a game started again would make. Every tenth request
a coin goes in through the coin channel too. Prints median, 99th percentile
and worst answer time of each (connect, request, reply), how often the
partial-line clients were dropped, and whether the books equal what was
confirmed. Fails when any answer takes longer than --limit-ms, fails, or the
books differ.

usage: held_connections.py [--seconds S] [--idle N] [--partial N] [--limit-ms MS] [--dir DIR] [--service PATH]
"""
import argparse
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stress_support import (add_service_options, ask, coin, connect, keep_connected, percentiles,  # noqa: E402
                            start_logged_service, stop_logged_service, stop_service)


def holder(port, stop, partial, counts):
    """Holds one connection: silent, or sending "CAD" every half second."""
    def hold(s):
        while not stop.is_set():
            if partial:
                s.send(b"CAD")
            try:
                if s.recv(64) == b"":
                    return  # dropped: come back at once
            except BlockingIOError:
                pass
            stop.wait(0.5)
    keep_connected(port, stop, counts, hold)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--idle", type=int, default=3, help="connections that never send a byte")
    parser.add_argument("--partial", type=int, default=3, help="connections that keep sending the partial line CAD")
    parser.add_argument("--limit-ms", type=float, default=100.0)
    add_service_options(parser, with_dir=True)
    args = parser.parse_args()

    work, state, log, proc = start_logged_service("held-credit-", args, 1000)
    ctl = state + ".ctl"
    stop = threading.Event()
    counts = {"connections": 0}
    threads = [threading.Thread(target=holder, args=(args.port, stop, i >= args.idle, counts), daemon=True)
               for i in range(args.idle + args.partial)]
    for t in threads:
        t.start()
    time.sleep(1.5)  # the holders in place, and idle past the service's limits
    try:
        return run_game(args, ctl, proc, log, stop, threads, counts)
    finally:
        stop.set()
        stop_service(proc)
        subprocess.run(["rm", "-rf", work])


def try_connect(port, failures):
    try:
        return connect(port)
    except OSError as e:
        failures.append("connect: %s" % e)
        return None


def run_game(args, ctl, proc, log, stop, threads, counts):
    failures = []
    game = try_connect(args.port, failures)

    credit, bank = 1000, 0
    kept, fresh, coins = [], [], []
    cycle = ["CGET", "BGET", "CUSE,50", "CADD,50"]
    n = 0
    end = time.monotonic() + args.seconds
    while time.monotonic() < end:
        request = cycle[n % len(cycle)]
        start = time.monotonic()
        try:
            if n % 10 == 9:
                s = connect(args.port)
                try:
                    reply = ask(s, request)
                finally:
                    s.close()
                fresh.append((time.monotonic() - start) * 1000.0)
            else:
                game = game or connect(args.port)
                reply = ask(game, request)
                kept.append((time.monotonic() - start) * 1000.0)
        except (OSError, ConnectionError) as e:
            failures.append("%s on a %s connection: %s" % (request, "fresh" if n % 10 == 9 else "kept", e))
            if game and n % 10 != 9:
                game.close()
                game = None
            reply = ""
        if reply.startswith(("CTEL,", "BTEL,")):
            if request == "CUSE,50":
                credit -= 50
            elif request == "CADD,50":
                credit += 50
        elif reply:
            failures.append("%s: %s" % (request, reply))
        if n % 10 == 5:
            start = time.monotonic()
            try:
                if coin(ctl, 1, 5.0).startswith("CTEL,"):
                    credit += 1
                else:
                    failures.append("coin refused")
            except OSError as e:
                failures.append("coin: %s" % e)
            coins.append((time.monotonic() - start) * 1000.0)
        n += 1
        time.sleep(0.01)

    stop.set()
    try:
        game = game or connect(args.port)
        books = (int(ask(game, "CGET").split(",")[1]), int(ask(game, "BGET").split(",")[1]))
    except (OSError, ConnectionError, IndexError, ValueError):
        books = None
    if game:
        game.close()
    for t in threads:
        t.join()
    err = stop_logged_service(proc, log)

    worst = 0.0
    for name, times in (("kept connection", kept), ("fresh connection", fresh), ("coins", coins)):
        if not times:
            print("%s: none answered" % name)
            continue
        median, p99, top = percentiles(times)
        worst = max(worst, top)
        print("%s: %d answered, ms median %.2f, 99th %.2f, worst %.2f" % (name, len(times), median, p99, top))
    print("holders: %d idle, %d partial-line, %d connections made; partial lines dropped %d, idle clients "
          "closed for a new one %d" % (args.idle, args.partial, counts["connections"],
                                        err.count("did not arrive whole in time"), err.count("closed an idle client")))
    print("books %s, expected %s; failures %d" % (books, (credit, bank), len(failures)))
    for f in failures[:10]:
        print("  " + f, file=sys.stderr)
    return 1 if failures or worst > args.limit_ms or books != (credit, bank) else 0


if __name__ == "__main__":
    sys.exit(main())
