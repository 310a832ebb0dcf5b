// Bytes on their way to a file: one buffer of 1 MiB handed to the C library
// whole (the kernel takes large writes into the page cache much faster per
// byte than small ones), the stores that fill it (little-endian words, the
// shortest decimals of std::to_chars) and base64 in blocks. A failed write
// becomes a mesh_error.
//
// A writer asks for room for a bounded piece (a triangle, a line), fills it
// through a pointer and says where it ended:
//   char *at = sink.claim(64);
//   at = decimal(at, x);
//   *at++ = '\n';
//   sink.commit(at);
#ifndef SHAPESDEMO_MESH_BYTE_SINK_H
#define SHAPESDEMO_MESH_BYTE_SINK_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "record.h"

namespace kogl::mesh_parts {

// Little-endian stores, whatever the host's byte order; each returns the
// place after what it stored.
inline char *store(char *at, std::uint32_t u) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(at, &u, 4);
#else
    at[0] = char(u & 0xffu);
    at[1] = char((u >> 8) & 0xffu);
    at[2] = char((u >> 16) & 0xffu);
    at[3] = char(u >> 24);
#endif
    return at + 4;
}
inline char *store(char *at, float v) {
    static_assert(sizeof(float) == 4, "32-bit floats");
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return store(at, u);
}
inline char *store(char *at, const vec &v) { return store(store(store(at, v.x), v.y), v.z); }

// The most bytes decimal() stores.
constexpr std::size_t decimal_room = 24;
// The shortest decimal that reads back as exactly this float.
inline char *decimal(char *at, float v) { return std::to_chars(at, at + decimal_room, v).ptr; }
inline char *decimal(char *at, std::int64_t v) {
    return std::to_chars(at, at + decimal_room, v).ptr;
}
// n floats' decimals, one space between them.
inline char *decimals(char *at, const float *v, int n) {
    for (int i = 0; i < n; ++i) {
        if (i)
            *at++ = ' ';
        at = decimal(at, v[i]);
    }
    return at;
}

class byte_sink {
public:
    static constexpr std::size_t block = std::size_t(1) << 20;

    explicit byte_sink(std::FILE *file);

    // Room for n bytes (at most a block), to be filled and committed.
    char *claim(std::size_t n) {
        if (block - used_ < n)
            drain();
        return buf_.data() + used_;
    }
    // The room claimed is filled up to `end`.
    void commit(const char *end) { used_ = std::size_t(end - buf_.data()); }

    void put(std::string_view s);
    void put(char c) {
        *claim(1) = c;
        ++used_;
    }
    void le32(std::uint32_t u) { commit(store(claim(4), u)); }
    // Every byte to the C library, then flushed.
    void finish();

    // Where the next byte goes, counted from the sink's first byte.
    std::int64_t offset() const { return handed_ + std::int64_t(used_); }
    // Whether patch() can reach bytes already handed to the file: a regular
    // file not opened for appending. A pipe, a device or a stream of the C
    // library's own cannot be written again where it was.
    bool patchable() const { return start_ >= 0; }
    // Writes n bytes again in place of those at `at` (an earlier offset()).
    void patch(std::int64_t at, const char *p, std::size_t n);

private:
    void drain();
    void write(const char *p, std::size_t n);

    std::FILE *file_;
    std::vector<char> buf_;
    std::size_t used_ = 0;
    std::int64_t handed_ = 0;  // bytes handed to the file
    std::int64_t start_ = -1;  // the file's offset of the first byte, if patchable
};

// Bytes as base64 into a sink: held until a block of whole groups of three
// is there, then encoded in one loop.
class base64_sink {
public:
    explicit base64_sink(byte_sink &out) : out_(out) {}

    void bytes(const char *p, std::size_t n);
    // The last group, padded with '='.
    void finish();

private:
    static constexpr std::size_t held_block = 3 * 4096;
    void encode(std::size_t n);

    byte_sink &out_;
    unsigned char held_[held_block];
    std::size_t count_ = 0;
};

}  // namespace kogl::mesh_parts

#endif  // SHAPESDEMO_MESH_BYTE_SINK_H
