// One whole game, from the paid stake to its outcome.
#pragma once

// Plays one game; on return GameSession.lPrizeWon holds the prize (0 lost).
void PlayGame();
