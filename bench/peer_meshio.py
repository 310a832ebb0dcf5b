"""meshio writing the mesh that shapesdemo-mesh wrote, for
scripts/bench-peers.sh:

  python3 peer_meshio.py FORMAT SOURCE OUT REPETITIONS

FORMAT is stl (binary), ply-binary or obj; SOURCE the command's file of the
same mesh (peer_mesh.read). The meshio.Mesh is built once from the arrays
(points, the triangles, the normals and texture coordinates as point data
under the names meshio's writer of the format takes, STL's facet normals as
cell data); only meshio.write is timed."""
import sys

import meshio

import peer_mesh


def main():
    fmt, source, out, repetitions = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    m = peer_mesh.read(source)
    cells = [("triangle", m["triangles"])]
    if fmt == "stl":
        mesh = meshio.Mesh(m["positions"], cells,
                           cell_data={"facet_normals": [m["facet_normals"]]})
        write = lambda path: meshio.write(path, mesh, file_format="stl", binary=True)
    elif fmt == "ply-binary":
        n, uv = m["normals"], m["uvs"]
        point_data = {"nx": n[:, 0].copy(), "ny": n[:, 1].copy(), "nz": n[:, 2].copy(),
                      "s": uv[:, 0].copy(), "t": uv[:, 1].copy()}
        mesh = meshio.Mesh(m["positions"], cells, point_data=point_data)
        write = lambda path: meshio.write(path, mesh, file_format="ply", binary=True)
    elif fmt == "obj":
        mesh = meshio.Mesh(m["positions"], cells,
                           point_data={"obj:vn": m["normals"], "obj:vt": m["uvs"]})
        write = lambda path: meshio.write(path, mesh, file_format="obj")
    else:
        sys.exit("peer_meshio: meshio writes no %s here" % fmt)
    peer_mesh.report("meshio", m, out, peer_mesh.timed(write, out, repetitions))


if __name__ == "__main__":
    main()
