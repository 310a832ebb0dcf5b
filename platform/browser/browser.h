// browser.h: what the browser backend's files share, besides the core
// (core.h) and the backend interface they define (backend.h). The backend
// makes the program's one window the page's canvas, takes its input from the
// page's key, focus and close events, and has each SwapBuffers yield to the
// browser until its next animation frame (Asyncify).
#ifndef SHAPESDEMO_PLATFORM_BROWSER_BROWSER_H
#define SHAPESDEMO_PLATFORM_BROWSER_BROWSER_H

#include <windows.h>

#include "backend.h"
#include "core.h"

namespace browser {

// The CSS selector of the canvas that is the window.
constexpr const char *kCanvas = "#canvas";

// Starts listening to the page's key, focus and close events (once).
void listen_to_page();

}  // namespace browser

#endif  // SHAPESDEMO_PLATFORM_BROWSER_BROWSER_H
