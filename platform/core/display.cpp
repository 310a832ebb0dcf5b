// display.cpp: ChangeDisplaySettingsA on the backend's display modes.
//
// Provides:
//   [x] a mode with CDS_FULLSCREEN (or 0) is accepted only when the display
//       has exactly that mode; the next WS_POPUP window is then made full
//       screen in it (the backend switches the mode when that window shows)
//   [x] no mode: back to the desktop mode, full-screen windows leave it
// Not provided: other displays, CDS_TEST / CDS_UPDATEREGISTRY, refresh-rate
// matching (dmDisplayFrequency is not compared), changing the desktop for
// windows that already exist.
#include "backend.h"
#include "core.h"

namespace core {

bool mode_matches(const DEVMODEA &wanted, const mode_info &mode) {
    if ((wanted.dmFields & DM_PELSWIDTH) && static_cast<int>(wanted.dmPelsWidth) != mode.width)
        return false;
    if ((wanted.dmFields & DM_PELSHEIGHT) && static_cast<int>(wanted.dmPelsHeight) != mode.height)
        return false;
    if (wanted.dmFields & DM_BITSPERPEL) {
        const int bits = static_cast<int>(wanted.dmBitsPerPel);
        // A 32-bit mode is 24 bits of colour stored in 4 bytes.
        const bool padded = bits == 32 && mode.bits_per_pixel == 24 && mode.bytes_per_pixel == 4;
        if (bits != mode.bits_per_pixel && !padded)
            return false;
    }
    return true;
}

int find_mode(const DEVMODEA &wanted, const std::vector<mode_info> &modes) {
    for (size_t i = 0; i < modes.size(); ++i)
        if (mode_matches(wanted, modes[i]))
            return static_cast<int>(i);
    return -1;
}

}  // namespace core

// Accepts a full-screen mode only when the backend's display lists it among
// its modes, returning DISP_CHANGE_BADMODE otherwise and DISP_CHANGE_FAILED
// without a display. NULL restores the desktop mode.
LONG WINAPI ChangeDisplaySettingsA(DEVMODEA *mode, DWORD flags) {
    if (core::injected_failure(__func__))
        return DISP_CHANGE_FAILED;
    auto &s = core::the();
    if (!mode) {
        s.accepted_mode = -1;
        backend::use_mode(-1);
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (flags != CDS_FULLSCREEN && flags != 0)
        return core::fail("display: flags 0x%x are not supported", flags), DISP_CHANGE_FAILED;
    if (!backend::start())
        return DISP_CHANGE_FAILED;
    const int found = core::find_mode(*mode, backend::display_modes());
    if (found < 0)
        return core::fail("display: the display has no %ux%u mode of %u bits", mode->dmPelsWidth,
                           mode->dmPelsHeight, mode->dmBitsPerPel),
               DISP_CHANGE_BADMODE;
    s.accepted_mode = found;
    backend::use_mode(found);
    return DISP_CHANGE_SUCCESSFUL;
}
