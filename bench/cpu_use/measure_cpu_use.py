#!/usr/bin/env python3
"""Measures the machine's own processor use (its process, every thread) on
every screen, under Xvfb with SDL's software renderer (or its default one),
and prints a table.

Each run starts Xvfb, a credit service with 99.99 of credit, and then:

1. the machine itself (build/run/quizzer) in a scratch working directory
   that sees the runtime tree through links: 10 s of the idle menu (from 4 s
   after the start), then a touch on Rules (xdotool) and 10 s of the rules
   page (from 1 s after the touch);
2. cpu-use-screens (bench/cpu_use/cpu_use_screens.cpp, the same code with
   the same window, clock, sound and credit link, driven through the test
   hooks), which puts the machine on every screen in turn and says where it
   is: still screens (menu, rules, question) are measured over 10 s from 1 s
   after they come up; each animation, end scene and whole game from its
   first line to its last. It also reports how soon a wait answered presses
   put into the window's queue from another thread.

The figure is the process's user and system time (/proc/PID/stat) over the
wall time, in percent of one core (so 100 is one core kept busy; threads add
up); whole games are also given in processor seconds per game.

usage: measure_cpu_use.py [--runs 3] [--seconds 10] [--renderer software|default] [--build DIR]
Needs ./machine build first, Xvfb and xdotool. Uses port 6667: run it where
no other credit service listens (a network namespace of its own), e.g.
  unshare -n sh -c 'ip link set lo up && bench/cpu_use/measure_cpu_use.py'
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The build measured: its runtime tree (run/) and programs (bin/); --build
# names a copy, to measure two builds one after the other.
RUN = SERVICE = SCREENS = None


def use_build(build):
    global RUN, SERVICE, SCREENS
    RUN = os.path.join(build, "run")
    SERVICE = os.path.join(build, "bin/credit-service")
    SCREENS = os.path.join(build, "bin/cpu-use-screens")

RULES_X, RULES_Y = 118, 409
MENU_SETTLE_S = 4.0
STILL_SETTLE_S = 1.0
CREDIT_PENCE = 9999
# A machine that has used less processor than this by the time its menu is
# measured never started (a display that did not answer).
STARTED_CPU_S = 0.1
# The longest the screens go without a line: the whole won game's 100 s.
LINE_TIMEOUT_S = 240.0
ATTEMPTS = 3
TICKS = os.sysconf("SC_CLK_TCK")

sys.path.insert(0, os.path.join(ROOT, "tests/support"))
from xvfb_display import start_xvfb, stop_xvfb  # noqa: E402


def read_cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the line; every thread's time.
    return (int(fields[11]) + int(fields[12])) / TICKS


class Sample:
    def __init__(self, pid):
        self.wall = time.monotonic()
        self.cpu = read_cpu_seconds(pid)


def span(a, b):
    """(processor seconds, wall seconds) between two samples."""
    return b.cpu - a.cpu, b.wall - a.wall


def measure_still(pid, seconds):
    time.sleep(STILL_SETTLE_S)
    a = Sample(pid)
    time.sleep(seconds)
    return span(a, Sample(pid))


def make_work_dir():
    work = tempfile.mkdtemp(prefix="cpu-use-")
    for name in os.listdir(RUN):
        if name not in ("data", "~system", "quizzer"):
            os.symlink(os.path.join(RUN, name), os.path.join(work, name))
    return work


def start_service(work):
    state = os.path.join(work, "credit.state")
    service = subprocess.Popen([SERVICE, "--state", state, "--credit", str(CREDIT_PENCE)], stderr=subprocess.DEVNULL)
    while not os.path.exists(state + ".ctl"):
        time.sleep(0.05)
    return service


def stop(process):
    if process and process.poll() is None:
        process.kill()
    if process:
        process.wait()


def measure_machine(env, seconds, results):
    """The machine itself: the idle menu and the rules page."""
    work = make_work_dir()
    service = start_service(work)
    game = None
    try:
        game = subprocess.Popen([os.path.join(RUN, "quizzer")], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(MENU_SETTLE_S - STILL_SETTLE_S)
        if read_cpu_seconds(game.pid) < STARTED_CPU_S:
            raise RuntimeError("the machine did not start (no display?)")
        results.setdefault(("still", "menu (quizzer)"), []).append(measure_still(game.pid, seconds))
        subprocess.run(["xdotool", "mousemove", str(RULES_X), str(RULES_Y), "click", "1"], env=env,
                       stderr=subprocess.DEVNULL)
        results.setdefault(("still", "rules (quizzer)"), []).append(measure_still(game.pid, seconds))
        if game.poll() is not None:
            raise RuntimeError("the machine ended during the measurement (code %d)" % game.returncode)
    finally:
        stop(game)
        service.terminate()
        service.wait()
        shutil.rmtree(work, ignore_errors=True)


def measure_screens(env, seconds, results, latencies, frames):
    """Every screen, through cpu-use-screens."""
    work = make_work_dir()
    service = start_service(work)
    tool = None
    try:
        tool = subprocess.Popen([SCREENS], cwd=work, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                text=True, bufsize=1)
        # A tool that hangs (a display that stopped answering) is ended, and
        # the run taken again.
        last_line = [time.monotonic()]

        def watch():
            while tool.poll() is None:
                if time.monotonic() - last_line[0] > LINE_TIMEOUT_S:
                    tool.kill()
                time.sleep(1.0)

        threading.Thread(target=watch, daemon=True).start()
        begun = {}
        for line in tool.stdout:
            last_line[0] = time.monotonic()
            # Sampled first: the line has just been written.
            now = Sample(tool.pid)
            kind, _, name = line.rstrip("\n").partition(" ")
            if kind == "still":
                results.setdefault(("still", name), []).append(measure_still(tool.pid, seconds))
            elif kind == "begin":
                begun[name] = now
            elif kind == "end":
                results.setdefault(("scene", name), []).append(span(begun.pop(name), now))
            elif kind == "frames":
                count, gap, scene = name.split(" ", 2)
                frames.setdefault(scene, []).append((int(count), float(gap)))
            elif kind == "latency":
                wait, count, median, worst = name.split()
                latencies.setdefault(wait, []).append((int(count), int(median), int(worst)))
            elif kind == "done":
                break
        if tool.wait() != 0:
            raise RuntimeError("cpu-use-screens ended with %d" % tool.returncode)
    finally:
        stop(tool)
        service.terminate()
        service.wait()
        shutil.rmtree(work, ignore_errors=True)


def print_table(results, latencies, frames, runs):
    head = "%-58s %8s  %s  %s" % ("screen", "wall s", "  ".join("run %d" % (i + 1) for i in range(runs)),
                                  "frames/mean gap ms")
    print(head)
    print("-" * len(head))
    for (kind, name), spans in results.items():
        wall = sum(w for _, w in spans) / len(spans)
        figures = "  ".join("%5.1f%%" % (100.0 * c / w) for c, w in spans)
        shown = " ".join("%d/%.2f" % f for f in frames.get(name, []))
        print("%-58s %8.1f  %s  %s" % (name, wall, figures, shown))
        if name.startswith("whole game"):
            print("%-58s %8s  %s" % ("  processor seconds per game", "",
                                     "  ".join("%5.2fs" % c for c, _ in spans)))
    for wait, rows in latencies.items():
        print("touch answered by %s: %s (presses, median us, slowest us)" %
              (wait, "; ".join("%d, %d, %d" % row for row in rows)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--renderer", default="software")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    args = parser.parse_args()
    use_build(os.path.abspath(args.build))
    results = {}
    latencies = {}
    frames = {}
    for run in range(args.runs):
        for attempt in range(ATTEMPTS):
            # A run counts only whole.
            run_results, run_latencies, run_frames = {}, {}, {}
            xvfb, display = start_xvfb()
            env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
            if args.renderer != "default":
                env["SDL_RENDER_DRIVER"] = args.renderer
            try:
                measure_machine(env, args.seconds, run_results)
                measure_screens(env, args.seconds, run_results, run_latencies, run_frames)
                break
            except RuntimeError as e:
                print("run %d, attempt %d: %s" % (run + 1, attempt + 1, e), file=sys.stderr, flush=True)
                if attempt + 1 == ATTEMPTS:
                    raise
            finally:
                stop_xvfb(xvfb)
        for into, part in ((results, run_results), (latencies, run_latencies), (frames, run_frames)):
            for key, values in part.items():
                into.setdefault(key, []).extend(values)
        print("run %d of %d measured" % (run + 1, args.runs), file=sys.stderr, flush=True)
    print_table(results, latencies, frames, args.runs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
