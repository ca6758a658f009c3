// Shared fixtures of the question tests: small question files.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questions/kbq_file.h"

// n questions "<szTag> question i?" with answers "<szTag> i right",
// "<szTag> i wrong 1"...
KbqFile MakeQuestionSet(int nQuestions, int nAnswers, const std::string& szTag);
// Writes a file image, making the folders above it.
void WriteBytes(const std::string& szPath, const std::vector<uint8_t>& data);
void WriteText(const std::string& szPath, const std::string& szText);
std::string ReadText(const std::string& szPath);
void WriteQuestionFile(const std::string& szPath, const KbqFile& file);
