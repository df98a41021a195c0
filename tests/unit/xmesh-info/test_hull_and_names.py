"""xmesh-info --hull on our real meshes and on what cannot have a hull, and
--check on texture names as exporters write them: which file each one was
read from, and when it was found by its last component."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv.pop(1)
SOURCE = sys.argv.pop(1)
MATERIALS = os.path.join(SOURCE, "Materials")

FLAT = ("xof 0303txt 0032\nMesh flat {\n 4;\n 0;0;0;,\n 1;0;0;,\n 1;1;0;,\n 0;1;0;;\n"
        " 1;\n 4;0,1,2,3;;\n}\n")


def run(*arguments):
    return subprocess.run([TOOL, *arguments], capture_output=True, text=True, timeout=60)


def report(path):
    result = run("--json", path)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


class Hull(unittest.TestCase):
    def test_writes_a_hull_the_reader_reads_round_each_real_mesh(self):
        meshes = [os.path.join(MATERIALS, "tree.x"), os.path.join(MATERIALS, "terrain.x"),
                  os.path.join(SOURCE, "docs", "broadleaf", "broadleaf.x")]
        with tempfile.TemporaryDirectory() as folder:
            for mesh in meshes:
                with self.subTest(mesh=os.path.basename(mesh)):
                    out = os.path.join(folder, "hull.x")
                    result = run("--hull", out, mesh)
                    self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
                    hull, model = report(out), report(mesh)
                    self.assertLessEqual(hull["triangles"], 128)
                    self.assertGreaterEqual(hull["triangles"], 4)
                    self.assertEqual((hull["materials"], hull["textures"]), (1, [None]))
                    # Its box holds the model's, and barely exceeds it.
                    for low, high, model_low, model_high in zip(
                            hull["bounds"]["min"], hull["bounds"]["max"],
                            model["bounds"]["min"], model["bounds"]["max"]):
                        size = model_high - model_low
                        self.assertLessEqual(low, model_low)
                        self.assertGreaterEqual(high, model_high)
                        self.assertLess(model_low - low, 0.002 * size + 0.01)
                        self.assertLess(high - model_high, 0.002 * size + 0.01)
                    self.assertEqual(os.listdir(folder), ["hull.x"], "a temporary file left")

    def test_what_has_no_hull_fails_with_one_line_and_keeps_the_old_file(self):
        with tempfile.TemporaryDirectory() as folder:
            flat = os.path.join(folder, "flat.x")
            with open(flat, "w") as file:
                file.write(FLAT)
            out = os.path.join(folder, "hull.x")
            with open(out, "w") as file:
                file.write("old")
            tree = os.path.join(MATERIALS, "tree.x")
            cases = [
                ("a flat mesh", [out, flat], "flat.x: no bounding hull: all vertices lie in one plane or one point"),
                ("a missing mesh", [out, os.path.join(folder, "none.x")], "none.x: cannot open"),
                ("an output folder that does not exist",
                 [os.path.join(folder, "no", "hull.x"), tree], "hull.x: cannot create a temporary file beside it"),
            ]
            for what, arguments, says in cases:
                with self.subTest(case=what):
                    result = run("--hull", *arguments)
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                    self.assertIn(says, result.stderr)
                    with open(out) as file:
                        self.assertEqual(file.read(), "old")

    def test_bad_command_lines_exit_2(self):
        tree = os.path.join(MATERIALS, "tree.x")
        for arguments in (["--hull"], ["--hull", "out.x"], ["--hull", "out.x", tree, tree],
                          ["--json", "--hull", "out.x", tree]):
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn("xmesh-info: ", result.stderr)


class TextureNames(unittest.TestCase):
    # (the name in the material, where the file is below the mesh's folder or
    # None, what --check says after the name)
    CASES = [
        ("bark.jpg", "bark.jpg", "{folder}/bark.jpg, 256x256"),
        ("Textures\\\\Bark.JPG", "textures/bark.jpg", "{folder}/textures/bark.jpg, 256x256"),
        ("C:\\\\code\\\\x\\\\bark.jpg", "bark.jpg",
         "{folder}/bark.jpg (by its last component: the name as written finds no file), 256x256"),
        ("D:/Art/NEEDLES.PNG", "needles.png",
         "{folder}/needles.png (by its last component: the name as written finds no file), 256x256"),
        ("C:\\\\code\\\\x\\\\gone.jpg", None, "fails: {folder}/C:/code/x/gone.jpg: cannot open"),
    ]

    def test_check_says_which_file_each_name_was_read_from(self):
        for name, place, says in self.CASES:
            with self.subTest(name=name), tempfile.TemporaryDirectory() as folder:
                if place:
                    os.makedirs(os.path.dirname(os.path.join(folder, place)), exist_ok=True)
                    shutil.copy(os.path.join(MATERIALS, os.path.basename(place)),
                                os.path.join(folder, place))
                mesh = os.path.join(folder, "model.x")
                with open(mesh, "w") as file:
                    file.write("xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n"
                               " 1;\n 3;0,1,2;;\n MeshMaterialList {\n  1; 1; 0;;\n"
                               "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;;\n"
                               f'   TextureFilename {{ "{name}"; }} }}\n }}\n}}\n')
                result = run("--check", mesh)
                self.assertEqual(result.returncode, 0 if place else 1, result.stdout)
                shown = name.replace("\\\\", "\\")
                self.assertIn(f'"{shown}": ' + says.format(folder=folder), result.stdout)


if __name__ == "__main__":
    unittest.main()
