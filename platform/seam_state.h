// Shared state of the test hooks, read by the platform layer itself and,
// for the drawing observers, by the presentation layer.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/rect.h"

struct SpriteDrawCall;

// Bytes the in-process service sent that reach the link once the clock has
// reached tDue.
struct LoopbackPiece
{
    uint32_t tDue;
    std::string szBytes;
};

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
    // The virtual high-resolution clock in milliseconds, carried on in 64
    // bits past the millisecond clock's wrap, as the real one never wraps,
    // and the millisecond reading it last followed.
    uint64_t llVirtualPreciseMs = 0;
    uint32_t tVirtualPreciseLast = 0;
    bool bHeadless = false;
    // The virtual clock stands still between reads and a busy wait moves
    // it on to its deadline at once.
    bool bJumpToDeadlines = false;
    int nMaxDisplayBpp = 32;
    bool bReferenceCompositing = false;
    std::function<bool(int*, int*)> fnTouchSource;
    std::function<void(const void*, int, int)> fnFrameObserver;
    std::function<void(const SpriteDrawCall&)> fnSpriteObserver;
    std::function<void(const ClipWindow*)> fnBlitObserver;
    std::function<void(int)> fnExitHook;
    // Told of every file replaced whole, with its new contents.
    void (*fnFileReplaced)(const char* szPath, const void* pData, size_t nSize) = nullptr;
    std::function<void(int)> fnChannelStartObserver;  // on the game's thread
    std::string szRefusedFontFamily;
    uint16_t wCreditPort = 0;  // 0: the credit service's own
    // A loopback service answered in-process: the socket that stands for
    // its connection, what has been sent on it and not yet answered, and
    // the answers not yet received.
    std::function<std::string(const std::string&)> fnLoopbackService;
    int nLoopbackSocket = -1;
    std::string szLoopbackSent;
    std::string szLoopbackReplies;
    // What it sent to arrive later, in order of arrival; whether it has
    // ended the connection, and whether it takes new ones.
    std::deque<LoopbackPiece> listLoopbackLate;
    bool bLoopbackEnded = false;
    bool bLoopbackRefusing = false;
    // Files read from memory instead of the disk, by their mapped path.
    std::map<std::string, std::vector<uint8_t>> mapMemoryFiles;
    std::deque<ScriptedTouch> listTouches;
    uint32_t lFramesDrawn = 0;   // frames the window drew
    uint32_t lRowsUploaded = 0;  // picture rows it uploaded for them
};

// Read on every clock read and event poll: inline.
inline SeamState& GetSeamState()
{
    static SeamState state;
    return state;
}

// Moves what the in-process service sent to arrive by tNow into the
// bytes the link can read.
void TakeDueLoopbackPieces(uint32_t tNow);

// Delivers a scripted press that is due; false when none is.
bool TakeScriptedPress(int* pX, int* pY);
