// entry.cpp: the page's program entry. Calls WinMain as the native entry
// does and hands its result, the exit code, to the page (page.js).
#include <emscripten/html5.h>
#include <windows.h>

extern "C" void web_report_exit(int code);

int main() {
    char command_line[] = "";
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, command_line, SW_SHOWDEFAULT);
    // The page may run the program again in a new instance: this one lets
    // go of the page's events, which would otherwise keep it alive.
    emscripten_html5_remove_all_event_listeners();
    web_report_exit(code);
    return code;
}
