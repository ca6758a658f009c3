// What the payout simulator found: one row per game, the summary report,
// the CSV of the rows and the SVG plot of payout and balance over the games.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/simulate/simulated_player.h"

// One simulated game.
struct GameRow
{
    int nBand;             // the payout band the game was counted in
    float fBalanceBefore;  // before its stake was charged
    float fBalanceAfter;   // once it was settled
    int32_t lPrize;        // pence, 0 when nothing was won
    long lQuestions;       // question screens it opened
    uint32_t lPlayMs;      // the virtual time it took
    int32_t lLastRound;
};

struct SimulationRun
{
    std::string szSkill;
    PlayerSkill skill;
    uint32_t lSeed;
    float fStartBalance;
    std::vector<GameRow> rows;
    int nEndBand;
    long long llPrizesOnWire;  // pence the credit service was asked to add
    double fWallSeconds;
    PlayerCounts counts;
};

// The stake of every simulated game.
const double STAKE_PENCE = 50.0;
// The payout is told over time in tenths of the games.
const int OVER_TIME_STEPS = 10;

// Prizes over stakes, in percent.
double PayoutPercent(long long llPrizes, size_t nGames);
// The prizes of rows nFrom up to nTo.
long long SumPrizes(const std::vector<GameRow>& rows, size_t nFrom, size_t nTo);
// Report lines of any set of games: how often each prize was won, the
// games and play time in each band with the average game, what the player
// did.
void PrintPrizes(const std::vector<GameRow>& rows, FILE* pOut);
void PrintBandsAndLength(const std::vector<GameRow>& rows, FILE* pOut);
void PrintPlayer(const PlayerCounts& counts, FILE* pOut);

void PrintReport(const SimulationRun& run, FILE* pOut);
// How often the games asked each of the forty question files: questions
// posed per game, by difficulty and category, and the share of all.
void PrintQuestionDemand(const SimulationRun& run, FILE* pOut);
bool WriteCsv(const SimulationRun& run, const char* szPath);
bool WritePlot(const SimulationRun& run, const char* szPath);
