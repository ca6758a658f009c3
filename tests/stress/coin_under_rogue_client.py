#!/usr/bin/env python3
"""Times the coin channel while a TCP client floods the credit service with
requests and never reads a reply (reconnecting each time it is dropped).

Prints how long each coin took to be answered (connect, request, reply):
median, 99th percentile and worst, and how often the rogue was dropped.
Fails when any coin takes longer than --limit-ms.

usage: coin_under_rogue_client.py [--coins N] [--limit-ms MS] [--dir DIR] [--service PATH]
"""
import argparse
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stress_support import (add_service_options, coin, keep_connected, percentiles, start_logged_service,  # noqa: E402
                            stop_logged_service)


def rogue(port, stop, counts):
    flood = b"CGET\r\n" * 4096

    def flood_until_dropped(s):
        while not stop.is_set():
            try:
                s.send(flood)
            except BlockingIOError:
                time.sleep(0.001)
    keep_connected(port, stop, counts, flood_until_dropped, rcvbuf=4096)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--coins", type=int, default=500)
    parser.add_argument("--limit-ms", type=float, default=100.0)
    add_service_options(parser, with_dir=True)
    args = parser.parse_args()

    # The service logs every client it drops.
    work, state, log, proc = start_logged_service("rogue-credit-", args)
    ctl = state + ".ctl"
    stop = threading.Event()
    counts = {"connections": 0}
    thread = threading.Thread(target=rogue, args=(args.port, stop, counts))
    thread.start()
    time.sleep(0.5)

    times = []
    failures = 0
    for _ in range(args.coins):
        start = time.monotonic()
        try:
            if not coin(ctl, 1, 5.0).startswith("CTEL,"):
                failures += 1
        except OSError:
            failures += 1
        times.append((time.monotonic() - start) * 1000.0)
        time.sleep(0.01)
    stop.set()
    thread.join()
    err = stop_logged_service(proc, log)
    subprocess.run(["rm", "-rf", work])

    median, p99, worst = percentiles(times)
    drops = err.count("does not read its replies")
    print("coins %d, failed %d, answer ms: median %.2f, 99th %.2f, worst %.2f; rogue connections %d, dropped %d"
          % (len(times), failures, median, p99, worst, counts["connections"], drops))
    return 1 if failures or worst > args.limit_ms else 0


if __name__ == "__main__":
    sys.exit(main())
