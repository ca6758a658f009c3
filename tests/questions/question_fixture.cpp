#include "tests/questions/question_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

KbqFile MakeQuestionSet(int nQuestions, int nAnswers, const std::string& szTag)
{
    KbqFile file;
    file.nAnswers = nAnswers;
    for (int i = 0; i < nQuestions; ++i) {
        KbqQuestion q;
        q.szQuestion = szTag + " question " + std::to_string(i) + "?";
        q.szAnswer[0] = szTag + " " + std::to_string(i) + " right";
        for (int a = 1; a < nAnswers; ++a)
            q.szAnswer[a] = szTag + " " + std::to_string(i) + " wrong " + std::to_string(a);
        file.listQuestions.push_back(q);
    }
    return file;
}

void WriteBytes(const std::string& szPath, const std::vector<uint8_t>& data)
{
    std::filesystem::path path(szPath);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream out(szPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    ASSERT_TRUE(out.good()) << szPath;
}

void WriteText(const std::string& szPath, const std::string& szText)
{
    WriteBytes(szPath, std::vector<uint8_t>(szText.begin(), szText.end()));
}

std::string ReadText(const std::string& szPath)
{
    std::ifstream in(szPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteQuestionFile(const std::string& szPath, const KbqFile& file)
{
    std::vector<uint8_t> image;
    ASSERT_EQ(EncodeKbqFile(file, &image), KBQ_OK) << szPath;
    WriteBytes(szPath, image);
}
