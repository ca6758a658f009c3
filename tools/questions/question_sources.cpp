#include "tools/questions/question_sources.h"

#include <cstdio>

#include "core/windows_1252.h"
#include "platform/files.h"
#include "questions/question_files.h"

namespace {

const char UTF8_BOM[] = "\xEF\xBB\xBF";

bool IsBlank(const std::string& sz)
{
    return sz.find_first_not_of(" \t") == std::string::npos;
}

std::string FormatCodePoint(uint32_t c)
{
    char sz[16];
    snprintf(sz, sizeof sz, "U+%04X", static_cast<unsigned>(c));
    return sz;
}

}  // namespace

std::string NameSourceField(size_t nField)
{
    if (nField == 0)
        return "question";
    if (nField == 1)
        return "correct answer";
    return "wrong answer " + std::to_string(nField - 1);
}

std::string LocateSourceLine(const SourceFile& file, const SourceLine& line)
{
    return file.szPath + ":" + std::to_string(line.nLine) + ": ";
}

void SplitSourceText(const std::string& szText, std::vector<SourceLine>* pLines)
{
    pLines->clear();
    size_t nPos = szText.compare(0, 3, UTF8_BOM) == 0 ? 3 : 0;
    int nLine = 0;
    while (nPos < szText.size()) {
        size_t nEnd = szText.find('\n', nPos);
        if (nEnd == std::string::npos)
            nEnd = szText.size();
        std::string szLine = szText.substr(nPos, nEnd - nPos);
        nPos = nEnd + 1;
        ++nLine;
        if (!szLine.empty() && szLine.back() == '\r')
            szLine.pop_back();
        if (IsBlank(szLine) || szLine[0] == '#')
            continue;
        SourceLine line;
        line.nLine = nLine;
        size_t nStart = 0;
        for (;;) {
            size_t nTab = szLine.find('\t', nStart);
            line.fields.push_back(szLine.substr(nStart, nTab == std::string::npos ? std::string::npos : nTab - nStart));
            if (nTab == std::string::npos)
                break;
            nStart = nTab + 1;
        }
        while (line.fields.size() > 1 &&
               line.fields.back().compare(0, sizeof SOURCE_MARK_START - 1, SOURCE_MARK_START) == 0) {
            line.marks.insert(line.marks.begin(), line.fields.back());
            line.fields.pop_back();
        }
        pLines->push_back(std::move(line));
    }
}

bool ReadSourceTree(const std::string& szGivenDir, std::vector<SourceFile>* pFiles, std::vector<std::string>* pProblems)
{
    std::string szDir = szGivenDir;
    while (szDir.size() > 1 && szDir.back() == '/')
        szDir.pop_back();
    std::vector<std::string> top;
    if (!ListDirectory(szDir.c_str(), &top)) {
        pProblems->push_back(szDir + ": cannot read the folder");
        return false;
    }
    bool bOk = true;
    pFiles->clear();
    for (uint8_t d = 0; d < QUESTION_DIFFICULTIES; ++d) {
        std::string szFolder = std::to_string(d);
        std::vector<std::string> names;
        ListDirectory((szDir + "/" + szFolder).c_str(), &names);  // a missing folder holds no files
        for (uint8_t c = 0; c < QUESTION_CATEGORIES; ++c) {
            SourceFile file;
            file.bDifficulty = d;
            file.bCategory = c;
            file.szName = szFolder + "/" + GetCategoryFileStem(c) + ".txt";
            file.szPath = szDir + "/" + file.szName;
            for (const std::string& szName : names)
                file.bPresent = file.bPresent || szName == std::string(GetCategoryFileStem(c)) + ".txt";
            if (file.bPresent) {
                std::vector<uint8_t> data;
                if (!ReadWholeFile(file.szPath.c_str(), &data)) {
                    pProblems->push_back(file.szPath + ": cannot read the file");
                    bOk = false;
                } else {
                    SplitSourceText(std::string(data.begin(), data.end()), &file.lines);
                }
            }
            pFiles->push_back(std::move(file));
        }
        for (const std::string& szName : names) {
            if (szName.size() < 4 || szName.compare(szName.size() - 4, 4, ".txt") != 0)
                continue;
            bool bKnown = false;
            for (uint8_t c = 0; c < QUESTION_CATEGORIES; ++c)
                bKnown = bKnown || szName == std::string(GetCategoryFileStem(c)) + ".txt";
            if (!bKnown) {
                std::string szList;
                for (uint8_t c = 0; c < QUESTION_CATEGORIES; ++c)
                    szList += std::string(c ? ", " : "") + GetCategoryFileStem(c) + ".txt";
                pProblems->push_back(szDir + "/" + szFolder + "/" + szName + ": not one of the eight category files (" +
                                     szList + ")");
            }
        }
    }
    return bOk;
}

bool ConvertSourceLine(const SourceFile& file, const SourceLine& line, KbqQuestion* pQuestion,
                       std::vector<std::string>* pProblems)
{
    std::string szAt = LocateSourceLine(file, line);
    size_t nProblems = pProblems->size();
    int nAnswers = GetAnswersPerQuestion(file.bDifficulty);
    size_t nWrong = line.fields.size() < 2 ? 0 : line.fields.size() - 2;
    if (line.fields.size() < 2)
        pProblems->push_back(szAt + "no answers (fields are separated by TAB)");
    else if (nWrong != static_cast<size_t>(nAnswers - 1))
        pProblems->push_back(szAt + std::to_string(nWrong) + " wrong answer" + (nWrong == 1 ? "" : "s") +
                             "; difficulty " + std::to_string(file.bDifficulty) + " questions have " +
                             std::to_string(nAnswers - 1));
    for (size_t f = 0; f < line.fields.size(); ++f) {
        std::string szField = NameSourceField(f);
        if (line.fields[f].empty()) {
            pProblems->push_back(szAt + szField + " is empty");
            continue;
        }
        std::string sz1252;
        uint32_t lCodePoint = 0;
        switch (ConvertUtf8To1252(line.fields[f], &sz1252, &lCodePoint)) {
        case TEXT_OK: {
            size_t nMax = f == 0 ? KBQ_QUESTION_MAX : KBQ_ANSWER_MAX;
            if (sz1252.size() > nMax)
                pProblems->push_back(szAt + szField + " is " + std::to_string(sz1252.size()) +
                                     " bytes in Windows-1252, at most " + std::to_string(nMax));
            if (f == 0)
                pQuestion->szQuestion = sz1252;
            else if (f <= 4)
                pQuestion->szAnswer[f - 1] = sz1252;
            break;
        }
        case TEXT_BAD_UTF8: pProblems->push_back(szAt + szField + " is not valid UTF-8"); break;
        case TEXT_CONTROL:
            pProblems->push_back(szAt + szField + " holds the control character " + FormatCodePoint(lCodePoint));
            break;
        case TEXT_NOT_1252: {
            std::string szChar;
            AppendUtf8(lCodePoint, &szChar);
            pProblems->push_back(szAt + szField + " holds " + FormatCodePoint(lCodePoint) + " (" + szChar +
                                 "), which Windows-1252 cannot hold");
            break;
        }
        }
    }
    return pProblems->size() == nProblems;
}
