#include "tools/questions/question_lint.h"

#include <map>

#include "tools/questions/question_warnings.h"

namespace {

const char NO_BREAK_SPACE[] = "\xC2\xA0";

void CheckSpacing(const std::string& szAt, const std::string& szField, const std::string& szText,
                  std::vector<std::string>* pProblems)
{
    // A no-break space counts as a space here: it looks the same in review.
    std::string sz;
    for (size_t i = 0; i < szText.size(); ++i) {
        if (szText.compare(i, 2, NO_BREAK_SPACE) == 0) {
            sz.push_back(' ');
            ++i;
        } else {
            sz.push_back(szText[i]);
        }
    }
    if (sz.empty())
        return;
    if (sz.front() == ' ')
        pProblems->push_back(szAt + szField + " starts with a space");
    if (sz.back() == ' ')
        pProblems->push_back(szAt + szField + " ends with a space");
    if (sz.find("  ") != std::string::npos)
        pProblems->push_back(szAt + szField + " has two spaces in a row");
}

void CheckRepeatedAnswers(const std::string& szAt, const SourceLine& line, std::vector<std::string>* pProblems)
{
    for (size_t a = 2; a < line.fields.size(); ++a) {
        std::string szKey = MakeComparisonKey(line.fields[a]);
        if (szKey.empty())
            continue;
        for (size_t b = 1; b < a; ++b) {
            if (MakeComparisonKey(line.fields[b]) == szKey) {
                pProblems->push_back(szAt + NameSourceField(a) + " repeats " +
                                     (b == 1 ? "the correct answer" : NameSourceField(b)));
                break;
            }
        }
    }
}

}  // namespace

std::string MakeComparisonKey(const std::string& szText)
{
    std::string sz;
    for (char c : szText)
        sz.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    while (!sz.empty() && std::string(" .?!,;:").find(sz.back()) != std::string::npos)
        sz.pop_back();
    return sz;
}

void LintSourceFiles(const std::vector<SourceFile>& files, std::vector<std::string>* pProblems,
                     std::vector<std::string>* pWarnings, size_t* pQuestions)
{
    std::map<std::string, std::string> firstSeen;  // question key -> "file:line"
    *pQuestions = 0;
    for (const SourceFile& file : files) {
        if (!file.bPresent)
            continue;
        if (file.lines.empty())
            pProblems->push_back(file.szPath + ": no questions");
        for (const SourceLine& line : file.lines) {
            ++*pQuestions;
            std::string szAt = LocateSourceLine(file, line);
            KbqQuestion question;
            ConvertSourceLine(file, line, &question, pProblems);
            for (size_t f = 0; f < line.fields.size(); ++f)
                CheckSpacing(szAt, NameSourceField(f), line.fields[f], pProblems);
            CheckRepeatedAnswers(szAt, line, pProblems);
            CheckSourceMarks(file, line, pProblems);
            std::string szKey = MakeComparisonKey(line.fields[0]);
            if (szKey.empty())
                continue;
            std::string szWhere = file.szName + ":" + std::to_string(line.nLine);
            auto [it, bNew] = firstSeen.emplace(szKey, szWhere);
            if (!bNew)
                pProblems->push_back(szAt + "the same question as at " + it->second);
        }
    }
    WarnAboutSourceFiles(files, pWarnings);
}
