// The game's screens in-process: headless display, virtual clock, the
// dummy sound device, a scripted credit service and a question tree of the
// test's own whose texts tell their difficulty and category.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/menus/menu_fixture.h"

// Questions of the test's tree read "d<difficulty> c<category> question <i>?".
const int QUESTIONS_PER_FILE = 2;

// Writes the tree into the working directory's "Questions" (replacing the
// runtime tree's link).
void WriteTaggedQuestionTree();
// The difficulty and category a tagged question text tells (-1 when none).
int DifficultyOf(const std::string& szQuestion);
int CategoryOf(const std::string& szQuestion);

// A balance that falls in the payout band.
float BalanceInBand(int nBand);

// The menu's fixture (display, pictures, fonts, credit service, virtual
// clock) with the sound device and the tagged question tree.
class GameFixture : public MenuFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game ready to be played as StartOfGame leaves it, at this band and
    // with these levels, without the opening scene's waits mattering.
    void StartGameAtBand(int nBand, int16_t wLevel);
};
