#include "credit/payout.h"

#include "core/random.h"

const int32_t BandThresholds[PAYOUT_BAND_COUNT] = {2000, 800, 400, -400, -800, -2000, -9999999};

int16_t wGameLevels[8];

namespace {

// Feature levels by band, four positions each.
const int16_t BandLevels[PAYOUT_BAND_COUNT][4] = {
    {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 2}, {0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 4}, {4, 4, 4, 4},
};

bool bGameLevelsSet = false;

// One game in three is played a band more generously.
const int32_t GENEROUS_STEP_PERCENT = 33;

// The rungs of the game under way booked on account, in pence.
int32_t lProvisionalPrizes = 0;

bool IsBalanceIndex(int nIndex)
{
    return nIndex == 0 || nIndex == 1;
}

}  // namespace

void AddToPayoutBalance(int nIndex, float fAmount)
{
    if (IsBalanceIndex(nIndex))
        fPayoutBalance[nIndex] += fAmount;
}

void AddToPayoutBalance(int nIndex, int16_t wAmount)
{
    AddToPayoutBalance(nIndex, static_cast<float>(wAmount));
}

void BookProvisionalPrize(int16_t wAmount)
{
    AddToPayoutBalance(0, wAmount);
    lProvisionalPrizes += wAmount;
}

int32_t TakeProvisionalPrizes()
{
    int32_t lBooked = lProvisionalPrizes;
    lProvisionalPrizes = 0;
    return lBooked;
}

float GetPayoutBalance(int nIndex)
{
    return IsBalanceIndex(nIndex) ? fPayoutBalance[nIndex] : 0.0f;
}

int GetPayoutBandOf(float fBalance)
{
    // Written as "threshold > balance is false" so that a balance that is
    // not a number stops at band 0.
    for (int i = 0; i < PAYOUT_BAND_COUNT - 1; ++i)
        if (!(static_cast<float>(BandThresholds[i]) > fBalance))
            return i;
    return PAYOUT_BAND_COUNT - 1;
}

int GetPayoutBand()
{
    return GetPayoutBandOf(fPayoutBalance[0]);
}

bool SetUpGameLevels(int32_t lGamesPlayed)
{
    if (bGameLevelsSet)
        return false;
    bGameLevelsSet = true;
    int nBand = GetPayoutBand();
    // Chance is drawn only when both conditions hold, which keeps the
    // sequence of draws the same as the machine's.
    if (nBand > 0 && lGamesPlayed >= 1 && Chance(GENEROUS_STEP_PERCENT))
        --nBand;
    // The first draw is thrown away: the machine always drew twice.
    Random(4);
    uint32_t dwDraw = Random(4);
    int16_t wLevel = BandLevels[nBand][(dwDraw + 1) % 4];
    wGameLevels[LEVEL_SLOT_LIVES] = wLevel;
    wGameLevels[LEVEL_SLOT_PASSES] = wLevel;
    return true;
}

bool ClearGameLevels()
{
    if (!bGameLevelsSet)
        return false;
    bGameLevelsSet = false;
    return true;
}
