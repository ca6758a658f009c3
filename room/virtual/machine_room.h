// The virtual machine room: the switches of the virtual clock, the
// in-process credit link, memory files, the headless window and its
// observers, and the other hooks the simulator, the tests, the benchmarks
// and the recording tools drive the machine through. Only they link the
// virtual room (room/virtual); the game itself links the real one
// (room/real), which has none of this.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/rect.h"

struct FontFace;
struct ImageSurface;

// Virtual millisecond clock: every read returns the current virtual time and
// then advances it by lStepMs, so that busy waits finish quickly.
void UseVirtualClock(uint32_t tStart, uint32_t lStepMs = 1);
void UseRealClock();
bool IsClockVirtual();
// A virtual clock that answers waits at once: reads do not move it, and
// every busy wait (a delay, a wait for a touch, the frame pace) moves it on
// to its deadline, so that a run takes the virtual time it would take at
// real time, in far less.
void UseJumpingVirtualClock(uint32_t tStart);
// Moves the virtual clock forward without a read.
void AdvanceVirtualClock(uint32_t lMs);
uint32_t PeekVirtualClock();

// Runs the window layer without a display server: no window is made,
// frames are not shown, and events come only from the script below.
void RunWithoutDisplay(bool bHeadless);
bool IsRunningWithoutDisplay();

// The credit link connects to this port instead of the service's own (0).
void SetCreditPort(uint16_t wPort);

// Switches all drawing off, or on again: the drawing calls then find no
// surface to draw on, no frame is shown and no clip frame is decoded, while
// the rules, the waits and the clock run as ever.
void SwitchDrawingOff(bool bOff);

// Makes the display layer refuse every mode deeper than nBpp bits, as a
// screen that does not offer them would (32 offers everything again).
void RefuseDisplayDepthsAbove(int nBpp);

// Composites every sprite with the drawing layer's own general operator,
// the way the faster paths of the compositor must match to the byte.
void UseReferenceCompositing(bool bReference);

// A touch delivered as a press once the clock has reached tAt.
void ScriptTouchAt(uint32_t tAt, int nX, int nY);
// A hook asked on every event poll; it returns true and fills the position
// to deliver a press now.
void SetTouchSource(std::function<bool(int* pX, int* pY)> fnSource);
void ClearTouchScript();

// Called with every frame the window layer is asked to show (also without a
// display), so that a run can look at what a player would see.
void SetFrameObserver(std::function<void(const void* pPixels, int nPitch, int nBpp)> fnObserver);

// How many frames the window layer has drawn on a real display since the
// process started, and how many picture rows it uploaded for them (a
// repeated picture is not drawn again, and only changed rows go up).
uint32_t CountFramesDrawn();
uint32_t CountRowsUploaded();

// Answers the TCP link to the loopback service in-process: each request
// line sent (without its line end) is handed to the function, and what it
// returns is what the link receives; no socket is opened. An empty function
// returns the link to real sockets.
void UseInProcessLoopbackService(std::function<std::string(const std::string& szRequest)> fnService);
// For an in-process service that answers late or in pieces (from its
// function or between exchanges): the bytes reach the link once the clock
// has moved lDelayMs on from now, and after everything sent before them.
// The link waits for them on the platform clock, as it waits on a socket:
// under a virtual clock a late answer costs virtual time only.
void SendFromInProcessService(const std::string& szBytes, uint32_t lDelayMs);
// The in-process service ends the connection now, as a killed one does:
// what has arrived can still be read, what it sent to arrive later is lost.
// With bRefuseNew no new connection is taken until it is called again with
// false (a service that is down); otherwise the next one is answered.
void EndInProcessConnection(bool bRefuseNew);

// Serves reads of whole files at this path (as the game spells it) from
// memory instead of the disk, and keeps its whole-file replacements there
// too; null forgets them all.
void ServeFileFromMemory(const char* szPath, std::vector<uint8_t> data);

// Called with the path (as the game spells it) and the new contents of
// every file replaced whole, once it is in place.
void SetFileReplacedObserver(void (*fnObserver)(const char* szPath, const void* pData, size_t nSize));

// The immediate exit: a run may catch it instead of ending the process.
void SetImmediateExitHook(std::function<void(int nCode)> fnHook);

// The drawing calls of the layers above, for runs that look at what a
// frame is made of.
// One DrawSprite call as it was made: bWholeImage when no frame rectangle
// was passed.
struct SpriteDrawCall
{
    const ImageSurface* pImage;
    bool bWholeImage;
    Rect frame;
    int32_t x;
    int32_t y;
    float fScaleX;
    float fScaleY;
    float fAngle;
    bool bAlpha;
    float fAlpha;
};

// Called with every DrawSprite call before it draws; an empty function
// stops the calls.
void SetSpriteObserver(std::function<void(const SpriteDrawCall&)> fnObserver);

// Called with the clip window (null for the whole screen) of every
// BlitSurface call onto the back buffer, before it copies; an empty
// function stops the calls.
void SetBackBufferBlitObserver(std::function<void(const ClipWindow* pClip)> fnObserver);

// Empties the image cache's list of entries (the surfaces stay with whoever
// holds them), so that each run starts with an empty cache.
void ForgetImageEntries();

// The sound device.
// Chooses SDL's audio driver ("dummy", or "disk" writing raw samples to
// szDiskFile) for the device opened afterwards. Both run at the pace of a
// real card without one.
void UseAudioDriver(const char* szDriver, const char* szDiskFile);
// Called on the audio thread with every finished mix (device format).
void SetMixedAudioObserver(std::function<void(const uint8_t* pStream, int nBytes)> fnObserver);
// Called with the channel of every buffer started, as it starts (on the
// thread that plays it).
void SetChannelStartObserver(std::function<void(int nChannel)> fnObserver);
// Closes the device so that it can be opened again.
void CloseSoundDevice();

// The fonts.
// Makes every later OpenFontFace of that family fail, as on a machine
// without any usable face; null lets every family open again.
void RefuseFontFamily(const char* szFamily);
// SDL_ttf's own picture of a whole line of UTF-8 text in the face, as
// coverage row by row, placed as our text layer places a line (row 0 the
// line's top, the baseline at the face's Windows ascent, as many rows as its
// line height) and column 0 the pen's start (for text whose first character
// does not reach left of the pen). False when it cannot be rendered.
bool RenderReferenceLine(FontFace* pFace, const char* szUtf8, std::vector<uint8_t>* pCoverage, int* pWidth,
                         int* pHeight);
