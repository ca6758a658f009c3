// Deadlines, waits, the progress ramp and the random numbers of the game.
// None of these sleeps: each is a loop on the millisecond clock.
#pragma once
#include <cstdint>

void SetDeadline(uint32_t* pDeadline, uint32_t lMs);
bool DeadlinePassed(uint32_t tDeadline);

// Returns after lMs; pumps messages at once and then every 250 ms.
void Delay(uint32_t lMs);
// Discards pending input, then waits up to lMs or until a touch is pending.
void WaitOrTouch(uint32_t lMs);
// As WaitOrTouch, redrawing the contest band and the win plan each pass.
void WaitOrTouchAnimating(uint32_t lMs, int32_t lRopeFrame);
// Waits lMs, discarding every touch made meanwhile.
void WaitFlushing(uint32_t lMs);

// rand() modulo n; n = 0 is taken as 1.
uint32_t Random(uint32_t n);
bool Chance(int32_t lPercent);
float AngleBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Seeds the random generator (srand).
void SeedRandom(uint32_t lSeed);

// Progress ramp for fades and slides.
void RampStart(uint32_t lMs);
uint32_t RampValue(uint32_t lMax);
bool RampDone();
