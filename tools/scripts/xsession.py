"""A private X server with a window manager, for running the program without a
display: start it, find its window, press keys, move and click the mouse, read
the clipboard, take screenshots, close the window through the window manager. Used by ./run and
the end-to-end tests."""

import os
import shutil
import subprocess
import tempfile
import time

WINDOW_TITLE = "Occlusion Culling"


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
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.manager is None or self.manager.poll() is not None:
                self.manager = subprocess.Popen(["openbox"], env=self.env,
                                                stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL)
            if self._run(["wmctrl", "-m"]).returncode == 0:
                return
            time.sleep(0.1)
        raise TimeoutError("timed out waiting for the window manager")

    def _run(self, command, check=False):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, check=check)

    def _wait(self, ready, seconds, what):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if ready():
                return
            time.sleep(0.1)
        raise TimeoutError(f"timed out waiting for the {what}")

    def start(self, program, cwd, arguments=()):
        """Starts the program with its standard error captured."""
        return subprocess.Popen([program, *arguments], cwd=cwd, env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def window(self, seconds=60):
        """The id of the program's visible window, once it is mapped."""
        found = []

        def visible():
            result = self._run(["xdotool", "search", "--onlyvisible", "--name", WINDOW_TITLE])
            ids = result.stdout.split()
            found[:] = ids[:1]
            return bool(ids)

        self._wait(visible, seconds, "program's window")
        window_id = found[0]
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
        self._run(["xdotool", "windowactivate", "--sync", window_id])
        self._run(["xdotool", "keydown", key], check=True)
        time.sleep(seconds)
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
    """One run of a program in a scratch folder of its own (Materials/ linked
    in from `root`), on an XSession; waits `settle` seconds after each key so
    that a program lagging under load has acted on it."""

    def __init__(self, session, program, root, arguments, prefix, settle):
        self.session = session
        self.settle = settle
        self.folder = tempfile.mkdtemp(prefix=prefix)
        os.symlink(os.path.join(root, "Materials"), os.path.join(self.folder, "Materials"))
        self.process = session.start(program, self.folder, arguments)
        self.window = session.window()
        time.sleep(2 * settle)

    def shot(self, name):
        path = os.path.join(self.folder, name + ".png")
        self.session.screenshot(self.window, path)
        return read_image(path)

    def press(self, *keys):
        for key in keys:
            self.session.press_key(self.window, key)
        time.sleep(self.settle)

    def wait(self):
        """(exit status, standard error) once the program has ended."""
        _, errors = self.process.communicate(timeout=30)
        return self.process.returncode, errors

    def close(self):
        """Closes the window unless the program has ended, then removes the folder."""
        if self.process.poll() is None:
            self.session.close(self.window)
        status, errors = self.wait()
        shutil.rmtree(self.folder)
        return status, errors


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
