// Copies, clones and destruction: a copy shares nothing with its source, Clone
// keeps the concrete type, and deleting through a shape pointer frees every
// record (counted here by the global allocation functions).
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <typeinfo>

#include <gtest/gtest.h>

#include "shape_access.h"

namespace {
std::atomic<long> live_blocks{0};
}

void *operator new(std::size_t n) {
    void *p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    ++live_blocks;
    return p;
}
void operator delete(void *p) noexcept {
    if (p) {
        --live_blocks;
        std::free(p);
    }
}
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }

namespace {

using colour = ko3d::color<float>;
using vec = ko3d::vector3d<float>;
const colour red(1, 0, 0, 1), blue(0, 0, 1, 1);

struct shape_row {
    const char *name;
    std::function<ko3d::shape *()> make;
};

const shape_row shape_rows[] = {
    {"shape3d",
     [] {
         auto *s = new kogl::shape3d;
         s->CreateFace(vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), {}, {}, {});
         return static_cast<ko3d::shape *>(s);
     }},
    {"cube", [] { return static_cast<ko3d::shape *>(new kogl::cube(1, 2, 3, red, 40, 2)); }},
    {"sphere", [] { return static_cast<ko3d::shape *>(new kogl::sphere(4, 5, 6, red, 40)); }},
    {"cylinder",
     [] { return static_cast<ko3d::shape *>(new kogl::cylinder(3, 1, 2, 5, 4, red, 40)); }},
    {"disk", [] { return static_cast<ko3d::shape *>(new kogl::disk(0, 2, 7, 3, red, 40)); }},
    {"shape3dK",
     [] {
         auto *s = new kogl::shape3dK;
         s->CreateFace(vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), {}, {}, {});
         return static_cast<ko3d::shape *>(s);
     }},
    {"cubeK",
     [] { return static_cast<ko3d::shape *>(new kogl::cubeK(1, 2, 3, red, blue, 40, 2)); }},
    {"sphereK",
     [] { return static_cast<ko3d::shape *>(new kogl::sphereK(4, 5, 6, red, blue, 40)); }},
    {"cylinderK",
     [] { return static_cast<ko3d::shape *>(new kogl::cylinderK(3, 1, 2, 5, 4, red, blue, 40)); }},
};

bool same_colours(const std::vector<peek::bodyk> &a, const std::vector<peek::bodyk> &b) {
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].diffuse.r != b[k].diffuse.r || a[k].diffuse.b != b[k].diffuse.b)
            return false;
    return true;
}

// Equal records (and colours) whichever family the two shapes belong to.
::testing::AssertionResult same_records(const ko3d::shape &a, const ko3d::shape &b) {
    if (auto *one = dynamic_cast<const kogl::shape3d *>(&a))
        return peek::same_geometry(peek::records(*one),
                                   peek::records(dynamic_cast<const kogl::shape3d &>(b)));
    const auto &ka = peek::records(dynamic_cast<const kogl::shape3dK &>(a));
    const auto &kb = peek::records(dynamic_cast<const kogl::shape3dK &>(b));
    if (!same_colours(ka, kb))
        return ::testing::AssertionFailure() << "colours differ";
    return peek::same_geometry(ka, kb);
}

TEST(shape_lifetime, clone_is_an_independent_copy_of_the_same_type) {
    for (const shape_row &row : shape_rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<ko3d::shape> source(row.make());
        source->SetPosition(vec(1, 2, 3));
        source->GetAngle()[1] = 30;
        const std::unique_ptr<ko3d::shape> copy(source->Clone());
        EXPECT_EQ(typeid(*copy), typeid(*source));
        EXPECT_TRUE(same_records(*copy, *source));
        EXPECT_EQ(copy->GetSize(), source->GetSize());
        EXPECT_EQ(copy->GetAngle()[1], 30.0f);
        EXPECT_EQ(copy->GetPosition().z, 3.0f);
        copy->GetPosition().x = 9;
        copy->SetSize(77);
        copy->GetAngle()[1] = 0;
        copy->Animate(0.5f);
        EXPECT_EQ(source->GetPosition().x, 1.0f);
        EXPECT_NE(source->GetSize(), 77.0f);
        EXPECT_EQ(source->GetAngle()[1], 30.0f);
        // The clone outlives its source with its own records.
        const std::unique_ptr<ko3d::shape> again(copy->Clone());
        source.reset();
        EXPECT_TRUE(same_records(*again, *copy));
    }
}

TEST(shape_lifetime, animating_a_copy_leaves_the_source_colours) {
    kogl::sphereK source(2, 3, 4, red, blue, 40);
    kogl::sphereK copy(source);
    ASSERT_TRUE(same_records(copy, source));
    copy.Animate(1.0f);
    const auto &s = peek::records(source);
    for (const auto &b : s)
        ASSERT_TRUE(b.diffuse.g == 0 && (b.diffuse.r == 1) != (b.diffuse.b == 1));
    kogl::cubeK box(1, 1, 1, red, blue, 40, 1), box_copy(box);
    box.Animate(0.25f);
    box_copy.Animate(0.25f);
    EXPECT_TRUE(same_records(box, box_copy));
}

// A shape allocates its records once; deleting it through the abstract
// pointer must run the concrete destructor and give every block back.
TEST(shape_lifetime, delete_through_shape_pointer_frees_everything) {
    for (const shape_row &row : shape_rows) {
        const long before = live_blocks.load();
        ko3d::shape *s = row.make();
        EXPECT_GT(live_blocks.load(), before) << row.name;
        delete s;
        EXPECT_EQ(live_blocks.load(), before) << row.name;
    }
}

}  // namespace
