"""The mesh the peers of scripts/bench-peers.sh write, read into numpy arrays
from a file that shapesdemo-mesh wrote, so that every peer gets the command's
own triangles, vertices, normals and texture coordinates:

  read(path) -> dict with
    positions  float32 (V, 3)
    normals    float32 (V, 3)   the vertices' normals (PLY), or each corner
                                 given its facet's normal (STL)
    uvs        float32 (V, 2) or None (STL has none)
    triangles  int32 (T, 3)     indices into the vertices
    facet_normals float32 (T, 3) or None (STL's own)

A binary PLY (the command's `ply-binary`, welded or not: x y z nx ny nz s t
and a list uchar int face of three) or a binary STL (three corners a facet,
one vertex each). Also a timer the Python peers share, and the line they
print."""
import re
import sys
import time

import numpy as np


def _read_ply(data):
    end = data.index(b"end_header\n") + len(b"end_header\n")
    header = data[:end].decode("ascii")
    if "format binary_little_endian" not in header:
        raise ValueError("not a binary little-endian PLY")
    vertices = int(re.search(r"element vertex (\d+)", header).group(1))
    faces = int(re.search(r"element face (\d+)", header).group(1))
    props = re.findall(r"property float (\w+)", header)
    if props[:8] != ["x", "y", "z", "nx", "ny", "nz", "s", "t"]:
        raise ValueError("PLY vertex properties %s, not x y z nx ny nz s t" % props)
    v = np.frombuffer(data, np.float32, vertices * 8, end).reshape(vertices, 8)
    # Each face: one byte (3) and three little-endian int32.
    f = np.frombuffer(data, np.dtype([("n", "u1"), ("i", "<i4", 3)]), faces,
                      end + v.nbytes)
    if faces and not (f["n"] == 3).all():
        raise ValueError("PLY face that is not a triangle")
    return {
        "positions": np.ascontiguousarray(v[:, 0:3]),
        "normals": np.ascontiguousarray(v[:, 3:6]),
        "uvs": np.ascontiguousarray(v[:, 6:8]),
        "triangles": np.ascontiguousarray(f["i"]).astype(np.int32),
        "facet_normals": None,
    }


def _read_stl(data):
    count = int(np.frombuffer(data, "<u4", 1, 80)[0])
    rec = np.frombuffer(data, np.dtype([("n", "<f4", 3), ("p", "<f4", (3, 3)),
                                        ("a", "<u2")]), count, 84)
    facet = np.ascontiguousarray(rec["n"])
    return {
        "positions": np.ascontiguousarray(rec["p"].reshape(-1, 3)),
        "normals": np.repeat(facet, 3, axis=0),
        "uvs": None,
        "triangles": np.arange(3 * count, dtype=np.int32).reshape(count, 3),
        "facet_normals": facet,
    }


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"ply\n"):
        return _read_ply(data)
    return _read_stl(data)


def timed(write, path, repetitions):
    """Seconds of each call of write(path), the file removed between them
    (outside the timing) except after the last, which is kept for checking."""
    import os
    times = []
    for i in range(repetitions):
        if os.path.exists(path):
            os.remove(path)
        t = time.perf_counter()
        write(path)
        times.append(time.perf_counter() - t)
    return times


def report(peer, mesh, path, times):
    """The line scripts/bench-peers.sh reads: the peer, the mesh it was
    given (vertices, triangles), the file's bytes and each call's seconds."""
    import os
    print("peer-result %s %d %d %d %s" % (
        peer, len(mesh["positions"]), len(mesh["triangles"]), os.path.getsize(path),
        " ".join("%.6f" % t for t in times)))
    sys.stdout.flush()
