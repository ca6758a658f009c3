// Every frame shown while answers are played is one whole screen: no frame
// shows the contest at the top while the question screen's answer boxes are
// still below it.
#include <functional>
#include <vector>

#include "credit/payout.h"
#include "game/game_loop.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/layout.h"
#include "presentation/display.h"
#include "presentation/picture_table.h"
#include "presentation/surface.h"
#include "room/virtual/machine_room.h"
#include "tests/game/game_fixture.h"
#include "tests/game/scripted_player.h"

namespace {

const int32_t SCREEN_W = 800;
// Every so many of a picture's own pixels is compared: enough to tell, and
// quick enough for every frame of a game.
const size_t SAMPLE_EVERY = 5;
// A picture counts as shown when this share of its sampled pixels is there.
const double SHOWN_SHARE = 0.2;

// The pixels that are a picture's own: drawn over the game background and
// over black they come out the same (opaque), and unlike the background.
struct PictureSignature
{
    std::vector<int32_t> at;  // y * 800 + x
    std::vector<uint32_t> pixel;
};

std::vector<uint32_t> ReadBackBuffer()
{
    Surface* pBack = GetBackBuffer();
    std::vector<uint32_t> pixels(static_cast<size_t>(SCREEN_W) * pBack->lHeight);
    for (int32_t y = 0; y < pBack->lHeight; ++y)
        for (int32_t x = 0; x < SCREEN_W; ++x)
            pixels[y * SCREEN_W + x] = ReadRawPixel(GetSurfacePixelAddress(pBack, x, y), pBack->nBpp);
    return pixels;
}

PictureSignature SignatureOf(const std::function<void()>& fnDraw, const LayoutBox& area)
{
    RestoreBackground();
    std::vector<uint32_t> background = ReadBackBuffer();
    fnDraw();
    std::vector<uint32_t> overBackground = ReadBackBuffer();
    ClearBackBuffer();
    fnDraw();
    std::vector<uint32_t> overBlack = ReadBackBuffer();
    PictureSignature signature;
    size_t n = 0;
    for (int32_t y = area.lTop; y < area.lBottom; ++y)
        for (int32_t x = area.lLeft; x < area.lRight; ++x) {
            int32_t i = y * SCREEN_W + x;
            if (overBackground[i] == overBlack[i] && overBackground[i] != background[i] && n++ % SAMPLE_EVERY == 0) {
                signature.at.push_back(i);
                signature.pixel.push_back(overBackground[i]);
            }
        }
    RestoreBackground();
    return signature;
}

bool IsShown(const PictureSignature& signature, const void* pPixels, int nPitch, int nBpp)
{
    size_t nSame = 0;
    for (size_t k = 0; k < signature.at.size(); ++k) {
        int32_t x = signature.at[k] % SCREEN_W, y = signature.at[k] / SCREEN_W;
        const uint8_t* p = static_cast<const uint8_t*>(pPixels) + y * nPitch + x * GetBytesPerPixel(nBpp);
        nSame += ReadRawPixel(p, nBpp) == signature.pixel[k];
    }
    return nSame > SHOWN_SHARE * signature.at.size();
}

class WholeFramesTest : public GameFixture
{
};

TEST_F(WholeFramesTest, NoFrameShowsTheAnswerBoxesUnderTheContest)
{
    // The question box stands in the contest band; the answer boxes, looked
    // at only below the band, are what a torn frame leaves behind.
    const PictureSignature questionBox =
        SignatureOf([] { DrawFrame(IMAGE_QUESTION_BOX, 0, QUESTION_BOX_POS.x, QUESTION_BOX_POS.y); },
                    {0, CONTEST_BAND.lTop, SCREEN_W, CONTEST_BAND.lBottom});
    const PictureSignature answerBoxes = SignatureOf(
        [] {
            for (int32_t p = 0; p < 4; ++p)
                DrawFrame(IMAGE_ANSWER_BOXES, p, AnswerBoxPos[p].x, AnswerBoxPos[p].y);
        },
        {0, CONTEST_BAND.lBottom, SCREEN_W, 600});
    ASSERT_GT(questionBox.at.size(), 1000u);
    ASSERT_GT(answerBoxes.at.size(), 1000u);

    // Three men and two passes: right, wrong, a pass, right, wrong, wrong;
    // the last man's fall ends the game.
    fPayoutBalance[0] = BalanceInBand(3);
    wGameLevels[LEVEL_SLOT_LIVES] = wGameLevels[LEVEL_SLOT_PASSES] = 3;
    const std::vector<int> touches = {0, 1, TOUCH_PASS, 0, 1, 1};
    size_t nNext = 0;
    ScriptedPlayer player([&](const AnswerWait&) {
        int nTouch = touches.at(nNext++);
        return nTouch == 0 ? RightBox() : nTouch == 1 ? WrongBox() : nTouch;
    });
    int nQuestionFrames = 0, nContestFrames = 0, nTorn = 0, nFrame = 0, nFirstTorn = -1;
    bool bAfterQuestion = false;
    int nContestAfterQuestion = 0;
    SetFrameObserver([&](const void* pPixels, int nPitch, int nBpp) {
        ++nFrame;
        if (IsShown(questionBox, pPixels, nPitch, nBpp)) {
            ++nQuestionFrames;
            bAfterQuestion = true;
            return;
        }
        ++nContestFrames;
        nContestAfterQuestion += bAfterQuestion;
        bAfterQuestion = false;
        if (IsShown(answerBoxes, pPixels, nPitch, nBpp)) {
            ++nTorn;
            if (nFirstTorn < 0)
                nFirstTorn = nFrame;
        }
    });
    RunGameLoop();
    SetFrameObserver(nullptr);

    EXPECT_EQ(touches.size(), nNext);
    EXPECT_EQ(STATE_GAME_OVER, GetGameState());
    EXPECT_GT(nQuestionFrames, 100);
    EXPECT_GT(nContestFrames, 100);
    EXPECT_EQ(5, nContestAfterQuestion) << "the contest follows each of the five answers";
    EXPECT_EQ(0, nTorn) << "frames with the answer boxes under the contest, the first is frame " << nFirstTorn;
}

}  // namespace
