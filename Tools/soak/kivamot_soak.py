#!/usr/bin/env python3
"""Fault soak of the headless host against the capture application, both built with AddressSanitizer
and UndefinedBehaviorSanitizer (`make soak MINUTES=N`; docs/reliability.md says what it proves).

The capture application streams at 120 Hz to `kivamot drive --control` driving four characters while
this script restarts the application (SIGTERM and SIGKILL), moves it to another port and tells the host
to follow through the Connect Blueprint function, and gives each new instance another fault: jitter,
drops, bad rotations, stalls, dropped connections. At the end it prints one summary and fails on a
crash, a sanitizer report (leaks included) or a reconnect slower than one second.

Port 7690 is the source's fallback, so the run goes into a network namespace of its own when it can
(`unshare --net`): other programs on this machine neither see its streams nor feed it theirs.
"""
import argparse
import os
import queue
import re
import signal
import socket
import subprocess
import sys
import threading
import time
from pathlib import Path

DEFAULT_PORT = 7690
RATE_HZ = 120
# A reconnect is the time from the moment a stream is there to be had (the old one gone, the new
# application listening or the new port asked for) to the node's first LIVE frame.
RECONNECT_LIMIT_S = 1.0
# Seconds each application instance streams before the next event.
EVENT_EVERY_S = 20.0
# The faults the instances take in turn. Stalls of 1.5 s stay within the node's 2 s dropout timeout
# (HOLD), those of 3 s go beyond it (DROPOUT).
FAULTS = [
    ["--jitter-ms", "8"],
    ["--drop-every", "50"],
    ["--bad-quat-every", "97"],
    ["--stall-after", "5", "--stall-for", "1.5"],
    ["--jitter-ms", "3", "--drop-every", "29", "--bad-quat-every", "41"],
    ["--stall-after", "4", "--stall-for", "3"],
    ["--disconnect-after", "6"],
]
# How the current instance goes: restart in place (SIGTERM or SIGKILL), or a new instance on another
# port that the host is told to connect to, or back to 7690 where the source falls back by itself.
EVENTS = ["restart", "kill", "port", "fallback", "restart", "port", "connect-back"]


def enter_private_network(argv):
    """Re-runs this script in a new network namespace with loopback up; False when not possible."""
    if os.environ.get("KIVAMOT_SOAK_NETNS") == "1":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        return None
    unshare = ["unshare", "--net"] + ([] if os.geteuid() == 0 else ["--map-root-user"])
    probe = subprocess.run(unshare + ["true"], capture_output=True)
    if probe.returncode != 0:
        return False
    env = dict(os.environ, KIVAMOT_SOAK_NETNS="1")
    return subprocess.run(unshare + [sys.executable] + argv, env=env).returncode


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def port_taken(port):
    with socket.socket() as s:
        return s.connect_ex(("127.0.0.1", port)) == 0


class Process:
    """A child whose output lines are collected, each with the monotonic time it was read."""

    started = []  # every child, so that a failed run leaves none behind

    def __init__(self, name, command, env, log_dir, stdin=False):
        self.name = name
        self.lines = queue.Queue()
        self.log = open(log_dir / f"{name}.log", "w")
        self.proc = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                     stdin=subprocess.PIPE if stdin else subprocess.DEVNULL, text=True, bufsize=1)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        Process.started.append(self)

    @staticmethod
    def kill_all():
        for child in Process.started:
            if child.proc.poll() is None:
                child.proc.kill()
                child.proc.wait()

    def _read(self):
        for line in self.proc.stdout:
            now = time.monotonic()
            self.log.write(f"{now:.6f} {line}")
            self.log.flush()
            self.lines.put((now, line.rstrip("\n")))
        self.lines.put((time.monotonic(), None))

    def wait_for(self, pattern, timeout):
        """The first line matching pattern and its arrival time, or None."""
        deadline = time.monotonic() + timeout
        while (left := deadline - time.monotonic()) > 0:
            try:
                at, line = self.lines.get(timeout=left)
            except queue.Empty:
                return None
            if line is None:
                return None
            self.on_line(at, line)
            if match := re.search(pattern, line):
                return at, match
        return None

    def on_line(self, at, line):
        pass


class CaptureApp(Process):
    def __init__(self, index, exe, port, faults, env, log_dir, rate=RATE_HZ, status_every=0.25):
        super().__init__(f"capture-app-{index}", [str(exe), "--port", str(port), "--rate", str(rate),
                                                  "--status-every", str(status_every), "--motion", "walk"] + faults,
                         env, log_dir)
        self.port = port
        self.faults = faults
        self.written = 0       # pose frames written to clients, from the last status line
        self.killed = False    # SIGKILL: the count is the last status line's, up to 0.25 s short
        self.listening_at = None
        self.disconnects = []  # times the application dropped its client (--disconnect-after)

    def on_line(self, at, line):
        if m := re.search(r"frames_written=(\d+)", line):
            self.written = int(m.group(1))
        if "dropping the connection" in line:
            self.disconnects.append(at)

    def start(self):
        got = self.wait_for(r"listening on (\d+)", 15)
        if not got:
            raise SoakFailure(f"{self.name} did not start listening on {self.port}")
        self.listening_at = got[0]
        return self.listening_at

    def drain(self):
        while True:
            try:
                at, line = self.lines.get_nowait()
            except queue.Empty:
                return
            if line is not None:
                self.on_line(at, line)

    def stop(self, sig=signal.SIGTERM):
        stopped_at = time.monotonic()
        self.killed = sig == signal.SIGKILL
        self.proc.send_signal(sig)
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise SoakFailure(f"{self.name} did not stop within 30 s of signal {sig}")
        self.reader.join(timeout=5)
        self.drain()
        if sig == signal.SIGTERM and self.proc.returncode != 0:
            raise SoakFailure(f"{self.name} exited with {self.proc.returncode} on SIGTERM (see its log)")
        return stopped_at


class Host(Process):
    def __init__(self, exe, args, env, log_dir):
        super().__init__("host", [str(exe)] + args, env, log_dir, stdin=True)
        # (monotonic time, port) of each first tick that evaluated LIVE on a new connection's frames
        self.lives = []
        self.summary = None
        self.lock = threading.Lock()
        self.pump = threading.Thread(target=self._pump, daemon=True)
        self.pump.start()

    def _pump(self):
        while True:
            at, line = self.lines.get()
            if line is None:
                return
            if m := re.match(r"control: t=([\d.]+) live port=(\d+)", line):
                with self.lock:
                    self.lives.append((float(m.group(1)), int(m.group(2))))
            elif line.startswith("summary:"):
                self.summary = dict(kv.split("=", 1) for kv in line.split()[1:])

    def first_live_after(self, since):
        with self.lock:
            for at, _ in self.lives:
                if at >= since:
                    return at
        return None

    def wait_live_after(self, since, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if (at := self.first_live_after(since)) is not None:
                return at
            if self.proc.poll() is not None:
                raise SoakFailure(f"the host exited with {self.proc.returncode} (see host.log)")
            time.sleep(0.02)
        return None

    def send(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def rss_kb(self):
        try:
            text = Path(f"/proc/{self.proc.pid}/status").read_text()
        except OSError:
            return None
        m = re.search(r"VmRSS:\s+(\d+) kB", text)
        return int(m.group(1)) if m else None


class SoakFailure(Exception):
    pass


def sanitizer_env(log_dir):
    env = dict(os.environ)
    # Reports go to files (one per process) so that none is lost in a child's output; the run fails
    # when any file appears. Every report stops its process.
    env["ASAN_OPTIONS"] = f"detect_leaks=1:halt_on_error=1:log_path={log_dir}/asan"
    env["UBSAN_OPTIONS"] = f"print_stacktrace=1:halt_on_error=1:log_path={log_dir}/ubsan"
    env["LSAN_OPTIONS"] = f"log_path={log_dir}/lsan"
    return env


def soak(args):
    build = Path(args.build).resolve()
    host_exe = build / "bin" / "kivamot"
    app_exe = build / "bin" / "kivamot-capture-app"
    data = Path(__file__).resolve().parents[2] / "Data"
    for exe in (host_exe, app_exe):
        if not exe.exists():
            raise SoakFailure(f"{exe} is missing: build the kivamot target in {build}")
    log_dir = build / "soak"
    log_dir.mkdir(exist_ok=True)
    for old in log_dir.iterdir():
        old.unlink()
    env = sanitizer_env(log_dir)
    if port_taken(DEFAULT_PORT):
        raise SoakFailure(f"something else listens on 127.0.0.1:{DEFAULT_PORT}")

    apps = []
    reconnects = []  # (event, seconds)
    failures = []
    rss = []

    def new_app(port):
        app = CaptureApp(len(apps) + 1, app_exe, port, FAULTS[len(apps) % len(FAULTS)], env, log_dir)
        apps.append(app)
        app.start()
        return app

    def measure(event, available_at):
        live = host.wait_live_after(available_at, 10.0)
        seconds = (live - available_at) if live is not None else float("inf")
        reconnects.append((event, seconds))
        print(f"  {time.monotonic() - started:7.1f} s  {event:<13} first live frame after {seconds * 1000:7.1f} ms"
              f"  (next faults: {' '.join(apps[-1].faults) or 'none'})", flush=True)

    app = new_app(DEFAULT_PORT)
    robot = [str(data / "RobotExpressive.glb"), "--mapping", str(data / "kivamot_bone_mapping_RobotExpressive.json")]
    host = Host(host_exe, ["drive", "--control", "--port", str(DEFAULT_PORT), "--fps", str(RATE_HZ),
                           "--seconds", str(args.minutes * 60 + 600),
                           "--character", "mannequin", "--character", "mannequin",
                           "--character"] + robot + ["--character"] + robot, env, log_dir)
    started = time.monotonic()
    deadline = started + args.minutes * 60
    if host.wait_live_after(0, 60) is None:
        raise SoakFailure("the host never showed a live frame (see host.log)")
    print(f"soak: {args.minutes} min, capture app at {RATE_HZ} Hz, host driving 4 characters; logs in {log_dir}", flush=True)

    sampler_stop = threading.Event()

    def sample_rss():
        with open(log_dir / "host-rss.csv", "w") as out:
            out.write("seconds,rss_kb\n")
            while not sampler_stop.wait(1.0):
                if (kb := host.rss_kb()) is not None:
                    rss.append(kb)
                    out.write(f"{time.monotonic() - started:.1f},{kb}\n")
                    out.flush()

    sampler = threading.Thread(target=sample_rss, daemon=True)
    sampler.start()

    step = 0
    while time.monotonic() + EVENT_EVERY_S < deadline:
        time.sleep(EVENT_EVERY_S)
        app.drain()
        # Connections the application itself dropped count as reconnects too: the client came back
        # to the same application.
        for dropped_at in app.disconnects:
            measure("app-dropped", dropped_at)
        app.disconnects.clear()
        event = EVENTS[step % len(EVENTS)]
        step += 1
        if event in ("restart", "kill"):
            # Back on 7690 even from a custom port: that is where the source goes by itself.
            gone = app.stop(signal.SIGTERM if event == "restart" else signal.SIGKILL)
            time.sleep(0.3)
            app = new_app(DEFAULT_PORT)
            measure(event, max(gone, app.listening_at))
        elif event in ("port", "connect-back"):
            # The new application first, then the Blueprint call, then the old application goes.
            old = app
            app = new_app(DEFAULT_PORT if event == "connect-back" and old.port != DEFAULT_PORT else free_port())
            asked = time.monotonic()
            host.send(f"connect {app.port}")
            measure(f"{event}", asked)
            old.stop(signal.SIGTERM)
        elif event == "fallback":
            # The application leaves its custom port for 7690: the source's first failed attempt on
            # the custom port falls back to 7690 by itself.
            back = new_app(DEFAULT_PORT) if app.port != DEFAULT_PORT else None
            gone = app.stop(signal.SIGKILL)
            if back is None:
                time.sleep(0.3)
                back = new_app(DEFAULT_PORT)
            app = back
            measure(event, max(gone, app.listening_at))
        if host.proc.poll() is not None:
            raise SoakFailure(f"the host exited with {host.proc.returncode} during the run (see host.log)")

    time.sleep(max(0.0, deadline - time.monotonic()))
    sampler_stop.set()
    sampler.join()
    final_rss = host.rss_kb() or (rss[-1] if rss else 0)
    host.send("quit")
    try:
        host.proc.wait(timeout=120)
    except subprocess.TimeoutExpired:
        host.proc.kill()
        host.proc.wait()
        failures.append("the host did not end within 120 s of 'quit'")
    host.pump.join(timeout=10)
    app.stop(signal.SIGTERM)
    if host.proc.returncode != 0:
        failures.append(f"the host exited with {host.proc.returncode} (see host.log)")
    if host.summary is None:
        failures.append("the host printed no summary")

    reports = sorted(p.name for p in log_dir.iterdir() if re.match(r"(asan|ubsan|lsan)\.\d+", p.name))
    for name in reports:
        failures.append(f"sanitizer report {log_dir / name}")
    slow = [(event, s) for event, s in reconnects if s > RECONNECT_LIMIT_S]
    for event, s in slow:
        failures.append(f"reconnect after {event} took {s:.3f} s (limit {RECONNECT_LIMIT_S} s)")

    summary = host.summary or {}
    sent = sum(a.written for a in apps)
    killed = sum(1 for a in apps if a.killed)
    worst = max((s for _, s in reconnects), default=0.0)
    print()
    print("soak summary")
    print(f"  duration                  {args.minutes} min, {len(apps)} capture app instances, {killed} of them SIGKILLed")
    print(f"  records sent              {sent}" + (f" (SIGKILLed instances counted to their last status line, "
                                                   f"up to 0.25 s short)" if killed else ""))
    print(f"  records received          {summary.get('records_received', '?')} (Live Link frames accepted)")
    print(f"  ticks                     {summary.get('ticks', '?')} x {summary.get('characters', '?')} characters")
    for state in ("LIVE", "HOLD", "DROPOUT", "NO_SUBJECT"):
        print(f"  frames evaluated {state:<10} {summary.get('frames_' + state, '?')}")
    print(f"  reconnects                {len(reconnects)}, worst time to first live frame {worst * 1000:.1f} ms")
    for kind in sorted({event.split(':')[0] for event, _ in reconnects}):
        times = [s for event, s in reconnects if event.split(':')[0] == kind]
        print(f"    {kind:<22}  {len(times):3d}  worst {max(times) * 1000:7.1f} ms  median {sorted(times)[len(times) // 2] * 1000:7.1f} ms")
    print(f"  host RSS                  peak {max(rss, default=0) / 1024:.1f} MiB, final {final_rss / 1024:.1f} MiB"
          f" (first sample {rss[0] / 1024 if rss else 0:.1f} MiB)")
    if len(rss) >= 4:
        # AddressSanitizer holds freed memory back (its quarantine, 256 MB by default), so the first
        # minutes climb whatever the program does; a leak shows as growth in the second half.
        half = rss[len(rss) // 2:]
        print(f"  host RSS, second half     {half[0] / 1024:.1f} -> {half[-1] / 1024:.1f} MiB"
              f" (lowest {min(half) / 1024:.1f}, highest {max(half) / 1024:.1f})")
    print(f"  sanitizer reports         {len(reports)}")
    if failures:
        print("FAILED:")
        for failure in failures:
            print(f"  {failure}")
        return 1
    print("PASSED")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the ASan+UBSan build tree holding bin/kivamot")
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--shared-network", action="store_true",
                        help="stay in this machine's network namespace (port 7690 must be free)")
    args = parser.parse_args()
    if not args.shared_network:
        result = enter_private_network([str(Path(__file__).resolve())] + sys.argv[1:])
        if result is False:
            print("soak: cannot make a private network namespace; using this machine's loopback", flush=True)
        elif result is not None:
            return result
    try:
        return soak(args)
    except SoakFailure as failure:
        print(f"soak FAILED: {failure}", flush=True)
        log_dir = Path(args.build).resolve() / "soak"
        for report in sorted(log_dir.glob("*san.*")) if log_dir.is_dir() else []:
            print(f"  sanitizer report {report}", flush=True)
        return 1
    finally:
        Process.kill_all()


if __name__ == "__main__":
    sys.exit(main())
