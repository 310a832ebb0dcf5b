// Putting a mesh file in place under a path: write_mesh_file, declared with
// the library's other writers. The format writers hand their bytes to the
// FILE* they are given there.
#ifndef SHAPESDEMO_GEOMETRY_MESH_FILE_H
#define SHAPESDEMO_GEOMETRY_MESH_FILE_H

#include "mesh.h"

#endif  // SHAPESDEMO_GEOMETRY_MESH_FILE_H
