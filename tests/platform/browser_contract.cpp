// The backend contract (contract.h) on the browser backend, run under node
// on a stub page (browser_page_stub.js): the key comes as the page's key
// events and the close request as the page's close button. Prints each
// failure and ends with 1 when there was one. A message box is checked as the
// page shows it too.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "contract.h"

extern "C" {
void web_request_close();
// The stub page's side (browser_contract.js).
void contract_escape(int down, int repeat);
int contract_one_dialog(const char *text);
}

int main() {
    contract::hooks hooks;
    hooks.escape = [](HWND, bool down, bool repeat) { contract_escape(down, repeat); };
    hooks.close = [](HWND) { web_request_close(); };
    std::vector<std::string> failed = contract::run(hooks);

    if (MessageBoxA(nullptr, "Use full screen?", "Start", MB_YESNO) != IDYES)
        failed.push_back("MessageBoxA: confirm's yes is not IDYES");
    if (!contract_one_dialog("confirm Start\n\nUse full screen?"))
        failed.push_back("MessageBoxA: not the page's confirm with the caption over the text");

    for (const std::string &f : failed)
        std::printf("FAIL %s\n", f.c_str());
    std::printf("%s: the browser backend %s the contract\n", failed.empty() ? "PASS" : "FAIL",
                failed.empty() ? "keeps" : "breaks");
    // main resumed after a swap's sleep has no caller to return to: exit
    // gives node the status.
    std::exit(failed.empty() ? 0 : 1);
}
