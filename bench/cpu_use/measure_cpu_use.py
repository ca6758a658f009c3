#!/usr/bin/env python3
"""Measures the machine's own processor use (its process, every thread) on
the idle menu and on a question screen while the countdown runs, under Xvfb
with SDL's software renderer and with its default renderer.

For each renderer: starts Xvfb, a credit service with 2.00 of credit and the
machine in a scratch working directory that sees the runtime tree through
links; measures 10 s of the menu (from 4 s after the start), touches Play,
waits for the first question's box and measures 10 s of it from half a
second later, while its 15 s countdown runs. A screenshot at either end of each measurement
shows what was on the screen (kept with --shots DIR).

The figure is the process's user and system time over the wall time, in
percent of one core (so 100 is one core kept busy; threads add up).

usage: measure_cpu_use.py [--seconds 10] [--shots DIR] [--renderer software|default]...
Needs ./machine build first, Xvfb, xdotool and imagemagick. Uses port 6667:
run it where no other credit service listens (a network namespace of its own).
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUN = os.path.join(ROOT, "build/run")
SERVICE = os.path.join(ROOT, "build/bin/credit-service")
PLAY_X, PLAY_Y = 721, 519
MENU_SETTLE_S = 4.0
QUESTION_SETTLE_S = 0.5
QUESTION_WAIT_S = 10.0
# Two points inside the question box, dark blue once the question is up.
QUESTION_BOX_POINTS = ((400, 200), (230, 200))
TICKS = os.sysconf("SC_CLK_TCK")

sys.path.insert(0, os.path.join(ROOT, "tests/support"))
from xvfb_display import start_xvfb, stop_xvfb  # noqa: E402


def read_cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the line; every thread's time.
    return int(fields[11]) + int(fields[12])


def measure(pid, seconds):
    t0, c0 = time.monotonic(), read_cpu_ticks(pid)
    time.sleep(seconds)
    t1, c1 = time.monotonic(), read_cpu_ticks(pid)
    return 100.0 * (c1 - c0) / TICKS / (t1 - t0)


def make_work_dir():
    work = tempfile.mkdtemp(prefix="cpu-use-")
    for name in os.listdir(RUN):
        if name not in ("data", "~system", "quizzer"):
            os.symlink(os.path.join(RUN, name), os.path.join(work, name))
    return work


def shoot(env, shots, name):
    if shots:
        subprocess.run(["import", "-window", "root", os.path.join(shots, name + ".png")], env=env,
                       stderr=subprocess.DEVNULL)


def read_pixel(env, x, y):
    out = subprocess.run(["import", "-window", "root", "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"], env=env,
                         capture_output=True, text=True).stdout
    # The last line reads "0,0: (R,G,B)  #RRGGBB  srgb(...)"; a failed
    # screenshot reads as black.
    lines = out.strip().splitlines()
    if not lines or "(" not in lines[-1]:
        return (0, 0, 0)
    colour = lines[-1].split("(")[1].split(")")[0]
    return tuple(int(float(v)) for v in colour.split(",")[:3])


def is_question_up(env):
    for x, y in QUESTION_BOX_POINTS:
        r, g, b = read_pixel(env, x, y)
        if not (r < 50 and g < 70 and b > 80):
            return False
    return True


def wait_for_question(env):
    deadline = time.monotonic() + QUESTION_WAIT_S
    while not is_question_up(env):
        if time.monotonic() > deadline:
            raise RuntimeError("no question screen within %.0f s of the touch" % QUESTION_WAIT_S)
        time.sleep(0.1)


def run_renderer(renderer, seconds, shots):
    work = make_work_dir()
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    if renderer != "default":
        env["SDL_RENDER_DRIVER"] = renderer
    state = os.path.join(work, "credit.state")
    service = subprocess.Popen([SERVICE, "--state", state, "--credit", "200"], stderr=subprocess.DEVNULL)
    game = None
    try:
        while not os.path.exists(state + ".ctl"):
            time.sleep(0.05)
        game = subprocess.Popen([os.path.join(RUN, "quizzer")], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(MENU_SETTLE_S)
        shoot(env, shots, renderer + "-menu-start")
        menu = measure(game.pid, seconds)
        shoot(env, shots, renderer + "-menu-end")
        subprocess.run(["xdotool", "mousemove", str(PLAY_X), str(PLAY_Y), "click", "1"], env=env,
                       stderr=subprocess.DEVNULL)
        wait_for_question(env)
        time.sleep(QUESTION_SETTLE_S)
        shoot(env, shots, renderer + "-question-start")
        question = measure(game.pid, seconds)
        shoot(env, shots, renderer + "-question-end")
        if game.poll() is not None:
            raise RuntimeError("the machine ended during the measurement (code %d)" % game.returncode)
        return menu, question
    finally:
        if game and game.poll() is None:
            game.kill()
            game.wait()
        service.terminate()
        service.wait()
        stop_xvfb(xvfb)
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--shots", default=None)
    parser.add_argument("--renderer", action="append", default=None)
    args = parser.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    print("%-10s %12s %16s" % ("renderer", "idle menu", "question screen"))
    for renderer in args.renderer or ["software", "default"]:
        menu, question = run_renderer(renderer, args.seconds, args.shots)
        print("%-10s %11.1f%% %15.1f%%" % (renderer, menu, question), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
