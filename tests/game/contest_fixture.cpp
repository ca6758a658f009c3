#include "tests/game/contest_fixture.h"

#include "game/game_session.h"
#include "game/layout.h"
#include "platform/window.h"
#include "presentation/display.h"
#include "presentation/image_cache.h"
#include "presentation/image_list.h"
#include "presentation/image_surface.h"
#include "presentation/surface.h"
#include "presentation/table_pictures.h"
#include "room/virtual/machine_room.h"
#include "shell/clock_routines.h"
#include "shell/main_window.h"
#include "sound/effects.h"
#include "sound/sound_table.h"
#include "spine/machine.h"
#include "spine/start_up.h"
#include "tests/presentation/start_up_set.h"

namespace {

const int32_t TEST_LADDER[ROUND_COUNT] = {-1, -2, -3, 200, 300, 400, 500};

// The display and the pictures alone; the sound is started once for the
// whole program below.
const StartOptions CONTEST_ONLY = {};

}  // namespace

void ContestFixture::SetUp()
{
    sandbox = std::make_unique<RuntimeSandbox>();
    ASSERT_TRUE(sandbox->HasRuntimeTree()) << "build the runtime tree first";
    RunWithoutDisplay(true);
    ClearTouchScript();
    // Time only moves forward across tests, as it does in a real run.
    UseVirtualClock(PeekVirtualClock() + 100000, 1);
    ASSERT_EQ(EXIT_NORMAL, StartMachine(CONTEST_ONLY));
    ASSERT_EQ(32, nDisplayBpp);
    SetSpriteObserver([this](const SpriteDrawCall& call) { pending.sprites.push_back(call); });
    // The sounds by the mixer channel each one starts on (the clips' sound
    // track has a channel of its own after them).
    static const bool bSound = (UseAudioDriver("dummy", nullptr), InitSound());
    ASSERT_TRUE(bSound);
    SetChannelStartObserver([this](int nChannel) {
        if (nChannel < SOUND_COUNT)
            pending.sounds.push_back(static_cast<uint8_t>(nChannel + 1));
    });
    SetFrameObserver([this](const void* pPixels, int nPitch, int nBpp) {
        pending.tShown = PeekVirtualClock();
        if (nPixelFramesLeft > 0) {
            --nPixelFramesLeft;
            pending.pixels.resize(800 * 600);
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x) {
                    const uint8_t* p = static_cast<const uint8_t*>(pPixels) + y * nPitch + x * GetBytesPerPixel(nBpp);
                    uint8_t r, g, b;
                    ReadPixelRgb(p, nBpp, &r, &g, &b);
                    pending.pixels[y * 800 + x] = (static_cast<uint32_t>(r) << 16) | (g << 8) | b;
                }
        }
        frames.push_back(std::move(pending));
        pending = ShownFrame();
    });
}

void ContestFixture::TearDown()
{
    SetSpriteObserver(nullptr);
    SetChannelStartObserver(nullptr);
    SetFrameObserver(nullptr);
    DestroyStartUpImages();
    ForgetImageEntries();
    StopMachine(CONTEST_ONLY);
    ClearTouchScript();
    UseRealClock();
    sandbox.reset();
}

void ContestFixture::StartSession(int32_t lLives, int32_t lOpponents)
{
    GameSession = GameSessionRecord();
    SetGameState(STATE_PLAYING);
    GameSession.lRound = 1;
    GameSession.lLives = lLives;
    GameSession.lOpponents = lOpponents;
    GameSession.lCloud1X = CLOUD1_START.x;
    GameSession.lCloud1Y = CLOUD1_START.y;
    GameSession.lCloud3X = CLOUD3_START.x;
    GameSession.lCloud3Y = CLOUD3_START.y;
    const int32_t targets[ROUND_COUNT + 1] = {0, 3, 3, 4, 5, 5, 5, 5};
    for (int i = 0; i <= ROUND_COUNT; ++i)
        GameSession.RoundQuestionTarget[i] = targets[i];
    for (int i = 0; i < ROUND_COUNT; ++i)
        GameSession.Prizes[i] = TEST_LADDER[i];
    for (int i = 0; i < PLAN_STEP_COUNT; ++i)
        GameSession.WinPlan[i] = {PlanPos[i].x, PlanPos[i].y, 1, 0, 1};
    for (int r = 0; r < ROUND_COUNT; ++r) {
        GameSession.WinPlan[PrizeSteps[r]].bPlain = 0;
        GameSession.WinPlan[PrizeSteps[r]].lValue = TEST_LADDER[r];
    }
    GameSession.tCloud1Due = PeekVirtualClock();
    GameSession.tCloud3Due = PeekVirtualClock();
}

void ContestFixture::ClearFrames()
{
    frames.clear();
    pending = ShownFrame();
}

std::vector<SpriteDrawCall> ContestFixture::CallsOf(const ShownFrame& frame, const ImageSurface* pImage)
{
    std::vector<SpriteDrawCall> calls;
    for (const SpriteDrawCall& call : frame.sprites)
        if (call.pImage == pImage)
            calls.push_back(call);
    return calls;
}

bool ContestFixture::Shows(const ShownFrame& frame, const ImageSurface* pImage)
{
    return !CallsOf(frame, pImage).empty();
}

int32_t ContestFixture::SheetFrame(const SpriteDrawCall& call, ImageId image)
{
    if (call.bWholeImage)
        return -1;
    const FrameRect* pFirst = GetPictureFrame(image, 0);
    int32_t lHeight = pFirst ? pFirst->lBottom - pFirst->lTop : 0;
    return lHeight > 0 ? call.frame.lTop / lHeight : -1;
}

std::vector<size_t> ContestFixture::FramesShowing(const ImageSurface* pImage) const
{
    std::vector<size_t> list;
    for (size_t i = 0; i < frames.size(); ++i)
        if (Shows(frames[i], pImage))
            list.push_back(i);
    return list;
}

std::vector<uint8_t> ContestFixture::Sounds() const
{
    std::vector<uint8_t> all;
    for (const ShownFrame& frame : frames)
        all.insert(all.end(), frame.sounds.begin(), frame.sounds.end());
    all.insert(all.end(), pending.sounds.begin(), pending.sounds.end());
    return all;
}

uint32_t ContestFixture::PixelAt(const ShownFrame& frame, int32_t x, int32_t y) const
{
    return frame.pixels.at(static_cast<size_t>(y) * 800 + static_cast<size_t>(x));
}

uint32_t ContestFixture::ImagePixel(const ImageSurface* pImage, int32_t x, int32_t y, uint8_t* pAlpha)
{
    const uint8_t* p = GetSurfacePixelAddress(&pImage->surface, x, y);
    *pAlpha = p[3];
    return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

FallPhases ContestFixture::SplitPhases(const ImageSurface* pLeaning, float fLeanAngle,
                                       const ImageSurface* pFaller) const
{
    FallPhases p;
    for (size_t i = 0; i < frames.size(); ++i) {
        const ShownFrame& f = frames[i];
        std::vector<SpriteDrawCall> men = CallsOf(f, pLeaning);
        bool bLeaning = !men.empty() && men[0].fAngle == fLeanAngle;
        if (Shows(f, pFaller))
            p.fall.push_back(i);
        else if (Shows(f, imgDustCloud))
            p.dust.push_back(i);
        else if (bLeaning)
            p.leanAndSlide.push_back(i);
        else if (p.leanAndSlide.empty())
            p.heave.push_back(i);
        else
            p.settle.push_back(i);
    }
    return p;
}

int ContestFixture::RopesAt(const ShownFrame& frame, int32_t x, int32_t y)
{
    int n = 0;
    for (const SpriteDrawCall& c : CallsOf(frame, imgRope))
        n += c.x == x && c.y == y;
    return n;
}
