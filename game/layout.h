// Where the game's pictures stand: the contest band, the win plan and the
// question screen, in pixels of the 800 x 600 screen (top-left corners).
// The game draws from these tables, and tools/picture_screens writes them
// out for the picture generator, so no second copy exists.
#pragma once
#include <cstdint>

#include "core/rect.h"

struct LayoutPoint
{
    int32_t x;
    int32_t y;
};

struct LayoutLine
{
    LayoutPoint start;
    LayoutPoint end;
};

// Left, top, right, bottom (right and bottom exclusive).
using LayoutBox = Rect;

// The contest: index 0 is the man nearest the chasm.
inline constexpr LayoutPoint PlayerPos[3] = {{150, 115}, {65, 110}, {-20, 105}};
inline constexpr LayoutPoint OpponentPos[4] = {{554, 114}, {639, 109}, {724, 104}, {809, 99}};
inline constexpr LayoutLine PlayerSlide[3] = {
    {{150, 115}, {230, 120}},
    {{65, 110}, {150, 115}},
    {{-20, 105}, {65, 110}},
};
inline constexpr LayoutLine OpponentSlide[4] = {
    {{554, 114}, {385, 122}},
    {{639, 109}, {554, 114}},
    {{724, 104}, {639, 109}},
    {{809, 99}, {724, 104}},
};
inline constexpr LayoutLine PlayerFall = {{239, 162}, {437, 600}};
inline constexpr LayoutLine OpponentFall = {{385, 162}, {374, 600}};

inline constexpr LayoutBox CONTEST_BAND = {0, 83, 800, 272};
inline constexpr LayoutPoint ROPE_POS = {233, 194};
inline constexpr LayoutPoint CLIFFS_POS = {0, 213};
inline constexpr int32_t ROPE_END_Y = 194;
// Rope ends and pieces, from the man they hang behind.
inline constexpr LayoutPoint PLAYER_ROPE_PIECE_OFFSET = {7, 78};
inline constexpr LayoutPoint OPPONENT_ROPE_PIECE_OFFSET = {86, 78};
inline constexpr int32_t PLAYER_ROPE_END_DX = -320;
inline constexpr int32_t OPPONENT_ROPE_END_DX = 80;
// Rope ends left lying once the last man of a side has fallen.
inline constexpr LayoutPoint LOOSE_OPPONENT_ROPE_END = {577, 194};
inline constexpr LayoutPoint LOOSE_PLAYER_ROPE_END = {-111, 194};

// Clouds: start positions and the area each restores behind itself.
inline constexpr LayoutPoint CLOUD1_START = {630, 83};
inline constexpr LayoutPoint CLOUD3_START = {161, 180};
inline constexpr int32_t CLOUD1_WIDTH = 138;
inline constexpr int32_t CLOUD1_HEIGHT = 72;
inline constexpr int32_t CLOUD3_WIDTH = 248;
inline constexpr int32_t CLOUD3_HEIGHT = 77;

// Falls and dust.
inline constexpr LayoutLine OpponentRocks = {{527, 302}, {527, 600}};
inline constexpr LayoutLine PlayerRocks = {{251, 302}, {251, 600}};
inline constexpr LayoutLine OpponentDust = {{374, 600}, {250, 310}};
inline constexpr LayoutLine PlayerDust = {{437, 600}, {600, 325}};
inline constexpr LayoutPoint FALL_MASK_POS = {0, 55};

// The round-end and opening banners.
inline constexpr LayoutPoint BANNER_POS = {151, 366};
inline constexpr LayoutBox BANNER_AREA = {0, 360, 658, 531};
inline constexpr LayoutBox OPENING_BANNER_AREA = {145, 360, 658, 531};
inline constexpr LayoutBox OPENING_TEAMS_AREA = {0, 104, 800, 272};

// The win plan strip: one step per opponent; the prize steps close the
// rounds and carry the ladder's values.
inline constexpr LayoutBox WIN_PLAN_AREA = {8, 8, 793, 77};
inline constexpr LayoutPoint WIN_PLAN_BACK_POS = {8, 8};
inline constexpr LayoutPoint PlanPos[30] = {
    {35, 15},  {58, 15},  {84, 25},  {111, 15}, {134, 15}, {160, 25}, {187, 15}, {210, 15}, {233, 15}, {259, 25},
    {286, 15}, {309, 15}, {332, 15}, {355, 15}, {381, 25}, {408, 15}, {431, 15}, {454, 15}, {477, 15}, {503, 25},
    {530, 15}, {553, 15}, {576, 15}, {599, 15}, {625, 25}, {652, 15}, {675, 15}, {698, 15}, {721, 15}, {747, 25},
};
inline constexpr int32_t PrizeSteps[7] = {2, 5, 9, 14, 19, 24, 29};
// A prize step's marker stands higher than its plate and value.
inline constexpr LayoutPoint PRIZE_MARKER_OFFSET = {1, -10};
inline constexpr LayoutPoint PRIZE_VALUE_OFFSET = {2, 7};
inline constexpr int32_t PLAN_SCROLL_PLAIN = 23;
inline constexpr int32_t PLAN_SCROLL_PRIZE = 30;

// The question screen.
inline constexpr LayoutPoint QUESTION_BOX_POS = {150, 88};
inline constexpr LayoutPoint AnswerBoxPos[4] = {{181, 254}, {181, 342}, {181, 430}, {181, 518}};
// The last mark stands 2 pixels lower than its answer box.
inline constexpr LayoutPoint OutcomePos[4] = {{181, 254}, {181, 342}, {181, 430}, {181, 520}};
inline constexpr LayoutPoint TIMER_POS = {342, 1};
inline constexpr LayoutPoint PASS_BOX_POS = {660, 449};
inline constexpr LayoutBox PASS_BOX_AREA = {660, 449, 775, 564};
inline constexpr LayoutPoint PRIZE_BOX_POS = {11, 461};
inline constexpr LayoutBox MONEY_TEXT_BOX = {32, 502, 139, 530};
// Restored behind the prize box as it pulses.
inline constexpr LayoutBox PRIZE_PULSE_AREA = {0, 454, 166, 567};
// The question text's area, saved and restored as the time-out flashes.
inline constexpr LayoutBox QUESTION_TEXT_AREA = {208, 123, 593, 215};
// Restored under the answers and the contest when Take the strain begins.
inline constexpr LayoutBox STRAIN_START_AREA = {184, 412, 605, 600};
// The question screen's redraw leaves the win plan's rows alone.
inline constexpr int32_t QUESTION_REDRAW_TOP = 78;
inline constexpr LayoutBox QUESTION_TEXT_BOX = {203, 123, 597, 216};
inline constexpr int32_t QUESTION_TEXT_DRAW_TOP = 113;
inline constexpr LayoutPoint AnswerTextPos[4] = {{237, 271}, {237, 359}, {237, 447}, {237, 535}};
inline constexpr int32_t ANSWER_TEXT_WIDTH = 320;
inline constexpr int32_t ANSWER_TEXT_HEIGHT = 50;

// The win scene.
inline constexpr int32_t WIN_VALUE_Y = 412;
inline constexpr int32_t WIN_VALUE_START_X = -114;
inline constexpr int32_t WIN_VALUE_END_X = 343;
