"""The keys and options beyond the described program, on the real program under a
private X server with a window manager, driven with real key events: a seed
reproduces the view, C cycles the visibility strategy, B shows the occlusion
buffer, F freezes the culling camera, H shows the help, O
turns the levels of detail on; the command line ends
before any window for --help, --version and bad arguments."""

import contextlib
import os
import re
import subprocess
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "scripts"))

from xsession import (EFFECT_SECONDS, ProgramRun, XSession, help_shown, read_image, region,  # noqa: E402
                      wait_until)

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin",
                                                                 "occlusion-culling")
# A forest whose first view has trees behind the overlay's top-left corner, so
# that no sky there could pass for white text.
SEED = ["--seed", "7"]
# Rows of the overlay's statistics, 13 pixels a line from y 10: the vertex
# and object counts, and the line under them that only a view mode shows.
COUNT_LINES = (10, 36, 260, 62)
MODE_LINE = (10, 62, 400, 76)
MODE_NAME = (10, 62, 80, 76)  # "Culling: " and the first letters of the name, not the time
# Past the end of "Culling: <name>, pass <time> ms (GPU)": only a longer line,
# as ", levels of detail (1 px)" makes it, reaches here.
MODE_LINE_TAIL = (300, 62, 480, 76)
INSET = (320, 240, 10)  # width, height, margin from the right and bottom edges


def fraction(image, test, box=None):
    width, height, data = image
    x0, y0, x1, y1 = box or (0, 0, width, height)
    hits = total = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            offset = 3 * (y * width + x)
            total += 1
            hits += test(*data[offset:offset + 3])
    return hits / total


def text_pixels(image, box):
    """The cores of the statistics' glyphs in box: white at alpha 245 keeps every
    channel at 245 or more over any background, which grass, trees and the frustum's
    magenta lines do not reach."""
    width, _, data = image
    x0, y0, x1, y1 = box
    return {(x, y) for y in range(y0, y1) for x in range(x0, x1)
            if min(data[3 * (y * width + x):3 * (y * width + x) + 3]) >= 245}


def scene_differs(a, b):
    """Whether two screenshots differ below the overlay's top-left block."""
    width, height, _ = a
    return region(a, (0, 100, width, height - 80)) != region(b, (0, 100, width, height - 80))


def is_white(r, g, b):
    return r > 200 and g > 200 and b > 200


def is_magenta(r, g, b):
    return r > 200 and b > 200 and g < 60


def is_green(r, g, b):
    return g > r and g > b


def is_sky(r, g, b):
    return b > 150 and b >= r


def is_red(r, g, b):
    return r > 240 and g < 20 and b < 20


def strategies():
    """The strategy names in the order C cycles them, as --help lists them."""
    usage = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True, check=True).stdout
    names = re.search(r"--strategy NAME.*?:\n\s+(.+)\n", usage).group(1)
    return [name.strip() for name in names.split(",")]


class LiveKeys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession()
        cls.strategies = strategies()

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    @contextlib.contextmanager
    def running(self, *arguments):
        """One program at a time, once its window shows: the window found is
        always its own."""
        program = ProgramRun(self.session, PROGRAM, ROOT, arguments, "occlusion-keys-")
        try:
            yield program.show()
        finally:
            status, errors = program.close()
        self.assertEqual(status, 0, errors)
        self.assertEqual(errors, "")

    def assertSameRegion(self, a, b, box, message):
        self.assertTrue(region(a, box) == region(b, box), message)

    def assertOtherRegion(self, a, b, box, message):
        self.assertTrue(region(a, box) != region(b, box), message)

    def test_a_seed_gives_the_same_view_twice_and_another_seed_another(self):
        views = []
        for seed in ("7", "7", "8"):
            with self.running("--seed", seed) as program:
                views.append(program.shot("seed-" + seed))
        self.assertFalse(scene_differs(views[0], views[1]), "the same seed gave another view")
        self.assertTrue(scene_differs(views[0], views[2]), "another seed gave the same view")

    def test_c_cycles_the_strategies_and_each_draws_what_it_implies(self):
        # What each strategy draws at the start pose, from a start with it.
        starts = {}
        for name in self.strategies:
            with self.running(*SEED, "--strategy", name) as program:
                starts[name] = program.shot("start-" + name)
        self.assertOtherRegion(starts["queries"], starts["all"], COUNT_LINES,
                               "culling drew every tree")
        with self.running(*SEED) as program:
            untouched = program.shot("untouched")
            self.assertSameRegion(untouched, starts["queries"], COUNT_LINES,
                                  "the untouched program drew other counts")
            self.assertEqual(fraction(untouched, is_white, MODE_LINE), 0.0,
                             "a fifth line with no mode on")
            for name in self.strategies[1:] + self.strategies[:1]:
                with self.subTest(strategy=name):
                    image = program.press_until(
                        "c", "cycled-" + name,
                        lambda image, start=starts[name]: all(
                            region(image, box) == region(start, box)
                            for box in (COUNT_LINES, MODE_NAME)),
                        f"C reaching {name}: its counts, and its name on the mode's line")
                    shows_line = fraction(image, is_white, MODE_LINE) > 0.01
                    self.assertEqual(shows_line, name != "queries")

    def test_h_shows_the_help_and_hides_it_again(self):
        with self.running(*SEED) as program:
            before = program.shot("before-help")
            self.assertFalse(help_shown(before))
            shown = program.press_until("h", "help", help_shown, "the help block shown by H")
            self.assertGreater(fraction(shown, is_white, MODE_LINE), 0.01, "no line for the mode")
            hidden = program.press_until("h", "help-hidden", lambda image: not help_shown(image),
                                         "the help block hidden by H again")
        self.assertSameRegion(hidden, before, MODE_LINE, "the mode's line stays")

    @staticmethod
    def saved_buffer(program):
        """Holds M until buffer.bmp is written; the buffer, read once the
        program has seen M let go."""
        path = os.path.join(program.folder, "buffer.bmp")
        program.hold_until("m", lambda: os.path.exists(path), "buffer.bmp written while M is held")
        program.sync()
        return read_image(path)

    def test_o_turns_the_levels_of_detail_on_and_off_as_the_mode_line_names_them(self):
        with self.running(*SEED, "--lod") as program:
            started = program.shot("lod-started")
        self.assertGreater(fraction(started, is_white, MODE_LINE_TAIL), 0.01,
                           "--lod: the mode line does not name the levels")
        with self.running(*SEED) as program:
            before = program.shot("before-lod")
            program.press("o")
            on = program.shot("lod-on")
            program.press("o")
            off = program.shot("lod-off")
        self.assertEqual(fraction(before, is_white, MODE_LINE), 0.0, "a mode line before O")
        self.assertGreater(fraction(on, is_white, MODE_LINE_TAIL), 0.01,
                           "O: the mode line does not name the levels")
        self.assertEqual(fraction(off, is_white, MODE_LINE), 0.0, "the mode line stays after O again")

    def test_b_shows_the_occlusion_buffer_as_buffer_bmp_holds_it(self):
        with self.running(*SEED) as program:
            program.press("b")
            saved = self.saved_buffer(program)
            screen = program.shot("inset")
            program.press("b")
            hidden = program.shot("no-inset")
        width, height, _ = screen
        inset_width, inset_height, margin = INSET
        left, top = width - margin - inset_width, height - margin - inset_height
        same = grey = 0
        for y in range(inset_height):
            for x in range(inset_width):
                offset = 3 * ((top + y) * width + left + x)
                shown = tuple(screen[2][offset:offset + 3])
                kept = tuple(saved[2][3 * (y * inset_width + x):3 * (y * inset_width + x) + 3])
                same += shown == kept
                grey += shown == (200, 200, 200)
        self.assertGreater(same / (inset_width * inset_height), 0.99,
                           "the inset is not the saved occlusion buffer")
        self.assertGreater(grey, 0, "no grey clear colour where no bounding mesh is")
        box = (left, top, left + inset_width, top + inset_height)
        self.assertEqual(fraction(hidden, lambda r, g, b: (r, g, b) == (200, 200, 200), box), 0.0,
                         "the inset stays after B again")

    def test_m_saves_the_occlusion_buffer_at_the_size_chosen(self):
        for size in ((160, 120), (640, 480)):
            with self.subTest(size=size):
                with self.running(*SEED, "--occlusion-size", "%dx%d" % size) as program:
                    saved = self.saved_buffer(program)
                self.assertEqual(saved[:2], size)
                grey = saved[2].count(bytes((200, 200, 200)))
                self.assertGreater(grey, 0, "no grey clear colour where no bounding mesh is")

    def test_f_holds_the_culling_while_the_view_moves_and_draws_the_frustum(self):
        with self.running(*SEED) as program:
            # Looking down, the view moving back rises over the terrain, which
            # keeps the background of the counts free of white clouds.
            program.hold("k", 1.2)
            program.press("f")
            frozen = program.shot("frozen")
            program.hold("s", 2.0)
            moved = program.shot("moved-back")
            program.press("f")
            thawed = program.shot("thawed")
        self.assertTrue(scene_differs(frozen, moved), "S did not move the view")
        self.assertEqual(text_pixels(moved, COUNT_LINES), text_pixels(frozen, COUNT_LINES),
                         "the drawn trees changed with the view")
        self.assertGreater(fraction(moved, is_magenta), 0.0005, "no frustum lines seen")
        self.assertEqual(fraction(thawed, is_magenta), 0.0, "the frustum stays after thawing")

    def test_an_empty_forest_shows_terrain_and_sky(self):
        with self.running("--trees", "0") as program:
            image = program.shot("no-trees")
            program.press("c", "c")  # every tree drawn: still none
            every = program.shot("no-trees-all")
        self.assertGreater(fraction(image, is_green), 0.2, "no terrain")
        self.assertGreater(fraction(image, is_sky), 0.1, "no sky")
        self.assertEqual(fraction(image, is_red), 0.0, "the red clear colour shows through")
        self.assertSameRegion(every, image, COUNT_LINES, "trees drawn from an empty forest")


    def wait_for_size(self, program, size):
        """Waits for the window to reach size and for frames drawn at it."""
        wait_until(lambda: self.session.geometry(program.window) == size, EFFECT_SECONDS,
                   f"the window at {size[0]} by {size[1]}")
        program.sync()

    def test_camera_window_fullscreen_and_vsync_options_take_effect(self):
        below_overlay = (0, 100, 640, 480)
        # Looking up above the trees (a negative pitch tilts up, as I does): sky
        # only; from high above, looking down: terrain and trees, no sky.
        with self.running("--window", "640x480", "--vsync", "--camera", "0,60,0,0,-1.4",
                          *SEED) as program:
            self.wait_for_size(program, (640, 480))
            up = program.shot("up")
        self.assertEqual(up[:2], (640, 480))
        self.assertGreater(fraction(up, is_sky, below_overlay), 0.8)
        self.assertLess(fraction(up, is_green, below_overlay), 0.02)
        with self.running("--window=640x480", "--camera=0,300,0,0.7854,1.5", *SEED) as program:
            self.wait_for_size(program, (640, 480))
            down = program.shot("down")
        self.assertGreater(fraction(down, is_green, below_overlay), 0.5)
        self.assertLess(fraction(down, is_sky, below_overlay), 0.02)
        with self.running("--fullscreen", *SEED) as program:
            self.wait_for_size(program, (1280, 1024))


class CommandLine(unittest.TestCase):
    """Options that end the program before it makes a window."""

    def run_program(self, *arguments):
        return subprocess.run([PROGRAM, *arguments], capture_output=True, text=True, timeout=30,
                              env=dict(os.environ, DISPLAY=":nowhere"))

    def test_help_and_version_print_and_exit_0(self):
        usage = self.run_program("--help")
        self.assertEqual(usage.returncode, 0)
        self.assertEqual(usage.stderr, "")
        for text in ("--seed N", "--trees N", "--strategy NAME", "--version", "queries",
                     "C: ", "F: ", "B: ", "H: ", "M: ", "W / S: ", "V: ", "G: ", "P: ",
                     "Escape: ", "Shift held: ", "Right mouse button held: "):
            self.assertIn(text, usage.stdout)
        version = self.run_program("--version")
        self.assertEqual(version.returncode, 0)
        self.assertRegex(version.stdout, r"^occlusion-culling \S+\n$")

    def test_a_bad_argument_is_one_line_and_status_2(self):
        # No display is reachable: a window would fail start-up with status 1.
        for arguments in (["--frobnicate"], ["--trees", "many"], ["--seed"],
                          ["--strategy", "none"], ["--trees", "-3"], ["--trees", "5", "stray"],
                          ["--camera", "1,2,3"], ["--window", "0x480"], ["--vsync=1"],
                          ["--window", "640x480", "--fullscreen"]):
            with self.subTest(arguments=arguments):
                result = self.run_program(*arguments)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
                self.assertTrue(result.stderr.startswith("occlusion-culling: "), result.stderr)
                self.assertTrue(result.stderr.endswith(" (see --help)\n"), result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
