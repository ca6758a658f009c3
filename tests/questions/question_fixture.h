// Shared fixtures of the question tests: a scratch folder that is the
// working directory while a test runs, and small question files.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questions/kbq_file.h"

// Makes a fresh folder, changes into it, and on TearDown changes back and
// removes it.
class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string szFolder;

private:
    std::string szOldFolder;
};

// n questions "<szTag> question i?" with answers "<szTag> i right",
// "<szTag> i wrong 1"...
KbqFile MakeQuestionSet(int nQuestions, int nAnswers, const std::string& szTag);
// Writes a file image, making the folders above it.
void WriteBytes(const std::string& szPath, const std::vector<uint8_t>& data);
void WriteText(const std::string& szPath, const std::string& szText);
std::string ReadText(const std::string& szPath);
void WriteQuestionFile(const std::string& szPath, const KbqFile& file);
