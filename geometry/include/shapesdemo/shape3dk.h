// kogl::shape3dK: a triangle list whose vertices each carry their own diffuse
// colour, picked at random from two colours of the shape, and its generators
// cubeK, sphereK, cylinderK.
//
//   [x] CreateFace: one rand() per record, in record order: odd gives colorA,
//       even colorB; geometry and normals as shape3d::CreateFace
//   [x] Draw / DrawWire: ambient and specular before glBegin, each record's
//       diffuse as a front material inside glBegin/glEnd
//   [x] Animate: red-blue swing for the whole family, cubeK mixes its two colours
//   [x] the generators build exactly the triangles of cube, sphere and cylinder,
//       in the same order, from the same emitters
//   [x] read-only access: GetBodies (the records), the material and each
//       generator's parameters
//   [ ] no display lists, vertex arrays or buffers; Optimize does nothing
#ifndef SHAPESDEMO_SHAPE3DK_H
#define SHAPESDEMO_SHAPE3DK_H

#include <vector>

#include "ko3d.h"
#include "records.h"

namespace kogl {

// A vertex record with its own diffuse colour (white by default).
template <typename T>
class bodyK : public ko3d::body<T> {
public:
    ko3d::color<T> diffuse;

    bodyK() = default;
    bodyK(const ko3d::vector3d<T> &v, const ko3d::vector3d<T> &n, const ko3d::mapping<T> &m,
          const ko3d::color<T> &d)
        : ko3d::body<T>(v, n, m), diffuse(d) {}
    bodyK(const bodyK &) = default;
    bodyK &operator=(const bodyK &) = default;
    ~bodyK() override = default;

    bodyK &Set(const ko3d::vector3d<T> &v, const ko3d::vector3d<T> &n, const ko3d::mapping<T> &m,
               const ko3d::color<T> &d) {
        ko3d::body<T>::Set(v, n, m);
        diffuse = d;
        return *this;
    }
};

class shape3dK : public ko3d::shape {
public:
    shape3dK() = default;
    shape3dK(const shape3dK &) = default;
    // Takes the records over without copying them; the source keeps its
    // material and parameters and is left with no records.
    shape3dK(shape3dK &&) noexcept = default;

    // Appends one triangle as three records with the face normal of
    // shape3d::CreateFace; each record draws rand() just before it is
    // appended and takes colorA if the value is odd, colorB if it is even.
    void CreateFace(const ko3d::vector3d<float> &p1, const ko3d::vector3d<float> &p2,
                    const ko3d::vector3d<float> &p3, const ko3d::mapping<float> &m1,
                    const ko3d::mapping<float> &m2, const ko3d::mapping<float> &m3);

    void Draw() override;
    void DrawWire() override;
    // Record i becomes (0.5 sin t + 0.5, 0, 0.5 sin(t + pi) + 0.5, 1) for
    // i mod 4 = 0 or 3, and the same with the two sines exchanged for 1 or 2.
    void Animate(float t) override;
    ko3d::shape *Clone() override;
    void Optimize() override;
    ~shape3dK() override;

    // Read-only access, as for shape3d: the records in order, each with its
    // public vertex, normal, map and diffuse colour; and the material.
    const record_array<bodyK<float>> &GetBodies() const { return bodies; }
    int GetShininess() const { return shininess; }
    const ko3d::color<float> &GetAmbient() const { return ambient; }
    const ko3d::color<float> &GetColorA() const { return colorA; }
    const ko3d::color<float> &GetColorB() const { return colorB; }
    const ko3d::color<float> &GetSpecular() const { return specular; }

protected:
    // Assignment belongs to the concrete generators, each of its own kind, so
    // that a shape3dK reference cannot give a box the records of a sphere.
    shape3dK &operator=(const shape3dK &) = default;
    shape3dK &operator=(shape3dK &&) noexcept = default;

    record_array<bodyK<float>> bodies;
    int shininess = 40;
    ko3d::color<float> ambient;
    ko3d::color<float> colorA;
    ko3d::color<float> colorB;
    ko3d::color<float> specular;

private:
    void draw_as(unsigned int mode) const;
};

// The box of kogl::cube (same records, same order) with colorA / colorB at
// random per vertex. Records: 36 * divisions^2, divisions < 1 becomes 1.
class cubeK : public shape3dK {
public:
    cubeK(float width, float height, float depth, ko3d::color<float> colorA,
          ko3d::color<float> colorB, int shininess, int divisions);
    cubeK(const cubeK &) = default;
    cubeK(cubeK &&) noexcept = default;  // the source is left with no records
    cubeK &operator=(const cubeK &) = default;
    cubeK &operator=(cubeK &&) noexcept = default;
    // Record k: channel c = colorA[c] (1 + sin p) + colorB[c] (1 + sin q), alpha
    // 1, with (p, q) = (t, t + pi) for k mod 4 = 0 or 3 and (t + pi, t) for 1 or 2.
    void Animate(float t) override;
    ko3d::shape *Clone() override;
    ~cubeK() override;

    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    float GetDepth() const { return depth; }
    int GetDivisions() const { return divisions; }  // 1 or more

protected:
    float width;
    float height;
    float depth;
    int divisions;
};

// The sphere of kogl::sphere (same records, same order) with colorA / colorB
// at random per vertex. Records: 6 * stacks * slices, count guard as there.
class sphereK : public shape3dK {
public:
    sphereK(float radius, int stacks, int slices, ko3d::color<float> colorA,
            ko3d::color<float> colorB, int shininess);
    sphereK(const sphereK &) = default;
    sphereK(sphereK &&) noexcept = default;  // the source is left with no records
    sphereK &operator=(const sphereK &) = default;
    sphereK &operator=(sphereK &&) noexcept = default;
    ko3d::shape *Clone() override;
    ~sphereK() override;

    int GetStacks() const { return stacks; }
    int GetSlices() const { return slices; }

protected:
    int stacks;
    int slices;
    float texRepeat;
};

// The side of kogl::cylinder (same records, same order) with colorA / colorB
// at random per vertex. Records: 6 * slices * stacks, count guard as there.
class cylinderK : public shape3dK {
public:
    cylinderK(float height, float baseRadius, float topRadius, int slices, int stacks,
              ko3d::color<float> colorA, ko3d::color<float> colorB, int shininess);
    cylinderK(const cylinderK &) = default;
    cylinderK(cylinderK &&) noexcept = default;  // the source is left with no records
    cylinderK &operator=(const cylinderK &) = default;
    cylinderK &operator=(cylinderK &&) noexcept = default;
    ko3d::shape *Clone() override;
    ~cylinderK() override;

    float GetBaseRadius() const { return baseRadius; }
    float GetTopRadius() const { return topRadius; }
    int GetSlices() const { return slices; }
    int GetStacks() const { return stacks; }

protected:
    float baseRadius;
    float topRadius;
    int slices;
    int stacks;
    float texRepeat;
};

}  // namespace kogl

#endif  // SHAPESDEMO_SHAPE3DK_H
