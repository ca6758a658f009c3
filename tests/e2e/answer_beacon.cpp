// The game as the end-to-end test plays it: the machine exactly as the
// shipped program runs it, with one addition that only this program links,
// never the game itself: every time a button wait begins, a line goes to
// the file named by E2E_BEACON_FILE ("menu", or "answer RIGHT ANSWERS ROUND
// LIVES" with the box of the right answer), so that the test knows where to
// click. It never touches anything itself.
#include <cstdio>
#include <cstdlib>

#include "game/answer_buttons.h"
#include "game/game_session.h"
#include "menus/menu_buttons.h"
#include "questions/question_bank.h"
#include "room/virtual/machine_room.h"
#include "shell/buttons.h"
#include "spine/machine.h"

namespace {

FILE* pBeacon = nullptr;
bool bInWait = false;

// Asked on every event poll; tells of each wait once, as it begins.
bool TellOfButtonWait(int*, int*)
{
    bool bWaiting = (nButtonCount == MENU_SET_BUTTONS || nButtonCount == ANSWER_SET_BUTTONS) && nButtonResult == -1;
    if (!bWaiting) {
        bInWait = false;
        return false;
    }
    if (bInWait)
        return false;
    bInWait = true;
    if (nButtonCount == MENU_SET_BUTTONS)
        fprintf(pBeacon, "menu\n");
    else
        fprintf(pBeacon, "answer %d %d %d %d\n", lCorrectAnswer, lNumAnswers, GameSession.lRound, GameSession.lLives);
    fflush(pBeacon);
    return false;
}

}  // namespace

int main()
{
    const char* szBeacon = getenv("E2E_BEACON_FILE");
    pBeacon = szBeacon ? fopen(szBeacon, "w") : nullptr;
    if (!pBeacon) {
        fprintf(stderr, "quizzer-with-answer-beacon: E2E_BEACON_FILE names no file to write\n");
        return 125;
    }
    SetTouchSource(TellOfButtonWait);
    return RunMachine();
}
