#!/usr/bin/python3
"""Plots the benchmark's frames (its --csv file) with matplotlib.

  tools/bench/plot_bench.py FRAMES.csv [--loop PNG] [--frame PNG] [--occlusion PNG]
                            [--distribution PNG] [--culling PNG] [--title TEXT]

Writes five plots, each beside FRAMES.csv and named after it unless given:
  --loop          (FRAMES-loop.png) the frame as the program's loop runs it, Present
                  to Present, per pose, a line per mode
  --frame         (FRAMES-frame.png) the step-by-step frame's time per pose (a wait
                  after every step; async and chc after their lead-in frames)
  --occlusion     (FRAMES-occlusion.png) the visibility step's time per pose, a line
                  per strategy that has one
  --distribution  (FRAMES-distribution.png) the loop's frame time of each mode as a
                  cumulative distribution: the share of poses drawn within a time,
                  the step-by-step frame's dashed beside it
  --culling       (FRAMES-culling.png) along the path: popping (the share of pixels
                  unlike the every-tree frame), needless trees (kept with no
                  frontmost sample) and missing trees (hidden with one), per mode;
                  with --lod, the share of pixels unlike the full-detail frame too
The path's phases (walk, climb, flight) are shaded. Times on a logarithmic axis,
since the modes differ by orders of magnitude at 3,000 trees. Each plot is titled
with the run's trees, processors, commit and date from the CSV's first line,
after --title's text where given.
"""
import argparse
import csv
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)
from matplotlib import ticker  # noqa: E402

PHASE_SHADES = {"walk": "#f2f2f2", "climb": "#dde8f3", "flight": "#f6eedd"}
PLOTS = ("loop", "frame", "occlusion", "distribution", "culling")


def read_frames(path):
    """The run (the first line's JSON after "# "), rows per mode in file order
    (dicts of the CSV's fields, pose as int), and the phase of every pose."""
    modes, phases = {}, {}
    with open(path, newline="") as file:
        first = file.readline()
        if not first.startswith("# "):
            raise ValueError("the first line is not the run's header")
        run = json.loads(first[2:])
        for row in csv.DictReader(file):
            row["pose"] = int(row["pose"])
            for name in ("loop_ms", "frame_ms", "occlusion_ms", "needless", "missing"):
                row[name] = float(row[name])
            row["popping"] = float(row["popping"]) * 100 if row["popping"] else None
            lod_diff = row.get("lod_diff")
            row["lod_diff"] = float(lod_diff) * 100 if lod_diff else None
            modes.setdefault(row["mode"], []).append(row)
            phases[row["pose"]] = row["phase"]
    return run, modes, phases


def run_title(run, text):
    """The run's trees, processors, commit and date, after text where given."""
    line = (f"{run['trees']:,} trees, {run['poses']} poses, {run['cpus']} processors, "
            f"commit {run['commit']}, {run['date']}")
    return f"{text}\n{line}" if text else line


def whole_numbers(axis):
    axis.set_major_locator(ticker.MaxNLocator(integer=True))


def count_axis(axes, logarithmic):
    """Trees counted: ticks at whole numbers only, from 0 to at least 1. Every
    hidden tree is needless where all are drawn; a logarithmic scale keeps
    the strategies' few readable beside it."""
    if logarithmic:
        axes.set_yscale("symlog", linthresh=1)
        axes.yaxis.set_major_locator(ticker.SymmetricalLogLocator(base=10, linthresh=1))
        axes.yaxis.set_minor_locator(ticker.NullLocator())
        axes.yaxis.set_major_formatter(ticker.FuncFormatter(lambda value, _: f"{value:g}"))
    else:
        whole_numbers(axes.yaxis)
    axes.set_ylim(0, max(1, axes.get_ylim()[1]))


def colour(modes, mode):
    """The same colour for a mode in every plot."""
    return f"C{list(modes).index(mode)}"


def shade_phases(axes, phases, labels=True):
    poses = sorted(phases)
    start = poses[0]
    for i, pose in enumerate(poses):
        last = i + 1 == len(poses)
        if last or phases[poses[i + 1]] != phases[pose]:
            name = phases[pose]
            axes.axvspan(start - 0.5, pose + 0.5, color=PHASE_SHADES.get(name, "#eeeeee"), zorder=0)
            if labels:
                axes.text((start + pose) / 2, 1.01, name, transform=axes.get_xaxis_transform(),
                          ha="center", va="bottom", fontsize=10)
            if not last:
                start = poses[i + 1]


def log_axis(axis):
    axis.set_major_locator(ticker.LogLocator(subs=(1.0, 2.0, 5.0)))
    axis.set_major_formatter(ticker.FuncFormatter(lambda value, _: f"{value:g}"))
    axis.set_minor_formatter(ticker.NullFormatter())


def finish(figure, axes, title, out, legend_columns):
    axes.legend(loc="upper left", fontsize=9, ncol=legend_columns)
    if title:
        figure.suptitle(title, fontsize=11)
    figure.tight_layout()
    figure.savefig(out)
    plt.close(figure)


def plot_along_path(modes, phases, column, label, title, out):
    figure, axes = plt.subplots(figsize=(8, 4.5), dpi=100)
    shade_phases(axes, phases)
    shown = 0
    for mode, rows in modes.items():
        if column == "occlusion_ms" and all(row[column] <= 0.05 for row in rows):
            continue  # no visibility pass of its own (all, frustum)
        axes.plot([row["pose"] for row in rows], [row[column] for row in rows], label=mode,
                  linewidth=1.4, color=colour(modes, mode))
        shown += 1
    axes.set_yscale("log")
    log_axis(axes.yaxis)
    axes.set_xlabel("pose along the path")
    whole_numbers(axes.xaxis)
    axes.set_ylabel(label)
    axes.set_xlim(min(phases) - 0.5, max(phases) + 0.5)
    axes.grid(True, which="both", axis="y", alpha=0.3)
    finish(figure, axes, title, out, max(shown, 1))


def plot_distribution(modes, title, out):
    figure, axes = plt.subplots(figsize=(8, 4.5), dpi=100)
    for column, style, width, suffix in (("loop_ms", "-", 1.6, " loop"),
                                         ("frame_ms", "--", 0.9, " frame")):
        for mode, rows in modes.items():
            times = sorted(row[column] for row in rows)
            shares = [(i + 1) / len(times) for i in range(len(times))]
            axes.step(times, shares, where="post", label=mode + suffix, linestyle=style,
                      linewidth=width, color=colour(modes, mode))
    axes.set_xscale("log")
    log_axis(axes.xaxis)
    axes.set_ylim(0, 1.02)
    axes.yaxis.set_major_formatter(ticker.PercentFormatter(1.0))
    axes.set_xlabel("frame time (ms): the loop's, the step-by-step frame's dashed")
    axes.set_ylabel("poses drawn within that time")
    axes.grid(True, which="both", alpha=0.3)
    finish(figure, axes, title, out, len(modes))


def plot_culling(modes, phases, title, out):
    rows_of = [("popping", "popping (% of pixels)"), ("needless", "needless trees"),
               ("missing", "missing trees")]
    if any(row["lod_diff"] is not None for rows in modes.values() for row in rows):
        rows_of.append(("lod_diff", "unlike full detail (% of pixels)"))
    figure, panels = plt.subplots(len(rows_of), 1, figsize=(8, 2.5 * len(rows_of)), dpi=100,
                                  sharex=True)
    for index, (panel, (column, label)) in enumerate(zip(panels, rows_of)):
        shade_phases(panel, phases, labels=index == 0)
        for mode, rows in modes.items():
            values = [(row["pose"], row[column]) for row in rows if row[column] is not None]
            if values:
                panel.plot([p for p, _ in values], [v for _, v in values], label=mode,
                           linewidth=1.2, color=colour(modes, mode))
        panel.set_ylabel(label)
        if column == "popping":
            panel.set_ylim(bottom=0)
        else:
            count_axis(panel, logarithmic=column == "needless")
        panel.grid(True, axis="y", alpha=0.3)
    panels[-1].set_xlabel("pose along the path")
    whole_numbers(panels[-1].xaxis)
    panels[-1].set_xlim(min(phases) - 0.5, max(phases) + 0.5)
    handles, labels = panels[1].get_legend_handles_labels()
    figure.legend(handles, labels, loc="upper center", fontsize=9, ncol=len(modes),
                  bbox_to_anchor=(0.5, 0.955))
    if title:
        figure.suptitle(title, fontsize=11)
    figure.tight_layout(rect=(0, 0, 1, 0.93))
    figure.savefig(out)
    plt.close(figure)


def main():
    parser = argparse.ArgumentParser(
        description=__doc__.splitlines()[0], epilog="\n".join(__doc__.splitlines()[5:]),
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("csv", help="the benchmark's --csv file")
    for name in PLOTS:
        parser.add_argument(f"--{name}", metavar="PNG")
    parser.add_argument("--title", default="")
    options = parser.parse_args()
    stem = os.path.splitext(options.csv)[0]
    outputs = {name: getattr(options, name) or f"{stem}-{name}.png" for name in PLOTS}
    try:
        run, modes, phases = read_frames(options.csv)
        title = run_title(run, options.title)
    except (OSError, KeyError, ValueError) as error:
        print(f"plot_bench: {options.csv}: cannot read the frames: {error}", file=sys.stderr)
        return 1
    if not modes:
        print(f"plot_bench: {options.csv}: no frames", file=sys.stderr)
        return 1
    plot_along_path(modes, phases, "loop_ms", "frame time, the program's loop (ms)", title,
                    outputs["loop"])
    plot_along_path(modes, phases, "frame_ms", "frame time, step by step (ms)", title,
                    outputs["frame"])
    plot_along_path(modes, phases, "occlusion_ms", "visibility step (ms)", title,
                    outputs["occlusion"])
    plot_distribution(modes, title, outputs["distribution"])
    plot_culling(modes, phases, title, outputs["culling"])
    for name in PLOTS:
        print(outputs[name])
    return 0


if __name__ == "__main__":
    sys.exit(main())
