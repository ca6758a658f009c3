// Minimal money rules until the accounting lands.
#include "credit/accounting.h"
#include "credit/credit_link.h"
#include "credit/payout.h"
#include "game/game_session.h"

int16_t wStake = 50;
float fPayoutBalance[2];
int16_t wGameLevels[8];
bool bGameLevelsSet = false;

uint16_t GetCreditValue()
{
    uint16_t w = GetCredit();
    return w >= 10000 ? 0 : w;
}
uint16_t GetBankValue()
{
    uint16_t w = GetBank();
    return w >= 10000 ? 0 : w;
}
bool CanAffordGame() { return GetCreditValue() + GetBankValue() >= wStake; }
bool StartGame()
{
    GameSession.lPrizeWon = 0;
    return UseCredit(wStake);
}
void PayPrize(int16_t) {}
void SettleGame() {}
void AddToPayoutBalance(int nIndex, float fAmount) { fPayoutBalance[nIndex] += fAmount; }
void AddToPayoutBalance(int nIndex, int16_t wAmount) { fPayoutBalance[nIndex] += wAmount; }
float GetPayoutBalance(int nIndex) { return fPayoutBalance[nIndex]; }
int GetPayoutBand() { return 3; }
bool SetUpGameLevels(int32_t) { return true; }
bool ClearGameLevels() { return true; }
