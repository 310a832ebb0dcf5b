// Copies, clones, moves and destruction: a copy shares nothing with its
// source, Clone keeps the concrete type, a move takes the records over without
// an allocation and leaves the source empty, a shape is assigned only as its
// own kind, and deleting through a shape pointer frees every record (counted
// here by the global allocation functions).
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <gtest/gtest.h>

#include "shape_access.h"

namespace {
// Blocks handed out by operator new and not yet given back. The test library and the standard
// library allocate through the same operators, so only the difference between two readings around
// a step means anything. Constant initialisation makes the counter ready before any static
// initialiser allocates.
std::atomic<long> live_blocks{0};
// Only ever rises, so a block allocated and freed within one step still shows here, while
// live_blocks would come out even.
std::atomic<long> allocations{0};
}  // namespace

// Takes its memory from malloc, since a new expression in here would call itself. The default
// operator new[] forwards to this one, so arrays are counted too.
void *operator new(std::size_t n) {
    // malloc(0) may return null, which the next check would take for exhausted memory; operator
    // new must give a real pointer for size 0.
    void *p = std::malloc(n ? n : 1);
    if (!p)
        throw std::bad_alloc();
    ++live_blocks;
    ++allocations;
    return p;
}
void operator delete(void *p) noexcept {
    // Deleting null is legal and was never counted by operator new, so it must not lower the
    // balance.
    if (p) {
        --live_blocks;
        std::free(p);
    }
}
// The compiler may call either form; forwarding lowers the counter once whichever it picks.
void operator delete(void *p, std::size_t) noexcept { operator delete(p); }

namespace {

using colour = ko3d::color<float>;
using vec = ko3d::vector3d<float>;
const colour red(1, 0, 0, 1), blue(0, 0, 1, 1);

// One shape kind for the table-driven tests; make returns a new shape that the caller owns.
struct shape_row {
    const char *name;
    std::function<ko3d::shape *()> make;
};

const shape_row shape_rows[] = {
    {"shape3d",
     [] {
         // The plain base class starts without records, so one face is added by hand; otherwise
         // the comparisons would have nothing to compare.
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

// Red and blue are enough to tell the two test colours apart: both have green 0 and alpha 1.
bool same_colours(const kogl::record_array<peek::bodyk> &a, const kogl::record_array<peek::bodyk> &b) {
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].diffuse.r != b[k].diffuse.r || a[k].diffuse.b != b[k].diffuse.b)
            return false;
    return true;
}

// Equal records (and colours) whichever family the two shapes belong to.
::testing::AssertionResult same_records(const ko3d::shape &a, const ko3d::shape &b) {
    // The pointer cast gives null for a two-colour shape, which selects the branch below. The
    // reference casts throw std::bad_cast if the second shape is of the other family, so a mixed
    // pair fails the test.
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
        // typeid of a dereferenced polymorphic pointer names the dynamic type, so a Clone that
        // sliced down to a base would be caught here.
        EXPECT_EQ(typeid(*copy), typeid(*source));
        EXPECT_TRUE(same_records(*copy, *source));
        EXPECT_EQ(copy->GetSize(), source->GetSize());
        EXPECT_EQ(copy->GetAngle()[1], 30.0f);
        EXPECT_EQ(copy->GetPosition().z, 3.0f);
        // From here each change goes to the copy alone; anything shared would show up in the
        // source below.
        copy->GetPosition().x = 9;
        copy->SetSize(77);
        copy->GetAngle()[1] = 0;
        copy->Animate(0.5f);
        EXPECT_EQ(source->GetPosition().x, 1.0f);
        EXPECT_NE(source->GetSize(), 77.0f);
        EXPECT_EQ(source->GetAngle()[1], 30.0f);
        // The clone outlives its source with its own records.
        const std::unique_ptr<ko3d::shape> again(copy->Clone());
        // Destroys the source before the records are read again. The copy was animated by now, so
        // the second clone must also match its changed colours.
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
    // Each source record must still be purely red or purely blue. Red gives true != false and
    // passes; an even blend of 0.5 and 0.5 gives false != false and fails.
    for (const auto &b : s)
        ASSERT_TRUE(b.diffuse.g == 0 && (b.diffuse.r == 1) != (b.diffuse.b == 1));
    kogl::cubeK box(1, 1, 1, red, blue, 40, 1), box_copy(box);
    // Equal boxes given equal steps must end with equal colours, so a copy that lost anything
    // Animate works from would drift away.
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
        // Shows that the counter notices the shape at all; without it the equality after the
        // delete could hold for nothing.
        EXPECT_GT(live_blocks.load(), before) << row.name;
        delete s;
        EXPECT_EQ(live_blocks.load(), before) << row.name;
    }
}

// Moving takes the records over with no allocation and leaves the source with
// none; the emptied source can still be assigned, cloned and destroyed.
template <typename Shape>
void check_moves(const Shape &original) {
    Shape source(original);
    // Read after source was copied from original, so that copy's own allocations stay out of the
    // comparison.
    const long before = allocations.load();
    Shape moved(std::move(source));
    EXPECT_EQ(allocations.load(), before) << "move construction copied";
    EXPECT_TRUE(peek::records(source).empty());
    EXPECT_TRUE(same_records(moved, original));
    EXPECT_EQ(moved.GetSize(), original.GetSize());

    Shape target(original);
    // A position unlike the moved shape's default, so that x going from 4 to 0 below proves the
    // assignment replaced it.
    target.SetPosition(vec(4, 5, 6));
    const long blocks = live_blocks.load();
    const long assigned_before = allocations.load();
    target = std::move(moved);
    EXPECT_EQ(allocations.load(), assigned_before) << "move assignment copied";
    // Before the assignment target and moved hold one records block each; afterwards a single
    // block remains, so the balance falls by exactly one.
    EXPECT_EQ(live_blocks.load(), blocks - 1) << "the target's own records were kept";
    EXPECT_TRUE(peek::records(moved).empty());
    EXPECT_TRUE(same_records(target, original));
    EXPECT_EQ(target.GetPosition().x, 0.0f);

    // Cloning an emptied shape must still give the concrete type, or the reference cast throws.
    const std::unique_ptr<ko3d::shape> empty_clone(moved.Clone());
    EXPECT_TRUE(peek::records(dynamic_cast<const Shape &>(*empty_clone)).empty());
    // Both emptied shapes are filled again, source by copy assignment and moved by move
    // assignment.
    source = target;
    EXPECT_TRUE(same_records(source, original));
    moved = std::move(source);
    EXPECT_TRUE(same_records(moved, original));
}

TEST(shape_lifetime, move_leaves_the_source_empty) {
    using namespace kogl;
    // The plain shape3d and shape3dK are left out because check_moves assigns, which they refuse
    // from outside. The lambdas hide the different template instances behind one type.
    const std::pair<const char *, std::function<void()>> rows[] = {
        {"cube", [] { check_moves(cube(1, 2, 3, red, 40, 2)); }},
        {"sphere", [] { check_moves(sphere(4, 5, 6, red, 40)); }},
        {"cylinder", [] { check_moves(cylinder(3, 1, 2, 5, 4, red, 40)); }},
        {"disk", [] { check_moves(disk(0, 2, 7, 3, red, 40)); }},
        {"cubeK", [] { check_moves(cubeK(1, 2, 3, red, blue, 40, 2)); }},
        {"sphereK", [] { check_moves(sphereK(4, 5, 6, red, blue, 40)); }},
        {"cylinderK", [] { check_moves(cylinderK(3, 1, 2, 5, 4, red, blue, 40)); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.first);
        row.second();
    }
}

// Every concrete shape moves without throwing and is assigned as its own
// kind; through a reference to a base an assignment does not compile, so a
// box cannot be given a sphere's records.
template <typename... Shapes>
constexpr bool concrete_value_kinds = ((std::is_nothrow_move_constructible_v<Shapes> &&
                                        std::is_nothrow_move_assignable_v<Shapes> &&
                                        std::is_copy_assignable_v<Shapes>)&&...);
static_assert(concrete_value_kinds<kogl::cube, kogl::sphere, kogl::cylinder, kogl::disk,
                                   kogl::cubeK, kogl::sphereK, kogl::cylinderK>);
// The two bases can be moved into a new object but, as asserted next, not assigned.
static_assert(std::is_nothrow_move_constructible_v<kogl::shape3d> &&
              std::is_nothrow_move_constructible_v<kogl::shape3dK>);
static_assert(!std::is_copy_assignable_v<ko3d::shape> && !std::is_move_assignable_v<ko3d::shape>);
static_assert(!std::is_copy_assignable_v<kogl::shape3d> &&
              !std::is_move_assignable_v<kogl::shape3d>);
static_assert(!std::is_copy_assignable_v<kogl::shape3dK> &&
              !std::is_move_assignable_v<kogl::shape3dK>);
// A sphere converts implicitly to shape3d &, so an accessible base assignment would accept it and
// replace only the base part.
static_assert(!std::is_assignable_v<kogl::shape3d &, kogl::sphere> &&
              !std::is_assignable_v<kogl::shape3d &, const kogl::cube &>);
static_assert(!std::is_assignable_v<kogl::shape3dK &, kogl::sphereK> &&
              !std::is_assignable_v<ko3d::shape &, const kogl::cubeK &>);
static_assert(!std::is_assignable_v<kogl::cube &, kogl::sphere>);

}  // namespace
