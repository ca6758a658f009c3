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

void PrintReport(const SimulationRun& run, FILE* pOut);
// How often the games asked each of the forty question files: questions
// posed per game, by difficulty and category, and the share of all.
void PrintQuestionDemand(const SimulationRun& run, FILE* pOut);
bool WriteCsv(const SimulationRun& run, const char* szPath);
bool WritePlot(const SimulationRun& run, const char* szPath);
