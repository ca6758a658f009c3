// The question screen at virtual time: Try again, Pass, the refusals, the
// countdown's last poll and the pass box.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "core/random.h"
#include "game/game_session.h"
#include "game/question_screen.h"
#include "presentation/display.h"
#include "presentation/surface.h"
#include "questions/question_bank.h"
#include "records/meters.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"
#include "shell/countdown.h"
#include "sound/sound_table.h"
#include "tests/game/game_fixture.h"
#include "tests/game/scripted_player.h"

namespace {

const uint8_t EASY = 0;  // three answers
const uint8_t HARD = 4;  // four answers
const uint8_t CATEGORY = 5;

bool IsWrongSound(int nId)
{
    return nId == SOUND_INCORRECT2 || nId == SOUND_INCORRECT3 || nId == SOUND_INCORRECT4;
}

bool IsCorrectSound(int nId)
{
    return nId == SOUND_CORRECT2 || nId == SOUND_CORRECT3 || nId == SOUND_CORRECT4;
}

// The wrong boxes of the question posed now, in display order.
std::vector<int> WrongBoxes()
{
    std::vector<int> boxes;
    for (int p = 0; p < lNumAnswers; ++p)
        if (p != lCorrectAnswer)
            boxes.push_back(p);
    return boxes;
}

class QuestionScreenTest : public GameFixture
{
protected:
    // A game at its first question (bFirstQuestion set) with a question of
    // this difficulty fetched.
    void PoseFirst(uint8_t bDifficulty, uint8_t bPasses)
    {
        StartGameAtBand(3, 2);
        GameSession.bPasses = bPasses;
        FetchFreshQuestion(bDifficulty, CATEGORY);
    }
    void PoseLater(uint8_t bDifficulty, uint8_t bPasses)
    {
        PoseFirst(bDifficulty, bPasses);
        GameSession.bFirstQuestion = 0;
    }
};

TEST_F(QuestionScreenTest, TryAgainRetriesTheFirstTwoWrongAnswersThenCountsTheThirdAsRight)
{
    struct Case
    {
        uint8_t bDifficulty;
        int32_t lAnswers;
    };
    for (Case c : {Case{EASY, 3}, Case{HARD, 4}}) {
        SCOPED_TRACE(c.lAnswers);
        PoseFirst(c.bDifficulty, 0);
        ASSERT_EQ(c.lAnswers, lNumAnswers);
        std::vector<int> wrong = WrongBoxes();
        int32_t lRight = lCorrectAnswer;
        // Wrong, the same wrong box again (ignored), wrong, then the last
        // untried box: the correct one with three answers, a wrong one with four.
        std::vector<int> touches = {wrong[0], wrong[0], wrong[1], c.lAnswers == 3 ? lRight : wrong[2]};
        size_t nNext = 0;
        ScriptedPlayer player([&](const AnswerWait&) { return touches.at(nNext++); });
        int32_t lMeters0[METER_COUNT];
        memcpy(lMeters0, lMeters, sizeof lMeters);

        EXPECT_EQ(STATE_CORRECT, QuestionScreen(c.bDifficulty, CATEGORY));
        EXPECT_EQ(touches.size(), nNext);
        EXPECT_EQ(ANSWER_MARKED_RETRIED, AnswerBoxState[wrong[0]]);
        EXPECT_EQ(ANSWER_MARKED_RETRIED, AnswerBoxState[wrong[1]]);
        EXPECT_EQ(ANSWER_MARKED_CORRECT, AnswerBoxState[lRight]);
        if (c.lAnswers == 4)
            EXPECT_EQ(ANSWER_OPEN, AnswerBoxState[wrong[2]]) << "the touched box is not the one marked";
        ASSERT_EQ(3u, player.Sounds().size());
        EXPECT_TRUE(IsWrongSound(player.Sounds()[0])) << "a retried answer is never jeered";
        EXPECT_TRUE(IsWrongSound(player.Sounds()[1]));
        EXPECT_TRUE(IsCorrectSound(player.Sounds()[2]));
        EXPECT_EQ(lMeters0[METER_ANSWERS_RIGHT] + 1, lMeters[METER_ANSWERS_RIGHT]);
        EXPECT_EQ(lMeters0[METER_ANSWERS_WRONG], lMeters[METER_ANSWERS_WRONG]);
    }
}

TEST_F(QuestionScreenTest, LaterQuestionsAreDecidedByTheFirstTouch)
{
    struct Case
    {
        bool bRight;
        uint8_t bResult;
        int32_t lMark;
        int16_t wMeter;
    };
    for (Case c : {Case{true, STATE_CORRECT, ANSWER_MARKED_CORRECT, METER_ANSWERS_RIGHT},
                   Case{false, STATE_WRONG, ANSWER_MARKED_WRONG, METER_ANSWERS_WRONG}}) {
        SCOPED_TRACE(c.bRight);
        PoseLater(EASY, 0);
        int nBox = c.bRight ? RightBox() : WrongBox();
        ScriptedPlayer player([&](const AnswerWait&) { return nBox; });
        int32_t lBefore = lMeters[c.wMeter];
        EXPECT_EQ(c.bResult, QuestionScreen(EASY, CATEGORY));
        EXPECT_EQ(1u, player.Waits().size());
        EXPECT_EQ(c.lMark, AnswerBoxState[nBox]);
        EXPECT_EQ(lBefore + 1, lMeters[c.wMeter]);
        ASSERT_EQ(1u, player.Sounds().size());
        int nSound = player.Sounds()[0];
        EXPECT_TRUE(c.bRight ? IsCorrectSound(nSound) : (IsWrongSound(nSound) || nSound == SOUND_LEFT_UN));
    }
}

TEST_F(QuestionScreenTest, RefusedTouchesLeaveTheQuestionToTimeOut)
{
    struct Case
    {
        const char* szWhat;
        uint8_t bDifficulty;
        uint8_t bPasses;
        bool bFirst;
        int nTouch;
    };
    for (Case c : {Case{"D with three answers", EASY, 2, false, 3}, Case{"Pass without passes", EASY, 0, false, 4},
                   Case{"Pass without passes during Try again", HARD, 0, true, 4}}) {
        SCOPED_TRACE(c.szWhat);
        if (c.bFirst)
            PoseFirst(c.bDifficulty, c.bPasses);
        else
            PoseLater(c.bDifficulty, c.bPasses);
        ScriptedPlayer player([&](const AnswerWait&) { return c.nTouch; });
        int32_t lTimeOuts = lMeters[METER_TIME_OUTS];
        int32_t lWrong = lMeters[METER_ANSWERS_WRONG];
        uint32_t t0 = Now();
        EXPECT_EQ(STATE_WRONG, QuestionScreen(c.bDifficulty, CATEGORY));
        EXPECT_GE(Now() - t0, 15000u);
        EXPECT_EQ(1u, player.Waits().size()) << "no replacement question";
        EXPECT_EQ(c.bPasses, GameSession.bPasses);
        EXPECT_EQ(lTimeOuts + 1, lMeters[METER_TIME_OUTS]);
        EXPECT_EQ(lWrong, lMeters[METER_ANSWERS_WRONG]);
        EXPECT_EQ(std::vector<int>{SOUND_PRESS}, player.Sounds());
    }
}

TEST_F(QuestionScreenTest, PassPosesAFreshQuestionOfTheSameKindWithAFullCountdown)
{
    // Also on the first question once a Try again mark stands.
    for (bool bAfterRetry : {false, true}) {
        SCOPED_TRACE(bAfterRetry);
        PoseFirst(HARD, 2);
        std::string szPassed = szQuestion;
        std::vector<int32_t> remaining;
        int nWait = 0;
        ScriptedPlayer player([&](const AnswerWait&) {
            remaining.push_back(TimerRemaining());
            int n = nWait++;
            if (bAfterRetry && n == 0)
                return WrongBoxes()[0];
            if (n == (bAfterRetry ? 1 : 0))
                return TOUCH_PASS;
            EXPECT_TRUE(std::all_of(AnswerBoxState, AnswerBoxState + 4, [](int32_t s) { return s == ANSWER_OPEN; }));
            return RightBox();
        });
        EXPECT_EQ(STATE_CORRECT, QuestionScreen(HARD, CATEGORY));
        EXPECT_EQ(1, GameSession.bPasses);
        ASSERT_EQ(bAfterRetry ? 3u : 2u, player.Waits().size());
        const AnswerWait& replacement = player.Waits().back();
        EXPECT_NE(szPassed, replacement.szQuestion);
        EXPECT_EQ(HARD, DifficultyOf(replacement.szQuestion));
        EXPECT_EQ(CATEGORY, CategoryOf(replacement.szQuestion));
        EXPECT_EQ(replacement.szQuestion, szPreviousQuestion);
        EXPECT_GT(remaining.back(), 14900) << "the replacement's countdown starts full";
        EXPECT_LT(remaining.front(), 15000);
        std::vector<int> sounds = player.Sounds();
        ASSERT_EQ(bAfterRetry ? 3u : 2u, sounds.size());
        EXPECT_EQ(SOUND_PRESS, sounds[sounds.size() - 2]);
        EXPECT_TRUE(IsCorrectSound(sounds.back()));
    }
}

TEST_F(QuestionScreenTest, PassIsRefusedOnceTheAnswerIsJudged)
{
    PoseLater(EASY, 2);
    int nBox = WrongBox();
    ScriptedPlayer player([&](const AnswerWait&) { return nBox; });
    // Pass touched every 20 ms while the wrong mark is shown.
    uint32_t tLast = 0;
    player.SetFallback([&](int* pX, int* pY) {
        if (AnswerBoxState[nBox] == ANSWER_OPEN || Now() - tLast < 20)
            return false;
        tLast = Now();
        *pX = 700;
        *pY = 500;
        return true;
    });
    EXPECT_EQ(STATE_WRONG, QuestionScreen(EASY, CATEGORY));
    EXPECT_EQ(2, GameSession.bPasses);
    EXPECT_EQ(1u, player.Waits().size());
}

TEST_F(QuestionScreenTest, ATouchInThePollWhereTheTimeRunsOutIsATimeOut)
{
    // The first poll of the wait finds the touch and, with the clock moved
    // on, a countdown that no read has yet seen run out.
    struct Case
    {
        uint32_t lJumpMs;
        uint8_t bResult;
        int16_t wMeter;
    };
    for (Case c : {Case{15500, STATE_WRONG, METER_TIME_OUTS}, Case{14500, STATE_CORRECT, METER_ANSWERS_RIGHT}}) {
        SCOPED_TRACE(c.lJumpMs);
        PoseLater(EASY, 0);
        ScriptedPlayer player([](const AnswerWait&) { return RightBox(); });
        player.JumpClockBeforeTouch(c.lJumpMs);
        // No wait is under way until the answers are armed.
        nButtonResult = BUTTON_TIME_OUT;
        int32_t lBefore = lMeters[c.wMeter];
        EXPECT_EQ(c.bResult, QuestionScreen(EASY, CATEGORY));
        EXPECT_EQ(lBefore + 1, lMeters[c.wMeter]);
        EXPECT_EQ(1u, player.Waits().size());
        if (c.bResult == STATE_WRONG)
            EXPECT_EQ(ANSWER_OPEN, AnswerBoxState[RightBox()]);
    }
}

// A poll redraws the screen only when its picture changed (the dial's second,
// a drifting cloud, a mark, the buttons' outlines): the frames shown, and
// when, are those of a screen redrawn whole on every poll. The first
// question is passed while its countdown runs, then its replacement is
// answered wrong (Try again) and right.
TEST_F(QuestionScreenTest, PollsRedrawOnlyWhatChanged)
{
    const ClipWindow BELOW_PLAN = {0, 800, 78, 600};
    struct Run
    {
        std::vector<std::pair<uint32_t, size_t>> frames;  // when each frame was shown, and its hash
        int nRedraws = 0;
        uint8_t bResult = 0;
    };
    auto RunScreen = [&](bool bEveryPoll) {
        Run run;
        // The same questions in both runs.
        SeedRandom(25);
        szPreviousQuestion[0] = '\0';
        PoseFirst(HARD, 2);
        // Time moves only by the frame pace's waits, not by the reads that
        // a skipped redraw leaves out.
        UseJumpingVirtualClock(PeekVirtualClock());
        uint32_t t0 = PeekVirtualClock();
        // The clouds drift from the same start in both runs.
        GameSession.tCloud1Due = GameSession.tCloud3Due = t0;
        // Each asked at the poll's message pump, before the redraw.
        const std::vector<std::pair<uint32_t, std::function<int()>>> touches = {
            {3500, [] { return TOUCH_PASS; }},
            {6000, [] { return WrongBoxes()[0]; }},
            {7500, [] { return RightBox(); }}};
        size_t nNext = 0;
        SetTouchSource([&, t0, bEveryPoll](int* pX, int* pY) {
            if (bEveryPoll)
                ForgetQuestionScreen();
            if (nNext == touches.size() || PeekVirtualClock() - t0 < touches[nNext].first)
                return false;
            const ButtonDef& button = AnswerButtons[touches[nNext++].second()];
            *pX = button.x + button.lWidth / 2;
            *pY = button.y + button.lHeight / 2;
            return true;
        });
        SetBackBufferBlitObserver([&](const ClipWindow* pClip) {
            run.nRedraws += pClip && memcmp(pClip, &BELOW_PLAN, sizeof BELOW_PLAN) == 0;
        });
        SetFrameObserver([&](const void* p, int nPitch, int) {
            run.frames.emplace_back(PeekVirtualClock() - t0, std::hash<std::string_view>()(std::string_view(
                                                                 static_cast<const char*>(p), nPitch * 600u)));
        });
        ClearBackBuffer();
        run.bResult = QuestionScreen(HARD, CATEGORY);
        EXPECT_EQ(touches.size(), nNext);
        SetFrameObserver(nullptr);
        SetBackBufferBlitObserver(nullptr);
        SetTouchSource(nullptr);
        UseVirtualClock(PeekVirtualClock());
        return run;
    };
    Run everyPoll = RunScreen(true);
    Run polled = RunScreen(false);
    EXPECT_EQ(STATE_CORRECT, polled.bResult);
    EXPECT_GT(everyPoll.nRedraws, 400) << "one a poll over 8 s";
    // Clouds drift every 60 and 120 ms: about 17 redraws a second.
    EXPECT_LT(polled.nRedraws, everyPoll.nRedraws / 3);
    EXPECT_GT(polled.frames.size(), 100u);
    EXPECT_EQ(everyPoll.frames, polled.frames);
}

TEST_F(QuestionScreenTest, PassBoxCountsWithinNoneToFive)
{
    struct Case
    {
        uint8_t bPasses;
        uint16_t wCount;
        bool bAdd;
        uint8_t bState;
        uint8_t bAfter;
    };
    for (Case c :
         {Case{1, 1, false, STATE_PLAYING, 0}, Case{0, 1, false, STATE_PLAYING, 0}, Case{5, 1, true, STATE_PLAYING, 5},
          Case{4, 3, true, STATE_PLAYING, 5}, Case{2, 1, true, STATE_GAME_OVER, 2}}) {
        SCOPED_TRACE(testing::Message() << int(c.bPasses) << " " << c.wCount << " " << c.bAdd);
        StartGameAtBand(3, 2);
        GameSession.bPasses = c.bPasses;
        SetGameState(c.bState);
        ClearBackBuffer();
        UpdatePassBox(c.wCount, c.bAdd);
        EXPECT_EQ(c.bAfter, GameSession.bPasses);
        // Over the game's end nothing is drawn at all.
        Surface* pBack = GetBackBuffer();
        bool bDrawn = false;
        for (int32_t y = 449; y < 564; ++y)
            for (int32_t x = 660; x < 775; ++x)
                bDrawn = bDrawn || ReadRawPixel(GetSurfacePixelAddress(pBack, x, y), pBack->nBpp) != 0;
        EXPECT_EQ(c.bState != STATE_GAME_OVER, bDrawn);
    }
}

}  // namespace
