// assimp's exporter writing the mesh that shapesdemo-mesh wrote, for
// scripts/bench-peers.sh:
//   shapesdemo_peer_assimp FORMAT SOURCE OUT REPETITIONS
// FORMAT is stl (binary), ply-binary, obj or glb. The command's file SOURCE
// is imported once with no post-processing (assimp keeps its vertices,
// triangles, normals and texture coordinates as the file holds them), then
// only Assimp::Exporter::Export is timed, REPETITIONS times: that call is
// assimp's whole export, the copy of the scene it makes and the steps the
// format's exporter always runs (for glTF the join of identical vertices)
// included. The file is removed between calls, outside the timing, and the
// last one kept for checking. Prints the line peer_mesh.py's report() prints.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s stl|ply-binary|obj|glb SOURCE OUT REPETITIONS\n", argv[0]);
        return 2;
    }
    const std::string format = argv[1];
    const char *id = format == "stl"          ? "stlb"
                     : format == "ply-binary" ? "plyb"
                     : format == "obj"        ? "objnomtl"
                     : format == "glb"        ? "glb2"
                                              : nullptr;
    if (!id) {
        std::fprintf(stderr, "peer_assimp: no format %s\n", argv[1]);
        return 2;
    }
    const char *out = argv[3];
    const int repetitions = std::atoi(argv[4]);
    Assimp::Importer importer;
    const aiScene *scene = importer.ReadFile(argv[2], 0);
    if (!scene || scene->mNumMeshes != 1) {
        std::fprintf(stderr, "peer_assimp: cannot read %s as one mesh: %s\n", argv[2],
                     importer.GetErrorString());
        return 1;
    }
    const aiMesh &mesh = *scene->mMeshes[0];
    Assimp::Exporter exporter;
    std::string times;
    for (int i = 0; i < repetitions; ++i) {
        std::remove(out);
        const auto start = std::chrono::steady_clock::now();
        const aiReturn done = exporter.Export(scene, id, out, 0u);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (done != aiReturn_SUCCESS) {
            std::fprintf(stderr, "peer_assimp: export failed: %s\n", exporter.GetErrorString());
            return 1;
        }
        char text[32];
        std::snprintf(text, sizeof text, " %.6f", took.count());
        times += text;
    }
    struct stat st = {};
    if (stat(out, &st) != 0) {
        std::perror(out);
        return 1;
    }
    std::printf("peer-result assimp %u %u %lld%s\n", mesh.mNumVertices, mesh.mNumFaces,
                static_cast<long long>(st.st_size), times.c_str());
    return 0;
}
