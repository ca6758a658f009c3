#include "tools/questions/question_warnings.h"

#include <algorithm>
#include <map>
#include <set>

#include "tools/questions/question_words.h"

const char CHECK_ANSWER_IN_QUESTION[] = "answer-in-question";
const char CHECK_ANSWERED_ELSEWHERE[] = "answered-elsewhere";

namespace {

// A word found in more than one question in a hundred (and more than five)
// is the bank's common vocabulary: sharing it does not tie two questions to
// one subject.
const size_t COMMON_SHARE = 100;
const size_t COMMON_FLOOR = 5;
// What two questions must share besides the answer: an uncommon word counts
// two, any other word that is not among the commonest one.
const int SHARED_FOR_ANSWER = 2;
const int SHARED_FOR_COMMON_ANSWER = 3;

// One question line as the warnings see it.
struct LineWords
{
    const SourceFile* pFile;
    const SourceLine* pLine;
    std::vector<std::string> question;
    std::vector<std::string> answer;
    std::vector<std::string> answerKey;  // the answer less a leading article
};

bool ReadMark(const std::string& szMark, std::string* pCheck, std::string* pWhy)
{
    size_t nColon = szMark.find(':');
    if (szMark.compare(0, sizeof SOURCE_MARK_START - 1, SOURCE_MARK_START) != 0 || nColon == std::string::npos)
        return false;
    std::string szCheck = szMark.substr(sizeof SOURCE_MARK_START - 1, nColon - (sizeof SOURCE_MARK_START - 1));
    szCheck.erase(0, szCheck.find_first_not_of(' '));
    *pCheck = szCheck;
    size_t nWhy = szMark.find_first_not_of(' ', nColon + 1);
    *pWhy = nWhy == std::string::npos ? "" : szMark.substr(nWhy);
    return true;
}

bool IsKnownCheck(const std::string& szCheck)
{
    return szCheck == CHECK_ANSWER_IN_QUESTION || szCheck == CHECK_ANSWERED_ELSEWHERE;
}

bool IsMarked(const SourceLine& line, const char* szCheck)
{
    for (const std::string& szMark : line.marks) {
        std::string szName, szWhy;
        if (ReadMark(szMark, &szName, &szWhy) && szName == szCheck)
            return true;
    }
    return false;
}

bool HoldsSameWord(const std::vector<std::string>& words, const std::string& szWord)
{
    return std::any_of(words.begin(), words.end(), [&](const std::string& sz) { return IsSameWord(sz, szWord); });
}

// True when the words hold the key as a run, plurals allowed.
bool HoldsRun(const std::vector<std::string>& words, const std::vector<std::string>& key)
{
    for (size_t i = 0; i + key.size() <= words.size(); ++i) {
        size_t n = 0;
        while (n < key.size() && IsSameWord(words[i + n], key[n]))
            ++n;
        if (n == key.size())
            return true;
    }
    return false;
}

std::vector<std::string> MakeAnswerKey(const std::vector<std::string>& answer)
{
    // "The Boat Race" stands in a text as "the Boat Race" or "a Boat Race";
    // "The Who" keeps its article, as "who" alone is in every other question.
    bool bArticle = !answer.empty() && (answer[0] == "the" || answer[0] == "a" || answer[0] == "an");
    if (bArticle &&
        std::any_of(answer.begin() + 1, answer.end(), [](const std::string& sz) { return !IsCommonWord(sz); }))
        return std::vector<std::string>(answer.begin() + 1, answer.end());
    if (answer.size() == 1 && IsCommonWord(answer[0]))
        return {};
    return answer;
}

std::string QuoteText(const std::string& sz)
{
    return "\"" + sz + "\"";
}

void WarnAnswerInQuestion(const LineWords& words, std::vector<std::string>* pWarnings)
{
    const SourceFile& file = *words.pFile;
    const SourceLine& line = *words.pLine;
    if (file.bDifficulty == 0 || line.fields.size() < 2 || IsMarked(line, CHECK_ANSWER_IN_QUESTION))
        return;
    // Difficulty 3 shows two wrong answers of its three.
    size_t nShown = file.bDifficulty == 3 ? 2 : line.fields.size() - 2;
    std::vector<std::vector<std::string>> shown;
    for (size_t f = 2; f < line.fields.size() && shown.size() < nShown; ++f)
        shown.push_back(SplitIntoWords(line.fields[f]));
    for (const std::string& szWord : words.answer) {
        if (IsCommonWord(szWord) || !HoldsSameWord(words.question, szWord))
            continue;
        bool bInEveryWrong = std::all_of(shown.begin(), shown.end(), [&](const std::vector<std::string>& wrong) {
            return HoldsSameWord(wrong, szWord);
        });
        if (bInEveryWrong)
            continue;
        pWarnings->push_back(LocateSourceLine(file, line) + "warning: the question holds " + QuoteText(szWord) +
                             " of its answer " + QuoteText(line.fields[1]) + " (" + CHECK_ANSWER_IN_QUESTION + ")");
        return;
    }
}

// Fills found[i] with the warnings of line i.
void WarnAnsweredElsewhere(const std::vector<LineWords>& bank, std::vector<std::vector<std::string>>* pFound)
{
    std::map<std::string, std::vector<size_t>> linesOfStem;  // word stem -> lines whose question holds it
    for (size_t i = 0; i < bank.size(); ++i) {
        std::set<std::string> stems;
        for (const std::string& szWord : bank[i].question)
            stems.insert(StemWord(szWord));
        for (const std::string& szStem : stems)
            linesOfStem[szStem].push_back(i);
    }
    size_t nCommonAbove = std::max(COMMON_FLOOR, bank.size() / COMMON_SHARE);
    auto IsUncommon = [&](const std::string& szWord) {
        auto it = linesOfStem.find(StemWord(szWord));
        return it == linesOfStem.end() || it->second.size() <= nCommonAbove;
    };
    pFound->assign(bank.size(), {});
    for (size_t a = 0; a < bank.size(); ++a) {
        const LineWords& answered = bank[a];
        const std::vector<std::string>& key = answered.answerKey;
        auto itCandidates = key.empty() ? linesOfStem.end() : linesOfStem.find(StemWord(key[0]));
        if (itCandidates == linesOfStem.end())
            continue;
        // A one-word answer that many questions use ("Rugby"), a number in
        // words or a colour wants more in common before two questions are one
        // subject.
        bool bCommonAnswer = key.size() == 1 && (IsNumberOrColourWord(key[0]) || !IsUncommon(key[0]));
        int nNeeded = bCommonAnswer ? SHARED_FOR_COMMON_ANSWER : SHARED_FOR_ANSWER;
        std::map<std::string, std::string> subject;  // the answered question's own words: stem -> word
        for (const std::string& szWord : answered.question) {
            if (!IsCommonWord(szWord) && !IsNumberOrColourWord(szWord) && !HoldsSameWord(answered.answer, szWord))
                subject.emplace(StemWord(szWord), szWord);
        }
        for (size_t q : itCandidates->second) {
            const LineWords& holder = bank[q];
            if (q == a || IsMarked(*holder.pLine, CHECK_ANSWERED_ELSEWHERE) || !HoldsRun(holder.question, key))
                continue;
            int nShared = 0;
            std::string szShared;
            for (const auto& [szStem, szWord] : subject) {
                if (!HoldsSameWord(holder.question, szStem) && !HoldsSameWord(holder.answer, szStem))
                    continue;
                nShared += IsUncommon(szStem) ? 2 : 1;
                szShared += (szShared.empty() ? "" : ", ") + QuoteText(szWord);
            }
            if (nShared < nNeeded)
                continue;
            (*pFound)[q].push_back(LocateSourceLine(*holder.pFile, *holder.pLine) +
                                   "warning: the question holds the answer of " + answered.pFile->szName + ":" +
                                   std::to_string(answered.pLine->nLine) + " (" + QuoteText(answered.pLine->fields[1]) +
                                   "), and both speak of " + szShared + " (" + CHECK_ANSWERED_ELSEWHERE + ")");
        }
    }
}

}  // namespace

void CheckSourceMarks(const SourceFile& file, const SourceLine& line, std::vector<std::string>* pProblems)
{
    for (const std::string& szMark : line.marks) {
        std::string szCheck, szWhy;
        if (!ReadMark(szMark, &szCheck, &szWhy) || !IsKnownCheck(szCheck))
            pProblems->push_back(LocateSourceLine(file, line) + "the mark " + QuoteText(szMark) +
                                 " names no check (\"#ok " + CHECK_ANSWER_IN_QUESTION + ": why\" or \"#ok " +
                                 CHECK_ANSWERED_ELSEWHERE + ": why\")");
        else if (szWhy.empty())
            pProblems->push_back(LocateSourceLine(file, line) + "the mark " + QuoteText(szMark) +
                                 " does not say why the warning is harmless");
    }
}

void WarnAboutSourceFiles(const std::vector<SourceFile>& files, std::vector<std::string>* pWarnings)
{
    std::vector<LineWords> bank;
    for (const SourceFile& file : files) {
        for (const SourceLine& line : file.lines) {
            if (line.fields.size() < 2)
                continue;  // reported as a problem already
            LineWords words;
            words.pFile = &file;
            words.pLine = &line;
            words.question = SplitIntoWords(line.fields[0]);
            words.answer = SplitIntoWords(line.fields[1]);
            words.answerKey = MakeAnswerKey(words.answer);
            bank.push_back(std::move(words));
        }
    }
    std::vector<std::vector<std::string>> answeredElsewhere;
    WarnAnsweredElsewhere(bank, &answeredElsewhere);
    for (size_t i = 0; i < bank.size(); ++i) {
        WarnAnswerInQuestion(bank[i], pWarnings);
        pWarnings->insert(pWarnings->end(), answeredElsewhere[i].begin(), answeredElsewhere[i].end());
    }
}
