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
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def rogue(port, stop, counts):
    flood = b"CGET\r\n" * 4096
    while not stop.is_set():
        try:
            s = socket.socket()
            s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
            s.connect(("127.0.0.1", port))
            counts["connections"] += 1
            s.setblocking(False)
            while not stop.is_set():
                try:
                    s.send(flood)
                except BlockingIOError:
                    time.sleep(0.001)
        except OSError:
            pass
        finally:
            s.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--coins", type=int, default=500)
    parser.add_argument("--limit-ms", type=float, default=100.0)
    parser.add_argument("--service", default=os.path.join(ROOT, "build/bin/credit-service"))
    parser.add_argument("--port", type=int, default=6667)
    parser.add_argument("--dir", default=None,
                        help="where the state file goes (a tmpfs such as /dev/shm leaves out the disk's flush time)")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="rogue-credit-", dir=args.dir)
    state = os.path.join(work, "credit.state")
    ctl = state + ".ctl"
    # The service logs every client it drops: into a file, since a pipe that
    # nobody reads fills up and stalls the service's own writes.
    log = open(os.path.join(work, "service.err"), "w+")
    proc = subprocess.Popen([args.service, "--state", state, "--port", str(args.port)], stderr=log, text=True)
    while not os.path.exists(ctl):
        time.sleep(0.01)
    stop = threading.Event()
    counts = {"connections": 0}
    thread = threading.Thread(target=rogue, args=(args.port, stop, counts))
    thread.start()
    time.sleep(0.5)

    times = []
    failures = 0
    for _ in range(args.coins):
        start = time.monotonic()
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.settimeout(5.0)
        try:
            s.connect(ctl)
            s.sendall(b"COIN,1\n")
            reply = s.recv(64)
            if not reply.startswith(b"CTEL,"):
                failures += 1
        except OSError:
            failures += 1
        finally:
            s.close()
        times.append((time.monotonic() - start) * 1000.0)
        time.sleep(0.01)
    stop.set()
    thread.join()
    proc.terminate()
    proc.wait()
    log.seek(0)
    err = log.read()
    log.close()
    subprocess.run(["rm", "-rf", work])

    times.sort()
    drops = err.count("does not read its replies")
    print("coins %d, failed %d, answer ms: median %.2f, 99th %.2f, worst %.2f; rogue connections %d, dropped %d"
          % (len(times), failures, times[len(times) // 2], times[int(len(times) * 0.99) - 1], times[-1],
             counts["connections"], drops))
    return 1 if failures or times[-1] > args.limit_ms else 0


if __name__ == "__main__":
    sys.exit(main())
