"""occlusion-bench's command line, ended before any frame: --help with the
defaults, --version, and the one line of every refused command line."""

import os
import subprocess
import sys
import tempfile
import unittest

BENCH = sys.argv.pop(1)
FOLDER = tempfile.mkdtemp(prefix="occlusion-bench-options-")
PATHS = {"bad": os.path.join(FOLDER, "bad.txt"), "empty": os.path.join(FOLDER, "empty.txt")}
with open(PATHS["bad"], "w") as f:
    f.write("# a walk\n0,3,0,0,0\n1,2,3\n")
with open(PATHS["empty"], "w") as f:
    f.write("# nothing\n\n")


def run(*arguments):
    # No display: a refused command line must end before the benchmark opens one.
    return subprocess.run([BENCH, *arguments], capture_output=True, text=True, timeout=60,
                          env={"PATH": "/usr/bin:/bin", "DISPLAY": ":nowhere"})


class CommandLine(unittest.TestCase):
    def test_help_shows_each_option_with_its_default_and_version_prints_one_line(self):
        result = run("--help")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        for text in ("--frames N=300 ", "--warmup N=20 ", "--trees N=300 ",
                     "--modes a,b,...=queries,frustum,all,async,chc", "--csv FILE ",
                     "--simd NAME=", "--json FILE ", "--occlusion-size WxH=320x240", "--version ",
                     "plot_bench.py FILE.csv"):
            self.assertIn(text, result.stdout)
        result = run("--version")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertRegex(result.stdout, r"^occlusion-bench \S+\n$")

    def test_a_refused_command_line_is_one_line_and_status_2(self):
        for arguments, says in (
                (["--frames", "5", "stray"], 'unexpected argument "stray"'),
                (["--fast"], 'unknown option "--fast"'),
                (["-h"], 'unknown option "-h"'),
                (["--frames"], "--frames needs a value"),
                (["--csv"], "--csv needs a value"),
                (["--occlusion-size", "0x1"], '--occlusion-size "0x1": not WxH, each from 1 to 4096'),
                (["--version=1"], "--version takes no value"),
                (["--frames", "0"], '--frames "0": not a whole number from 1 to 1000000'),
                (["--frames=1000001"], '--frames "1000001": not a whole number'),
                (["--warmup", "-1"], '--warmup "-1": not a whole number from 0 to 1000000'),
                (["--trees", "3x"], '--trees "3x": not a whole number from 0 to 1000000'),
                (["--modes", "queries,fast"],
                 '--modes "queries,fast": not a list of strategies from queries,'),
                (["--modes", "queries,"], '--modes "queries,": not a list'),
                (["--modes="], "--modes needs a value"),
                (["--simd", "nonsense"], '--simd "nonsense": not one of the SIMD targets here, '),
                (["--simd"], "--simd needs a value"),
                (["--camera", "1,2"], '--camera "1,2": not five numbers X,Y,Z,YAW,PITCH'),
                (["--path", "p.txt", "--camera", "0,0,0,0,0"], "--path and --camera go one at a time"),
                (["--path", "nowhere.txt"], "--path nowhere.txt: cannot open the path file"),
                (["--path", FOLDER], "--path " + FOLDER + ": cannot open the path file: not a regular file"),
                (["--path", PATHS["bad"]], "--path " + PATHS["bad"] + ":3: not a pose X,Y,Z,YAW,PITCH: '1,2,3'"),
                (["--path", PATHS["empty"]], "--path " + PATHS["empty"] + ": no pose in the path file"),
                (["--scene", "a.scene", "--trees", "5"],
                 "--scene and --trees go one at a time: the scene file places the objects"),
                (["--scene", "a.scene", "--tree", "t.x"], "--scene and --tree go one at a time"),
                (["--scene="], "--scene needs a value")):
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertTrue(result.stderr.startswith("occlusion-bench: " + says),
                                result.stderr)
                self.assertTrue(result.stderr.endswith(" (see --help)\n"), result.stderr)


if __name__ == "__main__":
    try:
        unittest.main(verbosity=2)
    finally:
        for path in PATHS.values():
            os.remove(path)
        os.rmdir(FOLDER)
