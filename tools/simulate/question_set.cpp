#include "tools/simulate/question_set.h"

#include <cstdio>
#include <string>
#include <vector>

#include "questions/kbq_file.h"
#include "questions/question_files.h"
#include "room/virtual/machine_room.h"

namespace {

const int QUESTIONS_PER_FILE = 6;

}  // namespace

bool ServeQuestionSet()
{
    for (uint8_t d = 0; d < QUESTION_DIFFICULTIES; ++d) {
        for (uint8_t c = 0; c < QUESTION_CATEGORIES; ++c) {
            KbqFile file;
            file.nAnswers = GetAnswersPerQuestion(d);
            for (int i = 0; i < QUESTIONS_PER_FILE; ++i) {
                char szText[64];
                KbqQuestion q;
                snprintf(szText, sizeof szText, "d%u c%u question %d?", d, c, i);
                q.szQuestion = szText;
                q.szAnswer[0] = "right";
                for (int a = 1; a < file.nAnswers; ++a) {
                    snprintf(szText, sizeof szText, "wrong %d", a);
                    q.szAnswer[a] = szText;
                }
                file.listQuestions.push_back(q);
            }
            std::vector<uint8_t> data;
            if (EncodeKbqFile(file, &data) != KBQ_OK)
                return false;
            std::string szPath = "Questions/" + std::to_string(d) + "/" + GetCategoryFileStem(c) + ".kbq";
            ServeFileFromMemory(szPath.c_str(), std::move(data));
        }
    }
    return true;
}
