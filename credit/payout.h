// The payout balance, its seven bands and the per-game feature levels.
#pragma once
#include <cstdint>

const int32_t PAYOUT_PERCENT = 30;

extern float fPayoutBalance[2];
extern int16_t wGameLevels[8];
extern bool bGameLevelsSet;

void AddToPayoutBalance(int nIndex, float fAmount);
void AddToPayoutBalance(int nIndex, int16_t wAmount);
float GetPayoutBalance(int nIndex);
int GetPayoutBand();
bool SetUpGameLevels(int32_t lGamesPlayed);
bool ClearGameLevels();
