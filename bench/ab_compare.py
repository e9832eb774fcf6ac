#!/usr/bin/env python3
"""Times two builds of a Google Benchmark program against each other on one core: the
binaries take turns, one run each a round, so that the machine's load falls on both alike.
Prints each benchmark's minimum and median for both and the ratios B / A."""
import argparse
import json
import statistics
import subprocess


def run_once(binary, pattern, core, min_time):
    out = subprocess.run(
        ["taskset", "-c", str(core), binary, f"--benchmark_filter={pattern}",
         f"--benchmark_min_time={min_time}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    return {b["name"]: b["real_time"] for b in json.loads(out)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("a")
    parser.add_argument("b")
    parser.add_argument("--filter", default=".")
    parser.add_argument("--rounds", type=int, default=10)
    parser.add_argument("--core", type=int, default=2)
    parser.add_argument("--min-time", default="0.2")
    args = parser.parse_args()
    times = {"a": {}, "b": {}}
    for _ in range(args.rounds):
        for side in ("a", "b"):
            for name, t in run_once(getattr(args, side), args.filter, args.core,
                                    args.min_time).items():
                times[side].setdefault(name, []).append(t)
    print(f"{'benchmark':28} {'A min':>9} {'A med':>9} {'B min':>9} {'B med':>9} "
          f"{'min B/A':>8} {'med B/A':>8}")
    for name, a in times["a"].items():
        b = times["b"].get(name)
        if not b:
            continue
        amin, amed, bmin, bmed = min(a), statistics.median(a), min(b), statistics.median(b)
        print(f"{name:28} {amin:9.3f} {amed:9.3f} {bmin:9.3f} {bmed:9.3f} "
              f"{bmin / amin:8.3f} {bmed / amed:8.3f}")


if __name__ == "__main__":
    main()
