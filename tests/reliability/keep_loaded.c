/* keep_loaded.c: a dlclose that keeps every library loaded. Preloaded only
 * into sanitizer test runs, so that the leak checker still finds the
 * libraries (Mesa's driver, SDL's X11 backend) that made an allocation when
 * it walks the heap at exit and can name their frames; a library unloaded
 * before then shows as an unknown module that no suppression can match.
 * Built without sanitizers: it is preloaded into every process of the run,
 * the shell, Xvfb and xdotool included. */
#include <stddef.h>

int dlclose(void *handle) {
    (void)handle;
    return 0;
}
