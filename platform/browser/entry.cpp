// entry.cpp: the page's program entry. Calls WinMain as the native entry
// does and hands its result, the exit code, to the page (page.js).
#include <windows.h>

extern "C" void web_report_exit(int code);

int main() {
    char command_line[] = "";
    const int code = WinMain(GetModuleHandleA(nullptr), nullptr, command_line, SW_SHOWDEFAULT);
    web_report_exit(code);
    return code;
}
