#include "tools/simulate/simulated_player.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "game/answer_buttons.h"
#include "game/game_session.h"
#include "game/question_screen.h"
#include "questions/question_bank.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"

namespace {

const int LET_TIME_RUN_OUT = -1;
// Long enough for any countdown to have run out.
const uint32_t OUT_OF_TIME_MS = 16000;

struct NamedSkill
{
    const char* szName;
    PlayerSkill skill;
};

const NamedSkill NAMED_SKILLS[] = {
    {"weak", {{0.70, 0.50, 0.35, 0.22, 0.12}}},
    {"average", {{0.88, 0.72, 0.55, 0.40, 0.26}}},
    {"expert", {{0.98, 0.93, 0.85, 0.74, 0.60}}},
};

// How a player who does not know the answer goes on.
const double PASS_WHEN_UNSURE = 0.6;
const double RUN_OUT_WHEN_UNSURE = 0.1;

}  // namespace

bool ParseSkill(const std::string& szText, PlayerSkill* pSkill)
{
    for (const NamedSkill& named : NAMED_SKILLS) {
        if (szText == named.szName) {
            *pSkill = named.skill;
            return true;
        }
    }
    std::stringstream in(szText);
    std::string szPart;
    int n = 0;
    while (std::getline(in, szPart, ',')) {
        char* pEnd = nullptr;
        double f = strtod(szPart.c_str(), &pEnd);
        if (n == SKILL_LEVELS || pEnd == szPart.c_str() || *pEnd != '\0' || !(f >= 0.0 && f <= 1.0))
            return false;
        pSkill->fKnows[n++] = f;
    }
    return n == SKILL_LEVELS;
}

int DifficultyOfPosedQuestion()
{
    if (szQuestion[0] == 'd' && szQuestion[1] >= '0' && szQuestion[1] <= '4' && szQuestion[2] == ' ')
        return szQuestion[1] - '0';
    return lNumAnswers == 4 ? 4 : 2;
}

int CategoryOfPosedQuestion()
{
    if (szQuestion[0] == 'd' && szQuestion[2] == ' ' && szQuestion[3] == 'c' && szQuestion[4] >= '0' &&
        szQuestion[4] <= '7' && szQuestion[5] == ' ')
        return szQuestion[4] - '0';
    return -1;
}

SimulatedPlayer::SimulatedPlayer(const PlayerSkill& skillIn, uint32_t lSeed) : skill(skillIn), random(lSeed)
{
    SetTouchSource([this](int* pX, int* pY) { return Poll(pX, pY); });
}

SimulatedPlayer::~SimulatedPlayer()
{
    ClearTouchScript();
}

void SimulatedPlayer::SetFallback(std::function<bool(int* pX, int* pY)> fnFallbackIn)
{
    fnFallback = std::move(fnFallbackIn);
}

uint32_t SimulatedPlayer::ThinkMs(uint32_t lFromMs, uint32_t lToMs)
{
    return std::uniform_int_distribution<uint32_t>(lFromMs, lToMs)(random);
}

int SimulatedPlayer::GuessOpenBox()
{
    int nOpen[4];
    int n = 0;
    for (int p = 0; p < lNumAnswers && p < 4; ++p)
        if (AnswerBoxState[p] == ANSWER_OPEN)
            nOpen[n++] = p;
    return n ? nOpen[std::uniform_int_distribution<int>(0, n - 1)(random)] : 0;
}

int SimulatedPlayer::Choose(uint32_t* pThinkMs)
{
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    bool bRetry = false;
    for (int p = 0; p < 4; ++p)
        bRetry = bRetry || AnswerBoxState[p] == ANSWER_MARKED_RETRIED;
    if (!bRetry) {
        ++counts.lQuestions;
        int nDifficulty = DifficultyOfPosedQuestion();
        int nCategory = CategoryOfPosedQuestion();
        if (nCategory >= 0)
            ++counts.lAsked[nDifficulty][nCategory];
        if (chance(random) < skill.fKnows[nDifficulty]) {
            *pThinkMs = ThinkMs(2000, 8000);
            return lCorrectAnswer;
        }
        if (GameSession.bPasses > 0 && chance(random) < PASS_WHEN_UNSURE) {
            *pThinkMs = ThinkMs(2000, 6000);
            return BUTTON_PASS;
        }
        if (chance(random) < RUN_OUT_WHEN_UNSURE) {
            *pThinkMs = OUT_OF_TIME_MS;
            return LET_TIME_RUN_OUT;
        }
    }
    *pThinkMs = ThinkMs(bRetry ? 1500 : 5000, bRetry ? 4000 : 13000);
    return GuessOpenBox();
}

bool SimulatedPlayer::Poll(int* pX, int* pY)
{
    // An answer wait is under way from its arming until it returns.
    bool bWaiting = nButtonCount == ANSWER_SET_BUTTONS && nButtonResult == -1;
    if (!bWaiting) {
        bInWait = false;
        return fnFallback ? fnFallback(pX, pY) : false;
    }
    if (bInWait)
        return false;
    bInWait = true;
    uint32_t lThinkMs = 0;
    int nBox = Choose(&lThinkMs);
    // The countdown sees the time the player took.
    AdvanceVirtualClock(lThinkMs);
    if (nBox == LET_TIME_RUN_OUT) {
        ++counts.lTimeOuts;
        return false;
    }
    if (nBox == BUTTON_PASS)
        ++counts.lPasses;
    else if (nBox == lCorrectAnswer)
        ++counts.lRight;
    else
        ++counts.lWrong;
    const ButtonDef& button = AnswerButtons[nBox];
    *pX = button.x + button.lWidth / 2;
    *pY = button.y + button.lHeight / 2;
    return true;
}
