#!/usr/bin/python3
"""Plots the benchmark's frames (its --csv file) with matplotlib.

  tools/bench/plot_bench.py frames.csv --frame frame.png [--occlusion occlusion.png]
                            [--title TEXT]

--frame: the whole frame's time per pose, one line per mode. --occlusion: the
visibility step's time per pose, one line per strategy that has one. The
path's phases (walk, climb, flight) are shaded. Times on a logarithmic axis,
since the modes differ by orders of magnitude at 3,000 trees.
"""
import argparse
import csv
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (after the backend is chosen)
from matplotlib import ticker  # noqa: E402

PHASE_SHADES = {"walk": "#f2f2f2", "climb": "#dde8f3", "flight": "#f6eedd"}


def read_frames(path):
    """Rows per mode in file order, and the phase of every pose."""
    modes, phases = {}, {}
    with open(path, newline="") as file:
        for row in csv.DictReader(file):
            pose = int(row["pose"])
            modes.setdefault(row["mode"], []).append(
                (pose, float(row["frame_ms"]), float(row["occlusion_ms"])))
            phases[pose] = row["phase"]
    return modes, phases


def shade_phases(axes, phases):
    poses = sorted(phases)
    start = poses[0]
    for i, pose in enumerate(poses):
        last = i + 1 == len(poses)
        if last or phases[poses[i + 1]] != phases[pose]:
            name = phases[pose]
            axes.axvspan(start - 0.5, pose + 0.5, color=PHASE_SHADES.get(name, "#eeeeee"), zorder=0)
            axes.text((start + pose) / 2, 1.01, name, transform=axes.get_xaxis_transform(),
                      ha="center", va="bottom", fontsize=10)
            if not last:
                start = poses[i + 1]


def plot(modes, phases, column, label, title, out):
    figure, axes = plt.subplots(figsize=(8, 4.5), dpi=100)
    shade_phases(axes, phases)
    for index, (mode, rows) in enumerate(modes.items()):
        values = [(pose, times[column]) for pose, *times in rows]
        if column == 1 and all(value <= 0.05 for _, value in values):
            continue  # no visibility pass of its own (all, frustum)
        axes.plot([p for p, _ in values], [v for _, v in values], label=mode, linewidth=1.4,
                  color=f"C{index}")  # the same colour for a mode in every plot
    axes.set_yscale("log")
    axes.yaxis.set_major_locator(ticker.LogLocator(subs=(1.0, 2.0, 5.0)))
    axes.yaxis.set_major_formatter(ticker.FuncFormatter(lambda value, _: f"{value:g}"))
    axes.yaxis.set_minor_formatter(ticker.NullFormatter())
    axes.set_xlabel("pose along the path")
    axes.set_ylabel(label)
    axes.set_xlim(min(phases) - 0.5, max(phases) + 0.5)
    axes.grid(True, which="both", axis="y", alpha=0.3)
    axes.legend(loc="upper left", fontsize=9, ncol=len(modes))
    if title:
        axes.set_title(title, pad=18, fontsize=11)
    figure.tight_layout()
    figure.savefig(out)
    plt.close(figure)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("csv")
    parser.add_argument("--frame", required=True, help="PNG of the frame time per pose")
    parser.add_argument("--occlusion", help="PNG of the visibility step's time per pose")
    parser.add_argument("--title", default="")
    options = parser.parse_args()
    try:
        modes, phases = read_frames(options.csv)
    except (OSError, KeyError, ValueError) as error:
        print(f"plot_bench: {options.csv}: cannot read the frames: {error}", file=sys.stderr)
        return 1
    if not modes:
        print(f"plot_bench: {options.csv}: no frames", file=sys.stderr)
        return 1
    plot(modes, phases, 0, "frame time (ms)", options.title, options.frame)
    if options.occlusion:
        plot(modes, phases, 1, "visibility step (ms)", options.title, options.occlusion)
    return 0


if __name__ == "__main__":
    sys.exit(main())
