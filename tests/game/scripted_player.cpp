#include "tests/game/scripted_player.h"

#include "game/answer_buttons.h"
#include "game/game_session.h"
#include "questions/question_bank.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"

ScriptedPlayer::ScriptedPlayer(Strategy fnStrategyIn, uint32_t lTouchAfterMsIn)
    : fnStrategy(std::move(fnStrategyIn)), lTouchAfterMs(lTouchAfterMsIn)
{
    SetTouchSource([this](int* pX, int* pY) { return Poll(pX, pY); });
    SetChannelStartObserver([this](int nChannel) { listSounds.push_back(nChannel + 1); });
}

ScriptedPlayer::~ScriptedPlayer()
{
    ClearTouchScript();
    SetChannelStartObserver(nullptr);
}

void ScriptedPlayer::SetFallback(std::function<bool(int* pX, int* pY)> fnFallbackIn)
{
    fnFallback = std::move(fnFallbackIn);
}

void ScriptedPlayer::JumpClockBeforeTouch(uint32_t lMs)
{
    lJumpMs = lMs;
}

bool ScriptedPlayer::Poll(int* pX, int* pY)
{
    // The answer wait is under way from its arming until it returns.
    bool bWaiting = nButtonCount == ANSWER_SET_BUTTONS && nButtonResult == -1;
    if (!bWaiting) {
        bInWait = false;
        return fnFallback ? fnFallback(pX, pY) : false;
    }
    uint32_t tNow = PeekVirtualClock();
    if (!bInWait) {
        bInWait = true;
        listWaits.push_back({GameSession.lRound, GameSession.CurrentQuestion, GameSession.lLives,
                             GameSession.lOpponents, GameSession.bPasses, lNumAnswers, szQuestion});
        nPendingTouch = fnStrategy(listWaits.back());
        tTouchAt = tNow + lTouchAfterMs;
        if (lJumpMs) {
            AdvanceVirtualClock(lJumpMs);
            tTouchAt = tNow = PeekVirtualClock();
        }
    }
    if (nPendingTouch == TOUCH_NOTHING || tNow < tTouchAt)
        return false;
    const ButtonDef& button = AnswerButtons[nPendingTouch];
    *pX = button.x + button.lWidth / 2;
    *pY = button.y + button.lHeight / 2;
    nPendingTouch = TOUCH_NOTHING;
    return true;
}

int RightBox()
{
    return lCorrectAnswer;
}

int WrongBox()
{
    return (lCorrectAnswer + 1) % lNumAnswers;
}
