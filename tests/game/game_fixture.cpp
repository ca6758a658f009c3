#include "tests/game/game_fixture.h"

#include <cstring>
#include <filesystem>

#include "credit/payout.h"
#include "game/win_plan.h"
#include "questions/kbq_library.h"
#include "questions/question_bank.h"
#include "questions/question_files.h"
#include "records/meters.h"
#include "room/virtual/machine_room.h"
#include "sound/effects.h"
#include "tests/questions/question_fixture.h"

void WriteTaggedQuestionTree()
{
    std::filesystem::remove("Questions");
    for (int d = 0; d < QUESTION_DIFFICULTIES; ++d) {
        for (int c = 0; c < QUESTION_CATEGORIES; ++c) {
            std::string szTag = "d" + std::to_string(d) + " c" + std::to_string(c);
            std::string szPath =
                "Questions/" + std::to_string(d) + "/" + GetCategoryFileStem(static_cast<uint8_t>(c)) + ".kbq";
            WriteQuestionFile(
                szPath, MakeQuestionSet(QUESTIONS_PER_FILE, GetAnswersPerQuestion(static_cast<uint8_t>(d)), szTag));
        }
    }
    SeedQuestionDealing(1);
}

namespace {

int TagValue(const std::string& szQuestion, char cTag)
{
    std::string szKey = std::string(" ") + cTag;
    std::string szText = " " + szQuestion;
    size_t n = szText.find(szKey);
    if (n == std::string::npos || n + 2 >= szText.size() || !isdigit(static_cast<unsigned char>(szText[n + 2])))
        return -1;
    return szText[n + 2] - '0';
}

}  // namespace

int DifficultyOf(const std::string& szQuestion)
{
    return TagValue(szQuestion, 'd');
}

int CategoryOf(const std::string& szQuestion)
{
    return TagValue(szQuestion, 'c');
}

float BalanceInBand(int nBand)
{
    return nBand == PAYOUT_BAND_COUNT - 1 ? BandThresholds[nBand - 1] - 100.0f : BandThresholds[nBand] + 1.0f;
}

void GameFixture::SetUp()
{
    MenuFixture::SetUp();
    ASSERT_TRUE(sandbox->HasRuntimeTree()) << "build the runtime tree first";
    // One sound system for the process, as in the machine.
    static bool bSoundOpen = false;
    if (!bSoundOpen) {
        UseAudioDriver("dummy", nullptr);
        ASSERT_TRUE(InitSound());
        bSoundOpen = true;
    }
    WriteTaggedQuestionTree();
    memset(lMeters, 0, sizeof lMeters);
    memset(szPreviousQuestion, 0, sizeof szPreviousQuestion);
    ClearGameLevels();
}

void GameFixture::TearDown()
{
    ClearGameLevels();
    MenuFixture::TearDown();
}

void GameFixture::StartGameAtBand(int nBand, int16_t wLevel)
{
    fPayoutBalance[0] = BalanceInBand(nBand);
    wGameLevels[LEVEL_SLOT_LIVES] = wLevel;
    wGameLevels[LEVEL_SLOT_PASSES] = wLevel;
    StartOfGame();
}
