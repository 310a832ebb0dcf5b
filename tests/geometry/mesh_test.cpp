// The mesh writers: every format round-trips every generator's records bit
// for bit (colours included where the format holds them), and a failed or
// refused write leaves nothing new under the target's name.
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct format_case {
    mesh_format format;
    const char *extension;
    bool uv, colours;
};
const format_case formats[] = {
    {mesh_format::obj, ".obj", true, false},
    {mesh_format::ply_ascii, ".ply", true, true},
    {mesh_format::ply_binary, ".ply", true, true},
    {mesh_format::stl, ".stl", false, false},
};

bool same_bits(const float *a, const float *b, int n) {
    return std::memcmp(a, b, sizeof(float) * size_t(n)) == 0;
}

template <typename Record>
::testing::AssertionResult matches(const std::vector<Record> &records, const mesh_reader::mesh &m,
                                   const format_case &f) {
    constexpr bool two = std::is_same_v<Record, peek::bodyk>;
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
        if constexpr (two)
            if (f.colours)
                same = same && same_bits(v.rgba, r.diffuse.Get(), 4);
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
                kogl::write_mesh(*shape, f.format, path);
                EXPECT_TRUE(matches(shape->GetBodies(), mesh_reader::read_file(path), f));
            } else {
                const auto shape = s.two();
                kogl::write_mesh(*shape, f.format, path);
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
        {"STL", true, false, {}},
        {"off", true, false, {}},
        {"", true, false, {}},
        {"a/b.OBJ", false, true, mesh_format::obj},
        {"shape.Ply", false, true, mesh_format::ply_binary},
        {"x.stl", false, true, mesh_format::stl},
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

// A write that cannot start or is refused leaves the folder as it was: the
// old file under the target's name and no temporary beside it.
TEST_F(mesh_files, refused_writes_leave_the_folder_as_it_was) {
    const kogl::sphere good(4, 3, 3, red, 40);
    const kogl::sphere nan_radius(std::nanf(""), 3, 3, red, 40);
    const kogl::cube inf_box(INFINITY, 1, 1, red, 40, 1);
    const fs::path old = dir / "old.obj";
    std::FILE *f = std::fopen(old.c_str(), "w");
    std::fputs("old", f);
    std::fclose(f);
    fs::create_directory(dir / "sub");
    ASSERT_EQ(mkfifo((dir / "pipe.obj").c_str(), 0600), 0);

    using k = kogl::mesh_error;
    const struct {
        const char *what;
        const kogl::shape3d &shape;
        std::string path;
        k::kind kind;
    } rows[] = {
        {"NaN record", nan_radius, old.string(), k::bad_records},
        {"infinite record", inf_box, old.string(), k::bad_records},
        {"missing folder", good, (dir / "none" / "x.obj").string(), k::cannot_create},
        {"target is a folder", good, (dir / "sub").string(), k::cannot_create},
        {"target is a pipe", good, (dir / "pipe.obj").string(), k::cannot_create},
        {"no file name", good, (dir / "sub" / "").string(), k::cannot_create},
        {"empty path", good, "", k::cannot_create},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(failure_of([&] { kogl::write_mesh(r.shape, mesh_format::obj, r.path); }), r.kind)
            << r.what;
        EXPECT_EQ(listing(), (std::vector<std::string>{"old.obj", "pipe.obj", "sub"})) << r.what;
        EXPECT_EQ(mesh_reader::slurp(old.string()), "old") << r.what;
        EXPECT_TRUE(fs::is_empty(dir / "sub")) << r.what;
    }
    if (geteuid() != 0) {  // root writes into read-only folders
        fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(failure_of([&] {
                      kogl::write_mesh(good, mesh_format::stl, (dir / "sub" / "x.stl").string());
                  }),
                  k::cannot_create);
        fs::permissions(dir / "sub", fs::perms::owner_all);
    }
}

// Writing through a link replaces the file it names and keeps the link.
TEST_F(mesh_files, link_is_followed) {
    const kogl::cube box(1, 2, 3, red, 40, 1);
    fs::create_directory(dir / "real");
    std::FILE *f = std::fopen((dir / "real" / "box.stl").c_str(), "w");
    std::fclose(f);
    fs::create_symlink(fs::path("real") / "box.stl", dir / "link.stl");
    kogl::write_mesh(box, mesh_format::stl, (dir / "link.stl").string());
    EXPECT_TRUE(fs::is_symlink(dir / "link.stl"));
    EXPECT_EQ(listing(), (std::vector<std::string>{"link.stl", "real"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
    EXPECT_TRUE(matches(box.GetBodies(),
                        mesh_reader::read_file((dir / "real" / "box.stl").string()), formats[3]));
}

// A disk that fills up: /dev/full fails every write with ENOSPC.
TEST(mesh_write, disk_full_is_an_error) {
    std::FILE *full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    const kogl::sphere s(4, 12, 12, red, 40);
    for (const format_case &f : formats)
        EXPECT_EQ(failure_of([&] { kogl::write_mesh(s, f.format, full); }),
                  kogl::mesh_error::write_failed)
            << kogl::mesh_format_name(f.format);
    std::fclose(full);
}

// A write that fails half-way (the file size limit, as a full disk would)
// keeps the old file under the target's name and removes its temporary.
TEST_F(mesh_files, write_failing_half_way_keeps_the_old_file) {
    const fs::path target = dir / "sphere.ply";
    std::FILE *f = std::fopen(target.c_str(), "w");
    std::fputs("old", f);
    std::fclose(f);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        const kogl::sphereK s(4, 32, 32, red, blue, 40);  // some 300 KB
        int code = 3;
        try {
            kogl::write_mesh(s, mesh_format::ply_ascii, target.string());
        } catch (const kogl::mesh_error &e) {
            code = e.reason() == kogl::mesh_error::write_failed ? 0 : 4;
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: the write succeeded, 4: another failure";
    EXPECT_EQ(listing(), std::vector<std::string>{"sphere.ply"});
    EXPECT_EQ(mesh_reader::slurp(target.string()), "old");
}

}  // namespace
