// The machine's own question bank, as the release build compiled it into
// the runtime tree.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "questions/kbq_file.h"
#include "questions/question_files.h"
#include "tools/questions/question_lint.h"

namespace {

// Each file's floor is what a regular playing 20 games a week needs to go half
// a year without a repeat there (asks per game x 20 x 26, with 5 % to spare,
// at least 100), as counted with `simulate --question-demand`; the table in
// questions/KBQ_FORMAT.md gives the figures. Columns follow the category order.
const size_t QUESTIONS_PER_FILE_MIN[QUESTION_DIFFICULTIES][QUESTION_CATEGORIES] = {
    {212, 211, 214, 212, 210, 212, 213, 213},
    {140, 141, 142, 141, 141, 141, 142, 142},
    {233, 233, 231, 230, 232, 231, 235, 230},
    {181, 182, 179, 184, 180, 181, 180, 180},
    {100, 100, 100, 100, 100, 100, 100, 100},
};
const size_t QUESTIONS_IN_ALL_MIN = 6000;

}  // namespace

TEST(QuestionContent, FortyFullFilesOfDistinctQuestions)
{
    std::vector<std::string> missing, unreadable, shortFiles, wrongAnswers, repeats;
    std::map<std::string, std::string> firstSeen;  // comparison key -> file
    size_t nTotal = 0;
    for (uint8_t d = 0; d < QUESTION_DIFFICULTIES; ++d) {
        for (uint8_t c = 0; c < QUESTION_CATEGORIES; ++c) {
            std::string szName = std::to_string(d) + "/" + GetCategoryFileStem(c) + ".kbq";
            std::string szPath = std::string(QUIZ_RUNTIME_DIR) + "/Questions/" + szName;
            std::vector<uint8_t> data;
            if (!ReadWholeFile(szPath.c_str(), &data)) {
                missing.push_back(szName);
                continue;
            }
            KbqFile file;
            KbqError e = ReadKbqFile(data.data(), data.size(), &file);
            if (e != KBQ_OK) {
                unreadable.push_back(szName + " (" + DescribeKbqError(e) + ")");
                continue;
            }
            nTotal += file.listQuestions.size();
            if (file.listQuestions.size() < QUESTIONS_PER_FILE_MIN[d][c])
                shortFiles.push_back(szName + " (" + std::to_string(file.listQuestions.size()) + " of at least " +
                                     std::to_string(QUESTIONS_PER_FILE_MIN[d][c]) + ")");
            if (file.nAnswers != GetAnswersPerQuestion(d))
                wrongAnswers.push_back(szName);
            for (const KbqQuestion& q : file.listQuestions) {
                auto [it, bNew] = firstSeen.emplace(MakeComparisonKey(q.szQuestion), szName);
                if (!bNew)
                    repeats.push_back(szName + " repeats a question of " + it->second + ": " + q.szQuestion);
            }
        }
    }
    auto List = [](const std::vector<std::string>& v) {
        std::string sz;
        for (const std::string& s : v)
            sz += "\n  " + s;
        return sz;
    };
    EXPECT_TRUE(missing.empty()) << missing.size()
                                 << " files missing from " QUIZ_RUNTIME_DIR "/Questions:" << List(missing);
    EXPECT_TRUE(unreadable.empty()) << "unreadable files:" << List(unreadable);
    EXPECT_TRUE(shortFiles.empty()) << "files with too few questions:" << List(shortFiles);
    EXPECT_TRUE(wrongAnswers.empty()) << "files with the wrong number of answers:" << List(wrongAnswers);
    EXPECT_TRUE(repeats.empty()) << "repeated questions:" << List(repeats);
    EXPECT_GE(nTotal, QUESTIONS_IN_ALL_MIN);
}
