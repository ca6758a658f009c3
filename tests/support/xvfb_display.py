"""A virtual screen for the scripts that run the machine from outside: Xvfb
at the machine's 800 x 600, on a display number it chooses itself, so that
runs side by side never meet."""
import os
import subprocess


def start_xvfb():
    """Starts Xvfb; returns the process and its display name (":N"). The
    pipe Xvfb names its display on stays open as long as it runs (it may
    write there again) and is closed by stop_xvfb."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '800x600x24', '-nolisten', 'tcp'],
                            pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b''
    while not number.endswith(b'\n'):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    xvfb.display_pipe = read_end
    return xvfb, ':' + number.decode().strip()


def stop_xvfb(xvfb):
    if xvfb.poll() is None:
        xvfb.terminate()
    xvfb.wait()
    os.close(xvfb.display_pipe)
