#!/usr/bin/env python3
"""Reloads the scene 10,000 times in one process under ASan and checks that
memory stays flat.

    tools/reload_soak.py [--reloads N] [--binary build-asan/vantrel] [--tolerance-mb MB]

The headless game (the ASan and UBSan build: cmake -S . -B build-asan
-DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON, then cmake --build build-asan
--target vantrel) plays a cycle of four frames again and again: Play on the
home screen (the level is cloned), then the play screen's home button, which
loads the scene again. The resident memory of the process is sampled four
times a second next to the number of scene loads so far (read from its
events). It passes when

- the game ends normally, with no ASan, UBSan or leak report,
- it made the reloads asked for, and
- the highest resident memory over the last 1,000 reloads is within
  --tolerance-mb (default 8) of the highest over reloads 501 to 1,000, once
  ASan's quarantine of freed memory (ASAN_OPTIONS quarantine_size_mb, 64 here)
  has filled.

Prints the figures; exits 1 when a check fails.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

CYCLE = 4
WINDOW = 1000


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except FileNotFoundError:
        pass
    return None


def main():
    root = os.path.join(os.path.dirname(__file__), "..")
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--reloads", type=int, default=10000)
    ap.add_argument("--binary", default=os.path.join(root, "build-asan", "vantrel"))
    ap.add_argument("--tolerance-mb", type=float, default=8.0)
    args = ap.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"reload_soak: no game at {args.binary}: build the ASan build first (see --help)")
    if args.reloads < 2 * WINDOW:
        sys.exit(f"reload_soak: at least {2 * WINDOW} reloads")

    work = tempfile.mkdtemp(prefix="vantrel-reload-soak-")
    script = os.path.join(work, "script.txt")
    events = os.path.join(work, "events.jsonl")
    with open(script, "w") as f:
        for c in range(args.reloads):
            first = 1 + c * CYCLE
            f.write(f"{first} click PlayButton\n{first + 3} op Manager.HomeButtonManagerInPlayScreen\n")
    frames = args.reloads * CYCLE + 1
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:quarantine_size_mb=64:" + env.get("ASAN_OPTIONS", "")
    env["UBSAN_OPTIONS"] = "halt_on_error=1:print_stacktrace=1:" + env.get("UBSAN_OPTIONS", "")
    started = time.time()
    game = subprocess.Popen([args.binary, "--headless", "--data-dir", os.path.join(work, "data"),
                             "--script", script, "--frames", str(frames), "--events", events],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
    samples = []  # (scene loads so far, RSS in MB)
    loads = 0
    offset = 0
    while game.poll() is None:
        time.sleep(0.25)
        if os.path.exists(events):
            with open(events, "rb") as f:  # count the sceneLoad lines written since the last sample
                f.seek(offset)
                chunk = f.read()
            cut = chunk.rfind(b"\n") + 1
            loads += chunk[:cut].count(b'"type":"sceneLoad"')
            offset += cut
        rss = rss_mb(game.pid)
        if rss is not None:
            samples.append((loads, rss))
    errors = game.stderr.read()
    seconds = time.time() - started
    reloads = loads - 1  # the first load is the start

    def peak(low, high):
        inside = [rss for n, rss in samples if low <= n - 1 <= high]
        return max(inside) if inside else None

    early = peak(WINDOW // 2 + 1, WINDOW)
    late = peak(args.reloads - WINDOW + 1, args.reloads)
    first = peak(1, WINDOW)
    print(f"reload_soak: {reloads} reloads in {seconds:.0f} s ({samples and len(samples)} samples); "
          f"peak RSS {first and round(first, 1)} MB over the first {WINDOW}, "
          f"{early and round(early, 1)} MB over reloads {WINDOW // 2 + 1}-{WINDOW}, "
          f"{late and round(late, 1)} MB over the last {WINDOW}")
    failed = []
    if game.returncode != 0:
        failed.append(f"the game ended with status {game.returncode}:\n{errors.strip()}")
    if reloads != args.reloads:
        failed.append(f"{reloads} reloads, not {args.reloads}")
    if early is None or late is None:
        failed.append("too few samples to compare")
    elif late > early + args.tolerance_mb:
        failed.append(f"memory grew by {late - early:.1f} MB (more than {args.tolerance_mb} MB)")
    for f in failed:
        print(f"reload_soak: {f}", file=sys.stderr)
    if failed:
        print(f"reload_soak: the run's files are kept in {work}", file=sys.stderr)
        sys.exit(1)
    shutil.rmtree(work, ignore_errors=True)
    print("reload_soak: memory flat, no sanitizer report")


if __name__ == "__main__":
    main()
