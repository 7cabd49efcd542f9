#!/usr/bin/env python3
"""Runs every benchmark of a build tree and prints one table (`make bench`; docs/performance.md).

Each row holds a figure, the baseline it is compared with and their ratio, all from this run: the
Google Benchmark programs (Benchmarks/*/, bin/bench_*) write JSON, and the stream-rate sweep below
finds the highest capture rate the host takes with four characters without losing a record.
"""
import argparse
import json
import os
import platform
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "Tools" / "soak"))
import kivamot_soak  # noqa: E402  (the process helpers and the private network namespace)

# The sweep: each rate for SWEEP_SECONDS with four characters. 2 kHz is the target; the rates around
# it show how much room there is.
SWEEP_RATES = [500, 1000, 2000, 4000, 8000]
SWEEP_SECONDS = 5.0
SWEEP_TARGET_HZ = 2000


def run_benchmarks(build, out_dir):
    results = {}
    for exe in sorted((build / "bin").glob("bench_*")):
        out = out_dir / f"{exe.name}.json"
        print(f"== {exe.name}", flush=True)
        proc = subprocess.run([str(exe), f"--benchmark_out={out}", "--benchmark_out_format=json"])
        if proc.returncode != 0:
            raise SystemExit(f"{exe.name} failed with {proc.returncode}")
        for bench in json.loads(out.read_text())["benchmarks"]:
            results[bench["name"]] = bench
    return results


def sweep_once(build, rate, log_dir):
    """Streams at rate to the host driving four characters; returns (written, received, backlog, skipped)."""
    env = dict(os.environ)
    # No periodic status line: the one said at the stop is the count.
    app = kivamot_soak.CaptureApp(f"{rate}hz", build / "bin" / "kivamot-capture-app", 0, [], env, log_dir,
                                  rate=rate, status_every=3600)
    got = app.wait_for(r"listening on (\d+)", 15)
    if not got:
        raise SystemExit(f"the capture application did not start at {rate} Hz")
    port = int(got[1].group(1))
    host = kivamot_soak.Host(build / "bin" / "kivamot",
                             ["drive", "--control", "--port", str(port), "--fps", "120", "--seconds", "600"]
                             + ["--character", "mannequin"] * 4, env, log_dir)
    if host.wait_live_after(0, 60) is None:
        raise SystemExit(f"the host never went live at {rate} Hz (see {log_dir})")
    time.sleep(SWEEP_SECONDS)
    # The application first: what it wrote before closing reaches the host before the close does.
    app.stop(signal.SIGTERM)
    time.sleep(0.5)
    host.send("quit")
    host.proc.wait(timeout=60)
    host.pump.join(timeout=10)
    status = ""
    for line in (log_dir / f"capture-app-{rate}hz.log").read_text().splitlines():
        if "frames_written=" in line:
            status = line
    field = lambda name: int(re.search(name + r"=(\d+)", status).group(1))
    return field("frames_written"), int(host.summary["records_received"]), field("backlog_drops"), field("skipped_ticks")


def sweep(build, out_dir):
    rows = []
    best = 0
    for rate in SWEEP_RATES:
        written, received, backlog, skipped = sweep_once(build, rate, out_dir)
        lost = written - received + backlog
        rows.append((rate, written, received, backlog, skipped))
        print(f"  {rate:5d} Hz: written {written}, received {received}, backlog drops {backlog}, "
              f"ticks the application skipped {skipped}", flush=True)
        if lost != 0 or skipped != 0:
            break
        best = rate
    return best, rows


def fmt(value, unit):
    if value is None:
        return "n/a"
    if unit == "ns" and value >= 1000:
        return f"{value / 1000:.2f} us"
    return f"{value:.1f} {unit}" if unit != "x" else f"{value:.2f}"


def table(results, best_rate):
    def get(name, key="cpu_time"):
        # Fixed-iteration benchmarks carry their settings in the name ("/iterations:1/real_time").
        bench = results.get(name) or next((b for n, b in results.items() if n.startswith(name + "/iterations:")), None)
        return None if bench is None else bench.get(key)

    rows = []

    def row(what, figure, baseline, unit, note=""):
        ratio = figure / baseline if figure is not None and baseline else None
        rows.append((what, fmt(figure, unit), fmt(baseline, unit), "n/a" if ratio is None else f"{ratio:.2f}x", note))

    row("transform rule per record, vs copy + normalise into 24 transforms",
        get("BM_JointTransformRule"), get("BM_CopyNormaliseBaseline"), "ns")
    for arg, label in ((0, "off"), (1, "on")):
        name = f"BM_PacketHandler/zero_alloc_static:{arg}"
        allocs = get(name, "allocs_per_record")
        note = "n/a" if allocs is None else f"{allocs:.2f} allocs/record"
        if arg == 1:
            note += " (target: at most 1)"
        row(f"packet handler per record, zero-alloc {label}, vs transform rule alone", get(name), get("BM_TransformRuleBaseline"), "ns", note)
    row("SDK one-way latency median, vs bare Beast pair", get("BM_CaptureAppToSdkCallback", "median_us"),
        get("BM_BareBeastPair", "median_us"), "us")
    row("SDK one-way latency p99, vs bare Beast pair", get("BM_CaptureAppToSdkCallback", "p99_us"),
        get("BM_BareBeastPair", "p99_us"), "us")
    e2e_median = get("BM_CaptureSendToLiveLinkFrame", "median_us")
    bare_median = get("BM_BareBeastPairOneWay", "median_us")
    target = None if bare_median is None else 1.2 * bare_median + 10
    row("capture send -> frame received by Live Link, median, vs bare Beast pair", e2e_median, bare_median, "us",
        "target: at most " + fmt(target, "us") + " (1.2 x baseline + 10 us)")
    row("capture send -> frame received by Live Link, p99, vs bare Beast pair",
        get("BM_CaptureSendToLiveLinkFrame", "p99_us"), get("BM_BareBeastPairOneWay", "p99_us"), "us", "target: under 1000 us")
    row("pose node evaluation, vs plain component-space pose", get("BM_PoseNodeEvaluation"),
        get("BM_ComponentSpacePoseBaseline"), "ns", "target: at most 1.5x")
    row("largest stream rate with no record lost, 4 characters, vs target", best_rate, SWEEP_TARGET_HZ, "Hz",
        "target: at least 1.00x" + (" (no loss at the highest rate tried)" if best_rate == SWEEP_RATES[-1] else ""))

    widths = [max(len(r[i]) for r in rows + [("what", "figure", "baseline", "ratio", "")]) for i in range(5)]
    line = lambda r: "  ".join(cell.ljust(widths[i]) for i, cell in enumerate(r)).rstrip()
    print()
    print(line(("what", "figure", "baseline", "ratio", "")))
    print(line(tuple("-" * w for w in widths[:4]) + ("",)))
    for r in rows:
        print(line(r))


def machine():
    load = Path("/proc/loadavg").read_text().split()[:3]
    model = next((l.split(":", 1)[1].strip() for l in Path("/proc/cpuinfo").read_text().splitlines()
                  if l.startswith("model name")), "?")
    return f"{model}, {os.cpu_count()} CPUs, Linux {platform.release()}, load average {' '.join(load)}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--shared-network", action="store_true")
    args = parser.parse_args()
    if not args.shared_network:
        result = kivamot_soak.enter_private_network([str(Path(__file__).resolve())] + sys.argv[1:])
        if result is False:
            print("bench: cannot make a private network namespace; the sweep uses this machine's loopback")
        elif result is not None:
            return result
    build = Path(args.build).resolve()
    out_dir = build / "bench"
    out_dir.mkdir(exist_ok=True)
    print(f"machine: {machine()}", flush=True)
    results = run_benchmarks(build, out_dir)
    print("== stream rate sweep (capture app -> kivamot drive, 4 characters)", flush=True)
    try:
        best, _ = sweep(build, out_dir)
    finally:
        kivamot_soak.Process.kill_all()
    print(f"\nmachine after the run: {machine()}")
    table(results, best)
    return 0


if __name__ == "__main__":
    sys.exit(main())
