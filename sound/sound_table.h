// The 53 sound effects by id: the ids that PlayEffect takes (1-based) and
// the file each one plays.
#pragma once
#include <cstdint>

enum SoundId : uint8_t
{
    SOUND_TELETYPE = 1,
    SOUND_INCORRECT = 2,
    SOUND_INCORRECT2 = 3,
    SOUND_INCORRECT3 = 4,
    SOUND_INCORRECT4 = 5,
    SOUND_BUTTON = 6,
    SOUND_ANIMATION_SPIN = 7,
    SOUND_EXTRA_LIFE_ANIM = 8,
    SOUND_TIMER = 9,
    SOUND_TIMER_UP = 10,
    SOUND_ADD_POINTS = 11,
    SOUND_CORRECT = 12,
    SOUND_CORRECT2 = 13,
    SOUND_CORRECT3 = 14,
    SOUND_CORRECT4 = 15,
    SOUND_SMALL_POINTS = 16,
    SOUND_BIG_POINTS = 17,
    SOUND_CASH_WINPLAN = 18,
    SOUND_DOUBLE_OR_QUITS = 19,
    SOUND_EXTRA_REVEAL = 20,
    SOUND_TRUE_OR_FALSE = 21,
    SOUND_LOSE_POINTS = 22,
    SOUND_BELL = 23,
    SOUND_YOUR_OUT = 24,
    SOUND_WHISTLE = 25,
    SOUND_LEFT_UN = 26,
    SOUND_RIGHT_UN = 27,
    SOUND_BLOOP = 28,
    SOUND_GRID_STOP = 29,
    SOUND_QUESTION_POP = 30,
    SOUND_GLASS = 31,
    SOUND_GLASS_DOWN = 32,
    SOUND_BURP = 33,
    SOUND_AH = 34,
    SOUND_SMACKY = 35,
    SOUND_GULP = 36,
    SOUND_HOHOHOHO = 37,
    SOUND_SHHHH = 38,
    SOUND_TOILET1 = 39,
    SOUND_TOILET2 = 40,
    SOUND_TOILET3 = 41,
    SOUND_TOILET4 = 42,
    SOUND_TOILET5 = 43,
    SOUND_GAME_OVER_CHALK_WRITE = 44,
    SOUND_WIN_CHALK_WRITE = 45,
    SOUND_STRAIN = 46,
    SOUND_HEAVE = 47,
    SOUND_FALL = 48,
    SOUND_FALL2 = 49,
    SOUND_FALL3 = 50,
    SOUND_PRESS = 51,
    SOUND_THUMP = 52,
    SOUND_BIKE = 53,
};

const int SOUND_COUNT = 53;

// The file of sound id i is SoundTable[i - 1].
extern const char* const SoundTable[SOUND_COUNT];
