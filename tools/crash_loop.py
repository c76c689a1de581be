#!/usr/bin/env python3
"""Kills a playing, writing game again and again and checks its saved file.

    tools/crash_loop.py [--kills N] [--binary build/vantrel] [--seed S] [--keep DIR]

Each round starts the headless game on one data folder with a script that
plays (Play, then a press every 50 frames: runs, deaths, retries, finishes)
and writes two saved values in every frame: `crashloop` (the round's base plus
the frame) and `crashnote` ("ROUND:FRAME"), so both land in one frame's
transaction. At a random moment (a fifth of the rounds during start-up, the
rest in the first half second after the round's first committed frame) the
round reads the file as another program would, then kills the game with
SIGKILL. After each kill:

- `PRAGMA integrity_check` says ok;
- `crashloop` is at least what the reader saw before the kill and what the
  previous round left (a committed value is never lost);
- `crashnote` belongs to the same frame as `crashloop` (no torn frame);
- the next start finds nothing to set aside (its message would be on stderr).

Prints one line per 100 rounds and a summary; exits 1 at the first failure.
"""

import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

FRAMES = 20000      # more than a round can play before its kill
START_UP_SHARE = 0.2  # rounds killed at a moment of start-up rather than of play
PRESS_EVERY = 50
ROUND_BASE = 100000  # round r writes r * ROUND_BASE + frame


def read_values(db):
    """(crashloop, crashnote) as committed now, or (None, None) before the first commit."""
    if not os.path.exists(db):
        return None, None
    con = sqlite3.connect(f"file:{db}?mode=ro", uri=True, timeout=5)
    try:
        rows = dict(con.execute(
            "SELECT key, value FROM saved_values WHERE key IN ('crashloop', 'crashnote')").fetchall())
    except sqlite3.OperationalError:  # no table yet: the file is being created
        return None, None
    finally:
        con.close()
    return rows.get("crashloop"), rows.get("crashnote")


def integrity(db):
    con = sqlite3.connect(f"file:{db}?mode=ro", uri=True, timeout=5)
    try:
        return con.execute("PRAGMA integrity_check").fetchone()[0]
    finally:
        con.close()


def script_for(round_no):
    lines = ["1 click PlayButton"]
    for f in range(1, FRAMES + 1):
        lines.append(f"{f} set crashloop int {round_no * ROUND_BASE + f}")
        lines.append(f"{f} set crashnote str {round_no}:{f}")
        if f % PRESS_EVERY == 0:
            lines.append(f"{f} press")
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--kills", type=int, default=1000)
    ap.add_argument("--binary", default=os.path.join(os.path.dirname(__file__), "..", "build", "vantrel"))
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", help="data folder to use and keep (default: a temporary one, removed after)")
    args = ap.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"crash_loop: no game at {args.binary}: build it first (tools/test.sh or cmake --build build)")
    if args.kills >= ROUND_BASE:
        sys.exit(f"crash_loop: at most {ROUND_BASE - 1} kills")

    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="vantrel-crash-loop-")
    data = args.keep or os.path.join(work, "data")
    os.makedirs(data, exist_ok=True)
    db = os.path.join(data, "save.db")
    script = os.path.join(work, "script.txt")
    stderr_path = os.path.join(work, "stderr.txt")

    last = 0            # crashloop after the previous round
    start_up = 0.5      # seconds from the start to the first commit, as measured
    before_commit = 0   # rounds killed before they committed a frame
    mid_play = 0        # rounds killed after committing frames
    started = time.time()

    def fail(round_no, why):
        print(f"crash_loop: round {round_no}: {why}", file=sys.stderr)
        print(f"crash_loop: the data folder is kept in {data}", file=sys.stderr)
        sys.exit(1)

    for r in range(1, args.kills + 1):
        with open(script, "w") as f:
            f.write(script_for(r))
        with open(stderr_path, "w") as err:
            game = subprocess.Popen([args.binary, "--headless", "--data-dir", data, "--script", script,
                                     "--frames", str(FRAMES), "--seed", str(r)],
                                    stdout=subprocess.DEVNULL, stderr=err)
            if rng.random() < START_UP_SHARE:
                # during start-up: opening the file, reading content, the first frames
                time.sleep(rng.uniform(0.0, start_up))
            else:
                # while playing: once the round has committed its first frame
                t0 = time.time()
                while (read_values(db)[0] or 0) < r * ROUND_BASE and game.poll() is None:
                    time.sleep(0.005)
                start_up = 0.8 * start_up + 0.2 * (time.time() - t0)
                time.sleep(rng.uniform(0.0, 0.5))
            seen, _ = read_values(db)
            game.send_signal(signal.SIGKILL)
            game.wait()
        if game.returncode != -signal.SIGKILL:
            fail(r, f"the game ended by itself before the kill (status {game.returncode}); "
                    f"stderr: {open(stderr_path).read().strip()}")
        message = open(stderr_path).read().strip()
        if message:
            fail(r, f"the game said at start: {message}")
        if not os.path.exists(db):
            if last or seen is not None:
                fail(r, "the saved file is gone")
            before_commit += 1
            continue
        check = integrity(db)
        if check != "ok":
            fail(r, f"integrity_check: {check}")
        value, note = read_values(db)
        if value is None:
            if last or seen is not None:
                fail(r, f"crashloop is gone (it was {max(last, seen or 0)})")
            before_commit += 1
            continue
        if seen is not None and value < seen:
            fail(r, f"crashloop went back from {seen}, seen committed before the kill, to {value}")
        if value < last:
            fail(r, f"crashloop went back from {last}, left by the round before, to {value}")
        frame_round, frame = divmod(value, ROUND_BASE)
        if note != f"{frame_round}:{frame}":
            fail(r, f"crashnote {note!r} is not of the frame of crashloop {value}: a torn frame")
        if frame_round == r:
            mid_play += 1
        else:
            before_commit += 1
        last = value
        if r % 100 == 0:
            print(f"crash_loop: {r} kills, {time.time() - started:.0f} s, crashloop {value}", flush=True)

    # a last start must open the file as it is and play on
    result = subprocess.run([args.binary, "--headless", "--data-dir", data, "--frames", "30"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0 or result.stderr.strip():
        fail(args.kills + 1, f"the start after the last kill: status {result.returncode}, {result.stderr.strip()}")
    print(f"crash_loop: {args.kills} SIGKILLs in {time.time() - started:.0f} s: {mid_play} while playing and "
          f"writing, {before_commit} before the round's first commit; integrity ok and no committed value "
          f"lost after each")
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
