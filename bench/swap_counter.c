/* Frame counter for profiling the real program: preloaded into it, it stands
 * in front of the one buffer-swap call of the Win32 layer's SwapBuffers,
 * counts it and passes it on. At exit it writes one line to the file named
 * by SHAPESDEMO_FRAMES_OUT (standard error if unset):
 *   frames N
 * but only from a process that swapped: the wrappers the program is started
 * through (and the profiler) inherit the preload and must not overwrite it.
 * It declares the swap call itself by its name and signature and changes
 * nothing that the program sees. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>

#include <dlfcn.h>

static unsigned long frames;

void SDL_GL_SwapWindow(void *window) {
    static void (*next)(void *);
    if (!next)
        *(void **)&next = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    ++frames;
    if (next)
        next(window);
}

__attribute__((destructor)) static void report(void) {
    if (frames == 0)
        return;
    const char *path = getenv("SHAPESDEMO_FRAMES_OUT");
    FILE *out = path ? fopen(path, "w") : NULL;
    fprintf(out ? out : stderr, "frames %lu\n", frames);
    if (out)
        fclose(out);
}
