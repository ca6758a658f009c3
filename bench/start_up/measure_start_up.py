#!/usr/bin/env python3
"""Start-up figures of the machine under Xvfb (no graphics card there): the
time from starting the program to its first picture that is not black (the
loading screen), then at 4 s its threads by name and its resident memory,
then over 10 s of the idle menu its processor use and each thread's context
switches per second (its wake-ups: the music's decoder thread is one of the
unnamed ones).

usage: measure_start_up.py [BINARY] [RUNS] [VAR=VALUE...]
BINARY defaults to build/run/quizzer; VAR=VALUE go into its environment
(e.g. SDL_RENDER_DRIVER=opengl). Needs ./machine build first and Xvfb. Uses
port 6667: run it in a network namespace of its own,
  unshare -n sh -c 'ip link set lo up && bench/start_up/measure_start_up.py'
"""
import ctypes, os, subprocess, sys, tempfile, time, shutil, collections
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUN = os.path.join(ROOT, "build/run")
SERVICE = os.path.join(ROOT, "build/bin/credit-service")
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]

def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "800x600x24", "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    n = os.read(r, 32).decode().strip(); os.close(r)
    return xvfb, ":" + n

def threads(pid):
    out = []
    for tid in sorted(os.listdir("/proc/%d/task" % pid), key=int):
        try:
            comm = open("/proc/%d/task/%s/comm" % (pid, tid)).read().strip()
            st = open("/proc/%d/task/%s/status" % (pid, tid)).read()
            v = int([l for l in st.splitlines() if l.startswith("voluntary_ctxt_switches")][0].split()[1])
            nv = int([l for l in st.splitlines() if l.startswith("nonvoluntary_ctxt_switches")][0].split()[1])
            out.append((int(tid), comm, v + nv))
        except OSError:
            pass
    return out

def rss_mb(pid):
    for l in open("/proc/%d/status" % pid):
        if l.startswith("VmRSS"):
            return int(l.split()[1]) / 1024.0

def one(binary, env_extra):
    work = tempfile.mkdtemp(prefix="i25a-")
    for name in os.listdir(RUN):
        if name not in ("data", "~system", "quizzer"):
            os.symlink(os.path.join(RUN, name), os.path.join(work, name))
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy", **env_extra)
    dpy = x11.XOpenDisplay(display.encode())
    root = x11.XDefaultRootWindow(dpy)
    state = os.path.join(work, "credit.state")
    service = subprocess.Popen([SERVICE, "--state", state, "--credit", "200"], stderr=subprocess.DEVNULL)
    game = None
    try:
        while not os.path.exists(state + ".ctl"):
            time.sleep(0.02)
        t0 = time.monotonic()
        game = subprocess.Popen([binary], cwd=work, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        tFirst = None
        while time.monotonic() - t0 < 10:
            img = x11.XGetImage(dpy, root, 0, 0, 800, 600, 0xFFFFFF, 2)
            if img:
                px = [x11.XGetPixel(img, x, y) for x, y in ((400, 300), (200, 150), (600, 450), (400, 100), (400, 500))]
                x11.XDestroyImage(img)
                if any(px):
                    tFirst = time.monotonic() - t0
                    break
            time.sleep(0.002)
        time.sleep(max(0, 4 - (time.monotonic() - t0)))
        th0 = threads(game.pid); rss = rss_mb(game.pid)
        c0 = open("/proc/%d/stat" % game.pid).read().rsplit(")", 1)[1].split()
        time.sleep(10)
        th1 = dict((t, (c, n)) for t, c, n in threads(game.pid))
        c1 = open("/proc/%d/stat" % game.pid).read().rsplit(")", 1)[1].split()
        cpu = (int(c1[11]) + int(c1[12]) - int(c0[11]) - int(c0[12])) / os.sysconf("SC_CLK_TCK") / 10 * 100
        names = collections.Counter(c for _, c, _ in th0)
        wake = [(t, c, (th1[t][1] - n) / 10.0) for t, c, n in th0 if t in th1]
        return tFirst, len(th0), names, rss, cpu, wake
    finally:
        if game and game.poll() is None:
            game.kill(); game.wait()
        service.terminate(); service.wait()
        xvfb.terminate(); xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)

if __name__ == "__main__":
    args = sys.argv[1:]
    binary = args.pop(0) if args and "=" not in args[0] and not args[0].isdigit() else os.path.join(RUN, "quizzer")
    runs = int(args.pop(0)) if args and args[0].isdigit() else 3
    extra = dict(a.split("=", 1) for a in args)
    for i in range(runs):
        tFirst, n, names, rss, cpu, wake = one(binary, extra)
        print("run %d: first frame %.3f s, %d threads %s, RSS %.1f MB, idle menu %.1f %% of a core" % (i + 1, tFirst or -1, n, dict(names), rss, cpu))
        print("   switches/s per thread:", ", ".join("%s:%d=%.1f" % (c, t, w) for t, c, w in wake if w > 0.5))
