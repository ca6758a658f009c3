#include "platform/display_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <glob.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>

#include "core/screen.h"
#include "platform/clock.h"
#include "platform/picture_fit.h"

namespace {

const int64_t NS_PER_MS = 1000000;

SDL_Window* pWindow = nullptr;
SDL_Renderer* pRenderer = nullptr;
SDL_Texture* pTexture = nullptr;
int nTextureBpp = 0;
bool bOpen = false;
// The texture holds the last picture shown, and the window shows it: nothing
// since has lost the texture (renderer reset) or asked for a redraw
// (uncovered, resized).
bool bTextureCurrent = false;
bool bGlassCurrent = false;
// SDL's software renderer draws into the window's own pixels, which keep
// the last picture between presents: only the changed rows need copying.
bool bRendererKeepsPicture = false;

// Window pixel position to picture coordinates.
void MapToPicture(int nWinX, int nWinY, int* pX, int* pY)
{
    int w = SCREEN_WIDTH, h = SCREEN_HEIGHT;
    if (pRenderer)
        SDL_GetRendererOutputSize(pRenderer, &w, &h);
    int ww = w, wh = h;
    if (pWindow)
        SDL_GetWindowSize(pWindow, &ww, &wh);
    // Mouse positions are in window units; the output may be larger on
    // high-density screens.
    int px = ww > 0 ? static_cast<int>(static_cast<long long>(nWinX) * w / ww) : nWinX;
    int py = wh > 0 ? static_cast<int>(static_cast<long long>(nWinY) * h / wh) : nWinY;
    MapScreenToPicture(FitPicture(w, h), px, py, pX, pY);
}

// A press on the picture; one in the bars beside it touches nothing.
void TakePressAt(int nWinX, int nWinY, WindowEvent* pEvent)
{
    int x, y;
    MapToPicture(nWinX, nWinY, &x, &y);
    if (x < 0 || x >= SCREEN_WIDTH || y < 0 || y >= SCREEN_HEIGHT)
        return;
    pEvent->nKind = WINDOW_EVENT_PRESS;
    pEvent->nX = x;
    pEvent->nY = y;
}

// True when the renderer is OpenGL drawn by the processor (Mesa's
// llvmpipe, softpipe or swrast, as on a machine without a graphics card):
// it rasterises the whole window for every frame on many threads, where
// SDL's own software renderer only copies it.
bool IsOpenGlOnProcessor(SDL_Renderer* pGlRenderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(pGlRenderer, &info) != 0 || !info.name || strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetStringFn = const unsigned char* (*)(unsigned int);
    const unsigned int GL_RENDERER_NAME = 0x1F01;
    auto fnGetString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
    const char* szName = fnGetString ? reinterpret_cast<const char*>(fnGetString(GL_RENDERER_NAME)) : nullptr;
    return szName &&
           (strstr(szName, "llvmpipe") || strstr(szName, "softpipe") || strstr(szName, "Software Rasterizer"));
}

bool IsPathPresent(const char* szPattern)
{
    glob_t found;
    bool bAny = glob(szPattern, 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return bAny;
}

// True when the X server behind the window offers none of the ways a
// graphics card's OpenGL reaches it (DRI3, DRI2, NVIDIA's own): OpenGL on
// it could only be rasterised by the processor, as under Xvfb.
bool IsXServerWithoutDirectRendering(SDL_Window* pX11Window)
{
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(pX11Window, &wm) || wm.subsystem != SDL_SYSWM_X11 || !wm.info.x11.display)
        return false;
    // SDL has Xlib loaded already; nothing new is brought in.
    void* pXlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!pXlib)
        return false;
    using QueryExtensionFn = int (*)(Display*, const char*, int*, int*, int*);
    auto fnQuery = reinterpret_cast<QueryExtensionFn>(dlsym(pXlib, "XQueryExtension"));
    bool bDirect = true;
    if (fnQuery) {
        int nOpcode, nEvent, nError;
        bDirect = false;
        for (const char* szExtension : {"DRI3", "DRI2", "NV-GLX"})
            bDirect = bDirect || fnQuery(wm.info.x11.display, szExtension, &nOpcode, &nEvent, &nError);
    }
    dlclose(pXlib);
    return !bDirect;
}

// Told before any OpenGL is set up, since setting up Mesa's software
// OpenGL alone costs a quarter of a second, tens of megabytes and a
// thread per core, kept for the whole run: true when the OpenGL that SDL
// would use is drawn by the processor. The cases this cannot tell are
// caught after the renderer is made (IsOpenGlOnProcessor).
bool IsOpenGlKnownToBeOnProcessor(SDL_Window* pNewWindow, const char* szDriver)
{
    const char* szAlways = getenv("LIBGL_ALWAYS_SOFTWARE");
    if (szAlways && *szAlways && strcmp(szAlways, "0") != 0 && strcasecmp(szAlways, "false") != 0)
        return true;
    const char* szGallium = getenv("GALLIUM_DRIVER");
    if (szGallium && (strcmp(szGallium, "llvmpipe") == 0 || strcmp(szGallium, "softpipe") == 0))
        return true;
    // No graphics device at all.
    if (!IsPathPresent("/dev/dri/card*") && !IsPathPresent("/dev/dri/renderD*") && !IsPathPresent("/dev/nvidia[0-9]*"))
        return true;
    return szDriver && strcmp(szDriver, "x11") == 0 && IsXServerWithoutDirectRendering(pNewWindow);
}

}  // namespace

bool OpenDisplayWindow()
{
    if (bOpen)
        return true;
    // Touches arrive as finger events; SDL must not also fake mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A signal from the host ends the process as usual; SDL would otherwise
    // turn it into a quit request, which the machine ignores.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "window: %s\n", SDL_GetError());
        return false;
    }
    // Finding no display, SDL falls back to drawing off screen, where the
    // game would run, take credit and make sounds with nobody seeing it.
    // Off screen is right only when asked for by name (SDL_VIDEODRIVER).
    const char* szDriver = SDL_GetCurrentVideoDriver();
    bool bOffScreen = szDriver && (strcmp(szDriver, "offscreen") == 0 || strcmp(szDriver, "dummy") == 0);
    if (bOffScreen && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        fprintf(stderr, "window: no display to show the game on (no X or Wayland display, no KMS screen)\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The window is made as large as the screen from the start: without a
    // window manager (a kiosk X server) a full-screen request alone may
    // leave it at its first size.
    int nScreenW = SCREEN_WIDTH, nScreenH = SCREEN_HEIGHT;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        nScreenW = mode.w;
        nScreenH = mode.h;
    }
    pWindow = SDL_CreateWindow("", 0, 0, nScreenW, nScreenH, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    if (!pWindow) {
        fprintf(stderr, "window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // SDL's software renderer would reach an X server through an OpenGL
    // texture, which without a graphics card is a second software
    // rasteriser drawing every frame; the X server's shared memory takes
    // the picture directly.
    if (szDriver && strcmp(szDriver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A renderer asked for by name is kept whatever it costs.
    bool bRendererNamed = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    if (!bRendererNamed && IsOpenGlKnownToBeOnProcessor(pWindow, szDriver))
        pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!pRenderer)
        pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_PRESENTVSYNC);
    if (pRenderer && !bRendererNamed && IsOpenGlOnProcessor(pRenderer)) {
        SDL_DestroyRenderer(pRenderer);
        pRenderer = nullptr;
    }
    if (!pRenderer)
        pRenderer = SDL_CreateRenderer(pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!pRenderer) {
        fprintf(stderr, "window: %s\n", SDL_GetError());
        SDL_DestroyWindow(pWindow);
        pWindow = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_RendererInfo info;
    bRendererKeepsPicture = SDL_GetRendererInfo(pRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_ShowCursor(SDL_DISABLE);
    SDL_SetRenderDrawColor(pRenderer, 0, 0, 0, 255);
    SDL_RenderClear(pRenderer);
    SDL_RenderPresent(pRenderer);
    bOpen = true;
    return true;
}

void CloseMainWindow()
{
    if (pTexture)
        SDL_DestroyTexture(pTexture);
    if (pRenderer)
        SDL_DestroyRenderer(pRenderer);
    if (pWindow) {
        SDL_DestroyWindow(pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    pTexture = nullptr;
    pRenderer = nullptr;
    pWindow = nullptr;
    nTextureBpp = 0;
    bOpen = false;
    bTextureCurrent = false;
    bGlassCurrent = false;
    bRendererKeepsPicture = false;
}

bool TakeDisplayEvent(WindowEvent* pEvent)
{
    if (!pWindow)
        return false;
    SDL_Event ev;
    if (!SDL_PollEvent(&ev))
        return false;
    pEvent->nKind = WINDOW_EVENT_OTHER;
    pEvent->nX = 0;
    pEvent->nY = 0;
    switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
            TakePressAt(ev.button.x, ev.button.y, pEvent);
        break;
    case SDL_FINGERDOWN: {
        int w = SCREEN_WIDTH, h = SCREEN_HEIGHT;
        SDL_GetWindowSize(pWindow, &w, &h);
        TakePressAt(static_cast<int>(ev.tfinger.x * w), static_cast<int>(ev.tfinger.y * h), pEvent);
        break;
    }
    case SDL_QUIT: pEvent->nKind = WINDOW_EVENT_QUIT; break;
    case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SHOWN ||
            ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            bGlassCurrent = false;
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        bTextureCurrent = false;
        bGlassCurrent = false;
        break;
    default: break;
    }
    return true;
}

void DiscardWindowEvents()
{
    WindowEvent ev;
    while (TakeWindowEvent(&ev)) {
    }
}

bool WaitForDisplayEvent(uint32_t tDeadline)
{
    for (;;) {
        int64_t llLeftNs = ReadNsUntilClock(tDeadline);
        if (llLeftNs <= 0)
            return false;
        // SDL waits in whole milliseconds (and may wake up to one early);
        // the last fraction is slept out, so a deadline is kept to the
        // microsecond and a press in that fraction waits less than a
        // millisecond. Without a window nothing can come.
        int nWholeMs = static_cast<int>(llLeftNs / NS_PER_MS);
        if (nWholeMs == 0 || !pWindow) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(llLeftNs));
            return false;
        }
        if (SDL_WaitEventTimeout(nullptr, nWholeMs) == 1)
            return true;
    }
}

int ShowFrameOnDisplay(const void* pPixels, int nPitch, int nBpp, int nChangedTop, int nChangedBottom)
{
    if (!pRenderer)
        return -1;
    if (!pTexture || nTextureBpp != nBpp) {
        if (pTexture)
            SDL_DestroyTexture(pTexture);
        Uint32 format = nBpp == 16   ? SDL_PIXELFORMAT_RGB565
                        : nBpp == 24 ? SDL_PIXELFORMAT_BGR24
                                     : SDL_PIXELFORMAT_RGB888;
        pTexture = SDL_CreateTexture(pRenderer, format, SDL_TEXTUREACCESS_STREAMING, SCREEN_WIDTH, SCREEN_HEIGHT);
        nTextureBpp = pTexture ? nBpp : 0;
        bTextureCurrent = false;
        if (!pTexture)
            return -1;
    }
    if (!bTextureCurrent) {
        nChangedTop = 0;
        nChangedBottom = SCREEN_HEIGHT;
    }
    if (nChangedTop >= nChangedBottom && bGlassCurrent)
        return -1;
    int nRowsUploaded = 0;
    if (nChangedTop < nChangedBottom) {
        SDL_Rect band = {0, nChangedTop, SCREEN_WIDTH, nChangedBottom - nChangedTop};
        SDL_UpdateTexture(pTexture, &band, static_cast<const uint8_t*>(pPixels) + nChangedTop * nPitch, nPitch);
        nRowsUploaded = nChangedBottom - nChangedTop;
    }
    bTextureCurrent = true;
    int w = SCREEN_WIDTH, h = SCREEN_HEIGHT;
    SDL_GetRendererOutputSize(pRenderer, &w, &h);
    PictureFit fit = FitPicture(w, h);
    if (bRendererKeepsPicture && bGlassCurrent && fit.nWidth == SCREEN_WIDTH && fit.nHeight == SCREEN_HEIGHT) {
        SDL_Rect band = {0, nChangedTop, SCREEN_WIDTH, nChangedBottom - nChangedTop};
        SDL_Rect onWindow = {fit.nX, fit.nY + nChangedTop, SCREEN_WIDTH, nChangedBottom - nChangedTop};
        SDL_RenderCopy(pRenderer, pTexture, &band, &onWindow);
    } else {
        SDL_Rect rect = {fit.nX, fit.nY, fit.nWidth, fit.nHeight};
        // Bars beside a picture that does not fill the screen are black.
        if (fit.nWidth < w || fit.nHeight < h)
            SDL_RenderClear(pRenderer);
        SDL_RenderCopy(pRenderer, pTexture, nullptr, &rect);
    }
    SDL_RenderPresent(pRenderer);
    bGlassCurrent = true;
    return nRowsUploaded;
}

void ShowModalMessage(const char* szTitle, const char* szBody)
{
    if (pWindow && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, szTitle, szBody, pWindow) == 0)
        return;
    fprintf(stderr, "%s: %s\n", szTitle, szBody);
}
