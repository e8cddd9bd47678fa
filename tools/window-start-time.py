#!/usr/bin/env python3
"""Times the program from its start to its window on screen, and its size.

Usage: tools/window-start-time.py PROGRAM [RUNS]

Starts a private Xvfb server (1280 x 1024 x 24), then starts PROGRAM RUNS
times (5 by default), each with a fresh temporary home folder. A run's time
is from just before the program is started to the first moment a top-level
window of at least 400 x 300 is mapped and shows at least three colours in
its top half (the layout drawn, not a blank or single-colour frame). Half a
second later the program's resident size (VmRSS) and its peak (VmHWM) are
read, and the program is ended with SIGTERM. Prints one line per run and
the median. Needs Xvfb and libX11; nothing else.
"""

import ctypes
import ctypes.util
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

X11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
Window = ctypes.c_ulong
X11.XOpenDisplay.restype = ctypes.c_void_p
X11.XOpenDisplay.argtypes = [ctypes.c_char_p]
X11.XDefaultRootWindow.restype = Window
X11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
X11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                           ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
X11.XFree.argtypes = [ctypes.c_void_p]
X11.XGetImage.restype = ctypes.c_void_p
X11.XGetImage.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
X11.XGetPixel.restype = ctypes.c_ulong
X11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
X11.XDestroyImage.argtypes = [ctypes.c_void_p]
X11.XCloseDisplay.argtypes = [ctypes.c_void_p]
X11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", Window), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


X11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(XWindowAttributes)]

IS_VIEWABLE = 2
ALL_PLANES = 0xFFFFFFFF
Z_PIXMAP = 2


def drawn_window(display, root):
    """A mapped top-level window of 400 x 300 or more showing three colours."""
    root_return, parent, children, count = Window(), Window(), ctypes.POINTER(Window)(), ctypes.c_uint()
    if not X11.XQueryTree(display, root, ctypes.byref(root_return), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return False
    found = False
    for i in range(count.value):
        attributes = XWindowAttributes()
        if not X11.XGetWindowAttributes(display, children[i], ctypes.byref(attributes)):
            continue
        if attributes.map_state != IS_VIEWABLE or attributes.width < 400 or attributes.height < 300:
            continue
        image = X11.XGetImage(display, children[i], 0, 0, attributes.width, attributes.height // 2, ALL_PLANES,
                              Z_PIXMAP)
        if not image:
            continue
        colours = set()
        for y in range(0, attributes.height // 2, 16):
            for x in range(0, attributes.width, 16):
                colours.add(X11.XGetPixel(image, x, y))
        X11.XDestroyImage(image)
        if len(colours) >= 3:
            found = True
            break
    if children:
        X11.XFree(children)
    return found


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def free_display():
    for number in range(140, 999):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise SystemExit("no free display number")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    name = free_display()
    server = subprocess.Popen(["Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        display = None
        for _ in range(200):
            display = X11.XOpenDisplay(name.encode())
            if display:
                break
            time.sleep(0.02)
        if not display:
            raise SystemExit("Xvfb did not start")
        root = X11.XDefaultRootWindow(display)
        times, resident, peak = [], [], []
        for run in range(runs):
            home = tempfile.mkdtemp(prefix="window-start-")
            environment = dict(os.environ, DISPLAY=name, HOME=home, XDG_CONFIG_HOME=home + "/.config",
                               NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory")
            environment.pop("WAYLAND_DISPLAY", None)
            started = time.monotonic()
            child = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
            shown = None
            while time.monotonic() - started < 20 and child.poll() is None:
                if drawn_window(display, root):
                    shown = time.monotonic() - started
                    break
                time.sleep(0.002)
            time.sleep(0.5)
            if child.poll() is None:
                resident.append(status_kb(child.pid, "VmRSS") / 1024)
                peak.append(status_kb(child.pid, "VmHWM") / 1024)
                child.send_signal(signal.SIGTERM)
            try:
                child.wait(timeout=20)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
            shutil.rmtree(home, ignore_errors=True)
            if shown is None:
                print(f"run {run + 1}: no window within 20 s")
                continue
            times.append(shown * 1000)
            print(f"run {run + 1}: window on screen after {shown * 1000:.0f} ms; "
                  f"resident {resident[-1]:.1f} MB, peak {peak[-1]:.1f} MB")
        X11.XCloseDisplay(display)
        if times:
            print(f"median of {len(times)}: {statistics.median(times):.0f} ms (min {min(times):.0f}, "
                  f"max {max(times):.0f}); resident {statistics.median(resident):.1f} MB, "
                  f"peak {statistics.median(peak):.1f} MB")
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
