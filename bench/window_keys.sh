#!/usr/bin/env bash
# From a key to the picture that shows it, in the window, against a bare
# SDL2 window that repaints at once on a key (bench_bare_window 0 keys), both
# open on one Xvfb in the same run. XTest presses Right (the ship turns: its
# box at the centre changes in the pass that reads the key) in blocks of ten,
# to one program and then the other, at random moments; the probe
# (bench/probe) times each present that changes that box, once the X server
# has it. The window flies live, from the player's keys.
# Needs a bench build for the probe and the bare window (cmake --preset bench).
# Usage: bench/window_keys.sh [PRESSES] [VELTRIBO]
. "$(dirname "$0")/../scripts/strict.sh"
presses=${1:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
veltribo=${2:-$here/build/release/veltribo}
probe_so=${PROBE_SO:-$here/build/bench/bench/present_probe.so}
bare=${BARE:-$here/build/bench/bench/bench_bare_window}
data=${DATA:-$here/build/release/data}
. "$here/bench/xvfb.sh"
need_tools Xvfb openbox xdotool
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$tmp"' EXIT
start_display "$tmp"

TMP=$tmp PRESSES=$presses PROBE_SO=$probe_so python3 - "$veltribo" "$data" "$bare" <<'PY'
import ctypes, os, random, struct, subprocess, sys, time
tmp, presses = os.environ["TMP"], int(os.environ["PRESSES"])
veltribo, data, bare = sys.argv[1:4]
# The ship's 16x16 box at (160, 100) of the screen, in a 960x720 window (3x, 3.6x).
watch = "480,360,48,57"
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
x11.XFlush.argtypes = x11.XSync.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
right = x11.XKeysymToKeycode(display, 0xFF53)

CHANGES = 40 + 8 * (1 << 16)  # the probe's count of changes, then their ring
def changes(path):
    b = open(path, "rb").read()
    n = struct.unpack_from("<Q", b, CHANGES)[0]
    return n, [struct.unpack_from("<Q", b, CHANGES + 8 + 8 * (i % (1 << 12)))[0] for i in range(max(0, n - 64), n)]

def start(name, argv):
    probe = f"{tmp}/{name}.probe"
    env = dict(os.environ, LD_PRELOAD=os.environ["PROBE_SO"], VELTRIBO_PROBE=probe,
               VELTRIBO_PROBE_WATCH=watch, SDL_AUDIODRIVER="dummy")
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        w = subprocess.run(["xdotool", "search", "--pid", str(proc.pid)], capture_output=True, text=True).stdout.split()
        if w and os.path.exists(probe): break
        time.sleep(0.1)
    return {"name": name, "proc": proc, "window": w[-1], "probe": probe, "lat": [], "early": 0, "missed": 0}

programs = [start("veltribo", [veltribo, "--data", data, "--seed", "7", "--mute"]),
            start("bare", [bare, "3600", "keys"])]

def press(p, counted):
    n0, _ = changes(p["probe"])
    time.sleep(random.uniform(0.12, 0.26))  # anywhere between passes and beats
    n1, _ = changes(p["probe"])
    p["early"] += counted and n1 != n0  # a change without a key (the opponent near the ship)
    sent = time.monotonic_ns()
    xtst.XTestFakeKeyEvent(display, right, 1, 0); x11.XSync(display, 0)
    xtst.XTestFakeKeyEvent(display, right, 0, 0); x11.XSync(display, 0)
    until = time.monotonic() + 0.5
    while time.monotonic() < until:
        n, times = changes(p["probe"])
        after = [t for t in times if t >= sent]
        if n > n1 and after:
            if counted: p["lat"].append((after[0] - sent) / 1e6)
            return
        time.sleep(0.0002)
    p["missed"] += counted

for block in range(2 * -(-presses // 10)):
    p = programs[block % 2]
    subprocess.run(["xdotool", "windowactivate", "--sync", p["window"], "windowfocus", "--sync", p["window"]])
    time.sleep(0.2)
    press(p, False)  # the first after a change of focus is not counted (the game's first also takes its card)
    for _ in range(10): press(p, True)

def q(xs, f): return sorted(xs)[min(len(xs) - 1, int(len(xs) * f))]
res = {}
for p in programs:
    p["proc"].terminate(); p["proc"].wait()
    xs = p["lat"]
    res[p["name"]] = (q(xs, 0.5), q(xs, 0.95))
    print(f"{p['name']:<9} key to picture, {len(xs)} presses: median {q(xs, 0.5):.2f} ms, p95 {q(xs, 0.95):.2f} ms, "
          f"worst {max(xs):.2f} ms (changes without a key: {p['early']}, no change: {p['missed']})")
(gm, g95), (bm, b95) = res["veltribo"], res["bare"]
print(f"window minus bare: median {gm - bm:.2f} ms, p95 {g95 - b95:.2f} ms (target: at most {1000 / 70:.2f} ms, one pass)")
PY
