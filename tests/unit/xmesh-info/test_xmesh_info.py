"""xmesh-info on our four meshes: the JSON line of each (and of a file that
fails), the texture check on them and on a copy with a missing and an
undecodable texture, --help, --version and refused command lines."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = sys.argv.pop(1)
MATERIALS = sys.argv.pop(1)


def run(*arguments):
    return subprocess.run([TOOL, *arguments], capture_output=True, text=True, timeout=60)


class Json(unittest.TestCase):
    # What the generator writes: counts, subsets and textures, exact bounds.
    EXPECTED = {
        "skybox.x": dict(vertices=24, triangles=12, materials=6, subsets=[2] * 6,
                         textures=["sky_front.png", "sky_right.png", "sky_back.png",
                                   "sky_left.png", "sky_top.png", "sky_bottom.png"],
                         normals=False, texcoords=True, colors=False,
                         bounds={"min": [-500, -500, -500], "max": [500, 500, 500]}),
        "terrain.x": dict(vertices=10201, triangles=20000, materials=1, subsets=[20000],
                          textures=["grass.png"], normals=False, texcoords=True, colors=True),
        "tree.x": dict(vertices=1507, triangles=2120, materials=2, subsets=[120, 2000],
                       textures=["bark.jpg", "needles.png"], normals=False, texcoords=True,
                       colors=True, bounds={"min": [-8, -12, -8], "max": [8, 18, 8]}),
        "tree_bounding.x": dict(vertices=89, triangles=154, materials=1, subsets=[154],
                                textures=["bounding.bmp"], normals=False, texcoords=True,
                                colors=True),
    }

    def test_one_line_per_mesh_with_what_the_reader_made(self):
        files = [os.path.join(MATERIALS, name) for name in self.EXPECTED]
        result = run("--json", *files)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), len(files))
        for line, (name, expected) in zip(lines, self.EXPECTED.items()):
            with self.subTest(mesh=name):
                report = json.loads(line)
                self.assertEqual(report["file"], os.path.join(MATERIALS, name))
                for key, value in expected.items():
                    self.assertEqual(report[key], value, key)
                self.assertEqual(sum(report["subsets"]), report["triangles"])
                low, high = report["bounds"]["min"], report["bounds"]["max"]
                self.assertTrue(all(a < b for a, b in zip(low, high)))

    def test_a_material_without_texture_is_null_and_bad_files_fail(self):
        with tempfile.TemporaryDirectory() as folder:
            plain = os.path.join(folder, "plain.x")
            with open(plain, "w") as file:
                file.write("xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n"
                           " 1;\n 3;0,1,2;;\n MeshMaterialList {\n  1; 1; 0;;\n"
                           "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n }\n}\n")
            result = run("--json", plain)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(json.loads(result.stdout)["textures"], [None])
            # A file that fails still has its line, with the reader's error,
            # and the files after it are reported.
            missing = os.path.join(folder, "none.x")
            result = run("--json", missing, plain)
            self.assertEqual(result.returncode, 1)
            self.assertIn("none.x: cannot open", result.stderr)
            failed, read = [json.loads(line) for line in result.stdout.splitlines()]
            self.assertEqual(failed, {"file": missing,
                                      "error": result.stderr.splitlines()[0]})
            self.assertEqual(read["file"], plain)

    def test_a_mesh_past_the_limits_is_refused_as_the_program_refuses_it(self):
        # One small mesh placed by its frame 6,000,000 times: 18 million
        # vertices from 30 kB, refused before anything is built.
        with tempfile.TemporaryDirectory() as folder:
            placed = os.path.join(folder, "placed.x")
            with open(placed, "w") as file:
                file.write("xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n"
                           " 1;\n 3;0,1,2;;\n}\nFrame f {\n" + "{m}" * 6_000_000 + "\n}\n")
            result = run("--json", placed)
            self.assertEqual(result.returncode, 1)
            says = (placed + ": the mesh would have 18000000 vertices and 6000000 triangles, "
                    "more than the 16777216 of each a mesh may have")
            self.assertEqual(result.stderr, says + "\n")
            self.assertEqual(json.loads(result.stdout), {"file": placed, "error": says})

    def test_counts_of_one_are_singular(self):
        with tempfile.TemporaryDirectory() as folder:
            plain = os.path.join(folder, "one.x")
            with open(plain, "w") as file:
                file.write("xof 0303txt 0032\nMesh m {\n 3;\n 0;0;0;,\n 1;0;0;,\n 0;1;0;;\n"
                           " 1;\n 3;0,1,2;;\n MeshMaterialList {\n  1; 1; 0;;\n"
                           "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n }\n}\n")
            result = run(plain)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn(", 3 vertices, 1 triangle, 1 subset\n", result.stdout)
            self.assertIn("subset 0: 1 triangle from index 0;", result.stdout)


class Check(unittest.TestCase):
    def test_our_meshes_load(self):
        result = run("--check", *(os.path.join(MATERIALS, name) for name in Json.EXPECTED))
        self.assertEqual((result.returncode, result.stderr), (0, ""), result.stdout)
        self.assertIn('"bark.jpg": ' + os.path.join(MATERIALS, "bark.jpg") +
                      ", 256x256, X8R8G8B8, 9 mip levels", result.stdout)

    def test_names_a_missing_and_an_undecodable_texture_and_exits_1(self):
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "Models")
            shutil.copytree(MATERIALS, copy)
            os.remove(os.path.join(copy, "bark.jpg"))
            with open(os.path.join(copy, "needles.png"), "wb") as file:
                file.write(b"\x89PNG\r\n\x1a\n not really")
            # Found through a backslash path in another letter case, as the program finds it.
            result = run("--check", os.path.join(copy, "tree.x"), copy + "\\TERRAIN.X")
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            lines = result.stdout.splitlines()
            bark = next(line for line in lines if '"bark.jpg"' in line)
            self.assertIn("fails: " + os.path.join(copy, "bark.jpg") + ": cannot open", bark)
            needles = next(line for line in lines if '"needles.png"' in line)
            self.assertIn("fails: " + os.path.join(copy, "needles.png") +
                          ": not an image (libpng: ", needles)
            grass = next(line for line in lines if '"grass.png"' in line)
            self.assertIn("512x512, X8R8G8B8", grass)

    def test_a_texture_cut_short_fails(self):
        with tempfile.TemporaryDirectory() as folder:
            copy = os.path.join(folder, "Models")
            shutil.copytree(MATERIALS, copy)
            bark = os.path.join(copy, "bark.jpg")
            os.truncate(bark, os.path.getsize(bark) // 2)
            result = run("--check", os.path.join(copy, "tree.x"))
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            line = next(line for line in result.stdout.splitlines() if '"bark.jpg"' in line)
            self.assertIn("fails: " + bark + ": not an image (libjpeg: Premature end of JPEG file)",
                          line)


class CommandLine(unittest.TestCase):
    def test_help_and_version(self):
        result = run("--help")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        for option in ("--json", "--check", "--help", "--version", "FILE.x"):
            self.assertIn(option, result.stdout)
        result = run("--version")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertRegex(result.stdout, r"^xmesh-info \S+\n$")

    def test_a_refused_command_line_is_one_line_and_status_2(self):
        for arguments, says in (
                (["--jsno", "x.x"], 'unknown option "--jsno"'),
                ([], "no file"),
                (["--json", "--check", "x.x"], "--json and --check go one at a time"),
                (["--json=1", "x.x"], "--json takes no value"),
                (["--version=1"], "--version takes no value")):
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, "")
                self.assertEqual(result.stderr, f"xmesh-info: {says} (see --help)\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
