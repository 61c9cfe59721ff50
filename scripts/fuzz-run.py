#!/usr/bin/env python3
"""Runs every fuzz target of a fuzz build for a fixed time each, one after the other.

The targets are those the build lists in fuzz-targets.txt (written by fuzz/CMakeLists.txt), so a
new target runs without an edit here. Each target fuzzes into a local corpus outside the
repository (<build>/corpus/<name>), seeded from fuzz/corpus/<name> and steered by
fuzz/dict/<name>.dict when they exist; fuzz/options/<name>.options adds libFuzzer flags, one per
line. New inputs that reach new code are added to the local corpus as they are found.

Prints one table row per target: inputs run, inputs a second (wall clock, and per second of CPU
time, which a busy machine does not skew), edges covered, features, corpus size and the outcome. Exits 1 when any target crashed, leaked, ran out of time or memory on one
input, or could not run; the reproducer stays in <build>/fuzz-artifacts/<name> and its path is
printed with the command that replays it.
"""

import argparse
import os
import re
import resource
import shutil
import subprocess
import sys
import time

# Allocations of the last few megabytes are checked for use after free: enough for these targets,
# and far faster than the default quarantine, whose fresh pages cost a page fault each.
ASAN_DEFAULTS = "quarantine_size_mb=16:detect_leaks=1:allocator_may_return_null=0"
UBSAN_DEFAULTS = "halt_on_error=1:print_stacktrace=1"
REPRODUCER_PREFIXES = ("crash-", "leak-", "timeout-", "oom-")


def read_targets(build):
    listing = os.path.join(build, "fuzz-targets.txt")
    if not os.path.exists(listing):
        sys.exit(f"fuzz-run: {listing} is missing; build with `make fuzz` first")
    targets = []
    with open(listing) as f:
        for line in f:
            parts = line.split(maxsplit=1)
            if len(parts) == 2:
                targets.append((parts[0], parts[1].strip()))
    return targets


def short_name(target):
    return target[:-len("_fuzz")] if target.endswith("_fuzz") else target


def extra_options(path):
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def parse_log(text):
    stats = {}
    for key, value in re.findall(r"^stat::(\w+):\s+(\d+)", text, re.M):
        stats[key] = int(value)
    # The last status line carries coverage, features and corpus size.
    status = re.findall(r"^#(\d+)\s+\w+\s+cov: (\d+) ft: (\d+) corp: (\d+)/(\S+)", text, re.M)
    if status:
        runs, cov, ft, units, size = status[-1]
        stats.setdefault("number_of_executed_units", int(runs))
        stats.update(cov=int(cov), ft=int(ft), units=int(units), corpus_size=size)
    return stats


def run_target(name, exe, args, repo):
    short = short_name(name)
    corpus = os.path.join(args.corpus_root, short)
    artifacts = os.path.join(args.build, "fuzz-artifacts", short)
    logs = os.path.join(args.build, "fuzz-logs")
    for d in (corpus, artifacts, logs):
        os.makedirs(d, exist_ok=True)
    before = set(os.listdir(artifacts))

    command = [exe, f"-max_total_time={args.seconds}", "-print_final_stats=1",
               f"-timeout={args.timeout}", f"-rss_limit_mb={args.rss_limit_mb}",
               # Entropic scheduling spends most of the time on feature bookkeeping once the
               # highlighters light up tens of thousands of features; plain scheduling runs
               # three times the inputs and reaches more of the code in the same time.
               "-entropic=0",
               f"-artifact_prefix={artifacts}/"]
    dictionary = os.path.join(repo, "fuzz", "dict", short + ".dict")
    if os.path.exists(dictionary):
        command.append(f"-dict={dictionary}")
    command += extra_options(os.path.join(repo, "fuzz", "options", short + ".options"))
    command.append(corpus)
    seeds = os.path.join(repo, "fuzz", "corpus", short)
    if os.path.isdir(seeds):
        command.append(seeds)

    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ASAN_DEFAULTS + (":" + env["ASAN_OPTIONS"] if env.get("ASAN_OPTIONS") else "")
    env["UBSAN_OPTIONS"] = UBSAN_DEFAULTS + (":" + env["UBSAN_OPTIONS"] if env.get("UBSAN_OPTIONS") else "")
    supp = os.path.join(repo, "scripts", "lsan.supp")
    if os.path.exists(supp) and "LSAN_OPTIONS" not in env:
        env["LSAN_OPTIONS"] = "suppressions=" + supp

    log_path = os.path.join(logs, short + ".log")
    started = time.monotonic()
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu_before = usage.ru_utime + usage.ru_stime
    with open(log_path, "w") as log:
        # The wall-clock guard covers seed loading and a hang that libFuzzer's own timer misses.
        try:
            code = subprocess.run(command, stdout=log, stderr=subprocess.STDOUT, env=env,
                                  timeout=args.seconds * 3 + args.timeout + 120).returncode
        except subprocess.TimeoutExpired:
            code = "hung"
    elapsed = time.monotonic() - started
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = usage.ru_utime + usage.ru_stime - cpu_before
    with open(log_path, errors="replace") as log:
        text = log.read()
    stats = parse_log(text)
    found = sorted(f for f in set(os.listdir(artifacts)) - before if f.startswith(REPRODUCER_PREFIXES))
    ok = code == 0 and not found
    if ok and args.minimize:
        minimize(exe, corpus, env, args)
    return dict(name=short, exe=exe, ok=ok, code=code, elapsed=elapsed, cpu=cpu, stats=stats, log=log_path,
                reproducers=[os.path.join(artifacts, f) for f in found], text=text)


def minimize(exe, corpus, env, args):
    """Keeps only the local inputs that together reach every feature the whole corpus reaches."""
    fresh = corpus + ".min"
    shutil.rmtree(fresh, ignore_errors=True)
    os.makedirs(fresh)
    done = subprocess.run([exe, "-merge=1", f"-timeout={args.timeout}",
                           f"-rss_limit_mb={args.rss_limit_mb}", fresh, corpus],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    if done.returncode == 0 and os.listdir(fresh):
        shutil.rmtree(corpus)
        os.rename(fresh, corpus)
    else:
        shutil.rmtree(fresh, ignore_errors=True)


def outcome(result):
    if result["ok"]:
        return "ok"
    kinds = sorted({os.path.basename(p).split("-")[0] for p in result["reproducers"]})
    return "FAILED (" + (", ".join(kinds) if kinds else f"exit {result['code']}") + ")"


def print_table(results):
    # inputs/s is libFuzzer's own (wall clock); per CPU second stays comparable on a busy machine.
    header = ("target", "seconds", "inputs run", "inputs/s", "per CPU s", "edges", "features",
              "corpus", "result")
    rows = []
    for r in results:
        s = r["stats"]
        runs = s.get("number_of_executed_units")
        rate = s.get("average_exec_per_sec")
        corpus = f"{s['units']} / {s['corpus_size']}" if "units" in s else "-"
        per_cpu = f"{runs / r['cpu']:,.0f}" if runs and r["cpu"] > 0 else "-"
        rows.append((r["name"], f"{r['elapsed']:.0f}", f"{runs:,}" if runs is not None else "-",
                     f"{rate:,}" if rate is not None else "-", per_cpu, str(s.get("cov", "-")),
                     str(s.get("ft", "-")), corpus, outcome(r)))
    widths = [max(len(row[i]) for row in rows + [header]) for i in range(len(header))]
    line = lambda row: "  ".join(cell.ljust(w) if i in (0, 8) else cell.rjust(w)
                                 for i, (cell, w) in enumerate(zip(row, widths)))
    print(line(header))
    print("  ".join("-" * w for w in widths))
    for row in rows:
        print(line(row))


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(repo, "build-fuzz"))
    parser.add_argument("--seconds", type=int, default=30, help="fuzzing time per target")
    parser.add_argument("--corpus-root", help="local corpus folder (default <build>/corpus)")
    parser.add_argument("--timeout", type=int, default=10, help="seconds one input may take")
    parser.add_argument("--rss-limit-mb", type=int, default=2048)
    parser.add_argument("--only", action="append", help="run only these targets (short names)")
    parser.add_argument("--minimize", action="store_true",
                        help="after each clean run, cut the local corpus down to the inputs that "
                             "keep its coverage (it loads faster next time)")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    args.corpus_root = os.path.abspath(args.corpus_root or os.path.join(args.build, "corpus"))

    targets = read_targets(args.build)
    if args.only:
        targets = [t for t in targets if short_name(t[0]) in args.only]
    if not targets:
        sys.exit("fuzz-run: no fuzz targets to run")
    results = []
    for name, exe in targets:
        print(f"fuzz-run: {short_name(name)} for {args.seconds} s ...", flush=True)
        results.append(run_target(name, exe, args, repo))
    print()
    print_table(results)
    failed = [r for r in results if not r["ok"]]
    for r in failed:
        print(f"\n{r['name']}: {outcome(r)}; log {r['log']}")
        for path in r["reproducers"]:
            print(f"  reproducer: {path}")
            print(f"  replay:     {r['exe']} {path}")
        report = [l for l in r["text"].splitlines() if l.startswith(("==", "SUMMARY", "    #"))
                  or "runtime error" in l or "fuzz check failed" in l]
        for l in report[:16]:
            print("  | " + l)
    print(f"\n{len(results) - len(failed)} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
