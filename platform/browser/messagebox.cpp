// messagebox.cpp: the browser backend's message boxes.
//
// Provides:
//   [x] the browser's own dialogs, alert for MB_OK (IDOK) and confirm for
//       MB_YESNO (IDYES / IDNO); the caption heads the text
#include "browser.h"

// The page's dialogs (page.js).
extern "C" int web_message_box(const char *text, const char *caption, int yes_no);

int backend::message_box(HWND, const char *text, const char *caption, UINT flags) {
    const bool yes_no = (flags & 0xF) == MB_YESNO;
    const int yes = web_message_box(text, caption, yes_no);
    if (yes_no)
        return yes ? IDYES : IDNO;
    return IDOK;
}
