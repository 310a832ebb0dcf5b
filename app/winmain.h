// The window procedure of the "OpenGL" window class, defined beside WinMain.
#ifndef SHAPESDEMO_APP_WINMAIN_H
#define SHAPESDEMO_APP_WINMAIN_H

#include <windows.h>

LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

#endif  // SHAPESDEMO_APP_WINMAIN_H
