"""The real program under a private X server with a window manager, driven with
real key events: what it shows, what it writes, how it ends."""

import os
import shutil
import signal
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "scripts"))

from xsession import EFFECT_SECONDS, ProgramRun, XSession, read_image, wait_until  # noqa: E402

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin",
                                                                 "occlusion-culling")


def pixel(image, x, y):
    width, _, data = image
    offset = 3 * (y * width + x)
    return tuple(data[offset:offset + 3])


def fraction(image, test, region=None):
    """The fraction of pixels in region (x0, y0, x1, y1) for which test holds."""
    width, height, data = image
    x0, y0, x1, y1 = region or (0, 0, width, height)
    hits = total = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            offset = 3 * (y * width + x)
            total += 1
            hits += test(data[offset], data[offset + 1], data[offset + 2])
    return hits / total


def scene_differs(a, b):
    """Whether two screenshots differ outside the overlay's two text blocks."""
    width, height, first = a
    second = b[2]
    if a[:2] != b[:2]:
        return True
    for y in range(0, height, 2):
        overlay_rows = y < 80 or y >= height - 75
        row = 3 * y * width
        start = 3 * 260 if overlay_rows else 0
        if first[row + start:row + 3 * width] != second[row + start:row + 3 * width]:
            return True
    return False


def is_red(r, g, b):
    return r > 240 and g < 20 and b < 20


def is_sky(r, g, b):
    return b > 150 and b >= r


def is_green(r, g, b):
    return g > r and g > b


def is_white(r, g, b):
    return r > 200 and g > 200 and b > 200


def is_yellow(r, g, b):
    return r > 150 and g > 150 and b < 90


class RunningProgram(unittest.TestCase):
    """One program run shared by the tests of its window, in test order."""

    @classmethod
    def setUpClass(cls):
        cls.session = XSession()
        cls.program = ProgramRun(cls.session, PROGRAM, ROOT)
        try:
            cls.program.show()
        except BaseException:
            cls.tearDownClass()
            raise
        cls.folder, cls.window = cls.program.folder, cls.program.window

    @classmethod
    def tearDownClass(cls):
        cls.program.close()
        cls.session.stop()

    def shot(self, name):
        return self.program.shot(name)

    def test_1_first_frame_shows_the_scene_and_overlay(self):
        # The trees are placed from the clock, so a tree may stand right in
        # front of the camera; sky is looked for once the view has turned.
        image = self.shot("first")
        width, height, _ = image
        self.assertEqual(fraction(image, is_red), 0.0, "the red clear colour shows through")
        self.assertGreater(fraction(image, is_green), 0.2, "no terrain or trees")
        self.assertGreater(fraction(image, is_white, (10, 10, 150, 70)), 0.02,
                           "no white statistics at the top left")
        self.assertGreater(fraction(image, is_yellow, (10, height - 65, 200, height - 5)), 0.02,
                           "no yellow controls near the bottom left")

    def test_2_w_moves_and_j_turns_the_view(self):
        before = self.shot("before-w")
        self.program.hold("w", 1.5)
        moved = self.shot("after-w")
        self.assertTrue(scene_differs(before, moved), "holding W did not change the view")
        self.program.hold("j", 1.5)
        turned = self.shot("after-j")
        self.assertTrue(scene_differs(moved, turned), "holding J did not change the view")
        self.assertEqual(fraction(turned, is_red), 0.0)
        views = (before, moved, turned)
        self.assertTrue(any(fraction(view, is_sky) > 0.01 for view in views), "no sky seen")

    def saved_buffer_against_screen(self):
        """Holds M until buffer.bmp is written, then, once the program has seen
        M let go, compares buffer.bmp with the screen: counts of screen
        points at open sky and at trees, and of buffer pixels grey or not there.
        Sky seen through the gaps of a tree is not open sky: the tree's
        bounding mesh covers its gaps, all the more when the camera has come
        close to it (it moves by the last second's frame rate, so a loaded
        machine can carry it much further than the keys' hold suggests)."""
        # Every key before has been handled (the holds end with a sync), so no
        # frame of an earlier M writes the buffer after it is removed; a frame
        # slower than a press of fixed length would miss M, so M is held until
        # the buffer is there; and after the sync no frame writes it again.
        buffer = os.path.join(self.folder, "buffer.bmp")
        if os.path.exists(buffer):
            os.remove(buffer)
        self.program.hold_until("m", lambda: os.path.exists(buffer), "buffer.bmp written while M is held")
        self.program.sync()
        image = read_image(buffer)
        self.assertEqual(image[:2], (320, 240))
        width, height, data = self.shot("saved")
        step, margin = 4, 6  # points, and points either way that must be sky too
        rows = range(80, height * 3 // 5, step)
        columns = range(0, width, step)
        sky = [[is_sky(*data[3 * (y * width + x):3 * (y * width + x) + 3]) for x in columns]
               for y in rows]
        counts = dict(sky=0, grey_at_sky=0, tree=0, mesh_at_tree=0)
        for row, y in enumerate(rows):
            for column, x in enumerate(columns):
                grey = pixel(image, x * 320 // width, y * 240 // height) == (200, 200, 200)
                if not sky[row][column]:
                    counts["tree"] += 1
                    counts["mesh_at_tree"] += not grey
                elif all(all(line[max(0, column - margin):column + margin + 1])
                         for line in sky[max(0, row - margin):row + margin + 1]):
                    counts["sky"] += 1
                    counts["grey_at_sky"] += grey
        return counts

    def fail_keeping_pair(self, why, counts):
        """Fails, keeping the screen and the buffer compared in a folder of
        their own, which the message names."""
        kept = tempfile.mkdtemp(prefix="occlusion-e2e-failed-")
        for name in ("saved.png", "buffer.bmp"):
            shutil.copy(os.path.join(self.folder, name), kept)
        self.fail(f"{why}: {counts}; the screen and the buffer are in {kept}")

    def test_3_m_writes_the_occlusion_buffer(self):
        # Looking up, whatever is not sky in the upper part of the view is a
        # tree (the hills at the edge of the terrain stay below it). The buffer is the same view
        # at 320 by 240: grey where the screen shows sky, and the bounding
        # meshes, which lie inside the trees, over much of the trees. The view
        # turns round, and walks on after each full turn, until a tree is in it.
        self.program.hold("i", 1.0)
        for turn in range(36):
            counts = self.saved_buffer_against_screen()
            if counts["sky"] and counts["grey_at_sky"] / counts["sky"] <= 0.95:
                self.fail_keeping_pair("not grey where the screen shows sky", counts)
            if counts["tree"] > 100:
                break
            self.program.hold("w" if turn % 12 == 11 else "j", 1.0)
        self.assertGreater(counts["tree"], 100, "no tree came into view while looking round")
        if counts["mesh_at_tree"] / counts["tree"] <= 0.5:
            self.fail_keeping_pair("no bounding meshes where the trees are", counts)
        self.program.hold("k", 1.0)

    def test_4_maximising_and_restoring_keep_the_picture_filling_the_window(self):
        for maximised in (True, False):
            before = self.session.geometry(self.window)
            self.session.maximize(self.window, maximised)
            wait_until(lambda: self.session.geometry(self.window) != before, EFFECT_SECONDS,
                       "the window maximised" if maximised else "the window restored")
            self.program.sync()
            image = self.shot("maximised" if maximised else "restored")
            width, height = self.session.geometry(self.window)
            self.assertEqual(image[:2], (width, height))
            self.assertEqual(fraction(image, lambda r, g, b: r + g + b == 0), 0.0,
                             "black where the picture should be")
            self.assertGreater(fraction(image, is_yellow, (10, height - 65, 200, height - 5)),
                               0.02, "the controls do not follow the bottom edge")

    def test_5_closing_through_the_window_manager_exits_0(self):
        self.session.close(self.window)
        status, errors = self.program.wait()
        self.assertEqual(status, 0, errors)


class Signals(unittest.TestCase):
    """SIGINT and SIGTERM end the program as closing its window does."""

    def test_sigint_and_sigterm_exit_0(self):
        session = XSession()
        try:
            for number in (signal.SIGINT, signal.SIGTERM):
                with self.subTest(signal=number.name):
                    run = ProgramRun(session, PROGRAM, ROOT)
                    try:
                        run.show()
                        run.process.send_signal(number)
                        status, errors = run.wait()
                    finally:
                        run.close()
                    self.assertEqual(status, 0, errors)
        finally:
            session.stop()


class WindowPastTheLargestBackBuffer(unittest.TestCase):
    """A window resized past the device's largest back buffer (16384 pixels)
    keeps the program drawing, at the largest size, and says so once."""

    def test_resized_to_16385_by_600_it_draws_on_and_says_so_once(self):
        session = XSession()
        run = ProgramRun(session, PROGRAM, ROOT)
        try:
            window = run.show().window
            session.resize(window, 16385, 600)
            self.assertEqual(session.geometry(window), (16385, 600))
            # The line says the first size past the largest: the program must
            # have handled it before the next size change.
            wait_until(lambda: "16385 by 600" in run.errors(), EFFECT_SECONDS,
                       "a line on the window's 16385 by 600 pixels")
            session.resize(window, 16385, 700)
            # Frames go on: holding M writes the occlusion buffer every frame.
            buffer = os.path.join(run.folder, "buffer.bmp")
            run.hold_until("m", lambda: os.path.exists(buffer) or run.process.poll() is not None,
                           "a frame after the resize, which writes buffer.bmp while M is held")
            self.assertIsNone(run.process.poll(), "the program ended after the resize")
            session.close(window)
            status, errors = run.wait()
            self.assertEqual(status, 0, errors)
            self.assertEqual(errors.splitlines(), [
                "occlusion-culling: the window's 16385 by 600 pixels are more than the "
                "device's largest back buffer (16384 by 16384): drawing at 16384 by 600, "
                "scaled into the window"])
        finally:
            run.close()
            session.stop()


class StartupFailures(unittest.TestCase):
    """A missing mesh ends start-up with one line naming it, status 1, no window."""

    def test_each_missing_mesh(self):
        session = XSession()
        try:
            for mesh in ("terrain.x", "skybox.x", "tree.x", "tree_bounding.x"):
                with self.subTest(mesh=mesh):
                    run = ProgramRun(session, PROGRAM, ROOT, copy_materials=True,
                                     prepare=lambda folder, mesh=mesh: os.remove(
                                         os.path.join(folder, "Materials", mesh)))
                    try:
                        self.assertFalse(run.shown(), "a window appeared")
                        status, errors = run.wait()
                    finally:
                        run.close()
                    self.assertEqual(status, 1)
                    lines = errors.strip().splitlines()
                    self.assertEqual(len(lines), 1, errors)
                    self.assertIn("Materials/" + mesh, lines[0])
                    self.assertIn("No such file", lines[0])
        finally:
            session.stop()


if __name__ == "__main__":
    unittest.main(verbosity=2)
