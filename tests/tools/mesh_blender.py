"""Run by Blender headless (mesh_blender.sh starts it): Blender's own
importers read the welded files shapesdemo-mesh writes, with the default
creased normals, and the test looks at what a Blender user looks at.

What each importer of Blender 3.4 does with these files, which the checks
follow:
- STL (the io_mesh_stl add-on) joins the corners at exactly equal positions
  into one vertex, so a welded STL file is one connected mesh as imported.
- OBJ (the built-in importer) makes one vertex of each `v` line, takes the
  `vn` lines as custom split normals and the `v x y z r g b` colours as sRGB,
  and turns the object from the file's Y-up to Blender's Z-up.
- PLY (the io_mesh_ply add-on) makes one vertex of each PLY vertex and reads
  the texture coordinates and the colours (bytes divided by 255, floats as
  they are), but not the normals: Blender draws PLY faces flat.
- glTF (the io_scene_gltf2 add-on) makes one vertex of each glTF vertex, takes
  NORMAL as custom split normals and COLOR_0 as linear, and turns Y-up to Z-up
  in the mesh itself.
A welded file with creased normals splits its vertices at the sharp edges
and along the texture seams, so OBJ, PLY and glTF come in as pieces that
share positions; a user joins them with Blender's Merge by Distance at its
default distance, 0.0001. Each such mesh must then be the solid the STL
import gives: as many vertices, closed.

Checks, for a cube, a sphere and a capped cone:
- the solid (STL as imported; OBJ, PLY, glTF and GLB after Merge by
  Distance): none of what Blender's Select Non-Manifold selects (boundary
  edges, edges of more or fewer than two faces, edges between faces wound
  against each other, loose vertices), V - E + F = 2, a signed volume above
  0 (the faces' windings face out) and the same volume in every format;
- the normals, where the importer reads them (OBJ, glTF): every corner
  normal within the crease angle (60 degrees) of its face's normal; the
  faces that are flat (the cube's, the cone's base) drawn flat, every corner
  with its face's normal; the curved parts drawn smooth, the corners at one
  position on them with one normal (the cone's tip, where its side turns
  by more than the crease angle, apart);
- the texture coordinates of OBJ, PLY and glTF: each face's texture
  triangle turns the same way as its face in every format, none with no
  area (none mirrored, flipped or smeared across the sphere's seam);
- STL read with its facet normals (the importer's option): each one is the
  normal of its triangle's winding;
- standing up: the cone's OBJ and glTF, and its STL and PLY written with
  --up z, stand on z = 0 in Blender with their height along z.
Then the colours and materials: a two-colour cube of a 0.5 grey and
(1, 0.25, 0) shows those two colours (within 1/255, as bytes) at every
corner from OBJ, PLY (bytes and --colours float) and GLB; a red cube's OBJ
with --mtl and its GLB get a red material.

   blender -b --factory-startup --python-exit-code 1 --python mesh_blender.py \\
       -- PATH-TO-shapesdemo-mesh WORK-DIR
Prints one line per check and "mesh_blender: N passed, N failed"."""
import math
import os
import subprocess
import sys

import bmesh
import bpy
import numpy
from mathutils import Vector

# Blender 3.4's glTF importer uses numpy.bool, an alias numpy 1.24 (Debian
# 12's) no longer has: without it every glTF import fails with "module 'numpy'
# has no attribute 'bool'". The alias was the built-in bool.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

CREASE = 60.0          # the command's default crease angle, degrees
MERGE = 0.0001         # Blender's default Merge by Distance
SAME = 0.1             # degrees: as one normal (Blender stores custom normals packed)

passed = failed = 0


def check(what, ok, found):
    global passed, failed
    passed, failed = passed + bool(ok), failed + (not ok)
    print(f"{'ok  ' if ok else 'FAIL'} {what}: {found}", flush=True)


def write(tool, work, name, args):
    path = os.path.join(work, name)
    run = subprocess.run([tool, *args.split(), "-o", path], capture_output=True, text=True)
    if run.returncode != 0:
        check(f"{name}: written ({args})", False, run.stderr.strip())
        return None
    return path


def load(path, **options):
    """The mesh object Blender's importer for the file's extension makes, in
    an empty scene."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    ext = path.rsplit(".", 1)[1]
    if ext == "obj":
        bpy.ops.wm.obj_import(filepath=path, **options)
    elif ext == "ply":
        bpy.ops.import_mesh.ply(filepath=path, **options)
    elif ext == "stl":
        bpy.ops.import_mesh.stl(filepath=path, **options)
    else:
        bpy.ops.import_scene.gltf(filepath=path, **options)
    objects = [o for o in bpy.data.objects if o.type == "MESH"]
    if len(objects) != 1:
        check(f"{os.path.basename(path)}: one mesh object", False, len(objects))
        return None
    bpy.context.view_layer.update()
    return objects[0]


def solid(name, obj, merge):
    """The mesh as a solid, as Blender's bmesh sees it; returns its vertex
    count and volume."""
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    imported = len(bm.verts)
    if merge:
        bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=MERGE)
    how = f"{imported} vertices as imported" + (f", {len(bm.verts)} merged" if merge else "")
    bad = {
        "boundary": sum(e.is_boundary for e in bm.edges),
        "not two faces": sum(not e.is_boundary and not e.is_manifold for e in bm.edges),
        "wound against": sum(e.is_manifold and not e.is_contiguous for e in bm.edges),
        "loose vertices": sum(not v.link_faces for v in bm.verts),
    }
    check(f"{name}: closed, nothing non-manifold ({how})", not any(bad.values()),
          ", ".join(f"{k} {v}" for k, v in bad.items()))
    euler = len(bm.verts) - len(bm.edges) + len(bm.faces)
    check(f"{name}: V - E + F = 2", euler == 2,
          f"{euler} ({len(bm.verts)} - {len(bm.edges)} + {len(bm.faces)})")
    volume = bm.calc_volume(signed=True)
    check(f"{name}: windings face out (signed volume above 0)", volume > 0, f"{volume:.6g}")
    count = len(bm.verts)
    bm.free()
    return count, volume


def world_normals(obj):
    """Each face's world normal and each corner's, by face."""
    mesh = obj.data
    mesh.calc_normals_split()
    turn = obj.matrix_world.to_3x3()
    return [((turn @ p.normal).normalized(),
             [(turn @ mesh.loops[i].normal).normalized() for i in p.loop_indices])
            for p in mesh.polygons]


def angle(a, b):
    return math.degrees(a.angle(b, 0.0))


def normals(name, obj, flat, tip):
    """The corner normals Blender holds from the file: flat(n) says a face of
    world normal n lies in a flat part, tip(p) that a world position is where
    the curved part's corners may turn apart."""
    mesh = obj.data
    check(f"{name}: custom split normals from the file", mesh.has_custom_normals,
          mesh.has_custom_normals)
    if not mesh.has_custom_normals:
        return
    faces = world_normals(obj)
    worst = max(angle(f, c) for f, corners in faces for c in corners)
    check(f"{name}: every corner normal within {CREASE:g} degrees of its face's",
          worst <= CREASE, f"widest {worst:.2f} degrees")
    flat_worst = max([angle(f, c) for f, corners in faces if flat(f) for c in corners],
                     default=None)
    if flat_worst is not None:
        check(f"{name}: flat faces drawn flat (each corner its face's normal)",
              flat_worst <= SAME, f"widest {flat_worst:.3f} degrees")
    # The curved part's corners, grouped by position (the vertices they came
    # from may be apart: Merge by Distance's distance, as the user joins them).
    turn = obj.matrix_world
    at = {}
    for p, (f, corners) in zip(mesh.polygons, faces):
        if flat(f):
            continue
        for i, c in zip(p.loop_indices, corners):
            pos = turn @ mesh.vertices[mesh.loops[i].vertex_index].co
            if tip(pos):
                continue
            key = tuple(round(x / MERGE) for x in pos)
            at.setdefault(key, []).append(c)
    if at:
        spread = max(angle(group[0], c) for group in at.values() for c in group)
        check(f"{name}: curved part drawn smooth (one normal a position, "
              f"{len(at)} positions)", spread <= SAME, f"widest spread {spread:.3f} degrees")


def uv_turns(obj):
    """Each face's texture triangle's turn relative to the face itself,
    seen from outside: +1 where the texture reads as printed, -1 mirrored,
    0 with no area; as a count of each (None without texture coordinates)."""
    mesh = obj.data
    layer = mesh.uv_layers.active
    if layer is None:
        return None
    counts = {1: 0, -1: 0, 0: 0}
    for p in mesh.polygons:
        a, b, c = (layer.data[i].uv for i in p.loop_indices[:3])
        area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)
        counts[(area > 1e-12) - (area < -1e-12)] += 1
    return counts


def stands_up(name, obj, height):
    corners = [obj.matrix_world @ v.co for v in obj.data.vertices]
    low = min(c.z for c in corners)
    extent = max(c.z for c in corners) - low
    check(f"{name}: stands on z = 0, its height {height:g} along z", abs(low) < 1e-5
          and abs(extent - height) < 1e-5, f"z from {low:.6g}, extent {extent:.6g}")


# name, the command's arguments, the cone's height where it is one, whether a
# face of world normal n lies flat, whether a world position p is a tip
SHAPES = [
    ("cube", "cube --width 10 --height 5 --depth 8 --divisions 2", None,
     lambda n: True, lambda p: False),
    ("sphere", "sphere --radius 4 --stacks 12 --slices 16", None,
     lambda n: False, lambda p: False),
    # Written Y-up; Blender's OBJ and glTF importers turn it Z-up, so its
    # base faces -z and its tip is the highest point.
    ("cone", "cylinder --height 10 --base-radius 5 --top-radius 0 --slices 12 --stacks 3 --caps",
     10.0, lambda n: n.z < -0.9999, lambda p: p.z > 10 - MERGE),
]


def shape_checks(tool, work, name, args, height, flat, tip):
    stl = write(tool, work, f"{name}.stl", f"{args} --weld")
    obj = stl and load(stl)
    if not obj:
        return
    vertices, volume = solid(f"{name}.stl", obj, merge=False)
    with_facets = load(stl, use_facet_normal=True)
    faces = world_normals(with_facets)
    worst = max(angle(f, c) for f, corners in faces for c in corners)
    check(f"{name}.stl with its facet normals: each its triangle's normal",
          worst <= SAME, f"widest {worst:.3f} degrees")

    turns = {}
    for ext in ("obj", "ply", "gltf", "glb"):
        file = f"{name}.{ext}"
        path = write(tool, work, file, f"{args} --weld")
        obj = path and load(path)
        if not obj:
            continue
        turns[ext] = uv_turns(obj)
        if ext != "ply":
            normals(file, obj, flat, tip)
        if height is not None and ext in ("obj", "glb"):
            stands_up(file, obj, height)
        count, v = solid(file, obj, merge=True)
        check(f"{file}: merged, as many vertices as the STL import", count == vertices,
              f"{count} and {vertices}")
        check(f"{file}: the STL's volume {volume:.6g}", abs(v - volume) <= 1e-6 * volume,
              f"{v:.6g}")
    check(f"{name}: texture triangles in OBJ, PLY, glTF and GLB all turn as their faces",
          all(t and t == {1: sum(t.values()), -1: 0, 0: 0} for t in turns.values()),
          "; ".join(f"{ext} {t}" for ext, t in turns.items()))

    if height is not None:
        for ext in ("stl", "ply"):
            path = write(tool, work, f"{name}-up.{ext}", f"{args} --weld --up z")
            obj = path and load(path)
            if obj:
                stands_up(f"{name}.{ext} --up z", obj, height)


def colour_checks(tool, work):
    """The two colours as Blender shows them (sRGB) at every corner."""
    want = [(0.5, 0.5, 0.5), (1.0, 0.25, 0.0)]
    args = "cubeK --divisions 2 --seed 3 --color-a 0.5,0.5,0.5 --color-b 1,0.25,0 --weld"
    for file, extra in (("two.obj", ""), ("two.ply", ""), ("two-float.ply", "--colours float"),
                        ("two.glb", "")):
        path = write(tool, work, file, f"{args} {extra}")
        obj = path and load(path)
        if not obj:
            continue
        mesh = obj.data
        if len(mesh.color_attributes) != 1:
            check(f"{file}: one colour attribute", False, len(mesh.color_attributes))
            continue
        layer = mesh.color_attributes[0]
        seen = {tuple(round(x, 4) for x in d.color_srgb) for d in layer.data}
        near = [min(range(2), key=lambda k: max(abs(s[i] - want[k][i]) for i in range(3)))
                for s in seen]
        off = max(max(abs(s[i] - want[k][i]) for i in range(3)) for s, k in zip(seen, near))
        alpha = {s[3] for s in seen}
        check(f"{file}{' ' + extra if extra else ''}: both colours, each within 1/255, opaque",
              set(near) == {0, 1} and off <= 1 / 255 + 1e-4 and alpha == {1.0},
              f"{sorted(seen)} ({layer.data_type}, {layer.domain}), off by {off * 255:.2f}/255")

    for file, extra in (("red.obj", "--mtl"), ("red.glb", "")):
        path = write(tool, work, file, f"cube --weld {extra}")
        obj = path and load(path)
        if not obj:
            continue
        materials = [s.material for s in obj.material_slots if s.material]
        colours = [tuple(round(x, 4) for x in m.node_tree.nodes["Principled BSDF"]
                         .inputs["Base Color"].default_value)
                   for m in materials if m.node_tree and "Principled BSDF" in m.node_tree.nodes]
        check(f"{file}{' ' + extra if extra else ''}: a red material", colours == [(1, 0, 0, 1)],
              colours)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:]
    tool, work = os.path.realpath(argv[0]), argv[1]
    for shape in SHAPES:
        shape_checks(tool, work, *shape)
    colour_checks(tool, work)
    print(f"mesh_blender: {passed} passed, {failed} failed", flush=True)
    sys.exit(1 if failed else 0)


main()
