"""A private X server with a window manager, for running the program without a
display: start it, find its window, press keys, move and click the mouse, read
the clipboard, take screenshots, close the window through the window manager. Used by ./run and
the end-to-end tests."""

import os
import shutil
import subprocess
import tempfile
import threading
import time

WINDOW_TITLE = "Occlusion Culling"
# How long a start-up may take, and what a key or a click asks for, before a
# wait for it fails: generous, for a machine that runs many tests at once.
START_UP_SECONDS = 90
EFFECT_SECONDS = 30


def wait_until(ready, seconds, what):
    """Calls ready() every tenth of a second until it gives a true value,
    which it returns; fails naming `what`, the thing that did not happen,
    once `seconds` have passed."""
    deadline = time.monotonic() + seconds
    while True:
        value = ready()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"not within {seconds} s: {what}")
        time.sleep(0.1)


def start_program(program, cwd, env, arguments=(), preexec=None):
    """The program started in cwd with its standard error captured."""
    return subprocess.Popen([program, *arguments], cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, preexec_fn=preexec)


class XSession:
    def __init__(self, width=1280, height=1024):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env.pop("SDL_VIDEODRIVER", None)
        self.manager = None
        try:
            self._start_manager()
        except BaseException:
            self.stop()
            raise

    # On a machine with two processors and other tests beside it, openbox has
    # been seen to take more than ten seconds to answer; one that has ended
    # without answering is started again.
    def _start_manager(self, seconds=90):
        def answers():
            if self.manager is None or self.manager.poll() is not None:
                self.manager = subprocess.Popen(["openbox"], env=self.env,
                                                stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL)
            return self._run(["wmctrl", "-m"]).returncode == 0

        wait_until(answers, seconds, "the window manager answering")

    def _run(self, command, check=False):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, check=check)

    def start(self, program, cwd, arguments=()):
        """Starts the program on this session with its standard error captured."""
        return start_program(program, cwd, self.env, arguments)

    def visible_window(self):
        """The id of the program's window while it is mapped, else None."""
        ids = self._run(["xdotool", "search", "--onlyvisible", "--name", WINDOW_TITLE]).stdout
        return (ids.split() or [None])[0]

    def window(self, seconds=START_UP_SECONDS):
        """The id of the program's visible window, once it is mapped."""
        window_id = wait_until(self.visible_window, seconds, "the program's window mapped")
        self._run(["xdotool", "windowactivate", "--sync", window_id])
        return window_id

    def geometry(self, window_id):
        """(width, height) of the window's client area."""
        out = self._run(["xdotool", "getwindowgeometry", "--shell", window_id], check=True).stdout
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def press_key(self, window_id, key):
        """One press: down, then up."""
        self._run(["xdotool", "windowactivate", "--sync", window_id])
        self._run(["xdotool", "key", key], check=True)

    def hold_key(self, window_id, key, seconds):
        """The key held down for `seconds`: a hold is a length of time (the
        camera moves while a key is down), kept by xdotool between its two
        events."""
        self._run(["xdotool", "windowactivate", "--sync", window_id])
        self._run(["xdotool", "keydown", key, "sleep", str(seconds), "keyup", key], check=True)

    def key_down(self, window_id, key):
        self._run(["xdotool", "windowactivate", "--sync", window_id])
        self._run(["xdotool", "keydown", key], check=True)

    def key_up(self, window_id, key):
        self._run(["xdotool", "windowactivate", "--sync", window_id])
        self._run(["xdotool", "keyup", key], check=True)

    def mouse(self, window_id, *steps):
        """xdotool mouse commands in order, each a list of its words, e.g.
        ["mousemove", "--window", id, "10", "20"], ["mousedown", "3"]."""
        self._run(["xdotool", "windowactivate", "--sync", window_id])
        for step in steps:
            self._run(["xdotool", *step], check=True)

    def clipboard(self):
        """The text on the clipboard (its X selection CLIPBOARD)."""
        return self._run(["xclip", "-o", "-selection", "clipboard"], check=True).stdout

    def screenshot(self, window_id, path):
        self._run(["import", "-silent", "-window", window_id, path], check=True)

    def maximize(self, window_id, on=True):
        action = "add" if on else "remove"
        self._run(["wmctrl", "-i", "-r", window_id, "-b", f"{action},maximized_vert,maximized_horz"],
                  check=True)

    def resize(self, window_id, width, height):
        self._run(["xdotool", "windowsize", "--sync", window_id, str(width), str(height)])

    def close(self, window_id):
        """Asks the window manager to close the window, as a user would."""
        self._run(["wmctrl", "-i", "-c", window_id], check=True)

    def stop(self):
        for process in (self.manager, self.server):
            if process is None:
                continue
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()


class ProgramRun:
    """One run of a program in a scratch folder of its own that sees `root`'s
    Materials/ (linked, or copied when the run spoils them), on an XSession,
    or on no session (None) when env alone says where the display is and the
    run never shows a window. prepare(folder), when given, puts what the run
    needs into the folder before the program starts; env and preexec, when
    given, replace the session's environment and run in the child before the
    program. Its standard error is read as it comes (errors())."""

    def __init__(self, session, program, root, arguments=(), prefix="occlusion-e2e-",
                 prepare=None, copy_materials=False, env=None, preexec=None):
        self.session = session
        self.window = None
        self.folder = tempfile.mkdtemp(prefix=prefix)
        materials = os.path.join(root, "Materials")
        if copy_materials:
            shutil.copytree(materials, os.path.join(self.folder, "Materials"))
        else:
            os.symlink(materials, os.path.join(self.folder, "Materials"))
        if prepare:
            prepare(self.folder)
        self.process = start_program(program, self.folder, session.env if env is None else env,
                                     arguments, preexec)
        self.error_lines = []
        self.reader = threading.Thread(target=self._read_errors, daemon=True)
        self.reader.start()

    def _read_errors(self):
        for line in self.process.stderr:
            self.error_lines.append(line)

    def shown(self, seconds=START_UP_SECONDS):
        """Whether the program showed its window and drew in it (it has then
        handled what came before the first frame) before it ended; fails
        when it does neither within `seconds`."""
        def ended_or_shown():
            return self.process.poll() is not None or self.session.visible_window()

        wait_until(ended_or_shown, seconds, "the program's window shown, or its end")
        if self.process.poll() is not None:
            return False
        self.window = self.session.window()
        first = self.shot_until("first-frame", lambda image: not uniform(image),
                                "a frame drawn in the program's window", seconds)
        seen = time.monotonic()
        # A frame moves the camera by the frame rate's reading, which is 300
        # until the frame that ends a second after the first publishes a
        # measured one: a hold's effect is the same from then on. The frame
        # seen is either before it (its reading changes) or after.
        self.shot_until("first-frame",
                        lambda image: (region(image, FPS_LINE) != region(first, FPS_LINE) or
                                       time.monotonic() > seen + 1.0),
                        "the frame rate's first measured reading")
        self.sync()
        return True

    def show(self):
        """Waits as shown() does; fails, with the program's errors, when it ended."""
        if not self.shown():
            _, errors = self.wait()
            raise AssertionError(f"the program ended without showing its window: {errors}")
        return self

    def shot(self, name):
        path = os.path.join(self.folder, name + ".png")
        self.session.screenshot(self.window, path)
        return read_image(path)

    def shot_until(self, name, test, what, seconds=EFFECT_SECONDS):
        """The first screenshot for which test(image) holds, taken again until
        then; fails naming `what` when none has within `seconds`."""
        found = []

        def seen():
            found[:] = [self.shot(name)]
            return test(found[0])

        wait_until(seen, seconds, what)
        return found[0]

    def press_until(self, key, name, test, what):
        """Presses the key; then as shot_until."""
        self.session.press_key(self.window, key)
        return self.shot_until(name, test, what)

    def sync(self):
        """Returns once the program has handled every event sent before: H
        shows or hides the key help, which only a later frame can show, and H
        again puts it back. Not to follow an H whose effect was not waited for."""
        before = help_shown(self.shot("sync"))
        for key, state, what in (("h", not before, "the key help toggled by H"),
                                 ("h", before, "the key help toggled back by H")):
            self.session.press_key(self.window, key)
            self.shot_until("sync", lambda image, state=state: help_shown(image) == state, what)

    def press(self, *keys):
        """Presses the keys in order; returns once the program has handled them."""
        for key in keys:
            self.session.press_key(self.window, key)
        self.sync()

    def hold(self, keys, seconds):
        """Holds the keys (xdotool names, e.g. "shift+w") down together for
        `seconds`; returns once the program has seen them let go."""
        self.session.hold_key(self.window, keys, seconds)
        self.sync()

    def hold_until(self, key, ready, what):
        """Holds the key down until ready() holds, then lets it go; fails naming
        `what` when it does not within EFFECT_SECONDS. For a key read as
        held from frame to frame, which a program whose frames are slow could
        miss in a press of fixed length."""
        self.session.key_down(self.window, key)
        try:
            wait_until(ready, EFFECT_SECONDS, what)
        finally:
            self.session.key_up(self.window, key)

    def errors(self):
        """What the program has written to standard error so far."""
        return "".join(self.error_lines)

    def wait(self):
        """(exit status, standard error) once the program has ended."""
        self.process.wait(timeout=EFFECT_SECONDS)
        self.reader.join()
        self.process.stderr.close()
        return self.process.returncode, self.errors()

    def close(self):
        """Closes the window unless the program has ended (killing it when
        it has no window), then removes the folder; (exit status, standard error)."""
        try:
            if self.process.poll() is None:
                if self.window is None:
                    self.process.kill()
                else:
                    self.session.close(self.window)
            return self.wait()
        finally:
            if self.process.poll() is None:
                self.process.kill()
                self.process.wait()
            shutil.rmtree(self.folder)


def region(image, box):
    """The rows of box (x0, y0, x1, y1) as bytes, for exact comparison."""
    width, _, data = image
    x0, y0, x1, y1 = box
    return b"".join(data[3 * (y * width + x0):3 * (y * width + x1)] for y in range(y0, y1))


# The overlay's first line, the frame rate's reading.
FPS_LINE = (10, 10, 150, 23)


def uniform(image):
    """Whether every pixel of the image is one colour, as a window that has
    not been drawn in yet is."""
    _, _, data = image
    return data == data[:3] * (len(data) // 3)


# The key help's block, which H shows and hides: its box (x0, y0, x1, y1) and
# its opaque light blue (160, 230, 255), which the sky is not.
HELP_BLOCK = (10, 110, 330, 245)


def is_help_blue(r, g, b):
    return 155 <= r <= 165 and 225 <= g <= 235 and b >= 250


def help_shown(image):
    width, height, data = image
    x0, y0, x1, y1 = HELP_BLOCK
    hits = sum(is_help_blue(*data[3 * (y * width + x):3 * (y * width + x) + 3])
               for y in range(y0, min(y1, height), 2) for x in range(x0, min(x1, width), 2))
    return hits > 0.01 * ((x1 - x0) // 2) * ((y1 - y0) // 2)


def read_image(path):
    """(width, height, rgb bytes) of any image ImageMagick reads."""
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          check=True).stdout
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[position + 1:]
