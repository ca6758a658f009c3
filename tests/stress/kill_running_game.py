#!/usr/bin/env python3
"""Kills the running machine with SIGKILL during paid games, again and again,
and checks that every stake the credit service took is on the record file's
games-paid meter.

The machine runs under Xvfb (no sound device) in a scratch copy of the
runtime tree, against its own credit service. Each round inserts 50p, starts
the machine, touches Start until the service has taken the stake, lets the
game run for a random moment and kills the machine.

usage: kill_running_game.py [--rounds N] [--max-play-s S]
Needs ./machine build first, Xvfb and xdotool.
"""
import argparse
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUN = os.path.join(ROOT, "build/run")
SERVICE = os.path.join(ROOT, "build/bin/credit-service")
START_X, START_Y = 721, 519


def read_books(state):
    values = {}
    with open(state) as f:
        for line in f:
            name, _, amount = line.partition(" ")
            values[name] = int(amount)
    return values["credit"], values["bank"]


def read_meters(record):
    try:
        with open(record, "rb") as f:
            data = f.read(168)
    except OSError:
        return [0] * 40
    data = data.ljust(168, b"\0")
    return list(struct.unpack("<40i", data[8:168]))


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = os.read(read_end, 32).decode().strip()
    os.close(read_end)
    return xvfb, ":" + number


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=200)
    parser.add_argument("--max-play-s", type=float, default=6.0)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    work = tempfile.mkdtemp(prefix="kill-game-")
    shutil.copytree(RUN, work, dirs_exist_ok=True, ignore=shutil.ignore_patterns("data", "~system"))
    os.makedirs(os.path.join(work, "data"), exist_ok=True)
    state = os.path.join(work, "credit.state")
    record = os.path.join(work, "data/quillmoor.rec")
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    service = subprocess.Popen([SERVICE, "--state", state, "--credit", "0"], stderr=subprocess.DEVNULL)
    while not os.path.exists(state + ".ctl"):
        time.sleep(0.05)

    stakes = 0
    not_started = 0
    try:
        for round_no in range(args.rounds):
            credit, bank = read_books(state)
            if credit + bank < 50:
                subprocess.run([SERVICE, "--state", state, "--coin", "50"], stdout=subprocess.DEVNULL, check=True)
            before = sum(read_books(state))
            game = subprocess.Popen(["./quizzer"], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            taken = False
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and game.poll() is None:
                subprocess.run(["xdotool", "mousemove", str(START_X), str(START_Y), "click", "1"], env=env,
                               stderr=subprocess.DEVNULL)
                time.sleep(0.3)
                if sum(read_books(state)) <= before - 50:
                    taken = True
                    break
            if taken:
                time.sleep(rng.uniform(0.0, args.max_play_s))
            else:
                not_started += 1
            game.send_signal(signal.SIGKILL)
            game.wait()
            # What the service took, a stake taken just before the kill too
            # (no game gets as far as a prize in this time).
            stakes += (before - sum(read_books(state))) // 50
    finally:
        service.terminate()
        service.wait()
        xvfb.terminate()
        xvfb.wait()

    meters = read_meters(record)
    paid = meters[0]
    in_bands = sum(meters[1:8])
    print("rounds %d, stakes taken by the service %d, games-paid meter %d, games counted by band %d, "
          "rounds without a start %d" % (args.rounds, stakes, paid, in_bands, not_started))
    shutil.rmtree(work, ignore_errors=True)
    return 0 if paid == stakes else 1


if __name__ == "__main__":
    sys.exit(main())
