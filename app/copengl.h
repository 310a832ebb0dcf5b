// COpenGL: one window with an OpenGL rendering context, the GL state every
// scene starts from, and the base scene (a lit triangle turning about two
// axes). Scenes derive from it and override DrawGLScene.
#ifndef SHAPESDEMO_APP_COPENGL_H
#define SHAPESDEMO_APP_COPENGL_H

#include <windows.h>

class COpenGL {
public:
    explicit COpenGL(HINSTANCE hInstance);
    COpenGL(const COpenGL &) = delete;
    COpenGL &operator=(const COpenGL &) = delete;

    // Draws one frame; the loop presents it when the result is non-zero and
    // stops when it is zero.
    virtual int DrawGLScene();
    // Releases nothing: the owner calls KillGLWindow first.
    virtual ~COpenGL();

    // Opens the window with a current rendering context. On failure reports
    // the cause in a message box, releases what it had made, returns false.
    bool CreateGLWindow(char *title, int width, int height, int bits, bool fullScreenFlag);
    // Releases display mode, rendering context, device context, window and
    // window class, reporting each failed release and going on.
    void KillGLWindow();
    int InitGL();
    void ReSizeGLScene(int width, int height);

    // A bracket for drawing in window pixels: origin top-left, y downwards.
    // Each OrthoMode takes one level of the projection stack, which the
    // following PerspectiveMode gives back; the modelview is left identity.
    void OrthoMode(int left, int top, int right, int bottom);
    void PerspectiveMode();

    // Frame-rate limiter: true when more than 1/desiredFrameRate seconds
    // have passed since the last frame it let through.
    bool AnimateNextFrame(int desiredFrameRate);

    void SetFullScreen(int fullScreen);
    int GetFullScreen() const;
    // In full-screen mode the stored request; windowed, always 800 x 600 x 16.
    int GetWidth() const;
    int GetHeight() const;
    int GetBits() const;
    HDC GethDC() const;
    HWND GethWnd() const;

protected:
    int fullScreen;
    int width;
    int height;
    int bits;
    HDC hDC;
    HGLRC hRC;
    HWND hWnd;
    HINSTANCE hInstance;
};

#endif  // SHAPESDEMO_APP_COPENGL_H
