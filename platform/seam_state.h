// Shared state of the test hooks, read by the platform layer itself and,
// for the drawing observers, by the presentation layer.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>

#include "core/rect.h"

struct SpriteDrawCall;

struct ScriptedTouch
{
    uint32_t tAt;
    int nX;
    int nY;
};

struct SeamState
{
    bool bVirtualClock = false;
    uint32_t tVirtualNow = 0;
    uint32_t lVirtualStep = 1;
    bool bHeadless = false;
    int nMaxDisplayBpp = 32;
    bool bReferenceCompositing = false;
    std::function<bool(int*, int*)> fnTouchSource;
    std::function<void(const void*, int, int)> fnFrameObserver;
    std::function<void(const SpriteDrawCall&)> fnSpriteObserver;
    std::function<void(const ClipWindow*)> fnBlitObserver;
    std::function<void(int)> fnExitHook;
    std::deque<ScriptedTouch> listTouches;
    uint32_t lFramesDrawn = 0;   // frames the window drew
    uint32_t lRowsUploaded = 0;  // picture rows it uploaded for them
};

SeamState& GetSeamState();

// Delivers a scripted press that is due; false when none is.
bool TakeScriptedPress(int* pX, int* pY);
