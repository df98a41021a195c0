"""A scene of one's own in the real program under a private X server: the
sample town from its scene file, the camera's path recorded with R and read
back by occlusion-benchmark along it, and a scene file that cannot be loaded
ending start-up with one line."""

import csv
import os
import subprocess
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "scripts"))

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin",
                                                                 "occlusion-culling")
BENCH = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin",
                                                               "occlusion-bench")
# Imported once the arguments are taken: test_program takes its own.
from xsession import ProgramRun, XSession  # noqa: E402
from test_program import fraction, is_sky  # noqa: E402

TOWN = ["--scene", "Materials/town.scene", "--camera", "0,3,-110,0,0"]


def is_roof(r, g, b):
    """The houses' roofs: a tile red, far redder than anything of the forest."""
    return r > g + 50 and r > b + 50 and 60 < r < 230


def poses(path):
    with open(path) as file:
        return [tuple(float(v) for v in line.split(",")) for line in file if line.strip()]


class OwnScene(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession()

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def test_the_town_is_drawn_and_a_recorded_path_is_benchmarked_along_its_poses(self):
        run = ProgramRun(self.session, PROGRAM, ROOT, TOWN, "occlusion-scene-")
        try:
            run.show()
            image = run.shot("street")
            self.assertGreater(fraction(image, is_roof), 0.001, "no roofs down the street")
            self.assertGreater(fraction(image, is_sky), 0.05, "no sky above the street")
            run.press("r")
            run.hold("w", 1.5)
            run.press("r")
            path = os.path.join(run.folder, "path-1.txt")
            recorded = poses(path)
            self.assertGreater(len(recorded), 3)
            # Walking north down the street at the starting height and heading.
            self.assertEqual({p[0] for p in recorded}, {0.0})
            self.assertEqual({p[1] for p in recorded}, {3.0})
            self.assertGreater(recorded[-1][2], recorded[0][2])
            # A second recording goes to a file of its own.
            run.press("r", "r")
            self.assertTrue(os.path.exists(os.path.join(run.folder, "path-2.txt")))
            out = os.path.join(run.folder, "frames.csv")
            bench = subprocess.run(
                [BENCH, "--scene", "Materials/town.scene", "--path", path, "--modes", "all",
                 "--warmup", "0", "--csv", out],
                cwd=run.folder, capture_output=True, text=True, timeout=300,
                env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))
            self.assertEqual(bench.returncode, 0, bench.stderr)
            self.assertIn("path " + path, bench.stdout)
            with open(out) as file:  # the first line, "# {...}", is the run
                rows = list(csv.DictReader(line for line in file if not line.startswith("#")))
            self.assertEqual(len(rows), len(recorded))
            for row, pose in zip(rows, recorded):
                measured = tuple(float(row[k]) for k in ("x", "y", "z", "yaw", "pitch"))
                for a, b in zip(measured, pose):
                    self.assertAlmostEqual(a, b, places=3)
                self.assertEqual(row["phase"], "own")
        finally:
            run.close()

    def test_a_scene_that_cannot_be_loaded_ends_start_up_with_one_line(self):
        def write_bad_scene(folder):
            with open(os.path.join(folder, "bad.scene"), "w") as file:
                file.write("sky none\nobject house.x at 1 2 colour red\n")

        cases = [
            (["--scene", "bad.scene"], 1,
             "bad.scene:2: unknown option 'colour' (yaw, scale, occluder)"),
            (["--scene", "nowhere.scene"], 1, "nowhere.scene: cannot open the scene file"),
            (["--scene", "bad.scene", "--trees", "5"], 2,
             "--scene and --trees go one at a time: the scene file places the objects"),
        ]
        for arguments, expected, says in cases:
            with self.subTest(arguments=arguments):
                run = ProgramRun(self.session, PROGRAM, ROOT, arguments, "occlusion-scene-",
                                 prepare=write_bad_scene)
                try:
                    self.assertFalse(run.shown(), "a window appeared")
                finally:
                    status, errors = run.close()
                self.assertEqual(status, expected, errors)
                self.assertEqual(len(errors.splitlines()), 1, errors)
                self.assertIn(says, errors)


if __name__ == "__main__":
    unittest.main()
