#include "tools/questions/question_warnings.h"

#include <algorithm>
#include <functional>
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
    std::vector<TextWord> questionText;  // the same words, with their capitals and hyphens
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

// How the question gives the answer's word away, as the warning words it,
// or empty when it does not: the word itself, one of its stem, a name's
// short form, or a nickname that holds a short word of the answer ("the
// Hammers" for "West Ham") or is held by a long one ("Spurs", "Hotspur").
std::string DescribeGiveAway(const std::vector<TextWord>& question, const std::string& szWord)
{
    for (const TextWord& word : question) {
        if (IsSameWord(word.szWord, szWord))
            return QuoteText(szWord);
    }
    for (const TextWord& word : question) {
        const std::string& szHeld = word.szWord;
        if (IsSameStem(szHeld, szWord))
            return QuoteText(szHeld) + ", of one stem with " + QuoteText(szWord);
        if (!word.bCapital || IsCommonWord(szHeld))
            continue;
        if (IsShortFormOfName(szHeld, szWord))
            return QuoteText(szHeld) + ", a short form of " + QuoteText(szWord);
        if (szWord.size() < STEM_LETTERS && szHeld.size() >= szWord.size() + 2 &&
            szHeld.compare(0, szWord.size(), szWord) == 0)
            return QuoteText(szHeld) + ", which begins with " + QuoteText(szWord);
        std::string szStem = StemWord(szHeld);
        if (szStem.size() >= 4 && szWord.size() >= szStem.size() + 3 &&
            szWord.compare(szWord.size() - szStem.size(), szStem.size(), szStem) == 0)
            return QuoteText(szHeld) + ", the end of " + QuoteText(szWord);
    }
    return "";
}

// A hyphened nickname made of the beginnings of the answer's words, in their
// order ("Flo-Jo" for "Florence Griffith Joyner"), or empty.
std::string FindBlendedNickname(const std::vector<TextWord>& question, const std::vector<std::string>& answer)
{
    auto Begins = [](const std::string& szWord, const std::string& szPart) {
        return szPart.size() < szWord.size() && szWord.compare(0, szPart.size(), szPart) == 0;
    };
    for (size_t i = 1; i < question.size(); ++i) {
        const TextWord& first = question[i - 1];
        const TextWord& second = question[i];
        if (!second.bAfterHyphen || !first.bCapital || !second.bCapital)
            continue;
        for (size_t a = 0; a < answer.size(); ++a) {
            if (!Begins(answer[a], first.szWord))
                continue;
            for (size_t b = a + 1; b < answer.size(); ++b) {
                if (Begins(answer[b], second.szWord))
                    return QuoteText(first.szWord + "-" + second.szWord) + ", made of " + QuoteText(answer[a]) +
                           " and " + QuoteText(answer[b]);
            }
        }
    }
    return "";
}

void WarnAnswerInQuestion(const LineWords& words, std::vector<std::string>* pWarnings)
{
    const SourceFile& file = *words.pFile;
    const SourceLine& line = *words.pLine;
    if (line.fields.size() < 2 || IsMarked(line, CHECK_ANSWER_IN_QUESTION))
        return;
    // Difficulty 3 shows two wrong answers of its three.
    size_t nShown = file.bDifficulty == 3 ? 2 : line.fields.size() - 2;
    std::vector<std::vector<std::string>> shown;
    for (size_t f = 2; f < line.fields.size() && shown.size() < nShown; ++f)
        shown.push_back(SplitIntoWords(line.fields[f]));
    std::string szGiveAway = FindBlendedNickname(words.questionText, words.answer);
    for (size_t w = 0; w < words.answer.size() && szGiveAway.empty(); ++w) {
        const std::string& szWord = words.answer[w];
        if (IsCommonWord(szWord))
            continue;
        bool bInEveryWrong = std::all_of(shown.begin(), shown.end(), [&](const std::vector<std::string>& wrong) {
            return std::any_of(wrong.begin(), wrong.end(),
                               [&](const std::string& sz) { return IsSameStem(sz, szWord); });
        });
        if (!bInEveryWrong)
            szGiveAway = DescribeGiveAway(words.questionText, szWord);
    }
    if (!szGiveAway.empty())
        pWarnings->push_back(LocateSourceLine(file, line) + "warning: the question holds " + szGiveAway +
                             " of its answer " + QuoteText(line.fields[1]) + " (" + CHECK_ANSWER_IN_QUESTION + ")");
}

// The wrong answers a question shows, each less a leading article.
std::vector<std::vector<std::string>> ReadShownWrongKeys(const LineWords& words)
{
    const SourceLine& line = *words.pLine;
    size_t nShown = words.pFile->bDifficulty == 3 ? 2 : line.fields.size() - 2;
    std::vector<std::vector<std::string>> keys;
    for (size_t f = 2; f < line.fields.size() && keys.size() < nShown; ++f)
        keys.push_back(MakeAnswerKey(SplitIntoWords(line.fields[f])));
    return keys;
}

// Fills found[i] with the warnings of line i: on the line whose question
// holds another's correct answer, and on the line whose shown wrong answer
// is the subject of another question ("Kraków" offered as a wrong answer
// beside a question on Kraków).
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
    // Calls fnFound(q, shared words) for every other line q whose question
    // holds the key and shares enough of line a's subject.
    auto FindHolders = [&](size_t a, const std::vector<std::string>& key,
                           const std::function<void(size_t, const std::string&)>& fnFound) {
        const LineWords& owner = bank[a];
        auto itCandidates = key.empty() ? linesOfStem.end() : linesOfStem.find(StemWord(key[0]));
        if (itCandidates == linesOfStem.end())
            return;
        // A one-word answer that many questions use ("Rugby"), a number in
        // words or a colour wants more in common before two questions are one
        // subject.
        bool bCommonAnswer = key.size() == 1 && (IsNumberOrColourWord(key[0]) || !IsUncommon(key[0]));
        int nNeeded = bCommonAnswer ? SHARED_FOR_COMMON_ANSWER : SHARED_FOR_ANSWER;
        std::map<std::string, std::string> subject;  // the owner's own words: stem -> word
        for (const std::string& szWord : owner.question) {
            if (!IsCommonWord(szWord) && !IsNumberOrColourWord(szWord) && !HoldsSameWord(owner.answer, szWord) &&
                !HoldsSameWord(key, szWord))
                subject.emplace(StemWord(szWord), szWord);
        }
        for (size_t q : itCandidates->second) {
            const LineWords& holder = bank[q];
            if (q == a || !HoldsRun(holder.question, key))
                continue;
            int nShared = 0;
            std::string szShared;
            for (const auto& [szStem, szWord] : subject) {
                if (!HoldsSameWord(holder.question, szStem) && !HoldsSameWord(holder.answer, szStem))
                    continue;
                nShared += IsUncommon(szStem) ? 2 : 1;
                szShared += (szShared.empty() ? "" : ", ") + QuoteText(szWord);
            }
            if (nShared >= nNeeded)
                fnFound(q, szShared);
        }
    };
    auto Locate = [&](size_t i) { return bank[i].pFile->szName + ":" + std::to_string(bank[i].pLine->nLine); };
    pFound->assign(bank.size(), {});
    for (size_t a = 0; a < bank.size(); ++a) {
        const LineWords& owner = bank[a];
        FindHolders(a, owner.answerKey, [&](size_t q, const std::string& szShared) {
            const LineWords& holder = bank[q];
            if (IsMarked(*holder.pLine, CHECK_ANSWERED_ELSEWHERE))
                return;
            (*pFound)[q].push_back(LocateSourceLine(*holder.pFile, *holder.pLine) +
                                   "warning: the question holds the answer of " + Locate(a) + " (" +
                                   QuoteText(owner.pLine->fields[1]) + "), and both speak of " + szShared + " (" +
                                   CHECK_ANSWERED_ELSEWHERE + ")");
        });
        if (IsMarked(*owner.pLine, CHECK_ANSWERED_ELSEWHERE))
            continue;
        // A wrong answer that another question asks about, beside that
        // question's own answer: "the capital of Poland" offering Kraków
        // tells whoever meets "In which country is Kraków?" its answer.
        std::vector<std::vector<std::string>> wrongKeys = ReadShownWrongKeys(owner);
        for (size_t w = 0; w < wrongKeys.size(); ++w) {
            const std::vector<std::string>& key = wrongKeys[w];
            auto itCandidates = key.empty() ? linesOfStem.end() : linesOfStem.find(StemWord(key[0]));
            if (itCandidates == linesOfStem.end())
                continue;
            for (size_t q : itCandidates->second) {
                const LineWords& subject = bank[q];
                // An answer such as "Four" or "Green" stands in many questions.
                const std::vector<std::string>& answer = subject.answerKey;
                bool bCommonAnswer = answer.size() == 1 && (IsNumberOrColourWord(answer[0]) || !IsUncommon(answer[0]));
                if (q == a || answer.empty() || bCommonAnswer || !HoldsRun(subject.question, key) ||
                    !HoldsRun(owner.question, answer))
                    continue;
                (*pFound)[a].push_back(LocateSourceLine(*owner.pFile, *owner.pLine) + "warning: the wrong answer " +
                                       QuoteText(owner.pLine->fields[2 + w]) + " is the subject of " + Locate(q) +
                                       ", whose answer " + QuoteText(subject.pLine->fields[1]) +
                                       " this question holds (" + CHECK_ANSWERED_ELSEWHERE + ")");
            }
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
            words.questionText = SplitIntoTextWords(line.fields[0]);
            for (const TextWord& word : words.questionText)
                words.question.push_back(word.szWord);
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
