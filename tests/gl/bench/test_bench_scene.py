"""occlusion-bench on a scene of one's own: the sample town along its street
path, where every strategy but async (which answers a frame late) keeps every
object the reference keeps, and one pose given with --camera."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

BENCH = sys.argv.pop(1)
ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
TOWN = ["--scene", "Materials/town.scene"]


def run(*arguments):
    with tempfile.TemporaryDirectory() as folder:
        summary = os.path.join(folder, "summary.json")
        result = subprocess.run([BENCH, *arguments, "--warmup", "1", "--json", summary], cwd=ROOT,
                                capture_output=True, text=True, timeout=600,
                                env=dict(os.environ, SDL_VIDEODRIVER="offscreen"))
        if result.returncode != 0:
            raise AssertionError(result.stderr)
        with open(summary) as file:
            return result.stdout, json.load(file)


class OwnScene(unittest.TestCase):
    def test_along_the_towns_street_no_strategy_but_async_misses_an_object(self):
        table, summary = run(*TOWN, "--path", "Materials/town_path.txt", "--frames", "8")
        self.assertEqual((summary["scene"], summary["path"]),
                         ("Materials/town.scene", "Materials/town_path.txt"))
        self.assertEqual((summary["trees"], summary["frames"]), (704, 8))
        self.assertIn("\nscene Materials/town.scene\npath Materials/town_path.txt\n704 objects, 8 poses",
                      table)
        for mode, figures in summary["modes"].items():
            with self.subTest(mode=mode):
                if mode != "async":
                    self.assertEqual(figures["missing_trees"]["max"], 0)
                # Down a street lined with houses, most of the town is hidden.
                if mode in ("queries", "software", "chc"):
                    self.assertLess(figures["trees"]["max"], 704 / 4)
        self.assertEqual(summary["modes"]["all"]["trees"]["max"], 704)

    def test_one_pose_with_camera(self):
        _, summary = run(*TOWN, "--camera", "0,3,-110,0,0", "--modes", "queries,all")
        self.assertEqual((summary["frames"], summary["path"]), (1, "--camera"))
        self.assertLess(summary["modes"]["queries"]["trees"]["max"], 704 / 4)


if __name__ == "__main__":
    unittest.main(verbosity=2)
