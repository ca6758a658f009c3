// The game's screens in-process: headless display, virtual clock, the
// dummy sound device, a scripted credit service and a question tree of the
// test's own whose texts tell their difficulty and category.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/runtime_sandbox.h"
#include "tests/support/scripted_credit_server.h"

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

class GameFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game ready to be played as StartOfGame leaves it, at this band and
    // with these levels, without the opening scene's waits mattering.
    void StartGameAtBand(int nBand, int16_t wLevel);
    uint32_t Now();

    std::unique_ptr<RuntimeSandbox> sandbox;
    ScriptedCreditServer server;
};
