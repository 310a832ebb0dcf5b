// Putting a mesh file in place under a path: the bytes go to a temporary file
// beside the target, which takes the target's name only once it is complete.
// The format writers hand their bytes to the FILE* they are given here.
#ifndef SHAPESDEMO_GEOMETRY_MESH_FILE_H
#define SHAPESDEMO_GEOMETRY_MESH_FILE_H

#include <cstdio>
#include <functional>
#include <string>

namespace kogl {

// Calls `write` with a file open for writing and puts what it wrote under
// `path`. Throws mesh_error; when `write` throws, its exception goes on and
// nothing new stands under `path`.
void write_mesh_file(const std::string &path, const std::function<void(std::FILE *)> &write);

}  // namespace kogl

#endif  // SHAPESDEMO_GEOMETRY_MESH_FILE_H
