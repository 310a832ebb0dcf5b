#!/usr/bin/python3
"""Welded files as closed solids, read by VTK straight from the file (its
PLY reader, which merges nothing): for each shape of the table,
vtkFeatureEdges finds no open and no non-manifold edge, no triangle is
degenerate, V - E + F is 2, the signed volume is within 1e-5 (relative) of
the exact volume of the polyhedron the shape's vertices span, and it is
positive (every winding faces out).

Each shape is written with --normals smooth, one vertex a position, and
checked as VTK reads it; then with the default creased normals, whose
vertices split at sharp edges (a cube's corners into three), checked by
position. The two-colour shapes keep corners of different colour apart, so
they are always checked by position: vertices at the same position
(exactly, as the weld writes one position for all of them) count as one
before the edges are counted.

   mesh_closed.py PATH-TO-shapesdemo-mesh
Prints one line per check and "mesh_closed: N passed, N failed"."""
import math
import os
import subprocess
import sys
import tempfile

try:
    import numpy
    import vtk
    from vtk.util.numpy_support import vtk_to_numpy
except ImportError as missing:
    # Skipped (CTest's SKIP_RETURN_CODE) on a developer's machine without
    # VTK; in CI, which installs it, a failure.
    print(f"{'FAIL' if os.environ.get('CI') else 'SKIP'} VTK for Debian's Python "
          f"(python3-vtk9, python3-numpy) is missing: {missing}")
    sys.exit(1 if os.environ.get("CI") else 77)


def regular_polygon_area(n, radius):
    return 0.5 * n * radius * radius * math.sin(2 * math.pi / n)


def frustum_stack_volume(n, rings):
    """The solid bounded by rings of regular n-gons (y, radius), their
    corners at the same angles, each joined to the next by trapezoids (flat:
    each is symmetric about the plane halfway between its two angles). Two
    such rings bound a frustum of a pyramid, h / 3 (A0 + sqrt(A0 A1) + A1)
    with A = n/2 r^2 sin(2 pi / n); the solid is the sum of its frusta."""
    k = 0.5 * n * math.sin(2 * math.pi / n)
    return sum(abs(y0 - y1) / 3 * k * (r0 * r0 + r0 * r1 + r1 * r1)
               for (y0, r0), (y1, r1) in zip(rings, rings[1:]))


def sphere_volume(radius, stacks, slices):
    # Rings at equal latitude steps from the +y pole to the -y pole, each a
    # regular polygon of `slices` corners.
    rings = [(radius * math.cos(math.pi * i / stacks), radius * math.sin(math.pi * i / stacks))
             for i in range(stacks + 1)]
    return frustum_stack_volume(slices, rings)


def cylinder_volume(height, base, top, slices):
    return frustum_stack_volume(slices, [(0.0, base), (height, top)])


# name, the command's arguments, the exact volume
CASES = [
    *[(f"sphere r={r} {s}x{n}",
       f"sphere --radius {r} --stacks {s} --slices {n}", sphere_volume(r, s, n))
      for r in (0.001, 4, 1000) for s, n in ((12, 12), (2, 4))],
    ("box 1 division", "cube --width 10 --height 5 --depth 3 --divisions 1", 150.0),
    ("box 3 divisions", "cube --width 2 --height 7 --depth 0.5 --divisions 3", 7.0),
    ("cylinder", "cylinder --height 10 --base-radius 5 --top-radius 5 --slices 10 --stacks 3",
     cylinder_volume(10, 5, 5, 10)),
    ("frustum", "cylinder --height 4 --base-radius 1 --top-radius 3 --slices 16 --stacks 2",
     cylinder_volume(4, 1, 3, 16)),
    ("cone, tip on top", "cylinder --height 10 --base-radius 5 --top-radius 0 --slices 10 --stacks 4",
     cylinder_volume(10, 5, 0, 10)),
    ("cone, tip at the base", "cylinder --height 6 --base-radius 0 --top-radius 2 --slices 7 --stacks 1",
     cylinder_volume(6, 0, 2, 7)),
    ("two-colour box", "cubeK --width 3 --height 2 --depth 1 --divisions 2 --seed 5", 6.0),
    ("two-colour sphere", "sphereK --radius 4 --stacks 12 --slices 12 --seed 1",
     sphere_volume(4, 12, 12)),
    ("two-colour cone", "cylinderK --height 10 --base-radius 5 --top-radius 0 --slices 10 --stacks 3",
     cylinder_volume(10, 5, 0, 10)),
]
CASES = [(f"{name}{', creased' if creased else ''}",
          args + (" --caps" if "cylinder" in args else "") + " --weld"
          + ("" if creased else " --normals smooth"), volume)
         for name, args, volume in CASES for creased in (False, True)]

passed = failed = 0


def check(what, ok, found):
    global passed, failed
    if ok:
        passed += 1
        print(f"ok   {what}: {found}")
    else:
        failed += 1
        print(f"FAIL {what}: {found}")


def read_ply(path):
    reader = vtk.vtkPLYReader()
    reader.SetFileName(path)
    reader.Update()
    mesh = reader.GetOutput()
    points = vtk_to_numpy(mesh.GetPoints().GetData()).astype(numpy.float64)
    polys = mesh.GetPolys()
    offsets = vtk_to_numpy(polys.GetOffsetsArray())
    sizes = numpy.diff(offsets)
    triangles = vtk_to_numpy(polys.GetConnectivityArray()).reshape(-1, 3) \
        if numpy.all(sizes == 3) else None
    return mesh, points, triangles, sizes


def polydata(points, triangles):
    mesh = vtk.vtkPolyData()
    vtk_points = vtk.vtkPoints()
    for p in points:
        vtk_points.InsertNextPoint(*p)
    cells = vtk.vtkCellArray()
    for t in triangles:
        cells.InsertNextCell(3, [int(i) for i in t])
    mesh.SetPoints(vtk_points)
    mesh.SetPolys(cells)
    return mesh


def feature_edges(mesh, boundary):
    edges = vtk.vtkFeatureEdges()
    edges.SetInputData(mesh)
    edges.SetBoundaryEdges(boundary)
    edges.SetNonManifoldEdges(not boundary)
    edges.SetFeatureEdges(False)
    edges.SetManifoldEdges(False)
    edges.Update()
    return edges.GetOutput().GetNumberOfCells()


def check_case(tool, work, name, args, exact):
    path = os.path.join(work, "mesh.ply")
    run = subprocess.run([tool, *args.split(), "-o", path], capture_output=True, text=True)
    if run.returncode != 0:
        check(f"{name}: written", False, run.stderr.strip())
        return
    mesh, points, triangles, sizes = read_ply(path)
    if triangles is None:
        check(f"{name}: every face a triangle", False, f"face sizes {sorted(set(sizes))}")
        return
    if args.split()[0].endswith("K") or "--normals smooth" not in args:
        # By position: one vertex for every distinct position.
        _, ids = numpy.unique(points, axis=0, return_inverse=True)
        ids = ids.reshape(-1)
        points = numpy.array([points[numpy.argmax(ids == k)] for k in range(ids.max() + 1)])
        triangles = ids[triangles]
        mesh = polydata(points, triangles)
    check(f"{name}: open edges (VTK)", feature_edges(mesh, True) == 0, feature_edges(mesh, True))
    check(f"{name}: non-manifold edges (VTK)", feature_edges(mesh, False) == 0,
          feature_edges(mesh, False))

    size = float(numpy.max(points.max(axis=0) - points.min(axis=0)))
    a, b, c = (points[triangles[:, k]] for k in range(3))
    doubled_area = numpy.linalg.norm(numpy.cross(b - a, c - a), axis=1)
    repeated = (triangles[:, 0] == triangles[:, 1]) | (triangles[:, 1] == triangles[:, 2]) \
        | (triangles[:, 0] == triangles[:, 2])
    # Zero area, or as near it as float positions on a curve come (a sliver
    # between corners that stand within rounding of each other).
    degenerate = int(numpy.count_nonzero(repeated | (doubled_area <= 1e-7 * size * size)))
    check(f"{name}: degenerate triangles", degenerate == 0,
          f"{degenerate} of {len(triangles)}")

    used = numpy.unique(triangles)
    edges = numpy.sort(numpy.concatenate([triangles[:, [0, 1]], triangles[:, [1, 2]],
                                          triangles[:, [2, 0]]]), axis=1)
    edge_count = len(numpy.unique(edges, axis=0))
    euler = len(used) - edge_count + len(triangles)
    check(f"{name}: V - E + F", euler == 2,
          f"{euler} ({len(used)} - {edge_count} + {len(triangles)})")

    volume = float(numpy.sum(numpy.einsum("ij,ij->i", a, numpy.cross(b, c))) / 6)
    relative = abs(volume - exact) / exact
    check(f"{name}: volume {exact:.9g} within 1e-5", relative <= 1e-5,
          f"{volume:.9g} (relative error {relative:.2e})")
    check(f"{name}: windings face out (signed volume above 0)", volume > 0, f"{volume:.9g}")


def main():
    tool = os.path.realpath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        for name, args, exact in CASES:
            check_case(tool, work, name, args, exact)
    print(f"mesh_closed: {passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
