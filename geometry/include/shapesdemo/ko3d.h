// ko3d: the geometry library's value types, its vertex record and the abstract
// drawable shape.
//
//   [x] vector3d, color, mapping, angle3d: plain values, written once for any
//       scalar type and used with float; Get() hands OpenGL the first component
//   [x] Range_err: thrown by angle3d's index operator for an index outside 0..2
//   [x] body: vertex position, face normal, texture coordinate
//   [x] shape: position, rotation and size, and the virtual drawing interface
//   [ ] no OpenGL here: the drawing shapes live in namespace kogl
//
// Arithmetic: every value that is stored is formed in the scalar's wide type
// (double for float) and rounded once, so results do not depend on how the
// compiler schedules float operations. Build with -ffp-contract=off.
#ifndef SHAPESDEMO_KO3D_H
#define SHAPESDEMO_KO3D_H

#include <cmath>

namespace ko3d {

// The type in which a scalar T is computed before it is stored: at least double.
template <typename T>
using wide_t = decltype(T() * 1.0);

template <typename T>
class vector3d {
public:
    T x, y, z;

    vector3d() : x(0), y(0), z(0) {}
    vector3d(const T &x_, const T &y_, const T &z_) : x(x_), y(y_), z(z_) {}
    vector3d(const vector3d &) = default;
    vector3d &operator=(const vector3d &) = default;

    T *Get() { return &x; }
    const T *Get() const { return &x; }

    void Set(const T &x_, const T &y_, const T &z_) {
        x = x_;
        y = y_;
        z = z_;
    }

    // 0, 1, 2 select x, y, z; any other index falls back to x.
    T &operator[](int i) { return i == 1 ? y : i == 2 ? z : x; }
    const T &operator[](int i) const { return i == 1 ? y : i == 2 ? z : x; }

    vector3d operator-(const vector3d &q) const {
        return vector3d(T(wide_t<T>(x) - q.x), T(wide_t<T>(y) - q.y), T(wide_t<T>(z) - q.z));
    }

    // Right-handed cross product, this x q: (1,0,0) x (0,1,0) = (0,0,1).
    // Neither operand changes. The library's interface takes q by plain
    // reference; the const overload lets const vectors and temporaries in too.
    vector3d operator*(vector3d &q) const { return *this * static_cast<const vector3d &>(q); }
    vector3d operator*(const vector3d &q) const {
        using W = wide_t<T>;
        return vector3d(T(W(y) * q.z - W(z) * q.y), T(W(z) * q.x - W(x) * q.z),
                        T(W(x) * q.y - W(y) * q.x));
    }

    T Magnitude() const {
        using W = wide_t<T>;
        return T(std::sqrt(W(x) * x + W(y) * y + W(z) * z));
    }

    // This vector becomes b - a, the vector from point a to point b.
    vector3d &Vector(vector3d a, vector3d b) {
        *this = b - a;
        return *this;
    }

    // Unit vector along this x q, or (0,0,0) when the cross product has length
    // 0. Neither operand changes; q by plain reference or const, as for *.
    vector3d Normal(vector3d &q) const { return Normal(static_cast<const vector3d &>(q)); }
    vector3d Normal(const vector3d &q) const {
        vector3d w = *this * q;
        T m = w.Magnitude();
        if (m == T(0))
            m = T(1);
        using W = wide_t<T>;
        return vector3d(T(W(w.x) / m), T(W(w.y) / m), T(W(w.z) / m));
    }
};

template <typename T>
class color {
public:
    T r, g, b, a;

    color() : r(1), g(1), b(1), a(1) {}
    color(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}
    color(const color &) = default;
    color &operator=(const color &) = default;

    T *Get() { return &r; }
    const T *Get() const { return &r; }

    void Set(T r_, T g_, T b_, T a_) {
        r = r_;
        g = g_;
        b = b_;
        a = a_;
    }

    // 0..3 select r, g, b, a; any other index falls back to r.
    T &operator[](int i) { return i == 1 ? g : i == 2 ? b : i == 3 ? a : r; }
    const T &operator[](int i) const { return i == 1 ? g : i == 2 ? b : i == 3 ? a : r; }
};

template <typename T>
class mapping {
public:
    T u, v;

    mapping() : u(0), v(0) {}
    mapping(const T &u_, const T &v_) : u(u_), v(v_) {}
    mapping(const mapping &) = default;
    mapping &operator=(const mapping &) = default;

    T *Get() { return &u; }
    const T *Get() const { return &u; }

    void Set(const T &u_, const T &v_) {
        u = u_;
        v = v_;
    }
};

// The index of an angle3d component that does not exist.
struct Range_err {
    int index;
    explicit Range_err(int i) : index(i) {}
};

// Rotations in degrees about x, y and z, reached only through operator[].
template <typename T>
class angle3d {
public:
    angle3d() : x(0), y(0), z(0) {}
    angle3d(const angle3d &) = default;
    angle3d &operator=(const angle3d &) = default;

    T &operator[](int i) { return const_cast<T &>(static_cast<const angle3d &>(*this)[i]); }
    const T &operator[](int i) const {
        switch (i) {
            case 0:
                return x;
            case 1:
                return y;
            case 2:
                return z;
            default:
                throw Range_err(i);
        }
    }

private:
    T x, y, z;
};

// One vertex of a triangle list: position, the face's unit normal, texture
// coordinate. Polymorphic so that the two-colour record can extend it.
template <typename T>
class body {
public:
    vector3d<T> vertex;
    vector3d<T> normal;
    mapping<T> map;

    body() = default;
    body(const vector3d<T> &v, const vector3d<T> &n, const mapping<T> &m)
        : vertex(v), normal(n), map(m) {}
    body(const body &) = default;
    body &operator=(const body &) = default;
    virtual ~body() = default;

    // Assigns all three fields and returns this very record, so that a caller
    // can fill a scratch record and append it in one step.
    body &Set(const vector3d<T> &v, const vector3d<T> &n, const mapping<T> &m) {
        vertex = v;
        normal = n;
        map = m;
        return *this;
    }
};

// The abstract drawable: placement, size and the operations every shape has.
// Draw translates by position, then rotates about x, y and z by angle. A
// shape is copied whole; it is assigned only as its concrete kind.
class shape {
public:
    shape() = default;
    shape(const shape &) = default;

    virtual void Draw() = 0;
    virtual void DrawWire() = 0;
    virtual void Animate(float t) = 0;
    virtual shape *Clone() = 0;
    virtual void Optimize() = 0;
    virtual ~shape() = default;

    vector3d<float> &GetPosition() { return position; }
    const vector3d<float> &GetPosition() const { return position; }
    // p is not modified; the const overload takes const vectors and temporaries.
    void SetPosition(vector3d<float> &p) { position = p; }
    void SetPosition(const vector3d<float> &p) { position = p; }
    float GetSize() const { return size; }
    void SetSize(float s) { size = s; }
    angle3d<float> &GetAngle() { return angle; }
    const angle3d<float> &GetAngle() const { return angle; }

protected:
    // Only a concrete shape assigns its own kind: through a shape reference
    // an assignment would mix the placement of one shape with another's kind.
    shape &operator=(const shape &) = default;

    vector3d<float> position;
    angle3d<float> angle;
    float size = 0;
};

}  // namespace ko3d

#endif  // SHAPESDEMO_KO3D_H
