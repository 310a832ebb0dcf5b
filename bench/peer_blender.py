"""Blender's exporters writing the mesh that shapesdemo-mesh wrote, for
scripts/bench-peers.sh, in Blender run headless:

  blender -b --factory-startup -noaudio --python-exit-code 1 \
      --python peer_blender.py -- FORMAT SOURCE OUT REPETITIONS

FORMAT is stl (binary), ply-binary, obj or glb; SOURCE the command's file of
the same mesh (peer_mesh.read). The mesh is built once in Blender from the
arrays (its vertices, triangles and texture coordinates; each triangle flat,
Blender's face normal being the command's record normal, or, for a welded
mesh, smooth with the file's vertex normals as custom normals), in the one
object of an empty scene. Only the export operator is timed: export_mesh.stl,
export_mesh.ply, wm.obj_export or export_scene.gltf."""
import os
import sys

import bpy
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import peer_mesh  # noqa: E402

# Blender 3.4's glTF add-on still names numpy.bool, which numpy 1.24 (Debian 12)
# no longer has.
if "bool" not in np.__dict__:
    np.bool = bool


def build(m):
    positions, triangles, uvs = m["positions"], m["triangles"], m["uvs"]
    welded = len(positions) < 3 * len(triangles)
    me = bpy.data.meshes.new("sphere")
    me.vertices.add(len(positions))
    me.vertices.foreach_set("co", positions.ravel())
    me.loops.add(triangles.size)
    me.loops.foreach_set("vertex_index", triangles.ravel())
    me.polygons.add(len(triangles))
    me.polygons.foreach_set("loop_start", np.arange(0, triangles.size, 3, dtype=np.int32))
    me.polygons.foreach_set("loop_total", np.full(len(triangles), 3, dtype=np.int32))
    if uvs is not None:
        layer = me.uv_layers.new(name="UVMap")
        layer.data.foreach_set("uv", uvs[triangles.ravel()].ravel())
    me.update(calc_edges=True)
    if welded:
        me.polygons.foreach_set("use_smooth", np.ones(len(triangles), dtype=bool))
        me.use_auto_smooth = True
        me.normals_split_custom_set_from_vertices(m["normals"])
    for o in list(bpy.data.objects):
        bpy.data.objects.remove(o)
    obj = bpy.data.objects.new("sphere", me)
    bpy.context.scene.collection.objects.link(obj)
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)


def exporter(fmt):
    if fmt == "stl":
        return lambda path: bpy.ops.export_mesh.stl(filepath=path, ascii=False,
                                                    use_selection=False)
    if fmt == "ply-binary":
        return lambda path: bpy.ops.export_mesh.ply(filepath=path, use_ascii=False,
                                                    use_normals=True, use_uv_coords=True,
                                                    use_colors=False)
    if fmt == "obj":
        return lambda path: bpy.ops.wm.obj_export(filepath=path, export_uv=True,
                                                  export_normals=True,
                                                  export_materials=False,
                                                  export_selected_objects=False)
    if fmt == "glb":
        return lambda path: bpy.ops.export_scene.gltf(filepath=path, export_format="GLB",
                                                      use_selection=False)
    raise SystemExit("peer_blender: no format %s" % fmt)


def main():
    args = sys.argv[sys.argv.index("--") + 1:]
    fmt, source, out, repetitions = args[0], args[1], args[2], int(args[3])
    m = peer_mesh.read(source)
    build(m)
    write = exporter(fmt)
    peer_mesh.report("blender", m, out, peer_mesh.timed(write, out, repetitions))


main()
