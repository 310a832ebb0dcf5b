#!/usr/bin/python3
"""The unwelded files hold the records bit for bit, as an outside reader
(Debian's meshio) reads them: for shapes with sizes and colours that need
every digit, meshio's reading of the OBJ (positions, texture coordinates,
normals; the two-colour shapes' red, green and blue clamped to 0-1 after
each position) and of the text and binary PLY with --colours float (all of
these and the colours) is, bit for bit, the floats the binary PLY file
holds; the STL file's bytes hold the corners of the triangles whose corners
lie apart (further than the weld tolerance, 5e-7 of the size) bit for bit,
and meshio reads them equal.

   mesh_round_trip.py PATH-TO-shapesdemo-mesh
Prints one line per check and "mesh_round_trip: N passed, N failed"."""
import os
import struct
import subprocess
import sys
import tempfile

CI = bool(os.environ.get("CI"))
try:
    import meshio
    import numpy
except ImportError as missing:
    print(f"{'FAIL' if CI else 'SKIP'} meshio for Debian's Python (python3-meshio) is missing: {missing}")
    sys.exit(1 if CI else 77)

SHAPES = [
    "cube --width 10.1 --height 5.3 --depth 7.7 --divisions 2",
    "sphere --radius 4.3 --stacks 5 --slices 7",
    "disk --inner-radius 0 --outer-radius 4.7 --slices 9 --rings 3",
    "cubeK --width 3.1 --height 2.2 --depth 1.3 --divisions 2 --color-a 0.1,1.7,0.3333333,0.5 "
    "--color-b 2.25,0,1e-7,1 --seed 2",
    "sphereK --radius 1000.7 --stacks 4 --slices 6 --seed 5",
    "cylinderK --height 7.3 --base-radius 2.9 --top-radius 1.1 --slices 5 --stacks 2 "
    "--color-a 0.1,1.7,0.3333333,0.5 --color-b 2.25,0,1e-7,1",
    "cylinder --height 9.9 --base-radius 5.1 --top-radius 0 --slices 6 --stacks 3",
]

passed = failed = 0


def check(what, ok, found):
    global passed, failed
    passed, failed = passed + bool(ok), failed + (not ok)
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {found}")


def binary_ply(path):
    """The vertex floats of a binary little-endian PLY file, by name, and its
    faces, read from the bytes (every vertex property a float)."""
    data = open(path, "rb").read()
    end = data.index(b"end_header\n") + len(b"end_header\n")
    names, count, faces = [], 0, 0
    for line in data[:end].decode().splitlines():
        words = line.split()
        if words[:2] == ["element", "vertex"]:
            count = int(words[2])
        elif words[:2] == ["element", "face"]:
            faces = int(words[2])
        elif words[:2] == ["property", "float"]:
            names.append(words[2])
    vertices = numpy.frombuffer(data, "<f4", count * len(names), end).reshape(count, len(names))
    triangles = numpy.frombuffer(data, numpy.dtype([("n", "u1"), ("i", "<i4", 3)]), faces,
                                 end + 4 * count * len(names))
    return {n: vertices[:, k] for k, n in enumerate(names)}, triangles


def bits(values):
    return numpy.ascontiguousarray(numpy.asarray(values).astype(numpy.float32)).view(numpy.uint32)


def same(a, b):
    a, b = bits(a), bits(b)
    if a.shape != b.shape:
        return False, f"shapes {a.shape} and {b.shape}"
    differ = numpy.argwhere(a != b)
    return len(differ) == 0, "bit for bit" if len(differ) == 0 else \
        f"{len(differ)} floats differ, first at {tuple(differ[0])}"


def check_files(name, files):
    two = name.endswith("K")
    ref, faces = binary_ply(files["ply-binary"])
    position = numpy.stack([ref["x"], ref["y"], ref["z"]], axis=1)
    normal = numpy.stack([ref["nx"], ref["ny"], ref["nz"]], axis=1)
    uv = numpy.stack([ref["s"], ref["t"]], axis=1)
    rgba = numpy.stack([ref[c] for c in ("red", "green", "blue", "alpha")], axis=1) if two else None
    check(f"{name}: the binary PLY's faces are the records in order",
          numpy.array_equal(faces["i"].reshape(-1), numpy.arange(len(position))),
          f"{len(faces)} faces of {len(position)} vertices")

    for fmt in ("ply-binary", "ply-ascii"):
        m = meshio.read(files[fmt])
        d = m.point_data
        parts = [("positions", m.points, position),
                 ("normals", numpy.stack([d["nx"], d["ny"], d["nz"]], axis=1), normal),
                 ("texture coordinates", numpy.stack([d["s"], d["t"]], axis=1), uv)]
        if two:
            parts.append(("colours", numpy.stack([d[c] for c in ("red", "green", "blue", "alpha")],
                                                 axis=1), rgba))
        for what, read, want in parts:
            check(f"{name} {fmt} float colours, meshio: {what}", *same(read, want))

    m = meshio.read(files["obj"])
    parts = [("positions", m.points[:, :3], position),
             ("texture coordinates", m.point_data["obj:vt"][:, :2], uv),
             ("normals", m.point_data["obj:vn"], normal)]
    if two:
        parts.append(("colours", m.points[:, 3:], numpy.clip(rgba[:, :3], 0, 1)))
    check(f"{name} obj, meshio: {'six' if two else 'three'} values a point",
          m.points.shape[1] == (6 if two else 3), f"{m.points.shape[1]}")
    for what, read, want in parts:
        check(f"{name} obj, meshio: {what}", *same(read, want))

    # The triangles an STL file holds: those with no two corners within the
    # weld tolerance of each other.
    p = position.astype(numpy.float64).reshape(-1, 3, 3)
    reach = 5e-7 * numpy.max(position.max(axis=0).astype(numpy.float64) - position.min(axis=0))
    least = numpy.min([numpy.sum((p[:, a] - p[:, b]) ** 2, axis=1)
                       for a, b in ((0, 1), (1, 2), (0, 2))], axis=0)
    position = position.reshape(-1, 3, 3)[least > reach * reach].reshape(-1, 3)

    # meshio joins equal STL corners, by value, so that -0 and +0 are
    # one point (whose sign is either): each triangle's corners are
    # compared by value there, and bit for bit in the file's bytes.
    m = meshio.read(files["stl"])
    triangles = numpy.concatenate([c.data for c in m.cells if c.type == "triangle"])
    corners = m.points[triangles].reshape(-1, 3)
    equal = corners.shape == position.shape and numpy.array_equal(corners, position)
    check(f"{name} stl, meshio: corners by value", equal,
          "equal" if equal else f"{int(numpy.sum(corners != position))} floats differ")
    data = open(files["stl"], "rb").read()
    count = struct.unpack_from("<I", data, 80)[0]
    corners = numpy.frombuffer(data, numpy.dtype([("n", "<f4", 3), ("c", "<f4", (3, 3)),
                                                  ("a", "<u2")]), count, 84)["c"]
    check(f"{name} stl, its bytes: corners", *same(corners.reshape(-1, 3), position))


def main():
    tool = os.path.realpath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        for shape in SHAPES:
            name = shape.split()[0]
            files = {}
            for fmt, ext, extra in (("ply-binary", "ply", ["--colours", "float"]),
                                    ("ply-ascii", "ply", ["--colours", "float"]),
                                    ("obj", "obj", []), ("stl", "stl", [])):
                files[fmt] = os.path.join(work, f"{name}-{fmt}.{ext}")
                run = subprocess.run([tool, *shape.split(), *extra, "--format", fmt, "-o", files[fmt]],
                                     capture_output=True, text=True)
                if run.returncode != 0:
                    check(f"{name} {fmt}: written", False, run.stderr.strip())
                    break
            else:
                check_files(name, files)
    print(f"mesh_round_trip: {passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
