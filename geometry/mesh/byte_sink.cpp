#include "byte_sink.h"

#include <algorithm>
#include <cerrno>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kogl::mesh_parts {

namespace {

[[noreturn]] void write_failed(int error) {
    fail(mesh_error::write_failed,
         std::string("write failed: ") + std::strerror(error != 0 ? error : EIO));
}

}  // namespace

byte_sink::byte_sink(std::FILE *file) : file_(file), buf_(block) {
#ifndef _WIN32
    // Writing in place needs a descriptor on a regular file whose writes go
    // where it is told (an appending one writes every byte at the end).
    const int fd = ::fileno(file);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1 && (flags & O_APPEND) == 0) {
            const off_t at = ::ftello(file);
            if (at >= 0)
                start_ = std::int64_t(at);
        }
    }
#endif
}

void byte_sink::patch(std::int64_t at, const char *p, std::size_t n) {
    if (at >= handed_) {
        std::memcpy(buf_.data() + (at - handed_), p, n);
        return;
    }
#ifndef _WIN32
    drain();
    if (std::fflush(file_) != 0)
        write_failed(errno);
    const int fd = ::fileno(file_);
    while (n != 0) {
        const ssize_t done = ::pwrite(fd, p, n, off_t(start_ + at));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            write_failed(done < 0 ? errno : EIO);
        p += done;
        n -= std::size_t(done);
        at += done;
    }
#else
    (void)p;
    (void)n;
    write_failed(ESPIPE);
#endif
}

void byte_sink::put(std::string_view s) {
    if (s.size() > block) {
        drain();
        write(s.data(), s.size());
        return;
    }
    char *at = claim(s.size());
    std::memcpy(at, s.data(), s.size());
    used_ += s.size();
}

void byte_sink::finish() {
    drain();
    if (std::fflush(file_) != 0)
        write_failed(errno);
}

void byte_sink::drain() {
    write(buf_.data(), used_);
    used_ = 0;
}

// At most a block at a time: the kernel takes a larger write into the page
// cache in larger pieces of memory, and where free memory is not in such
// pieces, finding them costs several times what the copy does.
void byte_sink::write(const char *p, std::size_t n) {
    while (n != 0) {
        const std::size_t part = std::min(n, block);
        errno = 0;
        if (std::fwrite(p, 1, part, file_) != part)
            write_failed(errno);
        handed_ += std::int64_t(part);
        p += part;
        n -= part;
    }
}

namespace {

constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void base64_sink::bytes(const char *p, std::size_t n) {
    while (n != 0) {
        const std::size_t part = std::min(n, held_block - count_);
        std::memcpy(held_ + count_, p, part);
        count_ += part;
        p += part;
        n -= part;
        if (count_ == held_block)
            encode(held_block);
    }
}

// Encodes the first n held bytes (a multiple of three) and keeps the rest.
void base64_sink::encode(std::size_t n) {
    char *at = out_.claim(n / 3 * 4);
    for (std::size_t k = 0; k < n; k += 3) {
        const std::uint32_t g = std::uint32_t(held_[k]) << 16 |
                                std::uint32_t(held_[k + 1]) << 8 | held_[k + 2];
        at[0] = digits[g >> 18];
        at[1] = digits[(g >> 12) & 63u];
        at[2] = digits[(g >> 6) & 63u];
        at[3] = digits[g & 63u];
        at += 4;
    }
    out_.commit(at);
    std::memmove(held_, held_ + n, count_ - n);
    count_ -= n;
}

void base64_sink::finish() {
    encode(count_ - count_ % 3);
    if (count_ == 0)
        return;
    const std::uint32_t g =
        std::uint32_t(held_[0]) << 16 | std::uint32_t(count_ > 1 ? held_[1] : 0) << 8;
    char *at = out_.claim(4);
    at[0] = digits[g >> 18];
    at[1] = digits[(g >> 12) & 63u];
    at[2] = count_ > 1 ? digits[(g >> 6) & 63u] : '=';
    at[3] = '=';
    out_.commit(at + 4);
    count_ = 0;
}

}  // namespace kogl::mesh_parts
