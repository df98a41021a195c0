"""A tree of one's own in the real program under a private X server: --tree
with a model whose texture names carry another machine's folders, with its
made occluder, with one written by xmesh-info --hull, scaled; what cannot make
a forest ends start-up with one line (status 1 for a file, 2 for an option),
never a window; and the options set to the defaults draw what the program
draws without them."""

import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "scripts"))

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin",
                                                                 "occlusion-culling")
XMESH_INFO = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin",
                                                                    "xmesh-info")
# Imported once the arguments are taken: test_program takes its own.
from xsession import ProgramRun, XSession  # noqa: E402
from test_program import fraction, is_green, is_red, scene_differs  # noqa: E402

BROADLEAF = os.path.join(ROOT, "docs", "broadleaf", "broadleaf.x")
FLAT = ("xof 0303txt 0032\nMesh flat {\n 4;\n 0;0;0;,\n 1;0;0;,\n 1;1;0;,\n 0;1;0;;\n"
        " 1;\n 4;0,1,2,3;;\n}\n")
# Every vertex at one point, where qhull's own words would name its internals.
ONE_POINT = ("xof 0303txt 0032\nMesh point {\n 5;\n 1;2;3;,\n 1;2;3;,\n 1;2;3;,\n 1;2;3;,\n"
             " 1;2;3;;\n 1;\n 5;0,1,2,3,4;;\n}\n")
NO_HULL = "no bounding hull: all vertices lie in one plane or one point: give --tree-bounds"
# One triangle placed by its frame 6,000,000 times: past the 16,777,216
# vertices a mesh may have.
PLACED = ("xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n"
          "Frame f {\n" + "{m}" * 6_000_000 + "\n}\n")


def ball(count):
    """A .X mesh of count vertices on a sphere, all on their hull, in fans."""
    golden = math.pi * (3 - math.sqrt(5))
    points = []
    for i in range(count):
        y = 1 - 2 * (i + 0.5) / count
        r = math.sqrt(1 - y * y)
        points.append("%.5f;%.5f;%.5f;" % (8 * r * math.cos(golden * i), 8 * y + 6,
                                           8 * r * math.sin(golden * i)))
    faces = ",\n".join("3;%d,%d,%d;" % (i, i + 1, i + 2) for i in range(count - 2))
    return (f"xof 0303txt 0032\nMesh ball {{\n {count};\n" + ",\n".join(points) +
            f";\n {count - 2};\n{faces};\n}}\n")


def is_bark(r, g, b):
    """The sample's trunks: brown, red over green over blue."""
    return r > g + 15 and g > b + 10 and r > 60


class OwnTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession()
        # The models the runs are given, each linked into every run's folder.
        cls.folder = tempfile.mkdtemp(prefix="occlusion-own-tree-models-")
        for name, text in (("flat.x", FLAT), ("point.x", ONE_POINT), ("placed.x", PLACED),
                           ("ball.x", ball(70_000))):
            with open(os.path.join(cls.folder, name), "w") as file:
                file.write(text)
        cls.hull = os.path.join(cls.folder, "broadleaf_hull.x")
        subprocess.run([XMESH_INFO, "--hull", cls.hull, BROADLEAF], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()
        shutil.rmtree(cls.folder)

    def run_program(self, arguments, shot=None):
        """(exit status, standard error, the screenshot or None when no
        window was shown)."""
        run = ProgramRun(self.session, PROGRAM, ROOT, arguments, "occlusion-own-tree-",
                         prepare=self.link_models)
        try:
            image = run.shot(shot or "shot") if run.shown() else None
        finally:
            status, errors = run.close()
        return status, errors, image

    def link_models(self, folder):
        for name in os.listdir(self.folder):
            os.symlink(os.path.join(self.folder, name), os.path.join(folder, name))

    def test_a_model_of_ones_own_stands_in_the_forest(self):
        cases = [
            ("made occluder", ["--tree", BROADLEAF]),
            ("occluder from xmesh-info --hull", ["--tree", BROADLEAF, "--tree-bounds", self.hull]),
            ("scaled", ["--tree", BROADLEAF, "--tree-scale", "0.6"]),
        ]
        for what, arguments in cases:
            with self.subTest(case=what):
                status, errors, image = self.run_program(arguments + ["--seed", "7"])
                self.assertEqual((status, errors), (0, ""))
                self.assertIsNotNone(image, "no window")
                self.assertEqual(fraction(image, is_red), 0.0)
                self.assertGreater(fraction(image, is_green), 0.2, "no terrain or crowns")
                # Textures named C:\...\bark.png and D:/.../Leaves.PNG were found:
                # untextured, the trunks would be the material's grey-beige.
                self.assertGreater(fraction(image, is_bark), 0.001, "no textured trunks")

    def test_a_tree_of_more_vertices_than_qhull_is_given_starts(self):
        # Every vertex of 70,000 on the hull: the occluder is cut from support
        # planes, in a fraction of qhull's time.
        status, errors, image = self.run_program(["--tree", "ball.x", "--trees", "30", "--seed", "7"])
        self.assertEqual((status, errors), (0, ""))
        self.assertIsNotNone(image, "no window")
        self.assertEqual(fraction(image, is_red), 0.0)

    def test_the_options_at_their_defaults_draw_the_programs_own_forest(self):
        _, _, plain = self.run_program(["--seed", "7"], "plain")
        _, _, chosen = self.run_program(
            ["--seed", "7", "--tree", "Materials/tree.x",
             "--tree-bounds", "Materials/tree_bounding.x", "--tree-scale", "1"], "chosen")
        self.assertFalse(scene_differs(plain, chosen))

    def test_what_cannot_make_a_forest_ends_start_up_with_one_line(self):
        point = os.path.join(self.folder, "point.x")  # named as the user wrote it, with '/'
        cases = [
            (["--tree", "missing.x"], 1, "missing.x: cannot open: No such file"),
            (["--tree", "flat.x"], 1, "loading the scene failed: flat.x: " + NO_HULL + "\n"),
            (["--tree", point], 1, f"loading the scene failed: {point}: {NO_HULL}\n"),
            (["--tree", "placed.x"], 1, "placed.x: the mesh would have 18000000 vertices and "
             "6000000 triangles, more than the 16777216 of each a mesh may have\n"),
            (["--tree", BROADLEAF, "--tree-bounds", "nowhere/bounds.x"], 1, "bounds.x: cannot open"),
            (["--tree-scale", "0"], 2, '--tree-scale "0": not a number from 0.001 to 1000'),
            (["--tree-scale", "huge"], 2, '--tree-scale "huge"'),
            (["--tree"], 2, "--tree needs a value"),
        ]
        for arguments, expected, says in cases:
            with self.subTest(arguments=arguments):
                status, errors, image = self.run_program(arguments)
                self.assertIsNone(image, "a window appeared")
                self.assertEqual(status, expected, errors)
                self.assertEqual(len(errors.splitlines()), 1, errors)
                self.assertIn(says, errors)


if __name__ == "__main__":
    unittest.main()
