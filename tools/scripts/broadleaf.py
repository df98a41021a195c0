"""Writes docs/broadleaf/: a broad-leaved tree as an exporter might leave it,
to try --tree with. A trunk and a lumpy crown of several blobs, normals and
texture coordinates, two textured materials whose names keep the folders of
the machine that exported them (a Windows drive path, a path in another
letter case), so that the program finds the textures by their last
component. Its origin is placed as the default tree's: 12 units above the
ground, so the trunk starts at y = -12. Deterministic: the same files every
run."""

import math
import os
import random
import struct
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FOLDER = os.path.join(ROOT, "docs", "broadleaf")
BARK_NAME = r"C:\\Users\\artist\\Documents\\broadleaf\\bark.png"
LEAVES_NAME = "D:/exports/broadleaf/textures/Leaves.PNG"


def png(path, width, height, texel):
    """An RGB PNG whose pixel (x, y) is texel(x, y)."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + b"".join(bytes(texel(x, y)) for x in range(width))
                    for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def textures(rng):
    grain = [rng.uniform(0.75, 1.0) for _ in range(64)]
    png(os.path.join(FOLDER, "bark.png"), 64, 64,
        lambda x, y: tuple(int(c * grain[x] * (0.9 + 0.1 * math.sin(y * 0.7 + x)))
                           for c in (120, 84, 52)))
    spots = [[rng.random() for _ in range(64)] for _ in range(64)]
    png(os.path.join(FOLDER, "leaves.png"), 64, 64,
        lambda x, y: (int(40 + 50 * spots[y][x]), int(110 + 90 * spots[y][x]),
                      int(30 + 30 * spots[y][x])))


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.uvs = [], [], []
        self.faces, self.materials = [], []

    def vertex(self, p, n, uv):
        self.positions.append(p)
        self.normals.append(n)
        self.uvs.append(uv)
        return len(self.positions) - 1

    def quad_strip(self, rows, material):
        """Faces between rows of vertex indices, clockwise seen from outside."""
        for lower, upper in zip(rows, rows[1:]):
            for k in range(len(lower) - 1):
                self.faces.append((lower[k], upper[k], upper[k + 1], lower[k + 1]))
                self.materials.append(material)


def trunk(mesh, sides=10):
    rows = []
    for y, radius in ((-12.0, 0.55), (-7.0, 0.4), (-3.0, 0.3)):
        row = []
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides
            c, s = math.cos(a), math.sin(a)
            row.append(mesh.vertex((radius * c, y, radius * s), (c, 0.0, s),
                                   (k / sides, (y + 12.0) / 3.0)))
        rows.append(row)
    mesh.quad_strip(rows, 0)


def blob(mesh, rng, centre, radius, rings=8, sides=12):
    """A sphere with its radius wobbled, from the bottom pole up."""
    bumps = [rng.uniform(-0.5, 0.5) for _ in range(4)]
    rows = []
    for i in range(rings + 1):
        polar = math.pi * (1 - i / rings)
        row = []
        for k in range(sides + 1):
            a = 2 * math.pi * k / sides
            n = (math.sin(polar) * math.cos(a), math.cos(polar), math.sin(polar) * math.sin(a))
            wobble = 1 + 0.12 * math.sin(3 * a + bumps[0] * 6) * math.sin(2 * polar + bumps[1] * 6)
            r = radius * wobble
            row.append(mesh.vertex(tuple(c + r * d for c, d in zip(centre, n)), n,
                                   (2 * k / sides, 2 * i / rings)))
        rows.append(row)
    mesh.quad_strip(rows, 1)


def number(value):
    return f"{value:.6f}"


def x_file(mesh):
    lines = ["xof 0303txt 0032", "Mesh Broadleaf {", f"  {len(mesh.positions)};"]
    last = len(mesh.positions) - 1
    lines += [f"  {';'.join(number(c) for c in p)};{';' if i == last else ','}"
              for i, p in enumerate(mesh.positions)]
    lines.append(f"  {len(mesh.faces)};")
    lines += [f"  {len(f)};{','.join(map(str, f))};{';' if i == len(mesh.faces) - 1 else ','}"
              for i, f in enumerate(mesh.faces)]
    lines += ["  MeshNormals {", f"    {len(mesh.normals)};"]
    lines += [f"    {';'.join(number(c) for c in n)};{';' if i == last else ','}"
              for i, n in enumerate(mesh.normals)]
    lines.append(f"    {len(mesh.faces)};")
    lines += [f"    {len(f)};{','.join(map(str, f))};{';' if i == len(mesh.faces) - 1 else ','}"
              for i, f in enumerate(mesh.faces)]
    lines += ["  }", "  MeshTextureCoords {", f"    {len(mesh.uvs)};"]
    lines += [f"    {number(u)};{number(v)};{';' if i == last else ','}"
              for i, (u, v) in enumerate(mesh.uvs)]
    lines += ["  }", "  MeshMaterialList {", "    2;", f"    {len(mesh.faces)};"]
    lines.append("    " + ",".join(map(str, mesh.materials)) + ";")
    for name, colour, texture in (("Bark", "0.8;0.7;0.6;1.0", BARK_NAME),
                                  ("Leaves", "0.9;1.0;0.9;1.0", LEAVES_NAME)):
        lines += [f"    Material {name} {{", f"      {colour};;", "      5.0;",
                  "      0.0;0.0;0.0;;", "      0.0;0.0;0.0;;",
                  f'      TextureFilename {{ "{texture}"; }}', "    }"]
    lines += ["  }", "}"]
    return "\n".join(lines) + "\n"


def main():
    os.makedirs(FOLDER, exist_ok=True)
    rng = random.Random(22)
    textures(rng)
    mesh = Mesh()
    trunk(mesh)
    for centre, radius in (((0.0, -1.0, 0.0), 4.0), ((2.6, -2.6, 1.0), 2.6),
                           ((-2.4, -2.2, -1.4), 2.8), ((0.6, 2.0, -0.8), 2.9),
                           ((-1.0, -3.4, 2.6), 2.2)):
        blob(mesh, rng, centre, radius)
    with open(os.path.join(FOLDER, "broadleaf.x"), "w", newline="\n") as out:
        out.write(x_file(mesh))


if __name__ == "__main__":
    main()
