"""What the fault runs share: the built programs, a credit service started
and stopped, a client that speaks its lines, the books and the meters read,
and the workers that share a run among network namespaces of their own."""
import argparse
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUN = os.path.join(ROOT, "build/run")
BIN = os.path.join(ROOT, "build/bin")
SERVICE = os.path.join(BIN, "credit-service")
PORT = 6667


def add_service_options(parser, with_dir=False):
    parser.add_argument("--service", default=SERVICE)
    parser.add_argument("--port", type=int, default=PORT)
    if with_dir:
        parser.add_argument("--dir", default=None,
                            help="where the state file goes (a tmpfs such as /dev/shm leaves out the disk's flush time)")


def start_service(state, port=PORT, credit=None, stderr=subprocess.DEVNULL, service=SERVICE, wait=True):
    """Starts the credit service on state; with wait, returns once its coin
    channel is there (it listens by then)."""
    command = [service, "--state", state, "--port", str(port)]
    if credit is not None:
        command += ["--credit", str(credit)]
    proc = subprocess.Popen(command, stderr=stderr)
    while wait and not os.path.exists(state + ".ctl"):
        if proc.poll() is not None:
            raise RuntimeError("the credit service ended with %d at its start" % proc.returncode)
        time.sleep(0.01)
    return proc


def stop_service(proc):
    if proc.poll() is None:
        proc.terminate()
    proc.wait()


def start_logged_service(prefix, args, credit=None):
    """A scratch folder (in args.dir) and a service on a state file there,
    its messages into a file: a pipe that nobody reads fills up and stalls
    the service's own writes. Returns the folder, state file, log and process."""
    work = tempfile.mkdtemp(prefix=prefix, dir=args.dir)
    state = os.path.join(work, "credit.state")
    log = open(os.path.join(work, "service.err"), "w+")
    return work, state, log, start_service(state, args.port, credit, stderr=log, service=args.service)


def stop_logged_service(proc, log):
    """Stops the service; returns what it logged."""
    stop_service(proc)
    log.seek(0)
    text = log.read()
    log.close()
    return text


def connect(port=PORT, timeout_s=2.0, deadline_s=0.0):
    """A client connection, tried again until deadline_s has passed (for a
    service still starting)."""
    end = time.monotonic() + deadline_s
    while True:
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=timeout_s)
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            return s
        except OSError:
            if time.monotonic() >= end:
                raise
            time.sleep(0.005)


def keep_connected(port, stop, counts, use, rcvbuf=None):
    """Runs use(sock) on a non-blocking connection to port until stop is
    set, connecting again at once whenever it is dropped; counts the
    connections made in counts["connections"]."""
    while not stop.is_set():
        s = socket.socket()
        try:
            if rcvbuf:
                s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, rcvbuf)
            s.settimeout(5.0)
            try:
                s.connect(("127.0.0.1", port))
            except OSError:
                stop.wait(0.05)
                continue
            counts["connections"] += 1
            s.setblocking(False)
            use(s)
        except OSError:
            pass
        finally:
            s.close()


def read_line(sock):
    """One reply line; byte by byte, so nothing of a later line is taken."""
    data = b""
    while not data.endswith(b"\n"):
        chunk = sock.recv(1)
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data.decode().strip()


def ask(sock, request):
    sock.sendall(request.encode() + b"\r\n")
    return read_line(sock)


def coin(ctl, pence, timeout_s=2.0):
    """Pence through the coin channel; the service's reply line."""
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(timeout_s)
    try:
        s.connect(ctl)
        s.sendall(b"COIN,%d\n" % pence)
        return read_line(s)
    finally:
        s.close()


def ask_books(port=PORT, deadline_s=5.0):
    """Credit and bank as the service tells them."""
    s = connect(port, deadline_s=deadline_s)
    try:
        return int(ask(s, "CGET").split(",")[1]), int(ask(s, "BGET").split(",")[1])
    finally:
        s.close()


def read_books(state):
    """Credit and bank from the service's state file."""
    values = {}
    with open(state) as f:
        for line in f:
            name, _, amount = line.partition(" ")
            values[name] = int(amount)
    return values["credit"], values["bank"]


def insert_coins(state, pence):
    return subprocess.run([SERVICE, "--state", state, "--coin", str(pence)],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def make_machine_folder(prefix):
    """A scratch copy of the runtime tree with an empty data folder."""
    work = tempfile.mkdtemp(prefix=prefix)
    shutil.copytree(RUN, work, dirs_exist_ok=True, ignore=shutil.ignore_patterns("data", "~system"))
    os.makedirs(os.path.join(work, "data"), exist_ok=True)
    return work


def read_meters(record):
    """The record file's meters by number, through build/bin/meters --json;
    all 0 when there is no record file yet, None when meters refuses it."""
    if not os.path.exists(record):
        return [0] * 40
    report = subprocess.run([os.path.join(BIN, "meters"), "--json", record], capture_output=True, text=True)
    if report.returncode != 0:
        print(report.stderr.strip(), file=sys.stderr)
        return None
    meters = [0] * 40
    for m in json.loads(report.stdout)["meters"]:
        meters[m["id"]] = m["value"]
    return meters


def percentiles(times):
    """Median, 99th percentile and worst."""
    times = sorted(times)
    return times[len(times) // 2], times[max(0, int(len(times) * 0.99) - 1)], times[-1]


def add_worker_options(parser):
    parser.add_argument("--parallel", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--worker", action="store_true", help=argparse.SUPPRESS)


def run_workers(script, total, parallel, worker_args):
    """Shares total among max(parallel, 1) runs of script --worker, each
    given worker_args(i, share) and, with parallel, a network namespace of
    its own; returns the JSON result each printed ({} for none)."""
    count = max(parallel, 1)
    shares = [total // count] * count
    shares[0] += total - sum(shares)
    workers = []
    for i, share in enumerate(shares):
        command = [sys.executable, os.path.abspath(script), "--worker"] + worker_args(i, share)
        if parallel:
            command = ["unshare", "-n", "sh", "-c", 'ip link set lo up && exec "$0" "$@"'] + command
        workers.append(subprocess.Popen(command, stdout=subprocess.PIPE))
    return [json.loads(w.communicate()[0] or b"{}") for w in workers]


def report_workers(results):
    """Prints the workers' failures and kept folders; returns the failures."""
    failures = [f for r in results for f in r.get("failures", ["a worker gave no result"])]
    for f in failures:
        print("FAIL: " + f)
    for r in results:
        if r.get("folder"):
            print("left for a look: " + r["folder"])
    return failures
