// The end-of-round bonus: a flashing pass box and one more pass, or the
// Tugger banner and one more man, or the TugOff banner and a free fall of
// the front opponent.
#include <algorithm>

#include "core/random.h"
#include "game/banner_pulse.h"
#include "game/contest.h"
#include "game/contest_drawing.h"
#include "game/game_pictures.h"
#include "game/game_session.h"
#include "game/question_screen.h"
#include "game/win_plan.h"
#include "presentation/display.h"
#include "presentation/image_list.h"
#include "shell/clock_routines.h"
#include "sound/effects.h"

namespace {

// The chance of a pass after rounds 1, 2 and 3 (lRound is already the next
// round's).
const int32_t PassChanceByRound[] = {50, 60, 70};
const int32_t FIRST_ROUND_AFTER = 2;
const int32_t FULL_TEAM = 3;
const int32_t PASS_FLASHES = 12;
const uint32_t PASS_FLASH_MS = 100;

int32_t PassChance(int32_t lRound)
{
    int32_t lIndex = std::clamp(lRound - FIRST_ROUND_AFTER, 0, 2);
    return PassChanceByRound[lIndex];
}

void GivePass()
{
    // Hidden first, then shown, six times over.
    for (int32_t i = 0; i < PASS_FLASHES; ++i) {
        if (i % 2 == 0)
            RestoreBackground(PASS_BOX_AREA);
        else
            UpdatePassBox(0, true);
        PresentFrame();
        Delay(PASS_FLASH_MS);
    }
    UpdatePassBox(1, true);
}

void GiveMan()
{
    PulseBanner(IMAGE_TUGGER, ROUND_END_PULSE);
    GameSession.lLives += 1;
    DrawContest(0);
    DrawWinPlan();
}

// The free fall takes its plan step, so the round's target is lowered by
// one to keep the prize steps at the rounds' ends.
void TugOff()
{
    PulseBanner(IMAGE_TUG_OFF, ROUND_END_PULSE);
    int32_t lRound = GameSession.lRound;
    if (lRound >= 0 && lRound <= ROUND_COUNT)
        GameSession.RoundQuestionTarget[lRound] -= 1;
    TugWon();
    GameSession.lOpponents = std::max(GameSession.lOpponents - 1, 0);
}

}  // namespace

void RoundEndTug()
{
    PlayEffect(SOUND_PRESS);
    if (Chance(PassChance(GameSession.lRound))) {
        GivePass();
        return;
    }
    if (Chance(MAN_CHANCE) && GameSession.lLives < FULL_TEAM) {
        GiveMan();
        return;
    }
    TugOff();
}
