#!/usr/bin/env python3
"""Prints the figures of one scripts/bench run against each program's previous
run and against the targets in bench/targets.txt, as ratios. Reports, never
judges: the exit status says only whether the files could be read. Needs
only Python's standard library.

Usage: bench_report.py TARGETS RESULTS_DIR RUN
RESULTS_DIR holds one folder per run, named so that they sort by time, each
with one Google Benchmark JSON file per program (PROGRAM.json). A program's
previous figures are those of the latest earlier run that has the program.
With repetitions, the median stands for a benchmark.
"""
import json
import os
import statistics
import sys

TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def read_targets(path):
    """{(program, benchmark): (figure, bound, value, unit)} from targets.txt."""
    targets = {}
    with open(path) as f:
        for number, line in enumerate(f, 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if len(words) < 6 or words[3] not in ("max", "min"):
                raise ValueError(f"{path}:{number}: expected 'program benchmark figure max|min target unit'")
            program, benchmark, figure, bound, value, unit = words[:6]
            targets[(program, benchmark)] = (figure, bound, float(value), unit)
    return targets


def read_program(path):
    """{benchmark: {figure: value}} of one program's JSON, times in seconds."""
    with open(path) as f:
        data = json.load(f)
    samples = {}
    medians = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        scale = TIME_UNITS.get(b.get("time_unit", "ns"), 1e-9)
        figures = {k: v for k, v in b.items() if isinstance(v, (int, float)) and not isinstance(v, bool)}
        for key in ("real_time", "cpu_time"):
            if key in figures:
                figures[key] *= scale
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[b["run_name"]] = figures
        else:
            samples.setdefault(b.get("run_name", b["name"]), []).append(figures)
    program = {}
    for bench, runs in samples.items():
        if bench in medians:
            program[bench] = medians[bench]
        else:
            keys = set.intersection(*(set(r) for r in runs))
            program[bench] = {k: statistics.median(r[k] for r in runs) for k in keys}
    # Runs with --benchmark_report_aggregates_only leave the medians alone.
    for bench, figures in medians.items():
        program.setdefault(bench, figures)
    return program


def read_runs(results, run):
    """The run's programs, and for each the same program's latest earlier figures."""
    folder = os.path.join(results, run)
    earlier = sorted((d for d in os.listdir(results) if d < run), reverse=True)
    current, previous = {}, {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        program = name[: -len(".json")]
        current[program] = read_program(os.path.join(folder, name))
        for d in earlier:
            path = os.path.join(results, d, name)
            if os.path.isfile(path):
                previous[program] = read_program(path)
                break
    return current, previous


def show(value, figure, unit=None):
    if figure not in ("real_time", "cpu_time"):
        return f"{value:.4g}"
    if unit not in TIME_UNITS:
        unit = next(u for u in ("s", "ms", "us", "ns") if value >= TIME_UNITS[u] or u == "ns")
    return f"{value / TIME_UNITS[unit]:.4g} {unit}"


def target_text(program_figures, figures, target):
    """(ratio or None, text) of a benchmark's figures against its target."""
    figure, bound, value, unit = target
    if figure not in figures:
        return None, f"no figure {figure}"
    if unit.startswith("of:"):
        other = program_figures.get(unit[3:], {}).get(figure)
        if other is None:
            return None, f"no figure {figure} of {unit[3:]}"
        limit, limit_text = value * other, f"{value:g} x {unit[3:]}"
    elif unit in TIME_UNITS:
        limit, limit_text = value * TIME_UNITS[unit], f"{value:g} {unit}"
    else:
        limit, limit_text = value, f"{value:g}"
    words = "at most" if bound == "max" else "at least"
    if limit == 0:
        return None, f"{words} {limit_text}"
    return figures[figure] / limit, f"{words} {limit_text}"


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    targets = read_targets(argv[1])
    run, previous = read_runs(argv[2], argv[3])
    for program, benches in sorted(run.items()):
        print(f"{program}:")
        for bench, figures in benches.items():
            target = targets.get((program, bench))
            figure = target[0] if target else "real_time"
            if figure not in figures:
                continue
            value = figures[figure]
            line = f"  {bench:<44} {figure:<15} {show(value, figure, target and target[3]):>12}"
            before = previous.get(program, {}).get(bench, {}).get(figure)
            if before:
                line += f"   x{value / before:.2f} of previous ({show(before, figure)})"
            if target:
                ratio, text = target_text(benches, figures, target)
                line += f"   target {text}" + (f": x{ratio:.2f}" if ratio is not None else "")
            print(line)
    for program, bench in sorted(targets):
        if program in run and bench not in run[program]:
            print(f"{program}: {bench} has a target but was not run (or failed)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
