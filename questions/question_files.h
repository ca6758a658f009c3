// The forty question files: eight categories at five difficulties.
#pragma once
#include <cstdint>

const uint8_t QUESTION_CATEGORIES = 8;
const uint8_t QUESTION_DIFFICULTIES = 5;

// The file stem of a category ("sport" for 6); null for an unknown category.
const char* GetCategoryFileStem(uint8_t bCategory);
// Answers per question in the files of a difficulty: 3 for 0 to 2, else 4.
int GetAnswersPerQuestion(uint8_t bDifficulty);
