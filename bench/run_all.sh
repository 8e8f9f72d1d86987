#!/usr/bin/env bash
# Every benchmark of the game, printed as one table beside its targets.
# Builds the bench preset first if needed. The window figures need Xvfb,
# openbox and xdotool (apt-get install xvfb openbox xdotool); without them
# they are left out. BENCH_DISPLAY=:N runs them on that X server instead of
# an Xvfb of their own, so that two benchmarks on one machine stay apart.
# Every target is a ratio to a reference measured in the same run (a screen
# copy, a bare SDL2 window, /bin/true), or a bound a slower machine still
# meets, so the table holds on any machine. Exits with status 1 when a figure
# misses its target (docs/performance.md says why), and with another non-zero
# status when a benchmark itself fails.
# Usage: bench/run_all.sh [BUILD_DIR] [FLIGHT_SECONDS]
#        bench/run_all.sh --time [FLIGHT_SECONDS]   how long a run takes, in minutes,
#          with the Windows build under Wine and without it; runs nothing
. "$(dirname "$0")/../scripts/strict.sh"
here=$(cd "$(dirname "$0")/.." && pwd)
# How long a run takes, in seconds, with flights of $1 seconds, $2 being 1
# where the Windows build is there: the pass and chip benchmarks and the
# headless runs (about 75 s: 42, 22 and 10 on this project's machine), the
# window's figures (three flights' length and 70 s of start-ups, settling and
# shorter flights) and the Windows build under Wine (about a minute).
run_seconds() { echo $((75 + 3 * $1 + 70 + 60 * $2)); }
# Seconds in minutes, to the half minute: 385 is 6.5.
minutes() { local halves=$((($1 + 15) / 30)); echo "$((halves / 2)).$((halves % 2 * 5))"; }
if [ "${1:-}" = --time ]; then
  echo "$(minutes "$(run_seconds "${2:-60}" 1)") $(minutes "$(run_seconds "${2:-60}" 0)")"
  exit 0
fi
. "$here/scripts/deps.sh"
veltribo_ensure_packages libbenchmark-dev libgtest-dev libgmock-dev
build=${1:-$here/build/bench}
secs=${2:-60}
started=$SECONDS
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRIBO_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" >/dev/null
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$tmp"' EXIT

echo "about $(minutes "$(run_seconds "$secs" 1)") minutes in all ($(minutes "$(run_seconds "$secs" 0)") without the Windows build under Wine)" >&2
echo "pass and chip benchmarks..." >&2
"$build/bench/bench_pass" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$tmp/pass.json" 2>/dev/null
"$build/bench/bench_fm_render" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$tmp/fm.json" 2>/dev/null

echo "headless runs..." >&2
# Full flight for two million passes: thrust on, a turn now and then.
passes=2000000
{ echo "seed 4242"; echo "1 up"; for p in $(seq 50000 50000 $passes); do echo "$p right"; done; } >"$tmp/long.keys"
"$build/bench/bench_proc_stats" 3 "$build/veltribo" --headless --frames $passes --keys "$tmp/long.keys" \
  --data "$build/data" >"$tmp/long.txt"
# The start-up beside /bin/true started the same way, in turn.
for _ in $(seq 21); do
  "$build/bench/bench_proc_stats" 1 "$build/veltribo" --headless --frames 1 --data "$build/data" >>"$tmp/start.txt"
  "$build/bench/bench_proc_stats" 1 /bin/true >>"$tmp/true.txt"
done

# The Windows build (scripts/windows) under Wine against this build, on one
# flight under fire, in turn: a million passes, so that Wine's start-up
# (about a second) does not stand for the passes. Left out, with a line
# saying so, where there is no Windows build or no Wine.
fire_passes=1000000
awk -v n=$fire_passes 'BEGIN { print "seed 12345"; print "1 up"
  for (p = 2; p <= n; p++) {
    if (p % 2 == 0) print p, "down"; else if (p % 14 == 3) print p, "left"
    else if (p % 22 == 5) print p, "right"; else if (p % 26 == 7) print p, "up" } }' >"$tmp/fire.keys"
winexe=$( . "$here/scripts/wine.sh"
          if [ -f "$game/CMakeCache.txt" ]; then echo "$win/zip/$(windows_name)/veltribo.exe"; fi)
wine_skip=""
if ! command -v wine >/dev/null; then
  wine_skip="no Wine here (apt-get install wine)"
elif [ -z "$winexe" ] || [ ! -f "$winexe" ]; then
  wine_skip="no Windows build in build/windows (scripts/windows makes it)"
else
  echo "the Windows build under Wine against this one, $fire_passes passes under fire (about a minute)..." >&2
  (
    . "$here/scripts/wine.sh"
    # The server kept between the runs (one already running stays as it is),
    # and the prefix up before the first.
    wineserver -p 60 >/dev/null 2>&1 || true
    wine "$winexe" --headless --frames 1 >/dev/null 2>&1
    # Each build finds its data as a player's does: the Windows one beside
    # itself, by its Windows name (a Unix name given with --data costs Wine a
    # lookup of every folder above it at each open, which Windows has not).
    for _ in 1 2 3; do
      "$build/bench/bench_proc_stats" 1 "$build/veltribo" --headless --frames $fire_passes \
        --keys "$tmp/fire.keys" --data "$build/data" >>"$tmp/fire_linux.txt"
      "$build/bench/bench_proc_stats" 1 wine "$winexe" --headless --frames $fire_passes \
        --keys "$tmp/fire.keys" 2>/dev/null >>"$tmp/fire_wine.txt"
    done
  )
fi
if [ -n "$wine_skip" ]; then echo "the Windows build under Wine: skipped, $wine_skip" >&2; fi

window=0
if { [ -n "${BENCH_DISPLAY:-}" ] || { command -v Xvfb && command -v openbox; } >/dev/null; } &&
   command -v xdotool >/dev/null && [ -f "$build/bench/present_probe.so" ]; then
  echo "window on ${BENCH_DISPLAY:-an Xvfb of its own} (about $((3 * secs + 70)) s)..." >&2
  . "$here/bench/xvfb.sh"
  start_display "$tmp"
  window=1
fi

# The table says which figures missed and why; its status 1 is the script's
# own, not a failure of a command for the ERR trap to echo.
table=0
VELTRIBO=$build/veltribo DATA=$build/data PROBE_SO=$build/bench/present_probe.so TMP=$tmp \
  BARE=$build/bench/bench_bare_window \
  SECS=$secs PASSES=$passes WINDOW=$window FIRE_PASSES=$fire_passes WINE_SKIP=$wine_skip \
  python3 - <<'PY' || table=$?
import json, os, statistics, subprocess, time

tmp, secs, passes = os.environ["TMP"], float(os.environ["SECS"]), int(os.environ["PASSES"])
rows = []
def row(what, value, target, ok):
    rows.append((what, value, target, "ok" if ok else "MISSED"))

def medians(path):
    out = {}
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            out[b["run_name"]] = b
    return out

p = medians(f"{tmp}/pass.json")
copy = p["BM_ScreenCopy"]["cpu_time"]
for name, label in [("BM_PassAtRest", "pass at rest"), ("BM_PassFullFlight", "pass in full flight"),
                    ("BM_PassWorstCase", "pass, worst case (firing into a full ring)")]:
    t = p[name]["cpu_time"]
    # The worst pass: 11 to 19 copies as measured (docs/performance.md); a
    # bound it meets with a third to spare, so that what makes it much dearer
    # shows.
    target = "<= 25 screen copies" if name == "BM_PassWorstCase" else "(reference)"
    row(f"{label}", f"{t / 1000:.2f} us = {t / copy:.2f} copies", target,
        t <= 25 * copy or name != "BM_PassWorstCase")
row("64000-byte screen copy (same run)", f"{copy / 1000:.2f} us", "(reference)", True)
fire = p["BM_PassFiringFlight"]["cpu_time"]
row("pass under fire (firing whenever the energy allows, 100 shots in flight)",
    f"{fire / 1000:.2f} us = {fire / copy:.2f} copies", "<= 3.5 copies", fire <= 3.5 * copy)
traced = p["BM_PassFiringTraced"]["cpu_time"]
row("  the same pass with its --trace line", f"{traced / 1000:.2f} us = {traced / copy:.1f} copies",
    "<= 40 copies", traced <= 40 * copy)

f = medians(f"{tmp}/fm.json")
for name, b in f.items():
    frames, gain, core = name.split("/")[1:4]
    # Real time is the one reference sound has. The exact core plays live:
    # at 10x it takes a tenth of a core, which leaves room on any slower
    # machine; the fast one is for bulk work, where 100x does.
    least = 10 if core == "0" else 100
    row(f"chip, {'exact' if core == '0' else 'fast'} core, shot sound at 49716 Hz, "
        f"{frames}-frame buffers, gain {int(gain) / 100:.2f}",
        f"{b['sound_s_per_cpu_s']:.0f}x real time",
        f">= {least}x", b["sound_s_per_cpu_s"] >= least)

def runs(path):
    return [list(map(float, l.split())) for l in open(path)]
long = runs(f"{tmp}/long.txt")
wall = statistics.median(r[0] for r in long)
per_pass = wall * 1e6 / passes  # ns
row(f"headless runner, {passes} passes of flight, whole process",
    f"{passes / wall * 1000:,.0f} passes/s = {per_pass / copy:.2f} copies a pass", "<= 10 copies a pass",
    per_pass <= 10 * copy)
rss = max(r[2] for r in long)
# Memory is the same on any machine.
row("peak memory of that headless run (ru_maxrss)", f"{rss / 1024:.1f} MB", "< 6 MB", rss < 6 * 1024)
start = statistics.median(r[0] for r in runs(f"{tmp}/start.txt"))
true = statistics.median(r[0] for r in runs(f"{tmp}/true.txt"))
row("headless start-up to the first pass (--frames 1, whole process, fork to exit)",
    f"{start:.1f} ms = {start / true:.1f}x /bin/true ({true:.2f} ms, same run)", "<= 6x /bin/true",
    start <= 6 * true)

fire_passes = int(os.environ["FIRE_PASSES"])
wine_label = f"Windows build under Wine, headless, {fire_passes} passes under fire, wall time"
if os.environ["WINE_SKIP"]:
    rows.append((wine_label, "skipped: " + os.environ["WINE_SKIP"], "<= 1.5x the Linux build", "skipped"))
else:
    def stats(path):
        # Only the runner's own lines (Wine may say something on the way).
        got = [l.split() for l in open(path)]
        got = [r for r in got if len(r) == 4 and r[3].isdigit()]
        if any(r[3] != "0" for r in got):
            raise SystemExit(f"bench/run_all.sh: a run under fire failed ({path})")
        return [float(r[0]) for r in got]
    linux_runs, wine_runs = stats(f"{tmp}/fire_linux.txt"), stats(f"{tmp}/fire_wine.txt")
    ratios = sorted(w / l for l, w in zip(linux_runs, wine_runs))
    ratio = statistics.median(ratios)
    row(wine_label,
        f"{ratio:.2f}x the Linux build (runs {ratios[0]:.2f}-{ratios[-1]:.2f}; "
        f"{statistics.median(linux_runs) / 1000:.2f} s on Linux, same run)",
        "<= 1.5x the Linux build", ratio <= 1.5)

def window_rows(started):
    import mmap, struct
    env = dict(os.environ, LD_PRELOAD=os.environ["PROBE_SO"], SDL_AUDIODRIVER="dummy")
    probe = f"{tmp}/probe"
    env["VELTRIBO_PROBE"] = probe
    ring = 1 << 16
    def launch(keys=None, trace=False, extra_env=None, cmd=None):
        cmd = cmd or [os.environ["VELTRIBO"], "--data", os.environ["DATA"], "--mute"]
        # The probe sees a pass end when its trace line is written; the trace
        # costs about 0.1 ms a pass itself, so the CPU is taken without it.
        if trace: cmd += ["--trace", "/dev/null"]
        if keys: cmd += ["--keys", keys]
        if os.path.exists(probe): os.remove(probe)
        t0 = time.monotonic_ns()
        proc = subprocess.Popen(cmd, env=dict(env, **(extra_env or {})), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        started.append(proc)
        return proc, t0
    def read():
        with open(probe, "rb") as fh:
            return fh.read()
    def header(b):
        return struct.unpack_from("<5Q", b, 0)
    def wait_for(pred, limit=10):
        end = time.time() + limit
        while time.time() < end:
            if os.path.exists(probe) and os.path.getsize(probe) > 40 and pred(header(read())): return True
            time.sleep(0.002)
        return False
    # Start to the first presented frame, the window and a bare SDL2 window
    # (window, renderer, streaming texture, first present) in turn.
    firsts, bares = [], []
    bare_cmd = [os.environ["BARE"], "5", "70"]
    for _ in range(7):
        for cmd, into in ((None, firsts), (bare_cmd, bares)):
            proc, t0 = launch(cmd=cmd)
            if wait_for(lambda h: h[1] > 0):
                into.append((header(read())[0] - t0) / 1e6)
            proc.kill(); proc.wait()
    if len(firsts) < 4 or len(bares) < 4:
        raise RuntimeError("the window or the bare window never presented")
    first, bare_first = statistics.median(firsts), statistics.median(bares)
    row("window start-up to the first presented frame (Xvfb)",
        f"{first:.0f} ms = {first / bare_first:.2f} of a bare SDL2 window's ({bare_first:.0f} ms)",
        "<= 0.75 of the bare window's", first <= 0.75 * bare_first)

    keys = f"{tmp}/fly.keys"
    with open(keys, "w") as k:
        k.write("1 up\n200 right\n201 right\n900 left\n")
    def ran_in(pid, tid):
        with open(f"/proc/{pid}/task/{tid}/schedstat") as s:
            return int(s.read().split()[0])
    def whole(pid):
        return sum(ran_in(pid, t) for t in os.listdir(f"/proc/{pid}/task"))

    # The pass intervals, from a flight with --trace.
    proc, _ = launch(keys, trace=True)
    if not wait_for(lambda h: h[4] > 140):
        raise RuntimeError("no pass of the window was seen (the probe sees each one write its trace line)")
    time.sleep(2)
    h0 = header(read())
    time.sleep(min(secs, 15))
    b1 = read(); h1 = header(b1)
    proc.kill(); proc.wait()
    stamps = [struct.unpack_from("<Q", b1, 40 + 8 * (i % ring))[0] for i in range(h0[4], h1[4])]
    gaps = [(b - a) / 1e6 for a, b in zip(stamps, stamps[1:])]
    if gaps:
        within = sum(1 for g in gaps if abs(g - 1000 / 70) <= 2) / len(gaps) * 100
        worst = max(abs(g - 1000 / 70) for g in gaps)
        row(f"pass intervals within 2 ms of 1/70 s ({len(gaps)} intervals)", f"{within:.2f} % (worst {worst:.2f} ms off)",
            ">= 99 %", within >= 99)

    # The CPU, from the same flight without it. The passes and the presents
    # run on the main thread.
    proc, _ = launch(keys)
    pid = proc.pid
    if not wait_for(lambda h: h[1] > 0):
        raise RuntimeError("the window never presented")
    time.sleep(2)
    m0, r0, a0, w0 = ran_in(pid, pid), header(read())[2], whole(pid), time.monotonic_ns()
    time.sleep(secs)
    m1, r1, a1, w1 = ran_in(pid, pid), header(read())[2], whole(pid), time.monotonic_ns()
    elapsed = (w1 - w0)
    own = ((m1 - m0) - (r1 - r0)) / elapsed * 100
    own_row = len(rows)
    row(f"window at 70/s, the game's own CPU over {secs:.0f} s of flight (passes + presenting, outside the display calls)",
        f"{own:.2f} % of a core", "<= 0.05 of the bare window", True)
    row("  the display calls (driver, excluded above)", f"{(r1 - r0) / elapsed * 100:.2f} %", "", True)
    flying = (a1 - a0) / elapsed * 100
    with open(f"/proc/{pid}/status") as st:
        status = dict(l.split(":", 1) for l in st if ":" in l)
    rss = int(status["VmRSS"].split()[0]) / 1024
    threads = int(status["Threads"])
    # Without a GPU (as under Xvfb) the window draws in software; memory and
    # threads are the same on any machine.
    row("window in flight, software rendering (Xvfb): resident memory, threads",
        f"{rss:.1f} MB, {threads} thread(s)", "<= 30 MB, <= 4 threads", rss <= 30 and threads <= 4)
    # The reference: a bare SDL2 window presenting a 320x200 texture at the
    # same 960x720 and 70/s through SDL's renderer, measured right after.
    bare_secs = min(secs, 15)
    bare = subprocess.Popen([os.environ["BARE"], str(bare_secs + 3), "70"], env=dict(os.environ),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started.append(bare)
    time.sleep(2)
    c0, s0 = whole(bare.pid), time.monotonic_ns()
    time.sleep(bare_secs)
    c1, s1 = whole(bare.pid), time.monotonic_ns()
    bare.kill(); bare.wait()
    ref = (c1 - c0) / (s1 - s0) * 100
    rows[own_row] = (rows[own_row][0], f"{own:.2f} % of a core = {own / ref:.3f} of the bare window",
                     rows[own_row][2], "ok" if own <= ref * 0.05 else "MISSED")
    row("window in flight at 960x720, whole process (all threads, the renderer's included)",
        f"{flying:.2f} % of a core = {flying / ref:.3f} of a bare SDL2 window ({ref:.1f} %)",
        "<= 0.25 of the bare window", flying <= ref / 4)
    subprocess.run(["xdotool", "search", "--sync", "--name", "^veltribo$", "windowminimize"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
    time.sleep(1)
    a0, t0 = whole(pid), time.monotonic_ns()
    time.sleep(min(secs, 20))
    a1, t1 = whole(pid), time.monotonic_ns()
    mini = (a1 - a0) / (t1 - t0) * 100
    row("window minimised, whole process", f"{mini:.2f} % of a core = {mini / ref:.3f} of the bare window",
        "<= 0.1 of the bare window", mini <= ref / 10)
    proc.kill(); proc.wait()

    # SDL_RENDER_DRIVER=software against the default path: flights of the
    # same length in turn, the whole process's CPU summed over each kind.
    spent = {"default": 0, "software": 0}
    span = max(secs / 3, 5)
    for _ in range(3):
        for kind, extra in (("default", None), ("software", {"SDL_RENDER_DRIVER": "software"})):
            proc, _ = launch(keys, extra_env=extra)
            if not wait_for(lambda h: h[1] > 0):
                raise RuntimeError("the window never presented")
            time.sleep(2)
            c0 = whole(proc.pid)
            time.sleep(span)
            spent[kind] += whole(proc.pid) - c0
            proc.kill(); proc.wait()
    soft = spent["software"] / spent["default"]
    # 10 %: both take the same path here, and this is what two equal flights
    # differ by on a loaded machine.
    row("window with SDL_RENDER_DRIVER=software, whole process, against the default path",
        f"{soft:.2f} of the default path's CPU ({spent['software'] / (3 * span * 1e7):.2f} % of a core)",
        "<= 1.10 (no dearer)", soft <= 1.10)


if os.environ["WINDOW"] == "1":
    # A window figure that cannot be measured is a miss too, not a crash that
    # hides the rest of the table.
    started = []
    try:
        window_rows(started)
    except Exception as e:
        row("window figures", f"not measured: {e}", "measured", False)
    finally:
        for proc in started:
            proc.kill(); proc.wait()

w = [max(len(r[i]) for r in rows) for i in range(3)]
print(f"{'figure':<{w[0]}}  {'measured':<{w[1]}}  {'target':<{w[2]}}")
for r in rows:
    print(f"{r[0]:<{w[0]}}  {r[1]:<{w[1]}}  {r[2]:<{w[2]}}  {r[3]}")
missed = [r[0].strip() for r in rows if r[3] == "MISSED"]
if missed:
    print(f"\n{len(missed)} figure(s) missed the target: " + "; ".join(missed) +
          ".\nWhy: docs/performance.md (Targets missed, and why).")
    raise SystemExit(1)
PY
took=$((SECONDS - started))
echo "bench/run_all.sh took $((took / 60)) min $((took % 60)) s" >&2
exit "$table"
