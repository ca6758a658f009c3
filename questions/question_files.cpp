#include "questions/question_files.h"

namespace {

const char* const CATEGORY_FILE_STEMS[QUESTION_CATEGORIES] = {
    "artAndLiterature", "showbiz",          "peopleAndPlaces", "foodAndDrink",
    "popMusic",         "scienceAndNature", "sport",           "generalKnowledge",
};

}  // namespace

const char* GetCategoryFileStem(uint8_t bCategory)
{
    return bCategory < QUESTION_CATEGORIES ? CATEGORY_FILE_STEMS[bCategory] : nullptr;
}

int GetAnswersPerQuestion(uint8_t bDifficulty)
{
    return bDifficulty < 3 ? 3 : 4;
}
