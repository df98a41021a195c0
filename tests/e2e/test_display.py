"""The real program and its display: where none can be reached it says so in
one line and ends with status 1 before any window; an X server that dies
while the program starts (inside SDL, GLX or EGL) and a GL driver that cannot
load give one line and status 1, never a signal; and ./run's tour without a
display still works."""

import os
import subprocess
import sys
import time
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "scripts"))

from xsession import ProgramRun  # noqa: E402

PROGRAM = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                          os.path.join(ROOT, "build", "bin", "occlusion-culling"))


def environment(**changes):
    """This process's environment without any display or driver choice, with changes."""
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(changes)
    return env


def start(env):
    """The program in a folder of its own, on no session: env says which display."""
    return ProgramRun(None, PROGRAM, ROOT, prefix="occlusion-display-", env=env)


def private_server():
    """(Xvfb process, display number) of a server of our own."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1024x768x24", "-nolisten", "tcp"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        return server, pipe.readline().strip()


class Display(unittest.TestCase):
    def assert_one_line_and_status_1(self, run, *pieces):
        try:
            status, errors = run.wait()
        except subprocess.TimeoutExpired:
            self.fail("the program went on with no display")
        finally:
            run.close()
        self.assertEqual(status, 1, errors)
        lines = errors.splitlines()
        self.assertEqual(len(lines), 1, errors)
        for piece in pieces:
            self.assertIn(piece, lines[0])

    def test_no_display_one_line_naming_it(self):
        cases = [
            ("DISPLAY not set", environment(), "DISPLAY is not set"),
            ("DISPLAY=:nowhere", environment(DISPLAY=":nowhere"), 'DISPLAY=":nowhere"'),
        ]
        for what, env, named in cases:
            with self.subTest(case=what):
                self.assert_one_line_and_status_1(start(env), "no display can be reached", named)

    def test_x_server_killed_while_starting(self):
        # From before the program connects, through SDL's GLX probe and the
        # EGL display, to its first frames.
        # The delays are what the test varies: each kill lands at another
        # moment of the start-up.
        kills = 14
        for i in range(kills):
            delay = 0.01 + 0.19 * i / (kills - 1)
            with self.subTest(delay=round(delay, 3)):
                server, number = private_server()
                program = start(environment(DISPLAY=":" + number))
                time.sleep(delay)
                server.kill()
                server.wait()
                self.assert_one_line_and_status_1(program, f'":{number}"')

    def test_a_gl_driver_that_cannot_load_one_line(self):
        # Zink with no GPU: libGL, libEGL and the Vulkan loader each print
        # their own lines, and Xlib ends the process on the probe's X error.
        server, number = private_server()
        try:
            program = start(environment(DISPLAY=":" + number, MESA_LOADER_DRIVER_OVERRIDE="zink"))
            try:
                program.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                program.close()
                self.skipTest("zink runs here")
            self.assert_one_line_and_status_1(program, "cannot open a window")
        finally:
            server.kill()
            server.wait()

    def test_run_tours_without_a_display(self):
        # What ./run does where neither DISPLAY nor WAYLAND_DISPLAY is set.
        tour = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "scripts",
                                                            "headless_tour.py")],
                              cwd=ROOT, env=environment(), capture_output=True, text=True,
                              timeout=300)
        self.assertEqual(tour.returncode, 0, tour.stderr)
        self.assertIn("tour/1-start.png", tour.stdout)
        self.assertTrue(os.path.getsize(os.path.join(ROOT, "tour", "3-turned.png")) > 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
