// The setters of the test hooks; the platform layer reads the state they
// set (platform/seam_state.h), and only tests link them.
#include "platform/test_seam.h"

#include "platform/audio_test_seam.h"
#include "platform/clock.h"
#include "platform/drawing_switch.h"
#include "platform/font_test_seam.h"
#include "platform/seam_state.h"

void UseVirtualClock(uint32_t tStart, uint32_t lStepMs)
{
    SeamState& seam = GetSeamState();
    seam.bVirtualClock = true;
    seam.tVirtualNow = tStart;
    seam.llVirtualPreciseMs = tStart;
    seam.tVirtualPreciseLast = tStart;
    seam.lVirtualStep = lStepMs;
    seam.bJumpToDeadlines = false;
}

void UseJumpingVirtualClock(uint32_t tStart)
{
    UseVirtualClock(tStart, 0);
    GetSeamState().bJumpToDeadlines = true;
}

void SwitchDrawingOff(bool bOff)
{
    bDrawingSwitchedOff = bOff;
}

void UseRealClock()
{
    GetSeamState().bVirtualClock = false;
    GetSeamState().bJumpToDeadlines = false;
}
bool IsClockVirtual()
{
    return GetSeamState().bVirtualClock;
}
void AdvanceVirtualClock(uint32_t lMs)
{
    GetSeamState().tVirtualNow += lMs;
}
uint32_t PeekVirtualClock()
{
    return GetSeamState().tVirtualNow;
}

void RunWithoutDisplay(bool bHeadless)
{
    GetSeamState().bHeadless = bHeadless;
}
bool IsRunningWithoutDisplay()
{
    return GetSeamState().bHeadless;
}

void RefuseDisplayDepthsAbove(int nBpp)
{
    GetSeamState().nMaxDisplayBpp = nBpp;
}

void UseReferenceCompositing(bool bReference)
{
    GetSeamState().bReferenceCompositing = bReference;
}

void ScriptTouchAt(uint32_t tAt, int nX, int nY)
{
    GetSeamState().listTouches.push_back({tAt, nX, nY});
}

void SetTouchSource(std::function<bool(int*, int*)> fnSource)
{
    GetSeamState().fnTouchSource = std::move(fnSource);
}

void ClearTouchScript()
{
    GetSeamState().listTouches.clear();
    GetSeamState().fnTouchSource = nullptr;
}

void SetFrameObserver(std::function<void(const void*, int, int)> fnObserver)
{
    GetSeamState().fnFrameObserver = std::move(fnObserver);
}

void SetSpriteObserver(std::function<void(const SpriteDrawCall&)> fnObserver)
{
    GetSeamState().fnSpriteObserver = std::move(fnObserver);
}

void SetBackBufferBlitObserver(std::function<void(const ClipWindow*)> fnObserver)
{
    GetSeamState().fnBlitObserver = std::move(fnObserver);
}

uint32_t CountFramesDrawn()
{
    return GetSeamState().lFramesDrawn;
}
uint32_t CountRowsUploaded()
{
    return GetSeamState().lRowsUploaded;
}

void UseInProcessLoopbackService(std::function<std::string(const std::string&)> fnService)
{
    SeamState& seam = GetSeamState();
    seam.fnLoopbackService = std::move(fnService);
    seam.szLoopbackSent.clear();
    seam.szLoopbackReplies.clear();
    seam.listLoopbackLate.clear();
    seam.bLoopbackEnded = false;
    seam.bLoopbackRefusing = false;
}

void SendFromInProcessService(const std::string& szBytes, uint32_t lDelayMs)
{
    SeamState& seam = GetSeamState();
    uint32_t tDue = (seam.bVirtualClock ? seam.tVirtualNow : ReadClockMs()) + lDelayMs;
    if (!seam.listLoopbackLate.empty() && !HasClockReached(tDue, seam.listLoopbackLate.back().tDue))
        tDue = seam.listLoopbackLate.back().tDue;
    seam.listLoopbackLate.push_back({tDue, szBytes});
}

void EndInProcessConnection(bool bRefuseNew)
{
    SeamState& seam = GetSeamState();
    seam.bLoopbackRefusing = bRefuseNew;
    if (seam.nLoopbackSocket < 0)
        return;
    TakeDueLoopbackPieces(seam.bVirtualClock ? seam.tVirtualNow : ReadClockMs());
    seam.listLoopbackLate.clear();
    seam.bLoopbackEnded = true;
}

void ServeFileFromMemory(const char* szPath, std::vector<uint8_t> data)
{
    SeamState& seam = GetSeamState();
    if (!szPath)
        seam.mapMemoryFiles.clear();
    else
        seam.mapMemoryFiles[szPath] = std::move(data);
}

void SetFileReplacedObserver(void (*fnObserver)(const char* szPath, const void* pData, size_t nSize))
{
    GetSeamState().fnFileReplaced = fnObserver;
}

void SetImmediateExitHook(std::function<void(int)> fnHook)
{
    GetSeamState().fnExitHook = std::move(fnHook);
}

void SetChannelStartObserver(std::function<void(int nChannel)> fnObserver)
{
    GetSeamState().fnChannelStartObserver = std::move(fnObserver);
}

void RefuseFontFamilyForTests(const char* szFamily)
{
    GetSeamState().szRefusedFontFamily = szFamily ? szFamily : "";
}

void SetCreditPortForTests(uint16_t wPort)
{
    GetSeamState().wCreditPort = wPort;
}
