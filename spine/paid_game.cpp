#include "spine/paid_game.h"

#include "credit/accounting.h"
#include "credit/payout.h"
#include "game/game_loop.h"
#include "game/game_session.h"
#include "platform/clock.h"
#include "records/meters.h"
#include "records/record_file.h"

namespace {

// The game under way, from its count by payout band until it is settled,
// and the clock when it began.
bool bGameUnderWay = false;
uint32_t tGameStarted = 0;

// Books a game that has been played, or cut short: its play time, then its
// prize (already paid by the win scene when it is not 0).
void SettlePlayedGame()
{
    bGameUnderWay = false;
    uint32_t tEnded = ReadClockMs();
    AddToMeter(METER_PLAY_SECONDS, static_cast<int16_t>((tEnded - tGameStarted) / 1000));
    SettleGame(GameSession.lPrizeWon);
}

}  // namespace

void PlayPaidGame(bool bKeepRecords)
{
    IncrementMeter(static_cast<int16_t>(METER_GAMES_IN_BAND + GetPayoutBand()));
    if (bKeepRecords)
        WriteRecordFile();
    tGameStarted = ReadClockMs();
    bGameUnderWay = true;
    PlayGame();
    SettlePlayedGame();
    if (bKeepRecords)
        WriteRecordFile();
}

void SettleGameUnderWay()
{
    if (bGameUnderWay)
        SettlePlayedGame();
}
