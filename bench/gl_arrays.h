// The records of a shape as OpenGL arrays, for the benchmarks' reference
// lines only (the program itself sends every record anew in immediate mode):
// one array per attribute in client memory, or all of them in one buffer
// object uploaded once.
#ifndef SHAPESDEMO_BENCH_GL_ARRAYS_H
#define SHAPESDEMO_BENCH_GL_ARRAYS_H

#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "scene.h"

namespace bench {

// The records of a shape as separate arrays, one per attribute.
struct vertex_arrays {
    std::vector<float> normals, texcoords, vertices, colours;
    GLsizei count = 0;
    bool coloured = false;

    template <typename Record>
    void add(const Record &r) {
        normals.insert(normals.end(), r.normal.Get(), r.normal.Get() + 3);
        texcoords.insert(texcoords.end(), r.map.Get(), r.map.Get() + 2);
        vertices.insert(vertices.end(), r.vertex.Get(), r.vertex.Get() + 3);
        ++count;
    }
};

inline vertex_arrays arrays_of(const ko3d::shape &s) {
    vertex_arrays va;
    if (const auto *k = dynamic_cast<const kogl::shape3dK *>(&s)) {
        for (const kogl::bodyK<float> &r : k->GetBodies()) {
            va.add(r);
            va.colours.insert(va.colours.end(), r.diffuse.Get(), r.diffuse.Get() + 4);
        }
        va.coloured = true;
    } else {
        for (const ko3d::body<float> &r : dynamic_cast<const kogl::shape3d &>(s).GetBodies())
            va.add(r);
    }
    return va;
}

// Points the enabled arrays at `base` + the offsets of each attribute: client
// memory when base is the arrays' own storage, a bound buffer when it is null.
struct array_layout {
    const float *normals, *texcoords, *vertices, *colours;
};

inline void enable_arrays(const array_layout &at, bool coloured) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glNormalPointer(GL_FLOAT, 0, at.normals);
    glTexCoordPointer(2, GL_FLOAT, 0, at.texcoords);
    glVertexPointer(3, GL_FLOAT, 0, at.vertices);
    if (coloured) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, at.colours);
        glColorMaterial(GL_FRONT, GL_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    }
}

inline void disable_arrays() {
    glDisable(GL_COLOR_MATERIAL);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The arrays of `va` in one buffer object: normals, then texture
// coordinates, vertices and colours. enable() binds it and points the arrays
// into it.
class record_buffer {
public:
    explicit record_buffer(const vertex_arrays &va) : coloured(va.coloured) {
        const std::vector<float> *parts[] = {&va.normals, &va.texcoords, &va.vertices, &va.colours};
        std::vector<float> all;
        for (int k = 0; k < 4; ++k) {
            offset[k] = all.size() * sizeof(float);
            all.insert(all.end(), parts[k]->begin(), parts[k]->end());
        }
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(float)),
                     all.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    record_buffer(const record_buffer &) = delete;
    record_buffer &operator=(const record_buffer &) = delete;
    ~record_buffer() { glDeleteBuffers(1, &name); }

    void enable() const {
        glBindBuffer(GL_ARRAY_BUFFER, name);
        // With a buffer bound, a pointer argument is a byte offset into it.
        const auto at = [this](int k) { return reinterpret_cast<const float *>(offset[k]); };
        enable_arrays({at(0), at(1), at(2), at(3)}, coloured);
    }

private:
    GLuint name = 0;
    std::size_t offset[4] = {};
    bool coloured;
};

}  // namespace bench

#endif  // SHAPESDEMO_BENCH_GL_ARRAYS_H
