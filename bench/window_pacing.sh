#!/usr/bin/env bash
# How evenly the window runs its passes and sounds its shots, and what it
# costs, for one or more veltribo binaries side by side under one Xvfb (e.g.
# an older build against this one). Each runs a flight that fires every 70
# passes with the live sound going to SDL's disk audio driver: the pass ends
# come from the probe (bench/probe), the shots' onsets from the audio file.
# Needs a bench build for the probe (cmake --preset bench).
# Usage: [ARGS="--smooth ..."] bench/window_pacing.sh [SECONDS] VELTRIBO...
. "$(dirname "$0")/../scripts/strict.sh"
secs=${1:-20}; shift
here=$(cd "$(dirname "$0")/.." && pwd)
probe_so=${PROBE_SO:-$here/build/bench/bench/present_probe.so}
data=${DATA:-$here/build/release/data}
. "$here/bench/xvfb.sh"
need_tools Xvfb openbox
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$tmp"' EXIT
start_display "$tmp"

{ echo "seed 7"; echo "1 up"; for p in $(seq 140 70 $(( (secs + 5) * 70 ))); do echo "$p down"; done; } >"$tmp/fire.keys"
TMP=$tmp SECS=$secs PROBE_SO=$probe_so DATA=$data python3 - "$@" <<'PY'
import os, statistics, struct, subprocess, sys, time
tmp, secs = os.environ["TMP"], float(os.environ["SECS"])
rate = 48000

def cpu(pid):  # whole process, all threads, in ns
    return sum(int(open(f"/proc/{pid}/task/{t}/schedstat").read().split()[0])
               for t in os.listdir(f"/proc/{pid}/task"))

def onsets(path):
    raw = open(path, "rb").read()
    d = struct.unpack(f"<{len(raw) // 2}h", raw[: len(raw) // 2 * 2])
    out, last = [], -10**9
    for i, x in enumerate(d):
        if abs(x) > 500:
            if i - last > rate * 0.3: out.append(i)
            last = i
    return out

def spread(values, ideal):
    off = sorted(abs(v - ideal) for v in values)
    return off[len(off) // 2], off[int(len(off) * 0.9)], off[-1]

print(f"{'binary':<44} {'passes: median/p90/worst off 1/70 s':>36} {'shots: median/p90/worst off 1 s':>34} {'CPU':>8}")
for n, binary in enumerate(sys.argv[1:]):
    probe, audio = f"{tmp}/probe{n}", f"{tmp}/audio{n}.raw"
    env = dict(os.environ, LD_PRELOAD=os.environ["PROBE_SO"], VELTRIBO_PROBE=probe,
               SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
    proc = subprocess.Popen([binary, "--data", os.environ["DATA"], "--keys", f"{tmp}/fire.keys",
                             "--trace", "/dev/null"] + os.environ.get("ARGS", "").split(), env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(3)
    c0, w0 = cpu(proc.pid), time.monotonic_ns()
    first = struct.unpack_from("<5Q", open(probe, "rb").read(), 0)[4]
    time.sleep(secs)
    b = open(probe, "rb").read()
    c1, w1 = cpu(proc.pid), time.monotonic_ns()
    last = struct.unpack_from("<5Q", b, 0)[4]
    proc.terminate(); proc.wait()
    ends = [struct.unpack_from("<Q", b, 40 + 8 * (i % (1 << 16)))[0] for i in range(first, last)]
    passes = spread([(y - x) / 1e6 for x, y in zip(ends, ends[1:])], 1000 / 70)
    # The disk driver keeps its own time (it sleeps whole milliseconds per
    # buffer), not quite the wall's: shots are compared with their own median
    # spacing.
    on = onsets(audio)
    gaps = [(y - x) / rate * 1000 for x, y in zip(on, on[1:])]
    shots = spread(gaps, statistics.median(gaps)) if gaps else (0, 0, 0)
    share = (c1 - c0) / (w1 - w0) * 100
    print(f"{binary[-44:]:<44} {'%.2f / %.2f / %.2f ms' % passes:>36} "
          f"{'%.2f / %.2f / %.2f ms (%d)' % (shots + (len(gaps),)):>34} {share:7.2f}%")
PY
