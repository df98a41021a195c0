"""tools/scripts/layers on small trees: what it lets through and what it
reports as an upward include or a circle."""

import os
import subprocess
import sys
import tempfile
import unittest

LAYERS = sys.argv.pop(1)


def run(files):
    """(exit status, output) of the checker on a tree of {path: includes}."""
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            full = os.path.join(root, "src", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as file:
                file.writelines(f'#include "{target}"\n' for target in includes)
        done = subprocess.run([sys.executable, LAYERS, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class Layers(unittest.TestCase):
    def test_includes_that_keep_the_order_pass(self):
        status, out = run({
            "gfx/d3d9.h": [],
            "platform/gl/gl_device.cpp": ["gfx/d3d9.h", "platform/sdl/sdl_window.h"],
            "platform/sdl/sdl_window.h": ["gfx/d3d9.h"],
            "scene/scene.h": ["gfx/d3d9.h", "camera/camera.h"],
            "camera/camera.h": [],
            "app/main.cpp": ["frame/frame.h", "scene/scene.h"],
            "frame/frame.h": ["panel/debug_panel.h", "occlusion/occlusion.h"],
            "panel/debug_panel.h": ["view/view_modes.h"],
            "view/view_modes.h": ["render/detail_choice.h"],
            "render/detail_choice.h": [],
            "occlusion/occlusion.h": [],
        })
        self.assertEqual(status, 0, out)
        self.assertIn("upward includes: 0", out)

    def test_each_kind_of_wrong_include_is_named(self):
        cases = [
            ("a lower system folder including a higher one",
             {"occlusion/pass.cpp": ["render/frame.h"], "render/frame.h": []},
             "occlusion/pass.cpp -> render/frame.h"),
            ("the view modes calling the panel",
             {"view/view_modes.cpp": ["panel/debug_panel.h"], "panel/debug_panel.h": []},
             "view/view_modes.cpp -> panel/debug_panel.h"),
            ("gfx including the system",
             {"gfx/device.cpp": ["app/lifecycle.h"], "app/lifecycle.h": []},
             "gfx/device.cpp -> app/lifecycle.h"),
            ("the platform including the system",
             {"platform/sdl/window.h": ["app/window.h"], "app/window.h": []},
             "platform/sdl/window.h -> app/window.h"),
            ("the system including the platform",
             {"app/main.cpp": ["platform/gl/gl_device.h"], "platform/gl/gl_device.h": []},
             "app/main.cpp -> platform/gl/gl_device.h"),
        ]
        for what, files, line in cases:
            with self.subTest(what):
                status, out = run(files)
                self.assertEqual(status, 1, out)
                self.assertIn("upward includes: 1", out)
                self.assertIn(line, out)

    def test_circles_between_folders_fail_and_between_modules_are_listed(self):
        status, out = run({"platform/gl/a.cpp": ["platform/sdl/b.h"],
                           "platform/sdl/b.h": ["platform/gl/a.h"], "platform/gl/a.h": []})
        self.assertEqual(status, 1, out)
        self.assertIn("folder circles: platform/gl platform/sdl", out)
        status, out = run({"render/a.cpp": ["render/b.h"], "render/b.cpp": ["render/a.h"],
                           "render/a.h": [], "render/b.h": []})
        self.assertEqual(status, 0, out)
        self.assertIn("module circles: render/a render/b", out)


if __name__ == "__main__":
    unittest.main()
