#!/usr/bin/env python3
"""Starts the credit service on bad state files and measures how it refuses
them: a FIFO, a symbolic link to /dev/zero, a 2 GB sparse file, credit of
99999999 pence and a bank of 65535.

For each prints the exit code, the time to the refusal, the peak memory and
the message, and whether the file was left as it was. Fails when one starts,
takes longer than --limit-s, needs more than --limit-mb, gives no message
naming the file, or is changed.

usage: bad_state_files.py [--limit-s S] [--limit-mb MB] [--service PATH]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stress_support import add_service_options, start_service  # noqa: E402


def make_fifo(path):
    os.mkfifo(path, 0o600)


def make_zero_link(path):
    os.symlink("/dev/zero", path)


def make_sparse(path):
    with open(path, "wb") as f:
        f.truncate(2 * 1024 ** 3)


def make_text(text):
    def make(path):
        with open(path, "w") as f:
            f.write(text)
    return make


CASES = [
    ("FIFO", make_fifo),
    ("symlink to /dev/zero", make_zero_link),
    ("2 GB sparse file", make_sparse),
    ("credit 99999999 pence", make_text("credit 99999999\nbank 0\n")),
    ("bank 65535 pence", make_text("credit 0\nbank 65535\n")),
]


def snapshot(path):
    st = os.lstat(path)
    return (st.st_ino, st.st_mode, st.st_size, st.st_mtime_ns)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--limit-s", type=float, default=2.0)
    parser.add_argument("--limit-mb", type=float, default=64.0)
    add_service_options(parser)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="bad-state-")
    faults = 0
    for name, make in CASES:
        state = os.path.join(work, "credit.state")
        make(state)
        before = snapshot(state)
        err_path = os.path.join(work, "service.err")
        with open(err_path, "w") as err:
            start = time.monotonic()
            proc = start_service(state, args.port, stderr=err, service=args.service, wait=False)
            code, peak_kb = None, 0
            while time.monotonic() - start < args.limit_s * 5:
                pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
                if pid == proc.pid:
                    code, peak_kb = os.waitstatus_to_exitcode(status), usage.ru_maxrss
                    break
                time.sleep(0.002)
            took = time.monotonic() - start
            if code is None:
                proc.kill()
                _, _, usage = os.wait4(proc.pid, 0)
                peak_kb = usage.ru_maxrss
        with open(err_path) as f:
            message = f.read().strip()
        left = snapshot(state) == before
        ok = code == 1 and took <= args.limit_s and peak_kb / 1024.0 <= args.limit_mb and state in message and left
        faults += 0 if ok else 1
        print("%-24s exit %s in %.3f s, peak %.1f MB, file %s: %s%s"
              % (name, code, took, peak_kb / 1024.0, "left as it was" if left else "CHANGED", message,
                 "" if ok else "  <- FAULT"))
        os.unlink(state)
    subprocess.run(["rm", "-rf", work])
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
