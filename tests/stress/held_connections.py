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
import socket
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def connect(port, timeout_s=2.0):
    s = socket.create_connection(("127.0.0.1", port), timeout=timeout_s)
    s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return s


def read_line(sock):
    data = b""
    while not data.endswith(b"\n"):
        chunk = sock.recv(64)
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data.decode().strip()


def ask(sock, request):
    sock.sendall(request.encode() + b"\r\n")
    return read_line(sock)


def holder(port, stop, partial, counts):
    """Holds one connection: silent, or sending "CAD" every half second."""
    while not stop.is_set():
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=5.0)
        except OSError:
            time.sleep(0.05)
            continue
        counts["connections"] += 1
        s.setblocking(False)
        try:
            while not stop.is_set():
                if partial:
                    s.send(b"CAD")
                try:
                    if s.recv(64) == b"":
                        break  # dropped: come back at once
                except BlockingIOError:
                    pass
                stop.wait(0.5)
        except OSError:
            pass
        finally:
            s.close()


def percentiles(times):
    times = sorted(times)
    return times[len(times) // 2], times[max(0, int(len(times) * 0.99) - 1)], times[-1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--idle", type=int, default=3, help="connections that never send a byte")
    parser.add_argument("--partial", type=int, default=3, help="connections that keep sending the partial line CAD")
    parser.add_argument("--limit-ms", type=float, default=100.0)
    parser.add_argument("--service", default=os.path.join(ROOT, "build/bin/credit-service"))
    parser.add_argument("--port", type=int, default=6667)
    parser.add_argument("--dir", default=None,
                        help="where the state file goes (a tmpfs such as /dev/shm leaves out the disk's flush time)")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="held-credit-", dir=args.dir)
    state = os.path.join(work, "credit.state")
    ctl = state + ".ctl"
    # Into a file: a pipe that nobody reads fills up and stalls the service.
    log = open(os.path.join(work, "service.err"), "w+")
    proc = subprocess.Popen([args.service, "--state", state, "--credit", "1000", "--port", str(args.port)],
                            stderr=log)
    while not os.path.exists(ctl):
        time.sleep(0.01)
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
        if proc.poll() is None:
            proc.terminate()
            proc.wait()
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
            c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            c.settimeout(5.0)
            try:
                c.connect(ctl)
                c.sendall(b"COIN,1\n")
                if c.recv(64).startswith(b"CTEL,"):
                    credit += 1
                else:
                    failures.append("coin refused")
            except OSError as e:
                failures.append("coin: %s" % e)
            finally:
                c.close()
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
    proc.terminate()
    proc.wait()
    log.seek(0)
    err = log.read()
    log.close()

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
