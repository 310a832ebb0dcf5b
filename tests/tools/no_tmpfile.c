/* Preloaded by the mesh file tests: a file system without unnamed files.
 * open and openat with O_TMPFILE fail with EOPNOTSUPP, as on a file system
 * that lacks them; every other call goes through unchanged. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <string.h>

/* Stands in for four file-opening functions of the C library, each generated by a macro below. A
   call first has its optional mode read, then its flags tested: a request for an unnamed file ends
   there with -1 and errno set, and any other is handed to the real function. That function is
   looked up on the first call that gets so far and kept in a static pointer, one for each wrapper. */
typedef int (*openat_fn)(int, const char *, int, ...);
/* Variadic like the real function, so that the mode is passed on by the same calling convention. */
typedef int (*open_fn)(const char *, int, ...);

/* On Linux O_TMPFILE includes the bit of O_DIRECTORY, so the test is for all its bits. A plain
   nonzero test would also refuse an ordinary open of a folder with O_DIRECTORY. */
static int unnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }

/* A macro, since va_start works only inside the variadic function itself and must name its last
   fixed parameter, here flags. The mode is read as int, and where the block is skipped it keeps
   the 0 its caller gave it. */
#define MODE_OF(flags, mode)                                                                   \
    do {                                                                                       \
        if ((flags) & (O_CREAT | O_TMPFILE)) {                                                 \
            va_list ap;                                                                        \
            va_start(ap, flags);                                                               \
            mode = va_arg(ap, int);                                                            \
            va_end(ap);                                                                        \
        }                                                                                      \
    } while (0)

/* RTLD_NEXT finds the definition after this library's own; a plain lookup of the name could return
   this wrapper, which would then call itself without end. The pointer is copied with memcpy
   because ISO C defines no conversion from an object pointer to a function pointer. */
#define OPENAT(name)                                                                           \
    int name(int dir, const char *path, int flags, ...) {                                      \
        static openat_fn next;                                                                 \
        int mode = 0;                                                                          \
        MODE_OF(flags, mode);                                                                  \
        if (unnamed(flags)) {                                                                  \
            errno = EOPNOTSUPP;                                                                \
            return -1;                                                                         \
        }                                                                                      \
        if (!next) {                                                                           \
            void *found = dlsym(RTLD_NEXT, #name);                                             \
            memcpy(&next, &found, sizeof next);                                                \
        }                                                                                      \
        return next(dir, path, flags, mode);                                                   \
    }

/* The same steps without the folder argument. With O_TMPFILE | O_WRONLY and 0600 the caller gets
   -1 and EOPNOTSUPP; with O_CREAT | O_WRONLY and 0644 the real function receives both unchanged. */
#define OPEN(name)                                                                             \
    int name(const char *path, int flags, ...) {                                               \
        static open_fn next;                                                                   \
        int mode = 0;                                                                          \
        MODE_OF(flags, mode);                                                                  \
        if (unnamed(flags)) {                                                                  \
            errno = EOPNOTSUPP;                                                                \
            return -1;                                                                         \
        }                                                                                      \
        if (!next) {                                                                           \
            void *found = dlsym(RTLD_NEXT, #name);                                             \
            memcpy(&next, &found, sizeof next);                                                \
        }                                                                                      \
        return next(path, flags, mode);                                                        \
    }

/* The names ending in 64 are symbols of their own, which programs built for large files call, so
   wrapping only the plain names would let their requests through. */
OPENAT(openat)
OPENAT(openat64)
OPEN(open)
OPEN(open64)
