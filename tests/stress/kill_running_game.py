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
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from stress_support import (insert_coins, make_machine_folder, read_books, read_meters, start_service,  # noqa: E402
                            stop_service)
from xvfb_display import start_xvfb, stop_xvfb  # noqa: E402

START_X, START_Y = 721, 519


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=200)
    parser.add_argument("--max-play-s", type=float, default=6.0)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    rng = random.Random(args.seed)

    work = make_machine_folder("kill-game-")
    state = os.path.join(work, "credit.state")
    record = os.path.join(work, "data/quillmoor.rec")
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    service = start_service(state, credit=0)

    stakes = 0
    not_started = 0
    try:
        for round_no in range(args.rounds):
            credit, bank = read_books(state)
            if credit + bank < 50 and not insert_coins(state, 50):
                raise RuntimeError("the service refused a coin")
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
        stop_service(service)
        stop_xvfb(xvfb)

    meters = read_meters(record)
    if meters is None:
        print("meters cannot read the record file %s" % record)
        return 1
    paid = meters[0]
    in_bands = sum(meters[1:8])
    print("rounds %d, stakes taken by the service %d, games-paid meter %d, games counted by band %d, "
          "rounds without a start %d" % (args.rounds, stakes, paid, in_bands, not_started))
    shutil.rmtree(work, ignore_errors=True)
    return 0 if paid == stakes else 1


if __name__ == "__main__":
    sys.exit(main())
