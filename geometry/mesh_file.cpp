#include "mesh_file.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "mesh.h"

namespace kogl {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(mesh_error::kind kind, const std::string &what) {
    throw mesh_error(kind, "mesh: " + what);
}

// A name beside the target that no other writer picks: hidden, with a random
// part drawn once per process and a counter.
fs::path temporary_beside(const fs::path &target) {
    static std::uint64_t salt = [] {
        std::random_device rd;
        return (std::uint64_t(rd()) << 32 ^ rd()) ^
               std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    static std::uint64_t counter = 0;
    char tag[40];
    std::snprintf(tag, sizeof tag, ".%016llx.%llu.tmp", (unsigned long long)salt,
                  (unsigned long long)++counter);
    return target.parent_path() / ("." + target.filename().string() + tag);
}

}  // namespace

void write_mesh_file(const std::string &path, const std::function<void(std::FILE *)> &write) {
    fs::path target(path);
    if (path.empty() || !target.has_filename())
        fail(mesh_error::cannot_create, "cannot write '" + path + "': not a file name");
    // A link is followed, so that the file it names is replaced and the link
    // stays; anything but a regular file (a device, a pipe, a folder) is left
    // alone rather than renamed over.
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        target = fs::weakly_canonical(target, ec);
        if (ec)
            fail(mesh_error::cannot_create, "cannot write '" + path + "': " + ec.message());
    }
    const fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        fail(mesh_error::cannot_create, "cannot write '" + path + "': not a regular file");
    const fs::path temp = temporary_beside(target);
#ifdef _WIN32
    std::FILE *file = std::fopen(temp.string().c_str(), "wb");
#else
    std::FILE *file = std::fopen(temp.string().c_str(), "wbx");  // never an existing file
#endif
    if (!file)
        fail(mesh_error::cannot_create, "cannot write '" + path + "': " + std::strerror(errno));
    try {
        write(file);
    } catch (...) {
        std::fclose(file);
        std::remove(temp.string().c_str());
        throw;
    }
    if (std::fclose(file) != 0) {
        const int error = errno;
        std::remove(temp.string().c_str());
        fail(mesh_error::write_failed, "write failed: " + std::string(std::strerror(error)));
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::remove(temp.string().c_str());
        fail(mesh_error::cannot_create, "cannot write '" + path + "': " + ec.message());
    }
}

void write_mesh(const shape3d &shape, mesh_format format, const std::string &path) {
    write_mesh_file(path, [&](std::FILE *file) { write_mesh(shape, format, file); });
}
void write_mesh(const shape3dK &shape, mesh_format format, const std::string &path) {
    write_mesh_file(path, [&](std::FILE *file) { write_mesh(shape, format, file); });
}

}  // namespace kogl
