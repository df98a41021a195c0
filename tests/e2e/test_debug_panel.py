"""The debug panel, the culled-trees view, the mouse, Shift, P and Escape on the
real program under a private X server with a window manager, driven with real
key and mouse events: what each shows on the screen or writes to disk."""

import contextlib
import os
import sys
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "scripts"))

from xsession import ProgramRun, XSession, read_image, region  # noqa: E402

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin",
                                                                 "occlusion-culling")
# The overlay's objects line (13 pixels a line from y 10), the number after
# its label.
OBJECTS_NUMBER = (100, 49, 200, 62)
# Where the panel opens on the first show: the top-right corner, 380 wide.
PANEL_WIDTH, PANEL_MARGIN = 380, 10
# Text boxes inside the panel, from its left edge and the window's top: the
# seed field, the table's "Drawn" value and the pose field.
SEED_FIELD = (7, 159, 200, 174)
DRAWN_VALUE = (190, 398, 370, 412)
TOTAL_VALUE = (190, 347, 370, 361)
TREES_FIELD = (7, 136, 200, 151)
CULLED_TREES_BOX = (17, 115)  # points to click
TREES_PLUS = (244, 143)
COPY_BUTTON = (339, 461)
# "Levels of detail (O)", and where it is once on: the table above it has
# grown by the four rows of trees drawn at each level.
LEVELS_BOX, LEVELS_BOX_ON = (17, 538), (17, 606)
POSE_FIELD = (7, 454, 250, 468)
START_POSE = "0.000,10.000,0.000,0.0000,0.0000"
# Past the end of the overlay's "Culling: <name>, pass <time> ms (GPU)" line:
# only the longer line the levels of detail make reaches here.
MODE_LINE_TAIL = (300, 62, 480, 76)
CALIBRATION_SEED = "1234567890"


def is_white(r, g, b):
    return r >= 245 and g >= 245 and b >= 245


def is_red(r, g, b):
    return r > 240 and g < 20 and b < 20


def is_panel_title(r, g, b):
    """The focused title bar of ImGui's dark style."""
    return abs(r - 41) <= 4 and abs(g - 74) <= 4 and abs(b - 122) <= 4


def fraction(image, test, box=None):
    width, height, data = image
    x0, y0, x1, y1 = box or (0, 0, width, height)
    hits = sum(test(*data[3 * (y * width + x):3 * (y * width + x) + 3])
               for y in range(y0, y1) for x in range(x0, x1))
    return hits / ((x1 - x0) * (y1 - y0))


def mask(image, box):
    """The white text pixels of box, relative to its corner."""
    width, _, data = image
    x0, y0, x1, y1 = box
    return {(x - x0, y - y0) for y in range(y0, y1) for x in range(x0, x1)
            if is_white(*data[3 * (y * width + x):3 * (y * width + x) + 3])}


def glyphs(image, box):
    """The panel's characters in box, left to right: its font is a pixel font
    with a blank column between characters, so each run of columns holding
    white pixels is one character, given as those columns' pixel rows."""
    width, _, data = image
    x0, y0, x1, y1 = box
    found, current = [], []
    for x in range(x0, x1):
        column = tuple(y - y0 for y in range(y0, y1)
                       if is_white(*data[3 * (y * width + x):3 * (y * width + x) + 3]))
        if column:
            current.append(column)
        elif current:
            found.append(tuple(current))
            current = []
    if current:
        found.append(tuple(current))
    return found


def panel_shown(image):
    return fraction(image, is_panel_title) > 0.002


def panel_box(image, box):
    left = image[0] - PANEL_WIDTH - PANEL_MARGIN
    return (left + box[0], box[1], left + box[2], box[3])


class Program(ProgramRun):
    """A run of the program with right-button drags as well."""

    def __init__(self, session, arguments):
        super().__init__(session, PROGRAM, ROOT, arguments, "occlusion-panel-")

    def show_panel(self, *keys):
        """G three times (shown, hidden, shown again: its first frame only
        lays it out), then the keys; the screen once the panel shows."""
        self.press("g", "g", "g", *keys)
        return self.shot_until("panel", panel_shown, "the debug panel shown by G")

    def drag(self, dx, dy, shift=False):
        """A right-button drag from the middle of the window, dx, dy pixels;
        returns once the program has handled it. The pauses between the
        events are xdotool's: each move must reach the program as a move of
        its own, with the button down."""
        width, height = self.session.geometry(self.window)
        x, y = width // 2, height // 2
        steps = [["mousemove", "--window", self.window, str(x), str(y)]]
        if shift:
            steps.append(["keydown", "shift"])
        steps += [["mousedown", "3"], ["sleep", "0.2"]]
        for i in range(1, 5):
            steps += [["mousemove", "--window", self.window, str(x + dx * i // 4),
                       str(y + dy * i // 4)], ["sleep", "0.1"]]
        steps.append(["mouseup", "3"])
        if shift:
            steps.append(["keyup", "shift"])
        self.session.mouse(self.window, *steps)
        self.sync()


class DebugPanel(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession()
        cls.font = cls.learn_panel_font()

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    @classmethod
    def learn_panel_font(cls):
        """The panel's digits from a seed field showing all ten, and '.' and ','
        from the pose field's start: its text is known."""
        program = Program(cls.session, ["--trees", "0", "--seed", CALIBRATION_SEED])
        try:
            program.show()
            image = program.show_panel()
        finally:
            program.close()
        font = {}
        for box, text in ((SEED_FIELD, CALIBRATION_SEED), (POSE_FIELD, START_POSE)):
            found = glyphs(image, panel_box(image, box))
            assert len(found) == len(text), (text, len(found))
            font.update({shape: character for shape, character in zip(found, text)})
        return font

    def read(self, image, box):
        """The text of box; a character that is one row of pixels is a minus."""
        def character(shape):
            if shape in self.font:
                return self.font[shape]
            return "-" if len(set(shape)) == 1 and len(shape[0]) == 1 else "?"
        return "".join(character(shape) for shape in glyphs(image, panel_box(image, box)))

    @contextlib.contextmanager
    def running(self, *arguments):
        program = Program(self.session, list(arguments))
        try:
            yield program.show()
        finally:
            status, errors = program.close()
        self.assertEqual(status, 0, errors)
        self.assertEqual(errors, "")

    def test_g_shows_the_panel_whose_count_of_drawn_trees_is_the_overlays(self):
        with self.running("--seed", "7") as program:
            before = program.shot("no-panel")
            program.hold("k", 1.2)  # looking down: terrain behind the overlay's numbers
            shown = program.press_until("g", "panel", panel_shown, "the debug panel shown by G")
            drawn = self.read(shown, DRAWN_VALUE)
            program.press_until("g", "panel-hidden", lambda image: not panel_shown(image),
                                "the debug panel hidden by G again")
        self.assertEqual(fraction(before, is_panel_title), 0.0)
        self.assertTrue(drawn.isdigit(), drawn)
        self.assertTrue(0 < int(drawn) < 300, drawn)
        # A start with that many trees, every one drawn: its overlay shows the
        # number the panel showed.
        with self.running("--seed", "7", "--trees", drawn, "--strategy", "all") as program:
            program.hold("k", 1.2)
            every = program.shot("every-tree")
        self.assertEqual(mask(shown, OBJECTS_NUMBER), mask(every, OBJECTS_NUMBER),
                         "the overlay's objects line is not the panel's count")

    def test_v_draws_the_hidden_trees_in_red(self):
        with self.running("--seed", "7") as program:
            before = program.shot("no-culled")
            program.press("f")
            program.hold("s", 2.0)  # out of the frozen frustum, looking at what it hid
            program.press("v")
            culled = program.shot("culled")
            program.press("v")
            hidden = program.shot("culled-hidden")
        self.assertEqual(fraction(before, is_red), 0.0)
        self.assertGreater(fraction(culled, is_red), 0.005, "no red bounds of hidden trees")
        self.assertEqual(fraction(hidden, is_red), 0.0, "the red bounds stay after V again")

    def click(self, program, image, point):
        """A left click at a point given from the panel's left edge; returns
        once the program has handled it."""
        x = image[0] - PANEL_WIDTH - PANEL_MARGIN + point[0]
        self.session.mouse(program.window, ["mousemove", "--window", program.window, str(x),
                                            str(point[1])], ["click", "1"])
        program.sync()

    def test_the_panels_controls_take_clicks(self):
        with self.running("--seed", "7") as program:
            program.show_panel("f")
            program.hold("s", 2.0)
            before = program.shot("controls")
            self.click(program, before, CULLED_TREES_BOX)
            culled = program.shot("clicked-culled")
            self.click(program, before, TREES_PLUS)
            more = program.shot("clicked-more-trees")
        self.assertEqual(fraction(before, is_red), 0.0)
        self.assertGreater(fraction(culled, is_red), 0.005, "the box did not show the culled trees")
        self.assertEqual(self.read(more, TREES_FIELD), "310")
        self.assertEqual(self.read(more, TOTAL_VALUE), "310", "the forest was not placed anew")

    def test_the_levels_box_turns_the_levels_of_detail_on_and_off(self):
        with self.running("--seed", "7") as program:
            before = program.show_panel()
            self.click(program, before, LEVELS_BOX)
            on = program.shot("levels-on")
            self.click(program, before, LEVELS_BOX_ON)
            off = program.shot("levels-off")
        self.assertEqual(fraction(before, is_white, MODE_LINE_TAIL), 0.0)
        self.assertGreater(fraction(on, is_white, MODE_LINE_TAIL), 0.01,
                           "the box did not turn the levels on: the mode line does not name them")
        self.assertEqual(fraction(off, is_white, MODE_LINE_TAIL), 0.0,
                         "the box did not turn the levels off again")

    def test_a_right_drag_turns_and_tilts_the_camera_and_shift_speeds_it_up(self):
        with self.running("--seed", "7") as program:
            start = program.show_panel()
            self.assertEqual(self.read(start, POSE_FIELD), START_POSE)
            width, height = self.session.geometry(program.window)
            self.session.mouse(program.window,
                               ["mousemove", "--window", program.window, "100", "500"],
                               ["mousemove", "--window", program.window, "300", "600"])
            program.sync()
            unmoved = program.shot("pose-plain-move")
            program.drag(100, 50)
            turned = self.read(program.shot("pose-turned"), POSE_FIELD)
            program.drag(-100, -50, shift=True)
            back = self.read(program.shot("pose-back"), POSE_FIELD)
        self.assertEqual(region(unmoved, (0, 100, width - 400, height - 80)),
                         region(start, (0, 100, width - 400, height - 80)),
                         "a move without the right button changed the view")
        x, y, z, yaw, pitch = (float(v) for v in turned.split(","))
        self.assertEqual((x, y, z), (0.0, 10.0, 0.0))
        self.assertGreater(yaw, 0.1)  # right turns right, as L does
        self.assertGreater(pitch, 0.05)  # down tilts down, as K does
        self.assertAlmostEqual(yaw / pitch, 2.0, delta=0.3)
        back_yaw, back_pitch = (float(v) for v in back.split(",")[3:])
        # The same drag back with Shift turns four times as far.
        self.assertAlmostEqual(back_yaw, yaw - 4 * yaw, delta=abs(yaw))
        self.assertLess(back_pitch, 0.0)

    def test_copy_puts_the_pose_on_the_clipboard(self):
        with self.running("--seed", "7") as program:
            program.show_panel()
            program.hold("l", 0.5)
            image = program.shot("pose-to-copy")
            pose = self.read(image, POSE_FIELD)
            self.click(program, image, COPY_BUTTON)
            copied = self.session.clipboard()
        self.assertRegex(pose, r"^0\.000,10\.000,0\.000,\d\.\d{4},0\.0000$")
        self.assertEqual(copied, pose)

    def test_shift_makes_w_faster(self):
        with self.running("--seed", "7") as program:
            program.show_panel()
            program.hold("w", 1.0)
            plain = float(self.read(program.shot("walked"), POSE_FIELD).split(",")[2])
            program.hold("shift+w", 1.0)
            fast = float(self.read(program.shot("ran"), POSE_FIELD).split(",")[2]) - plain
        self.assertGreater(plain, 1.0)
        self.assertGreater(fast, 2.0 * plain, "Shift did not speed W up")

    def test_p_saves_the_window_as_a_png_and_escape_quits(self):
        program = Program(self.session, ["--seed", "7"])
        try:
            program.show()
            with open(os.path.join(program.folder, "screenshot-1.png"), "w") as earlier:
                earlier.write("an earlier screenshot")
            program.press("p")
            screen = program.shot("screen")
            path = os.path.join(program.folder, "screenshot-2.png")
            self.assertTrue(os.path.exists(path),
                            f"no screenshot-2.png after P: {sorted(os.listdir(program.folder))}")
            with open(path, "rb") as saved:
                self.assertEqual(saved.read(8), b"\x89PNG\r\n\x1a\n")
            image = read_image(path)
            with open(os.path.join(program.folder, "screenshot-1.png")) as earlier:
                self.assertEqual(earlier.read(), "an earlier screenshot")
            self.session.press_key(program.window, "Escape")
            status, errors = program.wait()
        finally:
            program.close()
        self.assertEqual(status, 0, errors)
        self.assertEqual(errors, "")
        width, height, _ = screen
        self.assertEqual(image[:2], (width, height), "not the window's size")
        below = (0, 100, width, height - 80)  # the overlay's numbers move on
        self.assertEqual(region(image, below), region(screen, below),
                         "the screenshot is not what the window shows")


if __name__ == "__main__":
    unittest.main(verbosity=2)
