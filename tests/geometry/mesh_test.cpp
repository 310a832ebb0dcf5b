// The mesh writers: every format round-trips every generator's records bit
// for bit (colours included where the format holds them, as PLY floats), and
// a failed or refused write leaves nothing new under the target's name. Then
// the mesh options: byte colours, welded closed meshes, caps, glTF, the
// placement, and a streamed generator's file against the built shape's.
#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include <GL/gl.h>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "feedback.h"
#include "gl_context.h"
#include "mesh_reader.h"
#include "shape_access.h"
#include "shapesdemo/mesh.h"

namespace {

namespace fs = std::filesystem;
using kogl::mesh_format;

const peek::colour red(1, 0, 0, 1), blue(0, 0, 1, 1);
// Colours above 1 and an alpha below it, as the two-colour shapes may hold.
const peek::colour odd_a(0.1f, 1.7f, 0.3333333f, 0.5f), odd_b(2.25f, 0, 1e-7f, 1);

// Every generator, small, with sizes that need all nine digits.
struct shape_case {
    const char *name;
    std::function<std::unique_ptr<kogl::shape3d>()> one;
    std::function<std::unique_ptr<kogl::shape3dK>()> two;
};
const std::vector<shape_case> &shapes() {
    static const std::vector<shape_case> all = {
        {"cube", [] { return std::make_unique<kogl::cube>(10.1f, 5.3f, 7.7f, red, 40, 2); }, {}},
        {"sphere", [] { return std::make_unique<kogl::sphere>(4.3f, 5, 7, red, 40); }, {}},
        {"cylinder",
         [] { return std::make_unique<kogl::cylinder>(9.9f, 5.1f, 0, 6, 3, red, 40); },
         {}},
        {"disk", [] { return std::make_unique<kogl::disk>(0, 4.7f, 9, 3, red, 40); }, {}},
        {"cubeK",
         {},
         [] { return std::make_unique<kogl::cubeK>(3.1f, 2.2f, 1.3f, odd_a, odd_b, 40, 2); }},
        {"sphereK", {}, [] { return std::make_unique<kogl::sphereK>(4.1f, 4, 6, red, blue, 40); }},
        {"cylinderK",
         {},
         [] {
             return std::make_unique<kogl::cylinderK>(7.3f, 2.9f, 1.1f, 5, 2, odd_a, odd_b, 40);
         }},
    };
    return all;
}

// OBJ holds the two-colour shapes' red, green and blue clamped to 0-1; STL
// leaves out the triangles with two corners on one point.
struct format_case {
    mesh_format format;
    const char *extension;
    bool uv, colours, clamped_rgb;
};
const format_case formats[] = {
    {mesh_format::obj, ".obj", true, true, true},
    {mesh_format::ply_ascii, ".ply", true, true, false},
    {mesh_format::ply_binary, ".ply", true, true, false},
    {mesh_format::stl, ".stl", false, false, false},
};

// The records of the triangles whose corners lie further apart than the
// default weld tolerance times the records' size: what an unwelded STL holds.
template <typename Record>
kogl::record_array<Record> apart(const kogl::record_array<Record> &records) {
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const Record &r : records)
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], double(r.vertex.Get()[a]));
            hi[a] = std::max(hi[a], double(r.vertex.Get()[a]));
        }
    double size = 0;
    for (int a = 0; a < 3 && !records.empty(); ++a)
        size = std::max(size, hi[a] - lo[a]);
    const double reach = kogl::mesh_options().weld_tolerance * size;
    kogl::record_array<Record> kept;
    for (size_t t = 0; t + 2 < records.size(); t += 3) {
        bool far = true;
        for (int e = 0; e < 3; ++e) {
            const float *p = records[t + e].vertex.Get(), *q = records[t + (e + 1) % 3].vertex.Get();
            double d2 = 0;
            for (int a = 0; a < 3; ++a)
                d2 += (double(p[a]) - q[a]) * (double(p[a]) - q[a]);
            far = far && d2 > reach * reach;
        }
        if (far)
            kept.insert(kept.end(), records.begin() + long(t), records.begin() + long(t) + 3);
    }
    return kept;
}
// The exact records: PLY colours as floats.
kogl::mesh_options exact() {
    kogl::mesh_options o;
    o.colours = kogl::mesh_colours::floats;
    return o;
}

bool same_bits(const float *a, const float *b, int n) {
    return std::memcmp(a, b, sizeof(float) * size_t(n)) == 0;
}

template <typename Record>
::testing::AssertionResult matches(const kogl::record_array<Record> &all, const mesh_reader::mesh &m,
                                   const format_case &f) {
    constexpr bool two = std::is_same_v<Record, peek::bodyk>;
    const kogl::record_array<Record> records = f.format == mesh_format::stl ? apart(all) : all;
    if (m.vertices.size() != records.size() || m.triangles.size() != records.size())
        return ::testing::AssertionFailure()
               << m.vertices.size() << " vertices and " << m.triangles.size() / 3
               << " triangles for " << records.size() << " records";
    if (m.has_uv != f.uv || m.has_colours != (f.colours && two))
        return ::testing::AssertionFailure() << "texture or colour present where not expected";
    for (size_t k = 0; k < records.size(); ++k) {
        const Record &r = records[k];
        const mesh_reader::vertex &v = m.vertices[k];
        bool same = m.triangles[k] == k && same_bits(v.p, r.vertex.Get(), 3) &&
                    same_bits(v.n, r.normal.Get(), 3);
        if (f.uv)
            same = same && same_bits(v.uv, r.map.Get(), 2);
        if constexpr (two) {
            if (f.clamped_rgb) {
                for (int c = 0; c < 3; ++c)
                    same = same && v.rgba[c] == std::clamp(r.diffuse.Get()[c], 0.0f, 1.0f);
            } else if (f.colours) {
                same = same && same_bits(v.rgba, r.diffuse.Get(), 4);
            }
        }
        if (!same)
            return ::testing::AssertionFailure() << "record " << k << " differs";
    }
    return ::testing::AssertionSuccess();
}

// A folder of its own for each test, removed afterwards.
class mesh_files : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "mesh_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir;
};

TEST_F(mesh_files, every_format_round_trips_every_generator_bit_for_bit) {
    for (const format_case &f : formats)
        for (const shape_case &s : shapes()) {
            const std::string path = (dir / (std::string(s.name) + f.extension)).string();
            SCOPED_TRACE(std::string(s.name) + " as " + kogl::mesh_format_name(f.format));
            if (s.one) {
                const auto shape = s.one();
                kogl::write_mesh(*shape, f.format, path, exact());
                EXPECT_TRUE(matches(shape->GetBodies(), mesh_reader::read_file(path), f));
            } else {
                const auto shape = s.two();
                kogl::write_mesh(*shape, f.format, path, exact());
                EXPECT_TRUE(matches(shape->GetBodies(), mesh_reader::read_file(path), f));
            }
        }
}

// Values whose shortest decimals are long or odd: the smallest subnormal,
// the largest float (as a texture coordinate), negative zero, a value just
// below 1.
TEST_F(mesh_files, extreme_floats_round_trip) {
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float huge = std::numeric_limits<float>::max();
    const float below_one = std::nextafter(1.0f, 0.0f);
    kogl::shape3d faces, zeros;
    const float big = -1.2345679e18f;  // its cross products stay finite
    faces.CreateFace({tiny, big, below_one}, {below_one, tiny, big}, {big, below_one, tiny},
                     {tiny, -huge}, {-huge, below_one}, {below_one, tiny});
    zeros.CreateFace({-0.0f, 0, 0}, {-0.0f, 0, 0}, {0, -0.0f, 0}, {-0.0f, 0}, {}, {});
    for (const format_case &f : formats)
        for (const kogl::shape3d *s : {&faces, &zeros}) {
            const std::string path = (dir / (std::string("x") + f.extension)).string();
            kogl::write_mesh(*s, f.format, path);
            EXPECT_TRUE(matches(s->GetBodies(), mesh_reader::read_file(path), f))
                << kogl::mesh_format_name(f.format);
        }
}

TEST(mesh_formats, names_and_extensions) {
    struct row {
        const char *text;
        bool by_name, known;
        mesh_format format;
    } rows[] = {
        {"obj", true, true, mesh_format::obj},
        {"ply", true, true, mesh_format::ply_binary},
        {"ply-binary", true, true, mesh_format::ply_binary},
        {"ply-ascii", true, true, mesh_format::ply_ascii},
        {"stl", true, true, mesh_format::stl},
        {"gltf", true, true, mesh_format::gltf},
        {"glb", true, true, mesh_format::glb},
        {"STL", true, false, {}},
        {"off", true, false, {}},
        {"", true, false, {}},
        {"a/b.OBJ", false, true, mesh_format::obj},
        {"shape.Ply", false, true, mesh_format::ply_binary},
        {"x.stl", false, true, mesh_format::stl},
        {"x.GLTF", false, true, mesh_format::gltf},
        {"x.glb", false, true, mesh_format::glb},
        {"x.ply-ascii", false, false, {}},
        {"stl", false, false, {}},
        {"x.stl/", false, false, {}},
        {".obj", false, false, {}},
    };
    for (const row &r : rows) {
        mesh_format f = mesh_format::obj;
        const bool known = r.by_name ? kogl::mesh_format_from_name(r.text, f)
                                     : kogl::mesh_format_from_path(r.text, f);
        EXPECT_EQ(known, r.known) << r.text;
        if (known && r.known) {
            EXPECT_EQ(f, r.format) << r.text;
        }
    }
}

kogl::mesh_error::kind failure_of(const std::function<void()> &write) {
    try {
        write();
    } catch (const kogl::mesh_error &e) {
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("mesh: ", 0), 0u) << e.what();
        return e.reason();
    }
    ADD_FAILURE() << "the write succeeded";
    return kogl::mesh_error::kind(-1);
}

// A disk that fills up: /dev/full fails every write with ENOSPC.
TEST(mesh_write, disk_full_is_an_error) {
    std::FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // The small sphere's file is written at the end, when the write is
    // finished; the large one's (some 24 MB) in blocks as it is formatted.
    const kogl::sphere small(4, 12, 12, red, 40), large(4, 300, 300, red, 40);
    for (const kogl::sphere *s : {&small, &large})
        for (const format_case &f : formats)
            for (const bool weld : {false, true}) {
                kogl::mesh_options o;
                o.weld = weld;
                EXPECT_EQ(failure_of([&] { kogl::write_mesh(*s, f.format, full, o); }),
                          kogl::mesh_error::write_failed)
                    << kogl::mesh_format_name(f.format) << " " << s->GetBodies().size()
                    << " records" << (weld ? ", welded" : "");
            }
    std::fclose(full);
}

// ---- the mesh options --------------------------------------------------------

// A file written to memory.
template <typename Shape>
std::string bytes_of(const Shape &shape, mesh_format format, const kogl::mesh_options &o = {},
                     kogl::mesh_stats *stats = nullptr) {
    char *data = nullptr;
    size_t size = 0;
    std::FILE *f = open_memstream(&data, &size);
    const kogl::mesh_stats written = kogl::write_mesh(shape, format, f, o);
    std::fclose(f);
    std::string bytes(data, size);
    std::free(data);
    if (stats)
        *stats = written;
    return bytes;
}

// A file written, then read back by the tests' reader.
template <typename Shape>
mesh_reader::mesh read_back(const Shape &shape, mesh_format format, const kogl::mesh_options &o,
                            kogl::mesh_stats *stats = nullptr) {
    const std::string bytes = bytes_of(shape, format, o, stats);
    const std::string path = (fs::temp_directory_path() /
                              ("mesh_test." + std::to_string(getpid()) + ".read"))
                                 .string();
    std::FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    mesh_reader::mesh m = mesh_reader::read_file(path);
    fs::remove(path);
    return m;
}

// Every colour component is round(255 c) clamped to 0-255, in both PLY forms.
TEST(mesh_colours, bytes_are_rounded_and_clamped) {
    const struct {
        float c[4];
        std::uint8_t want[4];
    } rows[] = {
        {{0, 1, 0.5f, 127.0f / 255}, {0, 255, 128, 127}},
        {{0.4990f, 0.0019f, 0.0021f, 0.999f}, {127, 0, 1, 255}},
        {{-0.3f, 1.7f, 2.25f, 1e-7f}, {0, 255, 255, 0}},
        {{-0.0f, 1.0019f, 0.99f, 0.998f}, {0, 255, 252, 254}},
    };
    for (const auto &r : rows)
        for (const mesh_format f : {mesh_format::ply_ascii, mesh_format::ply_binary}) {
            const peek::colour c(r.c[0], r.c[1], r.c[2], r.c[3]);
            const kogl::cubeK box(1, 1, 1, c, c, 40, 1);
            const mesh_reader::mesh m = read_back(box, f, {});
            ASSERT_TRUE(m.byte_colours);
            ASSERT_EQ(m.vertices.size(), 36u);
            std::set<std::vector<int>> got;
            for (const mesh_reader::vertex &v : m.vertices)
                got.insert(std::vector<int>(v.rgba8, v.rgba8 + 4));
            EXPECT_EQ(got, std::set<std::vector<int>>{std::vector<int>(r.want, r.want + 4)})
                << r.c[0] << "," << r.c[1] << "," << r.c[2] << "," << r.c[3] << " as "
                << kogl::mesh_format_name(f);
        }
}

// A position's bits, -0 and +0 apart.
using position_key = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
position_key key_of(const float *p) {
    std::uint32_t u[3];
    std::memcpy(u, p, sizeof u);
    return {u[0], u[1], u[2]};
}

// What a welded file makes of its triangles, counted by position: the edges
// used once in each direction (closed and consistently wound), the Euler
// characteristic, the volume it encloses (positive: the windings face out).
struct topology {
    std::int64_t positions = 0, edges = 0, triangles = 0;
    std::int64_t open_or_non_manifold = 0;  // directed edges without exactly one reverse
    std::int64_t collapsed = 0;             // triangles with two corners on one position
    double volume = 0;
    std::int64_t euler() const { return positions - edges + triangles; }
};

topology topology_of(const mesh_reader::mesh &m) {
    topology t;
    std::map<position_key, std::int64_t> ids;
    std::vector<std::int64_t> id(m.vertices.size());
    for (size_t v = 0; v < m.vertices.size(); ++v)
        id[v] = ids.emplace(key_of(m.vertices[v].p), std::int64_t(ids.size())).first->second;
    std::map<std::pair<std::int64_t, std::int64_t>, int> directed;
    for (size_t k = 0; k + 2 < m.triangles.size(); k += 3) {
        const std::int64_t c[3] = {id[m.triangles[k]], id[m.triangles[k + 1]],
                                   id[m.triangles[k + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2])
            ++t.collapsed;
        for (int e = 0; e < 3; ++e)
            ++directed[{c[e], c[(e + 1) % 3]}];
        const float *a = m.vertices[m.triangles[k]].p, *b = m.vertices[m.triangles[k + 1]].p,
                    *d = m.vertices[m.triangles[k + 2]].p;
        t.volume += (double(a[0]) * (double(b[1]) * d[2] - double(b[2]) * d[1]) -
                     double(a[1]) * (double(b[0]) * d[2] - double(b[2]) * d[0]) +
                     double(a[2]) * (double(b[0]) * d[1] - double(b[1]) * d[0])) /
                    6;
        ++t.triangles;
    }
    for (const auto &[e, n] : directed) {
        const auto back = directed.find({e.second, e.first});
        if (n != 1 || back == directed.end() || back->second != 1)
            ++t.open_or_non_manifold;
    }
    t.positions = std::int64_t(ids.size());
    t.edges = std::int64_t(directed.size()) / 2;
    return t;
}

// Negative zeros among a file's positions and normals.
int negative_zeros(const mesh_reader::mesh &m) {
    int n = 0;
    for (const mesh_reader::vertex &v : m.vertices)
        for (const float f : {v.p[0], v.p[1], v.p[2], v.n[0], v.n[1], v.n[2]})
            n += f == 0 && std::signbit(f);
    return n;
}

kogl::mesh_options welded(bool caps = false) {
    kogl::mesh_options o;
    o.weld = true;
    o.caps = caps;
    return o;
}

const mesh_format every_format[] = {mesh_format::obj,  mesh_format::ply_ascii,
                                    mesh_format::ply_binary, mesh_format::stl,
                                    mesh_format::gltf, mesh_format::glb};

// A built shape of many chunks, with a record that is not finite in one
// chunk (in its texture coordinate, which STL does not store) and another in
// a later chunk: every format, welded or not, refuses it and names the first.
TEST(mesh_write, first_bad_record_of_a_large_shape_is_named) {
    struct spoilt : kogl::sphere {
        spoilt() : kogl::sphere(4, 300, 200, red, 40) {  // 360000 records
            bodies[200001].map.u = std::nanf("");
            bodies[300002].vertex.x = INFINITY;
        }
    } const s;
    std::FILE *null = std::fopen("/dev/null", "wb");
    ASSERT_NE(null, nullptr);
    for (const mesh_format f : every_format)
        for (const bool weld : {false, true}) {
            kogl::mesh_options o;
            o.weld = weld;
            SCOPED_TRACE(std::string(kogl::mesh_format_name(f)) + (weld ? ", welded" : ""));
            try {
                kogl::write_mesh(s, f, null, o);
                ADD_FAILURE() << "the write succeeded";
            } catch (const kogl::mesh_error &e) {
                EXPECT_EQ(e.reason(), kogl::mesh_error::bad_records);
                EXPECT_STREQ(e.what(), "mesh: record 200001 holds a value that is not finite");
            }
        }
    std::fclose(null);
}

// Welded (and, for the cylinders, capped) shapes are closed solids in every
// format, straight from the file: every edge by position used once each way,
// no collapsed triangle, Euler characteristic 2, the volume of the solid
// facing out, every zero +0. Radii from 0.001 to 1000, cones pointing either
// way, both families.
TEST(mesh_weld, closed_solids_in_every_format) {
    struct row {
        const char *name;
        std::function<std::unique_ptr<kogl::shape3d>()> one;
        std::function<std::unique_ptr<kogl::shape3dK>()> two;
        double volume;  // of the solid the shape's triangles bound (0: not checked)
        std::int64_t vertices, triangles;  // of the welded one-colour file (0: not checked)
    };
    const double pi = 3.14159265358979323846;
    const std::vector<row> rows = {
        {"sphere 4, 12 x 12", [] { return std::make_unique<kogl::sphere>(4, 12, 12, red, 40); },
         {}, 0, 134, 264},
        {"sphere 0.001, 12 x 12",
         [] { return std::make_unique<kogl::sphere>(0.001f, 12, 12, red, 40); }, {}, 0, 134, 264},
        {"sphere 1000, 12 x 12",
         [] { return std::make_unique<kogl::sphere>(1000, 12, 12, red, 40); }, {}, 0, 134, 264},
        {"sphere 4, 2 x 4", [] { return std::make_unique<kogl::sphere>(4, 2, 4, red, 40); }, {},
         0, 6, 8},
        {"box, 1 division", [] { return std::make_unique<kogl::cube>(10, 5, 10, red, 40, 1); }, {},
         500, 8, 12},
        {"box, 3 divisions", [] { return std::make_unique<kogl::cube>(2, 3, 4, red, 40, 3); }, {},
         24, 0, 0},
        {"capped cylinder",
         [] { return std::make_unique<kogl::cylinder>(10, 5, 5, 10, 10, red, 40); }, {},
         10 * 10 * 0.5 * 25 * std::sin(2 * pi / 10), 0, 0},
        {"capped cone, tip up",
         [] { return std::make_unique<kogl::cylinder>(10, 5, 0, 10, 4, red, 40); }, {},
         10 * 10 * 0.5 * 25 * std::sin(2 * pi / 10) / 3, 0, 0},
        {"capped cone, tip down",
         [] { return std::make_unique<kogl::cylinder>(6, 0, 3, 7, 3, red, 40); }, {},
         6 * 7 * 0.5 * 9 * std::sin(2 * pi / 7) / 3, 0, 0},
        {"sphereK", {}, [] { return std::make_unique<kogl::sphereK>(4, 12, 12, red, blue, 40); },
         0, 0, 0},
        {"cubeK", {}, [] { return std::make_unique<kogl::cubeK>(2, 2, 2, red, blue, 40, 2); }, 8,
         0, 0},
        {"capped cylinderK", {},
         [] { return std::make_unique<kogl::cylinderK>(4, 1, 2, 9, 3, red, blue, 40); }, 0, 0, 0},
    };
    for (const row &r : rows)
        for (const mesh_format f : every_format) {
            SCOPED_TRACE(std::string(r.name) + " as " + kogl::mesh_format_name(f));
            std::srand(7);
            kogl::mesh_stats stats;
            // Smooth normals: one vertex a position, which the counts below
            // check (creased ones split vertices, not positions).
            kogl::mesh_options o = welded(true);
            o.normals = kogl::mesh_normals::smooth;
            const mesh_reader::mesh m = r.one ? read_back(*r.one(), f, o, &stats)
                                              : read_back(*r.two(), f, o, &stats);
            const topology t = topology_of(m);
            EXPECT_EQ(t.open_or_non_manifold, 0);
            EXPECT_EQ(t.collapsed, 0);
            EXPECT_EQ(t.euler(), 2);
            EXPECT_GT(t.volume, 0);
            if (r.volume > 0) {
                EXPECT_NEAR(t.volume, r.volume, 1e-5 * r.volume);
            }
            EXPECT_EQ(negative_zeros(m), 0);
            EXPECT_EQ(stats.triangles, t.triangles);
            if (r.triangles) {
                EXPECT_EQ(t.triangles, r.triangles);
                EXPECT_EQ(t.positions, r.vertices);
                if (f != mesh_format::stl) {  // STL repeats each corner
                    EXPECT_EQ(std::int64_t(m.vertices.size()), r.vertices);
                }
            }
        }
}

// The sphere's 24 pole triangles collapse and are dropped, and counted; the
// two-colour sphere keeps one vertex per position and colour in PLY and glTF
// (corners of different colours apart), and is still closed by position.
TEST(mesh_weld, collapsed_triangles_dropped_and_colours_kept_apart) {
    kogl::mesh_stats stats;
    const kogl::sphere ball(4, 12, 12, red, 40);
    kogl::mesh_options smooth = welded();
    smooth.normals = kogl::mesh_normals::smooth;
    bytes_of(ball, mesh_format::ply_binary, smooth, &stats);
    EXPECT_EQ(stats.dropped, 24);
    EXPECT_EQ(stats.triangles, 264);
    EXPECT_EQ(stats.vertices, 134);

    for (const mesh_format f : {mesh_format::ply_ascii, mesh_format::ply_binary,
                                mesh_format::gltf, mesh_format::glb}) {
        SCOPED_TRACE(kogl::mesh_format_name(f));
        std::srand(3);
        const kogl::sphereK two(4, 12, 12, red, blue, 40);
        kogl::mesh_options o = welded();
        o.normals = kogl::mesh_normals::smooth;  // a vertex a position and colour
        const mesh_reader::mesh m = read_back(two, f, o, &stats);
        std::set<std::pair<position_key, std::vector<float>>> seen;
        std::set<position_key> positions;
        for (const mesh_reader::vertex &v : m.vertices) {
            const std::vector<float> c(v.rgba, v.rgba + 4);
            EXPECT_TRUE(c == std::vector<float>({1, 0, 0, 1}) || c == std::vector<float>({0, 0, 1, 1}));
            EXPECT_TRUE(seen.insert({key_of(v.p), c}).second) << "a position and colour twice";
            positions.insert(key_of(v.p));
        }
        EXPECT_EQ(positions.size(), 134u);
        EXPECT_GT(m.vertices.size(), positions.size()) << "no position holds both colours";
        // Each triangle's corners carry the colours the built sphere gave them.
        std::srand(3);
        const kogl::sphereK again(4, 12, 12, red, blue, 40);
        // Positions to a hundred-thousandth: the weld merged the seam's.
        const auto near_key = [](const float *p) {
            return std::make_tuple(std::lround(p[0] * 1e5), std::lround(p[1] * 1e5),
                                   std::lround(p[2] * 1e5));
        };
        std::map<std::tuple<long, long, long>, std::set<std::vector<float>>> built;
        for (const peek::bodyk &b : again.GetBodies())
            built[near_key(b.vertex.Get())].insert(
                std::vector<float>(b.diffuse.Get(), b.diffuse.Get() + 4));
        for (const mesh_reader::vertex &v : m.vertices)
            EXPECT_TRUE(built[near_key(v.p)].count(std::vector<float>(v.rgba, v.rgba + 4)))
                << v.p[0] << " " << v.p[1] << " " << v.p[2];
        const topology t = topology_of(m);
        EXPECT_EQ(t.open_or_non_manifold, 0);
        EXPECT_EQ(t.euler(), 2);
    }
}

// A two-colour shape is welded with a vertex per position and colour, a
// one-colour shape with a vertex per position. With both colours the same,
// the two must make the very same vertices, normals and triangles, and the
// one-colour STL file the same triangles: for shapes of many chunks, with
// tolerances that join nothing, the seam
// and poles, and whole rings near the poles (whose first corners then lie in
// dropped triangles).
TEST(mesh_weld, pieces_weld_as_corner_by_corner) {
    struct row {
        const char *name;
        std::function<std::unique_ptr<kogl::shape3d>()> one;
        std::function<std::unique_ptr<kogl::shape3dK>()> two;
        double tolerance;
    };
    const auto ball = [] { return std::make_unique<kogl::sphere>(4, 300, 200, red, 40); };
    const auto ballK = [] { return std::make_unique<kogl::sphereK>(4, 300, 200, red, red, 40); };
    const auto cone = [] { return std::make_unique<kogl::cylinder>(10, 5, 0, 400, 300, red, 40); };
    const auto coneK = [] {
        return std::make_unique<kogl::cylinderK>(10, 5, 0, 400, 300, red, red, 40);
    };
    const row rows[] = {
        {"sphere, no join", ball, ballK, 0},
        {"sphere, seam and poles", ball, ballK, 5e-7},
        {"sphere, rings near the poles", ball, ballK, 2e-3},
        {"capped cone", cone, coneK, 5e-7},
        {"capped cone, rings near the tip", cone, coneK, 1e-3},
    };
    const auto expect_same_counts = [](const kogl::mesh_stats &a, const kogl::mesh_stats &b) {
        EXPECT_EQ(a.vertices, b.vertices);
        EXPECT_EQ(a.triangles, b.triangles);
        EXPECT_EQ(a.dropped, b.dropped);
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.name);
        kogl::mesh_options o = welded(true);
        o.weld_tolerance = r.tolerance;
        o.normals = kogl::mesh_normals::smooth;  // a vertex a position, as in STL
        kogl::mesh_stats one_stats, two_stats;
        const mesh_reader::mesh one = read_back(*r.one(), mesh_format::ply_binary, o, &one_stats);
        const mesh_reader::mesh two = read_back(*r.two(), mesh_format::ply_binary, o, &two_stats);
        ASSERT_GT(one_stats.triangles, 100000);
        expect_same_counts(one_stats, two_stats);
        ASSERT_EQ(one.vertices.size(), two.vertices.size());
        std::size_t differ = 0;
        for (std::size_t v = 0; v < one.vertices.size(); ++v)
            differ +=
                std::memcmp(one.vertices[v].p, two.vertices[v].p, sizeof one.vertices[v].p) != 0 ||
                std::memcmp(one.vertices[v].n, two.vertices[v].n, sizeof one.vertices[v].n) != 0;
        EXPECT_EQ(differ, 0u) << "vertices differ";
        EXPECT_TRUE(one.triangles == two.triangles) << "triangles differ";
        // The one-colour STL file, made from the welded corners without
        // numbering vertices: the same triangles, corner for corner.
        kogl::mesh_stats stl_stats;
        const mesh_reader::mesh stl = read_back(*r.one(), mesh_format::stl, o, &stl_stats);
        expect_same_counts(stl_stats, two_stats);
        ASSERT_EQ(stl.triangles.size(), two.triangles.size());
        std::size_t moved = 0;
        for (std::size_t c = 0; c < two.triangles.size(); ++c)
            moved += std::memcmp(stl.vertices[stl.triangles[c]].p, two.vertices[two.triangles[c]].p,
                                 sizeof stl.vertices[0].p) != 0;
        EXPECT_EQ(moved, 0u) << "STL corners differ";
    }
}

// A weld by position (a program's own records, or a generator's when asked)
// reports how far it joins and the shortest edge of a triangle it kept: a
// tolerance that joins the corners of the sphere's pole ring, 0.0079 of its
// size apart, leaves triangles with edges that short, whose corners went to
// different vertices; the default tolerance leaves none. The weld by the grid
// reports neither.
TEST(mesh_weld, a_weld_by_position_says_when_it_reaches_across_an_edge) {
    const kogl::sphere ball(4, 100, 100, red, 40);
    kogl::mesh_generator g;
    g.kind = kogl::mesh_generator::sphere;
    g.size[0] = 4;
    g.counts[0] = g.counts[1] = 100;
    std::FILE *null = std::fopen("/dev/null", "wb");
    ASSERT_NE(null, nullptr);
    for (const mesh_format f : {mesh_format::ply_binary, mesh_format::stl}) {
        SCOPED_TRACE(kogl::mesh_format_name(f));
        kogl::mesh_options o = welded();
        o.weld_tolerance = 1e-3;
        kogl::mesh_stats s = kogl::write_mesh(ball, f, null, o);
        EXPECT_NEAR(s.weld_distance, 1e-3 * 8, 1e-12);
        EXPECT_GT(s.shortest_edge, 0);
        EXPECT_LE(s.shortest_edge, s.weld_distance);
        o.weld_by_position = true;
        s = kogl::write_mesh(g, f, null, o);
        EXPECT_LE(s.shortest_edge, s.weld_distance);
        o.weld_by_position = false;
        s = kogl::write_mesh(g, f, null, o);
        EXPECT_EQ(s.weld_distance, 0);
        EXPECT_EQ(s.shortest_edge, 0);
        o.weld_tolerance = kogl::mesh_options().weld_tolerance;
        s = kogl::write_mesh(ball, f, null, o);
        EXPECT_GT(s.shortest_edge, s.weld_distance);
    }
    std::fclose(null);
}

// An OBJ file names the material file asked for and uses its one material;
// the material file holds the shape's colours, clamped, its shininess and
// alpha; the two-colour shapes' Kd is white (their vertices carry colour).
TEST_F(mesh_files, obj_material_file) {
    kogl::mesh_options o;
    o.material_file = "ball.mtl";
    const kogl::sphere ball(3, 4, 4, peek::colour(0.25f, 1.5f, -1, 0.5f), 17);
    const std::string obj = (dir / "ball.obj").string();
    kogl::write_mesh(ball, mesh_format::obj, obj, o);
    const mesh_reader::mesh m = mesh_reader::read_file(obj);
    EXPECT_EQ(m.material_file, "ball.mtl");
    EXPECT_EQ(m.material, "shape");
    EXPECT_EQ(kogl::mesh_material_path(obj), (dir / "ball.mtl").string());
    EXPECT_EQ(kogl::mesh_material_path("a.mtl"), "a.mtl.mtl");
    EXPECT_EQ(kogl::mesh_material_path("noext"), "noext.mtl");
    kogl::write_mesh_material(ball, kogl::mesh_material_path(obj));
    EXPECT_EQ(mesh_reader::slurp((dir / "ball.mtl").string()),
              "# shapesdemo mesh material\nnewmtl shape\nKa 0.3 0.3 0.3\nKd 0.25 1 0\n"
              "Ks 1 1 1\nNs 17\nd 0.5\nillum 2\n");
    const kogl::cubeK box(1, 1, 1, red, blue, 40, 1);
    kogl::write_mesh_material(box, (dir / "box.mtl").string());
    EXPECT_NE(mesh_reader::slurp((dir / "box.mtl").string()).find("\nKd 1 1 1\n"),
              std::string::npos);
    // Without a material file asked for, none is named.
    kogl::write_mesh(ball, mesh_format::obj, obj);
    EXPECT_EQ(mesh_reader::read_file(obj).material_file, "");
}

// A welded OBJ holds what the welded PLY holds, vertex for vertex: one v
// (with the colour, clamped, for the two-colour shapes), one vt and one vn
// per vertex, so that the counts match as meshio needs, and the same faces.
TEST(mesh_weld, obj_holds_the_welded_ply_vertices) {
    const kogl::sphere ball(3, 6, 8, red, 40);
    const kogl::cubeK box(3.1f, 2.2f, 1.3f, odd_a, odd_b, 40, 2);
    const kogl::shape3d *ones[] = {&ball, nullptr};
    for (const kogl::shape3d *one : ones) {
        kogl::mesh_options o = welded();
        o.colours = kogl::mesh_colours::floats;
        std::srand(5);
        const mesh_reader::mesh obj =
            one ? read_back(*one, mesh_format::obj, o) : read_back(box, mesh_format::obj, o);
        std::srand(5);
        const mesh_reader::mesh ply = one ? read_back(*one, mesh_format::ply_binary, o)
                                          : read_back(box, mesh_format::ply_binary, o);
        SCOPED_TRACE(one ? "sphere" : "cubeK");
        EXPECT_TRUE(obj.has_normals);
        EXPECT_TRUE(obj.has_uv);
        EXPECT_EQ(obj.has_colours, !one);
        ASSERT_EQ(obj.vertices.size(), ply.vertices.size());
        EXPECT_EQ(obj.triangles, ply.triangles);
        for (size_t v = 0; v < obj.vertices.size(); ++v) {
            const mesh_reader::vertex &a = obj.vertices[v], &b = ply.vertices[v];
            EXPECT_TRUE(std::equal(a.p, a.p + 3, b.p) && std::equal(a.n, a.n + 3, b.n) &&
                        std::equal(a.uv, a.uv + 2, b.uv))
                << v;
            for (int c = 0; c < 3 && !one; ++c)
                EXPECT_EQ(a.rgba[c], std::clamp(b.rgba[c], 0.0f, 1.0f)) << v;
        }
    }
    // --normals none: v lines and faces alone.
    kogl::mesh_options none = welded();
    none.normals = kogl::mesh_normals::none;
    const mesh_reader::mesh flat = read_back(ball, mesh_format::obj, none);
    EXPECT_FALSE(flat.has_normals);
    EXPECT_FALSE(flat.triangles.empty());
}

// Creased normals (the default): every corner's normal within the crease
// angle of its own face; a welded cube's 8 positions become 24 vertices with
// flat faces, a capped cone's rim and tip split (at base radius and height 1
// its smooth normals stand more than 90 degrees from a face); a sphere's
// normals are its smooth ones, bit for bit, and so are a cube's at 180
// degrees.
TEST(mesh_weld, creased_normals) {
    const auto worst = [](const mesh_reader::mesh &m) {
        double most = 0;
        for (size_t k = 0; k + 2 < m.triangles.size(); k += 3) {
            const float *a = m.vertices[m.triangles[k]].p, *b = m.vertices[m.triangles[k + 1]].p,
                        *c = m.vertices[m.triangles[k + 2]].p;
            double f[3] = {(double(b[1]) - a[1]) * (double(c[2]) - a[2]) - (double(b[2]) - a[2]) * (double(c[1]) - a[1]),
                           (double(b[2]) - a[2]) * (double(c[0]) - a[0]) - (double(b[0]) - a[0]) * (double(c[2]) - a[2]),
                           (double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(b[1]) - a[1]) * (double(c[0]) - a[0])};
            const double l = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
            for (int e = 0; e < 3; ++e) {
                const float *n = m.vertices[m.triangles[k + size_t(e)]].n;
                const double d = (f[0] * n[0] + f[1] * n[1] + f[2] * n[2]) / l;
                most = std::max(most, std::acos(std::clamp(d, -1.0, 1.0)) * 180 / 3.14159265358979323846);
            }
        }
        return most;
    };
    const kogl::cube box(2, 4, 6, red, 40, 1);
    const kogl::cylinder cone(1, 1, 0, 10, 3, red, 40);
    const kogl::sphere ball(3, 12, 12, red, 40);
    for (const mesh_format f : {mesh_format::obj, mesh_format::ply_binary, mesh_format::glb}) {
        SCOPED_TRACE(kogl::mesh_format_name(f));
        const mesh_reader::mesh cubed = read_back(box, f, welded());
        EXPECT_EQ(cubed.vertices.size(), 24u);
        EXPECT_LT(worst(cubed), 1e-3);
        const mesh_reader::mesh capped = read_back(cone, f, welded(true));
        EXPECT_LE(worst(capped), 60);
        kogl::mesh_options smooth = welded(true);
        smooth.normals = kogl::mesh_normals::smooth;
        EXPECT_GT(worst(read_back(cone, f, smooth)), 90);  // what creases mend
        EXPECT_EQ(topology_of(capped).open_or_non_manifold, 0);  // closed by position
        smooth.caps = false;
        kogl::mesh_options wide = welded();
        wide.crease_angle = 180;
        for (const auto &[creased, plain] :
             {std::pair{read_back(ball, f, welded()), read_back(ball, f, smooth)},
              std::pair{read_back(box, f, wide), read_back(box, f, smooth)}}) {
            std::map<position_key, std::vector<float>> normal_at;
            for (const mesh_reader::vertex &v : plain.vertices)
                normal_at[key_of(v.p)] = std::vector<float>(v.n, v.n + 3);
            for (const mesh_reader::vertex &v : creased.vertices)
                EXPECT_EQ(std::vector<float>(v.n, v.n + 3), normal_at[key_of(v.p)]);
        }
    }
    // The welded sphere's seam: its vertices split there by texture
    // coordinate, and every corner keeps its record's own.
    const mesh_reader::mesh seamed = read_back(ball, mesh_format::ply_binary, welded());
    EXPECT_TRUE(seamed.has_uv);
    // Positions to a hundred-thousandth: the weld merged the seam's.
    const auto near_key = [](const float *p) {
        return std::make_tuple(std::lround(p[0] * 1e5), std::lround(p[1] * 1e5),
                               std::lround(p[2] * 1e5));
    };
    std::map<std::tuple<long, long, long>, std::set<std::vector<float>>> uv_at;
    for (const peek::body &b : ball.GetBodies())
        uv_at[near_key(b.vertex.Get())].insert(std::vector<float>(b.map.Get(), b.map.Get() + 2));
    std::set<position_key> positions;
    for (const mesh_reader::vertex &v : seamed.vertices) {
        positions.insert(key_of(v.p));
        EXPECT_TRUE(uv_at[near_key(v.p)].count(std::vector<float>(v.uv, v.uv + 2)));
    }
    EXPECT_GT(seamed.vertices.size(), positions.size());
}

// Every creased corner's normal is the area-weighted mean of the triangles
// at its position within the angle of its own, as counted here afresh from
// the file, for angles on either side of the turns between neighbouring
// faces: positions whose faces lie within half the angle of one face are
// taken as smooth without comparing every pair, the others pair by pair.
TEST(mesh_weld, creased_normals_are_the_means_within_the_angle) {
    const kogl::sphere ball(3, 6, 8, red, 40);
    const kogl::cylinder cone(2, 1, 0, 3, 2, red, 40);
    const kogl::cube box(2, 4, 6, red, 40, 2);
    // A program's own fold: three triangles about the x axis whose normals
    // turn by -18, 0 and +18 degrees from +y, the flat one first. Each wing
    // lies within 25 degrees of the flat face but 36 from the other wing, so
    // at 25 degrees the fold's positions are not smooth, though every face
    // lies within the angle of the first.
    kogl::shape3d fold;
    for (const double turn : {0.0, -18.0, 18.0}) {
        const double r = turn * 3.14159265358979323846 / 180;
        fold.CreateFace({0, 0, 0}, {1, 0, 0}, {0, float(std::sin(r)), float(-std::cos(r))}, {},
                        {}, {});
    }
    const auto face = [](const mesh_reader::mesh &m, size_t t, double *w) {
        const float *a = m.vertices[m.triangles[3 * t]].p, *b = m.vertices[m.triangles[3 * t + 1]].p,
                    *c = m.vertices[m.triangles[3 * t + 2]].p;
        const double e[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double f[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        w[0] = e[1] * f[2] - e[2] * f[1];
        w[1] = e[2] * f[0] - e[0] * f[2];
        w[2] = e[0] * f[1] - e[1] * f[0];
    };
    for (const double degrees : {10.0, 25.0, 40.0, 65.0, 100.0, 150.0, 180.0})
        for (int shape = 0; shape < 4; ++shape) {
            SCOPED_TRACE(std::to_string(degrees) + " degrees, shape " + std::to_string(shape));
            kogl::mesh_options o = welded(shape == 1);
            o.crease_angle = degrees;
            const mesh_reader::mesh m = shape == 0   ? read_back(ball, mesh_format::ply_binary, o)
                                        : shape == 1 ? read_back(cone, mesh_format::ply_binary, o)
                                        : shape == 2 ? read_back(box, mesh_format::ply_binary, o)
                                                     : read_back(fold, mesh_format::ply_binary, o);
            const size_t triangles = m.triangles.size() / 3;
            std::vector<std::array<double, 3>> cross(triangles), unit(triangles);
            std::map<position_key, std::vector<size_t>> at;
            for (size_t t = 0; t < triangles; ++t) {
                face(m, t, cross[t].data());
                const double l = std::hypot(cross[t][0], cross[t][1], cross[t][2]);
                for (int q = 0; q < 3; ++q)
                    unit[t][size_t(q)] = cross[t][size_t(q)] / l;
                for (int e = 0; e < 3; ++e)
                    at[key_of(m.vertices[m.triangles[3 * t + size_t(e)]].p)].push_back(t);
            }
            const double least = std::cos(degrees * 3.14159265358979323846 / 180);
            for (size_t k = 0; k < m.triangles.size(); ++k) {
                const mesh_reader::vertex &v = m.vertices[m.triangles[k]];
                double sum[3] = {0, 0, 0};
                for (const size_t s : at[key_of(v.p)]) {
                    const double d = unit[k / 3][0] * unit[s][0] + unit[k / 3][1] * unit[s][1] +
                                     unit[k / 3][2] * unit[s][2];
                    if (d >= least)
                        for (int q = 0; q < 3; ++q)
                            sum[q] += cross[s][size_t(q)];
                }
                const double l = std::hypot(sum[0], sum[1], sum[2]);
                for (int q = 0; q < 3; ++q)
                    EXPECT_NEAR(v.n[q], sum[q] / l, 1e-6) << "corner " << k;
            }
        }
}

// A texture reads as printed from outside on every face of a capped
// cylinder or cone, the base cap's too: each texture triangle turns the way
// its corners turn seen from outside (a mirrored one turns against them).
TEST(mesh_caps, textures_read_from_outside) {
    const kogl::cylinder frustum(4, 3, 2, 12, 2, red, 40);
    const kogl::cylinder cone(10, 5, 0, 12, 3, red, 40);
    for (const kogl::cylinder *c : {&frustum, &cone})
        for (const bool weld : {false, true}) {
            SCOPED_TRACE(std::string(c == &frustum ? "frustum" : "cone") + (weld ? ", welded" : ""));
            kogl::mesh_options o = welded(true);
            o.weld = weld;
            const mesh_reader::mesh m = read_back(*c, mesh_format::ply_binary, o);
            ASSERT_TRUE(m.has_uv);
            int turned = 0, mirrored = 0;
            for (size_t k = 0; k + 2 < m.triangles.size(); k += 3) {
                const float *a = m.vertices[m.triangles[k]].uv;
                const float *b = m.vertices[m.triangles[k + 1]].uv;
                const float *d = m.vertices[m.triangles[k + 2]].uv;
                const double area = (double(b[0]) - a[0]) * (double(d[1]) - a[1]) -
                                    (double(b[1]) - a[1]) * (double(d[0]) - a[0]);
                turned += area > 1e-9;
                mirrored += area < -1e-9;
            }
            EXPECT_EQ(mirrored, 0);
            EXPECT_GE(turned, 12 * 3);  // the side's and the base's, at least
        }
}

// Smooth normals of a welded sphere point outward along the radius; none
// leaves them out.
TEST(mesh_weld, smooth_normals_or_none) {
    const kogl::sphere ball(4, 24, 24, red, 40);
    kogl::mesh_options o = welded();
    for (const mesh_format f : {mesh_format::ply_binary, mesh_format::glb}) {
        const mesh_reader::mesh m = read_back(ball, f, o);
        ASSERT_TRUE(m.has_normals);
        for (const mesh_reader::vertex &v : m.vertices) {
            const double dot = (v.n[0] * v.p[0] + v.n[1] * v.p[1] + v.n[2] * v.p[2]) / 4;
            EXPECT_GT(dot, 0.995) << kogl::mesh_format_name(f);
        }
    }
    o.normals = kogl::mesh_normals::none;
    EXPECT_FALSE(read_back(ball, mesh_format::ply_binary, o).has_normals);
    EXPECT_FALSE(read_back(ball, mesh_format::glb, o).has_normals);
}

// glTF: unit normals only, no slivers (the sphere's 12 zero-normal triangles
// at its upper pole and 12 slivers at its lower, and a cone's 10 at its tip,
// are dropped and counted, and nothing else), v turned to the top-left
// origin, POSITION's min and max, COLOR_0 for the two-colour shapes, the
// material's mapping, the generator's name; .gltf and .glb hold the same.
// A display (sRGB) value as glTF's linear one, clamped to 0-1 first.
float linear_of(float c) {
    const double d = std::clamp(double(c), 0.0, 1.0);
    return float(d <= 0.04045 ? d / 12.92 : std::pow((d + 0.055) / 1.055, 2.4));
}

TEST(mesh_gltf, linear_of_known_values) {  // the sRGB standard's figures
    const float rows[][2] = {{0, 0},        {1, 1},          {0.5f, 0.2140411f},
                             {0.04045f, 0.0031308f}, {2.25f, 1}, {-0.3f, 0}};
    for (const auto &r : rows)
        EXPECT_NEAR(linear_of(r[0]), r[1], 1e-6) << r[0];
}

template <typename Shape>
void check_gltf(const Shape &shape, std::int64_t dropped, const peek::colour &base, int shininess) {
    constexpr bool two = std::is_base_of_v<kogl::shape3dK, Shape>;
    std::string json[2];
    for (const mesh_format f : {mesh_format::gltf, mesh_format::glb}) {
        SCOPED_TRACE(kogl::mesh_format_name(f));
        kogl::mesh_stats stats;
        const std::string bytes = bytes_of(shape, f, {}, &stats);
        const mesh_reader::gltf_file file = mesh_reader::split_gltf(bytes);
        const mesh_reader::mesh m = mesh_reader::read_gltf(bytes);
        EXPECT_EQ(stats.dropped, dropped);
        const auto &records = shape.GetBodies();
        ASSERT_EQ(std::int64_t(m.vertices.size()), std::int64_t(records.size()) - 3 * dropped);
        EXPECT_EQ(stats.triangles, std::int64_t(m.vertices.size() / 3));
        EXPECT_TRUE(m.has_normals && m.has_uv);
        EXPECT_EQ(m.has_colours, two);
        // The file's triangles are the records' in order, less some without a
        // unit normal, with v from the top.
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        const auto same_corner = [&](const mesh_reader::vertex &got, size_t k) {
            bool same = got.p[0] == records[k].vertex.x && got.p[1] == records[k].vertex.y &&
                        got.p[2] == records[k].vertex.z && got.uv[0] == records[k].map.u &&
                        got.uv[1] == float(1.0 - double(records[k].map.v));
            if constexpr (two) {
                const float *d = records[k].diffuse.Get();
                for (int c = 0; c < 3; ++c)
                    same = same && std::fabs(got.rgba[c] - linear_of(d[c])) <= 1e-7f;
                same = same && got.rgba[3] == std::clamp(d[3], 0.0f, 1.0f);
            }
            return same;
        };
        size_t v = 0;
        std::int64_t skipped = 0;
        for (size_t k = 0; k + 2 < records.size(); k += 3) {
            const bool kept = v + 2 < m.vertices.size() && same_corner(m.vertices[v], k) &&
                              same_corner(m.vertices[v + 1], k + 1) &&
                              same_corner(m.vertices[v + 2], k + 2);
            const auto &n = records[k].normal;
            const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
            if (!kept) {
                // Only triangles without a unit normal or area are left out.
                ++skipped;
                const auto &a = records[k].vertex, &b = records[k + 1].vertex,
                           &c = records[k + 2].vertex;
                const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
                const double w[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
                const double cross = std::hypot(u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                                u[0] * w[1] - u[1] * w[0]);
                EXPECT_TRUE(std::fabs(length - 1) > 1e-3 || cross < 1e-6)
                    << "triangle " << k / 3 << " dropped";
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const float *fn = m.vertices[v + size_t(c)].n;
                EXPECT_NEAR(std::sqrt(double(fn[0]) * fn[0] + double(fn[1]) * fn[1] + double(fn[2]) * fn[2]),
                            1.0, 1e-6);
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], m.vertices[v + size_t(c)].p[a]);
                    hi[a] = std::max(hi[a], m.vertices[v + size_t(c)].p[a]);
                }
            }
            v += 3;
        }
        EXPECT_EQ(v, m.vertices.size()) << "the file's triangles are not the records' in order";
        EXPECT_EQ(skipped, dropped);
        const mesh_reader::json &position =
            file.doc["accessors"][size_t(file.doc["meshes"][0]["primitives"][0]["attributes"]["POSITION"].integer())];
        for (size_t a = 0; a < 3; ++a) {
            EXPECT_EQ(float(position["min"][a].num), lo[a] + 0.0f);
            EXPECT_EQ(float(position["max"][a].num), hi[a] + 0.0f);
        }
        const mesh_reader::json &pbr = file.doc["materials"][0]["pbrMetallicRoughness"];
        for (size_t c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(float(pbr["baseColorFactor"][c].num), linear_of(base.Get()[c]));
        EXPECT_EQ(float(pbr["baseColorFactor"][3].num), base.Get()[3]);
        EXPECT_EQ(pbr["metallicFactor"].num, 0);
        EXPECT_NEAR(pbr["roughnessFactor"].num, std::pow(2.0 / (shininess + 2), 0.25), 1e-12);
        EXPECT_EQ(file.doc["asset"]["version"].str, "2.0");
        EXPECT_EQ(file.doc["asset"]["generator"].str.rfind("shapesdemo ", 0), 0u);
        json[f == mesh_format::glb] = bytes.substr(0, bytes.find(",\"uri\""));
    }
    // The same JSON but for the buffer's place (GLB pads its JSON with spaces).
    const std::string glb = json[1].substr(20, json[0].size());
    EXPECT_EQ(json[0], glb);
}

TEST(mesh_gltf, unit_normals_flipped_v_bounds_colours_material) {
    {
        SCOPED_TRACE("sphere");
        check_gltf(kogl::sphere(4, 12, 12, red, 40), 24, red, 40);
    }
    {
        SCOPED_TRACE("cone");
        check_gltf(kogl::cylinder(10, 5, 0, 10, 1, red, 40), 10, red, 40);
    }
    {
        SCOPED_TRACE("cone of 3 stacks, its tip ring of a rounding's radius");
        check_gltf(kogl::cylinder(10, 5, 0, 10, 3, red, 40), 10, red, 40);
    }
    {
        // Its triangles next to the poles are real and thinner than the
        // slivers: only the 2 x 40 pole triangles go.
        SCOPED_TRACE("sphere of 4000 stacks and 40 slices");
        check_gltf(kogl::sphere(1, 4000, 40, red, 40), 80, red, 40);
    }
    {
        SCOPED_TRACE("box");
        const peek::colour grey(0.2f, 0.4f, 0.6f, 1);
        check_gltf(kogl::cube(3, 2, 1, grey, 7, 1), 0, grey, 7);
    }
    {
        SCOPED_TRACE("sphereK");
        std::srand(5);
        check_gltf(kogl::sphereK(4, 5, 6, odd_a, odd_b, 40), 12, peek::colour(1, 1, 1, 1), 40);
    }
}

// glTF leaves out the triangles without a unit normal and those with two
// corners within the tolerance times the shape's size, however wide the
// tolerance: judged in one pass over the records where it can be, in two
// where a triangle near the top pole seemed far from collapsing for the size
// seen so far, or where too many come close to be held.
TEST(mesh_gltf, dropped_triangles_follow_the_tolerance) {
    // At 100 stacks and 2000 slices the triangles at either pole are some
    // 4e-4 across their base, 5e-5 of the size.
    const struct {
        int stacks, slices;
        double tolerance;
        const char *what;
    } cases[] = {
        {100, 2000, 5e-7, "the default: the slivers at the lower pole go"},
        {100, 2000, 3e-5, "close to collapsing, yet kept: the lower pole's triangles"},
        {100, 2000, 1e-3, "too many close ones to hold"},
        {100, 100, 1e-3, "the top pole's triangles seem far while the size is small"},
    };
    const auto coord = [](const ko3d::vector3d<float> &v, int a) {
        return a == 0 ? v.x : a == 1 ? v.y : v.z;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const kogl::sphere s(4, c.stacks, c.slices, red, 40);
        const auto &r = s.GetBodies();
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (const auto &b : r)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], coord(b.vertex, a));
                hi[a] = std::max(hi[a], coord(b.vertex, a));
            }
        double extent = 0;
        for (int a = 0; a < 3; ++a)
            extent = std::max(extent, double(hi[a]) - double(lo[a]));
        const double tolerance = c.tolerance;
        const double reach = tolerance * extent;
        const auto d2 = [](const ko3d::vector3d<float> &a, const ko3d::vector3d<float> &b) {
            const double x = double(b.x) - a.x, y = double(b.y) - a.y, z = double(b.z) - a.z;
            return x * x + y * y + z * z;
        };
        std::int64_t kept = 0;
        float klo[3] = {INFINITY, INFINITY, INFINITY}, khi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (size_t k = 0; k + 2 < r.size(); k += 3) {
            const auto &n = r[k].normal;
            const bool unit =
                std::fabs(std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z) -
                          1) < 1e-3;
            const double closest =
                std::min({d2(r[k].vertex, r[k + 1].vertex), d2(r[k + 1].vertex, r[k + 2].vertex),
                          d2(r[k].vertex, r[k + 2].vertex)});
            if (!unit || closest <= reach * reach)
                continue;
            ++kept;
            for (size_t c = k; c < k + 3; ++c)
                for (int a = 0; a < 3; ++a) {
                    klo[a] = std::min(klo[a], coord(r[c].vertex, a) + 0.0f);
                    khi[a] = std::max(khi[a], coord(r[c].vertex, a) + 0.0f);
                }
        }
        ASSERT_GT(kept, 0);
        kogl::mesh_options o;
        o.weld_tolerance = tolerance;
        kogl::mesh_stats stats;
        const std::string bytes = bytes_of(s, mesh_format::glb, o, &stats);
        EXPECT_EQ(stats.triangles, kept);
        EXPECT_EQ(stats.dropped, std::int64_t(r.size() / 3) - kept);
        EXPECT_EQ(std::int64_t(mesh_reader::read_gltf(bytes).vertices.size()), 3 * kept);
        const mesh_reader::gltf_file file = mesh_reader::split_gltf(bytes);
        const mesh_reader::json &position = file.doc["accessors"][0];
        for (size_t a = 0; a < 3; ++a) {
            EXPECT_EQ(float(position["min"][a].num), klo[a]);
            EXPECT_EQ(float(position["max"][a].num), khi[a]);
        }
    }
}

// A generator streamed into the file writes the very bytes of the built
// shape's file (the two-colour shapes drawing the same rand() sequence), for
// every generator and format, plain, welded, and capped for the cylinders.
TEST(mesh_stream, streamed_file_is_the_built_shapes_file) {
    using g = kogl::mesh_generator;
    struct row {
        const char *name;
        g::shape_kind kind;
        bool two;
        float size[3];
        int counts[2];
        std::function<std::unique_ptr<kogl::shape3d>()> one;
        std::function<std::unique_ptr<kogl::shape3dK>()> two_shape;
    };
    const peek::colour grey(0.2f, 0.4f, 0.6f, 1);
    const std::vector<row> rows = {
        {"cube", g::box, false, {10.1f, 5.3f, 7.7f}, {2, 0},
         [&] { return std::make_unique<kogl::cube>(10.1f, 5.3f, 7.7f, grey, 9, 2); }, {}},
        {"sphere", g::sphere, false, {4.3f, 0, 0}, {5, 7},
         [&] { return std::make_unique<kogl::sphere>(4.3f, 5, 7, grey, 9); }, {}},
        {"sphere, counts 0", g::sphere, false, {4.3f, 0, 0}, {0, 3},
         [&] { return std::make_unique<kogl::sphere>(4.3f, 0, 3, grey, 9); }, {}},
        {"cylinder", g::cylinder, false, {9.9f, 5.1f, 2.5f}, {6, 3},
         [&] { return std::make_unique<kogl::cylinder>(9.9f, 5.1f, 2.5f, 6, 3, grey, 9); }, {}},
        {"cone", g::cylinder, false, {9.9f, 0, 5.1f}, {6, 3},
         [&] { return std::make_unique<kogl::cylinder>(9.9f, 0, 5.1f, 6, 3, grey, 9); }, {}},
        {"disk", g::disk, false, {1.5f, 4.7f, 0}, {9, 3},
         [&] { return std::make_unique<kogl::disk>(1.5f, 4.7f, 9, 3, grey, 9); }, {}},
        {"full disk", g::disk, false, {0, 4.7f, 0}, {9, 3},
         [&] { return std::make_unique<kogl::disk>(0, 4.7f, 9, 3, grey, 9); }, {}},
        {"cubeK", g::box, true, {3.1f, 2.2f, 1.3f}, {2, 0}, {},
         [] { return std::make_unique<kogl::cubeK>(3.1f, 2.2f, 1.3f, odd_a, odd_b, 9, 2); }},
        {"sphereK", g::sphere, true, {4.1f, 0, 0}, {4, 6}, {},
         [] { return std::make_unique<kogl::sphereK>(4.1f, 4, 6, odd_a, odd_b, 9); }},
        {"cylinderK", g::cylinder, true, {7.3f, 2.9f, 1.1f}, {5, 2}, {},
         [] { return std::make_unique<kogl::cylinderK>(7.3f, 2.9f, 1.1f, 5, 2, odd_a, odd_b, 9); }},
        // Large: files of many chunks and blocks, against the streamed passes.
        {"large sphere", g::sphere, false, {4.3f, 0, 0}, {300, 200},
         [&] { return std::make_unique<kogl::sphere>(4.3f, 300, 200, grey, 9); }, {}},
        {"large cone", g::cylinder, false, {9.9f, 0, 5.1f}, {400, 300},
         [&] { return std::make_unique<kogl::cylinder>(9.9f, 0, 5.1f, 400, 300, grey, 9); }, {}},
        {"large sphereK", g::sphere, true, {4.1f, 0, 0}, {200, 150}, {},
         [] { return std::make_unique<kogl::sphereK>(4.1f, 200, 150, odd_a, odd_b, 9); }},
    };
    for (const row &r : rows)
        for (const mesh_format f : every_format)
            for (int way = 0; way < 3; ++way) {
                // The large shapes' text files would only take time.
                if (r.counts[0] >= 150 && (f == mesh_format::ply_ascii || f == mesh_format::gltf))
                    continue;
                kogl::mesh_options o;
                o.weld = way == 1;
                o.caps = way == 2;
                SCOPED_TRACE(std::string(r.name) + " as " + kogl::mesh_format_name(f) +
                             (o.weld ? ", welded" : o.caps ? ", capped" : ""));
                g gen;
                gen.kind = r.kind;
                gen.two_colour = r.two;
                std::copy(r.size, r.size + 3, gen.size);
                std::copy(r.counts, r.counts + 2, gen.counts);
                gen.diffuse = grey;
                gen.colour_a = odd_a;
                gen.colour_b = odd_b;
                gen.shininess = 9;
                kogl::mesh_stats built_stats, streamed_stats;
                std::srand(11);
                const std::string built = r.one ? bytes_of(*r.one(), f, o, &built_stats)
                                                : bytes_of(*r.two_shape(), f, o, &built_stats);
                std::srand(11);
                const std::string streamed = bytes_of(gen, f, o, &streamed_stats);
                EXPECT_FALSE(built.empty());
                EXPECT_TRUE(built == streamed) << built.size() << " bytes built, "
                                               << streamed.size() << " streamed";
                EXPECT_EQ(built_stats.triangles, streamed_stats.triangles);
                EXPECT_EQ(built_stats.dropped, streamed_stats.dropped);
            }
}

// A request the writers cannot carry out is refused before anything is
// written, to a stream or to a path: a weld tolerance outside 0-1 of the
// shape's size, a format, colour form or choice of normals that is none of
// the enumerators.
TEST_F(mesh_files, bad_requests_are_refused) {
    const kogl::sphere ball(4, 3, 3, red, 40);
    const auto with = [](const std::function<void(kogl::mesh_options &)> &set) {
        kogl::mesh_options o = welded();
        set(o);
        return o;
    };
    const struct {
        const char *name;
        mesh_format format;
        kogl::mesh_options o;
    } rows[] = {
        {"tolerance below 0", mesh_format::ply_binary,
         with([](kogl::mesh_options &o) { o.weld_tolerance = -1e-9; })},
        {"tolerance above 1", mesh_format::ply_binary,
         with([](kogl::mesh_options &o) { o.weld_tolerance = 1.5; })},
        {"tolerance NaN", mesh_format::ply_binary,
         with([](kogl::mesh_options &o) { o.weld_tolerance = double(NAN); })},
        {"format 7", mesh_format(7), welded()},
        {"format -1", mesh_format(-1), welded()},
        {"colours 2", mesh_format::ply_binary,
         with([](kogl::mesh_options &o) { o.colours = kogl::mesh_colours(2); })},
        {"normals -1", mesh_format::glb,
         with([](kogl::mesh_options &o) { o.normals = kogl::mesh_normals(-1); })},
        {"up 2", mesh_format::stl, with([](kogl::mesh_options &o) { o.up = kogl::mesh_up(2); })},
        {"crease angle 181", mesh_format::glb,
         with([](kogl::mesh_options &o) { o.crease_angle = 181; })},
        {"crease angle NaN", mesh_format::ply_binary,
         with([](kogl::mesh_options &o) { o.crease_angle = double(NAN); })},
        {"units 4", mesh_format::threemf,
         with([](kogl::mesh_options &o) { o.units = kogl::mesh_units(4); })},
    };
    const fs::path target = dir / "ball.ply";
    for (const auto &r : rows) {
        char *data = nullptr;
        size_t size = 0;
        std::FILE *f = open_memstream(&data, &size);
        EXPECT_THROW(kogl::write_mesh(ball, r.format, f, r.o), std::invalid_argument) << r.name;
        std::fclose(f);
        EXPECT_EQ(size, 0u) << r.name;
        std::free(data);
        std::FILE *old = std::fopen(target.c_str(), "w");
        std::fputs("old", old);
        std::fclose(old);
        EXPECT_THROW(kogl::write_mesh(ball, r.format, target.string(), r.o), std::invalid_argument)
            << r.name;
        EXPECT_EQ(listing(), std::vector<std::string>{"ball.ply"}) << r.name;
        EXPECT_EQ(mesh_reader::slurp(target.string()), "old") << r.name;
    }
}

// The placement written is the one Draw makes: each placed vertex of the
// file lands where OpenGL puts the shape's drawn vertex (feedback mode, no
// culling), for turns about each axis and all three, both families.
class mesh_placed : public gl_test::context_test {};

TEST_F(mesh_placed, file_vertices_stand_where_draw_puts_them) {
    const struct {
        float position[3], angle[3];
    } places[] = {
        {{0, 0, 0}, {90, 0, 0}},     {{1, -2, 3}, {0, 90, 0}},     {{-4, 0.5f, 0}, {0, 0, 90}},
        {{2, 3, -1}, {30, 45, 60}}, {{-1.5f, 2, 7}, {-110, 200, 15}},
    };
    glDisable(GL_CULL_FACE);
    kogl::mesh_options o;
    o.placed = true;
    for (const auto &pl : places)
        for (int family = 0; family < 2; ++family) {
            SCOPED_TRACE(std::to_string(pl.angle[0]) + "," + std::to_string(pl.angle[1]) + "," +
                         std::to_string(pl.angle[2]) + (family ? " cylinderK" : " cube"));
            mesh_reader::mesh m;
            kogl::cube box(4, 3, 2, red, 40, 2);
            kogl::cylinderK tube(5, 2, 1, 7, 2, red, blue, 40);
            ko3d::shape &s = family ? static_cast<ko3d::shape &>(tube) : box;
            s.SetPosition({pl.position[0], pl.position[1], pl.position[2]});
            for (int a = 0; a < 3; ++a)
                s.GetAngle()[a] = pl.angle[a];
            m = family ? read_back(tube, mesh_format::ply_binary, o)
                       : read_back(box, mesh_format::ply_binary, o);
            const std::vector<gl_feedback::primitive> drawn =
                gl_feedback::primitives([&] { s.Draw(); });
            ASSERT_EQ(drawn.size() * 3, m.vertices.size());
            for (size_t t = 0; t < drawn.size(); ++t)
                for (size_t c = 0; c < 3; ++c) {
                    const gl_feedback::vertex &d = drawn[t].v.at(c);
                    const float *p = m.vertices[3 * t + c].p;
                    const double sc = gl_test::window_scale, off = gl_test::window_offset;
                    EXPECT_NEAR(d.x, p[0] * sc + off, 1e-3) << t;
                    EXPECT_NEAR(d.y, p[1] * sc + off, 1e-3) << t;
                    EXPECT_NEAR(d.z, (-p[2] / 50 + 1) / 2, 1e-5) << t;
                }
            // Normals turn with the shape and stay unit.
            for (const mesh_reader::vertex &v : m.vertices)
                EXPECT_NEAR(v.n[0] * v.n[0] + v.n[1] * v.n[1] + v.n[2] * v.n[2], 1, 1e-5);
        }
}

// --up z turns the file's y into z and z into -y, exactly, after the
// placement: every position and normal of a placed shape, and the capped
// cone standing on z = 0 with its height along z and not a bit of y left
// over from a cosine.
TEST(mesh_up, z_is_a_swap_and_a_sign) {
    kogl::cylinder cone(10, 5, 0, 8, 3, red, 40);
    kogl::cubeK box(4, 3, 2, red, blue, 40, 2);
    box.SetPosition({1, -2, 3});
    box.GetAngle()[0] = 30;
    box.GetAngle()[1] = -45;
    kogl::mesh_options y;
    y.colours = kogl::mesh_colours::floats;
    y.placed = true;
    y.caps = true;
    kogl::mesh_options z = y;
    z.up = kogl::mesh_up::z;
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "cubeK placed" : "cone");
        const mesh_reader::mesh a = two ? read_back(box, mesh_format::ply_binary, y)
                                        : read_back(cone, mesh_format::ply_binary, y);
        const mesh_reader::mesh b = two ? read_back(box, mesh_format::ply_binary, z)
                                        : read_back(cone, mesh_format::ply_binary, z);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        for (size_t v = 0; v < a.vertices.size(); ++v) {
            const mesh_reader::vertex &p = a.vertices[v], &q = b.vertices[v];
            EXPECT_TRUE(q.p[0] == p.p[0] && q.p[1] == -p.p[2] && q.p[2] == p.p[1]) << v;
            EXPECT_TRUE(q.n[0] == p.n[0] && q.n[1] == -p.n[2] && q.n[2] == p.n[1]) << v;
        }
    }
    float lo = INFINITY, hi = -INFINITY;
    int base = 0;
    for (const mesh_reader::vertex &v : read_back(cone, mesh_format::stl, z).vertices) {
        lo = std::min(lo, v.p[2]);
        hi = std::max(hi, v.p[2]);
        base += v.p[2] == 0;
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 10);
    EXPECT_GT(base, 0);
}

}  // namespace
