#!/usr/bin/env python3
"""Prints the speed budgets beside their figures from one Google Benchmark
JSON file (tools/bench.sh writes it; every figure of the table comes from the
same run, side by side).

    tools/bench_table.py build-bench/budgets.json

Each line: the budget, the figure (median of the repetitions, then the
minimum; for a rate the best; for the growth over loads the median of the
aged/fresh batch pairs' ratios, then the ratio of the two sides' minimums), and
"ok" or "OVER". Exits 1 when a budget is over.
"""

import json
import sys

# name, benchmark, statistic source, limit, unit, kind ("max": the figure
# must stay at or under the limit, "min": at or over it)
BUDGETS = [
    ("real-play frame, normal speed", "BM_RealPlayFrame", ("counter", "normal_us"), 6.0, "us", "max"),
    ("real-play frame, slow motion", "BM_RealPlayFrame", ("counter", "slow_us"), 5.0, "us", "max"),
    ("run frame after 2,000 loads vs 1 load", "BM_RunFrameAfterSceneLoads", ("growth", None), 5.0, "%", "max"),
    ("scene reload in the runner (file store)", "BM_ReloadInTheRunner", ("time", None), 500.0, "us", "max"),
    ("headless frames per second, one core", "BM_HeadlessLongRun", ("counter", "frames_per_s"), 150000, "/s", "min"),
    ("headless start-up", "BM_HeadlessStartUp", ("time", None), 30.0, "ms", "max"),
    ("headless RSS, long play-and-retry run", "BM_HeadlessLongRun", ("counter", "rss_mb"), 30.0, "MB", "max"),
]


def aggregates(benchmarks, prefix):
    """{"median": entry, "min": entry} of the benchmark whose name starts with prefix."""
    out = {}
    for b in benchmarks:
        if b.get("run_type") == "aggregate" and b["run_name"].startswith(prefix):
            out[b["aggregate_name"]] = b
    return out


def value(entry, source):
    kind, name = source
    if kind == "counter":
        return entry.get(name)
    return entry.get("real_time")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1]) as f:
        data = json.load(f)
    benchmarks = data.get("benchmarks", [])
    rows = []
    over = False
    for label, bench, source, limit, unit, kind in BUDGETS:
        if source[0] == "growth":
            # aged and fresh engines measured in alternating batches: the
            # median of the pairs' ratios, then the ratio of the sides' minimums
            runs = [b for b in benchmarks if b["name"].startswith(bench) and "growth_pct" in b]
            figures = [runs[0]["growth_pct"], runs[0].get("growth_min_pct")] if runs else [None, None]
            detail = f" ({runs[0]['fresh_us']:.2f} -> {runs[0]['aged_us']:.2f} us)" if runs else ""
        else:
            agg = aggregates(benchmarks, bench)
            figures = [value(agg[s], source) if s in agg else None for s in ("median", "min")]
            if kind == "min" and "max" in agg:  # the best of a rate is its highest
                figures[1] = value(agg["max"], source)
            detail = ""
        median = figures[0]
        if median is None:
            state = "missing"
            over = True
        else:
            met = median <= limit if kind == "max" else median >= limit
            state = "ok" if met else "OVER"
            over = over or not met
        sign = "<=" if kind == "max" else ">="
        best = "best" if kind == "min" else "min"

        def fmt(v):
            return "-" if v is None else (f"{v:,.0f}" if abs(v) >= 1000 else f"{v:.2f}")

        rows.append((label, f"{sign} {fmt(limit)} {unit}", f"{fmt(figures[0])} {unit} ({best} {fmt(figures[1])}){detail}", state))
    widths = [max(len(r[i]) for r in rows + [("budget", "limit", "figure (second figure in brackets)", "")]) for i in range(4)]
    header = ("budget", "limit", "figure (second figure in brackets)", "")
    for r in [header] + rows:
        print("  ".join(c.ljust(widths[i]) for i, c in enumerate(r)).rstrip())
    context = data.get("context", {})
    print(f"\n{context.get('date', '')}, load average {context.get('load_avg', '?')}; "
          "Google Benchmark's 'Library was built as DEBUG' is Debian's libbenchmark itself (built without NDEBUG); "
          "the code measured is this Release build.")
    sys.exit(1 if over else 0)


if __name__ == "__main__":
    main()
