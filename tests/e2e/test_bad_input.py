"""Bad Materials through the real program under a private X server: each case
either starts the program as usual or ends its start-up with exactly one line
on standard error naming the file and why, exit status 1, never a signal,
never a hang and never a window. And a "buffer.bmp" that cannot be written:
the frames go on and one line says why, once."""

import os
import random
import resource
import signal
import struct
import subprocess
import sys
import unittest
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "scripts"))

from xsession import ProgramRun, XSession  # noqa: E402

PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin",
                                                                 "occlusion-culling")
FIXTURES = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "bin",
                                                                  "texture-fixtures")
MESHES = ("terrain.x", "skybox.x", "tree.x", "tree_bounding.x")


# --- what the cases put into Materials/ -------------------------------------

def png(width, height):
    """A grey RGB PNG, written a row at a time so that a huge one stays cheap."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    packer = zlib.compressobj(9)
    row = b"\0" + b"\x80" * (3 * width)
    packed = b"".join(packer.compress(row) for _ in range(height)) + packer.flush()
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", packed) +
            chunk(b"IEND", b""))


TEXT_SYNTAX_ERROR = b"""xof 0303txt 0032
Mesh broken {
  3;
  0.0; 0.0; 0.0;,
  1.0; 0.0; 0.0;,
  0.0; 1.0; 0.0;;
  1;
  3; 0, 1, 2;;
"""

FACE_INDEX_OUT_OF_RANGE = b"""xof 0303txt 0032
Mesh triangle {
  3;
  0.0; 0.0; 0.0;,
  1.0; 0.0; 0.0;,
  0.0; 1.0; 0.0;;
  1;
  3; 0, 1, 99;;
}
"""


def binary_billion_vertices():
    """A binary mesh whose vertex count is a billion, in a file of a few bytes."""
    name = b"Mesh"
    return (b"xof 0303bin 0032" + struct.pack("<HI", 1, len(name)) + name +
            struct.pack("<H", 10) + struct.pack("<HII", 6, 1, 1000000000) +
            struct.pack("<H", 11))


def bmp(width, height):
    """A grey 24-bit BMP, bottom row first, each row padded to 4 bytes."""
    row = b"\x80" * (3 * width) + b"\0" * (-3 * width % 4)
    pixels = row * height
    return (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0) +
            pixels)


def garbage():
    return random.Random(7).randbytes(4096)


def write(folder, name, data):
    path = os.path.join(folder, "Materials", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


def replace_text(folder, name, old, new):
    path = os.path.join(folder, "Materials", name)
    with open(path, "rb") as file:
        data = file.read()
    assert old in data
    with open(path, "wb") as file:
        file.write(data.replace(old, new))


def remove(folder, name):
    os.remove(os.path.join(folder, "Materials", name))


def make_fifo(folder, name):
    path = os.path.join(folder, "Materials", name)
    os.remove(path)
    os.mkfifo(path)


def truncate(folder, name):
    path = os.path.join(folder, "Materials", name)
    os.truncate(path, os.path.getsize(path) // 2)


def fixture(folder, kind, source, target, *options):
    """A texture made by the fixture tool from one of ours, in place of the
    tree's texture `source`: tree.x names the new file."""
    materials = os.path.join(folder, "Materials")
    subprocess.run([FIXTURES, kind, os.path.join(materials, source),
                    os.path.join(materials, target), *options], check=True)
    replace_text(folder, "tree.x", b'"' + source.encode() + b'"', b'"' + target.encode() + b'"')


def move(folder, old, new):
    target = os.path.join(folder, "Materials", new)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    os.rename(os.path.join(folder, "Materials", old), target)


# What a mesh cut in half says: the binary terrain finds a count that the rest
# cannot hold, the text meshes run out in the middle of a number list.
TRUNCATED = {mesh: "expected a number, found end of file" for mesh in MESHES}
TRUNCATED["terrain.x"] = "larger than the rest of the data can hold"

# (what, how to spoil a copy of Materials/, the file the line must name or
# None when the program must start, a piece of the reason)
CASES = []
# The reason of a warning: the program starts all the same.
MISSING = "not found (looked for"
for mesh in MESHES:
    CASES += [
        (f"{mesh} missing", lambda f, m=mesh: remove(f, m), mesh, "No such file"),
        (f"{mesh} empty", lambda f, m=mesh: write(f, m, b""), mesh, "empty file"),
        (f"{mesh} truncated", lambda f, m=mesh: truncate(f, m), mesh, TRUNCATED[mesh]),
        (f"{mesh} garbage", lambda f, m=mesh: write(f, m, garbage()), mesh, "not a .X file"),
        (f"{mesh} text with a syntax error",
         lambda f, m=mesh: write(f, m, TEXT_SYNTAX_ERROR), mesh, "line "),
        (f"{mesh} binary with a count of a billion",
         lambda f, m=mesh: write(f, m, binary_billion_vertices()), mesh, "byte offset"),
        (f"{mesh} face index out of range",
         lambda f, m=mesh: write(f, m, FACE_INDEX_OUT_OF_RANGE), mesh, "99"),
    ]
CASES += [
    # A texture that is not there is a warning: the subset is drawn without it.
    ("texture missing", lambda f: remove(f, "grass.png"), "grass.png", MISSING),
    ("texture not an image", lambda f: write(f, "grass.png", b"not an image\n"), "grass.png",
     "not an image"),
    ("texture of zero bytes", lambda f: write(f, "grass.png", b""), "grass.png", "not an image"),
    ("texture of 16384 by 16384", lambda f: write(f, "grass.png", png(16384, 16384)),
     "grass.png", "16384x16384"),
    ("texture of 1 by 1", lambda f: write(f, "grass.png", png(1, 1)), None, None),
    ("texture in another letter case", lambda f: move(f, "grass.png", "GRASS.PNG"), None, None),
    # The name comes out with its control characters as \xNN, still one line.
    ("texture named with control characters",
     lambda f: replace_text(f, "tree.x", b'"bark.jpg"', b'"bark\x1b[2J\rx.jpg"'),
     "bark\\x1B[2J\\x0Dx.jpg", MISSING),
    # Bytes of 0x80 and above too: no text in any encoding the terminal may use.
    ("texture named with bytes of 0x80 and above",
     lambda f: replace_text(f, "tree.x", b'"bark.jpg"', b'"bark\xe9\xff.jpg"'),
     "bark\\xE9\\xFF.jpg", MISSING),
    # Only regular files are opened: a FIFO nobody writes to would wait for ever.
    ("tree.x a FIFO", lambda f: make_fifo(f, "tree.x"), "tree.x", "not a regular file"),
    # Cut short: libjpeg would fill the rest grey, stb the rest of a BMP black.
    ("texture JPEG cut in half", lambda f: truncate(f, "bark.jpg"), "bark.jpg",
     "Premature end of JPEG file"),
    ("texture BMP cut short",
     lambda f: (write(f, "bark.bmp", bmp(64, 64)[:-100]),
                replace_text(f, "tree.x", b'"bark.jpg"', b'"bark.bmp"')),
     "bark.bmp", "the file ends before its pixels do"),
    ("texture BMP whole",
     lambda f: (write(f, "bark.bmp", bmp(64, 64)),
                replace_text(f, "tree.x", b'"bark.jpg"', b'"bark.bmp"')), None, None),
    # As image editors save them: progressive, bytes between two segments
    # (libjpeg warns and decodes); a DXT1 DDS with its mip levels.
    ("textures as users have them: a progressive JPEG with stray bytes, DXT1 DDS with mips",
     lambda f: (fixture(f, "progressive-jpeg", "bark.jpg", "bark_progressive.jpg"),
                fixture(f, "dxt1-dds", "needles.png", "needles.dds")), None, None),
    ("texture a cube-map DDS",
     lambda f: fixture(f, "dxt1-dds", "needles.png", "needles.dds", "--cube"), "needles.dds",
     "a cube map"),
    ("texture named with backslashes and sub-folders",
     lambda f: (replace_text(f, "tree.x", b'"bark.jpg"', b'"Bark\\\\Wood\\\\bark.jpg"'),
                move(f, "bark.jpg", "bark/wood/Bark.jpg")), None, None),
]


class BadMaterials(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession()

    @classmethod
    def tearDownClass(cls):
        cls.session.stop()

    def run_case(self, spoil):
        """(exit status, standard error, whether the window was shown; the
        program may create its window before start-up fails, but must never
        show it); a start-up that neither shows the window nor ends fails."""
        run = ProgramRun(self.session, PROGRAM, ROOT, prefix="occlusion-bad-", prepare=spoil,
                         copy_materials=True)
        try:
            shown = run.shown()
        finally:
            status, errors = run.close()
        return status, errors, shown

    def test_each_case_starts_or_fails_with_one_line(self):
        for what, spoil, file, reason in CASES:
            with self.subTest(case=what):
                status, errors, shown = self.run_case(spoil)
                self.assertGreaterEqual(status, 0, f"ended by signal {-status}: {errors}")
                if file is None:
                    self.assertEqual((status, errors), (0, ""))
                    self.assertTrue(shown)
                    continue
                self.assertEqual(status, 0 if reason == MISSING else 1, errors)
                self.assertEqual(shown, reason == MISSING, "a window appeared, or none")
                lines = errors.splitlines()
                self.assertEqual(len(lines), 1, errors)
                self.assertIn("Materials/" + file, lines[0])
                self.assertIn(reason, lines[0])


class UnwritableBuffer(unittest.TestCase):
    """Holding M where "buffer.bmp" cannot be written: the frames go on, and
    one line on standard error says why, once."""

    CASES = [
        # Every save fails: the name is taken by a folder.
        ("buffer.bmp is a folder", lambda f: os.mkdir(os.path.join(f, "buffer.bmp")), None,
         "Is a directory"),
        # As on a full disk: no file of the program's may grow past 100 kB,
        # and the buffer takes 230 kB.
        ("the disk is full", lambda f: None, 100_000, "File too large"),
    ]

    def test_frames_go_on_and_one_line_says_why(self):
        session = XSession()
        try:
            for what, spoil, file_size, reason in self.CASES:
                with self.subTest(case=what):
                    run = ProgramRun(session, PROGRAM, ROOT, prepare=spoil,
                                     preexec=self.limit(file_size) if file_size else None)
                    try:
                        self.check_frames_go_on(run)
                        temporary = [name for name in os.listdir(run.folder)
                                     if name.startswith("buffer.bmp.")]
                    finally:
                        status, errors = run.close()
                    self.assertEqual(status, 0, errors)
                    lines = errors.splitlines()
                    self.assertEqual(len(lines), 1, errors)
                    self.assertIn("buffer.bmp", lines[0])
                    self.assertIn(reason, lines[0])
                    self.assertFalse(temporary, "a temporary file left")
        finally:
            session.stop()

    def check_frames_go_on(self, run):
        """Holds M until the line comes, and again: the saves of many frames
        fail; then J turns the view, which only frames can show."""
        run.show()
        run.hold_until("m", lambda: "buffer.bmp" in run.errors(),
                       "a line saying why buffer.bmp cannot be written")
        run.hold("m", 1.0)
        before = run.shot("before")
        run.hold("j", 1.0)
        after = run.shot("after")
        self.assertIsNone(run.process.poll(), "the program ended")
        self.assertNotEqual(before[2], after[2], "the frames stopped")

    @staticmethod
    def limit(file_size):
        """What limits the program's files to file_size bytes, run before it starts."""
        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past it fails instead
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_size, file_size))

        return limit


if __name__ == "__main__":
    unittest.main(verbosity=2)
