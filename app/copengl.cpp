// COpenGL: creation and release of the window, display mode, pixel format
// and rendering context; viewport and projection; the fixed GL state; the
// pixel-space bracket; the frame-rate limiter; the base scene.
#include "copengl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "title.h"
#include "winmain.h"

namespace {

const char kClassName[] = "OpenGL";
const char kFullScreenCaption[] = SHAPESDEMO_TITLE;
const char kErrorCaption[] = "ERROR";
const char kShutdownCaption[] = "SHUTDOWN ERROR";

// Windowed scenes always report this size and depth.
const int kWindowedWidth = 800;
const int kWindowedHeight = 600;
const int kWindowedBits = 16;

void report_creation_error(const char *text) {
    MessageBoxA(nullptr, text, kErrorCaption, MB_OK | MB_ICONWARNING);
}

void report_shutdown_error(const char *text) {
    MessageBoxA(nullptr, text, kShutdownCaption, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

COpenGL::COpenGL(HINSTANCE instance)
    : fullScreen(0),
      width(1024),
      height(768),
      bits(16),
      hDC(nullptr),
      hRC(nullptr),
      hWnd(nullptr),
      hInstance(instance) {}

COpenGL::~COpenGL() = default;

// Each step builds on earlier ones: class, display mode, window, device context, pixel format,
// rendering context. A failure in the first two returns directly, as no window exists yet; later
// ones go through fail.
bool COpenGL::CreateGLWindow(char *title, int requestedWidth, int requestedHeight,
                             int requestedBits, bool fullScreenFlag) {
    // Filled on the first call only: later windows ask for the same format.
    static PIXELFORMATDESCRIPTOR pfd;
    static bool pfdFilled = false;
    // Every failure from the window on releases what was made, then says why.
    const auto fail = [this](const char *reason) {
        // Releasing comes first, so the message appears after the desktop's display mode is back.
        // KillGLWindow skips handles that are still null, so it serves at each stage.
        KillGLWindow();
        report_creation_error(reason);
        return false;
    };

    width = requestedWidth;
    height = requestedHeight;
    RECT windowRect;
    windowRect.left = 0;
    windowRect.top = 0;
    windowRect.right = width;
    windowRect.bottom = height;

    fullScreen = fullScreenFlag ? 1 : 0;
    hInstance = GetModuleHandleA(nullptr);

    WNDCLASSA wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = WndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // No background brush: each frame clears the whole window itself, and an erase by Windows in
    // between could show as flicker.
    wc.hbrBackground = nullptr;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kClassName;
    // Registering a name twice fails, which is why KillGLWindow and the refused full-screen path
    // both unregister it.
    if (!RegisterClassA(&wc)) {
        report_creation_error("Failed To Register The Window Class.");
        return false;
    }

    if (fullScreen) {
        DEVMODEA screenSettings = {};
        screenSettings.dmSize = sizeof(screenSettings);
        screenSettings.dmPelsWidth = static_cast<DWORD>(width);
        screenSettings.dmPelsHeight = static_cast<DWORD>(height);
        screenSettings.dmBitsPerPel = static_cast<DWORD>(requestedBits);
        screenSettings.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        if (ChangeDisplaySettingsA(&screenSettings, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) {
            if (MessageBoxA(nullptr,
                            "The Requested Fullscreen Mode Is Not Supported By\n"
                            "Your Video Card. Use Windowed Mode Instead?",
                            kFullScreenCaption, MB_YESNO | MB_ICONWARNING) == IDYES) {
                // Clearing the flag makes the code below choose the windowed styles and keeps
                // KillGLWindow from restoring a display mode that never changed.
                fullScreen = 0;
            } else {
                // Give the class back, so that a later attempt can register it.
                UnregisterClassA(kClassName, hInstance);
                MessageBoxA(nullptr, "Program Will Now Close.", kErrorCaption,
                            MB_OK | MB_ICONERROR);
                return false;
            }
        }
    }

    DWORD exStyle;
    DWORD style;
    if (fullScreen) {
        exStyle = WS_EX_APPWINDOW;
        style = WS_POPUP;
    } else {
        exStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
        style = WS_OVERLAPPEDWINDOW;
    }
    ShowCursor(FALSE);

    // Grows the rectangle from client size to outer size, so that the drawing area gets the
    // requested size. Borders can push left and top below zero, so the window size is taken as a
    // difference.
    AdjustWindowRectEx(&windowRect, style, FALSE, exStyle);

    hWnd =
        CreateWindowExA(exStyle, kClassName, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                        windowRect.right - windowRect.left, windowRect.bottom - windowRect.top,
                        nullptr, nullptr, hInstance, nullptr);
    if (!hWnd) {
        return fail("Window Creation Error.");
    }

    if (!pfdFilled) {
        pfd = PIXELFORMATDESCRIPTOR{};
        pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = static_cast<BYTE>(requestedBits);
        pfd.cDepthBits = 16;
        pfd.iLayerType = PFD_MAIN_PLANE;
        pfdFilled = true;
    }

    hDC = GetDC(hWnd);
    if (!hDC) {
        return fail("Can't Create A GL Device Context.");
    }

    const int pixelFormat = ChoosePixelFormat(hDC, &pfd);
    if (!pixelFormat) {
        return fail("Can't Find A Suitable PixelFormat.");
    }
    // The format must be set before wglCreateContext, which takes it from the device context, and
    // a window accepts a format only once.
    if (!SetPixelFormat(hDC, pixelFormat, &pfd)) {
        return fail("Can't Set The PixelFormat.");
    }

    hRC = wglCreateContext(hDC);
    if (!hRC) {
        return fail("Can't Create A GL Rendering Context.");
    }
    // GL calls act on the thread's current context, so ReSizeGLScene and InitGL have to come after
    // this.
    if (!wglMakeCurrent(hDC, hRC)) {
        return fail("Can't Activate The GL Rendering Context.");
    }

    ShowWindow(hWnd, SW_SHOW);
    SetForegroundWindow(hWnd);
    SetFocus(hWnd);
    // A WM_SIZE handled before this point had WndProc set a far plane of 100; this call sets 1000,
    // which holds until the next WM_SIZE.
    ReSizeGLScene(width, height);

    if (!InitGL()) {
        return fail("Initialization Failed.");
    }
    return true;
}

void COpenGL::KillGLWindow() {
    if (fullScreen) {
        ChangeDisplaySettingsA(nullptr, 0);
        ShowCursor(TRUE);
    }

    // The order matters: the context is made non-current before it is deleted, the device context
    // goes back while its window still exists, and the window is destroyed before its class is
    // unregistered.
    if (hRC) {
        if (!wglMakeCurrent(nullptr, nullptr)) {
            report_shutdown_error("Release Of DC And RC Failed.");
        }
        if (!wglDeleteContext(hRC)) {
            report_shutdown_error("Release Rendering Context Failed.");
        }
        hRC = nullptr;
    }

    if (hDC) {
        if (!ReleaseDC(hWnd, hDC)) {
            report_shutdown_error("Release Device Context Failed.");
        }
        hDC = nullptr;
    }

    if (hWnd) {
        if (!DestroyWindow(hWnd)) {
            report_shutdown_error("Could Not Release hWnd.");
        }
        hWnd = nullptr;
    }

    if (!UnregisterClassA(kClassName, hInstance)) {
        report_shutdown_error("Could Not Unregister Class.");
    }
}

int COpenGL::InitGL() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // Faces wound clockwise on screen are dropped, so new geometry, the blur quads included, must
    // list its corners anticlockwise as seen by the viewer.
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    return 1;
}

void COpenGL::ReSizeGLScene(int newWidth, int newHeight) {
    // A zero height would divide by zero in the aspect ratio below.
    if (newHeight == 0) {
        newHeight = 1;
    }
    glViewport(0, 0, newWidth, newHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(newWidth) / static_cast<double>(newHeight), 0.1f,
                   1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void COpenGL::OrthoMode(int left, int top, int right, int bottom) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Passing bottom before top turns the y axis over: for 0, 0, 800, 600 the point (0, 0) lands
    // in the upper left corner and (800, 600) in the lower right. Vertices given without z lie at
    // 0, just on the near plane and so still drawn.
    glOrtho(left, right, bottom, top, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Must follow an OrthoMode, whose saved projection it pops; without one the stack underflows.
void COpenGL::PerspectiveMode() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

bool COpenGL::AnimateNextFrame(int desiredFrameRate) {
    static float lastTime = 0.0f;
    const float currentTime = static_cast<float>(GetTickCount() * 0.001);
    const float elapsedTime = currentTime - lastTime;
    // A refused call leaves lastTime alone, so waiting time adds up: at 50 frames a second the
    // limit is 0.02, so 0.015 is refused and 0.031 passes. The static time is shared by all
    // scenes.
    if (elapsedTime > 1.0L / desiredFrameRate) {
        lastTime = currentTime;
        return true;
    }
    return false;
}

// Sets the flag only; no window or display mode changes here. It does alter what the size getters
// return and whether KillGLWindow restores the display mode.
void COpenGL::SetFullScreen(int value) { fullScreen = value; }

int COpenGL::GetFullScreen() const { return fullScreen; }

int COpenGL::GetWidth() const { return fullScreen ? width : kWindowedWidth; }

int COpenGL::GetHeight() const { return fullScreen ? height : kWindowedHeight; }

int COpenGL::GetBits() const { return fullScreen ? bits : kWindowedBits; }

HDC COpenGL::GethDC() const { return hDC; }

HWND COpenGL::GethWnd() const { return hWnd; }

int COpenGL::DrawGLScene() {
    static float temps = 0.0f;
    temps += 1.0f;

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 5, 30, 0, 0, 0, 0, 1, 0);
    glRotatef(temps, 0, 1, 0);
    // The call nearest the vertices acts on them first, so the triangle spins about the x-z
    // diagonal at three degrees a frame, and the result turns about y at one.
    glRotatef(temps * 3, 1, 0, 1);

    // The corners run anticlockwise seen from +z, so with the culling InitGL turns on, the
    // triangle vanishes while its back faces the eye.
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0);
    glVertex3f(-5, -5, 0);
    glColor3f(0, 1, 0);
    glVertex3f(5, -5, 0);
    glColor3f(0, 0, 1);
    glVertex3f(5, 5, 0);
    glEnd();
    return 1;
}
