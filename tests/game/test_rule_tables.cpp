// The game's constant tables against the published rule sheet, written out
// here in the sheet's own layout rather than copied from the code: the game
// tests take their expected difficulties and rows from the tables, so a
// wrong entry would otherwise pass them all.
#include <gtest/gtest.h>

#include "game/game_loop.h"
#include "game/layout.h"
#include "game/take_the_strain.h"
#include "game/win_plan.h"

namespace {

// Rows are bands, as the operator's sheet prints them.
const int SHEET_PROFILE_BY_BAND[7][6] = {
    {6, 6, 6, 6, 6, 6}, {5, 5, 6, 6, 6, 6}, {4, 4, 4, 5, 5, 5}, {3, 3, 3, 4, 4, 4},
    {2, 2, 2, 3, 3, 3}, {1, 1, 1, 2, 2, 2}, {0, 0, 0, 1, 1, 1},
};

// Rows are profiles; each holds rounds 1, 2 and 3 side by side.
const int SHEET_DIFFICULTY_PLAN[7][3][5] = {
    {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {1, 1, 2, 2, 2}}, {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {1, 2, 2, 2, 2}},
    {{0, 0, 0, 0, 0}, {1, 1, 1, 2, 2}, {2, 2, 2, 3, 3}}, {{0, 0, 0, 0, 0}, {1, 1, 2, 2, 2}, {2, 2, 3, 3, 3}},
    {{0, 0, 0, 1, 2}, {1, 2, 2, 2, 2}, {2, 3, 3, 3, 3}}, {{0, 0, 1, 2, 3}, {3, 3, 3, 3, 3}, {4, 4, 4, 4, 4}},
    {{0, 2, 3, 3, 4}, {4, 4, 4, 4, 4}, {4, 4, 4, 4, 4}},
};

// Rows are bands; round 4 beside rounds 5 to 7.
const int SHEET_STRAIN_DIFFICULTY[7][2][5] = {
    {{2, 3, 4, 4, 4}, {4, 4, 4, 4, 4}}, {{2, 2, 3, 4, 4}, {3, 4, 4, 4, 4}}, {{1, 2, 3, 4, 4}, {2, 3, 4, 4, 4}},
    {{1, 2, 3, 3, 4}, {2, 3, 3, 4, 4}}, {{1, 2, 2, 3, 3}, {2, 2, 3, 4, 4}}, {{1, 1, 2, 2, 3}, {2, 2, 2, 3, 4}},
    {{1, 1, 1, 1, 2}, {1, 2, 2, 3, 3}},
};

const int SHEET_LIVES[5] = {1, 1, 2, 3, 3};
const int SHEET_PASSES[5] = {0, 1, 1, 2, 2};

const int SHEET_PRIZES_LOW[3][7] = {
    {-1, -2, -3, -4, -5, 100, 200}, {-1, -2, -3, -4, -5, -6, 100}, {-1, -2, -3, -4, -5, -6, 100}};
const int SHEET_PRIZES_BY_BALANCE[3][7] = {
    {-1, -2, -3, 100, 200, 300, 400}, {-1, -2, -3, 200, 300, 400, 500}, {-1, -2, -3, 200, 300, 400, 500}};

const int SHEET_PLAN_POS[30][2] = {
    {35, 15},  {58, 15},  {84, 25},  {111, 15}, {134, 15}, {160, 25}, {187, 15}, {210, 15}, {233, 15}, {259, 25},
    {286, 15}, {309, 15}, {332, 15}, {355, 15}, {381, 25}, {408, 15}, {431, 15}, {454, 15}, {477, 15}, {503, 25},
    {530, 15}, {553, 15}, {576, 15}, {599, 15}, {625, 25}, {652, 15}, {675, 15}, {698, 15}, {721, 15}, {747, 25},
};

TEST(RuleTables, HoldTheValuesOfTheRuleSheet)
{
    for (int b = 0; b < 7; ++b) {
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(SHEET_PROFILE_BY_BAND[b][c], ProfileByBand[b][c]) << "band " << b << " column " << c;
        for (int q = 0; q < 5; ++q) {
            EXPECT_EQ(SHEET_STRAIN_DIFFICULTY[b][0][q], StrainDifficultyRound4[b][q]) << "band " << b << " q " << q;
            EXPECT_EQ(SHEET_STRAIN_DIFFICULTY[b][1][q], StrainDifficultyLater[b][q]) << "band " << b << " q " << q;
        }
    }
    for (int p = 0; p < 7; ++p)
        for (int r = 1; r <= 3; ++r)
            for (int q = 0; q < 5; ++q)
                EXPECT_EQ(SHEET_DIFFICULTY_PLAN[p][r - 1][q], DifficultyPlan[r][p][q])
                    << "profile " << p << " round " << r << " question " << q;
    for (int l = 0; l < 5; ++l) {
        EXPECT_EQ(SHEET_LIVES[l], LivesByLevel[l]) << "level " << l;
        EXPECT_EQ(SHEET_PASSES[l], PassesByLevel[l]) << "level " << l;
    }
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(SHEET_PRIZES_LOW[r][i], PrizeRowsLow[r][i]) << "low row " << r << " entry " << i;
            EXPECT_EQ(SHEET_PRIZES_BY_BALANCE[r][i], PrizeRowsByBalance[r][i]) << "row " << r << " entry " << i;
        }
    for (int s = 0; s < 30; ++s) {
        EXPECT_EQ(SHEET_PLAN_POS[s][0], PlanPos[s].x) << "step " << s;
        EXPECT_EQ(SHEET_PLAN_POS[s][1], PlanPos[s].y) << "step " << s;
    }
}

}  // namespace
