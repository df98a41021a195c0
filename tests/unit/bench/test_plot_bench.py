#!/usr/bin/python3
"""plot_bench.py on a small CSV in the benchmark's form: the loop's plot
first, every plot titled with the run from the CSV's first line, and the
counts' axes in whole numbers. The figures are caught as they are saved."""

import os
import sys
import tempfile
import unittest

import matplotlib

matplotlib.use("Agg")
from matplotlib.figure import Figure  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "bench"))
import plot_bench  # noqa: E402

RUN = ('# {"trees": 3000, "poses": 4, "cpus": 15, "commit": "abc1234", "version": "1.1", '
       '"date": "2027-01-02T03:04:05Z", "seed": 1, "renderer": "llvmpipe"}\n')
NAMES = ("mode,pose,phase,x,y,z,pitch,yaw,loop_ms,frame_ms,camera_ms,occlusion_ms,scene_ms,"
         "overlay_ms,present_ms,trees,vertices,queries,popping,needless,missing,box_tests_ms,"
         "set_up_ms,drawing_ms,tests_ms\n")


def row(mode, pose, loop, frame, needless, missing):
    phase = "walk" if pose < 2 else "flight"
    return (f"{mode},{pose},{phase},0,10,0,0,0,{loop},{frame},0.1,2.5,5,1,0.2,14,1000,300,"
            f"0.001,{needless},{missing},,,,\n")


class Plots(unittest.TestCase):
    def plot(self, *arguments):
        """The figures plot_bench.py saves, in order, with their files' names."""
        saved = []
        original = Figure.savefig

        def catch(figure, out, *rest, **named):
            figure.canvas.draw()  # ticks are placed at drawing
            saved.append((os.path.basename(out).split("-")[-1], figure))
            original(figure, out, *rest, **named)

        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "run.csv")
            with open(path, "w") as file:
                file.write(RUN + NAMES)
                for pose, missing in enumerate((0, 1, 1, 0)):
                    file.write(row("queries", pose, 10 + pose, 20 + pose, 0, 0))
                    file.write(row("async", pose, 8 + pose, 30 + pose, 2 * missing, missing))
            Figure.savefig = catch
            try:
                sys.argv = ["plot_bench.py", path, *arguments]
                self.assertEqual(plot_bench.main(), 0)
            finally:
                Figure.savefig = original
        return saved

    def test_the_loop_leads_and_every_plot_names_the_run(self):
        saved = self.plot("--title", "dense forest")
        self.assertEqual([name for name, _ in saved],
                         ["loop.png", "frame.png", "occlusion.png", "distribution.png",
                          "culling.png"])
        for name, figure in saved:
            title = figure._suptitle.get_text()
            for part in ("dense forest", "3,000 trees", "15 processors", "commit abc1234",
                         "2027-01-02T03:04:05Z"):
                self.assertIn(part, title, name)
        loop = saved[0][1].axes[0]
        self.assertEqual([list(line.get_ydata()) for line in loop.get_lines()],
                         [[10, 11, 12, 13], [8, 9, 10, 11]])
        labels = [text.get_text() for text in saved[3][1].axes[0].get_legend().get_texts()]
        self.assertEqual(labels, ["queries loop", "async loop", "queries frame", "async frame"])

    def test_counts_have_whole_number_ticks(self):
        culling = self.plot()[-1][1]
        for axes in culling.axes[1:]:  # needless, missing
            ticks = [tick for tick in axes.get_yticks() if axes.get_ylim()[0] <= tick
                     <= axes.get_ylim()[1]]
            self.assertTrue(ticks)
            self.assertTrue(all(float(tick).is_integer() for tick in ticks), ticks)
        poses = [tick for tick in culling.axes[-1].get_xticks() if -0.5 <= tick <= 3.5]
        self.assertTrue(all(float(tick).is_integer() for tick in poses), poses)


if __name__ == "__main__":
    unittest.main()
