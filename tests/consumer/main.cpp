// A program of another project that uses the installed geometry library: it
// builds a two-colour sphere, reads its records as a renderer of its own
// would, and saves the shape as a PLY file.
//   consumer FILE.ply
#include <cstdio>
#include <cstdlib>

#include <shapesdemo/mesh.h>
#include <shapesdemo/shape3dk.h>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer FILE.ply\n");
        return 2;
    }
    std::srand(1);  // the vertex colours are drawn from rand()
    const kogl::sphereK ball(4, 12, 12, {1, 0, 0, 1}, {0, 0, 1, 1}, 40);

    // Three records per triangle: position, face normal, texture coordinate
    // and, for the two-colour shapes, the vertex colour.
    const auto &records = ball.GetBodies();
    float lowest = 0;
    for (const auto &r : records)
        lowest = r.vertex.y < lowest ? r.vertex.y : lowest;
    std::printf("%zu records, %zu triangles, lowest y %g, first colour %g,%g,%g\n", records.size(),
                records.size() / 3, lowest, records[0].diffuse.r, records[0].diffuse.g,
                records[0].diffuse.b);

    try {
        kogl::write_mesh(ball, kogl::mesh_format::ply_binary, argv[1]);
    } catch (const kogl::mesh_error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
