// What moves in the contest's animations: motion along a line at a speed in
// pixels per frame, and the ramp that paces a heave, a strain and a settle.
#pragma once
#include <cstdint>

#include "game/layout.h"
#include "presentation/display.h"
#include "shell/clock_routines.h"

// A point moving along a line by a fixed step each frame.
struct LineMotion
{
    float x;
    float y;
    float fStepX;
    float fStepY;
};

// At the line's start, heading for its end at fSpeed pixels per frame.
LineMotion StartLineMotion(const LayoutLine& line, float fSpeed);
// One frame's move.
void StepLineMotion(LineMotion* pMotion);

// The pose of a heave or strain from a ramp: 0 to 3 in turn, 3 at its end.
int32_t RampPose();

// A heave or strain: frames drawn by fnFrame(pose) and presented for a ramp
// of lMs; the last frame always shows the end pose.
template <typename Frame> void RunPoseRamp(uint32_t lMs, Frame fnFrame)
{
    RampStart(lMs);
    do {
        fnFrame(RampPose());
        PresentFrame();
    } while (!RampDone());
}

// The settled picture, drawn by fnFrame and presented until a ramp of lMs
// has run out.
template <typename Frame> void RunSettle(uint32_t lMs, Frame fnFrame)
{
    RampStart(lMs);
    do {
        fnFrame();
        PresentFrame();
    } while (!RampDone());
}
