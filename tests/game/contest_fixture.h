// The contest in-process: headless display, virtual clock, the runtime
// tree's pictures, and a record of every frame shown with the sprite calls
// and sounds that made it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "presentation/image_cache.h"
#include "presentation/picture_table.h"
#include "room/virtual/machine_room.h"
#include "tests/support/runtime_sandbox.h"

struct ShownFrame
{
    std::vector<SpriteDrawCall> sprites;
    std::vector<uint8_t> sounds;  // played while the frame was drawn
    uint32_t tShown;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row, when kept
};

// The frames of a fall animation by phase, told apart by what only each
// phase draws.
struct FallPhases
{
    std::vector<size_t> heave, leanAndSlide, fall, dust, settle;
};

class ContestFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game in its first round with these teams; clouds placed, the plan
    // filled from its positions with a ladder of markers and amounts.
    void StartSession(int32_t lLives, int32_t lOpponents);
    // Keeps the pixels of every frame from now on, or of the next nFrames.
    void KeepPixels(size_t nFrames = SIZE_MAX) { nPixelFramesLeft = nFrames; }
    // Forgets the frames recorded so far.
    void ClearFrames();

    // The calls of one picture in a frame, in drawing order.
    static std::vector<SpriteDrawCall> CallsOf(const ShownFrame& frame, const ImageSurface* pImage);
    static bool Shows(const ShownFrame& frame, const ImageSurface* pImage);
    // The frame of the sheet that a call drew (-1 for the whole image).
    static int32_t SheetFrame(const SpriteDrawCall& call, ImageId image);
    // Indices of the frames that show the picture.
    std::vector<size_t> FramesShowing(const ImageSurface* pImage) const;
    // Every sound played, in order.
    std::vector<uint8_t> Sounds() const;
    // The phases of the frames recorded: the lean and slide are the frames
    // whose first pLeaning is turned by fLeanAngle, the fall those that show
    // pFaller.
    FallPhases SplitPhases(const ImageSurface* pLeaning, float fLeanAngle, const ImageSurface* pFaller) const;
    // Rope pieces drawn at (x, y) in a frame.
    static int RopesAt(const ShownFrame& frame, int32_t x, int32_t y);
    uint32_t PixelAt(const ShownFrame& frame, int32_t x, int32_t y) const;
    // An image's own pixel at (x, y) of the whole sheet: 0x00RRGGBB, and its
    // alpha.
    static uint32_t ImagePixel(const ImageSurface* pImage, int32_t x, int32_t y, uint8_t* pAlpha);

    std::unique_ptr<RuntimeSandbox> sandbox;
    std::vector<ShownFrame> frames;
    ShownFrame pending;  // what is being drawn for the next frame
    size_t nPixelFramesLeft = 0;
};
