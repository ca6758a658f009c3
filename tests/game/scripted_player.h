// The player's side of a game under test: on every answer wait it asks a
// strategy which box to touch (or Pass, or nothing), and it hears every
// sound effect started.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/answer_buttons.h"

// A strategy's answer: an answer box 0..3, Pass, or nothing at all.
const int TOUCH_PASS = BUTTON_PASS;
const int TOUCH_NOTHING = -1;

// What the player saw when a wait began.
struct AnswerWait
{
    int32_t lRound;
    int32_t lCurrentQuestion;
    int32_t lLives;
    int32_t lOpponents;
    uint8_t bPasses;
    int32_t lNumAnswers;
    std::string szQuestion;
};

class ScriptedPlayer
{
public:
    using Strategy = std::function<int(const AnswerWait& wait)>;

    // The touch reaches the screen lTouchAfterMs into the wait.
    explicit ScriptedPlayer(Strategy fnStrategy, uint32_t lTouchAfterMs = 200);
    ~ScriptedPlayer();

    // Outside the answer waits (the menu) the fallback may touch.
    void SetFallback(std::function<bool(int* pX, int* pY)> fnFallback);
    // The clock jumps this far on as a wait's first poll takes its events,
    // and the touch comes in that same poll.
    void JumpClockBeforeTouch(uint32_t lMs);

    const std::vector<AnswerWait>& Waits() const { return listWaits; }
    // Sound ids started so far, in order.
    const std::vector<int>& Sounds() const { return listSounds; }
    void ClearSounds() { listSounds.clear(); }

private:
    bool Poll(int* pX, int* pY);

    Strategy fnStrategy;
    std::function<bool(int*, int*)> fnFallback;
    uint32_t lTouchAfterMs;
    uint32_t lJumpMs = 0;
    bool bInWait = false;
    int nPendingTouch = TOUCH_NOTHING;
    uint32_t tTouchAt = 0;
    std::vector<AnswerWait> listWaits;
    std::vector<int> listSounds;
};

// The box of the right answer and a wrong one for the question posed now.
int RightBox();
int WrongBox();
