"""A short tour of the program on a private X server: a screenshot at the
start, after flying forward and after turning, and the occlusion buffer of one
frame, saved under tour/. Exits with the program's status."""

import os
import shutil
import sys
import time

from xsession import XSession

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TOUR = os.path.join(ROOT, "tour")


def main():
    os.makedirs(TOUR, exist_ok=True)
    session = XSession()
    saved = []
    try:
        program = session.start(os.path.join(ROOT, "build", "bin", "occlusion-culling"), ROOT)
        window = session.window()
        time.sleep(0.6)  # within the first second, while the overlay still reads 300

        def shot(name):
            path = os.path.join(TOUR, name)
            session.screenshot(window, path)
            saved.append(path)

        shot("1-start.png")
        session.hold_key(window, "w", 1.5)
        shot("2-forward.png")
        session.hold_key(window, "j", 1.5)
        shot("3-turned.png")
        buffer = os.path.join(ROOT, "buffer.bmp")
        if os.path.exists(buffer):
            os.remove(buffer)
        session.hold_key(window, "m", 0.5)
        time.sleep(0.5)
        if os.path.exists(buffer):
            shutil.copy(buffer, os.path.join(TOUR, "4-buffer.bmp"))
            saved.append(os.path.join(TOUR, "4-buffer.bmp"))
        session.close(window)
        _, errors = program.communicate(timeout=30)
        sys.stderr.write(errors)
    finally:
        session.stop()
    print("Saved:")
    for path in saved:
        print("  " + os.path.relpath(path, os.getcwd()))
    return program.returncode


if __name__ == "__main__":
    sys.exit(main())
