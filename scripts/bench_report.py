#!/usr/bin/env python3
# Runs every benchmark on the standard inputs and writes the figures into docs/performance.md between its bench markers.
"""usage: scripts/bench_report.py [--build DIR] [--inputs DIR] [--results DIR] [--doc FILE]
                              [--report-only] [--min-time SECONDS]

Runs the Google Benchmark programs DIR/bench/bench_* and the quillet-bench tool on the inputs
made by scripts/make-bench-inputs.sh, keeps what they printed in RESULTS/results.json, and
rewrites the block between `<!-- bench:begin -->` and `<!-- bench:end -->` in the document
(adding the markers after its first heading and paragraph when they are missing). Nothing
outside the markers is changed. --report-only rewrites the block from the results kept by the
last run without measuring anything.
"""

import argparse
import datetime
import json
import os
import platform
import subprocess
import sys
import time
from pathlib import Path

BEGIN = "<!-- bench:begin -->"
END = "<!-- bench:end -->"

CPP_INPUT = "c-headers-50mb.h"
PY_INPUT = "python-lib-20mb.py"
WORD = "return"
STEP_TIMEOUT_S = 600

# Google Benchmark's own keys in a result; every other key is a counter the program set.
GBENCH_KEYS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
    "bytes_per_second", "items_per_second", "label", "error_occurred", "error_message",
    "aggregate_name", "aggregate_unit",
}


def now_utc():
    return datetime.datetime.now(datetime.timezone.utc)


def stamp(iso):
    when = datetime.datetime.fromisoformat(iso)
    return when.strftime("%Y-%m-%d %H:%M UTC")


def rel(path, root):
    try:
        return str(Path(path).resolve().relative_to(root))
    except ValueError:
        return str(path)


# ---------------------------------------------------------------------------------------------
# Running


# Memory and load at every size: (key, input file, language).
SIZE_STEPS = [
    (f"size_{kind}_{mb}", f"{stem}-{mb}mb.{ext}", lang)
    for kind, stem, ext, lang in (("c", "c-headers", "h", "cpp"), ("py", "python-lib", "py", "python"))
    for mb in (1, 20, 50, 200)
]


# Each size step runs this many times, each in its own process; the load time is the least of
# them and so is the floor, as a busy shared machine only ever adds to a time.
SIZE_RUNS = 3
FIRST_PAINT_INPUT = "c-headers-200mb.h"
FIRST_PAINT_RUNS = 3
# Files of one line and nothing else (sparse, made with truncate(2) in the inputs folder):
# (key, file name, bytes).
HUGE_LINES = [
    ("huge_500mb", "one-line-500mb.bin", 500 * 1024 * 1024),
    ("huge_2gb", "one-line-2gb.bin", 2 * 1024 * 1024 * 1024),
]
HUGE_SLACK_KB = 64 * 1024  # resident growth allowed beyond 1.6 bytes per byte


def quillet_steps(tool, cpp, py, inputs=None):
    """(key, argv) for every quillet-bench command, in the order they run."""
    sizes = [(key, [tool, "open", str(Path(inputs) / name) if inputs else name, "--lang", lang])
             for key, name, lang in SIZE_STEPS]
    return sizes + [
        ("baseline", [tool, "baseline", cpp, "--word", WORD]),
        ("open_cpp", [tool, "open", cpp, "--lang", "cpp"]),
        ("edit_cpp", [tool, "edit", cpp, "--lang", "cpp"]),
        ("search_cpp", [tool, "search", cpp, WORD]),
        ("search_cpp_ic", [tool, "search", cpp, WORD, "--ignore-case"]),
        ("open_py", [tool, "open", py, "--lang", "none"]),
        ("search_py", [tool, "search", py, WORD]),
    ]


def run_step(argv, env, capture):
    started = now_utc()
    load = os.getloadavg()[0]
    t0 = time.monotonic()
    print("==", " ".join(argv), flush=True)
    try:
        proc = subprocess.run(argv, env=env, timeout=STEP_TIMEOUT_S,
                              stdout=subprocess.PIPE if capture else None, text=True)
        code, out = proc.returncode, (proc.stdout or "")
    except subprocess.TimeoutExpired:
        code, out = "timeout", ""
    except OSError as error:
        code, out = f"cannot run: {error}", ""
    if capture and out:
        sys.stdout.write(out)
        sys.stdout.flush()
    return {
        "argv": argv, "started": started.replace(microsecond=0).isoformat(),
        "seconds": round(time.monotonic() - t0, 1), "load_before": round(load, 2),
        "exit": code, "stdout": out,
    }


def run_all(args, root):
    build = Path(args.build)
    inputs = Path(args.inputs)
    results = Path(args.results)
    results.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    record = {
        "started": now_utc().replace(microsecond=0).isoformat(),
        "load_start": [round(x, 2) for x in os.getloadavg()],
        "cores": os.cpu_count(),
        "machine": f"{platform.system()} {platform.release()} {platform.machine()}",
        "commit": git(root, "rev-parse", "--short", "HEAD"),
        "dirty": [line[3:] for line in
                  git(root, "status", "--porcelain", "--untracked-files=no").splitlines()
                  if line[3:] != rel(args.doc, root)],
        "inputs": {},
        "gbench": [],
        "quillet": {},
    }
    for name in (CPP_INPUT, PY_INPUT):
        path = inputs / name
        if not path.is_file():
            sys.exit(f"bench report: {path} is missing; run scripts/make-bench-inputs.sh first")
        data = path.read_bytes()
        listing = Path(str(path) + ".files")
        digest = Path(str(path) + ".sha256")
        record["inputs"][name] = {
            "path": rel(path, root),
            "bytes": len(data),
            "lines": data.count(b"\n") + (0 if data.endswith(b"\n") or not data else 1),
            "files": len(listing.read_text().splitlines()) if listing.is_file() else None,
            "sha256": digest.read_text().split()[0] if digest.is_file() else None,
        }

    programs = sorted(p for p in (build / "bench").glob("bench_*") if os.access(p, os.X_OK))
    if not programs:
        sys.exit(f"bench report: no benchmark programs in {build / 'bench'}; run `make build`")
    for program in programs:
        out = results / (program.name + ".json")
        out.unlink(missing_ok=True)
        shown = [rel(program, root)]
        if args.min_time:
            shown.append(f"--benchmark_min_time={args.min_time}")
        step = run_step(shown + [f"--benchmark_out={out}", "--benchmark_out_format=json"],
                        env, capture=False)
        step["command"] = shown
        try:
            step["json"] = json.loads(out.read_text())
        except (OSError, ValueError):
            step["json"] = None
        del step["stdout"]
        record["gbench"].append(step)

    tool = rel(build / "bench" / "quillet_bench" / "quillet-bench", root)
    cpp = record["inputs"][CPP_INPUT]["path"]
    py = record["inputs"][PY_INPUT]["path"]
    inputs_rel = rel(inputs, root)
    def first_json(step):
        lines = [line for line in step["stdout"].splitlines() if line.startswith("{")]
        try:
            return json.loads(lines[0]) if lines else None
        except ValueError:
            return None

    for key, argv in quillet_steps(tool, cpp, py, inputs_rel):
        if key.startswith("size_") and not Path(argv[2]).is_file():
            continue
        runs = SIZE_RUNS if key.startswith("size_") else 1
        step = run_step(argv, env, capture=True)
        step["command"] = argv
        step["json"] = first_json(step)
        if runs > 1 and step_ok(step):
            step["json"]["runs"] = [least_figures(step["json"])]
            for _ in range(runs - 1):
                again = run_step(argv, env, capture=True)
                if again["exit"] == 0 and first_json(again):
                    step["json"]["runs"].append(least_figures(first_json(again)))
            fold_runs(step["json"])
        record["quillet"][key] = step

    # Start-up to the first paint of the largest input, in the real program under Xvfb.
    painted = inputs / FIRST_PAINT_INPUT
    if painted.is_file():
        argv = ["scripts/first-paint.sh", rel(painted, root), str(FIRST_PAINT_RUNS)]
        step = run_step(argv, env, capture=True)
        step["command"] = argv
        step["json"] = first_json(step)
        record["quillet"]["first_paint"] = step

    # One line of every size: the resident size after opening it, and the first paint, in the
    # headless control and in the real program.
    for key, name, size in HUGE_LINES:
        path = inputs / name
        if not path.is_file() or path.stat().st_size != size:
            with open(path, "wb") as out:
                out.truncate(size)
        for suffix, argv in (("", [tool, "open", rel(path, root), "--lang", "none"]),
                             ("_paint", ["scripts/first-paint.sh", rel(path, root), "1"])):
            step = run_step(argv, env, capture=True)
            step["command"] = argv
            step["json"] = first_json(step)
            record["quillet"][key + suffix] = step

    record["finished"] = now_utc().replace(microsecond=0).isoformat()
    record["load_end"] = [round(x, 2) for x in os.getloadavg()]
    (results / "results.json").write_text(json.dumps(record, indent=1) + "\n")
    return record


def git(root, *argv):
    try:
        return subprocess.run(["git", *argv], cwd=root, capture_output=True, text=True,
                              check=True).stdout.rstrip("\n")
    except (OSError, subprocess.CalledProcessError):
        return ""


# ---------------------------------------------------------------------------------------------
# Formatting


def num(value, unit=""):
    if value is None:
        return "n/a"
    if isinstance(value, int) or (isinstance(value, float) and value.is_integer()):
        text = f"{int(value):,}"
    elif abs(value) >= 100:
        text = f"{value:,.0f}"
    elif abs(value) >= 10:
        text = f"{value:.1f}"
    elif abs(value) >= 1:
        text = f"{value:.2f}"
    else:
        text = f"{value:.3f}"
    return f"{text} {unit}".strip()


def ratio(value):
    return "n/a" if value is None else f"{num(value)} x"


def div(a, b):
    if a is None or b is None or not b:
        return None
    return a / b


def code(argv):
    return "`" + " ".join(argv) + "`"


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return out


def step_ok(step):
    return step is not None and step.get("exit") == 0 and step.get("json") is not None


def quillet_rows(key, j, record):
    """(figure, value, ratio to the floor of the same run) for one quillet-bench command."""
    floors = (f"read {num(j.get('read_ms'))}, memchr split {num(j.get('memchr_lines_ms'))}, "
              f"classify {num(j.get('classify_ms'))}, memmem {num(j.get('memmem_ms'))} ms")
    if key == "baseline":
        return [
            ("`bytes` / `lines`", f"{num(j['bytes'])} / {num(j['lines'])}", ""),
            ("`read_ms` (open, fstat, read(2))", num(j["read_ms"], "ms"), "floor"),
            ("`memchr_lines_ms` (cut at LF)", num(j["memchr_lines_ms"], "ms"), "floor"),
            ("`classify_ms` (table look-up per byte)", num(j["classify_ms"], "ms"), "floor"),
            (f"`memmem_ms` (`{j['memmem_word']}`, {num(j['memmem_matches'])} matches)",
             num(j["memmem_ms"], "ms"), "floor"),
        ]
    if key.startswith("open"):
        both = div(j["load_ms"] + j["scan_ms"], j["read_ms"] + j["classify_ms"])
        rows = [
            ("`bytes` / `lines`", f"{num(j['bytes'])} / {num(j['lines'])}", ""),
            ("`load_ms`", num(j["load_ms"], "ms"),
             f"{ratio(j['load_vs_read_split'])} (read + memchr split)"),
            ("`scan_ms`" + (" (C/C++ highlighter)" if j["lang"] == "cpp" else " (no highlighter)"),
             num(j["scan_ms"], "ms"), f"{ratio(j['scan_vs_classify'])} classify"),
            ("`load_ms` + `scan_ms`", num(j["load_ms"] + j["scan_ms"], "ms"),
             f"{ratio(both)} (read + classify)"),
            ("`first_paint_ms` (120 x 60 cells)", num(j["first_paint_ms"], "ms"), ""),
            ("`rss_bytes_per_byte` (RSS growth / file bytes)", num(j["rss_bytes_per_byte"]), ""),
            ("`trimmed_bytes_per_byte` (after `malloc_trim`)", num(j["trimmed_bytes_per_byte"]), ""),
            ("`heap_bytes_per_byte` (live heap)", num(j["heap_bytes_per_byte"]), ""),
            ("`rss_kb_peak`", num(j["rss_kb_peak"], "kB"), ""),
        ]
        return rows + [("floors of this run", floors, "")]
    if key.startswith("edit"):
        edits = j["edits"]
        return [
            (f"`edit_us_median` ({num(edits)} one-character edits, middle line)",
             num(j["edit_us_median"], "us"), ""),
            ("`edit_us_p99`", num(j["edit_us_p99"], "us"), ""),
            ("`lines_rescanned_total`", num(j["lines_rescanned_total"]),
             f"{num(div(j['lines_rescanned_total'], edits))} lines per edit"),
            ("`opener_view_ms` (`/*` at line 10, 60 lines)", num(j["opener_view_ms"], "ms"), ""),
            ("`opener_full_ms` (every line up to date)", num(j["opener_full_ms"], "ms"),
             f"{ratio(j['opener_full_vs_classify'])} classify"),
            ("`opener_lines_rescanned`", num(j["opener_lines_rescanned"]), ""),
            ("floors of this run", floors, ""),
        ]
    if key.startswith("search"):
        fold = " (floor folds case first)" if j.get("memmem_folded") else ""
        rows = [
            (f"`matches` of `{j['word']}`" + (", ignoring case" if j.get("ignore_case") else ""),
             num(j["matches"]),
             f"memmem found {num(j['memmem_matches'])}"),
            ("`search_ms` (through the control's text view)", num(j["search_ms"], "ms"),
             f"{ratio(j['search_vs_memmem'])} memmem{fold}"),
            ("`search_store_ms` (on the line store)", num(j["search_store_ms"], "ms"),
             f"{ratio(div(j['search_store_ms'], j['memmem_ms']))} memmem{fold}"),
        ]
        plain = record["quillet"].get("search_cpp")
        if key == "search_cpp_ic" and step_ok(plain):
            rows.append(("`search_ms` / case-sensitive `search_ms`", "",
                         ratio(div(j["search_ms"], plain["json"]["search_ms"]))))
        return rows + [("floors of this run", floors, "")]
    return []


def least_figures(j):
    """The timed figures of one run of `quillet-bench open` that repeated runs are folded over."""
    return {key: j.get(key) for key in ("load_ms", "read_ms", "memchr_lines_ms", "load_cpu_ms",
                                         "read_cpu_ms", "memchr_lines_cpu_ms")}


def fold_runs(j):
    """Sets the least load time and the least floor over the runs, and their ratios."""
    runs = j["runs"]

    def least(*keys):
        values = [sum(r[k] for k in keys) for r in runs if all(r.get(k) is not None for k in keys)]
        return min(values) if values else None

    j["load_ms_least"] = least("load_ms")
    j["read_split_ms_least"] = least("read_ms", "memchr_lines_ms")
    j["load_vs_read_split_least"] = div(j["load_ms_least"], j["read_split_ms_least"])
    j["load_cpu_vs_read_split_least"] = div(least("load_cpu_ms"),
                                            least("read_cpu_ms", "memchr_lines_cpu_ms"))


def load_ratio(j):
    """Load / (read + split): over repeated runs when there were any, else of the one run."""
    value = j.get("load_vs_read_split_least")
    return value if value is not None else j.get("load_vs_read_split")


def targets(record):
    q = record["quillet"]
    j = {key: (step["json"] if step_ok(step) else None) for key, step in q.items()}
    rows = []

    def add(what, measured, detail, bound, met):
        if measured is None:
            rows.append((what, "not measured", bound, "**missed**"))
        else:
            rows.append((what, f"{measured}{detail}", bound, "met" if met else "**missed**"))

    o = j.get("open_cpp")
    if o:
        both = div(o["load_ms"] + o["scan_ms"], o["read_ms"] + o["classify_ms"])
        add("load + full highlight of the 50 MB C/C++ file, / (`read_ms` + `classify_ms`)",
            ratio(both), f" ({num(o['load_ms'])} + {num(o['scan_ms'])} ms against "
            f"{num(o['read_ms'])} + {num(o['classify_ms'])} ms)", "at most 25 x",
            both is not None and both <= 25)
        add("resident memory after load + scan, bytes per byte of file", num(o["rss_bytes_per_byte"]),
            f" ({num(o['rss_kb_after'] - o['rss_kb_before'])} kB)", "at most 2.5",
            o["rss_bytes_per_byte"] <= 2.5)
        add("first paint", num(o["first_paint_ms"], "ms"), "", "under 8 ms", o["first_paint_ms"] < 8)
    else:
        for what, bound in (("load + full highlight", "at most 25 x"),
                            ("resident memory per byte", "at most 2.5"),
                            ("first paint", "under 8 ms")):
            add(what, None, "", bound, False)
    sized = [(key, j.get(key)) for key, _, _ in SIZE_STEPS if j.get(key)]
    if sized:
        worst = max(sized, key=lambda kv: kv[1]["rss_bytes_per_byte"])
        add("resident growth after load + highlight at every size (1 to 200 MB, C and Python)",
            num(worst[1]["rss_bytes_per_byte"]), f" (worst: `{worst[0]}`)", "at most 1.6",
            worst[1]["rss_bytes_per_byte"] <= 1.6)
        slow = max(sized, key=lambda kv: load_ratio(kv[1]) or 0)
        add("load / (read + memchr split) at every size, least of each over "
            f"{SIZE_RUNS} processes", ratio(load_ratio(slow[1])),
            f" (worst: `{slow[0]}`)", "at most 1.5 x",
            (load_ratio(slow[1]) or 99) <= 1.5)
    fp = j.get("first_paint")
    if fp:
        add("first paint of the 200 MB C file after `quillet FILE` (Xvfb), / (3 x (read + split) "
            "+ empty window's start-up)", ratio(fp["first_paint_vs_bound"]),
            f" ({num(fp['first_paint_ms'])} ms against 3 x {num(fp['read_split_ms'])} + "
            f"{num(fp['empty_start_ms'])} ms)", "at most 1 x",
            fp["first_paint_vs_bound"] is not None and fp["first_paint_vs_bound"] <= 1)
    else:
        add("first paint of the 200 MB C file after `quillet FILE`", None, "", "at most 1 x", False)
    e = j.get("edit_cpp")
    if e:
        add("one keystroke in the middle, median", num(e["edit_us_median"], "us"), "",
            "under 100 us", e["edit_us_median"] < 100)
        add("one keystroke in the middle, p99", num(e["edit_us_p99"], "us"), "",
            "under 1,000 us", e["edit_us_p99"] < 1000)
        add("`/*` typed near the top (line 10): lines re-scanned", num(e["opener_lines_rescanned"]),
            "", "a few dozen (at most 100)", e["opener_lines_rescanned"] <= 100)
        add("`/*` typed near the top: time until every line is re-highlighted",
            num(e["opener_full_ms"], "ms"), "", "under 1 ms", e["opener_full_ms"] < 1)
    else:
        for what, bound in (("keystroke median", "under 100 us"), ("keystroke p99", "under 1,000 us"),
                            ("`/*` lines re-scanned", "a few dozen"), ("`/*` time", "under 1 ms")):
            add(what, None, "", bound, False)
    s, si = j.get("search_cpp"), j.get("search_cpp_ic")
    if s:
        add(f"plain search for `{s['word']}`, / `memmem_ms`", ratio(s["search_vs_memmem"]),
            f" ({num(s['search_ms'])} against {num(s['memmem_ms'])} ms)", "at most 3 x",
            s["search_vs_memmem"] is not None and s["search_vs_memmem"] <= 3)
    else:
        add("plain search / `memmem_ms`", None, "", "at most 3 x", False)
    if s and si:
        r = div(si["search_ms"], s["search_ms"])
        add("case-insensitive search / case-sensitive search", ratio(r),
            f" ({num(si['search_ms'])} against {num(s['search_ms'])} ms; "
            f"{num(si['matches'])} against {num(s['matches'])} matches)", "at most 3 x",
            r is not None and r <= 3)
    else:
        add("case-insensitive / case-sensitive search", None, "", "at most 3 x", False)
    for key, name, size in HUGE_LINES:
        o, fp = j.get(key), j.get(key + "_paint")
        what = f"one line of {num(size / 2**20)} MB (`{name}`): resident growth after opening it"
        if o:
            grown_kb = o["rss_kb_after"] - o["rss_kb_before"]
            bound_kb = 1.6 * size / 1024 + HUGE_SLACK_KB
            add(what, f"{num(grown_kb)} kB", f" ({num(o['rss_bytes_per_byte'])} bytes per byte)",
                f"at most 1.6 bytes per byte + 64 MB ({num(bound_kb)} kB)", grown_kb <= bound_kb)
            add(f"the same: first paint after the load, / `load_ms`", ratio(div(o["first_paint_ms"], o["load_ms"])),
                f" ({num(o['first_paint_ms'])} against {num(o['load_ms'])} ms)", "at most 2 x",
                (div(o["first_paint_ms"], o["load_ms"]) or 99) <= 2)
        else:
            add(what, None, "", "at most 1.6 bytes per byte + 64 MB", False)
        if fp and o:
            r = div(fp["first_paint_ms"], o["load_ms"])
            add(f"the same: `quillet FILE` to its first paint (Xvfb), / `load_ms`", ratio(r),
                f" ({num(fp['first_paint_ms'])} against {num(o['load_ms'])} ms; "
                f"{num(fp.get('rss_bytes_per_byte'))} bytes per byte resident)", "at most 2 x",
                r is not None and r <= 2)
    unmatched = gbench_counters(record, "bench_xml_closing_bench", "ratio_to_matched")
    what = ("100,000 nested `<a>` lines, then 100,000 closing tags that match nothing, "
            "/ the same bytes with matching closing tags")
    if unmatched:
        worst = max(unmatched, key=lambda kv: kv[1])
        add(what, ratio(worst[1]), f" (worst: `{worst[0]}`)", "at most 3 x", worst[1] <= 3)
    else:
        add(what, None, "", "at most 3 x", False)
    return rows


def gbench_counters(record, program, counter):
    """(case, value) of one counter over the cases of one benchmark program that ran."""
    out = []
    for step in record["gbench"]:
        if Path(step["command"][0]).name != program or step.get("exit") != 0 or not step.get("json"):
            continue
        for b in step["json"].get("benchmarks", []):
            if not b.get("error_occurred") and counter in b:
                out.append((b["name"], b[counter]))
    return out


def size_rows(record):
    rows = []
    for key, name, lang in SIZE_STEPS:
        step = record["quillet"].get(key)
        if not step_ok(step):
            continue
        j = step["json"]
        rows.append((f"`{name}` ({lang})", num(j["lines"]), num(j.get("loaded_bytes_per_byte")),
                     num(j["rss_bytes_per_byte"]), num(j["trimmed_bytes_per_byte"]),
                     ratio(load_ratio(j)), ratio(j.get("load_cpu_vs_read_split_least"))))
    return rows


def gbench_section(step, root):
    lines = [f"#### {code(step['command'])}, {stamp(step['started'])}", ""]
    data = step.get("json")
    if step.get("exit") != 0 or not data:
        lines += [f"Failed (exit {step.get('exit')}); no figures.", ""]
        return lines
    rows = []
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            rows.append((f"`{b['name']}`", "error: " + b.get("error_message", ""), "", ""))
            continue
        counters = {k: v for k, v in b.items() if k not in GBENCH_KEYS}
        ratios = [f"{ratio(v)} (`{k}`)" for k, v in counters.items() if k.startswith("ratio")]
        other = [f"`{k}` {num(v)}" for k, v in counters.items() if not k.startswith("ratio")]
        if b.get("bytes_per_second"):
            other.append(f"{num(b['bytes_per_second'] / 1e6)} MB/s")
        rows.append((f"`{b['name']}`", f"{num(b['real_time'])} {b['time_unit']}",
                     ", ".join(ratios) or "no floor", ", ".join(other)))
    lines += table(["case", "time per iteration", "ratio to the floor of the same run", "other counters"],
                   rows)
    return lines + [""]


def render(record, root):
    q = record["quillet"]
    cpp = record["inputs"][CPP_INPUT]
    py = record["inputs"][PY_INPUT]
    load_start = record["load_start"][0]
    load_end = record["load_end"][0]
    dirty = ""
    if record["dirty"] is True:
        dirty = " with uncommitted changes in the working tree"
    elif record["dirty"]:
        shown = ", ".join(f"`{name}`" for name in record["dirty"][:6])
        more = f" and {len(record['dirty']) - 6} more" if len(record["dirty"]) > 6 else ""
        dirty = f" with uncommitted changes to {shown}{more}"

    def describe(info, source):
        sha = f", sha256 `{info['sha256'][:16]}`" if info.get("sha256") else ""
        files = f" from {num(info['files'])} files of {source}" if info.get("files") else ""
        return f"`{info['path']}` ({num(info['bytes'])} bytes, {num(info['lines'])} lines{files}{sha})"

    out = [
        BEGIN,
        "## Latest `make bench` run",
        "",
        "Written by `make bench` (`scripts/bench_report.py`), which rewrites everything between",
        "these markers on each run; the rest of this file is kept by hand. Run on commit",
        f"`{record['commit']}`{dirty}, {stamp(record['started'])} to {stamp(record['finished'])[11:]},",
        f"{record['cores']} cores ({record['machine']}), load average {load_start} at the start and",
        f"{load_end} at the end. Absolute times move with the load of the shared machine; ratios to the",
        "floors measured in the same process move much less.",
        "",
        "Inputs, made by `scripts/make-bench-inputs.sh`: " + describe(cpp, "`/usr/include/**/*.h`") +
        " and " + describe(py, "`/usr/lib/python3*/**/*.py`") + ".",
        "",
        "### Targets",
        "",
    ]
    out += table(["target", "measured", "bound", ""], targets(record))
    out += ["", "### Resident memory and load time by size", "",
            "`quillet-bench open FILE --lang L` on each input in its own process: the growth of the",
            "resident size (VmRSS) over the empty process after loading and after loading and a full",
            "highlight, in bytes per byte of file, as a user sees it; the size after `malloc_trim` only",
            "as an extra column (memory of the first run). Load time is a ratio to reading and",
            "splitting the same file with `read(2)` and `memchr` in the same process just before;",
            f"each input ran {SIZE_RUNS} times, each time in its own process, and the ratio is the least",
            "load time over the least floor. The last column is the same in CPU time of the thread",
            "(page faults included), which other processes on the machine do not stretch.", ""]
    out += table(["input", "lines", "after load", "after load + highlight", "(trimmed)",
                  "load / (read + split)", "the same, CPU time"], size_rows(record))
    out += ["", "### quillet-bench", "",
            "Each command ran once; each ratio is to the floors the same process measured on the same",
            "file just before.", ""]
    fp = q.get("first_paint")
    if fp is not None:
        out += ["### First paint", "",
                f"{code(fp['command'])}, {stamp(fp['started'])}: the program started under Xvfb on the",
                "file, until the end of the first paint of its text area (`QUILLET_FIRST_PAINT` makes the",
                "program write that moment to stderr), against the same for the empty window and",
                "reading and splitting the file (`quillet-bench baseline`); the least of each over",
                "the runs, each run in its own process.", ""]
        if step_ok(fp):
            f = fp["json"]
            out += table(["figure", "value"], [
                ("`bytes`", num(f["bytes"])),
                ("`first_paint_ms` (`quillet FILE`)", num(f["first_paint_ms"], "ms")),
                ("`empty_start_ms` (`quillet`)", num(f["empty_start_ms"], "ms")),
                ("`read_split_ms` (read + memchr split)", num(f["read_split_ms"], "ms")),
                ("bound: 3 x `read_split_ms` + `empty_start_ms`", num(f["bound_ms"], "ms")),
                ("first paint / bound", ratio(f["first_paint_vs_bound"])),
            ])
        else:
            out += [f"Failed (exit {fp.get('exit')}); no figures."]
        out.append("")
    for key, _ in quillet_steps("", "", ""):
        if key.startswith("size_"):
            continue
        step = q.get(key)
        if step is None:
            continue
        out += [f"#### {code(step['command'])}, {stamp(step['started'])}", ""]
        if not step_ok(step):
            out += [f"Failed (exit {step.get('exit')}); no figures.", ""]
            continue
        out += table(["figure", "value", "ratio to the floor of the same run"],
                     quillet_rows(key, step["json"], record))
        out.append("")
    out += ["### Benchmark programs", "",
            "Each program ran once with its own settings (plus `--benchmark_out` for the figures);",
            "each ratio is the program's own counter, against a floor it timed in the same run.",
            "The installed Google Benchmark library warns that it was itself built for debugging;",
            "the code it times is the project's own RelWithDebInfo build.", ""]
    for step in record["gbench"]:
        out += gbench_section(step, root)
    while out and out[-1] == "":
        out.pop()
    out += ["", END]
    return "\n".join(out) + "\n"


def write_block(doc, block):
    text = doc.read_text()
    begin, end = text.find(BEGIN), text.find(END)
    if begin >= 0 and end > begin:
        tail = end + len(END)
        if text[tail:tail + 1] == "\n":
            tail += 1
        text = text[:begin] + block + text[tail:]
    else:
        # After the first heading and the paragraph that follows it.
        lines = text.splitlines(keepends=True)
        i = next((n for n, line in enumerate(lines) if line.startswith("#")), -1) + 1
        while i < len(lines) and not lines[i].strip():
            i += 1
        while i < len(lines) and lines[i].strip():
            i += 1
        head = "".join(lines[:i])
        rest = "".join(lines[i:])
        if not head.endswith("\n"):
            head += "\n"
        text = head + "\n" + block + ("" if rest.startswith("\n") else "\n") + rest
    doc.write_text(text)


def main():
    parser = argparse.ArgumentParser(
        description="Runs every benchmark and writes the figures into the performance notes.")
    parser.add_argument("--build", default="build")
    parser.add_argument("--inputs", default="build/bench-inputs")
    parser.add_argument("--results", default="build/bench-results")
    parser.add_argument("--doc", default="docs/performance.md")
    parser.add_argument("--report-only", action="store_true")
    parser.add_argument("--min-time", default="", help="--benchmark_min_time for the programs")
    args = parser.parse_args()
    root = Path.cwd().resolve()
    if args.report_only:
        record = json.loads((Path(args.results) / "results.json").read_text())
    else:
        record = run_all(args, root)
    block = render(record, root)
    write_block(Path(args.doc), block)
    print(f"bench report: wrote the block in {args.doc}")
    for row in targets(record):
        print(f"  {row[3].strip('*'):6}  {row[0]}: {row[1]} ({row[2]})")
    failed = [" ".join(s["command"]) for s in record["gbench"] + list(record["quillet"].values())
              if s.get("exit") != 0]
    if failed:
        print("bench report: these commands failed:\n  " + "\n  ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
